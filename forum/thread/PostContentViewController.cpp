/*
 * Runs the screen that shows one forum thread, page by page, in a web view. Building it sends a
 * request for the thread's page information; the answer sets page count, favourite state, pictures
 * and share texts, and then the HTML of the current page is fetched and handed to the web view.
 * The web view's callbacks close the cycle by showing the page, switching the controls back on and
 * resetting the pull indicators. Both kinds of request carry a generation number, so an answer
 * overtaken by a newer request is dropped. The post id, post link and current page must be set
 * before the view is built, because building already uses them.
 */
#include "forum/thread/PostContentViewController.h"

#include <random>

#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/DeviceChecks.h"
#include "core/ForumFlowState.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/WriteOutcome.h"
#include "core/UserData.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/PostContentRefreshView.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Text.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "ui/ViewMakers.h"
#include "ui/PyxoPhoto.h"
#include "ui/WebPageScripts.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

// Layout.
constexpr double kWebTop = 51;
// The tall layout adds 88 to the short value in the three pairs below: 372 + 88 = 460, 409 + 88 =
// 497 and 460 + 88 = 548. The web view starts at 51 and so ends at 423 on a short screen, 14
// points under the bottom bar at 409. Change the pairs together or the overlap differs between
// screens.
constexpr double kWebHeightShort = 372;
constexpr double kWebHeightTall = 460;
constexpr double kBottomBarShortY = 409;
constexpr double kBottomBarTallY = 497;
// The page bar starts exactly where the 51 point bottom bar ends: 409 + 51 = 460, and 497 + 51 =
// 548.
constexpr double kPageBarShortY = 460;
constexpr double kPageBarTallY = 548;
constexpr double kBannerHeight = 30;

// Timing.
constexpr double kPageTransitionSeconds = 0.7;
constexpr double kRecoverySeconds = 1.5;
constexpr double kScrollToEndDelay = 0.1;
constexpr double kVoteReloadDelay = 2.0;
constexpr double kReappearReloadDelay = 0.5;
constexpr double kLayoutResetSeconds = 0.05;

// Pictures.
constexpr char kShareImage[] = "News_Details_Btn_Share.png";
constexpr char kReplyImage[] = "Forum_List_Btn_Re.png";
constexpr char kPageBackImage[] = "Forum_List_Btn_Left.png";
constexpr char kPageNextImage[] = "Forum_List_Btn_Right.png";

// Keys of the page information and of the send queue's results.
constexpr char kInfoPage[] = "page";
constexpr char kInfoFavourites[] = "favorites";
constexpr char kInfoPictures[] = "pics";
constexpr char kInfoTitle[] = "viewTitle";
constexpr char kInfoWebLink[] = "webLink";
constexpr char kInfoAuthor[] = "author";
constexpr char kInfoCreateDate[] = "createDate";
constexpr char kInfoForumId[] = "forumID";
// The record's type holds one of the three words below; the success handler and the banner tap
// both branch on it.
constexpr char kResultType[] = "type";
constexpr char kResultPost[] = "post";
constexpr char kResultReply[] = "reply";
constexpr char kResultFailed[] = "sendFailed";
constexpr char kResultPostId[] = "postid";
constexpr char kResultThreadId[] = "tid";
constexpr char kResultForumId[] = "fid";

std::string pagesText(int page, int pages) { return std::to_string(page) + "/" + std::to_string(pages); }

// Gives a number from 500 to 1000, both included: the remainder by 501 is 0 to 500, and 500 is
// added. A draw of 1002 gives 500, one of 1001 gives 999 + ... no more than 1000 in any case. The
// engine is static, so it is seeded once and later calls continue its sequence.
unsigned drawAnchorNumber() {
  static std::mt19937 engine{std::random_device{}()};
  return static_cast<unsigned>(engine() % 501 + 500);
}

// The pointer form of any_cast yields null for another type instead of throwing, so a notification
// with a foreign or missing object ends as null here. The result points into the notification and
// must not be kept after the handler returns.
const platform::Value* notificationRecord(const platform::Notification& n) {
  const auto* record = std::any_cast<platform::Value>(&n.object);
  return record && platform::isDictionary(*record) ? record : nullptr;
}

}  // namespace

// Rebuilds the query from the link's first parameter: a link ending in tid=7&p=3 is cut to tid=7
// and, for page 2, goes on with &p=2. A link without an ampersand is kept whole, since find then
// returns npos. The parts are joined with ampersands, so the link must already contain its
// question mark.
std::string threadPageAddress(const ThreadPageAddressParts& parts) {
  std::string address = parts.postLink.substr(0, parts.postLink.find('&'));
  address += "&p=" + std::to_string(parts.page);
  address += parts.authorOnly ? "&type=1" : "&type=0";
  // Any status other than 1 or 2 adds no network part, which includes the 0 used when there is no
  // app delegate.
  if (parts.networkStatus == 1) address += "&network=3g";
  if (parts.networkStatus == 2) address += "&network=wifi";
  address += "&deviceType=iphone";
  address += parts.night ? "&themeType=black" : "&themeType=white";
  address += "&version=" + parts.version;
  // This part has to stay last, because whatever follows the # belongs to the fragment and would
  // no longer be a query parameter. With number 640 and pid 88 it adds &640#anchor88. The changing
  // number makes repeated addresses for the same post differ in most cases.
  if (!parts.pid.empty()) address += "&" + std::to_string(parts.anchorNumber) + "#anchor" + parts.pid;
  return address;
}

// Undoes the registrations made with this as the observer and detaches the delegates, so that a
// view still held elsewhere does not call back into a destroyed screen. The views are checked
// because a screen may go away before they were created.
PostContentViewController::~PostContentViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  if (m_webView_) {
    m_webView_->setDelegate({});
    m_webView_->scrollView()->setDelegate({});
  }
  if (HUD_) HUD_->setDelegate({});
}

// ---- Building ------------------------------------------------------------------

void PostContentViewController::setUpScreen() {
  platform::services::UsageAnalytics::shared().event(kThreadOpenedEvent);
  ratelimittime_.clear();
  // The handlers hold a weak reference, so the notification center does not keep the screen alive;
  // lock() gives null once it is gone and the handler does nothing.
  auto self = platform::weakSelf(this);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kDisplayKeyboard, [self](const platform::Notification&) {
    if (auto page = self.lock()) page->hideKeyBoardView();
  });
  center.addObserver(this, kHiddenOrDisplyBGView, [self](const platform::Notification& n) {
    if (auto page = self.lock()) page->hidordispBGView(n);
  });

  auto root = view();
  BGView_ = platform::View::create(root->bounds());
  root->addSubview(BGView_);

  m_webView_ = platform::WebView::create({0, kWebTop, 320, isTallScreen() ? kWebHeightTall : kWebHeightShort});
  m_webView_->setDelegate(std::static_pointer_cast<platform::WebViewDelegate>(self.lock()));
  m_webView_->scrollView()->setTag(kThreadWebScrollTag);
  m_webView_->scrollView()->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(self.lock()));
  m_webView_->scrollView()->setDecelerationRate(1.0);
  m_webView_->setUserInteractionEnabled(true);
  m_webView_->setScalesPageToFit(false);
  // Stays hidden until webViewDidFinishLoad, so the empty web view does not show behind the
  // spinner.
  m_webView_->setHidden(true);
  auto tap = std::make_shared<platform::TapGestureRecognizer>();
  tap->addTarget(std::static_pointer_cast<PostContentViewController>(self.lock()),
                 &PostContentViewController::gestureRecognizerHandle);
  tap->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(self.lock()));
  tap->setCancelsTouchesInView(true);
  m_webView_->addGestureRecognizer(tap);
  root->addSubview(m_webView_);

  KeepOutView_ = platform::View::create({0, -20, 320, 20});
  root->addSubview(KeepOutView_);

  // The bars are added after the web view and therefore lie above it where the frames overlap.
  addTopBar();

  // Both indicators are children of the scroll view and move with its content. At y = -50 with a
  // height of 50 they end right at the content's top edge. The lower one shares that start
  // position until resetPullIndicators calls placeIndicators after a load.
  topRefreshView_ = PostContentRefreshView::initWithFrame({0, -50, 320, 50});
  bottomRefreshView_ = PostContentRefreshView::initWithFrame({0, -50, 320, 50});
  for (const auto& indicator : {topRefreshView_, bottomRefreshView_}) {
    indicator->setMySuperViewController(std::static_pointer_cast<PostContentViewController>(self.lock()));
    m_webView_->scrollView()->addSubview(indicator);
  }
  topRefreshView_->setRefreshImgType(kPullPictureUp);
  topRefreshView_->setRefreshLblType(kThreadPullPrevious);
  bottomRefreshView_->setRefreshImgType(kPullPictureDown);
  bottomRefreshView_->setRefreshLblType(kThreadPullNext);

  addBottomBar();

  // Has to come after both bars are built: setPageControlsEnabled skips buttons that do not exist
  // yet, so an earlier call would leave them enabled without any sign of it.
  setPageControlsEnabled(false);
  observeKeyboard();
  // A clear button over the whole view that turns a tap beside the keyboard into hideKeyBoardView.
  // It is added before the page bar, so that bar lies above it and its field and buttons get their
  // own taps.
  hideKeyBoard_ = platform::Button::create(root->bounds());
  hideKeyBoard_->setHidden(true);
  hideKeyBoard_->setBackgroundColor(Color::clear());
  hideKeyBoard_->addTarget(self.lock(), &PostContentViewController::hideKeyBoardView,
                           platform::ControlEvent::TouchUpInside);
  root->addSubview(hideKeyBoard_);

  // The request starts before the spinner and the placeholder exist, which is why getPostInfo
  // checks both. The code handling its answer does not check them, nor the page bar's views, so it
  // counts on the answer coming after this method has returned.
  getPostInfo();
  addPageSelection();

  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray
                                                        : platform::ActivityIndicatorViewStyle::White);
  loadingView_->setFrame({0, 0, 30, 30});
  loadingView_->setCenter(root->center());
  loadingView_->setHidesWhenStopped(true);
  root->addSubview(loadingView_);
  loadingView_->startAnimating();

  favorateFlag_ = false;
  clickFavorateBtnFlag_ = kResumeNothing;
  // Centred across the 320 point width: 110 on the left, 100 wide, 110 on the right.
  Refreshview_ = RefreshView::initWithFrame({110, 190, 100, 100});
  Refreshview_->setBackgroundColor(Color::clear());
  Refreshview_->setHidden(true);
  Refreshview_->setDelegate(std::static_pointer_cast<RefreshViewDelegate>(self.lock()));
  root->addSubview(Refreshview_);

  // The theme is painted by the screen base right after this.
  if (auto app = AppDelegate::sharedAppDelegate()) app->saveNewsIDHistory(kPostIDHistoryFile, platform::Value(post_Id_));
  // Registered at the end because the send-result handlers use the web view, the spinner and the
  // page buttons without checking them.
  addNotifications();
}

void PostContentViewController::addTopBar() {
  auto self = platform::weakSelf(this).lock();
  TitleBar titleBar = makeTitleBar({.tag = kThreadTopBarTag}, self, &PostContentViewController::onlyDoBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  view()->addSubview(titlebgImage_);

  auto makeButton = [&](const Rect& frame, const char* image, void (PostContentViewController::*action)()) {
    auto button = makeCustomButton(frame, {.picture = image});
    if (action) button->addTarget(self, action, platform::ControlEvent::TouchUpInside);
    titlebgImage_->addSubview(button);
    return button;
  };
  Share_Btn_ = makeButton({270, 3, 40, 40}, kShareImage, &PostContentViewController::share_btn_cilked);
  // The two tab buttons carry no picture. Their words are separate labels laid over the same area,
  // so moving a tab means moving button and label together.
  ALL_Post_Btn_ = makeButton({90, 0, 60, 50}, nullptr, &PostContentViewController::ALL_Post_Btn_cilked);
  Marrow_Post_Btn_ = makeButton({165, 0, 70, 50}, nullptr, &PostContentViewController::Marrow_Post_Btn_cilked);

  auto makeTabLabel = [&](const Rect& frame, platform::TextAlignment alignment, const char* text) {
    auto label = makeLabel(frame, {.fontSize = 16, .alignment = alignment, .text = text});
    titlebgImage_->addSubview(label);
    return label;
  };
  ALL_Post_Lab_ = makeTabLabel({73, 0, 70, 51}, platform::TextAlignment::Right, kAllPostsTabText);
  lineImg_ = platform::View::create({160, 15, 1, 20});
  lineImg_->setTag(kTabDividerTag);
  titlebgImage_->addSubview(lineImg_);
  Marrow_Post_lab_ = makeTabLabel({176, 0, 100, 51}, platform::TextAlignment::Left, kAuthorOnlyTabText);
  // The underline starts below the first tab, from x = 78.5 to 143.5, to agree with the tab value
  // 0 set below.
  moveLineImg_ = platform::View::create({78.5, 48, 65, 2});
  titlebgImage_->addSubview(moveLineImg_);
  // 0 stands for all posts; currentPageAddress treats any other value as the author-only view. It
  // must be set before getPostInfo runs, since the value is also sent as the request's type.
  myPostTpye_ = 0;
}

void PostContentViewController::addBottomBar() {
  auto self = platform::weakSelf(this).lock();
  bottomBGImg_ = platform::View::create({0, isTallScreen() ? kBottomBarTallY : kBottomBarShortY, 320, 51});
  bottomBGImg_->setUserInteractionEnabled(true);
  view()->addSubview(bottomBGImg_);

  auto makeButton = [&](double x, const char* image, void (PostContentViewController::*action)()) {
    auto button = makeCustomButton({x, 5, 40, 40}, {.picture = image});
    if (action) button->addTarget(self, action, platform::ControlEvent::TouchUpInside);
    bottomBGImg_->addSubview(button);
    return button;
  };
  reply_Btn_ = makeButton(30, kReplyImage, &PostContentViewController::replyPost);
  collection_Btn_ = makeButton(95, kThreadNotFavouriteImage, &PostContentViewController::collectionPost);
  PageBack_Btn_ = makeButton(145, kPageBackImage, &PostContentViewController::pageBack);
  // The tag doubles as the direction argument of TheEditorWebLinkAndRequstWithAnimationTag, which
  // compares it with kPageBackTag to choose the way the page moves.
  PageBack_Btn_->setTag(kPageBackTag);
  PageNext_Btn_ = makeButton(270, kPageNextImage, &PostContentViewController::PageNext);
  PageNext_Btn_->setTag(kPageNextTag);

  pagePicker_ = makeCustomButton({193, 12, 70, 30}, {}, self, &PostContentViewController::PageChang);
  pagePicker_->setTag(kPagePickerTag);
  bottomBGImg_->addSubview(pagePicker_);
  pageTitle_ = makeLabel({0, 0, 70, 30}, {.fontSize = 13, .alignment = platform::TextAlignment::Center});
  // The label covers the whole picker button; without its own interaction the taps reach the
  // button underneath.
  pageTitle_->setUserInteractionEnabled(false);
  pagePicker_->addSubview(pageTitle_);
  rewritePageTitle();
}

void PostContentViewController::addPageSelection() {
  auto self = platform::weakSelf(this).lock();
  pageSelectionImgView_ = platform::View::create({0, isTallScreen() ? kPageBarTallY : kPageBarShortY, 320, 51});
  pageSelectionImgView_->setUserInteractionEnabled(true);
  view()->addSubview(pageSelectionImgView_);

  // Added first, so the field, labels and buttons that follow lie above it and keep their taps; a
  // tap elsewhere on it ends the input.
  cancelAlphaBtn_ = makeCustomButton({0, 0, 320, 409});
  cancelAlphaBtn_->addAction(platform::weakCallback(this, [](PostContentViewController& page, platform::Control&) {
    page.inputTextField_->resignFirstResponder();
  }), platform::ControlEvent::TouchUpInside);
  pageSelectionImgView_->addSubview(cancelAlphaBtn_);

  inputTextField_ = platform::TextField::create({0, 0, 97, 20});
  inputTextField_->setFont(platform::Font::systemFont(14));
  inputTextField_->setTextAlignment(platform::TextAlignment::Center);
  inputTextField_->setCenter({160, 20});
  // The number pad has no return key, so input is ended through the bar's own buttons or the
  // button behind them.
  inputTextField_->setKeyboardType(platform::KeyboardType::NumberPad);
  pageSelectionImgView_->addSubview(inputTextField_);

  pageSelectionPageShowLbl_ = makeLabel(
      {0, 35, 320, 14}, {.fontSize = 12, .alignment = platform::TextAlignment::Center, .text = kPageBarFirstText});
  pageSelectionImgView_->addSubview(pageSelectionPageShowLbl_);

  // The two words enclose the field. At 97 wide and centred on 160 it spans 111.5 to 208.5; the
  // first label ends at 95 + 16 = 111 and the second starts at 209. A wider field needs both
  // moved.
  auto makeWordLabel = [&](double x, const char* text) {
    auto label = makeLabel({x, 12, 16, 16}, {.fontSize = 14, .text = text, .textColor = Color::rgb255(69, 69, 69)});
    label->setLineBreakMode(platform::LineBreakMode::CharWrap);
    pageSelectionImgView_->addSubview(label);
    return label;
  };
  pageFirstLabel_ = makeWordLabel(95, "第");
  pageLastLabel_ = makeWordLabel(209, "页");

  auto makeBarButton = [&](const Rect& frame, const char* title) {
    auto button = makeCustomButton(frame, {.title = title, .titleFontSize = 15});
    button->setTitleColor(Color::rgb255(162, 218, 247), platform::ControlState::Highlighted);
    pageSelectionImgView_->addSubview(button);
    return button;
  };
  pageCancelButton_ = makeBarButton({15, 10, 43, 30}, "取消");
  pageCancelButton_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  pageConfirmButton_ = makeBarButton({254, 0, 73, 50}, "确定");
  pageCancelButton_->addTarget(self, &PostContentViewController::pageTitleCandel, platform::ControlEvent::TouchUpInside);
  pageConfirmButton_->addTarget(self, &PostContentViewController::pageTitleConfirmed,
                                platform::ControlEvent::TouchUpInside);
}

void PostContentViewController::addNotifications() {
  auto self = platform::weakSelf(this);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kSendPostImageSuccessNotification, [](const platform::Notification&) {});
  center.addObserver(this, kSendPostSuccessNotification, [self](const platform::Notification& n) {
    if (auto page = self.lock()) page->reciveSendPostSuccessNotification(n);
  });
  center.addObserver(this, kSendPostFaildNotification, [self](const platform::Notification& n) {
    if (auto page = self.lock()) page->reciveSendPostFaildNotification(n);
  });
}

// The title bar's back button is left out on purpose of this list, so the screen can still be left
// while a page loads or after one has failed.
std::vector<std::shared_ptr<platform::Button>> PostContentViewController::pageControls() const {
  return {Share_Btn_, reply_Btn_, collection_Btn_, PageBack_Btn_, PageNext_Btn_, pagePicker_, ALL_Post_Btn_,
          Marrow_Post_Btn_};
}

void PostContentViewController::setPageControlsEnabled(bool enabled) {
  // A button not built yet is null and is passed over.
  for (const auto& control : pageControls())
    if (control) control->setEnabled(enabled);
}

// ---- Theme ---------------------------------------------------------------------

void PostContentViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  UIApply();
}

// ---- Page information -------------------------------------------------------------

void PostContentViewController::requestPageInfo(
    std::function<void(PostContentViewController&, const platform::Value*)> apply) {
  // Numbers the requests so that the latest one wins. If request 5 starts while 4 is under way,
  // the answer to 4 finds 5 in infoGeneration_ and is dropped without calling apply; the answer to
  // 5 then completes the screen's state.
  const std::uint64_t generation = ++infoGeneration_;
  const platform::Value parameters = requestParameters({{"tid", post_Id_},
                                                        {"type", std::to_string(myPostTpye_)},
                                                        {"version", AppDelegate::getCurrentVersion()},
                                                        {"uid", UserData::userDataInit().getUserIDForRequest()}});
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::Forum, kPostsPageNumPath), parameters, {.needAlert = true},
      platform::weakCallback(this, [generation, apply](PostContentViewController& self, const ApiAnswer& answer,
                                                       const std::optional<ApiError>&) {
        if (generation != self.infoGeneration_) return;
        // The pointer given to apply refers to this local value, so apply must copy what it needs
        // and not store the pointer. Null tells it that there is no usable answer.
        const auto info = parsedAnswer(answer);
        // A body that is not a JSON object counts as no answer.
        apply(self, info && platform::isDictionary(*info) ? &*info : nullptr);
      }));
}

// Without the key the earlier count stays as it was. The title is rewritten here, but the text on
// the page bar is not, so callers also need rewritePageBar.
void PostContentViewController::applyPageCount(const platform::Value& info) {
  if (!platform::hasKey(info, kInfoPage)) return;
  const long long pages = platform::intValueOf(info, kInfoPage);
  // Keeps the count between 1 and 1048576, the upper limit so that the conversion to int cannot
  // overflow: 0 becomes 1, 5 stays 5 and 5000000 becomes 1048576. Code elsewhere here relies on a
  // last page of at least 1.
  m_page_ = pages < 1 ? 1 : static_cast<int>(std::min<long long>(pages, 1 << 20));
  rewritePageTitle();
}

// The picture is derived from the flag just set, so the button and favorateFlag_ agree after this
// call. A value other than 1 counts as not kept.
void PostContentViewController::applyFavourite(const platform::Value& info) {
  favorateFlag_ = platform::intValueOf(info, kInfoFavourites) == 1;
  collection_Btn_->setImage(
      platform::Image::imageNamed(favorateFlag_ ? kThreadFavouriteImage : kThreadNotFavouriteImage),
      platform::ControlState::Normal);
}

void PostContentViewController::applyPictures(const platform::Value& info) {
  const platform::Value& pictures = platform::valueFor(info, kInfoPictures);
  // Anything but an array is replaced by an empty one, which also clears the pictures of an
  // earlier answer.
  picDic_ = platform::isArray(pictures) ? pictures : platform::array();
  photos_.clear();
  for (const auto& entry : picDic_) {
    // A null entry still gets a photo, with an empty address, so that photos_ and picDic_ keep the
    // same length and index. Three entries with a null in the middle give three photos, and the
    // last is still at index 2.
    auto photo = PyxoPhoto::photoWithURL(platform::isNull(entry) ? std::string() : platform::textOf(entry));
    photo->setCaption(std::string());
    photos_.push_back(photo);
  }
}

void PostContentViewController::applyThreadFields(const platform::Value& info) {
  // Missing values read as empty texts, never "(null)".
  m_PostTitle_ = platform::plainTextOf(info, kInfoTitle);
  m_PostWebURL_ = platform::plainTextOf(info, kInfoWebLink);
  shareAuthor_ = platform::plainTextOf(info, kInfoAuthor);
  shareTime_ = platform::plainTextOf(info, kInfoCreateDate);
  // Despite its name this holds the forum's id; the thread's own id is post_Id_. The reply check
  // in reciveSendPostSuccessNotification depends on that pairing.
  tId_ = platform::plainTextOf(info, kInfoForumId);
}

// The common end of a load that brought no page: it ends the spinner state and hides the web view.
// The failure decides whether the placeholder offers a reload. The title is rewritten because a
// caller may have changed current_page_ already.
void PostContentViewController::showReloadPlaceholder(const FailedPage& failure) {
  Refreshview_->setOffersReload(failure.offersReload());
  Refreshview_->setHidden(false);
  loadingView_->stopAnimating();
  m_webView_->setHidden(true);
  rewritePageTitle();
}

void PostContentViewController::getPostInfo() {
  // Both are null on the first call, made from setUpScreen, and exist on later ones.
  if (loadingView_) loadingView_->startAnimating();
  if (Refreshview_) Refreshview_->setHidden(true);
  // The full version of the information update. RefreshCurrentView leaves out the favourite state
  // and the pictures, and LastPageRefresh also leaves out the thread's texts. In each case the
  // HTML is requested last, after the information has been stored.
  requestPageInfo([](PostContentViewController& self, const platform::Value* info) {
    if (!info) return self.showReloadPlaceholder();
    self.applyPageCount(*info);
    self.applyFavourite(*info);
    self.rewritePageBar();
    self.applyPictures(*info);
    self.applyThreadFields(*info);
    self.TheEditorWebLinkAndRequst();
  });
}

void PostContentViewController::RefreshCurrentView() {
  // Reloads the page the reader is on: current_page_ is left alone, while the page count may
  // change.
  Refreshview_->setHidden(true);
  loadingView_->startAnimating();
  requestPageInfo([](PostContentViewController& self, const platform::Value* info) {
    if (!info) return self.showReloadPlaceholder();
    self.applyPageCount(*info);
    self.rewritePageBar();
    self.applyThreadFields(*info);
    self.TheEditorWebLinkAndRequst();
  });
}

void PostContentViewController::LastPageRefresh() {
  m_webView_->setHidden(true);
  loadingView_->startAnimating();
  requestPageInfo([](PostContentViewController& self, const platform::Value* info) {
    // Without an answer the reload placeholder offers another try.
    if (!info) return self.showReloadPlaceholder();
    self.applyPageCount(*info);
    // Must follow applyPageCount, as the thread may have grown since the last answer: with 4 pages
    // known and 5 reported, page 5 is opened.
    self.current_page_ = self.m_page_;
    self.rewritePageBar();
    self.rewritePageTitle();
    self.TheEditorWebLinkAndRequst();
    // Read and cleared by webViewDidFinishLoad, which then scrolls to the end. It stays set until
    // a page has finished loading.
    self.isSlidedTheBottom_ = true;
  });
}

// ---- Page loading ----------------------------------------------------------------

std::string PostContentViewController::currentPageAddress() {
  auto app = AppDelegate::sharedAppDelegate();
  ThreadPageAddressParts parts;
  parts.postLink = post_link_;
  parts.page = current_page_;
  parts.authorOnly = myPostTpye_ != 0;
  // Without an app delegate the status is 0 and the address names no network.
  parts.networkStatus = app ? app->getCurrentNetworkStatus() : 0;
  parts.night = !isDayTheme();
  parts.version = AppDelegate::getCurrentVersion();
  parts.pid = pid_;
  // Drawn anew for every address, but it takes part only when pid_ is not empty.
  parts.anchorNumber = drawAnchorNumber();
  return threadPageAddress(parts);
}

// Fetches the HTML itself instead of letting the web view do it, so failures and overtaken answers
// are sorted out before the visible page is touched. show gets null when there is no usable page;
// otherwise html points to a local string that is valid only during the call.
void PostContentViewController::fetchPage(
    std::function<void(PostContentViewController&, const std::string* html, const std::string& address,
                       const FailedPage& failure)>
        show) {
  const std::uint64_t generation = ++pageGeneration_;
  // Built once and captured, because a second call could draw another anchor number. The HTML is
  // later loaded with this same address as its base.
  const std::string address = currentPageAddress();
  Vorn5APIClient::fetch(
      address, platform::Value(), {},
      platform::weakCallback(this, [generation, address, show](PostContentViewController& self,
                                                              const ApiAnswer& answer,
                                                              const std::optional<ApiError>& error) {
        if (generation != self.pageGeneration_) return;
        if (platform::isNull(answer)) {
          // A thread the portal does not have answers with a page that says so.
          const FailedPage failure = failedPageOf(error);
          // The portal's own error page is shown as it is. show is not called in this case, so the
          // caller's handling of a missing page does not run either.
          if (failure.saysWhy()) return self.showFailedPage(failure.page, address);
          return show(self, nullptr, address, failure);
        }
        const std::string html = platform::bytesAsString(answer);
        // Bytes that are not UTF-8 make no page, as no answer does.
        if (!platform::isValidUtf8(html)) return show(self, nullptr, address, FailedPage{});
        show(self, &html, address, FailedPage{});
      }));
}

void PostContentViewController::showPage(const std::string& html, const std::string& address) {
  // Set before the load, since webViewDidFinishLoad reads it to decide whether the controls come
  // back on.
  showsFailedPage_ = false;
  m_webView_->loadHTMLString(html, address);
}

void PostContentViewController::showFailedPage(const std::string& html, const std::string& address) {
  showsFailedPage_ = true;
  // Takes back any room a pull or a banner had made above the page, as this path does not pass
  // through the animated page change.
  m_webView_->scrollView()->setContentInset({0, 0, 0, 0});
  m_webView_->loadHTMLString(html, address);
}

void PostContentViewController::TheEditorWebLinkAndRequst() {
  // The old page disappears at once here, unlike in the animated variant, and comes back into view
  // in webViewDidFinishLoad.
  m_webView_->setHidden(true);
  loadingView_->startAnimating();
  fetchPage([](PostContentViewController& self, const std::string* html, const std::string& address,
                const FailedPage& failure) {
    // Without an answer the reload placeholder offers another try instead of
    // an endless spinner, unless the page is not there.
    if (!html) return self.showReloadPlaceholder(failure);
    self.showPage(*html, address);
  });
}

void PostContentViewController::TheEditorWebLinkAndRequstWithAnimationTag(int tag) {
  // The old page stays visible while the next one is fetched. The caller must have put the page to
  // return to in SaveCurrentPage_ before changing current_page_, because a failed fetch restores
  // from there.
  fetchPage([tag](PostContentViewController& self, const std::string* html, const std::string& address,
                   const FailedPage&) {
    if (!html) return self.BrokenNetworkLoadaFailedForWebView();
    // Back and next push in opposite directions; any tag other than kPageBackTag counts as next.
    auto transition = platform::Animation::transition(
        platform::kTransitionPush, tag == kPageBackTag ? platform::kTransitionFromBottom : platform::kTransitionFromTop);
    transition->duration = kPageTransitionSeconds;
    transition->timing = platform::TimingFunction::EaseInOut;
    transition->delegate = std::static_pointer_cast<platform::AnimationDelegate>(platform::weakSelf(&self).lock());
    // The transition has to be on the layer before the new HTML is loaded, as it animates the
    // change of content that follows.
    self.m_webView_->layer().addAnimation(transition, "animation");
    self.m_webView_->scrollView()->setContentInset({0, 0, 0, 0});
    self.showPage(*html, address);
  });
}

void PostContentViewController::BrokenNetworkLoadaFailedForWebView() {
  // The page on screen was never replaced, so recovery only closes the gap above it and then sets
  // the number back. If turning from 3 to 4 fails, the title returns to 3. The number is restored
  // before resetPullIndicators, which chooses its texts by it.
  auto scroll = m_webView_->scrollView();
  platform::View::animate(
      kRecoverySeconds, [scroll] { scroll->setContentInset({0, 0, 0, 0}); },
      platform::weakCallback(this, [](PostContentViewController& self, bool) {
        self.current_page_ = self.SaveCurrentPage_;
        self.rewritePageTitle();
        self.resetPullIndicators();
      }));
}

// Sets both indicators from current_page_ and m_page_, which must be up to date before the call.
// Page 1 of 1 hides the upper one and gives the lower one no picture; page 2 of 5 offers previous
// and next; page 5 of 5 offers previous and more replies.
void PostContentViewController::resetPullIndicators() {
  if (current_page_ == 1) {
    topRefreshView_->setHidden(true);
    topRefreshView_->setRefreshImgType(kPullPictureNone);
    topRefreshView_->setRefreshLblType(kThreadPullFirstPage);
  } else {
    topRefreshView_->setHidden(false);
    topRefreshView_->setRefreshImgType(kPullPictureUp);
    topRefreshView_->setRefreshLblType(kThreadPullPrevious);
  }
  if (m_page_ == 1) {
    bottomRefreshView_->setRefreshImgType(kPullPictureNone);
    bottomRefreshView_->setRefreshLblType(kThreadPullNone);
  } else {
    bottomRefreshView_->setRefreshImgType(kPullPictureDown);
    bottomRefreshView_->setRefreshLblType(current_page_ == m_page_ ? kThreadPullMoreReplies : kThreadPullNext);
  }
  // The one below rests under this page's end, in sight only where that end
  // is, as a scroll would leave it: the page before may have ended higher,
  // over this page's text.
  const platform::ScrollView& scroll = *m_webView_->scrollView();
  // Positions come first; whether the lower indicator may be seen is decided afterwards, and it
  // stays hidden during a zoom.
  placeIndicators(scroll);
  bottomRefreshView_->setHidden(isZooming_ || !pageEndInSight(scroll));
}

void PostContentViewController::rewritePageTitle() {
  if (pageTitle_) pageTitle_->setText(pagesText(current_page_, m_page_));
}

// Shows the same text as the title in the bottom bar but in a separate label, so a change of page
// or count needs both methods.
void PostContentViewController::rewritePageBar() {
  if (pageSelectionPageShowLbl_) pageSelectionPageShowLbl_->setText(pagesText(current_page_, m_page_));
}

// Scrolls to the end by the part that does not fit: content of 2000 in a view of 372 gives an
// offset of 1628. Shorter content is left where it is, as the offset would be negative.
void PostContentViewController::getSCrollerViewOffice() {
  auto scroll = m_webView_->scrollView();
  const double content = scroll->contentSize().height;
  const double visible = m_webView_->frame().height();
  if (content >= visible) scroll->setContentOffset({0, content - visible});
}

// Sends a request that changes data on the portal, in spite of its name, and reloads the current
// page only if the outcome says the vote is held there. Otherwise the page stays as it is.
void PostContentViewController::GetPollInfoRefresh(const std::string& address) {
  Vorn5APIClient::write(address, platform::Value(), {},
                        platform::weakCallback(this, [](PostContentViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          self.loadingView_->stopAnimating();
                          // A vote already counted is shown counted, as one counted now.
                          if (!worldHoldsIt(self.tellWriteOutcome(answer, {.alreadySo = {kThreadVotedAlreadyText}})))
                            return;
                          // The reload fetches the page again to show the new counts; the pause
                          // leaves the notice about the outcome readable first.
                          platform::dispatchAfter(kVoteReloadDelay, platform::weakCallback(&self, [](PostContentViewController& page) {
                            page.TheEditorWebLinkAndRequst();
                          }));
                        }));
}

// ---- Web view ----------------------------------------------------------------------

void PostContentViewController::webViewDidStartLoad(platform::WebView&) {
  // While an indicator shows its loading picture, it already tells the reader about the load, so
  // the old page stays visible without a second spinner.
  if (topRefreshView_->imgType() != kPullPictureLoading && bottomRefreshView_->imgType() != kPullPictureLoading) {
    loadingView_->startAnimating();
    m_webView_->setHidden(true);
  }
  Refreshview_->setHidden(true);
  // Keeps the reader from turning or replying in the middle of a load; webViewDidFinishLoad
  // switches the controls on again.
  setPageControlsEnabled(false);
  // A new page starts with the bars of the normal layout.
  platform::View::animate(kLayoutResetSeconds, [this] { setBarsLayout(false); });
}

void PostContentViewController::webViewDidFinishLoad(platform::WebView& webView) {
  loadingView_->stopAnimating();
  // Nothing on a page that failed can be replied to, kept or turned.
  setPageControlsEnabled(!showsFailedPage_);
  m_webView_->setHidden(false);
  // The request to scroll is used up here, so the next ordinary load starts at the top. The short
  // wait lets the page be laid out, because getSCrollerViewOffice works from its content height.
  if (isSlidedTheBottom_) {
    isSlidedTheBottom_ = false;
    platform::dispatchAfter(kScrollToEndDelay, platform::weakCallback(this, [](PostContentViewController& self) {
      self.getSCrollerViewOffice();
    }));
  }
  // Removes a page number typed for the page before.
  inputTextField_->setText("");
  rewritePageBar();
  // A new page rests: what a pull on the page before had armed, or the
  // scrolling while the page was swapped, says nothing about this one.
  resetPullIndicators();
  // Needed after every load, since a script's effect ends with the document it ran in.
  webView.stringByEvaluatingJavaScriptFromString(kNoCalloutScript);
}

void PostContentViewController::didFailLoadWithError(platform::WebView&, const platform::WebViewError& error) {
  // A load replaced by the next one is no failure of the page.
  if (error.code == platform::kWebErrorCancelled) return;
  if (auto app = AppDelegate::sharedAppDelegate()) app->responseNetWork();
  loadingView_->stopAnimating();
  Refreshview_->setHidden(false);
}

// ---- Reappearing -------------------------------------------------------------------------

void PostContentViewController::viewWillAppear(bool animated) {
  ThemedScreen::viewWillAppear(animated);
  auto app = AppDelegate::sharedAppDelegate();
  if (app && isViewLoaded()) {
    ForumFlowState& flow = app->forumFlow();
    // This flag and the next are requests left by other screens. They are cleared once acted on,
    // so that a later appearance does not load again.
    if (flow.shouRefreshPost()) {
      current_page_ = 1;
      TheEditorWebLinkAndRequst();
      flow.setShouRefreshPost(false);
    }
    // If both flags are set, a second load follows half a second after the first; pageGeneration_
    // then drops the first answer if it is still outstanding.
    if (flow.isActivityViewController()) {
      platform::dispatchAfter(kReappearReloadDelay, platform::weakCallback(this, [](PostContentViewController& self) {
        self.TheEditorWebLinkAndRequst();
      }));
      flow.setIsActivityViewController(false);
    }
  }
  if (KeepOutView_) KeepOutView_->setHidden(false);
  // Hides the keyboard's cover, which would otherwise catch the taps meant for the page.
  if (hideKeyBoard_) hideKeyBoard_->setHidden(true);
}

void PostContentViewController::viewDidAppear(bool animated) {
  ThemedScreen::viewDidAppear(animated);
  // The page scrolls under the finger, but a swipe from the edge goes back.
  if (edgeSwipeFirst_) return;
  // The container can be missing on an early appearance. The flag is set only after the rule has
  // been installed, so a later appearance tries again, and once installed it is not added twice.
  if (auto container = ParentViewController::containerOf(*this)) {
    container->requireEdgeGesturesToFailForView(m_webView_);
    edgeSwipeFirst_ = true;
  }
}

// ---- Send-queue results ------------------------------------------------------------------

void PostContentViewController::showBanner(const std::string& text, const platform::Value& data) {
  auto banner = PostQueueTipView::initWithFrame({0, kWebTop, view()->bounds().width(), kBannerHeight});
  // Placed directly above the web view and thus below the bars and the keyboard cover. The record
  // in data travels with the banner and comes back in didClickedViewData.
  view()->insertSubviewAbove(banner, m_webView_);
  // Stored before the banner is shown, and it replaces a banner that may still be on its way out;
  // postQueueTipViewDidDismissed allows for that.
  banner_ = banner;
  banner->showWithmessage(text, kSendBannerSeconds,
                          std::static_pointer_cast<PostQueueTipViewDelegate>(platform::weakSelf(this).lock()), true,
                          data);
}

// A sent post gets a banner whatever thread is open, while a reply matters only if both its forum
// and its thread match this screen. Other types and unreadable records are ignored.
void PostContentViewController::reciveSendPostSuccessNotification(const platform::Notification& n) {
  const platform::Value* result = notificationRecord(n);
  if (!result) return;
  const std::string type = platform::plainTextOf(*result, kResultType);
  if (type == kResultPost) return showBanner(kPostSentBannerText, *result);
  if (type != kResultReply) return;
  if (platform::textOf(*result, kResultForumId) != tId_ || platform::textOf(*result, kResultThreadId) != post_Id_)
    return;
  loadingView_->startAnimating();
  SaveCurrentPage_ = current_page_;
  // Moves to the last known page at once and corrects that when the new count arrives: with 4
  // pages the title reads 4/4, and 5/5 if the reply opened a fifth.
  current_page_ = m_page_;
  m_webView_->setHidden(true);
  rewritePageTitle();
  // There is no known page after the last one; the button comes back with the other controls when
  // the page has loaded.
  PageNext_Btn_->setEnabled(false);
  requestPageInfo([](PostContentViewController& self, const platform::Value* info) {
    if (!info) return self.showReloadPlaceholder();
    self.applyPageCount(*info);
    self.current_page_ = self.m_page_;
    self.rewritePageTitle();
    self.TheEditorWebLinkAndRequst();
  });
}

void PostContentViewController::reciveSendPostFaildNotification(const platform::Notification& n) {
  const platform::Value* result = notificationRecord(n);
  // Shown for any failed send, not just one from this thread. Without a record an empty dictionary
  // is passed, which has no type, so a tap on the banner leads nowhere.
  showBanner(kPostFailedBannerText, result ? *result : platform::dictionary());
}

void PostContentViewController::postQueueTipViewWillShow(PostQueueTipView& banner) {
  // Moves the start of the page down by the banner's height, 30 points, so its first lines are not
  // covered.
  m_webView_->scrollView()->setContentInset({banner.frame().height(), 0, 0, 0});
}

void PostContentViewController::postQueueTipViewDidDismissed(PostQueueTipView& banner) {
  m_webView_->scrollView()->setContentInset({0, 0, 0, 0});
  // With two banners in quick succession the older one may report its end after the newer is
  // stored; the comparison keeps banner_ on the newer.
  if (banner_.get() == &banner) banner_.reset();
}

void PostContentViewController::didClickedViewData(PostQueueTipView&, const platform::Value& data) {
  const std::string type = platform::plainTextOf(data, kResultType);
  // A tap on a sent post opens that thread in a new screen, and one on a failed send opens the
  // drafts; other types do nothing. The setters run before the push because building the new
  // screen already reads these values.
  if (type == kResultPost) {
    const std::string postId = platform::textOf(data, kResultPostId);
    auto page = std::make_shared<PostContentViewController>();
    page->setPost_Id(postId);
    page->setPost_link(PortalHosts::urlWithId(PortalHost::MobileWeb, kThreadPagePathFormat, postId));
    page->setCurrent_page(1);
    pushScreen(page);
  } else if (type == kResultFailed) {
    pushScreen(std::make_shared<DraftBoxController>());
  }
}

// ---- Notices and the photo browser ----------------------------------------------------------

void PostContentViewController::showNotice(const std::string& text) {
  // A notice still showing is detached before removal, so that its end is not reported to
  // hudWasHidden while the new one takes its place.
  if (HUD_) {
    HUD_->setDelegate({});
    HUD_->removeFromSuperview();
  }
  HUD_ = platform::ProgressHud::showTextNotice(
      view(), text, kNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
}

void PostContentViewController::hudWasHidden(platform::ProgressHud& hud) {
  // A report from a notice that has already been replaced is ignored, or it would remove the
  // current one.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

// picFlag_ chooses between the thread's pictures and the second list. photoAtIndex makes the same
// choice, so the flag must not change while the browser is open, or count and pictures would come
// from different lists.
unsigned PostContentViewController::numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser&) {
  return static_cast<unsigned>(picFlag_ ? photos_.size() : otherphotos_.size());
}

std::shared_ptr<PyxoPhotoProtocol> PostContentViewController::photoAtIndex(PyxoPhotoBrowser&, unsigned index) {
  const auto& list = picFlag_ ? photos_ : otherphotos_;
  // An index at or past the end gives null: with 3 photos, 0 to 2 are valid and 3 is not. This
  // also covers an empty list.
  return index < list.size() ? list[index] : nullptr;
}

}  // namespace vorn
