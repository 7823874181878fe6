// What the portal shows of a member it shows of their uid: after a member
// renames and a newcomer takes the name they left, their article comments,
// the replies that answer them and quote them, their picture comments, the
// notices that name them and their sign-ins by Weibo and QQ show the name
// they go by now, at once and after a restart, and the newcomer shows on none
// of it. A member has one head picture, the same in every answer; and the
// label a guest's comments carry is nobody's name.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "PortalMember.h"
#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"
#include "portal/MemberNameRule.h"
#include "portal/MemberRegistration.h"
#include "portal/NewsAnswers.h"
#include "portal/PictureComments.h"
#include "portal/PrivateMessages.h"
#include "portal/RepliesToMe.h"
#include "portal/SystemNotices.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

// The article and the picture are used as a pair: a picture comment is sent with the article's id
// as newsid and the picture's id as imageId, and is then read back by the picture's id alone.
constexpr char kShownArticle[] = "1002";
constexpr char kShownPicture[] = "5101";
constexpr char kShownRenamePath[] = "/app/5/update_user_info.php";
constexpr char kShownProfilePath[] = "/app/5/get_user_info.php";
constexpr char kShownLoginPath[] = "/bbs/iphone5/login_api.php";
constexpr char kShownWeiboPath[] = "/bbs/iphone5/thirdPartyLogin_api.php";
constexpr char kShownQqPath[] = "/app/5/qq_callback.php";
// The members the Weibo and QQ sign-ins sign in, and the one a rating notice names.
constexpr char kShownWeiboMember[] = "10004";
constexpr char kShownQqMember[] = "20481";
constexpr char kShownRater[] = "60001";

// Each test talks to a running portal over HTTP, as the app would: the helpers send a request and
// hand back the parsed answer, the page body or one field of it. Nothing is cached between calls,
// so the same helper can be asked before and after a rename, an upload or a restart and shows what
// the portal answers then.
class MembersShownByUidTest : public WorldFileFixture {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test runs against a portal that did
  // not start.
  void SetUp() override {
    WorldFileFixture::SetUp();
    ASSERT_TRUE(startPortal());
  }

  // Only the status text 1 counts as success; the last test relies on this too, when it expects a
  // rename to be turned down.
  static bool accepted(const Value& answer) { return platform::plainTextOf(answer, "status") == "1"; }
  Value rename(const std::string& uid, const std::string& name) {
    return post(kShownRenamePath, {{"uid", uid}, {"uName", name}});
  }
  // The uid sent here is the Weibo account's, not a portal member's; the portal's own uid comes
  // back in the answer, where the tests expect kShownWeiboMember.
  Value weiboSignIn() {
    return post(kShownWeiboPath, {{"type", "1"}, {"accessToken", "WEIBO-TOKEN-DEMO"}, {"uid", "5566778899"}});
  }
  // The openid is fixed, so every call signs in the same member, expected to be kShownQqMember.
  Value qqSignIn() { return post(kShownQqPath, {{"callback_app", "vorn"}, {"openid", "QQ-OPENID-7F3A"}}); }
  std::string commentPage() {
    return getAnswer(std::string("/cms/interface/5.0/show_comment_reply.php?newsid=") + kShownArticle).body;
  }
  std::string pictureCommentPage() {
    return getAnswer(std::string(portal::kPictureCommentPagePath) + "?picid=" + kShownPicture).body;
  }
  // Reads the first page of 10001's notices and returns the name on the first one that carries
  // this uid. When none does, the result is "(none)", so a missing notice fails the comparison
  // with a readable text instead of looking like an empty name.
  std::string noticeNamed(const std::string& uid) {
    const Value notices = get(portal::kNoticeListPath, {{"uid", "10001"}, {"offset", "0"}});
    for (const auto& notice : platform::valueFor(notices, "noticeList"))
      if (platform::plainTextOf(notice, "uId") == uid) return platform::plainTextOf(notice, "uName");
    return "(none)";
  }
  // The profile's picture is the reference that the second test holds the other answers against.
  std::string img(const std::string& uid) { return platform::plainTextOf(get(kShownProfilePath, {{"uid", uid}}), "img"); }
};

// The order matters: everything is written under the old name, then the member renames, and only
// then can the newcomer register the name that has come free.
TEST_F(MembersShownByUidTest, ARenamedMemberIsShownByTheirNameOfNowAndTheNewcomerOnNothingOfTheirs) {
  const std::string base = portal().baseUrl();
  const std::string answerer = registerPortalMember(base, "回复的车友", "13955570001");
  const std::string renamed = registerPortalMember(base, "要改名的车友", "13955570002");
  ASSERT_TRUE(accepted(post(portal::kAddCommentPath, {{"newsid", kShownArticle}, {"uid", renamed}, {"content", "我的评论"}})));
  const std::string page = commentPage();
  // The reply needs the id of the comment it answers, which is cut out of the page's first
  // "cmid=". With "cmid=77&" found at 100, the id starts at 105, the '&' is at 107, and 107 - 100
  // - 5 = 2 characters are taken.
  const auto at = page.find("cmid=");
  ASSERT_NE(at, std::string::npos);
  const std::string cmid = page.substr(at + 5, page.find('&', at) - at - 5);
  ASSERT_TRUE(accepted(post(portal::kAddCommentPath, {{"newsid", kShownArticle}, {"uid", answerer}, {"content", "我回你"},
                                                      {"action", "recomm"}, {"cmid", cmid}})));
  ASSERT_TRUE(accepted(get(portal::kPictureCommentAddPath, {{"newsid", kShownArticle}, {"action", "imgcomm"},
                                                            {"imageId", kShownPicture}, {"content", "我的图评"}, {"uid", renamed}})));
  ASSERT_TRUE(accepted(rename(renamed, "改好名的车友")));
  const std::string newcomer = registerPortalMember(base, "要改名的车友", "13955570003");
  // If nobody held the old name, its absence from the pages below would say nothing about mixing
  // up two members.
  ASSERT_FALSE(newcomer.empty());
  ASSERT_TRUE(accepted(rename(kShownRater, "改名的评分人")));
  ASSERT_TRUE(accepted(rename(kShownWeiboMember, "微博改了名")));
  ASSERT_TRUE(accepted(rename(kShownQqMember, "QQ改了名")));
  // The running portal has to be checked first, because the second round replaces it with one
  // started an hour later. No write is repeated in between, so the second round sees only what was
  // kept.
  for (const bool restarted : {false, true}) {
    SCOPED_TRACE(restarted ? "after a restart" : "at once");
    if (restarted) {
      ASSERT_TRUE(startPortal(kWorldNow + 3600));
    }
    const std::string comments = commentPage();
    // The markup around the name is part of the search: the new name also stands in the reply and
    // in the quote, so finding it bare would not show that the comment itself carries it.
    EXPECT_NE(comments.find("<span class=\"n\">改好名的车友</span>：我的评论"), std::string::npos) << comments;
    EXPECT_NE(comments.find("<span class=\"n\">回复的车友</span> 回复 <span class=\"n\">改好名的车友</span>：我回你"),
              std::string::npos);
    EXPECT_NE(comments.find("<blockquote>改好名的车友：我的评论</blockquote>"), std::string::npos);
    // This search cannot hit the new name by accident, since the old name is not contained in it.
    EXPECT_EQ(comments.find("要改名的车友"), std::string::npos) << "the newcomer wrote none of it";
    const std::string pictures = pictureCommentPage();
    EXPECT_NE(pictures.find("<span class=\"user\">改好名的车友</span>：我的图评"), std::string::npos) << pictures;
    EXPECT_EQ(pictures.find("要改名的车友"), std::string::npos);
    EXPECT_EQ(noticeNamed(kShownRater), "改名的评分人");
    const Value weibo = weiboSignIn();
    EXPECT_EQ(platform::plainTextOf(weibo, "uid"), kShownWeiboMember);
    EXPECT_EQ(platform::plainTextOf(weibo, "uname"), "微博改了名");
    const Value qq = qqSignIn();
    EXPECT_EQ(platform::plainTextOf(qq, "uid"), kShownQqMember);
    EXPECT_EQ(platform::plainTextOf(qq, "uname"), "QQ改了名");
  }
}

TEST_F(MembersShownByUidTest, EveryAnswerGivesAMembersOneHeadPicture) {
  const std::string base = portal().baseUrl();
  const std::string follower = registerPortalMember(base, "关注的车友", "13955570011");
  auto client = portalClient(base);
  // The verify request comes before the registration and uses the same telephone number. Its
  // answer is not looked at; a registration that fails shows as an empty uid below.
  client.Get(portal::kRegisterFromAppPath, httplib::Params{{"type", "verify"}, {"telephone", "13955570012"}}, {});
  // Registered by hand because the whole answer is needed: its icon is compared as well as its
  // uid.
  const Value joined = parsed(answerOf(client.Get(portal::kRegisterFromAppPath,
                                                  httplib::Params{{"type", "reg"}, {"uname", "有头像的车友"}, {"pwd", "secret12"},
                                                                  {"telephone", "13955570012"}, {"pincode", portal::kDemoSmsCode}},
                                                  {})));
  const std::string member = platform::plainTextOf(joined, "uid");
  ASSERT_FALSE(member.empty());
  // Without the follow, the follower's list would have no row for this member to read a picture
  // from.
  ASSERT_TRUE(accepted(get("/app/5/setFollow.php", {{"uid", follower}, {"followUid", member}, {"action", "1"}})));
  // Signs in and fetches the list anew on each call, so it serves both before and after the
  // upload. If the member is not in the list, the picture stays empty and fails against the
  // non-empty reference.
  auto heads = [&] {
    const Value follows = get("/app/5/getFollowList.php", {{"uid", follower}, {"offset", "1"}, {"myuid", follower}});
    std::string followed;
    for (const auto& row : platform::valueFor(follows, "followList"))
      if (platform::plainTextOf(row, "followId") == member) followed = platform::plainTextOf(row, "followIcon");
    return std::vector<std::pair<const char*, std::string>>{
        {"the sign-in", platform::plainTextOf(post(kShownLoginPath, {{"uname", "有头像的车友"}, {"password", "secret12"}}), "icon")},
        {"a follower's list", followed},
    };
  };
  const std::string drawn = img(member);
  // Two missing pictures would compare as equal, so the reference must not be empty.
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(platform::plainTextOf(joined, "icon"), drawn) << "the registration";
  for (const auto& [what, head] : heads()) EXPECT_EQ(head, drawn) << what;
  // Its drawn face is the one the messages' and replies' own addresses show.
  EXPECT_EQ(getAnswer("/pic/88x88/member-" + member + ".jpg").body, getAnswer("/pic/88x88/member-head-" + member + ".jpg").body);
  // One face served for everybody would pass the comparison above; two members' faces must differ.
  EXPECT_NE(getAnswer("/pic/88x88/member-" + member + ".jpg").body, getAnswer("/pic/88x88/member-" + follower + ".jpg").body);
  EXPECT_EQ(platform::plainTextOf(weiboSignIn(), "icon"), img(kShownWeiboMember)) << "the Weibo sign-in";
  EXPECT_EQ(platform::plainTextOf(qqSignIn(), "icon"), img(kShownQqMember)) << "the QQ sign-in";
  // A picture of their own, in every answer from then on.
  ASSERT_TRUE(accepted(upload(std::string("/app/5/headupload.php?uid=") + member, everyByteJpeg('h'))));
  const std::string uploaded = img(member);
  // Shows that the upload took effect; otherwise the loop below could pass on the old picture.
  EXPECT_NE(uploaded, drawn);
  for (const auto& [what, head] : heads()) EXPECT_EQ(head, uploaded) << what;
}

TEST_F(MembersShownByUidTest, TheGuestsLabelIsNobodysName) {
  const std::string base = portal().baseUrl();
  auto client = portalClient(base);
  client.Get(portal::kRegisterFromAppPath, httplib::Params{{"type", "verify"}, {"telephone", "13955570021"}}, {});
  const Value refused = parsed(answerOf(client.Get(
      portal::kRegisterFromAppPath, httplib::Params{{"type", "reg"}, {"uname", portal::kGuestCommenterName}, {"pwd", "secret12"},
                                                    {"telephone", "13955570021"}, {"pincode", portal::kDemoSmsCode}},
      {})));
  // Registration answers under numbered keys, whereas the rename below is read through status and
  // msg.
  EXPECT_EQ(platform::plainTextOf(refused, "1"), "6") << "taken, in registration's words";
  EXPECT_EQ(platform::plainTextOf(refused, "5"), "0");
  // This name has to survive the refused rename: the member's comment is looked up under it at the
  // end.
  const std::string member = registerPortalMember(base, "想叫网友的车友", "13955570022");
  const Value renamed = rename(member, portal::kGuestCommenterName);
  EXPECT_FALSE(accepted(renamed));
  EXPECT_EQ(platform::plainTextOf(renamed, "msg"), portal::kNameTakenText);
  // A guest's comment carries the label; a member's their own name.
  ASSERT_TRUE(accepted(post(portal::kAddCommentPath, {{"newsid", kShownArticle}, {"uid", "(null)"}, {"content", "游客说"}})));
  ASSERT_TRUE(accepted(post(portal::kAddCommentPath, {{"newsid", kShownArticle}, {"uid", member}, {"content", "会员说"}})));
  const std::string comments = commentPage();
  // The guest's comment was sent with the literal text "(null)" as its uid, and the page shows the
  // label in the place where a member's name stands.
  EXPECT_NE(comments.find(std::string("<span class=\"n\">") + portal::kGuestCommenterName + "</span>：游客说"),
            std::string::npos);
  EXPECT_NE(comments.find("<span class=\"n\">想叫网友的车友</span>：会员说"), std::string::npos);
}

}  // namespace
}  // namespace vorn::test
