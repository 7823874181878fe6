/*
 * Runs the private-message composer from first focus through sending to closing. setUpScreen
 * builds the views and then places the focus; edits and theme changes go through applySendRule,
 * which enables the send button by canSend(). doPost locks the message and runs the progress
 * strip, whose completion calls sendMessage; getDataCompleted then either announces the success
 * and closes after a delay, or unlocks the form for another try. sending_ admits one send at a
 * time, and closed_ makes leaving final for the send path as well as for doBack.
 */
#include "messages/PostNewMsgViewController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ModalContainers.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "core/WriteOutcome.h"
#include "messages/MessageViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/PatternTextField.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::ControlState::Disabled;
using platform::ControlState::Highlighted;
using platform::ControlState::Normal;

constexpr double kTopBarHeight = 50;
// Equal to the bar's height, so the strip runs along the bar's lower edge.
constexpr double kStripY = 50;
constexpr double kStripHeight = 2;
// While the answer is awaited the strip stops 20 points short of the full 320; the rest is filled
// only on success.
constexpr double kStripSendingWidth = 300;
constexpr double kStripFullWidth = 320;
// The recipient field's placeholder kind: drawn in the field's own font.
constexpr int kRecipientPlaceholderType = 2;

Color pressedTitleColor() { return Color::rgb255(162, 218, 247); }

}  // namespace

PostNewMsgViewController::~PostNewMsgViewController() {
  // Ends the kDisplayKeyboard registration, which observeKeyboardRequests keys by this object's
  // address.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

// ---- Building --------------------------------------------------------------------------

void PostNewMsgViewController::setUpScreen() {
  buildTopBar();
  buildRecipientRow();
  buildMessage();
  observeKeyboardRequests();
  // Has to follow the builders, because it fills and focuses the inputs they create without
  // checking for null.
  placeFocus();
}

void PostNewMsgViewController::buildTopBar() {
  auto self = platform::weakSelf(this).lock();
  topBar_ = platform::View::create({0, 0, 320, kTopBarHeight});
  topBar_->setUserInteractionEnabled(true);
  view()->addSubview(topBar_);
  titleLabel_ = makeLabel({0, 0, 320, kTopBarHeight},
                          {.fontSize = 20, .alignment = platform::TextAlignment::Center, .text = kPostNewMsgTitle});
  topBar_->addSubview(titleLabel_);
  cancelButton_ = makeCustomButton({10, 0, 50, kTopBarHeight}, {.title = kPostNewMsgCancel, .titleFontSize = 14},
                                   self, &PostNewMsgViewController::onlyDoBack);
  cancelButton_->setTitleColor(pressedTitleColor(), Highlighted);
  topBar_->addSubview(cancelButton_);
  sendButton_ = makeCustomButton({270, 0, 45, kTopBarHeight}, {.title = kPostNewMsgSend, .titleFontSize = 14}, self,
                                 &PostNewMsgViewController::doPost);
  sendButton_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  sendButton_->setTitleColor(pressedTitleColor(), Highlighted);
  // Off from the start, as there is no text yet; applySendRule decides from the first edit or
  // theme pass on.
  sendButton_->setEnabled(false);
  topBar_->addSubview(sendButton_);
  topLine_ = platform::View::create({0, kTopBarHeight, 320, 1});
  topLine_->setBackgroundColor(Color::clear());
  view()->addSubview(topLine_);
}

void PostNewMsgViewController::buildRecipientRow() {
  recipientTitle_ = makeLabel({10, 50, 320, 45}, {.fontSize = 14, .text = kPostNewMsgRecipientLabel});
  view()->addSubview(recipientTitle_);
  recipientLine_ = platform::View::create({0, 95, 320, 1});
  view()->addSubview(recipientLine_);

  // The two frames differ in height but centre almost alike, at 72 (49.5 + 22.5) and 72.5 (62.5 +
  // 10), so either way the name sits level with its label in the row from 50 to 95.
  postNameLabel_ = platform::PatternTextField::create(isSystemSevenOrEight() ? platform::Rect{62, 49.5, 230, 45}
                                                                             : platform::Rect{63, 62.5, 230, 20});
  postNameLabel_->setBackgroundColor(Color::clear());
  postNameLabel_->setFont(platform::Font::systemFont(14));
  postNameLabel_->setPlaceholder(kPostNewMsgRecipientPlaceholder);
  postNameLabel_->setCurrentTpye(kRecipientPlaceholderType);
  postNameLabel_->setBorderStyle(platform::TextBorderStyle::None);
  postNameLabel_->setAutocorrectionType(platform::TextAutocorrectionType::No);
  postNameLabel_->setAutocapitalizationType(platform::TextAutocapitalizationType::None);
  postNameLabel_->setReturnKeyType(platform::ReturnKeyType::Next);
  postNameLabel_->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(platform::weakSelf(this).lock()));
  postNameLabel_->addTarget(platform::weakSelf(this).lock(), &PostNewMsgViewController::recipientChanged,
                            platform::ControlEvent::EditingChanged);
  view()->addSubview(postNameLabel_);
}

void PostNewMsgViewController::buildMessage() {
  const bool tall = isTallScreen();
  m_textView_ = platform::TextView::create({3, 100, 310, tall ? 170.0 : 85.0});
  m_textView_->setBackgroundColor(Color::clear());
  m_textView_->setFont(platform::Font::systemFont(14));
  m_textView_->setReturnKeyType(platform::ReturnKeyType::Send);
  m_textView_->setEnablesReturnKeyAutomatically(true);
  m_textView_->setScrollsToTop(false);
  m_textView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(platform::weakSelf(this).lock()));
  view()->addSubview(m_textView_);

  // The counter begins where the message ends: 100 + 170 = 270 on a tall screen, 100 + 85 = 185
  // otherwise. The line below follows from the counter's lower edge, at 293 or 208, so a change to
  // the message's height must be made in both places.
  const platform::Rect counter{280, tall ? 270.0 : 185.0, 40, 20};
  countLabel_ = makeLabel(counter, {.fontSize = 14, .text = std::to_string(kPostNewMsgMaxLength)});
  view()->addSubview(countLabel_);
  countLine_ = platform::View::create({0, counter.maxY() + 3, 320, 1});
  view()->addSubview(countLine_);

  progressStrip_ = platform::View::create({0, kStripY, 0, kStripHeight});
  progressStrip_->setHidden(true);
  view()->addSubview(progressStrip_);
}

void PostNewMsgViewController::observeKeyboardRequests() {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kDisplayKeyboard, platform::weakCallback(this, [](PostNewMsgViewController& self, const auto&) {
        // The notification takes the focus from the recipient field; the message view keeps its
        // own if it has it.
        self.postNameLabel_->resignFirstResponder();
      }));
}

// With a recipient given the message is what is left to write.
void PostNewMsgViewController::placeFocus() {
  if (!theContactStr_.empty()) {
    postNameLabel_->setText(theContactStr_);
    first();
  } else {
    postNameLabel_->becomeFirstResponder();
  }
}

void PostNewMsgViewController::first() { m_textView_->becomeFirstResponder(); }

void PostNewMsgViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  view()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  topBar_->setBackgroundColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  const Color barText = day ? Color::white() : Color::rgb255(209, 216, 220);
  titleLabel_->setTextColor(barText);
  cancelButton_->setTitleColor(barText, Normal);
  const Color line = day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62);
  recipientLine_->setBackgroundColor(line);
  countLine_->setBackgroundColor(line);
  recipientTitle_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  postNameLabel_->setTextColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  m_textView_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  countLabel_->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130));
  progressStrip_->setBackgroundColor(day ? Color::rgb255(28, 109, 152) : Color::rgb255(137, 198, 230));
  if (isSystemSevenOrEight()) {
    const auto keyboard = day ? platform::KeyboardAppearance::Default : platform::KeyboardAppearance::Dark;
    postNameLabel_->setKeyboardAppearance(keyboard);
    m_textView_->setKeyboardAppearance(keyboard);
  }
  // The send title's colour depends on the theme and on whether sending is allowed, so it is
  // worked out there and not set beside the cancel button's.
  applySendRule();
}

// ---- Editing ---------------------------------------------------------------------------

bool PostNewMsgViewController::shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range,
                                                             const std::string& replacement) {
  (void)range;
  // The range is not considered: from the limit on, replacing a selection with other text is
  // refused too, and only a pure deletion passes.
  if (platform::utf16Length(field.text()) < static_cast<std::size_t>(kPostNewMsgRecipientLimit)) return true;
  return replacement.empty();
}

bool PostNewMsgViewController::textFieldShouldReturn(platform::TextField& field) {
  (void)field;
  // The focus moves in a later turn of the main loop, after the field has finished handling
  // Return, and not from inside its callback.
  platform::dispatchMain(platform::weakCallback(this, [](PostNewMsgViewController& self) { self.first(); }));
  return true;
}

void PostNewMsgViewController::recipientChanged() { applySendRule(); }

bool PostNewMsgViewController::textViewShouldBeginEditing(platform::TextView& textView) {
  platform::NotificationCenter::defaultCenter().post(kTextViewShouldBeginEditingNotification,
                                                     std::static_pointer_cast<platform::View>(textView.shared_from_this()));
  return true;
}

// Return sends (as "发送" does) and never enters the text.
bool PostNewMsgViewController::shouldChangeTextInRange(platform::TextView& textView, platform::TextRange range,
                                                       const std::string& text) {
  (void)textView;
  (void)range;
  // Only a lone newline counts as Return; a pasted text with line breaks among other characters
  // goes in as it is. The newline is refused below even when doPost declines to send.
  if (text != "\n") return true;
  doPost();
  return false;
}

void PostNewMsgViewController::textViewDidChange(platform::TextView& textView) {
  (void)textView;
  updateCounter();
  applySendRule();
}

void PostNewMsgViewController::updateCounter() {
  // With the limit of 300, a text of 288 units shows "12". At exactly 300 it shows "0" and can
  // still be sent; at 305 it shows "-5" in red and canSend() refuses it.
  const auto length = static_cast<int>(platform::utf16Length(m_textView_->text()));
  if (length <= kPostNewMsgMaxLength) {
    countLabel_->setText(std::to_string(kPostNewMsgMaxLength - length));
    countLabel_->setTextColor(Color::rgb255(148, 148, 148));
  } else {
    countLabel_->setText("-" + std::to_string(length - kPostNewMsgMaxLength));
    countLabel_->setTextColor(Color::rgba(1, 0, 0));
  }
}

bool PostNewMsgViewController::canSend() const {
  // Without the inputs or a recipient the answer is no. Nothing is trimmed here or below, so
  // blanks count as text in both.
  if (!postNameLabel_ || !m_textView_ || postNameLabel_->text().empty()) return false;
  const auto length = platform::utf16Length(m_textView_->text());
  return length >= 1 && length <= static_cast<std::size_t>(kPostNewMsgMaxLength);
}

void PostNewMsgViewController::applySendRule() {
  const bool on = canSend();
  const bool day = isDayTheme();
  sendButton_->setEnabled(on);
  const Color title = on ? (day ? Color::white() : Color::rgb255(209, 216, 220))
                         : (day ? Color::rgb255(137, 214, 255) : Color::rgb255(151, 178, 193));
  // Both states get the same colour because it was already chosen by whether sending is allowed;
  // the title is then right whichever state the button draws.
  sendButton_->setTitleColor(title, Normal);
  sendButton_->setTitleColor(title, Disabled);
}

// Only the message counts as a draft: a recipient typed alone is given up without a question.
bool PostNewMsgViewController::checkTheDraft() { return m_textView_ && !m_textView_->text().empty(); }

// ---- Sending ---------------------------------------------------------------------------

void PostNewMsgViewController::doPost() {
  // One message per send: a tap or Return while one is out starts nothing.
  if (sending_ || closed_ || !canSend()) return;
  // Set before the strip starts and not when the request leaves, so that taps during the animation
  // are turned away too. Only a failure clears it; after a success it stays set, and nothing more
  // can be sent during the closing delay.
  sending_ = true;
  // The recipient is taken now, since only the message view is locked below. The message is read
  // later, in sendMessage, and the lock keeps the person from changing the text that canSend()
  // approved.
  postName_ = postNameLabel_->text();
  titleLabel_->setText(kPostNewMsgSendingTitle);
  // Back to zero width, as a failed send leaves the strip hidden at its earlier width and a retry
  // has to grow from the left edge again.
  progressStrip_->setFrame({0, kStripY, 0, kStripHeight});
  progressStrip_->setHidden(false);
  postNameLabel_->resignFirstResponder();
  m_textView_->resignFirstResponder();
  m_textView_->setUserInteractionEnabled(false);
  // The request leaves from the animation's completion, not from the tap. The completion's flag is
  // ignored, so sendMessage runs whether or not the strip reported a full run.
  platform::View::animate(
      kPostNewMsgStripSeconds,
      [strip = progressStrip_] { strip->setFrame({0, kStripY, kStripSendingWidth, kStripHeight}); },
      platform::weakCallback(this, [](PostNewMsgViewController& self, bool) { self.sendMessage(); }));
}

void PostNewMsgViewController::sendMessage() {
  // A composer left while its strip ran sends nothing: the person chose to lose the text.
  if (closed_) return;
  const auto parameters = requestParameters({{"uName", postName_},
                                             {"uid", UserData::userDataInit().getUserIDForRequest()},
                                             {"msgContent", m_textView_->text()}});
  // The separate error is not looked at: getDataCompleted judges the outcome from the answer
  // alone. The normal title returns first, on success and failure alike.
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, kSendMsgPath), parameters,
                        {},
                        platform::weakCallback(this, [](PostNewMsgViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          self.titleLabel_->setText(kPostNewMsgTitle);
                          self.getDataCompleted(answer);
                        }));
}

void PostNewMsgViewController::getDataCompleted(const ApiAnswer& sent) {
  const ParsedAnswer answer = parsedAnswer(sent);
  // Success takes a parsed object whose status is 1; an answer that does not parse, one that is
  // not an object and any other status all go the failure way.
  const bool succeeded = answer && answer->is_object() && platform::intValueOf(*answer, "status") == 1;
  if (succeeded) {
    showNotice(kPostNewMsgSucceeded);
    // Grows the strip over the last 20 points, from 300 to 320, and then hides it. The lambdas
    // hold the strip and not the composer, so they stay valid if the composer goes first.
    platform::View::animate(
        kPostNewMsgSentStripSeconds,
        [strip = progressStrip_] { strip->setFrame({0, kStripY, kStripFullWidth, kStripHeight}); },
        [strip = progressStrip_](bool) { strip->setHidden(true); });
    // Posted at once and not with the delayed close, so that listeners need not wait for this
    // screen to go.
    platform::NotificationCenter::defaultCenter().post(kGetMessageListNotification, static_cast<const void*>(this));
    // The message is still in its view, so a tap on cancel during the delay raises the leave
    // question; it is taken down before closing. If the person has already left, doBack does
    // nothing.
    platform::dispatchAfter(kPostNewMsgCloseSeconds, platform::weakCallback(this, [](PostNewMsgViewController& self) {
                              self.hideAlerview();
                              self.doBack();
                            }));
    return;
  }
  // A failure reopens the form with recipient and message untouched, so that sending again needs
  // no retyping.
  sending_ = false;
  progressStrip_->setHidden(true);
  std::string reason = answer && answer->is_object() ? platform::plainTextOf(*answer, "msg") : std::string();
  m_textView_->setUserInteractionEnabled(true);
  // The portal's own reason comes first; without one, notDoneNotice chooses the text from the
  // answer and the general failure wording.
  showNotice(reason.empty() ? notDoneNotice(sent, kPostNewMsgFailed) : reason);
}

void PostNewMsgViewController::showNotice(const std::string& text) {
  // One notice at a time: a text that comes while another shows is dropped, not queued.
  if (HUD_) return;
  HUD_ = platform::ProgressHud::showTextNotice(
      view(), text, kPostNewMsgNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(platform::weakSelf(this).lock()));
}

void PostNewMsgViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Compared by address, so that only the notice held here frees the place for the next one.
  if (HUD_.get() == &hud) HUD_ = nullptr;
}

// ---- Leaving ---------------------------------------------------------------------------

void PostNewMsgViewController::onlyDoBack() {
  if (!checkTheDraft()) {
    doBack();
    return;
  }
  // The answer comes back through didDismissWithButtonIndex, which needs this object as the
  // dialog's delegate.
  leavePrompt_.ask(std::static_pointer_cast<platform::AlertDialogDelegate>(platform::weakSelf(this).lock()));
}

void PostNewMsgViewController::didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) {
  // Of the two actions handed over, the first leaves the composer as it is and the second closes
  // it; leavePrompt_ picks one from the dialog and the button.
  leavePrompt_.answered(dialog, buttonIndex, [] {}, [this] { doBack(); });
}

void PostNewMsgViewController::hideAlerview() { leavePrompt_.dismiss(); }

void PostNewMsgViewController::doBack() {
  if (closed_) return;
  // Set before the rest, so that a second way out, such as the delayed close after a success,
  // cannot dismiss again, and so that sendMessage holds back a text whose strip is still running.
  closed_ = true;
  postNameLabel_->resignFirstResponder();
  m_textView_->resignFirstResponder();
  auto container = ParentViewController::containerOf(*this);
  if (auto app = AppDelegate::sharedAppDelegate()) {
    // The app's reference is cleared only while it points at this composer's container; one set
    // for another composer since then is kept.
    if (app->modalContainers().postNewMsgNavController() == container)
      app->modalContainers().setPostNewMsgNavController(nullptr);
  }
  if (container) container->dismissViewController(true);
}

}  // namespace vorn
