// The settings' cache size: getImgCacheSize over a picture cache ("TempCache")
// of 5,000 stored pictures, as the settings screen asks while it builds its
// rows. Goal: under 20 ms (the screen's build waits for it).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchHome.h"
#include "net/Vorn5CacheClient.h"

namespace {

constexpr int kPictures = 5000;
constexpr double kGoalMilliseconds = 20;

void fillPictureCache() {
  static const bool filled = [] {
    vorn::bench::enterBenchHome("imagecachesize");
    const std::filesystem::path folder = vorn::Vorn5CacheClient::sharedClient().imgCacheDir();
    std::filesystem::create_directories(folder);
    const std::string bytes(6 * 1024, 'p');
    for (int i = 0; i < kPictures; ++i)
      std::ofstream(folder / ("picture-" + std::to_string(i) + ".jpg"), std::ios::binary) << bytes;
    return true;
  }();
  (void)filled;
}

void ImageCacheSize(benchmark::State& state) {
  fillPictureCache();
  auto& cache = vorn::Vorn5CacheClient::sharedClient();
  std::string size;
  for (auto _ : state) {
    size = cache.getImgCacheSize();
    benchmark::DoNotOptimize(size);
  }
  state.SetLabel(size + ", goal < " + std::to_string(static_cast<int>(kGoalMilliseconds)) + " ms");
}
BENCHMARK(ImageCacheSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
