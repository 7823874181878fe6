/*
 * Shows a centred box with a title, a message and buttons over a dimmed screen. The look is fixed
 * when the dialog is constructed, but the box is built at each show, so texts and buttons set
 * before show() are the ones that appear. Button and dismissal events come from the base class and
 * go on to a weakly held delegate, if it still lives.
 */
#include "platform/ui/AlertDialog.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

constexpr double kDialogWidth = 280;
constexpr double kTextInset = 15;
constexpr double kDialogButtonHeight = 44;
constexpr double kGap = 10;

std::function<AlertDialogLook()>& dialogLookProvider() {
  static std::function<AlertDialogLook()> provider;
  return provider;
}

}  // namespace

AlertDialog::AlertDialog() {
  // Works on a copy of the provider, so the call stays valid even if it installs another one. With
  // none installed look_ keeps its defaults.
  if (auto provider = dialogLookProvider()) look_ = provider();
  setBackgroundColor(look_.dimColor);
}

void AlertDialog::setLookProvider(std::function<AlertDialogLook()> provider) {
  dialogLookProvider() = std::move(provider);
}

std::shared_ptr<AlertDialog> AlertDialog::initWithTitle(const std::string& title, const std::string& message,
                                                        std::weak_ptr<AlertDialogDelegate> delegate,
                                                        const std::string& cancelButtonTitle,
                                                        const std::vector<std::string>& otherButtonTitles) {
  auto dialog = std::make_shared<AlertDialog>();
  dialog->title_ = title;
  dialog->message_ = message;
  dialog->delegate_ = std::move(delegate);
  // The button is added while the argument is evaluated, so the setter's range check already
  // counts it.
  if (!cancelButtonTitle.empty()) dialog->setCancelButtonIndex(dialog->addButtonWithTitle(cancelButtonTitle));
  for (const auto& other : otherButtonTitles) dialog->addButtonWithTitle(other);
  return dialog;
}

void AlertDialog::setCancelButtonIndex(int index) {
  if (index < 0 || index >= numberOfButtons()) return;
  cancelButtonIndex_ = index;
}

// Stacks title, message and buttons with y as the running edge, then centres the box once its
// height is known. With a title 22 high, a message 20 high and two buttons, the buttons start at
// 92 and the box is 156 high; on a 320 x 568 screen it sits at (20, 206).
void AlertDialog::buildBox() {
  clearContent();
  Rect screen = Screen::mainScreen().bounds();
  setFrame(screen);
  box_ = View::create();
  box_->setBackgroundColor(look_.boxColor);
  box_->layer().cornerRadius = 6;
  box_->setClipsToBounds(true);
  double width = kDialogWidth - 2 * kTextInset;
  double y = 20;
  if (!title_.empty()) {
    auto label = makeTextLabel(title_, look_.titleFont, look_.titleColor, {kTextInset, y}, width);
    box_->addSubview(label);
    y = label->frame().maxY() + kGap;
  }
  if (!message_.empty()) {
    auto label = makeTextLabel(message_, look_.messageFont, look_.messageColor, {kTextInset, y}, width);
    box_->addSubview(label);
    y = label->frame().maxY() + kGap;
  }
  y += kGap;
  auto addButton = [&](int index, const Rect& frame) {
    auto button = makeButton(index, frame, look_.buttonTitleColor, look_.buttonColor, look_.buttonColor.withAlpha(0.6));
    button->setTitleColor(look_.buttonTitleColor, ControlState::Highlighted);
    button->setExclusiveTouch(true);
    button->layer().cornerRadius = 4;
    button->setClipsToBounds(true);
    box_->addSubview(button);
  };
  // Two buttons share the row: (250 - 10) / 2 = 120 each, at x 15 and 145. Any other number is
  // stacked at full width.
  if (numberOfButtons() == 2) {  // side by side, in index order
    double w = (width - kGap) / 2;
    addButton(0, Rect(kTextInset, y, w, kDialogButtonHeight));
    addButton(1, Rect(kTextInset + w + kGap, y, w, kDialogButtonHeight));
    y += kDialogButtonHeight + kGap;
  } else {
    for (int i = 0; i < numberOfButtons(); ++i) {
      addButton(i, Rect(kTextInset, y, width, kDialogButtonHeight));
      y += kDialogButtonHeight + kGap;
    }
  }
  y += kGap;
  // Rounded to whole points, so that an odd remainder does not put the box at a half point.
  box_->setFrame(
      Rect(std::round((screen.width() - kDialogWidth) / 2), std::round((screen.height() - y) / 2), kDialogWidth, y));
  addSubview(box_);
}

// Completes a dismissal still running before testing visible_, so a dialog that is fading out can
// be shown again, while one that is up is left as it is. The animation block holds `self`, which
// keeps the dialog alive for as long as the block exists.
void AlertDialog::show() {
  completeDismissal();
  if (visible_) return;
  auto self = weakSelf(this).lock();
  buildBox();
  presentInOwnWindow(true);
  // Made transparent in the same call that presents it, so the fade starts from nothing.
  setAlpha(0);
  View::animate(kPresentDuration, [self] { self->setAlpha(1); });
}

void AlertDialog::buttonClicked(int buttonIndex) {
  if (auto d = delegate()) d->clickedButtonAtIndex(*this, buttonIndex);
}

void AlertDialog::willDismiss(int buttonIndex) {
  if (auto d = delegate()) d->willDismissWithButtonIndex(*this, buttonIndex);
}

void AlertDialog::didDismiss(int buttonIndex) {
  if (auto d = delegate()) d->didDismissWithButtonIndex(*this, buttonIndex);
}

// Carries the message as well as the title; the buttons are in index order.
SystemNotice AlertDialog::notice() const {
  SystemNotice n;
  n.kind = kNoticeKindDialog;
  n.title = title_;
  n.message = message_;
  n.buttons = buttonTitles_;
  n.tag = tag();
  return n;
}

}  // namespace platform
