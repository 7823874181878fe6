// The screen's picture in the window's pixels: placed and scaled to fit, and
// drawn again over a changed part alone with the pixels a whole drawing of
// the new picture gives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/WindowPicture.h"

namespace vorn {
namespace {

// A picture whose every pixel differs from its neighbours (`seed` varies it).
platform::render::Bitmap patternedPicture(int width, int height, int seed) {
  platform::render::Bitmap picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Red moves with `seed` and blue with three times it, both wrapping at 256, while green
      // ignores it. Seeds 0 and 99 therefore differ in red by 99 and in blue by 297 - 256 = 41 at
      // every pixel.
      const std::uint8_t rgba[4] = {std::uint8_t(x * 37 + y * 11 + seed), std::uint8_t(x * 5 + y * 53),
                                    std::uint8_t(x * y + seed * 3), 255};
      std::memcpy(picture.data() + static_cast<std::size_t>(y) * picture.stride() + 4 * x, rgba, 4);
    }
  return picture;
}

// Window pixels, 4 bytes each, filled with `fill` before anything is drawn.
struct WindowBuffer {
  WindowBuffer(int width, int height, WindowPixelFormat format, std::uint8_t fill = 0x55)
      : bytes(static_cast<std::size_t>(width) * height * 4, fill), pixels{nullptr, width, height, width * 4, format} {
    // `pixels` points into this object's own `bytes`, so a copied WindowBuffer would still draw
    // into the original's memory.
    pixels.data = bytes.data();
  }
  const std::uint8_t* at(int x, int y) const { return &bytes[(static_cast<std::size_t>(y) * pixels.width + x) * 4]; }
  std::vector<std::uint8_t> bytes;
  WindowPixels pixels;
};

TEST(WindowPictureTest, APictureTheWindowsSizeGoesPixelForPixelInTheWindowsByteOrder) {
  const auto picture = patternedPicture(6, 4, 1);
  struct Case {
    WindowPixelFormat format;
    int red, green, blue;  // byte positions in a pixel (little-endian words)
  } cases[] = {{WindowPixelFormat::Xrgb8888, 2, 1, 0},
               {WindowPixelFormat::Argb8888, 2, 1, 0},
               {WindowPixelFormat::Xbgr8888, 0, 1, 2},
               {WindowPixelFormat::Abgr8888, 0, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.format));
    WindowBuffer window(6, 4, c.format);
    // An empty list of changed parts asks for the whole window, as the single returned rectangle
    // confirms.
    const auto drawn = drawIntoWindow(picture, {}, window.pixels);
    EXPECT_EQ(drawn, (std::vector<PixelRect>{{0, 0, 6, 4}}));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        const std::uint8_t* from = picture.data() + static_cast<std::size_t>(y) * picture.stride() + 4 * x;
        ASSERT_EQ(window.at(x, y)[c.red], from[0]) << x << "," << y;
        ASSERT_EQ(window.at(x, y)[c.green], from[1]) << x << "," << y;
        ASSERT_EQ(window.at(x, y)[c.blue], from[2]) << x << "," << y;
      }
  }
}

TEST(WindowPictureTest, TheFitKeepsThePicturesShapeCentredWithBlackAround) {
  // The smaller ratio wins: 800/640 is 1.25 but 1136/1136 is 1, so the scale is 1 and the spare
  // 160 columns split into 80 on each side.
  const WindowFit wide = WindowFit::of(640, 1136, 800, 1136);
  EXPECT_EQ(wide.scale, 1);
  EXPECT_EQ(wide.left, 80);
  EXPECT_EQ(wide.top, 0);
  // Here the ratios are 3 and 1.5. At 1.5 the picture is 150 wide, which leaves (300 - 150) / 2 =
  // 75 on the left; window x 105 then maps back to (105 - 75) / 1.5 = 20.
  const WindowFit large = WindowFit::of(100, 200, 300, 300);
  EXPECT_EQ(large.scale, 1.5);
  EXPECT_EQ(large.left, 75);
  EXPECT_EQ(large.pictureX(75 + 30), 20);
  EXPECT_EQ(large.pictureY(300), 200);

  const auto picture = patternedPicture(4, 4, 2);
  WindowBuffer window(8, 4, WindowPixelFormat::Xrgb8888);
  drawIntoWindow(picture, {}, window.pixels);
  for (int y = 0; y < 4; ++y) {
    // The picture covers columns 2 to 5. The buffer starts as 0x55, so zeros here show that the
    // bars were painted and not just left alone.
    for (int x : {0, 1, 6, 7}) EXPECT_EQ(window.at(x, y)[0] | window.at(x, y)[1] | window.at(x, y)[2], 0) << x;
    // Window column 2 holds picture column 0, and red is byte 2 in this format but byte 0 in the
    // picture.
    EXPECT_EQ(window.at(2, y)[2], picture.data()[static_cast<std::size_t>(y) * picture.stride()]);
  }
}

TEST(WindowPictureTest, DrawingAChangedPartAloneLeavesTheWindowAsADrawingOfTheWholeNewPicture) {
  struct Case {
    // The scales are 1, 1 with side bars, 1.575, about 0.683 and about 2.167, so unscaled,
    // enlarged and shrunken drawings are all compared.
    int windowWidth, windowHeight;  // the picture is 40 x 60
  } cases[] = {{40, 60}, {50, 60}, {63, 97}, {29, 41}, {120, 130}};
  const PixelRect changed{13, 21, 7, 5};
  const auto before = patternedPicture(40, 60, 0);
  auto after = before;
  const auto changedPixels = patternedPicture(40, 60, 99);
  for (int y = changed.y; y < changed.y + changed.height; ++y)
    std::memcpy(after.data() + static_cast<std::size_t>(y) * after.stride() + 4 * changed.x,
                changedPixels.data() + static_cast<std::size_t>(y) * changedPixels.stride() + 4 * changed.x,
                static_cast<std::size_t>(changed.width) * 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.windowWidth << " x " << c.windowHeight);
    WindowBuffer whole(c.windowWidth, c.windowHeight, WindowPixelFormat::Xrgb8888);
    drawIntoWindow(after, {}, whole.pixels);
    WindowBuffer partly(c.windowWidth, c.windowHeight, WindowPixelFormat::Xrgb8888);
    // The old picture goes in first, so any pixel the partial drawing misses keeps its old value
    // and fails the byte comparison below.
    drawIntoWindow(before, {}, partly.pixels);
    const auto drawn = drawIntoWindow(after, {changed}, partly.pixels);
    ASSERT_EQ(drawn.size(), 1u);
    // Redrawing everything would also pass the byte comparison; this bound rules that out. At 40 x
    // 60 the limit is 600 pixels, for a change of 35.
    EXPECT_LT(drawn[0].width * drawn[0].height, c.windowWidth * c.windowHeight / 4) << "a part, not the window";
    EXPECT_EQ(partly.bytes, whole.bytes);
  }
}

TEST(WindowPictureTest, PartsOutsideThePictureOrAnEmptyWindowDrawNothing) {
  const auto picture = patternedPicture(10, 10, 3);
  WindowBuffer window(10, 10, WindowPixelFormat::Xrgb8888);
  const auto untouched = window.bytes;
  // The first part starts beyond the 10 x 10 picture and the second has no width. A list whose
  // parts all drop out must not be taken for the empty list, which draws everything.
  EXPECT_TRUE(drawIntoWindow(picture, {{20, 20, 5, 5}, {3, 3, 0, 4}}, window.pixels).empty());
  EXPECT_EQ(window.bytes, untouched);
  EXPECT_TRUE(drawIntoWindow(picture, {}, WindowPixels{}).empty());
}

}  // namespace
}  // namespace vorn
