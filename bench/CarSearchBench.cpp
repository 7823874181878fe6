// The series search of the car section: one keystroke (the search runs on the
// main thread at every change of the field) over tables of 500, 5,000 and
// 50,000 series, once for texts the search finds and once for a text that
// matches nothing, so that both fallbacks run too. The overlay reads the table
// into memory on a worker as it opens; the first key once that read has been
// handed over is timed on its own, and so is the handing over (goal: under
// 8 ms, one main-loop task), and a first key typed while the read is still
// under way, which does not wait for it (its wall time is reported beside a
// goal of 8 ms) and is answered as the table is handed over (goal: under
// 8 ms, one main-loop task). Timed by the main thread's CPU. Goal: under 2 ms
// a key at 50,000 series, match or no match, in a release build.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "application/VornAppDelegate.h"
#include "cars/series/CarSearchView.h"
#include "cars/series/DatabaseQuery.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TextField.h"

namespace {

constexpr double kGoalMs = 2;

// The working copy of the table: `series` series, 50 a brand, the first 50
// hot-car copies, named like the portal's.
void setUpHome(int series) {
  static int done = 0;
  if (done == series) return;
  done = series;
  static bool entered = false;
  if (!entered) {
    entered = true;
    vorn::bench::enterBenchHome("car-search");
    vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());
  }

  const std::string path = vorn::DatabaseQuery::workingCopyPath();
  vorn::DatabaseQuery::opendatabase(path);
  auto db = platform::SqliteDatabase::open(path, platform::SqliteDatabase::Access::ReadWriteCreate);
  db->execute("BEGIN");
  db->execute("DELETE FROM BrandTable");
  auto insert = db->prepare(
      "INSERT INTO BrandTable(SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME) VALUES(?,?,?,?,?,?)");
  const char* names[] = {"速腾", "迈腾", "帕萨特", "途观L", "宝来", "朗逸", "高尔夫", "凌渡", "途昂", "探岳"};
  const char* pinyin[] = {"SUTENG", "MAITENG", "PASATE", "TUGUANL", "BAOLAI", "LANGYI", "GAOERFU", "LINGDU", "TUANG", "TANYUE"};
  const char* initials[] = {"st", "mt", "pst", "tgL", "bl", "ly", "gef", "ld", "ta", "ty"};
  for (int i = 0; i < series; ++i) {
    const std::string n = std::to_string(i);
    const std::string brand = i < 50 ? "热门车" : "品牌" + std::to_string(i / 50);
    const std::string values[] = {names[i % 10] + n, std::to_string(10000 + i), pinyin[i % 10] + n,
                                  initials[i % 10] + n, brand + "汽车", brand};
    for (int v = 0; v < 6; ++v) insert->bindText(v + 1, values[v]);
    insert->step();
    insert->reset();
  }
  db->execute("COMMIT");
}

std::shared_ptr<vorn::CarSearchView> overlay(int series) {
  setUpHome(series);
  return vorn::CarSearchView::initWithFrame({0, 0, 320, 548});
}

void report(benchmark::State& state, const char* what, const vorn::bench::ThreadCpu& cpu) {
  vorn::bench::reportAgainstGoal(state,
                                 std::string("series search: ") + what + ", " +
                                     std::to_string(state.range(0)) + " series",
                                 cpu.perPartMs(), "ms", "a key on the main thread's CPU", kGoalMs, "cpu_ms_per_key");
}

// Keys typed into an overlay that has already taken its table.
void keystrokes(benchmark::State& state, const char* what, std::initializer_list<const char*> typed) {
  auto search = overlay(static_cast<int>(state.range(0)));
  // The table read as the overlay opens arrives before the first key.
  platform::waitForBackgroundWork();
  platform::RunLoop::main().runUntilIdle();
  const std::vector<const char*> texts(typed);
  search->searchField()->setText(texts.back());
  search->doTextFieldValueChanged();
  if (search->keyWaitsForTable() || !search->holdsTable()) state.SkipWithError("the table read on opening did not arrive");
  std::size_t i = 0;
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    search->searchField()->setText(texts[i++ % texts.size()]);
    cpu.start();
    search->doTextFieldValueChanged();
    cpu.stop();
    if (search->keyWaitsForTable()) state.SkipWithError("a key waited for a read");
    benchmark::DoNotOptimize(search->tablecolumn());
  }
  report(state, what, cpu);
}

void SearchKeystroke(benchmark::State& state) {
  keystrokes(state, "a key that matches", {"p", "pa", "pas", "pasate1"});
}
BENCHMARK(SearchKeystroke)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void SearchKeystrokeThroughBothFallbacks(benchmark::State& state) {
  keystrokes(state, "a key that matches nothing (both fallbacks)", {"qqq 2016款 zz"});
}
BENCHMARK(SearchKeystrokeThroughBothFallbacks)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The first key of a freshly opened overlay, once the table read on opening
// has been handed over on the main loop.
void SearchFirstKeystroke(benchmark::State& state) {
  vorn::bench::ThreadCpu cpu, handover;
  for (auto _ : state) {
    state.PauseTiming();
    auto search = overlay(static_cast<int>(state.range(0)));
    search->searchField()->setText("pasate1");
    platform::RunLoop::main().runUntilIdle();
    platform::waitForBackgroundWork();
    state.ResumeTiming();
    handover.start();
    platform::RunLoop::main().runUntilIdle();
    handover.stop();
    if (!search->holdsTable() || search->readingTable()) state.SkipWithError("the table read on opening did not arrive");
    cpu.start();
    search->doTextFieldValueChanged();
    cpu.stop();
    if (search->keyWaitsForTable() || search->tablecolumn() == 0) state.SkipWithError("the first key was not answered");
    benchmark::DoNotOptimize(search->tablecolumn());
  }
  report(state, "the first key, the table read on opening", cpu);
  vorn::bench::reportAgainstGoal(state,
                                 "series search: the table read on opening handed over, " +
                                     std::to_string(state.range(0)) + " series",
                                 handover.perPartMs(), "ms", "on the main thread's CPU", 8, "cpu_ms_handover");
}
BENCHMARK(SearchFirstKeystroke)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A first key typed as the overlay opens, while the table is read: the key
// itself, which does not wait for the read (its wall time shows whether it
// blocked the main loop), and the main-loop task that hands the table over
// and answers it.
void SearchFirstKeystrokeWhileTheTableIsRead(benchmark::State& state) {
  vorn::bench::ThreadCpu key, arrival;
  double wallMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    setUpHome(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    auto search = vorn::CarSearchView::initWithFrame({0, 0, 320, 548});
    search->searchField()->setText("pasate1");
    const auto started = std::chrono::steady_clock::now();
    key.start();
    search->doTextFieldValueChanged();
    key.stop();
    wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!search->keyWaitsForTable()) state.SkipWithError("the key did not find the read under way");
    state.PauseTiming();
    platform::waitForBackgroundWork();
    state.ResumeTiming();
    arrival.start();
    platform::RunLoop::main().runUntilIdle();
    arrival.stop();
    if (search->keyWaitsForTable() || search->tablecolumn() == 0) state.SkipWithError("the key was not answered");
    benchmark::DoNotOptimize(search->tablecolumn());
    state.PauseTiming();
    search.reset();
    state.ResumeTiming();
  }
  const std::string label = "series search: a first key typed as the overlay opens, " +
                            std::to_string(state.range(0)) + " series";
  vorn::bench::reportAgainstGoal(state, label, key.perPartMs(), "ms", "the key on the main thread's CPU", kGoalMs,
                                 "cpu_ms_early_key");
  vorn::bench::reportAgainstGoal(state, label, wallMs / static_cast<double>(state.iterations()), "ms",
                                 "the key, wall clock (the main loop blocked)", 8, "wall_ms_early_key");
  vorn::bench::reportAgainstGoal(state, label, arrival.perPartMs(), "ms",
                                 "the table handed over and the key answered, on the main thread's CPU", 8,
                                 "cpu_ms_early_key_answered");
}
BENCHMARK(SearchFirstKeystrokeWhileTheTableIsRead)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
