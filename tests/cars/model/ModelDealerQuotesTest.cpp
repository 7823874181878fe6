// The model page's dealer quotes: the rows the dealer answer brings, the tip
// row for a city without dealers of its own or for the prize draw, the table's
// content height, the label for a city without dealers of the kind, the price
// order and a row that opens the dealer page.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cars/model/CarInfoViewController.h"
#include "core/LaunchKeys.h"
#include "core/NavigationFixture.h"
#include "dealers/CarDealerViewController.h"
#include "dealers/CarInforCell.h"
#include "dealers/CarPovinceInfoDelCell.h"
#include "dealers/CityChangViewController.h"
#include "dealers/DealerSorting.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;
using vorn::portal::RouteOverride;

// Checks the rows, tips and labels that the model page builds from a dealer answer. A test fixes
// the selected city, the launch count and, where needed, the portal's answer, and only then opens
// the page, since these decide whether a tip row goes above the dealers. Opening waits for the
// request and then for the table, after which the cells and heights can be read. Two tests call
// the price reading and the distance formula directly, without needing the table.
class ModelDealerQuotesTest : public test::NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    CityChangViewController::setCityId("475", "北京");
    launches("1");
  }
  // The count is stored as text. With dealers in the selected city, "5" brings the prize tip and
  // "4" does not.
  static void launches(const std::string& count) {
    platform::UserDefaults::standardUserDefaults().setObject(kAppStartNums, Value(count));
  }
  // Waits for the request first and for the spinner second, so that a spinner which has not
  // started yet is not taken for one that has finished.
  std::shared_ptr<CarInfoViewController> open(int carId = 30001, int seriesId = 3001) {
    auto page = CarInfoViewController::initWithSeriesId(seriesId, carId);
    page->getCarInforData();
    pushAndSettle(home, page);
    EXPECT_TRUE(runUntil([&] { return portal().requestsTo(kGetDealersByCarIdPath).size() >= 1; }));
    EXPECT_TRUE(runUntil([&] { return !page->loadingview()->isAnimating() && !page->tableview()->isHidden(); }));
    return page;
  }
  static int rows(CarInfoViewController& page) { return page.tableview()->numberOfRowsInSection(0); }
};

// Each case has the same three dealers; a tip adds a fourth row in front of them. The city tip
// comes up at one launch, the prize tip at five, and neither in a city with dealers at four
// launches.
TEST_F(ModelDealerQuotesTest, RowsTipAndContentHeightFollowTheAnswerAndTheLaunchCount) {
  struct Case {
    std::string cityId, cityName, launches;
    int rows;
    const char* tip;  // "cityFlag", "numFlag" or none
    // With a tip the height is 3 * 123 + 421 = 790, without one 3 * 123 + 345 = 714. The
    // difference of 76 is the height of the tip row.
    double contentHeight;
  } cases[] = {
      {"1", "天津", "1", 4, kCityFlagKey, 3 * 123 + 421},
      {"475", "北京", "5", 4, kNumFlagKey, 3 * 123 + 421},
      {"475", "北京", "4", 3, nullptr, 3 * 123 + 345},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cityName + " launches " + c.launches);
    CityChangViewController::setCityId(c.cityId, c.cityName);
    launches(c.launches);
    auto page = open();
    ASSERT_EQ(rows(*page), c.rows);
    EXPECT_EQ(page->tableview()->contentSize().height, c.contentHeight);
    auto first = page->tableview()->cellForRowAtIndexPath({0, 0});
    // The cast gives null for a dealer row, which is how the two kinds of first row are told
    // apart.
    auto tip = std::dynamic_pointer_cast<CarPovinceInfoDelCell>(first);
    if (c.tip) {
      ASSERT_TRUE(tip);
      EXPECT_EQ(page->tableview()->rectForRowAtIndexPath({0, 0}).height(), 76);
      // Turning the key into a string makes this a comparison of the text and not of two pointers.
      EXPECT_EQ(tip->upLbl()->text(), std::string(c.tip) == kCityFlagKey ? "天津没有此车的经销商"
                                                                          : kPrizeTipText);
      // Closing the tip must take its row away and also shrink the content to 714, the height of a
      // page that had no tip; otherwise 76 points of empty space would stay at the bottom.
      TestDriver::tap(tip->boxBtn());
      EXPECT_EQ(rows(*page), 3);
      EXPECT_EQ(page->tableview()->contentSize().height, 3 * 123 + 345);
    } else {
      EXPECT_FALSE(tip);
      auto row = std::dynamic_pointer_cast<CarInforCell>(first);
      ASSERT_TRUE(row);
      EXPECT_EQ(row->nameLbl()->text(), "京沃恩望京4S店");
      EXPECT_EQ(row->priceLbl()->text(), "19.8");
      EXPECT_EQ(page->tableview()->rectForRowAtIndexPath({0, 0}).height(), 123);
    }
    EXPECT_TRUE(page->noDealerLbl()->isHidden());
    home->popChildViewController();
    runFor(0.5);
  }
}

TEST_F(ModelDealerQuotesTest, TheCityTipNamesTheCityOfTheDealersShown) {
  // 北京 is its own province: without a dealer there the portal lists its neighbours'.
  portal().overrideRoute(kGetDealersByCarIdPath, RouteOverride{200, R"({"dealers": [
      {"id": "8021", "name": "天津滨海大众", "address": "天津市滨海新区黄海路86号", "priceByDealer": "9.9万",
       "telephone": "022-60001021", "ext": "0", "type": "4S店", "premission": "1", "valid": "1"},
      {"id": "8022", "name": "廊坊信达大众", "address": "廊坊市广阳区新华路35号", "priceByDealer": "10.1万",
       "telephone": "0316-6001022", "ext": "0", "type": "4S店", "premission": "1", "valid": "1"}],
      "dealerNum": "2", "currentCity": "0"})"});
  auto page = open();
  // Two dealers and the tip row above them.
  ASSERT_EQ(rows(*page), 3);
  auto tip = std::dynamic_pointer_cast<CarPovinceInfoDelCell>(page->tableview()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->upLbl()->text(), "北京没有此车的经销商");
  // One name for each city among the dealers, in the order of the list and joined by "、".
  EXPECT_EQ(tip->downLbl()->text(), "以下显示的是天津、廊坊的经销商");
}

// The answer says "currentCity": "0", which brings the city tip when there are dealers to show.
// With an empty list the label takes its place and the table has no rows at all.
TEST_F(ModelDealerQuotesTest, AnEmptyListShowsTheLabelAndNoTip) {
  launches("6");
  portal().overrideRoute(kGetDealersByCarIdPath,
                         RouteOverride{200, R"({"dealers": [], "dealerNum": "0", "currentCity": "0"})"});
  auto page = open();
  EXPECT_EQ(rows(*page), 0);
  EXPECT_FALSE(page->noDealerLbl()->isHidden());
  EXPECT_EQ(page->noDealerLbl()->text(), "您所在地区暂无4S店");
  EXPECT_EQ(page->noDealerLbl()->tag(), 201);
}

// Text without a leading number, empty text and a null value all read as 0, so the sort has a
// number to work with for such dealers too.
TEST_F(ModelDealerQuotesTest, ThePriceOrderIsAscendingAndAUnitAloneReadsAsNothing) {
  EXPECT_EQ(modelDealerPrice(Value("万")), 0);
  EXPECT_EQ(modelDealerPrice(Value("")), 0);
  EXPECT_EQ(modelDealerPrice(Value()), 0);
  EXPECT_EQ(modelDealerPrice(Value("面议")), 0);
  // Compared as float, because 9.8 has no exact binary form and the result need not match a double
  // to its last digit.
  EXPECT_FLOAT_EQ(static_cast<float>(modelDealerPrice(Value("9.8万"))), 9.8f);
  auto page = open();
  page->addPrice();
  page->sortByPrice();
  const Value& list = page->itemInfoArray();
  ASSERT_EQ(list.size(), 3u);
  // The dealer at 19.8 stands first in the order the portal sends, so finding 19.0 here shows that
  // the list was really rearranged.
  EXPECT_EQ(platform::plainTextOf(list[0], "priceByDealer"), "19.0万");
  EXPECT_EQ(platform::plainTextOf(list[1], "priceByDealer"), "19.4万");
  EXPECT_EQ(platform::plainTextOf(list[2], "priceByDealer"), "19.8万");
}

TEST_F(ModelDealerQuotesTest, TheSphereDistanceOfOneDegreeOfLatitude) {
  // One degree along a meridian is the radius times pi / 180. The expected 111.32 km fits the
  // equatorial radius of about 6378.14 km; the mean radius of 6371 km would give 111.19.
  EXPECT_EQ(platform::format("%0.2f", LantitudeLongitudeDist(116.4f, 39.9f, 116.4f, 40.9f) / 1000), "111.32");
}

TEST_F(ModelDealerQuotesTest, ARowOpensTheDealerPageWithTheModel) {
  auto page = open();
  auto row = std::dynamic_pointer_cast<CarInforCell>(page->tableview()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(platform::plainTextOf(row->item(), "btnClickType"), "0");
  // Distances belong to the distance order, and a freshly opened page is not in it.
  EXPECT_TRUE(row->distanceLbl()->isHidden());
  TestDriver::tap(row->rowBtn());
  runFor(0.5);
  auto dealer = std::dynamic_pointer_cast<CarDealerViewController>(home->childViewControllers().back());
  ASSERT_TRUE(dealer);
  // The dealer page gets the ids as numbers: the model and series the page was opened with, and
  // the dealer's own id from the tapped row.
  EXPECT_EQ(dealer->carId(), 30001);
  EXPECT_EQ(dealer->dealerId(), 9101);
  EXPECT_EQ(dealer->seriesId(), 3001);
}

}  // namespace
}  // namespace vorn
