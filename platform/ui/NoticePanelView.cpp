/*
 * Runs a notice panel from its buttons to its closing. A subclass empties the panel with
 * clearContent, fills it through makeButton and makeTextLabel and puts it up with
 * presentInOwnWindow. A tap then goes through buttonClicked to dismissWithClickedButtonIndex,
 * whose animation ends in completeDismissal and close. visible_ and dismissing_ decide which of
 * these steps may run, and shows_ ties a running animation to the showing that started it.
 */
#include "platform/ui/NoticePanelView.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"
#include "platform/ui/EscapeKey.h"

namespace platform {
namespace {

// The lasting owner of each open window; the panel itself holds its window only weakly.
std::vector<std::shared_ptr<Window>>& openWindows() {
  static std::vector<std::shared_ptr<Window>> windows;
  return windows;
}

void closeWindow(const std::shared_ptr<Window>& window) {
  if (!window) return;
  window->setHidden(true);
  auto& open = openWindows();
  open.erase(std::remove(open.begin(), open.end(), window), open.end());
}

}  // namespace

NoticePanelView::~NoticePanelView() = default;

int NoticePanelView::addButtonWithTitle(const std::string& title) {
  buttonTitles_.push_back(title);
  setNeedsLayout();
  return numberOfButtons() - 1;
}

std::string NoticePanelView::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return buttonTitles_[static_cast<std::size_t>(index)];
}

int NoticePanelView::firstOtherButtonIndex() const {
  // With no cancel button the index is -1, which equals no i, so the first button is answered.
  for (int i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex_) return i;
  return -1;
}

std::shared_ptr<Button> NoticePanelView::buttonAtIndex(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= buttonViews_.size()) return nullptr;
  return buttonViews_[static_cast<std::size_t>(index)];
}

void NoticePanelView::clearContent() {
  // Goes over a copy, since each removal changes the panel's own subviews.
  for (const auto& sub : std::vector<std::shared_ptr<View>>(subviews())) sub->removeFromSuperview();
  // One empty slot per title: makeButton stores by index and drops a button that has no slot, so
  // this has to run after the titles are added and before the buttons are made.
  buttonViews_.assign(buttonTitles_.size(), nullptr);
  // The default leaving animation ends at alpha 0; without this a second show would stay
  // invisible.
  setAlpha(1);
}

std::shared_ptr<Button> NoticePanelView::makeButton(int index, const Rect& frame, const Color& titleColor,
                                                    const Color& background, const Color& highlightedBackground) {
  auto button = std::make_shared<Button>(frame);
  button->setTitle(buttonTitleAtIndex(index), ControlState::Normal);
  button->setTitleColor(titleColor, ControlState::Normal);
  button->setBackgroundImage(Image::imageWithColor(background), ControlState::Normal);
  button->setBackgroundImage(Image::imageWithColor(highlightedBackground), ControlState::Highlighted);
  // Weak, because the panel holds the button and the button holds this action; a strong pointer
  // would close a cycle.
  std::weak_ptr<NoticePanelView> weak = weakSelf(this);
  button->addAction([weak, index](Control&) {
    if (auto self = weak.lock()) self->tapButtonAtIndex(index);
  }, ControlEvent::TouchUpInside);
  if (index >= 0 && static_cast<std::size_t>(index) < buttonViews_.size())
    buttonViews_[static_cast<std::size_t>(index)] = button;
  if (index == cancelButtonIndex_) EscapeKey::pressesControl(button);
  return button;
}

std::shared_ptr<Label> NoticePanelView::makeTextLabel(const std::string& text, const Font& font, const Color& color,
                                                      Point origin, double width) {
  // Measured with the same font, width and wrapping the label gets below, so its height matches
  // the lines it draws.
  Size size = TextMetrics::layoutText(text, font, width, LineBreakMode::WordWrap).size;
  auto label = Label::create({origin.x, origin.y, width, size.height});
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(Color::clear());
  label->setTextAlignment(TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setLineBreakMode(LineBreakMode::WordWrap);
  return label;
}

void NoticePanelView::presentInOwnWindow(bool makeKey) {
  auto self = weakSelf(this).lock();
  // Read before the new window becomes key, or the panel would remember its own window.
  previousKeyWindow_ = makeKey ? Application::sharedApplication().keyWindow() : nullptr;
  auto window = Window::create(Screen::mainScreen().bounds());
  window->setWindowLevel(WindowLevel::Alert);
  window->setBackgroundColor(Color::clear());
  window->addSubview(self);
  if (makeKey) window->makeKeyAndVisible();
  else window->setHidden(false);
  openWindows().push_back(window);
  window_ = window;
  // A new number makes the finish callback of an earlier showing ineffective.
  ++shows_;
  visible_ = true;
  dismissing_ = false;
  registerSystemNoticePanel(self);
  reportSystemNotice(notice());
}

void NoticePanelView::tapButtonAtIndex(int buttonIndex) {
  if (!visible_ || dismissing_ || buttonIndex < 0 || buttonIndex >= numberOfButtons()) return;
  // The delegate may let go of the panel during the click; this keeps it alive for the dismissal
  // that follows.
  auto keep = shared_from_this();
  buttonClicked(buttonIndex);
  dismissWithClickedButtonIndex(buttonIndex, true);
}

bool NoticePanelView::tapButtonWithTitle(const std::string& title) {
  if (!visible_ || dismissing_) return false;
  for (int i = 0; i < numberOfButtons(); ++i) {
    if (buttonTitles_[static_cast<std::size_t>(i)] == title) {
      tapButtonAtIndex(i);
      return true;
    }
  }
  return false;
}

void NoticePanelView::animateDismissal(std::function<void(bool)> done) {
  auto self = shared_from_this();
  View::animate(kDefaultDismissDuration, [self] { self->setAlpha(0); }, std::move(done));
}

void NoticePanelView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
  if (!visible_ || dismissing_) return;
  // Set before willDismiss, so that a tap or a second dismissal from inside that call returns at
  // once.
  dismissing_ = true;
  dismissedIndex_ = buttonIndex;
  auto self = weakSelf(this).lock();
  willDismiss(buttonIndex);
  // For example, showing 1 is fading when it is completed early and the panel is shown again as 2:
  // the late callback still carries 1, differs from shows_, and leaves the new showing alone.
  auto finish = [self, show = shows_](bool) {
    if (self->shows_ == show) self->completeDismissal();
  };
  if (animated) animateDismissal(finish);
  else finish(true);
}

void NoticePanelView::completeDismissal() {
  if (!visible_ || !dismissing_) return;
  auto keep = shared_from_this();
  // Closing comes first, so didDismiss finds the panel down and may show it again; dismissedIndex_
  // survives the close.
  close();
  didDismiss(dismissedIndex_);
}

void NoticePanelView::close() {
  visible_ = false;
  dismissing_ = false;
  removeFromSuperview();
  closeWindow(window_.lock());
  window_.reset();
  auto previous = std::move(previousKeyWindow_);
  // A window hidden in the meantime is passed over, and then no window is made key here.
  if (previous && !previous->isHidden()) previous->makeKeyWindow();
  unregisterSystemNoticePanel(this);
}

}  // namespace platform
