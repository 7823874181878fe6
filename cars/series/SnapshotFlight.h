#pragma once
// The flight of a model row's snapshot into the compare button, as the car
// pages show that a model joined the comparison: the picture starts clear at
// `from`, grows into sight at `through` over speed x 0.1 s, then shrinks into
// `to` over as long again (over fallSpeed x 0.1 s when one is given); when it
// disappears at the end it goes clear and leaves the view tree, and `landed`
// runs.
#include <functional>
#include <memory>

#include "platform/ui/Geometry.h"

namespace platform {
class ImageView;
}

namespace vorn {

void startAnimationCycle(const std::shared_ptr<platform::ImageView>& picture, const platform::Rect& from,
                         const platform::Rect& through, const platform::Rect& to, double speed = 2.0,
                         bool autoDisappearing = true, std::function<void()> landed = {},
                         double fallSpeed = 0);

}  // namespace vorn
