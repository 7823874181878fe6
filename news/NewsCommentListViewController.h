#pragma once
// The comment page of an article: the comment list, an HTML page the
// mobile-web host renders, in a web view under a top bar with a back button,
// with pull-to-refresh, the network-error placeholder and the comment input
// bar along the bottom. Links in the page are commands: a reply link turns the
// bar into a reply to that comment, a picture link opens the photo browser at
// that picture, store links open outside. The page sends comments and replies
// itself (signing the member in first through the login gate) and, once one is
// accepted, reloads the list and tells the article its count grew.
//
// Openers set the values below before the push; leaving with unsent text asks
// first.
#include <memory>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "core/UnsentDraftScreen.h"
#include "core/UserLoginViewControllerDelegate.h"
#include "news/NewsCommentSender.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "ui/LeaveWithDraftPrompt.h"
#include "ui/NewsCommentBottomBarView.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/VornNetErrorRefreshView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
struct Notification;
}  // namespace platform

namespace vorn {

class PyxoPhoto;

inline constexpr char kReplyHolderFormat[] = "回复%@：";
inline constexpr char kCommentPageNetworkNotice[] = "网络不稳定，请稍后再试";
inline constexpr char kCommentLinkReply[] = "reply";
inline constexpr char kCommentLinkPicture[] = "pictureURL";
inline constexpr int kNotConnectedErrorCode = -1009;
inline constexpr double kCommentPageNoticeSeconds = 1.5;
inline constexpr double kCommentPageRefreshDelay = 0.5;
inline constexpr double kCommentPageTimeout = 15;
inline constexpr double kCommentShadeSeconds = 0.25;

class NewsCommentListViewController : public ThemedScreen,
                                      public UnsentDraftScreen,
                                      public UserLoginViewControllerDelegate,
                                      public NewsCommentBottomBarViewDelegate,
                                      public platform::WebViewDelegate,
                                      public platform::ScrollViewDelegate,
                                      public VornNetErrorRefreshViewDelegate,
                                      public platform::AlertDialogDelegate,
                                      public platform::ProgressHudDelegate,
                                      public PyxoPhotoBrowserDelegate {
 public:
  NewsCommentListViewController() = default;
  ~NewsCommentListViewController() override;
  PLATFORM_CLASS_NAME(NewsCommentListViewController)

  // The comment list page's address (the page adds its own parameters).
  const std::string& newsUrl() const { return newsUrl_; }
  void setNewsUrl(const std::string& url) { newsUrl_ = url; }
  // The article's web address, sent with the comments the page posts.
  const std::string& webLink() const { return webLink_; }
  void setWebLink(const std::string& link) { webLink_ = link; }
  const std::string& newsId() const { return newsId_; }
  void setNewsId(const std::string& id) { newsId_ = id; }
  // The article's id in the comment system; sent instead of newsId when set.
  const std::string& cmsid() const { return cmsid_; }
  void setCmsid(const std::string& id) { cmsid_ = id; }
  // The article's picture records {"picURL", "picId", "picCommentLink"}.
  const platform::Value& newsInfoArr() const { return newsInfoArr_; }
  void setNewsInfoArr(const platform::Value& records) { newsInfoArr_ = records; }

  // A link's query as the page reads it: tokens split at runs of "&" and ";",
  // each at its first "=" (a token without one is skipped), key and value
  // percent-unescaped; a later key replaces an earlier one.
  static platform::Value dictionaryFromQuery(const std::string& query);

  // The address the page loads: newsUrl with the page's own parameters.
  std::string pageAddress() const;
  void firstLoad();

  // Whether the comment bar holds unsent text.
  bool checkTheDraft() override;
  // Leaves the page, asking first when the comment bar holds text.
  void onlyDoBack() override;
  void doBack();

  // Sends the bar's text as a comment, or as a reply while in reply mode.
  void sendComment();
  bool isSending() const { return isSending_; }
  bool isReplyComment() const { return _replyComment; }
  const platform::Value& replyParameters() const { return _replyParameters; }

  const std::shared_ptr<NewsCommentBottomBarView>& bottomView() const { return _bottomView; }
  const std::shared_ptr<platform::WebView>& webView() const { return _webView; }
  const std::shared_ptr<VornNetErrorRefreshView>& netErrorView() const { return _netErrorView; }
  const std::shared_ptr<platform::Button>& backButton() const { return _btn_back; }
  const std::shared_ptr<platform::Button>& shade() const { return _hidenKeyboardButton; }
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }

  void loginSucBack() override;
  // The bar's reports.
  void sendButtonClicked(NewsCommentBottomBarView& bar, platform::Button& button) override;
  void newsCommentBottomBarViewFirstResponesderStateChanged(NewsCommentBottomBarView& bar) override;
  void hidenKeyboardButtonClicked();
  // The web view's.
  bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::UrlRequest& request,
                                  platform::WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(platform::WebView& webView) override;
  void webViewDidFinishLoad(platform::WebView& webView) override;
  void didFailLoadWithError(platform::WebView& webView, const platform::WebViewError& error) override;
  void refreshButtonClicked(VornNetErrorRefreshView& view, platform::Button& button) override;
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void hudWasHidden(platform::ProgressHud& hud) override;
  unsigned numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser& browser) override;
  std::shared_ptr<PyxoPhotoProtocol> photoAtIndex(PyxoPhotoBrowser& browser, unsigned index) override;

  void viewWillAppear(bool animated) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void initNavBar();
  void initMainView();
  void observeNotifications();
  void refreshTriggered();
  void openPicture(const std::string& link);
  void hidordispBGView(const platform::Notification& notification);
  void presentLoginGate();
  void handleCommentAnswer(const NewsCommentAnswer& answer);
  // The page's one notice, over `over`.
  void showNotice(const std::string& text, const std::shared_ptr<platform::View>& over);

  std::string newsUrl_;
  std::string webLink_;
  std::string newsId_;
  std::string cmsid_;
  platform::Value newsInfoArr_ = platform::Value::array();

  std::shared_ptr<platform::View> _navBar;
  std::shared_ptr<platform::Button> _btn_back;
  std::shared_ptr<platform::WebView> _webView;
  std::shared_ptr<platform::ActivityIndicatorView> _loadView;
  std::shared_ptr<VornNetErrorRefreshView> _netErrorView;
  std::shared_ptr<NewsCommentBottomBarView> _bottomView;
  std::shared_ptr<platform::Button> _hidenKeyboardButton;
  std::shared_ptr<platform::View> _bigBGView;
  LeaveWithDraftPrompt leavePrompt_;
  std::shared_ptr<platform::ProgressHud> HUD_;
  std::vector<std::shared_ptr<PyxoPhoto>> photos;
  platform::Value _replyParameters = platform::Value::object();
  bool _replyComment = false;
  bool isSending_ = false;
};

}  // namespace vorn
