// A reader opens a thread by address through `vorn --script` and follows the
// page's links with tap-link: each command opens its screen, the store link
// leaves the application, and the next-page link loads in place.
#include <gtest/gtest.h>

#include <string>

#include "VornRunFixture.h"
#include "platform/foundation/Text.h"

namespace vorn::test {
namespace {

class ThreadScriptTest : public VornRunFixture {};

constexpr char kOpenThread[] =
    "open-url \"vorn5://open?action=postdetail&postId=2001&page=1\"\n"
    "wait 0.6\n"
    "settle\n"
    "wait 0.2\n"
    "expect-screen PostContentViewController\n"
    "expect-text \"1/3\"\n";
constexpr char kBack[] = "swipe-back\nwait 0.6\nsettle\nexpect-screen PostContentViewController\n";

TEST_F(ThreadScriptTest, AReaderFollowsTheThreadPagesLinks) {
  const std::string script =
      returningVisitor() + kLaunchToHome + kOpenThread +
      // Another thread at its page and floor.
      "tap-link \"车友会报名帖\"\nwait 0.6\nsettle\nwait 0.2\nexpect-screen PostContentViewController\n"
      "expect-text \"3/3\"\n" + kBack +
      // An advert in the in-app web page.
      "tap-link \"冬季保养优惠\"\nwait 0.6\nsettle\nexpect-screen WebViewController\n" + kBack +
      // The digest screen.
      "tap-link \"加精华\"\nwait 0.6\nexpect-screen ForumMarrowViewController\nexpect-text \"加精华\"\n" + kBack +
      // The author's pictures.
      "tap-link \"路况照片\"\nwait 0.6\nsettle\nexpect-screen PyxoPhotoBrowser\n" + kBack +
      // The store link leaves; the page stays.
      "tap-link \"下载客户端\"\nwait 0.2\nexpect-screen PostContentViewController\n"
      // Signed out, a floor reply asks for a login first.
      "tap-link \"回复本楼\"\nwait 0.6\nexpect-screen UserLoginViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;

  bool storeOpened = false;
  for (const auto& line : jsonLines("opened-urls.jsonl"))
    storeOpened |= platform::hasPrefix(platform::textOf(line, "url"), "itms-apps://");
  EXPECT_TRUE(storeOpened);

  bool askedOtherThread = false;
  for (const auto& line : jsonLines("requests.jsonl")) {
    const std::string url = platform::textOf(line, "url");
    askedOtherThread |= platform::contains(url, "bbs_iphone_5.php?tid=2002&p=3");
  }
  EXPECT_TRUE(askedOtherThread);
}

// What the thread page draws is on screen to a script as to a person: a line
// of a floor for expect-text, its links for tap (followed as a finger on the
// page follows them) and the dump; a gone thread's page says so.
TEST_F(ThreadScriptTest, AScriptReadsAndTapsWhatTheThreadPageDraws) {
  const std::string script =
      returningVisitor() + kLaunchToHome + kOpenThread +
      "expect-text \"从成都出发\"\n"
      "expect-no-text \"楼主资料\"\n"  // below the fold, until the page is scrolled
      "dump\n"
      // A short page, whose floors' links show at once: signed out, a floor
      // reply asks for a login first.
      "open-url \"vorn5://open?action=postdetail&postId=2002&page=3\"\n"
      "wait 0.6\nsettle\nwait 0.2\nexpect-screen PostContentViewController\n"
      "expect-text \"报名，两人一车\"\n"
      "tap \"回复21楼\"\nwait 0.6\nexpect-screen UserLoginViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(platform::contains(run.out, "\"class\":\"WebPageLink\"")) << "the dump lists the page's links";
  EXPECT_TRUE(platform::contains(run.out, "\"text\":\"回复本楼\"")) << "and its texts";

  auto gone = runScript(returningVisitor() + kLaunchToHome +
                        "open-url \"vorn5://open?action=postdetail&postId=98765432&page=1\"\n"
                        "wait 0.6\nsettle\nwait 0.2\nexpect-screen PostContentViewController\n"
                        "expect-text \"该帖子不存在或已被删除\"\n");
  ASSERT_EQ(gone.status, 0) << gone.err;
}

// The member is one the demo portal knows (沃恩车友), named by the login's
// cookie: the portal keeps sign-ups from members only.
TEST_F(ThreadScriptTest, ASignedInMemberSignsUpForAnActivityFromTheThread) {
  const std::string script =
      returningVisitor() +
      "defaults-set UserLoginInfo {\"status\": \"1\", \"uid\": \"10002\", \"CookieId\": \"c0ffee10002\"}\n" +
      kLaunchToHome +
      kOpenThread +
      "tap-link \"快速报名\"\nwait 0.6\nexpect-screen ActivityToSignUpViewController\nexpect-text \"活动报名\"\n"
      "tap \"1人\"\nwait 0.5\ntap \"3人\"\nwait 0.5\nexpect-text \"3人\"\n"
      "tap \"提    交\"\nwait 0.2\nsettle\nexpect-text \"报名成功\"\n"
      "expect-request /bbs/iphone5/activity_api.php {\"peopleNumber\": \"3\", \"tid\": \"2002\", \"fid\": \"201\"}\n"
      "wait 2.5\nsettle\nexpect-screen PostContentViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace vorn::test
