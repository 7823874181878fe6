// The price-inquiry form while the reader types: the two fields' rules, their
// delete buttons, the content's move out of the keyboard's way on the short
// screen, and the "完成" key laid over the number pad, which has no key of its
// own to close it.
#include <algorithm>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Rgb.h"
#include "dealers/SmsPriceViewController.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

constexpr char kPhoneDigitsPattern[] = "^\\d{1,11}$";
// The number pad's lower-left key.
const platform::Rect kDoneKeyTall{0, 514.5, 104.5, 53};
const platform::Rect kDoneKeyShort{0, 426.5, 104.5, 53};

bool isNameField(const platform::TextField& field) { return field.tag() == kSmsNameFieldTag; }

}  // namespace

void SmsPriceViewController::textFieldDidBeginEditing(platform::TextField& field) {
  isNum_ = !isNameField(field);
  if (doneInKeyboardButton_) doneInKeyboardButton_->setHidden(!isNum_);
  if (!shouldReturnToOrigin_) upwardsTheView();
  if (isNum_) {
    btn_delet_num_->setHidden(num_text_->text().empty());
    btn_delet_name_->setHidden(true);
  } else {
    btn_delet_name_->setHidden(nam_text_->text().empty());
    btn_delet_num_->setHidden(true);
  }
}

bool SmsPriceViewController::shouldChangeCharactersInRange(platform::TextField& field, platform::TextRange range,
                                                           const std::string& replacement) {
  if (isNameField(field)) return true;
  const std::size_t length = platform::utf16Length(field.text());
  if (range.length > 0 && range.length == length)
    btn_delet_num_->setHidden(true);
  else if (AppDelegate::numberIsValid(replacement, kPhoneDigitsPattern))
    btn_delet_num_->setHidden(false);
  if (length >= kSmsPhoneLength && !replacement.empty()) {
    btn_delet_num_->setHidden(false);
    return false;
  }
  return true;
}

bool SmsPriceViewController::textFieldShouldReturn(platform::TextField& field) {
  if (!isNameField(field)) return true;
  field.resignFirstResponder();
  btn_delet_name_->setHidden(true);
  if (shouldReturnToOrigin_) downwardsTheView();
  return true;
}

void SmsPriceViewController::nameConfirm() {
  const std::string& name = nam_text_->text();
  if (!name.empty() && !nameDidAccept(name)) showNotice(kSmsBadName, kNoticeSeconds);
}

void SmsPriceViewController::textValueChange() {
  btn_delet_name_->setHidden(nam_text_->text().empty());
  btn_delet_num_->setHidden(true);
}

void SmsPriceViewController::textNumValueChange() {
  // A paste can bring more than the pattern lets a keystroke add.
  if (platform::utf16Length(num_text_->text()) <= kSmsPhoneLength) return;
  num_text_->setText("");
  btn_delet_num_->setHidden(true);
}

void SmsPriceViewController::patternCallBack() { btn_delet_num_->setHidden(num_text_->text().empty()); }

void SmsPriceViewController::doNameDelete() {
  nam_text_->setText("");
  btn_delet_name_->setHidden(true);
}

void SmsPriceViewController::doDelete() {
  num_text_->setText("");
  btn_delet_num_->setHidden(true);
}

void SmsPriceViewController::endEditing() {
  nam_text_->resignFirstResponder();
  num_text_->resignFirstResponder();
}

// ---- Moving the content -------------------------------------------------------------------------

// The submit button sits lower than the keyboard's top: the content goes up
// far enough to keep it, and with it every field above it, in sight over the
// keyboard the field brings; on the short screen at least 50 points.
double SmsPriceViewController::contentLift() const {
  const double keyboardTop =
      platform::Screen::mainScreen().bounds().height() -
      platform::Keyboard::shared().heightFor(isNum_ ? platform::KeyboardType::NumberPad : platform::KeyboardType::Default);
  const double submitBottom = btn_submit_->frameInWindow().maxY();
  return std::max(isStart_ ? kSmsContentLift : 0.0, submitBottom + kSmsSubmitAboveKeyboard - keyboardTop);
}

void SmsPriceViewController::upwardsTheView() {
  moveContent(-contentLift());
  shouldReturnToOrigin_ = true;
}

void SmsPriceViewController::downwardsTheView() {
  moveContent(lifted_);
  shouldReturnToOrigin_ = false;
}

void SmsPriceViewController::moveContent(double by) {
  lifted_ -= by;
  if (by == 0) return;
  auto content = contentView_;
  platform::View::animate(kSmsContentLiftSeconds, [content, by] { content->setFrame(content->frame().offsetBy(0, by)); });
}

void SmsPriceViewController::handleSwipe(platform::GestureRecognizer&) {
  if (!shouldReturnToOrigin_) return;
  btn_delet_name_->setHidden(true);
  btn_delet_num_->setHidden(true);
  downwardsTheView();
  endEditing();
}

void SmsPriceViewController::displayKeyboard() {
  if (!isViewLoaded()) return;
  endEditing();
  if (shouldReturnToOrigin_) downwardsTheView();
}

// ---- The "完成" key --------------------------------------------------------------------------------

void SmsPriceViewController::handleKeyboardDidShow() {
  // The form hears the keyboard also while another screen covers it.
  if (!isTopChild()) return;
  auto keyboardWindow = platform::Keyboard::shared().window();
  if (!keyboardWindow) return;
  if (!doneInKeyboardButton_) {
    doneInKeyboardButton_ = makeCustomButton(isTallScreen() ? kDoneKeyTall : kDoneKeyShort, {},
                                             platform::weakSelf(this).lock(), &SmsPriceViewController::finishAction);
    doneInKeyboardButton_->setBackgroundColor(platform::Color::clear());
    doneInKeyboardButton_->setAdjustsImageWhenHighlighted(false);
    doneKeyTitle_ = makeLabel({0, 0, 106, 53},
                              {.fontSize = 18, .alignment = platform::TextAlignment::Center, .text = kSmsDoneKeyTitle});
    doneKeyTitle_->setUserInteractionEnabled(false);
    doneInKeyboardButton_->addSubview(doneKeyTitle_);
  }
  // Black reads on the light pad only: on the dark one the fields ask for by
  // night the key's text is light, as the registration pad's key is.
  const bool darkPad = platform::Keyboard::shared().appearance() == platform::KeyboardAppearance::Dark;
  doneKeyTitle_->setTextColor(darkPad ? rgb(209, 216, 220) : platform::Color::black());
  // Held, the key lights up as the pad's keys stand out of it: white on the
  // light pad, the dark pad's lighter key grey on the dark one, where the
  // light text would be lost on white (1.44 to 1).
  if (darkPad)
    setBtnHighlightedWithPercent(*doneInKeyboardButton_, 1.0f, 92 / 255.f, 92 / 255.f, 94 / 255.f);
  else
    setBtnHighlightedWithPercent(*doneInKeyboardButton_, 1.0f, 1.0f, 1.0f, 1.0f);
  if (!doneInKeyboardButton_->superview()) keyboardWindow->addSubview(doneInKeyboardButton_);
  doneInKeyboardButton_->setHidden(!isNum_);
}

void SmsPriceViewController::handleKeyboardWillHide() {
  if (doneInKeyboardButton_) doneInKeyboardButton_->removeFromSuperview();
}

void SmsPriceViewController::finishAction() {
  if (auto window = platform::Application::sharedApplication().keyWindow()) window->endEditing(true);
  btn_delet_num_->setHidden(true);
  if (shouldReturnToOrigin_) downwardsTheView();
}

}  // namespace vorn
