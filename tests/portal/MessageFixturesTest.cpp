// The demo portal's message services: the private message, the notice list
// paged by "offset", and the fans and follow lists by member and page.
#include <httplib.h>

#include <set>
#include <string>

#include "platform/foundation/Value.h"
#include "PortalJson.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

using platform::Value;

// Asks the demo portal for its message and member lists over HTTP and holds the answers to fixed
// counts and values, so a change to the demo data shows up here. Each test builds a target with
// its query, passes it to getJson and reads fields or rows out of the parsed Value. The "offset"
// parameter has two meanings across these services: notices count it in rows from 0, while the
// fans and follow lists count it in pages from 1.
class MessageFixturesTest : public VornTest {
 protected:
  Value getJson(const std::string& target) { return portalJsonAt(portal().port(), target); }
};

TEST_F(MessageFixturesTest, APrivateMessageReachesADemoMemberOnly) {
  struct Case {
    const char* name;
    long long status;
  };
  // The names are joined into the query as they stand, so the Chinese ones are already
  // percent-encoded UTF-8, three escapes to a character.
  for (const auto& c : {Case{"%E5%B1%B1%E8%B7%AF%E8%BD%A6%E6%89%8B", 1},  // 山路车手 (hand-written)
                        Case{"%E6%B1%9F%E5%8D%97%E5%B0%8F%E5%91%A8", 1},  // 江南小周 (catalogue)
                        Case{"nobody", 0}}) {
    const Value answer = getJson(std::string("/app/5/sendMsg.php?uName=") + c.name + "&uid=10001&msgContent=hi");
    EXPECT_EQ(platform::intValueOf(answer, "status"), c.status) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(platform::plainTextOf(answer, "msg"), "该用户不存在");
    }
  }
}

TEST_F(MessageFixturesTest, TwentyThreeNoticesOfAllFourTypesComeInPagesOfTen) {
  std::set<std::string> types;
  std::size_t total = 0;
  // With 23 notices and a limit of 10, offset 20 leaves 3 rows, and offset 30 lies past the end
  // and must give an empty list.
  for (const auto& [offset, size] : {std::pair{0, 10u}, {10, 10u}, {20, 3u}, {30, 0u}}) {
    const Value page = getJson("/app/5/getNoticeList.php?uid=10001&offset=" + std::to_string(offset) +
                               "&limit=10&ver=5.1.0&iphonecookie=10001");
    const Value& list = platform::valueFor(page, "noticeList");
    EXPECT_EQ(platform::countOf(list), size) << offset;
    for (const auto& notice : list) types.insert(platform::plainTextOf(notice, "type"));
    total += platform::countOf(list);
  }
  EXPECT_EQ(total, 23u);
  // Comparing whole sets fails on a missing type as well as on an unexpected fifth one.
  EXPECT_EQ(types, (std::set<std::string>{"1", "2", "3", "4"}));
}

TEST_F(MessageFixturesTest, FansAndFollowListsByMemberAndPage) {
  struct Case {
    const char* path;
    const char* key;
    const char* uid;
    int offset;
    std::size_t size;
  };
  // Member 20002 has 25 fans, which at 20 a page gives 20, then 5, then an empty page 3; member
  // 3005 covers a list that is empty from page 1.
  const Case cases[] = {
      {"/app/5/getFansList.php", "fansList", "20002", 1, 20},   {"/app/5/getFansList.php", "fansList", "20002", 2, 5},
      {"/app/5/getFansList.php", "fansList", "20002", 3, 0},    {"/app/5/getFollowList.php", "followList", "20002", 1, 8},
      {"/app/5/getFansList.php", "fansList", "10001", 1, 3},    {"/app/5/getFollowList.php", "followList", "10001", 1, 2},
      {"/app/5/getFansList.php", "fansList", "20003", 1, 2},    {"/app/5/getFollowList.php", "followList", "20003", 1, 1},
      {"/app/5/getFansList.php", "fansList", "3005", 1, 0},     {"/app/5/getFollowList.php", "followList", "3005", 1, 1},
  };
  bool demoLoginAmongFans = false;
  std::set<std::string> statuses;
  for (const auto& c : cases) {
    const Value page = getJson(std::string(c.path) + "?uid=" + c.uid + "&offset=" + std::to_string(c.offset) +
                               "&limit=20&ver=5.1.0&myuid=10001");
    EXPECT_EQ(platform::plainTextOf(page, "status"), "1");
    const Value& list = platform::valueFor(page, c.key);
    EXPECT_EQ(platform::countOf(list), c.size) << c.path << " " << c.uid << " " << c.offset;
    for (const auto& member : list) {
      if (platform::plainTextOf(member, "fansId") == "10001") demoLoginAmongFans = true;
      statuses.insert(platform::plainTextOf(member, "followStatus"));
    }
  }
  EXPECT_TRUE(demoLoginAmongFans);
  // The statuses are pooled over the rows of every request above, so both values must turn up
  // somewhere and no third may.
  EXPECT_EQ(statuses, (std::set<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace vorn::test
