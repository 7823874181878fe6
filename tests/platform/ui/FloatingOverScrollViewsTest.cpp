// A view that floats over the lists of its screen leaves their ends within
// reach: the lists its holder holds keep room below their content as deep as
// it reaches into them from their lower half down, while it is shown; lists
// elsewhere, or that it does not reach, keep their own end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "UiTestFixture.h"
#include "platform/ui/FloatingOverScrollViews.h"
#include "platform/ui/ScrollView.h"

namespace platform::testing {
namespace {

class FloatingOverScrollViewsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window = makeWindow();
    screen = View::create({0, 20, 320, 548});
    window->addSubview(screen);
    list = ScrollView::create({0, 90, 320, 458});  // to the screen's foot
    list->setContentSize({320, 1000});
    screen->addSubview(list);
    floating = View::create({280, 502, 40, 40});
    screen->addSubview(floating);
    floatOverScrollViews(floating);
  }
  double endOf(const ScrollView& s) const { return s.maximumContentOffset().y; }

  std::shared_ptr<Window> window;
  std::shared_ptr<View> screen;
  std::shared_ptr<ScrollView> list;
  std::shared_ptr<View> floating;
};

TEST_F(FloatingOverScrollViewsTest, AListKeepsRoomAsDeepAsTheFloatingViewReachesIntoItsFoot) {
  // The list's foot at 548, the view's top at 502: 46 points of room.
  const double plainEnd = 1000 - 458;
  EXPECT_DOUBLE_EQ(endOf(*list), plainEnd + 46);
  // At the end, the content's last point lies right above the floating view.
  list->setContentOffset({0, endOf(*list)});
  EXPECT_DOUBLE_EQ(list->convertPointToView({0, 1000}, screen.get()).y, 502);

  struct Case {
    std::string what;
    std::function<void()> change;
    double end;
  } cases[] = {
      {"hidden", [&] { floating->setHidden(true); }, plainEnd},
      {"faded out", [&] { floating->setAlpha(0); }, plainEnd},
      {"beside the list", [&] { list->setFrame({0, 90, 270, 458}); }, plainEnd},
      {"in the list's upper half", [&] { floating->setFrame({280, 200, 40, 40}); }, plainEnd},
      {"below the list", [&] { list->setFrame({0, 90, 320, 400}); }, 1000 - 400},
      {"the list moved under it", [&] { list->setFrame({0, 60, 320, 458}); }, plainEnd + 16},
      {"a pager", [&] { list->setPagingEnabled(true); }, plainEnd},
      {"gone",
       [&] {
         floating->removeFromSuperview();
         floating.reset();
       },
       plainEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_DOUBLE_EQ(endOf(*list), c.end);
    // Put back for the next case.
    if (!floating) {
      floating = View::create({280, 502, 40, 40});
      screen->addSubview(floating);
      floatOverScrollViews(floating);
    }
    floating->setHidden(false);
    floating->setAlpha(1);
    floating->setFrame({280, 502, 40, 40});
    list->setFrame({0, 90, 320, 458});
    list->setPagingEnabled(false);
    EXPECT_DOUBLE_EQ(endOf(*list), plainEnd + 46);
  }
}

TEST_F(FloatingOverScrollViewsTest, OnlyTheListsOfItsOwnScreenMakeRoomAndTheKeyboardsRoomCountsTowardsIt) {
  // A list made after it, on its screen, and short enough to rest unscrolled:
  // it scrolls now, as far as the room.
  auto later = ScrollView::create({0, 300, 320, 248});
  later->setContentSize({320, 230});
  screen->addSubview(later);
  EXPECT_DOUBLE_EQ(endOf(*later), 230 + 46 - 248);
  EXPECT_DOUBLE_EQ(floatingRoomIn(*later), 46);
  // Content that ends above the floating view leaves the list as it was,
  // unscrolled; room the list keeps below its content of its own counts.
  later->setContentSize({320, 200});
  EXPECT_DOUBLE_EQ(floatingRoomIn(*later), 0);
  EXPECT_DOUBLE_EQ(endOf(*later), 0);
  later->setContentSize({320, 230});
  later->setContentInset({0, 0, 30, 0});
  EXPECT_DOUBLE_EQ(floatingRoomIn(*later), 16);
  EXPECT_DOUBLE_EQ(endOf(*later), 230 + 46 - 248);
  // A strip scrolled across keeps to its height.
  later->setContentInset({});
  later->setContentSize({960, 248});
  EXPECT_DOUBLE_EQ(floatingRoomIn(*later), 0);
  EXPECT_DOUBLE_EQ(endOf(*later), 0);

  // A screen shown over this one, in the same window and place: its list is
  // not the floating view's.
  auto over = View::create({0, 20, 320, 548});
  window->addSubview(over);
  auto other = ScrollView::create({0, 90, 320, 458});
  other->setContentSize({320, 1000});
  over->addSubview(other);
  EXPECT_DOUBLE_EQ(endOf(*other), 1000 - 458);

  // The keyboard's room over the same foot is not added to the floating
  // view's: the larger of the two counts.
  list->setKeyboardOverlap(30);
  EXPECT_DOUBLE_EQ(endOf(*list), 1000 - 458 + 46);
  list->setKeyboardOverlap(200);
  EXPECT_DOUBLE_EQ(endOf(*list), 1000 - 458 + 200);
}

}  // namespace
}  // namespace platform::testing
