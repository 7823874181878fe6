#pragma once
// The Escape key of a desktop keyboard: it presses the button that leaves what
// is in front, as a person would tap it (a screen's back or close button, a
// dialog's or a sheet's cancel button). Whoever makes such a button names it
// here; the key finds the front-most one a finger could tap now, so it never
// reaches past a panel or a screen laid over it, and where none shows (home)
// the key does nothing.
#include <memory>

namespace platform {

class Control;

class EscapeKey {
 public:
  // Makes `control` one the key may press (for as long as it lives).
  static void pressesControl(const std::shared_ptr<Control>& control);
  // The front-most visible, enabled control named above that a finger at its
  // touch point reaches; null when there is none.
  static std::shared_ptr<Control> frontControl();
};

}  // namespace platform
