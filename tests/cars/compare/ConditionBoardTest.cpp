// Choosing by conditions as a finger does it on the car section root's
// "条件选车" tab: tiles into the tray by a tap or a drop, the hold and drag
// mode on the virtual clock, swipes and cancelled touches, the tray's slots,
// scrolling and give-backs, the condition codes, and "查    看" with the
// results and the way back to the board.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cars/compare/CarChoosingResultView.h"
#include "cars/compare/CarChoosingView.h"
#include "cars/compare/CustomLaunchView.h"
#include "cars/compare/LaunchItemView.h"
#include "cars/compare/UpperScrollView.h"
#include "cars/series/CarViewController.h"
#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "home/HomeFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"
#include "ui/LaunchScrollView.h"

namespace vorn {
namespace {

using platform::Point;
using platform::RunLoop;
using platform::TestDriver;
using Finger = platform::TestDriver::HeldFinger;

struct Pick {
  int type;
  int index;
};

class ConditionBoardTest : public test::HomeTest {
 protected:
  // Home, the car band, then "条件选车"; the tiles have slid into their slots.
  void openBoard() {
    open();
    tap(band(2).cellBtn());
    cars = std::dynamic_pointer_cast<CarViewController>(top());
    ASSERT_TRUE(cars);
    tap(cars->switchView()->viewWithTag(kConditionModeButtonTag));
    choosing = std::dynamic_pointer_cast<CarChoosingView>(cars->carChoosingView());
    ASSERT_TRUE(choosing);
    board = choosing->launchView();
    tray = board->upperScrollView();
    RunLoop::main().runFor(kBoardLayoutSeconds);
  }

  // The tile on its page with that label index (null when it is in the tray).
  std::shared_ptr<LaunchItemView> tile(int type, int index) const {
    for (const auto& view : board->page(type)->subviews())
      if (auto t = std::dynamic_pointer_cast<LaunchItemView>(view); t && t->labelIndex() == index) return t;
    return nullptr;
  }
  Point centreOf(const platform::View& view) const { return view.frameInWindow().center(); }
  void showPage(int type) {
    if (board->selectedTab() == type) return;
    TestDriver::tap(board->tab(type));
    RunLoop::main().runFor(0.35);
  }
  // A quick tap, then the tray's layout and scroll.
  void pick(const Pick& p) {
    showPage(p.type);
    auto t = tile(p.type, p.index);
    ASSERT_TRUE(t);
    TestDriver::tap(t);
    RunLoop::main().runFor(0.6);
  }
  std::vector<std::string> trayTitles() const {
    std::vector<std::string> titles;
    for (const auto& t : tray->itemViews()) titles.push_back(t->launchTitle());
    return titles;
  }
  bool hasGhost(int type, int index) const {
    return board->page(type)->viewWithTag(index + kGhostTagOffset) != nullptr;
  }
  std::vector<portal::ReceivedRequest> asked() { return portal().requestsTo(kGetCarByConditionPath); }
  // "查    看", the list's slide and its first page.
  void viewResults() {
    TestDriver::tap(choosing->enter());
    RunLoop::main().settle(10);
    RunLoop::main().runFor(kResultSlideSeconds + 0.05);
  }

  std::shared_ptr<CarViewController> cars;
  std::shared_ptr<CarChoosingView> choosing;
  std::shared_ptr<CustomLaunchView> board;
  std::shared_ptr<UpperScrollView> tray;
};

TEST_F(ConditionBoardTest, TheCodesFollowTheTrayOrderGroupByGroup) {
  struct Case {
    const char* what;
    std::vector<Pick> picks;
    const char *price, *level, *displacement, *structure, *speed;
  };
  const Case cases[] = {
      {"8-12万, SUV越野车, 5-8万, 三厢, 自动",
       {{0, 2}, {1, 6}, {0, 1}, {3, 1}, {4, 1}}, "3_2", "7", "", "3", "2"},
      {"两厢 then 三厢", {{3, 0}, {3, 1}}, "", "", "", "4_3", ""},
      {"三厢 then 两厢", {{3, 1}, {3, 0}}, "", "", "", "3_4", ""},
      {"the last of each list", {{0, 8}, {1, 8}, {2, 5}, {4, 0}}, "9", "9", "6", "", "1"},
      {"nothing chosen", {}, "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openBoard();
    for (const Pick& p : c.picks) pick(p);
    ASSERT_EQ(tray->itemViews().size(), c.picks.size());
    board->doConvertElement();
    EXPECT_EQ(board->priceStr(), c.price);
    EXPECT_EQ(board->levelStr(), c.level);
    EXPECT_EQ(board->disStr(), c.displacement);
    EXPECT_EQ(board->structure(), c.structure);
    EXPECT_EQ(board->speedStr(), c.speed);
    EXPECT_EQ(choosing->enter()->isHidden(), c.picks.empty()) << "查    看 only with a tile in the tray";
    TearDown();
    SetUp();
  }
}

TEST_F(ConditionBoardTest, TheBoardShowsItsGroupsInTheirSlots) {
  openBoard();
  const std::pair<int, std::size_t> counts[] = {{0, 9}, {1, 9}, {2, 6}, {3, 2}, {4, 2}};
  for (const auto& [type, count] : counts) {
    SCOPED_TRACE(kLaunchTabTitles[type]);
    ASSERT_EQ(board->itemViews(type).size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      auto t = tile(type, static_cast<int>(i));
      ASSERT_TRUE(t);
      const int c = static_cast<int>(i) % 3, r = static_cast<int>(i) / 3;
      EXPECT_NEAR(t->center().x, 71.85 + 112.7 * c, 1e-9);
      EXPECT_NEAR(t->center().y, 54 + 62 * r, 1e-9);
    }
    EXPECT_EQ(board->page(type)->contentSize(), (platform::Size{317, 234}));
  }
  EXPECT_EQ(tile(1, 6)->launchTitle(), "SUV越野车");
  // A swipe of the pager selects the page's tab; the indicator slides under it.
  board->bgScrollView()->setContentOffset({640, 0});
  board->scrollViewDidEndDecelerating(*board->bgScrollView());
  EXPECT_EQ(board->selectedTab(), 2);
  EXPECT_FALSE(board->tab(2)->isEnabled());
  EXPECT_TRUE(board->tab(0)->isEnabled());
  EXPECT_EQ(board->lineImg()->frame(), (platform::Rect{146, 107, 28, 2}));
  EXPECT_EQ(board->tabLabel(2)->textColor(), platform::Color::rgb255(53, 160, 217));
  EXPECT_EQ(board->tabLabel(0)->textColor(), platform::Color::rgb255(148, 148, 148));
}

TEST_F(ConditionBoardTest, ThreeTilesTakeTheirSlotsAndTheTrayShowsTheNewestTwo) {
  openBoard();
  pick({0, 0});
  pick({0, 1});
  showPage(0);
  TestDriver::tap(tile(0, 2));
  RunLoop::main().runFor(kTrayLayoutSeconds);
  const double centres[] = {66.3, 206.0, 345.7};
  ASSERT_EQ(tray->itemViews().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(tray->itemViews()[i]->center().x, centres[i], 1e-9);
    EXPECT_NEAR(tray->itemViews()[i]->center().y, 42.5, 1e-9);
    EXPECT_EQ(tray->itemViews()[i]->tag(), static_cast<int>(i));
  }
  EXPECT_NEAR(tray->contentSize().width, 419.1, 1e-9);
  EXPECT_EQ(tray->itemBounds().size(), 6u);
  EXPECT_EQ(tray->contentOffset().x, 0) << "not before half a second";
  RunLoop::main().runFor(kTrayScrollDelay - kTrayLayoutSeconds + platform::ScrollView::kScrollAnimationDuration);
  EXPECT_NEAR(tray->contentOffset().x, 139.65, 1e-4);
  // Each chosen tile left its grey ghost behind.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(hasGhost(0, i)) << i;
  EXPECT_FALSE(tile(0, 0));

  // The first given back: the other two slide one slot left and are renumbered.
  tray->setContentOffset({0, 0});
  TestDriver::tap(tray->itemViews()[0]);
  EXPECT_TRUE(board->isDeleteBtnCilked()) << "during the fly-out";
  EXPECT_EQ(tray->itemViews().size(), 3u);
  RunLoop::main().runFor(kTrayFlyOutSeconds + 0.01);
  EXPECT_EQ(trayTitles(), (std::vector<std::string>{"5-8万", "8-12万"}));
  EXPECT_EQ(tray->itemViews()[0]->tag(), 0);
  EXPECT_EQ(tray->itemViews()[1]->tag(), 1);
  EXPECT_EQ(tray->deleteBtns()[1]->tag(), 1);
  EXPECT_EQ(tray->itemBounds().size(), 5u);
  EXPECT_FALSE(board->isDeleteBtnCilked());
  // It flies home into its own slot, and its ghost goes.
  EXPECT_FALSE(hasGhost(0, 0));
  auto back = tile(0, 0);
  ASSERT_TRUE(back);
  EXPECT_NEAR(back->center().x, 71.85, 1e-9);
  RunLoop::main().runFor(kTrayLayoutSeconds);
  EXPECT_NEAR(tray->itemViews()[0]->center().x, 66.3, 1e-9);

  // The rest by their marks; an empty tray hides 查    看.
  for (int left = 2; left > 0; --left) {
    TestDriver::tap(tray->deleteBtns()[0]);
    RunLoop::main().runFor(kTrayFlyOutSeconds + kTileReturnSeconds + 0.01);
  }
  EXPECT_TRUE(tray->itemViews().empty());
  EXPECT_EQ(tray->itemBounds().size(), 3u);
  EXPECT_TRUE(choosing->enter()->isHidden());
  EXPECT_TRUE(tile(0, 1) && tile(0, 2));
}

// A touch on the price tile "18-25万", step by step on the virtual clock: each
// step waits, then moves by (dx, dy) in points.
struct Step {
  double wait;
  double dx, dy;
};

TEST_F(ConditionBoardTest, TouchesChooseByTapOrDropAndNothingElse) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    double holdBeforeLift;
    bool chosen;
  };
  // The drop band lies over the tray: from the tile's centre (page y 116) up
  // 183 points is page y -67.
  const Case cases[] = {
      {"a tap", {}, 0.05, true},
      {"a hold of 0.15 s dropped on the tray", {{0.15, 0, -60}, {0.02, 0, -60}, {0.02, 0, -63}}, 0.02, true},
      {"a hold of 0.15 s let go below the tray", {{0.15, 0, -30}, {0.02, 0, -30}}, 0.02, false},
      {"12 across and 12 down within 0.1 s", {{0.03, 6, 6}, {0.03, 6, 6}}, 0.02, false},
      {"12 down within 0.1 s", {{0.03, 0, 6}, {0.03, 0, 6}}, 0.02, true},
      {"a quick flick up onto the tray", {{0.02, 0, -90}, {0.02, 0, -93}}, 0.02, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openBoard();
    auto t = tile(0, 4);
    ASSERT_TRUE(t);
    {
      Finger finger(centreOf(*t));
      EXPECT_EQ(finger.view(), t);
      EXPECT_TRUE(board->isHoldChecking());
      for (const Step& s : c.steps) {
        RunLoop::main().runFor(s.wait);
        finger.moveBy(s.dx, s.dy);
      }
      RunLoop::main().runFor(c.holdBeforeLift);
      finger.lift();
    }
    RunLoop::main().runFor(kHoldCheckInterval);
    EXPECT_FALSE(board->isHoldChecking()) << "the first check after the lift ends the hold";
    EXPECT_FALSE(board->currentSelectedView());
    EXPECT_TRUE(board->bgScrollView()->isScrollEnabled());
    EXPECT_TRUE(choosing->isUserInteractionEnabled());
    RunLoop::main().runFor(kTileReturnSeconds);
    EXPECT_EQ(trayTitles().size(), c.chosen ? 1u : 0u);
    EXPECT_EQ(hasGhost(0, 4), c.chosen);
    if (!c.chosen) {
      EXPECT_EQ(tile(0, 4), t);
      EXPECT_EQ(t->center(), (Point{184.55, 116}));
      EXPECT_EQ(t->alpha(), 1);
      EXPECT_TRUE(t->transform().isIdentity());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(ConditionBoardTest, AHoldOfMoreThanATenthLiftsTheTileAndLocksThePager) {
  openBoard();
  auto t = tile(0, 4);
  Finger finger(centreOf(*t));
  RunLoop::main().runFor(0.1);
  EXPECT_FALSE(board->deleteActiving()) << "0.1 s is not more than 0.1 s";
  RunLoop::main().runFor(kHoldCheckInterval);
  EXPECT_TRUE(board->deleteActiving());
  EXPECT_EQ(t->transform(), platform::AffineTransform::scale(1.1, 1.1));
  EXPECT_EQ(t->alpha(), 0.5);
  EXPECT_FALSE(board->bgScrollView()->isScrollEnabled());
  EXPECT_FALSE(choosing->isUserInteractionEnabled());
  // The tile follows the finger.
  finger.moveBy(-20, -30);
  EXPECT_EQ(t->center(), (Point{164.55, 86}));
  // The system takes the touch away: the tile goes at once and flies home.
  finger.cancel();
  EXPECT_FALSE(board->currentSelectedView());
  RunLoop::main().runFor(kTileReturnSeconds);
  EXPECT_EQ(t->center(), (Point{184.55, 116}));
  EXPECT_EQ(t->alpha(), 1);
  EXPECT_FALSE(board->isHoldChecking());
  EXPECT_FALSE(board->deleteActiving());
  EXPECT_TRUE(board->bgScrollView()->isScrollEnabled());
  EXPECT_TRUE(choosing->isUserInteractionEnabled());
  EXPECT_TRUE(tray->itemViews().empty());
  // The next tap chooses as ever.
  pick({0, 3});
  EXPECT_EQ(trayTitles(), (std::vector<std::string>{"12-18万"}));
}

TEST_F(ConditionBoardTest, ViewingSlidesTheResultsUpAndChoosingAgainBringsTheBoardBack) {
  openBoard();
  pick({0, 1});
  pick({1, 6});
  const double listTop = 79;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    TestDriver::tap(choosing->enter());
    EXPECT_TRUE(delegate().carSection().isEnterCilked()) << "while the results slide in";
    EXPECT_TRUE(choosing->enter()->isHidden());
    EXPECT_TRUE(cars->btn_back()->isHidden());
    EXPECT_TRUE(cars->searchBtn()->isHidden());
    EXPECT_FALSE(cars->btn_Rechoose()->isHidden());
    EXPECT_FALSE(cars->screenView()->isHidden());
    EXPECT_TRUE(cars->isBack());
    // The tray gives nothing back meanwhile, not even by its mark.
    TestDriver::press(tray->deleteBtns()[0]);
    EXPECT_FALSE(board->isDeleteBtnCilked());
    RunLoop::main().settle(10);
    RunLoop::main().runFor(kResultSlideSeconds + 0.01);
    EXPECT_FALSE(delegate().carSection().isEnterCilked());
    auto list = choosing->resultView();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->frame(), (platform::Rect{0, listTop, 320, 427}));
    EXPECT_EQ(cars->carChoosingView()->frame(), (platform::Rect{0, 51, 320, cars->view()->bounds().height()}));
    // The demo catalogue's SUVs with a model of 5-8万.
    EXPECT_EQ(list->countLabel()->text(), "已筛选出12个车系 , 27款车型");
    EXPECT_TRUE(tray->deleteBtns()[0]->isHidden());
    // In the results a tap on a tray tile gives nothing back.
    TestDriver::tap(tray->itemViews()[0]);
    RunLoop::main().runFor(kTrayFlyOutSeconds + 0.01);
    EXPECT_EQ(trayTitles(), (std::vector<std::string>{"5-8万", "SUV越野车"}));

    tap(cars->btn_Rechoose());
    EXPECT_EQ(list->frame(), (platform::Rect{0, 548, 320, 339}));
    EXPECT_TRUE(list->TheCluesLal()->isHidden());
    EXPECT_FALSE(choosing->enter()->isHidden());
    EXPECT_FALSE(cars->btn_back()->isHidden());
    EXPECT_FALSE(tray->deleteBtns()[0]->isHidden());
    EXPECT_EQ(cars->carChoosingView()->frame(), (platform::Rect{0, 90, 320, cars->view()->bounds().height()}));
  }
  // The same tray twice: the first page twice, the list made once.
  auto sent = asked();
  ASSERT_EQ(sent.size(), 2u);
  for (const auto& request : sent) {
    EXPECT_EQ(request.param("price"), "2");
    EXPECT_EQ(request.param("level"), "7");
    EXPECT_EQ(request.param("displacement"), "");
    EXPECT_EQ(request.param("offset"), "0");
  }
  int lists = 0;
  for (const auto& view : choosing->subviews()) lists += std::dynamic_pointer_cast<CarChoosingResultView>(view) ? 1 : 0;
  EXPECT_EQ(lists, 1);
  const auto ids = events();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kChoosingEnterEvent), 2);
  // Back to the board, a tray tile gives itself back again.
  TestDriver::tap(tray->itemViews()[0]);
  RunLoop::main().runFor(kTrayFlyOutSeconds + 0.01);
  EXPECT_EQ(trayTitles(), (std::vector<std::string>{"SUV越野车"}));
}

TEST_F(ConditionBoardTest, ViewingWhileATileFliesOutDoesNothingButCount) {
  openBoard();
  pick({0, 1});
  pick({0, 2});
  TestDriver::tap(tray->itemViews()[0]);
  ASSERT_TRUE(board->isDeleteBtnCilked());
  TestDriver::press(choosing->enter());
  EXPECT_FALSE(delegate().carSection().isEnterCilked());
  EXPECT_FALSE(choosing->resultView());
  EXPECT_FALSE(cars->btn_back()->isHidden());
  EXPECT_EQ(events().back(), kChoosingEnterEvent);
  RunLoop::main().settle(10);
  EXPECT_TRUE(asked().empty());
  RunLoop::main().runFor(kTrayFlyOutSeconds + 0.01);
  EXPECT_FALSE(board->isDeleteBtnCilked());
  viewResults();
  ASSERT_EQ(asked().size(), 1u);
  EXPECT_EQ(asked()[0].param("price"), "3") << "the tile given back is not asked for";
}

TEST_F(ConditionBoardTest, TheViewAndTheBoardFollowTheTheme) {
  openBoard();
  pick({0, 1});
  showPage(3);
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObject(kThemeMode, platform::Value(kThemeModeBlack));
  platform::NotificationCenter::defaultCenter().post(kThemeChangeNotify);
  EXPECT_EQ(board->backgroundColor(), platform::Color::rgb255(49, 50, 55));
  EXPECT_EQ(tray->backgroundColor(), platform::Color::rgb255(36, 37, 41));
  EXPECT_EQ(tray->viewWithTag(kTraySeparatorTag)->backgroundColor(), platform::Color::rgb255(74, 75, 83));
  EXPECT_EQ(board->tabLabel(3)->textColor(), platform::Color::rgb255(61, 132, 170)) << "the selected tab stays marked";
  EXPECT_EQ(board->tabLabel(0)->textColor(), platform::Color::rgb255(110, 119, 130));
  const auto& pixels = choosing->enter()->imageForState(platform::ControlState::Normal)->pixels();
  ASSERT_GE(pixels.size(), 4u);
  EXPECT_EQ((std::vector<int>{pixels[0], pixels[1], pixels[2], pixels[3]}), (std::vector<int>{61, 132, 170, 255}));
  EXPECT_EQ(choosing->enter_lal()->textColor(), platform::Color::white()) << "until pressed and released";
  choosing->doLoginUp();
  EXPECT_EQ(choosing->enter_lal()->textColor(), platform::Color::rgb255(209, 216, 220));
}

}  // namespace
}  // namespace vorn
