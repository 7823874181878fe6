#include "app/WheelDrag.h"

#include <cmath>

#include "platform/ui/PanGestureRecognizer.h"

namespace vorn {

using platform::Point;

void WheelDrag::turn(Point at, double notchesX, double notchesY, double now) {
  const Point step{-notchesX * kStep, notchesY * kStep};
  const double length = std::hypot(step.x, step.y);
  if (!(length > 0)) return;
  lastTurn_ = now;
  if (!finger_.isDown()) {
    finger_.press(at, 1);
    // A pan begins once its finger has moved this far, and counts from there.
    const double lead = platform::PanGestureRecognizer::kHysteresis / length;
    finger_.move({at.x + step.x * lead, at.y + step.y * lead});
  }
  const Point from = finger_.lastScreenPoint();
  finger_.move({from.x + step.x, from.y + step.y});
}

void WheelDrag::rest(double now) {
  if (finger_.isDown() && now >= restsAt()) finger_.lift(finger_.lastScreenPoint());
}

}  // namespace vorn
