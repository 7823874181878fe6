#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpCookieStore.h"
#include "platform/services/PushService.h"
#include "platform/ui/Application.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

class UserDataTest : public test::VornTest {
 protected:
  void TearDown() override {
    platform::services::PushService::shared().reset();
    platform::net::HttpCookieStore::shared()->removeAll();
    VornTest::TearDown();
  }
  void prepareHostRoles(const std::string& base) override { PortalHosts::setAllBaseUrls(base); }
  static UserData& user() { return UserData::userDataInit(); }
  static platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
  static void storeRecord(const platform::Value& record) { defaults().setObject(kUserLoginInfo, record); }
};

TEST_F(UserDataTest, WithNoRecordNobodyIsSignedIn) {
  EXPECT_FALSE(user().checkLogin());
  EXPECT_FALSE(user().isLoginOrNot());
  EXPECT_EQ(user().getUserID(), "");
  EXPECT_EQ(user().getUserName(), "");
  EXPECT_EQ(user().getbbs_auth(), "");
  EXPECT_FALSE(user().getUserHeadIcon());
  EXPECT_FALSE(user().getUserIconURL());
  EXPECT_EQ(user().getUserCookie(), "iphonecookie=(null)");
}

TEST_F(UserDataTest, StatusDecidesWhetherTheRecordSignsSomeoneIn) {
  struct Case {
    platform::Value status;
    bool signedIn;
  } cases[] = {{"1", true}, {1, true}, {"0", false}, {"2", false}, {2, false}, {platform::Value(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.dump());
    platform::Value record = platform::dictionary();
    if (!c.status.is_null()) record["status"] = c.status;
    record["uid"] = 10086;
    record["uname"] = "车友小王";
    record["icon"] = "http://img.example.com/head/10086.jpg";
    record["CookieId"] = "abc123";
    record["bbs_auth"] = "auth%2Bx";
    storeRecord(record);
    EXPECT_EQ(user().checkLogin(), c.signedIn);
    EXPECT_EQ(user().getUserID(), "10086");  // a numeric id gives its decimal text
    EXPECT_EQ(user().getUserName(), "车友小王");
    EXPECT_EQ(user().getbbs_auth(), "auth%2Bx");
    EXPECT_EQ(user().getUserHeadIcon(), "http://img.example.com/head/10086.jpg");
    EXPECT_EQ(user().getUserCookie(), "iphonecookie=abc123");
  }
}

TEST_F(UserDataTest, RewritingAFieldKeepsTheRestAndCreatesNoLogin) {
  user().setUserName("新名字");
  EXPECT_EQ(defaults().objectForKey(kUserLoginInfo), (platform::Value{{"uname", "新名字"}}));
  EXPECT_FALSE(user().checkLogin());

  storeRecord({{"status", "1"}, {"uid", "7"}, {"uname", "old"}, {"extra", "kept"}});
  user().setHeadImageUrl("http://img.example.com/h.jpg");
  user().setUserName("new");
  EXPECT_TRUE(user().checkLogin());
  EXPECT_EQ(user().getUserName(), "new");
  EXPECT_EQ(user().getUserIconURL(), "http://img.example.com/h.jpg");
  EXPECT_EQ(platform::textOf(defaults().objectForKey(kUserLoginInfo), "extra"), "kept");
  // Synchronised: a fresh read of the file sees it.
  defaults().load();
  EXPECT_EQ(user().getUserName(), "new");
}

TEST_F(UserDataTest, LogoutRemovesTheRecordCookiesAliasAndBadges) {
  for (const bool signedIn : {true, false}) {
    SCOPED_TRACE(signedIn);
    if (signedIn) storeRecord({{"status", "1"}, {"uid", "7"}, {"CookieId", "abc"}});
    defaults().setString(kICIconURL, "http://img.example.com/h.jpg");
    defaults().setString(kUserAccountNameKey, "wang");
    platform::net::HttpCookie cookie;
    cookie.name = "member";
    cookie.value = "1";
    cookie.host = "127.0.0.1";
    platform::net::HttpCookieStore::shared()->setCookie(cookie);

    auto& push = platform::services::PushService::shared();
    push.setTags({"vip"}, "7");
    push.setBadge(5);
    auto& application = platform::Application::sharedApplication();
    application.setApplicationIconBadgeNumber(3);
    user().Logout();

    EXPECT_FALSE(defaults().hasObjectForKey(kUserLoginInfo));
    EXPECT_FALSE(defaults().hasObjectForKey(kICIconURL));
    EXPECT_EQ(defaults().stringForKey(kUserAccountNameKey), "wang");
    EXPECT_TRUE(platform::net::HttpCookieStore::shared()->cookieHeaderForUrl(portal().baseUrl() + "/").empty());
    EXPECT_EQ(push.alias(), "");
    EXPECT_TRUE(push.tags().empty());
    EXPECT_EQ(push.badge(), 0);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
    EXPECT_FALSE(user().checkLogin());
    defaults().load();
    EXPECT_FALSE(defaults().hasObjectForKey(kUserLoginInfo));
  }
}

// The head picture a login record keeps reaches the portal where it listens
// now: kept by its stable name, or, in a record written before such names were
// kept, whole at the loopback port of an earlier start. Another host's
// address, another loopback host's included, is read as kept.
TEST_F(UserDataTest, TheStoredHeadPictureReachesThePortalWhereItListensNow) {
  const std::string now = portal().baseUrl();
  // A port the portal does not listen at now.
  const std::string earlierPort = std::to_string(portal().port() ^ 1);
  struct Case {
    const char* form;
    std::string stored;
    std::string reached;
  } cases[] = {
      {"by its stable name", "cardata:/pic/64x64/member-head-10001.png", now + "/pic/64x64/member-head-10001.png"},
      {"by another role's name", "member:/head/10001-1.jpg?v=2", now + "/head/10001-1.jpg?v=2"},
      {"whole, at an earlier port", "http://127.0.0.1:" + earlierPort + "/pic/64x64/member-head-10001.png",
       now + "/pic/64x64/member-head-10001.png"},
      {"whole, at localhost", "http://localhost:" + earlierPort + "/head/10001-1.jpg?v=2",
       now + "/head/10001-1.jpg?v=2"},
      {"whole, at the port of now", now + "/head/10001-1.jpg", now + "/head/10001-1.jpg"},
      {"another host", "http://img.example.com/head/10086.jpg", "http://img.example.com/head/10086.jpg"},
      {"another loopback host", "http://127.0.0.2:" + earlierPort + "/head/1.jpg",
       "http://127.0.0.2:" + earlierPort + "/head/1.jpg"},
      {"none", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    storeRecord({{"status", "1"}, {"uid", "10001"}, {"icon", c.stored}});
    EXPECT_EQ(user().getUserHeadIcon(), c.reached);
    EXPECT_EQ(user().getUserIconURL(), c.reached);
  }
}

// What a sign-in or a head change keeps of a picture the portal named reaches
// the portal at its next start, wherever it listens then (here a portal on
// another machine, whose old addresses nothing else would move); another
// host's picture is kept as given.
TEST_F(UserDataTest, AHeadPictureThePortalNamedIsKeptByItsStableName) {
  struct Case {
    const char* named;
    const char* reachedAfterMove;
  } cases[] = {
      {"http://portal.example:8000/head/10001-1.jpg", "http://portal.example:9000/head/10001-1.jpg"},
      {"http://portal.example:8000/pic/64x64/member-head-10001.png?v=2",
       "http://portal.example:9000/pic/64x64/member-head-10001.png?v=2"},
      {"http://img.example.com/head/10086.jpg", "http://img.example.com/head/10086.jpg"},
      {"", ""},
  };
  const std::function<void(const std::string&)> keepers[] = {
      [](const std::string& icon) {
        storeRecord(UserData::loginRecordOf({{"status", "1"}, {"uid", "10001"}, {"icon", icon}, {"other", "x"}}));
      },
      [](const std::string& icon) {
        storeRecord({{"status", "1"}, {"uid", "10001"}});
        user().setHeadImageUrl(icon);
      },
  };
  for (const auto& keep : keepers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.named);
      PortalHosts::setAllBaseUrls("http://portal.example:8000");
      keep(c.named);
      EXPECT_EQ(user().getUserHeadIcon(), c.named);
      EXPECT_EQ(platform::textOf(defaults().objectForKey(kUserLoginInfo), kLoginIcon).find(":8000"), std::string::npos)
          << "the record names no port of the portal";
      PortalHosts::setAllBaseUrls("http://portal.example:9000");
      EXPECT_EQ(user().getUserHeadIcon(), c.reachedAfterMove);
    }
  }
}

}  // namespace
}  // namespace vorn
