// Time per picture of the picture loader serving a stored 640x400 JPEG to an
// image view: the disk read and the decode (on a worker) and the hand-back to
// the main loop, as a list scrolling over pictures it has shown before pays
// them. The figure is the main thread's CPU a picture (goal: under 8 ms, one
// main-loop task); the longest main-loop task of the hand-back is reported too
// (by the main thread's CPU, as the loop times its tasks).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "net/Vorn5CacheClient.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace {

// The main thread's share of a picture is one main-loop task: under 8 ms.
constexpr double kFrameGoalMs = 8;

// A photo-like picture: smooth gradients with some detail, so the JPEG has a
// realistic size.
std::shared_ptr<platform::Image> photoLikePicture(int width, int height) {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>((x * 255) / width);
      p[1] = static_cast<std::uint8_t>((y * 255) / height);
      p[2] = static_cast<std::uint8_t>(((x ^ y) & 0x3f) * 3);
      p[3] = 255;
    }
  }
  return platform::Image::create(width, height, 1, std::move(rgba));
}

void CachedPictureToImageView(benchmark::State& state) {
  const auto home = std::filesystem::temp_directory_path() / "vorn-picture-bench";
  std::filesystem::remove_all(home);
  platform::setHomeDirectory(home.string());
  const std::string url = "http://127.0.0.1:8080/upload/2014/01/photo.jpg";
  vorn::createDirInCache(vorn::kTempCacheDir);
  if (!vorn::saveImageToCacheDir(vorn::pathInCacheDirectory(vorn::kTempCacheDir), *photoLikePicture(640, 400), url,
                                 "jpg")) {
    state.SkipWithError("could not store the picture");
    return;
  }
  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();
  loop.resetTaskStatistics();
  loop.setTaskTiming(true);
  auto view = platform::ImageView::create({0, 0, 320, 200});
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    cpu.start();
    vorn::setImageWithURLRequest(view, vorn::pictureRequestWithURL(url), nullptr, true, 0, std::nullopt);
    loop.settle(10);
    cpu.stop();
    if (!view->image() || view->image()->pixelWidth() != 640) {
      state.SkipWithError("the stored picture was not shown");
      break;
    }
    view->setImage(nullptr);
  }
  state.SetItemsProcessed(state.iterations());
  // The loop times its tasks by the thread's CPU clock.
  state.counters["longest_main_task_us"] = loop.taskStatistics().longestSeconds * 1e6;
  vorn::bench::reportAgainstGoal(state, "picture loader: a stored 640x400 JPEG to an image view", cpu.perPartMs(),
                                 "ms", "a picture on the main thread's CPU (the read and decode run on a worker)",
                                 kFrameGoalMs, "main_cpu_ms_per_picture");
  loop.setTaskTiming(false);
  std::filesystem::remove_all(home);
}
BENCHMARK(CachedPictureToImageView)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
