// From home to a board through the community hub, switching the board's list
// type, then to a thread whose pages turn and whose author-only tab switches,
// all through `vorn --script`.
#include <gtest/gtest.h>

#include <string>

#include "VornRunFixture.h"
#include "portal/MemberFavourites.h"

namespace vorn::test {
namespace {

class ThreadPagingScriptTest : public VornRunFixture {};

TEST_F(ThreadPagingScriptTest, AReaderSwitchesTheBoardsListTypeAndTurnsAThreadsPages) {
  const std::string script =
      returningVisitor() +
      // The demo member keeps 奥迪A4L论坛 among the favourite boards its hub shows.
      "defaults-set UserLoginInfo {\"status\": \"1\", \"uid\": \"" + std::string(portal::kDemoFavouritesMember) +
      "\", \"CookieId\": \"c0ffee\"}\n" + kLaunchToHome +
      "tap #103\nwait 0.6\nsettle\nexpect-screen ForumViewController\n"
      "tap \"奥迪A4L论坛\"\nwait 0.6\nsettle\nexpect-screen PostListViewController\nexpect-text \"1/6\"\n"
      // The list-type menu.
      "tap \"最新回复\"\nwait 0.3\nexpect-text \"投票帖\"\n"
      "tap \"精华帖\"\nwait 0.5\nsettle\nexpect-text \"精华帖\"\nexpect-text \"1/1\"\n"
      "expect-request /bbs/iphone5/bbsGetPostsByForumId.php {\"forumId\": \"12\", \"type\": \"4\", \"offset\": \"0\"}\n"
      // A thread by address, its pages and its author's posts.
      "open-url \"vorn5://open?action=postdetail&postId=2001&page=1\"\nwait 0.6\nsettle\nwait 0.2\n"
      "expect-screen PostContentViewController\nexpect-text \"1/3\"\n"
      "tap @290,522\nwait 0.2\nsettle\nwait 0.2\nexpect-text \"2/3\"\n"
      "expect-request /bbs/bbs_iphone_5.php {\"tid\": \"2001\", \"p\": \"2\"}\n"
      "tap \"只看楼主\"\nwait 0.5\nsettle\nwait 0.2\nexpect-text \"1/1\"\n"
      "expect-request /bbs/iphone5/bbsGetPostsPageNum.php {\"tid\": \"2001\", \"type\": \"1\"}\n"
      "tap @290,522\nwait 0.2\nexpect-text \"本文只有一页喔\"\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace vorn::test
