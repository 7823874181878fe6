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

}  // namespace
}  // namespace vorn::test
