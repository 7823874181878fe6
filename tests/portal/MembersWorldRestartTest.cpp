// The demo portal keeps its members' world in a file: every kind of write a
// member makes over HTTP reads the same at every address that shows it once
// the portal is stopped and a new one started on the same file, also when
// the writes came at once from many clients. A write the file cannot take is
// refused, and the world in memory keeps nothing of it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/MemberFavourites.h"
#include "portal/PictureComments.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"
#include "portal/SystemNotices.h"
#include "portal/ThreadModeration.h"
#include "portal/ThreadPolls.h"
#include "portal/UnreadCounts.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kRestartName[] = "restart2026";
constexpr char kRestartNumber[] = "13900001111";
constexpr char kRenamed[] = "重启车友";
constexpr char kRestartBoard[] = "15";
// 2001's starter, who receives the replies to it.
constexpr char kStarterOf2001[] = "3005";
// A thread, a board and an article of the generated catalogue.
constexpr char kCatalogueThread[] = "4100001";
constexpr char kCatalogueArticle[] = "3100001";
// The first board's activity thread.
constexpr char kCatalogueActivity[] = "4100005";
constexpr char kReplyTarget[] = "2001";
// 2001's board, which the demo login 10001 moderates; a floor of 2001's that
// the rater 10002 did not write.
constexpr char kBoardOf2001[] = "12";
constexpr char kModerator[] = "10001";
constexpr char kRater[] = "10002";
constexpr char kRatedFloor[] = "501";
// A picture with comments of its own.
constexpr char kCommentedPicture[] = "5101";
constexpr char kThreadPage[] = "/bbs/bbs_iphone_5.php";
constexpr char kThreadInfo[] = "/bbs/iphone5/bbsGetPostsPageNum.php";

class MembersWorldRestartTest : public WorldFileFixture {
 protected:
  // Every address that shows what the writes of EveryKindOfWrite... made,
  // read without changing anything.
  std::vector<std::string> addressesOf(const std::string& uid, const std::string& tid) const {
    std::vector<std::string> targets = {
        "/app/5/get_user_info.php?uid=" + uid + "&myuid=" + uid,
        "/app/5/get_user_info.php?uid=60001&myuid=" + uid,
        "/app/5/getFollowList.php?uid=" + uid + "&offset=1&myuid=" + uid,
        "/app/5/getFansList.php?uid=60001&offset=1&myuid=" + uid,
        "/app/5/isdaka.php?uid=" + uid,
        "/app/5/getMyPostList.php?uid=" + uid + "&type=post&offset=0&limit=20&ismyPosts=myself",
        "/app/5/getMyPostList.php?uid=" + uid + "&type=reply&offset=0&limit=20&ismyPosts=myself",
        "/bbs/iphone5/bbsGetPostsByForumId.php?forumId=" + std::string(kRestartBoard) + "&type=1&offset=0",
        "/bbs/iphone5/bbsGetPostsByForumId.php?forumId=" + std::string(kBoardOf2001) + "&type=1&offset=0",
        "/bbs/iphone5/bbsGetPostsByForumId.php?forumId=" + std::string(kBoardOf2001) + "&type=4&offset=0",
        std::string(kThreadInfo) + "?tid=" + tid + "&uid=" + uid,
        std::string(kThreadPage) + "?tid=" + tid,
        std::string(kThreadPage) + "?tid=" + kCatalogueActivity,
        std::string(kThreadInfo) + "?tid=" + kReplyTarget + "&uid=" + uid,
        "/cms/interface/5.0/show_comment_reply.php?newsid=" + std::string(kCatalogueArticle),
        "/cms/interface/5.0/getNewsInfo.php?newsid=" + std::string(kCatalogueArticle),
        std::string(portal::kFavouritesApiPath) + "?action=view_threads&ftid_name=tid&limit=20&offset=0&uid=" + uid,
        std::string(portal::kFavouritesApiPath) + "?action=view_forums&ftid_name=fid&uid=" + uid,
        std::string(portal::kFavouriteNewsListPath) + "?offset=0&limit=20&uid=" + uid,
        std::string(portal::kMsgListPath) + "?page=1&uid=" + uid,
        std::string(portal::kMsgListPath) + "?page=1&uid=60001",
        std::string(portal::kMsgListPath) + "?page=1&uid=10001",
        // Past their newest message, which reading would mark read.
        std::string(portal::kMsgContentByIdPath) + "?uid=10001&msgid=5001&offset=1&limit=40",
        std::string(portal::kMsgContentByIdPath) + "?uid=10001&msgid=5002&offset=1&limit=40",
        std::string(portal::kReplyListPath) + "?offset=0&limit=20&uid=" + kStarterOf2001,
        std::string(portal::kReplyListPath) + "?offset=0&limit=20&uid=10001",
        std::string(portal::kNoticeListPath) + "?offset=10&uid=10001",
        std::string(portal::kPictureCommentPagePath) + "?picid=" + kCommentedPicture + "&type=ios&themeType=white",
        "/upload/1.jpg",
        "/head/" + uid + "-1.jpg",
    };
    for (const char* member : {"10001", "60001", kStarterOf2001})
      targets.push_back(std::string(portal::kMsgNumPath) + "?uid=" + member);
    targets.push_back(std::string(portal::kMsgNumPath) + "?uid=" + uid);
    for (int p = 1; p <= 4; ++p)
      targets.push_back(std::string(kThreadPage) + "?tid=" + kReplyTarget + "&p=" + std::to_string(p));
    return targets;
  }

  std::map<std::string, WorldAnswer> answersAt(const std::vector<std::string>& targets) {
    std::map<std::string, WorldAnswer> answers;
    for (const auto& target : targets) answers[target] = getAnswer(target);
    return answers;
  }
};

TEST_F(MembersWorldRestartTest, EveryKindOfWriteReadsTheSameAfterARestart) {
  ASSERT_TRUE(startPortal());
  const std::string base = portal().baseUrl();
  // Registration (its code counted), a rename, a daily sign-in's coins.
  const std::string uid = registerPortalMember(base, kRestartName, kRestartNumber);
  ASSERT_FALSE(uid.empty());
  EXPECT_EQ(platform::plainTextOf(post("/app/5/update_user_info.php", {{"uid", uid}, {"uName", kRenamed}}), "status"),
            "1");
  EXPECT_EQ(platform::plainTextOf(get("/app/5/sign_gain.php", {{"uid", uid}}), "status"), "1");
  // A photo and a thread that shows it, a reply, a comment, a sign-up.
  const std::string photo = everyByteJpeg('t');
  const Value uploaded = upload("/bbs/iphone5/uploadify_api.php?uid=" + uid, photo);
  const std::string photoAddress = platform::plainTextOf(uploaded, "url");
  ASSERT_EQ(photoAddress, std::string(portal::kPortalPlaceholder) + "/upload/1.jpg");
  const Value posted = post("/bbs/iphone5/post_api.php",
                            {{"fid", kRestartBoard},
                             {"subject", "重启之后"},
                             {"message", "还在吗[img]" + base + "/upload/1.jpg[/img]照片"},
                             {"uid", uid}});
  const std::string tid = platform::plainTextOf(posted, "postid");
  ASSERT_FALSE(tid.empty());
  EXPECT_EQ(replyToPortalThread(base, kReplyTarget, uid, "重启后的回复"), "1");
  EXPECT_EQ(platform::plainTextOf(post("/cms/interface/5.0/add_comment_new.php",
                                       {{"newsid", kCatalogueArticle}, {"uid", uid}, {"content", "重启评论"}}),
                                  "status"),
            "1");
  EXPECT_EQ(platform::plainTextOf(post("/bbs/iphone5/activity_api.php",
                                       {{"uid", uid}, {"tid", kCatalogueActivity}, {"peopleNumber", "2"}}),
                                  "status"),
            "1");
  // A picture comment and a vote on 2001's poll.
  EXPECT_EQ(platform::plainTextOf(get(portal::kPictureCommentAddPath, {{"newsid", "1002"},
                                                                      {"action", "imgcomm"},
                                                                      {"imageId", kCommentedPicture},
                                                                      {"content", "重启后的图评"},
                                                                      {"type", "2"},
                                                                      {"uid", uid}}),
                                  "status"),
            "1");
  EXPECT_EQ(platform::plainTextOf(get(portal::kThreadPollPath, {{"tid", kReplyTarget}, {"option", "1"}, {"uid", uid}}),
                                  "status"),
            "1");
  // A follow and favourites of each kind.
  EXPECT_EQ(platform::plainTextOf(get("/app/5/setFollow.php", {{"uid", uid}, {"followUid", "60001"}, {"action", "1"}}),
                                  "status"),
            "1");
  for (const auto& [name, value] : {std::pair{"tid", kCatalogueThread}, std::pair{"fid", kRestartBoard}})
    EXPECT_EQ(platform::plainTextOf(post(portal::kFavouritesApiPath, {{"action", "add"},
                                                                      {"uid", uid},
                                                                      {"ftid_name", name},
                                                                      {"ftid_value", value}}),
                                    "status"),
              "1");
  post(portal::kFavouriteNewsPath, {{"type", "add"}, {"uid", uid}, {"newsid", kCatalogueArticle}});
  // A private message, messages arriving, read marks and deletions.
  EXPECT_EQ(platform::plainTextOf(post(portal::kSendMsgPath,
                                       {{"uid", uid}, {"uName", "江南小周"}, {"msgContent", "重启后的私信"}}),
                                  "status"),
            "1");
  get(portal::kMsgContentByIdPath, {{"uid", "10001"}, {"msgid", "5003"}, {"offset", "0"}, {"limit", "10"}});
  EXPECT_EQ(platform::intValueOf(get(portal::kMsgNumByIdPath, {{"uid", "10001"}, {"msgId", "5001"}}), "msgNum"), 2);
  EXPECT_EQ(platform::plainTextOf(post(portal::kDeleteMsgByIdPath, {{"uid", "10001"}, {"action", "1"}, {"mid", "5002002"}}),
                                  "status"),
            "1");
  get(portal::kNoticeListPath, {{"uid", "10001"}, {"offset", "0"}});
  get(portal::kCleanMsgStatusPath, {{"uid", kStarterOf2001}, {"type", "2"}});
  get(portal::kDeleteNoticeMsgPath, {{"uid", "10001"}, {"type", "2"}});
  // Moderation, by the members the cookies name: a starter deletes a thread
  // of their own, a moderator marks 2001 精华, a rater rates one of its floors.
  const std::string doomed = platform::plainTextOf(
      post("/bbs/iphone5/post_api.php", {{"fid", kRestartBoard}, {"subject", "要删的帖子"}, {"message", "删"}, {"uid", uid}}),
      "postid");
  EXPECT_EQ(platform::plainTextOf(postAs(uid, portal::kDeleteThreadPath, {{"tid", doomed}, {"reason", "违规内容"}}),
                                  "status"),
            "1");
  EXPECT_EQ(platform::plainTextOf(postAs(kModerator, portal::kDigestPath,
                                         {{"tid", kReplyTarget}, {"action", "digest"}, {"level", "102"},
                                          {"recommend", "0"}, {"remuser", "0"}}),
                                  "status"),
            "1");
  EXPECT_EQ(platform::plainTextOf(postAs(kRater, portal::kRatePath,
                                         {{"score1", "+1"}, {"reason", "我很赞同"}, {"tid", kReplyTarget},
                                          {"pid", kRatedFloor}, {"action", "rate"}, {"rate_limit_time", ""},
                                          {"fircnt", ""}}),
                                  "status"),
            "1");
  // A head picture.
  const std::string head = everyByteJpeg('h');
  EXPECT_EQ(platform::plainTextOf(upload("/app/kc/headupload.php?uid=" + uid, head), "status"), "1");

  auto targets = addressesOf(uid, tid);
  targets.push_back(std::string(kThreadInfo) + "?tid=" + doomed);
  const auto before = answersAt(targets);
  // What was written is there to compare.
  const Value own = parsed(before.at(targets[0]));
  EXPECT_EQ(platform::plainTextOf(own, "username"), kRenamed);
  EXPECT_EQ(platform::plainTextOf(own, "credits"), "5");
  EXPECT_EQ(platform::plainTextOf(own, "followNum"), "1");
  const std::string favouriteThreads = std::string(portal::kFavouritesApiPath) +
                                       "?action=view_threads&ftid_name=tid&limit=20&offset=0&uid=" + uid;
  EXPECT_NE(before.at(favouriteThreads).body.find(kCatalogueThread), std::string::npos) << "the favourite thread";
  EXPECT_EQ(before.at("/upload/1.jpg").body, photo);
  EXPECT_EQ(before.at("/head/" + uid + "-1.jpg").body, head);
  const std::string board = "/bbs/iphone5/bbsGetPostsByForumId.php?forumId=" + std::string(kRestartBoard) + "&type=1&offset=0";
  EXPECT_NE(before.at(board).body.find("重启之后"), std::string::npos);
  EXPECT_EQ(before.at(board).body.find("要删的帖子"), std::string::npos) << "the deleted thread is in no list";
  EXPECT_NE(before.at(std::string(kThreadPage) + "?tid=" + tid).body.find(photoAddress), std::string::npos)
      << before.at(std::string(kThreadPage) + "?tid=" + tid).body;
  const std::string replyPage = std::string(kThreadPage) + "?tid=" + kReplyTarget + "&p=3";
  EXPECT_NE(before.at(replyPage).body.find(std::string("<b>") + kRenamed + "</b>"), std::string::npos)
      << before.at(replyPage).body;
  EXPECT_NE(before.at(replyPage).body.find("重启后的回复"), std::string::npos);
  EXPECT_NE(before.at(std::string(kThreadPage) + "?tid=" + kReplyTarget + "&p=1").body.find("票）"), std::string::npos);
  const std::string picturePage =
      std::string(portal::kPictureCommentPagePath) + "?picid=" + kCommentedPicture + "&type=ios&themeType=white";
  EXPECT_NE(before.at(picturePage).body.find("重启后的图评"), std::string::npos);
  EXPECT_NE(before.at(std::string(kThreadPage) + "?tid=" + kCatalogueActivity).body.find(std::string(kRenamed) + "（2人）"),
            std::string::npos)
      << "the sign-up";

  // Started again on the file, two hours on: as it answered before.
  ASSERT_TRUE(startPortal(kWorldNow + 7200));
  EXPECT_NE(portal().baseUrl(), base);
  const auto after = answersAt(targets);
  for (const auto& target : targets) {
    EXPECT_EQ(after.at(target).status, before.at(target).status) << target;
    EXPECT_EQ(after.at(target).body, before.at(target).body) << target;
  }
  // The member signs in by the new name, which registration now refuses.
  const Value signedIn = get("/bbs/iphone5/login_api.php", {{"uname", kRenamed}, {"password", "secret12"}});
  EXPECT_EQ(platform::plainTextOf(signedIn, "uid"), uid);
  // The next member takes the next id; the next thread, the next photo too.
  EXPECT_NE(registerPortalMember(portal().baseUrl(), "restart2027", "13900002222"), uid);
  EXPECT_EQ(platform::plainTextOf(upload("/bbs/iphone5/uploadify_api.php?uid=" + uid, photo), "url"),
            std::string(portal::kPortalPlaceholder) + "/upload/2.jpg");
  const Value next = post("/bbs/iphone5/post_api.php", {{"fid", kRestartBoard}, {"subject", "又一帖"}, {"message", "内容"}, {"uid", uid}});
  EXPECT_EQ(platform::intValueOf(next, "postid"), platform::intValueOf(Value(doomed)) + 1);
}

// Replies from many clients at once land in one order, and the journal keeps
// that order: the floors and the starter's received replies read the same
// after a restart.
TEST_F(MembersWorldRestartTest, WritesFromManyClientsAtOnceReplayInTheOrderTheyLanded) {
  ASSERT_TRUE(startPortal());
  const std::string base = portal().baseUrl();
  std::vector<std::thread> clients;
  for (int c = 0; c < 6; ++c) {
    clients.emplace_back([base, c] {
      for (int n = 0; n < 6; ++n)
        replyToPortalThread(base, kReplyTarget, c % 2 ? "10002" : "10003",
                            "并发回复" + std::to_string(c) + "-" + std::to_string(n));
    });
  }
  for (auto& client : clients) client.join();
  std::vector<std::string> targets = {std::string(portal::kReplyListPath) + "?offset=0&limit=40&uid=" + kStarterOf2001,
                                      std::string(kThreadInfo) + "?tid=" + kReplyTarget};
  for (int p = 1; p <= 6; ++p)
    targets.push_back(std::string(kThreadPage) + "?tid=" + kReplyTarget + "&p=" + std::to_string(p));
  const auto before = answersAt(targets);
  EXPECT_EQ(keptRows(), 36);

  ASSERT_TRUE(startPortal());
  const auto after = answersAt(targets);
  for (const auto& target : targets) EXPECT_EQ(after.at(target), before.at(target)) << target;
}

// A write whose commit fails (the file's folder is gone) is refused, not
// answered with success, and the world in memory is what the file kept.
TEST_F(MembersWorldRestartTest, AWriteTheFileCannotTakeIsRefusedAndLeavesNothing) {
  ASSERT_TRUE(startPortal());
  const std::string base = portal().baseUrl();
  EXPECT_EQ(replyToPortalThread(base, kReplyTarget, "10002", "落盘的回复"), "1");
  const std::string lastPage = std::string(kThreadPage) + "?tid=" + kReplyTarget + "&p=3";
  const WorldAnswer kept = getAnswer(lastPage);
  ASSERT_NE(kept.body.find("落盘的回复"), std::string::npos);

  std::filesystem::remove_all(folder_);
  auto client = portalClient(base);
  auto refused = client.Post("/bbs/iphone5/reply_api.php",
                             httplib::Params{{"tid", kReplyTarget}, {"uid", "10002"}, {"postmessage", "没落盘的回复"}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, portal::kWorldBusyStatus);
  const Value answer = platform::parseJson(refused->body).value_or(Value());
  EXPECT_EQ(platform::plainTextOf(answer, "status"), "0");
  EXPECT_EQ(platform::plainTextOf(answer, "msg"), portal::kWorldBusyText);
  EXPECT_EQ(getAnswer(lastPage), kept) << "the refused reply is nowhere";
  // Reads go on as before.
  EXPECT_EQ(platform::plainTextOf(get("/app/5/get_user_info.php", {{"uid", "10002"}}), "username"), "沃恩车友");
}

}  // namespace
}  // namespace vorn::test
