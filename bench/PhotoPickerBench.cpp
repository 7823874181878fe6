// The picker grid, timed by the main thread's CPU (the thumbnails decode on
// workers; what the grid does on the main loop is timed):
// - binding a reused row of four tiles to the next four photos, as the grid
//   does for every row that scrolls in (goal: under 1 ms);
// - a scroll step of 100 points through an album of 2,000 photos, the rows
//   that come in bound and laid out (goal: under 8 ms, a frame);
// - opening that album until its first screen of rows is bound (goal: under
//   100 ms, within a tap's patience).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchGoal.h"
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

constexpr double kRowGoalMs = 1;
constexpr double kFrameGoalMs = 8;
constexpr double kTapGoalMs = 100;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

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
  std::vector<double> samples;
  for (auto _ : state) {
    auto photos = fourPhotos(first);
    const double before = vorn::bench::threadCpuMs();
    row->bind(std::move(photos), [](const platform::services::PhotoAsset&) { return true; });
    samples.push_back(vorn::bench::threadCpuMs() - before);
    first += 4;
    state.PauseTiming();
    platform::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(row->tiles().size());
  vorn::bench::reportAgainstGoal(state, "picker grid: a reused row bound", median(samples), "ms",
                                 "on the thread's CPU (median)", kRowGoalMs, "row_ms");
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

// A picker over the album of 2,000 photos, opened and settled, with its grid.
struct OpenedPicker {
  std::shared_ptr<vorn::VornAssetPickerController> picker;
  std::shared_ptr<vorn::VornAssetTableViewController> grid;
};

OpenedPicker openPickerOnAlbum() {
  vorn::bench::enterBenchHome("photopicker");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  fillAlbum();
  auto picker = vorn::VornAssetPickerController::initWithRootViewController(nullptr);
  picker->setAssetsFilter(platform::services::AssetsFilter::AllPhotos);
  picker->view();
  platform::RunLoop::main().runUntilIdle();
  return {picker, picker->assetTableviewController()};
}

void OpenAlbumOf2000Photos(benchmark::State& state) {
  auto& loop = platform::RunLoop::main();
  const auto opened = openPickerOnAlbum();
  const auto& grid = opened.grid;
  const auto album = *grid->assetsGroup();
  std::vector<double> samples;
  for (auto _ : state) {
    const double before = vorn::bench::threadCpuMs();
    grid->setAssetsGroup(album);
    grid->tableView()->layoutIfNeeded();
    samples.push_back(vorn::bench::threadCpuMs() - before);
    state.PauseTiming();
    loop.runUntilIdle();
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(grid->tableView()->visibleCells().size());
  state.counters["photos"] = static_cast<double>(grid->assets().size());
  vorn::bench::reportAgainstGoal(state, "picker grid: an album of 2,000 photos opened", median(samples), "ms",
                                 "on the thread's CPU (median)", kTapGoalMs, "open_ms");
}
BENCHMARK(OpenAlbumOf2000Photos)->Unit(benchmark::kMillisecond);

void ScrollStepThroughAlbumOf2000Photos(benchmark::State& state) {
  auto& loop = platform::RunLoop::main();
  const auto opened = openPickerOnAlbum();
  const auto& grid = opened.grid;
  auto table = grid->tableView();
  table->layoutIfNeeded();
  std::vector<double> samples;
  double y = 0;
  for (auto _ : state) {
    y += 100;
    if (y > table->contentSize().height - table->bounds().height()) y = 0;
    const double before = vorn::bench::threadCpuMs();
    table->setContentOffset({0, y});
    table->layoutIfNeeded();
    samples.push_back(vorn::bench::threadCpuMs() - before);
    state.PauseTiming();
    loop.runUntilIdle();
    state.ResumeTiming();
  }
  vorn::bench::reportAgainstGoal(state, "picker grid: a scroll step of 100 points, 2,000 photos", median(samples),
                                 "ms", "on the thread's CPU (median)", kFrameGoalMs, "scroll_ms");
}
BENCHMARK(ScrollStepThroughAlbumOf2000Photos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
