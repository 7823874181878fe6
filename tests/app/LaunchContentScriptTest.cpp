// What the launch leaves beside and over the home screen, reached through
// `vorn --script` as a person would: the cover panel dragged in from the
// screen's left edge and its advert opened, and a push accepted from its alert
// whose card opens the pushed thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "VornRunFixture.h"

namespace vorn::test {
namespace {

class LaunchContentScriptTest : public VornRunFixture {};

TEST_F(LaunchContentScriptTest, TheCoverPanelComesInFromTheLeftEdgeAndItsAdvertOpensTheArticle) {
  const std::string script = returningVisitor() + kLaunchToHome +
                             "drag @10,300 150 0 0.5\nwait 0.6\n"
                             "tap @160,300\nwait 1\nsettle\n"
                             "expect-screen NewsContentViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> events;
  for (const auto& line : jsonLines("analytics.jsonl")) events.push_back(platform::plainTextOf(line, "event"));
  EXPECT_NE(std::find(events.begin(), events.end(), "qidongtuchakan"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "qidongtudianji"), events.end());
}

TEST_F(LaunchContentScriptTest, AnAcceptedPushShowsItsCardWhichOpensTheThread) {
  const std::string script = returningVisitor() + kLaunchToHome +
                             "push {\"type\": 2, \"id\": \"2001\", \"aps\": {\"alert\": \"精华帖\"}}\nwait 0.5\n"
                             "tap \"点击查看\"\nwait 0.5\nsettle\n"
                             "expect-request /interface/vorn/GetNewsPush.php {\"news_type\": \"2\", \"news_id\": \"2001\"}\n"
                             "expect-text \"冬季自驾川西\"\n"
                             "tap \"点击查看\"\nwait 0.6\nsettle\n"
                             "expect-screen PostContentViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace vorn::test
