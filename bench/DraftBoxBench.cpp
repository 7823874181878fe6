// The draft box on the frame budget (16.67 ms; the goal is under 8 ms), timed
// by the main thread's CPU: a full box of 30 drafts reloaded and laid out, as
// after every change of the store, and a tool row opened under a draft (and
// closed again) with the rows laid out. Each is reported as the slowest of its
// samples, the first of which is the cold one a person meets when the box opens.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/SendPostQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kFrameGoalMs = 8;

// The slowest sample of a bench over all of Google Benchmark's runs of it, so
// that the first, cold one stays in the figure of the last run.
struct Slowest {
  double ms = 0;
  void add(double sample) { ms = std::max(ms, sample); }
};

struct Box {
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<vorn::DraftBoxController> box;
};

Box& fullBox() {
  static Box made = [] {
    vorn::bench::enterBenchHome("draftbox");
    vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
    auto& queue = vorn::SendPostQueue::shareQueue();
    for (int i = 0; i < 30; ++i)
      queue.saveDraft(platform::Value{{"kTypeKey", i % 3 == 0 ? "2" : "1"},
                                      {"postTitle", "第一次长途，一千二百公里的心得" + std::to_string(i)},
                                      {"postContent", "写得有点长请耐心看完，路上的油耗、服务区和几处风景都记下了。"},
                                      {"fid", "12"},
                                      {"kFailReasonKey", i % 4 == 0 ? "图片上传失败" : ""}});
    Box b;
    b.window = platform::Window::create(platform::Screen::mainScreen().bounds());
    b.window->makeKeyAndVisible();
    b.box = std::make_shared<vorn::DraftBoxController>();
    b.window->setRootViewController(b.box);
    b.box->tableView()->layoutIfNeeded();
    return b;
  }();
  return made;
}

void ReloadFullBox(benchmark::State& state) {
  static Slowest slowest;
  auto& box = *fullBox().box;
  for (auto _ : state) {
    vorn::bench::ThreadCpu cpu;
    cpu.start();
    box.reloadData();
    box.tableView()->layoutIfNeeded();
    cpu.stop();
    slowest.add(cpu.totalMs());
    benchmark::DoNotOptimize(box.tableView()->visibleCells().size());
  }
  vorn::bench::reportAgainstGoal(state, "draft box of 30 drafts: reloaded and laid out, the slowest time", slowest.ms,
                                 "ms", "on the thread's CPU", kFrameGoalMs, "reload_ms");
}
BENCHMARK(ReloadFullBox)->Unit(benchmark::kMillisecond);

void OpenToolRow(benchmark::State& state) {
  static Slowest opened, closed;
  auto& box = *fullBox().box;
  auto& table = *box.tableView();
  box.reloadData();
  table.layoutIfNeeded();
  for (auto _ : state) {
    for (Slowest* figure : {&opened, &closed}) {
      vorn::bench::ThreadCpu cpu;
      cpu.start();
      box.didSelectRowAtIndexPath(table, {0, 2});
      table.layoutIfNeeded();
      cpu.stop();
      figure->add(cpu.totalMs());
      state.PauseTiming();
      platform::RunLoop::main().runFor(0.5);
      state.ResumeTiming();
    }
  }
  vorn::bench::reportAgainstGoal(state, "draft box of 30 drafts: a tool row opened, the slowest time", opened.ms, "ms",
                                 "on the thread's CPU", kFrameGoalMs, "open_ms");
  vorn::bench::reportAgainstGoal(state, "draft box of 30 drafts: a tool row closed, the slowest time", closed.ms, "ms",
                                 "on the thread's CPU", kFrameGoalMs, "close_ms");
}
BENCHMARK(OpenToolRow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
