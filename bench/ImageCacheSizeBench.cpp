// The settings' cache size: getImgCacheSize over a picture cache ("TempCache")
// of 5,000 stored pictures, as the settings screen asks while it builds its
// rows. Goal: under 20 ms on the thread's CPU, the median of the runs (the
// screen's build waits for it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchGoal.h"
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
  std::vector<double> samples;
  for (auto _ : state) {
    const double before = vorn::bench::threadCpuMs();
    size = cache.getImgCacheSize();
    samples.push_back(vorn::bench::threadCpuMs() - before);
    benchmark::DoNotOptimize(size);
  }
  std::sort(samples.begin(), samples.end());
  state.SetLabel(size);
  vorn::bench::reportAgainstGoal(state, "settings: the picture cache's size, 5,000 pictures (" + size + ")",
                                 samples[samples.size() / 2], "ms", "on the thread's CPU (median)",
                                 kGoalMilliseconds, "cpu_ms");
}
BENCHMARK(ImageCacheSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
