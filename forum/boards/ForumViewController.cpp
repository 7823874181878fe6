/*
 * Builds and drives a tabbed forum screen whose panes share one content area under a common top
 * bar. clickInfoType_ is the state they share: 1 is the featured tab, 2 messages, 3 the member's
 * centre, 4 the hot list; it selects the highlighted tab, the rows the table reports and the
 * answers still worth showing. setUpScreen() builds the views and calls firstLoad(), which asks
 * for the favourite boards (for a signed-in member) and the featured threads in separate requests.
 * Each request has a loading flag and a generation number, and its answer goes through
 * favouritesAnswered() or featuredAnswered() into the arrays the table methods read.
 */
#include "forum/boards/ForumViewController.h"

#include <algorithm>
#include <utility>

#include "account/ICInfoView.h"
#include "account/UserLoginView.h"
#include "account/UserLoginViewController.h"
#include "cars/series/CarSeriesHeader.h"
#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/FavoriteServices.h"
#include "core/HomeScreen.h"
#include "core/ParentViewController.h"
#include "core/SysMsgNumHelper.h"
#include "core/Theme.h"
#include "core/ProfileNotifications.h"
#include "core/UsageEvent.h"
#include "core/UserData.h"
#include "forum/boards/ForumHotPostCell.h"
#include "forum/boards/HotPostCell.h"
#include "forum/boards/HotPostView.h"
#include "forum/boards/PostListViewController.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/PostContentViewController.h"
#include "messages/MessageViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/ButtonPr.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::Color;

// Four tabs of this width fill the 320 points of the bar; buildTabBar() places tab i at i * 80.
constexpr double kTabWidth = 80;
constexpr double kTabBarHeight = 39;
constexpr double kSectionHeaderHeight = 21;
constexpr double kBoardRowHeight = 44;
constexpr double kThreadRowHeight = 95;
// Up to this many boards are listed in full. With more, the section folds to two rows of boards
// and a last row that folds or unfolds the rest.
constexpr int kCollapsedBoards = 4;
// A drag that ends with the content's end this far inside the hub's view asks for more.
constexpr double kForumLoadMoreDistance = 40;

// The height left in contentView_ under the tab bar: 497 - 39 = 458 on a tall screen, 409 - 39 =
// 370 otherwise. Change it together with the height set in buildTopBar().
double paneHeight() { return isTallScreen() ? 458 : 370; }
// The frame shared by the login form, the featured table, the centre, the message list and the hot
// list. They lie on top of one another, so changing tabs is a matter of hiding and showing them.
platform::Rect paneFrame() { return {0, kTabBarHeight, 320, paneHeight()}; }

// Gives a button its resting colour (r, g, b) and its pressed colour (pr, pg, pb), with channels
// from 0 to 255. The resting fill is made for the button's current size, so the button needs its
// frame first and another call after a resize.
void fill(platform::Button& button, int r, int g, int b, int pr, int pg, int pb) {
  setBtnNormal(button, button.frame().size, r / 255.f, g / 255.f, b / 255.f, 1);
  setBtnHighlightedWithPercent(button, 1.0f, pr / 255.f, pg / 255.f, pb / 255.f);
}

}  // namespace

// Undoes what outlives a single call: the observers registered under this object's address in
// observeNotifications(), and a refresh that refreshTriggered() has put off and that has not run
// yet.
ForumViewController::~ForumViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  if (pendingRefresh_) platform::cancelDispatch(pendingRefresh_);
}

// ---- Building ---------------------------------------------------------------

void ForumViewController::setUpScreen() {
  // The building order matters from here on: buildTopBar() makes contentView_, to which the later
  // steps add their panes, and a pane added later lies above the earlier ones.
  SysMsgNumHelper::shareHelper().reGetmessageNum();
  observeNotifications();
  clickICInfoFlag_ = false;
  clickICInfoBtn_ = false;
  buildTopBar();
  buildTabBar();
  buildLoginForm();
  // Must be set before firstLoad(): both answer handlers drop the lists of a first load when the
  // current tab is not the featured one.
  clickInfoType_ = 1;
  buildFeaturedTable();
  buildCentre();
  // Made after the table, whose centre it takes, and before firstLoad(), because the answer
  // handlers stop it without checking that it exists.
  forumLoadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  forumLoadingView_->setCenter(forumTableView_->center());
  forumLoadingView_->setHidesWhenStopped(true);
  contentView_->addSubview(forumLoadingView_);
  forumLoadingView_->startAnimating();
  firstLoad();
  showDraftDot();
  colourTabs();
  // Comes last because it moves, hides and retitles views that the steps above have made.
  if (entryForumType_ == 1) applyEntryType();
}

// Registers under this object's address, which the destructor uses to remove them all. Each
// callback goes through weakCallback() and ends in a method of this class, so a notification and a
// direct call take the same path.
void ForumViewController::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kGetMessageListNotification,
                     platform::weakCallback(this, [](ForumViewController& self, const platform::Notification&) {
                       self.getMessageList();
                     }));
  center.addObserver(this, kForumFavoriteRefresh,
                     platform::weakCallback(this, [](ForumViewController& self, const platform::Notification&) {
                       self.refreshWithDelay();
                     }));
  // Both names lead to the same reload of the member's centre.
  for (const char* name : {kFerreshUserData, kRefreshICIcon})
    center.addObserver(this, name, platform::weakCallback(this, [](ForumViewController& self, const platform::Notification&) {
                         self.ferreshUserData();
                       }));
  center.addObserver(this, kSysMsgNumHelperGetMsgNumNotification,
                     platform::weakCallback(this, [](ForumViewController& self, const platform::Notification& n) {
                       // The pointer form of any_cast gives null when the notification carries
                       // something other than a Value. An empty object then stands in for the
                       // counts, so the handler has an object to read.
                       const auto* counts = std::any_cast<platform::Value>(&n.object);
                       self.getMsgNumNotification(counts ? *counts : platform::Value::object());
                     }));
  center.addObserver(this, kDraftListDidChangedNotification,
                     platform::weakCallback(this, [](ForumViewController& self, const platform::Notification&) {
                       self.draftListDidChangedNotification();
                     }));
}

// Makes the title bar, the right-hand button and contentView_. The button's caption is a label of
// its own, so a tab that changes the action has to set the text of lab_rightBtnTip_ as well as
// show or hide the button.
void ForumViewController::buildTopBar() {
  auto self = std::static_pointer_cast<ForumViewController>(shared_from_this());
  TitleBar titleBar = makeTitleBar({}, self, &ForumViewController::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  view()->addSubview(titlebgImage_);
  titleLab_ = makeLabel({63, 0, 170, 50}, {.fontSize = 20, .text = kForumHubTitle});
  titlebgImage_->addSubview(titleLab_);
  btn_selectForumType_ = makeCustomButton({220, 10, 80, 30});
  btn_selectForumType_->setTag(kRightButtonTag);
  btn_selectForumType_->addTarget(self, &ForumViewController::doRightBtnDown, platform::ControlEvent::TouchDown);
  btn_selectForumType_->addTarget(self, &ForumViewController::doRightBtnUp, platform::ControlEvent::TouchDragExit);
  btn_selectForumType_->addTarget(self, &ForumViewController::doRightBtnClick, platform::ControlEvent::TouchUpInside);
  view()->addSubview(btn_selectForumType_);
  lab_rightBtnTip_ = makeLabel({220, 16, 80, 17},
                               {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kFindBoardText});
  view()->addSubview(lab_rightBtnTip_);

  // 39 points of tab bar and the pane below it: 39 + 458 = 497 on a tall screen, 39 + 370 = 409
  // otherwise.
  contentView_ = platform::View::create({0, 51, 320, isTallScreen() ? 497.0 : 409.0});
  view()->addSubview(contentView_);
}

// Each tab is a title label with a button of the same frame above it. The button carries the tab's
// tag, which switchBtnClicked() switches on, and the label carries that tag plus
// kTabTitleTagOffset, by which tabTitle() finds it for colouring.
void ForumViewController::buildTabBar() {
  auto self = std::static_pointer_cast<ForumViewController>(shared_from_this());
  switchView_ = platform::View::create({0, 0, 320, kTabBarHeight});
  contentView_->addSubview(switchView_);
  const std::pair<int, const char*> tabs[] = {{kFeaturedTabTag, kFeaturedTabTitle},
                                              {kHotTabTag, kHotTabTitle},
                                              {kMessageTabTag, kMessageTabTitle},
                                              {kMemberTabTag, kMemberTabTitle}};
  for (int i = 0; i < 4; ++i) {
    const platform::Rect frame{i * kTabWidth, 0, kTabWidth, kTabBarHeight};
    auto title =
        makeLabel(frame, {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = tabs[i].second});
    title->setTag(tabs[i].first + kTabTitleTagOffset);
    switchView_->addSubview(title);
    // A thin divider on the left edge of each tab but the first. It is left without a tag, and
    // receivedThemeChangeNotify() recognises it by that.
    if (i > 0) switchView_->addSubview(platform::ImageView::create({i * kTabWidth, 12, 1, 15}));
    auto button = makeCustomButton(frame);
    button->setTag(tabs[i].first);
    button->addTarget(self, &ForumViewController::switchBtnClicked, platform::ControlEvent::TouchUpInside);
    switchView_->addSubview(button);
  }
  g_line_ = platform::ImageView::create({0, 38, 320, 1});
  switchView_->addSubview(g_line_);
  // The dot for unread messages. The third tab spans 160 to 240, so x = 228 puts it near that
  // tab's right edge.
  pointImg_ = platform::ImageView::create({228, 7, 6, 6});
  pointImg_->setImage(platform::Image::imageNamed(kDotPicture));
  pointImg_->setBackgroundColor(Color::clear());
  pointImg_->setHidden(!isNewsList_);
  switchView_->addSubview(pointImg_);
  // The dot for waiting drafts, near the right edge of the fourth tab, which spans 240 to 320.
  // showDraftDot() decides whether it shows.
  img_newPostQueueFlag_ = platform::ImageView::create({292, 7, 6, 6});
  img_newPostQueueFlag_->setImage(platform::Image::imageNamed(kDotPicture));
  img_newPostQueueFlag_->setBackgroundColor(Color::clear());
  switchView_->addSubview(img_newPostQueueFlag_);
}

// The form stays hidden until a signed-out user opens the message or member tab, where it takes
// the place of the pane that needs an account.
void ForumViewController::buildLoginForm() {
  userLoginView_ = UserLoginView::initWithFrame(paneFrame());
  userLoginView_->setDelegate(std::static_pointer_cast<ForumViewController>(shared_from_this()));
  userLoginView_->setHidden(true);
  contentView_->addSubview(userLoginView_);
}

void ForumViewController::buildFeaturedTable() {
  auto self = std::static_pointer_cast<ForumViewController>(shared_from_this());
  forumTableView_ = platform::TableView::create(paneFrame(), platform::TableViewStyle::Plain);
  forumTableView_->setBackgroundColor(Color::clear());
  forumTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  // The table gets weak references to this controller, which owns the table; strong ones would
  // keep both alive for good.
  forumTableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  forumTableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  // Makes forumHeaderView_, which the next line attaches. statusUpdated() later takes it off or
  // puts it back, so the member keeps it alive while it is detached.
  buildSignInHeader();
  forumTableView_->setTableHeaderView(forumHeaderView_);
  contentView_->addSubview(forumTableView_);
  // The controller owns the table and the table's pull handler is this lambda, so a strong capture
  // would form a cycle. The reference is locked again inside the dispatched block because the
  // screen may have gone before that block runs.
  std::weak_ptr<ForumViewController> weak = self;
  addPullToRefreshWithActionHandler(forumTableView_, [weak] {
    platform::dispatchMain([weak] {
      if (auto hub = weak.lock()) hub->refreshTriggered();
    });
  });
  if (auto header = pullToRefreshController(*forumTableView_)) header->setWaitingAnimation(0);
}

// The prompt shown above the featured threads to a signed-out user, with a register and a sign-in
// button. Their captions are labels laid over the buttons with the same frames, and
// receivedThemeChangeNotify() colours the two separately.
void ForumViewController::buildSignInHeader() {
  forumHeaderView_ = platform::View::create({0, 0, 320, 109});
  forumHeaderView_->setBackgroundColor(Color::clear());
  LoginTipsLbl_ = makeLabel({0, 20, 320, 16},
                            {.fontSize = 14, .alignment = platform::TextAlignment::Center, .text = kSignInPrompt});
  forumHeaderView_->addSubview(LoginTipsLbl_);
  auto self = std::static_pointer_cast<ForumViewController>(shared_from_this());
  // The ways a press can end or leave the button without a tap. They go to the release handlers,
  // while TouchUpInside goes to the action itself.
  constexpr unsigned kLetGo = platform::ControlEvent::TouchUpOutside | platform::ControlEvent::TouchDragOutside |
                              platform::ControlEvent::TouchCancel;
  registBtn_ = makeCustomButton({15, 55, 90, 34});
  registBtn_->addTarget(self, &ForumViewController::registBtnPressDown, platform::ControlEvent::TouchDown);
  registBtn_->addTarget(self, &ForumViewController::registBtnReleaseUp, kLetGo);
  registBtn_->addTarget(self, &ForumViewController::doRegist, platform::ControlEvent::TouchUpInside);
  forumHeaderView_->addSubview(registBtn_);
  registLbl_ = makeLabel(registBtn_->frame(),
                         {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kRegistText});
  forumHeaderView_->addSubview(registLbl_);
  LoginBtn_ = makeCustomButton({115, 55, 190, 34});
  LoginBtn_->addTarget(self, &ForumViewController::LoginBtnPressDown, platform::ControlEvent::TouchDown);
  LoginBtn_->addTarget(self, &ForumViewController::LoginBtnReleaseUp, kLetGo);
  LoginBtn_->addTarget(self, &ForumViewController::doLogin, platform::ControlEvent::TouchUpInside);
  forumHeaderView_->addSubview(LoginBtn_);
  loginLbl_ = makeLabel(LoginBtn_->frame(),
                        {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kSignInText});
  forumHeaderView_->addSubview(loginLbl_);
}

// Built as the pane of the member tab with view type 0. For another member's centre
// applyEntryType() changes the type to 1 and the frame to one without the tab bar.
void ForumViewController::buildCentre() {
  userICInfoView_ = ICInfoView::initWithFrame(paneFrame());
  userICInfoView_->setHidden(true);
  userICInfoView_->setDelegate(std::static_pointer_cast<ForumViewController>(shared_from_this()));
  userICInfoView_->setEntryICViewType(0);
  contentView_->addSubview(userICInfoView_);
}

// Another member's centre fills the screen below the top bar, without tabs.
void ForumViewController::applyEntryType() {
  // With the tab bar hidden, the panes used in this mode start at y = 0 instead of kTabBarHeight.
  switchView_->setHidden(true);
  titleLab_->setText(kOtherMemberTitle);
  btn_selectForumType_->setHidden(true);
  lab_rightBtnTip_->setHidden(true);
  userICInfoView_->setFrame({0, 0, 320, isTallScreen() ? 537.0 : 449.0});
  userICInfoView_->setBackgroundColor(Color::clear());
  userICInfoView_->setEntryICViewType(1);
  userLoginView_->setFrame({0, 0, 320, isTallScreen() ? 497.0 : 409.0});
}

// Repaints everything whose colour depends on the day or night theme. Apart from colourTabs() it
// uses the views without null checks, so it may run only once setUpScreen() has built them.
void ForumViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  const Color barText = day ? Color::white() : Color::rgb255(209, 216, 220);
  paintTitleBar(*titlebgImage_);
  titleLab_->setTextColor(barText);
  lab_rightBtnTip_->setTextColor(barText);
  btn_back_->setAlpha(day ? 1.0 : 0.5);
  if (day) {
    fill(*btn_selectForumType_, 47, 140, 189, 41, 124, 168);
    btn_selectForumType_->setBackgroundColor(Color::rgb255(47, 140, 189));
  } else {
    fill(*btn_selectForumType_, 63, 114, 142, 50, 96, 121);
  }
  switchView_->setBackgroundColor(day ? Color::rgb255(250, 250, 250) : Color::rgb255(49, 50, 55));
  // The dividers are found by elimination: subviews with tag 0 that are not the bottom line or one
  // of the two dots. Another untagged view added to switchView_ must be excluded here too, or it
  // is painted as a divider.
  for (const auto& sub : switchView_->subviews()) {
    if (sub->tag() == 0 && sub != g_line_ && sub != pointImg_ && sub != img_newPostQueueFlag_)
      sub->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(74, 75, 83));
  }
  g_line_->setBackgroundColor(day ? Color::rgb255(227, 227, 227) : Color::rgb255(36, 37, 41));
  colourTabs();
  pointImg_->setAlpha(day ? 1.0 : 0.5);
  img_newPostQueueFlag_->setAlpha(day ? 1.0 : 0.5);

  LoginTipsLbl_->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187));
  if (day) {
    fill(*registBtn_, 98, 187, 234, 185, 222, 242);
    fill(*LoginBtn_, 53, 160, 217, 185, 222, 242);
  } else {
    fill(*registBtn_, 62, 117, 147, 53, 109, 138);
    fill(*LoginBtn_, 61, 131, 169, 50, 111, 143);
  }
  registLbl_->setTextColor(barText);
  loginLbl_->setTextColor(barText);
}

// Gives null when no view has the tag or when the view found is not a button. switchView_ must
// already be built.
std::shared_ptr<platform::Button> ForumViewController::tabButton(int tag) const {
  return std::dynamic_pointer_cast<platform::Button>(switchView_->viewWithTag(tag));
}

std::shared_ptr<platform::Label> ForumViewController::tabTitle(int tag) const {
  return std::dynamic_pointer_cast<platform::Label>(switchView_->viewWithTag(tag + kTabTitleTagOffset));
}

void ForumViewController::colourTabs() {
  // EnterMsgByRoot() can get here before the view is loaded, when there is no tab bar to colour
  // yet.
  if (!switchView_) return;
  const bool day = isDayTheme();
  // Types 1, 2 and 3 are matched by number and whatever is left, in practice 4, counts as the hot
  // tab. The types do not follow the tabs' order on screen, where the hot tab comes second.
  const int current = clickInfoType_ == 1   ? kFeaturedTabTag
                      : clickInfoType_ == 2 ? kMessageTabTag
                      : clickInfoType_ == 3 ? kMemberTabTag
                                            : kHotTabTag;
  for (int tag : {kFeaturedTabTag, kMessageTabTag, kMemberTabTag, kHotTabTag}) {
    if (auto title = tabTitle(tag)) {
      if (tag == current) title->setTextColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
      else title->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187));
    }
  }
}

// ---- Tabs -------------------------------------------------------------------

void ForumViewController::switchBtnClicked(platform::Control& sender) {
  SysMsgNumHelper::shareHelper().reGetmessageNum();
  switch (sender.tag()) {
    case kFeaturedTabTag:
      // Tapping the tab that is already open ends here, so the list keeps its scroll position and
      // is not fetched again.
      if (clickInfoType_ == 1) return;
      clickInfoType_ = 1;
      colourTabs();
      lab_rightBtnTip_->setText(kFindBoardText);
      btn_selectForumType_->setHidden(false);
      forumTableView_->setContentOffset({0, 0}, false);
      forumTableView_->setHidden(false);
      forumLoadingView_->startAnimating();
      // The hot list and the message screen are made when first opened, so both can still be null
      // here, unlike the panes built in setUpScreen().
      if (HotView_) HotView_->setHidden(true);
      // Coming back to the tab loads it again. The request allows a stored page, and its new
      // generation makes an answer still under way from an earlier visit out of date.
      firstLoad();
      userLoginView_->keyboardRegist();
      userLoginView_->setHidden(true);
      userICInfoView_->setHidden(true);
      if (messageViewController_) messageViewController_->view()->setHidden(true);
      break;
    // There is no early return for the current tab here: a second tap goes through
    // openMessageTab() again and, for a signed-in member, refreshes the messages.
    case kMessageTabTag:
      reportUsageEvent(kMessageTabEvent);
      forumLoadingView_->stopAnimating();
      clickInfoType_ = 2;
      colourTabs();
      if (HotView_) HotView_->setHidden(true);
      openMessageTab();
      break;
    case kMemberTabTag:
      reportUsageEvent(kMemberTabEvent);
      // The tab shows the signed-in member's own centre. EnterICByRoot() sets the type and the
      // colours itself, and compares the id with the member already shown.
      EnterICByRoot(UserData::userDataInit().getUserID());
      break;
    case kHotTabTag:
      if (clickInfoType_ == 4) return;
      reportUsageEvent(kHotTabEvent);
      colourTabs();
      clickInfoType_ = 4;
      colourTabs();
      forumTableView_->setHidden(true);
      userICInfoView_->setHidden(true);
      userLoginView_->setHidden(true);
      if (messageViewController_) messageViewController_->view()->setHidden(true);
      lab_rightBtnTip_->setText("");
      btn_selectForumType_->setHidden(true);
      if (!memberSignedIn()) userLoginView_->keyboardRegist();
      // Made on the first visit and then kept. Later visits show the same view again, moved to the
      // top and reloaded.
      if (!HotView_) {
        HotView_ = HotPostView::initWithFrame(paneFrame());
        contentView_->addSubview(HotView_);
      }
      HotView_->setHidden(false);
      HotView_->setOffset(0);
      HotView_->reloadDataList();
      break;
    default:
      break;
  }
}

// Expects clickInfoType_ to be 2 already, since getMessageList() does nothing otherwise. A
// signed-out user gets the login form and no right-hand button; a member gets the message list and
// the button for writing a message.
void ForumViewController::openMessageTab() {
  if (!memberSignedIn()) {
    lab_rightBtnTip_->setText("");
    btn_selectForumType_->setHidden(true);
    forumTableView_->setHidden(true);
    userICInfoView_->setHidden(true);
    userLoginView_->setHidden(false);
    userLoginView_->keyboardResponder();
    return;
  }
  lab_rightBtnTip_->setText(kWriteMessageText);
  btn_selectForumType_->setHidden(false);
  // Created at the first signed-in visit. Its view is added after the panes of setUpScreen() and
  // in the same frame, so it lies over them without their being hidden here.
  if (!messageViewController_) {
    messageViewController_ = std::make_shared<MessageViewController>();
    messageViewController_->view()->setFrame(paneFrame());
    contentView_->addSubview(messageViewController_->view());
  }
  messageViewController_->view()->setHidden(false);
  getMessageList();
  // Opening the messages clears the unread dot, and getMsgNumNotification() keeps it hidden for as
  // long as this tab is current.
  pointImg_->setHidden(true);
}

// Selects the message tab from code instead of by a tap. The type is recorded even when the view
// is not loaded or nobody is signed in; only the opening of the pane is skipped then, so no login
// form appears this way.
void ForumViewController::EnterMsgByRoot() {
  clickInfoType_ = 2;
  colourTabs();
  if (HotView_) HotView_->setHidden(true);
  if (!isViewLoaded() || !memberSignedIn()) return;
  openMessageTab();
}

// Shows the centre of the given member, as the member tab or as the whole screen when
// entryForumType_ is 1. A signed-out user gets the login form in the first case, but in the second
// still sees the other member's centre.
void ForumViewController::EnterICByRoot(const std::string& userId) {
  userId_ = userId;
  // Loads the view if needed, so that the panes used below exist. It has to precede the reading of
  // clickInfoType_, because setUpScreen() sets that to 1.
  view();
  forumLoadingView_->stopAnimating();
  if (messageViewController_) messageViewController_->view()->setHidden(true);
  if (HotView_) HotView_->setHidden(true);
  // Kept before the type is overwritten, since the check below needs to know whether the member
  // tab was already open.
  const int previous = clickInfoType_;
  clickInfoType_ = 3;
  colourTabs();
  // Entering the current tab again changes nothing, unless it shows a centre
  // of another member than the one asked for: the centre follows the id, so
  // that its follow button never acts on a member other than the one shown.
  if (previous == 3 && (userICInfoView_->isHidden() || userICInfoView_->shownUserId() == userId_)) return;
  if (memberSignedIn()) {
    lab_rightBtnTip_->setText(kSignOutText);
    // In the mode for another member applyEntryType() has hidden this button, and it has to stay
    // hidden even for a signed-in user.
    if (entryForumType_ != 1) btn_selectForumType_->setHidden(false);
  } else if (entryForumType_ != 1) {
    lab_rightBtnTip_->setText("");
    btn_selectForumType_->setHidden(true);
    forumTableView_->setHidden(true);
    userLoginView_->setHidden(false);
    userICInfoView_->setHidden(true);
    userLoginView_->keyboardResponder();
    return;
  }
  userICInfoView_->setHidden(false);
  userLoginView_->setHidden(true);
  forumTableView_->setHidden(true);
  userICInfoView_->getICInfo(userId_, true);
  userICInfoView_->getData();
  userICInfoView_->changSendPostNums();
}

// Safe to call from any tab: the refresh goes ahead only when the message screen has been made and
// is the current one.
void ForumViewController::getMessageList() {
  if (messageViewController_ && clickInfoType_ == 2) messageViewController_->refreshTriggered();
}

// Adds up three counts and shows the dot for a positive sum. Counts of 2, 0 and 1 give 3, which
// shows it to a signed-in member on a tab other than messages; a zero sum, the message tab or a
// signed-out user keeps it hidden.
void ForumViewController::getMsgNumNotification(const platform::Value& counts) {
  long long sum = 0;
  for (const char* key : {kMsgNumKey, kNoticeNumKey, kReplyNumKey})
    sum += platform::intValueOf(platform::Value(platform::textOf(counts, key)));
  if (sum == 0 || clickInfoType_ == 2) {
    pointImg_->setHidden(true);
    return;
  }
  pointImg_->setHidden(!memberSignedIn());
}

// The dot needs three things at once: a newly saved draft, a draft list that is not empty, and a
// current tab other than the member's centre.
void ForumViewController::draftListDidChangedNotification() {
  auto& queue = SendPostQueue::shareQueue();
  img_newPostQueueFlag_->setHidden(!(queue.hasNewSave() && platform::countOf(queue.loadDraft()) > 0 && clickInfoType_ != 3));
}

// The check used when the screen is built or appears. Unlike draftListDidChangedNotification() it
// does not look at the current tab.
void ForumViewController::showDraftDot() {
  auto& queue = SendPostQueue::shareQueue();
  img_newPostQueueFlag_->setHidden(!(platform::countOf(queue.loadDraft()) > 0 && queue.hasNewSave()));
}

void ForumViewController::viewWillAppear(bool animated) {
  ThemedScreen::viewWillAppear(animated);
  if (clickInfoType_ == 3 && memberSignedIn() && userICInfoView_) {
    // A one-time request for a reload on the next appearance: the flag is cleared once used, so
    // later appearances keep the centre as it is.
    if (clickICInfoFlag_) {
      userICInfoView_->getICInfo(userId_, clickICInfoBtn_);
      clickICInfoFlag_ = false;
    }
    userICInfoView_->changSendPostNums();
    // A thread of theirs deleted since their list was shown leaves it: the
    // list is asked again, not read from what was stored.
    auto app = AppDelegate::sharedAppDelegate();
    // A running count rather than a flag. A value different from the one last seen means threads
    // were deleted in between, and storing it makes the same deletion count once. Without an
    // application delegate it reads as 0.
    const std::uint64_t deleted = app ? app->forumFlow().deletedThreads() : 0;
    if (deleted != deletedThreadsSeen_) {
      deletedThreadsSeen_ = deleted;
      if (userICInfoView_->posttype() == kICInfoThreadsTab) userICInfoView_->getMyPost();
    }
  }
  // The null check covers an appearance before the tab bar has been built.
  if (img_newPostQueueFlag_) showDraftDot();
}

void ForumViewController::ferreshUserData() {
  if (userICInfoView_) userICInfoView_->getICInfo(userId_, true);
}

// As another member's centre the screen was pushed onto a container and is popped from it. As the
// hub it has nothing to pop, so the home screen is asked to run its own transition.
void ForumViewController::doBack() {
  if (entryForumType_ == 1) {
    if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
    return;
  }
  if (auto home = homeScreen()) home->doExpandAnimationWithType(home->currentType());
}

// ---- Featured threads and favourite boards -----------------------------------

void ForumViewController::setForumStatus(int status) {
  forumStatus_ = status;
  statusUpdated();
}

// Status 1 means signed in and needs no sign-in header. numberOfSectionsInTableView() comes here
// each time it is asked, so the header is set only when it has to change.
void ForumViewController::statusUpdated() {
  if (forumStatus_ == 1) {
    if (forumTableView_->tableHeaderView()) forumTableView_->setTableHeaderView(nullptr);
  } else if (!forumTableView_->tableHeaderView()) {
    forumTableView_->setTableHeaderView(forumHeaderView_);
  }
}

// Marks what is pending before anything is sent, so that whichever answer comes first sees that
// the other is outstanding and leaves the table and the spinner to it. isLoading_ is not set, so a
// pull may start a refresh meanwhile; the generations then drop the older answers.
void ForumViewController::firstLoad() {
  hotPostIsLoading_ = true;
  if (memberSignedIn()) {
    favoriteIsLoading_ = true;
    sendFavourites(Load::First);
  }
  sendFeatured(Load::First);
}

void ForumViewController::refreshTriggered() {
  // A second trigger within half a second replaces the first, so several in a row end in one
  // refresh.
  if (pendingRefresh_) platform::cancelDispatch(pendingRefresh_);
  pendingRefresh_ = platform::dispatchAfter(0.5, platform::weakCallback(this, [](ForumViewController& self) {
                                              // The id is spent once the callback runs. Clearing
                                              // it keeps the destructor and the next trigger from
                                              // cancelling a dispatch that is already over.
                                              self.pendingRefresh_ = 0;
                                              self.refreshWithDelay();
                                            }));
}

void ForumViewController::refreshWithDelay() {
  // isLoading_ is shared by refreshes and requests for more rows, so that they do not overlap. A
  // refresh that finds it set only closes the pull header and stops the spinner.
  if (isLoading_) {
    endPull();
    forumLoadingView_->stopAnimating();
    return;
  }
  isLoading_ = true;
  if (memberSignedIn()) {
    favoriteIsLoading_ = true;
    sendFavourites(Load::Refresh);
  }
  sendFeatured(Load::Refresh);
}

// Returning while a load is under way keeps repeated drags or taps from asking for the same offset
// twice and appending the same threads again.
void ForumViewController::getMoreHotPost() {
  if (isLoading_) return;
  if (moreInfoLoadingView_) moreInfoLoadingView_->startAnimating();
  isLoading_ = true;
  sendFeatured(Load::More);
}

void ForumViewController::endPull() {
  if (auto header = pullToRefreshController(*forumTableView_)) header->didFinishRefresh();
}

void ForumViewController::sendFavourites(Load load) {
  // The callback captures this number by value. With a first load as 1 and a refresh as 2, the
  // answer to 1 no longer matches favouritesGeneration_ and its boards are ignored.
  const unsigned generation = ++favouritesGeneration_;
  // Only a first load may be answered from what is stored; a refresh or a load after login asks
  // for fresh boards. Fresh answers may still be stored for the next first load.
  FavoriteServices::sendBoardList({.loadCache = load == Load::First, .saveCache = true, .needAlert = true,
                                   .answerKind = &kFavoriteBoardsAnswer},
                                  platform::weakCallback(this, [load, generation](ForumViewController& self,
                                                                                  const ApiAnswer& answer,
                                                                                  const std::optional<ApiError>& error) {
                                    self.favouritesAnswered(load, generation, answer,
                                                            Vorn5APIClient::isCacheMarker(error));
                                  }));
}

void ForumViewController::sendFeatured(Load load) {
  const unsigned generation = ++featuredGeneration_;
  // The next page starts after the rows already held: with 20 threads in hotPostArr_ a request for
  // more sends offset "20". A first load or a refresh sends "0", as its answer replaces the list.
  const std::string offset = load == Load::More ? std::to_string(platform::countOf(hotPostArr_)) : "0";
  const auto parameters = requestParameters({{"type", kFeaturedListType},
                                             {"limit", "20"},
                                             {"offset", offset},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Forum, kHotListPath), parameters,
                        {.loadCache = load == Load::First, .saveCache = true, .needAlert = true,
                         .answerKind = &kHotListAnswer},
                        platform::weakCallback(this, [load, generation](ForumViewController& self,
                                                                        const ApiAnswer& answer,
                                                                        const std::optional<ApiError>& error) {
                          self.featuredAnswered(load, generation, answer, Vorn5APIClient::isCacheMarker(error));
                        }));
}

// The boards arrive as JSON text in "msg"; anything but a list of them leaves
// the boards as they were.
bool ForumViewController::takeFavourites(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::hasKey(*parsed, "status") || platform::intValueOf(*parsed, "status") != 1 ||
      !platform::hasKey(*parsed, "msg"))
    return false;
  const platform::Value& msg = platform::valueFor(*parsed, "msg");
  std::optional<platform::Value> boards;
  // The list is accepted as JSON text or as a ready array. An empty list is valid too and later
  // shows as the single row for no boards.
  if (msg.is_string()) boards = platform::parseJson(msg.get<std::string>());
  else if (msg.is_array()) boards = msg;
  if (!boards || !boards->is_array()) return false;
  forumFavoriteArr_ = std::move(*boards);
  return true;
}

void ForumViewController::favouritesAnswered(Load load, unsigned generation, const ApiAnswer& answer,
                                             bool cached) {
  // Keeps the controller alive to the end of the method, whatever the calls below release.
  auto protector = shared_from_this();
  // The flags, the pull header and the spinner are settled before the answer is judged. A stale or
  // null answer returns further down, and would otherwise leave the screen marked as loading.
  favoriteIsLoading_ = false;
  if (load == Load::Refresh) {
    endPull();
    if (!hotPostIsLoading_) isLoading_ = false;
  }
  if (!hotPostIsLoading_) forumLoadingView_->stopAnimating();
  if (generation != favouritesGeneration_ || answer.is_null()) return;
  // Boards of a first load or a refresh are dropped once the user has left the featured tab. Those
  // asked for after a login are still taken, whatever tab is open.
  if (clickInfoType_ != 1 && load != Load::AfterLogin) return;
  if (!takeFavourites(answer)) return;
  // Boards fetched after a login are kept on any tab, but only the featured
  // tab shows its table.
  if (hotPostIsLoading_ || clickInfoType_ != 1) return;
  // On a first load this is reached only when the featured answer is already in; otherwise the
  // reload is left to featuredAnswered().
  forumTableView_->setHidden(false);
  forumTableView_->reloadData();
  if (load == Load::First && cached) forumTableView_->setContentOffset({0, kCachedPageOffset}, false);
}

void ForumViewController::featuredAnswered(Load load, unsigned generation, const ApiAnswer& answer, bool cached) {
  auto protector = shared_from_this();
  // A request for more rows is not part of the pair of first-load requests, so it releases
  // isLoading_ alone and leaves hotPostIsLoading_ and the pull header as they are.
  if (load == Load::More) {
    if (moreInfoLoadingView_) moreInfoLoadingView_->stopAnimating();
    isLoading_ = false;
  } else {
    hotPostIsLoading_ = false;
    if (load == Load::Refresh) {
      endPull();
      if (!favoriteIsLoading_) isLoading_ = false;
    }
    if (!favoriteIsLoading_) forumLoadingView_->stopAnimating();
  }
  // Checked after the loading state has been released, for the same reason as with the favourites.
  // Threads are taken only while the featured tab is current.
  if (generation != featuredGeneration_ || answer.is_null() || clickInfoType_ != 1) return;
  const auto parsed = parsedAnswer(answer);
  if (!parsed) return;
  // Only what the list reads is kept: the rest of a large answer goes with it.
  hotPostDicInfo_ = membersOf(parsed, {"posts", "postsLast"});
  const platform::Value& posts = platform::valueFor(hotPostDicInfo_, "posts");
  if (!posts.is_array()) return;
  if (load == Load::More) {
    // A page for more rows is appended: 20 held and 20 received make 40, from which the next
    // request takes its offset.
    for (const auto& item : posts) hotPostArr_.push_back(item);
    forumTableView_->reloadData();
    return;
  }
  hotPostArr_ = posts;
  // With the favourites still pending the new threads are stored but the reload is left to
  // favouritesAnswered(), so that both sections change together.
  if (favoriteIsLoading_) return;
  forumTableView_->setHidden(false);
  forumTableView_->reloadData();
  if (load == Load::First && cached) forumTableView_->setContentOffset({0, kCachedPageOffset}, false);
}

// The answer must carry "postsLast" with the value 0 for more pages to exist. Before the first
// answer, or when the key is missing, there are none, and neither the extra row nor the drag asks
// for more.
bool ForumViewController::hasMorePages() const {
  return platform::hasKey(hotPostDicInfo_, "postsLast") && platform::intValueOf(hotPostDicInfo_, "postsLast") == 0;
}

void ForumViewController::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
  if (&scrollView != forumTableView_.get() || !hasMorePages()) return;
  // The left side is how far the content reaches below the top of the visible area. With content
  // 2000 high and a hub view of 548, the limit is 508, so a drag ending at offset 1492 or beyond
  // asks for more. An empty list does not ask.
  if (scrollView.contentSize().height - scrollView.contentOffset().y <=
          view()->frame().height() - kForumLoadMoreDistance &&
      !hotPostArr_.empty())
    getMoreHotPost();
}

// ---- Sections ---------------------------------------------------------------

int ForumViewController::favouriteRows() const {
  // No boards still take one row, for the notice. 3 boards take (3 + 1) / 2 = 2 rows. 7 boards
  // take 3 while folded, two of boards and the folding row, and (7 + 1) / 2 + 1 = 5 when unfolded.
  const int n = static_cast<int>(forumFavoriteArr_.size());
  if (n == 0) return 1;
  if (n <= kCollapsedBoards) return (n + 1) / 2;
  if (!favoriteIsExtend_) return 3;
  return (n + 1) / 2 + 1;
}

int ForumViewController::numberOfSectionsInTableView(platform::TableView&) {
  // Reads the sign-in state once and stores it in forumStatus_. The other table methods use the
  // stored value, so the sign-in header, the sections and their rows agree with each other even if
  // the member signs out before the next count.
  setForumStatus(memberSignedIn() ? 1 : 0);
  if (clickInfoType_ == 1) return forumStatus_ == 1 ? 2 : 1;
  return clickInfoType_ == 4 ? 0 : 1;
}

int ForumViewController::numberOfRowsInSection(platform::TableView&, int section) {
  if (clickInfoType_ != 1) return 0;
  if (forumStatus_ == 1 && section == 0) return favouriteRows();
  // One row more than there are threads when further pages exist; cellForRowAtIndexPath() fills
  // that last row with moreRow().
  return static_cast<int>(hotPostArr_.size()) + (hasMorePages() ? 1 : 0);
}

double ForumViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  if (clickInfoType_ != 1) return 0;
  return forumStatus_ == 1 && indexPath.section == 0 ? kBoardRowHeight : kThreadRowHeight;
}

double ForumViewController::heightForHeaderInSection(platform::TableView&, int) {
  return clickInfoType_ == 1 ? kSectionHeaderHeight : 0;
}

std::shared_ptr<platform::View> ForumViewController::viewForHeaderInSection(platform::TableView&, int section) {
  if (clickInfoType_ != 1) return nullptr;
  const bool boards = forumStatus_ == 1 && section == 0;
  auto header = CarSeriesHeader::initWithName(boards ? kFavouriteBoardsHeader : kFeaturedHeader,
                                              static_cast<int>(kSectionHeaderHeight));
  // The header view is shared with the car series lists, and this part of it has no use above
  // boards or threads.
  if (auto compare = header->viewWithTag(kSeriesHeaderDuibiTag)) compare->setHidden(true);
  return header;
}

// Matches the row counts of favouriteRows() and numberOfRowsInSection(). A row outside them gets
// an empty cell instead of an index past the end of an array.
std::shared_ptr<platform::TableViewCell> ForumViewController::cellForRowAtIndexPath(platform::TableView& tableView,
                                                                                    const platform::IndexPath& indexPath) {
  if (clickInfoType_ != 1) return emptyRow(tableView);
  const int row = indexPath.row;
  if (forumStatus_ == 1 && indexPath.section == 0) {
    const int n = static_cast<int>(forumFavoriteArr_.size());
    if (n == 0) return row == 0 ? noBoardRow(tableView) : emptyRow(tableView);
    // The folding row is tested before the board rows because it lies within favouriteRows() too:
    // with 7 boards unfolded, row 4 folds the section and rows 0 to 3 hold the boards.
    if (n > kCollapsedBoards && row == favouriteRows() - 1) return expandRow(tableView);
    if (row < favouriteRows()) return boardRow(tableView, row);
    return emptyRow(tableView);
  }
  const int items = static_cast<int>(hotPostArr_.size());
  if (row >= 0 && row < items) return threadRow(tableView, hotPostArr_[static_cast<std::size_t>(row)]);
  if (row == items && hasMorePages()) return moreRow(tableView);
  return emptyRow(tableView);
}

void ForumViewController::didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) {
  reportUsageEvent(kFeaturedRowEvent);
  if (clickInfoType_ != 1) return;
  tableView.deselectRowAtIndexPath(indexPath, false);
  // In the favourites section only the folding row reacts to selection. Boards are opened by their
  // buttons through forumBtnClicked().
  if (forumStatus_ == 1 && indexPath.section == 0) {
    if (forumFavoriteArr_.size() > static_cast<std::size_t>(kCollapsedBoards) && indexPath.row == favouriteRows() - 1) {
      favoriteIsExtend_ = !favoriteIsExtend_;
      tableView.reloadData();
    }
    return;
  }
  const int items = static_cast<int>(hotPostArr_.size());
  // Tapping the extra row does the same as dragging past the end, with the same guard against a
  // second request.
  if (hasMorePages() && indexPath.row == items) return getMoreHotPost();
  if (indexPath.row < 0 || indexPath.row >= items) return;
  const platform::Value& item = hotPostArr_[static_cast<std::size_t>(indexPath.row)];
  auto thread = std::make_shared<PostContentViewController>();
  thread->setPost_Id(platform::plainTextOf(item, kHubItemId));
  thread->setPost_link(platform::plainTextOf(item, kItemPostLink));
  thread->setCurrent_page(1);
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(thread);
  // A copy for the delayed callback, which runs after this call has returned and the caller's
  // reference may no longer be valid.
  const platform::IndexPath path = indexPath;
  platform::dispatchAfter(kReadColourDelay, platform::weakCallback(this, [path](ForumViewController& self) {
                            self.changeTitleColor(path);
                          }));
}

void ForumViewController::changeTitleColor(const platform::IndexPath& path) {
  auto cell = forumTableView_->cellForRowAtIndexPath(path);
  // The row may have been scrolled out of view during the delay, and then there is no cell to
  // recolour.
  if (!cell) return;
  if (auto title = std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(kRowTitleTag)))
    title->setTextColor(threadTitleColour(true));
}

// Opens the board of a tapped button. The button itself carries the data: its normal title is the
// board's name and its title for the disabled state is the board's id, so code filling a board
// button has to set both.
void ForumViewController::forumBtnClicked(platform::Control& sender) {
  auto* button = dynamic_cast<platform::Button*>(&sender);
  if (!button) return;
  auto board = std::make_shared<PostListViewController>();
  board->setForumName(button->titleForState(platform::ControlState::Normal));
  board->setForumId(button->titleForState(platform::ControlState::Disabled));
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(board);
}

}  // namespace vorn
