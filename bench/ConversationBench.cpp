// A conversation on the frame budget, timed by the main thread's CPU:
// - measuring 1,000 messages of mixed lengths for their row heights, as a long
//   conversation's first reload does (goal: under 8 ms, one frame);
// - 200 bubbles bound, reloaded and scrolled to the foot (goal: under 8 ms);
// - a message sent in a conversation of 20,000 bubbles: the page adds the one
//   row, measuring and binding only it and the rows in view, and scrolls to the
//   foot (goal: under 8 ms, as for any main-loop task); reported as the median
//   and as the slowest send, the first of which is the cold one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "LargeAnswerBench.h"
#include "application/VornAppDelegate.h"
#include "messages/MessageContentCell.h"
#include "messages/MessageContentCellModel.h"
#include "messages/MessageContentController2.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

namespace {

using platform::Value;

constexpr double kFrameGoalMs = 8;
constexpr int kLongConversation = 20000;

// The length cycles with n % 7, from no added clause to six: message 7 is the bare opening,
// message 9 carries two clauses. The number in front keeps every text distinct.
std::string messageText(int n) {
  std::string text = "第" + std::to_string(n) + "条消息";
  for (int i = 0; i < n % 7; ++i) text += "，周末一起去川西自驾吗？路上风景很好";
  return text;
}

// The date falls by 60 for each n, so message 0 is the newest and a list built by counting up runs
// from new to old. Even numbers get type "1", odd ones "2", which alternates the two kinds down
// the list.
Value message(int n) {
  return Value{{"date", std::to_string(1796860800 - 60 * n)}, {"type", n % 2 == 0 ? "1" : "2"},
               {"msgContent", messageText(n)}, {"ptid", std::to_string(n)}};
}

// Takes its own copy, since sorting would reorder the caller's samples. With an even count it
// returns the upper of the two middle values: of 10 samples, the sixth smallest. No samples give
// 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void HeightsOfAThousandMessages(benchmark::State& state) {
  vorn::bench::enterBenchHome("conversation");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  // The answer's records, as the page holds them before its reload.
  std::vector<Value> records;
  // Built ahead of the loop, so making the texts and records stays out of the measured time.
  for (int n = 0; n < 1000; ++n) records.push_back(message(n));
  std::vector<double> samples;
  for (auto _ : state) {
    // A new timer for each pass, so totalMs() holds that pass alone and can be stored as one
    // sample.
    vorn::bench::ThreadCpu cpu;
    cpu.start();
    double total = 0;
    // The model is made from its record inside the timed part, so each height includes that
    // conversion.
    for (const Value& record : records)
      total += vorn::MessageContentCell::heightForModel(
          *vorn::MessageContentCellModel::messageContentCellModelFromNSDictionary(record));
    // Keeps the sum in use; otherwise the compiler could drop work whose result nobody reads.
    benchmark::DoNotOptimize(total);
    cpu.stop();
    samples.push_back(cpu.totalMs());
  }
  vorn::bench::reportAgainstGoal(state, "conversation: heights of 1,000 messages", median(samples), "ms",
                                 "on the thread's CPU", kFrameGoalMs, "heights_ms");
}
BENCHMARK(HeightsOfAThousandMessages)->Unit(benchmark::kMillisecond);

// Holds no records: every call makes the message again from its row number, so the reload figure
// includes building records and models, for heights and cells alike.
class Bubbles : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  int numberOfRowsInSection(platform::TableView&, int) override { return 200; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& path) override {
    auto cell = std::dynamic_pointer_cast<vorn::MessageContentCell>(table.dequeueReusableCellWithIdentifier("CellIdentifier"));
    // Nothing to reuse, or a cell of another class, leaves the pointer null, and a new cell is
    // made under the same identifier.
    if (!cell) cell = vorn::MessageContentCell::initWithStyle(platform::TableViewCellStyle::Default, "CellIdentifier");
    // Bound on every call, because a reused cell may still show another row's message.
    cell->bindModel(vorn::MessageContentCellModel::messageContentCellModelFromNSDictionary(message(path.row)));
    return cell;
  }
  // Must measure the same message(path.row) that cellForRowAtIndexPath binds, or rows and bubbles
  // would disagree in height.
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
  std::vector<double> samples;
  for (auto _ : state) {
    vorn::bench::ThreadCpu cpu;
    cpu.start();
    table->reloadData();
    // Row 199 is the last of the 200 that numberOfRowsInSection reports; the two numbers have to
    // change together.
    table->scrollToRowAtIndexPath({0, 199}, platform::TableViewScrollPosition::Bottom, false);
    // Pending layout is done before the timer stops, so its cost falls in this sample.
    table->layoutIfNeeded();
    cpu.stop();
    samples.push_back(cpu.totalMs());
    // Work left on the loop is drained outside both clocks, so the next pass starts from an idle
    // loop.
    state.PauseTiming();
    platform::RunLoop::main().runUntilIdle();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(table->contentOffset().y);
  vorn::bench::reportAgainstGoal(state, "conversation: 200 bubbles reloaded and scrolled to the foot",
                                 median(samples), "ms", "on the thread's CPU", kFrameGoalMs, "reload_ms");
}
BENCHMARK(TwoHundredBubblesReloadedAndScrolledToTheFoot)->Unit(benchmark::kMillisecond);

std::string longConversation() {
  Value list = Value::array();
  for (int n = 0; n < kLongConversation; ++n) list.push_back(message(n));
  return platform::toJson(list);
}

void SendInAConversationOf20000Bubbles(benchmark::State& state) {
  vorn::bench::enterBenchHome("conversation");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  vorn::bench::largeAnswerPortal(vorn::kMsgContentByIdPath, longConversation);
  auto& loop = platform::RunLoop::main();
  auto page = std::make_shared<vorn::MessageContentController2>();
  page->setMsgId("5001");
  page->setUsername("江南小周");
  page->view()->setFrame({0, 0, 320, 568});
  page->view()->layoutIfNeeded();
  // The page is loaded once, before the timing loop. The wait may also end at its limit, so the
  // size is checked again below, and a short conversation ends the benchmark before any send is
  // timed.
  loop.runUntil([&] { return page->datasource().size() >= kLongConversation; }, 30);
  loop.settle(10);
  if (page->datasource().size() < kLongConversation) {
    state.SkipWithError("the conversation did not arrive");
    return;
  }
  std::vector<double> samples;
  // Gives each message its own text ("收到，周六见0", then 1, and so on). The same page serves every
  // pass, so the conversation carries over from one send to the next.
  int sent = 0;
  for (auto _ : state) {
    vorn::bench::ThreadCpu cpu;
    page->bottomView()->setCommentStr("收到，周六见" + std::to_string(sent++));
    // The timer starts and stops inside the task, leaving out the cost of asOneTask around it. The
    // lambda captures by reference and cpu is read straight afterwards, so it has to have run by
    // the time asOneTask returns.
    vorn::bench::asOneTask(loop, page->view(), [&] {
      cpu.start();
      page->sendButtonClicked(*page->bottomView(), *page->refreshButton());
      page->view()->layoutIfNeeded();
      cpu.stop();
    });
    samples.push_back(cpu.totalMs());
    state.PauseTiming();
    // What the send left running finishes here, untimed, so it doesn't leak into the next sample.
    loop.settle(10);
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(page->datasource().size());
  vorn::bench::reportAgainstGoal(state, "conversation of 20,000 bubbles: a message sent", median(samples), "ms",
                                 "on the thread's CPU", kFrameGoalMs, "send_ms");
  // Dereferencing max_element needs at least one sample; the fixed count of ten passes provides
  // it, and a failed load has returned earlier.
  vorn::bench::reportAgainstGoal(state, "conversation of 20,000 bubbles: the slowest send, the first included",
                                 *std::max_element(samples.begin(), samples.end()), "ms", "on the thread's CPU",
                                 kFrameGoalMs, "slowest_send_ms");
}
// With a fixed count the library doesn't call the function repeatedly to find one, which would
// load the 20,000 messages again each time.
BENCHMARK(SendInAConversationOf20000Bubbles)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
