// A member's walk through the demo portal over HTTP: register, post, reply,
// comment, send and follow, then read every list that shows it as that member.
// What the member sends carries their name and the portal's now, a new member
// is themselves (registered today, no follows, no fans, no posts), a new
// thread is an ordinary one, and a member's follow counts and state read the
// same in every list.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/MemberRegistration.h"
#include "PortalMember.h"
#include "portal/PrivateMessages.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

// 2026-12-13 20:00 in Shanghai: a day after every record of the catalogue, so
// a date kept from the catalogue's days shows.
constexpr std::int64_t kWalkNow = 1797163200;
constexpr char kWalkToday[] = "2026-12-13";
constexpr char kWalkNowText[] = "2026-12-13 20:0";  // to the ten minutes: a walk's stamps are seconds apart
constexpr char kNewName[] = "newfan2026";
constexpr char kNewNumber[] = "13987654321";
constexpr char kBoardId[] = "15";  // 宝马3系论坛
constexpr char kFollowedUid[] = "60001";
constexpr char kFollowedName[] = "江南小周";
// The photos a thread is sent with, as the client writes them into its message.
constexpr char kFirstPhoto[] = "[img]http://127.0.0.1/upload/a.jpg[/img]";
constexpr char kSecondPhoto[] = "[img]http://127.0.0.1/upload/b.jpg[/img]";
// The badge the thread lists draw as 精华.
constexpr int kDigestPostType = 0;

class MemberWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    portal_.setClock([] { return kWalkNow; });
    ASSERT_TRUE(portal_.start());
  }

  Value get(const std::string& path, const httplib::Params& params) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Get(path, params, {});
    EXPECT_TRUE(res && res->status == 200) << path;
    if (!res) return {};
    return platform::parseJson(res->body).value_or(Value(res->body));
  }
  std::string page(const std::string& path, const httplib::Params& params) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Get(path, params, {});
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? res->body : std::string();
  }
  Value post(const std::string& path, const httplib::Params& params) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Post(path, params);
    EXPECT_TRUE(res && res->status == 200) << path;
    if (!res) return {};
    return platform::parseJson(res->body).value_or(Value());
  }

  // Registers newfan2026 with the SMS code; its uid.
  std::string registerNewMember() { return test::registerPortalMember(portal_.baseUrl(), kNewName, kNewNumber); }
  Value profile(const std::string& uid, const std::string& viewer) {
    return get("/app/5/get_user_info.php", {{"uid", uid}, {"myuid", viewer}});
  }
  Value threadsOf(const std::string& uid, const char* type) {
    return get("/app/5/getMyPostList.php",
               {{"uid", uid}, {"type", type}, {"offset", "0"}, {"limit", "20"}, {"ismyPosts", "myself"}});
  }
  Value memberList(const std::string& uid, bool fans, const std::string& viewer) {
    Value answer = get(fans ? "/app/5/getFansList.php" : "/app/5/getFollowList.php",
                       {{"uid", uid}, {"offset", "1"}, {"myuid", viewer}});
    return platform::valueFor(answer, fans ? "fansList" : "followList");
  }
  // Every row of the list reads the counts of the member's own profile (and,
  // with `followState`, the reader's follow state the profile shows).
  void expectRowsAgreeWithProfiles(const Value& rows, bool fans, const std::string& viewer, bool followState) {
    for (const auto& row : rows) {
      const std::string uid = platform::plainTextOf(row, fans ? "fansId" : "followId");
      const Value own = profile(uid, viewer);
      EXPECT_EQ(platform::plainTextOf(row, "followNum"), platform::plainTextOf(own, "followNum")) << uid;
      EXPECT_EQ(platform::plainTextOf(row, "fansNum"), platform::plainTextOf(own, "fansNum")) << uid;
      if (followState) {
        EXPECT_EQ(platform::plainTextOf(row, "followStatus"), platform::plainTextOf(own, "followStatus")) << uid;
      }
    }
  }

  DemoPortal portal_;
};

TEST_F(MemberWalkTest, ANewMemberIsThemselvesBeforeTheyDoAnything) {
  const std::string uid = registerNewMember();
  ASSERT_FALSE(uid.empty());
  const Value own = profile(uid, uid);
  EXPECT_EQ(platform::plainTextOf(own, "uid"), uid);
  EXPECT_EQ(platform::plainTextOf(own, "username"), kNewName);
  EXPECT_EQ(platform::plainTextOf(own, "regDate"), kWalkToday);
  EXPECT_EQ(platform::plainTextOf(own, "followNum"), "0");
  EXPECT_EQ(platform::plainTextOf(own, "fansNum"), "0");
  for (const char* type : {"post", "reply"}) EXPECT_EQ(platform::countOf(threadsOf(uid, type)), 0u) << type;
  for (bool fans : {true, false}) EXPECT_EQ(platform::countOf(memberList(uid, fans, uid)), 0u) << fans;
  // The name and password sign in from then on.
  Value login = get("/bbs/iphone5/login_api.php", {{"uname", kNewName}, {"password", "secret12"}});
  EXPECT_EQ(platform::plainTextOf(login, "status"), "1");
  EXPECT_EQ(platform::plainTextOf(login, "uid"), uid);
}

TEST_F(MemberWalkTest, WhatAMemberSendsShowsUnderTheirNameAtThePortalsNow) {
  const std::string uid = registerNewMember();
  ASSERT_FALSE(uid.empty());

  // A thread with two photos heads its board, an ordinary thread by its author.
  Value sent = post("/bbs/iphone5/post_api.php", {{"fid", kBoardId},
                                                  {"uid", uid},
                                                  {"subject", "新车提车作业"},
                                                  {"message", std::string("今天提车") + kFirstPhoto + "左前" + kSecondPhoto},
                                                  {"type", "1"},
                                                  {"image_name", "a.jpg,b.jpg"}});
  const std::string tid = platform::plainTextOf(sent, "postid");
  ASSERT_FALSE(tid.empty());
  const Value board = get("/bbs/iphone5/bbsGetPostsByForumId.php",
                          {{"forumId", kBoardId}, {"type", "1"}, {"offset", "0"}, {"limit", "20"}});
  const Value& head = platform::valueAt(platform::valueFor(board, "posts"), 0);
  EXPECT_EQ(platform::plainTextOf(head, "postId"), tid);
  EXPECT_EQ(platform::plainTextOf(head, "author"), kNewName);
  EXPECT_GE(platform::intValueOf(head, "createDate"), kWalkNow);
  EXPECT_NE(platform::intValueOf(head, "postType"), kDigestPostType) << "a new thread is no digest";
  const Value digests = get("/bbs/iphone5/bbsGetPostsByForumId.php",
                            {{"forumId", kBoardId}, {"type", "4"}, {"offset", "0"}, {"limit", "20"}});
  for (const auto& row : platform::valueFor(digests, "posts")) EXPECT_NE(platform::plainTextOf(row, "postId"), tid);
  const Value info = get("/bbs/iphone5/bbsGetPostsPageNum.php", {{"tid", tid}});
  EXPECT_EQ(platform::plainTextOf(info, "author"), kNewName);
  EXPECT_EQ(platform::plainTextOf(info, "createDate").rfind(kWalkNowText, 0), 0u) << platform::plainTextOf(info, "createDate");
  // Its photos show as pictures, not as the tags they were sent in.
  EXPECT_EQ(platform::countOf(platform::valueFor(info, "pics")), 2u);
  const std::string opening = page("/bbs/bbs_iphone_5.php", {{"tid", tid}});
  EXPECT_EQ(opening.find("[img]"), std::string::npos);
  EXPECT_NE(opening.find("<img src=\"http://127.0.0.1/upload/a.jpg\""), std::string::npos);
  EXPECT_NE(opening.find("今天提车"), std::string::npos);

  // A reply to another member's thread: its last floor, and the member's replies list it.
  const std::string otherTid = platform::plainTextOf(platform::valueAt(platform::valueFor(board, "posts"), 1), "postId");
  ASSERT_FALSE(otherTid.empty());
  Value replied = post("/bbs/iphone5/reply_api.php", {{"fid", kBoardId}, {"tid", otherTid}, {"uid", uid},
                                                      {"postmessage", "同款，握手"}, {"type", "1"}});
  EXPECT_EQ(platform::plainTextOf(replied, "status"), "1");
  const Value otherInfo = get("/bbs/iphone5/bbsGetPostsPageNum.php", {{"tid", otherTid}});
  const std::string lastPage = platform::plainTextOf(otherInfo, "page");
  const std::string floors = page("/bbs/bbs_iphone_5.php", {{"tid", otherTid}, {"p", lastPage}});
  const auto replyAt = floors.rfind(std::string("<b>") + kNewName + "</b>");
  ASSERT_NE(replyAt, std::string::npos);
  EXPECT_NE(floors.find(kWalkNowText, replyAt), std::string::npos);

  const Value threads = threadsOf(uid, "post");
  ASSERT_EQ(platform::countOf(threads), 1u);
  EXPECT_EQ(platform::plainTextOf(platform::valueAt(threads, 0), "postId"), tid);
  EXPECT_GE(platform::intValueOf(platform::valueAt(threads, 0), "createDate"), kWalkNow);
  const Value replies = threadsOf(uid, "reply");
  ASSERT_EQ(platform::countOf(replies), 1u);
  EXPECT_EQ(platform::plainTextOf(platform::valueAt(replies, 0), "postId"), otherTid);

  // A comment on an article: under the member's name, today.
  const Value news = get("/cms/interface/5.0/getNewsList.php", {{"type", "0"}, {"offset", "10"}});
  const std::string newsId = platform::plainTextOf(platform::valueAt(platform::valueFor(news, "news"), 0), "newsId");
  ASSERT_FALSE(newsId.empty());
  Value commented = post("/cms/interface/5.0/add_comment_new.php",
                         {{"newsid", newsId}, {"content", "写得不错"}, {"uid", uid}, {"username", kNewName}});
  EXPECT_EQ(platform::plainTextOf(commented, "status"), "1");
  const std::string comments = page("/cms/interface/5.0/show_comment_reply.php", {{"newsid", newsId}});
  const auto commentAt = comments.find(std::string(kNewName) + "</span>：写得不错");
  ASSERT_NE(commentAt, std::string::npos);
  EXPECT_NE(comments.find(kWalkNowText, commentAt), std::string::npos);

  // A private message: at the head of its conversation, from the member, now.
  Value message = post(kSendMsgPath, {{"uName", kFollowedName}, {"msgContent", "你好，请教一下保养"}, {"uid", uid}});
  EXPECT_EQ(platform::plainTextOf(message, "status"), "1");
  const Value conversations = get(kMsgListPath, {{"uid", uid}, {"page", "1"}});
  const Value& top = platform::valueAt(platform::valueFor(conversations, "msgList").is_array()
                                           ? platform::valueFor(conversations, "msgList")
                                           : conversations,
                                       0);
  EXPECT_EQ(platform::plainTextOf(top, "uName"), kFollowedName);
  EXPECT_EQ(platform::intValueOf(top, "date") / 60, kWalkNow / 60);
  const Value messages =
      get(kMsgContentByIdPath, {{"uid", uid}, {"msgid", platform::plainTextOf(top, "msgid")}, {"offset", "0"}, {"limit", "10"}});
  const Value& newest = platform::valueAt(messages, 0);
  EXPECT_EQ(platform::plainTextOf(newest, "msgContent"), "你好，请教一下保养");
  EXPECT_EQ(platform::plainTextOf(newest, "username"), kNewName);
  EXPECT_EQ(platform::intValueOf(newest, "date") / 60, kWalkNow / 60);
}

TEST_F(MemberWalkTest, AFollowReadsTheSameInEveryList) {
  const std::string uid = registerNewMember();
  ASSERT_FALSE(uid.empty());
  const std::string fansBefore = platform::plainTextOf(profile(kFollowedUid, uid), "fansNum");
  Value followed = get("/app/5/setFollow.php", {{"uid", uid}, {"followUid", kFollowedUid}, {"action", "1"}});
  EXPECT_EQ(platform::plainTextOf(followed, "status"), "1");

  const Value own = profile(uid, uid);
  EXPECT_EQ(platform::plainTextOf(own, "followNum"), "1");
  EXPECT_EQ(platform::plainTextOf(own, "fansNum"), "0");
  const Value star = profile(kFollowedUid, uid);
  EXPECT_EQ(platform::plainTextOf(star, "followStatus"), "2");
  EXPECT_EQ(platform::intValueOf(star, "fansNum"), platform::intValueOf(Value(fansBefore)) + 1);

  const Value follows = memberList(uid, false, uid);
  ASSERT_EQ(platform::countOf(follows), 1u);
  EXPECT_EQ(platform::plainTextOf(platform::valueAt(follows, 0), "followName"), kFollowedName);
  expectRowsAgreeWithProfiles(follows, false, uid, true);
  const Value fans = memberList(kFollowedUid, true, uid);
  ASSERT_EQ(platform::countOf(fans), static_cast<std::size_t>(platform::intValueOf(star, "fansNum")));
  EXPECT_EQ(platform::plainTextOf(platform::valueAt(fans, 0), "fansName"), kNewName);
  expectRowsAgreeWithProfiles(fans, true, uid, true);

  // Unfollowing takes it back everywhere.
  get("/app/5/setFollow.php", {{"uid", uid}, {"followUid", kFollowedUid}, {"action", "0"}});
  EXPECT_EQ(platform::plainTextOf(profile(uid, uid), "followNum"), "0");
  EXPECT_EQ(platform::plainTextOf(profile(kFollowedUid, uid), "followStatus"), "1");
  EXPECT_EQ(platform::countOf(memberList(uid, false, uid)), 0u);
}

TEST_F(MemberWalkTest, TheHandWrittenListsAgreeWithTheProfilesTheyNameAndWhomTheReaderFollows) {
  // The hand-written lists of a demo login and of a hand-written member, read by their owner.
  for (const char* owner : {"10001", "20002"}) {
    SCOPED_TRACE(owner);
    std::set<std::string> followed;
    for (const auto& row : memberList(owner, false, owner)) {
      EXPECT_EQ(platform::plainTextOf(row, "followStatus"), "2") << "one's own follows";
      followed.insert(platform::plainTextOf(row, "followId"));
    }
    ASSERT_FALSE(followed.empty());
    const Value fans = memberList(owner, true, owner);
    ASSERT_GT(platform::countOf(fans), 0u);
    for (const auto& row : fans) {
      const std::string fan = platform::plainTextOf(row, "fansId");
      EXPECT_EQ(platform::plainTextOf(row, "followStatus"), followed.count(fan) ? "2" : "1") << fan;
    }
    expectRowsAgreeWithProfiles(fans, true, owner, false);
    expectRowsAgreeWithProfiles(memberList(owner, false, owner), false, owner, false);
  }
  // A catalogue member the demo login follows reads followed on their own page too.
  EXPECT_EQ(platform::plainTextOf(profile(kFollowedUid, "10001"), "followStatus"), "2");
}

}  // namespace
}  // namespace vorn::portal
