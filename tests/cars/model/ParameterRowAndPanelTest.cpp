// A parameter row's value by kind, and the group panel: where its buttons sit,
// which one is lit, and where a tap on one scrolls the page's table.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ParametersFixture.h"
#include "cars/model/CarInfoDetailHeader.h"
#include "cars/model/carInfoDetailCell.h"
#include "core/Theme.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::Rect;
using platform::TextAlignment;

// Tests parameter rows on their own, the panel on its own, and then both inside a loaded page,
// where a button's handler scrolls the table. Tags tie buttons to groups: group i carries tag 100
// + i, and lastSelectedBtnIndex holds that tag, not the group number. Rows are built from this
// helper, which varies just the value, so differences in frame or alignment come from the value
// alone.
std::shared_ptr<CarInfoDetail> entry(const platform::Value& value) {
  return CarInfoDetail::initWithCarInfoDetail({{"langname", "参数"}, {"value", value}});
}

class ParameterRowAndPanelTest : public test::ParametersTest {};

TEST_F(ParameterRowAndPanelTest, AValueTakesTheColumnAndAlignmentOfItsKind) {
  // The three columns share a right edge at x = 300 and differ in how far left they reach.
  const Rect mark{280, 10, 20, 14}, narrow{160, 10, 140, 14}, wide{100, 10, 200, 14};
  struct Case {
    platform::Value value;
    std::string shown;
    Rect frame;
    TextAlignment alignment;
  } cases[] = {
      {"●", "●", mark, TextAlignment::Center},        {"○", "○", mark, TextAlignment::Center},
      {"-", "-", mark, TextAlignment::Center},        {"0", "-", mark, TextAlignment::Center},
      {nullptr, "-", narrow, TextAlignment::Right},    {"2.0T", "2.0T", narrow, TextAlignment::Right},
      {"1998mm", "1998mm", wide, TextAlignment::Right}, {"双叉臂式独", "双叉臂式独", narrow, TextAlignment::Right},
      {"双叉臂式悬架", "双叉臂式悬架", wide, TextAlignment::Right},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    auto row = carInfoDetailCell::initWithItem(entry(c.value), false, kCarInfoDetailCellIdentifier);
    EXPECT_EQ(row->namelbl()->text(), "参数");
    EXPECT_EQ(row->valuelbl()->text(), c.shown);
    EXPECT_EQ(row->valuelbl()->frame(), c.frame);
    EXPECT_EQ(row->valuelbl()->textAlignment(), c.alignment);
  }
}

TEST_F(ParameterRowAndPanelTest, ARefilledRowKeepsNothingOfItsLastEntry) {
  platform::UserDefaults::standardUserDefaults().setObject(kThemeMode, kThemeModeBlack);
  auto row = carInfoDetailCell::initWithItem(entry("●"), true, kCarInfoDetailCellIdentifier);
  // Goes from a centred mark to a 14-character text, so column, alignment and text must all be
  // replaced.
  row->updateWithInfo(entry("4850*1825*1455"), false);
  EXPECT_EQ(row->valuelbl()->text(), "4850*1825*1455");
  EXPECT_EQ(row->valuelbl()->frame(), (Rect{100, 10, 200, 14}));
  EXPECT_EQ(row->valuelbl()->textAlignment(), TextAlignment::Right);
  EXPECT_EQ(row->valuelbl()->textColor(), platform::Color::rgb255(61, 132, 170));
  // A null entry blanks both labels, unlike an entry whose value is null, which shows a dash.
  row->updateWithInfo(nullptr, false);
  EXPECT_EQ(row->namelbl()->text(), "");
  EXPECT_EQ(row->valuelbl()->text(), "");
}

TEST_F(ParameterRowAndPanelTest, ButtonsStandFourToARowAndTheFirstIsLit) {
  std::vector<std::string> titles;
  // Thirteen titles fill three rows of four and leave one button alone in a fourth.
  for (int i = 0; i < 13; ++i) titles.push_back("组" + std::to_string(i));
  auto panel = CarInfoDetailHeader::initWithTitleArray(titles);
  // Centres step 81 across and 31 down from (41, 31). Index 11 is column 3, row 2: 41 + 3 x 81 =
  // 284 and 31 + 2 x 31 = 93.
  const struct {
    int index;
    platform::Point centre;
  } cases[] = {{0, {41, 31}}, {3, {284, 31}}, {4, {41, 62}}, {11, {284, 93}}, {12, {41, 124}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    auto button = panel->groupButton(c.index);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->center(), c.centre);
    EXPECT_EQ(button->frame().size, (platform::Size{80, 26}));
    EXPECT_EQ(button->tag(), 100 + c.index);
  }
  // The lit button is the disabled one, so enabled state is what tells lit from unlit here.
  EXPECT_FALSE(panel->groupButton(0)->isEnabled());
  EXPECT_EQ(panel->groupButton(0)->currentTitleColor(), platform::Color::rgb255(53, 160, 217));
  EXPECT_EQ(panel->groupButton(1)->currentTitleColor(), platform::Color::rgb255(159, 159, 159));
  EXPECT_EQ(panel->lastSelectedBtnIndex(), 100);

  panel->changeBtnStateWithTag(112);
  EXPECT_TRUE(panel->groupButton(0)->isEnabled());
  EXPECT_FALSE(panel->groupButton(12)->isEnabled());
  EXPECT_EQ(panel->btn_bgImg()->center(), (platform::Point{41, 124}));
  panel->changeBtnStateWithTag(140);  // no such group: nothing lit
  EXPECT_TRUE(panel->groupButton(12)->isEnabled());
  EXPECT_TRUE(panel->btn_bgImg()->isHidden());
}

TEST_F(ParameterRowAndPanelTest, ATappedButtonScrollsItsGroupToTheTopOrTheTableToItsEnd) {
  answerWith(test::tableReply({{"基本参数", 10}, {"空组", 0}, {"车身", 10}, {"发动机", 10}, {"尾组", 2}}));
  open();
  auto& table = *page->tableview();
  // The furthest the table can scroll before its last row leaves the bottom edge.
  const double largest = table.contentSize().height - table.frame().height();
  // Group 4 has two rows, too few to reach the top, so the table stops at its end. Group 1 is
  // empty and sends the table to 0; it comes after group 2 so that this is a visible move. Group 0
  // scrolls to its first row, which lies below its header, not to 0.
  struct Case {
    int group;
    double offset;
  } cases[] = {{2, table.rectForRowAtIndexPath({2, 0}).y()}, {1, 0}, {4, largest}, {0, table.rectForRowAtIndexPath({0, 0}).y()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    // Calls the handler directly because the panel has not been pulled down, then gives the scroll
    // a second to finish.
    page->carInfoDeatailHeader()->btn_clock(*page->carInfoDeatailHeader()->groupButton(c.group));
    runFor(1);
    EXPECT_EQ(table.contentOffset().y, c.offset);
    // The tapped group stays lit even where the row at the top belongs to another one, as with the
    // empty group 1.
    EXPECT_EQ(page->carInfoDeatailHeader()->lastSelectedBtnIndex(), 100 + c.group);
  }
}

}  // namespace
}  // namespace vorn
