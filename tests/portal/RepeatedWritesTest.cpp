// The same write twice is one write: a member who sends again what the portal
// already kept (their client gave up waiting for the answer) within the
// repeat window of the portal's clock is answered as the first time, and the
// write shows and is kept once, also when the portal started again on its
// world file in between. After the window the same write is a new one, and a
// write in between (a follow taken back) makes it new too.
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
#include "portal/PictureComments.h"
#include "portal/PrivateMessages.h"
#include "portal/RepeatedWrites.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kRepeatRecipient[] = "10002";
constexpr char kRepeatRecipientName[] = "沃恩车友";
constexpr char kRepeatThread[] = "2001";
constexpr char kRepeatBoard[] = "15";
constexpr char kRepeatPicture[] = "5101";

class RepeatedWritesTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startTicking());
  }
  // A portal on the world's file whose clock reads `now_`.
  bool startTicking() {
    portal_.reset();
    portal_ = std::make_unique<portal::DemoPortal>();
    portal_->setClock([this] { return now_.load(); });
    portal_->keepWorldIn(file_);
    return portal_->start();
  }
  int occurrences(const std::string& target, const std::string& text) {
    const std::string body = getAnswer(target).body;
    int count = 0;
    for (auto at = body.find(text); at != std::string::npos; at = body.find(text, at + text.size())) ++count;
    return count;
  }

  std::atomic<std::int64_t> now_{kWorldNow};
};

// One write the client sends, and how many times what it wrote shows.
struct RepeatCase {
  const char* what;
  std::string path;
  httplib::Params form;
  std::function<int()> shown;
};

TEST_F(RepeatedWritesTest, AWriteSentAgainWithinTheWindowIsAnsweredAsBeforeAndKeptOnce) {
  const std::string writer = registerPortalMember(portal().baseUrl(), "repeatWriter", "13988880001");
  ASSERT_FALSE(writer.empty());
  const std::vector<RepeatCase> cases = {
      {"a comment", "/cms/interface/5.0/add_comment_new.php",
       {{"newsid", "1001"}, {"uid", writer}, {"content", "重复发送的评论"}, {"type", "2"}, {"action", "comm"}},
       [&] { return occurrences("/cms/interface/5.0/show_comment_reply.php?newsid=1001", "重复发送的评论"); }},
      {"a private message", portal::kSendMsgPath,
       {{"uName", kRepeatRecipientName}, {"uid", writer}, {"msgContent", "重复发送的私信"}},
       [&] {
         // In the writer's conversation, which their reading does not change.
         const Value inbox = get(portal::kMsgListPath, {{"uid", writer}, {"page", "1"}});
         for (const auto& row : inbox)
           if (platform::plainTextOf(row, "uId") == kRepeatRecipient)
             return occurrences(std::string(portal::kMsgContentByIdPath) + "?uid=" + writer +
                                    "&msgid=" + platform::plainTextOf(row, "msgid") + "&offset=0&limit=20",
                                "重复发送的私信");
         return 0;
       }},
      {"a floor reply", "/bbs/iphone5/reply_api.php",
       {{"fid", ""}, {"tid", kRepeatThread}, {"uid", writer}, {"postmessage", "重复发送的回帖"}, {"type", "2"},
        {"image_name", ""}, {"ver", "5.2.1"}},
       [&] {
         int count = 0;
         for (int page = 1; page <= 6; ++page)
           count += occurrences(std::string("/bbs/bbs_iphone_5.php?tid=") + kRepeatThread + "&p=" + std::to_string(page),
                                "重复发送的回帖");
         return count;
       }},
      {"a new thread", "/bbs/iphone5/post_api.php",
       {{"fid", kRepeatBoard}, {"uid", writer}, {"subject", "重复发送的新帖"}, {"message", "新帖的正文"}, {"type", "2"},
        {"image_name", ""}},
       [&] {
         return occurrences(std::string("/bbs/iphone5/bbsGetPostsByForumId.php?forumId=") + kRepeatBoard +
                                "&type=1&offset=0&limit=20",
                            "重复发送的新帖");
       }},
      {"a picture comment", portal::kPictureCommentAddPath,
       {{"newsid", "1002"}, {"action", portal::kPictureCommentAction}, {"imageId", kRepeatPicture},
        {"content", "重复发送的图片评论"}, {"type", "2"}, {"uid", writer}, {"ver", "5.2.1"}},
       [&] {
         return occurrences(std::string(portal::kPictureCommentPagePath) + "?picid=" + kRepeatPicture + "&type=ios",
                            "重复发送的图片评论");
       }},
  };
  std::vector<WorldAnswer> firsts;
  for (const auto& c : cases) {
    firsts.push_back(postAnswer(c.path, c.form));
    EXPECT_EQ(platform::plainTextOf(parsed(firsts.back()), "status"), "1") << c.what << ": " << firsts.back().body;
  }
  const long long kept = keptRows();
  // Sent again as the client gave up waiting, then again after a restart.
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "at once");
    now_ += 60;
    if (restarted) {
      ASSERT_TRUE(startTicking());
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(cases[i].what);
      EXPECT_EQ(postAnswer(cases[i].path, cases[i].form), firsts[i]) << "answered as the first time";
      EXPECT_EQ(cases[i].shown(), 1);
    }
    EXPECT_EQ(keptRows(), kept) << "no repeat is kept";
  }
  // After the window the same write is a new one.
  now_ = kWorldNow + portal::kRepeatWindowSeconds + 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::plainTextOf(post(c.path, c.form), "status"), "1");
    EXPECT_EQ(c.shown(), 2);
  }
  EXPECT_EQ(keptRows(), kept + static_cast<long long>(cases.size()));
}

TEST_F(RepeatedWritesTest, AWriteInBetweenMakesTheSameWriteANewOne) {
  const std::string follower = registerPortalMember(portal().baseUrl(), "repeatFollower", "13988880002");
  ASSERT_FALSE(follower.empty());
  auto follow = [&](const char* action) {
    return platform::plainTextOf(post("/app/5/setFollow.php", {{"uid", follower}, {"followUid", kRepeatRecipient}, {"action", action}}),
                                 "status");
  };
  auto follows = [&] {
    const Value list = get("/app/5/getFollowList.php", {{"uid", follower}, {"offset", "0"}, {"limit", "20"}});
    return platform::countOf(platform::valueFor(list, "followList"));
  };
  const long long before = keptRows();
  EXPECT_EQ(follow("1"), "1");
  EXPECT_EQ(follows(), 1u);
  EXPECT_EQ(follow("0"), "1");
  EXPECT_EQ(follows(), 0u);
  EXPECT_EQ(follow("1"), "1");
  EXPECT_EQ(follows(), 1u) << "followed again";
  EXPECT_EQ(keptRows(), before + 3);
  // Two messages to two members, then the first again: a message of its own.
  for (const char* to : {kRepeatRecipientName, "vornfan", kRepeatRecipientName})
    EXPECT_EQ(platform::plainTextOf(post(portal::kSendMsgPath, {{"uName", to}, {"uid", follower}, {"msgContent", "你好"}}), "status"),
              "1");
  EXPECT_EQ(keptRows(), before + 6);
}

}  // namespace
}  // namespace vorn::test
