// The wheel over every screen the tour visits, upright and turned (Ctrl+Right,
// through the window's own handling of keys, whether or not the screen turns
// with the device): it never taps, presses or selects — the same screen stays
// in front, nothing is presented, no window opens, no row is chosen — and it
// scrolls only the scroll view under the pointer, the way the window shows
// it: a notch down carries what was under the pointer up the shown picture,
// straight up, or leaves it where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "InProcessWindowSession.h"
#include "app/TurnedPicture.h"
#include "application/AllTourStops.h"
#include "core/TourStop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace vorn::test {
namespace {

using platform::Point;

constexpr double kWheelSlack = 0.01;

// Every scroll view on screen and where its content stands.
std::map<std::shared_ptr<platform::ScrollView>, Point> scrollOffsets() {
  std::map<std::shared_ptr<platform::ScrollView>, Point> offsets;
  for (const auto& view : platform::TestDriver::visibleViews())
    if (auto list = std::dynamic_pointer_cast<platform::ScrollView>(view)) offsets[list] = list->contentOffset();
  return offsets;
}

// The chosen row of every table on screen.
std::map<std::shared_ptr<platform::TableView>, std::string> chosenRows() {
  std::map<std::shared_ptr<platform::TableView>, std::string> rows;
  for (const auto& view : platform::TestDriver::visibleViews())
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(view)) {
      const auto row = table->indexPathForSelectedRow();
      rows[table] = row ? std::to_string(row->section) + "." + std::to_string(row->row) : "";
    }
  return rows;
}

// A point of the screen as the window shows it for a device held as `held`.
Point shownPointOf(Point screenPoint, platform::DeviceOrientation held) {
  const platform::Size screen = platform::Screen::mainScreen().bounds().size;
  // The shown picture is the screen turned by quarter turns, and back.
  const Point origin = screenPointOfShown({0, 0}, screen, held);
  const Point alongX = screenPointOfShown({1, 0}, screen, held);
  const Point alongY = screenPointOfShown({0, 1}, screen, held);
  const Point ex{alongX.x - origin.x, alongX.y - origin.y}, ey{alongY.x - origin.x, alongY.y - origin.y};
  const Point d{screenPoint.x - origin.x, screenPoint.y - origin.y};
  // The two axes are unit and square to each other: project on each.
  return {d.x * ex.x + d.y * ex.y, d.x * ey.x + d.y * ey.y};
}

class WheelTourTest : public InProcessWindowSession {
 protected:
  void TearDown() override {
    if (platform::Device::currentDevice().orientation() != platform::DeviceOrientation::Portrait)
      platform::Device::currentDevice().setOrientation(platform::DeviceOrientation::Portrait);
    InProcessWindowSession::TearDown();
  }

  // Three notches down and three up at each of a few points of the shown
  // picture, each checked as the header says.
  void wheelOver(const std::string& where) {
    const auto held = platform::Device::currentDevice().orientation();
    const platform::Size shown = shownSize(platform::Screen::mainScreen().bounds().size, held);
    const auto screen = shell::frontScreen();
    ASSERT_TRUE(screen);
    for (double fy : {0.3, 0.6, 0.85})
      for (double fx : {0.3, 0.7})
        for (double notch : {-1.0, 1.0}) {
          const Point at{shown.width * fx, shown.height * fy};
          SCOPED_TRACE(where + " at " + std::to_string(at.x) + "," + std::to_string(at.y) +
                       (notch < 0 ? " down" : " up"));
          const auto presented = screen->presentedViewController();
          const auto windows = platform::Application::sharedApplication().windows().size();
          const auto rows = chosenRows();
          const auto before = scrollOffsets();
          // What lies under the pointer, in the content of each scroll view.
          std::map<std::shared_ptr<platform::ScrollView>, Point> underPointer;
          const Point screenAt = screenPointOfShown(at, platform::Screen::mainScreen().bounds().size, held);
          for (const auto& [list, offset] : before) underPointer[list] = list->convertPointFromView(screenAt, nullptr);
          for (int i = 0; i < 3; ++i) sendWheel(at, notch);
          const auto after = scrollOffsets();
          restWheel();
          ASSERT_EQ(run("wait 0.4\nsettle\n"), shell::kScriptDone) << errors();

          EXPECT_EQ(shell::frontScreen(), screen) << "the wheel left the screen";
          EXPECT_EQ(screen->presentedViewController(), presented) << "the wheel presented a screen";
          EXPECT_EQ(platform::Application::sharedApplication().windows().size(), windows) << "the wheel opened a window";
          EXPECT_EQ(chosenRows(), rows) << "the wheel chose a row";
          // The scroll views under the pointer; another may follow one of
          // them (a header strip kept in step with its table).
          std::vector<const platform::View*> underIt;
          for (auto view = platform::TestDriver::viewAt(screenAt); view; view = view->superview())
            underIt.push_back(view.get());
          int moved = 0;
          for (const auto& [list, offset] : after) {
            const auto was = before.find(list);
            if (was == before.end()) continue;
            if (std::hypot(offset.x - was->second.x, offset.y - was->second.y) < kWheelSlack) continue;
            if (std::find(underIt.begin(), underIt.end(), list.get()) == underIt.end()) continue;
            ++moved;
            // How far the content's move carried the point that was under
            // the pointer, on the shown picture (the list itself may have
            // moved meanwhile: a keyboard the scroll put away).
            const Point content = underPointer[list];
            const Point carriedFrom = shownPointOf(
                list->convertPointToView({content.x + offset.x - was->second.x, content.y + offset.y - was->second.y},
                                         nullptr),
                held);
            const Point carriedTo = shownPointOf(list->convertPointToView(content, nullptr), held);
            const Point carried{carriedTo.x - carriedFrom.x, carriedTo.y - carriedFrom.y};
            EXPECT_NEAR(carried.x, 0, kWheelSlack) << list->className() << " moved across the shown picture";
            EXPECT_LE(notch * -carried.y, kWheelSlack) << list->className() << " moved against the wheel";
            EXPECT_LE(std::abs(carried.y), 3 * WheelDrag::kStep + kWheelSlack);
          }
          EXPECT_LE(moved, 1) << "more than one scroll view under the pointer moved";
        }
  }
};

TEST_F(WheelTourTest, TheWheelOnlyScrollsWhatIsUnderThePointerUprightAndTurned) {
  // The stops in the tour's order: a stop may count on what the one before it
  // left (a city chosen, a place refused).
  for (const TourStop& stop : allTourStops()) {
    SCOPED_TRACE(stop.picture);
    if (stop.open) stop.open();
    // A stop that counts on a service the window answers otherwise (a place
    // that cannot be found) is not there to wheel over.
    const bool opened =
        run(stop.fullOpenScript() + "wait 0.6\nsettle\nexpect-screen " + stop.screen + "\n") == shell::kScriptDone;
    const bool turnedAlready = platform::Device::currentDevice().orientation() != platform::DeviceOrientation::Portrait;
    if (opened) wheelOver("as the stop holds it");
    if (opened && !turnedAlready) {
      sendKey(DesktopEvent::Key::Right, true);  // Ctrl+Right
      ASSERT_EQ(run("wait 1\nsettle\n"), shell::kScriptDone) << errors();
      wheelOver("turned");
      sendKey(DesktopEvent::Key::Left, true);
      ASSERT_EQ(run("wait 1\nsettle\n"), shell::kScriptDone) << errors();
    }
    // Home as a person goes: the stop's way back, then Escape.
    if (opened) {
      ASSERT_EQ(run(stop.leaveScript + "wait 1\nsettle\n"), shell::kScriptDone) << errors();
    }
    for (int screens = 0; screens < 4 && !atHome(); ++screens) {
      sendKey(DesktopEvent::Key::Escape);
      settle();
    }
    ASSERT_TRUE(atHome()) << "left on " << (shell::frontScreen() ? shell::frontScreen()->className() : "nothing");
    if (stop.tidy) stop.tidy();
  }
}

}  // namespace
}  // namespace vorn::test
