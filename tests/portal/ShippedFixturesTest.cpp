// The fixtures shipped in portal/fixtures answer the client's start-up
// requests and news lists with well-formed content, and every picture they
// point at loads.
#include <httplib.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Value.h"
#include "portal/pictures/PictureGenerator.h"
#include "support/VornTest.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

// Each test asks the portal that the base fixture provides over HTTP, apart from the first, which
// starts from the route table on disk. get() hands back the raw result and getJson() builds on it:
// a bad answer is recorded as a failure and replaced by a default Value, so the test runs on and
// its later checks report what was missing.
class ShippedFixturesTest : public VornTest {
 protected:
  httplib::Result get(const std::string& target) {
    auto c = portalClient(portal().port());
    // The target goes out exactly as written, so the query a test spells out is the one the portal
    // sees, such as the bare slashes in r=service/IphoneApi/APPCacheTime.
    c.set_url_encode(false);
    return c.Get(target.c_str());
  }

  Value getJson(const std::string& target) {
    auto res = get(target);
    // A request that got no response leaves res empty, so that is tested before the status is
    // read. ASSERT macros need a function returning void, hence ADD_FAILURE and an explicit
    // return.
    if (!res || res->status != 200) {
      ADD_FAILURE() << target << " did not answer 200";
      return Value();
    }
    // The header is compared whole, so an answer with the right type but without its charset fails
    // as well.
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8") << target;
    auto parsed = platform::parseJson(res->body);
    EXPECT_TRUE(parsed) << target << " is not JSON";
    return parsed.value_or(Value());
  }
};

TEST_F(ShippedFixturesTest, EveryRouteNamesAFileThatIsThereAndJsonFilesParse) {
  std::ifstream in(portal().fixturesDir() + "/routes.json");
  std::stringstream text;
  text << in.rdbuf();
  auto table = platform::parseJson(text.str());
  ASSERT_TRUE(table && platform::isArray(*table));
  // An empty table would let the loop below pass without having checked a single route.
  ASSERT_GT(platform::countOf(*table), 0u);
  for (const auto& route : *table) {
    std::string file = platform::plainTextOf(route, "file");
    // A route that names no file has to carry its answer inline, under "body".
    if (file.empty()) {
      EXPECT_TRUE(platform::hasKey(route, "body")) << platform::toJson(route);
      continue;
    }
    std::string bytes = portal().fixture(file);
    EXPECT_FALSE(bytes.empty()) << file;
    // The size test comes first because size() - 5 is unsigned and would wrap around for a shorter
    // name. "a.json" has six characters and is compared from position 1; files with other endings
    // need only be non-empty.
    if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0) {
      EXPECT_TRUE(platform::parseJson(bytes)) << file;
    }
  }
}

TEST_F(ShippedFixturesTest, StartUpRequestsGetAnswersOfTheirShape) {
  Value newsAdvert = getJson("/interface/vorn/NewsAdvert_pic.php?type=1");
  EXPECT_EQ(platform::textOf(newsAdvert, "status"), "1");
  for (const char* key : {"imgUrl", "AdTitle", "AdImgUrl", "AdLinkUrl"}) {
    EXPECT_TRUE(platform::isText(platform::valueFor(newsAdvert, key))) << key;
  }
  EXPECT_GT(platform::intValueOf(newsAdvert, "time"), 0);  // a number: the client stores its text form

  Value stamp = getJson("/auto/index.php?r=service/IphoneApi/APPCacheTime&operation=2");
  EXPECT_GT(platform::intValueOf(stamp, "time"), 0);

  Value checksum = getJson("/interface/vorn/GetForumListMd5.php");
  // regex_match takes in the whole text, so the sum has to be exactly 32 lowercase hex digits with
  // nothing around them.
  EXPECT_TRUE(std::regex_match(platform::plainTextOf(checksum, "md5"), std::regex("[0-9a-f]{32}")));

  Value forums = getJson("/interface/vorn/GetForumList.php");
  const Value& list = platform::valueFor(forums, "forumlist");
  ASSERT_TRUE(platform::isArray(list));
  EXPECT_GE(platform::countOf(list), 10u);
  std::set<std::string> fids;
  for (const auto& board : list) {
    EXPECT_FALSE(platform::plainTextOf(board, "fname").empty());
    // insert() reports false in .second when the set already holds the id, which is how a second
    // board with the same fid shows up.
    EXPECT_TRUE(fids.insert(platform::plainTextOf(board, "fid")).second) << "fid repeated";
  }

  Value launch = getJson("/interface/vorn/GetLaunchPic_vorn.php?type=1");
  EXPECT_EQ(platform::textOf(launch, "status"), "1");
  EXPECT_EQ(platform::textOf(launch, "type"), "1");
  EXPECT_FALSE(platform::plainTextOf(launch, "id").empty());

  Value unregister = getJson("/bbs/iphone5/user_del.php?dev_num=abc");
  EXPECT_EQ(platform::textOf(unregister, "status"), "1");
}

TEST_F(ShippedFixturesTest, AdvertsOfOtherTypesAreNotCurrent) {
  // Both adverts answer "1" for type=1 in the test above; here another type, and no type at all,
  // have to answer "0".
  EXPECT_EQ(platform::textOf(getJson("/interface/vorn/GetLaunchPic_vorn.php?type=2"), "status"), "0");
  EXPECT_EQ(platform::textOf(getJson("/interface/vorn/NewsAdvert_pic.php"), "status"), "0");
}

TEST_F(ShippedFixturesTest, LatestVersionIsTheAppsOwnSoNoUpdateIsOffered) {
  Value version = getJson("/version/ios_vorn.php");
  std::string app = platform::plainTextOf(platform::valueFor(version, "ver"), "app");
  // Without this, two empty versions would count as equal in the next check.
  EXPECT_FALSE(app.empty());
  EXPECT_EQ(app, platform::Bundle::mainBundle().bundleVersion());
}

TEST_F(ShippedFixturesTest, NewsListsAnswerByChannelAndPage) {
  struct Case {
    const char* query;
    std::size_t minimum;
    std::size_t maximum;
    const char* newsLast;
  };
  // Offsets count rows across the whole channel. Channel 1 has 9 + 70 = 79 rows: offset 60 gives
  // rows 60 to 69 and more follow, so newsLast is "0"; offset 70 leaves 79 - 70 = 9 rows and
  // newsLast is "1". Channel 2 has rows only when a cityId is given, and an unknown channel gives
  // an empty last page, not an error.
  const Case cases[] = {
      // The hand-written first pages, full (a short one filled with generated
      // articles), which more pages follow.
      {"type=0&limit=10&offset=0&ver=5.1.0", 10, 10, "0"},
      {"type=0&limit=10&offset=10&ver=5.1.0", 10, 10, "0"},
      {"type=1&limit=10&offset=0&ver=5.1.0", 10, 10, "0"},
      {"type=4&limit=10&offset=0&ver=5.1.0", 10, 10, "0"},
      {"type=3&limit=10&offset=0&ver=5.1.0", 10, 10, "0"},
      {"type=2&limit=10&offset=0&ver=5.1.0&cityId=475", 10, 10, "0"},
      // The generated pages after them, up to the channel's last (its nine
      // hand-written rows and seventy generated articles).
      {"type=1&limit=10&offset=10&ver=5.1.0", 10, 10, "0"},
      {"type=1&limit=10&offset=60&ver=5.1.0", 10, 10, "0"},
      {"type=1&limit=10&offset=70&ver=5.1.0", 9, 9, "1"},
      {"type=2&limit=10&offset=0&ver=5.1.0", 0, 0, "1"},
      {"type=9&limit=10&offset=0&ver=5.1.0", 0, 0, "1"},
  };
  for (const auto& tc : cases) {
    Value answer = getJson(std::string("/cms/interface/5.0/getNewsList.php?") + tc.query);
    const Value& news = platform::valueFor(answer, "news");
    ASSERT_TRUE(platform::isArray(news)) << tc.query;
    EXPECT_GE(platform::countOf(news), tc.minimum) << tc.query;
    EXPECT_LE(platform::countOf(news), tc.maximum) << tc.query;
    EXPECT_EQ(platform::textOf(answer, "newsLast"), tc.newsLast) << tc.query;
    for (const auto& item : news) {
      for (const char* key : {"newsLink", "newsTitle", "createDate", "comment"}) {
        EXPECT_TRUE(platform::isText(platform::valueFor(item, key))) << tc.query << " " << key;
      }
      EXPECT_TRUE(platform::hasKey(item, "newsId") || platform::hasKey(item, "newsType")) << tc.query;
    }
  }
}

TEST_F(ShippedFixturesTest, EveryPictureTheAnswersPointAtLoads) {
  const std::string picturePrefix = portal().baseUrl() + vorn::portal::kPicturePathPrefix;
  std::set<std::string> pictures;
  // A std::function rather than auto, because the lambda calls itself by name to walk nested lists
  // and dictionaries. Each text it meets, picture or not, is also checked for a placeholder left
  // unfilled.
  std::function<void(const Value&)> collect = [&](const Value& v) {
    if (platform::isText(v)) {
      std::string text = v.get<std::string>();
      EXPECT_EQ(text.find(vorn::portal::kPortalPlaceholder), std::string::npos) << text;
      // rfind with position 0 only matches at the start, so links elsewhere are passed over. The
      // base URL is cut off because get() wants a path for its own client.
      if (text.rfind(picturePrefix, 0) == 0) pictures.insert(text.substr(portal().baseUrl().size()));
    } else if (platform::isArray(v) || platform::isDictionary(v)) {
      for (const auto& child : v) collect(child);
    }
  };
  for (const char* target :
       {"/interface/vorn/NewsAdvert_pic.php?type=1", "/interface/vorn/GetLaunchPic_vorn.php?type=1",
        "/cms/interface/5.0/getFocusImg.php?ver=5.1.0", "/cms/interface/5.0/getNewsList.php?type=0&offset=0",
        "/cms/interface/5.0/getNewsList.php?type=0&offset=10"}) {
    collect(getJson(target));
  }
  // The set holds each path once, so this counts different pictures. It also keeps the loop below
  // from passing on few or none.
  EXPECT_GE(pictures.size(), 20u);
  for (const auto& path : pictures) {
    auto res = get(path);
    // Fatal, since the next line reads through res; a wrong status is not, so the remaining
    // pictures are still tried.
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, 200) << path;
  }
}

}  // namespace
}  // namespace vorn::test
