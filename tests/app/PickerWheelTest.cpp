// The wheel over a picker turns its wheel as a finger's drag of the same length
// along it would, upright and on the device's sides (the wheel moves along the
// picture as shown), and the picker's delegate hears of the row it stops on
// once the wheel rests; across the wheels it does nothing. Through the window's
// own handling of the wheel, the thread page's page picker and the profile's
// birthday wheels turn so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InProcessWindowSession.h"
#include "app/WheelDrag.h"
#include "application/AllTourStops.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Application.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Device.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"

namespace vorn::test {
namespace {

using platform::DeviceOrientation;
using platform::Point;

class TwentyRowsWheel : public platform::PickerViewDataSource, public platform::PickerViewDelegate {
 public:
  int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
  int numberOfRowsInComponent(platform::PickerView&, int) override { return 20; }
  std::optional<std::string> titleForRow(platform::PickerView&, int row, int) override { return std::to_string(row); }
  void didSelectRow(platform::PickerView&, int row, int) override { heard.push_back(row); }
  std::vector<int> heard;
};

TEST(PickerWheelDragTest, TheWheelTurnsAPickerAsADragOfItsLengthAlongTheWheel) {
  auto& loop = platform::RunLoop::main();
  loop.useVirtualClock(1'700'000'000);
  constexpr int kStartRow = 10;
  const double rowHeight = platform::PickerView::kDefaultRowHeight;
  // A drag of `notches` steps turns round(length / row height) rows.
  auto rowsFor = [&](double notches) { return static_cast<int>(std::lround(notches * WheelDrag::kStep / rowHeight)); };
  struct Case {
    const char* what;
    DeviceOrientation held;
    double notchesX, notchesY;
    int turned;  // rows towards the later ones
  } cases[] = {
      {"upright, one down", DeviceOrientation::Portrait, 0, -1, rowsFor(1)},
      {"upright, three down", DeviceOrientation::Portrait, 0, -3, rowsFor(3)},
      {"upright, three up", DeviceOrientation::Portrait, 0, 3, -rowsFor(3)},
      {"upright, sideways", DeviceOrientation::Portrait, 3, 0, 0},
      // The screen stays upright: down on the shown picture runs across its wheels.
      {"on its right side, down", DeviceOrientation::LandscapeRight, 0, -3, 0},
      // Held on its right side, the screen's top is at the shown picture's right.
      {"on its right side, right", DeviceOrientation::LandscapeRight, 3, 0, -rowsFor(3)},
      {"on its left side, left", DeviceOrientation::LandscapeLeft, -3, 0, -rowsFor(3)},
      {"on its left side, right", DeviceOrientation::LandscapeLeft, 3, 0, rowsFor(3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Application::sharedApplication().reset();
    auto window = platform::Window::create({0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto rows = std::make_shared<TwentyRowsWheel>();
    // Round the screen's middle, which is where the picture shows it however it is turned.
    auto picker = platform::PickerView::create({0, 176, 320, 216});
    picker->setDataSource(rows);
    picker->setDelegate(rows);
    window->addSubview(picker);
    picker->selectRow(kStartRow, 0, false);

    WheelDrag wheel;
    const Point at{160, 284};
    const Point shownAt = c.held == DeviceOrientation::Portrait ? at : Point{at.y, at.x};
    // Notch by notch, the wheel shows the row the drag so far would stop on.
    const double notches = std::max(std::abs(c.notchesX), std::abs(c.notchesY));
    for (int notch = 0; notch < notches; ++notch)
      wheel.turn(shownAt, c.notchesX / notches, c.notchesY / notches, c.held, loop.now());
    EXPECT_EQ(picker->selectedRowInComponent(0), kStartRow + c.turned);
    EXPECT_TRUE(rows->heard.empty()) << "the delegate heard before the wheel rested";
    loop.runFor(WheelDrag::kRelease);
    wheel.rest(loop.now());
    EXPECT_FALSE(wheel.isTurning());
    EXPECT_EQ(picker->selectedRowInComponent(0), kStartRow + c.turned);
    if (c.turned == 0) EXPECT_TRUE(rows->heard.empty());
    else EXPECT_EQ(rows->heard, std::vector<int>{kStartRow + c.turned});
  }
  platform::Application::sharedApplication().reset();
}

class PickerWheelSessionTest : public InProcessWindowSession {
 protected:
  // Notches of the wheel over the middle of `view`, upright; then it rests.
  void wheelOver(const platform::View& view, double notchesY) {
    const Point at = platform::TestDriver::touchPointOf(view);
    for (int notch = 0; notch < std::abs(notchesY); ++notch) sendWheel(at, notchesY < 0 ? -1 : 1);
    restWheel();
  }
};

TEST_F(PickerWheelSessionTest, TheWheelTurnsThePagePickerToThePageItGoesTo) {
  ASSERT_EQ(run("open-url \"" + tour::productAddress("action=postdetail&postId=2001&page=1") +
                "\"\nwait 0.6\nsettle\ntap \"1/3\"\nwait 0.5\n"),
            shell::kScriptDone)
      << errors();
  auto picker = std::dynamic_pointer_cast<platform::PickerView>(platform::TestDriver::findByClass("PickerView"));
  ASSERT_TRUE(picker);
  wheelOver(*picker, -3);  // three notches down: a drag of 72 points up, two rows on
  EXPECT_EQ(picker->selectedRowInComponent(0), 2);
  ASSERT_EQ(run("tap \"确定\"\nwait 0.5\nsettle\n"
                "expect-request /bbs/bbs_iphone_5.php {\"p\": \"3\"}\nexpect-text \"3/3\"\n"),
            shell::kScriptDone)
      << errors();
  ASSERT_EQ(run(std::string(tour::kOwnBackButton) + "wait 0.6\n"), shell::kScriptDone) << errors();
}

TEST_F(PickerWheelSessionTest, TheWheelTurnsTheBirthdayWheels) {
  const auto stop = tourStopNamed("profile-birthday");
  ASSERT_TRUE(stop);
  if (stop->open) stop->open();
  ASSERT_EQ(run(stop->fullOpenScript() + "settle\n"), shell::kScriptDone) << errors();
  auto dates = std::dynamic_pointer_cast<platform::DatePicker>(platform::TestDriver::findByClass("DatePicker"));
  ASSERT_TRUE(dates);
  const double before = dates->date();
  const auto& wheels = dates->wheels();
  // The year wheel (the first of three) turned back two years.
  auto year = wheels->viewForRow(wheels->selectedRowInComponent(0), 0);
  ASSERT_TRUE(year);
  wheelOver(*year, 3);
  auto yearOf = [](double date) { return std::stoi(platform::formatDate(date, "yyyy")); };
  EXPECT_EQ(yearOf(dates->date()), yearOf(before) - 2);
  ASSERT_EQ(run(stop->leaveScript + "wait 1\nsettle\n"), shell::kScriptDone) << errors();
  if (stop->tidy) stop->tidy();
}

}  // namespace
}  // namespace vorn::test
