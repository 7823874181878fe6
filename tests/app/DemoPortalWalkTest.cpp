// A new user walks the demo portal from home, one path into each section, and
// every screen shows the record it was opened for: the market news of a city,
// an article and its comments; a board of the hub, a thread and its second
// page; a brand, a series with its brand and price, and each of its tabs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "VornRunFixture.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/DemoPortal.h"
#include "portal/MemberCheck.h"
#include "portal/MemberFavourites.h"

namespace vorn::test {
namespace {

class DemoPortalWalkTest : public VornRunFixture {
 protected:
  const portal::DemoCatalogue& catalogue() { return content_.catalogue(); }
  portal::DemoContent content_{portal::DemoPortal::defaultFixturesDir()};
};

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

std::string price(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

TEST_F(DemoPortalWalkTest, NewsAnArticleAndItsComments) {
  const auto market = catalogue().channel(static_cast<int>(portal::NewsChannel::Market), "661");
  ASSERT_FALSE(market.empty());
  const auto& article = *market.front();
  const std::string count = std::to_string(article.commentCount);
  const std::string script =
      returningVisitor() + "defaults-set selectCityID \"661\"\ndefaults-set selectCityName \"广州\"\n" + kLaunchToHome +
      "tap #100\nwait 0.6\nsettle\n"
      "tap \"行情\"\nwait 0.6\nsettle\n"
      "expect-request /cms/interface/5.0/getNewsList.php {\"type\": \"2\", \"offset\": \"0\", \"cityId\": \"661\"}\n"
      "expect-text " + inQuotes(article.title) + "\n"
      "tap " + inQuotes(article.title) + "\nwait 1\nsettle\n"
      "expect-screen NewsContentViewController\n"
      "expect-request /cms/interface/5.0/getNewsInfo.php {\"newsid\": \"" + article.id + "\"}\n"
      "expect-text " + inQuotes(count) + "\n"
      "tap " + inQuotes(count) + "\nwait 0.6\nsettle\n"
      "expect-screen NewsCommentListViewController\n"
      "expect-request /cms/interface/5.0/show_comment_reply.php {\"newsid\": \"" + article.id + "\"}\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

TEST_F(DemoPortalWalkTest, TheHubABoardAThreadAndItsSecondPage) {
  // A board of the signed-in member's hub: one the demo member keeps among its favourites.
  const auto* board = catalogue().board("15");
  ASSERT_TRUE(board);
  // The first of the board's first rows with three pages or more.
  std::optional<portal::DemoThread> thread;
  for (std::size_t i = 0; i < 5 && i < board->threads.size() && !thread; ++i) {
    auto candidate = catalogue().thread(board->threads[i]);
    if (candidate && candidate->floors.size() > 20) thread = candidate;
  }
  ASSERT_TRUE(thread);
  const std::string pages = std::to_string((thread->floors.size() + 9) / 10);
  const std::string script =
      returningVisitor() +
      "defaults-set UserLoginInfo {\"status\": \"1\", \"uid\": \"" + std::string(portal::kDemoFavouritesMember) +
      "\", \"CookieId\": \"c0ffee\"}\n" + kLaunchToHome +
      "tap #103\nwait 0.6\nsettle\nexpect-screen ForumViewController\n"
      "tap " + inQuotes(board->name) + "\nwait 0.6\nsettle\nexpect-screen PostListViewController\n"
      "expect-request /bbs/iphone5/bbsGetPostsByForumId.php {\"forumId\": \"15\", \"offset\": \"0\"}\n"
      "tap " + inQuotes(thread->title) + "\nwait 0.6\nsettle\nwait 0.2\n"
      "expect-screen PostContentViewController\n"
      "expect-request /bbs/iphone5/bbsGetPostsPageNum.php {\"tid\": \"" + thread->id + "\"}\n"
      "expect-text \"1/" + pages + "\"\n"
      "tap @290,522\nwait 0.2\nsettle\nwait 0.2\n"
      "expect-text \"2/" + pages + "\"\n"
      "expect-request /bbs/bbs_iphone_5.php {\"tid\": \"" + thread->id + "\", \"p\": \"2\"}\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

TEST_F(DemoPortalWalkTest, ABrandASeriesAndEachOfItsTabs) {
  const auto* series = catalogue().series("1021");
  ASSERT_TRUE(series);
  const auto dealers = catalogue().dealers(*series, "542", 1);
  const auto general = catalogue().dealers(*series, "542", 2);
  const auto reviews = catalogue().seriesArticles(series->id, static_cast<int>(portal::NewsChannel::Reviews));
  const auto delivery = catalogue().deliveryThreads(series->id);
  ASSERT_FALSE(dealers.empty());
  ASSERT_FALSE(general.empty());
  ASSERT_FALSE(reviews.empty());
  ASSERT_FALSE(delivery.empty());
  const std::string script =
      returningVisitor() + "defaults-set selectCityID \"542\"\ndefaults-set selectCityName \"上海\"\n" + kLaunchToHome +
      "tap #102\nwait 0.6\nsettle\nexpect-screen CarViewController\n"
      // The logo above the name "奥迪", first of the "A" row.
      "tap @44,299\nwait 0.6\n"
      "tap " + inQuotes(series->name) + "\nwait 0.6\nsettle\n"
      "expect-screen CarSeriesViewController\n"
      "expect-request /interface/vorn/GetSeriesInfoByPSeriesNew.php {\"pseriesId\": \"1021\"}\n"
      "expect-text " + inQuotes(price(catalogue().models(*series).front().price)) + "\n"
      "expect-text " + inQuotes(series->level) + "\n"
      "tap \"经销商\"\nsettle\n"
      "expect-request /interface/vorn/GetDealersBySeriesId.php {\"seriesId\": \"1021\", \"type\": \"1\", \"cityId\": \"542\"}\n"
      "expect-text " + inQuotes(dealers.front().name) + "\n"
      "tap \"综合店\"\nsettle\n"
      "expect-text " + inQuotes(general.front().name) + "\n"
      "tap \"资讯行情\"\nsettle\n"
      "expect-text " + inQuotes(reviews.front().title) + "\n"
      "tap \"提车作业\"\nsettle\n"
      // A row's title takes two lines: "提车作业：" and the city come first.
      "expect-text " + inQuotes(delivery.front().title.substr(0, std::string("提车作业：上海").size())) + "\n"
      "expect-text " + inQuotes(delivery.front().author) + "\n"
      "tap .ForumPostListCell\nwait 1\nsettle\n"
      "expect-screen PostContentViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
  // The thread opened is one of the series' own.
  std::string opened;
  for (const auto& line : jsonLines("requests.jsonl")) {
    const std::string url = platform::textOf(line, "url");
    if (url.find("/bbs/iphone5/bbsGetPostsPageNum.php") != std::string::npos) opened = url;
  }
  bool ours = false;
  for (const auto& thread : delivery) ours = ours || opened.find("tid=" + thread.id) != std::string::npos;
  EXPECT_TRUE(ours) << opened;
}

// The first club of the directory, the newest of its threads, and one of its
// moderators (forum/moderators.json), who keeps it among their boards.
constexpr char kWalkClubName[] = "奥迪A4L论坛";
constexpr char kWalkClubThread[] = "A4L提回家一个月，说说真实的用车感受";
constexpr char kWalkClubModerator[] = "10001";
constexpr char kWalkReloadText[] = "点击重新加载";
// The first of 朗逸's delivery threads (cars/delivery-threads-page1.json).
constexpr char kWalkDeliveryThread[] = "30000";

TEST_F(DemoPortalWalkTest, TheFirstClubsThreadADeliveryThreadADeletedThreadAndTheSiteOpenPages) {
  const std::string script =
      returningVisitor() + "defaults-set UserLoginInfo {\"status\": \"1\", \"uid\": \"" + kWalkClubModerator +
      "\", \"CookieId\": \"" + portal::kMemberCookiePrefix + kWalkClubModerator + "\"}\n" + kLaunchToHome +
      // The club's thread opens on its page, not on the reload placeholder.
      "tap #103\nwait 0.6\nsettle\n"
      "tap " + inQuotes(kWalkClubName) + "\nwait 0.6\nsettle\nexpect-screen PostListViewController\n"
      "tap " + inQuotes(kWalkClubThread) + "\nwait 0.6\nsettle\nwait 0.3\n"
      "expect-screen PostContentViewController\n"
      "expect-request /bbs/bbs_iphone_5.php {\"tid\": \"121000\", \"p\": \"1\"}\n"
      "expect-no-text " + inQuotes(kWalkReloadText) + "\n"
      // Its moderator deletes it: it has gone from the club's list.
      "tap-link \"删除帖子\"\nwait 0.5\n"
      "tap \"违规内容\"\nwait 0.5\nsettle\n"
      "expect-text \"删除成功\"\nwait 3\nsettle\n"
      "expect-screen PostListViewController\n"
      "expect-no-text " + inQuotes(kWalkClubThread) + "\n"
      "swipe-back\nwait 0.6\nswipe-back\nwait 0.6\nsettle\n"
      // A series' delivery thread opens on its page too.
      "open-url \"vorn5://open?action=carseries&seriesId=1742&seriesName=%E6%9C%97%E9%80%B8\"\nwait 0.6\nsettle\n"
      "tap \"提车作业\"\nsettle\n"
      "tap .ForumPostListCell\nwait 1\nsettle\nwait 0.3\n"
      "expect-screen PostContentViewController\n"
      "expect-request /bbs/bbs_iphone_5.php {\"tid\": \"" + std::string(kWalkDeliveryThread) + "\", \"p\": \"1\"}\n"
      "expect-no-text " + inQuotes(kWalkReloadText) + "\n"
      "swipe-back\nwait 0.6\nswipe-back\nwait 0.6\nsettle\n"
      // 关于 → 访问沃恩汽车网: the site's own page.
      "tap @25,45\nwait 0.6\nsettle\n"
      "drag @160,400 0 -300\nwait 1\nsettle\n"
      "tap \"关于\"\nwait 0.6\nsettle\n"
      "tap \"访问沃恩汽车网\"\nwait 1\nsettle\n"
      "expect-screen WebViewController\n"
      "expect-request /\n"
      // The page, not "not found": its links are there to follow.
      "tap-link \"沃恩冬季购车节\"\nwait 1\nsettle\n"
      "expect-request /event/winter-fair.html\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

TEST_F(DemoPortalWalkTest, AThreadTheMemberDeletesLeavesTheirOwnList) {
  // account/posts-own-0.json: the member's newest thread and the one after it.
  const std::string first = "我的第1帖：周末自驾去山里看秋天的红叶";
  const std::string second = "我的第2帖：周末自驾去山里看秋天的红叶";
  const std::string script =
      returningVisitor() + "defaults-set UserLoginInfo {\"status\": \"1\", \"uid\": \"" + kWalkClubModerator +
      "\", \"CookieId\": \"" + portal::kMemberCookiePrefix + kWalkClubModerator + "\"}\n" + kLaunchToHome +
      "tap #103\nwait 0.6\nsettle\ntap \"我\"\nwait 1\nsettle\n"
      "tap " + inQuotes(first) + "\nwait 1\nsettle\nwait 0.3\nexpect-screen PostContentViewController\n"
      "tap-link \"删除帖子\"\nwait 0.5\ntap \"违规内容\"\nwait 0.5\nsettle\n"
      "expect-text \"删除成功\"\nwait 3\nsettle\n"
      "expect-no-text " + inQuotes(first) + "\n"
      "expect-text " + inQuotes(second) + "\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace vorn::test
