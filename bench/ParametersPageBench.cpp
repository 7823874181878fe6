// Scrolling the parameters page through a model table of 250 rows in 15
// groups, the way a finger moves it: per step the table finds the row at its
// top edge, lays out and refills the rows that come into view, and the group
// panel lights the group of that row.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "cars/model/CarInfoDetail.h"
#include "cars/model/CarInfoDetailHeader.h"
#include "cars/model/CarInfoDetailViewController.h"
#include "net/PortalHosts.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"

namespace {

constexpr int kGroups = 15;
constexpr int kRows = 250;
// Points a step moves: a brisk finger at 60 frames a second.
constexpr double kStep = 14;
constexpr double kGoalMicroseconds = 1000;

// Fifteen groups of 16 or 17 rows, values of every kind a row shows.
std::string largeTable() {
  const char* values[] = {"●", "○", "-", "0", "2.0T", "4850*1825*1455", "双叉臂式独立悬架"};
  platform::Value config = platform::array();
  int row = 0;
  for (int g = 0; g < kGroups; ++g) {
    platform::Value entries = platform::array();
    // 250 / 15 leaves 10 over, so the first ten groups get 17 rows and the last five 16: 170 + 80
    // = 250.
    const int count = kRows / kGroups + (g < kRows % kGroups ? 1 : 0);
    for (int i = 0; i < count; ++i, ++row) {
      // `row` counts on across the groups. Rows 10, 21, 32 and so on get a default-built Value
      // instead of a text; as 7 and 11 share no factor, these gaps fall on each kind of value in
      // turn.
      platform::Value value = row % 11 == 10 ? platform::Value() : platform::Value(values[row % 7]);
      entries.push_back({{"langname", "参数名称" + std::to_string(row)}, {"value", value}});
    }
    config.push_back({{"typename", g == 6 ? std::string("安全配置") : "分组" + std::to_string(g)}, {"result", entries}});
  }
  return platform::toJson(platform::Value{{"config", config}});
}

void ScrollParameterTable(benchmark::State& state) {
  vorn::bench::enterBenchHome("parameters");
  auto& loop = platform::RunLoop::main();
  vorn::portal::DemoPortal portal;
  if (!portal.start()) {
    state.SkipWithError("the demo portal did not start");
    return;
  }
  vorn::portal::RouteOverride table;
  table.body = largeTable();
  // The answer and the host are set before the page exists, so its request already meets the large
  // table.
  portal.overrideRoute(vorn::kGetCarDetailByIdPath, table);
  vorn::PortalHosts::setAllBaseUrls(portal.baseUrl());

  auto app = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(app);
  auto window = platform::Window::create(platform::Screen::mainScreen().bounds());
  app->setWindow(window);
  auto page = std::make_shared<vorn::CarInfoDetailViewController>();
  page->setCarID(30001);
  window->setRootViewController(page);
  window->makeKeyAndVisible();
  page->view();
  if (!loop.runUntil([&] { return !page->DetailInfoTitle().empty(); }, 10)) {
    state.SkipWithError("the table did not arrive");
    return;
  }
  auto& tableView = *page->tableview();
  // The first layout stays outside the timing and comes before the height is read. `bottom` must
  // not be negative, as std::clamp needs ordered bounds.
  tableView.layoutIfNeeded();
  const double bottom = tableView.contentSize().height - tableView.frame().height();
  double offset = 0, direction = 1;
  long steps = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // The clamp returns the bound itself, so the exact comparisons below hold. With a bottom of
    // 100, 98 + 14 is cut to 100 and the next step goes back to 86.
    offset = std::clamp(offset + direction * kStep, 0.0, bottom);
    if (offset == bottom || offset == 0) direction = -direction;
    tableView.setContentOffset({0, offset});
    // Laying out at once keeps the cost of incoming rows inside the step; the run loop does not
    // turn during the timed loop.
    tableView.layoutIfNeeded();
    ++steps;
  }
  // Wall time over all steps, so steps that bring in no row are averaged with those that do.
  const double micros =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / steps;
  state.counters["rows"] = kRows;
  // Taking off the tag base leaves the group's index, which depends on where the last step
  // stopped.
  if (auto panel = page->carInfoDeatailHeader())
    state.counters["lit_group"] = panel->lastSelectedBtnIndex() - vorn::kGroupButtonTagBase;
  vorn::bench::reportAgainstGoal(state,
                                 "parameters table: a scroll step over " + std::to_string(kRows) + " rows in " +
                                     std::to_string(kGroups) + " groups",
                                 micros, "us", "(mean)", kGoalMicroseconds, "step_us");

  // `tableView` is a reference obtained through the page, so nothing may use it from here on.
  page.reset();
  window.reset();
  platform::Application::sharedApplication().reset();
  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  portal.stop();
}
// With no fixed count the library may call the function several times with growing counts, and the
// whole setup and teardown run each time.
BENCHMARK(ScrollParameterTable)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
