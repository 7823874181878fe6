// The series search of the car section: one keystroke (the search runs on the
// main thread at every change of the field) over a table of 5,000 series,
// once for texts the main statement finds and once for a text that matches
// nothing, so that both fallbacks read the whole table again.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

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

constexpr int kSeries = 5000;

// The working copy of the table: 5,000 series under 100 brands, a few of them
// hot-car copies, named like the portal's.
void setUpHome() {
  static bool done = false;
  if (done) return;
  done = true;
  vorn::bench::enterBenchHome("car-search");
  vorn::AppDelegate::setSharedAppDelegate(std::make_shared<vorn::VornAppDelegate>());

  const std::string path = vorn::DatabaseQuery::workingCopyPath();
  vorn::DatabaseQuery::opendatabase(path);
  auto db = platform::SqliteDatabase::open(path, platform::SqliteDatabase::Access::ReadWriteCreate);
  db->execute("BEGIN");
  auto insert = db->prepare(
      "INSERT INTO BrandTable(SERIESNAME, SERIESID, QUANPIN, JIANPIN, BRANDNAME, PINPAINAME) VALUES(?,?,?,?,?,?)");
  const char* names[] = {"速腾", "迈腾", "帕萨特", "途观L", "宝来", "朗逸", "高尔夫", "凌渡", "途昂", "探岳"};
  const char* pinyin[] = {"SUTENG", "MAITENG", "PASATE", "TUGUANL", "BAOLAI", "LANGYI", "GAOERFU", "LINGDU", "TUANG", "TANYUE"};
  const char* initials[] = {"st", "mt", "pst", "tgL", "bl", "ly", "gef", "ld", "ta", "ty"};
  for (int i = 0; i < kSeries; ++i) {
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

std::shared_ptr<vorn::CarSearchView> overlay() {
  setUpHome();
  return vorn::CarSearchView::initWithFrame({0, 0, 320, 548});
}

void SearchKeystroke(benchmark::State& state) {
  auto search = overlay();
  const std::string typed[] = {"p", "pa", "pas", "pasate1"};
  std::size_t i = 0;
  for (auto _ : state) {
    search->searchField()->setText(typed[i++ % 4]);
    search->doTextFieldValueChanged();
    benchmark::DoNotOptimize(search->tablecolumn());
  }
}
BENCHMARK(SearchKeystroke)->Unit(benchmark::kMillisecond);

void SearchKeystrokeThroughBothFallbacks(benchmark::State& state) {
  auto search = overlay();
  for (auto _ : state) {
    search->searchField()->setText("qqq 2016款 zz");
    search->doTextFieldValueChanged();
    benchmark::DoNotOptimize(search->tablecolumn());
  }
}
BENCHMARK(SearchKeystrokeThroughBothFallbacks)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
