#pragma once
// One finger of the desktop window (the mouse, the Escape key):
// touches delivered to the window under its first point through the window's
// own touch delivery (hit testing, recognizers, responders), at points of the
// screen, stamped with the main loop's time.
#include <memory>

#include "platform/ui/Geometry.h"

namespace platform {
class Touch;
class Window;
}  // namespace platform

namespace vorn {

class DesktopFinger {
 public:
  bool isDown() const { return touch_ != nullptr; }
  void press(platform::Point screenPoint, int tapCount);
  void move(platform::Point screenPoint);
  void lift(platform::Point screenPoint);
  // The Escape key: the way out of what is in front (platform::EscapeKey),
  // the front-most overlay's first (a tap beside it, its toggle, its 取消),
  // else the front-most back or close button a finger reaches; a button is
  // tapped as a finger taps it, a way out that is no button is taken as a tap
  // beside would take it. Where none shows, the screen in front leaves its own
  // way when it has one and nothing of another window lies over it
  // (ContainedScreen::leaveByEscape: a full-screen picture with its bars
  // hidden). False, touching nothing, when neither (home) or the finger is down.
  bool tapEscapeControl();
  // Where the finger is now (screen points); the origin while up.
  platform::Point lastScreenPoint() const;

 private:
  platform::Point toWindow(platform::Point screenPoint) const;
  void send(int phase);
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<platform::Touch> touch_;
};

}  // namespace vorn
