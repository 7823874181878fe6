// The model switcher: a model row's price and gearbox, the tap area under the
// list, and what a pick and a cancel announce.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ParametersFixture.h"
#include "cars/model/InfoDetailCarSeriesListView.h"
#include "cars/model/InfoDetailCarSeriesListViewCell.h"
#include "cars/series/CarSeriesHeader.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Window.h"

namespace vorn {
namespace {

using platform::Rect;

// Builds single rows and whole lists without the parameters page, then checks label geometry and
// what is announced. The fixture's observer appends the object of each detail notification to
// `announced`, so its order is the order of announcements. Expected positions beside text come
// from this helper, which measures with the platform's own text metrics, so they follow the font
// instead of fixed numbers.
double widthOf(const std::string& text, double size, double within) {
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(size), {within, 5000},
                                           platform::LineBreakMode::WordWrap)
      .width;
}

class ModelSwitcherTest : public test::ParametersTest {
 protected:
  void SetUp() override {
    ParametersTest::SetUp();
    // The pointer form of any_cast gives null instead of throwing, so an object of another type is
    // recorded as a null value: the count still rises and the comparison fails visibly.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kGetDetailDataNotification, [this](const platform::Notification& n) {
          const auto* info = std::any_cast<platform::Value>(&n.object);
          announced.push_back(info ? *info : platform::Value());
        });
  }
  // The switcher opened over the window, as the page drops it down.
  std::shared_ptr<InfoDetailCarSeriesListView> openList(const platform::Value& series) {
    auto list = InfoDetailCarSeriesListView::initWithFrame({0, 51, 320, 465});
    list->setSeriesArray(series);
    list->setData(series);
    window->addSubview(list);
    // Forces the layout now, so frames, headers and cells can be read as soon as the list is
    // returned.
    list->layoutIfNeeded();
    return list;
  }

  std::vector<platform::Value> announced;
};

TEST_F(ModelSwitcherTest, ARowShowsThePriceInTenThousandsOrAloneAtTheRight) {
  struct Case {
    platform::Value price;
    std::string shown;
    bool unit;
    double priceX;
  } cases[] = {{"18.98万", "18.98", true, 220}, {"暂无报价", "暂无报价", false, 238},
               {"面议", "面议", false, 220},     {"", "", false, 220},
               {nullptr, "", false, 220}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price.dump());
    platform::Value car{{"id", 7}, {"name", "2017款 2.0T 舒适型"}, {"engine", "2.0T"}, {"transmission", "7挡双离合"}};
    // A null price leaves the key out altogether, so a missing price is tested apart from an empty
    // one.
    if (!c.price.is_null()) car["guidePrice"] = c.price;
    auto row = InfoDetailCarSeriesListViewCell::initWithItem(car, kListViewCellIdentifier);
    EXPECT_EQ(row->priceLbl()->text(), c.shown);
    EXPECT_EQ(row->priceLbl()->frame(), (Rect{c.priceX, 27, 70, 15}));
    EXPECT_EQ(row->lab_Wan()->isHidden(), !c.unit);
    EXPECT_EQ(row->lab_ZhiDaojia()->isHidden(), !c.unit);
    if (c.unit) {
      // The label moves left as the price widens: a price 40 points wide puts it at 235 - 40 =
      // 195.
      EXPECT_EQ(row->lab_ZhiDaojia()->frame(), (Rect{235 - widthOf(c.shown, 14, 70), 27, 50, 15}));
    }
    EXPECT_EQ(row->lab_ShoudongorZidong()->frame().x(), 20 + widthOf("2.0T", 13, 220));
  }
  // Without an engine text there is no width to add, so the gearbox label falls back to the left
  // margin of 20.
  auto bare = InfoDetailCarSeriesListViewCell::initWithItem({{"id", 8}, {"name", "无参数"}}, kListViewCellIdentifier);
  EXPECT_EQ(bare->lab_ShoudongorZidong()->frame().x(), 20);
}

TEST_F(ModelSwitcherTest, TheAreaBelowTheListCancelsAndAModelRowPicks) {
  // Must precede openList, since the table's height follows the screen.
  platform::Screen::mainScreen().setHeight(480);
  auto list = openList(test::subSeries({3, 2}));
  EXPECT_EQ(list->tableview()->frame(), (Rect{0, 0, 320, 415}));
  // Five rows and two headers take 5 x 49 + 2 x 19 = 283, which leaves 415 - 283 = 132 to tap.
  EXPECT_EQ(list->touchView()->frame(), (Rect{0, 283, 320, 132}));
  auto header = std::dynamic_pointer_cast<CarSeriesHeader>(list->tableview()->headerViewForSection(1));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->nameLbl()->text(), "排量1");
  EXPECT_TRUE(header->lab_duibi()->isHidden());

  platform::TestDriver::tap(list->touchView());
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], (platform::Value{{"carID", "0"}, {"cancleFlag", "1"}}));

  // Ids run on across sub-series: 501 to 503 in the first, 504 and 505 in the second, so section
  // 1, row 1 is 505.
  auto row = std::dynamic_pointer_cast<InfoDetailCarSeriesListViewCell>(
      list->tableview()->cellForRowAtIndexPath(platform::IndexPath{1, 1}));
  ASSERT_TRUE(row);
  platform::TestDriver::tap(row->carBtn());
  ASSERT_EQ(announced.size(), 2u);
  EXPECT_EQ(announced[1], (platform::Value{{"carID", "505"}, {"carName", "车型505"}, {"cancleFlag", "0"}}));
}

TEST_F(ModelSwitcherTest, AListTallerThanTheTableLeavesNoTapArea) {
  auto list = openList(test::subSeries({6, 4}));  // 10 x 49 + 2 x 19 = 528 over 503
  // The remainder would be 503 - 528 = -25; the area collapses to zero height instead of going
  // negative.
  EXPECT_EQ(list->touchView()->frame(), (Rect{0, 0, 320, 0}));
}

}  // namespace
}  // namespace vorn
