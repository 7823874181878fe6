// A conversation on the frame budget: measuring 1,000 messages of mixed
// lengths for their row heights (the page builds a model for every height it
// is asked), and 200 bubbles bound, reloaded and scrolled to the foot. Goal:
// no main-loop task over 8 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "messages/MessageContentCell.h"
#include "messages/MessageContentCellModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

namespace {

using platform::Value;

std::string messageText(int n) {
  std::string text = "第" + std::to_string(n) + "条消息";
  for (int i = 0; i < n % 7; ++i) text += "，周末一起去川西自驾吗？路上风景很好";
  return text;
}

Value message(int n) {
  return Value{{"date", std::to_string(1796860800 - 60 * n)}, {"type", n % 2 == 0 ? "1" : "2"},
               {"msgContent", messageText(n)}, {"ptid", std::to_string(n)}};
}

void HeightsOfAThousandMessages(benchmark::State& state) {
  vorn::bench::enterBenchHome("conversation");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  for (auto _ : state) {
    double total = 0;
    for (int n = 0; n < 1000; ++n)
      total += vorn::MessageContentCell::heightForModel(
          *vorn::MessageContentCellModel::messageContentCellModelFromNSDictionary(message(n)));
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(HeightsOfAThousandMessages)->Unit(benchmark::kMillisecond);

class Bubbles : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  int numberOfRowsInSection(platform::TableView&, int) override { return 200; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override {
    auto cell = std::dynamic_pointer_cast<vorn::MessageContentCell>(table.dequeueReusableCellWithIdentifier("CellIdentifier"));
    if (!cell) cell = vorn::MessageContentCell::initWithStyle(platform::TableViewCellStyle::Default, "CellIdentifier");
    cell->bindModel(vorn::MessageContentCellModel::messageContentCellModelFromNSDictionary(message(path.row)));
    return cell;
  }
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override {
    return vorn::MessageContentCell::heightForModel(
        *vorn::MessageContentCellModel::messageContentCellModelFromNSDictionary(message(path.row)));
  }
};

void TwoHundredBubblesReloadedAndScrolledToTheFoot(benchmark::State& state) {
  vorn::bench::enterBenchHome("conversation");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  auto bubbles = std::make_shared<Bubbles>();
  auto table = platform::TableView::create({0, 50, 320, 447});
  table->setDataSource(bubbles);
  table->setDelegate(bubbles);
  for (auto _ : state) {
    table->reloadData();
    table->scrollToRowAtIndexPath({0, 199}, platform::TableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    state.PauseTiming();
    platform::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(table->contentOffset().y);
}
BENCHMARK(TwoHundredBubblesReloadedAndScrolledToTheFoot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
