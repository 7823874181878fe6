#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Session.h"
#include "app/Shell.h"
#include "app/ShellOptions.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RealClockStart.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Image.h"
#include "platform/ui/MissingPictures.h"

namespace fs = std::filesystem;

namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn-shell-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `vorn --script` over `script`, as the command line does.
  int runScript(const std::string& script) {
    std::ofstream(dir_ / "run.vs") << script;
    std::string file = (dir_ / "run.vs").string(), out = (dir_ / "out").string(), home = (dir_ / "home").string();
    std::vector<const char*> argv = {"vorn", "--home", home.c_str(), "--now", "2026-12-10T21:30:00+08:00",
                                     "--out", out.c_str(), "--script", file.c_str()};
    return vorn::shell::main(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
  }

  std::vector<platform::Value> jsonLines(const std::string& name) {
    std::vector<platform::Value> lines;
    std::ifstream in(dir_ / "out" / name);
    for (std::string line; std::getline(in, line);)
      if (auto v = platform::parseJson(std::string_view(line))) lines.push_back(*v);
    return lines;
  }

  fs::path dir_;
};

TEST_F(ShellTest, ExitStatusTellsDoneFailedAndUnreadable) {
  EXPECT_EQ(runScript("launch\nwait 0.2\nsettle\n"), 0);
  EXPECT_EQ(runScript("wait 0.1\nexpect-request /never/sent.php\n"), 1);
  EXPECT_EQ(runScript("wait 0.1\nfly away\n"), 2);
  EXPECT_EQ(runScript("wait\n"), 2);
}

TEST_F(ShellTest, DefaultsWrittenByAScriptPersistInTheHomeFolder) {
  ASSERT_EQ(runScript("defaults-set ThemeMode \"ThemeModeBlack\"\n"), 0);
  ASSERT_EQ(runScript("defaults ThemeMode\n"), 0);
  EXPECT_TRUE(fs::exists(dir_ / "home" / "Library" / "Preferences"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "requests.jsonl"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "analytics.jsonl"));
}

TEST(ShellOptionsTest, CommandLineErrorsAreReported) {
  struct Case { std::vector<const char*> argv; bool ok; } cases[] = {
      {{"vorn", "--script", "x.vs"}, true},
      {{"vorn", "--tour", "t", "--device", "480", "--portal-forum", "http://127.0.0.1:1"}, true},
      {{"vorn", "--device", "500", "--window"}, false},
      {{"vorn", "--script"}, false},
      {{"vorn", "--script", "a", "--tour", "b"}, false},
      {{"vorn", "--portal-nowhere", "http://x", "--window"}, false},
      {{"vorn", "--now", "yesterday", "--window"}, false},
      {{"vorn", "--frobnicate"}, false},
  };
  for (const auto& c : cases) {
    auto parsed = vorn::shell::parseOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(parsed.options.has_value(), c.ok) << c.argv.back() << " " << parsed.error;
  }
}

// A named picture the resources lack is told and written out (and fails the
// tour, whose runs in tests/app/TourTest.cpp pass only without a miss).
TEST_F(ShellTest, AMissingPictureIsToldAndWrittenOut) {
  const std::string resources = platform::Image::resourceDirectory();
  fs::copy(resources, dir_ / "resources", fs::copy_options::recursive);
  ASSERT_TRUE(fs::remove(dir_ / "resources" / "Forum_List_Btn_Re@2x.png"));
  platform::Image::clearCache();
  platform::Image::setResourceDirectory((dir_ / "resources").string());
  std::vector<std::string> missed;
  auto before = platform::setMissingPictureListener([&](const std::string& name) { missed.push_back(name); });
  const int status = runScript("launch\nwait 7\nsettle\n"
                               "open-url \"vorn5://open?action=postdetail&postId=2001&page=1\"\nwait 0.6\nsettle\n");
  platform::setMissingPictureListener(before);
  platform::Image::setResourceDirectory(resources);
  EXPECT_EQ(status, 0);
  EXPECT_NE(std::find(missed.begin(), missed.end(), "Forum_List_Btn_Re.png"), missed.end());
  const auto lines = jsonLines("missing-pictures.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(platform::textOf(lines[0], "name"), "Forum_List_Btn_Re.png");
  EXPECT_GT(platform::doubleValueOf(lines[0], "t"), 0);
}

// The window runs on real time from --now, so its theme is that hour's.
TEST_F(ShellTest, NowSetsTheClockAWindowStartsAt) {
  vorn::shell::ShellOptions options;
  options.home = (dir_ / "home").string();
  options.out = (dir_ / "out").string();
  options.now = "2026-12-10T22:00:00+08:00";
  options.mode = vorn::shell::RunMode::Window;
  {
    vorn::shell::Session session(options);
    std::string error;
    ASSERT_TRUE(session.prepare(&error)) << error;
    auto& loop = platform::RunLoop::main();
    loop.useSystemClock();  // as the window does once open
    EXPECT_NEAR(loop.now(), *platform::parseIso8601(*options.now), 5);
  }
  using namespace std::chrono;
  platform::startRealClockAt(duration<double>(system_clock::now().time_since_epoch()).count());
  platform::RunLoop::main().useVirtualClock(1'700'000'000);
}

}  // namespace

namespace {
// Libraries of this process (by file name) whose name contains `part`.
std::vector<std::string> mappedLibraries(const std::string& part) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto slash = line.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash + 1);
    if (file.find(part) != std::string::npos && std::find(found.begin(), found.end(), file) == found.end())
      found.push_back(file);
  }
  return found;
}
}  // namespace

// Scripts, the tour and tests never load the window's libraries: SDL (and the
// display, sound and OpenGL libraries it brings) come only with --window.
TEST_F(ShellTest, AHeadlessRunMapsNoWindowLibraries) {
  if (!mappedLibraries("libSDL2").empty()) GTEST_SKIP() << "a window test of this process loaded SDL";
  EXPECT_EQ(runScript("launch\nwait 3\nsettle\nscreenshot \"home.png\"\n"), 0);
  for (const char* library : {"libSDL2", "libpulse", "libGLX", "libLLVM", "libasound"})
    EXPECT_EQ(mappedLibraries(library), std::vector<std::string>()) << library;
}

// A launch bench names a report file in the environment: the run writes the
// process's CPU and the longest main-loop task into it when the screen is first
// drawn after launch, not before launch and not at the end of a run that drew
// nothing.
TEST_F(ShellTest, TheLaunchReportIsWrittenWhenTheScreenIsFirstDrawnAfterLaunch) {
  const fs::path report = dir_ / "launch-report";
  ::setenv("VORN_LAUNCH_REPORT", report.c_str(), 1);
  EXPECT_EQ(runScript("launch\nwait 0.2\nsettle\n"), 0);
  EXPECT_FALSE(fs::exists(report)) << "written although nothing was drawn";
  EXPECT_EQ(runScript("screenshot \"before.png\"\n"), 0);
  EXPECT_FALSE(fs::exists(report)) << "written for a drawing before launch";
  EXPECT_EQ(runScript("launch\nwait 0.2\nsettle\nscreenshot \"home.png\"\n"), 0);
  ::unsetenv("VORN_LAUNCH_REPORT");
  platform::RunLoop::main().setTaskTiming(false);
  std::ifstream in(report);
  double processSeconds = -1, longestSeconds = -1;
  ASSERT_TRUE(in >> processSeconds >> longestSeconds);
  EXPECT_GT(longestSeconds, 0);  // launch() at least
  EXPECT_GE(processSeconds, longestSeconds);
}
