// Links that name a floor open on it: every notice and every demo reply of
// the demo member names a floor its thread's page shows; and every thread
// page, the generated ones as the hand-written ones, offers 评分 on each
// floor and the moderators' 加精华, 取消精华 and 删除帖子 on its first page,
// to the same services, which take what those links name.
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/MemberCheck.h"
#include "portal/MemberMailbox.h"
#include "portal/RepliesToMe.h"
#include "portal/SystemNotices.h"
#include "portal/ThreadModeration.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

constexpr char kLinkedPagePath[] = "/bbs/bbs_iphone_5.php";
constexpr char kLinkedBoardPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
// Board 15's moderator and a rater who moderates no board (forum/moderators.json).
constexpr char kLinkedBoard[] = "15";
constexpr char kLinkedModerator[] = "60001";
constexpr char kLinkedRater[] = "20002";
// The links a thread page offers a rater and a moderator, as the hand-written
// pages write them (the thread's id follows each).
const char* const kLinkedModeratorLinks[] = {
    "/bbs/iphone5/digest.php?add_digest=1&amp;tid=",
    "/bbs/iphone5/digest.php?cancel_digest=1&amp;tid=",
    "/bbs/iphone5/thread.php?del_thread=1&amp;tid=",
};

class FloorLinksTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(portal_.start()); }

  httplib::Result linkedGet(const std::string& path, const httplib::Params& params, const std::string& uid = "") {
    auto client = test::portalClient(portal_.baseUrl());
    httplib::Headers headers;
    if (!uid.empty()) headers.emplace("Cookie", std::string(kMemberCookieName) + "=" + kMemberCookiePrefix + uid);
    return client.Get(path, params, headers);
  }
  std::string linkedBody(const std::string& path, const httplib::Params& params, const std::string& uid = "") {
    auto res = linkedGet(path, params, uid);
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? res->body : std::string();
  }
  Value linkedJson(const std::string& path, const httplib::Params& params, const std::string& uid = "") {
    return platform::parseJson(linkedBody(path, params, uid)).value_or(Value());
  }
  // Page `page` of a thread as the client opens it ("0" and "" open the first).
  std::string threadPage(const std::string& tid, const std::string& page) {
    const long long p = platform::intValueOf(Value(page));
    return linkedBody(kLinkedPagePath, {{"tid", tid}, {"p", std::to_string(p > 0 ? p : 1)}});
  }
  static bool showsFloor(const std::string& html, const std::string& pid) {
    return html.find("id=\"anchor" + pid + "\"") != std::string::npos ||
           html.find("pid=" + pid + "\"") != std::string::npos;
  }
  // The floors a page anchors, in order.
  static std::vector<std::string> anchoredFloors(const std::string& html) {
    static const std::regex anchor(R"re(<div class="floor" id="anchor(\d+)">)re");
    std::vector<std::string> floors;
    for (std::sregex_iterator it(html.begin(), html.end(), anchor), end; it != end; ++it) floors.push_back((*it)[1]);
    return floors;
  }

  DemoPortal portal_;
};

TEST_F(FloorLinksTest, EveryNoticeAndDemoReplyOpensOnTheFloorItNames) {
  int named = 0;
  for (int offset = 0; offset < 30; offset += 10) {
    const Value notices = linkedJson(kNoticeListPath, {{"uid", kDemoMailboxMember}, {"offset", std::to_string(offset)}});
    for (const auto& notice : platform::valueFor(notices, "noticeList")) {
      const std::string pid = platform::plainTextOf(notice, "pid");
      if (pid.empty()) continue;
      ++named;
      const std::string tid = platform::plainTextOf(notice, "postId");
      EXPECT_TRUE(showsFloor(threadPage(tid, platform::plainTextOf(notice, "page")), pid))
          << "notice of thread " << tid << " names floor " << pid;
    }
  }
  const Value replies = linkedJson(kReplyListPath, {{"uid", kDemoMailboxMember}, {"offset", "0"}, {"limit", "50"}});
  for (const auto& reply : platform::valueFor(replies, "replyList")) {
    // A reply to an article quotes a comment, no floor.
    if (platform::plainTextOf(reply, "type") == "1") continue;
    ++named;
    const std::string tid = platform::plainTextOf(reply, "id");
    const std::string pid = platform::plainTextOf(reply, "quote_id");
    EXPECT_TRUE(showsFloor(threadPage(tid, platform::plainTextOf(reply, "page")), pid))
        << "reply in thread " << tid << " quotes floor " << pid;
  }
  EXPECT_GT(named, 10);
}

TEST_F(FloorLinksTest, AGeneratedThreadOffersTheRatingAndModeratorLinksOfAHandWrittenOneAndTheyWork) {
  const std::string handWritten = threadPage("2001", "1");
  for (const char* link : kLinkedModeratorLinks)
    ASSERT_NE(handWritten.find(std::string(link) + "2001"), std::string::npos) << link;
  ASSERT_NE(handWritten.find("/bbs/iphone5/rate_api.php?action=rate&amp;tid=2001&amp;pid=501"), std::string::npos);

  // A plain thread of board 15's own, of two pages at least.
  std::string tid;
  const Value list = linkedJson(kLinkedBoardPath, {{"forumId", kLinkedBoard}, {"type", "1"}, {"offset", "0"}});
  for (const auto& row : platform::valueFor(list, "posts")) {
    const std::string id = platform::plainTextOf(row, "postId");
    if (id.size() == 7 && id[0] == '4' && platform::intValueOf(row, "replyNum") >= 10) {
      tid = id;
      break;
    }
  }
  ASSERT_FALSE(tid.empty());
  std::string ratedFloor;
  for (const std::string page : {"1", "2"}) {
    SCOPED_TRACE("page " + page);
    const std::string html = threadPage(tid, page);
    const auto floors = anchoredFloors(html);
    ASSERT_FALSE(floors.empty());
    for (const auto& pid : floors)
      EXPECT_NE(html.find("/bbs/iphone5/rate_api.php?action=rate&amp;tid=" + tid + "&amp;pid=" + pid + "\">评分</a>"),
                std::string::npos)
          << "floor " << pid;
    for (const char* link : kLinkedModeratorLinks)
      EXPECT_EQ(html.find(std::string(link) + tid) != std::string::npos, page == "1") << link;
    if (ratedFloor.empty()) ratedFloor = floors.back();
  }
  // What the links name, the services take: a rater's choices for the
  // floor, a moderator's 精华 mark and deletion of the thread.
  EXPECT_EQ(platform::plainTextOf(linkedJson(kRatePath, {{"action", "viewrate"}, {"tid", tid}, {"pid", ratedFloor}},
                                             kLinkedRater),
                                  "status"),
            "1");
  EXPECT_EQ(platform::plainTextOf(linkedJson(kDigestPath, {{"action", "digest"}, {"tid", tid}, {"level", "1"}},
                                             kLinkedModerator),
                                  "status"),
            "1");
  EXPECT_EQ(platform::plainTextOf(linkedJson(kDeleteThreadPath, {{"tid", tid}}, kLinkedModerator), "status"), "1");
}

}  // namespace
}  // namespace vorn::portal
