// Only members write: every write naming a uid the portal knows no member of
// (99999, 0, a member whose world file was deleted) is refused as its service
// words a refusal, the world's file keeps nothing of it, and nothing shows
// anywhere, least of all under another member's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/MemberFavourites.h"
#include "portal/PrivateMessages.h"

namespace vorn::test {
namespace {

using platform::Value;

class UnknownMemberWritesTest : public WorldFileFixture {
 protected:
  // A member registered in a world whose file is then deleted: the client
  // may still hold their uid.
  std::string lostMember() {
    EXPECT_TRUE(startPortal());
    const std::string uid = registerPortalMember(portal().baseUrl(), "lostfan2026", "13900003333");
    portal_.reset();
    std::filesystem::remove(file_);
    EXPECT_TRUE(startPortal());
    return uid;
  }
};

TEST_F(UnknownMemberWritesTest, WritesByUidsNoMemberHasAreRefusedAndKeepNothing) {
  const std::string lost = lostMember();
  ASSERT_FALSE(lost.empty());
  const std::vector<std::string> addresses = {
      "/bbs/bbs_iphone_5.php?tid=2001&p=3",
      "/bbs/iphone5/bbsGetPostsPageNum.php?tid=2001",
      "/bbs/iphone5/bbsGetPostsByForumId.php?forumId=15&type=1&offset=0",
      "/cms/interface/5.0/show_comment_reply.php?newsid=3100001",
      "/cms/interface/5.0/getNewsInfo.php?newsid=3100001",
      "/app/5/get_user_info.php?uid=60001",
      std::string(portal::kMsgListPath) + "?page=1&uid=60001",
      std::string(portal::kMsgContentByIdPath) + "?msgid=5002&offset=0&limit=40",
  };
  std::map<std::string, WorldAnswer> before;
  for (const auto& address : addresses) before[address] = getAnswer(address);

  struct Write {
    const char* what;
    std::function<Value(const std::string& uid)> send;
  };
  const std::string jpeg = everyByteJpeg('u');
  const Write writes[] = {
      {"reply", [&](const std::string& uid) {
         return post("/bbs/iphone5/reply_api.php", {{"tid", "2001"}, {"uid", uid}, {"postmessage", "陌生人的回复"}});
       }},
      {"new thread", [&](const std::string& uid) {
         return post("/bbs/iphone5/post_api.php", {{"fid", "15"}, {"subject", "陌生人的帖子"}, {"message", "正文"}, {"uid", uid}});
       }},
      // Named as another member: not signed with that name, not kept at all.
      {"comment", [&](const std::string& uid) {
         return post("/cms/interface/5.0/add_comment_new.php",
                     {{"newsid", "3100001"}, {"uid", uid}, {"username", "川西老王"}, {"content", "冒名的评论"}});
       }},
      {"sign-up", [&](const std::string& uid) {
         return post("/bbs/iphone5/activity_api.php", {{"uid", uid}, {"tid", "4100001"}, {"peopleNumber", "1"}});
       }},
      {"daily sign-in", [&](const std::string& uid) { return get("/app/5/sign_gain.php", {{"uid", uid}}); }},
      {"rename", [&](const std::string& uid) {
         return post("/app/5/update_user_info.php", {{"uid", uid}, {"uName", "陌生人"}});
       }},
      {"follow", [&](const std::string& uid) {
         return get("/app/5/setFollow.php", {{"uid", uid}, {"followUid", "60001"}, {"action", "1"}});
       }},
      {"favourite thread", [&](const std::string& uid) {
         return post(portal::kFavouritesApiPath,
                     {{"action", "add"}, {"uid", uid}, {"ftid_name", "tid"}, {"ftid_value", "4100001"}});
       }},
      {"favourite board", [&](const std::string& uid) {
         return post(portal::kFavouritesApiPath, {{"action", "add"}, {"uid", uid}, {"ftid_name", "fid"}, {"ftid_value", "15"}});
       }},
      {"favourite article", [&](const std::string& uid) {
         return post(portal::kFavouriteNewsPath, {{"type", "add"}, {"uid", uid}, {"newsid", "3100001"}});
       }},
      {"private message", [&](const std::string& uid) {
         return post(portal::kSendMsgPath, {{"uid", uid}, {"uName", "江南小周"}, {"msgContent", "陌生人的私信"}});
       }},
      {"message deletion", [&](const std::string& uid) {
         return post(portal::kDeleteMsgByIdPath, {{"uid", uid}, {"action", "1"}, {"mid", "5002002"}});
       }},
      {"head picture", [&](const std::string& uid) { return upload("/app/kc/headupload.php?uid=" + uid, jpeg); }},
      {"thread photo", [&](const std::string& uid) { return upload("/bbs/iphone5/uploadify_api.php?uid=" + uid, jpeg); }},
  };
  for (const std::string& uid : {std::string("99999"), std::string("0"), lost}) {
    for (const auto& write : writes) {
      SCOPED_TRACE(std::string(write.what) + " by " + uid);
      const Value answer = write.send(uid);
      EXPECT_EQ(platform::plainTextOf(answer, "status"), "0") << platform::toJson(answer);
      const std::string why = platform::plainTextOf(answer, "msg");
      EXPECT_TRUE(why == "该用户不存在" || why == "请先登录") << why;
    }
  }
  EXPECT_EQ(keptRows(), 0) << "the world's file keeps nothing of them";
  for (const auto& address : addresses) EXPECT_EQ(getAnswer(address), before[address]) << address;
  EXPECT_EQ(getAnswer("/upload/1.jpg").status, 404);
  // Started again, the world is as it was.
  ASSERT_TRUE(startPortal());
  for (const auto& address : addresses) EXPECT_EQ(getAnswer(address), before[address]) << address;
}

}  // namespace
}  // namespace vorn::test
