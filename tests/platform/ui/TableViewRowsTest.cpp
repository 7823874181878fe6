/*
 * Runs a table over vectors of row names and compares its cells, index paths and rectangles with
 * them after scrolling, updates, taps and swipes. One object serves as data source and delegate,
 * so a test can change the data and read back what the table asked or reported. Updates change the
 * vectors first and tell the table afterwards, because the table checks its new row counts against
 * the data source. Much of the expected geometry follows from headers of 22 points and rows of 44
 * in a table of 320 by 480.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Finger.h"
#include "UiTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/TableView.h"

namespace platform::testing {
namespace {

// Sections of named rows; cells show the row's name.
struct Rows : TableViewDataSource, TableViewDelegate {
  std::vector<std::vector<std::string>> sections;
  std::vector<std::string> indexTitles;
  int cellsMade = 0;
  // A negative value means the real number of sections. Zero or more is claimed instead, whatever
  // the vectors hold.
  int sectionsOverride = -1;
  std::vector<IndexPath> selectedRows;
  std::vector<IndexPath> committed;
  bool editable = true;
  int numberOfSectionsInTableView(TableView&) override {
    return sectionsOverride >= 0 ? sectionsOverride : static_cast<int>(sections.size());
  }
  int numberOfRowsInSection(TableView&, int s) override {
    // A section that is claimed through sectionsOverride but has no vector counts as empty, so no
    // cell is asked for beyond the data.
    return s < static_cast<int>(sections.size()) ? static_cast<int>(sections[s].size()) : 0;
  }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
    // The queue is tried first and cellsMade grows only when it has nothing to give, which makes
    // the counter a measure of reuse. The text is set on both paths, since a reused cell still
    // carries the name of its former row.
    auto cell = t.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = TableViewCell::create(TableViewCellStyle::Default, "row");
      ++cellsMade;
    }
    cell->textLabel()->setText(sections[p.section][p.row]);
    return cell;
  }
  std::string titleForHeaderInSection(TableView&, int s) override { return "S" + std::to_string(s); }
  std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return indexTitles; }
  // The first row of a section can never be edited, which gives the swipe test a row that must
  // refuse.
  bool canEditRowAtIndexPath(TableView&, const IndexPath& p) override { return editable && p.row > 0; }
  void commitEditingStyle(TableView& t, TableViewCellEditingStyle, const IndexPath& p) override {
    committed.push_back(p);
    // The name goes out of the data before the table is told. The other way round, the table would
    // count a row more than the deletion leaves and take the update for a mistaken one.
    sections[p.section].erase(sections[p.section].begin() + p.row);
    t.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Automatic);
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { selectedRows.push_back(p); }
};

std::vector<std::string> names(int n, const std::string& prefix) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

class TableViewRowsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window = makeWindow();
    rows = std::make_shared<Rows>();
    rows->sections = {names(5, "a"), names(30, "b")};
    table = TableView::create({0, 0, 320, 480});
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    // Loads the table and makes the first cells, so the tests start from a table that already
    // holds its rows.
    table->layoutIfNeeded();
  }
  // Every visible cell shows the data source's row at its index path, at its row's place.
  void expectCellsMatchData() {
    for (auto& cell : table->visibleCells()) {
      auto path = table->indexPathForCell(cell.get());
      // A failed ASSERT leaves only this helper; the calling test goes on.
      ASSERT_TRUE(path);
      EXPECT_EQ(cell->textLabel()->text(), rows->sections[path->section][path->row]);
      EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*path));
    }
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<Rows> rows;
  std::shared_ptr<TableView> table;
};

TEST_F(TableViewRowsTest, OnlyRowsInViewHaveCellsAndCellsAreReused) {
  // Headers 22, rows 44: rows of section 0 and the first of section 1 fill 480 points.
  EXPECT_EQ(table->contentSize().height, 22 * 2 + 44 * 35);
  auto visible = table->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(visible.front(), (IndexPath{0, 0}));
  int made = rows->cellsMade;
  // The two headers and the 5 rows of section 0 take 264 points. In the 216 left, 5 rows of
  // section 1 begin, so 10 rows are in view and the bound has two to spare.
  EXPECT_LE(made, 12);
  // Row 12 of section 1 starts at 264 + 12 * 44 = 792 and row 23 at 1276, so the stretch from 800
  // to 1280 touches rows 12 to 23. That is 12 cells against the 10 of the first screen.
  table->setContentOffset({0, 800});
  expectCellsMatchData();
  int afterScroll = rows->cellsMade;
  // A jump can show one partial row more at each end than the first screen did,
  // so up to two new cells; reuse itself is checked by scrolling back below.
  EXPECT_LE(afterScroll, made + 2);
  table->setContentOffset({0, 0});
  EXPECT_EQ(rows->cellsMade, afterScroll);  // scrolled-away cells come back from the queue
  expectCellsMatchData();
}

TEST_F(TableViewRowsTest, ZeroSectionsAndMissingDataSourceShowAnEmptyTable) {
  rows->sections.clear();
  table->reloadData();
  EXPECT_EQ(table->numberOfSections(), 0);
  EXPECT_TRUE(table->visibleCells().empty());
  EXPECT_FALSE(table->indexPathForRowAtPoint({10, 10}));
  EXPECT_TRUE(table->indexPathsForRowsInRect({0, 0, 320, 480}).empty());
  // Section 3 does not exist, and asking for its header gives an empty rectangle.
  EXPECT_EQ(table->rectForHeaderInSection(3), Rect());
  // Scrolling to a row that is not there and tapping where no row lies must both pass without
  // effect.
  table->scrollToRowAtIndexPath({0, 0}, TableViewScrollPosition::Top, false);
  tapAt(window, {100, 100});
  EXPECT_TRUE(rows->selectedRows.empty());

  // A data source that claims more sections than it has rows for.
  rows->sectionsOverride = 4;
  table->reloadData();
  EXPECT_EQ(table->numberOfSections(), 4);
  EXPECT_EQ(table->numberOfRowsInSection(2), 0);

  table->setDataSource({});
  table->reloadData();
  EXPECT_EQ(table->numberOfSections(), 0);
}

TEST_F(TableViewRowsTest, UpdatesKeepCellsAndDataTogether) {
  // Each change edits the vectors and then makes the matching table call, so a step is complete in
  // itself.
  struct Step {
    const char* what;
    std::function<void(Rows&, TableView&)> change;
  };
  const Step steps[] = {
      {"insert at top", [](Rows& r, TableView& t) {
         r.sections[0].insert(r.sections[0].begin(), "new0");
         t.insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
       }},
      {"delete two", [](Rows& r, TableView& t) {
         r.sections[0].erase(r.sections[0].begin() + 1, r.sections[0].begin() + 3);
         // Both paths use the numbering from before the update. The second is not shifted down
         // because the first row goes too.
         t.deleteRowsAtIndexPaths({{0, 1}, {0, 2}}, TableViewRowAnimation::Automatic);
       }},
      {"move across sections", [](Rows& r, TableView& t) {
         std::string moved = r.sections[1][0];
         r.sections[1].erase(r.sections[1].begin());
         r.sections[0].push_back(moved);
         // The target is the row's place after the move. Section 0 has 4 rows by now, the moved
         // name makes 5, and the path is {0, 4}.
         t.moveRowAtIndexPath({1, 0}, {0, static_cast<int>(r.sections[0].size()) - 1});
       }},
      {"insert a section and delete a row in one batch", [](Rows& r, TableView& t) {
         r.sections.insert(r.sections.begin(), std::vector<std::string>{"x0", "x1"});
         r.sections[1].erase(r.sections[1].begin());
         // The batch lets both changes be compared with the data at once. Apart, the insertion
         // would meet data from which the row is already missing.
         t.beginUpdates();
         t.insertSections({0}, TableViewRowAnimation::Top);
         t.deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);  // old index of the first section
         t.endUpdates();
       }},
      {"reload a row", [](Rows& r, TableView& t) {
         // Section 1 is the former first section, pushed down by the step before.
         r.sections[1][0] = "changed";
         t.reloadRowsAtIndexPaths({{1, 0}}, TableViewRowAnimation::None);
       }},
      {"delete a section", [](Rows& r, TableView& t) {
         r.sections.erase(r.sections.begin());
         t.deleteSections({0}, TableViewRowAnimation::Fade);
       }},
  };
  // The steps share one table and build on each other, so their order matters: the indexes in a
  // later step count on what the earlier ones left.
  for (auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(*rows, *table);
    // Checked at once and again after half a second, because the data and the visible cells must
    // agree during the animation as well as after it.
    expectCellsMatchData();
    runFor(0.5);
    expectCellsMatchData();
    // Cells that faded out have left the table.
    int cellViews = 0;
    // Walks the real subviews instead of asking visibleCells, since a deleted cell left behind in
    // the table would show up only here.
    for (auto& v : table->subviews())
      if (std::dynamic_pointer_cast<TableViewCell>(v)) ++cellViews;
    EXPECT_EQ(cellViews, static_cast<int>(table->visibleCells().size()));
  }
}

TEST_F(TableViewRowsTest, DataSourceThatDisagreesWithAnUpdateIsReloaded) {
  rows->sections[0].push_back("extra1");
  rows->sections[0].push_back("extra2");
  // Says one row was inserted, the data source has two more.
  table->insertRowsAtIndexPaths({{0, 5}}, TableViewRowAnimation::Fade);
  // Five rows and one announced insertion would make 6, but the source has 7. The source's count
  // wins.
  EXPECT_EQ(table->numberOfRowsInSection(0), 7);
  expectCellsMatchData();
  // Out-of-range paths are treated the same way.
  table->deleteRowsAtIndexPaths({{9, 9}}, TableViewRowAnimation::Fade);
  expectCellsMatchData();
}

TEST_F(TableViewRowsTest, GeometryQueries) {
  // Section 1 begins below one header and five rows, at 22 + 220 = 242.
  expectRect(table->rectForHeaderInSection(1), 0, 22 + 5 * 44, 320, 22);
  // Two headers and seven rows lie above it, five from section 0 and two from its own: 44 + 308 =
  // 352.
  expectRect(table->rectForRowAtIndexPath({1, 2}), 0, 44 + 7 * 44, 320, 44);
  // Row 0 covers 22 to 66, so 67 is one point into row 1.
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 22 + 44 + 1}), (IndexPath{0, 1}));
  EXPECT_FALSE(table->indexPathForRowAtPoint({10, 5}));  // on a header
  // A header's rectangle reports the first row of its section (it starts at the lower edge).
  auto inHeader = table->indexPathsForRowsInRect(table->rectForHeaderInSection(1));
  ASSERT_EQ(inHeader.size(), 1u);
  // The header spans 242 to 264. Row {1, 0} starts exactly at 264 and is counted, while row {0, 4}
  // ends at 242 and is not: touching counts at the lower edge but not at the upper.
  EXPECT_EQ(inHeader.front(), (IndexPath{1, 0}));

  table->scrollToRowAtIndexPath({1, 10}, TableViewScrollPosition::Top, false);
  // The row goes to the very top, at 264 + 10 * 44 = 704, with no room kept for the pinned header
  // that overlaps it.
  EXPECT_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({1, 10}).y());
  auto cell = table->cellForRowAtIndexPath({1, 10});
  ASSERT_TRUE(cell);
  EXPECT_EQ(table->indexPathForCell(cell.get()), (IndexPath{1, 10}));
  // The plain table's header of the section at the top stays pinned.
  auto header = table->headerViewForSection(1);
  ASSERT_TRUE(header);
  // Unpinned, this header would lie at 242; here its frame has followed the offset to 704.
  EXPECT_EQ(header->frame().y(), table->contentOffset().y);
}

TEST_F(TableViewRowsTest, TapSelectsTheRowUnderTheFinger) {
  // The point is at 76, inside row 1, which covers 66 to 110.
  tapAt(window, {100, 22 + 44 + 10});
  ASSERT_EQ(rows->selectedRows.size(), 1u);
  EXPECT_EQ(rows->selectedRows[0], (IndexPath{0, 1}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 1})->isSelected());
  table->deselectRowAtIndexPath({0, 1}, true);
  // Deselecting has to clear two records, the table's selected path and the state of the cell.
  EXPECT_FALSE(table->indexPathForSelectedRow());
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

  // A drag scrolls instead of selecting.
  Finger f(window, {100, 300});
  f.drag(0, -100);
  f.lift();
  EXPECT_EQ(rows->selectedRows.size(), 1u);
}

TEST_F(TableViewRowsTest, SwipeShowsTheDeleteButtonOnlyOnEditableRows) {
  Point row0{200, 22 + 20}, row1{200, 22 + 44 + 20};
  auto swipe = [&](Point p) {
    Finger f(window, p);
    f.drag(-120, 0, 6, 0.12);
    f.lift();
  };
  swipe(row0);
  // Row 0 is refused by canEditRowAtIndexPath, so the same swipe that works on row 1 shows
  // nothing.
  EXPECT_FALSE(table->deleteConfirmationIndexPath());
  swipe(row1);
  ASSERT_EQ(table->deleteConfirmationIndexPath(), (IndexPath{0, 1}));
  auto button = table->cellForRowAtIndexPath({0, 1})->deleteConfirmationButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->currentTitle(), kDefaultDeleteButtonTitle);
  EXPECT_TRUE(rows->selectedRows.empty());

  // The tap on the button leads to commitEditingStyle, which erases the name and deletes the row.
  // That is why section 0 is down to 4 rows right after it.
  tapAt(window, button->frameInWindow().center());
  ASSERT_EQ(rows->committed.size(), 1u);
  EXPECT_EQ(rows->committed[0], (IndexPath{0, 1}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
  runFor(0.5);
  expectCellsMatchData();

  // A tap elsewhere puts the button away without selecting.
  swipe(row1);
  ASSERT_TRUE(table->deleteConfirmationIndexPath());
  tapAt(window, {100, 300});
  EXPECT_FALSE(table->deleteConfirmationIndexPath());
  EXPECT_TRUE(rows->selectedRows.empty());

  // So does the Escape key, whose first way out it is while it shows.
  swipe(row1);
  ASSERT_TRUE(table->deleteConfirmationIndexPath());
  auto wayOut = platform::EscapeKey::frontWayOut();
  // Must hold before the call on the next line, which needs something to call.
  ASSERT_TRUE(wayOut.leave);
  wayOut.leave();
  EXPECT_FALSE(table->deleteConfirmationIndexPath());
  // Still the one deletion from before: putting the button away with the key commits nothing.
  EXPECT_EQ(rows->committed.size(), 1u);
  EXPECT_FALSE(platform::EscapeKey::frontWayOut().leave) << "nothing left to put away";
}

TEST_F(TableViewRowsTest, SectionIndexJumpsToTheTouchedSection) {
  rows->indexTitles = {"A", "B"};
  // The titles were set after the first load, so the table has to read its source again to get an
  // index.
  table->reloadData();
  auto index = table->sectionIndexView();
  ASSERT_TRUE(index);
  EXPECT_EQ(index->className(), "TableViewIndex");
  Rect f = index->frameInWindow();
  // With two titles, a point just above the lower end of the strip falls on the second, and the
  // table goes to section 1 at 242.
  tapAt(window, {f.midX(), f.maxY() - 5});
  EXPECT_EQ(table->contentOffset().y, table->rectForHeaderInSection(1).y());
}

// Rows of three heights, by their names; the delegate counts what it is asked.
struct RowsOfMeasuredHeights : Rows {
  int heightsAsked = 0;
  // The length of the name picks 20, 35 or 50 points: "row7" has 4 characters and gets 35, "row10"
  // has 5 and gets 50, "row100" has 6 and gets 20. Being static and uncounted, it lets the checks
  // work out heights without touching heightsAsked.
  static double heightOf(const std::string& name) { return 20.0 + static_cast<double>(name.size() % 3) * 15; }
  double heightForRowAtIndexPath(TableView&, const IndexPath& p) override {
    ++heightsAsked;
    return heightOf(sections[p.section][p.row]);
  }
};

// An update in a long table asks only for the heights of the rows it names,
// and every row still lies where the heights above it put it: the cells in
// view, the rows a point or a rectangle finds, and the foot.
TEST_F(TableViewRowsTest, AnUpdateMeasuresOnlyTheRowsItNames) {
  auto measured = std::make_shared<RowsOfMeasuredHeights>();
  measured->sections = {names(3, "head"), names(2000, "row")};
  // Takes the place of the fixture's source and delegate; the fixture's rows play no part in this
  // test.
  table->setDataSource(measured);
  table->setDelegate(measured);
  table->layoutIfNeeded();
  // Adds up the heights from the top and holds each row's rectangle against the running sum, so
  // one wrong height shows in all the rows below it. The foot of the content must equal the final
  // sum.
  auto expectRowsWhereTheirHeightsPutThem = [&] {
    double y = 0;
    for (int s = 0; s < 2; ++s) {
      y += 22;  // the section's title
      ASSERT_EQ(table->numberOfRowsInSection(s), static_cast<int>(measured->sections[s].size()));
      for (int r = 0; r < static_cast<int>(measured->sections[s].size()); ++r) {
        const double h = RowsOfMeasuredHeights::heightOf(measured->sections[s][r]);
        ASSERT_EQ(table->rectForRowAtIndexPath({s, r}), Rect(0, y, 320, h)) << s << "," << r;
        // A sample of the rows is also looked up by its middle point, which tests the way from a
        // position back to a row.
        if (r % 97 == 0) {
          ASSERT_EQ(table->indexPathForRowAtPoint({5, y + h / 2}), (IndexPath{s, r}));
        }
        y += h;
      }
    }
    EXPECT_EQ(table->contentSize().height, y);
    const Rect seen(table->contentOffset(), table->bounds().size);
    const auto inView = table->indexPathsForRowsInRect(seen);
    ASSERT_FALSE(inView.empty());
    // A row that starts exactly on the lower edge is reported too, although it does not intersect
    // the visible part.
    for (const auto& p : inView) EXPECT_TRUE(table->rectForRowAtIndexPath(p).intersects(seen) ||
                                             table->rectForRowAtIndexPath(p).y() == seen.maxY());
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), inView.size());
    for (auto& cell : table->visibleCells()) {
      auto path = table->indexPathForCell(cell.get());
      ASSERT_TRUE(path);
      EXPECT_EQ(cell->textLabel()->text(), measured->sections[path->section][path->row]);
      EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(*path));
    }
  };
  // Worked out anew at each call, since the steps change the number of rows.
  auto foot = [&] { return IndexPath{1, static_cast<int>(measured->sections[1].size()) - 1}; };
  table->scrollToRowAtIndexPath(foot(), TableViewScrollPosition::Bottom, false);
  expectRowsWhereTheirHeightsPutThem();

  // heightsAsked is the number of heights a step may cost: one for each row inserted, reloaded or
  // moved, none for a deleted one.
  struct Step {
    const char* what;
    int heightsAsked;
    std::function<void(std::vector<std::vector<std::string>>&, TableView&)> change;
  };
  const Step steps[] = {
      {"a row added at the foot", 1, [](auto& rows, TableView& t) {
         rows[1].push_back("sent");
         t.insertRowsAtIndexPaths({{1, static_cast<int>(rows[1].size()) - 1}}, TableViewRowAnimation::None);
       }},
      {"two rows added at the foot", 2, [](auto& rows, TableView& t) {
         rows[1].push_back("sent-1");
         rows[1].push_back("sent-22");
         const int n = static_cast<int>(rows[1].size());
         t.insertRowsAtIndexPaths({{1, n - 2}, {1, n - 1}}, TableViewRowAnimation::None);
       }},
      {"a row in view reloaded taller", 1, [](auto& rows, TableView& t) {
         const int last = static_cast<int>(rows[1].size()) - 1;
         // The last name is "sent-22", 7 characters and 35 points. One more letter makes 8 and 50
         // points, so the foot really moves.
         rows[1][last] += "x";
         t.reloadRowsAtIndexPaths({{1, last}}, TableViewRowAnimation::None);
       }},
      {"rows deleted and inserted far above, in one batch", 2, [](auto& rows, TableView& t) {
         rows[1].erase(rows[1].begin() + 10, rows[1].begin() + 13);
         // After the three names are gone, the insertions run in ascending order, so the one at
         // 500 leaves the one at 4 in place. The deleted paths 10 to 12, in contrast, use the
         // numbering from before the batch.
         rows[1].insert(rows[1].begin() + 4, "new-4");  // places after the update
         rows[1].insert(rows[1].begin() + 500, "new-500");
         t.beginUpdates();
         t.deleteRowsAtIndexPaths({{1, 10}, {1, 11}, {1, 12}}, TableViewRowAnimation::None);
         t.insertRowsAtIndexPaths({{1, 4}, {1, 500}}, TableViewRowAnimation::None);
         t.endUpdates();
       }},
      {"a row moved from the top section to the foot", 1, [](auto& rows, TableView& t) {
         const std::string moved = rows[0][1];
         rows[0].erase(rows[0].begin() + 1);
         rows[1].push_back(moved);
         // The source path counts rows before the move and the target path after it, so the target
         // is read once the name has been appended.
         t.moveRowAtIndexPath({0, 1}, {1, static_cast<int>(rows[1].size()) - 1});
       }},
      {"the foot deleted", 0, [](auto& rows, TableView& t) {
         rows[1].pop_back();
         // After pop_back the size equals the old index of the row that went, which is the one the
         // table must be given.
         t.deleteRowsAtIndexPaths({{1, static_cast<int>(rows[1].size())}}, TableViewRowAnimation::None);
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Reset just before the step, so whatever the previous check asked is not counted. The scroll
    // and layout after the change are counted, and must not measure more rows.
    measured->heightsAsked = 0;
    step.change(measured->sections, *table);
    table->scrollToRowAtIndexPath(foot(), TableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    EXPECT_EQ(measured->heightsAsked, step.heightsAsked);
    expectRowsWhereTheirHeightsPutThem();
  }
}

// A table not loaded yet when an update comes loads the data source as it is:
// the update is in it already, and is no cause for a reload of its own.
TEST_F(TableViewRowsTest, AnUpdateBeforeTheFirstLoadIsTheLoad) {
  auto fresh = TableView::create({0, 0, 320, 480});
  fresh->setDataSource(rows);
  fresh->setDelegate(rows);
  // Unlike the fixture's table, this one gets no layout here, so the insertion below reaches it
  // before it has loaded.
  window->addSubview(fresh);
  rows->sections[0].push_back("late");
  ::testing::internal::CaptureStderr();
  fresh->insertRowsAtIndexPaths({{0, 5}}, TableViewRowAnimation::None);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // Five names and "late" make 6. A 7 would mean the insertion had been added on top of data that
  // already contains it.
  EXPECT_EQ(fresh->numberOfRowsInSection(0), 6);
  fresh->layoutIfNeeded();
  ASSERT_TRUE(fresh->cellForRowAtIndexPath({0, 5}));
  EXPECT_EQ(fresh->cellForRowAtIndexPath({0, 5})->textLabel()->text(), "late");
}

}  // namespace
}  // namespace platform::testing
