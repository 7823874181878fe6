// The car section root as its openers leave it: the look of each way of
// entering on both screens, the switch bar and the swipe margin, the search
// overlay, the condition board's results, the ways back, the comparison page,
// the theme read once, and the comparison page's choose button.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cars/compare/CarComparePopper.h"
#include "cars/compare/CarCompareViewController.h"
#include "cars/compare/CompareButton.h"
#include "cars/series/CarItem.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSearchView.h"
#include "cars/series/CarSeriesViewController.h"
#include "cars/series/CarStroeView.h"
#include "cars/series/CarViewController.h"
#include "core/ThemeChangeMethod.h"
#include "home/HomeFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

// Fixture for a CarViewController sitting on the home container that test::HomeTest provides. A
// test calls open() first, then pushes the section with pushCars() or lets another screen open it,
// and reads the result through the helpers here. The way of entering is not an argument of the
// controller: it lives in the section state held by the delegate, which the tests both set and
// check.
class CarSectionRootTest : public test::HomeTest {
 protected:
  CarSectionState& section() { return delegate().carSection(); }

  // The car section pushed on the home container, entered the given way.
  std::shared_ptr<CarViewController> pushCars(int entry) {
    // The entry goes in before the controller exists, so whatever the screen reads while it is
    // built or pushed already sees this value.
    section().setCurrentEntryBrandType(entry);
    auto cars = std::make_shared<CarViewController>();
    container->pushChildViewController(cars);
    // Runs just past the push, so callers look at a screen that has settled rather than one still
    // moving.
    runFor(ParentViewController::kPushDuration + 0.01);
    return cars;
  }
  // Gives null when the tag is missing or belongs to another kind of view.
  std::shared_ptr<platform::Button> switchButton(CarViewController& cars, int tag) {
    return std::dynamic_pointer_cast<platform::Button>(cars.switchView()->viewWithTag(tag));
  }
  // Dereferences the cast at once, so the tag must name a label inside the switch bar.
  Color labelColor(CarViewController& cars, int tag) {
    return std::dynamic_pointer_cast<platform::Label>(cars.switchView()->viewWithTag(tag))->textColor();
  }
  std::shared_ptr<CompareButton> compareButton(CarViewController& cars) {
    return std::dynamic_pointer_cast<CompareButton>(cars.btn_computer());
  }
};

TEST_F(CarSectionRootTest, EachWayOfEnteringLaysTheScreenOutOnBothScreens) {
  struct Case {
    double screen;
    int entry;
    Rect list;
    bool browsing;  // switch bar and search button shown
  };
  // Every list ends 20 points short of the screen height: 90 + 458 and 51 + 497 both give 548 on
  // 568, while 90 + 370 and 51 + 409 both give 460 on 480. Without the switch bar the list starts
  // 39 points higher and grows by the same 39.
  const Case cases[] = {
      {568, 0, {0, 90, 320, 458}, true},  {480, 0, {0, 90, 320, 370}, true},
      {568, 1, {0, 51, 320, 497}, false}, {480, 1, {0, 51, 320, 409}, false},
      {568, 2, {0, 51, 320, 497}, false}, {480, 2, {0, 51, 320, 409}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << " points, entry " << c.entry);
    open(c.screen);
    auto cars = pushCars(c.entry);
    // The taller screen adds 568 - 480 = 88 points. The board's height takes them up, 370 + 88 =
    // 458, and the compare button moves down by them, 414 + 88 = 502.
    const double tall = c.screen == 568 ? 88 : 0;
    EXPECT_EQ(cars->titleLab()->text(), "车型");
    EXPECT_EQ(cars->carStroeView()->frame(), c.list);
    EXPECT_EQ(cars->switchView()->isHidden(), !c.browsing);
    EXPECT_EQ(cars->searchBtn()->isHidden(), !c.browsing);
    ASSERT_TRUE(cars->carChoosingView());
    // The board keeps its place below the switch bar for every entry, even where the bar is hidden
    // and the list starts at 51.
    EXPECT_EQ(cars->carChoosingView()->frame(), (Rect{0, 90, 320, 370 + tall}));
    EXPECT_TRUE(cars->carChoosingView()->isHidden());
    EXPECT_EQ(cars->btn_computer()->frame(), (Rect{280, 414 + tall, 40, 40}));
    EXPECT_EQ(cars->btn_computer()->superview(), cars->view()) << "above the content";
    EXPECT_TRUE(cars->btn_computer()->isHidden());
    EXPECT_TRUE(cars->btn_Rechoose()->isHidden());
    EXPECT_TRUE(cars->screenView()->isHidden());
    EXPECT_EQ(cars->supportedInterfaceOrientations(), 26u);
    EXPECT_FALSE(cars->shouldAutorotate());
    // Each case needs a fresh home, so the fixture is rebuilt by hand. The last SetUp() leaves one
    // standing for the TearDown() that gtest runs itself, which keeps the calls paired.
    TearDown();
    SetUp();
  }
}

TEST_F(CarSectionRootTest, TheSwitchBarTradesTheBrandListForTheBoardAndSwipeBackFollowsOnReturn) {
  open();
  auto cars = pushCars(kCarEntryBrowse);
  const Color active = Color::rgb255(53, 160, 217);
  const Color inactive = Color::rgb255(148, 148, 148);
  struct Step {
    int tag;
    bool brandList;
  };
  // The screen starts on the brand list, so the board comes first to make the first tap a real
  // change. The third step shows that the board can be entered again after going back.
  for (const Step& step : {Step{kConditionModeButtonTag, false}, Step{kBrandModeButtonTag, true},
                           Step{kConditionModeButtonTag, false}}) {
    SCOPED_TRACE(step.tag);
    tap(switchButton(*cars, step.tag));
    EXPECT_EQ(cars->carStroeView()->isHidden(), !step.brandList);
    EXPECT_EQ(cars->carChoosingView()->isHidden(), step.brandList);
    EXPECT_EQ(cars->btn_computer()->isHidden(), step.brandList);
    EXPECT_EQ(labelColor(*cars, kBrandModeLabelTag), step.brandList ? active : inactive);
    EXPECT_EQ(labelColor(*cars, kConditionModeLabelTag), step.brandList ? inactive : active);
    EXPECT_EQ(container->getCurrentMarginValue(), step.brandList ? 160 : 0);
    // A screen pushed over it and popped again leaves the margin the mode asks for.
    container->pushChildViewController(std::make_shared<platform::ViewController>());
    runFor(0.41);
    // The plain screen on top has a margin of 160 in either mode. In board mode the value
    // therefore goes 0, 160, 0, which shows that the return sets it again rather than finding it
    // untouched.
    EXPECT_EQ(container->getCurrentMarginValue(), 160);
    container->popChildViewController();
    runFor(0.41);
    EXPECT_EQ(container->getCurrentMarginValue(), step.brandList ? 160 : 0);
  }
}

TEST_F(CarSectionRootTest, TheSearchButtonLaysANewOverlayOverEverythingUntilItHasClosed) {
  open(480);
  auto cars = pushCars(kCarEntryBrowse);
  tap(cars->searchBtn());
  auto overlay = cars->searchView();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(events().back(), "chexingsouche");
  EXPECT_EQ(overlay->frame(), (Rect{0, 0, 320, 460}));
  // Subviews are ordered back to front, so the last one is drawn over all the others.
  EXPECT_EQ(cars->view()->subviews().back(), overlay);
  EXPECT_TRUE(overlay->searchField()->isFirstResponder());
  platform::TestDriver::tap(overlay->cancelButton());
  // Stops 0.05 s before the slide ends; the 0.1 s run below then lands 0.05 s after it, so the two
  // checks sit on either side of the removal.
  runFor(CarSearchView::kAnimationDuration - 0.05);
  EXPECT_EQ(overlay->superview(), cars->view()) << "still sliding out";
  runFor(0.1);
  EXPECT_FALSE(overlay->superview());
  tap(cars->searchBtn());
  // The local pointer keeps the first overlay alive, so a new one cannot reuse its address and the
  // comparison is a true test of identity.
  EXPECT_NE(cars->searchView(), overlay) << "every opening builds a new one";
}

TEST_F(CarSectionRootTest, TheBoardsResultsCoverTheSwitchBarUntilChosenAgain) {
  open();
  auto cars = pushCars(kCarEntryBrowse);
  tap(switchButton(*cars, kConditionModeButtonTag));
  // The board's results as it shows them: its own buttons in the title bar.
  cars->btn_back()->setHidden(true);
  cars->searchBtn()->setHidden(true);
  cars->btn_Rechoose()->setHidden(false);
  cars->screenView()->setHidden(false);
  cars->setIsBack(true);
  // Called with isBack set, this lifts the board from 90 to 51, over the switch bar. The
  // choose-again tap below clears the flag and puts it back at 90.
  cars->MoveChoosingView();
  // Taken from the view, so the check does not depend on the screen size open() picks. The height
  // is the same in both positions; only the top edge moves.
  const double height = cars->view()->bounds().height();
  EXPECT_EQ(cars->carChoosingView()->frame(), (Rect{0, 51, 320, height}));
  tap(cars->btn_Rechoose());
  EXPECT_FALSE(cars->isBack());
  EXPECT_TRUE(cars->btn_Rechoose()->isHidden());
  EXPECT_TRUE(cars->screenView()->isHidden());
  EXPECT_FALSE(cars->btn_back()->isHidden());
  EXPECT_FALSE(cars->searchBtn()->isHidden());
  EXPECT_EQ(cars->carChoosingView()->frame(), (Rect{0, 90, 320, height}));
}

TEST_F(CarSectionRootTest, BackFollowsTheWayTheSectionWasEntered) {
  struct Case {
    const char* name;
    int entry;
    bool leaves;
    int entryAfter;
  };
  // Both known entries leave and reset the state to 0, the browsing value. With 7 the tap neither
  // pops the screen nor touches the stored entry.
  const Case cases[] = {
      {"picking for the comparison", kCarEntryPickForComparison, true, 0},
      {"adding a shortcut", kCarEntryAddShortCut, true, 0},
      {"a value no opener sets", 7, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open();
    auto cars = pushCars(c.entry);
    tap(cars->btn_back());
    runFor(0.41);
    EXPECT_EQ(top() == cars, !c.leaves);
    EXPECT_EQ(section().currentEntryBrandType(), c.entryAfter);
    TearDown();
    SetUp();
  }
  // Browsing: the home screen closes the band it opened.
  open();
  // Opened through the home screen's own band instead of pushCars(), because the expanded state
  // checked below belongs to the home screen.
  tap(band(2).cellBtn());
  runFor(0.41);
  auto cars = std::dynamic_pointer_cast<CarViewController>(top());
  ASSERT_TRUE(cars);
  EXPECT_TRUE(home->expand());
  tap(cars->btn_back());
  runFor(0.41);
  EXPECT_EQ(container->childViewControllers().size(), 1u);
  EXPECT_FALSE(home->expand());
}

TEST_F(CarSectionRootTest, TheCompareButtonOpensTheComparisonPageOnTheSectionsContainer) {
  open();
  CarItem car;
  car._id = "20001";
  car.name = "2016款 1.6L 自动舒适版";
  car.seriesId = "1742";
  // The car is in the shared manager before the section is built, so the comparison is not empty
  // when its button is tapped.
  CarCompareManager::defaultManager().addCompareCar(car);
  auto cars = pushCars(kCarEntryBrowse);
  // The compare button is hidden over the brand list, so the board has to be showing before it can
  // be tapped.
  tap(switchButton(*cars, kConditionModeButtonTag));
  ASSERT_TRUE(compareButton(*cars));
  tap(compareButton(*cars)->compareBtn());
  runFor(0.41);
  auto page = std::dynamic_pointer_cast<CarCompareViewController>(top());
  ASSERT_TRUE(page);
  // The section state must hold the very page that was pushed, not another instance.
  EXPECT_EQ(section().carcompareVC(), page);
}

TEST_F(CarSectionRootTest, TheThemeIsReadOnceWhenTheScreenIsBuilt) {
  open();
  // Stored before the push, since the colours are picked while the screen is being built.
  platform::UserDefaults::standardUserDefaults().setObject(kThemeMode, platform::Value(kThemeModeBlack));
  auto cars = pushCars(kCarEntryBrowse);
  const Color night = Color::rgb255(61, 132, 170);
  EXPECT_EQ(cars->titlebgImage()->backgroundColor(), night);
  EXPECT_EQ(cars->contentView()->backgroundColor(), Color::rgb255(36, 37, 41));
  EXPECT_EQ(labelColor(*cars, kConditionModeLabelTag), Color::rgb255(165, 175, 187));
  EXPECT_DOUBLE_EQ(cars->btn_back()->alpha(), 0.5);
  platform::UserDefaults::standardUserDefaults().setObject(kThemeMode, platform::Value(kThemeModeNormal));
  // Changing the setting and posting the notification together shows that the built screen follows
  // neither.
  platform::NotificationCenter::defaultCenter().post(kThemeChangeNotify);
  EXPECT_EQ(cars->titlebgImage()->backgroundColor(), night);
  // A second screen comes up in the normal colours, which proves the new setting was stored and
  // that the first screen kept its night colours regardless.
  auto next = pushCars(kCarEntryBrowse);
  EXPECT_EQ(next->titlebgImage()->backgroundColor(), Color::rgb255(53, 160, 217));
}

// Picking a series for the comparison: a series page or the model picker pushed
// over the section leaves it in picking mode; leaving the section ends it.
TEST_F(CarSectionRootTest, TheComparisonPagesChooseButtonPicksUntilTheSectionLeaves) {
  open();
  auto page = std::make_shared<CarCompareViewController>();
  // The section state is given the page before it is pushed; the same instance must be on top
  // again at the end.
  section().setCarcompareVC(page);
  container->pushChildViewController(page);
  runFor(0.41);
  auto choose = platform::Button::create();
  // The handler is called directly with a free-standing button. It gets a raw pointer, so the
  // local shared pointer has to outlive the call.
  page->didselectChooseButton(CarComparePopper::sharedPopper(), choose.get());
  runFor(0.41);
  auto cars = std::dynamic_pointer_cast<CarViewController>(top());
  ASSERT_TRUE(cars);
  EXPECT_EQ(section().currentEntryBrandType(), kCarEntryPickForComparison);
  // Rotation is off for as long as picking lasts, and comes back on only when the section is left.
  EXPECT_FALSE(delegate().shouldAutorate());
  EXPECT_TRUE(cars->switchView()->isHidden());

  container->pushChildViewController(CarSeriesViewController::initWithSeriesId({"1742", "朗逸"}));
  runFor(0.41);
  EXPECT_EQ(section().currentEntryBrandType(), kCarEntryPickForComparison);
  container->popChildViewController();
  runFor(0.41);
  EXPECT_EQ(top(), cars);
  EXPECT_EQ(section().currentEntryBrandType(), kCarEntryPickForComparison);
  // A flow presented over the container (the sign-in, say) hides it for a while.
  auto modal = std::make_shared<platform::ViewController>();
  // Covers the container as a whole instead of pushing onto it, so the section goes out of sight
  // without leaving the stack and picking must survive.
  container->presentViewController(modal, false, nullptr);
  runFor(0.5);
  modal->dismissViewController(false);
  runFor(0.5);
  EXPECT_EQ(section().currentEntryBrandType(), kCarEntryPickForComparison);
  EXPECT_FALSE(delegate().shouldAutorate());

  // Only this pop takes the section itself off the container, so only here do the entry and
  // rotation go back. The margin of 0 is the comparison page's, unlike the 160 of a plain pushed
  // screen.
  tap(cars->btn_back());
  runFor(0.41);
  EXPECT_EQ(top(), page);
  EXPECT_EQ(section().currentEntryBrandType(), kCarEntryBrowse);
  EXPECT_TRUE(delegate().shouldAutorate());
  EXPECT_EQ(container->getCurrentMarginValue(), 0);
}

}  // namespace
}  // namespace vorn
