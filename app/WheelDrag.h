#pragma once
// The mouse wheel: it scrolls what is under the pointer, and nothing else. A
// notch moves the content of the scroll view under the pointer by a step, the
// way the window shows the screen: down brings up what lies below on the
// shown picture, whichever way the device is held and whether or not the
// screen turned with it. Where the scroll view under the pointer cannot move
// that way (a list crossed sideways, a list at its end) the wheel tries the
// scroll view around it, and where none can it does nothing.
//
// No finger touches the screen: a wheel never taps, presses or selects what
// lies under it. The list hears the wheel as a drag without a finger (its
// delegate's drag begins with the first notch and ends once the wheel rests),
// so a list that loads its next page at the end of a drag does so for the
// wheel too. A paged scroll view (a carousel, a set of pages) is left alone:
// a step would leave it between two pages. A picker's wheel under the pointer
// turns as a finger's drag of the notches' length along it would, and its
// delegate hears of the row it stops on once the wheel rests.
#include <memory>

#include "platform/ui/Device.h"
#include "platform/ui/Geometry.h"

namespace platform {
class PickerView;
class ScrollView;
}

namespace vorn {

class WheelDrag {
 public:
  static constexpr double kStep = 24;        // points a notch scrolls
  static constexpr double kRelease = 0.15;   // the wheel rests after this quiet time

  // Notches along x and y (positive y: the wheel turned up, so what is above
  // comes into view; positive x: what is right comes in), the pointer at
  // `shownAt`: points of the screen's picture as shown for a device held as
  // `heldAs` (see TurnedPicture; upright, the screen's own points).
  void turn(platform::Point shownAt, double notchesX, double notchesY, platform::DeviceOrientation heldAs,
            double now);
  // Whether a scroll the wheel began has not yet rested.
  bool isTurning() const { return !scrolling_.expired() || !turningPicker_.expired(); }
  // When the scroll rests unless the wheel turns again.
  double restsAt() const { return lastTurn_ + kRelease; }
  // Ends the scroll once the wheel has rested.
  void rest(double now);

 private:
  void end();
  std::weak_ptr<platform::ScrollView> scrolling_;
  std::weak_ptr<platform::PickerView> turningPicker_;
  double lastTurn_ = 0;
};

}  // namespace vorn
