// Scrolling a model gallery of 60 pictures whose thumbnails are already in the
// disk cache: per step a row is refilled with the next three records and the
// step ends when its three thumbnails are shown (each read from disk and
// decoded on the picture worker). Goal: under 1 ms a step (the median), in a
// release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "cars/model/CarInfoImageMoreCell.h"
#include "cars/model/CarInfoImageMoreViewController.h"
#include "net/PortalHosts.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"

namespace {

// Kept a multiple of kImagesPerRow: at three to a row, 60 pictures make 20 full rows, while a
// remainder would be dropped by the integer division below.
constexpr int kPictures = 60;
constexpr int kRows = kPictures / vorn::kImagesPerRow;
constexpr double kGoalMicroseconds = 1000;

// Builds the JSON answer the portal gives for the picture list. Each picture has its own seed, so
// no two share an address and each has to be fetched and stored separately.
std::string sixtyPictures(const std::string& portal) {
  platform::Value images = platform::array();
  for (int i = 0; i < kPictures; ++i) {
    const std::string seed = "gallery-bench-c" + std::to_string(i);
    images.push_back({{"imageSmall", portal + "/pic/176x132/" + seed + ".jpg"},
                      {"imageBig", portal + "/pic/640x480/" + seed + ".jpg"},
                      {"imageDesc", "图" + std::to_string(i)}});
  }
  return platform::toJson(platform::Value{{"images", images}});
}

// Judges a row by its waiting indicators: one that still spins is enough to keep the row from
// counting as shown.
bool rowShown(const vorn::CarInfoImageMoreCell& cell) {
  for (int index = 0; index < vorn::kImagesPerRow; ++index)
    if (cell.position(index).Wait->isAnimating()) return false;
  return true;
}

// Counts the entries of the cache folder. A folder that does not exist yet sets the error code and
// gives the end iterator, so the count is 0 rather than an exception.
std::size_t storedThumbnails() {
  std::error_code ignored;
  std::size_t count = 0;
  for (auto it = std::filesystem::directory_iterator(vorn::pathInCacheDirectory("TempCache"), ignored);
       it != std::filesystem::directory_iterator(); it.increment(ignored))
    ++count;
  return count;
}

void ScrollCachedGallery(benchmark::State& state) {
  vorn::bench::enterBenchHome("gallery");
  auto& loop = platform::RunLoop::main();
  vorn::portal::DemoPortal portal;
  if (!portal.start()) {
    state.SkipWithError("the demo portal did not start");
    return;
  }
  // The route's answer and the hosts have to be in place before getImageData() below, or the
  // gallery would not get these 60 records.
  vorn::portal::RouteOverride answer;
  answer.body = sixtyPictures(portal.baseUrl());
  portal.overrideRoute(vorn::kGetImgMoreByModelPath, answer);
  vorn::PortalHosts::setAllBaseUrls(portal.baseUrl());

  auto app = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(app);
  auto window = platform::Window::create(platform::Screen::mainScreen().bounds());
  app->setWindow(window);
  auto gallery = vorn::CarInfoImageMoreViewController::initWithSeriesId(0, 30001);
  gallery->setSubSeriesID(30001);
  gallery->setSeriesOrCarType(1);
  window->setRootViewController(gallery);
  window->makeKeyAndVisible();
  gallery->getImageData();
  if (!loop.runUntil([&] { return gallery->picImageArr().size() == kPictures; }, 10)) {
    state.SkipWithError("the pictures did not arrive");
    return;
  }
  // A reference into the gallery's own array, which refill reads on every step, so the gallery has
  // to outlive the last refill.
  const platform::Value& records = gallery->picImageArr();
  auto cell = vorn::CarInfoImageMoreCell::initWithLeftItem(records[0], records[1], records[2],
                                                           vorn::kImageMoreCellIdentifier, 0);
  // Row 2 takes records 6, 7 and 8; the last row, 19, takes 57 to 59.
  auto refill = [&](int row) {
    const auto first = static_cast<std::size_t>(row) * vorn::kImagesPerRow;
    cell->updateWithLeftItem(records[first], records[first + 1], records[first + 2], row);
  };
  // One pass downloads every thumbnail and stores it.
  for (int row = 0; row < kRows; ++row) {
    refill(row);
    loop.runUntil([&] { return rowShown(*cell); }, 10);
  }
  // A thumbnail on screen need not be on disk yet, so the timed steps wait until the folder holds
  // at least 60 entries; otherwise some could still be downloading.
  if (!loop.runUntil([] { return storedThumbnails() >= kPictures; }, 10)) {
    state.SkipWithError("the thumbnails were not stored");
    return;
  }

  int row = 0;
  std::vector<double> micros;
  for (auto _ : state) {
    // The clock starts before the refill, so the sample covers both the cell's own update and the
    // wait for its pictures.
    const auto start = std::chrono::steady_clock::now();
    refill(row);
    loop.runUntil([&] { return rowShown(*cell); }, 10);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    // After row 19 comes row 0 again, so any number of iterations stays within the records.
    row = (row + 1) % kRows;
  }
  state.counters["pictures"] = kPictures;
  vorn::bench::reportAgainstGoal(state, "cached gallery: a row refilled over " + std::to_string(kPictures) + " pictures",
                                 vorn::bench::medianOf(micros), "us", "until its pictures show (median)",
                                 kGoalMicroseconds, "refill_us");

  // The cell, the gallery and the window are let go before the portal they load from stops.
  cell.reset();
  gallery.reset();
  window.reset();
  platform::Application::sharedApplication().reset();
  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  portal.stop();
}
BENCHMARK(ScrollCachedGallery)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
