// One keystroke in the body of a new thread that carries ten photos, as the
// member types it: the text view's edit, the composer's change handling and
// the autosave of the whole record as the editing draft, written to the user
// defaults and synchronised. Goal: under 4 ms, a quarter of a 60 Hz frame, on
// the main thread's CPU.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kGoalMs = 4.0;

struct Composer {
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<vorn::PostNewPostViewController2> screen;
};

Composer& composerWithTenPhotos() {
  static Composer made = [] {
    vorn::bench::enterBenchHome("composer");
    vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
    platform::Value pictures = platform::Value::array();
    for (int i = 0; i < 10; ++i)
      pictures.push_back({{"Pic", "assets-library://asset/asset.JPG?id=BENCH-" + std::to_string(i) + "&ext=JPG"},
                          {"orientation", std::to_string(i % 4)},
                          {"m_text", "第" + std::to_string(i + 1) + "张：服务区的早晨，加满油继续往西走。"}});
    Composer c;
    c.window = platform::Window::create(platform::Screen::mainScreen().bounds());
    c.window->makeKeyAndVisible();
    c.screen = std::make_shared<vorn::PostNewPostViewController2>();
    c.screen->setDraft(platform::Value{{"kTypeKey", "1"},
                                       {"postTitle", "第一次长途，一千二百公里的心得"},
                                       {"postContent", "写得有点长请耐心看完，路上的油耗、服务区和几处风景都记下了。"},
                                       {"fid", "12"},
                                       {"temp_id", "1796875200"},
                                       {"PicData", pictures}});
    c.window->setRootViewController(c.screen);
    platform::RunLoop::main().runFor(1);
    c.screen->contentView()->becomeFirstResponder();
    platform::RunLoop::main().runFor(1);
    return c;
  }();
  return made;
}

void KeystrokeInBodyWithTenPhotos(benchmark::State& state) {
  auto& composer = composerWithTenPhotos();
  auto body = composer.screen->contentView();
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    cpu.start();
    platform::TestDriver::typeText(body, "车");
    cpu.stop();
    state.PauseTiming();
    platform::TestDriver::backspace(1);
    state.ResumeTiming();
  }
  vorn::bench::reportAgainstGoal(state, "composer: one keystroke in the body, ten photos, autosave included",
                                 cpu.perPartMs(), "ms", "a key on the thread's CPU", kGoalMs, "key_ms");
}
BENCHMARK(KeystrokeInBodyWithTenPhotos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
