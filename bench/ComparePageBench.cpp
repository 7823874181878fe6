// The comparison page with a large answer: 10 models of 250 rows in 20 groups
// (half of the rows differ). One pass: the answer arrives and is trimmed and
// both tables are reloaded and laid out; then 20 switches between "只看不同" and
// "全部参数"; then both tables scroll through the whole table in 100-point
// steps. Every step is one main-loop task, as a frame would be; the figure is
// the longest of them, against a goal of 8 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BenchHome.h"
#include "LargeAnswerBench.h"
#include "application/VornAppDelegate.h"
#include "cars/compare/CarCompareViewController.h"
#include "cars/series/CarCompareManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

namespace {

constexpr int kModels = 10;
constexpr int kGroups = 20;
constexpr int kRowsPerGroup = 250 / kGroups + 1;  // 13 rows: 260 in all
constexpr double kGoalMs = 8;

std::string bigAnswer() {
  platform::Value parameters = platform::array();
  for (int m = 0; m < kModels; ++m) {
    platform::Value config = platform::array();
    for (int g = 0; g < kGroups; ++g) {
      platform::Value rows = platform::array();
      for (int r = 0; r < kRowsPerGroup; ++r) {
        const bool differs = (r + g) % 2 == 0;
        rows.push_back(platform::Value{{"langname", "参数" + std::to_string(g) + "-" + std::to_string(r)},
                                       {"value", differs ? std::to_string(m * 7 + r) + "mm" : std::string("●")}});
      }
      config.push_back(platform::Value{{"typename", "分组" + std::to_string(g)}, {"result", rows}});
    }
    parameters.push_back(platform::Value{{"mid", std::to_string(40000 + m)}, {"image", ""}, {"config", config}});
  }
  return platform::toJson(platform::Value{{"parameters", parameters}});
}

void ComparePageLargeAnswer(benchmark::State& state) {
  vorn::bench::enterBenchHome("compare-page");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  vorn::bench::largeAnswerPortal(vorn::kGetCarParameterListPath, bigAnswer);
  auto& loop = platform::RunLoop::main();
  int pass = 0;
  double longest = 0, arrival = 0, switches = 0, scrolls = 0;
  for (auto _ : state) {
    // A list of ids of its own each pass, so no stored answer serves it.
    auto& store = vorn::CarCompareManager::defaultManager();
    store.clearAllItems();
    for (int m = 0; m < kModels; ++m) store.addCompareCar({std::to_string(pass * 100 + m), "车型", "1", ""});
    ++pass;
    auto page = std::make_shared<vorn::CarCompareViewController>();
    page->view()->setFrame({0, 0, 320, 568});
    page->view()->layoutIfNeeded();
    loop.settle(10);
    loop.resetTaskStatistics();
    loop.setTaskTiming(true);

    page->viewDidAppear(false);
    loop.runUntil([&] { return platform::countOf(page->dataSource_all()) > 0; }, 10);
    loop.runUntilIdle();
    page->view()->layoutIfNeeded();
    if (platform::countOf(page->dataSource_all()) != kModels) {
      state.SkipWithError("the answer did not arrive");
      break;
    }
    arrival = std::max(arrival, loop.taskStatistics().longestSeconds * 1000);
    longest = std::max(longest, arrival);
    loop.resetTaskStatistics();
    for (int i = 0; i < 20; ++i) {
      auto toggle = i % 2 == 0 ? page->btn_hiden_same() : page->btn_show_all();
      vorn::bench::asOneTask(loop, page->view(), [page, toggle] { page->showOptionButtonClicked(*toggle); });
    }
    switches = std::max(switches, loop.taskStatistics().longestSeconds * 1000);
    longest = std::max(longest, switches);
    loop.resetTaskStatistics();
    for (const auto& table : {page->leftTableView(), page->tableview()}) {
      const double end = table->contentSize().height;
      for (double y = -93; y < end; y += 100) {
        vorn::bench::asOneTask(loop, page->view(), [table, y] { table->setContentOffset({0, y}); });
      }
    }
    scrolls = std::max(scrolls, loop.taskStatistics().longestSeconds * 1000);
    longest = std::max(longest, scrolls);
    loop.setTaskTiming(false);
  }
  state.counters["longest_main_task_ms"] = longest;
  state.counters["arrival_ms"] = arrival;
  state.counters["switch_ms"] = switches;
  state.counters["scroll_ms"] = scrolls;
  char label[64];
  std::snprintf(label, sizeof label, "longest task %.2f ms, goal < %.0f ms", longest, kGoalMs);
  state.SetLabel(label);
}
BENCHMARK(ComparePageLargeAnswer)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
