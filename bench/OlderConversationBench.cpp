// The older conversation screen on the frame budget: with 190 bubbles of
// mixed lengths on screen, an older page of ten arrives and every bubble is
// laid out again. Goal: the longest main-loop task (by the thread's CPU, as the
// loop times its tasks) under 8 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "core/ParentViewController.h"
#include "messages/MessageContentViewController.h"
#include "net/PortalHosts.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"
#include "portal/PrivateMessages.h"

namespace {

// Also the index of the first older record: the second answer runs from n = 190 to 199, which
// makes up the 200 bubbles of the benchmark's name.
constexpr int kShown = 190;
constexpr int kPage = 10;
constexpr double kGoalMs = 8;

// Repeats the clause n % 7 times, so lengths run from the bare heading (n = 0, 7, 14) to six
// clauses (n = 6, 13) and neighbouring bubbles differ.
std::string messageText(int n) {
  std::string text = "第" + std::to_string(n) + "条消息";
  for (int i = 0; i < n % 7; ++i) text += "，周末一起去川西自驾吗？路上风景很好";
  return text;
}

// `count` records from the `first`-th newest, newest first.
platform::Value records(const std::string& base, int first, int count) {
  platform::Value list = platform::Value::array();
  // The time falls by 60 seconds as n rises, which keeps the list newest first. Ids stay distinct
  // across both pages, since the ranges 0 to 189 and 190 to 199 do not overlap.
  for (int n = first; n < first + count; ++n) {
    const bool theirs = n % 2 == 0;
    list.push_back(platform::Value{{"ptid", std::to_string(900000 + n)},
                                   {"type", theirs ? "1" : "2"},
                                   {"msgContent", messageText(n)},
                                   {"date", std::to_string(1796860800 - 60 * n)},
                                   {"headIcon", base + (theirs ? "/pic/88x88/member-60001.jpg"
                                                               : "/pic/88x88/member-10001.jpg")}});
  }
  return list;
}

void OlderPageOverTwoHundredBubbles(benchmark::State& state) {
  vorn::bench::enterBenchHome("older-conversation");
  auto& loop = platform::RunLoop::main();
  vorn::portal::DemoPortal portal;
  if (!portal.start()) {
    state.SkipWithError("the demo portal did not start");
    return;
  }
  const std::string base = portal.baseUrl();
  // The first page holds the 190 newest; any later offset gives ten older.
  portal.addHandler(vorn::portal::kMsgContentByIdPath, [base](const vorn::portal::ReceivedRequest& request) {
    vorn::portal::PortalAnswer answer;
    // Any offset other than "0" gets the same ten records, so a second older load on one screen
    // would repeat them.
    const bool first = request.param("offset") == "0";
    answer.body = platform::toJson(records(base, first ? 0 : kShown, first ? kShown : kPage));
    return answer;
  });
  vorn::PortalHosts::setAllBaseUrls(base);

  auto app = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(app);
  auto window = platform::Window::create(platform::Screen::mainScreen().bounds());
  app->setWindow(window);
  window->makeKeyAndVisible();
  auto home = std::make_shared<vorn::ParentViewController>();
  // A plain controller at the bottom of the stack, so the pop that ends each iteration has a
  // screen to go back to.
  home->addChildViewController(std::make_shared<platform::ViewController>());
  window->setRootViewController(home);
  app->setHomePageNavigationController(home);

  std::vector<double> longest;
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = vorn::MessageContentViewController::initWithUname("江南小周", "5001", "60001");
    home->pushChildViewController(screen);
    const bool shown = loop.runUntil([&] { return screen->currentCellArr().size() == kShown; }, 20);
    // Lets work left over from the push and the first page run now. The statistics are reset only
    // after this, so the longest task found below is not one of the first page's.
    loop.runFor(1);
    state.ResumeTiming();
    if (!shown) {
      state.SkipWithError("the first page did not arrive");
      // Leaves the loop and not the function, so the teardown below still runs; `longest` may then
      // be empty.
      break;
    }
    loop.setTaskTiming(true);
    loop.resetTaskStatistics();
    screen->bubbleScrollView()->scrollToTop();
    loop.runUntil([&] { return !screen->isLoading(); }, 20);
    // One sample an iteration, turned from seconds into milliseconds: 0.0065 becomes 6.5.
    longest.push_back(loop.taskStatistics().longestSeconds * 1000);
    loop.setTaskTiming(false);
    state.PauseTiming();
    home->popChildViewController();
    loop.runFor(1);
    state.ResumeTiming();
  }
  std::sort(longest.begin(), longest.end());
  // With five samples this is index 2, the third smallest. The empty case covers a run skipped in
  // its first iteration.
  const double median = longest.empty() ? 0 : longest[longest.size() / 2];
  const std::string each =
      "the longest main-loop task by the thread's CPU (median of " + std::to_string(longest.size()) + ")";
  vorn::bench::reportAgainstGoal(state, "older page over " + std::to_string(kShown) + " bubbles", median, "ms",
                                 each.c_str(), kGoalMs, "ms_longest_task");

  window.reset();
  platform::Application::sharedApplication().reset();
  // The shared delegate outlives this function, so it is cleared by hand; the portal stops last,
  // after the screens' owners have been let go.
  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  portal.stop();
}
BENCHMARK(OlderPageOverTwoHundredBubbles)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
