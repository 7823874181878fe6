// What a list shows is a record of its kind, and a list reaches every record
// it stands for: the dealers the hand-written dealer lists show answer their
// information and take a price inquiry, and so does every dealer the list of
// each city the client offers shows; a series' forum is the directory's
// club of its car; an id the portal does not have answers as not there, in
// the form the client reads as a failure; a board's default list reaches
// every thread of the board by paging.
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PortalJson.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "support/PortalClient.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kListedDealerInfo[] = "/interface/vorn/GetDealerInfo.php";
constexpr char kListedInquiry[] = "/index.php/interface/smsinterface/setSmsApi";
constexpr char kListedBoardList[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
constexpr char kListedDirectory[] = "/bbs/iphone5/bbsGetForumListByType.php";
constexpr char kListedSeriesInfo[] = "/interface/vorn/GetSeriesInfoByPSeriesNew.php";
// The first club of the directory and its car.
constexpr char kListedClub[] = "12";
constexpr char kListedClubCar[] = "1014";

class ListedRecordsTest : public VornTest {
 protected:
  httplib::Result get(const std::string& target) { return portalClient(portal().port()).Get(target.c_str()); }

  // The thread ids of every page of a board's list of `type`.
  std::vector<std::string> boardThreads(const std::string& board, const std::string& type) {
    std::vector<std::string> ids;
    for (int offset = 0;; offset += 20) {
      const Value page = portalJsonAt(portal().port(), std::string(kListedBoardList) + "?forumId=" + board + "&type=" +
                                                           type + "&offset=" + std::to_string(offset) + "&limit=20");
      const Value& posts = platform::valueFor(page, "posts");
      for (const auto& row : posts) ids.push_back(platform::plainTextOf(row, "postId"));
      if (posts.empty() || offset + 20 >= platform::intValueOf(page, "threadNum") || offset > 2000) break;
    }
    return ids;
  }
};

TEST_F(ListedRecordsTest, EveryDealerAHandWrittenListShowsAnswersItsRecordAndTakesAnInquiry) {
  // Every dealer list the route table writes, as its entries ask for it.
  const std::vector<std::string> lists = {
      "/interface/vorn/GetDealersBySeriesId.php?seriesId=1742&type=1&cityId=475",
      "/interface/vorn/GetDealersBySeriesId.php?seriesId=1742&type=2&cityId=475",
      "/interface/vorn/GetDealersByCarId.php?carId=30001&type=1&cityId=475",
      "/interface/vorn/GetDealersByCarId.php?carId=30001&type=2&cityId=475",
      "/interface/vorn/GetDealersBySeriesId.php?seriesId=3001&type=1&cityId=542",
  };
  std::set<std::string> dealers;
  for (const auto& list : lists) {
    const Value answer = portalJsonAt(portal().port(), list);
    for (const auto& row : platform::valueFor(answer, "dealers")) {
      const std::string id = platform::plainTextOf(row, "id");
      if (!dealers.insert(id).second) continue;
      SCOPED_TRACE("dealer " + id + " of " + list);
      const auto info = get(std::string(kListedDealerInfo) + "?dealerId=" + id);
      ASSERT_TRUE(info);
      EXPECT_EQ(info->status, 200);
      const Value record = platform::parseJson(info->body).value_or(Value());
      EXPECT_EQ(platform::plainTextOf(record, "status"), "1");
      for (const char* key : {"name", "fullName", "address", "telephone", "latitude", "longitude", "type"})
        EXPECT_EQ(platform::plainTextOf(record, key), platform::plainTextOf(row, key)) << key;
      // The client's inquiry from the dealer's page.
      httplib::Params form{{"name", "王先生"},  {"phoneNum", "13800138000"}, {"cityId", "475"},
                           {"serid", "1742"},  {"carId", "0"},             {"dealerId", id},
                           {"uid", "0"}};
      const auto sent = portalClient(portal().port()).Post(kListedInquiry, form);
      ASSERT_TRUE(sent);
      EXPECT_EQ(sent->body, "[\"1\"]");
    }
  }
  // 朗逸's Beijing dealers (京华大众4S店 first), model 30001's and series 3001's.
  EXPECT_EQ(dealers.count("8001"), 1u);
  EXPECT_EQ(dealers.count("9112"), 1u);
  EXPECT_EQ(dealers.count("8022"), 1u);
  EXPECT_EQ(dealers.size(), 15u);
}

TEST_F(ListedRecordsTest, InEveryCityTheClientOffersEveryDealerItListsTakesAnInquiry) {
  // Every city of the client's own city catalogue.
  const auto provinces = platform::readPlistFile(platform::resourcePath("ChinaCity.plist"));
  ASSERT_TRUE(provinces);
  std::vector<std::pair<std::string, std::string>> cities;  // id, name
  for (const auto& province : *provinces)
    for (const auto& city : platform::valueFor(province, "list"))
      cities.emplace_back(platform::plainTextOf(city, "id"), platform::plainTextOf(city, "name"));
  ASSERT_EQ(cities.size(), 297u);
  auto client = portalClient(portal().port());
  client.set_keep_alive(true);
  // 朗逸's dealer lists, each city's as the client asks for them, and an inquiry to every dealer they show.
  int inquiries = 0;
  for (const auto& [cityId, name] : cities) {
    SCOPED_TRACE(name + " " + cityId);
    for (const char* type : {"1", "2"}) {
      const auto listed = client.Get(std::string("/interface/vorn/GetDealersBySeriesId.php?seriesId=1742&type=") + type +
                                     "&cityId=" + cityId);
      ASSERT_TRUE(listed);
      ASSERT_EQ(listed->status, 200);
      const Value dealers = platform::valueFor(platform::parseJson(listed->body).value_or(Value()), "dealers");
      ASSERT_GT(platform::countOf(dealers), 0u) << type;
      for (const auto& row : dealers) {
        httplib::Params form{{"name", "王先生"}, {"phoneNum", "13800138000"}, {"cityId", cityId}, {"serid", "1742"},
                             {"carId", "0"},    {"dealerId", platform::plainTextOf(row, "id")}, {"uid", "0"}};
        const auto sent = client.Post(kListedInquiry, form);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->body, "[\"1\"]") << "dealer " << platform::plainTextOf(row, "id");
        ++inquiries;
      }
    }
  }
  EXPECT_GT(inquiries, 600);
  // A city no list has is not one.
  const auto unknown = client.Post(kListedInquiry, httplib::Params{{"name", "王先生"}, {"phoneNum", "13800138000"},
                                                                    {"cityId", "99999999"}, {"serid", "1742"},
                                                                    {"carId", "0"}, {"uid", "0"}});
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->body, "[]");
}

TEST_F(ListedRecordsTest, ASeriesForumIsTheDirectorysClubOfItsCar) {
  // The directory's clubs by the car they name.
  std::map<std::string, std::string> clubOfCar;
  const Value directory = portalJsonAt(portal().port(), std::string(kListedDirectory) + "?type=0");
  for (const Value& category : platform::valueFor(directory, "categories"))
    for (const auto& board : platform::valueFor(category, "forums")) {
      const std::string name = platform::plainTextOf(board, "name");
      clubOfCar[name.substr(0, name.rfind("论坛"))] = platform::plainTextOf(board, "id");
    }
  ASSERT_GE(clubOfCar.size(), 10u);
  portal::DemoContent content(portal().fixturesDir());
  auto client = portalClient(portal().port());
  client.set_keep_alive(true);
  int clubs = 0;
  for (const auto& series : content.catalogue().allSeries()) {
    SCOPED_TRACE(series.id + " " + series.brandName + " " + series.name);
    const auto answer = client.Get(std::string(kListedSeriesInfo) + "?pseriesId=" + series.id);
    ASSERT_TRUE(answer);
    const Value record = platform::parseJson(answer->body).value_or(Value());
    auto club = clubOfCar.find(series.name);
    if (club == clubOfCar.end()) club = clubOfCar.find(series.brandName + series.name);
    if (club == clubOfCar.end()) {
      EXPECT_FALSE(platform::hasKey(record, "clubid")) << "names a board the directory does not have";
      continue;
    }
    ++clubs;
    EXPECT_EQ(platform::plainTextOf(record, "clubid"), club->second);
  }
  // 奥迪A4L's (hand-written) is the first club, and others have theirs.
  const Value a4l = portalJsonAt(portal().port(), std::string(kListedSeriesInfo) + "?pseriesId=" + kListedClubCar);
  EXPECT_EQ(platform::plainTextOf(a4l, "clubid"), kListedClub);
  EXPECT_GE(clubs, 10);
}

TEST_F(ListedRecordsTest, AnIdThePortalDoesNotHaveAnswersAsNotThere) {
  const struct {
    const char* what;
    std::string target;
  } cases[] = {
      {"series", std::string(kListedSeriesInfo) + "?pseriesId=99999999"},
      {"series' dealers", "/interface/vorn/GetDealersBySeriesId.php?seriesId=99999999&type=1&cityId=475"},
      {"model's dealers", "/interface/vorn/GetDealersByCarId.php?carId=99999999&type=1&cityId=475"},
      {"model", "/interface/vorn/GetCarInfoByIdNew.php?carId=99999999"},
      {"dealer", std::string(kListedDealerInfo) + "?dealerId=99999999"},
      {"board", std::string(kListedBoardList) + "?forumId=99999999&type=1&offset=0&limit=20"},
      {"board of another list type", std::string(kListedBoardList) + "?forumId=51014&type=4&offset=0&limit=20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto answer = get(c.target);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 404) << answer->body.substr(0, 200);
  }
  // A member nobody is: refused in the profile's own words.
  const Value member = portalJsonAt(portal().port(), "/app/5/get_user_info.php?uid=99999999");
  EXPECT_EQ(platform::plainTextOf(member, "status"), "0");
  // Favourites and new threads of a board nobody has are refused.
  const Value kept = platform::parseJson(
                         portalBodyAt(portal().port(), "/bbs/iphone5/favorites_api.php?action=add&ftid_name=fid&ftid_value=51014&uid=10001"))
                         .value_or(Value());
  EXPECT_NE(platform::plainTextOf(kept, "status"), "1");
}

TEST_F(ListedRecordsTest, ABoardsDefaultListReachesEveryThreadOfTheBoard) {
  for (const auto& board : {std::string(kListedClub), std::string("15"), std::string("201")}) {
    SCOPED_TRACE("board " + board);
    const std::vector<std::string> byReply = boardThreads(board, "1");
    const std::set<std::string> reached(byReply.begin(), byReply.end());
    EXPECT_EQ(reached.size(), byReply.size()) << "a thread listed twice";
    // Every thread of the newest-first list, and every digest.
    for (const char* type : {"2", "4"}) {
      const std::vector<std::string> others = boardThreads(board, type);
      if (std::string(type) == "2") {
        EXPECT_EQ(others.size(), byReply.size());
      }
      for (const auto& id : others) EXPECT_EQ(reached.count(id), 1u) << "type " << type << " thread " << id;
    }
  }
  // The first club's written pages come first, as written.
  const std::vector<std::string> club = boardThreads(kListedClub, "1");
  ASSERT_GT(club.size(), 45u);
  const Value first = portalJsonAt(portal().port(), std::string(kListedBoardList) + "?forumId=12&type=1&offset=0&limit=20");
  EXPECT_EQ(platform::plainTextOf(platform::valueFor(first, "posts")[0], "postId"), club.front());
  EXPECT_EQ(platform::intValueOf(first, "threadNum"), static_cast<long long>(club.size()));
}

}  // namespace
}  // namespace vorn::test
