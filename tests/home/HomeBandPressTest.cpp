// A home band under a finger, as drawn: the band's own faint shade over its
// picture by day and by night, and its subtitle still reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "home/HomeFixture.h"
#include "platform/render/Contrast.h"
#include "platform/render/Renderer.h"

namespace vorn {
namespace {

using platform::Rect;
using platform::render::Bitmap;

// The part of every band's picture left of the shortcut tiles and the voice
// button, and the subtitle's line in it (band points).
const Rect kBandPictureLeft{0, 0, 180, 51};
const Rect kSubtitleLine{56, 29, 124, 15};

class HomeBandPressTest : public test::HomeTest {
 protected:
  std::vector<std::shared_ptr<HomePageCellView>> bands() const {
    std::vector<std::shared_ptr<HomePageCellView>> found;
    for (const auto& view : home->mainScrollView()->subviews())
      if (auto band = std::dynamic_pointer_cast<HomePageCellView>(view)) found.push_back(band);
    return found;
  }
  // `part` of the band in the screen's pixels.
  static Rect inPixels(const HomePageCellView& band, const Rect& part) {
    const double scale = platform::Screen::mainScreen().scale();
    const Rect r = band.convertRectToView(part, nullptr);
    return {r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale};
  }
  // How much of its light the pressed picture keeps over `part`: 1 unchanged,
  // 0.97 for a shade of 3%.
  static double keptLight(const Bitmap& rest, const Bitmap& pressed, const Rect& part) {
    double before = 0, after = 0;
    for (int y = int(part.minY()); y < int(part.maxY()); ++y)
      for (int x = int(part.minX()); x < int(part.maxX()); ++x) {
        const std::uint32_t a = rest.pixel(x, y), b = pressed.pixel(x, y);
        for (int shift : {0, 8, 16}) {
          before += (a >> shift) & 0xFF;
          after += (b >> shift) & 0xFF;
        }
      }
    return before > 0 ? after / before : 0;
  }
  // The subtitle's lightest and darkest pixels: its ground and its strokes.
  struct Line {
    std::uint32_t light = 0, dark = 0;
    double contrast() const { return platform::render::contrastRatio(light, dark); }
  };
  static Line lineOf(const Bitmap& screen, const Rect& part) {
    Line line;
    double most = -1, least = 2;
    for (int y = int(part.minY()); y < int(part.maxY()); ++y)
      for (int x = int(part.minX()); x < int(part.maxX()); ++x) {
        const std::uint32_t pixel = screen.pixel(x, y);
        const double l = platform::render::relativeLuminance(pixel);
        if (l > most) most = l, line.light = pixel;
        if (l < least) least = l, line.dark = pixel;
      }
    return line;
  }
  // An opaque pixel under black at `alpha`.
  static std::uint32_t shaded(std::uint32_t pixel, double alpha) {
    std::uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16})
      out |= std::uint32_t(double((pixel >> shift) & 0xFF) * (1 - alpha) + 0.5) << shift;
    return out;
  }
};

TEST_F(HomeBandPressTest, APressedBandTakesItsOwnFaintShadeAndItsSubtitleStillReads) {
  open();
  const auto all = bands();
  ASSERT_EQ(all.size(), 5u);
  struct Case {
    const char* mode;
    double shade;
  } cases[] = {{kThemeModeNormal, 0.03}, {kThemeModeBlack, 0.10}};
  for (const auto& c : cases) {
    AppDelegate::switchThemeMode(c.mode);
    settle();
    for (const auto& band : all) {
      SCOPED_TRACE(std::string(c.mode) + ", band " + std::to_string(band->tag()));
      const Bitmap rest = platform::render::renderScreen();
      const Rect frame = band->convertRectToView(band->bounds(), nullptr);
      platform::TestDriver::HeldFinger finger({frame.x() + 100, frame.midY()});
      runFor(0.3);
      const Bitmap pressed = platform::render::renderScreen();
      finger.cancel();
      runFor(0.3);
      EXPECT_NEAR(keptLight(rest, pressed, inPixels(*band, kBandPictureLeft)), 1 - c.shade, 0.01);
      // The shade costs the subtitle what any shade of it costs, no more.
      const Line before = lineOf(rest, inPixels(*band, kSubtitleLine));
      const Line after = lineOf(pressed, inPixels(*band, kSubtitleLine));
      const double asked = platform::render::contrastRatio(shaded(before.light, c.shade), shaded(before.dark, c.shade));
      EXPECT_GT(before.contrast(), 2.0);
      EXPECT_NEAR(after.contrast(), asked, 0.05) << "at rest " << before.contrast();
    }
  }
}

}  // namespace
}  // namespace vorn
