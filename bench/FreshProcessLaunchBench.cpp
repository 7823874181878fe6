// A launch as a person starts the app: a fresh `vorn` process for every
// sample, from exec to the first frame of home (a script: launch, the launch
// picture's time, settle, a screenshot of home), in a returning user's home
// folder each time: one made by a first run (city chosen, new-features guide
// and theme prompts seen, caches filled), copied afresh for every sample. The
// portal runs in a process of its own. Reported per sample by the client itself
// (VORN_LAUNCH_REPORT) when home is first drawn: the real time since the bench
// started the process (VORN_LAUNCH_STARTED; what a person waits for), the main
// thread's CPU time, the process's CPU time from exec (loading libraries, fonts
// and data included; all threads) and the longest main-loop task by the
// thread's CPU, Application::launch() counted as one. The medians are printed
// at the end beside their goals. The goals hold on two idle cores: on a loaded
// machine the real time grows with the load.
//
// With `--vs VORN` (another build of the client), every sample also launches
// that binary, the two in turns (which goes first alternating), each in a
// returning user's home its own first run made, against the same portal: its
// medians are printed beside this build's, with the main thread's CPU of each
// pair as a ratio, so that a change is judged against the build before it on
// one machine's load.
//
//   build/release/bench/FreshProcessLaunchBench [--vs VORN] [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <time.h>

#include "bench/ClientProcess.h"
#include "app/PortalProcess.h"

namespace {

constexpr double kWallGoalMs = 150;
constexpr double kMainThreadCpuGoalMs = 60;
constexpr double kLongestTaskGoalMs = 8;

// What one client binary's launches reported.
struct LaunchSamples {
  std::string binary;
  std::vector<double> wallMs, mainThreadMs, processMs, longestMs;
};

// This build first, then the one given with --vs, if any.
std::vector<LaunchSamples> clients{{VORN_BINARY, {}, {}, {}, {}}};

double monotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Runs the client on `script` in `home`; the report file when `report` is given.
bool runClient(const std::string& binary, const std::string& portal, const std::filesystem::path& home,
               const std::filesystem::path& out, const std::filesystem::path& script,
               const std::filesystem::path& report) {
  std::vector<std::string> env;
  if (!report.empty()) env.push_back("VORN_LAUNCH_REPORT=" + report.string());
  char started[64];
  std::snprintf(started, sizeof started, "VORN_LAUNCH_STARTED=%.6f", monotonicSeconds());
  if (!report.empty()) env.push_back(started);
  return vorn::bench::runProcess({binary, "--home", home.string(), "--portal", portal, "--out", out.string(),
                                  "--now", "2026-12-10T12:00:00+08:00", "--script", script.string()},
                                 env);
}

// A returning user's home folder, made by one first run; empty when it failed.
std::filesystem::path returningUserHome(const std::string& binary, const std::string& portal,
                                        const std::filesystem::path& base) {
  const auto home = base / "returning-user", script = base / "first-run.vs";
  std::filesystem::create_directories(home);
  std::ofstream(script) << vorn::bench::returningUserScript();
  return runClient(binary, portal, home, base / "first-run-out", script, {}) ? home : std::filesystem::path();
}

// Runs one fresh client to home in a copy of `returning`; false when it could
// not run or report.
bool launchOnce(LaunchSamples& client, const std::string& portal, const std::filesystem::path& returning,
                const std::filesystem::path& dir) {
  const auto home = dir / "home", out = dir / "out", report = dir / "report", script = dir / "home.vs";
  std::filesystem::create_directories(dir);
  std::filesystem::copy(returning, home, std::filesystem::copy_options::recursive);
  std::ofstream(script) << "launch\nwait " << vorn::bench::kLaunchPictureSeconds << "\nsettle\nscreenshot \"home.png\"\n";
  if (!runClient(client.binary, portal, home, out, script, report)) return false;
  std::ifstream in(report);
  double process = 0, longest = 0, mainThread = 0, wall = 0;
  if (!(in >> process >> longest >> mainThread >> wall)) return false;
  client.wallMs.push_back(wall * 1000);
  client.mainThreadMs.push_back(mainThread * 1000);
  client.processMs.push_back(process * 1000);
  client.longestMs.push_back(longest * 1000);
  return true;
}

void FreshProcessLaunchToHome(benchmark::State& state) {
  const auto portal = vorn::shell::PortalProcess::start(VORN_PORTAL_BINARY);
  if (!portal) {
    state.SkipWithError("the portal did not start");
    return;
  }
  const auto base = std::filesystem::temp_directory_path() / ("vorn-fresh-launch-" + std::to_string(getpid()));
  std::vector<std::filesystem::path> returning;
  for (std::size_t c = 0; c < clients.size(); ++c) {
    returning.push_back(returningUserHome(clients[c].binary, portal->baseUrl(), base / ("client" + std::to_string(c))));
    if (returning.back().empty()) {
      state.SkipWithError(("the first run of " + clients[c].binary + " did not reach home").c_str());
      std::filesystem::remove_all(base);
      return;
    }
  }
  int sample = 0;
  for (auto _ : state) {
    // The clients in turns, which goes first alternating, so that neither
    // always meets the machine as the other left it.
    for (std::size_t turn = 0; turn < clients.size(); ++turn) {
      const std::size_t c = (turn + static_cast<std::size_t>(sample)) % clients.size();
      const auto dir = base / ("client" + std::to_string(c)) / std::to_string(sample);
      if (!launchOnce(clients[c], portal->baseUrl(), returning[c], dir)) {
        state.SkipWithError(("the client " + clients[c].binary + " did not reach home").c_str());
        std::filesystem::remove_all(base);
        return;
      }
    }
    ++sample;
  }
  std::filesystem::remove_all(base);
  state.counters["wall_ms"] = median(clients.front().wallMs);
  state.counters["main_thread_cpu_ms"] = median(clients.front().mainThreadMs);
  state.counters["process_cpu_ms"] = median(clients.front().processMs);
  state.counters["longest_task_ms"] = median(clients.front().longestMs);
}

void printClient(const LaunchSamples& client) {
  const double wall = median(client.wallMs), mainThread = median(client.mainThreadMs),
               process = median(client.processMs), longest = median(client.longestMs);
  std::printf("%s, %zu launches\n", client.binary.c_str(), client.mainThreadMs.size());
  std::printf("  fresh process, exec to the first frame of home: %.1f ms of real time (goal: under %.0f ms) %s\n", wall,
              kWallGoalMs, wall < kWallGoalMs ? "met" : "MISSED");
  std::printf("  main thread's CPU on the way: %.1f ms (goal: under %.0f ms) %s\n", mainThread, kMainThreadCpuGoalMs,
              mainThread < kMainThreadCpuGoalMs ? "met" : "MISSED");
  std::printf("  the process's CPU on the way, all threads: %.1f ms (no goal of its own)\n", process);
  std::printf("  longest main-loop task on the way (thread CPU): %.2f ms (goal: under %.0f ms) %s\n", longest,
              kLongestTaskGoalMs, longest < kLongestTaskGoalMs ? "met" : "MISSED");
}

// Takes `--vs VORN` out of the arguments before the benchmark library reads them.
void takeOtherClients(int& argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--vs" && i + 1 < argc) {
      clients.push_back({argv[++i], {}, {}, {}, {}});
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
}

}  // namespace

BENCHMARK(FreshProcessLaunchToHome)->Unit(benchmark::kMillisecond)->Iterations(15);

int main(int argc, char** argv) {
  takeOtherClients(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& client : clients) printClient(client);
  // Pair by pair: each sample's launches ran back to back.
  for (std::size_t c = 1; c < clients.size(); ++c) {
    std::vector<double> ratios;
    const auto& mine = clients.front().mainThreadMs;
    const auto& theirs = clients[c].mainThreadMs;
    for (std::size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i)
      if (theirs[i] > 0) ratios.push_back(mine[i] / theirs[i]);
    std::printf("main thread's CPU, this build / %s, pair by pair: median %.3f (goal: at most 1) %s\n",
                clients[c].binary.c_str(), median(ratios), median(ratios) <= 1 ? "met" : "MISSED");
  }
  return 0;
}
