/*
 * Shows one article: a page the mobile-web host renders, between a title bar and a comment bar.
 * setUpScreen builds the views and then loads; the start of a load also fetches the article's
 * record, and handlePostInfo spreads it over the fields that the comment page, gallery, contents
 * list and favourite button read later. Favourites, folding and notices are each guarded by one
 * member (favoriteSending_, isScrolling, HUD_), which must be cleared when the work ends or the
 * feature stays blocked. Network and folding callbacks hold the page weakly, since it may be
 * popped before they run.
 */
#include "news/NewsContentViewController.h"

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/DeviceChecks.h"
#include "core/FavoriteServices.h"
#include "core/LaunchKeys.h"
#include "core/LoginGate.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "news/NewsCommentListViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "ui/ViewMakers.h"
#include "ui/CommentText.h"
#include "ui/FailedPage.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/WebPageScripts.h"

namespace vorn {

using platform::Color;
namespace ControlState = platform::ControlState;
using platform::Rect;

namespace {

constexpr char kShareImage[] = "News_Details_Btn_Share.png";
constexpr char kCommentImage[] = "News_Details_Btn_Comment.png";
constexpr char kWebKitCacheModel[] = "WebKitCacheModelPreferenceKey";
constexpr char kWebKitDiskImageCache[] = "WebKitDiskImageCacheEnabled";
constexpr char kWebKitOfflineCache[] = "WebKitOfflineWebApplicationCacheEnabled";
constexpr char kNewsTypeWithComments[] = "5";
// Fold shrinks the title bar to this height and starts the web view at the same y, so the two stay
// flush.
constexpr double kFoldedNavBarHeight = 25;
constexpr double kNightButtonAlpha = 0.5;

// The last stretch of an article (a screen of it) where scrolling on never folds the bars.
double unfoldableTail() { return isTallScreen() ? 523 : 435; }

}  // namespace

std::string commentCountTitle(long long count) {
  // From 100000 on, the integer division drops the last three digits before scaling: 123456 gives
  // 123, then 12.3, shown as "12.3W+". Cutting first keeps the text from rounding up beyond the
  // real count.
  if (count < 100000) return std::to_string(count);
  return platform::format("%.1fW+", static_cast<double>(count / 1000) * 0.1);
}

std::string commentCountTitleAfterOneMore(long long count) {
  // Takes the count before the new comment and adds the one itself: 9998 gives "9999", and 9999
  // gives 10000 / 10000, shown as "1.0W+". The division keeps its fraction, so the format rounds:
  // 12959 gives 1.296 and "1.3W+".
  if (count < 9999) return std::to_string(count + 1);
  return platform::format("%.1fW+", static_cast<double>(count + 1) / 10000.0);
}

NewsContentViewController::~NewsContentViewController() {
  // Removes the observers of addNoticications and the gallery's backdrop observer, which were all
  // registered under this pointer.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  if (_webView) {
    // The web view may be held elsewhere and outlive the page, so loading stops and the delegates
    // are cleared before the members go; otherwise a late report could reach a destroyed page.
    _webView->stopLoading();
    _webView->setDelegate({});
    if (auto scroll = _webView->scrollView()) scroll->setDelegate({});
  }
  if (_bottomView) _bottomView->setDelegate({});
}

// ---- Building ------------------------------------------------------------------

void NewsContentViewController::setUpScreen() {
  // The order below matters: initMainView hides and moves buttons that initNavBar makes, and
  // loadData does nothing without the web view.
  platform::services::UsageAnalytics::shared().event(kEventArticlePage);
  photos_.clear();
  initNavBar();
  initMainView();
  addNoticications();
  loadData();
  if (auto app = AppDelegate::sharedAppDelegate()) app->saveNewsIDHistory(kNewsIDHistoryFile, platform::Value(newsId_));
}

bool NewsContentViewController::typeTakesComments() const {
  // Judges by the type alone, which is known before any answer; hasComments adds what the answer
  // says.
  return newsType_ == kNewsTypeNone || newsType_ == kNewsTypeWithComments;
}

// Turns true at the latest when handlePostInfo finds a comment count. Nothing here sets
// commentsAnswered_ back, so the layout only ever moves towards showing comments.
bool NewsContentViewController::hasComments() const { return typeTakesComments() || commentsAnswered_; }

void NewsContentViewController::initNavBar() {
  auto self = std::static_pointer_cast<NewsContentViewController>(shared_from_this());
  // The back button is bound to onlyDoBack and not doBack, so unsent text is asked about first.
  TitleBar titleBar = makeTitleBar({}, self, &NewsContentViewController::onlyDoBack);
  _navBar = titleBar.bar;
  _btn_back = titleBar.backButton;
  view()->insertSubview(_navBar, 0);

  auto makeButton = [&](const Rect& frame, void (NewsContentViewController::*action)()) {
    auto button = makeCustomButton(frame);
    button->setTitleColor(Color::rgb255(162, 218, 247), ControlState::Highlighted);
    if (action) button->addTarget(self, action, platform::ControlEvent::TouchUpInside);
    _navBar->addSubview(button);
    return button;
  };
  _btn_share = makeButton({217, 5, 40, 40}, &NewsContentViewController::doShare);
  _btn_share->setImage(platform::Image::imageNamed(kShareImage), ControlState::Normal);
  _btn_common = makeButton({264, 6, 40, 40}, &NewsContentViewController::commentButtonClicked);
  _btn_common->setBackgroundImage(platform::Image::imageNamed(kCommentImage), ControlState::Normal);
  _btn_common->titleLabel()->setFont(platform::Font::systemFont(9));
  // Stays off until the article's record is in, because the comment page is opened with the link,
  // id and pictures that the record brings.
  _btn_common->setEnabled(false);
}

void NewsContentViewController::initMainView() {
  auto self = std::static_pointer_cast<NewsContentViewController>(shared_from_this());
  const double width = view()->bounds().width();
  const Rect body{0, kTitleBarHeight, width, isTallScreen() ? 446.0 : 358.0};

  _webView = platform::WebView::create(body);
  _webView->setDelegate(std::static_pointer_cast<platform::WebViewDelegate>(self));
  _webView->scrollView()->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(self));
  _webView->scrollView()->setDecelerationRate(1.0);
  _webView->scrollView()->setScrollsToTop(true);
  // Shown by webViewDidFinishLoad, so a page still loading is not seen; the error placeholder
  // below starts hidden in the same way.
  _webView->setHidden(true);
  _webView->setOpaque(false);
  // Index 0 puts the web view beneath the title bar, which was itself inserted at 0 earlier.
  view()->insertSubview(_webView, 0);

  _netErrorView = VornNetErrorRefreshView::initWithFrame(body);
  _netErrorView->setDelegate(std::static_pointer_cast<VornNetErrorRefreshViewDelegate>(self));
  _netErrorView->setHidden(true);
  view()->addSubview(_netErrorView);

  _loadView = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  _loadView->setCenter(view()->center());
  _loadView->setHidesWhenStopped(true);
  view()->addSubview(_loadView);

  _bottomView = NewsBottomBarView::create();
  _bottomView->setDelegate(std::static_pointer_cast<NewsBottomBarViewDelegate>(self));
  _bottomView->showInView(view());

  if (!hasComments()) {
    // Without the bottom bar the web view gains 51 points: 446 becomes 497 on a tall screen, 358
    // becomes 409 on others. The bar is hidden and not left out, since other methods use
    // _bottomView without checking it and layOutForComments may bring it back.
    _webView->setFrame({0, kTitleBarHeight, 320, isTallScreen() ? 497.0 : 409.0});
    // The qualified call uses the base class's version and bypasses any override in the bar,
    // unlike the plain setHidden in fold and unfold.
    _bottomView->View::setHidden(true);
    _btn_common->setHidden(true);
    // Moves the share button into the place of the hidden comment button.
    _btn_share->setFrame({264, 5, 40, 40});
  }
}

void NewsContentViewController::layOutForComments() {
  // Undoes the layout without comments that initMainView chose by type. On a folded page only the
  // title bar buttons change now; the rest waits for unfold, which asks hasComments again.
  _btn_common->setHidden(false);
  _btn_share->setFrame({217, 5, 40, 40});
  if (folded_) return;  // unfolding brings the bottom bar and the web view's height
  _bottomView->View::setHidden(false);
  _webView->setFrame({0, kTitleBarHeight, _webView->frame().width(), isTallScreen() ? 446.0 : 358.0});
}

void NewsContentViewController::addNoticications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // The notification centre keeps these closures until the destructor removes them. A strong
  // pointer in them would keep the page alive, and the destructor would then not run.
  std::weak_ptr<NewsContentViewController> weak =
      std::static_pointer_cast<NewsContentViewController>(shared_from_this());
  const void* owner = static_cast<const void*>(this);
  center.addObserver(owner, kDisplayKeyboard, [weak](const platform::Notification&) {
    if (auto page = weak.lock()) page->view()->endEditing(true);
  });
  center.addObserver(owner, kCommentNumsAdd, [weak](const platform::Notification&) {
    if (auto page = weak.lock()) page->commentNumsAdd();
  });
  // Covers the keyboard going away by whatever route. The shade is made only at the first focus
  // change, hence the null check.
  center.addObserver(owner, platform::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
    if (auto page = weak.lock(); page && page->_hidenKeyBoardButton) page->_hidenKeyBoardButton->setHidden(true);
  });
}

void NewsContentViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  const Color page = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  view()->setBackgroundColor(page);
  // The views are checked because a theme change may arrive before they are built.
  if (_webView) _webView->setBackgroundColor(page);
  if (_navBar) paintTitleBar(*_navBar);
  if (!day)
    for (const auto& button : {_btn_back, _btn_share, _btn_common})
      if (button) button->setAlpha(kNightButtonAlpha);
}

void NewsContentViewController::viewWillAppear(bool animated) {
  ThemedScreen::viewWillAppear(animated);
  auto app = AppDelegate::sharedAppDelegate();
  if (!app) return;
  app->setShouldAutorate(false);
  // The flag asks for one refresh; clearing it here keeps the next appearance from fetching again.
  if (app->forumFlow().isRefreshCurrentViewController()) {
    RefreshTheComments();
    app->forumFlow().setIsRefreshCurrentViewController(false);
  }
}

void NewsContentViewController::viewDidAppear(bool animated) {
  ThemedScreen::viewDidAppear(animated);
  // An article wider than the screen (a wide table, a line that cannot wrap)
  // scrolls sideways, and its scroll view would take every sideways drag: a
  // swipe from the edge goes back first, the article scrolls once it has failed.
  if (edgeSwipeFirst_) return;
  // The flag is set only when a container was found, so a page that appears without one tries
  // again at its next appearance.
  if (auto container = ParentViewController::containerOf(*this)) {
    container->requireEdgeGesturesToFailForView(_webView);
    edgeSwipeFirst_ = true;
  }
}

// ---- Loading -------------------------------------------------------------------

std::string NewsContentViewController::typeId() const { return newsType_.empty() ? kNewsTypeNone : newsType_; }

std::string NewsContentViewController::pageAddress() const {
  // The parameters are joined with "&", so kArticlePagePathFormat has to give an address that
  // already carries a query.
  std::string address = PortalHosts::urlWithId(PortalHost::MobileWeb, kArticlePagePathFormat, newsId_) +
                        "&ver=" + AppDelegate::getCurrentVersion() + "&typeid=" + typeId();
  const auto app = AppDelegate::sharedAppDelegate();
  const int status = app ? app->getCurrentNetworkStatus() : 0;
  // Any other status, and the 0 used when there is no app delegate, sends no network parameter at
  // all.
  if (status == 1) address += "&network=3g";
  if (status == 2) address += "&network=wifi";
  address += isDayTheme() ? "&themeType=white" : "&themeType=black";
  return address;
}

void NewsContentViewController::loadData() {
  if (!_webView) return;
  // Local caches are passed over, so a retry from the error placeholder asks the host again. Each
  // load also comes back through webViewDidStartLoad and fetches a fresh record.
  _webView->loadRequest(platform::UrlRequest::requestWithURL(
      pageAddress(), platform::UrlRequestCachePolicy::ReloadIgnoringLocalCacheData, kArticlePageTimeout));
}

void NewsContentViewController::webViewDidStartLoad(platform::WebView&) {
  _loadView->startAnimating();
  // Two independent answers switch the controls back on, in whichever order they come: the
  // finished page brings back the share button, the article's record the comment button and the
  // bottom bar.
  _btn_share->setEnabled(false);
  _btn_common->setEnabled(false);
  _bottomView->setEnable(false);
  getPostInfo();
}

void NewsContentViewController::webViewDidFinishLoad(platform::WebView& webView) {
  _loadView->stopAnimating();
  _webView->setHidden(false);
  _netErrorView->setHidden(true);
  _btn_share->setEnabled(true);
  // Runs after the load because the script works on the document that is in the web view at that
  // moment.
  webView.stringByEvaluatingJavaScriptFromString(kNoCalloutScript);
  // The web view keeps no caches of its own.
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setInteger(kWebKitCacheModel, 0);
  defaults.setBool(kWebKitDiskImageCache, false);
  defaults.setBool(kWebKitOfflineCache, false);
  defaults.synchronizeInBackground();
  showAdvertBadgeIfNew();
}

void NewsContentViewController::didFailLoadWithError(platform::WebView&, const platform::WebViewError& error) {
  _loadView->stopAnimating();
  _webView->setHidden(true);
  // An article that is not there is not offered again.
  _netErrorView->setOffersReload(failedPageOf(error).offersReload());
  _netErrorView->setHidden(false);
  _bottomView->setEnable(false);
}

void NewsContentViewController::refreshButtonClicked(VornNetErrorRefreshView&, platform::Button&) {
  // The web view stays hidden after a failed load, so until the retry finishes the spinner is what
  // the reader sees.
  _netErrorView->setHidden(true);
  loadData();
}

// ---- The article's information -------------------------------------------------

void NewsContentViewController::getPostInfo() {
  platform::Value parameters = platform::Value::object();
  parameters["newsid"] = newsId_;
  parameters["ver"] = AppDelegate::getCurrentVersion();
  parameters["typeid"] = typeId();
  parameters["uid"] = UserData::userDataInit().getUserIDForRequest();
  parameters["deviceType"] = "1";
  // The record holds the live comment count and this member's favourite state, which a stored copy
  // would show out of date, so the cache is neither read nor written.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::MobileWeb, kNewsInfoPath), parameters,
                        {.loadCache = false, .saveCache = false, .needAlert = true},
                        platform::weakCallback(this, [](NewsContentViewController& page, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          page.handlePostInfo(answer);
                        }));
}

void NewsContentViewController::handlePostInfo(const ApiAnswer& answer) {
  // On both failure paths the count reads "0" and the controls webViewDidStartLoad switched off
  // are not switched on here. Only an answer that came but was refused or unreadable also takes
  // away the contents button.
  if (answer.is_null()) {
    _btn_common->setTitle("0", ControlState::Normal);
    return;
  }
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::isDictionary(*parsed) || platform::textOf(*parsed, "status") != "1") {
    _btn_common->setTitle("0", ControlState::Normal);
    _bottomView->setHasAbstract(false);
    return;
  }
  const platform::Value& info = platform::valueFor(*parsed, "info");
  _btn_common->setEnabled(true);
  _bottomView->setEnable(true);

  const platform::Value& pageCount = platform::valueFor(info, "pageCount");
  // Empty text, 0 and 1 all mean there is nothing to choose between; a pageCount of 3 gives the
  // bar its contents button.
  const bool oneSection = platform::textOf(pageCount) == "" || platform::intValueOf(pageCount) == 0;
  _bottomView->setHasAbstract(!oneSection && platform::intValueOf(pageCount) != 1);

  // Cleared first, so a reload whose record has no "cmsid" does not keep the previous one; the
  // comment page would send that in place of the article's id.
  _cmsid.clear();
  if (platform::hasKey(info, "cmsid")) _cmsid = platform::plainTextOf(info, "cmsid");
  if (platform::hasKey(info, "favstat") && platform::intValueOf(info, "favstat") == 1) _bottomView->setHasFav(true);
  setCommentCount(platform::intValueOf(info, "commentCount"));
  // The presence of the key decides, not its value: a count of 0 still brings the comment layout.
  if (platform::hasKey(info, "commentCount") && !hasComments()) {
    // Set even when the page is folded, since unfold reads it through hasComments to place the bar
    // and size the web view.
    commentsAnswered_ = true;
    layOutForComments();
  }

  _commentURL = platform::plainTextOf(info, "commentLink");
  _webLink = platform::plainTextOf(info, "webLink");
  _isFavorateEnable = platform::textOf(info, "isfav") == "1";
  _imgBigUrl = platform::plainTextOf(info, "imgURL");

  // The photo browser reads the pictures as a ring: the last one first, the
  // first one again at the end.
  _pics = platform::Value::array();
  const platform::Value& pics = platform::valueFor(info, "pics");
  if (platform::isArray(pics)) _pics = pics;
  if (!_pics.empty()) {
    // The first picture's address replaces "imgURL". It has to be read before the ring is built,
    // as the front record is the last picture afterwards.
    _imgBigUrl = platform::plainTextOf(_pics.front(), "picURL");
    // Saved as a copy before the insert changes the front: A, B, C becomes C, A, B, C, and the
    // saved A then closes the ring as C, A, B, C, A. galleryStartIndex depends on this shape.
    const platform::Value first = _pics.front();
    _pics.insert(_pics.begin(), _pics.back());
    _pics.push_back(first);
  }
  // Rebuilt with one photo per ring record in the same order, so an index into _pics is also an
  // index into photos_.
  photos_.clear();
  _newsTitle = platform::plainTextOf(info, "title");
  for (const auto& record : _pics) {
    auto photo = PyxoPhoto::photoWithURL(platform::plainTextOf(record, "picURL"));
    photo->setCaption(_newsTitle);
    photos_.push_back(photo);
  }

  // Cleared before the check, so a record without sections leaves an empty list and not the titles
  // of an earlier load.
  _pageCountContentDic.clear();
  const platform::Value& sections = platform::valueFor(info, "pageCountContent");
  if (platform::isArray(sections))
    for (const auto& title : sections) _pageCountContentDic.push_back(platform::plainTextOf(title));
}

void NewsContentViewController::RefreshTheComments() {
  platform::Value parameters = platform::Value::object();
  parameters["newsid"] = newsId_;
  parameters["ver"] = AppDelegate::getCurrentVersion();
  parameters["typeid"] = typeId();
  parameters["uid"] = UserData::userDataInit().getUserIDForRequest();
  // The same service as getPostInfo, but only the comment count is taken from the answer, and a
  // failure stays silent because nobody asked for this refresh by hand.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::MobileWeb, kNewsInfoPath), parameters,
                        {.loadCache = false, .saveCache = false, .needAlert = false},
                        platform::weakCallback(this, [](NewsContentViewController& page, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          page.handleRefreshedComments(answer);
                        }));
}

void NewsContentViewController::handleRefreshedComments(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  // A failed refresh leaves the old count standing, where handlePostInfo would write "0".
  if (!parsed || !platform::isDictionary(*parsed) || platform::textOf(*parsed, "status") != "1") return;
  _bottomView->setEnable(true);
  setCommentCount(platform::intValueOf(platform::valueFor(*parsed, "info"), "commentCount"));
}

void NewsContentViewController::setCommentCount(long long count) {
  // The number is kept beside the title because a shortened title such as "12.3W+" cannot be
  // counted up again.
  commentCount_ = count;
  _btn_common->setTitle(commentCountTitle(count), ControlState::Normal);
}

void NewsContentViewController::commentNumsAdd() {
  if (!_btn_common) return;
  // Uses the count before the increment, because the helper adds the one itself; swapping these
  // two lines would count the new comment twice in the title.
  _btn_common->setTitle(commentCountTitleAfterOneMore(commentCount_), ControlState::Normal);
  ++commentCount_;
}

// ---- Comment page and contents -------------------------------------------------

void NewsContentViewController::commentButtonClicked() {
  view()->endEditing(true);
  auto list = std::make_shared<NewsCommentListViewController>();
  // The list takes its article from these values, so they are set before the push. The pictures go
  // over as the ring, with the copies at both ends.
  list->setWebLink(_webLink);
  list->setNewsUrl(PortalHosts::urlWithId(PortalHost::MobileWeb, kArticleCommentPagePathFormat, newsId_));
  list->setNewsId(newsId_);
  list->setCmsid(_cmsid);
  list->setNewsInfoArr(_pics);
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(list);
}

void NewsContentViewController::absButtonClicked(NewsBottomBarView&, platform::Button&) {
  NewsAbsView::showInView(view(), _pageCountContentDic, _absViewCurrentSelectedIndex,
                          std::static_pointer_cast<NewsAbsViewDelegate>(
                              std::static_pointer_cast<NewsContentViewController>(shared_from_this())));
}

void NewsContentViewController::didSelectIndex(NewsAbsView&, std::size_t index) {
  // Index 0 leaves everything as it was. Sections count from 1 here but the stored selection
  // counts from 0: index 3 stores 2, which the list gets when it is next opened, and sends 3 to
  // the anchor script.
  if (index == 0) return;
  _absViewCurrentSelectedIndex = index - 1;
  _webView->stringByEvaluatingJavaScriptFromString(platform::format(kToAnchorScript, static_cast<int>(index)));
}

// ---- Favourite -----------------------------------------------------------------

void NewsContentViewController::favButtonClicked(NewsBottomBarView&, platform::Button&) {
  platform::services::UsageAnalytics::shared().event(kEventFavoriteArticle);
  favorite_news();
}

void NewsContentViewController::favorite_news() {
  // One change at a time: a second tap while an answer is pending would otherwise send the same
  // change again, as the bar's mark moves only once the answer is in.
  if (favoriteSending_) return;
  auto& user = UserData::userDataInit();
  // Sign-in is asked for before the article's own permission is looked at, so a signed-out member
  // sees the login gate and not the refusal.
  if (!user.checkLogin()) {
    _loginReason = 2;
    presentLoginGate(*this, std::static_pointer_cast<UserLoginViewControllerDelegate>(
                                std::static_pointer_cast<NewsContentViewController>(shared_from_this())));
    return;
  }
  if (!_isFavorateEnable) {
    showNotice(kFavoriteNotAllowed);
    return;
  }
  // The wanted direction is fixed here and captured by value, so the answer is judged against what
  // was asked even if the bar's mark has changed by then.
  const bool adding = !_bottomView->hasFav();
  favoriteSending_ = true;
  // A change on the portal never takes a stored answer for its result.
  FavoriteServices::sendNewsChange(adding, newsId_,
                                   platform::weakCallback(this, [adding](NewsContentViewController& page,
                                                                         const ApiAnswer& answer,
                                                                         const std::optional<ApiError>&) {
                                     page.handleFavoriteAnswer(answer, adding);
                                   }));
}

void NewsContentViewController::handleFavoriteAnswer(const ApiAnswer& answer, bool added) {
  // Cleared before any return, so a failed request does not block the next tap.
  favoriteSending_ = false;
  // Without an answer the mark stays as it was, and this page adds no notice of its own.
  if (answer.is_null()) return;
  const bool accepted = FavoriteServices::changeHolds(answer, added);
  // The bar follows what the portal accepted even when a notice already shows;
  // only the notice is dropped then.
  if (accepted) _bottomView->setHasFav(added);
  showNotice(!accepted ? kFavoriteFailed : added ? kFavoriteAdded : kFavoriteRemoved);
}

// ---- Shade ---------------------------------------------------------------------

void NewsContentViewController::newsBottomBarViewBecomeFirstResponesderStateChanged(NewsBottomBarView& bar) {
  // Made at the first focus change and kept. It sits just below the bottom bar, so it covers the
  // article while the bar stays within reach.
  if (!_hidenKeyBoardButton) {
    const Rect bounds = view()->bounds();
    _hidenKeyBoardButton = makeCustomButton({0, -20, bounds.width(), bounds.height()});
    _hidenKeyBoardButton->setBackgroundColor(Color::clear());
    _hidenKeyBoardButton->addTarget(std::static_pointer_cast<NewsContentViewController>(shared_from_this()),
                                    &NewsContentViewController::hidenKeyBoardButtonClicked,
                                    platform::ControlEvent::TouchUpInside);
    view()->insertSubviewBelow(_hidenKeyBoardButton, _bottomView);
  }
  // The animations capture the button and not the page, so they can finish even if the page goes
  // away first.
  auto shade = _hidenKeyBoardButton;
  if (bar.isFirstResponder()) {
    shade->setHidden(false);
    platform::View::animate(kArticleShadeSeconds, [shade] { shade->setBackgroundColor(Color::rgba(0, 0, 0, 0.5)); });
  } else {
    // The shade is hidden only when the fade has ended. It must be hidden and not just clear,
    // because a clear button over the article would still take its touches.
    platform::View::animate(kArticleShadeSeconds, [shade] { shade->setBackgroundColor(Color::clear()); },
                            [shade](bool) { shade->setHidden(true); });
  }
}

// Does not touch the shade itself: that goes when the bar reports the lost focus or the keyboard's
// hide notification arrives.
void NewsContentViewController::hidenKeyBoardButtonClicked() { _bottomView->resignFirstResponder(); }

// ---- Leaving -------------------------------------------------------------------

bool NewsContentViewController::checkTheDraft() { return _bottomView && !_bottomView->commentStr().empty(); }

void NewsContentViewController::onlyDoBack() {
  // Without a draft the page leaves at once. Otherwise it stays until the dialog's answer reaches
  // didDismissWithButtonIndex.
  if (!checkTheDraft()) {
    doBack();
    return;
  }
  leavePrompt_.ask(std::static_pointer_cast<platform::AlertDialogDelegate>(platform::weakSelf(this).lock()));
}

void NewsContentViewController::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // The prompt picks one of the two actions from the button: back to typing, with the page still
  // open, or doBack.
  leavePrompt_.answered(dialog, buttonIndex, [this] { _bottomView->becomeFirstResponder(); }, [this] { doBack(); });
}

void NewsContentViewController::doBack() {
  // Ends editing before the pop, so the keyboard does not stay up while the page leaves.
  if (_bottomView && _bottomView->isFirstResponder()) view()->endEditing(true);
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// ---- Full-screen reading -------------------------------------------------------

void NewsContentViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // Acts only in full-screen mode and only under a dragging finger, so gliding or a jump to a
  // section does not move the bars.
  const auto mode = platform::UserDefaults::standardUserDefaults().stringForKey(kFullScreenKey);
  if (!mode || *mode != kFullScreenOn || !scrollView.isDragging()) return;
  // Cut to whole points, so a tremble from 120.2 to 120.9 counts as no movement.
  const double y = static_cast<double>(static_cast<long long>(scrollView.contentOffset().y));
  // Set while a fold or unfold runs, because changing the web view's frame can itself cause scroll
  // reports that would start another one. Reports that arrive meanwhile leave _lastPosition alone.
  if (isScrolling) return;
  isScrolling = true;
  // Folds when the reader moves on through the article. The lower bound leaves out the bounce
  // above the top; the upper one the article's end: with content 2000 high on a tall screen,
  // nothing folds beyond 2000 - 523 = 1477.
  if (y > _lastPosition && y >= 1 && y <= scrollView.contentSize().height - unfoldableTail()) {
    fold();
  } else if (y < _lastPosition) {
    unfold();
  } else {
    // No animation starts in this case, so foldingEnded will not come to release the flag.
    isScrolling = false;
  }
  _lastPosition = y;
}

// The finger has lifted and the page glides on; releasing the flag here lets the next drag fold or
// unfold.
void NewsContentViewController::scrollViewWillBeginDecelerating(platform::ScrollView&) { isScrolling = false; }

void NewsContentViewController::fold() {
  // Set before the animation, because layOutForComments may run during it and must then leave the
  // bar and the web view alone. Folding an already folded page just sets the same targets again.
  folded_ = true;
  // Touches stay off until foldingEnded, so no new drag works against the changing frame.
  _webView->setUserInteractionEnabled(false);
  _bottomView->setHidden(true);
  auto weak = platform::weakSelf(this);
  // The same heights as unfoldableTail, which is why the last screenful of a folded article is the
  // stretch where folding stops.
  const double webHeight = isTallScreen() ? 523 : 435;
  platform::View::animate(
      kArticleFoldSeconds, 0, platform::AnimationOption::CurveEaseInOut,
      [weak, webHeight] {
        auto page = weak.lock();
        if (!page) return;
        Rect bar = page->_navBar->frame();
        bar.size.height = kFoldedNavBarHeight;
        page->_navBar->setFrame(bar);
        page->_btn_share->setAlpha(0);
        page->_btn_common->setAlpha(0);
        page->_btn_back->setFrame({10, -5, 35, 35});
        page->_webView->setFrame({0, kFoldedNavBarHeight, 320, webHeight});
      },
      [weak](bool) {
        if (auto page = weak.lock()) page->foldingEnded();
      });
}

void NewsContentViewController::unfold() {
  folded_ = false;
  _webView->setUserInteractionEnabled(false);
  // An article without comments keeps its bar hidden when it unfolds.
  if (hasComments()) _bottomView->setHidden(false);
  auto weak = platform::weakSelf(this);
  // These must match initMainView and layOutForComments: 446 or 358 with the comment bar, 497 or
  // 409 without it.
  const double webHeight = hasComments() ? (isTallScreen() ? 446 : 358) : (isTallScreen() ? 497 : 409);
  // Fold took the two right-hand buttons to 0, so they return to the theme's own value: 1 by day,
  // 0.5 at night.
  const double buttonAlpha = isDayTheme() ? 1.0 : kNightButtonAlpha;
  platform::View::animate(
      kArticleFoldSeconds, 0, platform::AnimationOption::CurveEaseInOut,
      [weak, webHeight, buttonAlpha] {
        auto page = weak.lock();
        if (!page) return;
        Rect bar = page->_navBar->frame();
        bar.size.height = kTitleBarHeight;
        page->_navBar->setFrame(bar);
        page->_btn_share->setAlpha(buttonAlpha);
        page->_btn_common->setAlpha(buttonAlpha);
        page->_btn_back->setFrame({0, 0, 50, 50});
        page->_webView->setFrame({0, kTitleBarHeight, 320, webHeight});
      },
      [weak](bool) {
        if (auto page = weak.lock()) page->foldingEnded();
      });
}

void NewsContentViewController::foldingEnded() {
  // Both animations end here, which gives back the two things they took: touches on the web view
  // and the isScrolling flag.
  _webView->setUserInteractionEnabled(true);
  isScrolling = false;
}

// ---- Notices -------------------------------------------------------------------

void NewsContentViewController::showNotice(const std::string& text, std::shared_ptr<platform::View> over) {
  if (!over) over = view();
  // One notice at a time: while HUD_ is set, a further text is dropped and not queued.
  if (HUD_ || !over) return;
  HUD_ = platform::ProgressHud::showTextNotice(over, text, kArticleNoticeSeconds,
                                               std::static_pointer_cast<NewsContentViewController>(shared_from_this()));
}

void NewsContentViewController::showNoticeOnTopWindow(const std::string& text) { showNotice(text, topmostNoticeWindow()); }

void NewsContentViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Compared by identity, so a report from another HUD cannot clear this one. Resetting the
  // pointer is what lets the next notice through.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

}  // namespace vorn
