// The desktop window refuses cleanly where no window can be opened (tests and
// the tour run headless; the command line falls back on this answer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/DesktopWindow.h"

namespace vorn {
namespace {

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* d = std::getenv("SDL_VIDEODRIVER")) saved_ = d, hadDriver_ = true;
    // A driver that does not exist stands for a machine without a display.
    setenv("SDL_VIDEODRIVER", "no-such-display", 1);
  }
  void TearDown() override {
    if (hadDriver_) setenv("SDL_VIDEODRIVER", saved_.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
  }
  std::string saved_;
  bool hadDriver_ = false;
};

TEST_F(DesktopWindowTest, WithoutADisplayTheWindowReportsAnErrorAndOpensNothing) {
  bool opened = false;
  WindowOptions options;
  options.onOpen = [&] { opened = true; };
  EXPECT_FALSE(desktopDisplayAvailable());
  EXPECT_EQ(runDesktopWindow(options), 1);
  EXPECT_FALSE(opened);
}

// The window opens at 2 pixels a point where the phone screen fits at 2 with
// room for the window's frame, else at the largest scale that fits.
TEST(WindowScaleTest, TheScreenOpensAtTwoWhereItFitsElseAtTheLargestScaleThatFits) {
  struct Case {
    double displayWidth, displayHeight, screenHeight, scale;
  } cases[] = {
      {2560, 1440, 568, 2},     // roomy: 640 x 1136 fits
      {1920, 1200, 568, 2},     // 1136 + frame fits in 1200
      {1920, 1080, 568, 1.81},  // (1080 - 48) / 568
      {1280, 1024, 568, 1.71},  // the screen that cut the bottom off at 2
      {1280, 1024, 480, 2},     // the shorter phone fits at 2
      {1366, 768, 568, 1.26},
      {800, 600, 568, 0.97},
      {300, 200, 568, 0.5},     // never below a half
  };
  for (const auto& c : cases) {
    double scale = windowScaleFor(c.displayWidth, c.displayHeight, 320, c.screenHeight);
    EXPECT_NEAR(scale, c.scale, 1e-9) << c.displayWidth << "x" << c.displayHeight << " for " << c.screenHeight;
    EXPECT_LE(320 * scale, std::max(c.displayWidth, 160.0));
    if (scale > 0.5) {
      EXPECT_LE(c.screenHeight * scale, c.displayHeight);
    }
  }
}

}  // namespace
}  // namespace vorn
