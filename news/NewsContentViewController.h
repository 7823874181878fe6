#pragma once
// The article page. The article itself is an HTML page the mobile-web host
// renders, loaded straight into a web view under the page's own top bar; the
// page asks the portal separately for the article's information (sections,
// comment count, favourite state, share address, pictures, title). Around the
// web view: the comment-count button opening the comment page, the bottom bar
// (write a comment, favourite, contents list), full-screen reading that folds
// the bars away while the reader scrolls down, and a guard that asks before
// leaving with unsent comment text.
//
// Openers make it with make_shared, set the values below and push it; the page
// reads them when it loads.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "core/UnsentDraftScreen.h"
#include "core/UserLoginViewControllerDelegate.h"
#include "net/ApiAnswer.h"
#include "news/NewsAbsView.h"
#include "news/NewsBottomBarView.h"
#include "news/NewsCommentSender.h"
#include "news/VornAdAlertView.h"
#include "news/VornAdCarView.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "ui/LeaveWithDraftPrompt.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/ShareActionView.h"
#include "ui/VornNetErrorRefreshView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
struct Notification;
}  // namespace platform

namespace vorn {

class PictureSetPhotos;
class PyxoPhoto;

// The news type of an article opened without one.
inline constexpr char kNewsTypeNone[] = "0";
inline constexpr char kArticlePagePathFormat[] = "/cms/interface/5.0/iPhone_news.php?type=ios&id=%@";
inline constexpr char kNewsInfoPath[] = "/cms/interface/5.0/getNewsInfo.php";
inline constexpr char kArticleCommentPagePathFormat[] = "/cms/interface/5.0/show_comment_reply.php?newsid=%@";
inline constexpr char kEventArticlePage[] = "zixunxiangqing";
inline constexpr char kToAnchorScript[] = "toanchor(%d)";
inline constexpr char kEventFavoriteArticle[] = "shoucangzixun";
inline constexpr char kFavoriteNotAllowed[] = "该文章无法收藏";
inline constexpr char kFavoriteAdded[] = "收藏成功";
inline constexpr char kFavoriteRemoved[] = "已取消收藏";
inline constexpr char kFavoriteFailed[] = "收藏失败";
inline constexpr char kEventArticleShare[] = "fenxiang";
inline constexpr char kEventArticleWeibo[] = "xinlangweibo";
inline constexpr char kEventArticleWeChat[] = "weixinhaoyou";
inline constexpr char kEventArticleMoments[] = "weixinpengyouquan";
inline constexpr char kEventArticleCopyLink[] = "fuzhilianjiedizhi";
inline constexpr char kArticleShareDescription[] = "点击查看文章详情[分享自沃恩汽车iPhone客户端]";
inline constexpr char kArticleWeiboFormat[] = "%@ %@ //分享自@沃恩汽车 iPhone客户端，下载地址：";
inline constexpr double kArticlePageTimeout = 15;
inline constexpr double kArticleNoticeSeconds = 1.5;
inline constexpr double kArticleShadeSeconds = 0.25;
inline constexpr double kArticleFoldSeconds = 0.1;
// Links in the article carry a command in their "type".
inline constexpr char kDealerInfoPath[] = "/interface/vorn/GetDealerInfo.php";
class AnswerKind;
// The kind of its answer: a dealer's record, with its name.
extern const AnswerKind kDealerInfoAnswer;
inline constexpr char kNoPhoneNumberNotice[] = "当前无可拨打的电话号码";
inline constexpr char kEventArticlePictures[] = "zixuntuce";
inline constexpr char kEventArticleSeries[] = "zixunchexi";
inline constexpr char kEventArticleDealer[] = "zixunjingxiaoshang";
inline constexpr char kEventArticlePromotionFormat[] = "tuiguanglianjie%@";
inline constexpr char kArticleEventPageTitle[] = "活动详情";

// The comment-count button's title for a count read from the portal.
std::string commentCountTitle(long long count);
// The title after one more comment on `count`.
std::string commentCountTitleAfterOneMore(long long count);

class NewsContentViewController : public ThemedScreen,
                                  public UnsentDraftScreen,
                                  public platform::WebViewDelegate,
                                  public platform::ScrollViewDelegate,
                                  public VornNetErrorRefreshViewDelegate,
                                  public NewsBottomBarViewDelegate,
                                  public NewsAbsViewDelegate,
                                  public platform::AlertDialogDelegate,
                                  public platform::ProgressHudDelegate,
                                  public UserLoginViewControllerDelegate,
                                  public PyxoPhotoBrowserDelegate,
                                  public VornAdCarViewDelegate,
                                  public VornAdAlertViewDelegate,
                                  public ShareActionViewDelegate {
 public:
  NewsContentViewController() = default;
  ~NewsContentViewController() override;
  PLATFORM_CLASS_NAME(NewsContentViewController)

  // 1 for an article opened from a link, a focus picture or an advert.
  int entryType() const { return entryType_; }
  void setEntryType(int type) { entryType_ = type; }
  const std::string& newsURL() const { return newsURL_; }
  void setNewsURL(const std::string& url) { newsURL_ = url; }
  const std::string& newsId() const { return newsId_; }
  void setNewsId(const std::string& id) { newsId_ = id; }
  int m_currentPage() const { return m_currentPage_; }
  void setM_currentPage(int page) { m_currentPage_ = page; }
  const std::string& newsType() const { return newsType_; }
  void setNewsType(const std::string& type) { newsType_ = type; }

  // The article's address with the app's parameters.
  std::string pageAddress() const;
  void loadData();
  // Asks the portal for the article's information (every load does).
  void getPostInfo();
  // Asks the portal again for the comment count only.
  void RefreshTheComments();
  void commentNumsAdd();
  // Whether the article takes comments: news types "0" and "5" say so at
  // once; for any other type (the lists hand their own type ids) the
  // article's information says so when it answers with a comment count.
  bool hasComments() const;

  // Whether the comment bar holds unsent text.
  bool checkTheDraft() override;
  // Leaves the page, asking first when the comment bar holds text.
  void onlyDoBack() override;
  void doBack();
  void commentButtonClicked();
  // Adds the article to the member's favourites, or takes it away when the bar
  // shows it as one; signs the member in first.
  void favorite_news();
  bool isFavoriteSending() const { return favoriteSending_; }
  // Sends the bottom bar's text as a comment on the article; signs the member in first.
  void sendComment();
  bool isSending() const { return isSending_; }
  // Offers the article to Weibo, WeChat or the pasteboard.
  void doShare();
  // 0 none, 1 a comment was to be sent, 2 a favourite was asked.
  unsigned loginReason() const { return _loginReason; }

  // What the page learned from the portal.
  const std::string& cmsid() const { return _cmsid; }
  const std::string& webLink() const { return _webLink; }
  const std::string& commentURL() const { return _commentURL; }
  const std::string& imgBigUrl() const { return _imgBigUrl; }
  const std::string& newsTitle() const { return _newsTitle; }
  bool isFavorateEnable() const { return _isFavorateEnable; }
  const platform::Value& pics() const { return _pics; }
  const std::vector<std::shared_ptr<PyxoPhoto>>& photos() const { return photos_; }
  const std::vector<std::string>& pageCountContent() const { return _pageCountContentDic; }
  std::size_t absViewCurrentSelectedIndex() const { return _absViewCurrentSelectedIndex; }
  bool isFolded() const { return folded_; }

  const std::shared_ptr<platform::View>& navBar() const { return _navBar; }
  const std::shared_ptr<platform::Button>& backButton() const { return _btn_back; }
  const std::shared_ptr<platform::Button>& shareButton() const { return _btn_share; }
  const std::shared_ptr<platform::Button>& commentButton() const { return _btn_common; }
  const std::shared_ptr<platform::WebView>& webView() const { return _webView; }
  const std::shared_ptr<VornNetErrorRefreshView>& netErrorView() const { return _netErrorView; }
  const std::shared_ptr<NewsBottomBarView>& bottomView() const { return _bottomView; }
  const std::shared_ptr<platform::Button>& shade() const { return _hidenKeyBoardButton; }
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }

  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // The web view's.
  void webViewDidStartLoad(platform::WebView& webView) override;
  void webViewDidFinishLoad(platform::WebView& webView) override;
  void didFailLoadWithError(platform::WebView& webView, const platform::WebViewError& error) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;
  void scrollViewWillBeginDecelerating(platform::ScrollView& scrollView) override;
  void refreshButtonClicked(VornNetErrorRefreshView& view, platform::Button& button) override;
  // The bar's.
  void absButtonClicked(NewsBottomBarView& bar, platform::Button& button) override;
  void newsBottomBarViewBecomeFirstResponesderStateChanged(NewsBottomBarView& bar) override;
  void favButtonClicked(NewsBottomBarView& bar, platform::Button& button) override;
  void sendButtonClicked(NewsBottomBarView& bar, platform::Button& button) override;
  // After a sign-in a comment goes out without another tap; a favourite waits for it.
  void loginSucBack() override;
  void hidenKeyBoardButtonClicked();
  // The contents list's.
  void didSelectIndex(NewsAbsView& view, std::size_t index) override;
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void hudWasHidden(platform::ProgressHud& hud) override;
  // The share sheet's.
  void didDismissWithIconItemIndex(ShareActionView& sheet, int index) override;
  void didDismissWithButtonIndex(ShareActionView& sheet, int index) override;

  // ---- Link commands ---------------------------------------------------------
  // Whether the web view may load a request; the page acts itself on the
  // commands its links carry and answers false for them.
  bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::UrlRequest& request,
                                  platform::WebViewNavigationType navigationType) override;
  // Opens the picture set with that id over the page.
  void getPICData(const std::string& pictureSetId);
  // Asks for the dealer of the last dealer link and opens its page.
  void getDealerInfo();
  // Dials the number of the last phone link.
  void btn_dailClick();
  // The black backdrop under the article's gallery follows the container.
  void hidordispBGView(const platform::Notification& notification);
  const std::shared_ptr<platform::View>& bigBGView() const { return _bigBGView; }
  const std::string& phoneNumStr() const { return _phoneNumStr; }
  // The article gallery's start for a picture address.
  std::size_t galleryStartIndex(const std::string& pictureAddress) const;
  // The article gallery reads the article's pictures from here.
  unsigned numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser& browser) override;
  std::shared_ptr<PyxoPhotoProtocol> photoAtIndex(PyxoPhotoBrowser& browser, unsigned index) override;

  // ---- Advert badge and layer ------------------------------------------------
  // After a finished load, a waiting news advert puts its badge over the page (once).
  void showAdvertBadgeIfNew();
  const std::shared_ptr<VornAdCarView>& advertBadge() const { return car; }
  void vornViewDidClicked(VornAdCarView& badge) override;
  void vornViewDidFinishRunAnimation(VornAdCarView& badge) override;
  void vornAdAlertViewDidClicked(VornAdAlertView& layer, const AdInfo& adInfo) override;
  void vornAdAlertViewDidClickCloseButton(VornAdAlertView&) override {}

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

  // The page's one notice over its view (or over `over`); dropped while another shows.
  void showNotice(const std::string& text, std::shared_ptr<platform::View> over = nullptr);
  // Over the topmost window, for notices that must show above the keyboard.
  void showNoticeOnTopWindow(const std::string& text);

 private:
  void initNavBar();
  void initMainView();
  void addNoticications();
  std::string typeId() const;
  void handlePostInfo(const ApiAnswer& answer);
  void handleRefreshedComments(const ApiAnswer& answer);
  void setCommentCount(long long count);
  void fold();
  void unfold();
  void foldingEnded();
  void handleFavoriteAnswer(const ApiAnswer& answer, bool added);
  bool typeTakesComments() const;
  // The layout of an article with comments: the comment-count button, the
  // bottom bar and the shorter web view.
  void layOutForComments();
  void handleCommentAnswer(const NewsCommentAnswer& answer);
  void shareToWeibo();
  void shareToWeChat(int scene);
  // Fetches the share picture and hands over its bytes (none after a failure).
  void withSharePicture(std::function<void(const std::string& bytes)> use) const;

  int entryType_ = 0;
  std::string newsURL_;
  std::string newsId_;
  int m_currentPage_ = 0;
  std::string newsType_;

  std::shared_ptr<platform::View> _navBar;
  std::shared_ptr<platform::Button> _btn_back;
  std::shared_ptr<platform::Button> _btn_share;
  std::shared_ptr<platform::Button> _btn_common;
  std::shared_ptr<platform::WebView> _webView;
  std::shared_ptr<VornNetErrorRefreshView> _netErrorView;
  std::shared_ptr<platform::ActivityIndicatorView> _loadView;
  std::shared_ptr<NewsBottomBarView> _bottomView;
  std::shared_ptr<platform::Button> _hidenKeyBoardButton;
  LeaveWithDraftPrompt leavePrompt_;
  std::shared_ptr<platform::ProgressHud> HUD_;

  std::string _cmsid;
  std::string _commentURL;
  std::string _webLink;
  std::string _imgBigUrl;
  std::string _newsTitle;
  bool _isFavorateEnable = false;
  platform::Value _pics = platform::Value::array();
  std::vector<std::shared_ptr<PyxoPhoto>> photos_;
  std::vector<std::string> _pageCountContentDic;
  std::size_t _absViewCurrentSelectedIndex = 0;
  // The comment count as a number, so one more never depends on how the title reads.
  long long commentCount_ = 0;

  double _lastPosition = 0;
  bool isScrolling = false;
  bool folded_ = false;
  bool commentsAnswered_ = false;  // the article's information came with a comment count
  // The container's edge swipe has been put before the article's own scrolling.
  bool edgeSwipeFirst_ = false;
  unsigned _loginReason = 0;
  // A comment request is out: further sends do nothing until its answer.
  bool isSending_ = false;
  // A favourite request is out: further taps wait for its answer.
  bool favoriteSending_ = false;

  // What the link commands keep between links.
  std::string _seriesId;
  std::string _seriesName;
  std::string _phoneNumStr;
  std::string _ext;
  std::string _dealerId;
  std::shared_ptr<platform::View> _bigBGView;
  // A picture set's pictures, kept apart from the article's own so either
  // gallery shows what it was opened for.
  std::shared_ptr<PictureSetPhotos> pictureSetPhotos_;
  std::shared_ptr<platform::AlertDialog> dialAlert_;
  std::shared_ptr<VornAdCarView> car;

  bool handleLinkCommand(const std::string& type, const platform::Value& query, const std::string& address);
  void openArticleGallery(const std::string& address);
  void openSeries(const platform::Value& query);
  void openPriceInquiry(const platform::Value& query);
  void openArticle(const platform::Value& query, const std::string& address);
  void openThread(const platform::Value& query, const std::string& address);
  void openAdvert(const platform::Value& query, const std::string& address);
  void openEventPage(const std::string& address);
  void handleDealerAnswer(const ApiAnswer& answer);
  void pushOntoContainer(const std::shared_ptr<platform::ViewController>& screen);
};

}  // namespace vorn
