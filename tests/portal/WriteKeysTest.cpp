// A resend is one write and a new write is a new write. The client names
// each write once, when its member acts, with the Idempotency-Key header:
// sent again under that key (its client gave up waiting) the write is
// answered as the first time and kept once, also when the portal started
// again on its world file in between. Sent with a key of its own, the same
// words are a new act, judged by the world as it is now. A key with other
// content is refused, and a key is forgotten a day after its write.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/DailySignIn.h"
#include "portal/MemberCheck.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"
#include "portal/ThreadModeration.h"
#include "portal/ThreadPolls.h"
#include "portal/UnreadCounts.h"
#include "portal/WriteKeys.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kKeyedPostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kKeyedReplyPath[] = "/bbs/iphone5/reply_api.php";
constexpr char kKeyedBoardPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
constexpr char kKeyedPagePath[] = "/bbs/bbs_iphone_5.php";
constexpr char kKeyedProfilePath[] = "/app/5/get_user_info.php";
constexpr char kKeyedRenamePath[] = "/app/5/update_user_info.php";
constexpr char kKeyedCommentPath[] = "/cms/interface/5.0/add_comment_new.php";
constexpr char kKeyedCommentPagePath[] = "/cms/interface/5.0/show_comment_reply.php";
constexpr char kKeyedBoard[] = "15";
// A moderator of board 15.
constexpr char kKeyedModerator[] = "60001";
constexpr char kKeyedArticle[] = "1001";

// Counts matches that don't overlap, as each search resumes behind the last match: "aa" is found
// twice in "aaaa". `part` must not be empty, since an empty one matches again at the same position
// and the loop would not end.
int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// The static helpers only build a write, so a test can send the same one again under whichever key
// it likes; the others go to the portal at once and hand back what it answered.
class WriteKeysTest : public TickingWorldFixture {
 protected:
  Value sent(const ClientWrite& write, const std::string& key = "") { return parsed(send(write, key)); }

  // The receiver is given by name, not by uid, so the same write can reach another member once the
  // name has changed hands; the 易主的名字 row is built on this.
  static ClientWrite message(const std::string& from, const std::string& toName, const std::string& text) {
    return {from, portal::kSendMsgPath, {{"uid", from}, {"uName", toName}, {"msgContent", text}}};
  }
  static ClientWrite reply(const std::string& uid, const std::string& tid, const std::string& text) {
    return {uid, kKeyedReplyPath, {{"fid", ""}, {"tid", tid}, {"uid", uid}, {"postmessage", text}, {"type", "2"}, {"image_name", ""}}};
  }
  static ClientWrite thread(const std::string& uid, const std::string& subject) {
    return {uid, kKeyedPostPath,
            {{"fid", kKeyedBoard}, {"uid", uid}, {"subject", subject}, {"message", "正文"}, {"type", "2"}, {"image_name", ""}}};
  }
  // A guest's (kSignedOutMemberUid) sends no cookie.
  static ClientWrite comment(const std::string& uid, const std::string& text) {
    return {uid == portal::kSignedOutMemberUid ? "" : uid, kKeyedCommentPath, {{"newsid", kKeyedArticle}, {"uid", uid}, {"content", text}, {"type", "2"}, {"action", "comm"}}};
  }
  std::string posted(const std::string& uid, const std::string& subject) {
    return platform::plainTextOf(sent(thread(uid, subject)), "postid");
  }

  std::string page(const std::string& tid) { return getAnswer(std::string(kKeyedPagePath) + "?tid=" + tid + "&p=1").body; }
  std::string board() {
    return getAnswer(std::string(kKeyedBoardPath) + "?forumId=" + kKeyedBoard + "&type=1&offset=0&limit=20").body;
  }
  std::string comments() { return getAnswer(std::string(kKeyedCommentPagePath) + "?newsid=" + kKeyedArticle).body; }
  std::string inbox(const std::string& uid) {
    return send({uid, portal::kMsgListPath, {{"uid", uid}, {"page", "1"}}, false}, "").body;
  }
  // The conversation of `uid` with `partner` (opening it reads it); "" when none.
  std::string conversation(const std::string& uid, const std::string& partner) {
    // The list gives the partner's row, and its msgid opens the conversation. A partner without a
    // row on page 1 falls through to the empty return, which is how a deleted conversation shows.
    for (const auto& row : parsed(send({uid, portal::kMsgListPath, {{"uid", uid}, {"page", "1"}}, false}, "")))
      if (platform::plainTextOf(row, "uId") == partner)
        return send({uid,
                     portal::kMsgContentByIdPath,
                     {{"uid", uid}, {"msgid", platform::plainTextOf(row, "msgid")}, {"offset", "0"}, {"limit", "40"}},
                     false},
                    "")
            .body;
    return "";
  }
  std::string conversationId(const std::string& uid, const std::string& partner) {
    for (const auto& row : parsed(send({uid, portal::kMsgListPath, {{"uid", uid}, {"page", "1"}}, false}, "")))
      if (platform::plainTextOf(row, "uId") == partner) return platform::plainTextOf(row, "msgid");
    return "";
  }
  std::string replies(const std::string& uid) {
    return send({uid, portal::kReplyListPath, {{"uid", uid}, {"offset", "0"}, {"limit", "20"}}, false}, "").body;
  }
  std::string unreadReplies(const std::string& uid) {
    return platform::plainTextOf(sent({uid, portal::kMsgNumPath, {{"uid", uid}}, false}), "replyNum");
  }
};

// One row of the repeat table: a member's write, what the world does
// between, and the same write again as a new act of theirs.
struct RepeatRow {
  const char* what;
  // Sent six times in all: under each of two keys when the row runs, as a resend of both, and
  // again for both after the final restart.
  ClientWrite write;
  // Runs between the two acts with the first one's parsed answer, from which the deleted thread's
  // row takes its postid. An ASSERT failing in here ends this function, not the test.
  std::function<void(const Value& first)> between;
  // How the world as it is now judged the new act, and what shows it.
  std::function<void(const Value& second)> judged;
  // The reads that show the row's writes; reading them twice reads the same.
  std::function<std::string()> shown;
};

// The rows run in order on one world, so a later row sees what earlier ones wrote. Each sends its
// write under a first key, changes the world, sends it under a second key, then resends both; when
// the table is through, the portal restarts and both are resent once more.
TEST_F(WriteKeysTest, EachResendIsKeptOnceAndEachNewActIsJudgedByTheWorldAsItIsNow) {
  const std::string base = portal().baseUrl();
  const std::string a = registerPortalMember(base, "键名甲", "13977770001");
  const std::string b = registerPortalMember(base, "键名乙", "13977770002");
  const std::string starter = registerPortalMember(base, "键名丙", "13977770003");
  const std::string holder = registerPortalMember(base, "易主的名字", "13977770004");
  ASSERT_FALSE(a.empty() || b.empty() || starter.empty() || holder.empty());
  // The threads whose replies reach their starters.
  const std::string cleared = posted(starter, "清空回复我的");
  const std::string marked = posted(b, "标记已读");
  const std::string asking = posted(starter, "求推荐");
  // Gives the first clear and the first marking something to work on: one reply in the starter's
  // list and one unread reply for b.
  ASSERT_EQ(platform::plainTextOf(sent(reply(a, cleared, "第一条回复")), "status"), "1");
  ASSERT_EQ(platform::plainTextOf(sent(reply(a, marked, "待读的回复")), "status"), "1");
  // Filled by the last row's `between` and read by its `judged` and `shown`; declared ahead of the
  // table because those lambdas hold it by reference.
  std::string newcomer;

  const std::vector<RepeatRow> rows = {
      {"a second vote on a poll",
       {a, portal::kThreadPollPath, {{"tid", "2001"}, {"option", "1"}}, false},
       [](const Value&) {},
       [&](const Value& second) { EXPECT_EQ(platform::plainTextOf(second, "msg"), portal::kVotedAlreadyText); },
       [&] { return page("2001"); }},
      {"a second daily sign-in after a restart",
       {a, portal::kSignInPath, {{"uid", a}}, false},
       [&](const Value&) { ASSERT_TRUE(startTicking()); },
       [&](const Value& second) { EXPECT_EQ(platform::plainTextOf(second, "status"), "2") << "nothing added"; },
       [&] {
         return getAnswer(std::string(kKeyedProfilePath) + "?uid=" + a + "&myuid=" + a).body +
                getAnswer(std::string(portal::kSignStatusPath) + "?uid=" + a).body;
       }},
      {"a second clear of 回复我的 after a new reply",
       {starter, portal::kDeleteNoticeMsgPath, {{"uid", starter}, {"type", "2"}}, false},
       [&](const Value&) {
         ASSERT_EQ(platform::plainTextOf(sent(reply(a, cleared, "清空以后的回复")), "status"), "1");
         // Proves the reply was listed before the second clear; its absence afterwards would
         // otherwise also fit a reply that never arrived.
         ASSERT_NE(replies(starter).find("清空以后的回复"), std::string::npos);
       },
       [&](const Value& second) {
         // Were the second key answered as a resend of the first clear, status 1 could still come
         // back, but the new reply would stay listed.
         EXPECT_EQ(platform::plainTextOf(second, "status"), "1");
         EXPECT_EQ(replies(starter).find("清空以后的回复"), std::string::npos) << "what arrived since is cleared";
       },
       [&] { return replies(starter); }},
      {"replies marked read again after a new one",
       {b, portal::kCleanMsgStatusPath, {{"uid", b}, {"type", "2"}}, false},
       [&](const Value&) {
         ASSERT_EQ(platform::plainTextOf(sent(reply(a, marked, "又一条回复")), "status"), "1");
         // One, not two: the row's first write already marked 待读的回复 as read. The count goes 1, 0,
         // 1 and, after the second marking, 0.
         ASSERT_EQ(unreadReplies(b), "1");
       },
       [&](const Value&) { EXPECT_EQ(unreadReplies(b), "0"); },
       [&] { return unreadReplies(b); }},
      {"a message sent again after its sender deleted the conversation",
       message(a, "键名乙", "删了再发"),
       [&](const Value&) {
         const std::string mid = conversationId(a, b);
         ASSERT_FALSE(mid.empty());
         ASSERT_EQ(platform::plainTextOf(sent({a, portal::kDeleteMsgByIdPath, {{"uid", a}, {"action", "0"}, {"mid", mid}}}), "status"),
                   "1");
         // The sender's list has no row for the partner any more, so the single copy found there
         // later must come from the second write.
         ASSERT_EQ(conversation(a, b), "");
       },
       [&](const Value& second) {
         EXPECT_EQ(platform::plainTextOf(second, "status"), "1");
         EXPECT_EQ(occurrences(conversation(a, b), "删了再发"), 1) << "kept on the sender's side";
         EXPECT_EQ(occurrences(conversation(b, a), "删了再发"), 2);
       },
       [&] { return inbox(a) + inbox(b); }},
      {"a thread posted again after a moderator deleted it",
       thread(starter, "删了再发的帖子"),
       [&](const Value& first) {
         ASSERT_EQ(platform::plainTextOf(postAs(kKeyedModerator, portal::kDeleteThreadPath,
                                                {{"tid", platform::plainTextOf(first, "postid")}, {"reason", "违规内容"}}),
                                         "status"),
                   "1");
       },
       [&](const Value& second) {
         const std::string tid = platform::plainTextOf(second, "postid");
         EXPECT_EQ(platform::plainTextOf(second, "status"), "1");
         // The id is searched with its quotes, so that 12 isn't found inside 123.
         EXPECT_NE(board().find("\"" + tid + "\""), std::string::npos) << "a new thread, listed";
         EXPECT_NE(page(tid).find("删了再发的帖子"), std::string::npos) << "its page holds it";
       },
       [&] { return board(); }},
      {"“好的” after the partner asked again",
       message(a, "键名丙", "好的"),
       [&](const Value&) { ASSERT_EQ(platform::plainTextOf(sent(message(starter, "键名甲", "明天几点？")), "status"), "1"); },
       [&](const Value&) {
         // With the quotes, a text that merely contains 好的 isn't counted. The two on each side are
         // the first act and the second.
         EXPECT_EQ(occurrences(conversation(a, starter), "\"好的\""), 2);
         EXPECT_EQ(occurrences(conversation(starter, a), "\"好的\""), 2);
       },
       [&] { return inbox(a) + inbox(starter); }},
      {"“顶” after the starter replied",
       reply(a, asking, "顶"),
       [&](const Value&) { ASSERT_EQ(platform::plainTextOf(sent(reply(starter, asking, "谢谢大家")), "status"), "1"); },
       [&](const Value&) { EXPECT_EQ(occurrences(page(asking), "<p>顶</p>"), 2); },
       [&] { return page(asking); }},
      {"a 私信 to a name's new holder",
       message(a, "易主的名字", "周末一起自驾？"),
       [&](const Value&) {
         // The holder gives up the name before another member registers it, so the write's
         // unchanged uName now points to a different account.
         ASSERT_EQ(platform::plainTextOf(sent({holder, kKeyedRenamePath, {{"uid", holder}, {"uName", "换了名字的人"}}}), "status"), "1");
         newcomer = registerPortalMember(portal().baseUrl(), "易主的名字", "13977770005");
         ASSERT_FALSE(newcomer.empty());
       },
       [&](const Value& second) {
         EXPECT_EQ(platform::plainTextOf(second, "status"), "1");
         EXPECT_EQ(occurrences(conversation(newcomer, a), "周末一起自驾？"), 1) << "it reaches the name's new holder";
         EXPECT_EQ(occurrences(conversation(holder, a), "周末一起自驾？"), 1) << "and the former holder's stays one";
       },
       [&] { return inbox(holder) + inbox(newcomer); }},
  };

  // What each row's reads show, read twice so that a read marking something
  // read (an inbox's unread count) has done so.
  auto shownNow = [&](const RepeatRow& row) {
    row.shown();
    return row.shown();
  };
  std::vector<WorldAnswer> firsts, seconds;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const RepeatRow& row = rows[i];
    SCOPED_TRACE(row.what);
    // A member's keys share one space, and several rows act as `a`; without the row number, the
    // sign-in would reuse the poll's key and be refused as other content.
    const std::string firstKey = "first-" + std::to_string(i), secondKey = "second-" + std::to_string(i);
    long long kept = keptRows();
    firsts.push_back(send(row.write, firstKey));
    EXPECT_EQ(keptRows(), kept + 1) << "the first write is kept: " << firsts.back().body;
    row.between(parsed(firsts.back()));
    seconds.push_back(send(row.write, secondKey));
    row.judged(parsed(seconds.back()));
    // Sent again as the client gave up waiting: answered as the first time, kept once.
    const std::string shown = shownNow(row);
    // Counted afresh, because `between` and the second act may have kept rows of their own since
    // the first count.
    kept = keptRows();
    // The first key is resent after the newer act, so its own answer must come back and not the
    // latest one: in the poll row, not the kVotedAlreadyText that the second vote got.
    EXPECT_EQ(send(row.write, firstKey), firsts.back()) << "the first write's resend";
    EXPECT_EQ(send(row.write, secondKey), seconds.back()) << "the new act's resend";
    EXPECT_EQ(keptRows(), kept) << "no resend is kept";
    EXPECT_EQ(shownNow(row), shown);
  }

  // Also after the portal started again on its world file.
  std::vector<std::string> shown;
  // Read again for all rows, since later rows have changed what earlier ones show: a's inbox, for
  // one, also got the 好的 messages after the deleted-conversation row had run.
  for (const auto& row : rows) shown.push_back(shownNow(row));
  const long long kept = keptRows();
  now_ += 60;
  ASSERT_TRUE(startTicking());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(std::string(rows[i].what) + ", after a restart");
    EXPECT_EQ(send(rows[i].write, "first-" + std::to_string(i)), firsts[i]);
    EXPECT_EQ(send(rows[i].write, "second-" + std::to_string(i)), seconds[i]);
  }
  EXPECT_EQ(keptRows(), kept) << "no resend is kept";
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(shownNow(rows[i]), shown[i]) << rows[i].what;
}

// One key is reused with other words, another article and another path, then in quotes and by
// another member; a guest's key follows. `before` is taken after both registrations, so the final
// count of three is a's, b's and the guest's comment.
TEST_F(WriteKeysTest, AKeyWithOtherContentIsRefusedAndEachMemberHasKeysOfTheirOwn) {
  const std::string a = registerPortalMember(portal().baseUrl(), "键名丁", "13977770011");
  const std::string b = registerPortalMember(portal().baseUrl(), "键名戊", "13977770012");
  ASSERT_FALSE(a.empty() || b.empty());
  const Value refused{{"status", 0}, {"msg", portal::kWriteKeyReusedText}};
  const long long before = keptRows();
  const WorldAnswer first = send(comment(a, "带标识的评论"), "shared-key");
  ASSERT_EQ(platform::plainTextOf(parsed(first), "status"), "1");
  const struct {
    const char* what;
    // The second and third entries keep the first comment's words, so a single difference
    // elsewhere is enough for a refusal: article 1002 for 1001, or a reply in place of a comment.
    ClientWrite write;
  } others[] = {
      {"other words", comment(a, "另一条评论")},
      {"another parameter", {a, kKeyedCommentPath, {{"newsid", "1002"}, {"uid", a}, {"content", "带标识的评论"}, {"type", "2"}, {"action", "comm"}}}},
      {"another path", reply(a, "2001", "带标识的评论")},
  };
  for (const auto& other : others) {
    SCOPED_TRACE(other.what);
    const WorldAnswer answer = send(other.write, "shared-key");
    EXPECT_EQ(answer.status, portal::kWriteKeyReusedStatus);
    EXPECT_EQ(parsed(answer), refused);
  }
  EXPECT_EQ(keptRows(), before + 1) << "a refusal keeps nothing";
  // Sent after the three refusals, so it also shows that they left the key tied to its first
  // write.
  EXPECT_EQ(send(comment(a, "带标识的评论"), "\"shared-key\""), first) << "the draft's quoted key is the same key";
  // Another member's key of the same text is theirs.
  EXPECT_EQ(platform::plainTextOf(sent(comment(b, "带标识的评论"), "shared-key"), "status"), "1");
  // A guest's comment speaks for nobody: its key alone names it.
  const ClientWrite guestComment = comment(portal::kSignedOutMemberUid, "游客带标识的评论");
  const WorldAnswer guest = send(guestComment, "guest-key");
  EXPECT_EQ(platform::plainTextOf(parsed(guest), "status"), "1");
  EXPECT_EQ(send(guestComment, "guest-key"), guest);
  EXPECT_EQ(parsed(send(comment(portal::kSignedOutMemberUid, "游客的另一条评论"), "guest-key")), refused);
  // The guest's 游客带标识的评论 contains the searched words and so counts as the third. The resends would
  // raise the number if one of them were written again.
  EXPECT_EQ(occurrences(comments(), "带标识的评论"), 3) << "a's, b's and the guest's, once each";
  EXPECT_EQ(keptRows(), before + 3);
}

// The clock is moved by hand to both sides of the limit: at an age of exactly kWriteKeySeconds the
// key still holds, one second more and it is forgotten.
TEST_F(WriteKeysTest, AKeyIsForgottenADayAfterItsWrite) {
  const std::string a = registerPortalMember(portal().baseUrl(), "键名己", "13977770021");
  ASSERT_FALSE(a.empty());
  const WorldAnswer first = send(comment(a, "一天以后"), "day-key");
  ASSERT_EQ(platform::plainTextOf(parsed(first), "status"), "1");
  const long long kept = keptRows();
  now_ += portal::kWriteKeySeconds;
  EXPECT_EQ(send(comment(a, "一天以后"), "day-key"), first) << "known for a whole day";
  // The restart comes at the very end of the term, so the write's time has to survive in the world
  // file along with its key and answer.
  ASSERT_TRUE(startTicking());
  EXPECT_EQ(send(comment(a, "一天以后"), "day-key"), first) << "also after a restart";
  EXPECT_EQ(keptRows(), kept);
  // The two resends above did not extend the term, which runs from the write: one second past it
  // the key is free.
  now_ += 1;
  EXPECT_EQ(platform::plainTextOf(sent(comment(a, "一天以后"), "day-key"), "status"), "1");
  EXPECT_EQ(keptRows(), kept + 1) << "forgotten: a new write";
  EXPECT_EQ(occurrences(comments(), "一天以后"), 2);
  // That write is known under the key from then on, also after a restart.
  ASSERT_TRUE(startTicking());
  // Two writes have now been made under this key, the older one past its term. Status 1 would also
  // come from a third write, so the two counts below decide whether the newer one was remembered.
  EXPECT_EQ(platform::plainTextOf(sent(comment(a, "一天以后"), "day-key"), "status"), "1");
  EXPECT_EQ(keptRows(), kept + 1);
  EXPECT_EQ(occurrences(comments(), "一天以后"), 2);
}

}  // namespace
}  // namespace vorn::test
