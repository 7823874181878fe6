// The brand catalogue of a portal with 500, 5,000 and 20,000 series (50 a
// brand): the time to turn its answer into records, which the main thread does
// as the answer arrives (goal: under 8 ms, one main-loop task), and to rebuild
// the series search table from them, which a worker does (no frame goal; the
// figure is reported). Timed by the thread's CPU, also per series.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "BenchGoal.h"
#include "cars/series/CarStroe.h"
#include "cars/series/DatabaseQuery.h"
#include "platform/foundation/Value.h"

namespace {

constexpr int kSubBrands = 2, kSeriesPerSubBrand = 25;
constexpr double kFrameGoalMs = 8;

// A catalogue answer shaped like the portal's, with Chinese and Latin names:
// `series` series, 50 a brand, the brands spread over 20 letters.
std::string catalogueOf(int series) {
  static const char* names[] = {"速腾", "迈腾", "帕萨特", "途观L", "宝来", "朗逸", "高尔夫", "凌渡", "途昂", "探岳"};
  const int brandCount = series / (kSubBrands * kSeriesPerSubBrand);
  platform::Value letters = platform::array();
  int id = 1;
  for (int letter = 0; letter < 20; ++letter) {
    platform::Value brands = platform::array();
    for (int b = letter; b < brandCount; b += 20) {
      platform::Value subBrands = platform::array();
      for (int s = 0; s < kSubBrands; ++s) {
        platform::Value list = platform::array();
        for (int n = 0; n < kSeriesPerSubBrand; ++n, ++id) {
          list.push_back({{"id", id},
                          {"name", std::string(names[id % 10]) + " " + std::to_string(id)},
                          {"price", "13.18-19.68万"},
                          {"icon", "http://p/" + std::to_string(id) + ".png"},
                          {"year", platform::Value::parse(R"([{"name":"2016款","typeyear":2016}])")}});
        }
        subBrands.push_back({{"subBrandId", s}, {"subBrandName", "一汽-大众"}, {"series", list}});
      }
      brands.push_back({{"id", b}, {"name", "大众"}, {"icon", "http://p/b.png"}, {"subBrands", subBrands}});
    }
    letters.push_back({{"letter", std::string(1, static_cast<char>('a' + letter))}, {"brands", brands}});
  }
  return platform::toJson(platform::Value{{"letters", letters}});
}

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
    auto groups = vorn::CarStroe::brandGroupsFromAnswer(*platform::parseJson(answer));
    cpu.stop();
    benchmark::DoNotOptimize(groups);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  report(state, "the answer read into records (main thread)", cpu, kFrameGoalMs);
}
BENCHMARK(ParseCatalogue)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void RebuildSearchTable(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("vorn-series-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto groups =
      vorn::CarStroe::brandGroupsFromAnswer(*platform::parseJson(catalogueOf(static_cast<int>(state.range(0)))));
  const std::string path = (folder / "data.sqlite3").string();
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    cpu.start();
    benchmark::DoNotOptimize(vorn::DatabaseQuery::rebuild(groups, path));
    cpu.stop();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  report(state, "the search table rebuilt (a worker)", cpu, 0);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(RebuildSearchTable)->Arg(500)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
