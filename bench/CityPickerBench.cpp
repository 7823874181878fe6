// The city picker over the application's own catalogue: the time to build a
// picker (catalogue lists, headers, the located-city row) and to open the
// province with the most cities, each opening laying out its rows as the
// screen would show them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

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
  for (auto _ : state) {
    auto picker = std::make_shared<vorn::CityChangViewController>();
    picker->panel()->myTableView()->layoutIfNeeded();
    benchmark::DoNotOptimize(picker);
  }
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
  for (auto _ : state) {
    panel.sectionOpened(*header, section);
    table.layoutIfNeeded();
    state.PauseTiming();
    rows = table.numberOfRowsInSection(section);
    panel.sectionClosed(*header, section);
    table.layoutIfNeeded();
    platform::RunLoop::main().runFor(platform::TableView::kUpdateAnimationDuration);
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(OpenLargestProvince)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
