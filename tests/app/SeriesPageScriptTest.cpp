// The series page reached from home by address, as a person would use it from a
// script: a series not yet on sale, its tabs, and a model page; the dealers,
// news and delivery-thread tabs and the share sheet.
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

TEST_F(SeriesPageScriptTest, TheTabsListDealersArticlesAndDeliveryThreadsAndTheLinkIsCopied) {
  const std::string script = returningVisitor() +
                             "defaults-set selectCityID \"475\"\n"
                             "defaults-set selectCityName \"北京\"\n" + kLaunchToHome +
                             "open-url \"vorn5://open?action=carseries&seriesId=1742&seriesName=%E6%9C%97%E9%80%B8\"\n"
                             "wait 0.6\n"
                             "settle\n"
                             "expect-screen CarSeriesViewController\n"
                             "tap \"经销商\"\n"
                             "settle\n"
                             "expect-request /interface/vorn/GetDealersBySeriesId.php {\"seriesId\": \"1742\", \"type\": \"1\", \"cityId\": \"475\"}\n"
                             "expect-text \"京华大众4S店\"\n"
                             "tap \"综合店\"\n"
                             "settle\n"
                             "expect-text \"北辰汽车城\"\n"
                             "tap \"资讯行情\"\n"
                             "settle\n"
                             "expect-request /cms/interface/5.0/GetNewsListBySeriesId.php {\"serId\": \"1742\", \"type\": \"3\"}\n"
                             "expect-text \"朗逸评测第1篇\"\n"
                             "tap \"提车作业\"\n"
                             "settle\n"
                             "expect-text \"提车作业第1篇\"\n"
                             "tap \"车型信息\"\n"
                             "settle\n"
                             "tap @284,45\n"
                             "wait 0.5\n"
                             "tap \"复制链接网址\"\n"
                             "wait 0.5\n"
                             "expect-text \"已复制\"\n"
                             "wait 2\n"  // the notice takes the touches while it shows
                             "tap \"提车作业\"\n"
                             "settle\n"
                             "tap .ForumPostListCell\n"
                             "wait 1\n"
                             "expect-screen PostContentViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace vorn::test
