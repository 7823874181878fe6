// The choosing board under a finger: the choosing view with its board is
// built (one task), then a tile is held until it lifts and dragged for 2 s
// with a move every 16 ms, each move one main-loop task as a frame's touch
// would be, the hold checks running between them on the loop's timer. The
// figure is the longest task of either part, against a goal of 8 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "cars/compare/CarChoosingView.h"
#include "cars/compare/CustomLaunchView.h"
#include "cars/compare/LaunchItemView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "ui/LaunchScrollView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kGoalMs = 8;
constexpr double kDragSeconds = 2;
constexpr double kMoveInterval = 0.016;

// One finger's touch, delivered by the window as the platform would.
class Touching {
 public:
  Touching(std::shared_ptr<platform::Window> window, platform::Point at) : window_(std::move(window)) {
    touch_ = std::make_shared<platform::Touch>();
    touch_->setLocation(at);
    send(platform::TouchPhase::Began);
  }
  void moveTo(platform::Point at) {
    touch_->moveTo(at);
    send(platform::TouchPhase::Moved);
  }
  void lift() { send(platform::TouchPhase::Ended); }

 private:
  void send(platform::TouchPhase phase) {
    touch_->setPhase(phase);
    touch_->setTimestamp(platform::RunLoop::main().now());
    platform::Event event;
    event.setTimestamp(touch_->timestamp());
    event.mutableTouches().push_back(touch_);
    window_->sendEvent(event);
  }
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<platform::Touch> touch_;
};

void ConditionBoardDrag(benchmark::State& state) {
  vorn::bench::enterBenchHome("condition-board");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  platform::Screen::mainScreen().setHeight(568);
  auto window = platform::Window::create(platform::Screen::mainScreen().bounds());
  window->makeKeyAndVisible();
  auto& loop = platform::RunLoop::main();
  double building = 0, dragging = 0;
  for (auto _ : state) {
    loop.resetTaskStatistics();
    loop.setTaskTiming(true);
    std::shared_ptr<vorn::CarChoosingView> choosing;
    platform::dispatchMain([&] {
      choosing = vorn::CarChoosingView::initWithFrame({0, 90, 320, 458});
      window->addSubview(choosing);
      window->layoutIfNeeded();
    });
    loop.runUntilIdle();
    building = std::max(building, loop.taskStatistics().longestSeconds * 1000);
    loop.runFor(vorn::kBoardLayoutSeconds + 0.05);

    std::shared_ptr<vorn::LaunchItemView> tile;
    for (const auto& view : choosing->launchView()->page(vorn::kLaunchPrice)->subviews())
      if (auto t = std::dynamic_pointer_cast<vorn::LaunchItemView>(view); t && t->labelIndex() == 4) tile = t;
    if (!tile) {
      state.SkipWithError("no tile to hold");
      break;
    }
    const platform::Point start = tile->frameInWindow().center();
    Touching finger(window, start);
    loop.runFor(0.15);
    if (!choosing->launchView()->deleteActiving()) {
      state.SkipWithError("the hold did not lift the tile");
      break;
    }
    loop.resetTaskStatistics();
    const int moves = static_cast<int>(std::lround(kDragSeconds / kMoveInterval));
    for (int m = 1; m <= moves; ++m) {
      const double angle = m * 0.1;
      const platform::Point at{start.x + 60 * std::sin(angle), start.y - 40 * (1 - std::cos(angle))};
      platform::dispatchMain([&finger, at] { finger.moveTo(at); });
      loop.runFor(kMoveInterval);
    }
    dragging = std::max(dragging, loop.taskStatistics().longestSeconds * 1000);
    finger.lift();
    loop.runFor(0.5);
    loop.setTaskTiming(false);
    choosing->removeFromSuperview();
  }
  const double longest = std::max(building, dragging);
  state.counters["building_ms"] = building;
  state.counters["dragging_ms"] = dragging;
  vorn::bench::reportAgainstGoal(state, "condition board: built and dragged", longest, "ms",
                                 "the longest main-loop task", kGoalMs, "longest_main_task_ms");
}
BENCHMARK(ConditionBoardDrag)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
