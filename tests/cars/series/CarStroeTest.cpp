/*
 * Runs the brand catalogue loader against a test portal whose brand route can be given a fixed
 * body and status, then checks the records delivered, the requests sent, the cache and the notices
 * shown. Most tests set an answer, call the fixture's load(), which starts the loader and turns
 * the run loop until the receiver gets a catalogue, and then inspect that catalogue. Tests that
 * set no answer get the portal's demo catalogue. One test skips the network and hands parsed JSON
 * straight to the record builder.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cars/series/CarStroe.h"
#include "cars/series/CarStroeDeleget.h"
#include "net/PortalHosts.h"
#include "net/PortalTest.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/RunLoop.h"

namespace vorn {
namespace {

using test::PortalTest;
using vorn::portal::RouteOverride;

// Keeps every catalogue it is handed.
class Receiver : public CarStroeDeleget {
 public:
  void getBrandArray(const CarCatalogue& groups) override { deliveries.push_back(groups); }
  std::vector<CarCatalogue> deliveries;
};

class CarStroeTest : public PortalTest {
 protected:
  // The base fixture is set up before the loader is created. The receiver already exists by then,
  // because its member initializer runs when the fixture is constructed.
  void SetUp() override {
    PortalTest::SetUp();
    loader_ = CarStroe::initWithAttributes(platform::Value());
    loader_->setCarStroeDelegate(receiver_);
  }
  // Must be called before the load it is meant for. A later call replaces the answer, so one test
  // can walk through several bodies.
  void answerWith(const std::string& body, int status = 200) {
    portal().overrideRoute(kGetBrandsPath, RouteOverride{status, body});
  }
  // Loads once and waits for the delivery.
  CarCatalogue load(bool loadCache = false) {
    // Progress is measured against the count before the call, so load() can be used repeatedly in
    // one test without taking an earlier delivery for the new one.
    const std::size_t before = receiver_->deliveries.size();
    loader_->getBrandData(loadCache);
    // Right after the call the loader is either still busy or has already delivered; both are
    // accepted, so this holds whether or not the delivery comes within the call.
    EXPECT_TRUE(loader_->isLoding() || receiver_->deliveries.size() > before);
    EXPECT_TRUE(runUntil([&] { return receiver_->deliveries.size() > before; }));
    // A failed EXPECT does not stop the function, and back() on an empty vector is undefined, so a
    // timeout returns an empty catalogue after the failure has been recorded.
    if (receiver_->deliveries.size() <= before) return {};
    return receiver_->deliveries.back();
  }
  // Reads the first series of the first sub-brand of the first brand. The result is a reference,
  // so callers keep the catalogue in a local while they use it. An empty group or brand list makes
  // at(0) throw.
  static const platform::Value& firstSeries(const CarCatalogue& groups) {
    return platform::valueAt(platform::valueFor(platform::valueAt(groups.at(0)->BrandList.at(0)->carSubBrandList(), 0),
                                                kSeriesListKey),
                             0);
  }

  std::shared_ptr<Receiver> receiver_ = std::make_shared<Receiver>();
  std::shared_ptr<CarStroe> loader_;
};

// Both fragments are bare JSON members without braces. A comma follows brandFields, so it must not
// be empty, while seriesFields may be. For example, "id":12 and "id":345 give brand 12 with
// sub-brand 71 holding series 345, all under the letter "a".
std::string oneBrand(const std::string& brandFields, const std::string& seriesFields) {
  return R"({"letters":[{"letter":"a","brands":[{)" + brandFields +
         R"(,"subBrands":[{"subBrandId":"71","subBrandName":"一汽-大众","series":[{)" + seriesFields + "}]}]}]}]}";
}

TEST_F(CarStroeTest, AnswerFragmentsBecomeRecords) {
  struct Case {
    const char* what;
    std::string body;
    std::uint32_t carID;
    std::optional<std::string> price;
    // The series id keeps the JSON type it came with, 345 or "345", whereas the brand id becomes
    // the number 12 from either 12 or "12".
    platform::Value seriesID;
    // A missing series price or icon reads as an empty text, unlike the brand price above, which
    // stays without a value.
    std::string seriesPrice, seriesIcon;
  };
  const Case cases[] = {
      {"ids as numbers", oneBrand(R"("id":12,"name":"大众")", R"("id":345,"name":"速腾","price":"13.18-19.68万","icon":"http://p/1.png")"),
       12, std::nullopt, 345, "13.18-19.68万", "http://p/1.png"},
      {"ids as texts", oneBrand(R"("id":"12","name":"大众","price":"9.9万")", R"("id":"345","name":"速腾")"), 12,
       "9.9万", "345", "", ""},
      {"nulls count as missing", oneBrand(R"("id":0,"name":"大众","price":null)", R"("id":7,"price":null,"icon":null)"),
       0, std::nullopt, 7, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answerWith(c.body);
    const CarCatalogue groups = load();
    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0]->Letter, "a");
    ASSERT_EQ(groups[0]->BrandList.size(), 1u);
    const auto& brand = *groups[0]->BrandList[0];
    EXPECT_EQ(brand.carID(), c.carID);
    EXPECT_EQ(brand.carStroeName(), "大众");
    EXPECT_EQ(brand.carPriceStr(), c.price);
    const platform::Value& subBrand = platform::valueAt(brand.carSubBrandList(), 0);
    EXPECT_EQ(platform::valueFor(subBrand, kSubBrandIDKey), "71");
    EXPECT_EQ(platform::valueFor(subBrand, kSubBrandNameKey), "一汽-大众");
    const platform::Value& series = firstSeries(groups);
    EXPECT_EQ(platform::valueFor(series, kSeriesIDKey), c.seriesID);
    EXPECT_EQ(platform::valueFor(series, kSeriesPriceKey), c.seriesPrice);
    EXPECT_EQ(platform::valueFor(series, kSeriesIconKey), c.seriesIcon);
    // No fragment supplies years, so this shows that a series gets a year list even when the
    // answer has none.
    EXPECT_TRUE(platform::isArray(platform::valueFor(series, kYearListKey)));
  }
}

TEST_F(CarStroeTest, AnswersWithoutGroupsDeliverAnEmptyCatalogue) {
  const char* bodies[] = {
      "<html>busy</html>",          // not JSON
      R"([{"letter":"A"}])",        // not an object
      R"({"status":1})",            // no "letters"
      R"({"letters":{"letter":1}})",  // "letters" not an array
      R"({"letters":[]})",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    answerWith(body);
    EXPECT_TRUE(load().empty());
  }
}

// The records are read as far as they go; the loader itself refuses such an
// answer, for a brand without its id, sub-brands or price opens nothing (see
// AnAnswerOfBrandsThatOpenNothingIsNeitherShownNorStored), so they are read
// here as the worker reads them.
TEST_F(CarStroeTest, MissingArraysAndOddEntriesLeaveTheRestStanding) {
  // The entries 7, "x", 3 and 1 are not objects and sit at the group, brand, series and year
  // levels in turn, so each level has one odd entry to drop.
  const auto answer = platform::parseJson(std::string_view(R"({"letters":[7,{"letter":"B","brands":["x",{"id":null,"name":"宝马","icon":5},
      {"id":4,"name":"广告","icon":"http://p/ad.png","price":"20万","subBrands":null},
      {"id":5,"name":"本田","subBrands":[{"subBrandName":"广汽本田","series":[3,{"id":9,"year":[{"name":"2016款","typeyear":2016},1]}]}]}]}]})"));
  ASSERT_TRUE(answer);
  const CarCatalogue groups = CarStroe::brandGroupsFromAnswer(*answer);
  ASSERT_EQ(groups.size(), 1u);
  // Four entries stand under "brands"; "x" is dropped and the other three keep their order, which
  // the indexes below rely on.
  ASSERT_EQ(groups[0]->BrandList.size(), 3u);
  const auto& plain = *groups[0]->BrandList[0];
  EXPECT_EQ(plain.carID(), 0u);                   // a null id reads as none
  EXPECT_FALSE(plain.carImageURL().has_value());  // an icon that is not text gives no address
  EXPECT_TRUE(plain.carSubBrandList().empty());
  const auto& promoted = *groups[0]->BrandList[1];
  EXPECT_EQ(promoted.carImageURL(), "http://p/ad.png");
  EXPECT_EQ(promoted.carPriceStr(), "20万");
  EXPECT_TRUE(promoted.carSubBrandList().empty());
  const platform::Value& subBrand = platform::valueAt(groups[0]->BrandList[2]->carSubBrandList(), 0);
  // A missing id or name leaves its key out of the record instead of adding an empty one.
  EXPECT_FALSE(platform::hasKey(subBrand, kSubBrandIDKey));
  const platform::Value& seriesList = platform::valueFor(subBrand, kSeriesListKey);
  ASSERT_EQ(platform::countOf(seriesList), 1u);
  EXPECT_FALSE(platform::hasKey(platform::valueAt(seriesList, 0), kSeriesNameKey));
  // The year entry is rebuilt under other keys: "name" becomes yearName and "typeyear" becomes
  // yearType, with 2016 still a number.
  EXPECT_EQ(platform::valueFor(platform::valueAt(seriesList, 0), kYearListKey),
            platform::Value::parse(R"([{"yearName":"2016款","yearType":2016}])"));
}

// A fresh list whose brands a tap cannot open (neither sub-brands nor the
// price of the one series it stands for, no id, no name) is no catalogue:
// the loader hands over none, says nothing of the network, stores nothing,
// and keeps a catalogue stored before for the next launch.
TEST_F(CarStroeTest, AnAnswerOfBrandsThatOpenNothingIsNeitherShownNorStored) {
  // Has to match the key the loader stores under, that is, the same address and empty parameters,
  // because the check for absence below would also pass with a key nobody uses.
  const std::string key =
      Vorn5APIClient::cacheKey(PortalHosts::url(PortalHost::CarData, kGetBrandsPath), platform::Value(), false);
  const char* bodies[] = {
      R"({"letters":[{"letter":"A","brands":[{"id":33,"name":"奥迪"},{"id":35,"name":"阿斯顿·马丁"}]}]})",
      R"({"letters":[{"letter":"A","brands":[{"id":33,"name":"奥迪","subBrands":[]},{"id":35,"name":"阿斯顿·马丁"}]}]})",
      R"({"letters":[{"letter":"A","brands":[{"name":"奥迪","subBrands":[]}]}]})",
      R"({"letters":[{"letter":"A","brands":[{"id":33,"subBrands":[]}]}]})",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    // Each body starts with an empty store, so a catalogue left from before can neither stand in
    // for the refused answer nor be found under the key.
    caches().clearDataCache();
    answerWith(body);
    EXPECT_TRUE(load().empty());
    // The main loop settles before the cache is read, so that work still pending after the
    // delivery does not escape the check.
    ASSERT_TRUE(platform::RunLoop::main().settle(10.0));
    EXPECT_FALSE(caches().loadCacheWithKey(key));
  }
  EXPECT_TRUE(notices_.empty());

  // This brand has no price either, but it has a sub-brand with a series, and that is enough for
  // the answer to be accepted and stored.
  answerWith(oneBrand(R"("id":12,"name":"大众")", R"("id":345,"name":"速腾")"));
  load();  // stores the catalogue
  answerWith(bodies[0]);
  // The cache is not asked for here, yet the stored catalogue is delivered, because the fresh
  // answer was refused.
  const CarCatalogue kept = load();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->BrandList.at(0)->carStroeName(), "大众") << "the stored catalogue stands in";
}

TEST_F(CarStroeTest, ASecondCallWhileLoadingSendsNothingAndTheAnswerArrivesOnce) {
  loader_->getBrandData(false);
  loader_->getBrandData(false);
  EXPECT_TRUE(loader_->isLoding());
  ASSERT_TRUE(runUntil([&] { return !receiver_->deliveries.empty(); }));
  // Keeps the loop running after the first delivery, so a second request or delivery would have
  // time to show up in the counts below.
  runFor(1);
  EXPECT_EQ(portal().requestsTo(kGetBrandsPath).size(), 1u);
  ASSERT_EQ(receiver_->deliveries.size(), 1u);
  EXPECT_FALSE(receiver_->deliveries[0].empty());
  EXPECT_FALSE(loader_->isLoding());
}

TEST_F(CarStroeTest, TheRequestGoesToTheCarDataHostWithoutParameters) {
  load();
  const auto requests = portal().requestsTo(kGetBrandsPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].query, "");
}

TEST_F(CarStroeTest, NoAnswerDeliversAnEmptyCatalogueAndShowsTheNetworkNotice) {
  // Raised before the load so that the last check can show a failed request leaves it set.
  delegate().carSection().setTimeStampFlag(true);
  answerWith("", 500);
  EXPECT_TRUE(load().empty());
  EXPECT_EQ(notices_, std::vector<std::string>{"网络不稳定，请稍后再试"});
  EXPECT_TRUE(delegate().carSection().TimeStampFlag());
}

TEST_F(CarStroeTest, AStoredAnswerServesWithoutARequestWhenAllowed) {
  answerWith(oneBrand(R"("id":1,"name":"旧")", R"("id":2)"));
  load();  // stores the answer
  answerWith(oneBrand(R"("id":1,"name":"新")", R"("id":2)"));
  // The portal already answers with the new name, so getting the old one proves the stored answer
  // was used. The request count stays at 1 until load(false) below fetches the new name.
  EXPECT_EQ(load(true).at(0)->BrandList.at(0)->carStroeName(), "旧");
  EXPECT_EQ(portal().requestsTo(kGetBrandsPath).size(), 1u);
  EXPECT_EQ(load(false).at(0)->BrandList.at(0)->carStroeName(), "新");
}

TEST_F(CarStroeTest, TheDemoCatalogueHoldsHotCarsPromotedEntriesAndRealBrands) {
  const CarCatalogue groups = load();
  ASSERT_GT(groups.size(), 10u);
  const auto& first = groups[0]->BrandList;
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0]->carStroeName(), kHotCarsBrandName);
  // Entries 1 and 2 are the promoted ones: no sub-brands, but a nonzero id and a price. Entry 0 is
  // the hot cars entry.
  for (std::size_t i : {1u, 2u}) {
    EXPECT_TRUE(first[i]->carSubBrandList().empty());
    EXPECT_NE(first[i]->carID(), 0u);
    EXPECT_TRUE(first[i]->carPriceStr().has_value());
  }
  // Promoted entries count as brands but add nothing to the series total, since they have no
  // sub-brands to walk through.
  std::size_t brands = 0, series = 0;
  std::vector<std::string> subBrands;
  for (const auto& group : groups) {
    for (const auto& brand : group->BrandList) {
      ++brands;
      for (const auto& subBrand : brand->carSubBrandList()) {
        subBrands.push_back(platform::plainTextOf(subBrand, kSubBrandNameKey));
        series += platform::countOf(platform::valueFor(subBrand, kSeriesListKey));
      }
    }
  }
  // These are lower bounds, so the demo data may grow without touching the test.
  EXPECT_GE(brands, 50u);
  EXPECT_GE(series, 300u);
  for (const char* name : {"一汽-大众", "上汽大众", "华晨宝马"}) {
    EXPECT_NE(std::find(subBrands.begin(), subBrands.end(), name), subBrands.end()) << name;
  }
}

}  // namespace
}  // namespace vorn
