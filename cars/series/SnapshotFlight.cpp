/*
 * Runs the flight as two chained animations, the second started from the completion of the first;
 * the callbacks share ownership of the picture until the flight ends.
 */
#include "cars/series/SnapshotFlight.h"

#include "platform/ui/ImageView.h"

namespace vorn {

void startAnimationCycle(const std::shared_ptr<platform::ImageView>& picture, const platform::Rect& from,
                         const platform::Rect& through, const platform::Rect& to, double speed, bool autoDisappearing,
                         std::function<void()> landed, double fallSpeed) {
  if (!picture) return;
  picture->setFrame(from);
  picture->setAlpha(0);
  const double step = speed * 0.1;
  // With the default speed of 2.0 each leg takes 0.2 s; a fallSpeed of 4 would make the second 0.4
  // s.
  const double fall = (fallSpeed > 0 ? fallSpeed : speed) * 0.1;
  platform::View::animate(
      step,
      [picture, through] {
        picture->setFrame(through);
        picture->setAlpha(1);
      },
      [picture, to, fall, autoDisappearing, landed = std::move(landed)](bool) {
        platform::View::animate(
            fall, [picture, to] { picture->setFrame(to); },
            [picture, autoDisappearing, landed](bool) {
              // A picture that is to stay remains visible at `to`, and `landed` is not called.
              if (!autoDisappearing) return;
              picture->setAlpha(0);
              picture->removeFromSuperview();
              if (landed) landed();
            });
      });
}

}  // namespace vorn
