// A world kept under earlier rules opens under today's: a kept request the
// portal now refuses is left out, with one line on stderr saying which and
// why, and never replayed again; the rest of the world opens, every id it
// handed out where it was. Only a file that cannot be read is set aside whole
// (DamagedWorldFileTest).
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/MemberCheck.h"
#include "portal/MemberFavourites.h"
#include "portal/MemberNameRule.h"
#include "portal/MemberRegistration.h"
#include "portal/NewsAnswers.h"
#include "portal/PrivateMessages.h"

namespace vorn::test {
namespace {

constexpr char kEarlierBoard[] = "15";
constexpr char kEarlierPostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kEarlierRenamePath[] = "/app/5/update_user_info.php";
constexpr char kEarlierReplyPath[] = "/bbs/iphone5/reply_api.php";
constexpr char kEarlierFormType[] = "application/x-www-form-urlencoded";

// The world file of the portal before it kept the numbering: its first layout.
constexpr char kEarlierLayoutSchema[] =
    "CREATE TABLE kept_requests ("
    " id INTEGER PRIMARY KEY,"
    " answered_at INTEGER NOT NULL,"
    " method BLOB NOT NULL,"
    " path BLOB NOT NULL,"
    " query BLOB NOT NULL,"
    " headers BLOB NOT NULL,"
    " body BLOB NOT NULL"
    ") STRICT;"
    "PRAGMA application_id = 1987015278;"  // "vorn"
    "PRAGMA user_version = 1;";

// A request as that portal kept it: a form POST, its one header written as
// "<length>:<bytes>" name and value.
struct EarlierRequest {
  std::string path;
  httplib::Params form;
};

std::string earlierCountedHeader(const std::string& name, const std::string& value) {
  return std::to_string(name.size()) + ":" + name + std::to_string(value.size()) + ":" + value;
}

std::string earlierFormOf(const httplib::Params& form) { return httplib::detail::params_to_query_str(form); }

class WorldOfEarlierRulesTest : public WorldFileFixture {
 protected:
  // The file a portal of the first layout left after answering `requests`.
  void writeFirstLayoutWorld(const std::vector<EarlierRequest>& requests) {
    auto db = platform::SqliteDatabase::open(file_, platform::SqliteDatabase::Access::ReadWriteCreate);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute(kEarlierLayoutSchema));
    std::int64_t at = kWorldNow - 3600;
    for (const auto& request : requests) {
      auto insert = db->prepare(
          "INSERT INTO kept_requests (answered_at, method, path, query, headers, body) VALUES (?, ?, ?, ?, ?, ?)");
      ASSERT_TRUE(insert);
      ASSERT_TRUE(insert->bindInteger(1, at++) && insert->bindBlob(2, "POST") && insert->bindBlob(3, request.path) &&
                  insert->bindBlob(4, "") && insert->bindBlob(5, earlierCountedHeader("Content-Type", kEarlierFormType)) &&
                  insert->bindBlob(6, earlierFormOf(request.form)));
      ASSERT_EQ(insert->step(), platform::SqliteStatement::Step::Done);
    }
  }
  // The file's one integer answer to `sql`.
  long long fileAnswer(const std::string& sql) const {
    auto db = platform::SqliteDatabase::open(file_, platform::SqliteDatabase::Access::ReadOnly);
    if (!db) return -1;
    auto statement = db->prepare(sql);
    if (!statement || statement->step() != platform::SqliteStatement::Step::Row) return -1;
    return statement->integerColumn(0);
  }
  // Starts the portal on the file; what it said on stderr.
  std::string startSaying() {
    testing::internal::CaptureStderr();
    const bool started = startPortal();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(started) << said;
    return said;
  }
  std::string threadPage(long long tid) { return getAnswer("/bbs/bbs_iphone_5.php?tid=" + std::to_string(tid)).body; }
  std::string postThread(const std::string& uid, const std::string& subject) {
    return platform::plainTextOf(
        post(kEarlierPostPath, {{"fid", kEarlierBoard}, {"subject", subject}, {"message", subject + "的正文"}, {"uid", uid}}),
        "postid");
  }
  static long long firstThreadId() {
    return portal::DemoContent(portal::DemoPortal::defaultFixturesDir()).catalogue().firstNewThreadId();
  }
};

std::size_t earlierOccurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// A member renamed to 300 letters while the portal let a rename take any
// name: that rename is left out, the threads, reply and message kept around
// it open under the ids they were given, and a new thread counts on from them.
TEST_F(WorldOfEarlierRulesTest, ARenameTheNameRuleNowRefusesIsLeftOutAndTheRestOpens) {
  const long long first = firstThreadId();
  const std::string longName(300, 'a');
  writeFirstLayoutWorld({
      {kEarlierPostPath, {{"fid", kEarlierBoard}, {"subject", "改名之前的帖子"}, {"message", "第一帖"}, {"uid", "10001"}}},
      {kEarlierRenamePath, {{"uid", "10002"}, {"uName", longName}}},
      {kEarlierReplyPath, {{"tid", std::to_string(first)}, {"uid", "10002"}, {"postmessage", "改名之后的回复"}}},
      {kEarlierPostPath, {{"fid", kEarlierBoard}, {"subject", "改名之后的帖子"}, {"message", "第二帖"}, {"uid", "10002"}}},
      {portal::kSendMsgPath, {{"uid", "10002"}, {"uName", "车友小王"}, {"msgContent", "改名之后的私信"}}},
  });
  if (HasFatalFailure()) return;

  const std::string said = startSaying();
  EXPECT_EQ(earlierOccurrences(said, "\n"), 1u) << said;
  EXPECT_NE(said.find("demo portal: " + file_ + ": left out kept request 2 (POST /app/5/update_user_info.php"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find(portal::kNameTooLongText), std::string::npos) << "why: " << said;
  EXPECT_FALSE(std::filesystem::exists(file_ + ".damaged"));

  // The member goes by the name they had; what was kept around the rename is there.
  auto opened = [&] {
    EXPECT_EQ(platform::plainTextOf(get("/app/5/get_user_info.php", {{"uid", "10002"}}), "username"), "沃恩车友");
    const std::string firstPage = threadPage(first);
    EXPECT_NE(firstPage.find("改名之前的帖子"), std::string::npos);
    EXPECT_NE(firstPage.find("改名之后的回复"), std::string::npos);
    EXPECT_NE(threadPage(first + 1).find("改名之后的帖子"), std::string::npos);
    const platform::Value inbox = get(portal::kMsgListPath, {{"uid", "10001"}, {"page", "1"}});
    EXPECT_NE(platform::toJson(inbox).find("改名之后的私信"), std::string::npos) << platform::toJson(inbox);
  };
  opened();
  // The rename stays in the file, marked as left out, the file in today's layout.
  EXPECT_EQ(keptRows(), 5);
  EXPECT_EQ(fileAnswer("PRAGMA user_version"), 2);
  EXPECT_EQ(fileAnswer("SELECT count(*) FROM kept_requests WHERE length(left_out) > 0"), 1);
  EXPECT_EQ(fileAnswer("SELECT id FROM kept_requests WHERE length(left_out) > 0"), 2);

  // Started again, it says nothing more and opens the same world; the next
  // thread counts on from the ones kept.
  EXPECT_EQ(startSaying(), "");
  opened();
  EXPECT_EQ(postThread("10001", "今天的帖子"), std::to_string(first + 2));
}

// A member registered under the label a guest's comments carry, kept while
// registration took it: nobody goes by that label, so the registration is
// left out and so is what only that member did (their comment speaks for a
// member the portal does not know); the guests' comments stay the guests',
// and the uid it drew is not handed out again.
TEST_F(WorldOfEarlierRulesTest, AMemberRegisteredUnderTheGuestsLabelIsLeftOutAndTheGuestsCommentsStay) {
  constexpr char kLabelPhone[] = "13966667001";
  writeFirstLayoutWorld({
      {portal::kRegisterFromAppPath, {{"type", "verify"}, {"telephone", kLabelPhone}}},
      {portal::kRegisterFromAppPath, {{"type", "reg"}, {"uname", portal::kGuestCommenterName}, {"pwd", "secret12"},
                                      {"telephone", kLabelPhone}, {"pincode", portal::kDemoSmsCode}}},
      {portal::kAddCommentPath, {{"newsid", "1002"}, {"uid", "70001"}, {"content", "冒名的评论"}}},
      {portal::kAddCommentPath, {{"newsid", "1002"}, {"uid", "(null)"}, {"content", "游客的评论"}}},
  });
  if (HasFatalFailure()) return;

  const std::string said = startSaying();
  EXPECT_NE(said.find(": left out kept request 2 (POST /bbs/iphone5/registerFromApp.php"), std::string::npos) << said;
  EXPECT_NE(said.find(": left out kept request 3 (POST /cms/interface/5.0/add_comment_new.php"), std::string::npos) << said;
  EXPECT_EQ(said.find(": left out kept request 4"), std::string::npos) << said;
  EXPECT_FALSE(portal().knowsMember("70001"));
  const std::string comments = getAnswer("/cms/interface/5.0/show_comment_reply.php?newsid=1002").body;
  EXPECT_EQ(comments.find("冒名的评论"), std::string::npos);
  EXPECT_NE(comments.find(std::string("<span class=\"n\">") + portal::kGuestCommenterName + "</span>：游客的评论"),
            std::string::npos)
      << comments;
  EXPECT_EQ(registerPortalMember(portal().baseUrl(), "后来的车友", "13966667002"), "70002");
}

// Ids follow the order of the writes. A thread kept once and refused now is
// left out, and the threads after it keep the ids they were given: the
// numbering kept beside each write stands for the one left out.
TEST_F(WorldOfEarlierRulesTest, ARequestLeftOutMovesNoIdHandedOutAfterIt) {
  ASSERT_TRUE(startPortal());
  const std::string a = postThread("10001", "甲帖");
  const std::string b = postThread("10002", "乙帖");
  const std::string c = postThread("10001", "丙帖");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(b, std::to_string(std::stoll(a) + 1));
  EXPECT_EQ(c, std::to_string(std::stoll(a) + 2));
  EXPECT_EQ(replyToPortalThread(portal().baseUrl(), c, "10002", "丙帖的回复"), "1");
  portal_.reset();
  // 乙帖 as if its member were one the portal no longer knows.
  {
    auto db = platform::SqliteDatabase::open(file_, platform::SqliteDatabase::Access::ReadWriteCreate);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execute("UPDATE kept_requests SET body = CAST(replace(CAST(body AS TEXT), 'uid=10002', "
                            "'uid=99999') AS BLOB) WHERE id = 2"));
  }

  const std::string said = startSaying();
  EXPECT_EQ(earlierOccurrences(said, "\n"), 1u) << said;
  EXPECT_NE(said.find(": left out kept request 2 (POST /bbs/iphone5/post_api.php"), std::string::npos) << said;
  EXPECT_NE(said.find(portal::kMemberSignedOutText), std::string::npos) << said;
  EXPECT_NE(threadPage(std::stoll(a)).find("甲帖"), std::string::npos);
  EXPECT_EQ(threadPage(std::stoll(b)).find("乙帖"), std::string::npos) << "left out";
  const std::string third = threadPage(std::stoll(c));
  EXPECT_NE(third.find("丙帖"), std::string::npos) << "under the id it was given";
  EXPECT_NE(third.find("丙帖的回复"), std::string::npos);
  EXPECT_EQ(postThread("10001", "丁帖"), std::to_string(std::stoll(a) + 3)) << "no id handed out twice";
  ASSERT_TRUE(startPortal());
  EXPECT_NE(threadPage(std::stoll(a) + 3).find("丁帖"), std::string::npos);
  EXPECT_NE(threadPage(std::stoll(c)).find("丙帖"), std::string::npos);
}

// A world file the portal of the last release wrote (it kept no id
// counters; tests/portal/worlds/README.md says how it was made): a thread
// and a reply whose texts are only spaces, which that portal kept and today's
// refuses, among a thread, replies, a favourite and a rating of a floor. The
// two are left out and still count as having drawn their ids (a thread and
// its first floor, a floor), so every later id stays where it was and what
// names them opens: nothing after them is lost, now or at a later start.
TEST_F(WorldOfEarlierRulesTest, AWorldOfTheLastReleaseOpensWithEveryIdWhereItWas) {
  std::filesystem::copy_file(platform::sourceDirectory() + "/tests/portal/worlds/blank-thread-and-reply.sqlite3", file_);
  const long long first = firstThreadId();
  const long long firstFloor = portal::DemoContent(portal::DemoPortal::defaultFixturesDir()).catalogue().firstNewFloorId();
  ASSERT_EQ(first, 70312104) << "the file names the ids that portal gave";
  ASSERT_EQ(firstFloor, 70312104000);

  const std::string said = startSaying();
  EXPECT_EQ(earlierOccurrences(said, "\n"), 2u) << said;
  EXPECT_NE(said.find(": left out kept request 1 (POST /bbs/iphone5/post_api.php"), std::string::npos) << said;
  EXPECT_NE(said.find(": left out kept request 4 (POST /bbs/iphone5/reply_api.php"), std::string::npos) << said;
  auto opened = [&] {
    EXPECT_EQ(threadPage(first).find("只有空格的帖子"), std::string::npos) << "left out";
    const std::string page = threadPage(first + 1);
    EXPECT_NE(page.find("空白帖之后的帖子"), std::string::npos);
    // The floors keep their ids: the thread's own, the reply, then (after
    // the blank reply's) the reply the rating names, with its rating.
    EXPECT_NE(page.find("anchor" + std::to_string(firstFloor + 1) + "\""), std::string::npos) << page;
    const auto second = page.find("anchor" + std::to_string(firstFloor + 2) + "\"");
    const auto fourth = page.find("anchor" + std::to_string(firstFloor + 4) + "\"");
    ASSERT_NE(second, std::string::npos) << page;
    ASSERT_NE(fourth, std::string::npos) << page;
    EXPECT_EQ(page.find("anchor" + std::to_string(firstFloor + 3) + "\""), std::string::npos) << "left out";
    EXPECT_NE(page.find("第一条回复", second), std::string::npos);
    EXPECT_LT(page.find("第一条回复", second), fourth);
    EXPECT_NE(page.find("空白回复之后的回复", fourth), std::string::npos);
    EXPECT_NE(page.find("说得好", fourth), std::string::npos) << "the rating of its floor";
    EXPECT_NE(threadPage(first + 2).find("最后的帖子"), std::string::npos);
    const std::string favourites = getAnswer(std::string(portal::kFavouritesApiPath) +
                                             "?action=view_threads&ftid_name=tid&limit=20&offset=0&uid=10001")
                                       .body;
    EXPECT_NE(favourites.find(std::to_string(first + 1)), std::string::npos) << favourites;
  };
  opened();
  EXPECT_EQ(fileAnswer("SELECT count(*) FROM kept_requests WHERE length(left_out) > 0"), 2);

  // Started again, it says nothing more, opens the same world, and counts on
  // from the ids kept.
  EXPECT_EQ(startSaying(), "");
  opened();
  EXPECT_EQ(postThread("10002", "今天的帖子"), std::to_string(first + 3));
  EXPECT_EQ(replyToPortalThread(portal().baseUrl(), std::to_string(first + 3), "10001", "今天的回复"), "1");
  EXPECT_NE(threadPage(first + 3).find("anchor" + std::to_string(firstFloor + 7) + "\""), std::string::npos)
      << "the thread's floor and its reply after the five floors drawn before";
}

// Whatever refuses it now, a request of a world kept before the numbering
// that the replay leaves out draws what a kept one of its kind drew: a world
// holding it opens with the same ids as one holding its twin that is kept
// still, so threads, floors, messages and conversations made after it, and
// new ones, have the same ids in both.
TEST_F(WorldOfEarlierRulesTest, ALeftOutRequestOfAnyKindDrawsTheIdsItsKeptTwinDraws) {
  const std::string first = std::to_string(firstThreadId());
  const struct {
    const char* what;
    EarlierRequest refused;  // kept then, left out now
    EarlierRequest twin;     // kept then and now
  } cases[] = {
      {"a thread of spaces",
       {kEarlierPostPath, {{"fid", kEarlierBoard}, {"subject", "空"}, {"message", " \n "}, {"uid", "10002"}}},
       {kEarlierPostPath, {{"fid", kEarlierBoard}, {"subject", "空"}, {"message", "不空"}, {"uid", "10002"}}}},
      {"a reply of spaces",
       {kEarlierReplyPath, {{"tid", first}, {"uid", "10002"}, {"postmessage", "　"}}},
       {kEarlierReplyPath, {{"tid", first}, {"uid", "10002"}, {"postmessage", "回复"}}}},
      {"a message with an address, opening a conversation",
       {portal::kSendMsgPath, {{"uid", "10002"}, {"uName", "车友小王"}, {"msgContent", "看看 www.example.com"}}},
       {portal::kSendMsgPath, {{"uid", "10002"}, {"uName", "车友小王"}, {"msgContent", "看看"}}}},
      {"a reply quoting a floor the thread does not show",
       {kEarlierReplyPath, {{"tid", first}, {"uid", "10002"}, {"postmessage", "回复"}, {"quote_id", "99999999"}, {"uname", "乙"}}},
       {kEarlierReplyPath, {{"tid", first}, {"uid", "10002"}, {"postmessage", "回复"}}}},
      {"a comment answering a comment the article does not show",
       {portal::kAddCommentPath, {{"newsid", "3100001"}, {"uid", "10002"}, {"content", "评论"}, {"action", "recomm"}, {"cmid", "99999999"}}},
       {portal::kAddCommentPath, {{"newsid", "3100001"}, {"uid", "10002"}, {"content", "评论"}, {"action", "comm"}}}},
      {"a thread by a member the portal knows not",
       {kEarlierPostPath, {{"fid", kEarlierBoard}, {"subject", "谁"}, {"message", "谁的帖"}, {"uid", "99999"}}},
       {kEarlierPostPath, {{"fid", kEarlierBoard}, {"subject", "谁"}, {"message", "谁的帖"}, {"uid", "10003"}}}},
  };
  // The world around the request, then what is asked of it once it opens.
  auto worldWith = [&](const EarlierRequest& request) {
    return std::vector<EarlierRequest>{
        {kEarlierPostPath, {{"fid", kEarlierBoard}, {"subject", "之前"}, {"message", "之前的帖"}, {"uid", "10001"}}},
        request,
        {kEarlierPostPath, {{"fid", kEarlierBoard}, {"subject", "之后"}, {"message", "之后的帖"}, {"uid", "10003"}}},
        {kEarlierReplyPath, {{"tid", first}, {"uid", "10003"}, {"postmessage", "之后的回复"}}},
        {portal::kSendMsgPath, {{"uid", "10003"}, {"uName", "车友小王"}, {"msgContent", "之后的私信"}}},
    };
  };
  auto idsOpened = [&] {
    std::string ids = postThread("10001", "新帖");
    // Between two members who had no conversation in either world.
    const std::string sent = platform::toJson(
        post(portal::kSendMsgPath, {{"uid", "10002"}, {"uName", "vornfan"}, {"msgContent", "新的私信"}}));
    EXPECT_NE(sent.find("\"status\":1"), std::string::npos) << sent;
    EXPECT_EQ(replyToPortalThread(portal().baseUrl(), ids, "10001", "新的回复"), "1");
    const std::string page = threadPage(std::stoll(ids));
    for (auto at = page.find("id=\"anchor"); at != std::string::npos; at = page.find("id=\"anchor", at + 1))
      ids += " floor " + page.substr(at + 10, page.find('"', at + 10) - at - 10);
    ids += " sent " + sent + " box " + platform::toJson(get(portal::kMsgListPath, {{"uid", "10003"}, {"page", "1"}}));
    return ids;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string opened[2];
    for (int twin = 0; twin < 2; ++twin) {
      portal_.reset();
      std::filesystem::remove(file_);
      writeFirstLayoutWorld(worldWith(twin ? c.twin : c.refused));
      if (HasFatalFailure()) return;
      const std::string said = startSaying();
      EXPECT_EQ(earlierOccurrences(said, "left out"), twin ? 0u : 1u) << said;
      EXPECT_NE(threadPage(std::stoll(first)).find("之后的回复"), std::string::npos);
      opened[twin] = idsOpened();
    }
    EXPECT_NE(opened[0].find(" floor "), std::string::npos) << opened[0];
    EXPECT_EQ(opened[0], opened[1]);
  }
}

}  // namespace
}  // namespace vorn::test
