// The status bar reads as the bundle's launch setting says, light content,
// from the first frame a launch draws: on a fresh home and on a second launch
// of the same home (which shows no guide that would ask the screens again).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "VornRunFixture.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Contrast.h"

namespace vorn::test {
namespace {

// The status bar's height, points, and the screen's.
constexpr double kStatusBarPoints = 20;
constexpr double kScreenPoints = 568;

// Light ink and dark ink in the status bar's band of a picture: pixels near
// white, and pixels near black; and whether what lies under the bar is dark
// enough for white to read on (the blue bar; not the pale launch picture,
// where the renderer takes the ink that reads).
struct BandInk {
  long light = 0;
  long dark = 0;
  bool underTakesWhite = false;
};

BandInk inkOfStatusBar(const platform::render::Bitmap& picture) {
  BandInk ink;
  const int band = int(picture.height() * kStatusBarPoints / kScreenPoints);
  std::map<std::uint32_t, long> colours;
  for (int y = 0; y < band; ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const std::uint32_t p = picture.pixel(x, y);
      const int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
      if (r > 230 && g > 230 && b > 230) ++ink.light;
      if (r < 40 && g < 40 && b < 40) ++ink.dark;
      ++colours[p | 0xff000000u];
    }
  const auto under = std::max_element(colours.begin(), colours.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
  ink.underTakesWhite = under != colours.end() && platform::render::contrastRatio(under->first, 0xffffffffu) >= 2;
  return ink;
}

class LaunchStatusBarTest : public VornRunFixture {};

TEST_F(LaunchStatusBarTest, EveryLaunchShowsLightContentFromItsFirstFrame) {
  freshHome();
  struct Launch {
    const char* what;
    const char* untilHome;  // what a person does until home shows: the first launch's guide touched
  } launches[] = {{"a fresh home", "wait 7\nsettle\ntap @160,300\nwait 3\nsettle\n"},
                  {"the same home again", "wait 7\nsettle\n"}};
  for (const Launch& launch : launches) {
    SCOPED_TRACE(launch.what);
    // The first frame, each frame as the launch goes on, and home.
    std::string script = "launch\nscreenshot f0.png\n";
    for (int frame = 1; frame <= 4; ++frame) script += "wait 0.5\nscreenshot f" + std::to_string(frame) + ".png\n";
    script += std::string(launch.untilHome) + "screenshot home.png\n";
    const VornRun run = runScript(script);
    ASSERT_EQ(run.status, 0) << run.err;
    int overTheBar = 0;
    for (const char* name : {"f0.png", "f1.png", "f2.png", "f3.png", "f4.png", "home.png"}) {
      SCOPED_TRACE(name);
      const auto picture = this->picture(outDir() / name);
      ASSERT_TRUE(picture);
      const BandInk ink = inkOfStatusBar(*picture);
      if (!ink.underTakesWhite) continue;
      ++overTheBar;
      // The clock and the battery, in white.
      EXPECT_GT(ink.light, 40) << "light ink drawn";
      EXPECT_EQ(ink.dark, 0) << "no dark ink drawn";
    }
    EXPECT_GE(overTheBar, 1) << "home's bar is drawn under the status bar";
  }
}

}  // namespace
}  // namespace vorn::test
