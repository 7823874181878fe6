// The condition results with a large page: 20 series of 10 models each arrive
// and are appended; then every section is opened in turn. Each step is one
// main-loop task, as a frame would be; the figure is the longest of them,
// against a goal of 8 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "LargeAnswerBench.h"
#include "application/VornAppDelegate.h"
#include "cars/compare/CarChoosingResultHeader.h"
#include "cars/compare/CarChoosingResultView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

namespace {

constexpr int kSeries = 20;
constexpr int kModels = 10;
constexpr double kGoalMs = 8;

// Ids don't collide: carId steps by 100 per series while kModels stays under 100, so series 3,
// model 7 gets 90307 and series 4 starts at 90400. seriesNum and carNum come from the same
// constants (20 and 200), so the totals agree with the array.
std::string bigPage() {
  platform::Value series = platform::array();
  for (int i = 0; i < kSeries; ++i) {
    platform::Value cars = platform::array();
    for (int j = 0; j < kModels; ++j) {
      cars.push_back(platform::Value{{"carId", 90000 + i * 100 + j},
                                     {"carName", "2016款 1.6L 自动舒适版" + std::to_string(j)},
                                     {"carPrice", "12.98万"},
                                     {"engine", "1.6L"},
                                     {"transmission", "6挡自动"}});
    }
    series.push_back(platform::Value{{"seriesId", 7000 + i},
                                     {"seriesName", "厂商-车系" + std::to_string(i) + "(2016款)"},
                                     {"seriesImg", ""},
                                     {"cars", cars}});
  }
  return platform::toJson(platform::Value{{"seriesNum", kSeries}, {"carNum", kSeries * kModels}, {"series", series}});
}

void ConditionResultsLargePage(benchmark::State& state) {
  vorn::bench::enterBenchHome("condition-results");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  // The route has to be in place before reload() asks for the page.
  vorn::bench::largeAnswerPortal(vorn::kGetCarByConditionPath, bigPage);
  auto& loop = platform::RunLoop::main();
  // Maxima over all passes, not medians: a single slow pass sets the reported figure.
  double longest = 0, arrival = 0, opening = 0;
  for (auto _ : state) {
    auto list = vorn::CarChoosingResultView::initWithFrame({0, 0, 320, 460});
    list->layoutIfNeeded();
    // Lets the work of building the view run out before the statistics are cleared, so that it
    // isn't counted as arrival.
    loop.settle(10);
    loop.resetTaskStatistics();
    loop.setTaskTiming(true);
    list->reload();
    loop.runUntil([&] { return platform::countOf(list->userData()) > 0; }, 10);
    // A filled userData() need not mean the work is over: what is still queued belongs to the
    // arrival too, so it runs before the longest task is read.
    loop.runUntilIdle();
    list->layoutIfNeeded();
    // Catches a wait that ran into its limit as well as a page of another size. SkipWithError does
    // not leave the loop by itself, hence the break.
    if (platform::countOf(list->userData()) != kSeries) {
      state.SkipWithError("the page did not arrive");
      break;
    }
    arrival = std::max(arrival, loop.taskStatistics().longestSeconds * 1000);
    // Cleared again so that a slow arrival can't show up in the figure for opening.
    loop.resetTaskStatistics();
    for (int s = 0; s < kSeries; ++s) {
      // Each header is fetched from the view and toggled in a task of its own, so the figure is
      // the longest single opening, not the sum of 20.
      vorn::bench::asOneTask(loop, list, [list, s] {
        auto header = std::dynamic_pointer_cast<vorn::CarChoosingResultHeader>(
            list->viewForHeaderInSection(*list->tableview(), s));
        if (header) header->toggleAction();
      });
    }
    opening = std::max(opening, loop.taskStatistics().longestSeconds * 1000);
    longest = std::max({longest, arrival, opening});
    loop.setTaskTiming(false);
  }
  state.counters["arrival_ms"] = arrival;
  state.counters["opening_ms"] = opening;
  vorn::bench::reportAgainstGoal(state, "condition results: a large page arriving and its groups opened", longest,
                                 "ms", "the longest main-loop task", kGoalMs, "longest_main_task_ms");
}
BENCHMARK(ConditionResultsLargePage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
