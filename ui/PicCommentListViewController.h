#pragma once
// The comment panel of one picture of a news picture set: the picture's comment
// page (rendered by the portal) in a web view under a thin drag bar whose small
// label reads "展开" (expand) or "收起" (collapse). The photo browser owns it:
// it places the panel over the lower part of its screen, gives it the comment
// page of the picture on screen, tells it to load, and slides it open or closed
// when the drag button is tapped. The panel loads and reloads the page, shows
// the loading and failure tips with a refresh button, refuses reply links, and
// scrolls its page only while open. Its colours are read once, when it is built.
#include <memory>
#include <string>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class PicCommentListViewController;

inline constexpr char kPicCommentLoadingTip[] = "评论加载中...";
inline constexpr char kPicCommentFailedTip[] = "评论加载失败";
inline constexpr char kPicCommentRefreshTip[] = "点击屏幕，重新加载";
inline constexpr char kPicCommentExpand[] = "展开";
inline constexpr char kPicCommentCollapse[] = "收起";
inline constexpr char kPicCommentAddressFormat[] = "%@&type=ios&ver=%@";
inline constexpr char kThemeTypeWhiteSuffix[] = "&themeType=white";
inline constexpr char kThemeTypeBlackSuffix[] = "&themeType=black";
inline constexpr char kPicCommentReplyType[] = "reply";
inline constexpr char kPicCommentDragDay[] = "pingtu_shanglaanniu_baitian.png";
inline constexpr char kPicCommentDragNight[] = "pingtu_shanglaanniu_heiye.png";
inline constexpr char kPicCommentRefreshImage[] = "Other_Btn_Fresh";
inline constexpr double kPicCommentTimeout = 15;
inline constexpr double kPicCommentPullDelay = 0.5;
inline constexpr double kPicCommentTipFlipSeconds = 0.3;

class PicCommentListViewControllerDelegate {
 public:
  virtual ~PicCommentListViewControllerDelegate() = default;
  virtual void doClickDrag(PicCommentListViewController& panel) = 0;
};

class PicCommentListViewController : public platform::ViewController,
                                     public platform::WebViewDelegate,
                                     public platform::ScrollViewDelegate {
 public:
  PicCommentListViewController() = default;
  ~PicCommentListViewController() override;
  std::string className() const override { return "PicCommentListViewController"; }

  // Held weakly; a delegate that is gone makes the drag button do nothing.
  void setDelegate(std::weak_ptr<PicCommentListViewControllerDelegate> d) { delegate_ = std::move(d); }
  // The comment page of the picture on screen (its record's "picCommentLink").
  void setWebViewURL(std::string url) { webViewURL_ = std::move(url); }
  const std::string& webViewURL() const { return webViewURL_; }

  // Loads the comment page. true: a first load for a picture, the page hidden
  // behind the loading tip and the drag button off until it answers; false: a
  // reload of the page on screen, which stays shown.
  void loadCommentList(bool firstLoad);
  // true before the host slides the panel open: the page scrolls and the label
  // reads "收起"; false once closed: back to the top, no scrolling, "展开".
  void setWebViewScroll(bool open);
  bool isExpanded() const { return webViewDragOpenFlag; }
  void doDrag();
  void refreshButtonClicked();
  // The address the panel loads for `webViewURL`.
  std::string pageAddress() const;
  // The address the last load asked for.
  const std::string& loadedAddress() const { return loadedAddress_; }

  const std::shared_ptr<platform::WebView>& webView() const { return m_webView; }
  const std::shared_ptr<platform::View>& webViewBackground() const { return webViewBG; }
  const std::shared_ptr<platform::Button>& dragButton() const { return btn_dragBtn; }
  const std::shared_ptr<platform::Label>& dragLabel() const { return lab_dragBtnTip; }
  const std::shared_ptr<platform::Label>& tipLabel() const { return lab_noNetTip; }
  const std::shared_ptr<platform::Button>& refreshButton() const { return btn_refreshButton; }
  const std::shared_ptr<platform::Label>& refreshTipLabel() const { return lab_refreshTipLabel; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadingView() const { return _loadView; }

  void loadView() override;
  void viewDidLoad() override;
  bool shouldStartLoadWithRequest(platform::WebView& webView, const platform::UrlRequest& request,
                                  platform::WebViewNavigationType navigationType) override;
  void webViewDidStartLoad(platform::WebView& webView) override;
  void webViewDidFinishLoad(platform::WebView& webView) override;
  void didFailLoadWithError(platform::WebView& webView, const platform::WebViewError& error) override;

 private:
  void loadPage();
  void pulledToRefresh();
  void endPullToRefresh();
  void whiteTheme();
  void blackTheme();

  std::weak_ptr<PicCommentListViewControllerDelegate> delegate_;
  std::string webViewURL_;
  std::string loadedAddress_;
  bool webViewDragOpenFlag = false;
  std::shared_ptr<platform::View> webViewBG;
  std::shared_ptr<platform::WebView> m_webView;
  std::shared_ptr<platform::Button> btn_dragBtn;
  std::shared_ptr<platform::ImageView> img_dragBtnBG;
  std::shared_ptr<platform::Label> lab_dragBtnTip;
  std::shared_ptr<platform::Button> btn_refreshButton;
  std::shared_ptr<platform::Label> lab_refreshTipLabel;
  std::shared_ptr<platform::Label> lab_noNetTip;
  std::shared_ptr<platform::ActivityIndicatorView> _loadView;
};

}  // namespace vorn
