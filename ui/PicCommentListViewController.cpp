/*
 * Shows a remote comment page in a web view and keeps the drag bar, tips, spinner and refresh
 * button in step with how its load stands. viewDidLoad() builds the views, so loadCommentList()
 * and setWebViewScroll() call view() first to have them. The refresh button, a pull and
 * loadCommentList() all end in loadPage(), which sends the request; the web view's callbacks then
 * settle what is seen. webViewDragOpenFlag, set by setWebViewScroll(), is also read on failure to
 * decide whether the tip may show.
 */
#include "ui/PicCommentListViewController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LinkQuery.h"
#include "core/Theme.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/UrlRequest.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"
#include "ui/WebPageScripts.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

constexpr char kPlainScheme[] = "http";
constexpr char kTypeKey[] = "type";
constexpr double kDragBarHeight = 17;
constexpr double kRefreshButtonSide = 70;
constexpr double kRefreshButtonRise = 90;
constexpr double kRefreshTipRise = 55;
constexpr double kNightRefreshAlpha = 0.6;

}  // namespace

PicCommentListViewController::~PicCommentListViewController() {
  // m_webView is null if the view was never loaded. webView() shares ownership, so the web view
  // may outlive the panel; both delegates are cleared so that it stops reporting here.
  if (m_webView) {
    m_webView->setDelegate({});
    if (auto scroll = m_webView->scrollView()) scroll->setDelegate({});
  }
}

// ---- Building ------------------------------------------------------------------

void PicCommentListViewController::loadView() {
  platform::ViewController::loadView();
  view()->setBackgroundColor(Color::clear());
}

void PicCommentListViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  auto self = std::static_pointer_cast<PicCommentListViewController>(shared_from_this());
  const bool tall = isTallScreen();

  // Both heights differ by 88 points between the two screen sizes: 422.5 - 334.5 here and 363.5 -
  // 275.5 for the web view. The web view is thus 59 points shorter than its background on either,
  // 2 of them above it and 57 below.
  webViewBG = platform::View::create({0, kDragBarHeight, 320, tall ? 422.5 : 334.5});
  view()->addSubview(webViewBG);

  m_webView = platform::WebView::create({0, 2, 320, tall ? 363.5 : 275.5});
  m_webView->setDelegate(std::static_pointer_cast<platform::WebViewDelegate>(self));
  m_webView->scrollView()->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(self));
  m_webView->scrollView()->setDecelerationRate(1.0);
  m_webView->setScalesPageToFit(false);
  m_webView->setOpaque(false);
  m_webView->setHidden(true);
  m_webView->scrollView()->setScrollEnabled(false);
  // The panel owns the web view, so the pull handler holds the panel weakly; a strong capture kept
  // there could hold both alive for good.
  std::weak_ptr<PicCommentListViewController> weak = self;
  addPullToRefreshWithActionHandler(m_webView->scrollView(), [weak] {
    platform::dispatchMain([weak] {
      if (auto panel = weak.lock()) panel->pulledToRefresh();
    });
  });
  webViewBG->addSubview(m_webView);

  btn_dragBtn = platform::Button::buttonWithType(platform::ButtonType::Custom);
  btn_dragBtn->setFrame({0, 0, 320, kDragBarHeight});
  btn_dragBtn->setBackgroundColor(Color::clear());
  btn_dragBtn->setExclusiveTouch(true);
  btn_dragBtn->addTarget(self, &PicCommentListViewController::doDrag, platform::ControlEvent::TouchUpInside);
  // Stays off until a load ends or loadCommentList(false) is called, so a tap cannot ask for a
  // panel that has no result yet.
  btn_dragBtn->setEnabled(false);
  view()->addSubview(btn_dragBtn);

  // The button takes taps across all 320 points; only this picture in its middle, 140 + 40.5 / 2 =
  // 160.25, is seen.
  img_dragBtnBG = platform::ImageView::create({140, 0, 40.5, kDragBarHeight});
  btn_dragBtn->addSubview(img_dragBtnBG);
  lab_dragBtnTip = makeLabel({0, 0, 40.5, kDragBarHeight}, {.fontSize = 12,
                                                            .alignment = platform::TextAlignment::Center,
                                                            .text = kPicCommentExpand});
  img_dragBtnBG->addSubview(lab_dragBtnTip);

  // With a centre y of 240 the button spans 115 to 185, and the tip below is centred at 240 - 55 =
  // 185, on the button's lower edge.
  const platform::Point centre = view()->center();
  btn_refreshButton = platform::Button::buttonWithType(platform::ButtonType::Custom);
  btn_refreshButton->setBounds({0, 0, kRefreshButtonSide, kRefreshButtonSide});
  btn_refreshButton->setImage(platform::Image::imageNamed(kPicCommentRefreshImage), platform::ControlState::Normal);
  btn_refreshButton->addTarget(self, &PicCommentListViewController::refreshButtonClicked,
                               platform::ControlEvent::TouchUpInside);
  btn_refreshButton->setExclusiveTouch(true);
  btn_refreshButton->setCenter({centre.x, centre.y - kRefreshButtonRise});
  btn_refreshButton->setHidden(true);
  view()->addSubview(btn_refreshButton);

  lab_refreshTipLabel = platform::Label::create();
  lab_refreshTipLabel->setBounds({0, 0, view()->frame().width(), 20});
  lab_refreshTipLabel->setCenter({centre.x, centre.y - kRefreshTipRise});
  lab_refreshTipLabel->setTextAlignment(platform::TextAlignment::Center);
  lab_refreshTipLabel->setFont(platform::Font::systemFont(15));
  lab_refreshTipLabel->setBackgroundColor(Color::clear());
  lab_refreshTipLabel->setText(kPicCommentRefreshTip);
  lab_refreshTipLabel->setHidden(true);
  view()->addSubview(lab_refreshTipLabel);

  // One label for two messages: loadCommentList() puts the loading text in it,
  // didFailLoadWithError() the failure text.
  lab_noNetTip = makeLabel(
      {0, 30, 320, 20}, {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kPicCommentLoadingTip});
  view()->addSubview(lab_noNetTip);

  _loadView = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(platform::ActivityIndicatorViewStyle::Gray);
  _loadView->setFrame({150, 167, 20, 20});
  _loadView->setHidesWhenStopped(true);
  view()->addSubview(_loadView);

  // Comes last because either theme writes to views made above, which are null until then.
  if (isDayTheme()) {
    whiteTheme();
  } else {
    blackTheme();
  }
}

void PicCommentListViewController::whiteTheme() {
  webViewBG->setBackgroundColor(Color::rgb255(240, 240, 240));
  m_webView->setBackgroundColor(Color::clear());
  img_dragBtnBG->setImage(platform::Image::imageNamed(kPicCommentDragDay));
  lab_dragBtnTip->setTextColor(Color::rgb255(53, 160, 217));
  lab_refreshTipLabel->setTextColor(Color::rgb255(159, 159, 159));
  lab_noNetTip->setTextColor(Color::rgb255(159, 159, 159));
  btn_refreshButton->setAlpha(1.0);
  _loadView->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::Gray);
}

void PicCommentListViewController::blackTheme() {
  webViewBG->setBackgroundColor(Color::rgb255(36, 37, 41));
  m_webView->setBackgroundColor(Color::rgb255(36, 37, 41));
  img_dragBtnBG->setImage(platform::Image::imageNamed(kPicCommentDragNight));
  lab_dragBtnTip->setTextColor(Color::rgb255(61, 132, 170));
  lab_refreshTipLabel->setTextColor(Color::rgb255(110, 119, 130));
  lab_noNetTip->setTextColor(Color::rgb255(110, 119, 130));
  btn_refreshButton->setAlpha(kNightRefreshAlpha);
  _loadView->setActivityIndicatorViewStyle(platform::ActivityIndicatorViewStyle::White);
}

// ---- Loading -------------------------------------------------------------------

std::string PicCommentListViewController::pageAddress() const {
  // The parts are joined with "&", so webViewURL_ must already carry a "?" query: "page?id=7" with
  // version 2.0 by day becomes "page?id=7&type=ios&ver=2.0&themeType=white". The theme is read at
  // each call, so a reload can ask for another theme than the one the panel's colours were built
  // with.
  return platform::fillObjects(kPicCommentAddressFormat, {webViewURL_, AppDelegate::getCurrentVersion()}) +
         (isDayTheme() ? kThemeTypeWhiteSuffix : kThemeTypeBlackSuffix);
}

// The address is worked out anew for each load, so a changed webViewURL_ or theme takes effect on
// any reload. The local cache is passed over so that new comments are fetched.
void PicCommentListViewController::loadPage() {
  view();
  loadedAddress_ = pageAddress();
  m_webView->loadRequest(platform::UrlRequest::requestWithURL(
      loadedAddress_, platform::UrlRequestCachePolicy::ReloadIgnoringLocalCacheData, kPicCommentTimeout));
}

void PicCommentListViewController::loadCommentList(bool firstLoad) {
  view();
  // A failed load may have left the failure text here, so it is reset even when the label is about
  // to be hidden.
  lab_noNetTip->setText(kPicCommentLoadingTip);
  m_webView->setHidden(firstLoad);
  lab_noNetTip->setHidden(!firstLoad);
  btn_dragBtn->setEnabled(!firstLoad);
  loadPage();
}

void PicCommentListViewController::refreshButtonClicked() {
  _loadView->startAnimating();
  loadPage();
}

// The delay keeps the pull indicator up for half a second. It is then dismissed as soon as the
// request is sent, not when the page arrives; the finish and failure callbacks dismiss it again.
// The panel may be gone by the time the delay ends, hence the weak pointer.
void PicCommentListViewController::pulledToRefresh() {
  platform::dispatchAfter(kPicCommentPullDelay, [weak = platform::weakSelf(this)] {
    auto panel = weak.lock();
    if (!panel) return;
    panel->loadPage();
    panel->endPullToRefresh();
  });
}

void PicCommentListViewController::endPullToRefresh() {
  if (auto refresh = pullToRefreshController(*m_webView->scrollView())) refresh->didFinishRefresh();
}

// ---- Open and closed -----------------------------------------------------------

void PicCommentListViewController::setWebViewScroll(bool open) {
  view();
  if (open) {
    webViewDragOpenFlag = true;
    lab_dragBtnTip->setText(kPicCommentCollapse);
  } else {
    // Back to the top while closing, since a closed panel does not scroll and the reader could not
    // get there by hand.
    m_webView->scrollView()->setContentOffset({0, 0});
    webViewDragOpenFlag = false;
    lab_dragBtnTip->setText(kPicCommentExpand);
  }
  m_webView->scrollView()->setScrollEnabled(open);
  // After a failure the tip shows only while the panel is closed.
  if (!btn_refreshButton->isHidden()) {
    // This flips the tip rather than setting it, so calls must alternate between open and closed.
    // After a failure while closed the tip is visible: opening hides it, closing brings it back.
    // The block captures the label, not the panel.
    auto tip = lab_noNetTip;
    platform::View::animate(kPicCommentTipFlipSeconds, [tip] { tip->setHidden(!tip->isHidden()); });
  }
}

void PicCommentListViewController::doDrag() {
  if (auto d = delegate_.lock()) d->doClickDrag(*this);
}

// ---- The web view's ------------------------------------------------------------

bool PicCommentListViewController::shouldStartLoadWithRequest(platform::WebView&, const platform::UrlRequest& request,
                                                              platform::WebViewNavigationType) {
  // Replies to a picture's comments are not offered here.
  if (schemeOfAddress(request.url) != kPlainScheme) return true;
  // Only "http" addresses get this far. One with type=reply is refused, while the type=ios that
  // pageAddress() adds does not match and passes.
  const platform::Value query = dictionaryFromQuery(queryOfAddress(request.url));
  return platform::plainTextOf(query, kTypeKey) != kPicCommentReplyType;
}

void PicCommentListViewController::webViewDidStartLoad(platform::WebView&) {
  _loadView->startAnimating();
  btn_refreshButton->setHidden(true);
  lab_refreshTipLabel->setHidden(true);
}

void PicCommentListViewController::webViewDidFinishLoad(platform::WebView& webView) {
  // A script acts on the document now loaded, so it has to run again after every load.
  webView.stringByEvaluatingJavaScriptFromString(kNoCalloutScript);
  _loadView->stopAnimating();
  endPullToRefresh();
  btn_refreshButton->setHidden(true);
  lab_refreshTipLabel->setHidden(true);
  lab_noNetTip->setHidden(true);
  m_webView->setHidden(false);
  btn_dragBtn->setEnabled(true);
}

void PicCommentListViewController::didFailLoadWithError(platform::WebView&, const platform::WebViewError& error) {
  _loadView->stopAnimating();
  endPullToRefresh();
  // The page is hidden even when a reload failed and the old one was on screen; the drag button is
  // turned on so that the panel can still be opened or closed.
  m_webView->setHidden(true);
  btn_dragBtn->setEnabled(true);
  // A load replaced by a newer one is still loading, as far as the reader knows.
  lab_noNetTip->setText(error.code == platform::kWebErrorCancelled ? kPicCommentLoadingTip : kPicCommentFailedTip);
  // Sets the state that setWebViewScroll() later flips: hidden if the failure came while open,
  // shown if it came while closed.
  lab_noNetTip->setHidden(webViewDragOpenFlag);
  btn_refreshButton->setHidden(false);
  lab_refreshTipLabel->setHidden(false);
}

}  // namespace vorn
