// A title of 1 MB from the portal placed in a list row's label: measured,
// laid out and its shown lines taken, as a row does when it is placed. The
// label lays out only what its lines can show, so this costs about what a
// short title costs. Goal: under 8 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchGoal.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace {

using namespace platform;

constexpr double kGoalMs = 8;

std::string megabyteTitle() {
  const std::string piece = "\xE6\xB2\x83\xE6\x81\xA9\xE6\xB1\xBD\xE8\xBD\xA6 new model 2027, ";  // 沃恩汽车
  std::string title;
  while (title.size() < (1u << 20)) title += piece;
  return title;
}

void BM_MegabyteTitlePlacedInATwoLineLabel(benchmark::State& state) {
  const std::string title = megabyteTitle();
  std::vector<double> ms;
  for (auto _ : state) {
    vorn::bench::ThreadCpu cpu;
    cpu.start();
    auto label = Label::create({10, 10, 300, 40});
    label->setFont(Font::systemFont(15));
    label->setNumberOfLines(2);
    label->setText(title);
    const Size fits = label->sizeThatFits({300, 0});
    label->setFrame({10, 10, 300, fits.height});
    benchmark::DoNotOptimize(label->textRectForBounds(label->bounds(), 2));
    benchmark::DoNotOptimize(label->displayedLines());
    benchmark::DoNotOptimize(TextMetrics::sizeOfText(title, label->font(), {300, 5000}, LineBreakMode::WordWrap));
    cpu.stop();
    ms.push_back(cpu.totalMs());
  }
  vorn::bench::reportAgainstGoal(state, "a megabyte title placed in a two-line label", vorn::bench::medianOf(ms), "ms",
                                 "on the thread's CPU (median)", kGoalMs, "label_ms");
}
BENCHMARK(BM_MegabyteTitlePlacedInATwoLineLabel)->Unit(benchmark::kMillisecond);

void BM_MegabyteTitleInAOneLineLabel(benchmark::State& state) {
  const std::string title = megabyteTitle();
  std::vector<double> ms;
  for (auto _ : state) {
    vorn::bench::ThreadCpu cpu;
    cpu.start();
    auto label = Label::create({10, 10, 300, 20});
    label->setFont(Font::systemFont(15));
    label->setLineBreakMode(LineBreakMode::TruncateTail);
    label->setText(title);
    benchmark::DoNotOptimize(label->sizeThatFits({300, 0}));
    benchmark::DoNotOptimize(label->displayedLines());
    cpu.stop();
    ms.push_back(cpu.totalMs());
  }
  vorn::bench::reportAgainstGoal(state, "a megabyte title in a one-line label", vorn::bench::medianOf(ms), "ms",
                                 "on the thread's CPU (median)", kGoalMs, "label_ms");
}
BENCHMARK(BM_MegabyteTitleInAOneLineLabel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
