// The demo portal's favourites: the demo member's threads, boards and articles
// in pages, another member's none, and adds and deletes that change what the
// lists show afterwards.
#include <httplib.h>

#include <string>

#include "platform/foundation/Value.h"
#include "portal/MemberFavourites.h"
#include "support/VornTest.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

// Sends requests over HTTP to the portal that the base fixture runs and counts the records in the
// parsed JSON answers. Thread and board lists arrive as JSON text inside "msg" and need a second
// parse, while article lists sit directly under "res". The tests compare counts page by page, so
// an add or delete shows as a changed number on the last page. Within the second test the order of
// calls matters, because each step builds on the lists the previous one left.
class MemberFavouritesTest : public VornTest {
 protected:
  // The query is appended as it stands, so callers join and encode its parameters themselves. No
  // response and a body that isn't JSON both give a default Value.
  Value ask(const std::string& path, const std::string& query) {
    auto c = portalClient(portal().port());
    auto res = c.Get((path + "?" + query).c_str());
    if (!res) return Value();
    return platform::parseJson(res->body).value_or(Value());
  }
  // The records of a list answer whose "msg" holds JSON text.
  Value inner(const Value& answer) {
    return platform::parseJson(platform::plainTextOf(answer, "msg")).value_or(Value());
  }
  // The offset counts threads, not pages: with limit 20, the third page starts at 40.
  std::size_t threads(const std::string& uid, int offset) {
    Value page = inner(ask(portal::kFavouritesApiPath, "action=view_threads&ftid_name=tid&limit=20&offset=" +
                                                           std::to_string(offset) + "&uid=" + uid));
    return platform::countOf(platform::valueFor(page, "posts"));
  }
  // Here "msg" holds the list itself, with no "posts" around it.
  std::size_t boards(const std::string& uid) {
    return platform::countOf(inner(ask(portal::kFavouritesApiPath, "action=view_forums&ftid_name=fid&uid=" + uid)));
  }
  std::size_t news(const std::string& uid, int offset) {
    return platform::countOf(platform::valueFor(
        ask(portal::kFavouriteNewsListPath, "limit=20&offset=" + std::to_string(offset) + "&uid=" + uid), "res"));
  }
};

TEST_F(MemberFavouritesTest, TheDemoMemberHasPagesOfFavouritesAndAnotherMemberNone) {
  EXPECT_EQ(threads(portal::kDemoFavouritesMember, 0), 20u);
  EXPECT_EQ(threads(portal::kDemoFavouritesMember, 20), 20u);
  // 20 + 20 + 5 makes 45 threads; the articles below make 20 + 3 = 23.
  EXPECT_EQ(threads(portal::kDemoFavouritesMember, 40), 5u);
  EXPECT_EQ(boards(portal::kDemoFavouritesMember), 5u);
  EXPECT_EQ(news(portal::kDemoFavouritesMember, 0), 20u);
  EXPECT_EQ(news(portal::kDemoFavouritesMember, 20), 3u);
  EXPECT_EQ(threads("10002", 0), 0u);
  EXPECT_EQ(news("10002", 0), 0u);
  // Another member keeps no boards either until adding one: the hub shows the favourites page's list.
  EXPECT_EQ(boards("10002"), 0u);
}

TEST_F(MemberFavouritesTest, AddsAndDeletesChangeTheLists) {
  Value first = inner(ask(portal::kFavouritesApiPath,
                          "action=view_threads&ftid_name=tid&limit=20&offset=0&uid=" + std::string(portal::kDemoFavouritesMember)));
  // The id comes from the list, so the add below is certain to name a thread already kept.
  const std::string tid = platform::plainTextOf(platform::valueAt(platform::valueFor(first, "posts"), 0), "postId");
  ASSERT_FALSE(tid.empty());
  const std::string member = std::string("&uid=") + portal::kDemoFavouritesMember;
  EXPECT_EQ(ask(portal::kFavouritesApiPath, "action=add&ftid_name=tid&ftid_value=" + tid + member),
            (Value{{"status", "0"}, {"msg", "该帖子已收藏"}}));
  EXPECT_EQ(platform::plainTextOf(ask(portal::kFavouritesApiPath, "action=delete&ftid_name=tid&ftid_value=" + tid + member),
                                  "status"),
            "1");
  // 45 - 1 leaves 44, so the page at offset 40 holds 4.
  EXPECT_EQ(threads(portal::kDemoFavouritesMember, 40), 4u);
  // The same request that answered status 0 above is accepted now, because the delete took the
  // thread out.
  EXPECT_EQ(ask(portal::kFavouritesApiPath, "action=add&ftid_name=tid&ftid_value=" + tid + member),
            (Value{{"status", "1"}, {"msg", "收藏成功"}}));
  EXPECT_EQ(threads(portal::kDemoFavouritesMember, 40), 5u);

  EXPECT_EQ(ask(portal::kFavouritesApiPath, "action=delete&ftid_name=fid&ftid_value=12" + member),
            (Value{{"status", "1"}, {"msg", "取消收藏成功"}}));
  EXPECT_EQ(boards(portal::kDemoFavouritesMember), 4u);

  Value articles = ask(portal::kFavouriteNewsListPath, "limit=20&offset=0" + member);
  const std::string newsId = platform::plainTextOf(platform::valueAt(platform::valueFor(articles, "res"), 0), "newsId");
  EXPECT_EQ(platform::plainTextOf(ask(portal::kFavouriteNewsPath, "type=del&newsid=" + newsId + member), "status"), "1");
  // 23 - 1 leaves 22, so 2 remain past offset 20.
  EXPECT_EQ(news(portal::kDemoFavouritesMember, 20), 2u);
}

}  // namespace
}  // namespace vorn::test
