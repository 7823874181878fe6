// The brand catalogue of a portal with 500, 5,000 and 20,000 series (50 a
// brand): the time to turn its answer into records and to rebuild the series
// search table from them, both of which workers do (no frame goal; the figures
// are reported, timed by the thread's CPU, also per series); and the answer
// arriving from the demo portal and reaching the brand list, with and without
// the search table rebuilt after it, where every main-loop task counts (goal:
// the longest under 8 ms on the main thread's CPU, as the loop times them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "LargeAnswerBench.h"
#include "application/VornAppDelegate.h"
#include "cars/series/CarStroe.h"
#include "cars/series/CarStroeDeleget.h"
#include "cars/series/DatabaseQuery.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

namespace {

// The product, 50 series a brand, sizes the catalogue below and is written out again as a literal
// 50 in the wholeness check of arrives, so the two must change together.
constexpr int kSubBrands = 2, kSeriesPerSubBrand = 25;
constexpr double kFrameGoalMs = 8;

// A catalogue answer shaped like the portal's, with Chinese and Latin names:
// `series` series, 50 a brand, the brands spread over 20 letters.
std::string catalogueOf(int series) {
  static const char* names[] = {"速腾", "迈腾", "帕萨特", "途观L", "宝来", "朗逸", "高尔夫", "凌渡", "途昂", "探岳"};
  // Whole division: 500 series give 10 brands and 20,000 give 400. A count that is no multiple of
  // 50 loses its remainder, so 120 would give 2 brands and 100 series.
  const int brandCount = series / (kSubBrands * kSeriesPerSubBrand);
  platform::Value letters = platform::array();
  // Runs on across letters, brands and sub-brands, so each series has its own id, from 1 up to the
  // number of series made.
  int id = 1;
  for (int letter = 0; letter < 20; ++letter) {
    platform::Value brands = platform::array();
    // Brand b falls under letter b % 20. With 10 brands the letters a to j hold one each, and k to
    // t are still sent with an empty list; with 400 each letter holds 20.
    for (int b = letter; b < brandCount; b += 20) {
      platform::Value subBrands = platform::array();
      for (int s = 0; s < kSubBrands; ++s) {
        platform::Value list = platform::array();
        for (int n = 0; n < kSeriesPerSubBrand; ++n, ++id) {
          // The remainder must stay within the ten names above. The id added to the name keeps
          // names apart when the same one comes round again, as for ids 1 and 11.
          list.push_back({{"id", id},
                          {"name", std::string(names[id % 10]) + " " + std::to_string(id)},
                          {"price", "13.18-19.68万"},
                          {"icon", "http://p/" + std::to_string(id) + ".png"},
                          {"year", platform::Value::parse(R"([{"name":"2016款","typeyear":2016}])")}});
        }
        // The sub-brand ids 0 and 1 repeat in every brand, so they tell sub-brands apart only
        // within one.
        subBrands.push_back({{"subBrandId", s}, {"subBrandName", "一汽-大众"}, {"series", list}});
      }
      brands.push_back({{"id", b}, {"name", "大众"}, {"icon", "http://p/b.png"}, {"subBrands", subBrands}});
    }
    letters.push_back({{"letter", std::string(1, static_cast<char>('a' + letter))}, {"brands", brands}});
  }
  return platform::toJson(platform::Value{{"letters", letters}});
}

// Callers pass a goal of 0 for figures that have none. The second figure turns milliseconds into
// microseconds a series: 10 ms for 5,000 series is 2 us.
void report(benchmark::State& state, const char* what, const vorn::bench::ThreadCpu& cpu, double goalMs) {
  const auto series = static_cast<double>(state.range(0));
  const std::string label = std::string("series catalogue: ") + what + ", " + std::to_string(state.range(0)) + " series";
  vorn::bench::reportAgainstGoal(state, label, cpu.perPartMs(), "ms", "on the thread's CPU", goalMs, "cpu_ms");
  vorn::bench::reportAgainstGoal(state, label, cpu.perPartMs() / series * 1000, "us", "a series", 0,
                                 "cpu_us_per_series");
}

void ParseCatalogue(benchmark::State& state) {
  const std::string answer = catalogueOf(static_cast<int>(state.range(0)));
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    cpu.start();
    // Reading the JSON text counts as well as making the records from it. The records themselves
    // are freed at the end of the pass, after the clock has stopped.
    auto groups = vorn::CarStroe::brandGroupsFromAnswer(*platform::parseJson(answer));
    cpu.stop();
    benchmark::DoNotOptimize(groups);
  }
  // Counts series rather than passes, so the library's items per second are series per second.
  state.SetItemsProcessed(state.iterations() * state.range(0));
  report(state, "the answer read into records (a worker)", cpu, 0);
}
BENCHMARK(ParseCatalogue)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void RebuildSearchTable(benchmark::State& state) {
  // The process id keeps two runs at the same time from writing to one database file.
  const auto folder = std::filesystem::temp_directory_path() / ("vorn-series-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // Made once before the loop, so neither the parsing nor the records count in the rebuild's time.
  const auto groups =
      vorn::CarStroe::brandGroupsFromAnswer(*platform::parseJson(catalogueOf(static_cast<int>(state.range(0)))));
  // Every pass rebuilds at this same path, so only the first one starts in a folder without the
  // previous pass's file.
  const std::string path = (folder / "data.sqlite3").string();
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    cpu.start();
    benchmark::DoNotOptimize(vorn::DatabaseQuery::rebuild(groups, path));
    cpu.stop();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  report(state, "the search table rebuilt (a worker)", cpu, 0);
  // With an error code given, a folder that can't be removed doesn't throw and end the run.
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(RebuildSearchTable)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Counts the catalogues it is handed.
class BrandList : public vorn::CarStroeDeleget {
 public:
  // Deliveries add up over the whole run, while brands starts again each time and so describes the
  // latest catalogue only. A null group counts as no brands.
  void getBrandArray(const vorn::CarCatalogue& groups) override {
    ++deliveries;
    brands = 0;
    for (const auto& group : groups) brands += group ? group->BrandList.size() : 0;
  }
  int deliveries = 0;
  std::size_t brands = 0;
};

void arrives(benchmark::State& state, bool rebuild) {
  const int series = static_cast<int>(state.range(0));
  vorn::bench::enterBenchHome("series-catalogue");
  auto app = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(app);
  auto& demo = vorn::bench::largeAnswerPortal(vorn::kGetBrandsPath, [] { return std::string("{}"); });
  vorn::portal::RouteOverride answer;
  answer.body = catalogueOf(series);
  // Puts this run's catalogue on the path the portal was set up with, so each size is served its
  // own answer.
  demo.overrideRoute(vorn::kGetBrandsPath, answer);
  auto& loop = platform::RunLoop::main();
  auto list = std::make_shared<BrandList>();
  auto loader = vorn::CarStroe::initWithAttributes(platform::Value());
  loader->setCarStroeDelegate(list);
  double longestMs = 0;
  for (auto _ : state) {
    // The only difference between the two benchmarks below; it is set on each pass before the
    // request goes out.
    app->carSection().setTimeStampFlag(rebuild);
    // Lets work left from the start or the previous pass run out before the statistics are
    // cleared, so it isn't counted in this pass.
    loop.settle(30);
    loop.resetTaskStatistics();
    loop.setTaskTiming(true);
    // The list is kept across passes, so a new delivery shows only as a rise above this count.
    const int before = list->deliveries;
    loader->getBrandData(false);
    loop.runUntil([&] { return list->deliveries > before; }, 60);
    loop.settle(60);  // the rebuild, when asked, and its handing back
    loop.setTaskTiming(false);
    // The wait can also end without a delivery. For 5,000 series 100 brands are needed: 99 make
    // 4,950 and fail.
    if (list->deliveries == before || list->brands * 50 < static_cast<std::size_t>(series)) {
      state.SkipWithError("the catalogue did not arrive whole");
      // SkipWithError doesn't leave the loop by itself.
      break;
    }
    // The statistics are cleared on each pass, so the worst task of all passes is kept here; the
    // figure is a maximum, not a mean.
    longestMs = std::max(longestMs, loop.taskStatistics().longestSeconds * 1000);
  }
  vorn::bench::reportAgainstGoal(state,
                                 std::string("series catalogue: the answer arriving at the brand list") +
                                     (rebuild ? " and the search table rebuilt" : "") + ", " +
                                     std::to_string(series) + " series",
                                 longestMs, "ms", "the longest main-loop task on the main thread's CPU", kFrameGoalMs,
                                 "longest_main_task_ms");
}

void CatalogueArrives(benchmark::State& state) { arrives(state, false); }
// A fixed five passes take the maximum over the same number of samples at each size.
BENCHMARK(CatalogueArrives)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

void CatalogueArrivesAndTheSearchTableIsRebuilt(benchmark::State& state) { arrives(state, true); }
BENCHMARK(CatalogueArrivesAndTheSearchTableIsRebuilt)
    ->Arg(500)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
