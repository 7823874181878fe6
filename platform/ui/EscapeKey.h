#pragma once
// The Escape key of a desktop keyboard: it leaves what is in front the way a
// person would, by its own way out (a screen's back or close button, a
// dialog's or a sheet's cancel button, a panel's close button, the shade
// around a popover that a tap outside closes). Whoever makes such a way out
// names it here; the key finds the front-most one a finger could reach now, so
// it never reaches past a panel or a screen laid over it, and where none shows
// (home) the key does nothing.
#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"

namespace platform {

class Control;
class View;

class EscapeKey {
 public:
  // Makes `control` a way out the key presses as a finger taps it (for as long
  // as it lives).
  static void pressesControl(const std::shared_ptr<Control>& control);
  // Makes `view`, which is no button, a way out the key takes by calling
  // `leave` (for as long as the view lives): the view counts where a finger
  // reaches it or a view of its own.
  static void leavesBy(const std::shared_ptr<View>& view, std::function<void()> leave);

  // The front-most way out a finger reaches now: a control to tap at a point
  // of the screen where a finger lands on it, or what leaves a view that is no
  // control; both empty when there is none.
  struct WayOut {
    std::shared_ptr<Control> control;
    Point tapAt;
    std::function<void()> leave;
    explicit operator bool() const { return control || leave; }
  };
  static WayOut frontWayOut();
  // The control of the front-most way out; null when that is no control or
  // there is none.
  static std::shared_ptr<Control> frontControl();
};

}  // namespace platform
