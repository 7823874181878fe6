// The phone's screen as the held device shows it: the picture turned against
// the device, a pointer on it taken back to the same screen point, and the
// quarter turns of the window's keys.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "app/TurnedPicture.h"

namespace vorn {
namespace {

using platform::DeviceOrientation;

// A 3 x 2 picture whose every pixel is its own number (x + 10 y).
platform::render::Bitmap numberedPicture() {
  platform::render::Bitmap picture(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const std::uint8_t value = static_cast<std::uint8_t>(x + 10 * y);
      const std::uint8_t rgba[4] = {value, 0, 0, 255};
      std::memcpy(picture.data() + static_cast<std::size_t>(y) * picture.stride() + 4 * x, rgba, 4);
    }
  return picture;
}

int numberAt(const platform::render::Bitmap& picture, int x, int y) {
  return picture.data()[static_cast<std::size_t>(y) * picture.stride() + 4 * x];
}

TEST(TurnedPictureTest, TheShownPictureIsTheScreenTurnedAgainstTheDevice) {
  struct Case {
    DeviceOrientation orientation;
    int width, height;
    int topLeft, topRight;  // the screen pixels shown in the shown picture's top corners
  } cases[] = {
      {DeviceOrientation::Portrait, 3, 2, 0, 2},
      {DeviceOrientation::FaceUp, 3, 2, 0, 2},
      // Held with its top to the left: the screen's top-right corner is shown top left.
      {DeviceOrientation::LandscapeLeft, 2, 3, 2, 12},
      {DeviceOrientation::LandscapeRight, 2, 3, 10, 0},
      {DeviceOrientation::PortraitUpsideDown, 3, 2, 12, 10},
  };
  const auto picture = numberedPicture();
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    const auto shown = shownPicture(picture, c.orientation);
    ASSERT_EQ(shown.width(), c.width);
    ASSERT_EQ(shown.height(), c.height);
    EXPECT_EQ(numberAt(shown, 0, 0), c.topLeft);
    EXPECT_EQ(numberAt(shown, shown.width() - 1, 0), c.topRight);
    // Every shown pixel's centre is taken back to the screen pixel it shows.
    const platform::Size screen{3, 2};
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const auto at = screenPointOfShown({x + 0.5, y + 0.5}, screen, c.orientation);
        EXPECT_EQ(numberAt(shown, x, y), numberAt(picture, static_cast<int>(at.x), static_cast<int>(at.y)))
            << "shown pixel " << x << "," << y;
      }
    EXPECT_EQ(shownSize(screen, c.orientation).width, c.width);
  }
}

TEST(TurnedPictureTest, APictureHandedOverIsShownAsACopyWouldBeAndUprightKeepsItsPixels) {
  struct Case {
    DeviceOrientation orientation;
    bool samePixels;  // shown from the very bytes handed over, not a copy of them
  } cases[] = {
      {DeviceOrientation::Portrait, true},
      {DeviceOrientation::FaceUp, true},
      {DeviceOrientation::LandscapeLeft, false},
      {DeviceOrientation::LandscapeRight, false},
      {DeviceOrientation::PortraitUpsideDown, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    const auto kept = numberedPicture();
    const auto copied = shownPicture(kept, c.orientation);
    auto handed = numberedPicture();
    const std::uint8_t* bytes = handed.data();
    const auto shown = shownPicture(std::move(handed), c.orientation);
    EXPECT_EQ(shown.data() == bytes, c.samePixels);
    ASSERT_EQ(shown.width(), copied.width());
    ASSERT_EQ(shown.height(), copied.height());
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) EXPECT_EQ(numberAt(shown, x, y), numberAt(copied, x, y));
  }
}

TEST(TurnedPictureTest, TheWindowsKeysTurnTheDeviceAQuarterEitherWay) {
  struct Case {
    DeviceOrientation from;
    DeviceOrientation left, right;
  } cases[] = {
      {DeviceOrientation::Portrait, DeviceOrientation::LandscapeLeft, DeviceOrientation::LandscapeRight},
      {DeviceOrientation::LandscapeLeft, DeviceOrientation::PortraitUpsideDown, DeviceOrientation::Portrait},
      {DeviceOrientation::PortraitUpsideDown, DeviceOrientation::LandscapeRight, DeviceOrientation::LandscapeLeft},
      {DeviceOrientation::LandscapeRight, DeviceOrientation::Portrait, DeviceOrientation::PortraitUpsideDown},
      {DeviceOrientation::FaceDown, DeviceOrientation::LandscapeLeft, DeviceOrientation::LandscapeRight},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quarterTurnOf(c.from, true), c.left) << static_cast<int>(c.from);
    EXPECT_EQ(quarterTurnOf(c.from, false), c.right) << static_cast<int>(c.from);
  }
}

}  // namespace
}  // namespace vorn
