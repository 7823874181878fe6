/*
 * Builds an alert as a dimmed view covering the screen, with a box of labels and buttons on it,
 * and passes its events to a weakly held delegate. Creation only stores the texts and registers
 * the buttons; the box is built anew at each show, so a text changed while the alert is up appears
 * the next time. The click and dismissal hooks do nothing but forward to the delegate while it is
 * alive.
 */
#include "platform/ui/AlertView.h"

#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
constexpr double kAlertWidth = 270;
constexpr double kTextWidth = 240;
constexpr double kAlertButtonHeight = 44;
const Font kTitleFont = Font::boldSystemFont(17);
const Font kMessageFont = Font::systemFont(15);
const Color kButtonTitleColor = Color::rgb255(0, 122, 255);
}  // namespace

AlertView::AlertView() { setBackgroundColor(Color::black().withAlpha(0.4)); }

std::shared_ptr<AlertView> AlertView::initWithTitle(const std::string& title, const std::string& message,
                                                    std::weak_ptr<AlertViewDelegate> delegate,
                                                    const std::string& cancelButtonTitle,
                                                    const std::vector<std::string>& otherButtonTitles) {
  auto alert = std::make_shared<AlertView>();
  alert->title_ = title;
  alert->message_ = message;
  alert->delegate_ = std::move(delegate);
  // Added before the others so that it gets the first index: "No" with the other title "Yes" gives
  // 0 and 1. With an empty title the first other button takes index 0.
  if (!cancelButtonTitle.empty()) alert->cancelButtonIndex_ = alert->addButtonWithTitle(cancelButtonTitle);
  for (const auto& other : otherButtonTitles) alert->addButtonWithTitle(other);
  return alert;
}

void AlertView::buildBox() {
  clearContent();
  Rect screen = Screen::mainScreen().bounds();
  setFrame(screen);
  box_ = View::create();
  box_->setBackgroundColor(Color::white(0.95));
  box_->layer().cornerRadius = 7;
  box_->setClipsToBounds(true);
  // Runs down the box as parts are added and ends as the box's height, which is why the box's
  // frame is set last.
  double y = 20;
  if (!title_.empty()) {
    auto label = makeTextLabel(title_, kTitleFont, Color::black(), {15, y}, kTextWidth);
    box_->addSubview(label);
    y = label->frame().maxY() + 5;
  }
  if (!message_.empty()) {
    auto label = makeTextLabel(message_, kMessageFont, Color::black(), {15, y}, kTextWidth);
    box_->addSubview(label);
    y = label->frame().maxY();
  }
  y += 20;
  auto addButton = [&](int index, const Rect& frame) {
    auto button = makeButton(index, frame, kButtonTitleColor, Color::white(0.97), Color::white(0.85));
    if (index == cancelButtonIndex_) button->titleLabel()->setFont(Font::boldSystemFont(17));
    box_->addSubview(button);
  };
  // The first of two buttons is 134.5 wide and the second starts at 135, so half a point of the
  // box's background shows between them as a divider.
  if (numberOfButtons() == 2) {  // side by side
    addButton(0, Rect(0, y, kAlertWidth / 2 - 0.5, kAlertButtonHeight));
    addButton(1, Rect(kAlertWidth / 2, y, kAlertWidth / 2, kAlertButtonHeight));
    y += kAlertButtonHeight;
  } else {
    for (int i = 0; i < numberOfButtons(); ++i) {
      addButton(i, Rect(0, y, kAlertWidth, kAlertButtonHeight));
      y += kAlertButtonHeight + 0.5;
    }
  }
  box_->setFrame(
      Rect(std::round((screen.width() - kAlertWidth) / 2), std::round((screen.height() - y) / 2), kAlertWidth, y));
  addSubview(box_);
}

void AlertView::show() {
  completeDismissal();
  if (visible_) return;
  auto self = weakSelf(this).lock();
  // Told before the box is built, so a title or message the delegate changes here is still shown.
  if (auto d = delegate()) d->willPresentAlertView(*this);
  buildBox();
  presentInOwnWindow(false);
  setAlpha(0);
  std::weak_ptr<AlertView> weak = self;
  // The completion holds the alert weakly, so waiting for it does not keep the alert alive. It
  // skips didPresent when the alert has gone, or is closed or closing, before the fade in has
  // ended.
  View::animate(kPresentDuration, [self] { self->setAlpha(1); }, [weak](bool) {
    auto alert = weak.lock();
    if (!alert || !alert->visible_ || alert->dismissing_) return;
    if (auto d = alert->delegate()) d->didPresentAlertView(*alert);
  });
}

void AlertView::buttonClicked(int buttonIndex) {
  if (auto d = delegate()) d->clickedButtonAtIndex(*this, buttonIndex);
}

void AlertView::willDismiss(int buttonIndex) {
  if (auto d = delegate()) d->willDismissWithButtonIndex(*this, buttonIndex);
}

void AlertView::didDismiss(int buttonIndex) {
  if (auto d = delegate()) d->didDismissWithButtonIndex(*this, buttonIndex);
}

SystemNotice AlertView::notice() const {
  SystemNotice n;
  n.kind = kNoticeKindAlert;
  n.title = title_;
  n.message = message_;
  n.buttons = buttonTitles_;
  n.tag = tag();
  return n;
}

}  // namespace platform
