/*
 * Drives a board's thread list through the portal and checks both sides: the requests it sends and
 * the rows, labels and notices it shows. A test sets the portal's answer first, opens the board or
 * turns a page, waits for the load to end and then reads the screen through the fixture's helpers.
 * The request log runs on through a whole test, so the counts include boards opened earlier in it.
 * Two tests hold an answer back to prove that a page or type left behind cannot overwrite the
 * newer one. The type menu tests build on the same fixture and add the timing of the sliding
 * panel.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/NavigationFixture.h"
#include "forum/boards/ForumHotPostCell.h"
#include "forum/boards/NewsContentRefreshView.h"
#include "forum/boards/PostListViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "forum/thread/PostPageSelectView.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::TestDriver;
using vorn::portal::RouteOverride;

// An answer of `threads` threads whose page holds `rows` rows titled `title` n.
std::string page(int threads, int rows, const std::string& title = "帖") {
  // The two numbers are independent: `threads` decides how many pages the board has and `rows`
  // what this answer holds. page(45, 1) thus gives three pages from a single row. Titles are
  // numbered from 0, so the first row of page(300, 20, "二") reads "二0".
  platform::Value posts = platform::Value::array();
  for (int i = 0; i < rows; ++i)
    posts.push_back(platform::Value{{"postId", std::to_string(100 + i)},
                                    {"postLink", "http://127.0.0.1/t" + std::to_string(i)},
                                    {"title", title + std::to_string(i)},
                                    {"author", "甲"},
                                    {"relayDate", 0},
                                    {"replyNum", i}});
  return platform::toJson(platform::Value{{"threadNum", threads}, {"posts", posts}});
}

// Holds the one board under test. Opening another replaces the pointer, so tests that open several
// pop the previous one from home first.
class PostListViewControllerTest : public test::NavigationTest {
 protected:
  // Opens board `id` as its openers do and waits for the first page.
  void open(const std::string& id = "12") {
    // Name and id are set before the push, because the opening load already sends the id.
    board = std::make_shared<PostListViewController>();
    board->setForumName("奥迪A4L论坛");
    board->setForumId(id);
    pushAndSettle(home, board);
    settleLoads();
  }
  // Returns at once when no load is running, so it belongs after the step that starts one.
  void settleLoads() { ASSERT_TRUE(runUntil([&] { return !board->isLoading(); })); }
  // Stays in force for later requests until it is replaced or cleared. To affect a page it must be
  // set before that page is asked for.
  void answerWith(const std::string& body) { portal().overrideRoute(kPostListPath, RouteOverride{200, body}); }
  // The offset is the page number less one, times 20, so the list reads as the pages visited: "0",
  // "40" means page 1 and then page 3.
  std::vector<std::string> offsetsSent() {
    std::vector<std::string> offsets;
    for (const auto& r : portal().requestsTo(kPostListPath)) offsets.push_back(r.param("offset"));
    return offsets;
  }
  std::string pageLabel() { return board->pageLbl()->text(); }
  // An empty string when the table has no cell for the first row, so a wait may poll it while the
  // list is still loading.
  std::string firstTitle() {
    auto cell = std::dynamic_pointer_cast<ForumHotPostCell>(board->postListTableView()->cellForRowAtIndexPath({0, 0}));
    return cell ? cell->hotPostTitleLbl()->text() : "";
  }
  // An empty string stands for no notice on screen.
  std::string noticeText() {
    auto hud = std::dynamic_pointer_cast<platform::ProgressHud>(TestDriver::findByClass("ProgressHud"));
    return hud ? hud->labelText() : "";
  }

  std::shared_ptr<PostListViewController> board;
};

TEST_F(PostListViewControllerTest, FirstPageAsksForTheBoardAndShowsItsRows) {
  open();
  const auto sent = portal().requestsTo(kPostListPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("forumId"), "12");
  EXPECT_EQ(sent[0].param("type"), "1");
  EXPECT_EQ(sent[0].param("limit"), "20");
  EXPECT_EQ(sent[0].param("offset"), "0");
  EXPECT_EQ(sent[0].param("ver"), AppDelegate::getCurrentVersion());
  // Nobody has signed in here, and the user id then goes out as this literal text.
  EXPECT_EQ(sent[0].param("uid"), "(null)");
  EXPECT_EQ(board->lab_title()->text(), "奥迪A4L论坛");
  // The board's 106 threads at 20 a page make six pages, the last one partly filled.
  EXPECT_EQ(pageLabel(), "1/6");
  EXPECT_FALSE(board->postListTableView()->isHidden());
  EXPECT_EQ(board->postListTableView()->numberOfRowsInSection(0), 20);
  EXPECT_TRUE(board->btn_city()->isEnabled());
  EXPECT_TRUE(board->nextBtn()->isEnabled());
}

// A badge stands beside the title's first line: a long title ends a few
// points before it (and is cut at the tail there), one without a badge takes
// the row's whole width, also in a row that showed a badge before.
TEST_F(PostListViewControllerTest, TitlesEndBeforeTheirBadgesAndTakeTheRowWithoutOne) {
  // The gap is used as a range: the title must end between 4 and 8 points before the badge. With a
  // badge at x = 200 that is from 192 to 196. The lower bound catches a title cut much too early.
  constexpr double kGapBeforeBadge = 4;
  constexpr double kWholeTitleWidth = 265;
  const std::string longTitle = "开了三年的奥迪A4L，说说这一路的油耗保养和用车感受";
  struct Case {
    platform::Value postType;
    // The type may arrive as a number or as text, as "2" does here. Type 5 has no badge.
    const char* badge;
  } cases[] = {{0, "精华"}, {1, "活动"}, {"2", "投票"}, {5, ""}};
  platform::Value posts = platform::Value::array();
  for (const auto& c : cases)
    posts.push_back(platform::Value{{"postId", "100"}, {"title", longTitle}, {"postType", c.postType},
                                    {"author", "甲"}, {"relayDate", 0}, {"replyNum", 3}});
  answerWith(platform::toJson(platform::Value{{"threadNum", 4}, {"posts", posts}}));
  open();
  std::shared_ptr<ForumHotPostCell> first;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].badge);
    auto cell = std::dynamic_pointer_cast<ForumHotPostCell>(board->postListTableView()->cellForRowAtIndexPath({0, i}));
    ASSERT_TRUE(cell);
    // Row 0 has a badge, so this cell can later be refilled to show that the title gets the full
    // width back.
    if (!first) first = cell;
    const auto& title = *cell->hotPostTitleLbl();
    const auto& badge = *cell->lab_Elite();
    EXPECT_EQ(badge.text(), cases[i].badge);
    if (*cases[i].badge) {
      EXPECT_LE(title.frame().maxX(), badge.frame().x() - kGapBeforeBadge);
      EXPECT_GE(title.frame().maxX(), badge.frame().x() - 2 * kGapBeforeBadge) << "and takes the room up to it";
    } else {
      EXPECT_DOUBLE_EQ(title.frame().width(), kWholeTitleWidth);
    }
    EXPECT_EQ(title.frame().x(), 15);
    EXPECT_DOUBLE_EQ(title.frame().height(), 36) << "two lines, cut at the tail";
  }
  // A row filled again for a thread without a badge, then for one whose badge
  // comes without a title (the title it showed stays, beside the badge).
  first->setModel(platform::Value{{"postId", "101"}, {"title", "短"}, {"postType", 5}});
  EXPECT_DOUBLE_EQ(first->hotPostTitleLbl()->frame().width(), kWholeTitleWidth);
  // One line is 18 points high, half of the two-line titles above, so the height follows the new
  // text as well as the width.
  EXPECT_DOUBLE_EQ(first->hotPostTitleLbl()->frame().height(), 18);
  first->setModel(platform::Value{{"postId", "102"}, {"postType", 0}});
  EXPECT_EQ(first->hotPostTitleLbl()->text(), "短");
  EXPECT_LE(first->hotPostTitleLbl()->frame().maxX(), first->lab_Elite()->frame().x() - kGapBeforeBadge);
}

TEST_F(PostListViewControllerTest, ThreadCountGivesThePages) {
  struct Case {
    int threads;
    // Threads divided by 20, rounded up, but at least one page: 20 threads still fit on one, 21
    // need a second, and an empty board counts as "1/1".
    int pages;
  } cases[] = {{0, 1}, {20, 1}, {21, 2}, {45, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.threads);
    answerWith(page(c.threads, c.threads == 0 ? 0 : 1));
    open("7");
    EXPECT_EQ(board->totalPage(), c.pages);
    EXPECT_EQ(pageLabel(), "1/" + std::to_string(c.pages));
    const bool empty = c.threads == 0;
    EXPECT_EQ(TestDriver::isVisible(*board->noPostNotifyLbl()), empty);
    if (empty) {
      EXPECT_EQ(board->noPostNotifyLbl()->text(), kNoPostsText);
      EXPECT_TRUE(board->bottomRefreshView()->isHidden());
    }
    // The board leaves home before the next case pushes its own.
    home->popChildViewController();
    runFor(0.5);
  }
}

TEST_F(PostListViewControllerTest, PageButtonsTurnPagesAndSayWhenThereIsNoFurther) {
  open();
  TestDriver::tap(board->previousBtn());
  EXPECT_EQ(noticeText(), kFirstPageNotice);
  // Two seconds let the notice go, so that it neither covers the button nor is mistaken for the
  // next one.
  runFor(2);
  // Board 12 holds 106 threads: six pages, the last of six rows.
  for (int next = 0; next < 5; ++next) {
    // Five turns lead from page 1 to page 6. The offsets below begin "0", "20", which also shows
    // that the tap on the previous button at page 1 sent nothing.
    TestDriver::tap(board->nextBtn());
    settleLoads();
  }
  EXPECT_EQ(offsetsSent(), (std::vector<std::string>{"0", "20", "40", "60", "80", "100"}));
  EXPECT_EQ(pageLabel(), "6/6");
  EXPECT_EQ(board->postListTableView()->numberOfRowsInSection(0), 6);
  EXPECT_EQ(board->bottomRefreshView()->lblType(), kPullLabelLastPage);
  TestDriver::tap(board->nextBtn());
  EXPECT_EQ(noticeText(), kLastPageNotice);
  // Back a page: its end is shown.
  runFor(2);
  TestDriver::tap(board->previousBtn());
  EXPECT_TRUE(board->isBackingPrevious());
  settleLoads();
  EXPECT_EQ(pageLabel(), "5/6");
  // Measured on page 5 (20 rows), not on the six rows of page 6 left behind.
  const auto& table = *board->postListTableView();
  // The offset at which the last of the 20 rows touches the table's bottom edge. Turning back
  // lands there, so the reader goes on upwards from where the page ends.
  EXPECT_DOUBLE_EQ(table.contentOffset().y, 20 * kPostListRowHeight - table.bounds().height());

  // One page: both buttons say so.
  home->popChildViewController();
  runFor(0.5);
  answerWith(page(3, 3));
  open("7");
  for (const auto& button : {board->previousBtn(), board->nextBtn()}) {
    runFor(2);
    TestDriver::tap(button);
    EXPECT_EQ(noticeText(), kOnlyOnePage);
  }
  // Six pages forward, one back and the opening of the one-page board make eight. The taps that
  // only raised a notice added none.
  EXPECT_EQ(offsetsSent().size(), 8u);
}

TEST_F(PostListViewControllerTest, AnswerForAPageLeftBehindIsDropped) {
  answerWith(page(300, 20, "一"));
  open("7");
  // Page 2's answer is held back while the reader moves on to page 3.
  RouteOverride held{200, page(300, 20, "二")};
  // The portal stops after four bytes, so page 2 stays unfinished until releaseHeldAnswers.
  held.holdAfterBytes = 4;
  portal().overrideRoute(kPostListPath, held);
  TestDriver::press(board->nextBtn());
  // The request must have reached the portal before the override is replaced; otherwise page 2
  // would get the answer meant for page 3.
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kPostListPath).size() == 2u; }));
  answerWith(page(300, 20, "三"));
  TestDriver::press(board->nextBtn());
  ASSERT_TRUE(awaitWithoutTime([&] { return firstTitle() == "三0"; }));
  // Released only once page 3 is on show. The second that follows gives the old answer time to
  // arrive, so the unchanged title means it was dropped and not merely late.
  releaseHeldAnswers();
  runFor(1);
  EXPECT_EQ(firstTitle(), "三0");
  EXPECT_EQ(pageLabel(), "3/15");
}

TEST_F(PostListViewControllerTest, APageBeyondTheLastShowsTheLastThroughASecondRequest) {
  open();
  TestDriver::tap(board->nextBtn());
  settleLoads();
  TestDriver::tap(board->nextBtn());
  settleLoads();
  // The board has shrunk to one page while the reader was on page 3.
  answerWith(page(20, 20));
  TestDriver::tap(board->previousBtn());
  settleLoads();
  // The first three are pages 1 to 3. Turning back asks for page 2 at offset 20, but that answer
  // counts 20 threads, which is one page, so the list asks again at offset 0.
  EXPECT_EQ(offsetsSent(), (std::vector<std::string>{"0", "20", "40", "20", "0"}));
  EXPECT_EQ(board->currentPage(), 1);
  EXPECT_EQ(pageLabel(), "1/1");
  EXPECT_FALSE(board->postListTableView()->isHidden());
}

// Confirming the picker on the page already shown sends no request. Picker rows count from 0, so
// row 2 is page 3, at offset 40.
TEST_F(PostListViewControllerTest, PagePickerLoadsOnlyAnotherPage) {
  open();
  TestDriver::tap(board->btn_city());
  runFor(0.3);
  auto sheet = std::dynamic_pointer_cast<PostPageSelectView>(TestDriver::findByClass("PostPageSelectView"));
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->pickerView()->numberOfRowsInComponent(0), 6);
  TestDriver::tap(sheet->okButton());
  runFor(0.3);
  EXPECT_EQ(offsetsSent().size(), 1u);

  TestDriver::tap(board->btn_city());
  runFor(0.3);
  sheet = std::dynamic_pointer_cast<PostPageSelectView>(TestDriver::findByClass("PostPageSelectView"));
  ASSERT_TRUE(sheet);
  sheet->pickerView()->spinToRow(2, 0);
  TestDriver::tap(sheet->okButton());
  settleLoads();
  EXPECT_EQ(offsetsSent(), (std::vector<std::string>{"0", "40"}));
  EXPECT_EQ(pageLabel(), "3/6");
}

TEST_F(PostListViewControllerTest, ClosedEmptyAndUnreadableBoards) {
  // A refusal without a thread count gives the closed-board text, while the same refusal with a
  // count of 0 is treated as an ordinary empty board. A "posts" member that is no array and a body
  // that is no JSON both end as an empty list. All four keep the label at "1/1".
  struct Case {
    const char* what;
    std::string body;
    std::string message;
    std::string label;
  } cases[] = {
      {"closed", R"({"noperm":1,"posts":[]})", kClosedBoardText, "1/1"},
      {"closed but counted", R"({"noperm":1,"threadNum":0,"posts":[]})", kNoPostsText, "1/1"},
      {"posts not a list", R"({"threadNum":5,"posts":{"a":1}})", kNoPostsText, "1/1"},
      {"not JSON", "<html>", kNoPostsText, "1/1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answerWith(c.body);
    open("7");
    EXPECT_EQ(board->postListTableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(TestDriver::isVisible(*board->noPostNotifyLbl()));
    EXPECT_EQ(board->noPostNotifyLbl()->text(), c.message);
    EXPECT_EQ(pageLabel(), c.label);
    home->popChildViewController();
    runFor(0.5);
  }
}

TEST_F(PostListViewControllerTest, FailedLoadOffersAReload) {
  portal().overrideRoute(kPostListPath, RouteOverride{500, "down"});
  open();
  EXPECT_TRUE(TestDriver::isVisible(*board->refresh_btn()));
  EXPECT_TRUE(TestDriver::findByText(kRefreshViewText));
  EXPECT_TRUE(board->postListTableView()->isHidden());
  // Cleared before the reload, so that the second request gets the portal's normal page.
  portal().clearOverride(kPostListPath);
  // The network notice over the window goes first.
  runFor(2);
  TestDriver::tap(board->refresh_btn());
  settleLoads();
  EXPECT_TRUE(board->refresh_btn()->isHidden());
  EXPECT_EQ(board->postListTableView()->numberOfRowsInSection(0), 20);
}

TEST_F(PostListViewControllerTest, PullingPastTheEndTurnsToTheNextPageAndBack) {
  open();
  auto& table = *board->postListTableView();
  // The offsets are set by code and no finger is involved, so the start and the end of the drag
  // are reported to the board by hand.
  board->scrollViewWillBeginDragging(table);
  // Pulled 49 points past the end: not yet far enough.
  const double end = table.contentSize().height - table.bounds().height();
  table.setContentOffset({0, end + 49});
  EXPECT_EQ(board->bottomRefreshView()->lblType(), kPullLabelPullNext);
  table.setContentOffset({0, end + 50});
  EXPECT_EQ(board->bottomRefreshView()->lblType(), kPullLabelReleaseNext);
  board->scrollViewDidEndDragging(table, false);
  EXPECT_EQ(board->bottomRefreshView()->lblType(), kPullLabelLoading);
  settleLoads();
  EXPECT_EQ(board->currentPage(), 2);
  // The turn is animated, so the upper indicator is read only after the animation, with 0.05 s to
  // spare.
  runFor(kPageTurnSeconds + 0.05);
  EXPECT_EQ(board->topRefreshView()->lblType(), kPullLabelPullPrevious);
  EXPECT_FALSE(board->topRefreshView()->isHidden());

  // The upper indicator offers the previous page from 50 points on.
  table.setContentOffset({0, -49});
  EXPECT_EQ(board->topRefreshView()->lblType(), kPullLabelPullPrevious);
  // Let go one point short, the list stays on page 2; from 50 points on it turns back.
  board->scrollViewDidEndDragging(table, false);
  EXPECT_EQ(board->currentPage(), 2);
  table.setContentOffset({0, -50});
  EXPECT_EQ(board->topRefreshView()->lblType(), kPullLabelReleasePrevious);
  board->scrollViewDidEndDragging(table, false);
  EXPECT_EQ(board->currentPage(), 1);
  // Waits for the third request as well as for the end of loading, since isLoading alone could be
  // false before that request is sent.
  ASSERT_TRUE(runUntil([&] { return offsetsSent().size() == 3u && !board->isLoading(); }));
  EXPECT_EQ(offsetsSent(), (std::vector<std::string>{"0", "20", "0"}));
  runFor(kPageTurnSeconds + 0.05);
  // Page 1 has no previous page to offer, so the upper indicator is hidden again.
  EXPECT_TRUE(board->topRefreshView()->isHidden());
}

TEST_F(PostListViewControllerTest, ARowOpensItsThreadAtPageOne) {
  open();
  TestDriver::tap(board->postListTableView()->cellForRowAtIndexPath({0, 1}));
  runFor(0.5);
  auto thread = std::dynamic_pointer_cast<PostContentViewController>(home->childViewControllers().back());
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->post_Id(), "121001");
  EXPECT_EQ(thread->post_link(), portal().baseUrl() + "/bbs/bbs_iphone_5.php?tid=121001");
  EXPECT_EQ(thread->current_page(), 1);
}

TEST_F(PostListViewControllerTest, ReturningAfterADeletedThreadReloadsThePage) {
  open();
  TestDriver::tap(board->postListTableView()->cellForRowAtIndexPath({0, 0}));
  runFor(0.5);
  // The flag is set by hand while the thread is open, without deleting anything. Coming back, the
  // list loads the page again and clears the flag, so that one deletion causes one reload.
  delegate->forumFlow().setShouRefreshPostList(true);
  home->popChildViewController();
  runFor(0.5);
  settleLoads();
  EXPECT_EQ(offsetsSent().size(), 2u);
  EXPECT_FALSE(delegate->forumFlow().shouRefreshPostList());
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// The first row of the demo portal's one-page lists.
constexpr double kFirstCreated = 1796788800;
// 85,800 seconds after the creation time, or 23 hours and 50 minutes, so the two times are
// distinct.
constexpr double kFirstReplied = 1796874600;

// Adds the type menu to the board fixture. A type's code runs from 1 to kListTypeCount, and its
// label and button are found by a tag made of a base plus that code.
class PostListTypeMenuTest : public PostListViewControllerTest {
 protected:
  std::shared_ptr<platform::Label> menuLabel(int code) {
    return std::dynamic_pointer_cast<platform::Label>(board->menuView()->viewWithTag(kListTypeLabelTagBase + code));
  }
  // Waits out the slide plus 0.05 s, so that frames are read at rest.
  void openMenu() {
    TestDriver::tap(board->btn_selectType());
    runFor(kTypeMenuSeconds + 0.05);
  }
  // The menu must be open already. A choice closes it after a short delay and then a slide, so
  // both are waited out before the test goes on.
  void choose(int code) {
    TestDriver::tap(TestDriver::findByTag(kListTypeButtonTagBase + code));
    runFor(kTypeMenuCloseDelay + kTypeMenuSeconds + 0.05);
  }
  std::string firstTime() {
    auto cell = std::dynamic_pointer_cast<ForumHotPostCell>(board->postListTableView()->cellForRowAtIndexPath({0, 0}));
    return cell ? cell->timeLbl()->text() : "";
  }
};

TEST_F(PostListTypeMenuTest, ThePanelDropsUnderTheTypeWithTheTypeOnShowColouredAndFolds) {
  open();
  EXPECT_EQ(board->lab_typeBtnTip()->text(), "最新回复");
  // Folded, the panel's background has no height; the test uses that to tell closed from open.
  EXPECT_EQ(board->menuBgView()->frame().height(), 0);
  openMenu();
  EXPECT_TRUE(board->menuClickFlag());
  EXPECT_EQ(board->menuBgView()->frame(), (platform::Rect{0, 51, 320, 497}));
  EXPECT_EQ(board->menuView()->frame(), (platform::Rect{247, 0, 320, 246}));
  EXPECT_EQ(board->img_btnTip()->image()->name(), "Posts_Btn_Up.png");
  // Code 1 is the type the board opens with, so its label alone is expected in colour here.
  EXPECT_EQ(menuLabel(1)->textColor(), platform::Color::rgb255(53, 160, 217));
  EXPECT_EQ(menuLabel(2)->textColor(), platform::Color::black());
  // Codes start at 1 and the array of names at 0, hence the shift by one.
  for (int code = 1; code <= kListTypeCount; ++code) EXPECT_TRUE(TestDriver::findByText(kListTypeNames[code - 1]));

  // A tap beside the panel folds it 0.15 s later and opens no thread.
  const auto screens = home->childViewControllers().size();
  TestDriver::tapAt({100, 300});
  // Stops 0.05 s before the delay ends, when the menu must still be open. The next wait covers the
  // rest of the delay, the slide and a small margin.
  runFor(kTypeMenuCloseDelay - 0.05);
  EXPECT_TRUE(board->menuClickFlag());
  runFor(0.05 + kTypeMenuSeconds + 0.05);
  EXPECT_FALSE(board->menuClickFlag());
  EXPECT_EQ(board->menuBgView()->frame().height(), 0);
  EXPECT_EQ(board->img_btnTip()->image()->name(), "News_Btn_Down_black.png");
  EXPECT_EQ(home->childViewControllers().size(), screens);
}

TEST_F(PostListTypeMenuTest, TheTypeOnShowLoadsNothingAnotherLoadsItsFirstPage) {
  open();
  TestDriver::tap(board->nextBtn());
  settleLoads();
  ASSERT_EQ(pageLabel(), "2/6");
  openMenu();
  choose(1);
  EXPECT_FALSE(board->menuClickFlag());
  // The opening load and the turn to page 2. Choosing the type already on show closed the menu
  // without a third request and without going back to page 1.
  EXPECT_EQ(portal().requestsTo(kPostListPath).size(), 2u);

  // Another type: its name at once, page 1 asked for, the page buttons off
  // until it answers; the old page label stays until then.
  answerWith(page(6, 6, "新"));
  openMenu();
  auto row = std::dynamic_pointer_cast<platform::Button>(TestDriver::findByTag(kListTypeButtonTagBase + 2));
  ASSERT_TRUE(row);
  board->typeBtnClick(*row);  // as the row's action runs, before any answer
  EXPECT_EQ(board->lab_typeBtnTip()->text(), "最新发布");
  EXPECT_EQ(board->listType(), 2);
  EXPECT_EQ(board->currentPage(), 1);
  EXPECT_FALSE(board->previousBtn()->isEnabled());
  EXPECT_FALSE(board->nextBtn()->isEnabled());
  EXPECT_FALSE(board->btn_city()->isEnabled());
  EXPECT_EQ(pageLabel(), "2/6");
  settleLoads();
  runFor(kTypeMenuCloseDelay + kTypeMenuSeconds + 0.05);
  EXPECT_FALSE(board->menuClickFlag());
  const auto sent = portal().requestsTo(kPostListPath).back();
  EXPECT_EQ(sent.param("type"), "2");
  EXPECT_EQ(sent.param("offset"), "0");
  EXPECT_EQ(firstTitle(), "新0");
  EXPECT_EQ(pageLabel(), "1/1");
  EXPECT_TRUE(board->nextBtn()->isEnabled());
}

TEST_F(PostListTypeMenuTest, ALateAnswerOfTheOldTypeIsDropped) {
  open();
  RouteOverride held{200, page(60, 20, "旧")};
  held.holdAfterBytes = 4;
  portal().overrideRoute(kPostListPath, held);
  TestDriver::press(board->nextBtn());  // page 2 of the newest replies, held back
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kPostListPath).size() == 2u; }));
  // The held answer has already been assigned to the page 2 request, so clearing the overrides
  // gives only the next request the portal's own list.
  portal().clearOverrides();
  openMenu();
  choose(4);
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kPostListPath).size() == 3u && !board->isLoading(); }));
  portal().releaseHeldBodies();
  runFor(1);
  // rfind from position 0 returns 0 only for a title that begins with the old mark. The held
  // answer counted 60 threads, so if it were used the label would show three pages instead of
  // "1/1".
  EXPECT_NE(firstTitle().rfind("旧", 0), 0u);
  EXPECT_EQ(pageLabel(), "1/1");
}

TEST_F(PostListTypeMenuTest, NewestAndPinnedListsShowWhenEachThreadWasStarted) {
  open();
  // One thread carrying both times, so the type alone decides which is shown. The answer is
  // replaced after the opening, so the rows come from it only once another type is chosen.
  answerWith(platform::toJson(platform::Value{
      {"threadNum", 1},
      {"posts", platform::Value::array({platform::Value{{"postId", "1"}, {"title", "t"}, {"author", "甲"},
                                                        {"createDate", kFirstCreated},
                                                        {"relayDate", kFirstReplied}}})}}));
  struct Case {
    int code;
    double shown;
  } cases[] = {{2, kFirstCreated}, {3, kFirstCreated}, {4, kFirstReplied}, {1, kFirstReplied}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    openMenu();
    choose(c.code);
    settleLoads();
    EXPECT_EQ(firstTime(), platform::formatDate(c.shown, kPostTimePattern));
  }
}

}  // namespace
}  // namespace vorn
