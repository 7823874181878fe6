// The forum and car shortcut tiles: their layout by the stored lists, a tap,
// the delete question, and pinning a board or a series through the add buttons.
#include <gtest/gtest.h>

#include "cars/series/CarSeriesViewController.h"
#include "cars/series/CarViewController.h"
#include "core/AppDelegateNetwork.h"
#include "core/StartupKeys.h"
#include "forum/boards/ForumListViewController.h"
#include "forum/boards/PostListViewController.h"
#include "home/HomeFixture.h"
#include "home/ShortCutView.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "ui/PlainChoiceList.h"

namespace vorn {
namespace {

using platform::TestDriver;

// Boards and series are records of the same shape, a name and an id, under different keys. The
// tests store them in two separate lists, told apart by the shortcut type.
platform::Value board(const std::string& id, const std::string& name) {
  return platform::Value{{kShortCutForumNameKey, name}, {kShortCutForumIdKey, id}};
}
platform::Value series(const std::string& id, const std::string& name) {
  return platform::Value{{kShortCutSeriesNameKey, name}, {kShortCutSeriesIdKey, id}};
}

// Tiles are found by tag within their band: 501 and 502 on the forum band (type 3), 601 and 602 on
// the car band (type 2). The forum band's dotted line has tag 503. Tests store a list before
// open(), because the tiles are built from what is stored then.
class ShortCutTilesTest : public test::HomeTest {
 protected:
  std::shared_ptr<platform::View> tagged(int bandType, int tag) { return band(bandType).viewWithTag(tag); }
  // Gives null both when the tag is not there and when another kind of view carries it, so one
  // check covers a place without a tile.
  std::shared_ptr<ShortCutView> tile(int bandType, int tag) {
    return std::dynamic_pointer_cast<ShortCutView>(tagged(bandType, tag));
  }
  // A list that was never saved comes back as a null value, so callers can compare without
  // unwrapping an optional.
  static platform::Value stored(int type) {
    return AppDelegate::loadShortCutArrWithType(type).value_or(platform::Value());
  }
  void longPress(const std::shared_ptr<platform::View>& view) {
    TestDriver::longPress(view, 1.0);
    settle();
  }
};

// Two places of 69 points end at the band's right edge: 182 + 69 = 251 and 251 + 69 = 320. The add
// button uses the second place, so it has room only while fewer than two tiles are stored.
TEST_F(ShortCutTilesTest, TilesDottedLineAndAddButtonFollowTheStoredList) {
  struct Case {
    std::vector<platform::Value> records;
    std::vector<double> tileXs;
    bool dottedLine, addShown;
  };
  const Case cases[] = {
      {{}, {}, false, true},
      {{board("12", "奥迪A4L论坛")}, {182}, true, true},
      {{board("12", "奥迪A4L论坛"), board("15", "宝马3系论坛")}, {182, 251}, true, false},
      // A longer list written elsewhere: its first two, nothing drawn past the band.
      {{board("12", "奥迪A4L论坛"), board("15", "宝马3系论坛"), board("16", "奔驰C级论坛")}, {182, 251}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records.size());
    // Built by appending, so that a single record is still stored as a list of one.
    platform::Value list = platform::array();
    for (const auto& r : c.records) list.push_back(r);
    // The empty case saves nothing at all, so it tests a home screen that has no stored list.
    if (!c.records.empty()) AppDelegate::saveShortCutArr(list, kShortCutTypeBoards);
    open();
    for (std::size_t i = 0; i < 2; ++i) {
      auto t = tile(3, 501 + static_cast<int>(i));
      if (i < c.tileXs.size()) {
        ASSERT_TRUE(t);
        EXPECT_EQ(t->frame(), (platform::Rect{c.tileXs[i], 0, 69, 51}));
        EXPECT_EQ(t->shortLbl()->text(), platform::plainTextOf(c.records[i], kShortCutForumNameKey));
      } else {
        EXPECT_FALSE(t);
      }
    }
    // Counts by class across the whole band. A third tile would escape the lookups by tag above,
    // which ask for 501 and 502 alone.
    int tiles = 0;
    for (const auto& v : band(3).subviews()) tiles += std::dynamic_pointer_cast<ShortCutView>(v) != nullptr;
    EXPECT_EQ(tiles, static_cast<int>(c.tileXs.size()));
    auto line = tagged(3, 503);
    EXPECT_EQ(static_cast<bool>(line), c.dottedLine);
    if (line) {
      // The line fills the point just before the second place, 250 to 251, and is centred in the
      // band: 14 above, 23 of line, 14 below.
      EXPECT_EQ(line->frame(), (platform::Rect{250, 14, 1, 23}));
    }
    // Made only while a place is free; hidden once both are taken.
    const auto& add = home->addForumBtn();
    // The button may be null or hidden when no place is free, and both count as not shown.
    EXPECT_EQ(add && !add->isHidden(), c.addShown);
    if (add) {
      EXPECT_EQ(add->frame(), (platform::Rect{251, 0, 69, 51}));
    }
    TearDown();
    SetUp();
  }
}

// The same tile is pressed twice, first to cancel and then to confirm. The cancel must leave the
// stored list and both tiles as they were, or the second half would start from the wrong state.
TEST_F(ShortCutTilesTest, ConfirmingTheDeleteQuestionRemovesTheTileAndCancellingKeepsIt) {
  AppDelegate::saveShortCutArr(platform::Value{series("3001", "沃恩轿跑"), series("3002", "沃恩旅行")},
                               kShortCutTypeSeries);
  open();
  EXPECT_FALSE(home->addCarBtn()) << "no place free";

  longPress(tile(2, 601));
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_.back(), "删除此快捷方式");
  EXPECT_TRUE(platform::tapSystemNoticeButton("取消"));
  settle();
  EXPECT_EQ(stored(kShortCutTypeSeries).size(), 2u);
  EXPECT_TRUE(tile(2, 602));

  longPress(tile(2, 601));
  ASSERT_EQ(dialogs_.size(), 2u) << "one question per press";
  EXPECT_TRUE(platform::tapSystemNoticeButton("确定"));
  settle();
  // The remaining series moves into the first place: 3002 was tile 602 and is now tile 601 at x =
  // 182, with nothing left at 602.
  EXPECT_EQ(stored(kShortCutTypeSeries), (platform::Value{series("3002", "沃恩旅行")}));
  auto left = tile(2, 601);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->frame().x(), 182);
  EXPECT_EQ(left->shortLbl()->text(), "沃恩旅行");
  EXPECT_FALSE(tile(2, 602));
  // This button was null at the start because both places were taken; the deletion has to create
  // it, not just unhide it.
  ASSERT_TRUE(home->addCarBtn());
  EXPECT_FALSE(home->addCarBtn()->isHidden());
}

TEST_F(ShortCutTilesTest, ATapOpensTheBoardOrSeriesWithoutOpeningASection) {
  AppDelegate::saveShortCutArr(platform::Value{board("12", "奥迪A4L论坛")}, kShortCutTypeBoards);
  AppDelegate::saveShortCutArr(platform::Value{series("3001", "沃恩轿跑")}, kShortCutTypeSeries);
  open();
  tap(tile(3, 501));
  auto list = std::dynamic_pointer_cast<PostListViewController>(top());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->forumName(), "奥迪A4L论坛");
  EXPECT_EQ(list->forumId(), "12");
  // A shortcut adds a screen to the container as a section does, yet expand stays false. The home
  // screen must not take it for an open section.
  EXPECT_FALSE(home->expand());
  EXPECT_EQ(events().back(), "shouyekuaijiefangshi");
  // Popped through the container itself, so that the second tap below starts from the home screen
  // again.
  container->popChildViewController();
  settle();

  tap(tile(2, 601));
  auto page = std::dynamic_pointer_cast<CarSeriesViewController>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->seriesID(), "3001");
  EXPECT_EQ(page->seriesName(), "沃恩轿跑");
  EXPECT_FALSE(home->expand());
}

TEST_F(ShortCutTilesTest, TheForumAddButtonOpensTheDirectoryToAddABoard) {
  // The directory screen reads its boards from this file, so the folder and the list have to exist
  // before it opens. The folder comes first, since the write needs it.
  const std::string folder = platform::joinPath(platform::documentsDirectory(), kForumListDir);
  ASSERT_TRUE(platform::createDirectory(folder));
  platform::Value boards = platform::array();
  boards.push_back(platform::Value{{"fid", "12"}, {"fname", "奥迪A4L论坛"}});
  boards.push_back(platform::Value{{"fid", "15"}, {"fname", "宝马3系论坛"}});
  ASSERT_TRUE(platform::writePlistFile(platform::joinPath(folder, kForumListFile),
                                       platform::Value{{kForumListArrayKey, boards}}));
  // One board is pinned in advance, so the add button exists at opening and the board added later
  // must land in the second place, tag 502.
  AppDelegate::saveShortCutArr(platform::Value{board("15", "宝马3系论坛")}, kShortCutTypeBoards);
  open();

  // Uses EXPECT and a null result because gtest's ASSERT macros return void and cannot stand in a
  // lambda that returns a value. The caller asserts on the pointer instead.
  auto openDirectory = [&] {
    tap(home->addForumBtn());
    auto modal = delegate().modalContainers().forumListNavController();
    EXPECT_TRUE(modal);
    return modal ? std::dynamic_pointer_cast<ForumListViewController>(modal->childViewControllers().front()) : nullptr;
  };
  auto directory = openDirectory();
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->entryType(), kDirectoryShortcut);
  ASSERT_TRUE(runUntil([&] { return !directory->forumLoadingView()->isAnimating(); }));

  // The board taken from the directory joins the band at once and the directory closes.
  auto& table = *directory->forumTableView();
  // The rows have to be laid out before a cell can be asked for.
  table.layoutIfNeeded();
  auto first = table.cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(first);
  auto slot = std::dynamic_pointer_cast<platform::Button>(first->contentView()->viewWithTag(kLeftSlotTag));
  ASSERT_TRUE(slot);
  // Makes sure that the slot holds the board not yet pinned. Tapping 宝马3系论坛, which is already
  // stored, would test something else.
  ASSERT_EQ(slot->titleForState(platform::ControlState::Normal), "奥迪A4L论坛");
  tap(slot);
  runFor(0.6);
  EXPECT_EQ(delegate().modalContainers().forumListNavController(), nullptr);
  EXPECT_EQ(stored(kShortCutTypeBoards).size(), 2u);
  auto added = tile(3, 502);
  ASSERT_TRUE(added);
  EXPECT_EQ(added->shortLbl()->text(), "奥迪A4L论坛");
  // Hidden and not null: the button was made at opening, when one place was still free.
  EXPECT_TRUE(home->addForumBtn()->isHidden());
}

// The car screen is opened in a special mode for picking a shortcut: currentEntryBrandType is 2
// while it is up and 0 after the choice. A series already pinned is refused, which leaves the
// screen open and the list at one entry.
TEST_F(ShortCutTilesTest, TheCarAddButtonPinsAChosenSeriesAndPops) {
  open();
  tap(home->addCarBtn());
  auto cars = std::dynamic_pointer_cast<CarViewController>(top());
  ASSERT_TRUE(cars);
  EXPECT_EQ(delegate().carSection().currentEntryBrandType(), 2);
  EXPECT_FALSE(home->expand());
  // The series arrive after the screen does, so choosing index 0 has to wait until the list has
  // something in it.
  ASSERT_TRUE(runUntil([&] { return !cars->series().empty(); }));
  // A copy, because the screen is popped by the choice and the values are compared afterwards.
  const auto chosen = cars->series().front();
  cars->chooseSeries(0);
  settle();
  EXPECT_EQ(stored(kShortCutTypeSeries), (platform::Value{series(chosen.seriesId, chosen.seriesName)}));
  EXPECT_EQ(notices_.back(), "添加成功，长按可以删除");
  EXPECT_EQ(delegate().carSection().currentEntryBrandType(), 0);
  EXPECT_EQ(container->childViewControllers().size(), 1u);
  ASSERT_TRUE(tile(2, 601));
  EXPECT_EQ(tile(2, 601)->shortLbl()->text(), chosen.seriesName);

  // The same series again (once the notice has gone): refused, and the car screen stays.
  runFor(2);
  tap(home->addCarBtn());
  cars = std::dynamic_pointer_cast<CarViewController>(top());
  ASSERT_TRUE(cars);
  // The second visit is a new screen with its own loading. Its first series is the one pinned
  // before, which makes the choice a duplicate.
  ASSERT_TRUE(runUntil([&] { return !cars->series().empty(); }));
  delegate().hudWasHidden();
  cars->chooseSeries(0);
  settle();
  EXPECT_EQ(notices_.back(), "此车已经添加到首页了");
  EXPECT_EQ(top(), cars);
  EXPECT_EQ(stored(kShortCutTypeSeries).size(), 1u);
}

}  // namespace
}  // namespace vorn
