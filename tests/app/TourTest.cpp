// The headless tour: one picture per screen that exists, each a real picture of
// the whole screen, the visitor back on the home screen between two screens
// (the tour stops with status 1 when a screen does not open or home does not
// come back, and fails when a label scripts call visible is not drawn or a
// named picture is missing, by day and by night).
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace vorn::test
