#pragma once
// The mouse wheel as a drag of a finger on what is under the pointer: each
// notch moves the finger by a step, and the finger lifts once the wheel has
// rested a moment. The first notch of a drag first carries the finger past the
// distance a pan needs to begin, so that one notch already scrolls.
//
// The wheel turns with the device as the pointer does: a notch moves the
// finger along the picture as the window shows it, so on a turned phone it
// scrolls what is under the pointer the way the turned picture reads.
#include "app/DesktopFinger.h"
#include "platform/ui/Device.h"
#include "platform/ui/Geometry.h"

namespace vorn {

class WheelDrag {
 public:
  static constexpr double kStep = 24;        // points a notch drags
  static constexpr double kRelease = 0.15;   // the finger lifts after this quiet time

  // Notches along x and y (positive y: the wheel turned up, so what is above
  // comes into view and the finger moves down), the pointer at `shownAt`:
  // points of the screen's picture as shown for a device held as `heldAs`
  // (see TurnedPicture; upright, the screen's own points).
  void turn(platform::Point shownAt, double notchesX, double notchesY, platform::DeviceOrientation heldAs,
            double now);
  bool isTurning() const { return finger_.isDown(); }
  // When the finger lifts unless the wheel turns again.
  double restsAt() const { return lastTurn_ + kRelease; }
  // Lifts the finger once the wheel has rested.
  void rest(double now);

 private:
  DesktopFinger finger_;
  double lastTurn_ = 0;
};

}  // namespace vorn
