/*
 * Drives a ForumListViewController through its whole life in a test window: loading the directory,
 * switching tabs, opening or saving a board, searching, cancelling and speaking. The fixture
 * resets the platform services around each test and presents the directory from the home
 * container. The tests set up portal answers or stored files first, act through taps or direct
 * calls on the controller, then read back views, recorded requests and saved lists. Loading,
 * closing and notices need the run loop to be driven, so steps are separated by timed runs or
 * waits, and their order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppDelegateNetwork.h"
#include "core/ForumShortcutsScreen.h"
#include "core/NavigationFixture.h"
#include "core/StartupKeys.h"
#include "forum/boards/ForumListViewController.h"
#include "forum/boards/PostListViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ServicesReset.h"
#include "platform/services/SpeechRecognizer.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::services::SpeechRecognizer;
using vorn::portal::RouteOverride;

// A home screen that counts how often its forum shortcuts were drawn again.
class ShortcutHome : public platform::ViewController, public ForumShortcutsScreen {
 public:
  // The shortcut test sets the count to zero before each case, so a count of 1 means exactly one
  // redraw for that case's tap.
  void reloadForumShortCutData() override { ++reloads; }
  int reloads = 0;
};

// Builds a portal answer from pairs of category name and board names. The counts are taken from
// the lists themselves, so they agree with them; the test for disagreeing counts writes its JSON
// by hand instead.
std::string directoryOf(const std::vector<std::pair<std::string, std::vector<std::string>>>& categories) {
  platform::Value list = platform::Value::array();
  for (const auto& [name, boards] : categories) {
    platform::Value forums = platform::Value::array();
    // Ids start again at 900 in each category, so they are not unique across the answer: the fifth
    // board of one category gets "904" and the first board of the next gets "900" again.
    for (std::size_t i = 0; i < boards.size(); ++i)
      forums.push_back(platform::Value{{"name", boards[i]}, {"id", std::to_string(900 + i)}});
    // Both counts go out as strings, so a category of five boards carries forumNum "5".
    platform::Value category{{"forumNum", std::to_string(boards.size())}, {"forums", forums}};
    // A category of no name has no index title.
    if (!name.empty()) category["categoryName"] = name;
    list.push_back(category);
  }
  return platform::toJson(platform::Value{{"categoryNum", std::to_string(categories.size())}, {"categories", list}});
}

// Adds the directory under test to the navigation fixture, with helpers that reach its cells,
// tabs, notices and search results.
class ForumListViewControllerTest : public test::NavigationTest {
 protected:
  // The base fixture is set up first, and TearDown undoes the steps in the reverse order.
  void SetUp() override {
    NavigationTest::SetUp();
    platform::services::resetAllServices();
  }
  // Drops the fixture's own hold on the directory before the services are reset and the base is
  // torn down, so this pointer does not keep it alive through either step.
  void TearDown() override {
    directory.reset();
    platform::services::resetAllServices();
    NavigationTest::TearDown();
  }
  // Presents the directory, gives the presentation 0.6 s, then waits for the loading view to stop.
  // That also happens after a failed load, so tests of errors can use it too. A failed ASSERT here
  // leaves only this helper; the calling test goes on.
  void open(int entryType = kDirectoryBrowse) {
    directory = ForumListViewController::presentDirectory(*home, entryType);
    runFor(0.6);
    ASSERT_TRUE(runUntil([&] { return !directory->forumLoadingView()->isAnimating(); }));
  }
  // Lays the table out before asking for the cell, so that the answer reflects the current data
  // and not an earlier layout.
  std::shared_ptr<platform::TableViewCell> row(platform::TableView& table, int section, int r) {
    table.layoutIfNeeded();
    return table.cellForRowAtIndexPath({section, r});
  }
  // A board button is found by its tag inside the cell's content view. The result is null when the
  // row has no cell or the tagged view is not a Button, so a caller unsure of the row must check
  // it.
  std::shared_ptr<platform::Button> slot(platform::TableView& table, int section, int r, int tag) {
    auto cell = row(table, section, r);
    return cell ? std::dynamic_pointer_cast<platform::Button>(cell->contentView()->viewWithTag(tag)) : nullptr;
  }
  void tapTab(int tag) { TestDriver::tap(TestDriver::findByTag(tag)); }
  // Gives an empty string when no notice is up, so a comparison fails cleanly instead of reading
  // through a null pointer.
  std::string noticeText() {
    auto hud = std::dynamic_pointer_cast<platform::ProgressHud>(TestDriver::findByClass("ProgressHud"));
    return hud ? hud->labelText() : "";
  }
  // Asks the home container and not the directory. Tests that expect a close run the loop for 0.6
  // s before asking.
  bool directoryUp() { return home->presentedViewController() != nullptr; }
  // Calls the change handler itself after setting the text, so a search does not depend on setText
  // announcing the edit.
  void search(const std::string& text) {
    directory->inputtextField()->setText(text);
    directory->doTextFieldValueChanged();
  }
  // Keeps the order of the results, so comparing with an expected list checks the order as well as
  // the names.
  std::vector<std::string> resultNames() {
    std::vector<std::string> names;
    for (const auto& board : directory->searchArr()) names.push_back(platform::plainTextOf(board, kForumNameKey));
    return names;
  }

  // Shares ownership of the controller, so a test that checks its release must reset this first.
  std::shared_ptr<ForumListViewController> directory;
};

// Three categories of five, zero and one boards. At two boards a row, five boards take 3 rows and
// an empty category keeps its section with 0 rows.
TEST_F(ForumListViewControllerTest, ClubsComeInSectionsOfTwoBoardsARowWithAnIndex) {
  portal().overrideRoute(kForumListByTypePath,
                         RouteOverride{200, directoryOf({{"A", {"甲", "乙", "丙", "丁", "戊"}}, {"B", {}}, {"", {"己"}}})});
  open();
  const auto sent = portal().requestsTo(kForumListByTypePath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("type"), "0");
  // The clubs list is asked for without a version, unlike the life list in the tabs test.
  EXPECT_FALSE(sent[0].hasParam("version"));
  // The application's record of the open directory points at its container; the tests that close
  // the directory expect this record to be null again.
  EXPECT_EQ(delegate->modalContainers().forumListNavController(), ParentViewController::containerOf(*directory));

  auto& table = *directory->forumTableView();
  ASSERT_EQ(table.numberOfSections(), 3);
  EXPECT_EQ(table.numberOfRowsInSection(0), 3);
  EXPECT_EQ(table.numberOfRowsInSection(1), 0);
  // The category without a name adds no title, so three sections give two titles.
  EXPECT_EQ(directory->sectionIndexTitlesForTableView(table), (std::vector<std::string>{"A", "B"}));
  // Row 2 holds only the fifth board: it takes the left slot, while the right slot and the divider
  // are hidden.
  auto lastLeft = slot(table, 0, 2, kLeftSlotTag);
  auto lastRight = slot(table, 0, 2, kRightSlotTag);
  ASSERT_TRUE(lastLeft && lastRight);
  EXPECT_EQ(lastLeft->titleForState(platform::ControlState::Normal), "戊");
  // The button carries the board's id as its title for the Disabled state; the fifth board has
  // index 4, hence 900 + 4.
  EXPECT_EQ(lastLeft->titleForState(platform::ControlState::Disabled), "904");
  EXPECT_TRUE(lastRight->isHidden());
  EXPECT_TRUE(row(table, 0, 2)->contentView()->viewWithTag(kSlotDividerTag)->isHidden());
  EXPECT_FALSE(row(table, 0, 0)->contentView()->viewWithTag(kSlotDividerTag)->isHidden());

  // The index shows the letter touched until 1.0 s after the last touch.
  EXPECT_EQ(directory->sectionForSectionIndexTitle(table, "B", 1), 1);
  // The touches come at 0 and 0.5 s. At 1.4 s the first touch's second has run out, yet the letter
  // still shows because the second touch started the wait again; at 1.51 s it is gone.
  runFor(0.5);
  directory->sectionForSectionIndexTitle(table, "A", 0);
  runFor(0.9);
  EXPECT_FALSE(directory->letterView()->isHidden());
  runFor(0.11);
  EXPECT_TRUE(directory->letterView()->isHidden());
}

// Each body arrives with status 200, so even one that cannot be parsed counts as an empty list and
// not as a failed load: the table stays visible and no reload is offered. Sections need both a
// count and a listed category, so 5 counted with 1 listed gives 1.
TEST_F(ForumListViewControllerTest, ListsThatDisagreeWithTheirCountsShowWhatIsThere) {
  struct Case {
    const char* what;
    std::string body;
    int sections;
  } cases[] = {
      {"no categories", R"({"categoryNum":"3"})", 0},
      {"no count", R"({"categories":[{"categoryName":"A","forumNum":2,"forums":[]}]})", 0},
      {"categories not a list", R"({"categoryNum":2,"categories":{"a":1}})", 0},
      {"more counted than listed", R"({"categoryNum":5,"categories":[{"categoryName":"A","forumNum":"3","forums":[{"name":"甲","id":"1"}]}]})", 1},
      {"not JSON", "<html>", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    portal().overrideRoute(kForumListByTypePath, RouteOverride{200, c.body});
    open();
    auto& table = *directory->forumTableView();
    EXPECT_EQ(table.numberOfSections(), c.sections);
    EXPECT_FALSE(table.isHidden());
    EXPECT_TRUE(directory->refresh_btn()->isHidden());
    if (c.sections == 1) {
      // Rows follow the stated count and not the boards listed: forumNum 3 makes 2 rows although
      // one board is there. The second row has no board to show, so its slot must be hidden.
      EXPECT_EQ(table.numberOfRowsInSection(0), 2);
      EXPECT_TRUE(slot(table, 0, 1, kLeftSlotTag)->isHidden());
    }
    // The directory is closed, and the closing given time to end, before the next case presents a
    // new one from the same home.
    directory->doBack();
    runFor(0.6);
  }
}

TEST_F(ForumListViewControllerTest, TabsLoadTheirListsAndLateAnswersAreDropped) {
  // The clubs answer is held while the reader goes to the local branches.
  RouteOverride held{200, directoryOf({{"A", {"迟到的"}}})};
  // The answer stalls part way until releaseHeldAnswers, which keeps the clubs request open across
  // the change of tab.
  held.holdAfterBytes = 4;
  portal().overrideRoute(kForumListByTypePath, held);
  // Presents directly instead of through open(), which would wait for a loading view that cannot
  // stop while the answer is held.
  directory = ForumListViewController::presentDirectory(*home, kDirectoryBrowse);
  runFor(0.6);
  // The request must have gone out before the tab changes, or there would be no late answer to
  // drop.
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kForumListByTypePath).size() == 1u; }));
  tapTab(kAreaTabTag);
  // The local branches are on screen straight after the tap, with no run of the loop in between.
  EXPECT_EQ(directory->listType(), 1);
  EXPECT_FALSE(directory->forumLoadingView()->isAnimating());
  auto& table = *directory->forumTableView();
  EXPECT_FALSE(table.isHidden());
  EXPECT_EQ(table.numberOfSections(), 4);
  EXPECT_EQ(slot(table, 0, 0, kLeftSlotTag)->titleForState(platform::ControlState::Normal), "北京车友会");
  releaseHeldAnswers();
  // The held answer has one category, so taking it by mistake would change the four sections to
  // one.
  runFor(1);
  EXPECT_EQ(table.numberOfSections(), 4);

  // Back to clubs and on to life: the life list asks with the version, has no index.
  portal().clearOverride(kForumListByTypePath);
  tapTab(kClubTabTag);
  ASSERT_TRUE(runUntil([&] { return !directory->forumLoadingView()->isAnimating(); }));
  EXPECT_EQ(slot(table, 0, 0, kLeftSlotTag)->titleForState(platform::ControlState::Normal), "奥迪A4L论坛");
  tapTab(kLifeTabTag);
  ASSERT_TRUE(runUntil([&] { return !directory->forumLoadingView()->isAnimating(); }));
  const auto sent = portal().requestsTo(kForumListByTypePath);
  // The three requests are the held clubs one, the clubs one sent on coming back, and the life
  // one. The local branches added none on this route.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].param("type"), "2");
  EXPECT_EQ(sent[2].param("version"), AppDelegate::getCurrentVersion());
  EXPECT_TRUE(directory->sectionIndexTitlesForTableView(table).empty());
  // The tab already shown asks nothing again.
  tapTab(kLifeTabTag);
  // Gives a wrongly sent request time to show up in the count.
  runFor(0.5);
  EXPECT_EQ(portal().requestsTo(kForumListByTypePath).size(), 3u);
}

// A status of 500 hides the table and shows the reload button. Clearing the override before the
// tap lets the second request get the portal's ordinary answer.
TEST_F(ForumListViewControllerTest, AFailedLoadOffersAReload) {
  portal().overrideRoute(kForumListByTypePath, RouteOverride{500, "down"});
  open();
  EXPECT_TRUE(directory->forumTableView()->isHidden());
  EXPECT_TRUE(TestDriver::isVisible(*directory->refresh_btn()));
  portal().clearOverride(kForumListByTypePath);
  // The network notice over the window goes first.
  runFor(2);
  TestDriver::tap(directory->refresh_btn());
  ASSERT_TRUE(runUntil([&] { return !directory->forumTableView()->isHidden(); }));
  EXPECT_TRUE(directory->refresh_btn()->isHidden());
}

TEST_F(ForumListViewControllerTest, BrowsingOpensTheBoardInsideTheDirectory) {
  open();
  auto board = slot(*directory->forumTableView(), 0, 0, kLeftSlotTag);
  ASSERT_TRUE(board);
  TestDriver::tap(board);
  runFor(0.5);
  // In browse mode the post list becomes the last child of the directory's own container, so the
  // directory stays beneath it.
  auto container = ParentViewController::containerOf(*directory);
  auto list = std::dynamic_pointer_cast<PostListViewController>(container->childViewControllers().back());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->forumId(), "12");
  EXPECT_EQ(list->forumName(), "奥迪A4L论坛");
}

TEST_F(ForumListViewControllerTest, ShortcutModeAddsANewBoardOnceAndCloses) {
  auto shortcutHome = std::make_shared<ShortcutHome>();
  // Home is replaced by a container whose screen implements ForumShortcutsScreen, and the delegate
  // is told of it, so that redraws after an added board reach the counter.
  home = makeContainer(shortcutHome);
  window->setRootViewController(home);
  delegate->setHomePageNavigationController(home);
  // In the first case the stored id is "012" under a shorter name, while the tapped board is "12".
  // It still counts as already there, so neither the leading zero nor the name makes it a new
  // board.
  struct Case {
    const char* what;
    platform::Value stored;
    bool added;
  } cases[] = {
      {"already there, written differently", platform::Value::array({platform::Value{{"forumId", "012"}, {"forumName", "奥迪"}}}), false},
      {"a new board", platform::Value::array({platform::Value{{"forumId", "15"}, {"forumName", "宝马3系论坛"}}}), true},
      {"no list yet", platform::Value(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = platform::joinPath(platform::joinPath(platform::documentsDirectory(), kShortCutDir),
                                                kShortCutBoardsFile);
    // The list is a file that outlives a case, so it is removed each time. The last case stores
    // nothing and therefore starts without a file.
    platform::removeItem(file);
    if (!c.stored.is_null()) AppDelegate::saveShortCutArr(c.stored, kShortCutTypeBoards);
    shortcutHome->reloads = 0;
    open(kDirectoryShortcut);
    TestDriver::tap(slot(*directory->forumTableView(), 0, 0, kLeftSlotTag));
    const auto list = AppDelegate::loadShortCutArrWithType(kShortCutTypeBoards);
    if (c.added) {
      ASSERT_TRUE(list);
      EXPECT_EQ(list->back(), (platform::Value{{"forumId", "12"}, {"forumName", "奥迪A4L论坛"}}));
      // The new board goes at the end: a list of one becomes a list of two, with "12" last.
      EXPECT_EQ(list->size(), platform::countOf(c.stored) + 1);
      EXPECT_EQ(noticeText(), kBoardAdded);
      EXPECT_EQ(shortcutHome->reloads, 1);
      // The record of the open directory is cleared as part of the tap itself, before the closing
      // has had time to run.
      EXPECT_EQ(delegate->modalContainers().forumListNavController(), nullptr);
      runFor(0.6);
      EXPECT_FALSE(directoryUp());
    } else {
      // A board already there leaves the list as it was, redraws nothing and keeps the directory
      // open for another choice.
      EXPECT_EQ(*list, c.stored);
      EXPECT_EQ(noticeText(), kBoardAlreadyAdded);
      EXPECT_EQ(shortcutHome->reloads, 0);
      EXPECT_TRUE(directoryUp());
      runFor(2);
      directory->doBack();
      runFor(0.6);
    }
    // Lets this case's notice go away, so that noticeText cannot read it in the next case.
    runFor(2);
  }
}

TEST_F(ForumListViewControllerTest, AShortcutListThatCannotBeWrittenKeepsTheDirectoryOpen) {
  // A folder where the list's file belongs: nothing can be written there.
  const std::string file =
      platform::joinPath(platform::joinPath(platform::documentsDirectory(), kShortCutDir), kShortCutBoardsFile);
  ASSERT_TRUE(platform::createDirectory(file));
  open(kDirectoryShortcut);
  TestDriver::tap(slot(*directory->forumTableView(), 0, 0, kLeftSlotTag));
  // Holds whether another notice or none is shown; what matters is that success is not announced.
  EXPECT_NE(noticeText(), kBoardAdded);
  runFor(0.6);
  EXPECT_TRUE(directoryUp());
  // The record of the open directory is kept too, whereas a successful save clears it at the tap.
  EXPECT_NE(delegate->modalContainers().forumListNavController(), nullptr);
}

// Runs on the application's own board list, since no list is stored. "ADA4" and "ada4" find the
// same board, so case does not matter.
TEST_F(ForumListViewControllerTest, SearchFindsBoardsByNameInitialsAndPinyinInListOrder) {
  open();
  struct Case {
    const char* needle;
    std::vector<std::string> found;
  } cases[] = {
      {"ADA4", {"奥迪A4L论坛"}},
      {"ada4", {"奥迪A4L论坛"}},
      {"aodi", {"奥迪A4L论坛"}},
      {"车友会", {"北京车友会", "上海车友会", "广州车友会", "成都车友会"}},
      // In every board's initials, pinyin or name: listed once each, in list order.
      {"lt", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needle);
    search(c.needle);
    // The empty list beside "lt" is not compared. The check is for 20 results with the first board
    // of the list in front, which would fail if a board matching in several ways were listed more
    // than once.
    if (std::string(c.needle) == "lt") {
      EXPECT_EQ(resultNames().size(), 20u);
      EXPECT_EQ(resultNames().front(), "奥迪A4L论坛");
      continue;
    }
    EXPECT_EQ(resultNames(), c.found);
  }
  // Empty text: no results, the directory uncovered, the microphone back.
  EXPECT_TRUE(directory->searchTableView()->isHidden() ||
              directory->searchTableView()->numberOfRowsInSection(0) == 0);
  EXPECT_FALSE(directory->audioBtn()->isHidden());
  EXPECT_TRUE(directory->del()->isHidden());

  search("车友会");
  auto& results = *directory->searchTableView();
  // Search results use the same layout of two boards a row, so four boards make 2 rows.
  EXPECT_EQ(results.numberOfRowsInSection(0), 2);
  EXPECT_FALSE(results.isHidden());
  // The controller answers for both tables with the same method, and the results table gets no
  // index.
  EXPECT_TRUE(directory->sectionIndexTitlesForTableView(results).empty());
  EXPECT_FALSE(directory->del()->isHidden());
  EXPECT_TRUE(directory->audioBtn()->isHidden());
}

// A list stored in the documents folder takes the place of the application's own. Its entries use
// their own keys, fname and fid, where the portal's answer uses name and id.
TEST_F(ForumListViewControllerTest, SearchReadsTheKeptBoardListFirst) {
  const std::string folder = platform::joinPath(platform::documentsDirectory(), kForumListDir);
  platform::createDirectory(folder);
  platform::Value boards = platform::Value::array();
  for (int i = 0; i < 5; ++i)
    boards.push_back(platform::Value{{"fname", "测试板" + std::to_string(i)}, {"fid", std::to_string(70 + i)},
                                     {"fCap", "csb"}, {"fPinYin", "CESHIBAN"}});
  platform::writePlistFile(platform::joinPath(folder, kForumListFile), platform::Value{{kForumListArrayKey, boards}});
  open();
  // The stored pinyin is "CESHIBAN", so the match ignores case and needs only part of it.
  search("ceshi");
  EXPECT_EQ(resultNames().size(), 5u);
  auto& results = *directory->searchTableView();
  // Five boards make 3 rows, and the last row holds only the board with id 70 + 4 in its left
  // slot.
  EXPECT_EQ(results.numberOfRowsInSection(0), 3);
  EXPECT_TRUE(slot(results, 0, 2, kRightSlotTag)->isHidden());
  auto last = slot(results, 0, 2, kLeftSlotTag);
  EXPECT_EQ(last->titleForState(platform::ControlState::Disabled), "74");
  // A board tapped among the results opens its post list in the directory's container, just as one
  // tapped in the directory does.
  TestDriver::tap(last);
  runFor(0.5);
  auto container = ParentViewController::containerOf(*directory);
  auto list = std::dynamic_pointer_cast<PostListViewController>(container->childViewControllers().back());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->forumId(), "74");
}

// The list is read on a worker as the directory opens. A key typed before it
// arrives, one typed after, and one typed after the stored list was replaced
// all answer as if the list were read at that key, and none reads the list on
// the main loop: an early key is searched as the list arrives, a key after a
// replacement as the new file's read arrives. So does the application's own
// list when none is stored.
TEST_F(ForumListViewControllerTest, TheBoardListReadOnOpeningAnswersAsOneReadAtTheKey) {
  const std::string folder = platform::joinPath(platform::documentsDirectory(), kForumListDir);
  const std::string file = platform::joinPath(folder, kForumListFile);
  platform::createDirectory(folder);
  // Writes a list of the given number of boards, replacing the file if there is one. The pinyin is
  // the same whatever the name, so "ceshi" finds the old and the new list alike and only the names
  // tell them apart.
  auto store = [&](const std::string& name, int count) {
    platform::Value boards = platform::Value::array();
    for (int i = 0; i < count; ++i)
      boards.push_back(platform::Value{{"fname", name + std::to_string(i)}, {"fid", std::to_string(70 + i)},
                                       {"fCap", "csb"}, {"fPinYin", "CESHIBAN"}});
    ASSERT_TRUE(platform::writePlistFile(file, platform::Value{{kForumListArrayKey, boards}}));
  };
  // Runs the main loop until the worker's read has been delivered, as the checks after each call
  // show.
  auto settle = [] { ASSERT_TRUE(platform::RunLoop::main().settle()); };
  const struct {
    const char* name;
    bool stored;
    const char* text;
  } cases[] = {{"stored", true, "ceshi"}, {"the application's own", false, "车友会"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::removeItem(file);
    if (c.stored) store("测试板", 5);

    // Before the list arrives: the key waits for it, and is searched as it arrives.
    directory = ForumListViewController::presentDirectory(*home, kDirectoryBrowse);
    // The read has only just begun, so no list is ready to be taken yet.
    EXPECT_FALSE(directory->boardListWaiting());
    // Two keys are typed before the list arrives. Only the latest text is searched then, as the
    // results must equal those of a later search for that text alone.
    search("x");
    search(c.text);
    EXPECT_TRUE(directory->keyWaitsForBoardList());
    EXPECT_TRUE(resultNames().empty());
    EXPECT_FALSE(directory->del()->isHidden()) << "the field shows its text at once";
    settle();
    EXPECT_FALSE(directory->keyWaitsForBoardList());
    // The waiting key took the list as it arrived, so nothing is left to be taken.
    EXPECT_FALSE(directory->boardListWaiting());
    const auto atTheKey = resultNames();
    // Guards the comparisons below, which two empty results would also satisfy.
    EXPECT_FALSE(atTheKey.empty());
    search(c.text);
    EXPECT_EQ(resultNames(), atTheKey);
    // The first call clears the search and the second closes the directory, so both are needed
    // before the next one is presented.
    directory->doBack();
    directory->doBack();
    settle();

    // After it arrived: taken at the first key.
    directory = ForumListViewController::presentDirectory(*home, kDirectoryBrowse);
    settle();
    // With no key typed, the arrived list is held until the first search takes it.
    EXPECT_TRUE(directory->boardListWaiting());
    search(c.text);
    EXPECT_FALSE(directory->boardListWaiting());
    EXPECT_EQ(resultNames(), atTheKey);
    directory->doBack();
    directory->doBack();
    settle();
  }

  // The stored list replaced after it was read: the new one answers.
  directory = ForumListViewController::presentDirectory(*home, kDirectoryBrowse);
  settle();
  ASSERT_TRUE(directory->boardListWaiting());
  // The list already read is now out of date, so the next key must wait for a new read and not be
  // answered from it.
  store("新板", 3);
  search("ceshi");
  EXPECT_TRUE(directory->keyWaitsForBoardList());
  settle();
  // Three new names show that the new file answered; the old list would have given five.
  EXPECT_EQ(resultNames(), (std::vector<std::string>{"新板0", "新板1", "新板2"}));

  // A key typed before the list arrives and then cleared: the list arriving
  // searches nothing.
  directory->doBack();
  directory->doBack();
  directory = ForumListViewController::presentDirectory(*home, kDirectoryBrowse);
  search("ceshi");
  search("");
  // Clearing the field also withdraws the waiting key, so the list finds nothing to search when it
  // arrives.
  EXPECT_FALSE(directory->keyWaitsForBoardList());
  settle();
  EXPECT_TRUE(resultNames().empty());
  EXPECT_TRUE(directory->del()->isHidden());

  // A directory closed before its list arrives takes nothing.
  directory->doBack();
  directory->doBack();
  directory = ForumListViewController::presentDirectory(*home, kDirectoryBrowse);
  // Watches the controller without owning it. Once the test's pointer is reset and the closing has
  // finished, it must expire, which fails if the pending read still holds the controller.
  std::weak_ptr<ForumListViewController> closed = directory;
  directory->doBack();
  directory.reset();
  settle();
  runFor(0.6);
  EXPECT_TRUE(closed.expired());
}

// Each cancel undoes one layer. The first lowers the keyboard and keeps the text's four results,
// the second empties both the results and the field, and the third closes the directory.
TEST_F(ForumListViewControllerTest, CancelLowersTheKeyboardThenClearsTheSearchThenCloses) {
  open();
  directory->displayKeyorad();
  runFor(0.3);
  EXPECT_FALSE(directory->imgBgView()->isHidden());
  search("车友会");
  directory->doBack();
  EXPECT_FALSE(directory->inputtextField()->isFirstResponder());
  EXPECT_EQ(directory->searchArr().size(), 4u);
  // The view behind the keyboard is checked after 0.3 s, the same time it is given to appear.
  runFor(0.3);
  EXPECT_TRUE(directory->imgBgView()->isHidden());
  directory->doBack();
  EXPECT_TRUE(directory->searchArr().empty());
  EXPECT_EQ(directory->inputtextField()->text(), "");
  EXPECT_TRUE(directoryUp());
  directory->doBack();
  // The record is cleared at once, while the directory itself is only expected to be gone after
  // 0.6 s.
  EXPECT_EQ(delegate->modalContainers().forumListNavController(), nullptr);
  runFor(0.6);
  EXPECT_FALSE(directoryUp());
}

TEST_F(ForumListViewControllerTest, VoiceResultsAreAppendedAndSearched) {
  open();
  // Sets the text without searching, so the spoken words have something to be appended to.
  directory->inputtextField()->setText("北京");
  TestDriver::tap(directory->audioBtn());
  ASSERT_TRUE(directory->voiceLayer());
  EXPECT_EQ(directory->voiceLayer()->superview(), directory->view());
  // A level of 50 gives the full height and -3 gives 0, so a level below zero cannot make the
  // bar's height negative.
  directory->onVolumeChanged(50);
  EXPECT_DOUBLE_EQ(directory->volueView()->frame().height(), kMaxVoiceVolume);
  directory->onVolumeChanged(-3);
  EXPECT_DOUBLE_EQ(directory->volueView()->frame().height(), 0);
  // The words are the keys of each object and are joined in their order; the numbers beside them
  // do not reach the text. "北京" with "车" and "友" gives "北京车友".
  directory->onResults(platform::Value::array({platform::Value{{"车", 90}, {"友", 80}}}), true);
  EXPECT_EQ(directory->inputtextField()->text(), "北京车友");
  // Puts the text back, or the next phrase would be added after "北京车友".
  directory->inputtextField()->setText("北京");
  // This phrase comes through the recognizer and not by a direct call, so it covers the whole
  // path: the text is appended, the voice layer removed and the search run.
  ASSERT_TRUE(SpeechRecognizer::deliverPhrase("车友会"));
  runFor(0.5);
  EXPECT_EQ(directory->inputtextField()->text(), "北京车友会");
  EXPECT_EQ(directory->voiceLayer()->superview(), nullptr);
  // "车友会" alone would match four boards; the text that was there before the phrase narrows them to
  // one.
  EXPECT_EQ(resultNames(), std::vector<std::string>{"北京车友会"});

  // A recognizer that cannot start says so; the layer stays until closed.
  SpeechRecognizer::setStartRefused(true);
  directory->entryAudioSearch();
  EXPECT_EQ(noticeText(), kSpeechStartFailed);
  EXPECT_TRUE(directory->voiceLayer()->superview());
  // After a refused start no result will arrive to remove the layer, so it has to be closed
  // explicitly.
  directory->exitAudioSearch();
  EXPECT_EQ(directory->voiceLayer()->superview(), nullptr);
}

}  // namespace
}  // namespace vorn
