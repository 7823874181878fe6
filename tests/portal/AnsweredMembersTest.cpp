// A reply reaches whoever it answers, once: a thread's starter, the writer of
// the floor it quotes, the writer of the comment it answers; never the member
// who wrote it. The replies hold across a restart on the world's file.
#include <gtest/gtest.h>
#include <httplib.h>

#include <regex>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/RepliesToMe.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kAnsweredPostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kAnsweredReplyPath[] = "/bbs/iphone5/reply_api.php";
constexpr char kAnsweredThreadPage[] = "/bbs/bbs_iphone_5.php";
constexpr char kAnsweredCommentPath[] = "/cms/interface/5.0/add_comment_new.php";
constexpr char kAnsweredCommentPage[] = "/cms/interface/5.0/show_comment_reply.php";
constexpr char kAnsweredArticle[] = "1001";
// The first entry of the hand-written comment list: "Li" (uid 3), as article
// 1001 numbers it (the article's id, then the entry's place).
constexpr char kAnsweredHandWrittenComment[] = "10010001";
constexpr char kAnsweredHandWrittenWriter[] = "3";

class AnsweredMembersTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
  }

  std::string member(const std::string& name) {
    return registerPortalMember(portal().baseUrl(), name, "1397777" + std::to_string(1000 + joined_++));
  }
  Value replies(const std::string& uid) {
    return platform::valueFor(get(portal::kReplyListPath, {{"uid", uid}, {"offset", "0"}, {"limit", "20"}}), "replyList");
  }
  // A thread `starter` opens, and its floors' ids in page order.
  std::string thread(const std::string& starter) {
    const Value posted = post(kAnsweredPostPath, {{"fid", "15"}, {"uid", starter}, {"subject", "回复通知的帖子"},
                                                  {"message", "楼主的话"}, {"type", "2"}, {"image_name", ""}});
    return platform::plainTextOf(posted, "postid");
  }
  std::vector<std::string> floors(const std::string& tid) {
    const std::string page = getAnswer(std::string(kAnsweredThreadPage) + "?tid=" + tid + "&p=1").body;
    std::vector<std::string> ids;
    static const std::regex quote("quote_id=([0-9]+)");
    for (std::sregex_iterator it(page.begin(), page.end(), quote), end; it != end; ++it)
      if (ids.empty() || ids.back() != (*it)[1].str()) ids.push_back((*it)[1].str());
    return ids;
  }
  bool reply(const std::string& tid, const std::string& uid, const std::string& text, const std::string& quoted = "") {
    httplib::Params form{{"fid", ""}, {"tid", tid}, {"uid", uid}, {"postmessage", text}, {"type", "2"}, {"image_name", ""}};
    if (!quoted.empty()) form.emplace("quote_id", quoted);
    return platform::plainTextOf(post(kAnsweredReplyPath, form), "status") == "1";
  }
  bool comment(const std::string& uid, const std::string& text, const std::string& cmid = "") {
    httplib::Params form{{"newsid", kAnsweredArticle}, {"uid", uid}, {"content", text}, {"type", "2"},
                         {"action", cmid.empty() ? "comm" : "recomm"}};
    if (!cmid.empty()) form.emplace("cmid", cmid);
    return platform::plainTextOf(post(kAnsweredCommentPath, form), "status") == "1";
  }
  // The id of the article's newest comment.
  std::string newestComment() {
    const std::string page = getAnswer(std::string(kAnsweredCommentPage) + "?newsid=" + kAnsweredArticle).body;
    std::smatch m;
    return std::regex_search(page, m, std::regex("cmid=([0-9]+)")) ? m[1].str() : std::string();
  }

  int joined_ = 0;
};

// What one member's list must hold: the rows of a reply, by its text.
struct AnsweredRow {
  std::string uid;
  std::string text;
  std::string type;  // "" when the member must not hear of it
};

TEST_F(AnsweredMembersTest, AReplyReachesEveryMemberItAnswersOnceAndNeverItsWriter) {
  const std::string starter = member("answeredStarter"), replier = member("answeredReplier"),
                    quoted = member("answeredQuoted");
  ASSERT_FALSE(starter.empty() || replier.empty() || quoted.empty());
  const std::string tid = thread(starter);
  ASSERT_FALSE(tid.empty());
  ASSERT_TRUE(reply(tid, quoted, "被引用的楼层"));
  ASSERT_TRUE(reply(tid, replier, "回复者自己的楼层"));
  const std::vector<std::string> ids = floors(tid);
  ASSERT_EQ(ids.size(), 3u) << "the starter's floor and two replies";
  const std::string startersFloor = ids[0], quotedFloor = ids[1], repliersFloor = ids[2];

  // Each reply, and who hears of it as what.
  struct Case {
    const char* what;
    std::string from, text, quotes;
    std::vector<AnsweredRow> rows;
  };
  const std::vector<Case> cases = {
      {"a reply quoting another member's floor", replier, "引用别人的楼层", quotedFloor,
       {{starter, "", "2"}, {quoted, "", "3"}, {replier, "", ""}}},
      {"a reply quoting the starter's own floor", replier, "引用楼主的楼层", startersFloor,
       {{starter, "", "3"}, {replier, "", ""}}},
      {"the starter quoting a floor of their thread", starter, "楼主引用楼层", quotedFloor,
       {{quoted, "", "3"}, {starter, "", ""}}},
      {"a reply quoting the replier's own floor", replier, "引用自己的楼层", repliersFloor,
       {{starter, "", "2"}, {replier, "", ""}}},
      {"a reply to the thread", quoted, "直接回复帖子", "", {{starter, "", "2"}, {quoted, "", ""}}},
  };
  for (const auto& c : cases) ASSERT_TRUE(reply(tid, c.from, c.text, c.quotes)) << c.what;

  // A comment of the quoted member's, answered by the replier and by
  // themselves, and the hand-written comment of "Li", answered by the replier.
  ASSERT_TRUE(comment(quoted, "我的评论"));
  const std::string quotedComment = newestComment();
  ASSERT_TRUE(comment(replier, "回复你的评论", quotedComment));
  const std::string replyComment = newestComment();
  ASSERT_TRUE(comment(quoted, "回复自己的评论", quotedComment));
  ASSERT_TRUE(comment(replier, "回复手写的评论", kAnsweredHandWrittenComment));

  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "at once");
    if (restarted) {
      ASSERT_TRUE(startPortal(kWorldNow + 3600));
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      for (const auto& row : c.rows) {
        int heard = 0;
        for (const auto& received : replies(row.uid)) {
          if (platform::plainTextOf(received, "replyContent") != c.text) continue;
          ++heard;
          EXPECT_EQ(platform::plainTextOf(received, "type"), row.type) << row.uid;
          EXPECT_EQ(platform::plainTextOf(received, "uId"), c.from);
          EXPECT_EQ(platform::plainTextOf(received, "id"), tid);
        }
        EXPECT_EQ(heard, row.type.empty() ? 0 : 1) << "member " << row.uid;
      }
    }
    // The comments: the answered writer hears of the reply to their comment,
    // as a reply to a comment that opens the article and answers the reply.
    int heard = 0;
    for (const auto& received : replies(quoted)) {
      const std::string text = platform::plainTextOf(received, "replyContent");
      EXPECT_NE(text, "回复自己的评论") << "nobody hears of their own reply";
      if (text != "回复你的评论") continue;
      ++heard;
      EXPECT_EQ(platform::plainTextOf(received, "type"), "1");
      EXPECT_EQ(platform::plainTextOf(received, "uId"), replier);
      EXPECT_EQ(platform::plainTextOf(received, "uName"), "answeredReplier");
      EXPECT_EQ(platform::plainTextOf(received, "id"), kAnsweredArticle);
      EXPECT_EQ(platform::plainTextOf(received, "publishContent"), "我的评论");
      EXPECT_EQ(platform::plainTextOf(received, "cmid"), replyComment);
      EXPECT_EQ(platform::plainTextOf(received, "webLink"),
                std::string(portal::kPortalPlaceholder) + "/cms/article/" + kAnsweredArticle + ".html");
    }
    EXPECT_EQ(heard, 1);
    const Value handWritten = replies(kAnsweredHandWrittenWriter);
    ASSERT_EQ(platform::countOf(handWritten), 1u);
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(handWritten, 0), "replyContent"), "回复手写的评论");
    for (const auto& received : replies(replier))
      EXPECT_NE(platform::plainTextOf(received, "type"), "1") << "the replier hears of no comment of theirs";
  }
}

}  // namespace
}  // namespace vorn::test
