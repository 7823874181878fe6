/*
 * Shows a board's threads one page at a time. Taps, the page sheet, the type menu and pulls set
 * currentPage_ or listType_ where needed and go through send() with a Load kind; answered() then
 * treats the reply by that kind. Each send raises generation_, so an answer overtaken by a newer
 * load is not shown. A pulled page turn keeps the old rows in view until its answer, pushes the
 * new page in, and leaves the indicators to animationDidStop. setUpScreen has to run before the
 * rest, which uses the views it builds.
 */
#include "forum/boards/PostListViewController.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "forum/boards/ForumHotPostCell.h"
#include "forum/boards/NewsContentRefreshView.h"
#include "forum/thread/PostContentViewController.h"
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
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "ui/ButtonPr.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr char kPostListReloadPicture[] = "Other_Btn_Fresh.png";
constexpr char kPreviousPicture[] = "Forum_List_Btn_Left";
constexpr char kNextPicture[] = "Forum_List_Btn_Right";
constexpr char kTurnAnimationKey[] = "animation";
constexpr double kIndicatorHeight = 50;
constexpr double kReleaseDistance = 50;

}  // namespace

PostListViewController::~PostListViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  // A handle of 0 means no delayed refresh is waiting; refreshTriggered stores the handle and its
  // callback clears it.
  if (pendingRefresh_) platform::cancelDispatch(pendingRefresh_);
}

// ---- Building ---------------------------------------------------------------

void PostListViewController::setUpScreen() {
  // The order matters: the indicators go into the table, the loading and empty-list views are
  // centred on it, and the type controls sit in the top bar. The type menu is added after both
  // bars so that it opens above them.
  buildTable();
  buildTopBar();
  buildIndicators();
  buildPlaceholders();
  buildBottomBar();
  buildBoardButtons();
  addNotifications();
  buildTypeControls();
  addTypeBtn();
  // Page and type have to be set before send(), which takes the offset, the type and the request
  // tag from them.
  currentPage_ = 1;
  listType_ = 1;
  isLoading_ = true;
  postListLoadingView_->startAnimating();
  send(Load::First);
  if (isSystemSevenOrEight()) {
    topImg_ = platform::ImageView::create({0, -20, 320, 20});
    view()->addSubview(topImg_);
  }
}

void PostListViewController::buildTable() {
  auto self = std::static_pointer_cast<PostListViewController>(shared_from_this());
  // The table fills the space between the bars: 51 + 446 = 497 on a tall screen and 51 + 358 = 409
  // on others, the y positions buildBottomBar uses.
  postListTableView_ = platform::TableView::create({0, 51, 320, isTallScreen() ? 446.0 : 358.0}, platform::TableViewStyle::Plain);
  postListTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  postListTableView_->setBackgroundColor(Color::clear());
  postListTableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  postListTableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  postListTableView_->setHidden(true);
  view()->addSubview(postListTableView_);
  // The handler is stored with the table, which this controller owns, so it takes a weak pointer;
  // a strong one would form a cycle and the controller would never be destroyed.
  std::weak_ptr<PostListViewController> weak = self;
  addPullToRefreshWithActionHandler(postListTableView_, [weak] {
    platform::dispatchMain([weak] {
      if (auto screen = weak.lock()) screen->refreshTriggered();
    });
  });
  if (auto header = pullToRefreshController(*postListTableView_)) header->setWaitingAnimation(0);
}

void PostListViewController::buildTopBar() {
  TitleBar titleBar = makeTitleBar({}, std::static_pointer_cast<PostListViewController>(shared_from_this()),
                                    &PostListViewController::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  view()->addSubview(titlebgImage_);
  lab_title_ =
      makeLabel({63, 0, 180, 51}, {.fontSize = 19, .alignment = platform::TextAlignment::Center, .text = forumName_});
  lab_title_->setTextAlignment(platform::TextAlignment::Left);
  titlebgImage_->addSubview(lab_title_);
}

void PostListViewController::buildIndicators() {
  auto self = std::static_pointer_cast<PostListViewController>(shared_from_this());
  topRefreshView_ = NewsContentRefreshView::initWithFrame({0, -kIndicatorHeight, 320, kIndicatorHeight});
  topRefreshView_->setMySuperViewController(self);
  postListTableView_->addSubview(topRefreshView_);
  // Starts in the same place as the upper indicator, out of sight above the first row.
  // scrollViewWillBeginDragging moves it below the rows once the content height is known.
  bottomRefreshView_ = NewsContentRefreshView::initWithFrame({0, -kIndicatorHeight, 320, kIndicatorHeight});
  bottomRefreshView_->setMySuperViewController(self);
  bottomRefreshView_->setRefreshImgType(kPullPictureDown);
  bottomRefreshView_->setRefreshLblType(kPullLabelPullNext);
  postListTableView_->addSubview(bottomRefreshView_);
}

void PostListViewController::buildPlaceholders() {
  postListLoadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  postListLoadingView_->setCenter(postListTableView_->center());
  postListLoadingView_->setHidesWhenStopped(true);
  view()->addSubview(postListLoadingView_);

  refresh_btn_ = makeCustomButton({125, isTallScreen() ? 219.0 : 175.0, 70, 70});
  refresh_btn_->setImage(platform::Image::imageNamed(kPostListReloadPicture), platform::ControlState::Normal);
  // A retry asks for whatever currentPage_ holds. stepPage changes that before the load, so after
  // a failed step the button fetches the page the user wanted, not the one left behind.
  refresh_btn_->addTarget(std::static_pointer_cast<PostListViewController>(shared_from_this()),
                          &PostListViewController::getPostListData, platform::ControlEvent::TouchUpInside);
  refresh_btn_->setHidden(true);
  view()->addSubview(refresh_btn_);
  refreshLal_ = makeLabel({0, isTallScreen() ? 287.0 : 243.0, 320, 17},
                          {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kRefreshViewText});
  refreshLal_->setHidden(true);
  view()->addSubview(refreshLal_);

  noPostNotifyLbl_ =
      makeLabel({0, 0, 320, 16}, {.fontSize = 14, .alignment = platform::TextAlignment::Center, .text = kNoPostsText});
  noPostNotifyLbl_->setCenter(postListTableView_->center());
  noPostNotifyLbl_->setHidden(true);
  view()->addSubview(noPostNotifyLbl_);
}

void PostListViewController::buildBottomBar() {
  auto self = std::static_pointer_cast<PostListViewController>(shared_from_this());
  bottombgImage_ = platform::ImageView::create({0, isTallScreen() ? 497.0 : 409.0, 320, 51});
  bottombgImage_->setUserInteractionEnabled(true);
  view()->addSubview(bottombgImage_);

  // The tag, not the button, tells stepPage the direction. Both buttons start disabled, and
  // answered() enables them with the first answer that is not null, so no step is taken against
  // the initial page count.
  const auto pageButton = [&](double x, int tag, const char* picture) {
    auto button = makeCustomButton({x, 5, 40, 40});
    button->setTag(tag);
    button->setImage(platform::Image::imageNamed(picture), platform::ControlState::Normal);
    button->addTarget(self, &PostListViewController::pageBtnClicked, platform::ControlEvent::TouchUpInside);
    button->setEnabled(false);
    bottombgImage_->addSubview(button);
    return button;
  };
  previousBtn_ = pageButton(140, kPreviousPageTag, kPreviousPicture);
  nextBtn_ = pageButton(270, kNextPageTag, kNextPicture);

  btn_city_ = makeCustomButton({190, 10, 70, 30});
  btn_city_->addTarget(self, &PostListViewController::pageTitleClicked, platform::ControlEvent::TouchUpInside);
  btn_city_->setEnabled(false);
  bottombgImage_->addSubview(btn_city_);
  pageLbl_ = makeLabel(
      {0, 0, 70, 30},
      {.fontSize = 14, .alignment = platform::TextAlignment::Center, .text = platform::format(kPageLabelFormat, 1, 1)});
  btn_city_->addSubview(pageLbl_);
}

// Expects the screen to be built: the views are used unchecked, apart from topImg_, which
// setUpScreen creates just on some systems.
void PostListViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  if (topImg_) paintTitleBar(*topImg_);
  paintTitleBar(*titlebgImage_);
  lab_title_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  btn_back_->setAlpha(day ? 1.0 : 0.5);
  refresh_btn_->setAlpha(day ? 1.0 : 0.6);
  const Color quiet = day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130);
  refreshLal_->setTextColor(quiet);
  noPostNotifyLbl_->setTextColor(quiet);
  pageLbl_->setTextColor(quiet);
  bottombgImage_->setBackgroundColor(day ? Color::rgb255(250, 250, 250) : Color::rgb255(49, 50, 55));
  previousBtn_->setAlpha(day ? 1.0 : 0.6);
  nextBtn_->setAlpha(day ? 1.0 : 0.6);
  paintBoardButtons(day);
  const platform::Size size = btn_city_->frame().size;
  if (day) {
    setBtnNormal(*btn_city_, size, 236 / 255.f, 236 / 255.f, 236 / 255.f, 1);
    setBtnHighlighted(*btn_city_, size, 223 / 255.f, 223 / 255.f, 223 / 255.f, 1);
  } else {
    setBtnNormal(*btn_city_, size, 41 / 255.f, 44 / 255.f, 45 / 255.f, 1);
    setBtnHighlighted(*btn_city_, size, 36 / 255.f, 37 / 255.f, 41 / 255.f, 1);
  }
  paintTypeControls();
}

// ---- Loads ------------------------------------------------------------------

int PostListViewController::requestTag() const {
  // Joins type and page as digits: type 2, page 13 gives 213. A one-digit type keeps the numbers
  // distinct; with two-digit types, type 1 page 12 and type 11 page 2 would both give 112.
  return static_cast<int>(platform::intValueOf(platform::Value(platform::format("%d%d", listType_, currentPage_))));
}

// Loads currentPage_ from a blank screen: the old rows and any failure or empty-list message are
// hidden and the spinner runs. Callers set page, type and isBackingPrevious_ first; the table
// comes back in showPage.
void PostListViewController::getPostListData() {
  isLoading_ = true;
  postListLoadingView_->startAnimating();
  postListTableView_->setHidden(true);
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
  noPostNotifyLbl_->setHidden(true);
  send(Load::Page);
}

// Fetches the page the callers have just lowered to totalPage_. Its own Load kind matters:
// applyThreadCount lowers the page for Load::Page but not for Load::Last, so a count that keeps
// shrinking cannot set off one reload after another.
void PostListViewController::GetLastPostListInfo() {
  isLoading_ = true;
  postListLoadingView_->startAnimating();
  postListTableView_->setHidden(true);
  send(Load::Last);
}

// Leaves the table visible and the spinner off, since the pulled indicator already shows the
// loading state and the push needs the old rows. The tag travels with the request so that
// answered() knows which way to push.
void PostListViewController::getPostListDataWithAnimationTag(int tag) {
  isLoading_ = true;
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
  noPostNotifyLbl_->setHidden(true);
  send(Load::Turn, tag);
}

void PostListViewController::refreshTriggered() {
  // A second pull within the delay replaces the first, so one refresh is sent, counted from the
  // last pull.
  if (pendingRefresh_) platform::cancelDispatch(pendingRefresh_);
  pendingRefresh_ = platform::dispatchAfter(kPostListRefreshDelaySeconds, platform::weakCallback(this, [](PostListViewController& self) {
                                              self.pendingRefresh_ = 0;
                                              self.refreshWithDelay();
                                            }));
}

void PostListViewController::refreshWithDelay() {
  // With a load already running nothing is sent, but the header still has to be told to finish, or
  // it would go on showing its refresh.
  if (isLoading_) {
    if (auto header = pullToRefreshController(*postListTableView_)) header->didFinishRefresh();
    return;
  }
  // A refreshed list opens at its start, even if the page was reached by going back.
  isBackingPrevious_ = false;
  isLoading_ = true;
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
  send(Load::Refresh);
}

void PostListViewController::send(Load load, int turnTag) {
  // Tag and generation are taken now and compared with the current values when the answer comes.
  // The generation is needed besides the tag because two loads of the same page and type, such as
  // a retry and a refresh, share a tag.
  const int tag = requestTag();
  const unsigned generation = ++generation_;
  // The offset counts threads, not pages: page 1 asks from 0, and page 3 from 3 * kPostsPerPage -
  // kPostsPerPage, which is two full pages in.
  const auto parameters = requestParameters({{"forumId", forumId_},
                                             {"type", std::to_string(listType_)},
                                             {"limit", std::to_string(kPostsPerPage)},
                                             {"offset", std::to_string(currentPage_ * kPostsPerPage - kPostsPerPage)},
                                             {"ver", AppDelegate::getCurrentVersion()},
                                             {"uid", UserData::userDataInit().getUserIDForRequest()}});
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Forum, kPostListPath), parameters, {.needAlert = true}, tag,
                        platform::weakCallback(this, [load, tag, generation, turnTag](PostListViewController& self,
                                                                                     const ApiAnswer& answer, int,
                                                                                     const std::optional<ApiError>&) {
                          self.answered(load, tag, generation, turnTag, answer);
                        }));
}

void PostListViewController::answered(Load load, int tag, unsigned generation, int turnTag,
                                      const ApiAnswer& answer) {
  // Keeps the controller alive to the end of this method, whatever the calls below let go of.
  auto protector = shared_from_this();
  const bool turn = load == Load::Turn;
  // An answer for another list type or page, or of a load sent before the
  // latest one, is dropped; a page turn's inset still goes back.
  if (tag != requestTag() || generation != generation_) {
    if (turn) postListTableView_->setContentInset({});
    return;
  }
  // After a turn back isLoading_ stays true for the settle time, so
  // scrollViewWillBeginDecelerating goes on stopping momentum and refreshWithDelay sends nothing
  // until the page has come to rest.
  if (turn && turnTag == kPreviousPageTag) {
    platform::dispatchAfter(kBackTurnSettleSeconds,
                  platform::weakCallback(this, [](PostListViewController& self) { self.stopLoading(); }));
  } else {
    isLoading_ = false;
  }
  // A turn never started the spinner, so there is none to stop.
  if (!turn) postListLoadingView_->stopAnimating();
  if (auto header = pullToRefreshController(*postListTableView_)) header->didFinishRefresh();

  const auto parsed = parsedAnswer(answer);
  // A null answer is a failed load. A page load or a turn shows the retry button every time,
  // because the wanted page is not there; the other kinds show it just when the list is empty, so
  // a failed refresh leaves the rows in place. A failed turn also hides the old page's rows, which
  // no longer match currentPage_.
  if (answer.is_null()) {
    const bool always = load == Load::Page || turn;
    if (always || platform::countOf(postListArr_) == 0) {
      refresh_btn_->setHidden(false);
      refreshLal_->setHidden(false);
    }
    if (turn) {
      postListTableView_->setHidden(true);
      postListTableView_->setContentInset({});
    }
    return;
  }
  // The push goes on the layer before showPage replaces the rows, so that it runs from the old
  // page to the new one.
  if (turn) startPageTurn(turnTag);
  previousBtn_->setEnabled(true);
  nextBtn_->setEnabled(true);
  if (load == Load::First || load == Load::Page || turn) btn_city_->setEnabled(true);
  if (load == Load::Last) {
    refresh_btn_->setHidden(true);
    refreshLal_->setHidden(true);
  }
  // Only what the list reads is kept: the rest of a large answer goes with it.
  postListDicInfo_ = membersOf(parsed, {"noperm", "threadNum", "favorites", "posts"});
  // The first list the screen takes reads the favourite state, whichever load
  // brought it: a reload asked for on the way in (a thread deleted on another
  // screen) supersedes the opening load, whose answer is then dropped.
  if (!favouriteStateTaken_) {
    favouriteStateTaken_ = true;
    takeFavouriteState(postListDicInfo_);
  }

  if (platform::intValueOf(postListDicInfo_, "noperm") == 1 && !turn) applyClosedBoard();
  // False means that the page asked for is past the end and a load of the last page is already on
  // its way. Stopping here keeps the out-of-range page's posts off the screen.
  if (platform::hasKey(postListDicInfo_, "threadNum") && !applyThreadCount(load)) return;

  const platform::Value& posts = platform::valueFor(postListDicInfo_, "posts");
  // A missing or malformed list becomes an empty one, which together with hasPostList_ brings up
  // the empty-list message in numberOfRowsInSection.
  postListArr_ = posts.is_array() ? posts : platform::Value::array();
  hasPostList_ = true;
  showPage();
  // Takes back the room that was made for the pulled indicator while it was loading.
  if (turn) postListTableView_->setContentInset({});
}

// Leaves a board without permission with a single page and both indicators blank, so there is
// nothing to turn to; pull-to-refresh stays on so that the user can ask again.
void PostListViewController::applyClosedBoard() {
  totalPage_ = 1;
  topRefreshView_->setHidden(true);
  setShowsPullToRefresh(*postListTableView_, true);
  for (const auto& indicator : {topRefreshView_, bottomRefreshView_}) {
    indicator->setRefreshImgType(kPullPictureNone);
    indicator->setRefreshLblType(kPullLabelNone);
  }
  updatePageLabel();
  noPostNotifyLbl_->setText(kClosedBoardText);
}

// Derives the page count from threadNum and brings the page label and indicators into line with
// it. Returns false when it has started another load in place of the current answer.
bool PostListViewController::applyThreadCount(Load load) {
  noPostNotifyLbl_->setText(kNoPostsText);
  const long long threads = platform::intValueOf(postListDicInfo_, "threadNum");
  // Rounds up, with at least one page: if a page held 20 threads, 40 would give 2 pages, 41 would
  // give 3, and 0 would still give 1.
  totalPage_ = static_cast<int>(std::max(1LL, threads / kPostsPerPage + (threads % kPostsPerPage ? 1 : 0)));
  // During a turn the indicators are left alone; animationDidStop sets them once the push is over.
  if (load == Load::Turn) {
    updatePageLabel();
    return true;
  }
  setUpperIndicatorForPage();
  // Threads may have gone since the count was last read. If page 6 was asked for and 5 pages are
  // left, currentPage_ becomes 5 and that page is loaded instead.
  if (load == Load::Page && currentPage_ > totalPage_) {
    currentPage_ = totalPage_;
    GetLastPostListInfo();
    return false;
  }
  setLowerIndicatorResting();
  updatePageLabel();
  return true;
}

// Pull-to-refresh and the upper indicator both use the space above the first row, so one is
// switched off when the other is on: refresh on page 1, the previous page elsewhere.
void PostListViewController::setUpperIndicatorForPage() {
  if (currentPage_ == 1) {
    topRefreshView_->setHidden(true);
    setShowsPullToRefresh(*postListTableView_, true);
    topRefreshView_->setRefreshImgType(kPullPictureNone);
    topRefreshView_->setRefreshLblType(kPullLabelNone);
  } else {
    topRefreshView_->setHidden(false);
    setShowsPullToRefresh(*postListTableView_, false);
  }
}

// A single page shows no text at all, the last of several says that it is the last, and the others
// invite a pull. The test for one page comes first because page 1 of 1 would also pass as the last
// page.
void PostListViewController::setLowerIndicatorResting() {
  if (totalPage_ == 1) {
    bottomRefreshView_->setRefreshImgType(kPullPictureNone);
    bottomRefreshView_->setRefreshLblType(kPullLabelNone);
  } else if (currentPage_ == totalPage_) {
    bottomRefreshView_->setRefreshImgType(kPullPictureNone);
    bottomRefreshView_->setRefreshLblType(kPullLabelLastPage);
  } else {
    bottomRefreshView_->setRefreshImgType(kPullPictureDown);
    bottomRefreshView_->setRefreshLblType(kPullLabelPullNext);
  }
}

// The previous page shows its end, any other its start. The end is measured
// on the page just arrived: the page left behind may be shorter (the last one).
void PostListViewController::showPage() {
  auto& table = *postListTableView_;
  table.setHidden(false);
  table.reloadData();
  // Lays the new rows out now, so that the height read below is the new page's and not the old
  // one's.
  table.layoutIfNeeded();
  // With 900 points of rows in a 446-point table the end is at 454. Rows shorter than the table
  // would give a negative offset, so the result is held at 0.
  const double end = std::max(0.0, table.contentSize().height - table.bounds().height());
  table.setContentOffset({0, isBackingPrevious_ ? end : 0});
}

// The next page comes in from below and the previous one from above, matching the end that was
// pulled. As the transition's delegate this controller gets animationDidStop when the push ends.
void PostListViewController::startPageTurn(int turnTag) {
  auto transition = platform::Animation::transition(
      platform::kTransitionPush,
      turnTag == kNextPageTag ? platform::kTransitionFromTop : platform::kTransitionFromBottom);
  transition->duration = kPageTurnSeconds;
  transition->timing = platform::TimingFunction::EaseInOut;
  transition->delegate = std::static_pointer_cast<PostListViewController>(shared_from_this());
  postListTableView_->layer().addAnimation(transition, kTurnAnimationKey);
}

void PostListViewController::animationDidStop(platform::Animation&, bool finished) {
  // An interrupted push settles nothing.
  if (!finished) return;
  if (currentPage_ == 1) {
    topRefreshView_->setHidden(true);
    setShowsPullToRefresh(*postListTableView_, true);
    topRefreshView_->setRefreshImgType(kPullPictureNone);
    topRefreshView_->setRefreshLblType(kPullLabelNone);
  } else {
    topRefreshView_->setHidden(false);
    setShowsPullToRefresh(*postListTableView_, false);
  }
  if (totalPage_ == 1) {
    bottomRefreshView_->setRefreshImgType(kPullPictureNone);
    bottomRefreshView_->setRefreshLblType(kPullLabelNone);
  } else if (currentPage_ == totalPage_) {
    bottomRefreshView_->setRefreshImgType(kPullPictureNone);
    bottomRefreshView_->setRefreshLblType(kPullLabelLastPage);
  } else if (currentPage_ > totalPage_) {
    // A turn does not check its page against the new count in applyThreadCount, so it happens
    // here, after the push. Turning from 5 to 6 when the answer reports 5 pages gives 6 > 5, and
    // page 5 is loaded.
    currentPage_ = totalPage_;
    GetLastPostListInfo();
  } else {
    // Between the first and last page both ends are reset, which also clears the loading state
    // that the pull left on one of them.
    topRefreshView_->setRefreshImgType(kPullPictureUp);
    topRefreshView_->setRefreshLblType(kPullLabelPullPrevious);
    bottomRefreshView_->setRefreshImgType(kPullPictureDown);
    bottomRefreshView_->setRefreshLblType(kPullLabelPullNext);
  }
}

// ---- Turning pages ----------------------------------------------------------

void PostListViewController::updatePageLabel() {
  pageLbl_->setText(platform::format(kPageLabelFormat, currentPage_, totalPage_));
}

// Moves currentPage_ one page, or explains why it can't, and returns whether a load should follow.
// It is shared by taps and pulls, so the limits are checked in one place. The page and its label
// change before the answer arrives.
bool PostListViewController::stepPage(int tag) {
  if (tag == kPreviousPageTag) {
    if (currentPage_ == 1) {
      showNotice(totalPage_ == 1 ? kOnlyOnePage : kFirstPageNotice);
      return false;
    }
    --currentPage_;
    // Makes showPage open the previous page at its end, so that reading backwards carries on from
    // where the user was.
    isBackingPrevious_ = true;
  } else if (tag == kNextPageTag) {
    if (currentPage_ == totalPage_) {
      showNotice(totalPage_ == 1 ? kOnlyOnePage : kLastPageNotice);
      return false;
    }
    ++currentPage_;
    isBackingPrevious_ = false;
  } else {
    return false;
  }
  updatePageLabel();
  postListTableView_->setScrollEnabled(true);
  return true;
}

void PostListViewController::pageBtnClicked(platform::Control& sender) {
  if (stepPage(static_cast<int>(sender.tag()))) getPostListData();
}

void PostListViewController::pageBtnClickedWithAnimationTag(int tag) {
  if (stepPage(tag)) getPostListDataWithAnimationTag(tag);
}

void PostListViewController::pageTitleClicked() {
  auto app = AppDelegate::sharedAppDelegate();
  // The sheet is shown in the window, above the bars, so without a window it is not built.
  if (!app || !app->window()) return;
  auto sheet = PostPageSelectView::initWithDelegate(
      std::static_pointer_cast<PostListViewController>(shared_from_this()));
  sheet->setCurrentPage(currentPage_);
  sheet->showInView(app->window());
}

// One row per page; totalPage_ is kept at 1 or more, so the sheet is not empty.
int PostListViewController::numberOfRowsInComponent(PostPageSelectView&, int) { return totalPage_; }

void PostListViewController::dismissWithSelectPage(PostPageSelectView&, int page) {
  // Choosing the page already shown loads nothing. Any other number goes into currentPage_ as it
  // is, so the sheet has to count pages from 1, as this class does.
  if (page == currentPage_) return;
  currentPage_ = page;
  updatePageLabel();
  isBackingPrevious_ = false;
  getPostListData();
}

void PostListViewController::showNotice(const std::string& text) {
  // One notice at a time: repeated taps at the first or last page are ignored until hudWasHidden
  // clears HUD_. Without that reset no later notice would appear.
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(view(), text, kPageNoticeSeconds,
                                               std::static_pointer_cast<PostListViewController>(shared_from_this()));
}

void PostListViewController::hudWasHidden(platform::ProgressHud&) {
  if (HUD_) HUD_->removeFromSuperview();
  HUD_.reset();
}

void PostListViewController::doBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

void PostListViewController::viewWillAppear(bool animated) {
  ThemedScreen::viewWillAppear(animated);
  auto app = AppDelegate::sharedAppDelegate();
  // Another screen can ask for a reload by raising this flag. It is lowered once the load is sent,
  // so coming back again does not reload a second time.
  if (app && app->forumFlow().shouRefreshPostList()) {
    getPostListData();
    app->forumFlow().setShouRefreshPostList(false);
  }
  if (topImg_) topImg_->setHidden(false);
}

// ---- Rows -------------------------------------------------------------------

int PostListViewController::numberOfRowsInSection(platform::TableView&, int) {
  const int rows = static_cast<int>(platform::countOf(postListArr_));
  // Also switches the empty-list message, as each reload asks for the row count. hasPostList_
  // keeps the message away until a list has arrived; before that, zero rows just means still
  // loading. An empty list has no next page to pull for, so the lower indicator goes too.
  if (hasPostList_ && rows == 0) {
    noPostNotifyLbl_->setHidden(false);
    bottomRefreshView_->setHidden(true);
  } else {
    noPostNotifyLbl_->setHidden(true);
    bottomRefreshView_->setHidden(false);
  }
  return rows;
}

std::shared_ptr<platform::TableViewCell> PostListViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ForumHotPostCell>(tableView.dequeueReusableCellWithIdentifier(kPostListCellIdentifier));
  if (!cell) cell = ForumHotPostCell::initWithStyle(platform::TableViewCellStyle::Default, kPostListCellIdentifier);
  // A row outside the current list gets a cell without new content instead of a read past the end.
  if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < platform::countOf(postListArr_)) {
    cell->setListType(listType_);
    cell->setModel(platform::valueAt(postListArr_, static_cast<std::size_t>(indexPath.row)));
  }
  return cell;
}

double PostListViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kPostListRowHeight;
}

void PostListViewController::didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) {
  const platform::Value& item = platform::valueAt(postListArr_, static_cast<std::size_t>(indexPath.row));
  tableView.deselectRowAtIndexPath(indexPath, false);
  // An entry that is not an object has no thread to open, so the tap ends with the row deselected.
  if (!item.is_object()) return;
  auto thread = std::make_shared<PostContentViewController>();
  thread->setPost_Id(platform::plainTextOf(item, kItemPostId));
  thread->setPost_link(platform::plainTextOf(item, kItemPostLink));
  thread->setCurrent_page(1);
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(thread);
  // The strip above the top bar is hidden while the thread is open; viewWillAppear brings it back.
  if (topImg_) topImg_->setHidden(true);
  tableView.reloadRowsAtIndexPaths({indexPath}, platform::TableViewRowAnimation::None);
}

// ---- Pulling past either end ------------------------------------------------

void PostListViewController::scrollViewWillBeginDragging(platform::ScrollView& scrollView) {
  // Puts the lower indicator under the last row, or under the visible area when the rows don't
  // fill it, so that a short page doesn't show it at rest. It is done at each drag because the
  // content height differs from page to page.
  const double y = std::max(scrollView.contentSize().height, scrollView.frame().height());
  bottomRefreshView_->setFrame({0, y, 320, kIndicatorHeight});
}

void PostListViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (&scrollView != postListTableView_.get()) return;
  const double offset = scrollView.contentOffset().y;
  // The upper label follows the finger until a turn has started. From then on the loading state
  // has to stay, since the inset change and later scrolling come through here too.
  if (topRefreshView_->imgType() != kPullPictureLoading) {
    if (currentPage_ == 1) {
      topRefreshView_->setHidden(true);
      topRefreshView_->setRefreshImgType(kPullPictureNone);
      topRefreshView_->setRefreshLblType(kPullLabelNone);
    } else {
      topRefreshView_->setHidden(false);
      topRefreshView_->setRefreshImgType(kPullPictureUp);
      // Above the first row the offset is negative: at -30 the label asks for more pull, at -50 or
      // beyond it offers the release that toPreviousPage acts on.
      topRefreshView_->setRefreshLblType(offset <= -kReleaseDistance ? kPullLabelReleasePrevious
                                                                     : kPullLabelPullPrevious);
    }
  } else if (currentPage_ != 1) {
    topRefreshView_->setHidden(false);
  }
  if (totalPage_ == 1) {
    bottomRefreshView_->setRefreshImgType(kPullPictureNone);
    bottomRefreshView_->setRefreshLblType(kPullLabelNone);
  } else if (currentPage_ == totalPage_) {
    bottomRefreshView_->setRefreshImgType(kPullPictureNone);
    bottomRefreshView_->setRefreshLblType(kPullLabelLastPage);
  } else if (bottomRefreshView_->imgType() != kPullPictureLoading) {
    // True once the list is pulled 50 points past its end. With 900 points of rows in a 446-point
    // view the end is at 454, and at offset 504 the sum is 900 - 504 + 50 = 446, which just meets
    // the limit.
    const bool pulledFar =
        scrollView.contentSize().height - offset + kReleaseDistance <= scrollView.bounds().height();
    bottomRefreshView_->setRefreshImgType(kPullPictureDown);
    bottomRefreshView_->setRefreshLblType(pulledFar ? kPullLabelReleaseNext : kPullLabelPullNext);
  }
}

void PostListViewController::scrollViewDidEndDragging(platform::ScrollView&, bool) {
  auto protector = shared_from_this();
  // Both are asked without checking which end was pulled, since each one acts just in its own
  // release state.
  topRefreshView_->toPreviousPage();
  bottomRefreshView_->toNextPage();
}

// While a page loads the list's momentum stops where the finger left it.
void PostListViewController::scrollViewWillBeginDecelerating(platform::ScrollView& scrollView) {
  if (!isLoading_) return;
  const platform::Point offset = scrollView.contentOffset();
  // The offset is moved one point away and back without animation, so that both calls are real
  // changes and the list ends exactly where it was. A turn started at the end of the drag has
  // already set isLoading_, which is what lets this run.
  scrollView.setContentOffset({offset.x - 1, offset.y - 1}, false);
  scrollView.setContentOffset(offset, false);
}

}  // namespace vorn
