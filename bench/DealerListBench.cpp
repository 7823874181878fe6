// The model page's dealer quotes ordered by distance: 200 dealers of the
// selected city, the reader's position arriving after a tap on 按距离; per
// sort the page measures every dealer's distance, sorts the list and reloads
// its table (the rows on screen refilled). Goal: under 2 ms of the main thread's
// CPU a sort (the median), in a release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "cars/model/CarInfoViewController.h"
#include "core/PhoneData.h"
#include "dealers/CityChangViewController.h"
#include "net/PortalHosts.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"

namespace {

constexpr int kDealers = 200;
constexpr double kGoalMs = 2;

// Dealers scattered over the city, in no order of distance.
std::string manyDealers() {
  platform::Value dealers = platform::array();
  for (int i = 0; i < kDealers; ++i) {
    const double lat = 39.70 + (i * 37 % 100) * 0.006;
    const double lon = 116.10 + (i * 53 % 100) * 0.008;
    dealers.push_back({{"id", std::to_string(9000 + i)},
                       {"name", "沃恩第" + std::to_string(i) + "4S店"},
                       {"fullName", "北京沃恩汽车销售服务有限公司第" + std::to_string(i) + "分店"},
                       {"address", "北京市朝阳区望京街" + std::to_string(i) + "号"},
                       {"latitude", std::to_string(lat)},
                       {"longitude", std::to_string(lon)},
                       {"priceByDealer", std::to_string(10 + i % 9) + ".8万"},
                       {"priceByVendor", "18.9万"},
                       {"telephone", "010-6470" + std::to_string(1000 + i)},
                       {"ext", "0"},
                       {"type", "4S店"},
                       {"premission", i % 5 == 0 ? "1" : "0"},
                       {"valid", "1"}});
  }
  return platform::toJson(platform::Value{{"dealers", dealers}, {"dealerNum", kDealers}, {"currentCity", "1"}});
}

void DistanceOrderOf200Dealers(benchmark::State& state) {
  vorn::bench::enterBenchHome("dealer-list");
  auto& loop = platform::RunLoop::main();
  vorn::portal::DemoPortal portal;
  if (!portal.start()) {
    state.SkipWithError("the demo portal did not start");
    return;
  }
  vorn::portal::RouteOverride answer;
  answer.body = manyDealers();
  portal.overrideRoute(vorn::kGetDealersByCarIdPath, answer);
  vorn::PortalHosts::setAllBaseUrls(portal.baseUrl());

  // The reader is in the selected city, and was offered it already.
  vorn::CityChangViewController::setCityId("475", "北京");
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setString(vorn::kCurrentCityIDKey, "475");
  defaults.setString(vorn::kCurrentCityNameKey, "北京");
  auto app = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(app);
  app->setIsTagFlag(true);
  auto window = platform::Window::create(platform::Screen::mainScreen().bounds());
  app->setWindow(window);
  auto page = vorn::CarInfoViewController::initWithSeriesId(3001, 30001);
  window->setRootViewController(page);
  window->makeKeyAndVisible();
  page->getCarInforData();
  if (!loop.runUntil([&] { return page->itemInfoArray().size() == kDealers; }, 10)) {
    state.SkipWithError("the dealers did not arrive");
    return;
  }
  // The list shown, as a reader sees it before a tap: its pictures in, the
  // answer's work done.
  loop.settle(10);
  const platform::Value position{{"longitude", "116.400000"}, {"latitude", "39.900000"}, {"locationEnable", "YES"},
                                 {"NotAllow", "NO"},          {"NotNet", "NO"},           {"cityId", "475"},
                                 {"cityNam", "北京"}};
  auto& center = platform::NotificationCenter::defaultCenter();

  std::vector<double> cpuMs;
  double spent = 0;
  for (auto _ : state) {
    // The tap on 按距离 (the page asks for a position), then the position.
    page->SortType(*page->Header(), vorn::kDealerOrderDistance);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = vorn::bench::threadCpuMs();
    center.post(vorn::kGetLocationInfo, position);
    cpuMs.push_back(vorn::bench::threadCpuMs() - cpuStart);
    spent += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(page->itemInfoArray());
  }
  if (page->btnType() != 3 || page->itemInfoArray().size() != kDealers) state.SkipWithError("no distance order");
  state.counters["dealers"] = kDealers;
  const std::string what = "dealer list: a distance order of " + std::to_string(kDealers) + " dealers";
  vorn::bench::reportAgainstGoal(state, what, vorn::bench::medianOf(cpuMs), "ms", "on the main thread's CPU (median)",
                                 kGoalMs, "cpu_ms");
  // On a busy machine the wall clock also counts time the thread waited for a core.
  vorn::bench::printAgainstGoal(what + ", wall clock", spent / static_cast<double>(cpuMs.size()), "ms",
                                "(mean; a busy machine adds its waits)", 0);

  page.reset();
  window.reset();
  platform::Application::sharedApplication().reset();
  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  vorn::PhoneData::closeData();
  portal.stop();
}
BENCHMARK(DistanceOrderOf200Dealers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
