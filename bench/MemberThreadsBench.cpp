// The member's thread list in the personal centre: filling a thread row (the
// title measured to two lines at most, the board's name measured, the date
// formatted) over 200 records, and the centre's table scrolled through 200
// rows a screen at a time, so that every row a step shows is a row refilled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "account/ICInfoView.h"
#include "account/MyPostCell.h"
#include "application/VornAppDelegate.h"
#include "net/PortalHosts.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"

namespace {

using namespace vorn;

constexpr int kRecords = 200;
constexpr double kGoalMsPerRow = 0.2;
constexpr double kGoalMsPerScreen = 4;

// Threads as the portal lists them: titles of one and of several lines, short
// board names and names cut to make room for the date, every type mark.
platform::Value threadRecords() {
  const char* titles[] = {
      "提车作业",
      "周末自驾去山里看秋天的红叶，顺便说说这台车开了三万公里以后的油耗和保养花费",
      "求助：冬天早上冷车启动有异响，4S店说正常，大家怎么看？",
      "新能源车主的一年：充电、续航和那些意想不到的开销，还有一路上遇到的车友们给的建议和帮助",
  };
  const char* boards[] = {"途观", "帕萨特论坛", "新能源汽车与混合动力车型技术交流论坛", "自驾游"};
  platform::Value records = platform::Value::array();
  for (int i = 0; i < kRecords; ++i) {
    records.push_back({{kMyPostTitle, std::string(titles[i % 4]) + " #" + std::to_string(i)},
                       {kMyPostBoard, boards[(i / 4) % 4]},
                       {kMyPostDate, std::to_string(1765000000 + i * 3600)},
                       {kMyPostReplies, std::to_string(i * 7 % 300)},
                       {kMyPostType, std::to_string(i % 5)},
                       {kMyPostHasImage, i % 3 == 0 ? "1" : "0"},
                       {"postId", std::to_string(4100001 + i)}});
  }
  return records;
}

// One row made and then refilled with every record, as a table reuses it.
void FillThreadRows(benchmark::State& state) {
  bench::enterBenchHome("member-threads");
  const platform::Value records = threadRecords();
  auto cell = vorn::MyPostCell::initWithItem(records[0], "SeriesCell");
  long rows = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const auto& record : records) cell->updateWithItem(record);
    rows += kRecords;
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / rows;
  vorn::bench::reportAgainstGoal(state, "thread row: a row filled over " + std::to_string(kRecords) + " records", ms,
                                 "ms", "(mean)", kGoalMsPerRow, "ms_per_row");
}
BENCHMARK(FillThreadRows)->Unit(benchmark::kMillisecond);

void ScrollCentreThreads(benchmark::State& state) {
  bench::enterBenchHome("member-threads");
  auto& loop = platform::RunLoop::main();
  vorn::portal::DemoPortal portal;
  if (!portal.start()) {
    state.SkipWithError("the demo portal did not start");
    return;
  }
  // The same threads as the portal lists them for the centre, in its names.
  platform::Value answer = platform::Value::array();
  for (const auto& record : threadRecords()) {
    answer.push_back({{"postId", record["postId"]},
                      {"postTitle", record[kMyPostTitle]},
                      {"fname", record[kMyPostBoard]},
                      {"createDate", record[kMyPostDate]},
                      {"reply", record[kMyPostReplies]},
                      {"closed", "0"},
                      {"postLink", ""}});
  }
  vorn::portal::RouteOverride list;
  list.body = platform::toJson(answer);
  portal.overrideRoute(vorn::kICInfoPostListPath, list);
  vorn::PortalHosts::setAllBaseUrls(portal.baseUrl());

  auto app = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(app);
  auto window = platform::Window::create(platform::Screen::mainScreen().bounds());
  app->setWindow(window);
  window->makeKeyAndVisible();
  auto centre = vorn::ICInfoView::initWithFrame(window->bounds());
  window->addSubview(centre);
  centre->getICInfo("20002", false);
  centre->getMyPost();
  if (!loop.runUntil([&] { return centre->postArray().is_array() && centre->postArray().size() == kRecords; }, 10)) {
    state.SkipWithError("the thread list did not arrive");
    return;
  }
  auto& table = *centre->tableview();
  table.layoutIfNeeded();
  const double screen = table.frame().height();
  const double bottom = table.contentSize().height - screen;
  double offset = 0, direction = 1;
  std::vector<double> steps;
  for (auto _ : state) {
    offset = std::clamp(offset + direction * screen, 0.0, bottom);
    if (offset == bottom || offset == 0) direction = -direction;
    const auto start = std::chrono::steady_clock::now();
    table.setContentOffset({0, offset});
    table.layoutIfNeeded();
    steps.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(steps.begin(), steps.end());
  const double median = steps.empty() ? 0 : steps[steps.size() / 2];
  const double longest = steps.empty() ? 0 : steps.back();
  state.counters["ms_median_screen"] = median;
  const std::string what = "centre's thread list: a screen of fresh rows over " + std::to_string(kRecords) + " rows";
  vorn::bench::printAgainstGoal(what, median, "ms", "(median)", 0);
  vorn::bench::reportAgainstGoal(state, what, longest, "ms", "(the longest)", kGoalMsPerScreen, "ms_longest_screen");

  centre->removeFromSuperview();
  centre.reset();
  window.reset();
  platform::Application::sharedApplication().reset();
  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  portal.stop();
}
BENCHMARK(ScrollCentreThreads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
