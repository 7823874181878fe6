// The picker grid's row on the frame budget: binding a reused row of four
// tiles to the next four photos, as the grid does for every row that scrolls
// in (goal under 1 ms). The thumbnails decode on workers; what the row does
// on the main loop is timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "forum/compose/VornAssetViewCell.h"
#include "platform/foundation/RunLoop.h"

namespace {

std::vector<platform::services::PhotoAsset> fourPhotos(int first) {
  std::vector<platform::services::PhotoAsset> row;
  for (int i = first; i < first + 4; ++i) {
    platform::services::PhotoAsset asset;
    asset.url = "assets-library://asset/asset.JPG?id=" + std::to_string(i) + "&ext=JPG";
    row.push_back(asset);
  }
  return row;
}

void BindReusedRow(benchmark::State& state) {
  vorn::bench::enterBenchHome("photopicker");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  auto row = vorn::VornAssetViewCell::initWithStyle(platform::TableViewCellStyle::Default, "kAssetViewCellIdentifier");
  row->bind(fourPhotos(0), {});
  int first = 4;
  for (auto _ : state) {
    row->bind(fourPhotos(first), [](const platform::services::PhotoAsset&) { return true; });
    first += 4;
    state.PauseTiming();
    platform::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(row->tiles().size());
}
BENCHMARK(BindReusedRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
