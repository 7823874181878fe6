#include "platform/render/ScreenFrames.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace platform::render {

double ScreenFrames::delayUntilDue(double now) const {
  double due;
  if (!valid_ || displayChangeCount() != drawnChanges_) due = lastFrame_ + interval_;
  else if (std::isfinite(redrawAt_)) due = std::max(redrawAt_, lastFrame_ + interval_);
  else return -1;
  return std::max(0.0, due - now);
}

bool ScreenFrames::drawIfDue(const RenderOptions& options) {
  double time = std::isnan(options.time) ? RunLoop::main().now() : options.time;
  if (!isDue(time)) return false;
  RenderOptions at = options;
  at.time = time;
  redrawAt_ = renderScreenInto(picture_, at);
  // Read after drawing: the layout pass that drawing runs first is in the picture.
  drawnChanges_ = displayChangeCount();
  valid_ = true;
  lastFrame_ = time;
  ++frames_;
  return true;
}

}  // namespace platform::render
