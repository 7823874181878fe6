#include "app/WheelDrag.h"

#include <cmath>

#include "app/TurnedPicture.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Screen.h"

namespace vorn {

using platform::Point;

void WheelDrag::turn(Point shownAt, double notchesX, double notchesY, platform::DeviceOrientation heldAs,
                     double now) {
  const Point shownStep{-notchesX * kStep, notchesY * kStep};
  const double length = std::hypot(shownStep.x, shownStep.y);
  if (!(length > 0)) return;
  // The step as it reads on the shown picture, in the screen's own points.
  const platform::Size screen = platform::Screen::mainScreen().bounds().size;
  const Point at = screenPointOfShown(shownAt, screen, heldAs);
  const Point stepped = screenPointOfShown({shownAt.x + shownStep.x, shownAt.y + shownStep.y}, screen, heldAs);
  const Point step{stepped.x - at.x, stepped.y - at.y};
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
