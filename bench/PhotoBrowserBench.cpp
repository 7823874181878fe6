// Paging through a 50-picture gallery whose pictures are in the picture
// downloader's disk cache: the main thread's CPU a page change (the new page
// shown and its neighbours loaded; goal: under 8 ms), the heap the gallery
// took at most over what was in use before it opened (its own memory, not the
// process's high-water mark), and the most images any moment held.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "application/VornAppDelegate.h"
#include "net/PortalHosts.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoPhotoBrowser.h"

namespace {

constexpr int kPictures = 50;
// The main thread's part of a page change runs as main-loop tasks: under 8 ms.
constexpr double kFrameGoalMs = 8;

class Gallery : public vorn::PyxoPhotoBrowserDelegate {
 public:
  std::vector<std::shared_ptr<vorn::PyxoPhoto>> photos;
  unsigned numberOfPhotosInPhotoBrowser(vorn::PyxoPhotoBrowser&) override { return static_cast<unsigned>(photos.size()); }
  std::shared_ptr<vorn::PyxoPhotoProtocol> photoAtIndex(vorn::PyxoPhotoBrowser&, unsigned i) override {
    return i < photos.size() ? photos[i] : nullptr;
  }
  int imagesHeld() const {
    int n = 0;
    for (const auto& p : photos) n += p->underlyingImage() ? 1 : 0;
    return n;
  }
};

// Memory the process's allocator has handed out and not taken back, in bytes:
// the gallery's own share is how far it rises over what was in use before
// the browser opened.
double heapInUseBytes() {
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

void PageChangeFromDiskCache(benchmark::State& state) {
  auto home = std::filesystem::temp_directory_path() / ("vorn-photo-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "Library" / "Caches");
  platform::setHomeDirectory(home.string());
  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();
  loop.useVirtualClock(1796875200.0);
  vorn::portal::DemoPortal portal;
  if (!portal.start()) {
    state.SkipWithError("the demo portal did not start");
    return;
  }
  vorn::PortalHosts::setAllBaseUrls(portal.baseUrl());
  auto& cache = platform::ImageDownloadCache::sharedManager();
  cache.reset();

  auto gallery = std::make_shared<Gallery>();
  for (int i = 0; i < kPictures; ++i)
    gallery->photos.push_back(
        vorn::PyxoPhoto::photoWithURL(portal.baseUrl() + "/pic/640x480/gallery50-" + std::to_string(i + 1) + ".jpg"));
  // Fill the disk cache once, then forget the memory cache.
  int fetched = 0;
  for (const auto& photo : gallery->photos) {
    cache.downloadWithURL(*photo->photoURL(), {}, [&](auto, const std::string&, auto, bool) { ++fetched; });
  }
  loop.runUntil([&] { return fetched == kPictures; }, 60);
  cache.clearMemory();

  const double heapBefore = heapInUseBytes();
  double heapMost = heapBefore;
  auto app = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(app);
  auto window = platform::Window::create(platform::Screen::mainScreen().bounds());
  app->setWindow(window);
  auto browser = vorn::PyxoPhotoBrowser::initWithDelegate(gallery);
  window->setRootViewController(browser);
  window->makeKeyAndVisible();
  loop.runFor(0.1);

  int most = 0;
  unsigned page = 0;
  auto settled = [&](unsigned index) {
    auto shown = gallery->photos[index];
    bool neighbours = (index == 0 || gallery->photos[index - 1]->underlyingImage()) &&
                      (index + 1 >= gallery->photos.size() || gallery->photos[index + 1]->underlyingImage());
    return shown->underlyingImage() && neighbours;
  };
  loop.runUntil([&] { return settled(0); }, 10);
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    unsigned next = (page + 1) % kPictures;
    cpu.start();
    browser->jumpToPageAtIndex(next, false);
    browser->scrollViewDidEndDecelerating(*browser->pagingScrollView());
    loop.runUntil([&] { return settled(next); }, 10);
    cpu.stop();
    page = next;
    state.PauseTiming();
    most = std::max(most, gallery->imagesHeld());
    heapMost = std::max(heapMost, heapInUseBytes());
    cache.clearMemory();  // every change reads the disk cache
    state.ResumeTiming();
  }
  state.counters["most_images_held"] = most;
  vorn::bench::reportAgainstGoal(state, "photo browser: a page change, pictures from the disk cache",
                                 cpu.perPartMs(), "ms",
                                 "on the main thread's CPU (decoding runs on workers)", kFrameGoalMs, "cpu_ms");
  vorn::bench::reportAgainstGoal(state, "photo browser: memory the gallery took at most, over before it opened",
                                 (heapMost - heapBefore) / 1024, "KB", "of heap in use", 0, "gallery_heap_kb");
  browser.reset();
  window.reset();
  platform::Application::sharedApplication().reset();
  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  portal.stop();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}
BENCHMARK(PageChangeFromDiskCache)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
