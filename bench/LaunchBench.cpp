// CPU time of a whole launch: from the process handing control to the
// application delegate until the launch picture has gone and the home container
// is on screen. The launch's deliberate waits (the 2.0 s advert wait, the fade,
// the bar and the slides) pass on the virtual clock, so what is measured is the
// work, not the waiting. The portal runs in a process of its own, so its work
// is not counted.
//   Cold: a fresh home folder each time (nothing stored or cached yet).
//   Warm: one home folder launch after launch.
//   ThousandBoards: the forum list arrives with 1,000 boards (the in-process
//   portal answers it); reports the longest task the main loop ran.
// The figures are printed at the end beside their goals.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchGoal.h"
#include "bench/AppLaunchBench.h"
#include "app/PortalProcess.h"
#include "application/VornAppDelegate.h"
#include "core/PhoneData.h"
#include "core/StartupKeys.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ServicesReset.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

namespace {

constexpr double kStart = 1796875200.0;  // 2026-12-10 12:00 in Asia/Shanghai
constexpr double kColdLaunchGoalMs = 20;
constexpr double kLongestTaskGoalMs = 8;
constexpr int kBoards = 1000;

struct Figures {
  double coldMs = 0, warmMs = 0, longestTaskMs = 0, longestTaskThousandBoardsMs = 0;
} figures;

// A home folder for the next launch: the defaults of a returning user, the
// caches' folders in place.
void useHome(const std::string& home) {
  platform::setHomeDirectory(home);
  vorn::Vorn5CacheClient::sharedClient().init();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.reset();
  defaults.load();
  // A returning user: the whole launch picture runs.
  defaults.setString(vorn::kChosenCityFlagKey, "1");
  defaults.setString(vorn::kChosenCityIDKey, "475");
  defaults.setString(vorn::kChosenCityNameKey, "北京");
  defaults.setString("feature" + vorn::AppDelegate::getCurrentVersion(), "Done");
}

std::shared_ptr<vorn::VornAppDelegate> freshDelegate() {
  platform::Application::sharedApplication().reset();
  platform::services::resetAllServices();
  platform::NotificationCenter::defaultCenter().reset();
  auto delegate = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(delegate);
  return delegate;
}

// One launch to home, timed by the bench; the longest main-loop task (ms).
double launchOnce(benchmark::State& state, const std::shared_ptr<vorn::VornAppDelegate>& delegate) {
  auto& loop = platform::RunLoop::main();
  loop.setTaskTiming(true);
  state.ResumeTiming();
  platform::Application::sharedApplication().launch();
  vorn::bench::runUntilLaunchPictureGone(*delegate);
  loop.settle(10);
  state.PauseTiming();
  double longest = loop.taskStatistics().longestSeconds * 1000;
  loop.setTaskTiming(false);
  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  return longest;
}

bool pointAtPortal(const std::string& baseUrl, benchmark::State& state) {
  if (baseUrl.empty()) {
    state.SkipWithError("the demo portal did not start");
    return false;
  }
  vorn::PortalHosts::setAllBaseUrls(baseUrl);
  vorn::Vorn5APIClient::resetSharedClient();
  return true;
}

void Launch(benchmark::State& state, bool cold) {
  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();
  loop.useVirtualClock(kStart);
  const auto portal = vorn::shell::PortalProcess::start(VORN_PORTAL_BINARY);
  if (!pointAtPortal(portal ? portal->baseUrl() : std::string(), state)) return;
  std::string home = vorn::bench::temporaryHome();
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (cold) {
      std::filesystem::remove_all(home);
      home = vorn::bench::temporaryHome();
      // Nor does it find the pictures the last launch decoded.
      platform::Image::clearCache();
    }
    useHome(home);
    auto delegate = freshDelegate();
    longest = std::max(longest, launchOnce(state, delegate));
    delegate.reset();
    state.ResumeTiming();
  }
  platform::Application::sharedApplication().reset();
  std::filesystem::remove_all(home);
  state.counters["longest_task_ms"] = longest;
  figures.longestTaskMs = std::max(figures.longestTaskMs, longest);
}

void ColdLaunchToHome(benchmark::State& state) { Launch(state, true); }
void WarmLaunchToHome(benchmark::State& state) { Launch(state, false); }

void LaunchWithThousandBoards(benchmark::State& state) {
  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();
  loop.useVirtualClock(kStart);
  vorn::portal::DemoPortal portal;
  if (!portal.start() || !pointAtPortal(portal.baseUrl(), state)) return;
  std::string boards;
  for (int i = 0; i < kBoards; ++i)
    boards += (i ? "," : "") + std::string(R"({"fid":")") + std::to_string(i) + R"(","fname":"奥迪A4L车友会)" +
              std::to_string(i) + R"(","ftype":"1"})";
  portal.overrideRoute(vorn::kForumListPath, {200, R"({"status":"1","forumlist":[)" + boards + "]}"});
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string home = vorn::bench::temporaryHome();  // no checksum stored: the list is fetched
    useHome(home);
    auto delegate = freshDelegate();
    longest = std::max(longest, launchOnce(state, delegate));
    delegate.reset();
    platform::Application::sharedApplication().reset();
    std::filesystem::remove_all(home);
    state.ResumeTiming();
  }
  portal.stop();
  state.counters["longest_task_ms"] = longest;
  figures.longestTaskThousandBoardsMs = longest;
}

BENCHMARK(ColdLaunchToHome)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(20)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(WarmLaunchToHome)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(20)->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(LaunchWithThousandBoards)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(5);

// Keeps the medians of the CPU times per launch.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      if (run.error_occurred) continue;
      std::string name = run.benchmark_name();
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median) continue;
      double ms = run.GetAdjustedCPUTime();
      if (name.rfind("ColdLaunchToHome", 0) == 0) figures.coldMs = ms;
      if (name.rfind("WarmLaunchToHome", 0) == 0) figures.warmMs = ms;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  vorn::bench::printAgainstGoal("cold launch to home", figures.coldMs, "ms", "of the process's CPU (median)",
                                kColdLaunchGoalMs);
  vorn::bench::printAgainstGoal("warm launch to home", figures.warmMs, "ms", "of the process's CPU (median)", 0);
  vorn::bench::printAgainstGoal("launch: the longest main-loop task", figures.longestTaskMs, "ms", "by the thread's CPU",
                                kLongestTaskGoalMs);
  vorn::bench::printAgainstGoal("launch with " + std::to_string(kBoards) + " boards: the longest main-loop task",
                                figures.longestTaskThousandBoardsMs, "ms", "by the thread's CPU", kLongestTaskGoalMs);
  return 0;
}
