/*
 * Drives the brand list's folder step by step and checks its geometry, its contents and what a tap
 * on a series leads to. A bare table of equal rows tests opening and closing alone; the other
 * tests build a brand record, load its series list into the window and tap rows there, or build
 * single rows of brand logos. What a series tap does hangs on the car section's current entry
 * type, which the tests set before tapping. Results are read from the navigation stack, the
 * recent-series file, the stored shortcuts, the collected notices and the analytics events.
 * Animations finish only as `runFor` moves time on, so checks placed before and after it look at
 * different moments.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CompareSeriesViewController.h"
#include "cars/series/CarSeriesViewController.h"
#include "cars/series/CarShortCuts.h"
#include "cars/series/CarStroe.h"
#include "cars/series/CarStroeCell.h"
#include "cars/series/CarStroeTableView.h"
#include "cars/series/FolderCoverView.h"
#include "cars/series/RecentSeriesHistory.h"
#include "cars/series/SubCarSeriesrCell.h"
#include "cars/series/SubCarViewController.h"
#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/NavigationFixture.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemNotice.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewScreenshot.h"

namespace vorn {
namespace {

using platform::Value;
using FolderDriver = platform::TestDriver;

Value series(const Value& id, const std::string& name, const std::string& price = "11.99-16.19万") {
  return Value{{kSeriesIDKey, id}, {kSeriesNameKey, name}, {kSeriesPriceKey, price},
               {kSeriesIconKey, "http://127.0.0.1:9/logo.png"}};
}

// A brand whose sub-brands hold the given numbers of series (ids from 100).
std::shared_ptr<CarStroe> brandWith(const std::vector<int>& counts, const std::string& name = "大众",
                                    const std::vector<std::string>& prices = {}) {
  Value subBrands = platform::array();
  // Ids run on across the sub-brands and do not restart: counts {2, 2} give 100 and 101, then 102
  // and 103. The tests rely on this when they expect id 101 for the second row.
  int id = 100;
  for (std::size_t s = 0; s < counts.size(); ++s) {
    Value list = platform::array();
    for (int i = 0; i < counts[s]; ++i, ++id) {
      // Prices are matched by position over the whole brand, so `prices[id - 100]` belongs to the
      // series with that id. A list shorter than the number of series is fine: the rest take the
      // default price.
      const std::string price = static_cast<std::size_t>(id - 100) < prices.size() ? prices[id - 100] : "9.99万";
      list.push_back(series(id, "车系" + std::to_string(id), price));
    }
    subBrands.push_back(Value{{kSubBrandIDKey, std::to_string(s)}, {kSubBrandNameKey, "子品牌" + std::to_string(s)},
                              {kSeriesListKey, list}});
  }
  return CarStroe::initWithAttributes(Value{{kBrandIDKey, 0}, {kBrandNameKey, name}, {kSubBrandListKey, subBrands}});
}

// Rows of brand tiles, 104 points each, and nothing else.
class TileRows : public platform::TableViewDataSource, public platform::TableViewDelegate {
 public:
  int numberOfRowsInSection(platform::TableView&, int) override { return 20; }
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&,
                                                                 const platform::IndexPath&) override {
    auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, "row");
    cell->setBackgroundColor(platform::Color::rgb255(236, 236, 236));
    return cell;
  }
  double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 104; }
  // With no header height, row r ends at exactly 104 * (r + 1) in the table's content. The
  // placement cases compute their split lines from this.
  double heightForHeaderInSection(platform::TableView&, int) override { return 0; }
};

class BrandFolderTest : public test::NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    platform::resetSystemNotices();
    // The listener captures the fixture, so `TearDown` resets the notices before the fixture goes
    // away. Only HUD notices are kept; other kinds would upset the exact comparison in the
    // shortcut test.
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) {
      if (notice.kind == platform::kNoticeKindHud) notices.push_back(notice.title);
    });
    platform::NotificationCenter::defaultCenter().addObserver(this, kRemoveCarHistory,
                                                              [this](const platform::Notification&) { ++removals; });
  }
  void TearDown() override {
    platform::resetSystemNotices();
    platform::Screen::mainScreen().reset();
    NavigationTest::TearDown();
  }

  // The brand's folder content, its view loaded and placed in the window.
  std::shared_ptr<SubCarViewController> folderOf(const std::shared_ptr<CarStroe>& brand, int flag) {
    auto content = SubCarViewController::initWithSubCarBrandInfo(brand, flag);
    // Only the origin and width are imposed. The height is the one the controller chose for its
    // rows, which the height test reads back later. The window is handed just the view, so the
    // caller holds on to the returned controller for as long as its rows are to respond.
    content->view()->setFrame({0, 0, 320, content->view()->frame().height()});
    window->addSubview(content->view());
    content->view()->layoutIfNeeded();
    return content;
  }
  static std::shared_ptr<SubCarSeriesrCell> rowAt(SubCarViewController& content, int section, int row) {
    auto& table = *content.tableView();
    // The row is brought to the top without animation, so the layout that follows already works at
    // the final offset and the cell exists when it is asked for. The result is null when there is
    // no such cell, and a cell fetched earlier may be reused once another row is scrolled to.
    table.scrollToRowAtIndexPath(platform::IndexPath::forRow(row, section), platform::TableViewScrollPosition::Top,
                                 false);
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<SubCarSeriesrCell>(table.cellForRowAtIndexPath(platform::IndexPath::forRow(row, section)));
  }
  static std::vector<std::string> storedIds() {
    std::vector<std::string> ids;
    auto stored = platform::readPlistFile(recentSeriesPath());
    // No file reads as an empty history. Ids are turned into text, so 12 and "12" compare equal in
    // the expectations, whichever way they were written.
    if (!stored) return ids;
    for (const Value& entry : platform::valueFor(*stored, kSeriesListKey))
      ids.push_back(platform::plainTextOf(entry, kSeriesIDKey));
    return ids;
  }
  static void storeHistory(const std::vector<Value>& ids) {
    Value list = platform::array();
    for (const Value& id : ids) list.push_back(series(id, "旧车系"));
    // A failing assertion leaves only this helper: the test is marked as failed, but its caller
    // carries on with the next statement.
    ASSERT_TRUE(platform::writePlistFile(recentSeriesPath(),
                                         Value{{kSubBrandIDKey, "0"}, {kSubBrandNameKey, kRecentSeriesBrandName},
                                               {kSeriesListKey, list}}));
  }

  std::vector<std::string> notices;
  int removals = 0;
};

// ---- Folder-opening table ------------------------------------------------------

struct Placement {
  const char* name;
  double screenHeight;
  double scrolledTo;
  int row;
  double contentHeight;
  // The extra scroll that opening adds on top of `scrolledTo`; it is non-zero only when the tapped
  // row ends below the visible part.
  double offsetY;
  // Measured in the table's scrolled content, not on the screen, so it compares directly with the
  // split line.
  double contentTop;
};

// Take row 4 on the tall screen: it ends at 520 while the visible part ends at 478, so opening
// scrolls by 42 and the content's bottom lands on 520. On the short screen scrolled to 20, row 2
// ends at 312 and the visible part at 410, which leaves 98 points: content of 230 ends 90 below
// the split line at 402, content of 163 ends 2 below it at 314. In the second case, 239 is half of
// 478.
TEST_F(BrandFolderTest, FolderPlacesItsContentByTheRoomAroundTheTappedRow) {
  // The table starts 90 points down the screen: 478 points tall on a 568-point
  // screen, 390 on a 480-point one. Rows are 104 points; the split line lies
  // at the tapped row's bottom.
  const Placement cases[] = {
      {"first row: content hangs from the split line", 568, 0, 0, 163, 0, 104},
      {"middle, short content: halfway down the view", 568, 0, 2, 163, 0, 239},
      {"middle, tall content: near the view's top", 568, 0, 2, 274, 0, 113},
      {"little room below on the tall screen: bottom 2 below", 568, 0, 3, 163, 0, 418 - 163},
      {"row bottom on the visible bottom: opens upward", 568, 146, 5, 163, 0, 624 - 163},
      {"row partly below: scrolls it into view, opens upward", 568, 0, 4, 163, 42, 520 - 163},
      {"short screen, room 98 and tall content: drops 90", 480, 20, 2, 230, 0, 402 - 230},
      {"short screen, room 98 and short content: bottom 2 below", 480, 20, 2, 163, 0, 314 - 163},
      {"short screen, room 182 and tall content: near the top", 480, 0, 1, 230, 0, 113},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Screen::mainScreen().setHeight(c.screenHeight);
    auto rows = std::make_shared<TileRows>();
    auto table = CarStroeTableView::create({0, 90, 320, c.screenHeight - 90});
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    // Scrolling and layout come before the opening, because the room around the row is judged from
    // where the rows stand at that moment.
    table->setContentOffset({0, c.scrolledTo});
    table->layoutIfNeeded();
    auto tile = platform::View::create({232, 0, 76, 96});
    auto content = platform::View::create({0, 0, 320, c.contentHeight});
    int completions = 0;
    // The triangle follows this column number: 38 + 3 * 76 = 266. It does not follow the tile's
    // frame, as the next test shows by passing an equally placed tile for three different columns.
    table->setPositiontye(3);
    table->openFolderAtIndexPath(platform::IndexPath::forRow(c.row, 0), content, tile, {}, {},
                                 [&] { ++completions; });

    // No time has passed since the opening, so these frames are the end positions, set at once
    // while the sliding is still to run. The strip's bottom lies one point inside the content, and
    // the upper piece ends where the strip begins.
    EXPECT_DOUBLE_EQ(table->offsetY(), c.offsetY);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, c.scrolledTo + c.offsetY);
    EXPECT_DOUBLE_EQ(content->frame().y(), c.contentTop);
    EXPECT_DOUBLE_EQ(bottom(*table->bg_view()), c.contentTop + 1);
    EXPECT_DOUBLE_EQ(table->triangle()->frame().x(), 266);
    const double split = c.row * 104.0 + 104;
    EXPECT_DOUBLE_EQ(top(*table->bottom()), c.contentTop + c.contentHeight);
    EXPECT_DOUBLE_EQ(bottom(*table->top()), top(*table->bg_view()));
    // The pieces' own picture slices meet at the split line.
    EXPECT_DOUBLE_EQ(table->top()->position().y, split);

    runFor(kFolderSeconds + 0.01);
    table->performClose();
    // The scroll offset is back as soon as closing starts, before its animation has run. The
    // content and the pieces are gone only after the time that follows.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, c.scrolledTo);
    runFor(kFolderSeconds + 0.01);
    EXPECT_EQ(completions, 2);  // once for each piece's animation
    EXPECT_EQ(content->superview(), nullptr);
    EXPECT_EQ(table->top(), nullptr);
    table->removeFromSuperview();
  }
}

// One content view serves all three rounds, which works only if each close takes it out of the
// table again. The completion count grows by two a round, to 2, 4 and 6; a second close started by
// the second tap would push it higher.
TEST_F(BrandFolderTest, TwoTapsOnAPieceCloseTheFolderOnce) {
  auto rows = std::make_shared<TileRows>();
  auto table = CarStroeTableView::create({0, 90, 320, 478});
  table->setDataSource(rows);
  table->setDelegate(rows);
  window->addSubview(table);
  table->layoutIfNeeded();
  auto content = platform::View::create({0, 0, 320, 163});
  int completions = 0;
  const int columns[] = {0, 1, 2};
  const double triangleX[] = {38, 114, 190};
  for (int i = 0; i < 3; ++i) {
    table->setPositiontye(columns[i]);
    table->openFolderAtIndexPath(platform::IndexPath::forRow(0, 0), content, platform::View::create({4, 0, 76, 96}),
                                 {}, {}, [&] { ++completions; });
    EXPECT_DOUBLE_EQ(table->triangle()->frame().x(), triangleX[i]);
    // The first tap comes while the pieces still slide apart.
    runFor(0.2);
    // The first tap starts the close and the second arrives while it is under way. It must change
    // nothing, so the table still reports that it is closing.
    FolderDriver::tap(table->bottom());
    FolderDriver::tap(table->top());
    EXPECT_TRUE(table->closing());
    runFor(kFolderSeconds + 0.01);
    EXPECT_EQ(completions, 2 * (i + 1));
    EXPECT_EQ(table->subviews().end(),
              std::find(table->subviews().begin(), table->subviews().end(), content));
  }
}

// ---- Series list of a brand ------------------------------------------------------

struct HeightCase {
  const char* name;
  std::vector<int> counts;
  // The recent list stands 50 points taller than a brand's list with the same rows: 142 against 92
  // for one series, 213 against 163 for two.
  int flag;
  double screenHeight;
  double height;
};

// For a single sub-brand the heights grow by 71 a row from a base of 21: 92, 163, 234. Four rows
// would need 305 and are held at 274 on the tall screen and 230 on the short one. Three recent
// series would need 284 and are held at 230 likewise. Two sub-brands of two series do not follow
// this sum; they are expected at 154.
TEST_F(BrandFolderTest, FolderContentTakesTheHeightItsRowsNeed) {
  const HeightCase cases[] = {
      {"one sub-brand, one series", {1}, kSubCarBrand, 568, 92},
      {"one sub-brand, two series", {2}, kSubCarBrand, 568, 163},
      {"one sub-brand, three series", {3}, kSubCarBrand, 480, 234},
      {"one sub-brand, four series, tall screen", {4}, kSubCarBrand, 568, 274},
      {"one sub-brand, four series, short screen", {4}, kSubCarBrand, 480, 230},
      {"recent list of one", {1}, kSubCarRecentList, 568, 142},
      {"recent list of two", {2}, kSubCarRecentList, 568, 213},
      {"recent list of three", {3}, kSubCarRecentList, 480, 230},
      {"recent list of ten", {10}, kSubCarRecentList, 568, 274},
      {"two sub-brands of two", {2, 2}, kSubCarBrand, 568, 154},
      {"two sub-brands, one of three", {1, 3}, kSubCarBrand, 480, 230},
      {"three sub-brands of one", {1, 1, 1}, kSubCarBrand, 568, 274},
  };
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The screen height has to be set before the content is built, since the largest height
    // allowed depends on it and is settled while the view loads.
    platform::Screen::mainScreen().setHeight(c.screenHeight);
    auto content = folderOf(brandWith(c.counts), c.flag);
    EXPECT_DOUBLE_EQ(content->view()->frame().height(), c.height);
    // The table reaches half a point past the view that holds it.
    EXPECT_DOUBLE_EQ(content->tableView()->frame().height(), c.height + 0.5);
    content->view()->removeFromSuperview();
  }
}

TEST_F(BrandFolderTest, PriceFigureStandsBeforeItsUnit) {
  struct PriceCase {
    const char* price;
    const char* figure;
    bool unitShown;
  };
  // The figure is the text before the first 万, so "12万起万" leaves "12". A price without that
  // character is shown whole and its unit label is hidden.
  const PriceCase cases[] = {
      {"11.99-16.19万", "11.99-16.19", true},
      {"12万起万", "12", true},
      {"面议", "面议", false},
  };
  // A long figure first, so the reused rows show that no width is kept.
  std::vector<std::string> prices{"118.88-236.66万"};
  for (const PriceCase& c : cases) prices.push_back(c.price);
  auto content = folderOf(brandWith({4}, "大众", prices), kSubCarBrand);
  for (int i = 0; i < 3; ++i) {
    const PriceCase& c = cases[i];
    SCOPED_TRACE(c.price);
    // Row 0 holds the long price, so case i stands in row i + 1.
    auto row = rowAt(*content, 0, i + 1);
    ASSERT_TRUE(row);
    const auto& figure = *row->dealersOffer_lbl();
    EXPECT_EQ(figure.text(), c.figure);
    // The width is measured with the label's own font, and the unit has to start exactly where the
    // figure ends, at 129 plus that width.
    const double width = platform::TextMetrics::sizeOfText(c.figure, figure.font()).width;
    EXPECT_DOUBLE_EQ(figure.frame().x(), 129);
    EXPECT_DOUBLE_EQ(figure.frame().width(), width);
    EXPECT_EQ(!row->wanzi()->isHidden(), c.unitShown);
    if (c.unitShown) {
      EXPECT_EQ(row->wanzi()->text(), "万");
      EXPECT_DOUBLE_EQ(row->wanzi()->frame().x(), 129 + width);
    }
  }
}

TEST_F(BrandFolderTest, RankingBadgesOnlyOnTheFirstThreeHotRowsOfTheFirstSection) {
  // The brand's name is what makes it a hot list here. Five and four series give both sections a
  // fourth row, so the test sees the badges stop after row 2 as well as stay out of the second
  // section.
  auto content = folderOf(brandWith({5, 4}, kHotCarsBrandName), kSubCarBrand);
  for (int section = 0; section < 2; ++section) {
    for (int row = 0; row < 4; ++row) {
      SCOPED_TRACE("section " + std::to_string(section) + " row " + std::to_string(row));
      auto cell = rowAt(*content, section, row);
      ASSERT_TRUE(cell);
      const bool ranked = section == 0 && row < 3;
      for (int rank = 1; rank <= 3; ++rank) {
        auto badge = cell->rankingBadge(rank);
        // A badge that was never made and one that is hidden both count as not shown, because a
        // reused row may still carry a badge from its earlier place. Row 1 must show badge 2 and
        // neither of the others.
        const bool shown = badge && !badge->isHidden();
        EXPECT_EQ(shown, ranked && rank == row + 1);
        if (shown) {
          EXPECT_EQ(badge->frame().origin, (platform::Point{281, 0}));
        }
      }
    }
  }
  // An ordinary brand's rows carry none.
  auto plain = folderOf(brandWith({3}), kSubCarBrand);
  auto first = rowAt(*plain, 0, 0);
  for (int rank = 1; rank <= 3; ++rank)
    EXPECT_TRUE(!first->rankingBadge(rank) || first->rankingBadge(rank)->isHidden());
}

TEST_F(BrandFolderTest, ClearingTheRecentListAnnouncesOnlyAWrittenList) {
  storeHistory({Value(1), Value(2)});
  auto recent = CarStroe::initWithAttributes(Value{{kBrandIDKey, 0}, {kBrandNameKey, kRecentSeriesBrandName}});
  // The stored record is itself shaped like a sub-brand, so it becomes the brand's only one. It
  // can be dereferenced here because the history was written first.
  recent->setCarSubBrandList(platform::Value::array({*loadRecentSeries()}));
  auto content = folderOf(recent, kSubCarRecentList);
  content->tableView()->layoutIfNeeded();
  ASSERT_TRUE(content->removeBtn());
  EXPECT_EQ(content->removeLal()->text(), kClearRecentSeriesText);
  EXPECT_DOUBLE_EQ(content->removeBtn()->frame().height(), 45);

  // A history that cannot be replaced (a folder in its place) stays as it was.
  const std::string path = recentSeriesPath();
  const std::string aside = path + ".kept";
  // With a directory under the file's name the write cannot succeed, so the tap must not announce
  // a removal. The directory is still empty afterwards, which lets the plain `remove` delete it
  // before the real history is moved back.
  std::filesystem::rename(path, aside);
  std::filesystem::create_directory(path);
  FolderDriver::tap(content->removeBtn());
  EXPECT_EQ(removals, 0);
  std::filesystem::remove(path);
  std::filesystem::rename(aside, path);

  FolderDriver::tap(content->removeBtn());
  EXPECT_EQ(removals, 1);
  // Clearing writes an empty dictionary and leaves the file in place. Loading must treat that as
  // no history at all.
  EXPECT_EQ(platform::readPlistFile(path), platform::dictionary());
  EXPECT_FALSE(loadRecentSeries());
}

// ---- Series rows -----------------------------------------------------------------

TEST_F(BrandFolderTest, OpenedSeriesGoFirstInTheRecentList) {
  struct HistoryCase {
    const char* name;
    std::vector<Value> stored;
    Value opened;
    std::vector<std::string> after;
  };
  std::vector<Value> ten;
  std::vector<std::string> tenAfter{"500"};
  for (int i = 1; i <= 10; ++i) {
    ten.push_back(Value(i));
    // The stored order is newest first, so opening 500 on top of 1 to 10 keeps 1 to 9 and drops
    // 10, the last entry. The length stays at ten.
    if (i < 10) tenAfter.push_back(std::to_string(i));
  }
  const HistoryCase cases[] = {
      {"nothing stored", {}, Value(7), {"7"}},
      {"the same id stored as a number, opened as text", {Value(3), Value(12), Value(4)}, Value("12"),
       {"12", "3", "4"}},
      {"the same id stored as text, opened as a number", {Value("12"), Value(3)}, Value(12), {"12", "3"}},
      {"an eleventh series drops the oldest", ten, Value(500), tenAfter},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a file; removing one that does not exist is no error. With nothing
    // to store, the file stays absent and the opened series has to create it.
    std::filesystem::remove(recentSeriesPath());
    if (!c.stored.empty()) storeHistory(c.stored);
    Value subBrands = Value::array({Value{{kSubBrandNameKey, "子品牌"}, {kSeriesListKey, Value::array({series(c.opened, "速腾")})}}});
    auto content = folderOf(CarStroe::initWithAttributes(Value{{kBrandIDKey, 0}, {kBrandNameKey, "大众"},
                                                              {kSubBrandListKey, subBrands}}),
                            kSubCarBrand);
    auto row = rowAt(*content, 0, 0);
    // Read before the tap, so the next comparison shows that the tap alone leaves the file
    // untouched.
    const auto before = storedIds();
    FolderDriver::tap(row->carSeriesr_btn());
    ASSERT_TRUE(std::dynamic_pointer_cast<CarSeriesViewController>(home->childViewControllers().back()));
    EXPECT_EQ(storedIds(), before);  // written once the page has slid in
    runFor(ParentViewController::kPushDuration + 0.01);
    EXPECT_EQ(storedIds(), c.after);
    // The series page is popped and given time to leave, so the next case finds the home screen on
    // top again.
    home->popChildViewControllerWithAnimated(false);
    runFor(0.5);
    content->view()->removeFromSuperview();
  }
}

TEST_F(BrandFolderTest, ARowGoneBeforeThePushEndsWritesNoHistory) {
  auto content = folderOf(brandWith({1}), kSubCarBrand);
  FolderDriver::tap(rowAt(*content, 0, 0)->carSeriesr_btn());
  // View and controller are both let go after the tap but before the push is over. The page must
  // still arrive, while the history write that waits for the end of the push must neither happen
  // nor touch the released row.
  content->view()->removeFromSuperview();
  content.reset();
  runFor(ParentViewController::kPushDuration + 0.01);
  EXPECT_TRUE(std::dynamic_pointer_cast<CarSeriesViewController>(home->childViewControllers().back()));
  EXPECT_FALSE(platform::fileExists(recentSeriesPath()));
}

TEST_F(BrandFolderTest, PickingForTheComparisonOpensTheModelPickerAndWritesNoHistory) {
  auto comparePage = std::make_shared<test::CountingScreen>("CarCompareViewController");
  delegate->carSection().setCarcompareVC(comparePage);
  // Entry type 1 turns a series tap into a choice for the comparison. It has to be set before the
  // tap, and it stays at 1 afterwards, unlike the shortcut mode, which goes back to 0 on success.
  delegate->carSection().setCurrentEntryBrandType(1);
  auto content = folderOf(brandWith({2}), kSubCarBrand);
  FolderDriver::tap(rowAt(*content, 0, 1)->carSeriesr_btn());
  runFor(ParentViewController::kPushDuration + 0.01);
  auto picker = std::dynamic_pointer_cast<CompareSeriesViewController>(home->childViewControllers().back());
  ASSERT_TRUE(picker);
  EXPECT_EQ(picker->seriesName(), "车系101");
  EXPECT_EQ(picker->seriesID(), 101);
  // The picker reports to the page registered with the car section, although that page was never
  // pushed here.
  EXPECT_EQ(picker->delegate(), comparePage);
  EXPECT_FALSE(platform::fileExists(recentSeriesPath()));
  EXPECT_EQ(delegate->carSection().currentEntryBrandType(), 1);
}

TEST_F(BrandFolderTest, AddingAShortcutPinsANewSeriesAndClosesTheSection) {
  struct ShortcutCase {
    const char* name;
    Value stored;
    const char* notice;
    std::size_t pinned;
    // Whether the car section's page leaves the stack. A series already pinned keeps the page open
    // and the entry type at 2, so another one can be chosen.
    bool closed;
  };
  const ShortcutCase cases[] = {
      {"already pinned (id as a number)", Value::array({Value{{kShortCutSeriesIdKey, 100}, {kShortCutSeriesNameKey, "车系100"}}}),
       kCarShortCutExistsText, 1, false},
      {"new", Value::array({Value{{kShortCutSeriesIdKey, "7"}, {kShortCutSeriesNameKey, "高尔夫"}}}),
       kShortCutAddedText, 2, true},
  };
  for (const ShortcutCase& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    runFor(2);
    ASSERT_TRUE(AppDelegate::saveShortCutArr(c.stored, kShortCutTypeSeries));
    auto carSection = std::make_shared<test::CountingScreen>("CarViewController");
    pushAndSettle(home, carSection);
    // The depth includes the page just pushed, so a closed section shows as `depth - 1`. Where the
    // section stays open, the test pops the page itself at the end of the case.
    const auto depth = home->childViewControllers().size();
    delegate->carSection().setCurrentEntryBrandType(2);
    auto content = folderOf(brandWith({1}), kSubCarBrand);
    FolderDriver::tap(rowAt(*content, 0, 0)->carSeriesr_btn());
    runFor(ParentViewController::kPushDuration + 0.01);
    EXPECT_EQ(notices, std::vector<std::string>{c.notice});
    const Value list = AppDelegate::loadShortCutArrWithType(kShortCutTypeSeries).value_or(Value());
    // A wrong count ends the test here, before `back()` reads the last entry. The new series goes
    // to the end of the list: "7" first, then "100".
    ASSERT_EQ(platform::countOf(list), c.pinned);
    if (c.closed) {
      EXPECT_EQ(platform::textOf(list.back(), kShortCutSeriesIdKey), "100");
      EXPECT_EQ(home->childViewControllers().size(), depth - 1);
      EXPECT_EQ(delegate->carSection().currentEntryBrandType(), 0);
    } else {
      EXPECT_EQ(home->childViewControllers().size(), depth);
      EXPECT_EQ(delegate->carSection().currentEntryBrandType(), 2);
      home->popChildViewControllerWithAnimated(false);
      runFor(0.5);
    }
    content->view()->removeFromSuperview();
  }
}

constexpr double kNoticeGoneSeconds = 3;

// The reported rank is row + 1 in the first section and row + 11 in the second, so row 4 there
// gives 15. Ten rows count in the first section and five in the second. The brand has 11 and 6
// series, so that one row past each limit can be tapped and seen to report nothing.
TEST_F(BrandFolderTest, HotCarsRowsReportTheirRank) {
  auto content = folderOf(brandWith({11, 6}, kHotCarsBrandName), kSubCarBrand);
  const struct {
    int section, row;
    const char* event;
  } cases[] = {{0, 0, "remenche1"}, {0, 9, "remenche10"}, {0, 10, nullptr}, {1, 0, "remenche11"}, {1, 4, "remenche15"},
               {1, 5, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.section) + "/" + std::to_string(c.row));
    auto& analytics = platform::services::UsageAnalytics::shared();
    // The event list is shared and keeps growing over the cases, so each case compares with the
    // count taken just before its own tap.
    const auto before = analytics.events().size();
    FolderDriver::tap(rowAt(*content, c.section, c.row)->carSeriesr_btn());
    runFor(ParentViewController::kPushDuration + 0.01);
    if (c.event) {
      ASSERT_EQ(analytics.events().size(), before + 1);
      EXPECT_EQ(analytics.events().back().event, c.event);
    } else {
      EXPECT_EQ(analytics.events().size(), before);
    }
    home->popChildViewControllerWithAnimated(false);
    // The notice the series page raised, an opaque box over the rows, goes
    // before the next row is touched.
    runFor(kNoticeGoneSeconds);
  }
}

// ---- Brand logo rows ---------------------------------------------------------------

class NoTaps : public CarStroeLogoTarget {
 public:
  // Records the tag of each tapped logo, so a test can tell which tile was reported.
  void subCarBtn(platform::Button& sender) override { tags.push_back(sender.tag()); }
  std::vector<std::int64_t> tags;
};

// In the first section a record with a non-zero id or without sub-brands gets type 0 and a logo at
// 9; id 0 with sub-brands gets type 1 and a logo at 5, as does the record in a later section. The
// recent and hot entries are known by their names and use local icons, so no image request may be
// running for them.
TEST_F(BrandFolderTest, LogoTilesChooseTheirFrameAndPictureFolderByKind) {
  struct TileCase {
    const char* name;
    int section;
    Value attributes;
    int cacheType;  // -1: a local icon, nothing loaded
    double logoY;
  };
  const Value subBrands = Value::array({Value{{kSubBrandNameKey, "一汽-大众"}, {kSeriesListKey, platform::array()}}});
  const TileCase cases[] = {
      {"promoted entry in the first section", 0,
       Value{{kBrandIDKey, 0}, {kBrandNameKey, "速腾"}, {kBrandIconKey, "http://127.0.0.1:9/a.png"}}, 0, 9},
      {"brand with an id in the first section", 0,
       Value{{kBrandIDKey, 5}, {kBrandNameKey, "奥迪"}, {kBrandIconKey, "http://127.0.0.1:9/b.png"},
             {kSubBrandListKey, subBrands}},
       0, 9},
      {"brand id 0 with sub-brands in the first section", 0,
       Value{{kBrandIDKey, 0}, {kBrandNameKey, "宝马"}, {kBrandIconKey, "http://127.0.0.1:9/c.png"},
             {kSubBrandListKey, subBrands}},
       1, 5},
      {"promoted-looking record in a later section", 2,
       Value{{kBrandIDKey, 9}, {kBrandNameKey, "本田"}, {kBrandIconKey, "http://127.0.0.1:9/d.png"}}, 1, 5},
      {"recently viewed", 0, Value{{kBrandIDKey, 0}, {kBrandNameKey, "最近浏览"}, {kSubBrandListKey, subBrands}}, -1, 5.5},
      {"hot cars", 0, Value{{kBrandIDKey, 0}, {kBrandNameKey, "热门车"}, {kSubBrandListKey, subBrands}}, -1, 7.5},
  };
  auto target = std::make_shared<NoTaps>();
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto brand = CarStroe::initWithAttributes(c.attributes);
    auto filler = CarStroe::initWithAttributes(Value{{kBrandIDKey, 0}, {kBrandNameKey, "X"}, {kSubBrandListKey, subBrands}});
    // The filler takes column 0, which puts the tested brand in column 1 of row 3. Its button tag
    // is 3 * 4 + 1 = 13, its name label's tag is 20 more, 33, and its tile starts at 4 + 76 = 80.
    auto cell = CarStroeCell::initWithInfo({filler, brand}, kCarStroeCellIdentifier, 3, target, c.section);
    window->addSubview(cell);
    EXPECT_EQ(cell->logoCacheType(1), c.cacheType);
    auto logo = cell->logoView(1);
    EXPECT_DOUBLE_EQ(logo->frame().y(), c.logoY);
    EXPECT_EQ(hasImageRequestOperation(*logo), c.cacheType >= 0);
    auto button = std::dynamic_pointer_cast<platform::Button>(logo->superview());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->tag(), 13);
    auto tile = button->superview();
    EXPECT_DOUBLE_EQ(tile->frame().x(), 80);
    auto label = std::dynamic_pointer_cast<platform::Label>(tile->viewWithTag(33));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), brand->carStroeName());
    FolderDriver::tap(button);
    ASSERT_FALSE(target->tags.empty());
    EXPECT_EQ(target->tags.back(), 13);
    cell->removeFromSuperview();
  }
}

TEST_F(BrandFolderTest, RefilledRowRebuildsOnlyTheNewTiles) {
  auto target = std::make_shared<NoTaps>();
  auto make = [](const std::string& name) {
    return CarStroe::initWithAttributes(Value{{kBrandIDKey, 1}, {kBrandNameKey, name}});
  };
  auto cell = CarStroeCell::initWithInfo({make("A"), make("B"), make("C"), make("D")}, kCarStroeCellIdentifier, 0,
                                         target, 1);
  EXPECT_EQ(cell->bg_img()->subviews().size(), 4u);
  // Row 5 with a single brand gives the tag 5 * 4 = 20. All four tiles of row 0 must be gone, the
  // ones beyond the new brand's column included, or a shorter last row would show brands left over
  // from another row. An empty list leaves no tile at all.
  cell->updateWithItem({make("E")}, 5, target, 1);
  ASSERT_EQ(cell->bg_img()->subviews().size(), 1u);
  EXPECT_TRUE(cell->bg_img()->viewWithTag(20));
  EXPECT_FALSE(cell->bg_img()->viewWithTag(3));
  cell->updateWithItem({}, 6, target, 1);
  EXPECT_TRUE(cell->bg_img()->subviews().empty());
}

}  // namespace
}  // namespace vorn
