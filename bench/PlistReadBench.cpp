// Reading property lists of 1,000, 10,000 and 100,000 items: an array of
// small dictionaries (the shape of the board directory and the read marks) and
// one dictionary of as many keys, both binary as the client writes them. The
// figure is the thread's CPU time per item read; reading is linear when it
// stays flat from the smallest list to the largest. Goal: under 2 µs an item
// at every size in a release build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"

namespace {

constexpr double kGoalMicrosPerItem = 2;

double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

platform::Bytes arrayOf(int n) {
  platform::Value items = platform::Value::array();
  for (int i = 0; i < n; ++i) {
    items.push_back(platform::Value{{"fid", std::to_string(10000 + i)}, {"name", "版块" + std::to_string(i)}});
  }
  return *platform::serializePlist(items, platform::PlistFormat::Binary);
}

platform::Bytes dictionaryOf(int n) {
  platform::Value marks = platform::Value::object();
  for (int i = 0; i < n; ++i) marks["news" + std::to_string(i)] = i;
  return *platform::serializePlist(marks, platform::PlistFormat::Binary);
}

void report(benchmark::State& state, const char* what, const platform::Bytes& bytes) {
  const auto items = static_cast<double>(state.range(0));
  double cpu = 0;
  long reads = 0;
  for (auto _ : state) {
    const double start = threadCpuMs();
    auto value = platform::parsePlist(bytes);
    cpu += threadCpuMs() - start;
    if (!value || value->size() != static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("the list did not read whole");
      return;
    }
    benchmark::DoNotOptimize(value);
    ++reads;
  }
  const double perItemUs = cpu / static_cast<double>(reads) / items * 1000;
  state.counters["cpu_us_per_item"] = perItemUs;
  std::printf("property list: %s of %.0f items, %.3f ms a read on the thread's CPU, %.3f µs an item "
              "(goal: under %.0f µs an item at every size)\n",
              what, items, cpu / static_cast<double>(reads), perItemUs, kGoalMicrosPerItem);
}

void ArrayOfDictionaries(benchmark::State& state) {
  report(state, "an array", arrayOf(static_cast<int>(state.range(0))));
}

void DictionaryOfNumbers(benchmark::State& state) {
  report(state, "a dictionary", dictionaryOf(static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(ArrayOfDictionaries)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DictionaryOfNumbers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
