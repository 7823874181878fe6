// A member's account on the demo portal is their own, walked over HTTP as a
// member who registered a moment ago: their message centre is empty and counts
// nothing until someone writes to them, their first sign-in holds what it
// earned, they rename under the portal's rules, every author the portal names
// opens their own profile (an unknown uid is refused, not answered with
// someone else), and a follow counts at once wherever the followed member is
// served. A member's unread counts are what their lists hold, and a member's
// follow counts read the same wherever they are served.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DailySignIn.h"
#include "portal/DemoPortal.h"
#include "portal/MailboxMember.h"
#include "portal/MemberNameRule.h"
#include "portal/MemberRegistration.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"
#include "portal/SystemNotices.h"
#include "portal/UnreadCounts.h"
#include "PortalMember.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

// 2026-12-13 20:00 in Shanghai.
constexpr std::int64_t kAccountNow = 1797163200;
constexpr char kAccountName[] = "newowner26";
constexpr char kAccountNumber[] = "13987650000";
constexpr char kAccountPassword[] = "secret12";
constexpr char kProfilePath[] = "/app/5/get_user_info.php";
constexpr char kRenamePath[] = "/app/5/update_user_info.php";
constexpr char kFollowPath[] = "/app/5/setFollow.php";
constexpr char kFansPath[] = "/app/5/getFansList.php";
constexpr char kFollowsPath[] = "/app/5/getFollowList.php";
constexpr char kMemberLinkPattern[] = R"(member\.php\?type=sendMsg&amp;uid=(\d+)&amp;uname=([^"&]+))";

class MemberAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    portal_.setClock([] { return kAccountNow; });
    ASSERT_TRUE(portal_.start());
  }

  std::string body(const std::string& path, const httplib::Params& params) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Get(path, params, {});
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? res->body : std::string();
  }
  Value get(const std::string& path, const httplib::Params& params) {
    return platform::parseJson(body(path, params)).value_or(Value());
  }

  std::string registerMember(const std::string& name = kAccountName, const std::string& number = kAccountNumber) {
    return test::registerPortalMember(portal_.baseUrl(), name, number, kAccountPassword);
  }
  Value profile(const std::string& uid, const std::string& viewer) {
    return get(kProfilePath, {{"uid", uid}, {"myuid", viewer}});
  }
  // The signed-in member's own record as the home screen and the member centre ask it: "uid" alone.
  Value ownRecord(const std::string& uid) { return get(kProfilePath, {{"uid", uid}}); }
  Value counts(const std::string& uid) {
    return get(kMsgNumPath, {{"cookie", uid}, {"uid", uid}, {"ver", "5.1.0"}});
  }
  // Every page of a member's inbox.
  std::vector<Value> conversations(const std::string& uid) {
    std::vector<Value> rows;
    for (int page = 1; page < 50; ++page) {
      const Value list = get(kMsgListPath, {{"uid", uid}, {"page", std::to_string(page)}, {"ver", "5.1.0"}});
      for (const auto& row : list) rows.push_back(row);
      if (platform::countOf(list) < static_cast<std::size_t>(kDemoConversationPage)) break;
    }
    return rows;
  }
  std::vector<Value> notices(const std::string& uid) {
    std::vector<Value> rows;
    for (int offset = 0; offset < 1000; offset += kNoticePage) {
      const Value page = get(kNoticeListPath, {{"uid", uid}, {"offset", std::to_string(offset)}, {"limit", "10"}});
      for (const auto& row : platform::valueFor(page, "noticeList")) rows.push_back(row);
      if (platform::countOf(platform::valueFor(page, "noticeList")) < static_cast<std::size_t>(kNoticePage)) break;
    }
    return rows;
  }
  std::vector<Value> replies(const std::string& uid) {
    std::vector<Value> rows;
    for (int offset = 0; offset < 1000; offset += 20) {
      const Value page = get(kReplyListPath, {{"uid", uid}, {"offset", std::to_string(offset)}, {"limit", "20"}});
      for (const auto& row : platform::valueFor(page, "replyList")) rows.push_back(row);
      if (platform::countOf(platform::valueFor(page, "replyList")) < 20) break;
    }
    return rows;
  }
  // Every page of a member's fans or follows, read by `viewer`.
  std::vector<Value> memberRows(const std::string& uid, bool fans, const std::string& viewer) {
    std::vector<Value> rows;
    for (int page = 1; page < 50; ++page) {
      const Value answer = get(fans ? kFansPath : kFollowsPath,
                               {{"uid", uid}, {"offset", std::to_string(page)}, {"limit", "20"}, {"myuid", viewer}});
      const Value& list = platform::valueFor(answer, fans ? "fansList" : "followList");
      for (const auto& row : list) rows.push_back(row);
      if (platform::countOf(list) < 20) break;
    }
    return rows;
  }
  Value rename(const std::string& uid, const std::string& name) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Post(kRenamePath, httplib::Params{{"uid", uid}, {"uName", name}});
    EXPECT_TRUE(res && res->status == 200);
    return res ? platform::parseJson(res->body).value_or(Value()) : Value();
  }
  Value follow(const std::string& uid, const std::string& other, const char* action = "1") {
    return get(kFollowPath, {{"uid", uid}, {"followUid", other}, {"action", action}});
  }

  DemoPortal portal_;
};

TEST_F(MemberAccountTest, ANewMembersMessageCentreIsEmptyUntilSomeoneWritesToThem) {
  const std::string uid = registerMember();
  ASSERT_FALSE(uid.empty());
  const Value none = counts(uid);
  for (const char* key : {"msgNum", "noticeNum", "replyNum"}) EXPECT_EQ(platform::intValueOf(none, key), 0) << key;
  EXPECT_TRUE(conversations(uid).empty());
  EXPECT_TRUE(notices(uid).empty());
  EXPECT_TRUE(replies(uid).empty());

  // The demo login writes to them: one conversation, one unread message, in
  // their inbox and counted; the demo login's own inbox holds it read.
  const Value sent = get(kSendMsgPath, {{"uid", kDemoMailboxMember}, {"uName", kAccountName}, {"msgContent", "欢迎新车友"}});
  ASSERT_EQ(platform::intValueOf(sent, "status"), 1);
  const auto inbox = conversations(uid);
  ASSERT_EQ(inbox.size(), 1u);
  EXPECT_EQ(platform::plainTextOf(inbox[0], "uId"), kDemoMailboxMember);
  EXPECT_EQ(platform::plainTextOf(inbox[0], "uName"), platform::plainTextOf(profile(kDemoMailboxMember, "0"), "username"));
  EXPECT_EQ(platform::plainTextOf(inbox[0], "newmsgNum"), "1");
  EXPECT_EQ(platform::intValueOf(counts(uid), "msgNum"), 1);
  const Value opened = get(kMsgContentByIdPath, {{"uid", uid},
                                                 {"msgid", platform::plainTextOf(inbox[0], "msgid")},
                                                 {"offset", "0"},
                                                 {"limit", "10"}});
  ASSERT_EQ(platform::countOf(opened), 1u);
  EXPECT_EQ(platform::plainTextOf(platform::valueAt(opened, 0), "msgContent"), "欢迎新车友");
  EXPECT_EQ(platform::plainTextOf(platform::valueAt(opened, 0), "type"), "1") << "the other's message";
  EXPECT_EQ(platform::intValueOf(counts(uid), "msgNum"), 0) << "opened, it is read";
  const auto demoInbox = conversations(kDemoMailboxMember);
  ASSERT_FALSE(demoInbox.empty());
  EXPECT_EQ(platform::plainTextOf(demoInbox[0], "uName"), kAccountName);
  EXPECT_EQ(platform::plainTextOf(demoInbox[0], "newmsgNum"), "0");
  // Another member's conversation is not theirs to read.
  const Value foreign = get(kMsgContentByIdPath,
                            {{"uid", uid}, {"msgid", platform::plainTextOf(demoInbox[1], "msgid")}, {"offset", "0"}, {"limit", "10"}});
  EXPECT_EQ(platform::plainTextOf(foreign, "status"), "0");
  EXPECT_EQ(platform::plainTextOf(foreign, "msg"), portal::kNotYourMessagesText);
}

// A reply to someone's thread is someone writing to them: it heads the
// starter's 收到的回复, unread, opening the page that shows it; the replier's
// own list stays as it was.
TEST_F(MemberAccountTest, AReplyToAMembersThreadHeadsTheStartersReceivedReplies) {
  constexpr char kStarter[] = "3005";  // 川西老王, who started the hand-written thread 2001
  const std::string uid = registerMember();
  const auto before = replies(kStarter);
  ASSERT_EQ(test::replyToPortalThread(portal_.baseUrl(), "2001", uid, "川西的路况现在怎么样"), "1");

  const auto after = replies(kStarter);
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(platform::plainTextOf(after[0], "type"), "2");
  EXPECT_EQ(platform::plainTextOf(after[0], "id"), "2001");
  EXPECT_EQ(platform::plainTextOf(after[0], "uId"), uid);
  EXPECT_EQ(platform::plainTextOf(after[0], "uName"), kAccountName);
  EXPECT_EQ(platform::plainTextOf(after[0], "replyContent"), "川西的路况现在怎么样");
  EXPECT_GE(platform::intValueOf(after[0], "replyTime"), kAccountNow) << "dated by the portal's clock";
  EXPECT_LT(platform::intValueOf(after[0], "replyTime"), kAccountNow + 60);
  const Value info = get("/bbs/iphone5/bbsGetPostsPageNum.php", {{"tid", "2001"}, {"type", "0"}});
  EXPECT_EQ(platform::plainTextOf(after[0], "page"), platform::plainTextOf(info, "page")) << "the thread's last page";
  EXPECT_EQ(platform::intValueOf(counts(kStarter), "replyNum"), static_cast<long long>(after.size()));
  EXPECT_TRUE(replies(uid).empty()) << "the replier received nothing";

  // A reply to one's own thread reaches nobody.
  const std::string own = test::replyToPortalThread(portal_.baseUrl(), "2001", "3005", "补充一下路线");
  ASSERT_EQ(own, "1");
  EXPECT_EQ(replies(kStarter).size(), after.size());
}

// msgNum is the sum of the inbox's unread counts, noticeNum the notices and
// replyNum the replies the member has not read; reading them reads them.
TEST_F(MemberAccountTest, AMembersUnreadCountsAreWhatTheirListsHold) {
  const std::string joined = registerMember();
  for (const std::string& uid : std::vector<std::string>{"10001", "10002", "10003", "10004", "60001", joined}) {
    SCOPED_TRACE(uid);
    const Value before = counts(uid);
    long long unreadMessages = 0;
    for (const auto& row : conversations(uid)) unreadMessages += platform::intValueOf(row, "newmsgNum");
    EXPECT_EQ(platform::intValueOf(before, "msgNum"), unreadMessages);
    EXPECT_EQ(platform::intValueOf(before, "replyNum"), static_cast<long long>(replies(uid).size()));
    EXPECT_EQ(platform::intValueOf(before, "noticeNum"), static_cast<long long>(notices(uid).size()));
    EXPECT_EQ(platform::intValueOf(counts(uid), "noticeNum"), 0) << "the notices were read";
    get(kCleanMsgStatusPath, {{"uid", uid}, {"type", "2"}});
    EXPECT_EQ(platform::intValueOf(counts(uid), "replyNum"), 0) << "the replies were read";
  }
  EXPECT_GT(notices("10001").size(), 0u) << "the demo login's lists are filled";
  EXPECT_GT(conversations("10001").size(), 0u);
}

TEST_F(MemberAccountTest, ANewMembersFirstSignInHoldsWhatTheyEarned) {
  const std::string uid = registerMember();
  EXPECT_EQ(get(kSignInPath, {{"uid", uid}, {"ip", "(null)"}, {"tid", "15"}}),
            (Value{{"status", "1"}, {"rice", 5}, {"currentRice", 5}}));
  EXPECT_EQ(get(kSignInPath, {{"uid", uid}}), (Value{{"status", "2"}}));
  EXPECT_EQ(platform::plainTextOf(ownRecord(uid), "credits"), "5");
  // A member with coins before holds them and the day's five.
  const long long held = platform::intValueOf(ownRecord("10003"), "credits");
  EXPECT_EQ(platform::intValueOf(get(kSignInPath, {{"uid", "10003"}}), "currentRice"), held + 5);
  EXPECT_EQ(platform::intValueOf(ownRecord("10003"), "credits"), held + 5);
}

TEST_F(MemberAccountTest, ANewMemberRenamesUnderTheRules) {
  const std::string uid = registerMember();
  EXPECT_EQ(platform::plainTextOf(ownRecord(uid), "uPermission"), "1") << "one free rename";
  EXPECT_EQ(rename(uid, "江南小周"), (Value{{"status", "0"}, {"msg", kNameTakenText}})) << "a catalogue member's";
  EXPECT_EQ(rename(uid, "老司机"), (Value{{"status", "0"}, {"msg", kNameTakenText}})) << "a hand-written member's";
  EXPECT_EQ(rename(uid, "新名字车友"), (Value{{"status", "1"}, {"msg", "修改成功"}}));
  const Value renamed = ownRecord(uid);
  EXPECT_EQ(platform::plainTextOf(renamed, "username"), "新名字车友");
  EXPECT_EQ(platform::plainTextOf(renamed, "uPermission"), "0")
      << "the free rename is spent, and a new member holds no coins for another";
  // The new name is theirs wherever it is asked: they sign in with it,
  // messages reach them by it, and nobody else may take it.
  const Value login = get("/bbs/iphone5/login_api.php", {{"uname", "新名字车友"}, {"password", kAccountPassword}});
  EXPECT_EQ(platform::plainTextOf(login, "uid"), uid);
  EXPECT_EQ(platform::plainTextOf(get("/bbs/iphone5/login_api.php", {{"uname", kAccountName}, {"password", kAccountPassword}}),
                                  "status"),
            "0")
      << "the name they left";
  const Value sent = get(kSendMsgPath, {{"uid", "10002"}, {"uName", "新名字车友"}, {"msgContent", "你好"}});
  EXPECT_EQ(platform::intValueOf(sent, "status"), 1);
  EXPECT_EQ(conversations(uid).size(), 1u);
  EXPECT_EQ(rename("10002", "新名字车友"), (Value{{"status", "0"}, {"msg", kNameTakenText}}));
  // A uid nobody has is asked to sign in.
  EXPECT_EQ(rename("999999", "无名氏车友"), (Value{{"status", "0"}, {"msg", "请先登录"}}));
}

// A rename is judged by registration's rule and answered in its words, the
// free one and a paid one alike: a refused name leaves the profile as it was,
// the free rename unspent and the coins untaken.
TEST_F(MemberAccountTest, ARenameFollowsTheNameRulesOfRegistration) {
  struct Renamer {
    const char* what;
    const char* uid;
  } renamers[] = {{"the free rename", "10001"}, {"a paid rename", "10002"}};
  struct Case {
    const char* what;
    std::string name;
    const char* refusal;  // nullptr: accepted
  };
  const Case cases[] = {
      {"300 letters", std::string(300, 'a'), kNameTooLongText},
      {"300 ideographs", [] {
         std::string name;
         for (int i = 0; i < 300; ++i) name += "车";
         return name;
       }(), kNameTooLongText},
      {"eight ideographs", "一二三四五六七八", kNameTooLongText},
      {"empty", "", kNameEmptyText},
      {"a space inside", "车友 小王", kNameIllegalCharacterText},
      {"spaces only", "      ", kNameIllegalCharacterText},
      {"a hyphen", "车友-小王", kNameIllegalCharacterText},
      {"an exclamation mark", "vorn!fan", kNameIllegalCharacterText},
      {"broken UTF-8", "vorn\xE8" "fan", kNameIllegalCharacterText},
      {"three letters", "abc", kNameTooShortText},
      {"one ideograph", "车", kNameTooShortText},
      {"another member's", "江南小周", kNameTakenText},
      {"a valid one", "改名车友_7", nullptr},
  };
  for (const auto& renamer : renamers) {
    SCOPED_TRACE(renamer.what);
    const Value before = ownRecord(renamer.uid);
    ASSERT_FALSE(platform::plainTextOf(before, "username").empty());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // Each member tries the valid name under a name of their own.
      const std::string name = c.refusal ? c.name : c.name + std::string(renamer.uid).substr(3);
      const Value answer = rename(renamer.uid, name);
      const Value after = ownRecord(renamer.uid);
      if (c.refusal) {
        EXPECT_EQ(answer, (Value{{"status", "0"}, {"msg", c.refusal}}));
        EXPECT_EQ(after, before) << "nothing changed";
        continue;
      }
      EXPECT_EQ(answer, (Value{{"status", "1"}, {"msg", "修改成功"}}));
      EXPECT_EQ(platform::plainTextOf(after, "username"), name);
    }
  }
  // The paid rename took its coins once, for the valid name alone.
  EXPECT_EQ(platform::intValueOf(ownRecord("10002"), "credits"), 45000 - 20000);
}

TEST_F(MemberAccountTest, EveryAuthorThePortalNamesOpensTheirOwnProfile) {
  // The authors a thread page links to (楼主资料, 发消息): the hand-written
  // thread 2001 and the generated threads a board lists.
  std::vector<std::string> pages;
  for (const char* p : {"1", "2", "3"}) pages.push_back(body("/bbs/bbs_iphone_5.php", {{"tid", "2001"}, {"p", p}}));
  const Value board = get("/bbs/iphone5/bbsGetPostsByForumId.php", {{"forumId", "15"}, {"type", "1"}, {"offset", "0"}});
  for (const auto& row : platform::valueFor(board, "posts"))
    pages.push_back(body("/bbs/bbs_iphone_5.php", {{"tid", platform::plainTextOf(row, "postId")}}));
  std::map<std::string, std::string> named;  // uid -> the name a page or list gives
  const std::regex link(kMemberLinkPattern);
  for (const auto& page : pages)
    for (std::sregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it)
      named[(*it)[1]] = httplib::detail::decode_url((*it)[2], true);
  EXPECT_EQ(named.at("3005"), "川西老王");
  // The members the demo login's lists name.
  for (const auto& row : conversations("10001")) named[platform::plainTextOf(row, "uId")] = platform::plainTextOf(row, "uName");
  for (const auto& row : notices("10001"))
    if (platform::hasKey(row, "uId")) named[platform::plainTextOf(row, "uId")] = platform::plainTextOf(row, "uName");
  for (const auto& row : replies("10001")) named[platform::plainTextOf(row, "uId")] = platform::plainTextOf(row, "uName");
  for (const char* owner : {"10001", "20002"})
    for (bool fans : {true, false})
      for (const auto& row : memberRows(owner, fans, owner))
        named[platform::plainTextOf(row, fans ? "fansId" : "followId")] = platform::plainTextOf(row, fans ? "fansName" : "followName");
  ASSERT_GT(named.size(), 20u);
  for (const auto& [uid, name] : named) {
    const Value own = profile(uid, "10001");
    EXPECT_EQ(platform::plainTextOf(own, "status"), "1") << uid;
    EXPECT_EQ(platform::plainTextOf(own, "uid"), uid);
    EXPECT_EQ(platform::plainTextOf(own, "username"), name) << uid;
  }
}

TEST_F(MemberAccountTest, AnUnknownUidIsRefusedAndASignedInMemberIsThemselves) {
  for (const char* stranger : {"999999", "10086", "0", "abc"}) {
    EXPECT_EQ(profile(stranger, "10001"), (Value{{"status", "0"}, {"msg", "该用户不存在"}})) << stranger;
    EXPECT_EQ(ownRecord(stranger), (Value{{"status", "0"}, {"msg", "该用户不存在"}})) << stranger;
  }
  const std::string uid = registerMember();
  const Value own = ownRecord(uid);
  EXPECT_EQ(platform::plainTextOf(own, "status"), "1");
  EXPECT_EQ(platform::plainTextOf(own, "username"), kAccountName);
  // Whoever a login answers is themselves on their own record.
  std::vector<std::pair<std::string, Value>> logins;
  for (const auto& [account, type] : std::vector<std::pair<std::string, std::string>>{
           {"13812345678", "mobile"}, {"车友小王", ""}, {"沃恩车友", ""}, {"vornfan", ""}, {"江南小周", ""}})
    logins.emplace_back(account, get("/bbs/iphone5/login_api.php", {{"login_type", type}, {"uname", account}, {"password", "vorn1234"}}));
  for (const char* login : {"account/login-weibo.json", "webpage/qq-callback-ok.json"})
    logins.emplace_back(login, platform::parseJson(portal_.fixture(login)).value_or(Value()));
  for (const auto& [login, answer] : logins) {
    const Value record = ownRecord(platform::plainTextOf(answer, "uid"));
    EXPECT_EQ(platform::plainTextOf(record, "status"), "1") << login;
    EXPECT_EQ(platform::plainTextOf(record, "username"), platform::plainTextOf(answer, "uname")) << login;
  }
}

TEST_F(MemberAccountTest, AFollowFromAProfileCountsAtOnceEverywhere) {
  const std::string uid = registerMember();
  const std::string star = "10002";  // 沃恩车友
  const long long fansBefore = platform::intValueOf(profile(star, uid), "fansNum");
  EXPECT_EQ(platform::plainTextOf(profile(star, uid), "followStatus"), "1");
  EXPECT_EQ(follow(uid, star), (Value{{"status", "1"}, {"msg", "操作成功"}}));
  EXPECT_EQ(platform::intValueOf(profile(star, uid), "fansNum"), fansBefore + 1) << "their profile";
  EXPECT_EQ(platform::intValueOf(ownRecord(star), "fansNum"), fansBefore + 1) << "their own centre";
  EXPECT_EQ(platform::plainTextOf(profile(star, uid), "followStatus"), "2");
  const auto fans = memberRows(star, true, uid);
  ASSERT_EQ(fans.size(), static_cast<std::size_t>(fansBefore + 1)) << "their fans list";
  EXPECT_EQ(platform::plainTextOf(fans[0], "fansId"), uid);
  const auto followed = memberRows(uid, false, uid);
  ASSERT_EQ(followed.size(), 1u);
  EXPECT_EQ(platform::intValueOf(followed[0], "fansNum"), fansBefore + 1) << "the row of a list";
  EXPECT_EQ(platform::intValueOf(ownRecord(uid), "followNum"), 1);
  // Refusals keep nothing.
  EXPECT_EQ(platform::plainTextOf(follow(uid, uid), "msg"), "不能关注自己");
  EXPECT_EQ(platform::plainTextOf(follow(uid, "999999"), "msg"), "该用户不存在");
  EXPECT_EQ(platform::plainTextOf(follow("999999", star), "msg"), "请先登录");
  EXPECT_EQ(platform::intValueOf(ownRecord(star), "fansNum"), fansBefore + 1);
  // Taken back, everywhere at once.
  follow(uid, star, "0");
  EXPECT_EQ(platform::intValueOf(ownRecord(star), "fansNum"), fansBefore);
  EXPECT_TRUE(memberRows(uid, false, uid).empty());
}

// One member, one set of counts: a member's follows and fans read the same on
// their profile, as their own record, and on every row of a list that names
// them, and they are the lengths of their lists.
TEST_F(MemberAccountTest, AMembersFollowCountsAgreeWhereverTheyAreServed) {
  const std::string joined = registerMember();
  follow(joined, "20002");
  for (const std::string& uid :
       std::vector<std::string>{"10001", "10002", "10003", "10004", "20002", "20003", "3005", "60001", "60005", joined}) {
    SCOPED_TRACE(uid);
    const Value seen = profile(uid, "10001");
    const Value own = ownRecord(uid);
    const auto fans = memberRows(uid, true, "10001");
    const auto follows = memberRows(uid, false, "10001");
    struct Place {
      const char* where;
      std::string followNum, fansNum;
    };
    std::vector<Place> places = {{"profile", platform::plainTextOf(seen, "followNum"), platform::plainTextOf(seen, "fansNum")},
                                 {"own record", platform::plainTextOf(own, "followNum"), platform::plainTextOf(own, "fansNum")},
                                 {"lists", std::to_string(follows.size()), std::to_string(fans.size())}};
    // A row naming the member in a list of one of their fans' follows.
    for (const auto& fan : fans) {
      for (const auto& row : memberRows(platform::plainTextOf(fan, "fansId"), false, "10001"))
        if (platform::plainTextOf(row, "followId") == uid)
          places.push_back({"a follows row", platform::plainTextOf(row, "followNum"), platform::plainTextOf(row, "fansNum")});
      break;
    }
    for (const auto& place : places) {
      EXPECT_EQ(place.followNum, places[0].followNum) << place.where;
      EXPECT_EQ(place.fansNum, places[0].fansNum) << place.where;
    }
  }
}

}  // namespace
}  // namespace vorn::portal
