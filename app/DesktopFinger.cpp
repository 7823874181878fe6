/*
 * Builds one touch for each press and carries it through its began, moved and ended phases,
 * handing every phase to the window that lay under the press. That window is kept beside the touch
 * until the lift, so later points are measured from it even when they leave it. The Escape path
 * goes through the same press and lift when the way out is a button, and otherwise calls the way
 * out directly.
 */
#include "app/DesktopFinger.h"

#include <algorithm>

#include "app/ScriptRunner.h"
#include "core/ContainedScreen.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace vorn {

using platform::Point;

void DesktopFinger::press(Point screenPoint, int tapCount) {
  // A press while a touch is still down ends the old one first, at the new point, so two touches
  // never overlap.
  if (touch_) lift(screenPoint);
  auto window = platform::Application::sharedApplication().windowAt(screenPoint);
  // With no window under the point no touch is made, and the moves and the lift that follow return
  // at once.
  if (!window) return;
  window_ = window;
  touch_ = std::make_shared<platform::Touch>();
  touch_->setLocation(toWindow(screenPoint));
  touch_->setTapCount(std::max(1, tapCount));
  send(static_cast<int>(platform::TouchPhase::Began));
}

void DesktopFinger::move(Point screenPoint) {
  if (!touch_) return;
  touch_->moveTo(toWindow(screenPoint));
  send(static_cast<int>(platform::TouchPhase::Moved));
}

void DesktopFinger::lift(Point screenPoint) {
  if (!touch_) return;
  touch_->moveTo(toWindow(screenPoint));
  send(static_cast<int>(platform::TouchPhase::Ended));
  // Dropped only after the ended phase has gone out, because send and toWindow read both members.
  touch_.reset();
  window_.reset();
}

namespace {

// The screen in front that leaves its own way (see ContainedScreen), when a
// finger on it reaches it: no dialog or panel of a later window lies over it.
ContainedScreen* frontScreenLeavingByEscape() {
  auto screen = shell::frontScreen();
  auto* contained = dynamic_cast<ContainedScreen*>(screen.get());
  if (!contained || !screen->isViewLoaded()) return nullptr;
  const auto& view = screen->view();
  // Climbs from the view hit at the touch point through its superviews; meeting the screen's own
  // view shows that the hit landed inside it.
  for (auto hit = platform::TestDriver::viewAt(platform::TestDriver::touchPointOf(*view)); hit; hit = hit->superview())
    if (hit == view) return contained;
  return nullptr;
}

}  // namespace

bool DesktopFinger::tapEscapeControl() {
  if (touch_) return false;
  auto wayOut = platform::EscapeKey::frontWayOut();
  if (!wayOut) {
    auto* screen = frontScreenLeavingByEscape();
    return screen && screen->leaveByEscape();
  }
  if (!wayOut.control) {
    wayOut.leave();
    return true;
  }
  const Point at = wayOut.tapAt;
  press(at, 1);
  // What the touch began runs before it ends, as between a click's press and release.
  platform::RunLoop::main().runUntilIdle();
  lift(at);
  return true;
}

Point DesktopFinger::lastScreenPoint() const {
  if (!touch_ || !window_) return {};
  Point p = touch_->locationInWindow();
  auto f = window_->frame();
  // Reverses toWindow: a touch at (5, 7) in a window whose frame starts at (10, 20) is at (15, 27)
  // on the screen.
  return {p.x + f.x(), p.y + f.y()};
}

Point DesktopFinger::toWindow(Point screenPoint) const {
  auto f = window_->frame();
  return {screenPoint.x - f.x(), screenPoint.y - f.y()};
}

void DesktopFinger::send(int phase) {
  const double now = platform::RunLoop::main().now();
  touch_->setPhase(static_cast<platform::TouchPhase>(phase));
  touch_->setTimestamp(now);
  platform::Event event;
  event.setTimestamp(now);
  event.mutableTouches().push_back(touch_);
  auto keep = window_;  // the delivery may close the window
  keep->sendEvent(event);
}

}  // namespace vorn
