// What the demo portal serves at two addresses says the same: a model has one
// parameter sheet, on its parameter page and in the comparison alike (and its
// summary agrees with it), models of one series that differ in trim differ in
// equipment, and a price inquiry suggests series at the price their own pages
// give. Every page the portal serves by theme has a night version of its own.

#include <httplib.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "PortalJson.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kModelNameRow[] = "车型名称";
// The first group of a sheet that lists equipment rather than figures.
constexpr std::size_t kFirstEquipmentGroup = 6;

class TwoAddressesAgreeTest : public VornTest {
 protected:
  Value json(const std::string& target) { return portalJsonAt(portal().port(), target); }
  std::string body(const std::string& target) { return portalBodyAt(portal().port(), target); }
  const portal::DemoCatalogue& catalogue() {
    if (!content_) content_ = std::make_unique<portal::DemoContent>(portal().fixturesDir());
    return content_->catalogue();
  }
  std::unique_ptr<portal::DemoContent> content_;
};

// The value of one row of a sheet, "" when it has none.
std::string sheetRow(const Value& groups, const std::string& label) {
  for (const auto& group : groups) {
    for (const auto& item : platform::valueFor(group, "result")) {
      if (platform::plainTextOf(item, "langname") == label) return platform::plainTextOf(item, "value");
    }
  }
  return {};
}

// A sheet's equipment: its groups from the first that lists marks on.
Value equipmentOf(const Value& groups) {
  Value equipment = platform::array();
  for (std::size_t i = kFirstEquipmentGroup; i < platform::countOf(groups); ++i) equipment.push_back(groups[i]);
  return equipment;
}

TEST_F(TwoAddressesAgreeTest, AModelHasOneSheetOnItsParameterPageAndInTheComparison) {
  struct Case {
    const char* series;
    const char* what;
    bool inCatalogue;  // else its models' tables are files of their own
  } cases[] = {
      {"3001", "hand-written, the demo series, which the brand list does not hold", false},
      {"1119", "hand-written, 宝马3系", true},
      {"1007", "hand-written", true},
      {"1014", "hand-written, one model without a price", true},
      {"1126", "hand-written", true},
      {"1133", "hand-written, four-wheel drive", true},
      {"1210", "hand-written", true},
      {"1287", "hand-written", true},
      {"1336", "hand-written", true},
      {"1742", "hand-written, a manual gearbox", true},
      {"2113", "hand-written", true},
      {"2666", "hand-written", true},
      {"1875", "generated", true},
      {"1294", "generated, a small car", true},
      {"1917", "generated, a mid-size car", true},
  };
  int models = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.series) + " (" + c.what + ")");
    const Value page = json(std::string("/interface/vorn/GetSeriesInfoByPSeriesNew.php?pseriesId=") + c.series);
    std::vector<Value> cars;
    std::string ids;
    for (const auto& group : platform::valueFor(page, "subSeries")) {
      for (const auto& car : platform::valueFor(group, "cars")) {
        cars.push_back(car);
        ids += (ids.empty() ? "" : "_") + platform::plainTextOf(car, "id");
      }
    }
    ASSERT_FALSE(cars.empty());
    const Value compared = platform::valueFor(json("/interface/vorn/GetCarParameterListById.php?carId=" + ids), "parameters");
    ASSERT_EQ(platform::countOf(compared), cars.size());
    for (std::size_t i = 0; i < cars.size(); ++i) {
      ++models;
      const std::string id = platform::plainTextOf(cars[i], "id");
      SCOPED_TRACE(id + " " + platform::plainTextOf(cars[i], "name"));
      const Value& sheet = platform::valueFor(compared[i], "config");
      ASSERT_GE(platform::countOf(sheet), kFirstEquipmentGroup + 1);
      EXPECT_EQ(platform::plainTextOf(compared[i], "mid"), id);
      EXPECT_EQ(sheetRow(sheet, "厂商指导价"), platform::plainTextOf(cars[i], "guidePrice"));
      EXPECT_EQ(sheetRow(sheet, "变速箱"), platform::plainTextOf(cars[i], "transmission"));
      EXPECT_EQ(sheetRow(sheet, "厂商"), platform::plainTextOf(page, "bname"));

      // The parameter page: the same sheet, the model's name first.
      Value detail = platform::valueFor(json("/interface/vorn/GetCarDetailById.php?carId=" + id), "config");
      ASSERT_TRUE(platform::isArray(detail) && !detail.empty());
      auto& basics = detail[0]["result"];
      const Value summary = json("/interface/vorn/GetCarInfoByIdNew.php?carId=" + id + "&cityId=475");
      ASSERT_FALSE(basics.empty());
      EXPECT_EQ(platform::plainTextOf(basics[0], "langname"), kModelNameRow);
      EXPECT_EQ(platform::plainTextOf(basics[0], "value"), platform::plainTextOf(summary, "name"));
      EXPECT_EQ(platform::plainTextOf(summary, "priceByVendor"), sheetRow(sheet, "厂商指导价"));
      EXPECT_EQ(platform::plainTextOf(summary, "transmission"), sheetRow(sheet, "变速箱"));
      EXPECT_EQ(sheetRow(sheet, "发动机").rfind(platform::plainTextOf(summary, "engine"), 0), 0u) << sheetRow(sheet, "发动机");
      basics.erase(basics.begin());
      EXPECT_EQ(platform::toJson(detail), platform::toJson(sheet));
    }
    // Two trims differ in equipment (one trim of two engines may not): the
    // catalogue's trims, else the entry model's against the top one.
    std::vector<int> trims;
    if (c.inCatalogue) {
      for (const auto& model : catalogue().models(*catalogue().series(c.series))) trims.push_back(model.trim);
    } else {
      for (std::size_t i = 0; i < cars.size(); ++i) trims.push_back(i == 0 ? 0 : i + 1 == cars.size() ? 3 : -1);
    }
    ASSERT_EQ(trims.size(), cars.size());
    for (std::size_t a = 0; a < cars.size(); ++a) {
      for (std::size_t b = a + 1; b < cars.size(); ++b) {
        if (trims[a] < 0 || trims[b] < 0 || trims[a] == trims[b]) continue;
        EXPECT_NE(platform::toJson(equipmentOf(platform::valueFor(compared[a], "config"))),
                  platform::toJson(equipmentOf(platform::valueFor(compared[b], "config"))))
            << platform::plainTextOf(cars[a], "name") << " (trim " << trims[a] << ") and "
            << platform::plainTextOf(cars[b], "name") << " (trim " << trims[b] << ")";
      }
    }
  }
  EXPECT_GT(models, 50);
}

TEST_F(TwoAddressesAgreeTest, APriceInquirySuggestsSeriesAtThePriceOfTheirOwnPages) {
  for (const char* asked : {"3001", "1119"}) {
    SCOPED_TRACE(std::string("suggestions for ") + asked);
    const Value answer = json(std::string("/interface/vorn/GetCompareList.php?seriesId=") + asked);
    ASSERT_EQ(platform::intValueOf(answer, "result"), 1);
    int suggested = 0;
    for (const char* group : {"sameBrand", "sameLevel", "sameStyle"}) {
      for (const auto& suggestion : platform::valueFor(answer, group)) {
        ++suggested;
        const std::string id = platform::plainTextOf(suggestion, "id");
        SCOPED_TRACE(std::string(group) + " " + id);
        const Value page = json("/interface/vorn/GetSeriesInfoByPSeriesNew.php?pseriesId=" + id);
        ASSERT_FALSE(platform::plainTextOf(page, "price").empty());
        EXPECT_EQ(platform::plainTextOf(suggestion, "price"), platform::plainTextOf(page, "price"));
        const auto* series = catalogue().series(id);
        ASSERT_TRUE(series);
        EXPECT_EQ(platform::plainTextOf(suggestion, "name"), series->name);
        // A series not on sale offers no discount.
        if (!series->onSale) {
          EXPECT_EQ(platform::plainTextOf(suggestion, "discountPrice"), "0");
        }
      }
    }
    EXPECT_GT(suggested, 2);
  }
}

// The stylesheets a page links from the portal.
std::vector<std::string> linkedSheets(const std::string& html) {
  std::vector<std::string> sheets;
  const std::regex link(R"re(<link[^>]*href="(/[^"]+\.css)")re");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), link); it != std::sregex_iterator(); ++it)
    sheets.push_back((*it)[1].str());
  return sheets;
}

TEST_F(TwoAddressesAgreeTest, EveryPageServedByThemeHasANightVersionOfItsOwn) {
  const char* pages[] = {
      "/cms/interface/5.0/iPhone_news.php?type=ios&id=1001&typeid=0",
      "/cms/interface/5.0/iPhone_news.php?type=ios&id=1002&typeid=0",
      "/cms/interface/5.0/iPhone_news.php?type=ios&id=1003&typeid=0",
      "/cms/interface/5.0/iPhone_news.php?type=ios&id=1004&typeid=0",
      "/cms/interface/5.0/iPhone_news.php?type=ios&id=1024577&typeid=0",
      "/cms/interface/5.0/iPhone_news.php?type=ios&id=1024581&typeid=1",  // a listed article
      "/cms/interface/5.0/iPhone_news.php?type=ios&id=3100001&typeid=0",  // a generated one
      "/cms/interface/5.0/show_comment_reply.php?newsid=1001",
      "/cms/interface/5.0/show_comment_reply.php?newsid=1003",
      "/cms/interface/5.0/show_comment_reply.php?newsid=3100001",
      "/cms/interface/5.0/show_pic_comment.php?picid=9001",
      "/bbs/bbs_iphone_5.php?tid=2001&p=1",
      "/bbs/bbs_iphone_5.php?tid=2001&p=2",
      "/bbs/bbs_iphone_5.php?tid=2001&p=3",
      "/bbs/bbs_iphone_5.php?tid=2002&p=1",
      "/bbs/bbs_iphone_5.php?tid=2003&p=1",
      "/bbs/bbs_iphone_5.php?tid=4100001&p=1",
      "/bbs/forgotPassWord.php?type=sms&isAppRequest=1",
  };
  for (const char* page : pages) {
    SCOPED_TRACE(page);
    const std::string day = body(std::string(page) + "&themeType=white");
    const std::string night = body(std::string(page) + "&themeType=black");
    ASSERT_FALSE(day.empty());
    EXPECT_NE(day, night);
    for (const auto& sheet : linkedSheets(night)) {
      EXPECT_FALSE(body(sheet).empty()) << sheet;
    }
  }
}

}  // namespace
}  // namespace vorn::test
