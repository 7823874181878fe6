/*
 * Runs the page of one private conversation. The rows live in datasource_, oldest first, and the
 * table is told of a change after the rows have changed. The portal's pages come newest first and
 * are turned round before they are joined to the rows. A reply becomes a local row at once, is
 * sent with a write key, and is found again by its row id when the answer comes; a refused one
 * goes to UnsentMessageStore and comes back as a failed row. setUpScreen has to run before the
 * other steps, since they use the views it builds.
 */
#include "messages/MessageContentController2.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/SysMsgNumHelper.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "messages/MessageConfirmations.h"
#include "messages/MessageContentCellModel.h"
#include "messages/PostNewMsgViewController.h"
#include "messages/UnsentMessageStore.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "ui/TrelixPullToRefreshView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// The page's own mark on the rows it made (never sent, never shown).
constexpr char kLocalRowKey[] = "localRow";
constexpr double kConversationNavBarHeight = 51;
constexpr double kEditingBarHeight = 153;
constexpr double kShadeSeconds = 0.25;

double screenBoundsHeight() { return platform::Screen::mainScreen().bounds().height(); }

// A send or a delete counts as taken when the parsed answer has the status "1". An answer that
// does not parse, or has no status, counts as refused.
bool accepted(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  return parsed && platform::plainTextOf(*parsed, "status") == "1";
}

}  // namespace

// The owner pointer must be the same one addNotifications registered. Both cast from this class,
// so the addresses match; a cast made from a base class could give another address and leave the
// observers in place.
MessageContentController2::~MessageContentController2() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

// ---- Building ------------------------------------------------------------------

void MessageContentController2::setUpScreen() {
  // The order matters: the table is placed beneath navBar_, the theme paints views that must exist
  // by then, and the request shows the busy state on the table, the tool bar and the refresh
  // button. Unsent rows go in before the request, so they are on screen while the first page is on
  // its way and stay there if it fails.
  initNavBar();
  initContentView();
  usingTheme();
  addNotifications();
  appendUnsentRows();
  tableView_->reloadData();
  getMsgContentById();
}

void MessageContentController2::initNavBar() {
  auto self = std::static_pointer_cast<MessageContentController2>(shared_from_this());
  navBar_ = platform::View::create({0, 0, 320, kConversationNavBarHeight});
  view()->insertSubview(navBar_, 0);
  titleLabel_ = makeLabel({0, 0, 320, 50},
                          {.fontSize = 20, .alignment = platform::TextAlignment::Center, .text = username()});
  navBar_->addSubview(titleLabel_);
  btn_back_ = makeCustomButton({0, 0, 50, 50}, {.picture = kBackButtonPicture}, self,
                               &MessageContentController2::backButtonClicked);
  navBar_->addSubview(btn_back_);
  refreshButton_ = makeCustomButton({275, 5, 40, 40}, {.picture = kConversationRefreshPicture}, self,
                                    &MessageContentController2::refreshButtonClicked);
  navBar_->addSubview(refreshButton_);
}

void MessageContentController2::initContentView() {
  auto self = std::static_pointer_cast<MessageContentController2>(shared_from_this());
  // keyboardWillHide restores the height with the same 121, so the two must change together. On a
  // screen 568 points high the table gets 447.
  tableView_ = platform::TableView::create({0, 50, view()->bounds().width(), screenBoundsHeight() - 121});
  tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  tableView_->setContentInset({0, 0, 10, 0});
  tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
  tableView_->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
  // The table starts at 50 while the title bar is 51 high, so the bar has to lie above it to cover
  // the one point they share.
  view()->insertSubviewBelow(tableView_, navBar_);
  // The handler holds the page weakly because the page owns the table the handler is attached to;
  // a strong pointer could keep both alive. The lock is taken inside the dispatched block, as the
  // page may be gone by the time that runs.
  std::weak_ptr<MessageContentController2> weak = self;
  addPullToRefreshWithActionHandler(tableView_, [weak] {
    platform::dispatchMain([weak] {
      if (auto page = weak.lock()) page->refreshTriggered();
    });
  });
  if (auto header = pullToRefreshController(*tableView_)) header->setWaitingAnimation(0);
  bottomView_ = MessageContentToolBar::init();
  bottomView_->setDelegate(std::static_pointer_cast<MessageContentToolBarDelegate>(self));
  bottomView_->showInView(view());
}

void MessageContentController2::usingTheme() {
  const bool day = isDayTheme();
  const Color background = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  view()->setBackgroundColor(background);
  tableView_->setBackgroundColor(background);
  paintTitleBar(*navBar_);
  titleLabel_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  // The night theme dims the button and the day theme leaves it as made, so this method counts on
  // a freshly built button.
  if (!day) btn_back_->setAlpha(0.5);
}

void MessageContentController2::addNotifications() {
  // All five observers share one owner, which lets the destructor drop them with a single call.
  auto& center = platform::NotificationCenter::defaultCenter();
  const void* owner = static_cast<const void*>(this);
  center.addObserver(owner, platform::kKeyboardWillShowNotification,
                     platform::weakCallback(this, [](MessageContentController2& self, const platform::Notification& n) {
                       self.keyboardWillShow(n);
                     }));
  center.addObserver(owner, platform::kKeyboardWillHideNotification,
                     platform::weakCallback(this, [](MessageContentController2& self, const platform::Notification& n) {
                       self.keyboardWillHide(n);
                     }));
  center.addObserver(owner, kDisplayKeyboard,
                     platform::weakCallback(this, [](MessageContentController2& self, const platform::Notification&) {
                       self.view()->endEditing(true);
                     }));
  center.addObserver(owner, kSysMsgNumHelperGetMsgNumNotification,
                     platform::weakCallback(this, [](MessageContentController2& self, const platform::Notification& n) {
                       // The pointer form of any_cast gives null for an object of another type, so
                       // such a notification is ignored instead of throwing. A count above zero is
                       // just a prompt: getMsgNumById then asks for the number of this
                       // conversation.
                       const auto* counts = std::any_cast<platform::Value>(&n.object);
                       if (counts && counts->is_object() && platform::intValueOf(*counts, kMsgNumKey) > 0)
                         self.getMsgNumById();
                     }));
  center.addObserver(owner, kConversationRowsNamedNotification,
                     platform::weakCallback(this, [](MessageContentController2& self, const platform::Notification& n) {
                       // The notification carries rows together with the number of the ask that
                       // fetched them. partnerNamed needs that number to weigh this name against
                       // names from the page's own requests.
                       const auto* named = std::any_cast<platform::Value>(&n.object);
                       if (!named || !named->is_object()) return;
                       self.partnerNamed(static_cast<unsigned>(platform::intValueOf(*named, kNamedRowsAskKey)),
                                         partnerNameInRows(platform::valueFor(*named, kNamedRowsKey), self.msgId_));
                     }));
}

// ---- Busy state ----------------------------------------------------------------

void MessageContentController2::enterBusy() {
  // The spinner is made at the first use, in the style of the theme at that moment, and reused
  // afterwards. The busy state is a switch and not a count: a single leaveBusy ends it, however
  // many calls of enterBusy came before.
  if (!loadingView_) {
    loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
        byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
    loadingView_->setHidesWhenStopped(true);
    loadingView_->setCenter(tableView_->center());
    view()->addSubview(loadingView_);
  }
  loadingView_->startAnimating();
  tableView_->setUserInteractionEnabled(false);
  bottomView_->setEnable(false);
  refreshButton_->setEnabled(false);
}

void MessageContentController2::leaveBusy() {
  if (loadingView_) loadingView_->stopAnimating();
  tableView_->setUserInteractionEnabled(true);
  bottomView_->setEnable(true);
  refreshButton_->setEnabled(true);
}

// ---- Pages ---------------------------------------------------------------------

const AnswerKind kConversationPageAnswer{"a page of a conversation", isListOfRecords, {.fields = {"msgContent"}}};
const AnswerKind kConversationCountAnswer{"a conversation's new messages", {.fields = {kMsgNumKey}, .single = true}};


// The caller sets offset_ and isLoadMore_ first: the offset says where the page starts, counted
// from the newest message, and the flag tells pageAnswered whether to put the rows on top or to
// replace what is shown.
void MessageContentController2::getMsgContentById() {
  enterBusy();
  const auto parameters = requestParameters({{"uid", UserData::userDataInit().getUserID()},
                                             {"msgid", msgId_},
                                             {"offset", std::to_string(offset_)},
                                             {"limit", std::to_string(kConversationPageSize)},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  // Once a page is shown, the newest page asked again is not stored: a failed
  // reload then comes back empty, never as the page stored when the
  // conversation was opened, and the rows on screen (replies sent since,
  // unsent messages) stay as they are.
  const bool reload = pageShown_ && !isLoadMore_;
  // The number is taken before the request leaves and travels with the callback, so that partner_
  // can tell which ask a name belongs to when several answers are due.
  const unsigned ask = PartnerName::ask();
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kMsgContentByIdPath), parameters,
                        {.loadCache = false, .saveCache = !reload, .needAlert = true,
                         .answerKind = &kConversationPageAnswer},
                        platform::weakCallback(this, [ask](MessageContentController2& self, const ApiAnswer& answer,
                                                           const std::optional<ApiError>&) {
                          self.partnerNamed(ask, partnerNameInAnswer(answer));
                          self.pageAnswered(answer);
                        }));
}

// Records only, and none without text; an answer of one record with a single
// key is the portal's "nothing here" and comes back as null.
platform::Value MessageContentController2::keptRecords(const platform::Value& list) {
  // A row keeps the members its bubble reads, and the key its member's own
  // message went under (what tells a kept unsent message delivered); the rest
  // of a record stays with the page's answer.
  static constexpr const char* kRowKeys[] = {"date", "headIcon", "msgContent", "ptid", "type", "username",
                                             kDeliveredWriteKeyKey};
  // The result has two kinds of nothing. Null tells the callers to leave the rows as they are; an
  // empty array is a real answer, and pageAnswered replaces the rows with it.
  platform::Value kept = platform::Value::array();
  std::size_t firstMembers = 0;
  for (const auto& record : list) {
    // A missing key reads as "(null)" here, not as empty text. A record whose single key is some
    // other one therefore passes this test and is caught by the check after the loop.
    if (!record.is_object() || platform::textOf(record, "msgContent") == "") continue;
    // The members are counted on the portal's record, not on the trimmed row, since trimming could
    // leave one key of a record that had several.
    if (kept.empty()) firstMembers = record.size();
    // A key the record lacks is left out of the row too, so the model still sees it as missing.
    platform::Value row = platform::dictionary();
    for (const char* key : kRowKeys)
      if (const auto found = record.find(key); found != record.end()) row[key] = *found;
    kept.push_back(std::move(row));
  }
  if (kept.size() == 1 && firstMembers == 1) return nullptr;
  return kept;
}

void MessageContentController2::pageAnswered(const ApiAnswer& answer) {
  leaveBusy();
  if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
  // loadMore raised the offset before asking. Taking the page size off again lets the next pull
  // ask for the same page; without it a failed load would skip a page of messages.
  if (answer.is_null()) {
    if (isLoadMore_) {
      isLoadMore_ = false;
      offset_ -= kConversationPageSize;
    }
    return;
  }
  // From the first answer that is not null, a request for the newest page counts as a reload and
  // is no longer stored.
  pageShown_ = true;
  // In spite of its name this call is made for an answered page, while the conversation stays
  // open.
  if (auto d = delegate_.lock()) d->messageContentController2WillDisapper(*this);
  const auto parsed = parsedAnswer(answer);
  if (parsed && parsed->is_array()) {
    platform::Value kept = keptRecords(*parsed);
    // When older messages were asked for, this return leaves isLoadMore_ set, so loadMore ends
    // later pulls at once without a request. refreshButtonClicked clears the flag.
    if (kept.is_null()) return;
    // What never reached the portal stays at the foot of the newest page,
    // still offering its resend, unless the page shows that the portal kept
    // it after all.
    if (!isLoadMore_) UnsentMessageStore::removeDelivered(UserData::userDataInit().getUserID(), msgId_, kept);
    // The rows are moved out of kept from here on, so removeDelivered has to read them before
    // this. Just the elements are emptied; kept.size() still gives their number for the offset
    // below.
    platform::Value reversed = platform::Value::array();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) reversed.push_back(std::move(*it));
    if (isLoadMore_) {
      // The older page is already in reversed, so the rows on screen follow it and the order from
      // oldest to newest holds.
      for (auto& row : datasource_) reversed.push_back(std::move(row));
      datasource_ = std::move(reversed);
      // The full page added by loadMore is replaced by the number of rows kept. With a page size
      // of 20, say, a second page asked at 20 that yields 15 rows leaves 15, and the next pull
      // asks at 35, just past the 20 and 15 already read.
      offset_ = offset_ - kConversationPageSize + static_cast<int>(kept.size());
    } else {
      // The newest page replaces the rows; the unsent messages follow it.
      datasource_ = std::move(reversed);
      // This comes after removeDelivered has cleared the store of messages the page contains; the
      // other way round, a delivered message would show twice, once as failed.
      appendUnsentRows();
    }
  }
  tableView_->reloadData();
  // A page of older messages does not move the table to the foot, where the reader would lose the
  // place they had scrolled up to. The flag is cleared after this test because the test reads it.
  if (!isLoadMore_) scrollTableToFoot(false);
  isLoadMore_ = false;
}

void MessageContentController2::refreshTriggered() {
  // The pull header keeps turning through the delay. It is ended by pageAnswered, or by loadMore
  // when that declines to ask.
  platform::dispatchAfter(kConversationPullDelay, platform::weakCallback(this, [](MessageContentController2& self) {
                            self.loadMore();
                          }));
}

void MessageContentController2::loadMore() {
  // The flag is still set while an older page is on its way or after one came back with nothing.
  // The pull is then just ended; raising the offset again would skip messages.
  if (isLoadMore_) {
    if (auto header = pullToRefreshController(*tableView_)) header->didFinishRefresh();
    return;
  }
  isLoadMore_ = true;
  offset_ += kConversationPageSize;
  getMsgContentById();
}

void MessageContentController2::refreshButtonClicked() {
  // With the offset at zero and the flag cleared, the answer is treated as the newest page and
  // replaces the rows.
  offset_ = 0;
  isLoadMore_ = false;
  getMsgContentById();
}

// Works in two steps: it asks how many messages are new, then fetches that many of the newest and
// hands them to newestAnswered. isGetMoreMsgContent_ keeps a second count from being asked before
// the first is answered.
void MessageContentController2::getMsgNumById() {
  // Only a conversation the portal has numbered has a count to ask for.
  if (isGetMoreMsgContent_ || msgId_.empty()) return;
  isGetMoreMsgContent_ = true;
  // The id is read once and captured, so the count and the messages are asked for the same member.
  const std::string uid = UserData::userDataInit().getUserID();
  const auto parameters =
      requestParameters({{"uid", uid}, {"msgId", msgId_}, {"ver", AppDelegate::getCurrentVersion()}});
  Vorn5APIClient::fetch(
      PortalHosts::url(PortalHost::Member, kMsgNumByIdPath), parameters,
      {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kConversationCountAnswer},
      platform::weakCallback(this, [uid](MessageContentController2& self, const ApiAnswer& answer,
                                         const std::optional<ApiError>&) {
        self.isGetMoreMsgContent_ = false;
        // An ask whose answer never came may have been served all the same:
        // the messages it delivered are counted no more.
        if (platform::isNull(answer)) self.countUnanswered_ = true;
        // An answer that does not parse to an object returns before countUnanswered_ is cleared,
        // so the memory of a missed count lasts until a usable one arrives.
        const auto parsed = parsedAnswer(answer);
        if (!parsed || !parsed->is_object() || self.msgId_.empty()) return;
        const long long count = platform::intValueOf(*parsed, kMsgNumKey);
        // Reads the mark and clears it in one step. A count of zero ends the work here unless an
        // earlier ask was missed.
        const bool missed = std::exchange(self.countUnanswered_, false);
        if (count == 0 && !missed) return;
        // After such an ask the newest page is read, and only the messages
        // not shown yet are added.
        const long long limit = missed ? std::max<long long>(count, kConversationPageSize) : count;
        const auto newest = requestParameters({{"uid", uid},
                                               {"msgid", self.msgId_},
                                               {"offset", "0"},
                                               {"limit", std::to_string(limit)},
                                               {"ver", AppDelegate::getCurrentVersion()}});
        const unsigned ask = PartnerName::ask();
        Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kMsgContentByIdPath), newest,
                              {.loadCache = false, .saveCache = false, .needAlert = true,
                               .answerKind = &kConversationPageAnswer},
                              platform::weakCallback(&self, [ask](MessageContentController2& page,
                                                                  const ApiAnswer& messages,
                                                                  const std::optional<ApiError>&) {
                                page.partnerNamed(ask, partnerNameInAnswer(messages));
                                page.newestAnswered(messages);
                              }));
      }));
}

// Adds to the foot and leaves the offset and the busy state alone, so the reader can go on writing
// while messages come in.
void MessageContentController2::newestAnswered(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !parsed->is_array()) return;
  platform::Value kept = keptRecords(*parsed);
  if (kept.is_null()) return;
  // Rows made by the page have an empty ptid and are left out of the set. Were it put in, the set
  // would hold a value that names no message.
  std::set<std::string> shown;
  for (const auto& row : datasource_)
    if (const std::string ptid = platform::plainTextOf(row, "ptid"); !ptid.empty()) shown.insert(ptid);
  std::vector<platform::IndexPath> added;
  // Walks the answer from its end, since it lists the newest first and the rows must be added
  // oldest first.
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
    const std::string ptid = platform::plainTextOf(*it, "ptid");
    // insert reports false for an id that is already in the set, which drops both a message on
    // screen and one repeated within the answer. A row without an id cannot be compared and is
    // added.
    if (!ptid.empty() && !shown.insert(ptid).second) continue;
    // The path is taken before the push, when the size equals the index the row will get: with 10
    // rows, the first added row is 10 and the next 11.
    added.push_back({0, static_cast<int>(datasource_.size())});
    datasource_.push_back(std::move(*it));
  }
  if (added.empty()) return;
  // The table hears of the new rows once datasource_ holds them all, because it asks
  // numberOfRowsInSection and expects the total to agree with the paths.
  tableView_->insertRowsAtIndexPaths(added, platform::TableViewRowAnimation::None);
  // The 10 equals the bottom inset set in initContentView. With content 900 high in a table of
  // 447, the offset is 463, which shows the last row with its margin.
  tableView_->setContentOffset({0, tableView_->contentSize().height - tableView_->frame().height() + 10}, true);
}

void MessageContentController2::partnerNamed(unsigned ask, const std::optional<std::string>& name) {
  // The title is written again when partner_ reports a change for this ask. A name may arrive
  // before the title bar is built, hence the test of the label.
  if (partner_.answered(ask, name) && titleLabel_) titleLabel_->setText(username());
}

// ---- Sending -------------------------------------------------------------------

void MessageContentController2::sendButtonClicked(MessageContentToolBar& bar, platform::Button&) {
  // The text is copied because sendMsg empties the bar before the request is answered.
  const std::string text = bar.commentStr();
  char date[64];
  std::snprintf(date, sizeof date, "%f", platform::currentTime());
  // The id must not be 0, which didDismissWithButtonIndex takes to mean a row without one.
  const unsigned rowId = nextRowId_++;
  // Pressing send is the member's act: the row keeps its key for every resend.
  const WriteKey key = WriteKey::fresh();
  platform::Value row = localRow(text, date, rowId, true);
  row[kUnsentWriteKeyKey] = key.text();
  datasource_.push_back(std::move(row));
  // Only the new row is measured and bound: the rows above keep their places.
  tableView_->insertRowsAtIndexPaths({{0, static_cast<int>(datasource_.size()) - 1}},
                                     platform::TableViewRowAnimation::None);
  // The row is in place with its spinner before the request starts, so the member sees the message
  // at once, whatever the answer turns out to be.
  scrollTableToFoot(true);
  sendMsg(text, rowId, key, false);
}

// A resend leaves the bar's text alone and tells the inbox nothing.
void MessageContentController2::sendMsg(const std::string& text, unsigned rowId, const WriteKey& key, bool resend) {
  const auto parameters = requestParameters(
      {{"uName", username()}, {"uid", UserData::userDataInit().getUserID()}, {"msgContent", text}});
  if (!resend) bottomView_->setCommentStr("");
  // Stays busy until sendAnswered, so the bar and the table take no further send, resend or delete
  // from the member meanwhile.
  enterBusy();
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kSendMsgPath), parameters,
                        {.key = key, .needAlert = true},
                        platform::weakCallback(this, [rowId, resend](MessageContentController2& self,
                                                                     const ApiAnswer& answer,
                                                                     const std::optional<ApiError>&) {
                          // The callback carries the row's id and not its index, as rows may be
                          // added, removed or replaced before the answer comes.
                          self.sendAnswered(rowId, resend, answer);
                        }));
}

// A refused send and one without an answer end alike: the row is marked failed and kept for a
// resend. If the row has gone in the meantime, its index is -1 and just the busy state and the
// delegate are dealt with.
void MessageContentController2::sendAnswered(unsigned rowId, bool resend, const ApiAnswer& answer) {
  leaveBusy();
  const bool ok = accepted(answer);
  const int index = indexOfRow(rowId);
  if (index >= 0) {
    auto& row = datasource_[static_cast<std::size_t>(index)];
    row[kMessageSendingKey] = false;
    row[kMessageSendFaildKey] = !ok;
    // Runs before the row is drawn again and changes the row itself, writing or erasing the
    // store's id in it.
    keepUnsentUntilAccepted(row, ok);
  }
  if (ok && !resend)
    if (auto d = delegate_.lock()) d->messageContentController2WillDisapper(*this);
  // Uses the index found above, so the delegate called just before must not change the rows.
  if (index >= 0) tableView_->reloadRowsAtIndexPaths({{0, index}}, platform::TableViewRowAnimation::None);
}

// Rows the page made are at the foot, where a send puts them: looked for from there.
int MessageContentController2::indexOfRow(unsigned rowId) const {
  // The test compares first and lowers i afterwards, which suits an unsigned counter: three rows
  // are visited as 2, 1, 0, and an empty list is not entered.
  for (std::size_t i = datasource_.size(); i-- > 0;)
    if (platform::intValueOf(datasource_[i], kLocalRowKey) == rowId) return static_cast<int>(i);
  return -1;
}

unsigned MessageContentController2::rowIdAt(int index) const {
  // Gives 0 for an index outside the rows, the same value that marks a row without an id.
  if (index < 0 || static_cast<std::size_t>(index) >= datasource_.size()) return 0;
  return static_cast<unsigned>(platform::intValueOf(datasource_[static_cast<std::size_t>(index)], kLocalRowKey));
}

// A row the page makes for a message of its member: one being sent now, or
// one kept unsent from before.
platform::Value MessageContentController2::localRow(const std::string& text, const std::string& date,
                                                    unsigned rowId, bool sending) const {
  auto& user = UserData::userDataInit();
  // Has the keys of a portal record, so the model and the height are made the same way for both.
  // The empty ptid marks a row the portal has not numbered, which deleteButtonClicked relies on; a
  // type other than "1" puts the bubble on the reader's side. The two flags are opposites: a row
  // starts out either sending or failed.
  return platform::Value{{"date", date},
                         {"headIcon", user.getUserHeadIcon().value_or("(null)")},
                         {"msgContent", text},
                         {"ptid", ""},
                         {"type", "2"},
                         {"username", user.getUserName()},
                         {kMessageSendFaildKey, !sending},
                         {kMessageSendingKey, sending},
                         {kLocalRowKey, rowId}};
}

// The member's unsent messages of this conversation not on screen yet go to
// the foot, failed, in the order they were written.
void MessageContentController2::appendUnsentRows() {
  for (const auto& message : UnsentMessageStore::messagesOf(UserData::userDataInit().getUserID(), msgId_)) {
    const std::string id = platform::plainTextOf(message, kUnsentIdKey);
    // Rows are matched by the store's id, not by text, so two unsent messages with the same words
    // both appear. Portal rows do not have this id and match nothing.
    const bool shown = std::any_of(datasource_.begin(), datasource_.end(), [&](const platform::Value& row) {
      return platform::plainTextOf(row, kUnsentIdKey) == id;
    });
    if (shown) continue;
    platform::Value row = localRow(platform::plainTextOf(message, kUnsentTextKey),
                                   platform::plainTextOf(message, kUnsentDateKey), nextRowId_++, false);
    row[kUnsentIdKey] = id;
    // The key is copied so that a resend repeats the same write. A message stored without one gets
    // its key in didDismissWithButtonIndex.
    if (platform::hasKey(message, kUnsentWriteKeyKey)) row[kUnsentWriteKeyKey] = platform::valueFor(message, kUnsentWriteKeyKey);
    datasource_.push_back(std::move(row));
  }
}

// A message the portal did not take is kept in the home with its text until
// a resend is accepted; an accepted one leaves the store.
void MessageContentController2::keepUnsentUntilAccepted(platform::Value& row, bool accepted) {
  // An empty id means the row is not in the store. An accepted row that was never refused
  // therefore has nothing to remove.
  const std::string id = platform::plainTextOf(row, kUnsentIdKey);
  if (accepted) {
    if (id.empty()) return;
    UnsentMessageStore::remove(id);
    row.erase(kUnsentIdKey);
    return;
  }
  // A resend that fails again finds its id here and is not stored a second time.
  if (!id.empty()) return;
  // The id goes into the row so that a later success, a deletion or appendUnsentRows can find the
  // stored message. The write key is stored along with the text.
  row[kUnsentIdKey] = UnsentMessageStore::keep(UserData::userDataInit().getUserID(), msgId_,
                                               platform::plainTextOf(row, "msgContent"),
                                               platform::plainTextOf(row, "date"),
                                               WriteKey::ofRecord(row, kUnsentWriteKeyKey));
}

void MessageContentController2::resendButtonClicked(MessageContentCell& cell, platform::Button&) {
  const auto path = tableView_->indexPathForCell(&cell);
  if (!path) return;
  // The index is remembered until the dialog closes, when didDismissWithButtonIndex checks it
  // against the rows again.
  selectedRow_ = path->row;
  // shared_from_this() gives a pointer to a base class, so it is cast down to this class first and
  // then up to the delegate interface.
  auto dialog =
      platform::AlertDialog::initWithTitle("", kResendQuestion,
                                           std::static_pointer_cast<platform::AlertDialogDelegate>(
                                               std::static_pointer_cast<MessageContentController2>(shared_from_this())),
                                           kMessageCancelTitle, {kMessageConfirmTitle});
  dialog->setTag(kResendDialogTag);
  dialog->show();
}

void MessageContentController2::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // Both dialogs of the page report here and are told apart by their tag. The leave dialog is
  // given two actions: going back to the text or leaving the page.
  if (dialog.tag() == kLeaveDialogTag) {
    leavePrompt_.answered(dialog, buttonIndex, [this] { bottomView_->becomeFirstResponder(); },
                          [this] { doBack(); });
    return;
  }
  // Button 0 is cancel. The index is checked anew because the rows may have changed while the
  // dialog was open.
  if (buttonIndex == 0 || selectedRow_ < 0 || static_cast<std::size_t>(selectedRow_) >= datasource_.size()) return;
  // A copy, since the element is erased below while the row is still needed for the new place and
  // for sending.
  platform::Value row = datasource_[static_cast<std::size_t>(selectedRow_)];
  // A resend is the same write: the row's key, or the kept message's (given
  // one now when it was kept before messages had keys).
  if (!WriteKey::kept(platform::plainTextOf(row, kUnsentWriteKeyKey)))
    row[kUnsentWriteKeyKey] = UnsentMessageStore::writeKeyOf(platform::plainTextOf(row, kUnsentIdKey)).text();
  const int from = selectedRow_;
  datasource_.erase(datasource_.begin() + selectedRow_);
  row[kMessageSendingKey] = true;
  row[kMessageSendFaildKey] = false;
  unsigned rowId = static_cast<unsigned>(platform::intValueOf(row, kLocalRowKey));
  if (rowId == 0) {
    rowId = nextRowId_++;
    row[kLocalRowKey] = rowId;
  }
  // The resent message moves to the foot as the latest one written. The row is copied in because
  // sendMsg below still reads its text and key.
  datasource_.push_back(row);
  selectedRow_ = static_cast<int>(datasource_.size()) - 1;
  // The two changes are grouped so the table checks its row count after both. The deletion names
  // the old index and the insertion the new one: resending row 1 of 5 deletes 1 and inserts 4.
  tableView_->beginUpdates();
  tableView_->deleteRowsAtIndexPaths({{0, from}}, platform::TableViewRowAnimation::None);
  tableView_->insertRowsAtIndexPaths({{0, selectedRow_}}, platform::TableViewRowAnimation::None);
  tableView_->endUpdates();
  sendMsg(platform::plainTextOf(row, "msgContent"), rowId, WriteKey::ofRecord(row, kUnsentWriteKeyKey), true);
}

// ---- Deleting ------------------------------------------------------------------

void MessageContentController2::deleteButtonClicked(MessageContentCell& cell) {
  const auto path = tableView_->indexPathForCell(&cell);
  if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= datasource_.size()) return;
  const auto model = MessageContentCellModel::messageContentCellModelFromNSDictionary(
      datasource_[static_cast<std::size_t>(path->row)]);
  // A message with an id is held by the portal, so its row stays until the portal agrees. One with
  // an empty id exists just on this side and is removed here.
  if (!model->ptid.empty()) return deleteMsgById(model->ptid);
  // The stored copy goes first, while the row can still be read for its id. Left in the store, the
  // message would come back with the next refresh.
  UnsentMessageStore::remove(platform::plainTextOf(datasource_[static_cast<std::size_t>(path->row)], kUnsentIdKey));
  datasource_.erase(datasource_.begin() + path->row);
  tableView_->deleteRowsAtIndexPaths({*path}, platform::TableViewRowAnimation::None);
}

// The row is the one with that id when the portal agrees (none if it went).
void MessageContentController2::deleteMsgById(const std::string& ptid) {
  enterBusy();
  const auto parameters =
      requestParameters({{"uid", UserData::userDataInit().getUserID()}, {"action", "1"}, {"mid", ptid}});
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kDeleteMsgPath), parameters,
                        {.needAlert = true},
                        platform::weakCallback(this, [ptid](MessageContentController2& self,
                                                            const ApiAnswer& answer,
                                                            const std::optional<ApiError>&) {
                          self.leaveBusy();
                          if (!accepted(answer)) return;
                          // The row is looked for after the answer because its index may have
                          // changed since the request. The loop stops at the first match, so the
                          // erase does not disturb the walk.
                          for (std::size_t i = 0; i < self.datasource_.size(); ++i) {
                            if (platform::textOf(self.datasource_[i], "ptid") != ptid) continue;
                            self.datasource_.erase(self.datasource_.begin() + static_cast<std::ptrdiff_t>(i));
                            break;
                          }
                          self.tableView_->reloadData();
                        }));
}

// ---- Rows ----------------------------------------------------------------------

int MessageContentController2::numberOfRowsInSection(platform::TableView&, int) {
  return static_cast<int>(datasource_.size());
}

double MessageContentController2::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath) {
  if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= datasource_.size()) return 0;
  const platform::Value& record = datasource_[static_cast<std::size_t>(indexPath.row)];
  // Heights are kept by message text, since heightForModel depends on the text alone: two rows
  // saying "ok" are measured once, and a text 34 points high gives 102. If the height came to
  // depend on another field, that field would have to join the key.
  auto [kept, fresh] = bubbleHeights_.try_emplace(platform::plainTextOf(record, "msgContent"), 0.0);
  if (fresh)
    kept->second =
        MessageContentCell::heightForModel(*MessageContentCellModel::messageContentCellModelFromNSDictionary(record));
  return kept->second;
}

std::shared_ptr<platform::TableViewCell> MessageContentController2::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  // The cast gives null both when no cell is free and when the cell is of another class; either
  // way a new one is made.
  auto cell =
      std::dynamic_pointer_cast<MessageContentCell>(tableView.dequeueReusableCellWithIdentifier(kBubbleCellIdentifier));
  if (!cell) cell = MessageContentCell::initWithStyle(platform::TableViewCellStyle::Default, kBubbleCellIdentifier);
  // Set for reused cells as well as new ones.
  cell->setDelegate(std::static_pointer_cast<MessageContentCellDelegate>(
      std::static_pointer_cast<MessageContentController2>(shared_from_this())));
  // Lives as long as the program, so record can refer to it when the index is outside the rows and
  // to the real row otherwise, without copying either.
  static const platform::Value noRow = platform::Value::object();
  const platform::Value& record = indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < datasource_.size()
                                      ? datasource_[static_cast<std::size_t>(indexPath.row)]
                                      : noRow;
  cell->bindModel(MessageContentCellModel::messageContentCellModelFromNSDictionary(record));
  return cell;
}

bool MessageContentController2::canBecomeFirstResponderFormessageContentCell(MessageContentCell&) { return true; }

void MessageContentController2::scrollViewDidScroll(platform::ScrollView& scrollView) {
  // Reacts to the reader's finger alone. keyboardWillShow also scrolls the table, and without this
  // test that scroll could close the keyboard that has just opened.
  if (scrollView.isDragging()) view()->endEditing(true);
}

void MessageContentController2::scrollTableToFoot(bool animated) {
  // The table's own count is used because the scroll needs a row the table already knows. With no
  // rows the index would be -1.
  const int rows = tableView_->numberOfRowsInSection(0);
  if (rows <= 0) return;
  tableView_->scrollToRowAtIndexPath({0, rows - 1}, platform::TableViewScrollPosition::Bottom, animated);
}

// ---- Keyboard and shade ----------------------------------------------------------

void MessageContentController2::keyboardWillShow(const platform::Notification& notification) {
  // A keyboard opened for some other field leaves the table as it is.
  if (!bottomView_->isFirstResponder()) return;
  const double keyboard = platform::Keyboard::endFrame(notification).height();
  platform::Rect frame = tableView_->frame();
  // Leaves the space between the title bar and the editing bar: on a screen of 568 with a keyboard
  // of 216 this is 568 - 51 - 20 - 216 - 153 = 128.
  frame.size.height = screenBoundsHeight() - kConversationNavBarHeight - 20 - keyboard - kEditingBarHeight;
  // The animation holds the table itself, so it does not depend on the page being alive.
  auto table = tableView_;
  platform::View::animate(platform::Keyboard::animationDuration(notification), [table, frame] { table->setFrame(frame); });
  scrollTableToFoot(true);
}

// Does not ask whether the bar has the focus, as it may have given it up by now. Setting the full
// height again does no harm when the table already has it.
void MessageContentController2::keyboardWillHide(const platform::Notification& notification) {
  platform::Rect frame = tableView_->frame();
  frame.size.height = screenBoundsHeight() - 121;
  auto table = tableView_;
  platform::View::animate(platform::Keyboard::animationDuration(notification), [table, frame] { table->setFrame(frame); });
  scrollTableToFoot(true);
}

void MessageContentController2::messageContentToolBarViewFirstResponesderStateChanged(MessageContentToolBar& bar) {
  // The shade is made at the first change of focus and reused. It is a button over the page, so a
  // tap outside the bar closes the keyboard.
  if (!hidenKeyboardButton_) {
    const platform::Rect bounds = view()->bounds();
    hidenKeyboardButton_ = makeCustomButton({0, -20, bounds.width(), bounds.height()}, {},
                                            std::static_pointer_cast<MessageContentController2>(shared_from_this()),
                                            &MessageContentController2::hidenKeyboardButtonClicked);
    hidenKeyboardButton_->setBackgroundColor(Color::clear());
    // Placed beneath the bar, which must stay free to take taps while the shade covers the rest.
    view()->insertSubviewBelow(hidenKeyboardButton_, bottomView_);
  }
  auto shade = hidenKeyboardButton_;
  if (bar.isFirstResponder()) {
    shade->setHidden(false);
    platform::View::animate(kShadeSeconds, [shade] { shade->setBackgroundColor(Color::rgba(0, 0, 0, 0.5)); });
  } else {
    // Hidden when the fade has ended and not before, or the fade would not be seen. It must be
    // hidden in the end, since a clear button would still take the taps meant for the rows.
    platform::View::animate(kShadeSeconds, [shade] { shade->setBackgroundColor(Color::clear()); },
                            [shade](bool) { shade->setHidden(true); });
  }
}

void MessageContentController2::hidenKeyboardButtonClicked() { bottomView_->resignFirstResponder(); }

// ---- Leaving -------------------------------------------------------------------

bool MessageContentController2::checkTheDraft() { return bottomView_ && !bottomView_->commentStr().empty(); }

void MessageContentController2::onlyDoBack() {
  // Returns without leaving; the choice arrives later in didDismissWithButtonIndex under this tag.
  leavePrompt_.ask(std::static_pointer_cast<platform::AlertDialogDelegate>(
                       std::static_pointer_cast<MessageContentController2>(shared_from_this())),
                   kLeaveDialogTag);
}

void MessageContentController2::backButtonClicked() {
  // Text still in the bar would be lost with the page, so the member is asked first.
  if (checkTheDraft()) return onlyDoBack();
  doBack();
}

void MessageContentController2::doBack() {
  // Does nothing when the page is not inside a container.
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

void MessageContentController2::viewWillDisappear(bool animated) {
  ThemedScreen::viewWillDisappear(animated);
  // The table is missing if the page goes away before setUpScreen has run.
  if (tableView_) tableView_->endEditing(true);
}

}  // namespace vorn
