// The desktop window's place and size on displays of many sizes, upright and
// turned: inside the usable area with the window manager's frame around it,
// at the largest scale that fits, the window the picture's exact size, and
// the picture wholly the screen's own pixels at fractional scales.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/WindowGeometry.h"
#include "app/WindowPicture.h"
#include "platform/render/Bitmap.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace vorn {
namespace {

using platform::Size;

constexpr Size kUprightPhone{320, 568};
constexpr Size kTurnedPhone{568, 320};

struct DisplayCase {
  const char* what;
  PixelRect usable;
  double uprightScale, turnedScale;
};

void PrintTo(const DisplayCase& c, std::ostream* os) { *os << c.what; }

std::string frameText(const PixelRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) + "," +
         std::to_string(r.y);
}

// A test's name: the usable area, as "W1280x773at0x27".
std::string displayName(const ::testing::TestParamInfo<DisplayCase>& info) {
  const PixelRect& u = info.param.usable;
  return "W" + std::to_string(u.width) + "x" + std::to_string(u.height) + "at" + std::to_string(u.x) + "x" +
         std::to_string(u.y);
}

const DisplayCase kDisplays[] = {
    {"1280x800", {0, 0, 1280, 800}, 1.32, 2},
    {"1280x800 under a top panel", {0, 27, 1280, 773}, 1.27, 2},
    {"1280x1024", {0, 0, 1280, 1024}, 1.71, 2},
    {"1366x768", {0, 0, 1366, 768}, 1.26, 2},
    {"1366x768 over a dock", {0, 0, 1366, 728}, 1.19, 2},
    {"1920x1080", {0, 0, 1920, 1080}, 1.81, 2},
    {"1920x1080 right of a 1280 display, under a panel", {1280, 32, 1920, 1048}, 1.76, 2},
    {"2560x1440", {0, 0, 2560, 1440}, 2, 2},
    {"800x600", {0, 0, 800, 600}, 0.97, 1.38},
};

// The window and the frame around it lie in the usable area.
void expectInside(const PixelRect& frame, const PixelRect& usable) {
  EXPECT_GE(frame.x - WindowFrameRoom::kLeft, usable.x);
  EXPECT_GE(frame.y - WindowFrameRoom::kTop, usable.y);
  EXPECT_LE(frame.x + frame.width + WindowFrameRoom::kRight, usable.x + usable.width);
  EXPECT_LE(frame.y + frame.height + WindowFrameRoom::kBottom, usable.y + usable.height);
}

bool fitsAt(double scale, Size shown, const PixelRect& usable) {
  return shown.width * scale + WindowFrameRoom::kLeft + WindowFrameRoom::kRight <= usable.width &&
         shown.height * scale + WindowFrameRoom::kTop + WindowFrameRoom::kBottom <= usable.height;
}

class WindowGeometryTest : public ::testing::TestWithParam<DisplayCase> {};

// Opened upright, turned either way from where it opened, and turned from
// each corner the person may have dragged it to: inside the usable area, at
// the largest scale (in hundredths, at most 2) at which the window fits, the
// window the size of the picture at that scale.
TEST_P(WindowGeometryTest, TheWindowFitsTheUsableAreaAtTheLargestScaleUprightAndTurned) {
  const DisplayCase& c = GetParam();
  const WindowGeometry opened = windowGeometryFor(c.usable, kUprightPhone, kPreferredWindowScale);
  struct Placing {
    std::string what;
    Size shown;
    PixelRect before;
    double scale;
  };
  const PixelRect& u = c.usable;
  std::vector<Placing> placings = {{"turned where it opened", kTurnedPhone, opened.frame, c.turnedScale}};
  // Dragged into a corner, half off the display.
  const PixelRect corners[] = {{u.x - 200, u.y - 300, 400, 600},
                               {u.x + u.width - 200, u.y - 300, 400, 600},
                               {u.x - 200, u.y + u.height - 300, 400, 600},
                               {u.x + u.width - 200, u.y + u.height - 300, 400, 600}};
  for (const auto& corner : corners) {
    const std::string at = " at " + std::to_string(corner.x) + "," + std::to_string(corner.y);
    placings.push_back({"upright" + at, kUprightPhone, corner, c.uprightScale});
    placings.push_back({"turned" + at, kTurnedPhone, corner, c.turnedScale});
  }

  EXPECT_DOUBLE_EQ(opened.scale, c.uprightScale);
  expectInside(opened.frame, c.usable);
  for (const auto& p : placings) {
    SCOPED_TRACE(p.what);
    const WindowGeometry placed = windowGeometryFor(c.usable, p.shown, kPreferredWindowScale, p.before);
    EXPECT_DOUBLE_EQ(placed.scale, p.scale);
    EXPECT_TRUE(fitsAt(placed.scale, p.shown, c.usable));
    if (placed.scale < kPreferredWindowScale) {
      EXPECT_FALSE(fitsAt(placed.scale + 0.01, p.shown, c.usable));
    }
    const auto pixels = platform::render::picturePixels(p.shown, placed.scale);
    EXPECT_EQ(placed.frame.width, pixels.width);
    EXPECT_EQ(placed.frame.height, pixels.height);
    expectInside(placed.frame, c.usable);
  }
}

// Turned a quarter and back, again and again, either way: upright the window
// has exactly the size and place it opened with; turned, the same each time.
TEST_P(WindowGeometryTest, ATurnAndBackGivesTheWindowTheSizeItOpenedWith) {
  const DisplayCase& c = GetParam();
  const WindowGeometry opened = windowGeometryFor(c.usable, kUprightPhone, kPreferredWindowScale);
  WindowGeometry now = opened;
  std::vector<WindowGeometry> turned;
  for (int turn = 1; turn <= 8; ++turn) {
    const bool sideways = turn % 2 == 1;
    now = windowGeometryFor(c.usable, sideways ? kTurnedPhone : kUprightPhone, kPreferredWindowScale, now.frame);
    if (sideways) {
      turned.push_back(now);
      EXPECT_EQ(frameText(now.frame), frameText(turned.front().frame)) << "turn " << turn;
    } else {
      EXPECT_EQ(frameText(now.frame), frameText(opened.frame)) << "turn " << turn;
      EXPECT_DOUBLE_EQ(now.scale, opened.scale) << "turn " << turn;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowGeometryTest, ::testing::ValuesIn(kDisplays), displayName);

// The scale the person resized the window to holds across a turn where the
// display has room for it, and gives way where it has not.
TEST(WindowGeometryWantedTest, ATurnKeepsThePersonsScaleWhereItFits) {
  const PixelRect display{0, 0, 1366, 768};
  EXPECT_DOUBLE_EQ(windowGeometryFor(display, kTurnedPhone, 1.5).scale, 1.5);
  EXPECT_DOUBLE_EQ(windowGeometryFor(display, kUprightPhone, 1.5).scale, 1.26);
  const WindowGeometry small = windowGeometryFor(display, kTurnedPhone, 0.75);
  EXPECT_EQ(small.frame.width, 426);
  EXPECT_EQ(small.frame.height, 240);
}

// A full-screen picture over a screen of another colour, drawn at scales that
// end the screen inside a pixel: its last rows and columns are the picture's
// alone, whatever lies under it, and the window (the picture's size) shows
// them to its last pixel, with no letterbox.
TEST(FullScreenPictureEdgeTest, TheLastRowsAreThePicturesAtFractionalScales) {
  const double scales[] = {1.7, 1.71, 1.26, 0.97, 1.32};
  platform::Application::sharedApplication().reset();
  auto& screen = platform::Screen::mainScreen();
  const platform::Rect bounds = screen.bounds();
  auto under = platform::Window::create(bounds);
  under->setBackgroundColor(platform::Color::rgb255(255, 0, 255));
  under->makeKeyAndVisible();
  auto pictureWindow = platform::Window::create(bounds);
  auto picture = platform::View::create(bounds);
  picture->setBackgroundColor(platform::Color::rgb255(20, 40, 60));
  pictureWindow->addSubview(picture);
  pictureWindow->makeKeyAndVisible();
  constexpr std::uint32_t kPictureColour = 0xFF14283C;

  for (double scale : scales) {
    SCOPED_TRACE(scale);
    platform::render::RenderOptions options;
    options.scale = scale;
    options.statusBar = false;
    const platform::render::Bitmap drawn = platform::render::renderScreen(options);
    const auto pixels = platform::render::picturePixels(bounds.size, scale);
    ASSERT_EQ(drawn.width(), pixels.width);
    ASSERT_EQ(drawn.height(), pixels.height);
    EXPECT_EQ(drawn.height(), int(std::floor(bounds.height() * scale + 1e-6)));
    for (int y = drawn.height() - 2; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x) ASSERT_EQ(drawn.pixel(x, y), kPictureColour) << x << "," << y;
    for (int y = 0; y < drawn.height(); ++y) ASSERT_EQ(drawn.pixel(drawn.width() - 1, y), kPictureColour) << y;

    // The window as the geometry sizes it at this scale, filled by the picture.
    const WindowGeometry placed = windowGeometryFor({0, 0, 3840, 2160}, bounds.size, scale);
    ASSERT_DOUBLE_EQ(placed.scale, scale);
    std::vector<std::uint8_t> memory(std::size_t(placed.frame.width) * placed.frame.height * 4, 0x7F);
    WindowPixels window{memory.data(), placed.frame.width, placed.frame.height, placed.frame.width * 4,
                        WindowPixelFormat::Xbgr8888};
    drawIntoWindow(drawn, {}, window);
    for (int x = 0; x < window.width; ++x) {
      const std::uint8_t* last = memory.data() + std::size_t(window.height - 1) * window.stride + 4 * x;
      ASSERT_EQ(last[0], 20) << x;
      ASSERT_EQ(last[1], 40) << x;
      ASSERT_EQ(last[2], 60) << x;
    }
  }
  platform::Application::sharedApplication().reset();
}

}  // namespace
}  // namespace vorn
