// The comparison page with a large answer: 10 models of 260 rows in 20 groups
// (half of the rows differ), and the same with 2,600 rows. One pass: the
// answer arrives and is trimmed and both tables are reloaded and laid out;
// then 20 switches between "只看不同" and "全部参数"; then both tables scroll
// through the whole table in 100-point steps. Every step is one main-loop
// task, as a frame would be; the figures are the longest of them, the
// arrival's and all of the pass's, against a goal of 8 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchGoal.h"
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
constexpr double kGoalMs = 8;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The parameters of the models `firstId`, `firstId` + 1, ... as the portal
// answers them: every model asked, each with its table.
std::string bigAnswer(int rowsPerGroup, int firstId) {
  platform::Value parameters = platform::array();
  for (int m = 0; m < kModels; ++m) {
    platform::Value config = platform::array();
    for (int g = 0; g < kGroups; ++g) {
      platform::Value rows = platform::array();
      for (int r = 0; r < rowsPerGroup; ++r) {
        const bool differs = (r + g) % 2 == 0;
        rows.push_back(platform::Value{{"langname", "参数" + std::to_string(g) + "-" + std::to_string(r)},
                                       {"value", differs ? std::to_string(m * 7 + r) + "mm" : std::string("●")}});
      }
      config.push_back(platform::Value{{"typename", "分组" + std::to_string(g)}, {"result", rows}});
    }
    parameters.push_back(
        platform::Value{{"mid", std::to_string(firstId + m)}, {"image", ""}, {"config", config}});
  }
  return platform::toJson(platform::Value{{"parameters", parameters}});
}

void ComparePageLargeAnswer(benchmark::State& state) {
  vorn::bench::enterBenchHome("compare-page");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  const int rowsPerGroup = static_cast<int>(state.range(0)) / kGroups;
  auto& portal = vorn::bench::largeAnswerPortal(vorn::kGetCarParameterListPath, [] { return std::string("{}"); });
  auto& loop = platform::RunLoop::main();
  static int pass = 0;  // over both sizes: no pass finds another's stored answer
  // Each pass's longest task of each part; the medians over the passes.
  std::vector<double> longest, arrival, switches, scrolls;
  for (auto _ : state) {
    // A list of ids of its own each pass, so no stored answer serves it.
    auto& store = vorn::CarCompareManager::defaultManager();
    store.clearAllItems();
    for (int m = 0; m < kModels; ++m) store.addCompareCar({std::to_string(pass * 100 + m), "车型", "1", ""});
    vorn::portal::RouteOverride answer;
    answer.body = bigAnswer(rowsPerGroup, pass * 100);
    portal.overrideRoute(vorn::kGetCarParameterListPath, answer);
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
    arrival.push_back(loop.taskStatistics().longestSeconds * 1000);
    loop.resetTaskStatistics();
    for (int i = 0; i < 20; ++i) {
      auto toggle = i % 2 == 0 ? page->btn_hiden_same() : page->btn_show_all();
      vorn::bench::asOneTask(loop, page->view(), [page, toggle] { page->showOptionButtonClicked(*toggle); });
    }
    switches.push_back(loop.taskStatistics().longestSeconds * 1000);
    loop.resetTaskStatistics();
    for (const auto& table : {page->leftTableView(), page->tableview()}) {
      const double end = table->contentSize().height;
      for (double y = -93; y < end; y += 100) {
        vorn::bench::asOneTask(loop, page->view(), [table, y] { table->setContentOffset({0, y}); });
      }
    }
    scrolls.push_back(loop.taskStatistics().longestSeconds * 1000);
    longest.push_back(std::max({arrival.back(), switches.back(), scrolls.back()}));
    loop.setTaskTiming(false);
  }
  state.counters["switch_ms"] = median(switches);
  state.counters["scroll_ms"] = median(scrolls);
  const std::string rows = std::to_string(state.range(0)) + " rows of 10 models";
  vorn::bench::reportAgainstGoal(state, "comparison page, " + rows + ": the answer's arrival", median(arrival), "ms",
                                 "the longest main-loop task (median)", kGoalMs, "arrival_ms");
  vorn::bench::reportAgainstGoal(state, "comparison page, " + rows + ": arrival, switches and scrolls",
                                 median(longest), "ms", "the longest main-loop task (median)", kGoalMs, "longest_main_task_ms");
}
BENCHMARK(ComparePageLargeAnswer)->Arg(260)->Arg(2600)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
