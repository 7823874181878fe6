// The photo screens' picture work on a 3264 x 2448 camera photo, timed by the
// thread's CPU: the editor view's `output` (turned and cut to a ratio box) and
// the preview's upright redraw of a quarter-turned photo, each made once when
// the person taps and so timed once, cold (fresh memory for the new picture
// and all), as the person pays it (goal: under 100 ms each, within a tap's
// patience), and an on-screen quarter turn in the editor view (median), which
// moves only transform and frame and never draws the photo again (goal: under
// 1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "forum/compose/ImageEditorView.h"
#include "forum/compose/PhotoHandleViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace {

constexpr double kTapGoalMs = 100;
constexpr double kTurnGoalMs = 1;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The thread's CPU of `work`, added to `samples`.
template <typename Work>
void timed(std::vector<double>& samples, Work&& work) {
  const double before = vorn::bench::threadCpuMs();
  work();
  samples.push_back(vorn::bench::threadCpuMs() - before);
}

constexpr int kPhotoWidth = 3264;
constexpr int kPhotoHeight = 2448;

std::shared_ptr<platform::Image> cameraPhoto() {
  std::vector<std::uint8_t> rgba(std::size_t(kPhotoWidth) * kPhotoHeight * 4);
  for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 7);
  return platform::Image::create(kPhotoWidth, kPhotoHeight, 1, std::move(rgba));
}

void EditorOutput(benchmark::State& state) {
  vorn::bench::enterBenchHome("photoeditor");
  auto view = vorn::ImageEditorView::initWithAsset(std::nullopt, cameraPhoto(), {0, 0, 320, 513});
  view->setRotation(1);
  view->setRatio(1);
  std::vector<double> samples;
  for (auto _ : state) timed(samples, [&] { benchmark::DoNotOptimize(view->output()); });
  vorn::bench::reportAgainstGoal(state, "photo editor: an output of a 3264 x 2448 photo", median(samples), "ms",
                                 "on the thread's CPU (once, cold)", kTapGoalMs, "output_ms");
}
BENCHMARK(EditorOutput)->Unit(benchmark::kMillisecond)->Iterations(1);

void PreviewRotateImage(benchmark::State& state) {
  auto photo = cameraPhoto()->withOrientation(platform::ImageOrientation::Right);
  std::vector<double> samples;
  for (auto _ : state)
    timed(samples, [&] { benchmark::DoNotOptimize(vorn::PhotoHandleViewController::rotateImage(*photo)); });
  vorn::bench::reportAgainstGoal(state, "photo preview: a quarter-turned 3264 x 2448 photo drawn upright",
                                 median(samples), "ms", "on the thread's CPU (once, cold)", kTapGoalMs, "rotate_ms");
}
BENCHMARK(PreviewRotateImage)->Unit(benchmark::kMillisecond)->Iterations(1);

void EditorQuarterTurnOnScreen(benchmark::State& state) {
  vorn::bench::enterBenchHome("photoeditor");
  auto photo = cameraPhoto();
  auto view = vorn::ImageEditorView::initWithAsset(std::nullopt, photo, {0, 0, 320, 513});
  std::vector<double> samples;
  for (auto _ : state) {
    timed(samples, [&] { view->rotateRight(); });
    state.PauseTiming();
    platform::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  // The same bitmap, never redrawn.
  if (view->imageView()->image() != photo) state.SkipWithError("the photo was drawn again");
  vorn::bench::reportAgainstGoal(state, "photo editor: a quarter turn on screen", median(samples), "ms",
                                 "on the thread's CPU (median)", kTurnGoalMs, "turn_ms");
}
BENCHMARK(EditorQuarterTurnOnScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
