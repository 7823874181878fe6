// The demo portal's cars agree with themselves: the brand list, each series'
// page, its models' pages, parameter tables and comparison say the same of one
// car; prices follow the car's class; choosing by conditions lists only what
// meets them; dealers quote within their series' range; a gallery holds the
// pictures its page counts; and a position is located in the nearest city.
#include <httplib.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "support/VornTest.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::Value;

// Tests compare two views of the same cars: what the portal answers over HTTP, fetched with
// answerTo, and the catalogue built in this process from the portal's own fixtures directory. A
// change to the fixtures reaches both sides, while the ids and prices spelled out in the tests
// have to be kept in step by hand.
class CarCatalogueTest : public VornTest {
 protected:
  // A failed request or a body that is not JSON marks the test as failed but does not stop it: the
  // caller gets an empty Value and goes on. Callers that index into an answer or depend on its
  // having entries therefore check the count first with ASSERT.
  Value answerTo(const std::string& target) {
    auto c = portalClient(portal().port());
    // The target goes out exactly as written, so a caller must pass a path and query that need no
    // further escaping.
    c.set_url_encode(false);
    auto res = c.Get(target.c_str());
    // The result is null when no answer came at all, so it has to be tested before the status is
    // read.
    if (!res || res->status != 200) {
      ADD_FAILURE() << target << " did not answer 200";
      return Value();
    }
    auto parsed = platform::parseJson(res->body);
    EXPECT_TRUE(parsed) << target << " is not JSON";
    return parsed.value_or(Value());
  }
  const portal::DemoCatalogue& catalogue() {
    // Built on first use, so tests that only talk to the portal don't pay for it, and kept in the
    // fixture so that records looked up during a test stay valid until it ends.
    if (!content_) content_ = std::make_unique<portal::DemoContent>(portal().fixturesDir());
    return content_->catalogue();
  }
  // Every series the brand list shows, by id, with the price it lists:
  // those under their brands and those it puts forward first (the hot
  // list), which list the same price wherever they stand.
  std::map<std::string, std::string> listedSeries() {
    std::map<std::string, std::string> listed;
    const Value brands = answerTo("/interface/vorn/GetBrands.php");
    // emplace keeps the first price seen for an id and returns the entry already there on a
    // repeat. A series met in the hot list at one price and under its brand at another thus fails
    // here, while a first sighting compares equal to itself.
    const auto list = [&](const Value& series) {
      const std::string id = platform::plainTextOf(series, "id");
      const std::string price = platform::plainTextOf(series, "price");
      const auto [at, added] = listed.emplace(id, price);
      EXPECT_EQ(at->second, price) << "series " << id << " listed at two prices";
    };
    for (const auto& letter : platform::valueFor(brands, "letters")) {
      for (const auto& brand : platform::valueFor(letter, "brands")) {
        // An entry that carries a price of its own is taken as a series; one without is only a
        // heading for the series below it. Both kinds are still searched for subBrands.
        if (platform::hasKey(brand, "price")) list(brand);
        for (const auto& sub : platform::valueFor(brand, "subBrands")) {
          for (const auto& series : platform::valueFor(sub, "series")) list(series);
        }
      }
    }
    return listed;
  }

  std::unique_ptr<portal::DemoContent> content_;
};

// The value of one row of a parameter table, "" when it has none.
std::string row(const Value& groups, const std::string& label) {
  // Groups are searched in order and the first row with the label wins, so the caller need not
  // know which group holds it.
  for (const auto& group : groups) {
    for (const auto& item : platform::valueFor(group, "result")) {
      if (platform::plainTextOf(item, "langname") == label) return platform::plainTextOf(item, "value");
    }
  }
  return {};
}

// Reads the number a price text starts with and ignores the rest: "12.5-18.3" gives 12.5. Text
// that starts with no number gives 0, which the tests treat as having no price.
double lowEnd(const std::string& range) {
  double low = 0;
  std::sscanf(range.c_str(), "%lf", &low);
  return low;
}

// "12.5-18.3" gives 18.3. A single price such as "9.8" matches only the first number, so it is
// both the low and the high end; text without a number gives 0.
double highEnd(const std::string& range) {
  double low = 0, high = 0;
  if (std::sscanf(range.c_str(), "%lf-%lf", &low, &high) == 2) return high;
  return low;
}

TEST_F(CarCatalogueTest, EverySeriesOfTheBrandListOpensAPageOfItsPriceAndEveryModelOpens) {
  const auto listed = listedSeries();
  // The checks below sit inside loops over this list, so a list that came back short would
  // otherwise pass with little or nothing tested.
  ASSERT_GT(listed.size(), 300u);
  int models = 0;
  for (const auto& [id, price] : listed) {
    SCOPED_TRACE(id + " " + price);
    const Value page = answerTo("/interface/vorn/GetSeriesInfoByPSeriesNew.php?pseriesId=" + id);
    EXPECT_EQ(platform::plainTextOf(page, "price"), price);
    for (const auto& group : platform::valueFor(page, "subSeries")) {
      for (const auto& car : platform::valueFor(group, "cars")) {
        const std::string carId = platform::plainTextOf(car, "id");
        SCOPED_TRACE(carId);
        const std::string guide = platform::plainTextOf(car, "guidePrice");
        // A model without a guide price reads as 0 and would fall below any range, so only priced
        // models are held to it.
        if (lowEnd(guide) > 0) {
          EXPECT_GE(lowEnd(guide), lowEnd(price));
          EXPECT_LE(lowEnd(guide), highEnd(price));
        }
        // Only a few models a series are opened, so that the walk stays short.
        if (++models % 7 != 1 && carId.size() > 5) continue;
        const Value summary = answerTo("/interface/vorn/GetCarInfoByIdNew.php?carId=" + carId + "&cityId=475");
        EXPECT_FALSE(platform::plainTextOf(summary, "name").empty());
        // Compared as text, not as numbers: both pages must print the price in the same form.
        EXPECT_EQ(platform::plainTextOf(summary, "priceByVendor"), guide);
        EXPECT_EQ(platform::plainTextOf(summary, "SeriesId"), id);
      }
    }
  }
  // Counts every model met on the series pages, not just those opened, because the counter goes up
  // before the skip is decided.
  EXPECT_GT(models, 1000);
}

TEST_F(CarCatalogueTest, PricesFollowTheClassOfTheCar) {
  const auto listed = listedSeries();
  struct Case {
    const char* cheaper;
    const char* dearer;
  } cases[] = {{"1007", "1021"},   // 奥迪A3 below 奥迪A6L
               {"1021", "1056"},   // 奥迪A6L below 奥迪A8L
               {"1147", "1168"},   // 宝马1系 below 宝马7系
               {"1294", "1287"},   // 飞度 below 雅阁
               {"1875", "1917"},   // 卡罗拉 below 凯美瑞
               {"2659", "1742"}};  // QQ below 朗逸
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cheaper) + " < " + c.dearer);
    // Only the low ends are compared, since the ranges of neighbouring classes may overlap. at()
    // throws for an id missing from the brand list, so a vanished series fails the test instead of
    // reading as price 0.
    EXPECT_LT(lowEnd(listed.at(c.cheaper)), lowEnd(listed.at(c.dearer)));
  }
  EXPECT_LT(highEnd(listed.at("1294")), 15) << "飞度 is a small car";
}

TEST_F(CarCatalogueTest, TwoModelsTablesDifferAndEachAgreesWithItsSeriesPageAndModelPage) {
  const std::string seriesId = "1875";  // 卡罗拉
  const Value page = answerTo("/interface/vorn/GetSeriesInfoByPSeriesNew.php?pseriesId=" + seriesId);
  std::vector<Value> cars;
  for (const auto& group : platform::valueFor(page, "subSeries")) {
    for (const auto& car : platform::valueFor(group, "cars")) cars.push_back(car);
  }
  ASSERT_GE(cars.size(), 2u);
  const Value& first = cars.front();
  const Value& last = cars.back();
  // Ids joined by an underscore ask for several tables in one request. The answer must keep the
  // order asked for, as the loop below pairs tables[0] with the first car and tables[1] with the
  // last.
  const std::string ids = platform::plainTextOf(first, "id") + "_" + platform::plainTextOf(last, "id");
  // Held as a Value of its own and not as a reference, because the parsed answer it is taken from
  // is gone when this statement ends.
  const Value tables = platform::valueFor(answerTo("/interface/vorn/GetCarParameterListById.php?carId=" + ids), "parameters");
  ASSERT_EQ(platform::countOf(tables), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Value& car = i == 0 ? first : last;
    const std::string carId = platform::plainTextOf(car, "id");
    SCOPED_TRACE(carId);
    const Value& table = tables[i];
    EXPECT_EQ(platform::plainTextOf(table, "mid"), carId);
    const Value& groups = platform::valueFor(table, "config");
    EXPECT_EQ(row(groups, "厂商指导价"), platform::plainTextOf(car, "guidePrice"));
    EXPECT_EQ(row(groups, "变速箱"), platform::plainTextOf(car, "transmission"));
    // rfind with position 0 finds a match only at the start, so the table's engine row must begin
    // with the engine text of the series page but may say more after it.
    EXPECT_EQ(row(groups, "发动机").rfind(platform::plainTextOf(car, "engine"), 0), 0u) << row(groups, "发动机");
    EXPECT_EQ(row(groups, "级别"), platform::plainTextOf(page, "level_name"));
    EXPECT_EQ(row(groups, "厂商"), platform::plainTextOf(page, "bname"));
    // The model page and its parameter page say the same.
    const Value summary = answerTo("/interface/vorn/GetCarInfoByIdNew.php?carId=" + carId + "&cityId=475");
    EXPECT_EQ(platform::plainTextOf(summary, "priceByVendor"), row(groups, "厂商指导价"));
    EXPECT_EQ(platform::plainTextOf(summary, "engine"), platform::plainTextOf(car, "engine"));
    const Value detail = platform::valueFor(answerTo("/interface/vorn/GetCarDetailById.php?carId=" + carId), "config");
    EXPECT_EQ(row(detail, "厂商指导价"), row(groups, "厂商指导价"));
    EXPECT_EQ(row(detail, "整备质量(kg)"), row(groups, "整备质量(kg)"));
    EXPECT_EQ(row(detail, "车型名称"), platform::plainTextOf(summary, "name"));
  }
  // The entry model and the top one differ in price and equipment.
  const Value& entry = platform::valueFor(tables[0], "config");
  const Value& top = platform::valueFor(tables[1], "config");
  EXPECT_NE(row(entry, "厂商指导价"), row(top, "厂商指导价"));
  EXPECT_NE(row(entry, "座椅材质"), row(top, "座椅材质"));
  EXPECT_NE(row(entry, "近光灯"), row(top, "近光灯"));
  // Two series of different levels differ in size.
  const auto small = catalogue().models(*catalogue().series("1294"));
  const auto large = catalogue().models(*catalogue().series("1182"));
  ASSERT_FALSE(small.empty());
  ASSERT_FALSE(large.empty());
  const Value both = platform::valueFor(
      answerTo("/interface/vorn/GetCarParameterListById.php?carId=" + small[0].id + "_" + large[0].id), "parameters");
  // Compared as numbers, since text would order by first digit: "980" would come after "1200".
  EXPECT_LT(std::stoi(row(platform::valueFor(both[0], "config"), "长度(mm)")),
            std::stoi(row(platform::valueFor(both[1], "config"), "长度(mm)")));
  EXPECT_LT(std::stoi(row(platform::valueFor(both[0], "config"), "整备质量(kg)")),
            std::stoi(row(platform::valueFor(both[1], "config"), "整备质量(kg)")));
}

TEST_F(CarCatalogueTest, ConditionsChooseOnlyWhatMeetsThemAndNothingWhenNothingDoes) {
  struct Case {
    const char* what;
    std::string query;
    // The low end is excluded and the high end included: for 5 to 8, a price of 8 passes and one
    // of 5 does not. With two bands in one query these are the outer ends, 12 and 50. The -1 lets
    // through models without a price, which read as 0.
    double low, high;     // the price band every listed model lies in
    const char* level;    // "" or what every listed series' level holds
    bool some;            // whether anything meets the conditions
  } cases[] = {
      {"5-8万", "price=2", 5, 8, "", true},
      {"12-18万 or 35-50万, SUV", "price=4_7&level=7", 12, 50, "SUV", true},
      {"5-8万 SUV", "price=2&level=7", 5, 8, "SUV", true},
      {"中型车, also those without a price", "level=4", -1, 1e9, "中型车", true},
      {"跑车 below 5万", "price=1&level=9", 0, 0, "", false},
      {"an unknown code", "level=42", 0, 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int series = 0;
    int cars = 0;
    // Walks the result page by page, 20 series at a time, and stops asking at offset 400 even if
    // full pages keep coming.
    for (int offset = 0; offset < 400; offset += 20) {
      const Value answer = answerTo("/interface/vorn/GetCarByCondition.php?" + c.query +
                                    "&limit=20&offset=" + std::to_string(offset));
      const Value& list = platform::valueFor(answer, "series");
      // seriesNum counts the entries of this page, not of the whole result, so the totals have to
      // be added up over the pages.
      EXPECT_EQ(platform::intValueOf(answer, "seriesNum"), static_cast<long long>(platform::countOf(list)));
      series += static_cast<int>(platform::countOf(list));
      cars += static_cast<int>(platform::intValueOf(answer, "carNum"));
      for (const auto& item : list) {
        const auto* record = catalogue().series(platform::plainTextOf(item, "seriesId"));
        ASSERT_TRUE(record);
        // Tests the first character, which is the terminator when the case sets no level.
        if (*c.level) {
          EXPECT_NE(record->level.find(c.level), std::string::npos) << record->name << " " << record->level;
        }
        EXPECT_FALSE(platform::valueFor(item, "cars").empty());
        for (const auto& car : platform::valueFor(item, "cars")) {
          const double price = lowEnd(platform::plainTextOf(car, "carPrice"));
          EXPECT_GT(price, c.low) << platform::plainTextOf(car, "carName");
          EXPECT_LE(price, c.high) << platform::plainTextOf(car, "carName");
          // Each listed model opens its own page and table.
          if (series == 1) {
            const std::string carId = platform::plainTextOf(car, "carId");
            const Value table = platform::valueFor(
                answerTo("/interface/vorn/GetCarParameterListById.php?carId=" + carId), "parameters");
            EXPECT_EQ(row(platform::valueFor(table[0], "config"), "厂商指导价"), platform::plainTextOf(car, "carPrice"));
          }
        }
      }
      // A page that is not full is the last one. When the last page happens to be full, one more
      // request brings an empty list and ends the walk here.
      if (platform::countOf(list) < 20) break;
    }
    // For the cases that must find nothing this is the real check, as the loops over series and
    // cars never run and their 0 to 0 band is never used.
    EXPECT_EQ(series > 0, c.some);
    EXPECT_EQ(cars > 0, c.some);
  }
  // Hatchbacks and saloons are told apart, and manual gearboxes from automatic.
  auto first = [&](const std::string& query) {
    return platform::valueFor(answerTo("/interface/vorn/GetCarByCondition.php?" + query + "&limit=20&offset=0"), "series");
  };
  // The body style is looked up in the catalogue by id, so the portal's choice is checked against
  // the record and not against its own answer.
  for (const auto& item : first("frame=4")) EXPECT_EQ(catalogue().series(platform::plainTextOf(item, "seriesId"))->body, "两厢");
  for (const auto& item : first("frame=3")) EXPECT_EQ(catalogue().series(platform::plainTextOf(item, "seriesId"))->body, "三厢");
  for (const auto& item : first("transmition=1")) {
    for (const auto& car : platform::valueFor(item, "cars")) {
      EXPECT_NE(platform::plainTextOf(car, "transmission").find("手动"), std::string::npos);
    }
  }
}

TEST_F(CarCatalogueTest, DealersQuoteWithinTheirSeriesRange) {
  for (const char* id : {"1021", "1294", "2113", "1119"}) {
    SCOPED_TRACE(id);
    const auto* series = catalogue().series(id);
    ASSERT_TRUE(series);
    for (const char* type : {"1", "2"}) {
      const Value list = answerTo(std::string("/interface/vorn/GetDealersBySeriesId.php?seriesId=") + id +
                                  "&type=" + type + "&cityId=542");
      // Without this an empty dealer list would skip the price checks and pass.
      ASSERT_FALSE(platform::valueFor(list, "dealers").empty());
      for (const auto& dealer : platform::valueFor(list, "dealers")) {
        const double quote = lowEnd(platform::plainTextOf(dealer, "priceByDealer"));
        EXPECT_GE(quote, series->lowPrice);
        EXPECT_LE(quote, series->highPrice);
      }
      // A model's quotes too, in Beijing and elsewhere, at most its guide price.
      for (const auto& model : catalogue().models(*series)) {
        if (model.price <= 0) continue;
        for (const char* city : {"475", "701"}) {
          SCOPED_TRACE(model.id + " in " + city);
          const Value quotes = answerTo("/interface/vorn/GetDealersByCarId.php?carId=" + model.id + "&cityId=" + city +
                                        "&type=" + type);
          EXPECT_EQ(platform::plainTextOf(quotes, "currentCity"), "1");
          ASSERT_FALSE(platform::valueFor(quotes, "dealers").empty());
          for (const auto& dealer : platform::valueFor(quotes, "dealers")) {
            const double quote = lowEnd(platform::plainTextOf(dealer, "priceByDealer"));
            // Together with the next line this leaves a quote between the series' lowest price and
            // the model's own. A model that is itself the cheapest of its series can therefore
            // only be quoted at exactly its guide price.
            EXPECT_GE(quote, series->lowPrice);
            EXPECT_LE(quote, model.price);
            EXPECT_EQ(platform::plainTextOf(dealer, "priceByVendor"), model.priceText);
          }
        }
      }
    }
  }
}

TEST_F(CarCatalogueTest, AGalleryHoldsThePicturesItsPageCounts) {
  for (const char* id : {"1119", "1742", "1021"}) {
    SCOPED_TRACE(id);
    const Value page = answerTo(std::string("/interface/vorn/GetSeriesInfoByPSeriesNew.php?pseriesId=") + id);
    int pictures = 0;
    for (int type = 1; type <= 6; ++type) {
      // The gallery is asked for by the SubSeriesId the page gives, not by the id that opened the
      // page, as a client following the page would do.
      pictures += static_cast<int>(platform::countOf(platform::valueFor(
          answerTo("/interface/vorn/GetImgMoreBySeries.php?seriesId=" + platform::plainTextOf(page, "SubSeriesId") +
                   "&type=" + std::to_string(type)),
          "images")));
    }
    EXPECT_EQ(pictures, platform::intValueOf(page, "imageNum"));
  }
}

// A gallery opens on its first kind, which holds a picture whenever the
// series has any; the six kinds together hold what the page counts.
TEST_F(CarCatalogueTest, AGallerySharesItsPicturesOutFirstKindFirst) {
  // Each row's counts add up to its total: 38 is 7 + 12 + 9 + 6 + 4 + 0. Types are numbered from
  // 1, hence the type - 1 below. The first kind need not be the largest, but it is never empty
  // once there is a picture: a total of 1 goes to it alone.
  const struct {
    int total;
    int counts[6];
  } shares[] = {
      {0, {0, 0, 0, 0, 0, 0}},   {1, {1, 0, 0, 0, 0, 0}},      {2, {1, 0, 1, 0, 0, 0}},
      {3, {1, 1, 1, 0, 0, 0}},   {5, {1, 2, 1, 1, 0, 0}},      {12, {2, 4, 3, 2, 1, 0}},
      {38, {7, 12, 9, 6, 4, 0}}, {96, {18, 30, 23, 15, 10, 0}},
  };
  for (const auto& share : shares) {
    for (int type = 1; type <= 6; ++type)
      EXPECT_EQ(portal::picturesOfGalleryType(share.total, type), share.counts[type - 1])
          << share.total << " pictures, type " << type;
  }
  // The series galleries as the client asks for them, small ones among them.
  std::vector<std::string> ids;
  // Up to six series with fewer than six pictures are added, those with none included. With so
  // few, at least one of the six kinds must stay empty, and the test shows it is not the first.
  // The cap matters because every gallery costs seven requests.
  int small = 0;
  for (const auto& series : catalogue().allSeries()) {
    if (series.name == "宝马3系" || series.name == "奥迪A3") {
      ids.push_back(series.id);
    } else if (catalogue().pictureCount(series) < 6 && small < 6) {
      ids.push_back(series.id);
      ++small;
    }
  }
  ASSERT_GE(ids.size(), 2u);
  for (const auto& id : ids) {
    SCOPED_TRACE(id);
    const Value page = answerTo("/interface/vorn/GetSeriesInfoByPSeriesNew.php?pseriesId=" + id);
    std::vector<std::size_t> held;
    for (int type = 1; type <= 6; ++type) {
      held.push_back(platform::countOf(platform::valueFor(
          answerTo("/interface/vorn/GetImgMoreBySeries.php?seriesId=" + platform::plainTextOf(page, "SubSeriesId") +
                   "&type=" + std::to_string(type)),
          "images")));
    }
    std::size_t pictures = 0;
    for (auto n : held) pictures += n;
    EXPECT_EQ(pictures, static_cast<std::size_t>(platform::intValueOf(page, "imageNum")));
    // A series without pictures has six empty kinds, which is right, so it is only held to the
    // count above.
    if (pictures > 0) {
      EXPECT_GT(held.front(), 0u) << "the kind the gallery opens on";
    }
  }
}

TEST_F(CarCatalogueTest, APositionIsLocatedInTheNearestCityAndFarFromAllInNone) {
  struct Case {
    const char* where;
    // Coordinates are kept as text so that a case can send something that is no number at all.
    const char* latitude;
    const char* longitude;
    const char* cityId;  // "" for the unknown answer
    const char* cityName;
  } cases[] = {
      {"北京 天安门", "39.908700", "116.397500", "475", "北京"},
      {"上海 人民广场", "31.230400", "121.473700", "542", "上海"},
      {"广州 天河", "23.135000", "113.330000", "661", "广州"},
      {"深圳 南山", "22.533000", "113.930000", "663", "深圳"},
      {"杭州 西湖", "30.259000", "120.130000", "556", "杭州"},
      {"成都 武侯", "30.640000", "104.040000", "701", "成都"},
      {"苏州, nearer 上海", "31.299000", "120.585000", "542", "上海"},
      {"no position", "0.000000", "0.000000", "", ""},
      {"乌鲁木齐, far from all", "43.825000", "87.617000", "", ""},
      {"not a number", "north", "116.4", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const Value answer = answerTo(std::string("/interface/gcp/GetCityByGPS.php?latitude=") + c.latitude +
                                  "&longitude=" + c.longitude + "&locationEnable=1&NotAllow=0&NotNet=0");
    EXPECT_EQ(platform::plainTextOf(answer, "cityId"), c.cityId);
    EXPECT_EQ(platform::plainTextOf(answer, "cityName"), c.cityName);
    // The status follows from the expected city: "1" when one is named, "0" when cityId is empty.
    // A position of 0, 0, one too far from every city and one that can't be read must all give the
    // same unknown answer.
    EXPECT_EQ(platform::plainTextOf(answer, "status"), *c.cityId ? "1" : "0");
  }
}

}  // namespace
}  // namespace vorn::test
