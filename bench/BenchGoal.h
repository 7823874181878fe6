#pragma once
// What the benches share to report against a goal: the calling thread's CPU
// time (what the main thread itself spends, whatever else the machine runs),
// and one line that puts a figure beside its goal, so every bench reads the
// same way:
//
//   series search: a key that matches, 50000 series: 0.41 ms a key on the thread's CPU (goal: under 2 ms) met
//
// Google Benchmark runs a bench more than once while it settles on a count;
// the last line printed for a bench is its figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace vorn::bench {

// The CPU time the calling thread has used, in milliseconds.
inline double threadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Sums the thread's CPU over the timed parts of a loop.
class ThreadCpu {
 public:
  void start() { startedMs_ = threadCpuMs(); }
  void stop() {
    totalMs_ += threadCpuMs() - startedMs_;
    ++parts_;
  }
  double totalMs() const { return totalMs_; }
  // The mean of one timed part.
  double perPartMs() const { return parts_ ? totalMs_ / static_cast<double>(parts_) : 0; }

 private:
  double startedMs_ = 0;
  double totalMs_ = 0;
  long parts_ = 0;
};

// The middle of `samples` (the upper one of an even count), 0 for none.
inline double medianOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? 0.0 : samples[samples.size() / 2];
}

// Prints "WHAT: FIGURE UNIT EACH (goal: under GOAL UNIT) met|MISSED"; a goal
// of 0 or less means the figure is only reported. For a figure a program
// measures outside a benchmark's loop.
inline void printAgainstGoal(const std::string& what, double figure, const char* unit, const char* each,
                             double goal) {
  if (goal > 0) {
    std::printf("%s: %.3f %s %s (goal: under %g %s) %s\n", what.c_str(), figure, unit, each, goal, unit,
                figure < goal ? "met" : "MISSED");
  } else {
    std::printf("%s: %.3f %s %s (no goal)\n", what.c_str(), figure, unit, each);
  }
  std::fflush(stdout);
}

// The same line from inside a benchmark, which also keeps the figure as the
// bench's counter `counter` (and the goal as `counter`_goal). A bench that
// stopped with an error measured nothing: its goal is missed, whatever
// figure it has.
inline void reportAgainstGoal(benchmark::State& state, const std::string& what, double figure, const char* unit,
                              const char* each, double goal, const char* counter) {
  state.counters[counter] = figure;
  if (goal > 0) state.counters[std::string(counter) + "_goal"] = goal;
  if (state.error_occurred()) {
    std::printf("%s: nothing measured, the bench failed (goal: under %g %s) MISSED\n", what.c_str(), goal, unit);
    std::fflush(stdout);
    return;
  }
  printAgainstGoal(what, figure, unit, each, goal);
}

}  // namespace vorn::bench
