// A board's 最新回复 list (its default list, "type" 1) is ordered by each
// thread's latest reply: a thread replied to since heads it, above a thread
// posted before that reply and not replied to; a thread with no replies
// stands by its posting. A thread of the board's own replied to since rises
// above the members' threads posted before that reply. 最新发布 ("type" 2)
// keeps the order of posting. On a board of the catalogue and on the board
// whose first pages the route table writes, also after a restart.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kLatestListPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
constexpr char kLatestPostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kLatestReplyList[] = "1";
constexpr char kLatestPostedList[] = "2";

class LatestReplyOrderTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
  }
  // The thread ids of a board's list's first page, in order.
  std::vector<std::string> listed(const std::string& board, const char* type) {
    std::vector<std::string> ids;
    const Value list = get(kLatestListPath, {{"forumId", board}, {"type", type}, {"offset", "0"}});
    for (const auto& row : platform::valueFor(list, "posts"))
      ids.push_back(platform::plainTextOf(row, "postId"));
    return ids;
  }
  std::string postThread(const std::string& board, const std::string& uid, const std::string& subject) {
    return platform::plainTextOf(post(kLatestPostPath, {{"fid", board}, {"uid", uid}, {"subject", subject},
                                                        {"message", subject + "的正文"}, {"type", "2"}, {"image_name", ""}}),
                                 "postid");
  }
};

TEST_F(LatestReplyOrderTest, TheLatestReplyListHeadsEachBoardWithTheThreadRepliedToLast) {
  const std::string member = registerPortalMember(portal().baseUrl(), "最新回复的车友", "13966660601");
  ASSERT_FALSE(member.empty());
  // A board of the catalogue's, and the board whose list the route table writes.
  for (const std::string board : {"15", "12"}) {
    SCOPED_TRACE("board " + board);
    const std::vector<std::string> before = listed(board, kLatestReplyList);
    ASSERT_GE(before.size(), 10u);
    // A thread of the board's own, below the top of the list.
    const std::string own = before[5];
    const std::string first = postThread(board, member, "先发的帖子" + board);
    const std::string second = postThread(board, member, "后发的帖子" + board);
    ASSERT_FALSE(first.empty() || second.empty());
    // Neither replied to: by their posting.
    std::vector<std::string> top = listed(board, kLatestReplyList);
    ASSERT_GE(top.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(top.begin(), top.begin() + 2), (std::vector<std::string>{second, first}));
    // The first one replied to, then the board's own thread.
    ASSERT_EQ(replyToPortalThread(portal().baseUrl(), first, member, "先发的帖子的回复"), "1");
    top = listed(board, kLatestReplyList);
    EXPECT_EQ(std::vector<std::string>(top.begin(), top.begin() + 2), (std::vector<std::string>{first, second}));
    ASSERT_EQ(replyToPortalThread(portal().baseUrl(), own, member, "版块自己的帖子的回复"), "1");
    for (const bool restarted : {false, true}) {
      SCOPED_TRACE(restarted ? "after a restart" : "at once");
      if (restarted) {
        ASSERT_TRUE(startPortal(kWorldNow + 3600));
      }
      top = listed(board, kLatestReplyList);
      ASSERT_GE(top.size(), 4u);
      EXPECT_EQ(std::vector<std::string>(top.begin(), top.begin() + 3), (std::vector<std::string>{own, first, second}));
      // The own thread moved up, listed once.
      EXPECT_EQ(std::count(top.begin(), top.end(), own), 1);
      // 最新发布 keeps posting's order.
      const std::vector<std::string> posted = listed(board, kLatestPostedList);
      ASSERT_GE(posted.size(), 2u);
      EXPECT_EQ(std::vector<std::string>(posted.begin(), posted.begin() + 2), (std::vector<std::string>{second, first}));
    }
  }
}

}  // namespace
}  // namespace vorn::test
