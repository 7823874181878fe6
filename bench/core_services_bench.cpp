// Time per item of the pinyin conversion of a board list and of the response
// cache's key computation, on the thread's CPU, each printed beside its goal:
// - a board's initials and pinyin: the forum list is spelled board by board
//   when it changes (on a worker) and where the board list reads it; goal:
//   under 2 us a board, so that a list of 1,000 boards is spelled within 2 ms;
// - a list request's cache key, made on the main loop for every request that
//   reads or writes the store; goal: under 2 us a key, under 1 % of what a
//   loopback request costs (HttpLayerBench: some 250 us).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchGoal.h"
#include "core/ConversionData.h"
#include "net/Vorn5APIClient.h"

namespace {

constexpr double kPinyinGoalUs = 2;
constexpr double kCacheKeyGoalUs = 2;

std::vector<std::string> boardNames(std::size_t count) {
  const char* brands[] = {"奥迪", "宝马", "奔驰", "大众", "丰田", "本田", "长安", "吉利", "厦门", "比亚迪"};
  const char* kinds[] = {"A4L论坛", "3系车友会", "C级论坛", "迈腾用车养车", "凯美瑞自驾游", "雅阁摄影天地"};
  std::vector<std::string> names;
  for (std::size_t i = 0; i < count; ++i) names.push_back(std::string(brands[i % 10]) + kinds[i % 6]);
  return names;
}

void PinyinOfBoardList(benchmark::State& state) {
  const auto names = boardNames(1000);
  // A process's first list loads the GB18030 converter and pages in the
  // tables its characters use: once a process, and in the app on the worker
  // that stores the forum list at its start. Reported on its own; the goal is
  // a board's share of a list the screens convert later.
  static const bool loaded = [&] {
    const double before = vorn::bench::threadCpuMs();
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(vorn::ConversionData::to_Shouzimu(name));
      benchmark::DoNotOptimize(vorn::ConversionData::pinyinFromChiniseString(name));
    }
    vorn::bench::printAgainstGoal("pinyin: a process's first list of 1000 boards, the converter loaded",
                                  vorn::bench::threadCpuMs() - before, "ms", "on the thread's CPU", 0);
    return true;
  }();
  (void)loaded;
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    cpu.start();
    for (const std::string& name : names) {
      benchmark::DoNotOptimize(vorn::ConversionData::to_Shouzimu(name));
      benchmark::DoNotOptimize(vorn::ConversionData::pinyinFromChiniseString(name));
    }
    cpu.stop();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(names.size()));
  vorn::bench::reportAgainstGoal(state, "a board's initials and pinyin, a list of 1000 boards",
                                 cpu.perPartMs() * 1000 / static_cast<double>(names.size()), "us",
                                 "a board on the thread's CPU", kPinyinGoalUs, "cpu_us_per_board");
}
BENCHMARK(PinyinOfBoardList)->Unit(benchmark::kMicrosecond);

void CacheKeyOfListRequest(benchmark::State& state) {
  platform::Value parameters = platform::dictionary();
  parameters["type"] = "1";
  parameters["limit"] = "20";
  parameters["offset"] = "40";
  parameters["ver"] = "5.1.0";
  parameters["cityId"] = "475";
  const std::string url = "http://127.0.0.1:8080/cms/interface/5.0/getNewsList.php";
  const bool typed = state.range(0) != 0;
  constexpr int kKeysPerPart = 100;
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    cpu.start();
    for (int i = 0; i < kKeysPerPart; ++i)
      benchmark::DoNotOptimize(vorn::Vorn5APIClient::cacheKey(url, parameters, typed));
    cpu.stop();
  }
  state.SetItemsProcessed(state.iterations() * kKeysPerPart);
  vorn::bench::reportAgainstGoal(state,
                                 std::string("a list request's cache key, ") + (typed ? "typed" : "untyped") + " form",
                                 cpu.perPartMs() * 1000 / kKeysPerPart, "us", "a key on the thread's CPU",
                                 kCacheKeyGoalUs, "cpu_us_per_key");
}
BENCHMARK(CacheKeyOfListRequest)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
