// The picker grid on the frame budget: binding a reused row of four tiles to
// the next four photos, as the grid does for every row that scrolls in (goal
// under 1 ms), and opening an album of 2,000 photos until its first screen of
// rows is bound (goal under 100 ms). The thumbnails decode on workers; what
// the grid does on the main loop is timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "forum/compose/VornAssetPickerController.h"
#include "forum/compose/VornAssetTableViewController.h"
#include "forum/compose/VornAssetViewCell.h"
#include "platform/foundation/Files.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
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

constexpr int kAlbumPhotos = 2000;

// An album of 2,000 small photos, put into the library once.
void fillAlbum() {
  auto& library = platform::services::PhotoLibrary::shared();
  if (library.savedPhotosNewestFirst().size() >= kAlbumPhotos) return;
  const std::string file = platform::joinPath(platform::homeDirectory(), "photo.png");
  for (int i = 0; i < kAlbumPhotos; ++i) {
    auto picture = platform::Image::imageWithColor(platform::Color::rgb255(i % 256, 120, 200), {16, 12});
    platform::writeFileAtomically(file, picture->pngData(), platform::Durability::Cache);
    library.addFile(file);
  }
}

void OpenAlbumOf2000Photos(benchmark::State& state) {
  vorn::bench::enterBenchHome("photopicker");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  fillAlbum();
  auto picker = vorn::VornAssetPickerController::initWithRootViewController(nullptr);
  picker->setAssetsFilter(platform::services::AssetsFilter::AllPhotos);
  picker->view();
  auto& loop = platform::RunLoop::main();
  loop.runUntilIdle();
  auto grid = picker->assetTableviewController();
  const auto album = *grid->assetsGroup();
  for (auto _ : state) {
    grid->setAssetsGroup(album);
    grid->tableView()->layoutIfNeeded();
    state.PauseTiming();
    loop.runUntilIdle();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(grid->tableView()->visibleCells().size());
  state.counters["photos"] = static_cast<double>(grid->assets().size());
}
BENCHMARK(OpenAlbumOf2000Photos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
