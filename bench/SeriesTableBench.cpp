// The brand catalogue of a large portal (5,000 series under 100 brands): the
// time to turn its answer into records, and to rebuild the series search table
// from them, each per series.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

#include "cars/series/CarStroe.h"
#include "cars/series/DatabaseQuery.h"
#include "platform/foundation/Value.h"

namespace {

constexpr int kBrands = 100, kSubBrands = 2, kSeriesPerSubBrand = 25;
constexpr int kSeries = kBrands * kSubBrands * kSeriesPerSubBrand;

// A catalogue answer shaped like the portal's, with Chinese and Latin names.
std::string largeCatalogue() {
  static const char* names[] = {"速腾", "迈腾", "帕萨特", "途观L", "宝来", "朗逸", "高尔夫", "凌渡", "途昂", "探岳"};
  platform::Value letters = platform::array();
  int id = 1;
  for (int letter = 0; letter < 20; ++letter) {
    platform::Value brands = platform::array();
    for (int b = 0; b < kBrands / 20; ++b) {
      platform::Value subBrands = platform::array();
      for (int s = 0; s < kSubBrands; ++s) {
        platform::Value series = platform::array();
        for (int n = 0; n < kSeriesPerSubBrand; ++n, ++id) {
          series.push_back({{"id", id},
                            {"name", std::string(names[id % 10]) + " " + std::to_string(id)},
                            {"price", "13.18-19.68万"},
                            {"icon", "http://p/" + std::to_string(id) + ".png"},
                            {"year", platform::Value::parse(R"([{"name":"2016款","typeyear":2016}])")}});
        }
        subBrands.push_back({{"subBrandId", s}, {"subBrandName", "一汽-大众"}, {"series", series}});
      }
      brands.push_back({{"id", letter * 100 + b}, {"name", "大众"}, {"icon", "http://p/b.png"}, {"subBrands", subBrands}});
    }
    letters.push_back({{"letter", std::string(1, static_cast<char>('a' + letter))}, {"brands", brands}});
  }
  return platform::toJson(platform::Value{{"letters", letters}});
}

void ParseCatalogue(benchmark::State& state) {
  const std::string answer = largeCatalogue();
  for (auto _ : state) {
    auto groups = vorn::CarStroe::brandGroupsFromAnswer(*platform::parseJson(answer));
    benchmark::DoNotOptimize(groups);
  }
  state.SetItemsProcessed(state.iterations() * kSeries);
}
BENCHMARK(ParseCatalogue)->Unit(benchmark::kMillisecond);

void RebuildSearchTable(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("vorn-series-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto groups = vorn::CarStroe::brandGroupsFromAnswer(*platform::parseJson(largeCatalogue()));
  const std::string path = (folder / "data.sqlite3").string();
  for (auto _ : state) benchmark::DoNotOptimize(vorn::DatabaseQuery::rebuild(groups, path));
  state.SetItemsProcessed(state.iterations() * kSeries);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(RebuildSearchTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
