/*
 * Screen for writing a reply to a news comment or to the article's author: a title bar with cancel
 * and send, a text view that fills the rest, and a bar over the keyboard that switches to the face
 * panel or hides the keyboard. Typing enables the send button; the button and the return key both
 * lead to sendButtonClicked, which checks the text, locks the controls through setSending and
 * hands the comment to NewsCommentSender. handleAnswer unlocks them and either closes the screen
 * or leaves the text for another try. Keyboard and theme changes arrive as notifications
 * registered under this object's address.
 */
#include "news/ReplyNewsController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ModalContainers.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/ThemedKeyboard.h"
#include "core/UserData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/Window.h"
#include "ui/CommentText.h"
#include "ui/ExpressionTable.h"
#include "ui/PostEmojiKeyBoard.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Color;
namespace ControlState = platform::ControlState;
using platform::Rect;

namespace {

constexpr double kStatusBarHeight = 20;
constexpr double kToolBarHeight = 40;

}  // namespace

ReplyNewsController::~ReplyNewsController() {
  // Removes every observer registered with this address as owner, the theme one from viewDidLoad
  // and those from addObservers alike.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
  // The text view can outlive the screen, since a running keyboard animation holds its own
  // reference to it. The pointer is still null if the view was never loaded.
  if (contentTextView_) contentTextView_->setDelegate({});
}

double ReplyNewsController::screenHeight() const { return platform::Screen::mainScreen().bounds().height(); }

// ---- Building ---------------------------------------------------------------------

void ReplyNewsController::viewDidLoad() {
  // The order matters: usingTheme paints the views made by the two init calls without testing them
  // for null, so it has to come after both.
  initNavBar();
  initMainView();
  addObservers();
  usingTheme();
  // Focus is taken after addObservers so that the keyboard notification it causes already reaches
  // keyboardWillShow, which shortens the text view.
  contentTextView_->becomeFirstResponder();
  std::weak_ptr<ReplyNewsController> weak = std::static_pointer_cast<ReplyNewsController>(shared_from_this());
  platform::NotificationCenter::defaultCenter().addObserver(
      static_cast<const void*>(this), kThemeChangeNotify, [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->usingTheme();
      });
}

void ReplyNewsController::initNavBar() {
  auto self = std::static_pointer_cast<ReplyNewsController>(shared_from_this());
  navBar_ = platform::View::create({0, 0, 320, kTitleBarHeight});
  view()->insertSubview(navBar_, 0);

  auto makeButton = [&](const Rect& frame, const char* title, void (ReplyNewsController::*action)()) {
    return makeCustomButton(frame, {.title = title, .titleFontSize = 15}, self, action);
  };
  btn_cancel_ = makeButton({10, 0, 50, 50}, kReplyNewsCancelTitle, &ReplyNewsController::cancelButtonClicked);
  navBar_->addSubview(btn_cancel_);
  // The title lies over the cancel button and lets its touches through.
  titleLabel_ = makeLabel({0, 0, 320, 50},
                          {.fontSize = 20, .alignment = platform::TextAlignment::Center, .text = kReplyNewsTitle});
  titleLabel_->setUserInteractionEnabled(false);
  navBar_->addSubview(titleLabel_);
  btn_send_ = makeButton({270, 0, 45, 50}, kReplyNewsSendTitle, &ReplyNewsController::sendButtonClicked);
  // Disabled because the text starts out empty; textViewDidChange and setSending decide from then
  // on.
  btn_send_->setEnabled(false);
  navBar_->addSubview(btn_send_);
}

void ReplyNewsController::initMainView() {
  // The same height that keyboardWillHide restores: on a screen 568 high, 548 less the title bar.
  // Change the two together.
  contentTextView_ =
      platform::TextView::create({6, kTitleBarHeight, 308, screenHeight() - kTitleBarHeight - kStatusBarHeight});
  contentTextView_->setDelegate(std::static_pointer_cast<platform::TextViewDelegate>(
      std::static_pointer_cast<ReplyNewsController>(shared_from_this())));
  contentTextView_->setBackgroundColor(Color::clear());
  contentTextView_->setFont(platform::Font::systemFont(14));
  contentTextView_->setInputAccessoryView(inputToolBar());
  // The return key sends: shouldChangeTextInRange catches its newline.
  contentTextView_->setReturnKeyType(platform::ReturnKeyType::Send);
  contentTextView_->setEnablesReturnKeyAutomatically(true);
  view()->addSubview(contentTextView_);

  content_holder_label_ =
      platform::Label::create(isSystemSevenOrEight() ? Rect(5, 5, 200, 20) : Rect(7, 6.5, 200, 20));
  content_holder_label_->setFont(contentTextView_->font());
  content_holder_label_->setBackgroundColor(Color::clear());
  content_holder_label_->setTextAlignment(platform::TextAlignment::Left);
  // Without a uName the reply is addressed to the author; otherwise the name is filled into the
  // format. The label lies inside the text view and is hidden as soon as there is text.
  content_holder_label_->setText(uName.empty() ? std::string(kReplyNewsHolderToAuthor)
                                               : platform::fillObjects(kReplyNewsHolderFormat, {uName}));
  contentTextView_->addSubview(content_holder_label_);
}

// Built on the first call and kept. It reads the width of view(), so it can be called only once
// the view exists; initMainView is the first to do so.
const std::shared_ptr<platform::View>& ReplyNewsController::inputToolBar() {
  if (inputToolBar_) return inputToolBar_;
  auto self = std::static_pointer_cast<ReplyNewsController>(shared_from_this());
  const double width = view()->bounds().width();
  const bool day = isDayTheme();
  inputToolBar_ = platform::View::create({0, 0, width, kToolBarHeight});
  inputToolBar_->setBackgroundColor(day ? Color::rgb255(254, 254, 254) : Color::rgb255(49, 50, 55));
  toolBarLine_ = platform::View::create({0, 0, width, 0.5});
  toolBarLine_->setBackgroundColor(day ? Color::rgb255(227, 227, 227) : Color::rgb255(55, 57, 62));
  inputToolBar_->addSubview(toolBarLine_);

  faceButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  faceButton_->setFrame({5, 0, 40, 40});
  faceButton_->setImage(platform::Image::imageNamed(kReplyFaceImage), ControlState::Normal);
  // The selected state also records which input is up: selected means the face panel, and the
  // picture then offers the way back to the keyboard.
  faceButton_->setImage(platform::Image::imageNamed(kReplyKeyboardImage), ControlState::Selected);
  faceButton_->setExclusiveTouch(true);
  faceButton_->addTarget(self, &ReplyNewsController::faceButtonClicked, platform::ControlEvent::TouchUpInside);
  inputToolBar_->addSubview(faceButton_);

  hidenKeyBoardButton_ = makeCustomButton({275, 0, 40, 40}, {.picture = kReplyHideKeyboardImage});
  hidenKeyBoardButton_->addTarget(self, &ReplyNewsController::hidenKeyBoardButtonClicked,
                                  platform::ControlEvent::TouchUpInside);
  inputToolBar_->addSubview(hidenKeyBoardButton_);
  // The tool bar keeps the colours of the moment it is built.
  faceButton_->setAlpha(day ? 1.0 : 0.5);
  hidenKeyBoardButton_->setAlpha(day ? 1.0 : 0.5);
  return inputToolBar_;
}

const std::shared_ptr<PostEmojiKeyBoard>& ReplyNewsController::emojiKeyBoard() {
  if (!emojiKeyBoard_) emojiKeyBoard_ = PostEmojiKeyBoard::init();
  return emojiKeyBoard_;
}

void ReplyNewsController::addObservers() {
  auto& center = platform::NotificationCenter::defaultCenter();
  const void* owner = static_cast<const void*>(this);
  // The handlers hold the screen weakly, so the notification centre does not keep it alive and a
  // late notification does nothing.
  std::weak_ptr<ReplyNewsController> weak = std::static_pointer_cast<ReplyNewsController>(shared_from_this());
  center.addObserver(owner, platform::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
    if (auto screen = weak.lock()) screen->keyboardWillShow(n);
  });
  center.addObserver(owner, platform::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
    if (auto screen = weak.lock()) screen->keyboardWillHide(n);
  });
  // Whatever its name suggests, this notification closes the keyboard here.
  center.addObserver(owner, kDisplayKeyboard, [weak](const platform::Notification&) {
    if (auto screen = weak.lock()) screen->view()->endEditing(true);
  });
}

// Runs at load and again on each theme change. The bar over the keyboard is not repainted here.
void ReplyNewsController::usingTheme() {
  const bool day = isDayTheme();
  view()->setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
  paintTitleBar(*navBar_);
  const Color light = day ? Color::white() : Color::rgb255(209, 216, 220);
  titleLabel_->setTextColor(light);
  btn_cancel_->setTitleColor(light, ControlState::Normal);
  btn_send_->setTitleColor(light, ControlState::Normal);
  if (day) {
    btn_cancel_->setTitleColor(Color::rgb255(162, 218, 247), ControlState::Highlighted);
    btn_send_->setTitleColor(Color::rgb255(162, 218, 247), ControlState::Highlighted);
    btn_send_->setTitleColor(Color::rgb255(162, 218, 247), ControlState::Disabled);
  } else {
    btn_cancel_->setTitleColor(Color::rgb255(151, 178, 193), ControlState::Disabled);
    btn_send_->setTitleColor(Color::rgb255(49, 50, 55), ControlState::Highlighted);
    btn_send_->setTitleColor(Color::rgb255(151, 178, 193), ControlState::Disabled);
  }
  content_holder_label_->setTextColor(day ? Color::rgb255(195, 195, 195) : Color::rgb255(165, 175, 187));
  contentTextView_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  useThemedKeyboard(*contentTextView_);
}

// ---- Editing ----------------------------------------------------------------------

void ReplyNewsController::textViewDidChange(platform::TextView& textView) {
  // Only an empty text keeps the button off. A single space enables it, and the content is judged
  // by checkCommentText when sending.
  const bool empty = textView.text().empty();
  content_holder_label_->setHidden(!empty);
  btn_send_->setEnabled(!empty);
}

// Only a change that is exactly one newline counts as the return key. Pasting "a\nb" goes in
// unchanged, while "\n" alone sends and is kept out of the text.
bool ReplyNewsController::shouldChangeTextInRange(platform::TextView&, platform::TextRange, const std::string& text) {
  if (text != "\n") return true;
  sendButtonClicked();
  return false;
}

void ReplyNewsController::faceButtonClicked() {
  faceButton_->setSelected(!faceButton_->isSelected());
  if (faceButton_->isSelected()) {
    emojiKeyBoard()->setTextView(contentTextView_);
  } else {
    // A null input view brings back the system keyboard.
    contentTextView_->setInputView(nullptr);
    emojiKeyBoard()->setTextView(nullptr);
  }
  // While the text view has the focus, a changed input view shows only after this reload.
  contentTextView_->reloadInputViews();
}

void ReplyNewsController::hidenKeyBoardButtonClicked() { contentTextView_->resignFirstResponder(); }

void ReplyNewsController::keyboardWillShow(const platform::Notification& notification) {
  // Ignores a keyboard raised for some other field.
  if (!contentTextView_->isFirstResponder()) return;
  const double keyboard = platform::Keyboard::endFrame(notification).height();
  Rect frame = contentTextView_->frame();
  // With a screen 568 high and a keyboard of 216, this gives 568 - 216 - 40 = 312, less the title
  // bar.
  frame.size.height = screenHeight() - kTitleBarHeight - keyboard - kToolBarHeight;
  // The animation block gets its own reference to the text view and does not touch the screen
  // object.
  auto text = contentTextView_;
  platform::View::animate(platform::Keyboard::animationDuration(notification), [text, frame] { text->setFrame(frame); });
}

void ReplyNewsController::keyboardWillHide(const platform::Notification& notification) {
  // There is no focus test as in keyboardWillShow, because the text view may already have given up
  // the focus when the keyboard goes.
  Rect frame = contentTextView_->frame();
  frame.size.height = screenHeight() - kTitleBarHeight - kStatusBarHeight;
  auto text = contentTextView_;
  platform::View::animate(platform::Keyboard::animationDuration(notification), [text, frame] { text->setFrame(frame); });
}

// ---- Sending ----------------------------------------------------------------------

void ReplyNewsController::sendButtonClicked() {
  // The return key comes here without passing the send button, so disabling the button would not
  // be enough to stop a second send while one is under way.
  if (sending_ || !UserData::userDataInit().checkLogin()) return;
  // Face texts, typed or picked, go out as the forum's codes.
  const std::string text = ExpressionTable::replaceShowTextsWithIds(contentTextView_->text(), ExpressionTable::load());
  switch (checkCommentText(text)) {
    case CommentTextCheck::Blank:
      showNotice(kEmptyCommentNotice, topmostNoticeWindow());
      return;
    case CommentTextCheck::TooLong:
      showNotice(kLongCommentNotice, topmostNoticeWindow());
      return;
    case CommentTextCheck::Ok:
      break;
  }
  // Locks only after all checks have passed; each return above leaves the controls usable and the
  // text in place. handleAnswer undoes it.
  setSending(true);
  NewsComment comment;
  comment.newsid = _id;
  comment.surl = webLink;
  comment.content = preparedCommentContent(text);
  // The values are matched by position, so their order must follow NewsCommentReply.
  comment.reply = NewsCommentReply{cmid, quote_id, uId, uName, replyContent};
  NewsCommentSender::send(comment,
                          platform::weakCallback(this, [](ReplyNewsController& screen,
                                                                   const NewsCommentAnswer& answer) {
                            screen.handleAnswer(answer);
                          }));
}

void ReplyNewsController::setSending(bool sending) {
  sending_ = sending;
  // Ending a send does not simply switch the button on: it comes back only if there is text, the
  // same rule as in textViewDidChange.
  btn_send_->setEnabled(!sending && !contentTextView_->text().empty());
  btn_cancel_->setEnabled(!sending);
  contentTextView_->setEditable(!sending);
}

void ReplyNewsController::handleAnswer(const NewsCommentAnswer& answer) {
  // Comes before any return, so the screen is usable again whatever the outcome, including when no
  // answer arrived.
  setSending(false);
  if (!answer.arrived) return;
  auto& status = platform::StatusBarNotice::shared();
  if (answer.accepted) {
    // Success closes the screen the same way as cancel. The notice after it belongs to the shared
    // status bar object, so it does not need this screen's view.
    cancelButtonClicked();
    status.showWithStatus(kReplyNewsSucceeded, kReplyNewsStatusSeconds, true);
    return;
  }
  status.showWithStatus(kReplyNewsFailed, kReplyNewsStatusSeconds, true);
  if (!answer.msg.empty()) showNotice(answer.msg, view());
}

// ---- Closing ----------------------------------------------------------------------

void ReplyNewsController::cancelButtonClicked() {
  // Clearing the container below may drop the last outside reference to this screen; the local one
  // keeps it alive until dismissViewController has returned.
  auto protector = shared_from_this();
  view()->endEditing(true);
  if (auto app = AppDelegate::sharedAppDelegate()) app->modalContainers().setPostNewPostNavController(nullptr);
  // The presented container goes with the screen.
  dismissViewController(true);
}

// ---- Notices ----------------------------------------------------------------------

void ReplyNewsController::showNotice(const std::string& text, const std::shared_ptr<platform::View>& over) {
  // One notice at a time: while HUD_ is held, further texts are dropped, not queued, until
  // hudWasHidden frees the slot. Without a view to lie over, nothing is shown.
  if (HUD_ || !over) return;
  HUD_ = platform::ProgressHud::showTextNotice(over, text, kReplyNewsNoticeSeconds,
                                               std::static_pointer_cast<ReplyNewsController>(shared_from_this()));
}

void ReplyNewsController::hudWasHidden(platform::ProgressHud& hud) {
  // Only the notice currently held may clear the slot.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  HUD_.reset();
}

}  // namespace vorn
