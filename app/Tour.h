#pragma once
// The headless tour and the desktop window.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace vorn {
struct TourStop;
}

namespace vorn::shell {

class Session;

// How the visitor takes a portal that answers badly: a screen whose opening
// waits on an answer may stay shut (its opener shows the failure, and home or
// the opening screen stays in front), and the notices over a screen are waited
// out before leaving it.
struct TourRules {
  bool screensMayStayShut = false;
  // The stops visited: `stopCount` of them from the `firstStop`-th (counted
  // from 0), so that a long tour can be taken in parts; the launch comes first
  // every time.
  std::size_t firstStop = 0;
  std::size_t stopCount = static_cast<std::size_t>(-1);
  // Writes how long each stop took on the wall clock.
  bool reportStopTimes = false;
  // Writes the longest main-loop task of each stop (the launch counted as one,
  // "launch"), with when the stop began and ended on the monotonic clock, so
  // that a profile of the tour can be cut at its stops:
  //   tour: 05-news-article.png: longest main-loop task 1.23 ms of 456 tasks,
  //   from 8123.456789 s to 8125.012345 s
  // (one line each).
  bool reportStopTasks = false;
  // Every screen in the night theme: set before the launch, and set again
  // after a stop that showed its screen by night and went back to the day.
  bool night = false;
  // Run at each stop once its screen is in front and pictured, before the
  // visitor leaves it: a test looks at every screen the tour reaches there.
  std::function<void(const TourStop& stop)> atStop = nullptr;
};

// Launches the client on the virtual clock, visits every screen that exists and
// writes one PNG per screen into `folder`. Returns the process exit status.
// Between two screens the visitor returns to the home screen.
int runTour(Session& session, const std::string& folder, std::ostream& out, std::ostream& err,
            TourRules rules = {});
// The names of the pictures the tour writes, in order ("04-news-article.png").
std::vector<std::string> tourPictures();

// Launches the client on real time in a desktop window until it is closed.
int runWindow(Session& session, std::ostream& err);

}  // namespace vorn::shell
