/*
 * Sends requests through the global request log while an AutomationLog is alive and checks the
 * lines it makes of them. The log is never handed to the sending calls, so it has to be
 * constructed before the first of them. One test reads the lines kept in memory, with their
 * secrets masked; the other turns that keeping off and counts the lines in the folder's file
 * instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/AutomationLog.h"
#include "platform/foundation/Files.h"
#include "platform/net/RequestLog.h"
#include "support/VornTest.h"

namespace vorn::shell {
namespace {

class AutomationLogTest : public vorn::test::VornTest {};

TEST_F(AutomationLogTest, RedirectHopsHaveALineOfTheirOwnWithTheCookieMasked) {
  AutomationLog log("");
  platform::net::SentRequest first{"GET", "http://127.0.0.1:1/a.php?password=x&id=1&UserPWD=y", {}, 0};
  first.headers.set("Cookie", "sid=s3cret");
  first.headers.set("X-Access-TOKEN", "t0k");
  // Copied once the headers are set, so the hop carries the same cookie and its line has something
  // to mask.
  platform::net::SentRequest hop = first;
  hop.url = "http://127.0.0.1:1/b.php";
  hop.redirectHop = 1;
  platform::net::logSentRequest(first);
  platform::net::logSentRequest(hop);

  const auto& lines = log.requests().lines();
  // Stops the test here if a line is missing, before the indexing below.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_FALSE(lines[0].contains("redirect"));
  EXPECT_EQ(lines[0]["url"], "http://127.0.0.1:1/a.php?password=***&id=1&UserPWD=***");
  EXPECT_EQ(lines[0]["headers"]["Cookie"], "***");
  EXPECT_EQ(lines[0]["headers"]["X-Access-TOKEN"], "***") << "names are matched whatever their case";
  EXPECT_EQ(lines[1]["redirect"], 1);
  EXPECT_EQ(lines[1]["url"], "http://127.0.0.1:1/b.php");
  EXPECT_EQ(lines[1]["headers"]["Cookie"], "***");
}

// A window's log keeps nothing in memory however long it runs; with a folder
// it still writes every line there.
TEST_F(AutomationLogTest, AWindowsLogKeepsNoLinesInMemoryAndStillWritesThem) {
  const std::string folder = (homeDir() / "window-out").string();
  ASSERT_TRUE(platform::createDirectory(folder));
  {
    AutomationLog log(folder, false);
    for (int i = 0; i < 3; ++i)
      platform::net::logSentRequest({"GET", "http://127.0.0.1:1/c.php?n=" + std::to_string(i), {}, 0});
    EXPECT_TRUE(log.requests().lines().empty());
  }
  // The block above has ended the log's life, so the file is read only after its last write.
  const auto written = platform::readFileText(folder + "/requests.jsonl");
  ASSERT_TRUE(written);
  EXPECT_EQ(std::count(written->begin(), written->end(), '\n'), 3);
}

}  // namespace
}  // namespace vorn::shell
