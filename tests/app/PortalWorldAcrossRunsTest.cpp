// The client's own demo portal keeps its world in the client's home: a reader
// who registers in one run of `vorn --script` finds themselves in the centre
// when `vorn` runs again with the same home, and the world's file is theirs
// alone; a new home starts with a fresh world.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VornRunFixture.h"
#include "app/PortalProcess.h"
#include "portal/DemoPortal.h"

namespace vorn::test {
namespace {

constexpr char kTwiceName[] = "twice2026";
// What the centre says of a member the portal does not know.
constexpr char kNoSuchMember[] = "该用户不存在";

class PortalWorldAcrossRunsTest : public VornRunFixture {
 protected:
  std::filesystem::path worldFile() const {
    return dir() / "home" / shell::kPortalWorldFolder / shell::kPortalWorldFile;
  }
  // How many notices of the last run said `text`.
  int noticesSaying(const std::string& text) const {
    int n = 0;
    for (const auto& notice : jsonLines("notices.jsonl"))
      if (platform::toJson(notice).find(text) != std::string::npos) ++n;
    return n;
  }
  // Launches and opens the community hub's member tab.
  static std::string toTheMemberTab() {
    return returningVisitor() + kLaunchToHome + "tap #103\nwait 0.6\nsettle\ntap \"我\"\nwait 0.5\nsettle\n";
  }
};

TEST_F(PortalWorldAcrossRunsTest, AMemberRegisteredInOneRunIsThereInTheNext) {
  // Each field is tapped once the form has moved it into sight.
  const std::string registration =
      toTheMemberTab() +
      "tap \"注册沃恩账号\"\nwait 0.6\n"
      "tap #80080080\nwait 0.5\ntype \"" + kTwiceName + "\"\n"
      "tap #80080081\nwait 0.5\ntype \"vorn1234\"\n"
      "tap #80080082\nwait 0.5\ntype \"13911112222\"\ntap \"完成\"\nwait 0.5\n"
      "tap \"获取验证码\"\nwait 0.5\nsettle\n"
      "tap #80080083\nwait 0.5\ntype \"246810\"\ntap \"完成\"\nwait 0.5\n"
      "tap \"注  册\"\nwait 0.5\nsettle\nwait 2\n"
      "expect-text \"" + kTwiceName + "\"\n"
      "defaults UserLoginInfo\n";
  auto first = runScript(registration);
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_NE(first.out.find(kTwiceName), std::string::npos) << "registered and signed in: " << first.out;
  ASSERT_TRUE(std::filesystem::exists(worldFile()));
  const auto others = std::filesystem::perms::group_all | std::filesystem::perms::others_all;
  EXPECT_EQ(std::filesystem::status(worldFile()).permissions() & others, std::filesystem::perms::none);
  EXPECT_EQ(std::filesystem::status(worldFile().parent_path()).permissions() & others, std::filesystem::perms::none);

  // The same home: the centre shows the member the portal still knows.
  auto second = runScript(toTheMemberTab() + "expect-text \"" + kTwiceName + "\"\n" +
                          "expect-text \"注册时间：2026-12-10\"\n");
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(noticesSaying(kNoSuchMember), 0) << second.out;

  // Its file deleted, the world starts afresh: the portal knows no such member.
  std::filesystem::remove(worldFile());
  auto afresh = runScript(toTheMemberTab());
  EXPECT_EQ(afresh.status, 0) << afresh.err;
  EXPECT_GT(noticesSaying(kNoSuchMember), 0);
}

// Another client runs with the home (here: its portal, holding the home's
// world): this run does not start, and says why, rather than letting two
// portals write one world.
TEST_F(PortalWorldAcrossRunsTest, ASecondRunOnTheSameHomeSaysItsWorldIsInUse) {
  std::filesystem::create_directories(worldFile().parent_path());
  portal::DemoPortal other;
  other.keepWorldIn(worldFile().string());
  ASSERT_TRUE(other.start());

  auto second = runScript(returningVisitor() + kLaunchToHome);
  EXPECT_NE(second.status, 0);
  EXPECT_NE(second.err.find("vorn: the demo portal cannot start: " + worldFile().string() +
                            " is in use by another portal"),
            std::string::npos)
      << second.err;
}

}  // namespace
}  // namespace vorn::test
