/*
 * Runs an inbox table: two fixed rows with unread counts above a paged list of conversations,
 * which can be refreshed, extended, opened and deleted. List requests, whether refreshes or next
 * pages, go out through getDatasource and come back through answered, which changes the rows and
 * closes the loading state. The two paths share the page number, the refreshing and loading flags,
 * the pending timer and a generation number that picks out the latest request. Counts travel
 * separately, arriving by notification into the fixed rows. setUpScreen has to build the fixed
 * records and the table before answers or notifications can use them.
 */
#include "messages/MessageViewController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/StartupPrompts.h"
#include "core/SysMsgNumHelper.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "messages/LoadMoreView.h"
#include "messages/MessageCell.h"
#include "messages/MessageConfirmations.h"
#include "messages/PartnerName.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ValueCopy.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "ui/TrelixPullToRefreshView.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kBottomInset = 5;
// Added to the table's vertical offset when a next page is answered, and taken off again when that
// answer is null.
constexpr double kMoreShift = 35;
// The deletion spinner stands this far above the centre of the inbox.
constexpr double kSpinnerLift = 70;
// What a conversation's row shows and what tapping or deleting it sends: the
// rest of a record stays in the answer.
constexpr const char* kConversationRowFields[] = {"msgid", "uName", "uId", "newmsgNum", "headIcon", "date", "msgContent"};

}  // namespace

// The observers were registered under this object's address, so the same pointer has to be passed
// here for them to be found. A next page still waiting on its timer is cancelled as well.
MessageViewController::~MessageViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  if (pendingMore_) platform::cancelDispatch(pendingMore_);
}

// ---- Building ------------------------------------------------------------------

void MessageViewController::setUpScreen() {
  makeDefaultDatasource();
  buildTable();
  // Set before any list request is made, so loadMore refuses to run until an answer has cleared
  // the flag; a next page makes no sense before there is a first one.
  isRefreshing_ = true;
  pageNums_ = 1;
  getMsgNum();
  observeNotifications();
}

// Array position is row number: record 0 is the notices row and record 1 the replies row.
// getMsgNumNotification and cleanMsgStatus write to these positions directly, so the order here
// has to match theirs and the row checks in didSelectRowAtIndexPath.
void MessageViewController::makeDefaultDatasource() {
  defaultDatasource_ = platform::Value::array(
      {platform::Value{{"headIcon", kNoticeRowIcon}, {"uName", kNoticeRowTitle}, {"newmsgNum", "0"}},
       platform::Value{{"headIcon", kReplyRowIcon}, {"uName", kReplyRowTitle}, {"newmsgNum", "0"}}});
}

void MessageViewController::buildTable() {
  // shared_from_this needs the screen to be owned by a shared_ptr already, so this cannot be
  // called from a constructor.
  auto self = std::static_pointer_cast<MessageViewController>(shared_from_this());
  tableView_ = platform::TableView::create({0, 0, 320, isTallScreen() ? 458.0 : 370.0});
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  view()->addSubview(tableView_);
  // The screen holds the table and the table's pull handler refers back to the screen. Capturing a
  // strong pointer there would make a cycle that keeps both alive, so the handler holds a weak one
  // and locks it when it runs.
  std::weak_ptr<MessageViewController> weak = self;
  addPullToRefreshWithActionHandler(tableView_, [weak] {
    platform::dispatchMain([weak] {
      auto inbox = weak.lock();
      if (!inbox) return;
      // A pull while a next page is on its way is dropped; its header closes.
      if (inbox->isLoadingMore_) {
        if (auto header = pullToRefreshController(*inbox->tableView_)) header->didFinishRefresh();
        return;
      }
      inbox->refreshTriggered();
    });
  });
  if (auto header = pullToRefreshController(*tableView_)) header->setWaitingAnimation(0);
}

void MessageViewController::observeNotifications() {
  auto& center = platform::NotificationCenter::defaultCenter();
  const void* owner = static_cast<const void*>(this);
  center.addObserver(owner, kSysMsgNumHelperGetMsgNumNotification,
                     platform::weakCallback(this, [](MessageViewController& self, const platform::Notification& n) {
                       self.getMsgNumNotification(n);
                     }));
  center.addObserver(owner, kGetMsgContentByNotification,
                     platform::weakCallback(this, [](MessageViewController& self, const platform::Notification&) {
                       self.getMsgContentByNotification();
                     }));
}

void MessageViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const Color background = isDayTheme() ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  view()->setBackgroundColor(background);
  // A theme change may come before buildTable has made the table, hence the check; the view behind
  // it is coloured either way.
  if (tableView_) tableView_->setBackgroundColor(background);
}

// ---- Loading -------------------------------------------------------------------

void MessageViewController::refreshTriggered() {
  // The flag goes up now, not when the delayed refresh runs, so scrolling during the wait cannot
  // start a next page. The page number goes back to 1 for the same request.
  isRefreshing_ = true;
  pageNums_ = 1;
  // A refresh supersedes a next page that is still waiting to leave.
  if (pendingMore_) {
    platform::cancelDispatch(pendingMore_);
    pendingMore_ = 0;
  }
  platform::dispatchAfter(kMessageRefreshDelay, platform::weakCallback(this, [](MessageViewController& self) {
                            self.refresh();
                          }));
}

void MessageViewController::refresh() {
  ++reloads_;
  getMsgNum();
  getDatasource();
}

// Reloads the list from page 1 like refreshTriggered, but at once, and without asking for the
// counts.
void MessageViewController::getMsgContentByNotification() {
  isRefreshing_ = true;
  pageNums_ = 1;
  if (pendingMore_) {
    platform::cancelDispatch(pendingMore_);
    pendingMore_ = 0;
  }
  getDatasource();
}

const AnswerKind kInboxPageAnswer{"a page of the inbox", isListOfRecords, {.fields = {"msgid", "uName"}}};

void MessageViewController::getDatasource() {
  // The timer that led here, if there was one, has fired, so its handle is dropped; otherwise a
  // later refresh or the destructor would try to cancel a finished dispatch.
  pendingMore_ = 0;
  // The kind of load is fixed at sending and travels with the request, because the flags may have
  // changed by the time the answer arrives.
  const Load load = isRefreshing_ ? Load::Refresh : Load::More;
  // Each request takes the next number and answered compares it with the current one. If request 4
  // is sent while 3 is still out, the answer to 3 is ignored even when it comes last.
  const unsigned generation = ++generation_;
  // Taken before the request leaves and posted later with the rows' names, so the names carry the
  // mark of when they were asked for, not of when they arrived.
  const unsigned ask = PartnerName::ask();
  const auto parameters = requestParameters({{"uid", UserData::userDataInit().getUserID()},
                                             {"page", std::to_string(pageNums_)},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kMsgListPath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kInboxPageAnswer},
                        platform::weakCallback(this, [load, generation, ask](MessageViewController& self,
                                                                             const ApiAnswer& answer,
                                                                             const std::optional<ApiError>&) {
                          self.answered(load, generation, ask, answer);
                        }));
}

// Starts a next page unless a load of either kind is under way. The flag is set first because
// scroll callbacks keep coming during the delay, and each could otherwise raise the page again.
// The page number goes up before the request, so answered has to lower it when the page brings
// nothing. The larger bottom inset makes room for the footer while it spins.
void MessageViewController::loadMore() {
  if (isLoadingMore_ || isRefreshing_) return;
  isLoadingMore_ = true;
  ++pageNums_;
  loadMoreView()->startAnimation();
  tableView_->setContentInset({0, 0, kLoadMoreHeight, 0});
  pendingMore_ = platform::dispatchAfter(kMessageMoreDelay, platform::weakCallback(this, [](MessageViewController& self) {
                                           self.getDatasource();
                                         }));
}

// Settles the latest load in one of three ways. A null answer keeps the rows as they are. A list
// replaces them after a refresh or extends them after a next page. Any other answer empties the
// list after a refresh, but after a next page is taken as the end of the list. The header, footer
// animation and inset are restored first, since that is needed in all three cases.
void MessageViewController::answered(Load load, unsigned generation, unsigned ask, const ApiAnswer& answer) {
  // A load sent before the latest one changes nothing: the latest owns the list.
  if (generation != generation_) return;
  if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
  if (loadMoreView_) loadMoreView_->stopAnimation();
  tableView_->setContentInset({0, 0, kBottomInset, 0});
  const bool more = load == Load::More;
  if (more) {
    const platform::Point offset = tableView_->contentOffset();
    tableView_->setContentOffset({offset.x, offset.y + kMoreShift});
  }
  if (answer.is_null()) {
    isRefreshing_ = false;
    if (loadMoreView_) loadMoreView_->setHasMore(true);
    // Undoes what the next page changed in advance. If page 3 was asked for, the number returns to
    // 2, so the next attempt asks for 3 again; an offset moved from 400 to 435 above returns to
    // 400. The footer keeps its "has more" state, so that attempt is possible.
    if (more) {
      --pageNums_;
      isLoadingMore_ = false;
      const platform::Point offset = tableView_->contentOffset();
      tableView_->setContentOffset({offset.x, offset.y - kMoreShift});
    }
    return;
  }
  const auto parsed = parsedAnswer(answer);
  if (parsed && parsed->is_array()) {
    // A conversation open over the inbox writes to its partner as their row
    // names them now (a stored list may name them as they went by long ago).
    if (!answer.stored())
      platform::NotificationCenter::defaultCenter().post(
          kConversationRowsNamedNotification,
          platform::Value{{kNamedRowsAskKey, ask}, {kNamedRowsKey, namedRows(*parsed)}});
    // A full page suggests another may follow, while a shorter one is the last. When the final
    // page happens to be exactly full, one more request is needed to find the end.
    if (loadMoreView_) loadMoreView_->setHasMore(parsed->size() >= static_cast<std::size_t>(kMessagePageSize));
    // Rows are cleared only once a usable list is in hand, so a refresh with a null answer leaves
    // the old ones on screen. After a next page nothing is cleared and the append below extends
    // the list.
    if (!more) datasource_ = platform::Value::array();
    platform::appendWithOnlyKeys(datasource_, *parsed, kConversationRowFields);
  } else if (more) {
    // No list came for this page, so the number goes back to the last page that was loaded, and
    // the footer stops further attempts until a later answer sets it again.
    --pageNums_;
    if (loadMoreView_) loadMoreView_->setHasMore(false);
  } else {
    datasource_ = platform::Value::array();
  }
  isRefreshing_ = false;
  isLoadingMore_ = false;
  // With less than one full page in the list there is nothing further to load, so the footer is
  // hidden.
  if (loadMoreView_) loadMoreView_->setHidden(datasource_.size() < static_cast<std::size_t>(kMessagePageSize));
  tableView_->reloadData();
  // Placed after the reload because its position depends on the table's content height, which the
  // new rows change.
  if (loadMoreView_) placeFooter();
}

void MessageViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (&scrollView != tableView_.get()) return;
  const double height = scrollView.frame().height();
  // How far the visible bottom lies beyond the end of the content. With a height of 458, content
  // of 1000 and an offset of 550, it is 550 + 458 - 1000 = 8, so the user has pulled past the end.
  // Content shorter than the table counts as a full table height, so a short list at rest gives 0
  // and not a positive number.
  const double past = scrollView.contentOffset().y + height - std::max(scrollView.contentSize().height, height);
  // Loading needs a finger on the table: movement that coasts past the end, or an offset set by
  // code, does not ask for a page. A footer that has not been made yet counts as having more,
  // since it is first created by loadMore.
  if (past > 0 && !isLoadingMore_ && !isRefreshing_ && (!loadMoreView_ || loadMoreView_->hasMore()) &&
      datasource_.size() >= static_cast<std::size_t>(kMessagePageSize) && scrollView.isDragging())
    loadMore();
}

// Makes the footer on first use and places it on every call. Code that must not create it tests
// loadMoreView_ directly instead of calling this.
std::shared_ptr<LoadMoreView> MessageViewController::loadMoreView() {
  if (!loadMoreView_) {
    loadMoreView_ = LoadMoreView::initWithFrame({});
    tableView_->addSubview(loadMoreView_);
  }
  placeFooter();
  return loadMoreView_;
}

// Puts the footer just under the last row, or at the bottom edge of the table when the content is
// too short to reach it. It reads loadMoreView_ without a check, so callers make sure the footer
// exists.
void MessageViewController::placeFooter() {
  const double height = tableView_->frame().height();
  loadMoreView_->setFrame({0, std::max(tableView_->contentSize().height, height - kLoadMoreHeight),
                           tableView_->frame().width(), kLoadMoreHeight});
}

// ---- Counts --------------------------------------------------------------------

// The counts come back through "SysMsgNumHelperGetMsgNumNotification"; asked
// together with the hub's or the launch's fetch, the one request serves both.
void MessageViewController::getMsgNum() { SysMsgNumHelper::shareHelper().fetchCountsForInbox(); }

void MessageViewController::getMsgNumNotification(const platform::Notification& notification) {
  // The pointer form of any_cast gives null for a payload of another type instead of throwing.
  // Such a payload, or a value that is not an object, is read as an empty record.
  const auto* record = std::any_cast<platform::Value>(&notification.object);
  static const platform::Value none = platform::Value::object();
  const platform::Value& counts = record && record->is_object() ? *record : none;
  defaultDatasource_[0]["newmsgNum"] = std::to_string(platform::intValueOf(counts, kNoticeNumKey));
  defaultDatasource_[1]["newmsgNum"] = std::to_string(platform::intValueOf(counts, kReplyNumKey));
  reloadFixedRows();
}

void MessageViewController::reloadFixedRows() {
  if (!tableView_) return;
  tableView_->reloadRowsAtIndexPaths({platform::IndexPath{0, 0}, platform::IndexPath{0, 1}},
                                     platform::TableViewRowAnimation::None);
}

// Tells the server that one kind of message has been read. The counts are asked for again whatever
// the answer; the row's own count is set to 0 only when the answer is not null. Type "1" maps to
// row 0 and kRepliesReadType to row 1, and another type changes no row here.
void MessageViewController::cleanMsgStatus(const std::string& type) {
  const auto parameters = requestParameters({{"uid", UserData::userDataInit().getUserID()}, {"type", type}});
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kCleanMsgStatusPath), parameters,
                        {.needAlert = true},
                        platform::weakCallback(this, [type](MessageViewController& self, const ApiAnswer& answer,
                                                            const std::optional<ApiError>&) {
                          self.getMsgNum();
                          if (answer.is_null()) return;
                          const int row = type == "1" ? 0 : type == kRepliesReadType ? 1 : -1;
                          if (row < 0) return;
                          self.defaultDatasource_[static_cast<std::size_t>(row)]["newmsgNum"] = "0";
                          self.reloadFixedRows();
                        }));
}

// ---- Rows ----------------------------------------------------------------------

const platform::Value* MessageViewController::conversationAt(int row) const {
  // Table rows include the fixed ones, the list does not: with two fixed rows, table row 5 is list
  // entry 3. A fixed row gives a negative index and so null, as does a row past the end. The
  // pointer returned refers into datasource_ and must not be kept across a change to the list.
  const int index = row - kFixedRowCount;
  if (index < 0 || static_cast<std::size_t>(index) >= datasource_.size()) return nullptr;
  return &datasource_[static_cast<std::size_t>(index)];
}

int MessageViewController::numberOfRowsInSection(platform::TableView&, int) {
  return kFixedRowCount + static_cast<int>(datasource_.size());
}

double MessageViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kMessageRowHeight;
}

std::shared_ptr<platform::TableViewCell> MessageViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  if (loadMoreView_) placeFooter();
  const bool fixed = indexPath.row < kFixedRowCount;
  // Separate identifiers keep the two kinds of cell in separate reuse pools, so a conversation
  // never gets a cell built in the fixed-row style.
  const char* identifier = fixed ? kDefaultCellIdentifier : kCustomerCellIdentifier;
  auto cell = std::dynamic_pointer_cast<MessageCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (!cell)
    cell = MessageCell::initWithMessageCellStyle(fixed ? MessageCell::kFixedRow : MessageCell::kConversationRow,
                                                 identifier);
  if (fixed) {
    cell->bindModel(defaultDatasource_[static_cast<std::size_t>(indexPath.row)]);
  } else {
    const platform::Value* record = conversationAt(indexPath.row);
    // A row without a record binds an empty object, so a reused cell does not go on showing its
    // former conversation.
    cell->bindModel(record ? *record : platform::Value::object());
  }
  return cell;
}

// Rows 0 and 1 open their own pages; the rest open the conversation at that row. Each page gets
// this screen as delegate, and its report on disappearing leads to pageReported, which is how the
// inbox catches up with what was read there.
void MessageViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                   const platform::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  getMsgNum();
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (!home) return;
  auto self = std::static_pointer_cast<MessageViewController>(shared_from_this());
  if (indexPath.row == 0) {
    auto notices = std::make_shared<SystemNotificationController>();
    notices->setDelegate(std::static_pointer_cast<SystemNotificationControllerDelegate>(self));
    home->pushChildViewController(notices);
    return;
  }
  if (indexPath.row == 1) {
    auto replies = std::make_shared<ReplyMeController>();
    replies->setDelegate(std::static_pointer_cast<ReplyMeControllerDelegate>(self));
    home->pushChildViewController(replies);
    cleanMsgStatus(kRepliesReadType);
    return;
  }
  const platform::Value* record = conversationAt(indexPath.row);
  if (!record) return;
  auto conversation = std::make_shared<MessageContentController2>();
  conversation->setDelegate(std::static_pointer_cast<MessageContentController2Delegate>(self));
  conversation->setMsgId(platform::textOf(*record, "msgid"));
  conversation->setUsername(platform::plainTextOf(*record, "uName"));
  conversation->setUid(platform::textOf(*record, "uId"));
  conversation->setNoReadMsgNum(platform::textOf(*record, "newmsgNum"));
  home->pushChildViewController(conversation);
}

// The refresh asks for counts too, but only after its delay; the direct call here updates the
// fixed rows sooner.
void MessageViewController::pageReported() {
  refreshTriggered();
  getMsgNum();
}

void MessageViewController::systemNotificationControllerWillDisappear(SystemNotificationController&) {
  pageReported();
}

void MessageViewController::replyMeControllerWillDisappear(ReplyMeController&) { pageReported(); }

void MessageViewController::messageContentController2WillDisapper(MessageContentController2&) { pageReported(); }

// ---- Deleting a conversation ---------------------------------------------------

bool MessageViewController::canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  return indexPath.row >= kFixedRowCount;
}

void MessageViewController::commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle,
                                               const platform::IndexPath& indexPath) {
  // Only the position is remembered while the question is open. The row stays in the table until
  // the server has confirmed the deletion.
  delIndexPath_ = indexPath;
  auto dialog =
      platform::AlertDialog::initWithTitle("", kDeleteConversationQuestion,
                                           std::static_pointer_cast<platform::AlertDialogDelegate>(
                                               std::static_pointer_cast<MessageViewController>(shared_from_this())),
                                           kMessageCancelTitle, {kMessageConfirmTitle});
  dialog->show();
}

// The conversation is the one at the remembered row when the question is
// answered; from then on it is known by its id.
void MessageViewController::didDismissWithButtonIndex(platform::AlertDialog&, int buttonIndex) {
  // Taking the path and clearing it in one step means a cancelled question leaves no row behind
  // for a later one to act on.
  const auto path = std::exchange(delIndexPath_, std::nullopt);
  if (buttonIndex != 1 || !path) return;
  const platform::Value* record = conversationAt(path->row);
  if (!record) return;
  deleteMessageByMsgId(platform::textOf(*record, "msgid"), platform::textOf(*record, "uName"));
}

void MessageViewController::deleteMessageByMsgId(const std::string& msgId, const std::string& uName) {
  // The spinner is made at the first deletion and reused afterwards. In a view of 320 by 458 its
  // centre is at 160 across and 229 - 70 = 159 down.
  if (!activityIndicator_) {
    activityIndicator_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
        byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
    activityIndicator_->setHidesWhenStopped(true);
    const platform::Rect bounds = view()->bounds();
    activityIndicator_->setCenter({bounds.width() / 2, bounds.height() / 2 - kSpinnerLift});
    view()->addSubview(activityIndicator_);
  }
  activityIndicator_->startAnimating();
  const auto parameters = requestParameters(
      {{"uid", UserData::userDataInit().getUserID()}, {"action", "0"}, {"mid", msgId}, {"uName", uName}});
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kDeleteMsgByIdPath), parameters,
                        {.needAlert = true},
                        platform::weakCallback(this, [msgId](MessageViewController& self, const ApiAnswer& answer,
                                                             const std::optional<ApiError>&) {
                          self.deleteAnswered(msgId, answer);
                        }));
}

// Removes the row only when the answer parses and its status is "1"; otherwise the list stays as
// it was. The entry is looked up by id because a refresh may have moved or dropped it since the
// request was sent, and if it is gone nothing changes.
void MessageViewController::deleteAnswered(const std::string& msgId, const ApiAnswer& answer) {
  if (activityIndicator_) activityIndicator_->stopAnimating();
  const auto parsed = parsedAnswer(answer);
  if (!parsed || platform::plainTextOf(*parsed, "status") != "1") return;
  for (std::size_t i = 0; i < datasource_.size(); ++i) {
    if (platform::textOf(datasource_[i], "msgid") != msgId) continue;
    // The record goes before the table is told, because the table checks its row count against
    // numberOfRowsInSection when rows are deleted. List entry 3 is table row 5 with two fixed
    // rows, hence the added count. Returning right after matters too, since the erase has shifted
    // the later entries.
    datasource_.erase(datasource_.begin() + static_cast<std::ptrdiff_t>(i));
    tableView_->deleteRowsAtIndexPaths({platform::IndexPath{0, static_cast<int>(i) + kFixedRowCount}},
                                       platform::TableViewRowAnimation::Automatic);
    return;
  }
}

}  // namespace vorn
