/*
 * Checks that usage events are kept in memory and written to a log as one JSON object per line,
 * with the time in seconds since an origin. A typical test sets the log path, starts the service,
 * moves the virtual clock, sends events and reads the file back. The first fixture gives each test
 * its own temporary folder and an explicit path; the second uses a home folder to check where the
 * log goes when no path is set. The service is shared by the process, so both reset it before and
 * after a test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/services/UsageAnalytics.h"
#include "support/VornTest.h"

using platform::RunLoop;
using platform::services::UsageAnalytics;

namespace {

class UsageAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::main().useVirtualClock(kLaunch);
    UsageAnalytics::shared().reset();
    // The process id and the test name keep test processes running side by side out of each
    // other's folders. A folder left by an earlier run with the same id is cleared first, since
    // old lines would spoil the counts.
    dir_ = std::filesystem::temp_directory_path() /
           ("analytics-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    logPath_ = (dir_ / "analytics.jsonl").string();
  }
  void TearDown() override {
    UsageAnalytics::shared().reset();
    std::filesystem::remove_all(dir_);
  }

  // Reads the log while the service is still in use, so a line has to be in the file by the time
  // event() returns. A line that is not JSON fails the test and is skipped; a missing file gives
  // an empty list.
  std::vector<platform::Value> logLines() const {
    std::vector<platform::Value> out;
    std::ifstream in(logPath_);
    std::string line;
    while (std::getline(in, line)) {
      auto v = platform::parseJson(line);
      EXPECT_TRUE(v.has_value()) << line;
      if (v) out.push_back(*v);
    }
    return out;
  }

  static constexpr double kLaunch = 1'800'000'000.0;
  std::filesystem::path dir_;
  std::string logPath_;
};

TEST_F(UsageAnalyticsTest, EventsBecomeLogLinesTimedFromTheStart) {
  auto& analytics = UsageAnalytics::shared();
  analytics.setLogPath(logPath_);
  // This second passes before the start and must not count. The events come 2.5 s and 3.0 s after
  // the start, although the clock has by then moved 3.5 s and 4.0 s.
  RunLoop::main().runFor(1.0);
  analytics.start("5f4ebc375d612fd00580329b", 0, "ppzs");
  RunLoop::main().runFor(2.5);
  analytics.event("baocuntupian");
  RunLoop::main().runFor(0.5);
  analytics.event("xinlangweibo", "新闻");

  EXPECT_TRUE(analytics.isStarted());
  EXPECT_EQ(analytics.appKey(), "5f4ebc375d612fd00580329b");
  EXPECT_EQ(analytics.reportPolicy(), 0);
  EXPECT_EQ(analytics.channel(), "ppzs");

  auto lines = logLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_DOUBLE_EQ(lines[0]["t"].get<double>(), 2.5);
  EXPECT_EQ(lines[0]["event"], "baocuntupian");
  EXPECT_FALSE(lines[0].contains("label"));  // an event without label has none in its line
  EXPECT_DOUBLE_EQ(lines[1]["t"].get<double>(), 3.0);
  EXPECT_EQ(lines[1]["event"], "xinlangweibo");
  EXPECT_EQ(lines[1]["label"], "新闻");

  auto events = analytics.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].event, "xinlangweibo");
  EXPECT_EQ(events[1].label.value_or(""), "新闻");
  EXPECT_FALSE(events[0].label.has_value());
}

TEST_F(UsageAnalyticsTest, AnExplicitTimeOriginIsKeptAcrossTheStart) {
  auto& analytics = UsageAnalytics::shared();
  analytics.setLogPath(logPath_);
  // Without this call the time would count from the start and the event would get 0; with the
  // origin at launch it gets the 4 s that passed before.
  analytics.setTimeOrigin(kLaunch);
  RunLoop::main().runFor(4.0);
  analytics.start("key", 0, "ppzs");
  analytics.event("zhuce");
  auto lines = logLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0]["t"].get<double>(), 4.0);
}

TEST_F(UsageAnalyticsTest, LinesAreAppendedToAnEarlierLog) {
  {
    // The block closes the stream, so the earlier line is on disk before the service touches the
    // file. It ends in a newline, which marks the log as whole and lets new lines follow it.
    std::ofstream out(logPath_);
    out << "{\"t\":0,\"event\":\"earlier\"}\n";
  }
  auto& analytics = UsageAnalytics::shared();
  analytics.setLogPath(logPath_);
  analytics.start("key", 0, "ppzs");
  analytics.event("later");
  auto lines = logLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "earlier");
  EXPECT_EQ(lines[1]["event"], "later");
}

// A log a cut write or another program left damaged is kept aside before the
// first line of the run, so the log reads as lines of JSON again.
TEST_F(UsageAnalyticsTest, ADamagedEarlierLogIsKeptAsideBeforeTheFirstLine) {
  // The last case is valid JSON but lacks its newline: appending would put the earlier and the
  // later event on one line, so it counts as damaged too.
  const struct {
    const char* what;
    std::string earlier;
  } cases[] = {
      {"a last line cut short", "{\"t\":0,\"event\":\"earlier\"}\n{\"t\":1,\"ev"},
      {"another program's bytes", "{\"t\":0,\"event\":\"earlier\"}\nnot json\n"},
      {"a last line without its end", "{\"t\":0,\"event\":\"earlier\"}"},
  };
  auto& analytics = UsageAnalytics::shared();
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new name per case, analytics-1.jsonl to analytics-3.jsonl, keeps one case's log and
    // .damaged copy from the next. It goes into logPath_ because logLines reads from there.
    logPath_ = (dir_ / ("analytics-" + std::to_string(++n) + ".jsonl")).string();
    std::ofstream(logPath_) << c.earlier;
    analytics.setLogPath(logPath_);
    analytics.event("later");
    analytics.event("again");
    const auto lines = logLines();
    // The old file goes aside as a whole, its good first line included. The second event must join
    // the first one and not push the new log aside in turn.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "later");
    std::ifstream aside(logPath_ + ".damaged");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.earlier);
  }
}

TEST_F(UsageAnalyticsTest, EventsAreKeptWhenTheLogCannotBeWritten) {
  auto& analytics = UsageAnalytics::shared();
  // The parent folder does not exist and the service must not create it. The failed write may cost
  // the line in the file but not the event in memory.
  analytics.setLogPath((dir_ / "missing-folder" / "analytics.jsonl").string());
  analytics.start("key", 0, "ppzs");
  analytics.event("shoucang", "\"quoted\"\nline");
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing-folder"));
}

TEST_F(UsageAnalyticsTest, AnEmptyLogPathKeepsEventsInMemoryOnly) {
  auto& analytics = UsageAnalytics::shared();
  analytics.setLogPath("");
  // An event sent before the start is kept like the later one, which makes two.
  analytics.event("before-start");
  analytics.start("key", 0, "ppzs");
  analytics.event("after-start");
  EXPECT_EQ(analytics.events().size(), 2u);
  EXPECT_EQ(analytics.calls().count("event"), 2u);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(UsageAnalyticsTest, ALabelWithQuotesAndNewlinesStaysOneLine) {
  auto& analytics = UsageAnalytics::shared();
  analytics.setLogPath(logPath_);
  analytics.start("key", 0, "ppzs");
  // The newline has to be escaped in the file. Written raw, it would split the object over two
  // lines, neither of which parses.
  analytics.event("e", "a \"b\"\nc");
  auto lines = logLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["label"], "a \"b\"\nc");
}

// Takes the base fixture with a home folder and sets no log path, so the service falls back to its
// default.
class UsageAnalyticsHomeTest : public vorn::test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    UsageAnalytics::shared().reset();
  }
  void TearDown() override {
    UsageAnalytics::shared().reset();
    VornTest::TearDown();
  }
};

TEST_F(UsageAnalyticsHomeTest, TheLogLivesInTheHomeFolderByDefault) {
  auto& analytics = UsageAnalytics::shared();
  analytics.start("5f4ebc375d612fd00580329b", 0, "ppzs");
  runFor(1.0);
  analytics.event("fenxiang", "weixin");
  std::ifstream in(homeDir() / "analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  auto v = platform::parseJson(line);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ((*v)["event"], "fenxiang");
  EXPECT_EQ((*v)["label"], "weixin");
  EXPECT_DOUBLE_EQ((*v)["t"].get<double>(), 1.0);
}

}  // namespace
