// One full frame of the home screen as the tour reaches it (a returning visitor's
// launch against the demo portal, run on the virtual clock until the launch
// picture has gone and nothing is in flight), and what is left of the 60 Hz
// frame budget after drawing it. Then the window resting on that screen: a
// minute on the virtual clock driven the way the desktop window drives it
// (sleeping until the next timer or the next frame due, drawing only frames
// that are due), as a share of a core; and the same on an article whose
// advert badge wobbles.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/AppLaunchBench.h"
#include "bench/BenchGoal.h"
#include "application/VornAppDelegate.h"
#include "core/LaunchKeys.h"
#include "core/ParentViewController.h"
#include "core/PhoneData.h"
#include "news/NewsContentViewController.h"
#include "core/StartupPrompts.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenFrames.h"
#include "platform/services/ServicesReset.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace {

// 1000 / 60 gives about 16.67 ms for one frame.
constexpr double kFrameBudgetMs = 1000.0 / 60;
constexpr double kAfternoon = 1796882400.0;  // 2026-12-10 14:00 in Asia/Shanghai: no theme offer

// A returning visitor: city chosen, this version's guide and theme offers seen.
void returningVisitor() {
  // The reset comes first, so that nothing an earlier bench in this process stored survives beside
  // the values set here. All of it has to be written before launch() for the launch to be a
  // returning visitor's.
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.reset();
  defaults.setString(vorn::kCityChosenFlag, "1");
  defaults.setString(vorn::kChosenCityIDKey, "475");
  defaults.setString(vorn::kChosenCityNameKey, "北京");
  // The version takes the place of %@ in the key, so the flag counts for the running version only.
  defaults.setString(platform::replaceAll(vorn::kFeatureKeyFormat, "%@", vorn::AppDelegate::getCurrentVersion()),
                     vorn::kFeatureDone);
  defaults.setString(vorn::kThemeVersionKey, platform::Bundle::mainBundle().bundleVersion());
  defaults.setBool(vorn::kThemeBlackHasAlertKey, true);
  defaults.setBool(vorn::kThemeNormalHasAlertKey, true);
}

// Launches the app once, outside the timed loop, then draws the same settled screen again and
// again. The app runs on the virtual clock while the drawing is timed by the real one.
void HomeScreenFullFrame(benchmark::State& state) {
  const std::string home = vorn::bench::temporaryHome();
  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();
  loop.useVirtualClock(kAfternoon);
  platform::setHomeDirectory(home);
  platform::Screen::mainScreen().setHeight(568);
  vorn::portal::DemoPortal portal;
  if (!vorn::bench::useDemoPortal(portal, state)) return;
  // The benches of this file share one process, so the application, services and observers left by
  // the one before are cleared ahead of the new delegate.
  platform::Application::sharedApplication().reset();
  platform::services::resetAllServices();
  platform::NotificationCenter::defaultCenter().reset();
  returningVisitor();
  auto delegate = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(delegate);
  platform::Application::sharedApplication().launch();
  vorn::bench::runUntilLaunchPictureGone(*delegate);
  loop.settle(30.0);
  // A launch picture that still has a superview would be drawn in place of home, and the figure
  // would describe the wrong screen.
  if (delegate->launchPicture() && delegate->launchPicture()->superview()) {
    state.SkipWithError("the launch picture did not go");
    return;
  }

  double totalMs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto picture = platform::render::renderScreen();
    benchmark::DoNotOptimize(picture.data());
    // The time is read while the picture is still alive, so freeing it is not part of the sample.
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  // The mean over all iterations, not a median: a frame of 4 ms would leave about 12.67 ms of the
  // budget, and one slower than the budget makes the remainder negative.
  const double frameMs = totalMs / static_cast<double>(state.iterations());
  state.counters["frame_ms"] = frameMs;
  state.counters["budget_left_ms_60hz"] = kFrameBudgetMs - frameMs;
  std::printf("home screen: %.3f ms a frame, %.3f ms of the %.2f ms budget at 60 Hz left\n", frameMs,
              kFrameBudgetMs - frameMs, kFrameBudgetMs);

  // Both owners of the delegate held here, the shared slot and the local pointer, are released
  // before the application is reset; the portal and the home folder go last.
  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  delegate.reset();
  platform::Application::sharedApplication().reset();
  portal.stop();
  std::filesystem::remove_all(home);
}
BENCHMARK(HomeScreenFullFrame)->Unit(benchmark::kMillisecond)->Iterations(100);

// CPU time of all the process's threads together. Time spent asleep adds nothing, which is what
// makes it fit for measuring an idle window.
double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Compares real CPU time with virtual seconds: a minute passes on the loop's clock, and only the
// work done in it is charged. The setup is the same as for the full frame, up to the settled home
// screen.
void IdleWindowOnHomeScreen(benchmark::State& state) {
  constexpr double kIdleSeconds = 60;
  constexpr double kGoalPercent = 1;
  const std::string home = vorn::bench::temporaryHome();
  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();
  loop.useVirtualClock(kAfternoon);
  platform::setHomeDirectory(home);
  platform::Screen::mainScreen().setHeight(568);
  vorn::portal::DemoPortal portal;
  if (!vorn::bench::useDemoPortal(portal, state)) return;
  platform::Application::sharedApplication().reset();
  platform::services::resetAllServices();
  platform::NotificationCenter::defaultCenter().reset();
  returningVisitor();
  auto delegate = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(delegate);
  platform::Application::sharedApplication().launch();
  vorn::bench::runUntilLaunchPictureGone(*delegate);
  loop.settle(30.0);

  platform::render::ScreenFrames frames;
  // The first frame is drawn before the counting starts, so the cost of showing the screen at all
  // stays out of the idle figure.
  frames.drawIfDue();
  double cpu = 0;
  long framesBefore = frames.framesDrawn();
  for (auto _ : state) {
    double start = processCpuSeconds();
    double end = loop.now() + kIdleSeconds;
    while (loop.now() < end) {
      // The sleep is the shortest of three: the rest of the minute, the next timer and the next
      // frame. A negative delay means there is none, so with 60 s left, a timer in 5 s and no
      // frame due, the wait is 5 s.
      double wait = end - loop.now();
      if (double timer = loop.nextTimerDelay(); timer >= 0) wait = std::min(wait, timer);
      if (double frame = frames.delayUntilDue(loop.now()); frame >= 0) wait = std::min(wait, frame);
      // At least a millisecond goes by on each turn. With a timer or frame due right now the wait
      // would be 0, and the clock might not move towards the end.
      loop.runFor(std::max(wait, 1e-3));
      frames.drawIfDue();
    }
    cpu += processCpuSeconds() - start;
  }
  // Three iterations make 180 virtual seconds, so 0.9 s of CPU would be 0.5 %, and the goal of 1 %
  // allows 1.8 s.
  double percent = cpu / (kIdleSeconds * static_cast<double>(state.iterations())) * 100;
  // One iteration is exactly one minute, so frames per iteration are frames a minute.
  double framesPerMinute = static_cast<double>(frames.framesDrawn() - framesBefore) /
                           static_cast<double>(state.iterations());
  state.counters["cpu_percent"] = percent;
  state.counters["frames_a_minute"] = framesPerMinute;
  vorn::bench::reportAgainstGoal(state, "idle window on the home screen (" + std::to_string(std::lround(framesPerMinute)) +
                                            " frames a minute)",
                                 percent, "%", "of a core", kGoalPercent, "cpu_percent");

  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  delegate.reset();
  platform::Application::sharedApplication().reset();
  portal.stop();
  std::filesystem::remove_all(home);
}
BENCHMARK(IdleWindowOnHomeScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window resting on an article whose advert badge waits to be tapped: the
// badge wobbles four seconds in every seven, and the window draws just the
// badge's part of the screen while it does.
void IdleWindowOnArticleWithAdvertBadge(benchmark::State& state) {
  // Whole rounds keep the share of wobbling fixed: 12 of the 21 seconds. A length that cut a round
  // short would shift the figure.
  constexpr double kIdleSeconds = 21;  // three of the badge's seven-second rounds
  constexpr double kGoalPercent = 3;
  const std::string home = vorn::bench::temporaryHome();
  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();
  loop.useVirtualClock(kAfternoon);
  platform::setHomeDirectory(home);
  platform::Screen::mainScreen().setHeight(568);
  vorn::portal::DemoPortal portal;
  if (!vorn::bench::useDemoPortal(portal, state)) return;
  platform::Application::sharedApplication().reset();
  platform::services::resetAllServices();
  platform::NotificationCenter::defaultCenter().reset();
  returningVisitor();
  auto delegate = std::make_shared<vorn::VornAppDelegate>();
  vorn::AppDelegate::setSharedAppDelegate(delegate);
  platform::Application::sharedApplication().launch();
  vorn::bench::runUntilLaunchPictureGone(*delegate);
  loop.settle(30.0);
  // The article is opened through the app's URL entry, once home has settled; the loop then runs
  // and settles again so that the page can load before it is looked up.
  platform::Application::sharedApplication().receiveURL("vorn5://open?action=newsdetail&newsId=1001", "");
  loop.runFor(1.0);
  loop.settle(30.0);
  loop.runFor(0.5);
  // The last child of the navigation controller is the screen on top; without a navigation
  // controller it stays null.
  auto top = delegate->homePageNavigationController()
                 ? delegate->homePageNavigationController()->childViewControllers().back()
                 : nullptr;
  // The cast gives null both for a null top and for another kind of screen, so the check below
  // covers these as well as an article without a badge.
  auto article = std::dynamic_pointer_cast<vorn::NewsContentViewController>(top);
  if (!article || !article->advertBadge()) {
    state.SkipWithError("the article with its advert badge did not open");
    return;
  }

  platform::render::ScreenFrames frames;
  frames.drawIfDue();
  double cpu = 0;
  long framesBefore = frames.framesDrawn();
  for (auto _ : state) {
    double start = processCpuSeconds();
    double end = loop.now() + kIdleSeconds;
    while (loop.now() < end) {
      double wait = end - loop.now();
      if (double timer = loop.nextTimerDelay(); timer >= 0) wait = std::min(wait, timer);
      // While the badge wobbles, the next frame due is what mostly cuts the wait short; between
      // wobbles the loop can sleep until a timer or the end.
      if (double frame = frames.delayUntilDue(loop.now()); frame >= 0) wait = std::min(wait, frame);
      loop.runFor(std::max(wait, 1e-3));
      frames.drawIfDue();
    }
    cpu += processCpuSeconds() - start;
  }
  // Over three iterations this is a share of 63 virtual seconds, so the 3 % goal allows 1.89 s of
  // CPU.
  double percent = cpu / (kIdleSeconds * static_cast<double>(state.iterations())) * 100;
  state.counters["cpu_percent"] = percent;
  // Frames for one stretch of 21 seconds, not for a minute as in the home screen's bench.
  state.counters["frames"] = static_cast<double>(frames.framesDrawn() - framesBefore) /
                             static_cast<double>(state.iterations());
  vorn::bench::reportAgainstGoal(state,
                                 "idle window on an article with its advert badge (" +
                                     std::to_string(std::lround(state.counters["frames"])) + " frames)",
                                 percent, "%", "of a core", kGoalPercent, "cpu_percent");

  vorn::AppDelegate::setSharedAppDelegate(nullptr);
  delegate.reset();
  platform::Application::sharedApplication().reset();
  portal.stop();
  std::filesystem::remove_all(home);
}
// The count is fixed because each iteration already spans three whole rounds, and the library
// would otherwise choose how many to run.
BENCHMARK(IdleWindowOnArticleWithAdvertBadge)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
