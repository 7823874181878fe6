// A reader signs in on the community hub's member tab through `vorn --script`,
// finds the own centre with its sign-out button, and signs out again.
#include <gtest/gtest.h>

#include <string>

#include "VornRunFixture.h"

namespace vorn::test {
namespace {

class ForumMemberScriptTest : public VornRunFixture {};

TEST_F(ForumMemberScriptTest, AReaderSignsInOnTheMemberTabAndOutAgain) {
  const std::string script =
      returningVisitor() + kLaunchToHome +
      "tap #103\nwait 0.6\nsettle\nexpect-screen ForumViewController\n"
      "tap \"我\"\nwait 0.5\nexpect-text \"登  录\"\nexpect-no-text \"退出登录\"\n"
      "tap #101\ntype \"沃恩车友\"\ntap #102\ntype \"vorn1234\"\ntap \"登  录\"\nwait 0.5\nsettle\n"
      "expect-text \"退出登录\"\n"
      "expect-request /app/5/get_user_info.php {\"uid\": \"10002\", \"myuid\": \"10002\"}\n"
      "tap \"退出登录\"\nwait 0.5\nexpect-text \"是否退出当前账号？\"\n"
      "tap \"取消\"\nwait 0.5\nexpect-text \"退出登录\"\n"
      "tap \"退出登录\"\nwait 0.5\ntap \"退出\"\nwait 0.5\n"
      "expect-no-text \"退出登录\"\nexpect-text \"登  录\"\n"
      "defaults UserLoginInfo\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("null"), std::string::npos) << "signed out: no member record";
}

}  // namespace
}  // namespace vorn::test
