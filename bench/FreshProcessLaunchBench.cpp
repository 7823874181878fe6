// A launch as a person starts the app: a fresh `vorn` process for every
// sample, from exec to home drawn (a script: launch, settle, a screenshot of
// home), a returning user's home folder each time. The portal runs in a
// process of its own. Reported per sample by the client itself
// (VORN_LAUNCH_REPORT): the process's CPU time (loading libraries, fonts and
// data included) and the longest main-loop task, Application::launch() counted
// as one by its thread CPU, the loop's tasks by their real time. The medians
// are printed at the end beside their goals.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/PortalProcess.h"

namespace {

constexpr double kProcessCpuGoalMs = 60;
constexpr double kLongestTaskGoalMs = 8;

std::vector<double> processMs, longestMs;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs one fresh client to home; false when it could not run or report.
bool launchOnce(const std::string& portal, const std::filesystem::path& dir) {
  const auto home = dir / "home", out = dir / "out", report = dir / "report", script = dir / "home.vs";
  std::filesystem::create_directories(home);
  std::ofstream(script) << "launch\nsettle\nscreenshot \"home.png\"\n";
  const std::string reportVariable = "VORN_LAUNCH_REPORT=" + report.string();
  std::vector<std::string> args = {VORN_BINARY, "--home", home.string(), "--portal", portal, "--out", out.string(),
                                   "--now", "2026-12-10T12:00:00+08:00", "--script", script.string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(reportVariable);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(report);
  double process = 0, longest = 0;
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0 && in >> process >> longest)) return false;
  processMs.push_back(process * 1000);
  longestMs.push_back(longest * 1000);
  return true;
}

void FreshProcessLaunchToHome(benchmark::State& state) {
  vorn::bench::PortalProcess portal;
  if (portal.baseUrl().empty()) {
    state.SkipWithError("the portal did not start");
    return;
  }
  const auto base = std::filesystem::temp_directory_path() / ("vorn-fresh-launch-" + std::to_string(getpid()));
  int sample = 0;
  for (auto _ : state) {
    const auto dir = base / std::to_string(sample++);
    if (!launchOnce(portal.baseUrl(), dir)) {
      state.SkipWithError("the client did not reach home");
      break;
    }
  }
  std::filesystem::remove_all(base);
  state.counters["process_cpu_ms"] = median(processMs);
  state.counters["longest_task_ms"] = median(longestMs);
}

}  // namespace

BENCHMARK(FreshProcessLaunchToHome)->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("fresh process, exec to home drawn: %.1f ms CPU (goal: under %.0f ms)\n", median(processMs),
              kProcessCpuGoalMs);
  std::printf("longest main-loop task on the way: %.2f ms (goal: under %.0f ms)\n", median(longestMs),
              kLongestTaskGoalMs);
  return 0;
}
