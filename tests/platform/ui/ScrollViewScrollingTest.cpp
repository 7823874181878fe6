/*
 * Scrolls and zooms a ScrollView with a simulated finger or direct calls, and compares both the
 * resulting offset and the delegate calls in order. The fixture attaches a ScrollRecorder, which
 * logs each call by name and checks that the dragging and decelerating flags have already changed
 * when the matching call arrives. Flings, bounces and animated moves advance with runFor, so a
 * test first starts the motion, then runs the clock, then reads where it came to rest.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Finger.h"
#include "UiTestFixture.h"
#include "platform/ui/ScrollView.h"

namespace platform::testing {
namespace {

// Records the delegate calls, collapsing runs of did-scroll into one entry.
struct ScrollRecorder : ScrollViewDelegate {
  std::vector<std::string> calls;
  std::shared_ptr<View> zoomView;
  Point lastVelocity;
  bool lastWillDecelerate = false;
  // Only the last entry is compared, so scrolling that is split by another call is logged twice: a
  // fling shows one "scroll" for the drag and another for the deceleration.
  void add(const std::string& c) {
    if (c == "scroll" && !calls.empty() && calls.back() == "scroll") return;
    calls.push_back(c);
  }
  void scrollViewDidScroll(ScrollView&) override { add("scroll"); }
  void scrollViewWillBeginDragging(ScrollView& s) override {
    EXPECT_TRUE(s.isDragging());
    add("willBeginDragging");
  }
  // The target offset is left untouched, so the scroll view's own landing point stands.
  void scrollViewWillEndDragging(ScrollView&, Point v, Point*) override {
    lastVelocity = v;
    add("willEndDragging");
  }
  void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
    EXPECT_FALSE(s.isDragging());
    lastWillDecelerate = decelerate;
    add(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
  }
  void scrollViewWillBeginDecelerating(ScrollView& s) override {
    EXPECT_TRUE(s.isDecelerating());
    add("willBeginDecelerating");
  }
  void scrollViewDidEndDecelerating(ScrollView& s) override {
    EXPECT_FALSE(s.isDecelerating());
    add("didEndDecelerating");
  }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { add("didEndScrollingAnimation"); }
  std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
  void scrollViewDidZoom(ScrollView&) override { add("zoom"); }
  void scrollViewWillBeginZooming(ScrollView&, View*) override { add("willBeginZooming"); }
  void scrollViewDidEndZooming(ScrollView&, View*, double) override { add("didEndZooming"); }
};

class ScrollViewScrollingTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window = makeWindow();
    scroll = ScrollView::create({0, 0, 320, 480});
    // As wide as the view and 2000 high, so it scrolls vertically only, with a largest offset of
    // 2000 - 480 = 1520.
    scroll->setContentSize({320, 2000});
    window->addSubview(scroll);
    recorder = std::make_shared<ScrollRecorder>();
    scroll->setDelegate(recorder);
  }
  std::shared_ptr<Window> window;
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<ScrollRecorder> recorder;
};

TEST_F(ScrollViewScrollingTest, FlickDeceleratesOnTheClockWithTheDelegateCallsInOrder) {
  Finger f(window, {160, 400});
  f.drag(0, -200);
  EXPECT_TRUE(scroll->isDragging());
  double afterDrag = scroll->contentOffset().y;
  EXPECT_GT(afterDrag, 150);  // the hysteresis before the drag began is not counted
  f.lift();
  EXPECT_TRUE(scroll->isDecelerating());
  EXPECT_GT(recorder->lastVelocity.y, 0);  // content moves down the page: positive, points per ms
  runFor(5);
  EXPECT_FALSE(scroll->isDecelerating());
  EXPECT_GT(scroll->contentOffset().y, afterDrag);
  EXPECT_EQ(recorder->calls,
            (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging", "didEndDragging(decelerate)",
                                      "willBeginDecelerating", "scroll", "didEndDecelerating"}));
}

TEST_F(ScrollViewScrollingTest, FingerThatRestsBeforeLiftingDoesNotDecelerate) {
  Finger f(window, {160, 400});
  f.drag(0, -100);
  // Half a second at rest lets the finger's speed die away, so lifting it ends the drag with no
  // deceleration calls.
  runFor(0.5);
  f.lift();
  EXPECT_FALSE(scroll->isDecelerating());
  EXPECT_EQ(recorder->calls,
            (std::vector<std::string>{"willBeginDragging", "scroll", "willEndDragging", "didEndDragging"}));
  double rest = scroll->contentOffset().y;
  runFor(2);
  EXPECT_EQ(scroll->contentOffset().y, rest);
}

TEST_F(ScrollViewScrollingTest, PullPastTheTopBouncesBackToTheInset) {
  scroll->setContentInset({50, 0, 0, 0});
  // With a top inset of 50 the resting offset is -50, so the pull starts right at the edge and all
  // of it is rubber band.
  scroll->setContentOffset({0, -50});
  Finger f(window, {160, 100});
  f.drag(0, 200);
  EXPECT_LT(scroll->contentOffset().y, -50 - 80);  // rubber band: half the finger's way beyond the edge
  EXPECT_GT(scroll->contentOffset().y, -50 - 200);
  // The finger rests first, so the deceleration after the lift comes from the bounce back and not
  // from a flick.
  runFor(0.5);
  f.lift();
  EXPECT_TRUE(scroll->isDecelerating());
  runFor(1);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, -50}));
  EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");
}

TEST_F(ScrollViewScrollingTest, PagingSettlesOnTheNextPage) {
  // Five pages of 320 points, one view high. The finger travels 100 points, less than half a page,
  // yet the flick still carries the view on to offset 320.
  scroll->setContentSize({320 * 5, 480});
  scroll->setPagingEnabled(true);
  Finger f(window, {300, 200});
  f.drag(-100, 0);
  f.lift();
  runFor(1);
  EXPECT_EQ(scroll->contentOffset(), (Point{320, 0}));
  EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");
}

TEST_F(ScrollViewScrollingTest, DisabledScrollingIgnoresTheFinger) {
  scroll->setScrollEnabled(false);
  Finger f(window, {160, 400});
  f.drag(0, -200);
  f.lift();
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
  EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(ScrollViewScrollingTest, AnimatedOffsetEndsWithTheScrollingAnimationCall) {
  scroll->setContentOffset({0, 300}, true);
  // Until the clock runs, an animated move leaves the offset at its old value.
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
  runFor(0.5);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"scroll", "didEndScrollingAnimation"}));
}

// A list swapped for another mid-fling (a channel tab tapped) is put at its top;
// the old fling must not carry the new list past its end.
TEST_F(ScrollViewScrollingTest, AnOffsetSetWithoutAnimationStopsAFlingOrAnAnimatedScroll) {
  struct Case {
    const char* name;
    std::function<void()> start;
  } cases[] = {
      {"fling",
       [&] {
         Finger f(window, {160, 400});
         f.drag(0, -200);
         f.lift();
       }},
      {"animated scroll", [&] { scroll->setContentOffset({0, 900}, true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the offset back before clearing the log, since the reset itself may record a scroll.
    scroll->setContentOffset({0, 0});
    recorder->calls.clear();
    c.start();
    runFor(0.1);
    // Proves the motion is under way; otherwise the checks that it stops would pass without
    // testing anything.
    ASSERT_GT(scroll->contentOffset().y, 0);
    scroll->setContentOffset({0, 0});
    EXPECT_FALSE(scroll->isDecelerating());
    runFor(3);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_NE(recorder->calls.back(), "didEndDecelerating");
    EXPECT_NE(recorder->calls.back(), "didEndScrollingAnimation");
  }
}

TEST_F(ScrollViewScrollingTest, ScrollRectToVisibleMovesTheLeastDistance) {
  struct Case { Rect rect; double expected; };
  // The cases run in order on one view, each from the offset the last one left. The second gives
  // 900 + 100 - 480 = 520. The third would give 1990 + 100 - 480 = 1610 and is held at the 1520
  // limit.
  const Case cases[] = {
      {{0, 100, 320, 50}, 0},      // already visible
      {{0, 900, 320, 100}, 520},   // below: its bottom meets the bottom
      {{0, 1990, 320, 100}, 1520}, // never past the end
  };
  for (auto& c : cases) {
    scroll->scrollRectToVisible(c.rect, false);
    EXPECT_EQ(scroll->contentOffset().y, c.expected);
  }
  // The rectangle now lies above the visible part, so its top meets the top of the view.
  scroll->scrollRectToVisible({0, 10, 320, 20}, false);
  EXPECT_EQ(scroll->contentOffset().y, 10);
}

TEST_F(ScrollViewScrollingTest, ZoomStaysWithinItsLimits) {
  auto picture = View::create({0, 0, 640, 960});
  scroll->addSubview(picture);
  // The scroll view asks its delegate which view to zoom, so this has to be set before any scale
  // is.
  recorder->zoomView = picture;
  scroll->setMaximumZoomScale(3);
  scroll->setMinimumZoomScale(0.5);
  scroll->setZoomScale(0.5);
  EXPECT_EQ(scroll->contentSize(), (Size{320, 480}));
  expectRect(picture->frame(), 0, 0, 320, 480);

  scroll->setZoomScale(10);
  EXPECT_EQ(scroll->zoomScale(), 3);
  scroll->setZoomScale(0.1);
  EXPECT_EQ(scroll->zoomScale(), 0.5);

  // Zooming to a rectangle: its centre comes to the centre of the view.
  recorder->calls.clear();
  // A rectangle 320 / 1.75 wide fills the 320 point view at scale 1.75. Its centre (320, 480)
  // scales to (560, 840), and taking off half the view leaves an offset of (400, 600). The scale
  // reads 1.75 at once, while the offset is checked after the animation.
  scroll->zoomToRect({320 - 320 / 1.75 / 2, 480 - 480 / 1.75 / 2, 320 / 1.75, 480 / 1.75}, true);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.75);
  runFor(0.5);
  EXPECT_NEAR(scroll->contentOffset().x, 320 * 1.75 - 160, 1e-6);
  EXPECT_NEAR(scroll->contentOffset().y, 480 * 1.75 - 240, 1e-6);
  EXPECT_EQ(recorder->calls.front(), "willBeginZooming");
  EXPECT_EQ(recorder->calls.back(), "didEndZooming");
}

// The recorder's zoomView is null here, so the scale stays at 1 although 2 is within the range.
TEST_F(ScrollViewScrollingTest, ZoomWithoutAZoomingViewChangesNothing) {
  scroll->setMaximumZoomScale(3);
  scroll->setZoomScale(2);
  EXPECT_EQ(scroll->zoomScale(), 1);
}

}  // namespace
}  // namespace platform::testing
