// A long thread page as the reader opens it: from the page-information request
// to the page laid out and shown, for pages of floors of 50, 200 and 400 KB from
// the demo portal on loopback. The pictures of the floors are left out (the page
// names none), so it is the page's own cost. The engine parses and lays the page
// out on a worker: the figures are the main thread's CPU for the whole opening,
// the longest main-loop task on the way by the thread's CPU (goal: under 8 ms
// in a release build), and the worker's part, the page parsed and laid out, on
// its thread's CPU.
// Then what the main loop does with a page once it is shown, each against the
// same 8 ms: the web view's frame changing (the bars hiding for full-screen
// reading, and a change of width) until the page is shown laid out at the new
// size, a tap at the page's end, and a screen painted at its middle; and
// what freeing a page costs the worker that frees it.
// And the page's scroll handler, which runs on every scroll event, on a page
// 20,000 points long with full-screen reading on.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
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
#include "platform/render/HtmlCairoCanvas.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"

namespace {

constexpr std::size_t kPageBytes = 400 * 1024;
constexpr double kLongestTaskGoalMs = 8;

// A page of floors about `bytes` long.
std::string longThreadPage(std::size_t bytes = kPageBytes) {
  std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>长帖</title></head><body>";
  for (int floor = 1; html.size() < bytes; ++floor) {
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
  ThreadBench bench(longThreadPage(static_cast<std::size_t>(state.range(0)) * 1024));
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
BENCHMARK(ThreadPageInfoToLoaded)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// The worker's part of an opening: the thread page parsed and laid out at the
// screen's width, on the calling thread's CPU.
void ThreadPageParseAndLayout(benchmark::State& state) {
  const std::string page = longThreadPage(static_cast<std::size_t>(state.range(0)) * 1024);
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
BENCHMARK(ThreadPageParseAndLayout)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// The shown page's web view changes its frame, as the bars hiding for
// full-screen reading make it (taller), or to another width (range 1), and
// the loop runs until the page is shown laid out at the new size: the longest
// main-loop task on the way and the main thread's CPU.
void ThreadPageFrameChange(benchmark::State& state) {
  ThreadBench bench(longThreadPage(static_cast<std::size_t>(state.range(0)) * 1024));
  if (!bench.started()) {
    state.SkipWithError("the demo portal did not start");
    return;
  }
  auto thread = bench.open();
  if (!thread) {
    state.SkipWithError("the page did not show");
    return;
  }
  auto& loop = ThreadBench::loop();
  auto web = thread->webView();
  const platform::Rect first = web->frame();
  const bool otherWidth = state.range(1) != 0;
  const platform::Rect second = otherWidth ? platform::Rect(first.x(), first.y(), 480, first.height())
                                           : platform::Rect(first.x(), first.y() - 26, first.width(), first.height() + 77);
  vorn::bench::ThreadCpu mainThread;
  double longestMs = 0;
  bool toSecond = true;
  for (auto _ : state) {
    const platform::Rect frame = toSecond ? second : first;
    toSecond = !toSecond;
    loop.settle(10);
    loop.resetTaskStatistics();
    loop.setTaskTiming(true);
    mainThread.start();
    // As a screen changes a frame: inside a task of the loop.
    platform::dispatchMain([web, frame] {
      web->setFrame(frame);
      web->layoutIfNeeded();
    });
    const bool laidOut = loop.runUntil([&] {
      auto document = web->documentView()->document();
      return document && document->layoutWidth() == frame.width() && document->viewportHeight() == frame.height();
    });
    mainThread.stop();
    loop.setTaskTiming(false);
    longestMs = std::max(longestMs, loop.taskStatistics().longestSeconds * 1000);
    if (!laidOut) {
      state.SkipWithError("the page was not laid out at the new size");
      break;
    }
  }
  ThreadBench::close(*thread);
  const std::string what = "thread page of " + std::to_string(bench.page().size() / 1024) + " KB, its web view " +
                           (otherWidth ? "changing width" : "changing height as the bars hide and show");
  vorn::bench::reportAgainstGoal(state, what + ", the main thread", mainThread.perPartMs(), "ms", "of CPU a change", 0,
                                 "main_thread_cpu_ms");
  vorn::bench::reportAgainstGoal(state, what + ", the longest main-loop task", longestMs, "ms", "(thread CPU)",
                                 kLongestTaskGoalMs, "longest_main_task_ms");
}
BENCHMARK(ThreadPageFrameChange)
    ->Args({50, 0})->Args({200, 0})->Args({400, 0})->Args({400, 1})
    ->Unit(benchmark::kMillisecond);

// What the main loop does with a laid-out page of floors, each timed alone on
// the thread's CPU: a tap at the page's end as the web view answers it (the
// links hit-tested, then the fields, which a tap on plain text takes wholly),
// a screen (320 x 568 at twice the scale) painted at the middle of the page,
// and the page freed, which a web view leaves to a worker (no goal). Each page
// comes to the main loop as a web view hands it over: parsed, laid out, and
// its top's text prepared on a worker (the fonts opened, the glyphs made),
// untimed; so the first sample is a page's first paint in a running app, not
// the process's first text ever.
void ThreadPageOnTheMainLoop(benchmark::State& state) {
  const std::string page = longThreadPage(static_cast<std::size_t>(state.range(0)) * 1024);
  const std::string address = "http://127.0.0.1/bbs/bbs_iphone_5.php?tid=2001&p=1";
  vorn::bench::ThreadCpu hitTest, paint, release;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
  for (auto _ : state) {
    state.PauseTiming();
    auto document = platform::HtmlDocument::parse(page, address);
    document->layout(320, 568);
    const auto links = document->links();
    // The last floor's name, above its reply link: no link, no field there.
    const platform::Point tapped =
        links.empty() ? platform::Point{} : platform::Point{20, links.back().frame.minY() - 40};
    const double middle = document->contentSize().height / 2;
    std::thread([&] { platform::render::prepareHtmlText(*document, {0, 0, 320, 568}, 2); }).join();
    state.ResumeTiming();

    hitTest.start();
    if (!document->linkAt(tapped)) benchmark::DoNotOptimize(document->textFieldAt(tapped));
    hitTest.stop();

    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    cairo_translate(cr, 0, -middle);
    paint.start();
    {
      platform::render::PaintContext context{cr, 0, 2};
      platform::render::HtmlCairoCanvas canvas(context);
      document->draw(canvas, {0, middle, 320, 568});
    }
    cairo_surface_flush(surface);
    paint.stop();
    cairo_destroy(cr);

    release.start();
    document.reset();
    release.stop();
  }
  cairo_surface_destroy(surface);
  const std::string what = "thread page of " + std::to_string(page.size() / 1024) + " KB";
  vorn::bench::reportAgainstGoal(state, what + ", a tap on text at its end hit-tested", hitTest.perPartMs(), "ms",
                                 "(thread CPU)", kLongestTaskGoalMs, "hit_test_ms");
  vorn::bench::reportAgainstGoal(state, what + ", a screen painted at its middle", paint.perPartMs(), "ms",
                                 "(thread CPU)", kLongestTaskGoalMs, "paint_ms");
  vorn::bench::reportAgainstGoal(state, what + ", freed (a web view frees it on a worker)", release.perPartMs(), "ms",
                                 "(thread CPU)", 0, "release_ms");
}
BENCHMARK(ThreadPageOnTheMainLoop)->Arg(50)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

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
