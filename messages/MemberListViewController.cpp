/*
 * Runs a paged member list whose title, path, record keys and empty texts come from kind_.
 * setUpScreen builds the views and asks for page 1; a drag past the end asks for later pages
 * through getMore. isLoading_ admits one page load at a time, and iOffset_ is the next page to ask
 * for. Follow requests are tracked by member id, not by row, because members_ can be replaced
 * while one is out. HUD_ is one slot shared by notices and follow progress, and hudWasHidden frees
 * it.
 */
#include "messages/MemberListViewController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/LoginGate.h"
#include "core/ParentViewController.h"
#include "core/ScreenOpeners.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "messages/FollowService.h"
#include "messages/LoadMoreView.h"
#include "messages/MemberRowCell.h"
#include "messages/MessageConfirmations.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// Sent as "myuid" when nobody is signed in.
constexpr char kSignedOutUid[] = "0";
// A drag this far past the end asks for the next page.
constexpr double kMoreTriggerDistance = 10;

}  // namespace

MemberListViewController::MemberListViewController(const MemberListKind& kind) : kind_(kind) {}

// Removes the observer under the same pointer that setUpScreen registered. Pending answers and
// delayed calls are wrapped in weakCallback or hold a weak_ptr.
MemberListViewController::~MemberListViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

// ---- Building ------------------------------------------------------------------

void MemberListViewController::setUpScreen() {
  platform::NotificationCenter::defaultCenter().addObserver(
      static_cast<const void*>(this), kChangeAttentionStatus,
      platform::weakCallback(this, [](MemberListViewController& self, const platform::Notification& notification) {
        self.changeAttentionStatus(notification);
      }));
  buildTopBar();
  buildTable();
  buildPlaceholders();
  // The state is reset before the first request, because getUserListData returns at once while
  // isLoading_ is set. The views have to exist by then too, since the spinner starts here and the
  // answer uses the table.
  iOffset_ = 1;
  isLoading_ = false;
  lastFlag_ = false;
  clickCellIndex_ = 0;
  loadingView_->startAnimating();
  getUserListData();
}

void MemberListViewController::buildTopBar() {
  // shared_from_this needs an owning shared_ptr, so the build methods cannot be called from the
  // constructor.
  auto self = std::static_pointer_cast<MemberListViewController>(shared_from_this());
  TitleBar bar = makeTitleBar({.title = kind_.title, .titleWidth = 170}, self, &MemberListViewController::doBack);
  titlebgImage_ = bar.bar;
  btn_back_ = bar.backButton;
  lab_title_ = bar.title;
  view()->addSubview(titlebgImage_);
}

void MemberListViewController::buildTable() {
  auto self = std::static_pointer_cast<MemberListViewController>(shared_from_this());
  // The table is 88 points higher on a tall screen, 497 against 409.
  tableView_ = platform::TableView::create({0, kTitleBarHeight, 320, isTallScreen() ? 497.0 : 409.0});
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(Color::clear());
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  // The table keeps the pull handler and this screen keeps the table, so a strong pointer in the
  // handler would form a cycle and neither would be freed.
  std::weak_ptr<MemberListViewController> weak = self;
  addPullToRefreshWithActionHandler(tableView_, [weak] {
    platform::dispatchMain([weak] {
      if (auto list = weak.lock()) list->refreshTriggered();
    });
  });
  if (auto header = pullToRefreshController(*tableView_)) header->setWaitingAnimation(0);

  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
  // Starting and stopping the spinner therefore also shows and hides it, and the answer handlers
  // need no separate call for that.
  loadingView_->setHidesWhenStopped(true);
  loadingView_->setCenter(view()->center());
  view()->addSubview(loadingView_);
}

void MemberListViewController::buildPlaceholders() {
  auto self = std::static_pointer_cast<MemberListViewController>(shared_from_this());
  // Half of the 88 points a tall screen adds to the table, so the placeholders keep their place
  // relative to its middle. The reload button, for one, moves from y 185 to 229.
  const double lower = isTallScreen() ? 44 : 0;
  refresh_btn_ = makeCustomButton({125, 185 + lower, 70, 70}, {.picture = kReloadPicture}, self,
                                  &MemberListViewController::refreshCilked);
  refresh_btn_->setBackgroundColor(Color::clear());
  refresh_btn_->setHidden(true);
  view()->addSubview(refresh_btn_);
  refreshLal_ = makeLabel({113, 253 + lower, 100, 15}, {.fontSize = 15,
                                                         .alignment = platform::TextAlignment::Center,
                                                         .text = kReloadTitle,
                                                         .textColor = Color::rgb255(159, 159, 159)});
  refreshLal_->setHidden(true);
  view()->addSubview(refreshLal_);
  // Made without a text: firstPageAnswered picks one once it knows whether the list is the
  // signed-in member's own.
  lab_empty_ = makeLabel({0, 220 + lower, 320, 17}, {.fontSize = 15,
                                                      .alignment = platform::TextAlignment::Center,
                                                      .textColor = Color::rgb255(154, 154, 154)});
  lab_empty_->setNumberOfLines(1);
  lab_empty_->setHidden(true);
  view()->addSubview(lab_empty_);
}

void MemberListViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  // The null checks below let a theme change arrive before setUpScreen has made the views.
  const bool day = isDayTheme();
  view()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  if (titlebgImage_) paintTitleBar(*titlebgImage_);
  if (lab_title_) lab_title_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  if (btn_back_) btn_back_->setAlpha(day ? 1.0 : 0.5);
  if (refresh_btn_) refresh_btn_->setAlpha(day ? 1.0 : 0.6);
}

// ---- Pages ---------------------------------------------------------------------

void MemberListViewController::requestPage(int page, bool first) {
  auto& user = UserData::userDataInit();
  // "offset" carries a page number and not a count of rows: the second page sends 2, whatever the
  // page size.
  const auto parameters = requestParameters({{"uid", userID_},
                                             {"offset", std::to_string(page)},
                                             {"limit", std::to_string(kMemberListPageSize)},
                                             {"ver", AppDelegate::getCurrentVersion()},
                                             {"myuid", user.checkLogin() ? user.getUserID() : kSignedOutUid}});
  // The cache is neither read nor written, so a refresh asks the server again. Both handlers judge
  // failure by a null answer; the error argument is not used.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kind_.path), parameters,
                        {.loadCache = false, .saveCache = false, .needAlert = first},
                        platform::weakCallback(this, [first](MemberListViewController& self,
                                                             const ApiAnswer& answer,
                                                             const std::optional<ApiError>&) {
                          if (first) self.firstPageAnswered(answer);
                          else self.nextPageAnswered(answer);
                        }));
}

// Serves the first load, a pull and the reload button alike, so each of them starts again from
// page 1.
void MemberListViewController::getUserListData() {
  if (isLoading_) return;
  isLoading_ = true;
  requestPage(1, true);
}

// A pull while a page is on its way is dropped, and its header closes at once.
void MemberListViewController::refreshTriggered() {
  if (isLoading_) {
    if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
    return;
  }
  // isLoading_ is still false during this delay, so a drag can start loading the next page
  // meanwhile. Hence the second check, which then only closes the header.
  platform::dispatchAfter(kMemberListRefreshDelay, platform::weakCallback(this, [](MemberListViewController& self) {
                            if (!self.isLoading_) return self.getUserListData();
                            if (auto header = pullToRefreshController(*self.tableView_)) header->didFinishRefresh();
                          }));
}

// The reload button and its label go away while the request runs; another null answer brings them
// back.
void MemberListViewController::refreshCilked() {
  refresh_btn_->setHidden(true);
  refreshLal_->setHidden(true);
  loadingView_->startAnimating();
  getUserListData();
}

void MemberListViewController::firstPageAnswered(const ApiAnswer& answer) {
  // The header, the spinner and the loading flag are settled before any return below, so a failed
  // answer cannot block the next request.
  if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
  loadingView_->stopAnimating();
  isLoading_ = false;
  // No answer at all offers the reload button and leaves the rows already loaded as they were.
  if (answer.is_null()) {
    refresh_btn_->setHidden(false);
    refreshLal_->setHidden(false);
    return;
  }
  const auto parsed = parsedAnswer(answer);
  const platform::Value& record = dictionaryOrEmpty(parsed);
  // Any status but 1 shows the server's message and keeps the old rows and page number.
  if (platform::plainTextOf(record, "status") != "1") return showListNotice(record);
  const platform::Value& list = platform::valueFor(record, kind_.listKey);
  // A list that is missing or of another type counts as empty, so members_ stays an array for the
  // row methods.
  members_ = list.is_array() ? list : platform::Value::array();
  // Page 1 has just been taken, also after a refresh of a longer list, so paging goes on from 2.
  iOffset_ = 2;
  // A page that is not full is the last. If the page size were 20, 19 members would end the list,
  // while exactly 20 would allow one more request, which may bring none.
  lastFlag_ = members_.size() < static_cast<std::size_t>(kMemberListPageSize);
  // The footer is made by the first getMore, so it may not exist yet.
  if (loadMoreView_) loadMoreView_->setHasMore(!lastFlag_);
  auto& user = UserData::userDataInit();
  const bool own = user.checkLogin() && userID_ == user.getUserID();
  lab_empty_->setText(own ? kind_.ownEmptyText : kind_.otherEmptyText);
  lab_empty_->setHidden(!members_.empty());
  tableView_->reloadData();
}

void MemberListViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (&scrollView != tableView_.get()) return;
  const double height = scrollView.frame().height();
  // How far the visible bottom is past the end of the content. With a height of 409 and content of
  // 1000, an offset of 600 gives 9 and asks for nothing; 602 gives 11 and does. Content shorter
  // than the table counts as the table's height, so a short list has to be dragged just as far.
  const double past = scrollView.contentOffset().y + height - std::max(scrollView.contentSize().height, height);
  // isDragging keeps offsets set by code while nobody drags, such as the one in nextPageAnswered,
  // from asking for a page. An empty list never pages; it can only be refreshed.
  if (past > kMoreTriggerDistance && !isLoading_ && !lastFlag_ && !members_.empty() &&
      (!loadMoreView_ || loadMoreView_->hasMore()) && scrollView.isDragging())
    getMore();
}

void MemberListViewController::getMore() {
  if (isLoading_) return;
  // Set before the delay below and not when the request leaves, so that further scroll events or a
  // pull cannot start a second load in between.
  isLoading_ = true;
  if (!loadMoreView_) {
    loadMoreView_ = LoadMoreView::initWithFrame({});
    tableView_->addSubview(loadMoreView_);
  }
  placeFooter();
  loadMoreView_->startAnimation();
  // The inset makes room below the last row, so the footer stays in view while the page loads.
  tableView_->setContentInset({0, 0, kLoadMoreHeight, 0});
  // iOffset_ is read when the delay ends. It cannot have moved, since both answer handlers that
  // change it follow a load and isLoading_ bars another.
  platform::dispatchAfter(kMemberListMoreDelay, platform::weakCallback(this, [](MemberListViewController& self) {
                            self.requestPage(self.iOffset_, false);
                          }));
}

void MemberListViewController::nextPageAnswered(const ApiAnswer& answer) {
  loadingView_->stopAnimating();
  if (loadMoreView_) loadMoreView_->stopAnimation();
  tableView_->setContentInset({});
  isLoading_ = false;
  const platform::Point offset = tableView_->contentOffset();
  tableView_->setContentOffset({offset.x, offset.y + kLoadMoreHeight});
  // iOffset_ is left alone here and on a bad status, so the next drag asks for the same page
  // again.
  if (answer.is_null()) return;
  const auto parsed = parsedAnswer(answer);
  const platform::Value& record = dictionaryOrEmpty(parsed);
  if (platform::plainTextOf(record, "status") != "1") return showListNotice(record);
  const platform::Value& list = platform::valueFor(record, kind_.listKey);
  // A list that is not an array counts as 0 members, which also marks the end of the list.
  const std::size_t count = list.is_array() ? list.size() : 0;
  if (list.is_array())
    for (const auto& member : list) members_.push_back(member);
  lastFlag_ = count < static_cast<std::size_t>(kMemberListPageSize);
  if (loadMoreView_) loadMoreView_->setHasMore(!lastFlag_);
  // Advanced only after the page's members were added, so that no page is skipped.
  ++iOffset_;
  tableView_->reloadData();
  // Placed again after the reload, because the added rows move the end of the content.
  placeFooter();
}

void MemberListViewController::placeFooter() {
  if (!loadMoreView_) return;
  const double height = tableView_->frame().height();
  // The footer goes under the last row, or at the table's bottom edge when the rows do not reach
  // it. In a table 409 high, content of 1000 puts it at 1000, while content of 200 gives 369, so
  // that its 40 points end at 409.
  loadMoreView_->setFrame({0, std::max(tableView_->contentSize().height, height - kLoadMoreHeight),
                           tableView_->frame().width(), kLoadMoreHeight});
}

void MemberListViewController::showListNotice(const platform::Value& record) {
  // A notice or follow progress already on screen wins, and the new message is dropped.
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      view(), platform::plainTextOf(record, "msg"), kMemberListNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(
          std::static_pointer_cast<MemberListViewController>(shared_from_this())));
}

// ---- Rows ----------------------------------------------------------------------

int MemberListViewController::numberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(members_.size());
}

double MemberListViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kMemberRowHeight;
}

std::shared_ptr<platform::TableViewCell> MemberListViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  auto row = dequeueRow(tableView);
  // An index out of range or a record that is not a dictionary leaves this empty object, so the
  // row number can still be set by key and the row is filled without data.
  platform::Value item = platform::Value::object();
  if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < members_.size() &&
      members_[static_cast<std::size_t>(indexPath.row)].is_object())
    item = members_[static_cast<std::size_t>(indexPath.row)];
  item[kMemberRowKey] = std::to_string(indexPath.row);
  fillRow(*row, item);
  // The content height may change as rows are laid out, so the footer is moved along with them.
  placeFooter();
  return row;
}

// Gives an empty text for an index out of range, which followButtonTapped and indexOfMember take
// as no member.
std::string MemberListViewController::memberAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= members_.size()) return {};
  return platform::plainTextOf(members_[static_cast<std::size_t>(index)], kind_.idKey);
}

int MemberListViewController::indexOfMember(const std::string& member) const {
  // Without this check an empty id could match a record that has no id of its own.
  if (member.empty()) return -1;
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (platform::plainTextOf(members_[i], kind_.idKey) == member) return static_cast<int>(i);
  return -1;
}

void MemberListViewController::didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  // Remembered before the member's screen opens, because changeAttentionStatus accepts news about
  // this member only.
  clickCellIndex_ = indexPath.row;
  clickedMember_ = memberAt(indexPath.row);
  auto& openers = ScreenOpeners::shared();
  // The opener is optional and may also return nothing; in both cases the list simply stays.
  if (!openers.memberCentre) return;
  auto centre = openers.memberCentre(clickedMember_);
  if (!centre) return;
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(centre);
}

// ---- Following -----------------------------------------------------------------

void MemberListViewController::followButtonTapped(int index) {
  const std::string member = memberAt(index);
  // A member whose follow request is still out is skipped, so quick taps do not send a second one.
  // A non-empty id also proves that the index is in range for the lookup below.
  if (member.empty() || followsOut_.count(member)) return;
  clickCellIndex_ = index;
  clickedMember_ = member;
  // Signed out, the tap only brings up the login screen; no follow request is sent from here.
  if (!UserData::userDataInit().checkLogin()) {
    presentLoginGate(*this, std::static_pointer_cast<UserLoginViewControllerDelegate>(
                                std::static_pointer_cast<MemberListViewController>(shared_from_this())));
    return;
  }
  // Following starts at once, while any other status first asks before unfollowing.
  if (platform::plainTextOf(members_[static_cast<std::size_t>(index)], kFollowStatusKey) == kNotFollowingStatus)
    return addOrCancel(member);
  // The id is kept and not the index, because the list may be reloaded while the question is up.
  questionMember_ = member;
  auto dialog =
      platform::AlertDialog::initWithTitle("", kUnfollowQuestion,
                                           std::static_pointer_cast<platform::AlertDialogDelegate>(
                                               std::static_pointer_cast<MemberListViewController>(shared_from_this())),
                                           kMessageCancelTitle, {kMessageConfirmTitle});
  dialog->setTag(kUnfollowDialogTag);
  dialog->show();
}

void MemberListViewController::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  if (dialog.tag() != kUnfollowDialogTag) return;
  // Emptied whichever button was pressed, so a cancelled question leaves no member behind.
  const std::string member = std::exchange(questionMember_, {});
  // Index 1 is the confirm button, the first one after cancel.
  if (buttonIndex == 1) addOrCancel(member);
}

void MemberListViewController::addOrCancel(const std::string& member) {
  // Looked up again, since the member may have left the list, or a request may have gone out,
  // since the tap.
  const int index = indexOfMember(member);
  if (index < 0 || followsOut_.count(member)) return;
  // The direction comes from the record at sending time and travels with the callback, so the
  // answer applies what was sent even if the row has changed since.
  const bool follow =
      platform::plainTextOf(members_[static_cast<std::size_t>(index)], kFollowStatusKey) == kNotFollowingStatus;
  const auto parameters = requestParameters({{"uid", UserData::userDataInit().getUserID()},
                                             {"followUid", member},
                                             {"action", follow ? kFollowAction : kUnfollowAction},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  // A HUD already on screen is reused as it stands, and its text is not replaced.
  if (!HUD_) {
    HUD_ = platform::ProgressHud::initWithView(view());
    view()->addSubview(HUD_);
    HUD_->setMode(platform::ProgressHudMode::Indeterminate);
    HUD_->setLabelText(kFollowWorkingText);
    HUD_->setDelegate(std::static_pointer_cast<platform::ProgressHudDelegate>(
        std::static_pointer_cast<MemberListViewController>(shared_from_this())));
    HUD_->show(true);
  }
  // Marked before the request is sent, so that the erase in followAnswered always comes after it.
  followsOut_.insert(member);
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kSetFollowPath), parameters,
                        {.needAlert = true},
                        platform::weakCallback(this, [member, follow](MemberListViewController& self,
                                                                      const ApiAnswer& answer,
                                                                      const std::optional<ApiError>&) {
                          self.followAnswered(member, follow, answer);
                        }));
}

// The answer changes the row that holds the member now, if any still does.
void MemberListViewController::followAnswered(const std::string& member, bool follow, const ApiAnswer& answer) {
  // Cleared on every outcome, so the member can be tapped again after a failure.
  followsOut_.erase(member);
  if (!answer.is_null()) {
    const auto parsed = parsedAnswer(answer);
    const platform::Value& record = dictionaryOrEmpty(parsed);
    if (platform::plainTextOf(record, "status") == "1") {
      if (const int index = indexOfMember(member); index >= 0) flipRow(index, follow);
    } else if (HUD_) {
      HUD_->setMode(platform::ProgressHudMode::Text);
      HUD_->setLabelText(platform::plainTextOf(record, "msg"));
    }
  }
  // Runs for success, refusal and no answer alike. Hiding ends in hudWasHidden, which frees the
  // slot for the next notice.
  if (HUD_) HUD_->hide(true, kMemberListNoticeSeconds);
}

// Followed: the number 2; no longer followed: the number 1.
void MemberListViewController::flipRow(int index, bool followed) {
  // Written as a number, while the checks read the status through plainTextOf and compare texts.
  // The index is not checked here: both callers take it from indexOfMember and have ruled out -1.
  members_[static_cast<std::size_t>(index)][kFollowStatusKey] = followed ? 2 : 1;
  tableView_->reloadRowsAtIndexPaths({platform::IndexPath{0, index}}, platform::TableViewRowAnimation::None);
}

void MemberListViewController::changeAttentionStatus(const platform::Notification& notification) {
  // The pointer form of any_cast gives null for an object of another type instead of throwing, so
  // such a notification is ignored.
  const auto* info = std::any_cast<platform::Value>(&notification.object);
  if (!info || clickedMember_.empty()) return;
  if (platform::plainTextOf(*info, kChangeAttentionUserKey) != clickedMember_) return;
  const int index = indexOfMember(clickedMember_);
  if (index < 0) return;
  const bool following =
      platform::plainTextOf(members_[static_cast<std::size_t>(index)], kFollowStatusKey) != kNotFollowingStatus;
  // The new status is not read from the notification; the row is switched to the opposite of what
  // it shows. Two notifications for one change would therefore put it back.
  flipRow(index, !following);
}

void MemberListViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Ignores a HUD that is no longer the current one, so a late call cannot remove its successor.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  // This may release the last owner of the HUD, so hud must not be used after it.
  HUD_.reset();
}

// ---- Leaving -------------------------------------------------------------------

void MemberListViewController::doBack() {
  // Outside a container there is nothing to pop, and the tap does nothing.
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

}  // namespace vorn
