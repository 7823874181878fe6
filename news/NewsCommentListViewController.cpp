/*
 * Shows an article's comments as a web page between a title bar and an input bar, and sends new
 * comments and replies. setUpScreen builds the views before it starts the first load, because the
 * load callbacks use them without checking for null. Links tapped in the page arrive in
 * shouldStartLoadWithRequest, where the "type" parameter can turn one into a reply, picture or
 * store command. A reply link leaves its target in _replyParameters and _replyComment, which
 * sendComment reads later. Sending runs through the login check, the text check and
 * NewsCommentSender, and handleCommentAnswer then clears the draft and reloads the page if the
 * comment was accepted.
 */
#include "news/NewsCommentListViewController.h"

#include <string>
#include <string_view>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LinkQuery.h"
#include "core/LoginGate.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/Window.h"
#include "ui/ViewMakers.h"
#include "ui/CommentText.h"
#include "ui/FailedPage.h"
#include "ui/PyxoPhoto.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/WebPageScripts.h"

namespace vorn {

using platform::Color;
using platform::Rect;

namespace {

constexpr double kNightBackAlpha = 0.5;

// The address without its "themeType" pairs. An opener may name a theme
// already (the picture browser's address names the day's), and the portal
// would read that one; the page names the theme it is shown in.
std::string withoutThemeParameter(const std::string& address) {
  // For example, "c?id=5&themeType=white&p=2" becomes "c?id=5&p=2", while an address without "?"
  // comes back unchanged.
  const auto question = address.find('?');
  if (question == std::string::npos) return address;
  std::string kept = address.substr(0, question + 1);
  bool first = true;
  std::size_t from = question + 1;
  // The bound includes size(), so an address ending in "?" or "&" yields one last empty pair,
  // which the test below drops.
  while (from <= address.size()) {
    std::size_t end = address.find('&', from);
    if (end == std::string::npos) end = address.size();
    const std::string_view pair(address.data() + from, end - from);
    // Without "=", find gives npos and the whole pair counts as the name, so a bare "themeType" is
    // dropped too. The whole name is compared, so a longer name that merely starts the same way is
    // kept.
    const std::string_view name = pair.substr(0, pair.find('='));
    if (name != "themeType" && !pair.empty()) {
      // The separator goes in front of every kept pair but the first, so dropping the leading pair
      // does not leave "?&" behind.
      if (!first) kept += '&';
      kept += pair;
      first = false;
    }
    // After the last pair this steps to size() + 1, which ends the loop.
    from = end + 1;
  }
  return kept;
}

}  // namespace

NewsCommentListViewController::~NewsCommentListViewController() {
  // The observers were registered under this same pointer value in observeNotifications. Both
  // casts start from this class; a cast from a base class could give another address and remove
  // nothing.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  if (_webView) {
    // The page was set as delegate on both the web view and its scroll view, so both are detached
    // before it goes.
    _webView->setDelegate({});
    if (auto scroll = _webView->scrollView()) scroll->setDelegate({});
  }
}

platform::Value NewsCommentListViewController::dictionaryFromQuery(const std::string& query) {
  // The vorn:: qualifier is needed: the bare name would find this member and recurse without end.
  return vorn::dictionaryFromQuery(query);
}

// ---- Building ------------------------------------------------------------------

void NewsCommentListViewController::setUpScreen() {
  // firstLoad has to stay last, as it returns without loading while there is no web view.
  photos.clear();
  initNavBar();
  initMainView();
  observeNotifications();
  firstLoad();
}

void NewsCommentListViewController::viewWillAppear(bool animated) {
  ThemedScreen::viewWillAppear(animated);
  // Set on each appearance rather than once in setUpScreen, so it is applied again when the user
  // comes back from another screen.
  AppDelegate::sharedAppDelegate()->setShouldAutorate(false);
}

void NewsCommentListViewController::initNavBar() {
  // The back button goes to onlyDoBack, not doBack, so that an unsent draft is asked about first.
  TitleBar titleBar = makeTitleBar({}, std::static_pointer_cast<NewsCommentListViewController>(shared_from_this()),
                                    &NewsCommentListViewController::onlyDoBack);
  _navBar = titleBar.bar;
  _btn_back = titleBar.backButton;
  view()->addSubview(_navBar);
}

void NewsCommentListViewController::initMainView() {
  auto self = std::static_pointer_cast<NewsCommentListViewController>(shared_from_this());
  const double height = isTallScreen() ? 446 : 358;
  const double width = view()->bounds().width();

  _webView = platform::WebView::create({0, kTitleBarHeight, width, height});
  _webView->setDelegate(std::static_pointer_cast<platform::WebViewDelegate>(self));
  _webView->scrollView()->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(self));
  _webView->scrollView()->setDecelerationRate(1.0);
  _webView->scrollView()->setScrollsToTop(true);
  // Stays hidden behind the spinner until webViewDidFinishLoad reveals it.
  _webView->setHidden(true);
  _webView->setOpaque(false);
  // The page holds the web view and with it this handler, so a strong capture would keep the page
  // alive through a cycle.
  std::weak_ptr<NewsCommentListViewController> weak = self;
  addPullToRefreshWithActionHandler(_webView->scrollView(), [weak] {
    platform::dispatchMain([weak] {
      if (auto page = weak.lock()) page->refreshTriggered();
    });
  });
  // Index 0 puts the page beneath the title bar, which is already in the view.
  view()->insertSubview(_webView, 0);

  _netErrorView = VornNetErrorRefreshView::initWithFrame({0, kTitleBarHeight, width, height});
  _netErrorView->setDelegate(std::static_pointer_cast<VornNetErrorRefreshViewDelegate>(self));
  _netErrorView->setHidden(true);
  view()->addSubview(_netErrorView);

  _loadView = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray
                                                        : platform::ActivityIndicatorViewStyle::White);
  _loadView->setCenter(view()->center());
  _loadView->setHidesWhenStopped(true);
  view()->addSubview(_loadView);
  // Runs until the first load finishes or fails. firstLoad does not start it again, so later loads
  // go without it.
  _loadView->startAnimating();

  _bottomView = NewsCommentBottomBarView::create();
  _bottomView->setDelegate(std::static_pointer_cast<NewsCommentBottomBarViewDelegate>(self));
  // Added after the other views, so the bar lies on top of them; the shade button is later
  // inserted just below it.
  _bottomView->showInView(view());
}

void NewsCommentListViewController::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<NewsCommentListViewController> weak =
      std::static_pointer_cast<NewsCommentListViewController>(shared_from_this());
  const void* owner = static_cast<const void*>(this);
  // Whatever its name suggests, this notification makes the bar give up the keyboard.
  center.addObserver(owner, kDisplayKeyboard, [weak](const platform::Notification&) {
    if (auto page = weak.lock(); page && page->_bottomView) page->_bottomView->resignFirstResponder();
  });
  // Hides the shade at once when the keyboard goes, without waiting for the fade that the bar's
  // state change starts.
  center.addObserver(owner, platform::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
    if (auto page = weak.lock(); page && page->_hidenKeyboardButton) page->_hidenKeyboardButton->setHidden(true);
  });
  center.addObserver(owner, kHiddenOrDisplyBGView, [weak](const platform::Notification& notification) {
    if (auto page = weak.lock()) page->hidordispBGView(notification);
  });
}

void NewsCommentListViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  if (_webView) _webView->setBackgroundColor(day ? Color::clear() : Color::rgb255(36, 37, 41));
  if (_navBar) paintTitleBar(*_navBar);
  if (_btn_back && !day) _btn_back->setAlpha(kNightBackAlpha);
}

// ---- Loading -------------------------------------------------------------------

std::string NewsCommentListViewController::pageAddress() const {
  // The added parameters begin with "&", so newsUrl_ must already carry a query. By day,
  // "c?id=5&themeType=black" at version 1.0 gives "c?id=5&type=ios&ver=1.0&themeType=white".
  return withoutThemeParameter(newsUrl_) + "&type=ios&ver=" + AppDelegate::getCurrentVersion() +
         (isDayTheme() ? "&themeType=white" : "&themeType=black");
}

void NewsCommentListViewController::firstLoad() {
  if (!_webView) return;
  // The local cache is bypassed so that a refresh fetches the current comments rather than a
  // stored copy.
  _webView->loadRequest(platform::UrlRequest::requestWithURL(
      pageAddress(), platform::UrlRequestCachePolicy::ReloadIgnoringLocalCacheData, kCommentPageTimeout));
}

void NewsCommentListViewController::refreshTriggered() {
  // The weak pointer lets the page close during the delay; the load is then skipped.
  platform::dispatchAfter(kCommentPageRefreshDelay, [weak = platform::weakSelf(this)] {
    if (auto page = weak.lock()) page->firstLoad();
  });
}

void NewsCommentListViewController::webViewDidStartLoad(platform::WebView&) {
  _netErrorView->setHidden(true);
  // The bar is enabled again only when a load finishes, so after a failed one it stays disabled
  // until a later load succeeds.
  _bottomView->setEnable(false);
}

void NewsCommentListViewController::webViewDidFinishLoad(platform::WebView& webView) {
  // Run after every load, since a new document does not keep what a script did to the previous
  // one.
  webView.stringByEvaluatingJavaScriptFromString(kNoCalloutScript);
  _loadView->stopAnimating();
  _webView->setHidden(false);
  _bottomView->setEnable(true);
  if (auto refresh = pullToRefreshController(*_webView->scrollView())) refresh->didFinishRefresh();
}

void NewsCommentListViewController::didFailLoadWithError(platform::WebView&, const platform::WebViewError& error) {
  _loadView->stopAnimating();
  _netErrorView->setOffersReload(failedPageOf(error).offersReload());
  _netErrorView->setHidden(false);
  _webView->setHidden(true);
  if (auto refresh = pullToRefreshController(*_webView->scrollView())) refresh->didFinishRefresh();
  // Other errors show only the reload view; a missing connection also gets a notice.
  if (error.code == kNotConnectedErrorCode) showNotice(kCommentPageNetworkNotice, view());
}

void NewsCommentListViewController::refreshButtonClicked(VornNetErrorRefreshView&, platform::Button&) { firstLoad(); }

// ---- Link commands -------------------------------------------------------------

bool NewsCommentListViewController::shouldStartLoadWithRequest(platform::WebView&, const platform::UrlRequest& request,
                                                               platform::WebViewNavigationType) {
  const auto url = platform::parseUrl(request.url);
  // Commands are looked for only in links whose scheme is exactly "http". Anything else, including
  // an address that cannot be parsed, is left to the web view.
  if (!url || url->scheme != "http") return true;
  const platform::Value query = dictionaryFromQuery(url->query.value_or(""));
  const std::string type = platform::plainTextOf(query, "type");
  if (type == kCommentLinkReply) {
    // Only a reply link says whom the next send answers; the page's own loads
    // and other links leave that as it was.
    _replyParameters = query;
    // Stays set until a send is accepted or the shade is tapped, so a failed send can be repeated
    // as the same reply.
    _replyComment = true;
    // The key is spelled "anthor" here and in sendComment; both must match the parameter name in
    // the page's links.
    _bottomView->setHolderStr(platform::fillObjects(kReplyHolderFormat, {platform::plainTextOf(_replyParameters, "anthor")}));
    _bottomView->becomeFirstResponder();
    // Returning false keeps the web view on the comment page; the link served only as a command.
    return false;
  }
  if (type == kCommentLinkPicture) {
    openPicture(request.url);
    return false;
  }
  if (type == "androidSTORE" || type == "appSTORE") {
    auto& app = platform::Application::sharedApplication();
    // When no app can open the link, nothing happens, and the web view does not try to load it
    // either.
    if (app.canOpenURL(request.url)) app.openURL(request.url);
    return false;
  }
  return true;
}

void NewsCommentListViewController::openPicture(const std::string& link) {
  // Cuts off the command parameters: "a.jpg?type=x" becomes "a.jpg", which must equal a record's
  // picURL exactly.
  const std::string address = link.substr(0, link.find('?'));
  auto photo = PyxoPhoto::photoWithURL(address);
  photo->setCaption(std::string());
  // The same photo fills three places and the browser opens at index 1, so there is a neighbour on
  // either side. The records below are tripled to match these indices.
  photos.assign(3, photo);
  const platform::Value* match = nullptr;
  if (newsInfoArr_.is_array())
    for (const auto& record : newsInfoArr_)
      if (platform::textOf(record, "picURL") == address) {
        // The pointer refers into newsInfoArr_, which stays untouched until the record has been
        // copied below.
        match = &record;
        break;
      }
  // A picture without a record in newsInfoArr_ opens no browser.
  if (!match) return;
  platform::Value records = platform::Value::array({*match, *match, *match});
  if (!_bigBGView) {
    // Created once and kept for later pictures. It joins the view tree only when hidordispBGView
    // is told to add it.
    _bigBGView = platform::View::create({-500, 0, 1500, 1500});
    _bigBGView->setBackgroundColor(Color::black());
  }
  auto browser = PyxoPhotoBrowser::initWithDelegate(
      std::static_pointer_cast<PyxoPhotoBrowserDelegate>(platform::weakSelf(this).lock()));
  browser->setSuperController(shared_from_this());
  browser->setIntputStr(_bottomView->commentStr());
  browser->setDisplayActionButton(true);
  browser->setDisplayNavArrows(false);
  browser->setZoomPhotosToFill(true);
  browser->setCurrentPhotoIndex(1);
  browser->setCommentNums("");
  browser->setUpCaptionTitle("");
  browser->setDisplayCommentButton(false);
  browser->setNewsID(newsId_);
  browser->setCommentURL(newsUrl_);
  browser->setEntryPhoneBrowserType(1);
  browser->setWebLink(webLink_);
  browser->setNewsPicArray(records);
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(browser);
}

unsigned NewsCommentListViewController::numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser&) {
  return static_cast<unsigned>(photos.size());
}

std::shared_ptr<PyxoPhotoProtocol> NewsCommentListViewController::photoAtIndex(PyxoPhotoBrowser&, unsigned index) {
  // An index past the end gives null instead of reading outside the array.
  return index < photos.size() ? photos[index] : nullptr;
}

void NewsCommentListViewController::hidordispBGView(const platform::Notification& notification) {
  if (!_bigBGView) return;
  // The pointer form of any_cast gives null when the notification carries another type or nothing,
  // where the reference form would throw.
  const auto* info = std::any_cast<platform::Value>(&notification.object);
  if (!info) return;
  // Any flag other than "hidden" shows the backdrop.
  _bigBGView->setHidden(platform::textOf(*info, kBGViewFlagKey) == "hidden");
  if (platform::textOf(*info, kBGViewAddViewKey) == "YES") view()->addSubview(_bigBGView);
}

// ---- Shade ---------------------------------------------------------------------

void NewsCommentListViewController::newsCommentBottomBarViewFirstResponesderStateChanged(NewsCommentBottomBarView& bar) {
  // Built at the first state change and reused. It starts out clear so that the first fade has
  // something to start from.
  if (!_hidenKeyboardButton) {
    const Rect bounds = view()->bounds();
    _hidenKeyboardButton = makeCustomButton({0, -20, bounds.width(), bounds.height()});
    _hidenKeyboardButton->setBackgroundColor(Color::clear());
    _hidenKeyboardButton->addTarget(std::static_pointer_cast<NewsCommentListViewController>(shared_from_this()),
                                    &NewsCommentListViewController::hidenKeyboardButtonClicked,
                                    platform::ControlEvent::TouchUpInside);
    // Below the bar, so the bar stays tappable while the rest of the page is covered.
    view()->insertSubviewBelow(_hidenKeyboardButton, _bottomView);
  }
  auto shade = _hidenKeyboardButton;
  if (bar.isFirstResponder()) {
    shade->setHidden(false);
    platform::View::animate(kCommentShadeSeconds, [shade] { shade->setBackgroundColor(Color::rgba(0, 0, 0, 0.5)); });
  } else {
    // Hidden only once the fade has ended. A clear button that was still visible would go on
    // catching taps meant for the page.
    platform::View::animate(kCommentShadeSeconds, [shade] { shade->setBackgroundColor(Color::clear()); },
                            [shade](bool) { shade->setHidden(true); });
  }
}

void NewsCommentListViewController::hidenKeyboardButtonClicked() {
  _bottomView->resignFirstResponder();
  // Tapping the shade gives up the reply, so the next send is a plain comment. The old
  // _replyParameters remain, but sendComment reads them only while this flag is set.
  _replyComment = false;
}

// ---- Leaving -------------------------------------------------------------------

bool NewsCommentListViewController::checkTheDraft() { return _bottomView && !_bottomView->commentStr().empty(); }

void NewsCommentListViewController::onlyDoBack() {
  if (!checkTheDraft()) {
    doBack();
    return;
  }
  // Nothing is left yet: the user's choice comes back through didDismissWithButtonIndex.
  leavePrompt_.ask(std::static_pointer_cast<platform::AlertDialogDelegate>(platform::weakSelf(this).lock()));
}

void NewsCommentListViewController::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // The first callback returns to the draft, the second leaves the page.
  leavePrompt_.answered(dialog, buttonIndex, [this] { _bottomView->becomeFirstResponder(); }, [this] { doBack(); });
}

void NewsCommentListViewController::doBack() {
  if (_bottomView && _bottomView->isFirstResponder()) view()->endEditing(true);
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Sending -------------------------------------------------------------------

void NewsCommentListViewController::sendButtonClicked(NewsCommentBottomBarView&, platform::Button&) { sendComment(); }

// Repeats the whole send after login, so the text and reply target are taken as they are then.
void NewsCommentListViewController::loginSucBack() { sendComment(); }

void NewsCommentListViewController::presentLoginGate() {
  view()->endEditing(true);
  vorn::presentLoginGate(*this, std::static_pointer_cast<UserLoginViewControllerDelegate>(
                                    std::static_pointer_cast<NewsCommentListViewController>(shared_from_this())));
}

void NewsCommentListViewController::sendComment() {
  // One send at a time; a second tap while an answer is pending is ignored.
  if (isSending_ || !_bottomView) return;
  // Counts attempts, not sent comments: it comes before the login and text checks.
  platform::services::UsageAnalytics::shared().event(kEventSendComment);
  if (!UserData::userDataInit().checkLogin()) {
    presentLoginGate();
    return;
  }
  const std::string text = _bottomView->commentStr();
  switch (checkCommentText(text)) {
    case CommentTextCheck::Blank:
      showNotice(kEmptyCommentNotice, view());
      return;
    case CommentTextCheck::TooLong: {
      std::shared_ptr<platform::View> window = topmostNoticeWindow();
      showNotice(kLongCommentNotice, window ? window : view());
      return;
    }
    case CommentTextCheck::Ok:
      break;
  }
  NewsComment comment;
  // cmsid_ takes precedence; newsId_ stands in only when it is empty.
  comment.newsid = cmsid_.empty() ? newsId_ : cmsid_;
  comment.surl = webLink_;
  comment.content = preparedCommentContent(text);
  // A reply answers the comment of the last reply link the page followed.
  if (_replyComment) {
    auto value = [&](const char* key) { return platform::plainTextOf(_replyParameters, key); };
    comment.reply = NewsCommentReply{value("cmid"), value("quote_id"), value("parent_uid"), value("anthor"),
                                     value("orgi_comment")};
  }
  _bottomView->startAnimation();
  // Set before the request starts, so that even an immediate answer finds the flag set and can
  // clear it.
  isSending_ = true;
  NewsCommentSender::send(comment,
                          platform::weakCallback(this, [](NewsCommentListViewController& page,
                                                                   const NewsCommentAnswer& answer) {
                            page.handleCommentAnswer(answer);
                          }));
}

void NewsCommentListViewController::handleCommentAnswer(const NewsCommentAnswer& answer) {
  // Cleared first, whatever the outcome, or no further comment could be sent from this page.
  isSending_ = false;
  if (!answer.arrived) {
    // Without an answer the draft and the reply target stay as they are, ready for another try.
    _bottomView->stopAnimationCompleteBlock({});
    return;
  }
  // The portal's words show once the bar's strip has run, accepted or not.
  _bottomView->stopAnimationCompleteBlock([weak = platform::weakSelf(this), message = answer.msg] {
    if (auto page = weak.lock(); page && !message.empty()) page->showNotice(message, page->view());
  });
  // A refused comment also keeps its draft and reply target, so the user can change the text and
  // resend.
  if (!answer.accepted) return;
  _bottomView->setCommentStr("");
  _replyComment = false;
  platform::NotificationCenter::defaultCenter().post(kCommentNumsAdd);
  _webView->reload();
  // Jumps to the top without animation, using a thin strip at the origin as the target.
  _webView->scrollView()->scrollRectToVisible({0, 0, 320, 10}, false);
  AppDelegate::sharedAppDelegate()->forumFlow().setIsRefreshCurrentViewController(true);
}

// ---- Notices -------------------------------------------------------------------

void NewsCommentListViewController::showNotice(const std::string& text, const std::shared_ptr<platform::View>& over) {
  // One notice at a time: a text that arrives while another is showing is dropped, not queued.
  if (HUD_ || !over) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      over, text, kCommentPageNoticeSeconds,
      std::static_pointer_cast<NewsCommentListViewController>(shared_from_this()));
}

void NewsCommentListViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Only the notice held in HUD_ counts; a report from any other one must not clear it.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  // Released last, as this may destroy the object that hud refers to. It also lets showNotice work
  // again.
  HUD_.reset();
}

}  // namespace vorn
