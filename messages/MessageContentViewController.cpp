/*
 * Runs one private conversation: it loads pages of messages from the portal, shows them as
 * bubbles, polls for new ones, and sends, resends, copies and deletes them. currentCellArr_ holds
 * the bubbles oldest first, BubbleHeight_ is the foot of the last one laid out, and currentOffset_
 * is the portal offset of the next older page, counted from the newest record. Failure markers are
 * tied to bubbles only by tag (list index plus kSendFailureTagBase), so a change to the list must
 * also mend or drop the markers. isLoading_ is raised around page requests and holds back pulls,
 * polls and sends until the answer handler lowers it. setUpScreen has to build the parts before
 * the other methods run, and leave() ends the polling and tells the other screens what changed.
 */
#include "messages/MessageContentViewController.h"

#include <algorithm>
#include <cmath>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "messages/MessageContentCellModel.h"
#include "messages/MessageConfirmations.h"
#include "messages/PartnerName.h"
#include "messages/PostNewMsgViewController.h"
#include "net/PortalHosts.h"
#include "messages/MessageContentController2.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/services/Pasteboard.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "ui/LaunchScrollView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;
using platform::Value;

constexpr char kMsgContentPath[] = "/app/5/getMsgContentById.php";
constexpr char kMsgNumPath[] = "/app/5/getMsgNumById.php";
constexpr char kRefreshPicture[] = "Forum_Message_Btn_Fresh_night.png";
constexpr char kCopyPicture[] = "Forum_Message_Copy.png";
constexpr char kDeletePicture[] = "Forum_Message_Del.png";
constexpr char kCopyBelowPicture[] = "Forum_Message_Copy02.png";
constexpr char kDeleteBelowPicture[] = "Forum_Message_Del02.png";
constexpr char kFailurePicture[] = "Forum_Message_Failure.png";
constexpr char kPromptPicture[] = "Dialogue_Prompt.png";
constexpr char kResendQuestionText[] = "是否重发？";
constexpr char kSendTitle[] = "发送";
constexpr char kDateFormat[] = "yyyy-MM-dd HH:mm";
constexpr int kNameLabelTag = 1001;
constexpr int kHairlineTag = 2900900;
constexpr int kStatusBarViewTag = 75006800;
constexpr int kPageSize = 10;
constexpr double kTop = 51;
// The conversation must be pulled at least 30 points below its top before the spinner starts.
constexpr double kPullDistance = -30;
constexpr double kReplyBarHeight = 51;
// The limits are two steps of growth: 51 + 2 × 10.5 = 72 for the bar and 30 + 2 × 10.5 = 51 for
// the field. Change kLineGrowth, kReplyBarHeight or kFieldHeight and these two have to follow, or
// the bar jumps between the second and third line.
constexpr double kTallestBar = 72;
constexpr double kTallestField = 51;
constexpr double kFieldHeight = 30;
constexpr double kLineGrowth = 10.5;
constexpr double kLongConversation = 400;
constexpr double kFade = 0.2;
constexpr double kMarkerSide = 56;

// Tied to kTop and barTop(): 51 + 358 = 409 and 51 + 446 = 497, so the resting conversation ends
// exactly where the reply bar begins.
double conversationHeight() { return byScreenHeight(358.0, 446.0); }
double barTop() { return byScreenHeight(409.0, 497.0); }

// The message's time as the page shows it, in the device's zone.
std::string timeText(const Value& record) {
  return platform::formatDate(static_cast<double>(platform::intValueOf(record, "date")), kDateFormat);
}

// The records of a page answer; anything else counts as none.
// A page's records: the answer's own list, shared with it (none when the answer is no list).
ParsedAnswer recordsOf(const ApiAnswer& answer) {
  // Null stands both for an answer that did not parse and for one that is not a list, so callers
  // test the pointer before they read through it. A non-null result may still be an empty list.
  auto parsed = parsedAnswer(answer);
  if (!parsed || !parsed->is_array()) return nullptr;
  return parsed;
}

// The portal's answer past the oldest message: one record holding "msg".
bool isTopReached(const Value& records) {
  // A normal page of one message does not match, because its record carries its text under
  // "msgContent" and not "msg".
  return records.is_array() && records.size() == 1 && records[0].is_object() && platform::hasKey(records[0], "msg");
}

platform::ActivityIndicatorViewStyle spinnerStyle() {
  return byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White);
}

// Moves the view without resizing it: a 51-point view given bottom 460 gets y = 409.
void setBottom(platform::View& view, double bottom) {
  Rect frame = view.frame();
  frame.origin.y = bottom - frame.height();
  view.setFrame(frame);
}

// Keeps the top edge, so the bottom edge moves. Callers that need a fixed foot call setBottom
// afterwards.
void setHeight(platform::View& view, double height) {
  Rect frame = view.frame();
  frame.size.height = height;
  view.setFrame(frame);
}

}  // namespace

// Building cannot happen in the constructor, since setUpScreen uses shared_from_this, which needs
// a shared_ptr already owning the object. The three fields are filled before view() because the
// building reads them: the title shows the partner's name, and msgId_ decides whether a first page
// is requested.
std::shared_ptr<MessageContentViewController> MessageContentViewController::initWithUname(
    std::optional<std::string> uname, std::optional<std::string> msgId, std::optional<std::string> uId) {
  auto screen = std::make_shared<MessageContentViewController>();
  screen->partner_ = PartnerName(std::move(uname));
  screen->msgId_ = std::move(msgId);
  screen->uId_ = std::move(uId);
  screen->view();  // the whole screen is built here
  return screen;
}

// The observers were registered under this same address, so one call removes them all. The timer
// and the resend dialog can outlive the screen, hence they are cut off here too; a timer_ of 0
// means none is scheduled.
MessageContentViewController::~MessageContentViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  if (timer_) platform::RunLoop::main().cancel(timer_);
  if (tsalert_) tsalert_->setDelegate({});
}

// ---- Building ------------------------------------------------------------------------------

void MessageContentViewController::setUpScreen() {
  auto self = std::static_pointer_cast<MessageContentViewController>(shared_from_this());
  // Has to be true before the first page is answered, because startPolling refuses to schedule
  // anything while it is false.
  shouldKeepRunning_ = true;
  observe();
  view()->setFrame(platform::Screen::mainScreen().bounds());

  auto titleBar = makeTitleBar({}, self, &MessageContentViewController::onlyDoBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  btn_back_->setTitleColor(Color::rgb255(162, 218, 247), platform::ControlState::Highlighted);
  refreshBtn_ = makeCustomButton({272, 5, 40, 40}, {.picture = kRefreshPicture}, self,
                                 &MessageContentViewController::doRefresh);
  titlebgImage_->addSubview(refreshBtn_);
  nameLabel_ = makeLabel({50, 12, 220, 26}, {.fontSize = 20,
                                             .alignment = platform::TextAlignment::Center,
                                             .text = partner_.name().value_or(""),
                                             .tag = kNameLabelTag});
  buildMenus();

  bubbleScrollView_ = LaunchScrollView::create({0, kTop, 320, conversationHeight()});
  bubbleScrollView_->setTag(kConversationViewTag);
  bubbleScrollView_->setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(self));
  bubbleScrollView_->setBackgroundColor(Color::clear());
  bubbleScrollView_->setScrollsToTop(true);
  view()->addSubview(bubbleScrollView_);

  // The top spinner lies in the conversation view's pulled-down band, where
  // the pull that starts it shows it.
  indiView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(spinnerStyle());
  indiView_->setHidesWhenStopped(true);
  // The frame's x is 0, so the centre is (160, -20): above the first bubble and out of sight until
  // the content is pulled down.
  indiView_->setCenter({bubbleScrollView_->frame().width() / 2, bubbleScrollView_->frame().x() - 20});
  bubbleScrollView_->addSubview(indiView_);
  deleteIndiView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(spinnerStyle());
  deleteIndiView_->setHidesWhenStopped(true);
  deleteIndiView_->setCenter({view()->center().x, view()->center().y - 10});
  view()->addSubview(deleteIndiView_);
  deleteIndiView_->startAnimating();
  sendingIndiView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(spinnerStyle());
  sendingIndiView_->setHidesWhenStopped(true);
  bubbleScrollView_->addSubview(sendingIndiView_);

  // Later subviews lie on top. The title bar covers bubbles that scroll beneath it, the clear
  // shade added next covers the title bar as well, and the input bar added last stays within reach
  // while the shade is up.
  view()->addSubview(titlebgImage_);
  view()->addSubview(nameLabel_);
  hideButtom_ = makeCustomButton(view()->bounds(), {}, self, &MessageContentViewController::hideTextView);
  hideButtom_->setHidden(true);
  hideButtom_->setBackgroundColor(Color::clear());
  view()->addSubview(hideButtom_);
  // The clear shade over the page while a message is written: a tap on it
  // puts the writing away, and so does Escape.
  platform::EscapeKey::leavesBy(
      hideButtom_, platform::weakCallback(this, [](MessageContentViewController& page) { page.hideTextView(); }));

  buildInputBar();

  statusBarView_ = platform::View::create({0, -20, 320, 20});
  statusBarView_->setTag(kStatusBarViewTag);
  view()->addSubview(statusBarView_);

  // Leaves a 5-point margin above the first bubble. estimateCenter and relayout start from the
  // same value.
  BubbleHeight_ = 5;
  disableControls();
  // disableControls has just turned refresh off too. Without msgId_ no request follows whose
  // answer would turn it on again.
  refreshBtn_->setUserInteractionEnabled(true);
  if (msgId_) {
    isLoading_ = true;
    requestPage(0, kPageSize, &MessageContentViewController::firstPageAnswered);
  }
  currentOffset_ = 0;
  // Raised by a successful send or resend, and by deleting the last bubble when it has an id.
  // leave() posts kGetMessageListforDelNotification only if it is set.
  refreshFlag_ = false;
}

// Everything is registered under this object's address, which is the key the destructor removes
// by. Showing the keyboard and changing its frame share one handler, so a keyboard that changes
// height moves the bar again.
void MessageContentViewController::observe() {
  auto& center = platform::NotificationCenter::defaultCenter();
  const void* owner = static_cast<const void*>(this);
  auto shown = platform::weakCallback(
      this, [](MessageContentViewController& self, const platform::Notification& n) { self.keyboardWillShow(n); });
  center.addObserver(owner, platform::kKeyboardWillShowNotification, shown);
  const std::string& version = platform::Device::currentDevice().systemVersion();
  // atoi stops at the first character that is not a digit, so "7.1.2" compares as 7.
  if (!version.empty() && std::atoi(version.c_str()) >= 5)
    center.addObserver(owner, platform::kKeyboardWillChangeFrameNotification, shown);
  center.addObserver(owner, platform::kKeyboardWillHideNotification,
                     platform::weakCallback(this, [](MessageContentViewController& self,
                                                     const platform::Notification& n) { self.keyboardWillHide(n); }));
  // Despite its name, this notification puts the keyboard away: the handler makes the text view
  // give up first responder.
  center.addObserver(owner, kDisplayKeyboard,
                     platform::weakCallback(this, [](MessageContentViewController& self,
                                                     const platform::Notification&) { self.hideTextView(); }));
}

// Makes the two looks of the copy and delete menu, both transparent at first and not yet placed in
// any view. Their buttons share doCopy and doDelete, which find their bubble through
// selectedBubbleIndex and so need not know which menu was tapped.
void MessageContentViewController::buildMenus() {
  auto self = std::static_pointer_cast<MessageContentViewController>(shared_from_this());
  auto makeMenu = [&](double top, const char* copy, const char* remove) {
    auto menu = platform::View::create({0, 0, 142, 45});
    menu->setBackgroundColor(Color::clear());
    menu->setAlpha(0);
    menu->addSubview(makeCustomButton({0, top, 62, 45}, {.picture = copy}, self, &MessageContentViewController::doCopy));
    menu->addSubview(
        makeCustomButton({62.5, top, 62, 45}, {.picture = remove}, self, &MessageContentViewController::doDelete));
    return menu;
  };
  menuView_ = makeMenu(0, kCopyPicture, kDeletePicture);
  secondMenuView_ = makeMenu(-6.5, kCopyBelowPicture, kDeleteBelowPicture);
}

void MessageContentViewController::buildInputBar() {
  auto self = std::static_pointer_cast<MessageContentViewController>(shared_from_this());
  bottomCommentView_ = platform::ImageView::create({0, barTop(), 320, kReplyBarHeight});
  bottomCommentView_->setUserInteractionEnabled(true);
  // The foot of the bar, 409 + 51 = 460 or 497 + 51 = 548 at rest. textViewDidChange pins the bar
  // to this value so that it grows upward, and the keyboard handlers keep it current.
  saveBottom_ = bottomCommentView_->frame().maxY();
  hairline_ = platform::View::create({0, 0, 320, 0.5});
  hairline_->setTag(kHairlineTag);
  bottomCommentView_->addSubview(hairline_);
  commentViewBG_ = platform::ImageView::create({15, 11, 240, kFieldHeight});
  commentViewBG_->setUserInteractionEnabled(true);
  bottomCommentView_->addSubview(commentViewBG_);

  inputtextView_ = platform::TextView::create({15, 11, 240, kFieldHeight});
  // Hidden until doInputtextView reveals it; up to then the placeholder button laid over the same
  // place takes the tap.
  inputtextView_->setHidden(true);
  inputtextView_->setTag(kMessageTextViewTag);
  inputtextView_->setFont(platform::Font::systemFont(14));
  inputtextView_->setBackgroundColor(Color::clear());
  inputtextView_->setScrollsToTop(false);
  // Goes with shouldChangeTextInRange, which turns the newline typed by this key into doSend.
  inputtextView_->setReturnKeyType(platform::ReturnKeyType::Send);
  inputtextView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(self));
  bottomCommentView_->addSubview(inputtextView_);

  placeholderButton_ = makeCustomButton({25, 9, 220, 30}, {.tag = kMessagePlaceholderButtonTag}, self,
                                        &MessageContentViewController::doInputtextView);
  bottomCommentView_->addSubview(placeholderButton_);

  btn_send_ = makeCustomButton({270, 11, 43, 30}, {.title = kSendTitle, .titleFontSize = 15}, self,
                               &MessageContentViewController::doSend);
  btn_send_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  btn_send_->setTitleColor(Color::rgb255(162, 218, 247), platform::ControlState::Highlighted);
  btn_send_->setTitleColor(Color::gray(), platform::ControlState::Disabled);
  btn_send_->setBackgroundColor(Color::clear());
  // Stays off until textViewDidChange measures some text.
  btn_send_->setEnabled(false);
  bottomCommentView_->addSubview(btn_send_);
  view()->addSubview(bottomCommentView_);
}

void MessageContentViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  UIApply();
}

// Reads nearly every part without a null test, so it may only run once setUpScreen has made them
// all. Calling it again is harmless, since it only sets colours, alphas and styles from the
// current theme.
void MessageContentViewController::UIApply() {
  const bool day = isDayTheme();
  const Color background = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  view()->setBackgroundColor(background);
  paintTitleBar(*titlebgImage_);
  paintTitleBar(*statusBarView_);
  btn_back_->setAlpha(day ? 1.0 : 0.5);
  refreshBtn_->setAlpha(day ? 1.0 : 0.5);
  nameLabel_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  bottomCommentView_->setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
  hairline_->setBackgroundColor(day ? Color::rgb255(227, 227, 227) : Color::clear());
  commentViewBG_->setBackgroundColor(background);
  inputtextView_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(110, 119, 130));
  btn_send_->setTitleColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170),
                           platform::ControlState::Normal);
  for (const auto& spinner : {indiView_, deleteIndiView_, sendingIndiView_})
    spinner->setActivityIndicatorViewStyle(spinnerStyle());
  if (isSystemSevenOrEight())
    inputtextView_->setKeyboardAppearance(day ? platform::KeyboardAppearance::Default
                                              : platform::KeyboardAppearance::Dark);
}

// A plain switch, not a count: one enableControls undoes any number of disableControls, whichever
// request made them.
void MessageContentViewController::disableControls() {
  refreshBtn_->setUserInteractionEnabled(false);
  bubbleScrollView_->setUserInteractionEnabled(false);
}

void MessageContentViewController::enableControls() {
  refreshBtn_->setUserInteractionEnabled(true);
  bubbleScrollView_->setUserInteractionEnabled(true);
}

// ---- Pages -----------------------------------------------------------------------------------

void MessageContentViewController::requestPage(int offset, int limit,
                                               void (MessageContentViewController::*answered)(const ApiAnswer&)) {
  // Asks for `limit` records starting `offset` places back from the newest; offset 0 with limit 3
  // gives the three latest. The cache is neither read nor written, so each answer reflects the
  // portal's present state. Callers set isLoading_ themselves, and `answered` has to clear it.
  const auto parameters = requestParameters({{"uid", UserData::userDataInit().getUserID()},
                                             {"msgid", msgId_.value_or("")},
                                             {"offset", std::to_string(offset)},
                                             {"limit", std::to_string(limit)}});
  // Taken before the request leaves and handed back with its answer, so that partner_ can tell
  // which request a name came with.
  const unsigned ask = PartnerName::ask();
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kMsgContentPath), parameters,
                        {.loadCache = false, .saveCache = false, .needAlert = true},
                        platform::weakCallback(this, [answered, ask](MessageContentViewController& self,
                                                                     const ApiAnswer& answer,
                                                                     const std::optional<ApiError>&) {
                          self.partnerNamed(ask, answer);
                          (self.*answered)(answer);
                        }));
}

// A null answer leaves the list empty and polling unstarted; with the list empty, doRefresh asks
// for this first page again instead of a count.
void MessageContentViewController::firstPageAnswered(const ApiAnswer& answer) {
  isLoading_ = false;
  deleteIndiView_->stopAnimating();
  enableControls();
  if (answer.is_null()) return;
  const auto records = recordsOf(answer);
  getContentCompleted(records);
  if (!records) return;
  // Takes the head icon from the first record of the member's own, which is the newest because the
  // portal lists newest first. doSend gives it to new bubbles before any answer has come back.
  for (const auto& record : *records) {
    if (!record.is_object() || platform::intValueOf(record, "type") != kMessageOwn) continue;
    myHeadIcon_ = ownHeadIcon(platform::textOf(record, "headIcon"));
    break;
  }
}

// Lays out a first page below whatever is already there and then starts the poll. An empty or
// missing list ends the loading state but starts no poll.
void MessageContentViewController::getContentCompleted(const ParsedAnswer& records) {
  deleteIndiView_->stopAnimating();
  enableControls();
  if (!records || records->empty()) {
    isLoading_ = false;
    indiView_->stopAnimating();
    return;
  }
  // Records arrive newest first, so walking them backwards appends the oldest first and leaves the
  // newest at the foot.
  for (auto it = records->rbegin(); it != records->rend(); ++it)
    if (auto bubble = bubbleFor(*it)) appendBubble(bubble, false);
  // Advances by the page size, not by the bubbles made, because the portal's offsets also count
  // records without text: ten records of which one is empty give nine bubbles but an offset of 10.
  currentOffset_ += kPageSize;
  isLoading_ = false;
  startPolling();
}

// A bubble for a record with text (none for an empty one).
std::shared_ptr<MessageView> MessageContentViewController::bubbleFor(const Value& record) {
  // The id stays unset, not empty, when the record has no "ptid". That difference matters later:
  // estimateCenter drops bubbles without an id, and deleteAnswered treats them as never delivered.
  if (!record.is_object() || platform::plainTextOf(record, "msgContent").empty()) return nullptr;
  std::optional<std::string> ptid;
  if (platform::hasKey(record, "ptid")) ptid = platform::plainTextOf(record, "ptid");
  const int type = static_cast<int>(platform::intValueOf(record, "type"));
  const std::string recordedHead = platform::plainTextOf(record, "headIcon");
  auto bubble = MessageView::initWithMsg(platform::plainTextOf(record, "msgContent"), timeText(record), type, ptid,
                                         type == kMessageOwn ? ownHeadIcon(recordedHead) : recordedHead);
  // The inner cast goes down to this class and the outer one up to its MessageViewOwner base. The
  // pointer from shared_from_this cannot be cast there in one step.
  bubble->setMySuperViewController(std::static_pointer_cast<MessageViewOwner>(
      std::static_pointer_cast<MessageContentViewController>(shared_from_this())));
  bubble->setBackgroundColor(Color::clear());
  return bubble;
}

namespace {
// The member's own bubbles, sent or being sent, end at x = 312; the partner's begin at x = 7. A
// bubble 100 wide is centred at 262 or at 57.
double bubbleCentreX(const MessageView& bubble) {
  const double width = bubble.frame().width();
  return bubble.type() == kMessageOwn || bubble.type() == kMessageSending ? 312 - width / 2 : width / 2 + 7;
}
}  // namespace

// Needs BubbleHeight_ to be the foot of the last bubble. From 5, a bubble 40 tall is centred at y
// = 25 and leaves BubbleHeight_ at 45, where the next one starts. Once the content is taller than
// the view, it scrolls to show the new foot.
void MessageContentViewController::appendBubble(const std::shared_ptr<MessageView>& bubble, bool animated) {
  bubble->setCenter({bubbleCentreX(*bubble), BubbleHeight_ + bubble->frame().height() / 2});
  bubbleScrollView_->addSubview(bubble);
  currentCellArr_.push_back(bubble);
  BubbleHeight_ = bubble->frame().maxY();
  bubbleScrollView_->setContentSize({320, BubbleHeight_});
  const double height = bubbleScrollView_->frame().height();
  if (BubbleHeight_ > height) bubbleScrollView_->setContentOffset({0, BubbleHeight_ - height}, animated);
}

// Only starts the spinner; the request waits for scrollViewDidEndDecelerating, which takes the
// turning spinner as the sign that the pull went far enough. After the oldest message has been
// reached, isHideLoading_ keeps pulls from starting it. Any scrolling also puts the copy and
// delete menu away.
void MessageContentViewController::scrollViewDidScroll(platform::ScrollView& scrollView) {
  if (&scrollView != bubbleScrollView_.get()) return;
  if (scrollView.contentOffset().y <= kPullDistance && !isLoading_ && !isHideLoading_) indiView_->startAnimating();
  hideMenuview();
}

// Dragging the conversation closes the keyboard; keyboardWillHide then brings the bar down.
void MessageContentViewController::scrollViewWillBeginDragging(platform::ScrollView& scrollView) {
  if (&scrollView == bubbleScrollView_.get()) inputtextView_->resignFirstResponder();
}

void MessageContentViewController::scrollViewDidEndDecelerating(platform::ScrollView& scrollView) {
  if (&scrollView != bubbleScrollView_.get()) return;
  // A spinner that is not turning means the pull never reached kPullDistance. Without msgId_ there
  // is no conversation to page through.
  if (!indiView_->isAnimating() || isLoading_ || !msgId_) return;
  isLoading_ = true;
  disableControls();
  indiView_->startAnimating();
  requestOlderPage();
}

// Loads an older page without a pull. It does not consult isHideLoading_, so it asks the portal
// again even after the top was reached; showReachTop ignores the repeat.
void MessageContentViewController::scrollViewDidScrollToTop(platform::ScrollView& scrollView) {
  if (&scrollView != bubbleScrollView_.get() || isLoading_ || !msgId_) return;
  // Holds the content 30 points down so that the spinner, centred at y = -20, can be seen.
  bubbleScrollView_->setContentOffset({0, kPullDistance});
  indiView_->startAnimating();
  isLoading_ = true;
  disableControls();
  requestOlderPage();
}

// Callers have already raised isLoading_ and disabled the controls. olderPageAnswered undoes both
// on every path, including a null answer; a new early return there must do the same, or pulls,
// polls and sends stay blocked.
void MessageContentViewController::requestOlderPage() {
  const auto parameters = requestParameters({{"uid", UserData::userDataInit().getUserID()},
                                             {"msgid", msgId_.value_or("")},
                                             {"offset", std::to_string(currentOffset_)},
                                             {"limit", std::to_string(kPageSize)}});
  const unsigned ask = PartnerName::ask();
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kMsgContentPath), parameters,
                        {.loadCache = false, .saveCache = false, .needAlert = true},
                        platform::weakCallback(this, [ask](MessageContentViewController& self, const ApiAnswer& answer,
                                                           const std::optional<ApiError>&) {
                          self.partnerNamed(ask, answer);
                          self.olderPageAnswered(answer);
                        }));
}

void MessageContentViewController::olderPageAnswered(const ApiAnswer& answer) {
  enableControls();
  if (answer.is_null()) {
    indiView_->stopAnimating();
    isLoading_ = false;
    return;
  }
  // A static gives the reference below something that outlives the statement when the answer held
  // no list. Otherwise `page` keeps the parsed list alive for the whole loop.
  static const Value noRecords = Value::array();
  const ParsedAnswer page = recordsOf(answer);
  const Value& records = page ? *page : noRecords;
  if (isTopReached(records)) {
    indiView_->stopAnimating();
    showReachTop();
    isLoading_ = false;
    // Keeps further pulls from starting the spinner, and so from asking again, until a later
    // answer clears it.
    isHideLoading_ = true;
    return;
  }
  isHideLoading_ = false;
  indiView_->stopAnimating();
  if (records.empty()) {
    isLoading_ = false;
    return;
  }
  int added = 0;
  for (const auto& record : records) {
    auto bubble = bubbleFor(record);
    if (!bubble) continue;
    // Records come newest first, so putting each at the front ends with the oldest there: 5, 4, 3
    // before an existing 6 gives 3, 4, 5, 6. The centre set below is provisional in height;
    // estimateCenter gives the real y and keeps the x.
    currentCellArr_.insert(currentCellArr_.begin(), bubble);
    bubbleScrollView_->addSubview(bubble);
    bubble->setCenter({bubbleCentreX(*bubble), 5 + bubble->frame().height() / 2});
    ++added;
  }
  // Also the index, after these inserts, of the bubble that used to be first. scrollToLastPos uses
  // it to return the reader to that place.
  diffBetweenLoadMore_ = added;
  estimateCenter();
  scrollToLastPos();
  currentOffset_ += kPageSize;
  isLoading_ = false;
}

// The label changes only when partner_ reports that this answer changed the name. Sends address
// the partner by partner_.name(), so a name learnt here is also the one later messages go to.
void MessageContentViewController::partnerNamed(unsigned ask, const ApiAnswer& answer) {
  if (partner_.answered(ask, partnerNameInAnswer(answer)) && nameLabel_)
    nameLabel_->setText(partner_.name().value_or(""));
}

void MessageContentViewController::showReachTop() {
  // The early return matters for more than the label: a second pass would move the spinner another
  // 50 points to the left.
  if (reachTopLabel_) return;
  reachTopLabel_ = makeLabel({0, -20, 320, 14}, {.fontSize = 12,
                                                 .alignment = platform::TextAlignment::Center,
                                                 .text = kReachTopText,
                                                 .textColor = Color::rgb255(148, 148, 148)});
  bubbleScrollView_->addSubview(reachTopLabel_);
  // Sets the spinner beside the words. It goes from (160, -20) to (110, -13), and -13 is the
  // middle of a label that spans -20 to -6.
  indiView_->setCenter({indiView_->center().x - 50, indiView_->center().y + 7});
}

// Lays the bubbles out again from the top; bubbles still waiting for an id go,
// and so do all failure markers.
void MessageContentViewController::estimateCenter() {
  // Markers find their bubble by list index, and older bubbles have just been put in front.
  // Removing the undelivered bubbles together with all markers leaves no tag that points at the
  // wrong bubble.
  BubbleHeight_ = 5;
  for (auto it = currentCellArr_.begin(); it != currentCellArr_.end();) {
    const auto& bubble = *it;
    if (!bubble->ptid()) {
      bubble->removeFromSuperview();
      // erase returns the bubble after the removed one, so the loop continues without stepping the
      // iterator itself.
      it = currentCellArr_.erase(it);
      continue;
    }
    bubble->setCenter({bubble->center().x, BubbleHeight_ + bubble->frame().height() / 2});
    BubbleHeight_ = bubble->frame().maxY();
    bubbleScrollView_->setContentSize({320, BubbleHeight_});
    ++it;
  }
  for (const auto& marker : currentSendFailBtnArr_) marker->removeFromSuperview();
  currentSendFailBtnArr_.clear();
}

// Puts the bubble that was first before the older page arrived back near the top, then slides 5
// points further so that the edge of the new ones shows. With 120 points of older bubbles added,
// the old first bubble starts at y = 125, and the offset goes to 120 and then glides to 115.
void MessageContentViewController::scrollToLastPos() {
  if (diffBetweenLoadMore_ < 0 || static_cast<std::size_t>(diffBetweenLoadMore_) >= currentCellArr_.size()) return;
  const double y = currentCellArr_[static_cast<std::size_t>(diffBetweenLoadMore_)]->frame().y();
  bubbleScrollView_->setContentOffset({0, y - 5});
  bubbleScrollView_->setContentOffset({0, y - 10}, true);
}

// Every bubble again from the top, each failure marker beside its bubble.
void MessageContentViewController::relayout() {
  // Unlike estimateCenter this removes nothing. Markers are looked up by index, so removeBubbleAt
  // and getLoadOneCompleted mend the tags before they call it; with stale tags a marker would land
  // beside another bubble.
  BubbleHeight_ = 5;
  for (std::size_t i = 0; i < currentCellArr_.size(); ++i) {
    const auto& bubble = currentCellArr_[i];
    bubble->setCenter({bubble->center().x, BubbleHeight_ + bubble->frame().height() / 2});
    BubbleHeight_ = bubble->frame().maxY();
    if (auto marker = markerTagged(static_cast<int>(i) + kSendFailureTagBase))
      marker->setCenter({bubble->frame().x() - 20, bubble->center().y - 11});
  }
  bubbleScrollView_->setContentSize({320, BubbleHeight_});
}

// ---- Refresh and polling -----------------------------------------------------------------------

void MessageContentViewController::doRefresh() {
  deleteIndiView_->startAnimating();
  disableControls();
  // Lets countSettled show the notice for a refresh the member asked for; the timer's polls stay
  // silent.
  shouldNotify_ = true;
  // With bubbles on screen, or no conversation id, counting the unread messages is enough. An
  // empty list with an id means the first page never came, so it is asked for again.
  if (!currentCellArr_.empty() || !msgId_) {
    checkUnreadMsg();
  } else {
    isLoading_ = true;
    requestPage(0, kPageSize, &MessageContentViewController::firstPageAnswered);
  }
}

// The poll's timer runs on the main run loop, every 30 s from the first page
// shown, until the screen is left.
void MessageContentViewController::startPolling() {
  // Several handlers call this after showing messages, and the test on timer_ keeps one timer
  // running however often they do.
  if (timer_ || !shouldKeepRunning_) return;
  timer_ = platform::RunLoop::main().schedule(
      kPollInterval, platform::weakCallback(this, [](MessageContentViewController& self) { self.checkUnreadMsg(); }),
      kPollInterval);
}

// Serves both the timer and doRefresh. Once leave() has cleared shouldKeepRunning_, the next tick
// cancels the timer here; a tick during a page request is skipped, and the next one tries again.
void MessageContentViewController::checkUnreadMsg() {
  if (!shouldKeepRunning_) {
    if (timer_) platform::RunLoop::main().cancel(timer_);
    timer_ = 0;
    return;
  }
  if (isLoading_) return;
  // A conversation the portal has not numbered yet (opened from a profile,
  // nothing delivered) has nothing unread to count: the portal answers a count
  // only for a conversation it has.
  if (!msgId_ || msgId_->empty()) return countSettled(0);
  // This request spells the key "msgId", whereas the page requests use "msgid".
  const auto parameters =
      requestParameters({{"uid", UserData::userDataInit().getUserID()}, {"msgId", *msgId_}});
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kMsgNumPath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true,
                         .answerKind = &kConversationCountAnswer},
                        platform::weakCallback(this, [](MessageContentViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          self.countAnswered(answer);
                        }));
}

// A failed count also drops shouldNotify_; if it stayed set, the next successful poll would
// announce a refresh the member had long given up on.
void MessageContentViewController::countAnswered(const ApiAnswer& answer) {
  if (answer.is_null()) {
    deleteIndiView_->stopAnimating();
    enableControls();
    shouldNotify_ = false;
    return;
  }
  const auto parsed = parsedAnswer(answer);
  // Anything but an object counts as no new messages, so the refresh still ends with its notice.
  countSettled(parsed && parsed->is_object() ? platform::intValueOf(*parsed, "msgNum") : 0);
}

// The common end of a poll and a refresh: it stops the spinner, enables the controls and shows the
// notice if one was asked for. Only then does it fetch, and only for a count other than 0: a count
// of 3 asks for offset 0, limit 3, the three newest records. The screen may have been left while
// the count was under way, hence the last condition.
void MessageContentViewController::countSettled(long long count) {
  deleteIndiView_->stopAnimating();
  enableControls();
  if (shouldNotify_) {
    shouldNotify_ = false;
    HUD_ = platform::ProgressHud::showTextNotice(
        view(), kRefreshDoneText, kNoticeSeconds,
        std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
  }
  if (count == 0 || !msgId_ || !shouldKeepRunning_) return;
  isLoading_ = true;
  requestPage(0, static_cast<int>(count), &MessageContentViewController::newMessagesAnswered);
}

// New messages at the foot, oldest first. The member's own messages (sent from
// here they are on screen already) are passed over, and the loading state
// always ends, so later polls, pages and sends go on.
void MessageContentViewController::newMessagesAnswered(const ApiAnswer& answer) {
  deleteIndiView_->stopAnimating();
  enableControls();
  if (const auto records = recordsOf(answer)) {
    // Takes the foot from the last bubble itself, so appending starts directly beneath it; an
    // empty list starts at 0.
    BubbleHeight_ = currentCellArr_.empty() ? 0 : currentCellArr_.back()->frame().maxY();
    for (auto it = records->rbegin(); it != records->rend(); ++it) {
      if (platform::intValueOf(*it, "type") == kMessageOwn) continue;
      auto bubble = bubbleFor(*it);
      if (!bubble) continue;
      appendBubble(bubble, true);
      // Each new message pushes the older records one place further back at the portal. With an
      // offset of 10 and two arrivals, the next older page must start at 12, or two messages would
      // be shown twice. The member's own messages skipped above are not counted here, because
      // sendAnswered counts them.
      ++currentOffset_;
    }
    startPolling();
  }
  isLoading_ = false;
  indiView_->stopAnimating();
}

// A later notice may already have replaced this one, so HUD_ is cleared only if it still points at
// the notice that went. deleteAnswered reads HUD_ to see whether a notice is up.
void MessageContentViewController::hudWasHidden(platform::ProgressHud& hud) {
  hud.removeFromSuperview();
  if (HUD_.get() == &hud) HUD_ = nullptr;
}

void MessageContentViewController::showNotice(const std::string& text) {
  HUD_ = platform::ProgressHud::showTextNotice(
      view(), text, kNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
}

// ---- Input bar and keyboard ------------------------------------------------------------------

void MessageContentViewController::doInputtextView() {
  // Swaps the placeholder for the real text view and raises the keyboard. keyboardWillHide brings
  // the placeholder back, and a draft left in the field stays there.
  bottomCommentView_->setHidden(false);
  inputtextView_->setHidden(false);
  inputtextView_->becomeFirstResponder();
  placeholderButton_->setHidden(true);
}

// Giving up first responder is all it takes; lowering the bar, restoring the placeholder and
// hiding the shade happen in keyboardWillHide.
void MessageContentViewController::hideTextView() { inputtextView_->resignFirstResponder(); }

void MessageContentViewController::placeBarBottom(double bottom) {
  setBottom(*bottomCommentView_, bottom);
  saveBottom_ = bottom;
}

// Keeps the last bubble just above the bar: a short conversation moves up
// whole so that it ends 30 points above the bar; a long one ends at the bar
// and shows its foot. `limit`: the content height up to which nothing moves.
void MessageContentViewController::fitConversationAboveBar(double limit) {
  // For a short conversation the whole view slides up. With content 300, height 446 and the bar's
  // top at 240, the bottom becomes 446 - 300 + 240 - 30 = 356, the view starts at -90, and its
  // last bubble ends at 210, 30 above the bar. A conversation of 400 or more that still fits its
  // view is left alone, as is one no taller than `limit`.
  const double content = bubbleScrollView_->contentSize().height;
  const double height = bubbleScrollView_->frame().height();
  const double top = bottomCommentView_->frame().y();
  if (content < kLongConversation && content > limit) {
    setBottom(*bubbleScrollView_, height - content + top - 30);
  } else if (content >= kLongConversation && content > height) {
    setBottom(*bubbleScrollView_, top);
    bubbleScrollView_->setContentOffset({0, content - height});
  }
}

void MessageContentViewController::keyboardWillShow(const platform::Notification& notification) {
  hideButtom_->setHidden(false);
  const double keyboard = platform::Keyboard::endFrame(notification).height();
  // A 548-point view with a 216-point keyboard puts the foot of the bar at 332.
  const double bottom = view()->frame().height() - keyboard;
  auto self = platform::weakSelf(this);
  platform::View::animate(platform::Keyboard::animationDuration(notification), [self, bottom] {
    if (auto screen = self.lock()) static_cast<MessageContentViewController&>(*screen).placeBarBottom(bottom);
  });
  saveBottom_ = bottom;
  // Has to follow the animation call, whose block moves the bar, because the bar's top is what
  // this measures against.
  fitConversationAboveBar(byScreenHeight(152.0, 240.0));
}

// The animation holds the four views themselves and not the screen, so it can finish even if the
// screen goes away meanwhile. The conversation is placed by the bar's frame, so inside the block
// the bar has to move first.
void MessageContentViewController::keyboardWillHide(const platform::Notification& notification) {
  const double bottom = view()->frame().height();
  auto bar = bottomCommentView_;
  auto conversation = bubbleScrollView_;
  auto placeholder = placeholderButton_;
  auto catcher = hideButtom_;
  saveBottom_ = bottom;
  platform::View::animate(
      platform::Keyboard::animationDuration(notification),
      [bar, conversation, bottom] {
        setBottom(*bar, bottom);
        setBottom(*conversation, bar->frame().y());
      },
      [placeholder, catcher](bool) {
        // Waits for the end of the slide, so the shade keeps catching taps until the bar is down.
        placeholder->setHidden(false);
        catcher->setHidden(true);
      });
}

// Sizes the bar to its text: every full line adds 10.5 points for up to two lines, and beyond that
// the bar keeps its tallest size. With a 17-point line, text 34 tall is two lines, giving a
// 72-point bar and a 51-point field; one line gives 61.5 and 40.5.
void MessageContentViewController::textViewDidChange(platform::TextView& textView) {
  if (&textView != inputtextView_.get()) return;
  const auto size = platform::TextMetrics::sizeOfText(textView.text(), textView.font(),
                                                      {textView.frame().width() - 10, 0},
                                                      platform::LineBreakMode::WordWrap);
  btn_send_->setEnabled(size.width > 0);
  const double lineHeight = isSystemSevenOrEight() ? 17 : 19;
  const double lines = std::floor(size.height / lineHeight);
  const double barHeight = lines > 2 ? kTallestBar : kReplyBarHeight + kLineGrowth * lines;
  const double fieldHeight = lines > 2 ? kTallestField : kFieldHeight + kLineGrowth * lines;
  setHeight(*bottomCommentView_, barHeight);
  // setHeight kept the top edge, so a taller bar now reaches below its old foot, behind the
  // keyboard. Pinning it to saveBottom_ turns the growth upward.
  setBottom(*bottomCommentView_, saveBottom_);
  for (const auto& part : std::initializer_list<std::shared_ptr<platform::View>>{commentViewBG_, inputtextView_}) {
    setHeight(*part, fieldHeight);
    // Field and background end 10 points above the foot of the bar, which leaves their top at 11
    // for every size: 51 - 10 - 30, 61.5 - 10 - 40.5 and 72 - 10 - 51 all give 11.
    setBottom(*part, barHeight - 10);
  }
  setBottom(*btn_send_, barHeight - 10);
  // Moves the conversation with the bar's new top much as fitConversationAboveBar does, but leaves
  // the scroll position alone, so typing does not pull the reader to the foot.
  const double content = bubbleScrollView_->contentSize().height;
  const double height = bubbleScrollView_->frame().height();
  const double top = bottomCommentView_->frame().y();
  if (content < kLongConversation && content > 240) {
    setBottom(*bubbleScrollView_, height - content + top - 30);
  } else if (content > height) {
    setBottom(*bubbleScrollView_, top);
  }
}

// Returning false discards the edit. Only a replacement that is exactly one newline sends; pasted
// text that merely contains newlines goes in as it is.
bool MessageContentViewController::shouldChangeTextInRange(platform::TextView& textView, platform::TextRange,
                                                           const std::string& text) {
  if (&textView != inputtextView_.get()) return true;
  if (text == "\n") {
    doSend();
    return false;
  }
  // Once the text is over the limit only deletions, which arrive as an empty replacement, get
  // through. Lengths are in UTF-16 units, so a character outside the basic plane, such as most
  // emoji, counts as 2.
  if (platform::utf16Length(textView.text()) > kMessageLengthLimit) return text.empty();
  // A single insertion longer than the limit is turned down whole, not cut to fit.
  return platform::utf16Length(text) <= kMessageLengthLimit;
}

bool MessageContentViewController::textViewShouldBeginEditing(platform::TextView& textView) {
  // The payload is a plain TextView pointer inside std::any. A receiver has to any_cast to exactly
  // that pointer type and must not keep it, since it owns nothing.
  platform::NotificationCenter::defaultCenter().post(kTextViewShouldBeginEditingNotification,
                                                     std::any(static_cast<platform::TextView*>(&textView)));
  return true;
}

// Puts back the resting one-line layout and the disabled send button once doSend has emptied the
// field; without it the bar would keep the height of the message just sent.
void MessageContentViewController::resetInputBar() {
  bottomCommentView_->setFrame({0, barTop(), 320, kReplyBarHeight});
  commentViewBG_->setFrame({15, 11, 240, kFieldHeight});
  inputtextView_->setFrame({15, 11, 240, kFieldHeight});
  btn_send_->setFrame({270, 9, 43, 30});
  btn_send_->setEnabled(false);
}

// ---- Sending ---------------------------------------------------------------------------------

void MessageContentViewController::doSend() {
  // Nothing is sent while a page is loading, because the answer would rearrange the list the new
  // bubble is about to join. The draft stays in the field, so the member can press again.
  if (isLoading_ || inputtextView_->text().empty()) return;
  // A copy is taken now because the field is emptied before the request is made.
  const std::string text = inputtextView_->text();
  auto bubble = MessageView::initWithMsg(text, platform::formatDate(platform::dateNow(), kDateFormat), std::nullopt,
                                         myHeadIcon_);
  bubble->setMySuperViewController(std::static_pointer_cast<MessageViewOwner>(
      std::static_pointer_cast<MessageContentViewController>(shared_from_this())));
  bubble->setBackgroundColor(Color::clear());
  // The bubble appears before the portal has answered and has no id yet. sendAnswered gives it one
  // or marks it as failed.
  appendBubble(bubble, false);

  sendingIndiView_->setCenter({bubble->bubbleImgLeft()->frame().x() - 25,
                               bubble->center().y + sendingIndiView_->frame().height() / 2});
  sendingIndiView_->startAnimating();
  bubbleScrollView_->bringSubviewToFront(sendingIndiView_);
  disableControls();

  // The message is addressed by the partner's name and not by msgId_, so it can also be sent from
  // a screen opened without a conversation id.
  const auto parameters = requestParameters(
      {{"uName", partner_.name().value_or("")}, {"uid", UserData::userDataInit().getUserID()}, {"msgContent", text}});
  inputtextView_->setText("");
  inputtextView_->resignFirstResponder();
  resetInputBar();
  // Held weakly so the request does not keep a removed bubble alive; sendAnswered also checks that
  // it is still in the list.
  std::weak_ptr<MessageView> sent = bubble;
  // Pressing send is the member's act; the bubble keeps its key for a resend.
  bubble->setWriteKey(WriteKey::fresh());
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kSendMsgPath), parameters,
                        {.key = *bubble->writeKey(), .needAlert = true},
                        platform::weakCallback(this, [sent](MessageContentViewController& self, const ApiAnswer& answer,
                                                            const std::optional<ApiError>&) {
                          self.sendAnswered(sent, answer);
                        }));
  inputtextView_->setText("");
  inputtextView_->setContentSize({inputtextView_->contentSize().width, 9});
  // Returns the conversation to its resting height and sets its foot on the bar, undoing any shift
  // made for the keyboard.
  Rect frame = bubbleScrollView_->frame();
  frame.size.height = conversationHeight();
  bubbleScrollView_->setFrame(frame);
  setBottom(*bubbleScrollView_, bottomCommentView_->frame().y());
}

// Success needs a parsed object whose "status" is not 0; anything else counts as a failure. The
// bubble may have left the list while the send was under way, and then a failure is passed over
// without a marker.
void MessageContentViewController::sendAnswered(const std::weak_ptr<MessageView>& sent, const ApiAnswer& answer) {
  enableControls();
  sendingIndiView_->stopAnimating();
  const auto parsed = parsedAnswer(answer);
  const bool ok = parsed && parsed->is_object() && platform::intValueOf(*parsed, "status") != 0;
  auto bubble = sent.lock();
  const bool onScreen =
      bubble && std::find(currentCellArr_.begin(), currentCellArr_.end(), bubble) != currentCellArr_.end();
  if (!ok) {
    if (onScreen) markSendFailure(bubble, parsed);
    return;
  }
  if (onScreen) {
    // With an id the bubble survives estimateCenter, and deleting it names the message to the
    // portal.
    bubble->setPtid(std::to_string(platform::intValueOf(*parsed, "msgid")));
    const std::string headIcon = ownHeadIcon(platform::textOf(*parsed, "headIcon"));
    if (headIcon != UserData::userDataInit().getUserHeadIcon().value_or("(null)")) bubble->updateMySelfHeadIcon(headIcon);
  }
  // The portal now holds one more record at the newest end, whether or not the bubble is still on
  // screen, so the next older page starts one place further back.
  ++currentOffset_;
  refreshFlag_ = true;
}

// Gives null when the bubble at that index has no marker, which is the usual case, so callers test
// the result.
std::shared_ptr<platform::Button> MessageContentViewController::markerTagged(int tag) const {
  for (const auto& marker : currentSendFailBtnArr_)
    if (marker->tag() == tag) return marker;
  return nullptr;
}

void MessageContentViewController::markSendFailure(const std::shared_ptr<MessageView>& bubble,
                                                   const ParsedAnswer& answer) {
  // The index is valid because sendAnswered calls this only for a bubble it has just found in the
  // list. The tag made from it is what ties the marker to the bubble.
  const int index = getBubbleIndex(*bubble);
  const bool day = isDayTheme();
  const double leftEnd = bubble->bubbleImgLeft()->frame().x();
  auto marker = makeCustomButton({0, 0, kMarkerSide, kMarkerSide},
                                 {.picture = kFailurePicture, .tag = index + kSendFailureTagBase},
                                 std::static_pointer_cast<MessageContentViewController>(shared_from_this()),
                                 &MessageContentViewController::doSendFailedNotifyed);
  marker->setAlpha(day ? 1.0 : 0.7);
  marker->setCenter({leftEnd, bubble->center().y + 3});
  Rect frame = marker->frame();
  // The centre set above settles only the height. The marker's right edge goes 15 points left of
  // the bubble's picture: with that at x = 200, the marker starts at 200 - 15 - 56 = 129.
  frame.origin.x = leftEnd - 15 - frame.width();
  marker->setFrame(frame);
  marker->addSubview(makeLabel({0, 40, kMarkerSide, 15},
                               {.fontSize = 12,
                                .alignment = platform::TextAlignment::Center,
                                .text = kSendFailedText,
                                .textColor = day ? Color::rgb255(148, 148, 148) : Color::rgb255(165, 175, 187)}));
  bubbleScrollView_->addSubview(marker);
  currentSendFailBtnArr_.push_back(marker);

  // The marker alone covers a missing or unreadable answer. The prompt below it appears only if
  // the portal gave its reason under "msg".
  if (!answer || !answer->is_object() || !platform::hasKey(*answer, "msg")) return;
  const std::string reason = platform::plainTextOf(*answer, "msg");
  // Measured in a very wide box so that the reason stays on one line and the width is its full
  // length.
  const double width = platform::TextMetrics::sizeOfText(reason, platform::Font::systemFont(12), {100000, 14},
                                                         platform::LineBreakMode::WordWrap)
                           .width;
  auto prompt = platform::ImageView::create({0, 0, width + 14, 15});
  if (auto picture = platform::Image::imageNamed(kPromptPicture)) prompt->setImage(picture->stretchableImage(8, 8));
  prompt->setTag(kFailurePromptTag);
  // The prompt lives inside the bubble, so the conversation's centre is converted by taking off
  // the bubble's x. This centres the prompt on the page however narrow the bubble is.
  prompt->setCenter({bubbleScrollView_->center().x - bubble->frame().x(), bubble->frame().height() + 15 + 8});
  auto label = makeLabel({0, 0, width, 14}, {.fontSize = 12,
                                             .text = reason,
                                             .textColor = day ? Color::rgb255(148, 148, 148)
                                                              : Color::rgb255(110, 119, 130)});
  label->setCenter({prompt->frame().width() / 2, prompt->frame().height() / 2 - 15});
  prompt->addSubview(label);
  bubble->addSubview(prompt);
  // Grows the bubble to take in the prompt, 15 + 17 = 32 points more, so that the next bubble
  // starts below the reason and not on top of it.
  setHeight(*bubble, bubble->frame().height() + prompt->frame().height() + 17);
  BubbleHeight_ = bubble->frame().maxY();
  bubbleScrollView_->setContentSize({320, BubbleHeight_});
  const double height = bubbleScrollView_->frame().height();
  if (BubbleHeight_ > height) bubbleScrollView_->setContentOffset({0, BubbleHeight_ - height + 10});
}

void MessageContentViewController::doSendFailedNotifyed(platform::Control& marker) {
  // Remembers which bubble was tapped, since the dialog's answer arrives later in
  // didDismissWithButtonIndex and carries only a button number.
  currentSendNotifyNumber_ = static_cast<int>(marker.tag()) - kSendFailureTagBase;
  inputtextView_->resignFirstResponder();
  // An earlier dialog must no longer report here, because its answer would be taken for one about
  // the bubble just tapped.
  if (tsalert_) tsalert_->setDelegate({});
  tsalert_ = platform::AlertDialog::initWithTitle(
      "", kResendQuestionText, std::static_pointer_cast<platform::AlertDialogDelegate>(platform::weakSelf(this).lock()),
      kMessageCancelTitle, {kMessageConfirmTitle});
  tsalert_->show();
}

// Sends the text of the remembered bubble again from the same bubble, adding no new one. The index
// dates from the tap on the marker, so it is checked against the present list first.
void MessageContentViewController::reSendConfirm() {
  if (currentSendNotifyNumber_ < 0 || static_cast<std::size_t>(currentSendNotifyNumber_) >= currentCellArr_.size())
    return;
  // Hidden and not removed, so resendAnswered can simply show it again if this attempt fails too.
  if (auto marker = markerTagged(currentSendNotifyNumber_ + kSendFailureTagBase)) marker->setHidden(true);
  auto bubble = currentCellArr_[static_cast<std::size_t>(currentSendNotifyNumber_)];
  // Beside the bubble's left end, where the first send's spinner turned.
  sendingIndiView_->setCenter({bubble->bubbleImgLeft()->frame().x() - 25, bubble->center().y});
  sendingIndiView_->startAnimating();
  bubbleScrollView_->bringSubviewToFront(sendingIndiView_);
  disableControls();
  const auto parameters = requestParameters({{"uName", partner_.name().value_or("")},
                                             {"uid", UserData::userDataInit().getUserID()},
                                             {"msgContent", bubble->getMsgLableText()}});
  std::weak_ptr<MessageView> sent = bubble;
  // The key of the first attempt is used again, so both requests carry the same one; a fresh key
  // is made only for a bubble that has none.
  if (!bubble->writeKey()) bubble->setWriteKey(WriteKey::fresh());
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kSendMsgPath), parameters,
                        {.key = *bubble->writeKey(), .needAlert = true},
                        platform::weakCallback(this, [sent](MessageContentViewController& self, const ApiAnswer& answer,
                                                            const std::optional<ApiError>&) {
                          self.resendAnswered(sent, answer);
                        }));
}

void MessageContentViewController::resendAnswered(const std::weak_ptr<MessageView>& sent, const ApiAnswer& answer) {
  sendingIndiView_->stopAnimating();
  enableControls();
  auto bubble = sent.lock();
  // The bubble is looked up afresh and its marker's tag worked out from its present index, as the
  // list may have changed since the request went out.
  const auto found = std::find(currentCellArr_.begin(), currentCellArr_.end(), bubble);
  if (!bubble || found == currentCellArr_.end()) return;
  const int tag = static_cast<int>(found - currentCellArr_.begin()) + kSendFailureTagBase;
  auto marker = markerTagged(tag);
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !parsed->is_object() || platform::intValueOf(*parsed, "status") == 0) {
    if (marker) marker->setHidden(false);
    return;
  }
  bubble->setPtid(std::to_string(platform::intValueOf(*parsed, "msgid")));
  if (marker) {
    marker->removeFromSuperview();
    currentSendFailBtnArr_.erase(std::find(currentSendFailBtnArr_.begin(), currentSendFailBtnArr_.end(), marker));
  }
  refreshFlag_ = true;
  auto prompt = bubble->viewWithTag(kFailurePromptTag);
  // Without a prompt the bubble's height never changed, so the layout is still right.
  if (!prompt) return;
  const double shrink = prompt->frame().height() + 8;
  auto self = platform::weakSelf(this);
  // Two fades in a row: the prompt fades while the bubble shrinks, and only then is the prompt
  // removed and the bubbles below move up to close the gap.
  platform::View::animate(
      kFade,
      [prompt, bubble, shrink] {
        prompt->setAlpha(0);
        setHeight(*bubble, bubble->frame().height() - shrink);
      },
      [prompt, self](bool) {
        prompt->removeFromSuperview();
        platform::View::animate(kFade, [self] {
          if (auto screen = self.lock()) static_cast<MessageContentViewController&>(*screen).relayout();
        });
      });
}

// ---- The menu: copy and delete -------------------------------------------------------------------

void MessageContentViewController::hideMenuview() {
  // Runs on every scroll and after copy and delete, often with no menu up and no bubble chosen, so
  // the index is checked before the bubble is set back to normal.
  auto menu = menuView_;
  auto second = secondMenuView_;
  platform::View::animate(kFade, [menu, second] {
    menu->setAlpha(0);
    second->setAlpha(0);
  });
  const int index = selectedBubbleIndex();
  if (index >= 0 && static_cast<std::size_t>(index) < currentCellArr_.size())
    currentCellArr_[static_cast<std::size_t>(index)]->backToNormal();
}

platform::Point MessageContentViewController::getScrollViewOffSet() { return bubbleScrollView_->contentOffset(); }

std::shared_ptr<platform::ScrollView> MessageContentViewController::bubbleScrollView() { return bubbleScrollView_; }

// Compares by identity, not by text, so two messages with the same words stay apart. The result is
// -1 for a bubble no longer in the list, and otherwise the number that marker tags are built on.
int MessageContentViewController::getBubbleIndex(const MessageView& bubble) {
  for (std::size_t i = 0; i < currentCellArr_.size(); ++i)
    if (currentCellArr_[i].get() == &bubble) return static_cast<int>(i);
  return -1;
}

void MessageContentViewController::doCopy() {
  const int index = selectedBubbleIndex();
  if (index >= 0 && static_cast<std::size_t>(index) < currentCellArr_.size())
    platform::services::Pasteboard::general().setString(currentCellArr_[static_cast<std::size_t>(index)]->getMsgLableText());
  hideMenuview();
}

// Asks the portal even for a bubble without an id, leaving out "mid"; the bubble goes only once
// deleteAnswered has an answer. The id is read before hideMenuview resets the chosen bubble.
void MessageContentViewController::doDelete() {
  deleteIndiView_->startAnimating();
  const int index = selectedBubbleIndex();
  std::optional<std::string> id;
  if (index >= 0 && static_cast<std::size_t>(index) < currentCellArr_.size())
    id = currentCellArr_[static_cast<std::size_t>(index)]->ptid();
  disableControls();
  Value parameters = requestParameters({{"uid", UserData::userDataInit().getUserID()}, {"action", "1"}});
  if (id) parameters["mid"] = *id;
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kDeleteMsgPath), parameters,
                        {.needAlert = true},
                        platform::weakCallback(this, [](MessageContentViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          self.deleteAnswered(answer);
                        }));
  hideMenuview();
}

// The portal's refusal ("status" 0) of a message it holds is a failure like an
// answer that does not parse: the bubble stays and the member is told. A
// bubble without an id never reached the portal, so any answer removes it.
void MessageContentViewController::deleteAnswered(const ApiAnswer& answer) {
  enableControls();
  deleteIndiView_->stopAnimating();
  // A null answer removes nothing and shows no notice from here.
  if (answer.is_null()) return;
  const auto parsed = parsedAnswer(answer);
  // The choice is read again now, not carried over from doDelete, so the index refers to the list
  // as it stands when the answer comes.
  const int index = selectedBubbleIndex();
  const bool inList = index >= 0 && static_cast<std::size_t>(index) < currentCellArr_.size();
  const bool refused = parsed && parsed->is_object() && platform::intValueOf(*parsed, "status") == 0 && inList &&
                       currentCellArr_[static_cast<std::size_t>(index)]->ptid();
  if (!parsed || refused) {
    // One notice at a time: if another is still up, the failure adds none.
    if (!HUD_) showNotice(kDeleteFailedText);
    return;
  }
  if (!inList) return;
  auto bubble = currentCellArr_[static_cast<std::size_t>(index)];
  // The last delivered message is gone, so leave() has to ask for the message list to be fetched
  // again.
  if (static_cast<std::size_t>(index) == currentCellArr_.size() - 1 && bubble->ptid()) refreshFlag_ = true;
  auto self = platform::weakSelf(this);
  std::weak_ptr<MessageView> gone = bubble;
  platform::View::animate(kFade, [bubble] { bubble->setAlpha(0); },
                          [self, gone](bool) {
                            auto screen = std::static_pointer_cast<MessageContentViewController>(self.lock());
                            auto bubble = gone.lock();
                            if (!screen || !bubble) return;
                            // The list can change during the 0.2 s fade, so the position is looked
                            // up again at its end; -1 means the bubble has already been taken out.
                            const int at = screen->getBubbleIndex(*bubble);
                            if (at >= 0) screen->removeBubbleAt(static_cast<std::size_t>(at));
                          });
}

// The order matters. The bubble's own marker is removed while the old tags still hold, then the
// later markers move down one, and only then is the bubble erased and the page laid out. With
// markers at 2 and 4, removing bubble 2 drops the first and retags the second as 3.
void MessageContentViewController::removeBubbleAt(std::size_t index) {
  const int i = static_cast<int>(index);
  if (auto marker = markerTagged(i + kSendFailureTagBase)) {
    marker->removeFromSuperview();
    currentSendFailBtnArr_.erase(std::find(currentSendFailBtnArr_.begin(), currentSendFailBtnArr_.end(), marker));
  }
  for (const auto& marker : currentSendFailBtnArr_)
    if (marker->tag() - kSendFailureTagBase > i) marker->setTag(marker->tag() - 1);
  currentCellArr_[index]->removeFromSuperview();
  currentCellArr_.erase(currentCellArr_.begin() + static_cast<std::ptrdiff_t>(index));
  auto self = platform::weakSelf(this);
  platform::View::animate(
      kFade,
      [self] {
        if (auto screen = self.lock()) static_cast<MessageContentViewController&>(*screen).relayout();
      },
      [self](bool) {
        // Waits for the gap to close before fetching, so the older bubble is not inserted in the
        // middle of the movement.
        if (auto screen = self.lock()) static_cast<MessageContentViewController&>(*screen).loadOneOlder();
      });
}

void MessageContentViewController::loadOneOlder() {
  // A deletion moves the older records one place nearer the newest end. With an offset of 10 it
  // becomes 9, and the one record asked for there is the first not yet on screen.
  // getLoadOneCompleted brings the offset back to 10 once that record is shown.
  --currentOffset_;
  indiView_->startAnimating();
  isLoading_ = true;
  disableControls();
  requestPage(currentOffset_, 1, &MessageContentViewController::getLoadOneCompleted);
}

void MessageContentViewController::getLoadOneCompleted(const ApiAnswer& answer) {
  const ParsedAnswer records = answer.is_null() ? ParsedAnswer{} : recordsOf(answer);
  if (records && isTopReached(*records)) {
    indiView_->stopAnimating();
    showReachTop();
    enableControls();
    isLoading_ = false;
    isHideLoading_ = true;
    return;
  }
  // A null answer says nothing about whether older messages exist, so isHideLoading_ keeps its
  // value then.
  if (!answer.is_null()) isHideLoading_ = false;
  indiView_->stopAnimating();
  isLoading_ = false;
  enableControls();
  if (!records || records->empty()) return;
  auto owner = std::static_pointer_cast<MessageViewOwner>(
      std::static_pointer_cast<MessageContentViewController>(shared_from_this()));
  for (const auto& record : *records) {
    if (!record.is_object()) continue;
    std::optional<std::string> ptid;
    if (platform::hasKey(record, "ptid")) ptid = platform::plainTextOf(record, "ptid");
    auto bubble = MessageView::initWithMsg(platform::plainTextOf(record, "msgContent"), timeText(record),
                                           static_cast<int>(platform::intValueOf(record, "type")), ptid,
                                           platform::plainTextOf(record, "headIcon"));
    bubble->setMySuperViewController(owner);
    bubble->setBackgroundColor(Color::clear());
    bubble->setCenter({bubbleCentreX(*bubble), 5 + bubble->frame().height() / 2});
    bubbleScrollView_->addSubview(bubble);
    currentCellArr_.insert(currentCellArr_.begin(), bubble);
  }
  // The request asked for one record, so each existing bubble has moved up one index and each tag
  // follows by one. This has to precede relayout, which finds markers by tag.
  for (const auto& marker : currentSendFailBtnArr_) marker->setTag(marker->tag() + 1);
  relayout();
  const auto offset = bubbleScrollView_->contentOffset();
  // The new bubble pushes the rest down by its own height; adding that to the offset keeps what
  // the member was reading in place. With a 40-point bubble, an offset of 100 becomes 140.
  bubbleScrollView_->setContentOffset({offset.x, offset.y + currentCellArr_.front()->frame().height()});
  ++currentOffset_;
}

// ---- Leaving -------------------------------------------------------------------------------------

bool MessageContentViewController::checkTheDraft() { return inputtextView_ && !inputtextView_->text().empty(); }

// With text in the field the member is asked first, and isExitCurrentViewController_ notes that
// the coming dialog answer belongs to that question.
void MessageContentViewController::onlyDoBack() {
  if (checkTheDraft()) {
    isExitCurrentViewController_ = true;
    leavePrompt_.ask(std::static_pointer_cast<platform::AlertDialogDelegate>(platform::weakSelf(this).lock()));
    return;
  }
  doBack();
}

void MessageContentViewController::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // Both dialogs report here. The flag and the comparison with tsalert_ separate them: an answer
  // to the resend question never counts as leaving, even while the flag is set.
  if (isExitCurrentViewController_ && &dialog != tsalert_.get()) {
    isExitCurrentViewController_ = false;
    leavePrompt_.answered(
        dialog, buttonIndex, [this] { inputtextView_->becomeFirstResponder(); }, [this] { doBack(); });
    return;
  }
  // Button 0 is the cancel button; the other one confirms the resend.
  if (&dialog == tsalert_.get() && buttonIndex != 0) reSendConfirm();
}

void MessageContentViewController::doBack() {
  // Done before the pop, while the screen is still in its container and can be named in the
  // notifications.
  leave();
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

// Only the farewell work is done here; unlike doBack, this pops nothing.
void MessageContentViewController::leftBySwipeBack() { leave(); }

// Tells the home screen, and stops the poll: the timer ends at its next tick.
void MessageContentViewController::leave() {
  // Both ways out lead here, and the flag lets the notifications go out only once.
  if (left_) return;
  left_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  // A strong reference keeps the screen alive while the observers run, and it is also the payload
  // they receive.
  auto self = shared_from_this();
  center.post(kDispNewMessageFlagNotification, std::any(self));
  if (refreshFlag_) center.post(kGetMessageListforDelNotification, std::any(self));
  // Besides ending the timer, this stops countSettled from fetching messages for a count that is
  // answered after the member has left.
  shouldKeepRunning_ = false;
}

}  // namespace vorn
