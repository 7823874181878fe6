// The QQ login signs in a member the portal knows: the cookie it hands out
// names that member, so what they send with the cookie alone (a vote, a
// sign-up, a comment) is kept and signed with their own name, never a
// guest's nor another member's.
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/MemberCheck.h"
#include "portal/ThreadPolls.h"
#include "support/PortalClient.h"

namespace vorn::portal {
namespace {

using platform::Value;

constexpr char kQqCallbackPath[] = "/app/5/qq_callback.php";
constexpr char kQqBoundOpenId[] = "QQ-OPENID-7F3A";
// A generated article and a generated thread a member may sign up to.
constexpr char kQqCommentedArticle[] = "3100001";
// The hand-written activity thread.
constexpr char kQqSignUpThread[] = "2002";
constexpr char kQqComment[] = "QQ车友来评论";

class QqLoginMemberTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(portal_.start()); }

  std::string qqBody(const std::string& path, const httplib::Params& params, const httplib::Headers& headers = {}) {
    auto client = test::portalClient(portal_.baseUrl());
    auto res = client.Post(path, headers, params);
    EXPECT_TRUE(res && res->status == 200) << path;
    return res ? res->body : std::string();
  }
  Value qqJson(const std::string& path, const httplib::Params& params, const httplib::Headers& headers = {}) {
    return platform::parseJson(qqBody(path, params, headers)).value_or(Value());
  }

  DemoPortal portal_;
};

TEST_F(QqLoginMemberTest, WhatTheQqMemberSendsWithTheCookieIsKeptUnderTheirOwnName) {
  const Value login = qqJson(kQqCallbackPath, {{"callback_app", "vorn"}, {"openid", kQqBoundOpenId}});
  ASSERT_EQ(platform::plainTextOf(login, "status"), "1");
  const std::string uid = platform::plainTextOf(login, "uid");
  const std::string name = platform::plainTextOf(login, "uname");
  ASSERT_TRUE(portal_.knowsMember(uid));
  EXPECT_EQ(platform::plainTextOf(qqJson("/app/5/get_user_info.php", {{"uid", uid}}), "username"), name);
  const httplib::Headers cookie{
      {"Cookie", std::string(kMemberCookieName) + "=" + platform::plainTextOf(login, "CookieId")}};

  const struct {
    const char* what;
    std::string path;
    httplib::Params params;
  } writes[] = {
      {"a vote on 2001's poll", kThreadPollPath, {{"tid", "2001"}, {"option", "1"}}},
      {"a sign-up", "/bbs/iphone5/activity_api.php", {{"tid", kQqSignUpThread}, {"peopleNumber", "1"}}},
      {"a comment", "/cms/interface/5.0/add_comment_new.php",
       {{"newsid", kQqCommentedArticle}, {"content", kQqComment}}},
  };
  for (const auto& write : writes) {
    SCOPED_TRACE(write.what);
    EXPECT_EQ(platform::plainTextOf(qqJson(write.path, write.params, cookie), "status"), "1");
  }
  // The vote was theirs: a second (not the same one sent again) is refused.
  EXPECT_EQ(platform::plainTextOf(qqJson(kThreadPollPath, {{"tid", "2001"}, {"option", "1"}, {"fid", "12"}}, cookie), "msg"),
            kVotedAlreadyText);
  auto reader = test::portalClient(portal_.baseUrl());
  auto page = reader.Get(std::string("/cms/interface/5.0/show_comment_reply.php?newsid=") + kQqCommentedArticle);
  ASSERT_TRUE(page && page->status == 200);
  const std::string& comments = page->body;
  EXPECT_NE(comments.find("<span class=\"n\">" + name + "</span>：" + kQqComment), std::string::npos) << comments;
  auto thread = reader.Get(std::string("/bbs/bbs_iphone_5.php?tid=") + kQqSignUpThread);
  ASSERT_TRUE(thread && thread->status == 200);
  EXPECT_NE(thread->body.find(name + "（1人）"), std::string::npos) << "the sign-up, under their own name";
}

}  // namespace
}  // namespace vorn::portal
