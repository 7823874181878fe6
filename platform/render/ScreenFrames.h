#pragma once
// The frames of a window that shows the screen. A frame is drawn only when
// the screen would look different from the last one: a view changed (the
// display-change count moved on, see View.h), or time reached what the last
// frame showed as moving (an animation in flight, a sliding switch, the status
// bar's clock at the next minute). At most one frame is drawn a frame interval,
// into one picture kept from frame to frame.
//
// A frame that only time brings draws again just where things move: where
// they stood in the last frame and where they stand now; the rest of the
// picture stays as it was. A frame after a change draws the whole screen.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/render/Bitmap.h"
#include "platform/render/Renderer.h"

namespace platform::render {

class ScreenFrames {
 public:
  static constexpr double kDefaultFrameInterval = 1.0 / 60;

  explicit ScreenFrames(double frameInterval = kDefaultFrameInterval) : interval_(frameInterval) {}

  // Seconds from main-loop time `now` until a frame falls due with nothing
  // changing meanwhile: 0 when one is due now, negative when none will be.
  double delayUntilDue(double now) const;
  bool isDue(double now) const { return delayUntilDue(now) == 0; }

  // Draws the screen into the kept picture when a frame is due at the time
  // being drawn (the options' time, else now); true when it drew.
  bool drawIfDue(const RenderOptions& options = {});
  // The next frame is due whatever changed, and draws the whole screen (the
  // window was resized or uncovered, the scale changed).
  void invalidate() { valid_ = false; }

  const Bitmap& picture() const { return picture_; }
  long framesDrawn() const { return frames_; }
  // What the last frame drew (screen points; the drawing widens each part to
  // the whole pixels around it): the whole screen, or the parts where things
  // moved.
  const std::vector<Rect>& lastRegion() const { return lastRegion_; }
  bool lastFrameWasWhole() const { return lastWhole_; }

 private:
  double interval_;
  Bitmap picture_;
  bool valid_ = false;
  std::uint64_t drawnChanges_ = 0;
  double lastScale_ = 0;
  double redrawAt_ = std::numeric_limits<double>::infinity();
  double lastFrame_ = -std::numeric_limits<double>::infinity();
  long frames_ = 0;
  ScreenMotion motion_;
  DrawnViews drawnViews_;
  std::vector<Rect> lastRegion_;
  bool lastWhole_ = true;
};

}  // namespace platform::render
