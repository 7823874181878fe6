// The series page reached from home by address, as a person would use it from a
// script: a series not yet on sale, its tabs, and a model page.
#include <gtest/gtest.h>

#include <string>

#include "VornRunFixture.h"

namespace vorn::test {
namespace {

class SeriesPageScriptTest : public VornRunFixture {};

TEST_F(SeriesPageScriptTest, ASeriesNotOnSaleOffersTheNoticeSwitchesTabsAndOpensAModel) {
  const std::string script = returningVisitor() + kLaunchToHome +
                             "open-url \"vorn5://open?action=carseries&seriesId=1014&seriesName=%E5%A5%A5%E8%BF%AAA4L\"\n"
                             "wait 0.6\n"
                             "settle\n"
                             "expect-screen CarSeriesViewController\n"
                             "expect-request /interface/vorn/GetSeriesInfoByPSeriesNew.php {\"pseriesId\": \"1014\"}\n"
                             "expect-text \"此车暂未上市\"\n"
                             "expect-text \"上市通知我\"\n"
                             "expect-text \"暂无报价\"\n"
                             "tap \"经销商\"\n"
                             "expect-no-text \"暂无报价\"\n"
                             "tap \"车型信息\"\n"
                             "wait 0.5\n"
                             "settle\n"
                             "expect-text \"暂无报价\"\n"
                             "tap .CarSeriesCell\n"
                             "wait 1\n"
                             "expect-screen CarInfoViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
  bool dealersTab = false;
  for (const auto& event : jsonLines("analytics.jsonl"))
    dealersTab = dealersTab || platform::textOf(event, "event") == "chexijingxiaoshang";
  EXPECT_TRUE(dealersTab);
}

}  // namespace
}  // namespace vorn::test
