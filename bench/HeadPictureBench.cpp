// The head picture's upload as the profile editor makes it: a camera-sized
// picture (3264 x 2448) encoded as JPEG at quality 0 and put into the
// multipart body. Goals: under 300 ms, and under 64 MB of memory at peak above
// the decoded picture itself, both printed beside the figures.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "net/ImageUploadBody.h"
#include "platform/ui/Image.h"

namespace {

constexpr int kWidth = 3264;
constexpr int kHeight = 2448;
constexpr double kTimeGoalMs = 300;
constexpr double kMemoryGoalMb = 64;

// The process's largest resident size so far, in kB (0 when unknown).
long peakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// A photograph-like picture: smooth gradients with some grain, so the encoder
// has real work to do.
std::shared_ptr<platform::Image> cameraPicture() {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
  std::uint32_t grain = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      grain = grain * 1103515245u + 12345u;
      const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 4;
      rgba[at] = static_cast<std::uint8_t>((x * 255 / kWidth + (grain >> 28)) & 0xFF);
      rgba[at + 1] = static_cast<std::uint8_t>((y * 255 / kHeight + (grain >> 27)) & 0xFF);
      rgba[at + 2] = static_cast<std::uint8_t>(((x + y) * 127 / (kWidth + kHeight) + 64) & 0xFF);
      rgba[at + 3] = 255;
    }
  }
  return platform::Image::create(kWidth, kHeight, 1, std::move(rgba));
}

void HeadPictureToUploadBody(benchmark::State& state) {
  auto picture = cameraPicture();
  const long decoded = peakKilobytes();
  std::size_t bodyBytes = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::string jpeg = picture->jpegData(0);
    const std::string body = vorn::ImageUploadBody::build(jpeg);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    bodyBytes = body.size();
    benchmark::DoNotOptimize(body.data());
  }
  const double aboveMb = static_cast<double>(peakKilobytes() - decoded) / 1024.0;
  state.counters["body_kB"] = static_cast<double>(bodyBytes) / 1024.0;
  vorn::bench::reportAgainstGoal(state, "head picture: a camera picture to its upload body",
                                 vorn::bench::medianOf(ms), "ms", "(median)", kTimeGoalMs, "body_ms");
  vorn::bench::reportAgainstGoal(state, "head picture: memory above the decoded picture", aboveMb, "MB",
                                 "at its peak", kMemoryGoalMb, "peak_above_picture_MB");
}
BENCHMARK(HeadPictureToUploadBody)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
