// What `expect-request` reads of the forms that reach the demo portal alone:
// its request log's file, as a real portal writes it. Values of a form's
// usual size match as they are; a long value, written cut, matches only a
// text of its whole length that begins as it does, and never the bytes the
// log kept of it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "app/PortalRequestLog.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "support/PortalClient.h"

namespace vorn::shell {
namespace {

using platform::Value;

constexpr char kLoggedFormPath[] = "/bbs/iphone5/post_api.php";

TEST(PortalRequestLogTest, ExpectedParametersMatchWhatThePortalLoggedAndACutValueOnlyByItsLengthAndStart) {
  char pattern[] = "/tmp/vorn-request-log-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  const std::string file = (folder / "requests.jsonl").string();
  const std::string longText = "开头" + std::string(1000000, 'x') + "结尾";
  {
    portal::DemoPortal portal;
    ASSERT_TRUE(portal.start());
    ASSERT_TRUE(portal.writeRequestLog(file));
    auto client = test::portalClient(portal.baseUrl());
    ASSERT_TRUE(client.Post(kLoggedFormPath,
                            httplib::Params{{"fid", "12"}, {"subject", "提车作业"}, {"message", longText}, {"uid", "10002"}}));
  }
  const auto sent = PortalRequestLog::parametersSentTo(file, kLoggedFormPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(PortalRequestLog::parametersSentTo(file, "/other.php").empty());

  const std::string shortByOne = longText.substr(0, longText.size() - 1);
  const std::string keptStart = platform::textOf(platform::valueFor(sent[0], "message"), "start");
  const struct {
    const char* what;
    Value expected;
    bool matches;
  } cases[] = {
      {"no parameters", Value::object(), true},
      {"values of a form's size", Value{{"fid", "12"}, {"subject", "提车作业"}, {"uid", "10002"}}, true},
      {"another value", Value{{"fid", "13"}}, false},
      {"a name not sent", Value{{"tid", "12"}}, false},
      {"the long value whole", Value{{"message", longText}, {"fid", "12"}}, true},
      {"a long value one byte short", Value{{"message", shortByOne}}, false},
      {"a long value that begins otherwise", Value{{"message", "结尾" + longText.substr(6)}}, false},
      {"the bytes the log kept alone", Value{{"message", keptStart}}, false},
  };
  EXPECT_GT(keptStart.size(), 1000u);
  EXPECT_LT(keptStart.size(), 8192u) << "the log kept a few kilobytes of it";
  for (const auto& c : cases)
    EXPECT_EQ(PortalRequestLog::includes(sent[0], c.expected), c.matches) << c.what;
  std::filesystem::remove_all(folder);
}

// A form too large for the log to write whole: what it has room for still
// matches as sent, and what it left out matches nothing (it is never claimed).
TEST(PortalRequestLogTest, AFormTooLargeToWriteWholeMatchesWhatTheLogHeldAndNothingItLeftOut) {
  char pattern[] = "/tmp/vorn-request-log-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path folder = pattern;
  const std::string file = (folder / "requests.jsonl").string();
  const std::string value(4000, 'x');
  httplib::Params form{{"uid", "10002"}};
  for (int n = 0; n < 230; ++n) form.emplace("v" + std::to_string(n), value);
  {
    portal::DemoPortal portal;
    ASSERT_TRUE(portal.start());
    ASSERT_TRUE(portal.writeRequestLog(file));
    auto client = test::portalClient(portal.baseUrl());
    ASSERT_TRUE(client.Post(kLoggedFormPath, form));
  }
  const auto sent = PortalRequestLog::parametersSentTo(file, kLoggedFormPath);
  ASSERT_EQ(sent.size(), 1u);
  std::size_t held = 0;
  for (const auto& [name, text] : form) {
    if (!platform::hasKey(sent[0], name)) continue;
    ++held;
    EXPECT_TRUE(PortalRequestLog::includes(sent[0], Value{{name, text}})) << name;
    EXPECT_FALSE(PortalRequestLog::includes(sent[0], Value{{name, text + "y"}})) << name;
  }
  EXPECT_GT(held, 1u);
  EXPECT_LT(held, form.size()) << "the log had no room for all of it";
  EXPECT_TRUE(PortalRequestLog::includes(sent[0], Value{{"uid", "10002"}}));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vorn::shell
