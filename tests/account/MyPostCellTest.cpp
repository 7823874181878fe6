// The thread row of the member lists: the title cut to two lines, the date
// placed after the board's name, type marks that do not outlive a refill,
// and what a selection reports in the normal and the edit look.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/MyPostCell.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

using platform::Value;

// Turns each callback into a line of text such as "open 4", so kind, index and order can be
// compared in a single vector.
class Recorder : public MyPostCellDelegate {
 public:
  void index(MyPostCell&, int i) override { calls.push_back("open " + std::to_string(i)); }
  void delCell(MyPostCell&, int i) override { calls.push_back("delete " + std::to_string(i)); }
  std::vector<std::string> calls;
};

class MyPostCellTest : public test::VornTest {};

TEST_F(MyPostCellTest, TheTitleShowsTwoLinesAtMost) {
  // The same cell gets the long title later, so the test also covers growing from one line to two
  // on a refill.
  auto oneLine = MyPostCell::initWithItem(Value{{"title", "短标题"}}, "SeriesCell");
  const double lineHeight = oneLine->upNameLbl()->frame().height();
  EXPECT_GT(lineHeight, 0);
  EXPECT_LE(lineHeight, 20);
  const std::string longTitle =
      "周末自驾去山里看秋天的红叶，顺便说说这台车开了三万公里以后的油耗、保养花费和几次小毛病的处理经过，"
      "还有一路上遇到的车友们给的建议";
  oneLine->updateWithItem(Value{{"title", longTitle}});
  // Two lines need 38 where one took at most 20. The label keeps the full text; the limit applies
  // to its height.
  EXPECT_EQ(oneLine->upNameLbl()->frame().height(), 38);
  EXPECT_EQ(oneLine->upNameLbl()->text(), longTitle);
}

TEST_F(MyPostCellTest, TheDateFollowsTheBoardsNameOrStartsAfterACutOne) {
  struct Case {
    const char* board;
    // True when the name is too wide for its label, which is then held at 100 and puts the date at
    // 115.
    bool cut;
  } cases[] = {{"途观", false}, {"新能源汽车与混合动力车型技术交流论坛", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.board);
    auto cell = MyPostCell::initWithItem(Value{{"fname", c.board}, {"createDate", "1765000000"}}, "SeriesCell");
    const auto board = cell->userNameLbl()->frame();
    const auto date = cell->timeLbl()->frame();
    if (c.cut) {
      EXPECT_EQ(board.width(), 100);
      EXPECT_EQ(date.x(), 115);
    } else {
      EXPECT_GT(date.x(), board.x() + 8);
      // A short name lets the date move left of the place it takes after a cut one.
      EXPECT_LT(date.x(), 115);
    }
    // 1765000000 is 05:46:40 UTC, or 13:46 at UTC+8. Comparing the length, 16 characters, keeps
    // the check independent of the time zone.
    EXPECT_EQ(cell->timeLbl()->text().size(), std::string("2025-12-06 13:46").size());
    EXPECT_EQ(cell->img_picFlag()->frame().x(), date.maxX() + 5);
  }
  auto undated = MyPostCell::initWithItem(Value{{"fname", "途观"}}, "SeriesCell");
  EXPECT_EQ(undated->timeLbl()->text(), "");
  // With no date the flag keeps the place it would have after a date 100 wide: 100 plus the usual
  // gap of 5.
  EXPECT_EQ(undated->img_picFlag()->frame().x(), undated->timeLbl()->frame().x() + 105);
}

TEST_F(MyPostCellTest, ATypeMarkShowsOnlyForItsOwnRecord) {
  auto cell = MyPostCell::initWithItem(Value{{"postType", "0"}}, "SeriesCell");
  EXPECT_FALSE(cell->lab_Elite()->isHidden());
  EXPECT_EQ(cell->lab_Elite()->text(), "精华");
  struct Case {
    Value item;
    bool shown;
    const char* text;
  } cases[] = {
      {Value{{"postType", "2"}}, true, "投票"},
      {Value{{"postType", "3"}}, false, ""},
      {Value{{"title", "没有类型"}}, false, ""},
      {Value{{"postType", 1}}, true, "活动"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::plainTextOf(c.item, "postType"));
    // Puts a visible mark on the cell before each case, so a refill that fails to clear it is
    // caught.
    cell->updateWithItem(Value{{"postType", "0"}});
    cell->updateWithItem(c.item);
    EXPECT_EQ(cell->lab_Elite()->isHidden(), !c.shown);
    // Hiding is not enough: the old text has to be emptied too.
    EXPECT_EQ(cell->lab_Elite()->text(), c.text);
  }
}

TEST_F(MyPostCellTest, SelectingReportsOpenInTheNormalLookAndDeleteInTheEditLook) {
  auto recorder = std::make_shared<Recorder>();
  // The index arrives as a string and is reported as a number.
  auto cell = MyPostCell::initWithItem(Value{{"index", "4"}}, "SeriesCell");
  cell->setDelegate(recorder);
  cell->doClickCell();
  // The key is spelled "modfiy" in the records; "1" turns the edit look on, moving the content to
  // 36 and the delete button to 0.
  cell->updateWithItem(Value{{"index", "5"}, {"modfiy", "1"}});
  EXPECT_EQ(cell->content()->frame().x(), 36);
  EXPECT_EQ(cell->btn_leftDel()->frame().x(), 0);
  cell->doClickCell();
  // In the edit look a click on the row and the delete button report the same thing, hence "delete
  // 5" twice.
  cell->doLeftDel();
  cell->updateWithItem(Value{{"index", "6"}});
  EXPECT_EQ(cell->content()->frame().x(), 36) << "a record without the key leaves the look";
  cell->updateWithItem(Value{{"index", "7"}, {"modfiy", "0"}});
  cell->doClickCell();
  // Record 6 was shown but not clicked, so it leaves no entry; record 7 opens again because "0"
  // ended the edit look.
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"open 4", "delete 5", "delete 5", "open 7"}));
}

}  // namespace
}  // namespace vorn
