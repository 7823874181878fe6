// A new user chooses cars by conditions on the demo portal, puts two models of
// one series into the comparison and asks to see only what differs: the
// comparison lists the differences each model's own record gives.
#include <gtest/gtest.h>

#include <string>

#include "VornRunFixture.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/DemoPortal.h"

namespace vorn::test {
namespace {

class CarComparisonWalkTest : public VornRunFixture {
 protected:
  const portal::DemoCatalogue& catalogue() { return content_.catalogue(); }
  portal::DemoContent content_{portal::DemoPortal::defaultFixturesDir()};
};

std::string inTextQuotes(const std::string& text) { return "\"" + text + "\""; }

TEST_F(CarComparisonWalkTest, TwoModelsChosenByConditionsCompareWithTheirDifferencesListed) {
  // The first result of "5-8万" and "SUV越野车": the catalogue's first SUV
  // with two models of 5 to 8万.
  const portal::DemoSeries* series = nullptr;
  std::vector<portal::DemoModel> models;
  for (const auto& candidate : catalogue().allSeries()) {
    if (series || !candidate.onSale || candidate.body != "SUV") continue;
    std::vector<portal::DemoModel> inBand;
    for (const auto& model : catalogue().models(candidate)) {
      if (model.price > 5 && model.price <= 8) inBand.push_back(model);
    }
    if (inBand.empty()) continue;
    series = &candidate;
    models = inBand;
  }
  ASSERT_TRUE(series);
  ASSERT_GE(models.size(), 2u) << series->name;
  const std::string script =
      returningVisitor() + kLaunchToHome +
      "tap #102\nwait 3\nsettle\ntap \"条件选车\"\nwait 0.6\n"
      "tap \"5-8万\"\nwait 0.6\ntap \"级别\"\nwait 0.4\ntap \"SUV越野车\"\nwait 0.6\n"
      "tap \"查    看\"\nwait 0.5\nsettle\nwait 0.3\n"
      "expect-request /interface/vorn/GetCarByCondition.php {\"price\": \"2\", \"level\": \"7\"}\n"
      "tap " + inTextQuotes(series->brandName + "-" + series->name + "(2027款)") + "\nwait 0.5\nsettle\n"
      "expect-text " + inTextQuotes(models[0].name) + "\n"
      "expect-text " + inTextQuotes(models[1].name) + "\n"
      // The add buttons of the section's first two rows.
      "tap @29,263\nwait 0.6\ntap @29,321\nwait 0.6\n"
      "tap .CompareButton\nwait 0.6\nsettle\nwait 2\nsettle\n"
      "expect-screen CarCompareViewController\n"
      "expect-request /interface/vorn/GetCarParameterListById.php {\"carId\": \"" + models[0].id + "_" + models[1].id +
      "\"}\n"
      "tap \"只看不同\"\nwait 0.5\nsettle\n"
      "expect-no-text \"没有不同参数\"\n"
      "expect-text " + inTextQuotes(models[0].priceText) + "\n"
      "expect-text " + inTextQuotes(models[1].priceText) + "\n"
      "expect-text \"厂商指导价\"\n"
      // A row both models share is left out.
      "expect-no-text \"车身结构\"\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace vorn::test
