// A dealer's name tells it from the others of its city: no two generated
// dealers of one kind (4S shops, car markets) of a brand in a city share a
// name, in every demo city, for every brand's series.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

class DealerNamesTest : public VornTest {};

TEST_F(DealerNamesTest, NoTwoDealersOfOneKindInACityShareAName) {
  portal::DemoContent content(portal().fixturesDir());
  const auto& catalogue = content.catalogue();
  std::set<std::string> brands;
  int lists = 0;
  for (const auto& series : catalogue.allSeries()) {
    if (!brands.insert(series.brandId).second) continue;  // a brand's dealers are its every series'
    for (const auto& city : catalogue.cities()) {
      for (int type : {1, 2}) {
        std::set<std::string> names;
        for (const auto& dealer : catalogue.dealers(series, city.id, type))
          EXPECT_TRUE(names.insert(dealer.name).second) << dealer.name << " (" << dealer.id << ") twice in " << city.name;
        lists += names.empty() ? 0 : 1;
      }
    }
  }
  EXPECT_GT(lists, 100) << "the brands' dealer lists of every city";
}

}  // namespace
}  // namespace vorn::test
