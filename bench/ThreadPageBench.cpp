// A long thread page as the reader opens it: from the page-information request
// to the page laid out and shown, for a 400 KB page of floors from the demo
// portal on loopback. The pictures of the floors are left out (the page names
// none), so it is the page's own cost. The engine parses and lays the page out
// on a worker: the figures are the main thread's CPU for the whole opening,
// the longest main-loop task on the way by the thread's CPU (goal: under 8 ms
// in a release build),
// and the worker's part, the page parsed and laid out, on its thread's CPU.
// And the page's scroll handler, which runs on every scroll event, on a page
// 20,000 points long with full-screen reading on.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "core/LaunchKeys.h"
#include "core/ParentViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"

namespace {

constexpr std::size_t kPageBytes = 400 * 1024;
constexpr double kLongestTaskGoalMs = 8;

std::string longThreadPage() {
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>长帖</title></head><body>";
  for (int floor = 1; html.size() < kPageBytes; ++floor) {
    const std::string n = std::to_string(floor);
    html += "<div class=\"floor\" id=\"anchor" + n + "\"><p><b>车友" + n + "</b> " + n +
            "楼</p><p>冬季自驾川西，经康定、新都桥到稻城亚丁，一路雪山草甸，冬季胎和防冻液一定要提前准备。</p>"
            "<p><a href=\"/bbs/iphone5/reply.php?quote_id=" + n + "&amp;tid=2001\">回复本楼</a></p></div>";
  }
  return html + "</body></html>";
}

// A shown window over the demo portal, which serves `page` for every thread page.
class ThreadBench {
 public:
  explicit ThreadBench(std::string page)
      : page_(std::move(page)) {
    vorn::bench::enterBenchHome("thread");
    if (!portal_.start()) return;
    portal_.addHandler("/bbs/bbs_iphone_5.php", [this](const vorn::portal::ReceivedRequest&) {
      vorn::portal::PortalAnswer answer;
      answer.contentType = "text/html; charset=utf-8";
      answer.body = page_;
      return answer;
    });
    vorn::PortalHosts::setAllBaseUrls(portal_.baseUrl());
    vorn::Vorn5APIClient::resetSharedClient();
    vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
    window_ = platform::Window::create(platform::Screen::mainScreen().bounds());
    container_ = std::make_shared<vorn::ParentViewController>();
    window_->setRootViewController(container_);
    window_->makeKeyAndVisible();
    started_ = true;
  }
  ~ThreadBench() {
    container_.reset();
    window_.reset();
    vorn::AppDelegate::setSharedAppDelegate(nullptr);
    portal_.stop();
  }
  bool started() const { return started_; }
  const std::string& page() const { return page_; }
  static platform::RunLoop& loop() { return platform::RunLoop::main(); }

  // Opens thread 2001 and runs until its page is shown; nullptr when it is not.
  std::shared_ptr<vorn::PostContentViewController> open() {
    auto thread = std::make_shared<vorn::PostContentViewController>();
    thread->setPost_Id("2001");
    thread->setPost_link(vorn::PortalHosts::urlWithId(vorn::PortalHost::MobileWeb, vorn::kThreadPagePathFormat, "2001"));
    thread->setCurrent_page(1);
    container_->addChildViewController(thread);
    container_->view()->addSubview(thread->view());
    const bool shown = loop().runUntil([&] {
      return thread->webView()->hasLoadedPage() && !thread->webView()->isLoading() &&
             !thread->loadingView()->isAnimating();
    });
    if (!shown) {
      close(*thread);
      return nullptr;
    }
    return thread;
  }
  static void close(vorn::PostContentViewController& thread) {
    thread.view()->removeFromSuperview();
    thread.removeFromParentViewController();
  }

 private:
  std::string page_;
  vorn::portal::DemoPortal portal_;
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<vorn::ParentViewController> container_;
  bool started_ = false;
};

void ThreadPageInfoToLoaded(benchmark::State& state) {
  ThreadBench bench(longThreadPage());
  if (!bench.started()) {
    state.SkipWithError("the demo portal did not start");
    return;
  }
  auto& loop = ThreadBench::loop();
  vorn::bench::ThreadCpu mainThread;
  double longestMs = 0;
  for (auto _ : state) {
    loop.settle(10);
    loop.resetTaskStatistics();
    loop.setTaskTiming(true);
    mainThread.start();
    auto thread = bench.open();
    mainThread.stop();
    loop.setTaskTiming(false);
    longestMs = std::max(longestMs, loop.taskStatistics().longestSeconds * 1000);
    if (!thread) {
      state.SkipWithError("the page did not show");
      break;
    }
    ThreadBench::close(*thread);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench.page().size()));
  const std::string what = "thread page of " + std::to_string(bench.page().size() / 1024) + " KB opened";
  vorn::bench::reportAgainstGoal(state, what + ", the main thread", mainThread.perPartMs(), "ms", "of CPU an opening", 0,
                                 "main_thread_cpu_ms");
  vorn::bench::reportAgainstGoal(state, what + ", the longest main-loop task", longestMs, "ms", "(thread CPU)",
                                 kLongestTaskGoalMs, "longest_main_task_ms");
}
BENCHMARK(ThreadPageInfoToLoaded)->Unit(benchmark::kMillisecond);

// The worker's part of an opening: the thread page parsed and laid out at the
// screen's width, on the calling thread's CPU.
void ThreadPageParseAndLayout(benchmark::State& state) {
  const std::string page = longThreadPage();
  const std::string address = "http://127.0.0.1/bbs/bbs_iphone_5.php?tid=2001&p=1";
  vorn::bench::ThreadCpu parse, layout;
  for (auto _ : state) {
    parse.start();
    auto document = platform::HtmlDocument::parse(page, address);
    parse.stop();
    layout.start();
    document->layout(320, 568);
    layout.stop();
    benchmark::DoNotOptimize(document->contentSize());
  }
  const std::string what = "thread page of " + std::to_string(page.size() / 1024) + " KB on the worker";
  vorn::bench::reportAgainstGoal(state, what + ", parsed", parse.perPartMs(), "ms", "of the worker's CPU", 0,
                                 "parse_cpu_ms");
  vorn::bench::reportAgainstGoal(state, what + ", laid out", layout.perPartMs(), "ms", "of the worker's CPU", 0,
                                 "layout_cpu_ms");
}
BENCHMARK(ThreadPageParseAndLayout)->Unit(benchmark::kMillisecond);

// One scroll event while reading full screen: the bars' show-or-hide decision
// and the pull indicators' places and states. The offset walks down the page
// and back; between events the bars' animation is let finish (untimed), so
// every event takes the whole path rather than the early return of a busy one.
void ScrollEventFullScreen(benchmark::State& state) {
  ThreadBench bench(longThreadPage());
  if (!bench.started()) {
    state.SkipWithError("the demo portal did not start");
    return;
  }
  platform::UserDefaults::standardUserDefaults().setObject(vorn::kFullScreenKey, platform::Value(vorn::kFullScreenOn));
  auto thread = bench.open();
  if (!thread) {
    state.SkipWithError("the page did not show");
    return;
  }
  auto scroll = thread->webView()->scrollView();
  scroll->setContentSize({scroll->contentSize().width, 20000});
  double y = 0;
  double step = 37;
  for (auto _ : state) {
    y += step;
    if (y > 20000 - scroll->bounds().height() || y < 0) {
      step = -step;
      y += 2 * step;
    }
    scroll->setContentOffset({0, y});
    state.PauseTiming();
    ThreadBench::loop().runFor(0.5);
    state.ResumeTiming();
  }
  ThreadBench::close(*thread);
}
BENCHMARK(ScrollEventFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
