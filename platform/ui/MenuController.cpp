/*
 * Shows a bar of item buttons in a window of its own, next to a target rectangle, and runs the
 * item that is tapped. The items and the target have to be set before setMenuVisible asks for the
 * bar. The items shown are copied at that moment, and the buttons refer to that copy by index.
 * Tapping an item hides the menu first and then runs its action, or else offers its action name
 * along the responder chain. Showing and hiding post a notification before and after the change.
 */
#include "platform/ui/MenuController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
constexpr double kItemPadding = 12;
constexpr double kItemFontSize = 14;
constexpr double kArrowGap = 8;
constexpr double kCornerRadius = 6;
constexpr double kSeparatorWidth = 0.5;

// A touch anywhere outside the menu's items hides it.
class MenuCatcher : public View {
 public:
  explicit MenuCatcher(const Rect& frame) : View(frame) { setBackgroundColor(Color::clear()); }
  std::string className() const override { return "MenuCatcher"; }
  void touchesEnded(const TouchSet&, const Event&) override {
    MenuController::sharedMenuController().setMenuVisible(false, true);
  }
};

std::shared_ptr<Button> makeItemButton(const std::string& title, double x) {
  Font font = Font::systemFont(kItemFontSize);
  // A title 30.2 points wide is rounded up to 31 and gets 12 on each side, making a button 55
  // wide.
  double width = std::ceil(TextMetrics::lineWidth(title, font)) + 2 * kItemPadding;
  auto button = Button::create(Rect(x, 0, width, MenuController::kItemHeight));
  button->setTitle(title, ControlState::Normal);
  button->setTitleColor(Color::white(), ControlState::Normal);
  button->titleLabel()->setFont(font);
  button->setBackgroundImage(Image::imageWithColor(Color::white(1, 0.25)), ControlState::Highlighted);
  return button;
}

}  // namespace

MenuController& MenuController::sharedMenuController() {
  static MenuController instance;
  return instance;
}

// The view is held weakly and the rectangle stays in its coordinates until show converts it, so a
// view that moves in between is still aimed at correctly.
void MenuController::setTargetRect(const Rect& rect, const std::shared_ptr<View>& view) {
  targetRect_ = rect;
  targetView_ = view;
}

void MenuController::setMenuVisible(bool visible, bool animated) {
  (void)animated;
  if (visible == visible_) return;
  if (visible) {
    show();
  } else {
    hide();
  }
}

void MenuController::show() {
  auto target = targetView_.lock();
  // Returning here leaves visible_ false and posts nothing, so a later request to show tries
  // again.
  if (items_.empty() || !target || !target->window()) return;  // nothing to show, or nowhere to point
  auto& center = NotificationCenter::defaultCenter();
  center.post(kMenuControllerWillShowMenuNotification);
  Rect screen = Screen::mainScreen().bounds();
  Rect aim = target->convertRectToView(targetRect_, nullptr);
  window_ = Window::create(screen);
  window_->setWindowLevel(WindowLevel::Alert);
  window_->setBackgroundColor(Color::clear());
  auto catcher = std::make_shared<MenuCatcher>(screen);
  // Escape hides the menu as a touch beside its items does.
  EscapeKey::leavesBy(catcher, [] { MenuController::sharedMenuController().setMenuVisible(false, true); });
  // Added before the bar, so the bar lies in front and its buttons get their touches first.
  window_->addSubview(catcher);
  bar_ = View::create();
  bar_->setBackgroundColor(Color::black().withAlpha(0.85));
  bar_->layer().cornerRadius = kCornerRadius;
  bar_->setClipsToBounds(true);
  // A copy, so that changing the items while the menu is up does not shift the indices the buttons
  // captured.
  shownItems_ = items_;
  buttons_.clear();
  double x = 0;
  for (std::size_t i = 0; i < shownItems_.size(); ++i) {
    if (i > 0) {
      auto separator = View::create(Rect(x, 0, kSeparatorWidth, kItemHeight));
      separator->setBackgroundColor(Color::white(1, 0.3));
      bar_->addSubview(separator);
      x += kSeparatorWidth;
    }
    auto button = makeItemButton(shownItems_[i].title, x);
    button->addAction([i](Control&) { MenuController::sharedMenuController().performItem(i); },
                      ControlEvent::TouchUpInside);
    bar_->addSubview(button);
    buttons_.push_back(button);
    x = button->frame().maxX();
  }
  // Centres the bar on the target and keeps it 2 points inside the screen. For a screen 320 wide,
  // a bar of 100 and a target centred at 20, the wanted -30 becomes 2. The inner max keeps the
  // upper limit from falling below the lower one when the bar is wider than the screen.
  double left = std::clamp(aim.midX() - x / 2, 2.0, std::max(2.0, screen.width() - x - 2));
  double top = aim.minY() - kItemHeight - kArrowGap;
  if (top < 20) top = aim.maxY() + kArrowGap;  // no room above: below the target
  bar_->setFrame(Rect(left, top, x, kItemHeight));
  window_->addSubview(bar_);
  window_->setHidden(false);
  visible_ = true;
  center.post(kMenuControllerDidShowMenuNotification);
}

void MenuController::hide() {
  auto& center = NotificationCenter::defaultCenter();
  center.post(kMenuControllerWillHideMenuNotification);
  // Observers of the first notification still see the menu as visible; those of the last see it
  // hidden.
  visible_ = false;
  if (window_) window_->setHidden(true);
  window_.reset();
  bar_.reset();
  buttons_.clear();
  center.post(kMenuControllerDidHideMenuNotification);
}

Rect MenuController::menuFrame() const { return visible_ && bar_ ? bar_->frame() : Rect(); }

void MenuController::performItem(std::size_t index) {
  if (!visible_ || index >= shownItems_.size()) return;
  // Copied because hide notifies observers and the action may show another menu, either of which
  // can replace shownItems_.
  MenuItem item = shownItems_[index];
  // The tapped button's window stays alive until its touch has been handled.
  auto window = window_;
  // Taken before hide, which empties buttons_; the handlers below still need the sender.
  auto sender = buttons_[index];
  auto target = targetView_.lock();
  hide();
  if (item.action) {
    item.action();
    return;
  }
  if (item.actionName.empty()) return;
  Responder* start = Responder::currentFirstResponder();
  if (!start) start = target.get();
  // Starts at the first responder, or at the target view when there is none, and stops at the
  // first handler that returns true.
  for (Responder* r = start; r; r = r->nextResponder()) {
    if (auto* handler = dynamic_cast<ActionHandler*>(r))
      if (handler->handleAction(item.actionName, *sender)) return;
  }
}

bool MenuController::tapItemWithTitle(const std::string& title) {
  if (!visible_) return false;
  for (std::size_t i = 0; i < shownItems_.size(); ++i) {
    if (shownItems_[i].title != title) continue;
    performItem(i);
    return true;
  }
  return false;
}

// Unlike hide, this posts no notifications and also forgets the items and the target, so they must
// be set again before the menu can show.
void MenuController::reset() {
  if (window_) window_->setHidden(true);
  window_.reset();
  bar_.reset();
  buttons_.clear();
  shownItems_.clear();
  visible_ = false;
  items_.clear();
  targetView_.reset();
  targetRect_ = {};
}

}  // namespace platform
