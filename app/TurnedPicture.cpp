/*
 * Converts between the upright portrait picture and the one seen on a turned device. The sizes,
 * pixels and points all go through shownQuarterTurns, so they agree as long as that count is their
 * single source. Pixels are carried towards the viewer, and a pointer's position is carried back
 * to the screen.
 */
#include "app/TurnedPicture.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vorn {

using platform::DeviceOrientation;

int shownQuarterTurns(DeviceOrientation orientation) {
  switch (orientation) {
    case DeviceOrientation::LandscapeLeft: return 1;
    case DeviceOrientation::PortraitUpsideDown: return 2;
    case DeviceOrientation::LandscapeRight: return 3;
    default: return 0;
  }
}

platform::Size shownSize(platform::Size screen, DeviceOrientation orientation) {
  return shownQuarterTurns(orientation) % 2 ? platform::Size{screen.height, screen.width} : screen;
}

platform::render::Bitmap shownPicture(const platform::render::Bitmap& picture, DeviceOrientation orientation) {
  const int turns = shownQuarterTurns(orientation);
  if (turns == 0) return picture;
  const int w = picture.width(), h = picture.height();
  platform::render::Bitmap out = turns == 2 ? platform::render::Bitmap(w, h) : platform::render::Bitmap(h, w);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = out.data() + static_cast<std::size_t>(y) * out.stride();
    for (int x = 0; x < out.width(); ++x) {
      // The source pixel of the shown pixel (x, y).
      int sx = 0, sy = 0;
      // For one turn, a picture 2 wide and 3 high is shown 3 wide and 2 high, and shown pixel (0,
      // 0) reads source (1, 0): the top right corner moves to the top left.
      if (turns == 1) sx = w - 1 - y, sy = x;
      else if (turns == 2) sx = w - 1 - x, sy = h - 1 - y;
      else sx = y, sy = h - 1 - x;
      std::memcpy(row + 4 * x, picture.data() + static_cast<std::size_t>(sy) * picture.stride() + 4 * sx, 4);
    }
  }
  return out;
}

platform::render::Bitmap shownPicture(platform::render::Bitmap&& picture, DeviceOrientation orientation) {
  if (shownQuarterTurns(orientation) == 0) return std::move(picture);
  return shownPicture(std::as_const(picture), orientation);
}

// Points are continuous, so there is no "- 1" as with pixels: on a 320 by 568 screen turned once,
// shown (0, 0) is (320, 0).
platform::Point screenPointOfShown(platform::Point shown, platform::Size screen, DeviceOrientation orientation) {
  switch (shownQuarterTurns(orientation)) {
    case 1: return {screen.width - shown.y, shown.x};
    case 2: return {screen.width - shown.x, screen.height - shown.y};
    case 3: return {shown.y, screen.height - shown.x};
    default: return shown;
  }
}

DeviceOrientation quarterTurnOf(DeviceOrientation orientation, bool counterClockwise) {
  // Counter-clockwise order of the device's upright faces.
  static constexpr std::array<DeviceOrientation, 4> kTurns = {
      DeviceOrientation::Portrait, DeviceOrientation::LandscapeLeft, DeviceOrientation::PortraitUpsideDown,
      DeviceOrientation::LandscapeRight};
  // The count doubles as the index into kTurns, so both must keep the same order. Adding 3 steps
  // back by one without going negative: clockwise from Portrait gives 3, LandscapeRight.
  const int at = shownQuarterTurns(orientation);
  return kTurns[static_cast<std::size_t>((at + (counterClockwise ? 1 : 3)) % 4)];
}

}  // namespace vorn
