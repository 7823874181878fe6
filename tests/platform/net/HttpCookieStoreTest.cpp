// Cookies stay with the host that set them, honour their path and expiry,
// and are removed by host.
#include <gtest/gtest.h>

#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpCookieStore.h"

using namespace platform;
using namespace platform::net;

namespace {

// Checks which cookies a store keeps, which it sends back for a URL and when it drops them. The
// tests feed in Set-Cookie values with the URL they came from, then read the result as a request
// header, as the list for one URL or as the full list. The main loop's virtual clock is set to
// 1'800'000'000 before each test body, so Max-Age and Expires are judged against a known time.
class HttpCookieStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().useVirtualClock(1'800'000'000); }
  HttpCookieStore store;
};

TEST_F(HttpCookieStoreTest, ACookieGoesOnlyToTheHostThatSetIt) {
  store.setCookiesFromHeaders({"sid=abc; Path=/", "lang=zh"}, "http://127.0.0.1:8080/app/5/login.php");
  // "Domain" never widens a cookie to another host.
  store.setCookiesFromHeaders({"wide=1; Domain=example.com; Path=/"}, "http://a.example.com/");

  // The port plays no part in the match, so 9999 still gets sid. lang came without a Path and took
  // the directory of its URL, /app/5, which does not cover /other.php.
  EXPECT_EQ(store.cookieHeaderForUrl("http://127.0.0.1:9999/other.php"), "sid=abc");
  // Both paths match, and the cookie with the longer path comes first although it was set second.
  EXPECT_EQ(store.cookieHeaderForUrl("http://127.0.0.1/app/5/x.php"), "lang=zh; sid=abc");
  EXPECT_EQ(store.cookieHeaderForUrl("http://localhost:8080/app/5/login.php"), "");
  EXPECT_EQ(store.cookieHeaderForUrl("http://b.example.com/"), "");
  EXPECT_EQ(store.cookieHeaderForUrl("http://A.EXAMPLE.COM/"), "wide=1");
}

TEST_F(HttpCookieStoreTest, PathExpiryAndSecureDecideWhatIsSent) {
  struct Case {
    const char* setCookie;
    const char* requestUrl;
    bool sent;
  } cases[] = {
      {"a=1; Path=/bbs", "http://h/bbs/list.php", true},
      {"a=1; Path=/bbs", "http://h/bbs", true},
      {"a=1; Path=/bbs", "http://h/bbsx/list.php", false},
      {"a=1; Path=/bbs/", "http://h/bbs/list.php", true},
      {"a=1; Max-Age=60", "http://h/", true},
      {"a=1; Max-Age=0", "http://h/", false},
      {"a=1; Expires=Wed, 21 Oct 2015 07:28:00 GMT", "http://h/", false},
      {"a=1; Expires=Wed, 21 Oct 2099 07:28:00 GMT", "http://h/", true},
      {"a=1; Secure", "http://h/", false},
      {"a=1; Secure", "https://h/", true},
      {"novalue", "http://h/", false},
  };
  for (const auto& c : cases) {
    HttpCookieStore fresh;
    // Setting the cookie from both schemes means a Secure row has been offered over https too, so
    // the outcome turns on the request URL.
    fresh.setCookiesFromHeaders({c.setCookie}, "http://h/");
    fresh.setCookiesFromHeaders({c.setCookie}, "https://h/");
    EXPECT_EQ(!fresh.cookiesForUrl(c.requestUrl).empty(), c.sent) << c.setCookie << " -> " << c.requestUrl;
  }
}

TEST_F(HttpCookieStoreTest, ACookieExpiresOnTheLoopsClock) {
  store.setCookiesFromHeaders({"t=1; Max-Age=10"}, "http://h/");
  // After 9 seconds the ten-second cookie is still sent; 2 more make 11, and it is gone from the
  // full list as well.
  RunLoop::main().runFor(9);
  EXPECT_EQ(store.cookieHeaderForUrl("http://h/"), "t=1");
  RunLoop::main().runFor(2);
  EXPECT_EQ(store.cookieHeaderForUrl("http://h/"), "");
  EXPECT_TRUE(store.cookies().empty());
}

TEST_F(HttpCookieStoreTest, AnExpiresDateInAnyServerFormSetsTheExpiry) {
  // The clock stands in 2027: a two-digit 70 is 2070, so that cookie lives on.
  const struct {
    const char* setCookie;
    std::optional<double> expires;  // nullopt: kept for the session
  } cases[] = {
      {"a=1; Expires=Fri, 31 Dec 9999 23:59:59 GMT", 253402300799.0},
      {"a=1; Expires=Thursday, 01-Jan-70 00:00:00 GMT", 3155760000.0},
      {"a=1; expires=Sun Nov  6 08:49:37 2067", 3087794977.0},
      {"a=1; Expires=Fri, 31-Dec-2099 23:59:59 GMT; Max-Age=60", 1'800'000'060.0},
      {"a=1; Expires=someday", std::nullopt},
      {"a=1; Expires=", std::nullopt},
  };
  for (const auto& c : cases) {
    HttpCookieStore fresh;
    fresh.setCookiesFromHeaders({c.setCookie}, "http://h/");
    const auto kept = fresh.cookies();
    // Ends the test before kept[0] could be read from an empty list. The row with both attributes
    // expects the clock plus 60, so Max-Age wins over Expires.
    ASSERT_EQ(kept.size(), 1u) << c.setCookie;
    EXPECT_EQ(kept[0].expires, c.expires) << c.setCookie;
  }
}

TEST_F(HttpCookieStoreTest, ALaterCookieReplacesOrDeletesTheEarlierOne) {
  store.setCookiesFromHeaders({"sid=old"}, "http://h/");
  store.setCookiesFromHeaders({"sid=new"}, "http://h/");
  EXPECT_EQ(store.cookieHeaderForUrl("http://h/"), "sid=new");
  // Max-Age=0 removes the stored cookie of that name instead of leaving an empty sid to send.
  store.setCookiesFromHeaders({"sid=; Max-Age=0"}, "http://h/");
  EXPECT_EQ(store.cookieHeaderForUrl("http://h/"), "");
}

TEST_F(HttpCookieStoreTest, DeletingByHostLeavesOtherHostsCookies) {
  store.setCookiesFromHeaders({"a=1"}, "http://127.0.0.1/");
  store.setCookiesFromHeaders({"b=2"}, "http://localhost/");
  store.deleteCookiesForHost("LOCALHOST");
  auto left = store.cookies();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "a");
  EXPECT_EQ(left[0].host, "127.0.0.1");
}

}  // namespace
