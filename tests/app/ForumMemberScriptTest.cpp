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

// Signed in by mobile number, the centre shows the member the portal answered,
// with its registration date; the message tab's "发站内信" opens the composer,
// whose "取消" leads back to the hub.
TEST_F(ForumMemberScriptTest, AMemberSignedInByMobileNumberSeesTheOwnCentreAndWritesNoMessage) {
  const std::string script =
      returningVisitor() + kLaunchToHome +
      "tap #103\nwait 0.6\nsettle\n"
      "tap \"我\"\nwait 0.5\n"
      "tap #101\ntype \"13812345678\"\ntap #102\ntype \"vorn1234\"\ntap \"登  录\"\nwait 0.5\nsettle\n"
      "expect-text \"车友小王\"\nexpect-no-text \"沃恩车友\"\n"
      "expect-text \"注册时间：2021-03-15\"\n"
      "tap \"消息中心\"\nwait 0.5\nsettle\n"
      "tap \"发站内信\"\nwait 0.6\n"
      "expect-screen PostNewMsgViewController\nexpect-text \"发站内信\"\n"
      "swipe-back\nwait 0.6\nexpect-screen PostNewMsgViewController\n"
      "tap \"取消\"\nwait 0.6\n"
      "expect-screen ForumViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace vorn::test
