// A series not on sale has no price, so no dealer quotes one: its dealer
// list, in every demo city and of both kinds of dealer, says what the series
// itself says ("未上市") where a series on sale says "<price>万起", and
// never quotes 0.
#include <gtest/gtest.h>

#include <string>

#include "PortalJson.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

constexpr char kSeriesDealersPath[] = "/interface/vorn/GetDealersBySeriesId.php";
constexpr char kNotOnSaleText[] = "未上市";

class NotOnSaleDealersTest : public VornTest {
 protected:
  platform::Value dealersOf(const std::string& seriesId, const std::string& cityId, int type) {
    const platform::Value list = portalJsonAt(portal().port(), std::string(kSeriesDealersPath) + "?seriesId=" + seriesId +
                                                                   "&cityId=" + cityId + "&type=" + std::to_string(type));
    return platform::valueFor(list, "dealers");
  }
};

TEST_F(NotOnSaleDealersTest, ASeriesNotOnSaleIsQuotedAsNotOnSaleNeverAtZero) {
  portal::DemoContent content(portal().fixturesDir());
  const auto& catalogue = content.catalogue();
  int notOnSale = 0;
  for (const auto& series : catalogue.allSeries()) {
    if (series.onSale) continue;
    ++notOnSale;
    ASSERT_EQ(series.priceText, kNotOnSaleText) << series.id;
    for (const auto& city : catalogue.cities()) {
      for (int type : {1, 2}) {
        SCOPED_TRACE(series.id + " " + series.name + " in " + city.name + " type " + std::to_string(type));
        for (const auto& dealer : dealersOf(series.id, city.id, type))
          EXPECT_EQ(platform::plainTextOf(dealer, "priceByDealer"), kNotOnSaleText);
      }
    }
  }
  EXPECT_GT(notOnSale, 0);
  // 奥迪A4L (1014) among them, whose dealers the car section lists.
  const auto* a4l = catalogue.series("1014");
  ASSERT_NE(a4l, nullptr);
  EXPECT_FALSE(a4l->onSale);
  EXPECT_GT(platform::countOf(dealersOf("1014", catalogue.cities().front().id, 1)), 0u);
}

TEST_F(NotOnSaleDealersTest, ASeriesOnSaleIsQuotedFromAPriceAboveZero) {
  portal::DemoContent content(portal().fixturesDir());
  const auto& catalogue = content.catalogue();
  for (const char* id : {"1021", "1119", "2113"}) {
    const auto* series = catalogue.series(id);
    ASSERT_NE(series, nullptr);
    ASSERT_TRUE(series->onSale) << id;
    for (const auto& dealer : dealersOf(id, catalogue.cities().front().id, 1)) {
      const std::string quote = platform::plainTextOf(dealer, "priceByDealer");
      EXPECT_TRUE(platform::hasSuffix(quote, "万起")) << quote;
      EXPECT_GT(platform::doubleValueOf(platform::Value(quote.substr(0, quote.find("万")))), 0) << quote;
    }
  }
}

}  // namespace
}  // namespace vorn::test
