#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cars/series/CarStroe.h"
#include "cars/series/CarStroeDeleget.h"
#include "cars/series/DatabaseQuery.h"
#include "net/PortalTest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"

namespace vorn {
namespace {

using Row = DatabaseQuery::Row;
using test::PortalTest;
using vorn::portal::RouteOverride;

CarCatalogue catalogueOf(const std::string& json) {
  return CarStroe::brandGroupsFromAnswer(*platform::parseJson(json));
}

// Latin and digits, initials that read "bmwz", a quote, a series under two
// sub-brands, the hot-cars entry and an id sent as a number.
constexpr char kSmallCatalogue[] = R"({"letters":[
  {"letter":"热","brands":[{"id":0,"name":"热门车","subBrands":[{"subBrandId":0,"subBrandName":"热门车","series":[
     {"id":"3001","name":"速腾"}]}]}]},
  {"letter":"b","brands":[{"id":15,"name":"宝马","subBrands":[
     {"subBrandId":1,"subBrandName":"华晨宝马","series":[{"id":66,"name":"X1"},{"id":"67","name":"宝马王子"}]},
     {"subBrandId":2,"subBrandName":"进口宝马","series":[{"id":66,"name":"X1"},{"id":68,"name":"Z4 Roadster"}]}]}]},
  {"letter":"s","brands":[{"id":20,"name":"三菱","subBrands":[
     {"subBrandId":3,"subBrandName":"广汽三菱","series":[{"id":70,"name":"Lancer' EX"}]}]}]}]})";

const std::vector<Row> kSmallCatalogueRows = {
    {"速腾", "3001", "SUTENG", "st", "热门车", "热门车"},
    {"X1", "66", "X1", "X1", "华晨宝马", "宝马"},
    {"宝马王子", "67", "BAOMAWANGZI", "", "华晨宝马", "宝马"},
    {"X1", "66", "X1", "X1", "进口宝马", "宝马"},
    {"Z4 Roadster", "68", "Z4 ROADSTER", "Z4 Roadster", "进口宝马", "宝马"},
    {"Lancer' EX", "70", "LANCER' EX", "Lancer' EX", "广汽三菱", "三菱"},
};

std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

class SeriesSearchTableTest : public PortalTest {};

TEST_F(SeriesSearchTableTest, EverySeriesListingBecomesOneRowWithItsPinyinAndBrands) {
  const std::string path = DatabaseQuery::workingCopyPath();
  ASSERT_TRUE(DatabaseQuery::rebuild(catalogueOf(kSmallCatalogue), path));
  EXPECT_EQ(DatabaseQuery::readRows(path), kSmallCatalogueRows);
}

TEST_F(SeriesSearchTableTest, TheStepsOneByOneBuildTheSameTable) {
  const std::string path = DatabaseQuery::workingCopyPath();
  const CarCatalogue groups = catalogueOf(kSmallCatalogue);
  EXPECT_TRUE(DatabaseQuery::opendatabase(path));
  EXPECT_TRUE(DatabaseQuery::writeDatabase(groups, path));
  EXPECT_TRUE(DatabaseQuery::cleanDatabase(path));
  EXPECT_EQ(DatabaseQuery::readRows(path), std::vector<Row>{});
  EXPECT_TRUE(DatabaseQuery::writeDatabase(groups, path));
  EXPECT_EQ(DatabaseQuery::readRows(path), kSmallCatalogueRows);
}

TEST_F(SeriesSearchTableTest, ARebuildStoppedHalfwayKeepsTheEarlierTableAndLeavesNothingBehind) {
  const std::string path = DatabaseQuery::workingCopyPath();
  const CarCatalogue earlier = catalogueOf(R"({"letters":[{"letter":"a","brands":[{"id":1,"name":"奥迪",
      "subBrands":[{"subBrandName":"一汽奥迪","series":[{"id":1,"name":"A4L"}]}]}]}]})");
  ASSERT_TRUE(DatabaseQuery::rebuild(earlier, path));
  int rows = 0;
  EXPECT_FALSE(DatabaseQuery::rebuild(catalogueOf(kSmallCatalogue), path, [&] { return ++rows <= 3; }));
  EXPECT_EQ(DatabaseQuery::readRows(path), DatabaseQuery::rowsOf(earlier));
  EXPECT_EQ(platform::listDirectory(folderOf(path)), std::vector<std::string>{"data.sqlite3"});
}

TEST_F(SeriesSearchTableTest, ThePrebuiltCopyHoldsTheRowsOfTheDemoCatalogue) {
  const auto prebuilt = DatabaseQuery::prebuiltCopyPath();
  ASSERT_TRUE(prebuilt.has_value());
  const auto fixture =
      platform::readFileText(platform::joinPath(platform::sourceDirectory(), "portal/fixtures/cars/brands.json"));
  ASSERT_TRUE(fixture.has_value());
  const auto expected = DatabaseQuery::rowsOf(catalogueOf(*fixture));
  EXPECT_GE(expected.size(), 300u);
  EXPECT_EQ(DatabaseQuery::readRows(*prebuilt), expected);
}

// Hands each delivered catalogue to the test.
class SearchTableReceiver : public CarStroeDeleget {
 public:
  explicit SearchTableReceiver(std::function<void(const CarCatalogue&)> take) : take_(std::move(take)) {}
  void getBrandArray(const CarCatalogue& groups) override { take_(groups); }

 private:
  std::function<void(const CarCatalogue&)> take_;
};

// The catalogue loader's answers and the rebuild they start.
class SeriesTableRebuildTest : public PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    loader_ = CarStroe::initWithAttributes(platform::Value());
    loader_->setCarStroeDelegate(receiver_);
  }
  void getBrandArray(const CarCatalogue& groups) {
    ++deliveries_;
    // The brand list adds its own entry to the first group as it takes the catalogue.
    if (addRecentEntry_ && !groups.empty()) {
      auto recent = CarStroe::initWithAttributes(platform::Value());
      recent->setCarStroeName("最近浏览");
      recent->setCarSubBrandList(*platform::parseJson(
          R"([{"subBrandID":"0","subBrandName":"最近浏览","SeriesList":[{"seriesID":"9","seriesName":"高尔夫"}]}])"));
      groups[0]->BrandList.insert(groups[0]->BrandList.begin() + 1, recent);
    }
    // Runs on the loop's next turn, ahead of anything the rebuild posts.
    platform::dispatchMain([this] { conversionAfterDelivery_ = carSection().dataConversionFlag(); });
  }
  static CarSectionState& carSection() { return delegate().carSection(); }
  void loadAndSettle(bool loadCache) {
    const int before = deliveries_;
    loader_->getBrandData(loadCache);
    ASSERT_TRUE(runUntil([&] { return deliveries_ > before; }));
    ASSERT_TRUE(platform::RunLoop::main().settle(30));
  }
  static bool workingCopyExists() { return platform::fileExists(DatabaseQuery::workingCopyPath()); }

  std::shared_ptr<SearchTableReceiver> receiver_ =
      std::make_shared<SearchTableReceiver>([this](const CarCatalogue& groups) { getBrandArray(groups); });
  std::shared_ptr<CarStroe> loader_;
  int deliveries_ = 0;
  bool addRecentEntry_ = false;
  std::optional<bool> conversionAfterDelivery_;
};

TEST_F(SeriesTableRebuildTest, OnlyAnAnswerWithSeriesAfterAStampChangeRebuildsTheTable) {
  struct Case {
    const char* what;
    bool stampChanged;
    std::string body;
    bool rebuilt;
  };
  const Case cases[] = {
      {"stamp unchanged", false, kSmallCatalogue, false},
      {"stamp changed", true, kSmallCatalogue, true},
      {"no groups", true, R"({"letters":[]})", false},
      {"groups without series", true, R"({"letters":[{"letter":"a","brands":[{"id":1,"name":"奥迪","price":"20万"}]}]})",
       false},
      {"not JSON", true, "<html>", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::removeItem(DatabaseQuery::workingCopyPath());
    carSection().setTimeStampFlag(c.stampChanged);
    portal().overrideRoute(kGetBrandsPath, RouteOverride{200, c.body});
    loadAndSettle(false);
    EXPECT_EQ(workingCopyExists(), c.rebuilt);
    // A stamp change waits for an answer that can fill the table.
    EXPECT_EQ(carSection().TimeStampFlag(), c.stampChanged && !c.rebuilt);
    EXPECT_FALSE(carSection().dataConversionFlag());
  }
}

TEST_F(SeriesTableRebuildTest, AStoredAnswerRebuildsLikeAFreshOne) {
  portal().overrideRoute(kGetBrandsPath, RouteOverride{200, kSmallCatalogue});
  loadAndSettle(false);  // stores the answer
  ASSERT_FALSE(workingCopyExists());
  carSection().setTimeStampFlag(true);
  loadAndSettle(true);
  EXPECT_EQ(portal().requestsTo(kGetBrandsPath).size(), 1u);
  EXPECT_EQ(DatabaseQuery::readRows(DatabaseQuery::workingCopyPath()), kSmallCatalogueRows);
  EXPECT_FALSE(carSection().TimeStampFlag());
}

TEST_F(SeriesTableRebuildTest, TheSearchIsSentToThePrebuiltCopyUntilTheWholeNewTableIsInPlace) {
  portal().overrideRoute(kGetBrandsPath, RouteOverride{200, kSmallCatalogue});
  carSection().setTimeStampFlag(true);
  addRecentEntry_ = true;
  loader_->getBrandData(false);
  ASSERT_TRUE(runUntil([&] { return conversionAfterDelivery_.has_value(); }));
  EXPECT_TRUE(*conversionAfterDelivery_);
  ASSERT_TRUE(runUntil([&] { return !carSection().dataConversionFlag(); }));
  // What the brand list added as it took the catalogue is in the table too.
  std::vector<Row> expected = kSmallCatalogueRows;
  expected.insert(expected.begin() + 1, Row{"高尔夫", "9", "GAOERFU", "gef", "最近浏览", "最近浏览"});
  EXPECT_EQ(DatabaseQuery::readRows(DatabaseQuery::workingCopyPath()), expected);
}

TEST_F(SeriesTableRebuildTest, ARebuildThatCannotWriteStillLowersTheFlag) {
  // A folder where the table should go: nothing can replace it.
  ASSERT_TRUE(platform::createDirectory(platform::joinPath(DatabaseQuery::workingCopyPath(), "held")));
  portal().overrideRoute(kGetBrandsPath, RouteOverride{200, kSmallCatalogue});
  carSection().setTimeStampFlag(true);
  loadAndSettle(false);
  EXPECT_FALSE(carSection().dataConversionFlag());
  EXPECT_TRUE(platform::isDirectory(DatabaseQuery::workingCopyPath()));
  EXPECT_EQ(platform::listDirectory(platform::documentsDirectory()), std::vector<std::string>{"data.sqlite3"});
}

}  // namespace
}  // namespace vorn
