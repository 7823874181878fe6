// The comparison's slot popover: its height by the history it lists, where it
// sits by its target, what each choice reports (after it began to close), and
// the ways it closes without a word.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CarCompareHistoryHelper.h"
#include "cars/compare/CarComparePopCell.h"
#include "cars/compare/CarComparePopView.h"
#include "cars/compare/CarComparePopper.h"
#include "cars/compare/CarComparePopperDelegate.h"
#include "cars/compare/CarComparePopperOverlay.h"
#include "home/HomeFixture.h"

namespace vorn {
namespace {

using platform::Rect;

// Records each report and whether the popover had begun to close by then.
class Recorder : public CarComparePopperDelegate {
 public:
  void didselectClearButton(CarComparePopper& popper, platform::Button* button) override {
    note(popper, "clear", button);
  }
  void didselectReplaceButton(CarComparePopper& popper, platform::Button* button) override {
    note(popper, "replace", button);
  }
  void didselectChooseButton(CarComparePopper& popper, platform::Button* button) override {
    note(popper, "choose", button);
  }
  void didselectIndexPath(CarComparePopper& popper, int row) override { note(popper, "row " + std::to_string(row), nullptr); }

  // note() appends once to each of these three vectors, so one index describes one report in all
  // of them. A test that reuses the recorder for several cases has to clear the three together, or
  // the front entries belong to an earlier case.
  std::vector<std::string> calls;
  std::vector<bool> closingWhenTold;
  std::vector<std::string> buttonTitles;

 private:
  // The popper is asked for its view at the moment of the report, and a hidden content view is
  // read as closing having begun. The content is hidden while the popover is still growing too, so
  // the flag says something about closing only once the opening animation has run out.
  void note(CarComparePopper& popper, const std::string& what, platform::Button* button) {
    calls.push_back(what);
    auto popView = popper.poperView();
    closingWhenTold.push_back(popView && popView->contentView()->isHidden());
    // A history row comes without a button, and stores an empty title so that the vectors stay the
    // same length.
    buttonTitles.push_back(button ? button->titleForState(platform::ControlState::Normal) : "");
  }
};

class CarComparePopperTest : public test::HomeTest {
 protected:
  // The host is a bare 320 by 568 view, so the popover is tried without a comparison page around
  // it. The history is shared by the whole process; without clearing it, models left by an earlier
  // test would add rows and change the heights.
  void SetUp() override {
    HomeTest::SetUp();
    open();
    recorder = std::make_shared<Recorder>();
    host = platform::View::create({0, 0, 320, 568});
    window->addSubview(host);
    CarCompareHistoryHelper::sharedHistoryHelper().clearHistory();
  }
  // The popper is a shared object and outlives the fixture. Its popover is taken down first, while
  // the host it was shown in still exists.
  void TearDown() override {
    CarComparePopper::sharedPopper().dismissPop();
    HomeTest::TearDown();
  }
  // The newest entry is listed first, so inserting from the highest number down leaves the list in
  // counting order: for 3 it inserts 30003, 30002, 30001, and row 0 is 30001. For 0 the loop does
  // not run and the history is just empty.
  static void remember(int count) {
    auto& history = CarCompareHistoryHelper::sharedHistoryHelper();
    history.clearHistory();
    for (int i = count; i >= 1; --i) history.insertHistory({std::to_string(30000 + i), "3001", "车型" + std::to_string(i), ""});
  }
  // The host gets its width before the popover is shown, because the popover's place is worked out
  // from it. The view is returned straight after the show, with the opening animation still ahead;
  // a caller that wants to tap something must let kPopAnimationDuration pass first.
  std::shared_ptr<CarComparePopView> show(const Rect& target, unsigned style, double hostWidth = 320) {
    host->setFrame({0, 0, hostWidth, 568});
    auto& popper = CarComparePopper::sharedPopper();
    popper.setDelegate(recorder);
    popper.showMenuInView(host, target, style);
    return popper.poperView();
  }
  // Looks at the host's direct subviews by type. One overlay belongs to an open popover, so 2
  // would mean that a second show piled up on the first, and 1 after a close would mean one was
  // left behind.
  std::size_t overlays() const {
    std::size_t n = 0;
    for (const auto& v : host->subviews()) n += std::dynamic_pointer_cast<CarComparePopperOverlay>(v) ? 1 : 0;
    return n;
  }

  std::shared_ptr<Recorder> recorder;
  std::shared_ptr<platform::View> host;
};

TEST_F(CarComparePopperTest, TheListShowsUpToThreeRowsAndSaysWhenTheHistoryIsEmpty) {
  struct Case {
    int entries;
    double height;
  };
  // A row is 45 points high: 111 for one, 156 for two, 201 for three, and five entries stay at
  // 201. An empty history is as high as one row, which leaves the room for its label.
  for (const Case& c : {Case{0, 111}, Case{1, 111}, Case{2, 156}, Case{3, 201}, Case{5, 201}}) {
    SCOPED_TRACE(c.entries);
    remember(c.entries);
    // The popover of the case before is still up here; the show replaces it, so the cases need no
    // closing between them.
    auto popView = show({76, 60, 110, 134}, kPopStyleCar);
    ASSERT_TRUE(popView);
    EXPECT_EQ(popView->contentView()->frame().height(), c.height);
    EXPECT_EQ(popView->frame().height(), c.height + kPopArrowDepth);
    EXPECT_EQ(static_cast<bool>(popView->noHistoryLabel()), c.entries == 0);
    if (popView->noHistoryLabel()) {
      EXPECT_EQ(popView->noHistoryLabel()->text(), kPopNoHistoryText);
    }
    // The table holds all the entries even where its height stops at three rows.
    EXPECT_EQ(popView->contentView()->numberOfRowsInSection(0), c.entries);
    // More than three rows scroll inside the list.
    runFor(kPopAnimationDuration + 0.01);
    // Layout is forced so that the content size belongs to the present rows before it is compared.
    popView->contentView()->layoutIfNeeded();
    // This checks both sides of the limit: three entries must fit without scrolling, and five must
    // be taller than the list.
    EXPECT_EQ(popView->contentView()->contentSize().height > popView->contentView()->frame().height(), c.entries > 3);
  }
}

TEST_F(CarComparePopperTest, ThePopoverSitsBelowItsTargetAndKeepsTenPointsFromTheEdges) {
  // Two entries make the content 156 points high, which decides whether the popover fits beneath a
  // target.
  remember(2);
  struct Case {
    const char* what;
    double hostWidth;
    Rect target;
    int direction;
    double x;
  };
  // The content is 300 points wide, so on a 320-point host x = 10 is the one place that keeps both
  // margins. On 568 points, the target at 200 has its middle at 255, and 255 - 150 = 105. The
  // target at 440 would give 345, but the right edge may reach 558 at most, so x is 258. The low
  // target ends at 550, which leaves 18 points beneath it, too few for the list.
  const Case cases[] = {
      {"a tile at the left of a 320-point host", 320, {76, 60, 110, 134}, kPopArrowUp, 10},
      {"a tile at the right of a 320-point host", 320, {197, 60, 110, 134}, kPopArrowUp, 10},
      {"near the foot of the host it goes above", 320, {76, 450, 110, 100}, kPopArrowDown, 10},
      {"a wider host centres it on the target", 568, {200, 60, 110, 134}, kPopArrowUp, 105},
      {"and keeps 10 points from its right edge", 568, {440, 60, 110, 134}, kPopArrowUp, 258},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No time passes before the checks: frame() already holds the final place while the view on
    // screen still grows towards it.
    auto popView = show(c.target, kPopStyleCar, c.hostWidth);
    EXPECT_EQ(popView->arrowDirection(), c.direction);
    EXPECT_EQ(popView->frame().minX(), c.x);
    EXPECT_EQ(popView->frame().width(), kPopContentWidth);
    // The arrow's tip touches the target's edge at its middle.
    const auto tip = popView->arrowPoint();
    // The tip follows the target even when the body has been pushed aside: for the target at 440
    // the tip is at 495, while the body's middle is at 258 + 150 = 408.
    EXPECT_EQ(tip.x, c.target.midX());
    EXPECT_EQ(tip.y, c.direction == kPopArrowUp ? c.target.maxY() : c.target.minY());
    // An arrow that points up takes its depth from the top of the view and moves the content down
    // by it. One that points down lies beneath the content, which then starts at 0.
    EXPECT_EQ(popView->contentView()->frame().minY(), c.direction == kPopArrowUp ? kPopArrowDepth : 0);
  }
}

TEST_F(CarComparePopperTest, ItGrowsOutOfTheArrowTipAndASecondShowReplacesTheFirstAtOnce) {
  remember(1);
  auto first = show({76, 60, 110, 134}, kPopStyleCar);
  const auto tip = first->arrowPoint();
  const double start = platform::RunLoop::main().now();
  // presentationFrame() gives what is on screen at a given time, unlike frame(). At the start that
  // is a 1 by 1 rectangle at the arrow's tip.
  EXPECT_EQ(first->presentationFrame(start), Rect(tip.x, tip.y, 1, 1));
  EXPECT_TRUE(first->contentView()->isHidden());
  // The two runs stop 0.01 seconds before and 0.01 after the end of the animation, so the content
  // is seen to appear at the end and not on the way.
  runFor(kPopAnimationDuration - 0.01);
  EXPECT_TRUE(first->contentView()->isHidden());
  runFor(0.02);
  EXPECT_FALSE(first->contentView()->isHidden());
  EXPECT_EQ(first->alpha(), 1);

  // No time is run between this show and the checks below, so the first popover must be gone
  // without a closing animation.
  auto second = show({197, 60, 110, 134}, kPopStyleEmpty);
  EXPECT_NE(first, second);
  EXPECT_FALSE(first->superview());
  EXPECT_EQ(overlays(), 1u);
  EXPECT_EQ(CarComparePopper::sharedPopper().style(), kPopStyleEmpty);
  // Being replaced is no choice, so the delegate hears nothing of it.
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(CarComparePopperTest, EachChoiceClosesThePopoverAndThenReportsIt) {
  remember(3);
  struct Case {
    const char* what;
    unsigned style;
    const char* button;  // or null for the second history row
    std::string call;
  };
  // Rows are counted from 0, so the second history row reports itself as "row 1".
  const Case cases[] = {
      {"clear", kPopStyleCar, kPopClearTitle, "clear"},
      {"another car", kPopStyleCar, kPopReplaceTitle, "replace"},
      {"choose for the empty slot", kPopStyleEmpty, kPopChooseTitle, "choose"},
      {"the second history row", kPopStyleCar, nullptr, "row 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One recorder serves all the cases, and the checks below expect exactly one report from the
    // front of each vector.
    recorder->calls.clear();
    recorder->closingWhenTold.clear();
    recorder->buttonTitles.clear();
    auto popView = show({76, 60, 110, 134}, c.style);
    // The popover must be fully open before the tap. Until then its content is hidden, which the
    // recorder would take for closing.
    runFor(kPopAnimationDuration + 0.01);
    if (c.button) {
      platform::TestDriver::tap(popView->buttonTitled(c.button));
    } else {
      // The row's cell is there to be tapped once the table has been laid out.
      popView->contentView()->layoutIfNeeded();
      platform::TestDriver::tap(popView->contentView()->cellForRowAtIndexPath(platform::IndexPath::forRow(1, 0)));
    }
    ASSERT_EQ(recorder->calls, std::vector<std::string>{c.call});
    // The report came within the tap itself, with no time run since, and the content was hidden by
    // then. A delegate may therefore open something else at once.
    EXPECT_TRUE(recorder->closingWhenTold.front());
    EXPECT_EQ(recorder->buttonTitles.front(), c.button ? c.button : "");
    // The view is still in place while it shrinks; it leaves its parent, together with the
    // overlay, when the closing animation is over.
    EXPECT_TRUE(popView->superview());
    runFor(kPopAnimationDuration + 0.01);
    EXPECT_FALSE(popView->superview());
    EXPECT_EQ(overlays(), 0u);
  }
}

TEST_F(CarComparePopperTest, TheEmptySlotOffersOnlyChoosingAndTheHistory) {
  remember(1);
  auto popView = show({76, 60, 110, 134}, kPopStyleEmpty);
  EXPECT_FALSE(popView->buttonTitled(kPopClearTitle));
  EXPECT_FALSE(popView->buttonTitled(kPopReplaceTitle));
  auto choose = popView->buttonTitled(kPopChooseTitle);
  ASSERT_TRUE(choose);
  // One button fills the row: 15 + 270 + 15 makes the 300 points of the content.
  EXPECT_EQ(choose->frame(), Rect(15, 10, 270, 29));
  auto car = show({76, 60, 110, 134}, kPopStyleCar);
  // Two buttons share the same row: 15 to 145, a gap of 10, then 155 to 285, with 15 left at the
  // right.
  EXPECT_EQ(car->buttonTitled(kPopClearTitle)->frame(), Rect(15, 10, 130, 29));
  EXPECT_EQ(car->buttonTitled(kPopReplaceTitle)->frame(), Rect(155, 10, 130, 29));
  EXPECT_FALSE(car->buttonTitled(kPopChooseTitle));
}

TEST_F(CarComparePopperTest, ATapOutsideOrATurnOfTheStatusBarClosesItWithoutAReport) {
  remember(2);
  auto popView = show({76, 60, 110, 134}, kPopStyleCar);
  runFor(kPopAnimationDuration + 0.01);
  // A tap inside the popover, off its buttons and rows, leaves it open.
  platform::TestDriver::tapAt({popView->frame().maxX() - 5, popView->frame().minY() + kPopArrowDepth + 40});
  // This is long enough for a closing animation to finish, so a popover still in place has not
  // begun to close.
  runFor(kPopAnimationDuration + 0.01);
  EXPECT_TRUE(popView->superview());
  // With two rows the content ends at 194 + 156 = 350 plus the arrow's depth, so a tap at 540
  // falls on the overlay beneath it.
  platform::TestDriver::tapAt({160, 540});
  EXPECT_TRUE(popView->superview());
  runFor(kPopAnimationDuration + 0.01);
  EXPECT_FALSE(popView->superview());
  EXPECT_EQ(overlays(), 0u);

  popView = show({76, 60, 110, 134}, kPopStyleCar);
  EXPECT_TRUE(CarComparePopper::sharedPopper().isObserving());
  // Unlike the tap outside, a turn removes the popover at once: the checks that follow run no
  // time.
  platform::Application::sharedApplication().setStatusBarOrientation(platform::InterfaceOrientation::LandscapeLeft);
  EXPECT_FALSE(popView->superview());
  EXPECT_EQ(overlays(), 0u);
  EXPECT_FALSE(CarComparePopper::sharedPopper().poperView());
  // The popper watches the status bar while a popover is up and must stop when it goes, or a later
  // turn would still reach it.
  EXPECT_FALSE(CarComparePopper::sharedPopper().isObserving());
  // The orientation belongs to the whole application, so it is put back for the tests that follow.
  platform::Application::sharedApplication().setStatusBarOrientation(platform::InterfaceOrientation::Portrait);
  EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
}  // namespace vorn
