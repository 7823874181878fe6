/*
 * Drives a page screen around one web view: viewDidLoad builds the views and sends the first
 * request, and from then on the web view's delegate calls decide what is seen. A request first
 * passes shouldStartLoadWithRequest, which may turn a link into an action; once a load starts, the
 * page stays hidden behind the spinner until it finishes or fails. isSignal_ carries a failure
 * over to dowebRefresh, webLogin_ decides whether a finished page may count as a login answer, and
 * HUD_ limits the screen to one notice at a time. Sharing works from eventShareInfo_: the sheet's
 * answer picks the target, withSharePicture gets the picture, and its callback sends. Title,
 * address and entry type must be set before viewDidLoad, which reads them.
 */
#include "ui/WebViewController.h"

#include <functional>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/SaveAct.h"
#include "core/ScreenOpeners.h"
#include "core/ShareKeys.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "ui/FailedPage.h"
#include "ui/ViewMakers.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/PushService.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "ui/ShareEvents.h"

namespace vorn {
namespace {

namespace services = platform::services;
using platform::Color;

// Applies to the first load only; the requests made by dowebRefresh do not pass it.
constexpr double kPageTimeout = 15;
// Analytics events of the screen.
constexpr char kLoginScript[] = "document.body.innerHTML";
constexpr char kShareImage[] = "News_Details_Btn_Share.png";
constexpr char kWebBackImage[] = "Register_Btn_Last.png";
constexpr char kWebNextImage[] = "Register_Btn_Next.png";
constexpr char kWebRefreshImage[] = "Register_Btn_Fresh.png";
constexpr char kWebMoreImage[] = "Register_Btn_More.png";

// A plain, case-sensitive substring test over the whole address, so a mark counts wherever it
// stands, not just as a query parameter.
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Only web addresses are fetched for a share picture.
bool isWebAddress(const std::string& url) {
  // An address that cannot be parsed gives an empty result and counts as no web address, so the
  // scheme is read only after that check.
  const auto parsed = platform::parseUrl(url);
  return parsed && (parsed->scheme == "http" || parsed->scheme == "https");
}

}  // namespace

// The page's own address doubles as the shared link. Without a picture both picture keys are left
// out of the record, and withSharePicture takes a missing key as "share without a picture".
std::shared_ptr<WebViewController> WebViewController::eventPage(const std::string& titleName,
                                                                const std::string& address,
                                                                const std::string& shareTitle,
                                                                const std::optional<std::string>& picture) {
  auto page = std::make_shared<WebViewController>();
  page->setTitleName(titleName);
  page->setURL(address);
  // Entry type 1 is what makes buildViews show the share button and narrow the title, so it has to
  // be set before the view loads.
  page->setEntryTpye(1);
  platform::Value share = platform::dictionary();
  share[kEventTitleKey] = shareTitle;
  share[kEventLinkKey] = address;
  if (picture) {
    share[kEventSmallImgKey] = *picture;
    share[kEventBigImgKey] = *picture;
  }
  page->setEventShareInfo(share);
  return page;
}

WebViewController::WebViewController() = default;

// The observer was registered under this object's address, so it is removed under the same key.
// The web view exists only once buildViews has run and the HUD only while a notice is up, hence
// the null checks; clearing their delegates stops them calling back into a destroyed screen.
WebViewController::~WebViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  if (webview_) webview_->setDelegate({});
  if (HUD_) HUD_->setDelegate({});
}

void WebViewController::setDelegate(std::weak_ptr<UserLoginViewDelegate> delegate) {
  // Read before the move, which leaves the parameter empty. The flag is a snapshot: if the
  // delegate dies later the screen is still a web login, and completeWebLogin just skips the
  // callback. An empty or expired delegate turns the web login off.
  webLogin_ = !delegate.expired();
  delegate_ = std::move(delegate);
}

// The views must exist before the request and the theme touch them. This and buildViews use
// shared_from_this, so the screen has to be owned by a shared_ptr by now.
void WebViewController::viewDidLoad() {
  buildViews();
  webview_->loadRequest(platform::UrlRequest::requestWithURL(
      URL_, platform::UrlRequestCachePolicy::UseProtocolCachePolicy, kPageTimeout));
  applyTheme();
  // The observer holds the screen weakly, so a registration does not keep a closed screen alive.
  std::weak_ptr<WebViewController> weak = std::static_pointer_cast<WebViewController>(shared_from_this());
  platform::NotificationCenter::defaultCenter().addObserver(
      static_cast<const void*>(this), kThemeChangeNotify, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->applyTheme();
      });
}

// Lays everything out for a 320-point width. Children are added back to front, so the background
// view goes in first and the spinner after the web view it covers.
void WebViewController::buildViews() {
  const bool tall = isTallScreen();
  auto self = std::static_pointer_cast<WebViewController>(shared_from_this());
  auto root = view();

  auto makeButton = [&](const platform::Rect& frame, const char* image, void (WebViewController::*action)()) {
    auto button = makeCustomButton(frame, {.picture = image});
    button->addTarget(self, action, platform::ControlEvent::TouchUpInside);
    return button;
  };

  img_bgImageView_ = platform::View::create({0, 0, 320, tall ? 568.0 : 480.0});
  root->addSubview(img_bgImageView_);

  TitleBar titleBar = makeTitleBar({}, self, &WebViewController::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  root->addSubview(titlebgImage_);
  // Made even for a page without a name, so that the theme always has its label to paint.
  lab_titleTip_ = makeLabel({63, 15, entryTpye_ == 1 ? 160.0 : 240.0, 20}, {.fontSize = 20, .text = titleName_});
  titlebgImage_->addSubview(lab_titleTip_);
  Share_Btn_ = makeButton({264, 5, 40, 40}, kShareImage, &WebViewController::share_btn_cilked);
  Share_Btn_->setHidden(entryTpye_ != 1);
  titlebgImage_->addSubview(Share_Btn_);

  // The page fills the gap between the bars: 51 + 446 = 497 on a tall screen and 51 + 358 = 409 on
  // a short one, which are the tops given to the toolbar below. Change these numbers together.
  webview_ = platform::WebView::create({0, 51, 320, tall ? 446.0 : 358.0});
  webview_->setScalesPageToFit(true);
  // Clear and not opaque, so the themed background view shows through wherever the page paints
  // nothing.
  webview_->setBackgroundColor(Color::clear());
  webview_->setOpaque(false);
  webview_->setUserInteractionEnabled(true);
  // Stays hidden until webViewDidFinishLoad or didFailLoadWithError reveals it.
  webview_->setHidden(true);
  webview_->setDelegate(std::static_pointer_cast<platform::WebViewDelegate>(self));
  root->addSubview(webview_);

  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(platform::ActivityIndicatorViewStyle::Gray);
  // Both views are children of the root, so the web view's centre can be used as it is.
  loadingView_->setCenter(webview_->center());
  loadingView_->setHidesWhenStopped(true);
  loadingView_->startAnimating();
  root->addSubview(loadingView_);

  bottomtitlebgImage_ = platform::View::create({0, tall ? 497.0 : 409.0, 320, 51});
  bottomtitlebgImage_->setUserInteractionEnabled(true);
  root->addSubview(bottomtitlebgImage_);
  // Four buttons of 80 points fill the 320-point bar.
  btn_webBack_ = makeButton({0, 0, 80, 50}, kWebBackImage, &WebViewController::dowebBack);
  btn_webNext_ = makeButton({80, 0, 80, 50}, kWebNextImage, &WebViewController::dowebNext);
  btn_webRefresh_ = makeButton({160, 0, 80, 50}, kWebRefreshImage, &WebViewController::dowebRefresh);
  btn_webMore_ = makeButton({240, 0, 80, 50}, kWebMoreImage, &WebViewController::dowebMore);
  for (const auto& button : {btn_webBack_, btn_webNext_, btn_webRefresh_, btn_webMore_})
    bottomtitlebgImage_->addSubview(button);

  // A strip above the root's top edge, from -20 to 0, painted in the title bar's colour. On other
  // systems topImg_ stays null, which is why both themes check it.
  if (isSystemSevenOrEight()) {
    topImg_ = platform::View::create({0, -20, 320, 20});
    root->addSubview(topImg_);
  }
}

// ---- Theme -------------------------------------------------------------------

void WebViewController::applyTheme() {
  if (isDayTheme())
    whiteTheme();
  else
    blackTheme();
}

// Paints the same set of views as blackTheme. A view coloured in just one of them would keep the
// old look after a theme change while the screen is open.
void WebViewController::whiteTheme() {
  view()->setBackgroundColor(Color::rgb255(236, 236, 236));
  img_bgImageView_->setBackgroundColor(Color::rgb255(250, 250, 250));
  titlebgImage_->setBackgroundColor(Color::rgb255(53, 160, 217));
  if (topImg_) topImg_->setBackgroundColor(Color::rgb255(53, 160, 217));
  lab_titleTip_->setTextColor(Color::rgb255(250, 250, 250));
  bottomtitlebgImage_->setBackgroundColor(Color::rgb255(250, 250, 250));
  for (const auto& button : {btn_back_, Share_Btn_, btn_webBack_, btn_webNext_, btn_webRefresh_, btn_webMore_})
    button->setAlpha(1.0);
  loadingView_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::Gray);
}

// The button pictures are the same in both themes; half alpha is what dims them here, and
// whiteTheme has to set it back to 1.
void WebViewController::blackTheme() {
  view()->setBackgroundColor(Color::rgb255(36, 37, 41));
  img_bgImageView_->setBackgroundColor(Color::rgb255(36, 37, 41));
  titlebgImage_->setBackgroundColor(Color::rgb255(61, 132, 170));
  if (topImg_) topImg_->setBackgroundColor(Color::rgb255(61, 132, 170));
  lab_titleTip_->setTextColor(Color::rgb255(209, 216, 220));
  bottomtitlebgImage_->setBackgroundColor(Color::rgb255(49, 50, 55));
  for (const auto& button : {btn_back_, Share_Btn_, btn_webBack_, btn_webNext_, btn_webRefresh_, btn_webMore_})
    button->setAlpha(0.5);
  loadingView_->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
}

// ---- Toolbar -----------------------------------------------------------------

void WebViewController::doBack() {
  // Without a container there is nothing to pop, and the call does nothing.
  if (auto container = ParentViewController::containerOf(*this))
    container->popChildViewController();
}

void WebViewController::dowebBack() {
  if (webview_->canGoBack()) webview_->goBack();
  doPageRefresh();
}

void WebViewController::dowebNext() {
  if (webview_->canGoForward()) webview_->goForward();
}

// isSignal_ is set by didFailLoadWithError and cleared by the next load that finishes, so after a
// success this reloads the page being shown.
void WebViewController::dowebRefresh() {
  // After a failure the page to show again is the one the screen was opened with.
  if (isSignal_)
    webview_->loadRequest(platform::UrlRequest::requestWithURL(URL_));
  else
    webview_->reload();
}

// Brings the two arrows in line with the web view's history. It has to run again whenever that
// history may have changed, as the load callbacks do.
void WebViewController::doPageRefresh() {
  btn_webBack_->setEnabled(webview_->canGoBack());
  btn_webNext_->setEnabled(webview_->canGoForward());
}

void WebViewController::dowebMore() {
  auto self = std::static_pointer_cast<WebViewController>(shared_from_this());
  auto sheet = platform::ActionSheet::initWithTitle("", std::static_pointer_cast<platform::ActionSheetDelegate>(self),
                                                    kShareCancelTitle, "", {kCopyLinkTitle, kOpenInSafariTitle});
  sheet->setActionSheetStyle(platform::ActionSheetStyle::BlackTranslucent);
  sheet->showInView(view());
}

// The indexes follow the order of the titles given in dowebMore: 0 copies the link, 1 opens it
// outside the app, and any other, such as cancel, does nothing. Both use URL_, the address the
// screen was given, not the address of a page reached from it.
void WebViewController::didDismissWithButtonIndex(platform::ActionSheet&, int buttonIndex) {
  if (buttonIndex == 0) {
    services::UsageAnalytics::shared().event(kShareCopyLinkEvent);
    services::Pasteboard::general().setString(URL_);
  } else if (buttonIndex == 1) {
    platform::Application::sharedApplication().openURL(URL_);
  }
}

// ---- Loading -----------------------------------------------------------------

void WebViewController::webViewDidStartLoad(platform::WebView&) {
  Share_Btn_->setEnabled(false);
  webview_->setHidden(true);
  loadingView_->startAnimating();
  doPageRefresh();
}

void WebViewController::webViewDidFinishLoad(platform::WebView& webView) {
  Share_Btn_->setEnabled(true);
  const std::string address = webView.request().url;
  // Both marks must be in the address. A login answer returns before the web view is unhidden, so
  // the raw answer is not shown to the user while the screen closes.
  if (contains(address, kWebLoginCallbackMark) && contains(address, kWebLoginOpenIdMark)) {
    // Only a web login's own answer page counts: an ordinary page (or one from
    // elsewhere) that happens to carry these words is just a page.
    if (webLogin_ && PortalHosts::isPortalUrl(address)) return completeWebLogin(webView);
  }
  loadingView_->stopAnimating();
  webview_->setHidden(false);
  isSignal_ = false;
  doPageRefresh();
}

void WebViewController::didFailLoadWithError(platform::WebView&, const platform::WebViewError& error) {
  // A cancelled load is not treated as a failure: no notice appears and isSignal_ keeps its value.
  if (error.code == platform::kWebErrorCancelled) return;
  loadingView_->stopAnimating();
  isSignal_ = true;
  // A page that is not there is no matter of the network.
  showNotice(failedPageOf(error).offersReload() ? kWebLoadFailedText : kPageNotThereText, view());
  webview_->setHidden(false);
}

// Returning false keeps the web view from loading the link. Commands are looked for in http links
// only; a request that does not parse or has another scheme is left to the web view.
bool WebViewController::shouldStartLoadWithRequest(platform::WebView&, const platform::UrlRequest& request,
                                                   platform::WebViewNavigationType) {
  const auto parsed = platform::parseUrl(request.url);
  if (!parsed || parsed->scheme != "http") return true;
  const std::string& link = request.url;
  if (contains(link, kAskPriceMark)) {
    openPriceInquiry(link);
    return false;
  }
  // The link is kept out of the page even when the system cannot open it; in that case nothing
  // happens.
  if (contains(link, kAndroidStoreMark) || contains(link, kAppStoreMark)) {
    auto& app = platform::Application::sharedApplication();
    if (app.canOpenURL(link)) app.openURL(link);
    return false;
  }
  return true;
}

void WebViewController::openPriceInquiry(const std::string& link) {
  // The whole link is unescaped before it is split, so an escaped "&" or "?" inside a value acts
  // as a separator. If unescaping fails, the link is used as it came.
  const std::string text = platform::percentUnescape(link).value_or(link);
  std::string seriesId;
  std::string seriesName;
  const auto first = text.find('?');
  if (first != std::string::npos) {
    // The query stops at a second "?", if there is one. In "a?b=1?c" the marks are at 1 and 5, so
    // 5 - 1 - 1 = 3 characters are taken: "b=1".
    const auto second = text.find('?', first + 1);
    const std::string query = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    std::size_t start = 0;
    // The last piece has no "&" after it, so its end becomes query.size() and the next start is
    // one past that, which ends the loop. An empty query makes one harmless pass, and when a key
    // is repeated the last one wins.
    while (start <= query.size()) {
      auto end = query.find('&', start);
      if (end == std::string::npos) end = query.size();
      const std::string piece = query.substr(start, end - start);
      static constexpr char kIdKey[] = "seriesId=";
      static constexpr char kNameKey[] = "seriesName=";
      // sizeof counts the terminating zero, so one is taken off: "seriesId=" gives 10 - 1 = 9
      // characters to skip.
      if (auto at = piece.find(kIdKey); at != std::string::npos) seriesId = piece.substr(at + sizeof(kIdKey) - 1);
      if (auto at = piece.find(kNameKey); at != std::string::npos) seriesName = piece.substr(at + sizeof(kNameKey) - 1);
      start = end + 1;
    }
  }
  const auto& priceInquiry = ScreenOpeners::shared().priceInquiry;
  // The opener is a registered function and may be unset. The tap then has no effect, as the link
  // has already been kept from loading.
  if (!priceInquiry) return;
  auto inquiry = priceInquiry({seriesId, seriesName});
  if (auto container = ParentViewController::containerOf(*this); container && inquiry)
    container->pushChildViewController(inquiry);
}

// ---- Web login -----------------------------------------------------------------

void WebViewController::completeWebLogin(platform::WebView& webView) {
  // The page body is read as JSON. A body that does not parse, is no dictionary or has no status
  // shows no notice; the screen just closes through doBack at the end.
  const auto answer = platform::parseJson(webView.stringByEvaluatingJavaScriptFromString(kLoginScript));
  if (answer && platform::isDictionary(*answer) && platform::hasKey(*answer, kLoginStatus)) {
    if (platform::plainTextOf(*answer, kLoginStatus) == "1") {
      // A sign-in the disk refused is not shown done: the member, told once,
      // stays signed out, and the page closes as after any answer.
      const bool kept = saveAct([&answer] {
        platform::UserDefaults::standardUserDefaults().setObject(kUserLoginInfo, UserData::loginRecordOf(*answer));
      });
      // The steps below tell the rest of the app about the sign-in, so they run only once the
      // record is stored.
      if (kept) {
        if (auto delegate = delegate_.lock()) delegate->loginViewSucBack();
        // The notice goes over the window when there is one, because doBack is about to take this
        // screen's own view away.
        if (auto window = AppDelegate::sharedAppDelegate()->window())
          showNotice(kWebLoginSucceededText, window);
        else
          showNotice(kWebLoginSucceededText, view());
        services::PushService::shared().setTags({}, UserData::userDataInit().getUserID());
        platform::NotificationCenter::defaultCenter().post(kRefreshICIcon);
        setReceivedPushStatus();
      }
    } else {
      // Any other status is a refusal, shown with the portal's own words.
      const std::string message = platform::plainTextOf(*answer, kLoginMsg);
      if (!message.empty()) showNotice(message, view());
    }
  }
  doBack();
}

void WebViewController::setReceivedPushStatus() { resendStoredPushSetting(); }

// ---- Notices -------------------------------------------------------------------

void WebViewController::showNotice(const std::string& text, const std::shared_ptr<platform::View>& over) {
  // While a notice is up, a further one is dropped, not queued; hudWasHidden frees the place. A
  // null view to show it over is ignored too.
  if (HUD_ || !over) return;
  HUD_ = platform::ProgressHud::showTextNotice(over, text, kNoticeSeconds,
                                               std::static_pointer_cast<WebViewController>(shared_from_this()));
}

void WebViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Reacts only to the notice now held. HUD_ may be its last owner, so hud must not be used after
  // the reset.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

// ---- Sharing -------------------------------------------------------------------

void WebViewController::share_btn_cilked() {
  // The answer comes back through two calls: icon items by didDismissWithIconItemIndex, the copy
  // button and cancel by didDismissWithButtonIndex. The order of the icon items has to agree with
  // the kShareIcon constants compared there.
  services::UsageAnalytics::shared().event(kShareEvent);
  auto self = std::static_pointer_cast<WebViewController>(shared_from_this());
  auto sheet = ShareActionView::initWithDelegate(
      std::static_pointer_cast<ShareActionViewDelegate>(self),
      {ShareItem::initWithTitle(kShareSinaWeiboTitle, kShareSinaWeiboImage),
       ShareItem::initWithTitle(kShareWeChatTitle, kShareWeChatImage),
       ShareItem::initWithTitle(kShareMomentsTitle, kShareMomentsImage)},
      kShareCancelTitle, {kShareCopyLinkTitle});
  sheet->show();
}

void WebViewController::didDismissWithIconItemIndex(ShareActionView&, int index) {
  if (index == kShareIconSinaWeibo) return shareToWeibo();
  if (index == kShareIconWeChat) return shareToWeChat(services::kWeChatSceneSession);
  if (index == kShareIconMoments) return shareToWeChat(services::kWeChatSceneTimeline);
}

void WebViewController::didDismissWithButtonIndex(ShareActionView& sheet, int index) {
  // Cancel is ruled out first, so what is left is the copy button, the only other one the sheet is
  // given. A record without a link copies nothing and shows no notice.
  if (index == sheet.cancelButtonIndex()) return;
  services::UsageAnalytics::shared().event(kShareCopyLinkEvent);
  if (!platform::hasKey(eventShareInfo_, kEventLinkKey)) return;
  services::Pasteboard::general().setString(platform::plainTextOf(eventShareInfo_, kEventLinkKey));
  showNotice(kCopiedText, view());
}

// Calls use at once with a null picture and an empty value when the record has no small picture or
// its address is not http or https; otherwise it calls it from the fetch's answer. Callers
// therefore must not count on either timing.
void WebViewController::withSharePicture(
    std::function<void(std::shared_ptr<const platform::Image>, const platform::Value&)> use) {
  const std::string picture = platform::plainTextOf(eventShareInfo_, kEventSmallImgKey);
  if (!platform::hasKey(eventShareInfo_, kEventSmallImgKey) || !isWebAddress(picture))
    return use(nullptr, platform::Value());
  auto& client = Vorn5APIClient::sharedClient();
  // The callback holds only use, not the screen, so it does not depend on the screen still being
  // open. The error is not looked at: an answer without bytes gives a null picture and the share
  // goes on without one. The raw answer is handed over as well, since shareToWeibo wants the bytes
  // and shareToWeChat the image.
  client.postPath(picture, platform::Value(), false, false, nullptr, client, false,
                  [use](const platform::Value& answer, const std::optional<ApiError>&) {
                    const std::string bytes = platform::bytesAsString(answer);
                    use(bytes.empty() ? nullptr : platform::Image::imageWithData(bytes), answer);
                  });
}

void WebViewController::shareToWeibo() {
  services::UsageAnalytics::shared().event(kShareWeiboEvent);
  auto& weibo = services::WeiboConnect::shared();
  // Without a stored authorisation this call only asks for one and sends no message.
  if (platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData).is_null()) {
    weibo.sendAuthorizeRequest(PortalHosts::url(PortalHost::Forum, "/"), kWeiboScope);
    return;
  }
  services::WeiboMessage message;
  // The two placeholders take the title and the link in that order, and the download page's
  // address follows the format's closing words.
  message.text = platform::fillObjects(kEventWeiboFormat, {platform::plainTextOf(eventShareInfo_, kEventTitleKey),
                                                platform::plainTextOf(eventShareInfo_, kEventLinkKey)}) +
                 PortalHosts::url(PortalHost::MobileWeb, kDownloadPagePath) + " ";
  // The message is captured by value because the answer may come after this method has returned,
  // and mutable because the picture is added to that copy.
  withSharePicture([message](std::shared_ptr<const platform::Image>, const platform::Value& answer) mutable {
    const platform::Bytes bytes = platform::bytesOf(answer);
    if (!bytes.empty()) message.picture = bytes;
    services::WeiboConnect::shared().sendMessage(message);
  });
}

void WebViewController::shareToWeChat(int scene) {
  // The session scene counts as a WeChat share; any other scene is counted as Moments.
  services::UsageAnalytics::shared().event(scene == services::kWeChatSceneSession ? kShareWeChatEvent : kShareMomentsEvent);
  const std::string title = platform::plainTextOf(eventShareInfo_, kEventTitleKey);
  const std::string link = platform::plainTextOf(eventShareInfo_, kEventLinkKey);
  // Title, link and scene are copied into the callback, so it needs nothing from the screen when
  // the picture arrives. The picture may be null here.
  withSharePicture([title, link, scene](std::shared_ptr<const platform::Image> picture, const platform::Value&) {
    AppDelegate::sendAppContentWithTitle(title, kEventShareDescription, picture, {link}, scene);
  });
}

}  // namespace vorn
