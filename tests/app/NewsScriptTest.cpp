// A reader reaches the news channels from the home screen's news band through
// `vorn --script`: each channel asks for its own list, the market channel for
// the chosen city, and a card opens its article.
#include <gtest/gtest.h>

#include <string>

#include "VornRunFixture.h"

namespace vorn::test {
namespace {

class NewsScriptTest : public VornRunFixture {};

TEST_F(NewsScriptTest, TheNewsBandOpensTheChannelsAndACardOpensItsArticle) {
  const std::string script =
      returningVisitor() + "defaults-set selectCityID \"475\"\ndefaults-set selectCityName \"北京\"\n" +
      kLaunchToHome +
      "tap #100\nwait 0.6\nsettle\n"
      "expect-screen NewsViewController\n"
      "expect-request /cms/interface/5.0/getNewsList.php {\"type\": \"0\", \"offset\": \"0\"}\n"
      "expect-text \"比亚迪汉EV冬季续航实测\"\n"
      "tap \"新车\"\nwait 0.6\nsettle\n"
      "expect-request /cms/interface/5.0/getNewsList.php {\"type\": \"1\", \"offset\": \"0\"}\n"
      "expect-text \"理想L7五座版官图发布\"\n"
      "tap \"行情\"\nwait 0.6\nsettle\n"
      "expect-request /cms/interface/5.0/getNewsList.php {\"type\": \"2\", \"offset\": \"0\", \"cityId\": \"475\"}\n"
      "expect-text \"北京丰田凯美瑞让利一万八\"\n"
      "tap \"北京丰田凯美瑞让利一万八\"\nwait 1\nsettle\n"
      "expect-screen NewsContentViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

// An article's links: a picture set opens in the photo browser, a dealer link
// opens the dealer's page, a phone link dials the dealer's extension.
TEST_F(NewsScriptTest, ArticleLinksOpenAPictureSetADealerAndDial) {
  const std::string script =
      returningVisitor() + kLaunchToHome +
      "tap #100\nwait 0.6\nsettle\n"
      "tap \"比亚迪汉EV冬季续航实测\"\nwait 1\nsettle\n"
      "expect-screen NewsContentViewController\n"
      "tap-link \"冬季试驾图集\"\nwait 0.6\nsettle\nwait 0.6\n"
      "expect-request /cms/interface/3.0/getHotPicListById.php {\"id\": \"9001\"}\n"
      "expect-screen PyxoPhotoBrowser\n"
      "swipe-back\nwait 0.6\n"
      "expect-screen NewsContentViewController\n"
      "tap-link \"北京沃恩4S店\"\nwait 0.6\nsettle\nwait 0.6\n"
      "expect-screen CarDealerViewController\n"
      "expect-text \"北京沃恩汽车4S店\"\n"
      "swipe-back\nwait 0.6\n"
      "tap-link \"拨打经销商电话\"\nwait 0.2\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
  bool dialled = false;
  for (const auto& line : jsonLines("opened-urls.jsonl"))
    dialled = dialled || platform::textOf(line, "url") == "tel://010-64321888,8001";
  EXPECT_TRUE(dialled);
}

// A new advert waits after the launch: the first article shows its badge; a tap
// sends it off and brings up the advert layer, whose picture opens the event page.
TEST_F(NewsScriptTest, AdvertBadgeOnTheFirstArticleLeadsToTheAdvertsEventPage) {
  const std::string script =
      returningVisitor() + kLaunchToHome +
      "defaults KNewsAdvertHasNewkey\n"
      "tap #100\nwait 0.6\nsettle\n"
      "tap \"比亚迪汉EV冬季续航实测\"\nwait 1\nsettle\n"
      "expect-screen NewsContentViewController\n"
      "tap .VornAdCarView\nwait 1.2\n"
      "tap .VornAdAlertView\nwait 0.3\nwait 0.6\nsettle\n"
      "expect-screen WebViewController\n"
      "expect-text \"活动详情\"\n"
      "defaults KNewsAdvertHasNewkey\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("true"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("false"), std::string::npos) << run.out;
  bool asked = false;
  for (const auto& line : jsonLines("requests.jsonl"))
    asked = asked || platform::textOf(line, "url").find("/event/winter-fair.html") != std::string::npos;
  EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace vorn::test
