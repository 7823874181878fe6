// The headless tour: one picture per screen that exists, each a real picture of
// the whole screen, the visitor back on the home screen between two screens
// (the tour stops with status 1 when a screen does not open or home does not
// come back, and fails when a label scripts call visible is not drawn or a
// named picture is missing, by day and by night).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "VornRunFixture.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/ShellOptions.h"
#include "app/Tour.h"
#include "application/AllTourStops.h"
#include "portal/DemoPortal.h"

namespace vorn::test {
namespace {

class TourTest : public VornRunFixture {};

TEST_F(TourTest, TourWritesOneNonBlankPicturePerScreen) {
  auto run = runVorn({"--out", outDir().string(), "--tour", (dir() / "tour").string()});
  ASSERT_EQ(run.status, 0) << run.err;

  const auto expected = shell::tourPictures();
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(dir() / "tour")) written.push_back(entry.path().filename());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, expected) << "numbered in visiting order, nothing else";
  EXPECT_GE(expected.size(), 15u) << "the launch, home and every screen the containers show";

  for (const auto& name : expected) {
    SCOPED_TRACE(name);
    auto shot = picture(dir() / "tour" / name);
    ASSERT_TRUE(shot.has_value()) << "not a PNG";
    // A screen visited with the device on its side is shown as the turned phone shows it.
    const bool turned = name.find("landscape") != std::string::npos;
    EXPECT_EQ(shot->width(), turned ? 1136 : 640);
    EXPECT_EQ(shot->height(), turned ? 640 : 1136);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < shot->height() && colours.size() < 2; y += 4)
      for (int x = 0; x < shot->width() && colours.size() < 2; x += 4) colours.insert(shot->pixel(x, y));
    EXPECT_GE(colours.size(), 2u) << "blank";
  }
}

TEST_F(TourTest, NightTourDrawsEveryVisibleLabelAndNamedPicture) {
  auto run = runVorn({"--out", outDir().string(), "--tour", (dir() / "tour").string(), "--night"},
                     "2026-12-10T22:00:00+08:00");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("missing picture"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("not drawn"), std::string::npos) << run.err;
}

// Every screen again on the 3.5-inch screen, by night: each stop opens its
// screen and gets home by the shorter layouts, and what they show is drawn.
TEST_F(TourTest, ShortScreenNightTourVisitsEveryScreen) {
  auto run = runVorn({"--device", "480", "--out", outDir().string(), "--tour", (dir() / "tour").string(), "--night"},
                     "2026-12-10T22:00:00+08:00");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("not drawn"), std::string::npos) << run.err;
}

// The 3.5-inch screen has no search band and its car, forum and event bands
// sit a band higher: the home screen's stops, its bands' add buttons among
// them, open what a finger there would open.
TEST_F(TourTest, HomeStopsOpenTheirScreensOnTheShortScreen) {
  const auto stops = allTourStops();
  auto isHome = [](const TourStop& stop) { return stop.picture.rfind("home-", 0) == 0; };
  const auto first = std::find_if(stops.begin(), stops.end(), isHome);
  ASSERT_NE(first, stops.end());
  const auto end = std::find_if_not(first, stops.end(), isHome);

  vorn::portal::DemoPortal portal;
  ASSERT_TRUE(portal.start());
  shell::ShellOptions options = tourOptions(portal.baseUrl(), "2026-12-10T21:30:00+08:00");
  options.device = 480;
  shell::Session session(options);
  std::string error;
  ASSERT_TRUE(session.prepare(&error)) << error;
  std::ostringstream out, err;
  const int status = shell::runTour(session, (dir() / "tour").string(), out, err,
                                    {.firstStop = static_cast<std::size_t>(first - stops.begin()),
                                     .stopCount = static_cast<std::size_t>(end - first)});
  EXPECT_EQ(status, shell::kScriptDone) << err.str();
}

// Asked for, the tour writes each stop's longest main-loop task, the launch's
// first, in visiting order, with the stop's span on the monotonic clock: the
// spans follow one another, and the longest of them is the tour's.
TEST_F(TourTest, StopTasksAreReportedPerStopAndAddUpToTheTours) {
  const auto stops = allTourStops();
  constexpr std::size_t kFirst = 0, kCount = 3;
  ASSERT_GE(stops.size(), kFirst + kCount);
  vorn::portal::DemoPortal portal;
  ASSERT_TRUE(portal.start());
  shell::Session session(tourOptions(portal.baseUrl()));
  std::string error;
  ASSERT_TRUE(session.prepare(&error)) << error;
  std::ostringstream out, err;
  ASSERT_EQ(shell::runTour(session, (dir() / "tour").string(), out, err,
                           {.firstStop = kFirst, .stopCount = kCount, .reportStopTasks = true}),
            shell::kScriptDone)
      << err.str();

  const auto pictures = shell::tourPictures();
  std::vector<std::string> expected = {"launch"};
  for (std::size_t i = 0; i < kCount; ++i) expected.push_back(pictures.at(3 + kFirst + i));
  const std::regex stopLine(R"(^tour: (\S+): longest main-loop task ([0-9.]+) ms of ([0-9]+) tasks, from ([0-9.]+) s to ([0-9.]+) s$)");
  const std::regex tourLine(R"(^tour: longest main-loop task ([0-9.]+) ms of ([0-9]+) tasks)");
  std::vector<std::string> reported;
  double longest = 0, previousEnd = 0, tourLongest = -1;
  long tasks = 0, tourTasks = -1;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, stopLine)) {
      reported.push_back(m[1]);
      longest = std::max(longest, std::stod(m[2]));
      tasks += std::stol(m[3]);
      const double from = std::stod(m[4]), to = std::stod(m[5]);
      EXPECT_LE(previousEnd, from) << line;
      EXPECT_LE(from, to) << line;
      previousEnd = to;
    } else if (std::regex_search(line, m, tourLine)) {
      tourLongest = std::stod(m[1]);
      tourTasks = std::stol(m[2]);
    }
  }
  EXPECT_EQ(reported, expected) << out.str();
  EXPECT_GT(longest, 0);
  EXPECT_DOUBLE_EQ(longest, tourLongest) << out.str();
  EXPECT_EQ(tasks, tourTasks) << out.str();
}

}  // namespace
}  // namespace vorn::test
