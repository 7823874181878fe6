#pragma once
// The moments an animation's motion needs shown. Most animations move with
// every frame; one that only swings between its keyframes (a badge wobbling
// from one slant to the other each step) needs those moments alone: given an
// interval, its value is the one at the last multiple of the interval since
// its begin, and a window draws it no more often. Main thread only, as
// animations are.
#include <memory>

namespace platform {

class Animation;

// The seconds between the moments `animation` needs shown (0: every frame).
void setFrameInterval(const std::shared_ptr<Animation>& animation, double seconds);
double frameIntervalOf(const Animation& animation);

// The first moment from `time` on at which the animation's value may differ
// from the one at `time`: `time` itself for a motion shown at every frame.
double nextFrameAt(const Animation& animation, double time);

}  // namespace platform
