// What a member writes reads as they wrote it: a thread, a reply, a comment,
// a picture comment or a message that holds the portal's own placeholders
// ("{{member:10001}}", "{{portal}}") comes back with them, never filled in
// with a member's name or the portal's address, wherever the client reads it
// and after the portal started again on its world's file. The portal's own
// placeholders around it are still filled.
#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <string>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/NewsAnswers.h"
#include "portal/PictureComments.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

// What no fill may read: a member's name, nobody's, the portal's address,
// the theme, and half a placeholder.
constexpr char kWrittenText[] = "我写的是{{member:10001}}和{{member:99999}}，地址{{portal}}/pic/1x1/a.jpg，{{theme}}，{{member:";
constexpr char kWrittenSubject[] = "{{member:99999}}";
constexpr char kWrittenBoard[] = "15";
constexpr char kWrittenArticle[] = "1002";
constexpr char kWrittenPicture[] = "5101";

// One route that takes a member's text: `write` sends it, `read` gives the
// answer the client reads it back in.
struct TextRoute {
  const char* what;
  std::function<bool(const std::string& text)> write;
  std::function<std::string()> read;
};

class MemberTextAsWrittenTest : public WorldFileFixture {
 protected:
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
    writer_ = registerPortalMember(portal().baseUrl(), "照写的车友", "13955560001");
    starter_ = registerPortalMember(portal().baseUrl(), "开帖的车友", "13955560002");
    ASSERT_FALSE(writer_.empty());
    ASSERT_FALSE(starter_.empty());
  }

  static httplib::Headers cookieOf(const std::string& uid) { return {{"Cookie", "iphonecookie=c0ffee" + uid}}; }
  std::string readAs(const std::string& uid, const std::string& target) {
    auto client = portalClient(portal().baseUrl());
    auto res = client.Get(target, cookieOf(uid));
    return res ? res->body : std::string();
  }
  static bool accepted(const Value& answer) { return platform::plainTextOf(answer, "status") == "1"; }

  std::string writer_, starter_, thread_, own_;
};

TEST_F(MemberTextAsWrittenTest, EveryTextARouteTakesReadsBackAsWritten) {
  const Value started = post("/bbs/iphone5/post_api.php", {{"fid", kWrittenBoard}, {"uid", starter_}, {"subject", "开一帖"},
                                                          {"message", "正文"}, {"type", "2"}});
  thread_ = platform::plainTextOf(started, "postid");
  ASSERT_FALSE(thread_.empty());
  const std::string base = portal().baseUrl();
  const TextRoute routes[] = {
      {"a thread's body",
       [&](const std::string& text) {
         const Value answer = post("/bbs/iphone5/post_api.php", {{"fid", kWrittenBoard}, {"uid", writer_}, {"subject", "照写"},
                                                                {"message", text}, {"type", "2"}});
         own_ = platform::plainTextOf(answer, "postid");
         return accepted(answer);
       },
       [&] { return readAs(writer_, "/bbs/bbs_iphone_5.php?tid=" + own_ + "&p=1"); }},
      {"a reply", [&](const std::string& text) { return replyToPortalThread(base, thread_, writer_, text) == "1"; },
       [&] { return readAs(writer_, "/bbs/bbs_iphone_5.php?tid=" + thread_ + "&p=1"); }},
      {"a reply as the thread's starter receives it", [](const std::string&) { return true; },
       [&] { return readAs(starter_, std::string(portal::kReplyListPath) + "?offset=0&limit=20&uid=" + starter_); }},
      {"an article comment",
       [&](const std::string& text) {
         return accepted(post(portal::kAddCommentPath, {{"newsid", kWrittenArticle}, {"uid", writer_}, {"content", text}}));
       },
       [&] { return readAs(writer_, std::string("/cms/interface/5.0/show_comment_reply.php?newsid=") + kWrittenArticle); }},
      {"a picture comment",
       [&](const std::string& text) {
         return accepted(get(portal::kPictureCommentAddPath, {{"newsid", kWrittenArticle}, {"action", "imgcomm"},
                                                              {"imageId", kWrittenPicture}, {"content", text}, {"uid", writer_}}));
       },
       [&] { return readAs(writer_, std::string(portal::kPictureCommentPagePath) + "?picid=" + kWrittenPicture); }},
      {"a private message",
       [&](const std::string& text) {
         return accepted(post(portal::kSendMsgPath, {{"uid", writer_}, {"uName", "开帖的车友"}, {"msgContent", text}}));
       },
       [&] { return readAs(starter_, std::string(portal::kMsgListPath) + "?page=1&uid=" + starter_); }},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.what);
    EXPECT_TRUE(route.write(kWrittenText));
  }
  // A subject of a placeholder is a subject: not blank, listed as written.
  const Value subject = post("/bbs/iphone5/post_api.php", {{"fid", kWrittenBoard}, {"uid", writer_}, {"subject", kWrittenSubject},
                                                          {"message", "正文"}, {"type", "2"}});
  ASSERT_TRUE(accepted(subject));
  const std::string subjectThread = platform::plainTextOf(subject, "postid");
  auto listedSubject = [&] {
    const Value list = get("/bbs/iphone5/bbsGetPostsByForumId.php", {{"forumId", kWrittenBoard}, {"type", "1"}, {"offset", "0"}});
    for (const auto& row : platform::valueFor(list, "posts"))
      if (platform::plainTextOf(row, "postId") == subjectThread) return platform::plainTextOf(row, "title");
    return std::string("(not listed)");
  };
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "as answered" : "after a restart");
    for (const auto& route : routes) {
      SCOPED_TRACE(route.what);
      const std::string shown = route.read();
      EXPECT_NE(shown.find(kWrittenText), std::string::npos) << shown.substr(0, 2000);
      EXPECT_EQ(shown.find("我写的是车友小王"), std::string::npos) << "a name filled in";
      EXPECT_EQ(shown.find("地址" + portal().baseUrl()), std::string::npos) << "the address filled in";
    }
    EXPECT_EQ(listedSubject(), kWrittenSubject);
    ASSERT_TRUE(startPortal(kWorldNow + 60));
  }
}

}  // namespace
}  // namespace vorn::test
