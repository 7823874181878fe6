#include "platform/render/ScreenFrames.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace platform::render {

namespace {

// A part that another part holds is drawn with it (a view turning about its
// centre stands in the same box in the last frame and now): each pixel of the
// region is drawn and sent on once, not once for each part over it.
void dropCoveredParts(std::vector<Rect>& parts) {
  std::vector<Rect> kept;
  kept.reserve(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    bool covered = false;
    for (std::size_t j = 0; j < parts.size() && !covered; ++j)
      // Of two equal parts the first stays.
      covered = j != i && parts[j].contains(parts[i]) && (!(parts[i] == parts[j]) || j < i);
    if (!covered) kept.push_back(parts[i]);
  }
  parts = std::move(kept);
}

// Parts in one row (a turned view's rows before and after it moved) that
// meet make one part, so that their common pixels are drawn once.
void joinPartsInRows(std::vector<Rect>& parts) {
  for (std::size_t i = 0; i < parts.size(); ++i)
    for (std::size_t j = i + 1; j < parts.size();) {
      const Rect& a = parts[i];
      const Rect& b = parts[j];
      if (a.y() == b.y() && a.height() == b.height() && a.x() <= b.maxX() && b.x() <= a.maxX()) {
        parts[i] = a.unionWith(b);
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
        j = i + 1;
      } else {
        ++j;
      }
    }
}

}  // namespace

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
  const double scale = options.scale > 0 ? options.scale : Screen::mainScreen().scale();
  bool whole = !valid_ || displayChangeCount() != drawnChanges_ || scale != lastScale_;
  at.region.clear();
  if (!whole) {
    // Only time moved on: where things moved in the last frame, where they are now.
    at.region = motion_.moving;
    for (const Rect& now : movingPartsAt(time, motion_.roots)) at.region.push_back(now);
    if (time >= motion_.clockChangesAt) at.region.push_back(statusBarRect());
    joinPartsInRows(at.region);
    dropCoveredParts(at.region);
    whole = at.region.empty();
  }
  motion_ = drawScreenInto(picture_, at, &drawnViews_);
  redrawAt_ = motion_.redrawAt;
  lastWhole_ = whole;
  lastRegion_ = whole ? std::vector<Rect>{Screen::mainScreen().bounds()} : at.region;
  // Read after drawing: the layout pass that drawing runs first is in the picture.
  drawnChanges_ = displayChangeCount();
  valid_ = true;
  lastScale_ = scale;
  lastFrame_ = time;
  ++frames_;
  return true;
}

}  // namespace platform::render
