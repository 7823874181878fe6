/*
 * Works out the desktop window's scale, size and place from the display's usable area. The scale
 * comes first, as the largest that leaves room for the frame; the pixel size follows from it, and
 * the position last, since centring needs the size. Both sides are placed by the same rule, and
 * nothing is kept between calls.
 */
#include "app/WindowGeometry.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Renderer.h"

namespace vorn {

double windowScaleFor(double displayWidth, double displayHeight, double screenWidth, double screenHeight) {
  // Written as negated tests so that a NaN size is caught along with zero, before the divisions.
  if (!(screenWidth > 0) || !(screenHeight > 0)) return kPreferredWindowScale;
  double room = std::min((displayWidth - WindowFrameRoom::kLeft - WindowFrameRoom::kRight) / screenWidth,
                         (displayHeight - WindowFrameRoom::kTop - WindowFrameRoom::kBottom) / screenHeight);
  // std::clamp hands a NaN back unchanged, so it is caught here.
  if (!std::isfinite(room)) return kSmallestWindowScale;
  // Rounded down, so the window still fits: 992 pixels over 568 points is 1.746, kept as 1.74. The
  // tiny addend saves 1.15, whose product with 100 falls just under 115.
  if (room < kPreferredWindowScale) room = std::floor(room * 100 + 1e-9) / 100;
  return std::clamp(room, kSmallestWindowScale, kPreferredWindowScale);
}

namespace {

// The window's first pixel along one side of the usable area: centred on
// `centre`, moved in where the window and its frame would stick out; from the
// area's start where even a half scale is too large for it.
int placedAlong(int centre, int size, int areaStart, int areaSize, int roomBefore, int roomAfter) {
  const int first = areaStart + roomBefore;
  const int last = areaStart + areaSize - roomAfter - size;
  // std::clamp is undefined when its bounds cross, hence the test first.
  return last < first ? first : std::clamp(centre - size / 2, first, last);
}

}  // namespace

WindowGeometry windowGeometryFor(const PixelRect& usable, platform::Size shownPoints, double wantedScale) {
  const PixelRect inside{usable.x + WindowFrameRoom::kLeft, usable.y + WindowFrameRoom::kTop,
                         usable.width - WindowFrameRoom::kLeft - WindowFrameRoom::kRight,
                         usable.height - WindowFrameRoom::kTop - WindowFrameRoom::kBottom};
  return windowGeometryFor(usable, shownPoints, wantedScale, inside);
}

WindowGeometry windowGeometryFor(const PixelRect& usable, platform::Size shownPoints, double wantedScale,
                                 const PixelRect& before) {
  WindowGeometry geometry;
  const double fits = windowScaleFor(usable.width, usable.height, shownPoints.width, shownPoints.height);
  const double wanted = std::isfinite(wantedScale) ? wantedScale : kPreferredWindowScale;
  geometry.scale = std::clamp(std::min(wanted, fits), kSmallestWindowScale, kPreferredWindowScale);
  const platform::render::PixelSize pixels = platform::render::picturePixels(shownPoints, geometry.scale);
  geometry.frame.width = pixels.width;
  geometry.frame.height = pixels.height;
  // Only the centre of `before` counts: x 100 and width 641 give 420, and the same width lands on
  // 100 again.
  geometry.frame.x = placedAlong(before.x + before.width / 2, pixels.width, usable.x, usable.width,
                                 WindowFrameRoom::kLeft, WindowFrameRoom::kRight);
  geometry.frame.y = placedAlong(before.y + before.height / 2, pixels.height, usable.y, usable.height,
                                 WindowFrameRoom::kTop, WindowFrameRoom::kBottom);
  return geometry;
}

}  // namespace vorn
