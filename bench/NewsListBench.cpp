// The news list's layout: placing one page of ten picture cards into the two
// columns (each card built, measured and placed), and one pass of the
// in-view check over 200 placed cards, which loads the pictures of the cards
// on screen and lets the others go.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "news/NewsViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ScrollView.h"

namespace {

void setUpHome() {
  static bool done = false;
  if (done) return;
  done = true;
  vorn::bench::enterBenchHome("newslist");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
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

void PlacePageOfTenCards(benchmark::State& state) {
  setUpHome();
  const platform::Value page = pageOfCards(0);
  for (auto _ : state) {
    state.PauseTiming();
    auto screen = newsScreen();
    state.ResumeTiming();
    screen->placeCards(page);
    benchmark::DoNotOptimize(screen->cellArray().size());
    state.PauseTiming();
    screen.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(PlacePageOfTenCards)->Unit(benchmark::kMicrosecond);

void ShowRectOverTwoHundredCards(benchmark::State& state) {
  setUpHome();
  auto screen = newsScreen();
  for (int page = 0; page < 20; ++page) screen->placeCards(pageOfCards(page));
  auto list = screen->contentScrollView();
  const double far = list->contentSize().height / 2;
  bool down = false;
  for (auto _ : state) {
    // Alternate between the top and the middle, so cards come into view and leave it.
    list->setContentOffset({0, down ? far : 0});
    down = !down;
    screen->setShowRect();
  }
  state.counters["cards"] = static_cast<double>(screen->cellArray().size());
}
BENCHMARK(ShowRectOverTwoHundredCards)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
