// The photo screens' picture work on a 3264 x 2448 camera photo: the editor
// view's `output` (turned and cut to a ratio box) and the preview's upright
// redraw of a quarter-turned photo (goal under 150 ms each), and an on-screen
// quarter turn in the editor view, which moves only transform and frame and
// never draws the photo again (goal under 1 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchHome.h"
#include "forum/compose/ImageEditorView.h"
#include "forum/compose/PhotoHandleViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace {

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
  for (auto _ : state) benchmark::DoNotOptimize(view->output());
}
BENCHMARK(EditorOutput)->Unit(benchmark::kMillisecond);

void PreviewRotateImage(benchmark::State& state) {
  auto photo = cameraPhoto()->withOrientation(platform::ImageOrientation::Right);
  for (auto _ : state) benchmark::DoNotOptimize(vorn::PhotoHandleViewController::rotateImage(*photo));
}
BENCHMARK(PreviewRotateImage)->Unit(benchmark::kMillisecond);

void EditorQuarterTurnOnScreen(benchmark::State& state) {
  vorn::bench::enterBenchHome("photoeditor");
  auto photo = cameraPhoto();
  auto view = vorn::ImageEditorView::initWithAsset(std::nullopt, photo, {0, 0, 320, 513});
  for (auto _ : state) {
    view->rotateRight();
    state.PauseTiming();
    platform::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  // The same bitmap, never redrawn.
  if (view->imageView()->image() != photo) state.SkipWithError("the photo was drawn again");
}
BENCHMARK(EditorQuarterTurnOnScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
