// A member is their uid; a name is only what they go by now. After a member
// renames and a newcomer takes the name they left, everything of the former
// holder stays theirs (their hand-written thread, the floors they wrote, the
// replies and ratings those bring, their conversations), also after the
// portal starts again on its world file; what the portal shows names each
// member as they go by now, every member signs in by that name, and a
// message to a name reaches the member who goes by it when it arrives.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"
#include "portal/ThreadModeration.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kTakenLoginPath[] = "/bbs/iphone5/login_api.php";
constexpr char kTakenProfilePath[] = "/app/5/get_user_info.php";
constexpr char kTakenRenamePath[] = "/app/5/update_user_info.php";
// Thread 2003 of the hand-written pages, started by 北京老陆 (60063), whose
// first floor is 90001; the rater 10002 may rate it.
constexpr char kTakenThread[] = "2003";
constexpr char kTakenStarter[] = "60063";
constexpr char kTakenStartersName[] = "北京老陆";
constexpr char kTakenStartersFloor[] = "90001";
constexpr char kTakenRater[] = "10002";

// The tests follow one course: a member renames, a newcomer registers the name left behind, and
// the same checks then run twice, at once and after startPortal() has started the portal again.
// The helpers wrap the client's requests and return the parsed answers. Members are addressed by
// uid except in login() and send(), which take a name as the client does, and those two are where
// a name changing hands matters.
class TakenNameTest : public WorldFileFixture {
 protected:
  // The base sets up first, as the portal starts on what it prepares. A fatal failure here keeps
  // the test body from running without a portal.
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
  }

  bool succeeded(const Value& answer) { return platform::plainTextOf(answer, "status") == "1"; }
  Value rename(const std::string& uid, const std::string& name) {
    return post(kTakenRenamePath, {{"uid", uid}, {"uName", name}});
  }
  // An empty type signs in by name; "mobile" makes the account a phone number.
  Value login(const std::string& account, const std::string& password, const std::string& type = "") {
    return post(kTakenLoginPath, {{"login_type", type}, {"uname", account}, {"password", password}});
  }
  // The member looks at their own profile: uid and myuid are the same.
  Value profile(const std::string& uid) { return get(kTakenProfilePath, {{"uid", uid}, {"myuid", uid}}); }
  // The list is returned by value, so it outlives the answer it is taken from. Only the first 20
  // replies are asked for.
  Value replies(const std::string& uid) {
    return platform::valueFor(get(portal::kReplyListPath, {{"uid", uid}, {"offset", "0"}, {"limit", "20"}}), "replyList");
  }
  Value inbox(const std::string& uid) { return get(portal::kMsgListPath, {{"uid", uid}, {"page", "1"}}); }
  // The newest message comes first, so index 0 is the latest one.
  Value messages(const std::string& uid, const std::string& msgid) {
    return get(portal::kMsgContentByIdPath, {{"uid", uid}, {"msgid", msgid}, {"offset", "0"}, {"limit", "10"}});
  }
  // What the client sends to reply in a conversation, or from the composer: the name.
  Value send(const std::string& from, const std::string& toName, const std::string& text) {
    return post(portal::kSendMsgPath, {{"uName", toName}, {"uid", from}, {"msgContent", text}});
  }
  static bool holds(const Value& list, const std::string& text) { return platform::toJson(list).find(text) != std::string::npos; }
};

TEST_F(TakenNameTest, ANewcomerUnderAFormerNameTakesNothingOfTheHandWrittenThreadsStarter) {
  // The rename has to come before the registration, so that the name is free when the newcomer
  // asks for it.
  ASSERT_TRUE(succeeded(rename(kTakenStarter, "老陆另起名")));
  const std::string heir = registerPortalMember(portal().baseUrl(), kTakenStartersName, "13966661001");
  const std::string replier = registerPortalMember(portal().baseUrl(), "路过的车友", "13966661002");
  ASSERT_FALSE(heir.empty());
  // A rating of the starter's floor, and a reply to their thread.
  ASSERT_TRUE(succeeded(postAs(kTakenRater, portal::kRatePath,
                               {{"score1", "+2"}, {"reason", "我很赞同"}, {"tid", kTakenThread}, {"pid", kTakenStartersFloor},
                                {"action", "rate"}, {"rate_limit_time", ""}, {"fircnt", ""}})));
  ASSERT_EQ(replyToPortalThread(portal().baseUrl(), kTakenThread, replier, "给楼主的回复"), "1");
  // The rater renames after rating. The page can show the new name below only if it looks the name
  // up by member when shown, not if it kept the name from the time of rating.
  ASSERT_TRUE(succeeded(rename(kTakenRater, "评分的车友")));
  // The first pass checks the running portal, the second the one started again on the same world
  // with a time 3600 past kWorldNow. A link kept by name rather than uid could pass once and go
  // wrong when the world is read back.
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "at once");
    if (restarted) {
      ASSERT_TRUE(startPortal(kWorldNow + 3600));
    }
    // The single "+2" rating gives 60063 two credits, while the newcomer, who now bears the name
    // on that floor's old record, stays at 0.
    EXPECT_EQ(platform::plainTextOf(profile(kTakenStarter), "credits"), "2") << "the rating is the starter's";
    EXPECT_EQ(platform::plainTextOf(profile(heir), "credits"), "0");
    EXPECT_NE(getAnswer(std::string("/bbs/bbs_iphone_5.php?tid=") + kTakenThread).body.find("评分的车友 评分 +2"), std::string::npos)
        << "the rating names its rater as they go by now";
    const Value starters = replies(kTakenStarter);
    ASSERT_EQ(platform::countOf(starters), 1u) << "the reply reaches the starter";
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(starters, 0), "uName"), "路过的车友");
    EXPECT_EQ(platform::countOf(replies(heir)), 0u);
    // This has to be refused in both passes: the thread must still be there for the second pass
    // and for the starter's own deletion after the loop.
    EXPECT_FALSE(succeeded(postAs(heir, portal::kDeleteThreadPath, {{"tid", kTakenThread}, {"reason", "违规内容"}})))
        << "the newcomer may not delete the starter's thread";
  }
  // The starter still may.
  EXPECT_TRUE(succeeded(postAs(kTakenStarter, portal::kDeleteThreadPath, {{"tid", kTakenThread}, {"reason", "违规内容"}})));
}

TEST_F(TakenNameTest, AMessageReachesTheMemberWhoGoesByItsNameWhenItArrives) {
  const std::string base = portal().baseUrl();
  const std::string writer = registerPortalMember(base, "写信的车友", "13966661011");
  const std::string partner = registerPortalMember(base, "收信的车友", "13966661012");
  ASSERT_TRUE(succeeded(send(writer, "收信的车友", "第一封")));
  const Value opened = inbox(writer);
  ASSERT_EQ(platform::countOf(opened), 1u);
  // Kept from before the renames, to show below that the conversation keeps its id and that the
  // newcomer cannot open it.
  const std::string msgid = platform::plainTextOf(platform::valueAt(opened, 0), "msgid");
  ASSERT_TRUE(succeeded(rename(partner, "收信人改名")));
  // A reply from the conversation names its member as its row does: by the name they go by now.
  const std::string rowName = platform::plainTextOf(platform::valueAt(inbox(writer), 0), "uName");
  EXPECT_EQ(rowName, "收信人改名");
  EXPECT_TRUE(succeeded(send(writer, rowName, "改名以后")));
  // The name they left is a newcomer's now: a message to it, from the newcomer's profile, is the newcomer's.
  const std::string heir = registerPortalMember(base, "收信的车友", "13966661013");
  ASSERT_FALSE(heir.empty());
  // The same text that reached the partner at the start now names the newcomer, so this opens a
  // second conversation and adds nothing to the first.
  EXPECT_TRUE(succeeded(send(writer, "收信的车友", "给新来的车友")));
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "at once");
    if (restarted) {
      ASSERT_TRUE(startPortal(kWorldNow + 3600));
    }
    const Value writers = inbox(writer);
    // Three messages make two rows: two went to the partner and one to the newcomer. The row with
    // the latest message comes first, so the newcomer's is at 0 and the partner's at 1.
    ASSERT_EQ(platform::countOf(writers), 2u) << "a conversation with each member";
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(writers, 0), "uId"), heir);
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(writers, 0), "uName"), "收信的车友");
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(writers, 1), "uId"), partner);
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(writers, 1), "uName"), "收信人改名") << "the name they go by now";
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(writers, 1), "msgContent"), "改名以后");
    const Value partners = inbox(partner);
    ASSERT_EQ(platform::countOf(partners), 1u);
    const Value received = messages(partner, platform::plainTextOf(platform::valueAt(partners, 0), "msgid"));
    ASSERT_EQ(platform::countOf(received), 2u) << "the reply reached the partner, the newcomer's message did not";
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(received, 0), "msgContent"), "改名以后");
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(received, 0), "username"), "写信的车友");
    // The id from before the rename still opens both messages to the partner, so the rename did
    // not split the conversation.
    EXPECT_EQ(platform::countOf(messages(writer, msgid)), 2u);
    const Value heirs = inbox(heir);
    ASSERT_EQ(platform::countOf(heirs), 1u) << "the message to the name reached the newcomer";
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(heirs, 0), "msgContent"), "给新来的车友");
    // The newcomer only lists their inbox and never opens this conversation, so the message still
    // counts as new in the second pass.
    EXPECT_EQ(platform::plainTextOf(platform::valueAt(heirs, 0), "newmsgNum"), "1");
    // The id belongs to the conversation of the writer and the partner; having the partner's old
    // name must not open it.
    EXPECT_FALSE(succeeded(get(portal::kMsgContentByIdPath, {{"uid", heir}, {"msgid", msgid}, {"offset", "0"}, {"limit", "10"}})));
  }
}

TEST_F(TakenNameTest, EveryMemberSignsInByTheNameTheyGoByAndByTheirNumber) {
  const std::string joined = registerPortalMember(portal().baseUrl(), "新注册的车友", "13966661021", "joined99");
  // One attempt to sign in and what it should give. An empty uid means the attempt must be
  // refused, and name is then not looked at.
  struct SignIn {
    const char* what;
    std::string account, password, type, uid, name;
  };
  auto signsIn = [&](const SignIn& s) {
    SCOPED_TRACE(s.what);
    const Value answer = login(s.account, s.password, s.type);
    EXPECT_EQ(platform::plainTextOf(answer, "status"), s.uid.empty() ? "0" : "1");
    // For a refused attempt s.uid is empty, so this also checks that the answer gives away no uid.
    EXPECT_EQ(platform::plainTextOf(answer, "uid"), s.uid);
    if (!s.uid.empty()) {
      EXPECT_EQ(platform::plainTextOf(answer, "uname"), s.name) << "the name the form keeps";
      // The cookie is made from the uid, as c0ffee10001 for member 10001, so it stays the same
      // through a rename.
      EXPECT_EQ(platform::plainTextOf(answer, "CookieId"), "c0ffee" + s.uid);
    }
  };
  // The last three rows must be refused: a wrong password, a phone number sent without "mobile"
  // and so taken for a name, and a member without a password, whom an empty password must not let
  // in.
  const SignIn before[] = {
      {"the demo member by number", "13812345678", "vorn1234", "mobile", "10001", "车友小王"},
      {"the demo member by the name the form keeps", "车友小王", "vorn1234", "", "10001", "车友小王"},
      {"a hand-written member by name", "沃恩车友", "vorn1234", "", "10002", "沃恩车友"},
      {"another", "vornfan", "vorn1234", "", "10003", "vornfan"},
      {"a catalogue member", "江南小周", "vorn1234", "", "60001", "江南小周"},
      {"a registered member by name", "新注册的车友", "joined99", "", joined, "新注册的车友"},
      {"a registered member by number", "13966661021", "joined99", "mobile", joined, "新注册的车友"},
      {"a wrong password", "车友小王", "vorn12345", "", "", ""},
      {"a number by name", "13812345678", "vorn1234", "", "", ""},
      {"a member without a password", "山路车手", "", "", "", ""},
  };
  for (const auto& s : before) signsIn(s);
  ASSERT_TRUE(succeeded(rename("10001", "小王改名了")));
  ASSERT_TRUE(succeeded(rename(joined, "注册后改名")));
  // The newcomer gets a password different from the former holder's, so the attempts below can
  // tell which of the two members the name leads to.
  const std::string heir = registerPortalMember(portal().baseUrl(), "车友小王", "13966661022", "heir1234");
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "at once");
    if (restarted) {
      ASSERT_TRUE(startPortal(kWorldNow + 3600));
    }
    // The old name fails with the old password because it now leads to the newcomer, whose
    // password is heir1234. 新注册的车友 fails for another reason: nobody took that name after the
    // rename. Signing in by phone number is untouched by a rename, but the answer has to carry the
    // new name.
    const SignIn after[] = {
        {"by the new name", "小王改名了", "vorn1234", "", "10001", "小王改名了"},
        {"by number, named as now", "13812345678", "vorn1234", "mobile", "10001", "小王改名了"},
        {"a registered member by the new name", "注册后改名", "joined99", "", joined, "注册后改名"},
        {"a registered member by number", "13966661021", "joined99", "mobile", joined, "注册后改名"},
        {"the old name with the old password", "车友小王", "vorn1234", "", "", ""},
        {"the registered member's old name", "新注册的车友", "joined99", "", "", ""},
        {"the newcomer under the old name", "车友小王", "heir1234", "", heir, "车友小王"},
    };
    for (const auto& s : after) signsIn(s);
  }
}

}  // namespace
}  // namespace vorn::test
