#include "app/Tour.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/DesktopWindow.h"
#include "app/DrawnLabelCheck.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "application/AllTourStops.h"
#include "application/VornAppDelegate.h"
#include "core/AppDelegate.h"
#include "core/LaunchKeys.h"
#include "core/PhoneData.h"
#include "core/StartupPrompts.h"
#include "core/Theme.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace vorn::shell {

namespace {

constexpr char kHomeScreen[] = "RootViewController";

std::string launchScript(bool night) {
  const std::string version = AppDelegate::getCurrentVersion();
  return (night ? std::string("defaults-set ") + kThemeMode + " \"" + kThemeModeBlack + "\"\n" : std::string()) +
         "defaults-set " + kCityChosenFlag + " \"1\"\n"
         "defaults-set " + kChosenCityIDKey + " \"475\"\n"
         "defaults-set " + kChosenCityNameKey + " \"北京\"\n"
         "defaults-set " + platform::replaceAll(kFeatureKeyFormat, "%@", version) + " \"" + kFeatureDone + "\"\n"
         "defaults-set " + kThemeVersionKey + " \"" + platform::Bundle::mainBundle().bundleVersion() + "\"\n"
         "defaults-set " + kThemeBlackHasAlertKey + " true\n"
         "defaults-set " + kThemeNormalHasAlertKey + " true\n"
         "launch\n"
         "wait 0.5\n"
         "screenshot \"01-launch-picture.png\"\n"
         "wait 2.5\n"
         "screenshot \"02-launch-advert.png\"\n"
         "wait 4\n"
         "settle\n"
         "expect-screen " + kHomeScreen + "\n"
         "screenshot \"03-home.png\"\n";
}

std::string numbered(int n, const std::string& name) {
  return (n < 10 ? "0" : "") + std::to_string(n) + "-" + name + ".png";
}

// The process's largest resident size so far (kB), 0 when unknown.
long peakMemoryKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Waits out a push or presentation and what it loads.
constexpr char kLetItArrive[] = "wait 0.6\nsettle\n";
// Outlasts a progress notice that holds the screen's touches.
constexpr char kNoticesGone[] = "wait 3\nsettle\n";
// Screens a stop that stayed shut may leave in front of home.
constexpr int kMostScreensInFront = 3;

// The monotonic clock's seconds, the clock a profiler of the process can
// stamp its samples with.
double monotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the main loop ran during one stop, from its making to its end: the
// loop's task statistics are the stop's own meanwhile, and are added to the
// tour's (`tour`) when it ends. Writes how long the stop took on the wall
// clock and its longest task, as the rules ask.
class StopReport {
 public:
  StopReport(const TourRules& rules, std::ostream& out, std::string picture,
             platform::RunLoop::TaskStatistics& tour)
      : rules_(rules), out_(out), picture_(std::move(picture)), tour_(tour), start_(monotonicSeconds()) {
    foldInto(tour_);
  }
  StopReport(const StopReport&) = delete;
  StopReport& operator=(const StopReport&) = delete;
  ~StopReport() {
    const double end = monotonicSeconds();
    const auto stop = platform::RunLoop::main().taskStatistics();
    foldInto(tour_);
    char line[240];
    if (rules_.reportStopTimes) {
      std::snprintf(line, sizeof line, "tour: %s took %.1f s\n", picture_.c_str(), end - start_);
      out_ << line;
    }
    if (rules_.reportStopTasks) {
      std::snprintf(line, sizeof line, "tour: %s: longest main-loop task %.2f ms of %ld tasks, from %.6f s to %.6f s\n",
                    picture_.c_str(), stop.longestSeconds * 1000, stop.tasks, start_, end);
      out_ << line;
    }
  }

  // Adds what the loop counted so far to `whole` and starts counting afresh.
  static void foldInto(platform::RunLoop::TaskStatistics& whole) {
    auto& loop = platform::RunLoop::main();
    const auto counted = loop.taskStatistics();
    whole.tasks += counted.tasks;
    whole.totalSeconds += counted.totalSeconds;
    whole.longestSeconds = std::max(whole.longestSeconds, counted.longestSeconds);
    loop.resetTaskStatistics();
  }

 private:
  const TourRules& rules_;
  std::ostream& out_;
  std::string picture_;
  platform::RunLoop::TaskStatistics& tour_;
  double start_;
};

}  // namespace

std::vector<std::string> tourPictures() {
  std::vector<std::string> names = {"01-launch-picture.png", "02-launch-advert.png", "03-home.png"};
  int n = static_cast<int>(names.size());
  for (const auto& stop : allTourStops()) names.push_back(numbered(++n, stop.picture));
  return names;
}

int runTour(Session& session, const std::string& folder, std::ostream& out, std::ostream& err, TourRules rules) {
  if (!platform::createDirectory(folder)) {
    err << "cannot write the tour into " << folder << "\n";
    return kScriptUnreadable;
  }
  ScriptRunner runner(session, out, err, folder);
  // The frame budget: the longest task the main loop ran on the way.
  auto& loop = platform::RunLoop::main();
  loop.setTaskTiming(true);
  platform::RunLoop::TaskStatistics tasks;  // the tour's, its stops' added up
  auto run = [&](const std::string& where, const std::string& script) {
    int status = runner.run(parseScript(script));
    if (status != kScriptDone) err << "tour: stopped at " << where << "\n";
    return status;
  };
  // Every label the tour's scripts could find is one a person can read.
  std::vector<std::string> unreadable;
  // ... and every text drawn stands out of its background as it must.
  std::vector<std::string> faint;
  auto checkLabels = [&](const std::string& picture) {
    // Under a portal that answers badly the tour asks that every screen opens
    // or stays shut and home comes back; its screens' pressed states are read
    // by the tours of the portal's own answers.
    const ScreenReading reading = readScreen(!rules.screensMayStayShut);
    for (const auto& label : reading.labelsNotDrawn) unreadable.push_back(picture + ": " + label);
    for (const auto& text : reading.textsBelowTheirContrast) faint.push_back(picture + ": " + text);
  };
  {
    StopReport report(rules, out, "launch", tasks);
    if (int status = run("the launch", launchScript(rules.night)); status != kScriptDone) return status;
    checkLabels("03-home.png");
  }

  // What a stop prepared goes; a night tour stays by night.
  auto tidy = [&rules](const TourStop& stop) {
    if (stop.tidy) stop.tidy();
    if (rules.night && AppDelegate::getCurrentMode() != kThemeModeBlack) AppDelegate::switchThemeMode(kThemeModeBlack);
  };
  // The stop's way back (`script`: its back or close button, else the edge
  // swipe), then the back button of each screen still in front of home, as a
  // person would go on, must end at home: a screen that does not leave stops
  // the tour. Only then does the stop tidy what it prepared.
  auto leave = [&](const TourStop& stop, const std::string& picture, const std::string& script) {
    const std::string where = "the way back from " + picture;
    if (int status = run(where, script + kLetItArrive); status != kScriptDone) return status;
    auto front = frontScreen();
    for (int screens = 0; front && front->className() != kHomeScreen && screens < kMostScreensInFront; ++screens) {
      const auto shown = front;
      if (int status = run(where, std::string(tour::kOwnBackButton) + kLetItArrive); status != kScriptDone)
        return status;
      front = frontScreen();
      if (front == shown) {
        err << "tour: " << shown->className() << " did not leave on " << where << "\n";
        return kExpectationFailed;
      }
    }
    if (int status = run(where, std::string("expect-screen ") + kHomeScreen + "\n"); status != kScriptDone)
      return status;
    tidy(stop);
    return kScriptDone;
  };
  int n = 3;
  std::size_t index = 0;
  for (const auto& stop : allTourStops()) {
    const std::string picture = numbered(++n, stop.picture);
    if (index++ < rules.firstStop || index - rules.firstStop > rules.stopCount) continue;
    StopReport report(rules, out, picture, tasks);
    if (stop.open) stop.open();
    if (!stop.openScript.empty()) {
      if (int status = run(picture, stop.openScript); status != kScriptDone) return status;
    }
    if (rules.screensMayStayShut) {
      if (int status = run(picture, kLetItArrive); status != kScriptDone) return status;
      auto front = frontScreen();
      if (front && front->className() == kHomeScreen) {
        out << "tour: " << picture << " stayed shut\n";
        // Home is in front: what the stop laid over it goes now.
        tidy(stop);
        continue;
      }
      // A screen opened from another one (a series page's parameters) may stay shut
      // while its opener shows the failure; home comes back by the back button of
      // each screen in front, as a person would go, and each must leave.
      if (front && front->className() != stop.screen) {
        out << "tour: " << picture << " stayed shut behind " << front->className() << "\n";
        if (int status = run(picture, kNoticesGone); status != kScriptDone) return status;
        if (int status = leave(stop, picture, ""); status != kScriptDone) return status;
        continue;
      }
    }
    if (!stop.onScreenScript.empty()) {
      if (!rules.screensMayStayShut) {
        if (int status = run(picture, stop.onScreenScript); status != kScriptDone) return status;
      } else {
        // The screen opened but may show its failure (a list it could not
        // load) where the steps would go on: then it is left as it is.
        std::ostringstream why;
        ScriptRunner steps(session, out, why, folder);
        if (steps.run(parseScript(stop.onScreenScript)) != kScriptDone) {
          out << "tour: " << picture << " opened showing its failure\n";
          if (int status = run(picture, kNoticesGone); status != kScriptDone) return status;
          if (int status = leave(stop, picture, ""); status != kScriptDone) return status;
          continue;
        }
      }
    }
    std::string look = std::string(kLetItArrive) + "expect-screen " + stop.screen + "\nscreenshot \"" + picture + "\"\n";
    if (int status = run(picture, look); status != kScriptDone) return status;
    checkLabels(picture);
    if (rules.atStop) rules.atStop(stop);

    if (rules.screensMayStayShut) {
      if (int status = run(picture, kNoticesGone); status != kScriptDone) return status;
    }
    if (int status = leave(stop, picture, stop.leaveScript); status != kScriptDone) return status;
  }
  out << "tour: " << n << " pictures in " << folder << "\n";
  for (const auto& label : unreadable) err << "tour: visible label not drawn: " << label << "\n";
  for (const auto& text : faint) err << "tour: text below its contrast: " << text << "\n";
  // A picture a screen asks for and the resources lack shows as nothing at all.
  if (auto missing = session.log().missingPictures(); !missing.empty()) {
    err << "tour: missing pictures:";
    for (const auto& name : missing) err << " \"" << name << "\"";
    err << "\n";
    return kExpectationFailed;
  }
  if (!unreadable.empty() || !faint.empty()) return kExpectationFailed;
  StopReport::foldInto(tasks);
  loop.setTaskTiming(false);
  char line[160];
  std::snprintf(line, sizeof line, "tour: longest main-loop task %.2f ms of %ld tasks (%.1f ms in all)\n",
                tasks.longestSeconds * 1000, tasks.tasks, tasks.totalSeconds * 1000);
  out << line;
  if (long peak = peakMemoryKilobytes(); peak > 0) out << "tour: peak memory " << peak / 1024 << " MB\n";
  return kScriptDone;
}

int runWindow(Session& session, std::ostream& err) {
  if (!desktopDisplayAvailable()) {
    // A display that did not answer has been told about already.
    if (!displayLost().empty()) return 1;
    err << "vorn: no display for a window; use --tour DIR or --script FILE\n";
    return kScriptUnreadable;
  }
  WindowOptions window;
  window.heightPoints = session.options().device;
  window.onOpen = [&session] {
    platform::Value launchOptions;
    if (!session.options().openUrl.empty())
      launchOptions = platform::Value{{platform::kLaunchOptionsURLKey, session.options().openUrl}};
    session.launch(launchOptions);
  };
  return runDesktopWindow(window);
}

}  // namespace vorn::shell
