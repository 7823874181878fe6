// The series search of the car section: one keystroke (the search runs on the
// main thread at every change of the field) over tables of 5,000 and 50,000
// series, once for texts the main statement finds and once for a text that
// matches nothing, so that both fallbacks read the whole table again. Timed
// by the main thread's CPU. Goal: under 2 ms a key at 50,000 series, match or
// no match, in a release build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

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

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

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

void keystrokes(benchmark::State& state, const char* what, std::initializer_list<const char*> typed) {
  const int series = static_cast<int>(state.range(0));
  auto search = overlay(series);
  const std::vector<const char*> texts(typed);
  std::size_t i = 0;
  double cpu = 0;
  long keys = 0;
  for (auto _ : state) {
    search->searchField()->setText(texts[i++ % texts.size()]);
    const double start = threadCpuMs();
    search->doTextFieldValueChanged();
    cpu += threadCpuMs() - start;
    benchmark::DoNotOptimize(search->tablecolumn());
    ++keys;
  }
  state.counters["cpu_ms_per_key"] = cpu / static_cast<double>(keys);
  std::printf("series search: %s over %d series, %.3f ms a key on the main thread's CPU (goal: under %.0f ms)\n",
              what, series, cpu / static_cast<double>(keys), kGoalMs);
}

void SearchKeystroke(benchmark::State& state) {
  keystrokes(state, "a key that matches", {"p", "pa", "pas", "pasate1"});
}
BENCHMARK(SearchKeystroke)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void SearchKeystrokeThroughBothFallbacks(benchmark::State& state) {
  keystrokes(state, "a key that matches nothing (both fallbacks)", {"qqq 2016款 zz"});
}
BENCHMARK(SearchKeystrokeThroughBothFallbacks)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
