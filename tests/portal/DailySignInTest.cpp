// The demo portal's daily sign-in: the first of the day earns coins, which the
// member then holds, a second is told it came before, and the home screen's
// sign-in state follows it for that member only.
#include <httplib.h>

#include <string>

#include "platform/foundation/Value.h"
#include "portal/DailySignIn.h"
#include "portal/WriteKeys.h"
#include "support/VornTest.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

class DailySignInTest : public VornTest {
 protected:
  // Under `key` (portal/WriteKeys.h) unless "".
  Value ask(const std::string& path, const std::string& query, const std::string& key = "") {
    auto c = portalClient(portal().port());
    httplib::Headers headers;
    if (!key.empty()) headers.emplace(portal::kWriteKeyHeader, key);
    auto res = c.Get(path + "?" + query, headers);
    if (!res) return Value();
    return platform::parseJson(res->body).value_or(Value());
  }
};

TEST_F(DailySignInTest, TheFirstSignInOfTheDayEarnsAndTheStateFollowsForThatMember) {
  EXPECT_EQ(platform::plainTextOf(ask(portal::kSignStatusPath, "uid=10001"), "flag"), "1");
  // The coins the member holds: those of their profile and the day's five.
  const long long held = platform::intValueOf(ask("/app/5/get_user_info.php", "uid=10001"), "credits");
  EXPECT_EQ(ask(portal::kSignInPath, "uid=10001&ip=(null)&tid=15", "sign-in"),
            (Value{{"status", "1"}, {"rice", 5}, {"currentRice", held + 5}}));
  EXPECT_EQ(platform::intValueOf(ask("/app/5/get_user_info.php", "uid=10001"), "credits"), held + 5);
  // Sent again under its key, it is the same sign-in, answered alike; any other that day earns nothing.
  EXPECT_EQ(ask(portal::kSignInPath, "uid=10001&ip=(null)&tid=15", "sign-in"),
            (Value{{"status", "1"}, {"rice", 5}, {"currentRice", held + 5}}));
  EXPECT_EQ(ask(portal::kSignInPath, "uid=10001&ip=(null)&tid=15"), (Value{{"status", "2"}}));
  EXPECT_EQ(ask(portal::kSignInPath, "uid=10001&ip=(null)&tid=12"), (Value{{"status", "2"}}));
  EXPECT_EQ(platform::intValueOf(ask("/app/5/get_user_info.php", "uid=10001"), "credits"), held + 5);
  EXPECT_EQ(platform::plainTextOf(ask(portal::kSignStatusPath, "uid=10001"), "flag"), "2");
  EXPECT_EQ(platform::plainTextOf(ask(portal::kSignStatusPath, "uid=10002"), "flag"), "1");
}

}  // namespace
}  // namespace vorn::test
