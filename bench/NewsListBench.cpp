// The news list, timed by the thread's CPU (a loaded machine neither fails
// nor flatters it), each figure printed beside its goal:
// - one frame of the list drawn with 30, 210 and 1,010 cards loaded, scrolled
//   to the middle. Goal: under 2 ms a frame at every size (only the cards in
//   sight are drawn, so the cost stays flat as the list grows);
// - placing one page of ten cards into the two columns (each card built,
//   measured and placed, its title coloured by the read marks);
// - one pass of the in-view check over 200 placed cards, which loads the
//   pictures of the cards on screen and lets the others go.
// The frame and the placing run with no read marks and with the full history
// of 500: a page costs the same either way (within 10 %, round by round).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "news/NewsViewController.h"
#include "platform/foundation/Value.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

namespace {

constexpr double kFrameGoalMs = 2;
constexpr double kPassGoalMs = 8;  // one frame at 120 Hz
constexpr double kMarksGoalPercent = 10;
constexpr int kFullReadHistory = 500;
constexpr int kPagesARound = 20;

using vorn::bench::threadCpuMs;

void setUpHome() {
  static bool done = false;
  if (done) return;
  done = true;
  vorn::bench::enterBenchHome("newslist");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
}

// The read-mark history: `marks` article ids, every other one a card's of
// the first pages, the rest of articles never shown. Written through the
// store as opening articles does.
void useReadMarks(int marks) {
  static int written = -1;
  if (written == marks) return;
  written = marks;
  auto delegate = vorn::AppDelegate::sharedAppDelegate();
  // The store keeps the newest 500: old marks fall out as new ones come.
  for (int i = 0; i < kFullReadHistory; ++i) {
    const bool kept = i >= kFullReadHistory - marks;
    const std::string id = kept ? std::to_string(i % 2 ? 1000000 + i : 9000000 + i) : "none-" + std::to_string(i);
    delegate->saveNewsIDHistory(vorn::kNewsIDHistoryFile, platform::Value(id));
  }
}

// Ten article records of varied picture heights, as the latest channel sends them.
platform::Value pageOfCards(int page) {
  platform::Value records = platform::Value::array();
  for (int i = 0; i < 10; ++i) {
    const int n = page * 10 + i;
    platform::Value record = platform::Value::object();
    record["newsId"] = std::to_string(1000000 + n);
    record["newsLink"] = "http://127.0.0.1:9/cms/interface/5.0/iPhone_news.php?type=ios&id=" + std::to_string(n);
    record["typeid"] = "1";
    record["newsTitle"] = "沃恩轿跑2027款上市 售价16.98万起 第" + std::to_string(n) + "篇";
    record["createDate"] = "1796871600";
    record["comment"] = std::to_string(n * 997 % 150000);
    record["img_h_small"] = std::to_string(80 + (n * 37) % 120);
    record["newsImg_big"] = "http://127.0.0.1:9/pic/280x200/news-" + std::to_string(n) + ".jpg";
    records.push_back(record);
  }
  return records;
}

std::shared_ptr<vorn::NewsViewController> newsScreen() {
  auto screen = std::make_shared<vorn::NewsViewController>();
  screen->view();
  return screen;
}

// A frame of the list with `cards` cards loaded (pages of ten), scrolled to
// the middle, so that most cards lie above or below the list's edges.
void NewsListFrame(benchmark::State& state) {
  setUpHome();
  const int cards = static_cast<int>(state.range(0));
  const int marks = static_cast<int>(state.range(1));
  useReadMarks(marks);
  platform::Screen::mainScreen().setHeight(568);
  auto window = platform::Window::create(platform::Screen::mainScreen().bounds());
  window->makeKeyAndVisible();
  auto screen = newsScreen();
  for (int page = 0; page * 10 < cards; ++page) screen->placeCards(pageOfCards(page));
  screen->view()->setFrame(window->bounds());
  window->addSubview(screen->view());
  auto list = screen->contentScrollView();
  list->setContentOffset({0, (list->contentSize().height - list->bounds().height()) / 2});
  platform::render::Bitmap picture;
  platform::render::renderScreenInto(picture);  // fonts and pictures loaded once
  double cpu = 0;
  long frames = 0;
  for (auto _ : state) {
    const double start = threadCpuMs();
    platform::render::renderScreenInto(picture);
    cpu += threadCpuMs() - start;
    benchmark::DoNotOptimize(picture.data());
    ++frames;
  }
  const double frameMs = cpu / static_cast<double>(frames);
  state.counters["views_painted"] = static_cast<double>(platform::render::viewsPaintedInLastPicture());
  vorn::bench::reportAgainstGoal(state,
                                 "news list: a frame, " + std::to_string(screen->cellArray().size()) + " cards, " +
                                     std::to_string(marks) + " marks",
                                 frameMs, "ms", "on the thread's CPU (mean)", kFrameGoalMs, "cpu_ms_per_frame");
  platform::Application::sharedApplication().reset();
}
BENCHMARK(NewsListFrame)
    ->ArgsProduct({{30, 210, 1010}, {0, kFullReadHistory}})
    ->ArgNames({"cards", "marks"})
    ->Unit(benchmark::kMillisecond);

// Pages placed in rounds, with no read marks and with the full history in
// turn, so that both meet the machine alike; each round's cost with the marks
// over its cost without them.
void PlacePageOfTenCards(benchmark::State& state) {
  setUpHome();
  const platform::Value page = pageOfCards(0);
  auto timedPages = [&](int marks) {
    state.PauseTiming();
    useReadMarks(marks);
    vorn::bench::ThreadCpu cpu;
    for (int n = 0; n < kPagesARound; ++n) {
      auto screen = newsScreen();
      cpu.start();
      screen->placeCards(page);
      cpu.stop();
      benchmark::DoNotOptimize(screen->cellArray().size());
    }
    state.ResumeTiming();
    return cpu.perPartMs();
  };
  std::vector<double> none, full, over;
  for (auto _ : state) {
    none.push_back(timedPages(0));
    full.push_back(timedPages(kFullReadHistory));
    over.push_back((full.back() / none.back() - 1) * 100);
  }
  const std::string label = "news list: a page of ten cards placed, ";
  vorn::bench::printAgainstGoal(label + "0 read marks", vorn::bench::medianOf(none), "ms",
                                "a page on the main thread's CPU (median)", 0);
  vorn::bench::printAgainstGoal(label + std::to_string(kFullReadHistory) + " read marks",
                                vorn::bench::medianOf(full), "ms", "a page on the main thread's CPU (median)", 0);
  vorn::bench::reportAgainstGoal(state, label + std::to_string(kFullReadHistory) + " read marks over none, by round",
                                 vorn::bench::medianOf(over), "%", "more (median)", kMarksGoalPercent,
                                 "percent_over_no_marks");
}
BENCHMARK(PlacePageOfTenCards)->Iterations(31)->Unit(benchmark::kMillisecond);

void ShowRectOverTwoHundredCards(benchmark::State& state) {
  setUpHome();
  useReadMarks(0);
  auto screen = newsScreen();
  for (int page = 0; page < 20; ++page) screen->placeCards(pageOfCards(page));
  auto list = screen->contentScrollView();
  const double far = list->contentSize().height / 2;
  bool down = false;
  double cpu = 0;
  long passes = 0;
  for (auto _ : state) {
    // Alternate between the top and the middle, so cards come into view and leave it.
    const double start = threadCpuMs();
    list->setContentOffset({0, down ? far : 0});
    down = !down;
    screen->setShowRect();
    cpu += threadCpuMs() - start;
    ++passes;
  }
  const double passMs = cpu / static_cast<double>(passes);
  state.counters["cards"] = static_cast<double>(screen->cellArray().size());
  vorn::bench::reportAgainstGoal(state, "news list: the in-view check over 200 cards", passMs, "ms",
                                 "a pass on the thread's CPU (mean)", kPassGoalMs, "cpu_ms_per_pass");
}
BENCHMARK(ShowRectOverTwoHundredCards)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
