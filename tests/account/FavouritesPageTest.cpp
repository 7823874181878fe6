// The favourites page as a member uses it: the three tabs and their paging,
// the edit look and the deletes (by id, without a question, one notice at a
// time, never on a stored answer), a tab switch while a list loads, and what
// each row opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/FavorateNewsCell.h"
#include "account/FavorateViewCell.h"
#include "account/FavorateViewController.h"
#include "account/MyPostCell.h"
#include "core/FavoriteServices.h"
#include "forum/boards/PostListViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "home/HomeFixture.h"
#include "news/NewsContentViewController.h"
#include "platform/ui/TableView.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;

// An answer of the thread list with `count` threads, ids from `first`.
std::string threadList(int count, int first = 5000) {
  Value posts = Value::array();
  // Ids run upward from first, so threadList(3) holds 5000, 5001 and 5002; the deletes below name
  // their threads by these ids.
  for (int i = 0; i < count; ++i)
    posts.push_back(Value{{"postId", first + i}, {"postLink_2_3", "http://127.0.0.1/t"}, {"title", "帖子" + std::to_string(i)},
                          {"fname", "论坛"}, {"createDate", "0"}, {"replyNum", "1"}});
  // The list travels as JSON text inside msg, so it is serialised twice and the client has to
  // parse twice. The status is a number here and a string in boardList; the page has to take both.
  return platform::toJson(Value{{"status", 1}, {"msg", platform::toJson(Value{{"posts", posts}})}});
}

// Board ids count up from 12, so boardList(5) gives 12 to 16 and the board named 论坛3 has fid 15.
// Here msg holds a bare array, not an object with a posts member.
std::string boardList(int count) {
  Value boards = Value::array();
  for (int i = 0; i < count; ++i) boards.push_back(Value{{"fid", 12 + i}, {"name", "论坛" + std::to_string(i)}});
  return platform::toJson(Value{{"status", "1"}, {"msg", platform::toJson(boards)}});
}

// Ids start at 7000 on each call, so two calls give the same ids again. The records carry no
// typeid and their link has a query; the last test relies on both.
std::string newsList(int count) {
  Value res = Value::array();
  for (int i = 0; i < count; ++i)
    res.push_back(Value{{"newsId", std::to_string(7000 + i)}, {"newsTitle", "资讯" + std::to_string(i)},
                        {"createDate", 0}, {"newsLink", "http://127.0.0.1/n?x=1"}});
  return platform::toJson(Value{{"res", res}});
}

class FavouritesPageTest : public test::HomeTest {
 protected:
  // Answers for the first load have to be set before this call, because pushing the page starts
  // that load. The container is opened once and then reused, which lets a test call this in a
  // loop.
  void openPage() {
    if (!container) open();
    signIn("10001");
    page = std::make_shared<FavorateViewController>();
    container->pushChildViewController(page);
    settle();
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_TRUE(runUntil([&] { return !page->isLoading(); }));
    settle();
  }
  std::shared_ptr<platform::TableView> table() { return page->tableview(); }
  int rows() { return table()->numberOfRowsInSection(0); }
  // Asks the data source directly, so a row scrolled out of view, such as the footer under 20
  // threads, can be examined too.
  std::shared_ptr<platform::TableViewCell> row(int r) {
    return table()->dataSource()->cellForRowAtIndexPath(*table(), {0, r});
  }
  // The footer is taken to be the last row, so the list needs at least one row. A last cell
  // without the footer label gives an empty string.
  std::string footerText() {
    auto cell = row(rows() - 1);
    auto label = std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(kFavoritesFooterLabelTag));
    return label ? label->text() : "";
  }
  void switchTab(int tag) {
    page->selectTab(tag);
    ASSERT_TRUE(runUntil([&] { return !page->isLoading(); }));
    settle();
  }
  std::vector<std::string> listRequests(const char* param) {
    std::vector<std::string> values;
    for (const auto& r : portal().requestsTo(kFavoritesApiPath))
      if (r.param("action") == "view_threads") values.push_back(r.param(param));
    return values;
  }
  std::shared_ptr<FavorateViewController> page;
};

TEST_F(FavouritesPageTest, ThreadsAndArticlesPageByCounts) {
  // A second of -1 means that no further page is asked for, and footerAfterSecond is then not
  // read.
  struct Case {
    int first, second;
    const char* footerAfterFirst;
    const char* footerAfterSecond;
  };
  for (const bool articles : {false, true}) {
    // A page is full at 20 items. After 20 the footer offers more, after 19 it says there are
    // none. With 20 and then 0, the empty second page is what ends the list.
    for (const Case c : {Case{20, 0, kFavoritesLoadMore, kFavoritesNoMore}, Case{19, -1, kFavoritesNoMore, nullptr},
                         Case{20, 20, kFavoritesLoadMore, kFavoritesLoadMore}}) {
      SCOPED_TRACE(std::string(articles ? "articles " : "threads ") + std::to_string(c.first) + "+" +
                   std::to_string(c.second));
      const char* path = articles ? kFavoriteNewsListPath : kFavoritesApiPath;
      answer(path, articles ? newsList(c.first) : threadList(c.first));
      openPage();
      if (articles) switchTab(kFavoritesNewsTabTag);
      // The extra row is the footer.
      EXPECT_EQ(rows(), c.first + 1);
      EXPECT_EQ(footerText(), c.footerAfterFirst);
      if (c.second >= 0) {
        // Threads continue with new ids from 6000, while the second page of articles repeats 7000
        // onwards. The row count below still expects both pages in full, so articles with equal
        // ids must not be merged.
        answer(path, articles ? newsList(c.second) : threadList(c.second, 6000));
        // The footer row asks for the next page.
        table()->tableDelegate()->didSelectRowAtIndexPath(*table(), {0, rows() - 1});
        ASSERT_TRUE(runUntil([&] { return !page->isLoading(); }));
        settle();
        const auto sent = articles ? portal().requestsTo(kFavoriteNewsListPath) : portal().requestsTo(kFavoritesApiPath);
        // The offset counts the items already held, not pages.
        EXPECT_EQ(sent.back().param("offset"), "20");
        // With 20 and 20 this is 41 rows; with 20 and 0 it stays at 21.
        EXPECT_EQ(rows(), c.first + c.second + 1);
        EXPECT_EQ(footerText(), c.footerAfterSecond);
      }
      // The next case needs a fresh controller and its own answers; an override left here would
      // also feed the thread load that comes before the articles tab is chosen.
      portal().clearOverrides();
      container->popChildViewController();
      settle();
      page.reset();
    }
  }
}

TEST_F(FavouritesPageTest, ATabSwitchShowsItsListFromTheTop) {
  answer(kFavoritesApiPath, threadList(20));
  answer(kFavoriteNewsListPath, newsList(3));
  openPage();
  // Three articles are far shorter than the 20 threads, so an offset kept over the switch would
  // leave them out of view.
  table()->setContentOffset({0, 300});
  settle();
  switchTab(kFavoritesNewsTabTag);
  EXPECT_EQ(table()->contentOffset().y, table()->minimumContentOffset().y);
  EXPECT_TRUE(TestDriver::findByText("资讯0")) << "the first article is on screen";
}

TEST_F(FavouritesPageTest, FiveBoardsMakeThreeRowsTheLastWithoutDivider) {
  // Threads and boards share one path, so the threads tab, which loads first, also receives this
  // board answer and has to cope with it.
  answer(kFavoritesApiPath, boardList(5));
  openPage();
  switchTab(kFavoritesBoardsTabTag);
  // Two boards share a row, so five fill rows of 2, 2 and 1. A footer would make it four rows;
  // this tab has none.
  ASSERT_EQ(rows(), 3);
  auto full = std::dynamic_pointer_cast<FavorateViewCell>(row(1));
  auto last = std::dynamic_pointer_cast<FavorateViewCell>(row(2));
  ASSERT_TRUE(full && last);
  EXPECT_FALSE(full->verticalLine()->isHidden());
  EXPECT_FALSE(full->favoriteRightBtn()->isHidden());
  EXPECT_TRUE(last->verticalLine()->isHidden());
  EXPECT_TRUE(last->favoriteRightBtn()->isHidden());
  EXPECT_EQ(last->favoriteLeftBtn()->titleForState(platform::ControlState::Normal), "论坛4");
  // In the normal look a name opens the board's thread list.
  full->favoriteRightBtn()->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  settle();
  auto board = std::dynamic_pointer_cast<PostListViewController>(top());
  ASSERT_TRUE(board);
  // Row 1 holds the boards at index 2 and 3; its right button is index 3, and 12 + 3 is 15.
  EXPECT_EQ(board->forumId(), "15");
}

TEST_F(FavouritesPageTest, InTheEditLookANameTapDeletesAndTheLastDeleteShowsTheEmptyText) {
  answer(kFavoritesApiPath, boardList(1));
  openPage();
  switchTab(kFavoritesBoardsTabTag);
  TestDriver::tap(page->btn_selectType());
  settle();
  EXPECT_EQ(page->btn_selectType()->titleForState(platform::ControlState::Normal), kFavoritesDone);
  auto cell = std::dynamic_pointer_cast<FavorateViewCell>(row(0));
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->leftDelBtn()->isHidden());
  // Deletes use the same path as the lists, so this answer may replace the list's only after the
  // list has loaded.
  answer(kFavoritesApiPath, R"({"status": "1", "msg": "取消收藏成功"})");
  cell->favoriteLeftBtn()->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  ASSERT_TRUE(runUntil([&] { return page->fourmArray().empty(); }));
  settle();
  const auto sent = portal().requestsTo(kFavoritesApiPath).back();
  EXPECT_EQ(sent.param("action"), "delete");
  EXPECT_EQ(sent.param("ftid_value"), "12");
  // The boards tab has no footer row, so an empty list has no rows at all.
  EXPECT_EQ(rows(), 0);
  EXPECT_FALSE(page->lab_noDataTip()->isHidden());
  EXPECT_EQ(page->lab_noDataTip()->text(), kFavoritesNoBoards);
  EXPECT_TRUE(page->btn_selectType()->isHidden());
  EXPECT_TRUE(page->modfiyFlag()) << "the edit look stays until the next tab switch";
  EXPECT_EQ(notices_, std::vector<std::string>{"取消收藏成功"});
  EXPECT_TRUE(std::dynamic_pointer_cast<FavorateViewController>(top())) << "the board was not opened";
}

TEST_F(FavouritesPageTest, TwoDeletesWithinANoticeBothLeaveAndOneNoticeShows) {
  answer(kFavoritesApiPath, threadList(3));
  openPage();
  answer(kFavoritesApiPath, R"({"status": "1", "msg": "已取消收藏"})");
  // Both deletes go out before either answer is awaited. Once 5000 has left, 5002 has moved from
  // index 2 to 1, so a removal by remembered row would take the wrong thread or run past the end.
  page->delPostCell("5000");
  page->delPostCell("5002");
  ASSERT_TRUE(runUntil([&] { return page->postArray().size() == 1u; }));
  // Gives a second notice time to appear before the notices are counted.
  runFor(0.5);
  EXPECT_EQ(platform::plainTextOf(page->postArray()[0], "postId"), "5001") << "each delete removes its own id";
  // Thread 5001 and the footer.
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(notices_.size(), 1u);
}

TEST_F(FavouritesPageTest, AFailedDeleteKeepsTheItemAlsoAfterAnEarlierSuccess) {
  answer(kFavoritesApiPath, threadList(2));
  openPage();
  answer(kFavoritesApiPath, R"({"status": "1", "msg": "已取消收藏"})");
  page->delPostCell("5000");
  ASSERT_TRUE(runUntil([&] { return page->postArray().size() == 1u; }));
  // The thread came back (added again elsewhere); the same delete now fails.
  answer(kFavoritesApiPath, threadList(2));
  // Coming back to the threads tab loads its list anew, which brings 5000 back. The boards tab in
  // between gets the thread answer, as both ask the same path.
  switchTab(kFavoritesBoardsTabTag);
  switchTab(kFavoritesThreadsTabTag);
  ASSERT_EQ(page->postArray().size(), 2u);
  drop(kFavoritesApiPath);
  // The log already holds the earlier requests, so the wait below looks for growth and not for a
  // fixed number.
  const auto before = portal().requestsTo(kFavoritesApiPath).size();
  page->delPostCell("5000");
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kFavoritesApiPath).size() > before; }));
  // Leaves the failed request ample time, so that a late removal would still be seen.
  runFor(16);
  settle();
  EXPECT_EQ(page->postArray().size(), 2u) << "the earlier success is no answer to this delete";
}

TEST_F(FavouritesPageTest, ATabSwitchMidLoadShowsOnlyTheNewTab) {
  // The delay keeps the thread answer under way while the tab changes. openPage() is not used here
  // because it would wait for that answer.
  portal::RouteOverride held;
  held.body = threadList(3);
  held.delaySeconds = 1.0;
  portal().overrideRoute(kFavoritesApiPath, held);
  open();
  signIn("10001");
  page = std::make_shared<FavorateViewController>();
  container->pushChildViewController(page);
  // The thread request has to be out before the switch, or there would be no answer to supersede.
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kFavoritesApiPath).size() == 1u; }));
  answer(kFavoriteNewsListPath, newsList(2));
  page->selectTab(kFavoritesNewsTabTag);
  // The articles are asked at once, not after the threads' answer.
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kFavoriteNewsListPath).size() == 1u; }));
  ASSERT_TRUE(runUntil([&] { return page->newsArray().size() == 2u; }));
  ASSERT_TRUE(runUntil([&] { return page->postArray().size() == 3u || !page->isLoading(); }));
  // Two seconds outlast the one second delay, so the late thread answer has had its chance to do
  // harm.
  runFor(2);
  settle();
  EXPECT_TRUE(page->postArray().empty()) << "the superseded thread answer is dropped";
  EXPECT_EQ(page->infoType(), 3);
  // Two articles and the footer; the three threads would have made four rows.
  EXPECT_EQ(rows(), 3);
  EXPECT_TRUE(std::dynamic_pointer_cast<FavorateNewsCell>(row(0)));
}

TEST_F(FavouritesPageTest, RowsOpenTheirThreadAndArticle) {
  answer(kFavoritesApiPath, threadList(1));
  openPage();
  page->tableview()->tableDelegate()->didSelectRowAtIndexPath(*table(), {0, 0});
  settle();
  auto thread = std::dynamic_pointer_cast<PostContentViewController>(top());
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->post_Id(), "5000");
  container->popChildViewController();
  settle();

  answer(kFavoriteNewsListPath, newsList(1));
  switchTab(kFavoritesNewsTabTag);
  auto article = std::dynamic_pointer_cast<FavorateNewsCell>(row(0));
  ASSERT_TRUE(article);
  // An article is opened through its cell, whereas the thread above was opened through the table's
  // delegate.
  article->doClickCell();
  settle();
  auto news = std::dynamic_pointer_cast<NewsContentViewController>(top());
  ASSERT_TRUE(news);
  // The record's link ends in ?x=1; the page hands on the part before the question mark.
  EXPECT_EQ(news->newsURL(), "http://127.0.0.1/n");
  EXPECT_EQ(news->newsType(), "0") << "a record without typeid";
}

}  // namespace
}  // namespace vorn
