// Reading property lists of 1,000, 10,000 and 100,000 items: an array of
// small dictionaries (the shape of the board directory and the read marks) and
// one dictionary of as many keys, both binary as the client writes them. The
// figure is the thread's CPU time per item read; reading is linear when it
// stays flat from the smallest list to the largest. Goals: under 2 µs an item
// at every size, and at 10,000 and 100,000 items under 3 times the cost an
// item of 1,000 (a read by index, quadratic, took about a hundred times more
// an item at each tenfold size), in a release build.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "BenchGoal.h"

#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"

namespace {

constexpr double kGoalMicrosPerItem = 2;
constexpr double kGoalGrowth = 3;
constexpr int kSmallest = 1000;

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
  vorn::bench::ThreadCpu cpu;
  for (auto _ : state) {
    cpu.start();
    auto value = platform::parsePlist(bytes);
    cpu.stop();
    if (!value || value->size() != static_cast<std::size_t>(state.range(0))) {
      state.SkipWithError("the list did not read whole");
      return;
    }
    benchmark::DoNotOptimize(value);
  }
  const double perItemUs = cpu.perPartMs() / items * 1000;
  const std::string label = std::string("property list: ") + what + " of " + std::to_string(state.range(0)) + " items";
  vorn::bench::reportAgainstGoal(state, label, perItemUs, "µs", "an item on the thread's CPU", kGoalMicrosPerItem,
                                 "cpu_us_per_item");
  // The cost an item at the smallest size, by what was read.
  static std::map<std::string, double> smallest;
  if (state.range(0) == kSmallest) {
    smallest[what] = perItemUs;
  } else if (smallest.count(what) && smallest[what] > 0) {
    vorn::bench::reportAgainstGoal(state, label + ", an item over one of " + std::to_string(kSmallest),
                                   perItemUs / smallest[what], "times", "the cost", kGoalGrowth, "growth");
  }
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
