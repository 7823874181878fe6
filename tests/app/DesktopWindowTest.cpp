// The desktop window refuses cleanly where no window can be opened (tests and
// the tour run headless; the command line falls back on this answer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/DesktopWindow.h"
#include "app/WheelDrag.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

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

// Typing through the desktop's input method: the composition shows in the
// field being edited, marked, with the cursor where the input method puts it;
// the chosen text takes its place; an abandoned one leaves nothing behind.
TEST(DesktopTypingTest, CompositionShowsMarkedInTheFirstResponderAndTheChosenTextTakesItsPlace) {
  auto window = platform::Window::create({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto field = platform::TextField::create({20, 100, 200, 30});
  auto notes = platform::TextView::create({20, 200, 200, 100});
  window->addSubview(field);
  window->addSubview(notes);

  typeComposition("ni", 2);  // nobody is editing: nothing happens
  EXPECT_EQ(field->text(), "");

  ASSERT_TRUE(field->becomeFirstResponder());
  typeText("我");
  typeComposition("ni", 1);
  EXPECT_EQ(field->text(), "我ni");
  EXPECT_EQ(field->markedTextRange(), (platform::TextRange{1, 2}));
  EXPECT_EQ(field->selectedRange(), (platform::TextRange{2, 0}));
  typeText("你");
  EXPECT_EQ(field->text(), "我你");
  EXPECT_FALSE(field->markedTextRange());
  typeComposition("hao", 3);
  typeComposition("", 0);
  EXPECT_EQ(field->text(), "我你");

  // A character outside the basic plane counts two units before the cursor.
  ASSERT_TRUE(notes->becomeFirstResponder());
  typeComposition("😀a", 1);
  EXPECT_EQ(notes->text(), "😀a");
  EXPECT_EQ(notes->selectedRange(), (platform::TextRange{2, 0}));
  typeText("😀");
  EXPECT_EQ(notes->text(), "😀");
  EXPECT_EQ(field->text(), "我你");
}

// The wheel drags what is under the pointer: a single notch already scrolls
// a step, each further notch another, and the finger lifts once the wheel rests.
TEST(WheelDragTest, EachNotchScrollsAStepFromTheFirst) {
  auto& loop = platform::RunLoop::main();
  loop.useVirtualClock(1'700'000'000);
  platform::Application::sharedApplication().reset();
  auto window = platform::Window::create({0, 0, 320, 568});
  window->makeKeyAndVisible();
  auto list = platform::ScrollView::create({0, 0, 320, 568});
  list->setContentSize({320, 3000});
  window->addSubview(list);

  WheelDrag wheel;
  wheel.turn({160, 300}, 0, -1, loop.now());  // one notch down: what is below comes up
  EXPECT_DOUBLE_EQ(list->contentOffset().y, WheelDrag::kStep);
  wheel.turn({160, 300}, 0, -2, loop.now());
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 3 * WheelDrag::kStep);
  EXPECT_TRUE(wheel.isTurning());
  loop.runFor(WheelDrag::kRelease / 2);
  wheel.rest(loop.now());
  EXPECT_TRUE(wheel.isTurning());
  loop.runFor(WheelDrag::kRelease);
  wheel.rest(loop.now());
  EXPECT_FALSE(wheel.isTurning());
  loop.runFor(2);  // any throw settles
  const double settled = list->contentOffset().y;

  wheel.turn({160, 300}, 0, 1, loop.now());  // up again: one step back
  EXPECT_DOUBLE_EQ(list->contentOffset().y, settled - WheelDrag::kStep);
  loop.runFor(WheelDrag::kRelease);
  wheel.rest(loop.now());
  platform::Application::sharedApplication().reset();
}

}  // namespace
}  // namespace vorn
