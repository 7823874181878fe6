// The comparison page's small views on their own: a value row's boxes, the car
// tile's placeholder and name, the add tile's touches, the "参数列表" button's
// layout and the jump list closed by a turn of the status bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CarCompareAddView.h"
#include "cars/compare/CarCompareCarView.h"
#include "cars/compare/CarCompareCenterTableVIewCell.h"
#include "cars/compare/CarConfigButton.h"
#include "cars/compare/CarConfigListView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

// Each test builds one view directly, feeds it by hand and reads back its subviews and frames, so
// no page or controller takes part. The fixture adds no state of its own, which leaves every test
// to create what it needs. Only the last test depends on time: it steps through the list's show
// and dismiss durations with runFor, so the order of its posts and waits matters.
class CompareViewsTest : public test::VornTest {};

TEST_F(CompareViewsTest, AValueRowShowsOneBoxPerCarUpToFour) {
  auto cell = CarCompareCenterTableVIewCell::create();
  // Pairs of cars given and boxes expected. One cell serves all the cases, so boxes hidden for 0
  // cars must come back for 2.
  const std::vector<std::pair<std::size_t, std::size_t>> cases = {{0, 0}, {2, 2}, {4, 4}, {5, 4}};
  for (const auto& [cars, boxes] : cases) {
    SCOPED_TRACE(cars);
    std::vector<CenterModel> models;
    for (std::size_t i = 0; i < cars; ++i) models.push_back(CenterModel::initWithTitle("值" + std::to_string(i), false));
    cell->bindModels(models);
    std::size_t shown = 0;
    for (std::size_t i = 0; i < kCompareValueColumns; ++i) {
      const auto& box = cell->titleLabels()[i];
      // Checked before hidden boxes are skipped, so an unused box must keep its column too: the
      // fourth starts at 121 * 3 = 363.
      EXPECT_EQ(box->frame().minX(), 121.0 * static_cast<double>(i));
      if (box->isHidden()) continue;
      ++shown;
      // Box i must hold model i. With five cars the last title, "值4", has no box.
      EXPECT_EQ(box->text(), "值" + std::to_string(i));
    }
    EXPECT_EQ(shown, boxes);
  }
}

TEST_F(CompareViewsTest, ACarTileShowsThePlaceholderAndALongNameInThreeLinesCutInTheMiddle) {
  auto tile = CarCompareCarView::initWithFrame({76, 10, 110, 134});
  tile->bindModel(CarViewModel::initWith("沃恩轿跑 2017款 2.5T 四驱尊享型 运动外观套装 限量纪念版 长名字", "", "30005"));
  ASSERT_TRUE(tile->img_view()->image());
  EXPECT_EQ(tile->img_view()->image()->name(), kComparePicturePlaceholder);
  EXPECT_EQ(tile->lab_title()->numberOfLines(), 3);
  EXPECT_EQ(tile->lab_title()->lineBreakMode(), platform::LineBreakMode::TruncateMiddle);
  // Laid out from the bottom edge, and kept there as the strip shrinks.
  EXPECT_EQ(tile->lab_title()->frame(), platform::Rect(5, 61, 100, 73));
  // The title's bottom was 61 + 73 = 134, the tile's full height. With the tile cut to 73, that
  // edge must move up to 73.
  tile->setFrame({76, 10, 110, 73});
  EXPECT_EQ(tile->lab_title()->frame().maxY(), 73);
}

TEST_F(CompareViewsTest, TheConfigButtonsTitleSitsOnTheLeftThreeQuartersAndItsTriangleInTheLastQuarter) {
  auto button = CarConfigButton::create({0, 0, 120, 50});
  button->setTitle("参数列表", platform::ControlState::Normal);
  const platform::Rect content{0, 0, 120, 50};
  // The last quarter runs from x = 90 to 120; the triangle spans 98 to 110 inside it.
  EXPECT_EQ(button->imageRectForContentRect(content), platform::Rect(98, 21, 12, 7));
  const platform::Rect title = button->titleRectForContentRect(content);
  EXPECT_EQ(title.width(), 90);
  // Four 20-point characters, centred on x = 45.
  EXPECT_NEAR(title.minX(), 45 - 40, 2);
}

TEST_F(CompareViewsTest, ATurnOfTheStatusBarClosesTheJumpListWithoutAJump) {
  struct Listener : CarConfigListViewDelegate {
    int dismissed = 0;
    int jumps = 0;
    void carConfigListViewConfigButtonDidClicked(platform::Button&) override { ++jumps; }
    void carConfigListViewDidDismissed() override { ++dismissed; }
  };
  auto listener = std::make_shared<Listener>();
  auto host = platform::View::create({0, 0, 320, 568});
  auto list = CarConfigListView::initWithFrame({0, 50, 320, 498});
  list->setDelegate(listener);
  // The list reads groups nested as table, then "config", then group. These have a name but no
  // rows.
  platform::Value group{{"typename", "安全装备"}, {"result", platform::array()}};
  platform::Value config = platform::array();
  for (int i = 0; i < 4; ++i) config.push_back(group);
  platform::Value table = platform::array();
  table.push_back(platform::Value{{"config", config}});
  list->setDataSource(table);
  // The current section was never set: no group is marked.
  for (const auto& button : list->contentView()->subviews()) {
    // The cast is dereferenced unchecked, so this loop relies on the content view holding nothing
    // but buttons.
    EXPECT_FALSE(std::dynamic_pointer_cast<platform::Button>(button)->isSelected());
  }
  EXPECT_EQ(list->contentView()->frame().height(), 79);
  list->showInView(host);
  runFor(CarConfigListView::kShowDuration);
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillChangeStatusBarOrientationNotification);
  // The second post arrives while the first dismissal is still running and must not start or
  // report another.
  platform::NotificationCenter::defaultCenter().post(platform::kApplicationWillChangeStatusBarOrientationNotification);
  runFor(CarConfigListView::kDismissDuration - 0.05);
  EXPECT_EQ(list->superview(), host);
  // 0.05 s were left, so 0.06 s ends just past the dismissal.
  runFor(0.06);
  EXPECT_FALSE(list->superview());
  EXPECT_EQ(listener->dismissed, 1);
  EXPECT_EQ(listener->jumps, 0);
}

}  // namespace
}  // namespace vorn
