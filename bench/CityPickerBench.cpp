// The city picker over the application's own catalogue: the time to build a
// picker (catalogue lists, headers, the located-city row) and to open the
// province with the most cities, each opening laying out its rows as the
// screen would show them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "dealers/AppInfoData.h"
#include "dealers/CityChangHeader.h"
#include "dealers/CityChangViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TableView.h"

namespace {

// Each is one main-loop task of the picker: under 8 ms, one frame at 120 Hz.
constexpr double kFrameGoalMs = 8;

void setUpHome() {
  static bool done = false;
  if (done) return;
  done = true;
  vorn::bench::enterBenchHome("city");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
}

// The section of the province with the most cities.
int largestProvince() {
  auto data = vorn::AppInfoData::dataOpen();
  const auto provinces = data->getProvinceList();
  int best = 0;
  std::size_t most = 0;
  for (std::size_t i = 0; i < provinces.size(); ++i) {
    const auto count = data->getCityList(platform::plainTextOf(provinces[i], vorn::kProvinceIdKey)).size();
    if (count > most) {
      most = count;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void BuildPicker(benchmark::State& state) {
  setUpHome();
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    cpu.start();
    auto picker = std::make_shared<vorn::CityChangViewController>();
    picker->panel()->myTableView()->layoutIfNeeded();
    cpu.stop();
    benchmark::DoNotOptimize(picker);
  }
  vorn::bench::reportAgainstGoal(state, "city picker: built with its rows laid out", cpu.perPartMs(), "ms",
                                 "on the main thread's CPU", kFrameGoalMs, "cpu_ms");
}
BENCHMARK(BuildPicker)->Unit(benchmark::kMicrosecond);

void OpenLargestProvince(benchmark::State& state) {
  setUpHome();
  auto picker = std::make_shared<vorn::CityChangViewController>();
  auto& panel = *picker->panel();
  auto& table = *panel.myTableView();
  table.layoutIfNeeded();
  const int section = largestProvince();
  auto header = vorn::CityChangHeader::initWithItem(platform::dictionary(), "", section, false, {},
                                                    vorn::OneCityProvince::No);
  int rows = 0;
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    cpu.start();
    panel.sectionOpened(*header, section);
    table.layoutIfNeeded();
    cpu.stop();
    state.PauseTiming();
    rows = table.numberOfRowsInSection(section);
    panel.sectionClosed(*header, section);
    table.layoutIfNeeded();
    platform::RunLoop::main().runFor(platform::TableView::kUpdateAnimationDuration);
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
  vorn::bench::reportAgainstGoal(state, "city picker: the largest province opened, " + std::to_string(rows) + " cities",
                                 cpu.perPartMs(), "ms", "on the main thread's CPU", kFrameGoalMs, "cpu_ms");
}
BENCHMARK(OpenLargestProvince)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
