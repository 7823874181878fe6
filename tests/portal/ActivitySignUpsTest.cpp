// A sign-up for an activity thread: once per member and thread, each refusal
// saying why, and shown under the sign-up link of the pages that offer it
// (the activity's own, and 2001's, which links to 2002's), by day and by
// night, under the names the members go by now. An article comment that
// says nothing or names no article is refused with its reason.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <string>

#include "PortalMember.h"
#include "platform/foundation/Value.h"
#include "portal/ActivitySignUps.h"
#include "portal/DemoPortal.h"
#include "portal/MemberCheck.h"
#include "portal/NewsAnswers.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

constexpr std::int64_t kSignUpNow = 1797163200;
constexpr char kSignUpThreadPage[] = "/bbs/bbs_iphone_5.php";
// Two threads that take sign-ups, one generated and one hand-written, so both kinds are covered.
constexpr char kGeneratedActivity[] = "4100005";
constexpr char kHandWrittenActivity[] = "2002";

class ActivitySignUpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed clock keeps the portal's answers from depending on the day the test runs.
    portal_.setClock([] { return kSignUpNow; });
    ASSERT_TRUE(portal_.start());
  }
  // The form's request, the member named by their cookie.
  std::string signUp(const std::string& uid, const std::string& tid, const std::string& people) {
    // The uid travels only in the cookie, not among the parameters. The answer is flattened to the
    // status, a space and the message, such as "1 " followed by kSignUpAcceptedText. When no
    // response comes or the body is not JSON, an empty Value stands in, so the comparison fails
    // without a null response being read.
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Get(kSignUpPath, httplib::Params{{"peopleNumber", people}, {"tid", tid}, {"fid", "201"}, {"message", "带孩子"}},
                          httplib::Headers{{"Cookie", std::string(kMemberCookieName) + "=" + kMemberCookiePrefix + uid}});
    const Value answer = res ? platform::parseJson(res->body).value_or(Value()) : Value();
    return platform::plainTextOf(answer, "status") + " " + platform::plainTextOf(answer, "msg");
  }
  // Any status but 200 gives an empty string, in which signUpLine finds no line.
  std::string page(const std::string& tid, const char* theme = "white") {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Get(kSignUpThreadPage, httplib::Params{{"tid", tid}, {"p", "1"}, {"type", "0"}, {"themeType", theme}}, httplib::Headers{});
    return res && res->status == 200 ? res->body : std::string();
  }
  // Unlike a sign-up, the member is named by the uid parameter and the request is a POST. The
  // answer is flattened in the same way, so both kinds of case table compare one string.
  std::string comment(const std::string& newsid, const std::string& content) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Post(kAddCommentPath, httplib::Params{{"newsid", newsid}, {"uid", "10001"}, {"content", content}});
    const Value answer = res ? platform::parseJson(res->body).value_or(Value()) : Value();
    return platform::plainTextOf(answer, "status") + " " + platform::plainTextOf(answer, "msg");
  }

  DemoPortal portal_;
};

// The sign-up line a page holds; "" when it holds none.
std::string signUpLine(const std::string& page) {
  const std::string open = "<p class=\"signups\">";
  const auto at = page.find(open);
  if (at == std::string::npos) return "";
  // The length is the closing tag's position less the start and the opening tag's 19 characters:
  // with the tag at 100 and the closing one at 150, the text is the 31 characters from 119. Only
  // the first such paragraph is read.
  return page.substr(at + open.size(), page.find("</p>", at) - at - open.size());
}

TEST_F(ActivitySignUpsTest, ASignUpIsKeptOnceAndEveryRefusalSaysWhy) {
  const std::string first = test::registerPortalMember(portal_.baseUrl(), "报名一号", "13955550001");
  // An empty uid would turn the rows below into refusals for another reason, so the test stops
  // here.
  ASSERT_FALSE(first.empty());
  // The rows run in order against one portal and build on each other: the second is refused only
  // because the first was accepted. The row with 11 people uses 10002, who has no sign-up yet, so
  // the count is the one thing wrong with it.
  const struct {
    const char* what;
    std::string uid, tid, people, said;
  } cases[] = {
      {"a sign-up", first, kHandWrittenActivity, "2", std::string("1 ") + kSignUpAcceptedText},
      {"the same member again", first, kHandWrittenActivity, "1", std::string("0 ") + kSignedUpAlreadyText},
      {"the same member for another activity", first, kGeneratedActivity, "1", std::string("1 ") + kSignUpAcceptedText},
      {"a thread that does not exist", first, "8888888", "1", std::string("0 ") + kSignUpNoThreadText},
      {"a thread that is no activity", first, "2001", "1", std::string("0 ") + kSignUpNoActivityText},
      {"a thread that is no activity, generated", first, "4100001", "1", std::string("0 ") + kSignUpNoActivityText},
      {"more people than the form offers", "10002", kHandWrittenActivity, "11", std::string("0 ") + kSignUpBadCountText},
      {"a member nobody is", "99999", kHandWrittenActivity, "1", std::string("0 ") + kSignUpSignInText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(signUp(c.uid, c.tid, c.people), c.said);
  }
  // The refused rows leave no trace: the repeat with 1 person does not change the 2, and the 11
  // people of 10002 are not added.
  EXPECT_EQ(signUpLine(page(kHandWrittenActivity)), "已报名 1 位车友，共 2 人：报名一号（2人）");
  EXPECT_EQ(signUpLine(page(kGeneratedActivity)), "已报名 1 位车友，共 1 人：报名一号（1人）");
}

TEST_F(ActivitySignUpsTest, TheSignUpsShowUnderTheLinkOfEveryPageThatOffersItByDayAndByNight) {
  // Asked before any sign-up, so the line seen later comes from the sign-ups and is not a fixed
  // part of the page.
  for (const char* theme : {"white", "black"}) {
    SCOPED_TRACE(theme);
    EXPECT_EQ(signUpLine(page(kHandWrittenActivity, theme)), "") << "none before anyone signs up";
  }
  const std::string first = test::registerPortalMember(portal_.baseUrl(), "报名二号", "13955550002");
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(signUp(first, kHandWrittenActivity, "3"), std::string("1 ") + kSignUpAcceptedText);
  // Ten people are accepted here while eleven are refused in the test above, which pins the limit
  // from both sides.
  ASSERT_EQ(signUp("10002", kHandWrittenActivity, "10"), std::string("1 ") + kSignUpAcceptedText);
  // The total adds people, not members: 3 + 10 = 13 from 2 members, listed in the order they
  // signed up.
  const std::string line = "已报名 2 位车友，共 13 人：报名二号（3人）、沃恩车友（10人）";
  for (const char* theme : {"white", "black"}) {
    SCOPED_TRACE(theme);
    const std::string activity = page(kHandWrittenActivity, theme);
    EXPECT_EQ(signUpLine(activity), line);
    // Under the paragraph of its link, inside the starter's floor.
    const auto link = activity.find("我要报名</a></p>");
    ASSERT_NE(link, std::string::npos);
    // The line must start right where the link's paragraph ends, with only a newline between them.
    EXPECT_EQ(activity.find("\n<p class=\"signups\">"), link + std::string("我要报名</a></p>").size());
    EXPECT_LT(activity.find("<p class=\"signups\">"), activity.find("id=\"anchor24\""));
    // 2001 links to 2002's sign-up twice in one paragraph: one line for both.
    const std::string hub = page("2001", theme);
    EXPECT_EQ(signUpLine(hub), line);
    // First and last match at the same place means there is one line. That there is a line at all
    // was settled by the check before.
    EXPECT_EQ(hub.find("class=\"signups\""), hub.rfind("class=\"signups\""));
  }
  // A rename shows at once.
  auto client = test::portalClient(portal_.baseUrl());
  // This asks only that a response came; the page read next shows that the new name took effect.
  ASSERT_TRUE(client.Post("/app/5/update_user_info.php", httplib::Params{{"uid", first}, {"uName", "报名改名"}}));
  // Only the name differs from the earlier line: the counts and the order stay. The name is
  // therefore looked up when the page is built, not kept from the moment of signing up.
  EXPECT_EQ(signUpLine(page(kHandWrittenActivity)), "已报名 2 位车友，共 13 人：报名改名（3人）、沃恩车友（10人）");
  EXPECT_EQ(signUpLine(page(kGeneratedActivity)), "") << "another activity's";
}

TEST_F(ActivitySignUpsTest, AnArticleCommentThatSaysNothingOrNamesNoArticleIsRefused) {
  const struct {
    const char* what;
    std::string newsid, content, said;
  } cases[] = {
      {"empty", "3100001", "", std::string("0 ") + kCommentEmptyText},
      {"spaces and line breaks", "3100001", "  \t\r\n ", std::string("0 ") + kCommentEmptyText},
      {"full-width spaces", "1001", "\u3000\u3000", std::string("0 ") + kCommentEmptyText},
      {"no article", "8888888", "说点什么", std::string("0 ") + kCommentNoArticleText},
      {"no article id", "", "说点什么", std::string("0 ") + kCommentNoArticleText},
      {"a generated article", "3100001", "\u3000说点什么", "1 评论成功"},
      {"a hand-written article", "1001", "说点什么", "1 评论成功"},
  };
  // The accepted rows come last and use different articles, so no row depends on a comment left by
  // an earlier one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(comment(c.newsid, c.content), c.said);
  }
}

}  // namespace
}  // namespace vorn::portal
