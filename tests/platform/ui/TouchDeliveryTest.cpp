/*
 * Checks how touches travel from the window to views and gesture recognizers, and who gets them
 * when both want them. TouchLogView writes the phases it receives into a log that several views
 * may share, so one list shows both who was reached and in which order. Recognizers report through
 * their handlers, which the tests collect as states, counts or times. TestDriver plays whole
 * gestures, while Finger holds a touch down so that a test can look at the log in the middle of a
 * sequence or keep several fingers down together.
 */
#include <cmath>

#include "Finger.h"
#include "UiTestFixture.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform::testing {
namespace {

using States = std::vector<GestureRecognizerState>;
using S = GestureRecognizerState;

class TouchLogView : public View {
 public:
  using View::View;
  std::vector<std::string>* log = nullptr;
  std::string name;
  // When true the touches stop at this view; when false they go to View's own methods, which hand
  // them to the next responder.
  bool swallow = true;
  void touchesBegan(const TouchSet& t, const Event& e) override {
    if (note("began")) View::touchesBegan(t, e);
  }
  void touchesMoved(const TouchSet& t, const Event& e) override {
    if (note("moved")) View::touchesMoved(t, e);
  }
  void touchesEnded(const TouchSet& t, const Event& e) override {
    if (note("ended")) View::touchesEnded(t, e);
  }
  void touchesCancelled(const TouchSet& t, const Event& e) override {
    if (note("cancelled")) View::touchesCancelled(t, e);
  }

 private:
  // Logs once per phase; answers whether to pass the touches on.
  bool note(const char* what) {
    // A phase is dropped when it equals the last entry, so the many moves of one drag leave a
    // single "view moved". Two views logging in turn are not merged, since the last entry is then
    // the other's. Without a log the view stays silent but still answers.
    if (log && (log->empty() || log->back() != name + " " + what)) log->push_back(name + " " + what);
    return !swallow;
  }
};

class TouchDeliveryTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    window = makeWindow();
  }
  std::shared_ptr<Window> window;
};

TEST_F(TouchDeliveryTest, TouchesGoToTheHitViewAndUpTheResponderChain) {
  std::vector<std::string> log;
  auto outer = std::make_shared<TouchLogView>(Rect{0, 0, 320, 300});
  outer->log = &log;
  outer->name = "outer";
  auto inner = std::make_shared<TouchLogView>(Rect{10, 10, 100, 100});
  inner->log = &log;
  inner->name = "inner";
  inner->swallow = false;  // passes on to its next responder
  outer->addSubview(inner);
  window->addSubview(outer);

  // The driver returns the view that was hit, which lets the test tell hit testing apart from the
  // passing on that follows it.
  EXPECT_EQ(TestDriver::tap(inner), inner);
  EXPECT_EQ(log, (std::vector<std::string>{"inner began", "outer began", "inner ended", "outer ended"}));
  log.clear();
  // A view without interaction is passed over in hit testing, so the same spot now belongs to the
  // view behind it.
  inner->setUserInteractionEnabled(false);
  EXPECT_EQ(TestDriver::tap(inner), outer);
  EXPECT_EQ(log, (std::vector<std::string>{"outer began", "outer ended"}));
}

TEST_F(TouchDeliveryTest, RecognizedGestureCancelsTheViewsTouches) {
  std::vector<std::string> log;
  auto v = std::make_shared<TouchLogView>(Rect{0, 0, 320, 300});
  v->log = &log;
  v->name = "view";
  window->addSubview(v);
  States states;
  auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) { states.push_back(r.state()); });
  v->addGestureRecognizer(pan);
  TestDriver::drag(v, 100, 0, 0.3);
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states.front(), S::Began);
  EXPECT_EQ(states[1], S::Changed);
  EXPECT_EQ(states.back(), S::Ended);
  // The view hears of the touch until the pan begins. From then on it gets one cancel in place of
  // further moves and the end.
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view moved", "view cancelled"}));
  EXPECT_EQ(pan->state(), S::Possible);  // reset once the fingers are up

  log.clear();
  states.clear();
  // The pan still recognizes, but the view keeps its touches to the end.
  pan->setCancelsTouchesInView(false);
  TestDriver::drag(v, 100, 0, 0.3);
  EXPECT_EQ(log.back(), "view ended");
}

TEST_F(TouchDeliveryTest, PanReportsTranslationAndVelocityInAView) {
  auto v = View::create({0, 100, 320, 300});
  window->addSubview(v);
  Point translation, velocity, location;
  auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
    auto& p = static_cast<PanGestureRecognizer&>(r);
    // The last values from the moving finger are kept; what the pan reports on lifting is not
    // looked at.
    if (r.state() == S::Ended) return;
    translation = p.translationInView(v.get());
    velocity = p.velocityInView(v.get());
    location = p.locationInView(v.get());
  });
  v->addGestureRecognizer(pan);
  TestDriver::dragPath({{50, 200}, {110, 180}}, 0.5);
  EXPECT_NEAR(translation.x, 60, 1e-6);
  EXPECT_NEAR(translation.y, -20, 1e-6);
  EXPECT_NEAR(velocity.x, 120, 1e-3);  // 60 points over 0.5 s, sampled evenly
  // The finger goes up 20 points in half a second: -20 / 0.5 = -40.
  EXPECT_NEAR(velocity.y, -40, 1e-3);
  EXPECT_NEAR(location.x, 110, 1e-6);
  // The view's top is at 100 in the window, so the finger at y 180 is at 80 inside it.
  EXPECT_NEAR(location.y, 80, 1e-6);
}

// A pan that only starts near the left edge and fails itself otherwise,
// setting its own states from its touch methods.
class LeftEdgePan : public PanGestureRecognizer {
 public:
  using PanGestureRecognizer::PanGestureRecognizer;
  double margin = 40;
  void touchesBegan(const TouchSet& touches, const Event& event) override {
    PanGestureRecognizer::touchesBegan(touches, event);
    // The base class has already handled the touch, so a failure set here comes last. The margin
    // itself is still inside: with 40, a touch at x 40 may go on and one at x 100 fails. Two
    // fingers landing together fail as well.
    if (touches.size() != 1 || touches[0]->locationInView(view().get()).x > margin) setState(S::Failed);
    else start = touches[0]->locationInView(view().get());
  }
  void touchesMoved(const TouchSet& touches, const Event& event) override {
    PanGestureRecognizer::touchesMoved(touches, event);
    if (state() == S::Failed) return;
    Point p = touches[0]->locationInView(view().get());
    // Nothing is decided until the finger is 5 points from its start, in whatever direction. Then
    // a move to the right begins the pan; one to the left fails it, and so does a straight
    // vertical one, where p.x equals start.x. Began turns into Changed with a later move.
    if (state() == S::Possible && std::hypot(p.x - start.x, p.y - start.y) >= 5)
      setState(p.x > start.x ? S::Began : S::Failed);
    else if (state() == S::Began)
      setState(S::Changed);
  }
  // Where the accepted touch landed, in the view's coordinates. It is not set for a touch that
  // failed at once, and touchesMoved returns before reading it then.
  Point start;
};

TEST_F(TouchDeliveryTest, PanSubclassSetsAndFailsItsOwnState) {
  auto v = View::create({0, 0, 320, 568});
  window->addSubview(v);
  States states;
  auto edge = std::make_shared<LeftEdgePan>([&](GestureRecognizer& r) { states.push_back(r.state()); });
  v->addGestureRecognizer(edge);

  TestDriver::dragPath({{100, 200}, {300, 200}}, 0.2);  // starts too far from the edge
  // A recognizer that fails without having begun does not call its handler, so the list stays
  // empty through both refused drags.
  EXPECT_TRUE(states.empty());
  TestDriver::dragPath({{20, 200}, {0, 200}}, 0.2);  // wrong way
  EXPECT_TRUE(states.empty());
  TestDriver::edgeSwipe(5, 250, 0.2);
  ASSERT_GE(states.size(), 3u);
  EXPECT_EQ(states.front(), S::Began);
  EXPECT_EQ(states.back(), S::Ended);
}

struct Refusing : GestureRecognizerDelegate {
  bool allow = false;
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allow; }
};

TEST_F(TouchDeliveryTest, DelegateRefusalFailsTheGesture) {
  auto v = View::create({0, 0, 320, 568});
  window->addSubview(v);
  int calls = 0;
  auto pan = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer&) { ++calls; });
  auto refusing = std::make_shared<Refusing>();
  pan->setDelegate(refusing);
  v->addGestureRecognizer(pan);
  TestDriver::drag(v, 100, 0);
  EXPECT_EQ(calls, 0);
  // The same pan works once the delegate agrees: a refusal ends one touch sequence and leaves the
  // recognizer usable.
  refusing->allow = true;
  TestDriver::drag(v, 100, 0);
  EXPECT_GT(calls, 0);
}

TEST_F(TouchDeliveryTest, RequireToFailMakesARecognizerWaitForTheOther) {
  auto outer = View::create({0, 0, 320, 568});
  auto inner = View::create({0, 100, 320, 300});
  outer->addSubview(inner);
  window->addSubview(outer);
  std::vector<std::string> log;
  auto edge = std::make_shared<LeftEdgePan>([&](GestureRecognizer& r) {
    if (r.state() == S::Began) log.push_back("edge");
  });
  auto scroll = std::make_shared<PanGestureRecognizer>([&](GestureRecognizer& r) {
    if (r.state() == S::Began) log.push_back("scroll");
  });
  outer->addGestureRecognizer(edge);
  inner->addGestureRecognizer(scroll);
  // Both recognizers see the same finger, because it lands on the inner view and the edge pan sits
  // on the view around it. Without this tie the two would compete for the first drag.
  scroll->requireGestureRecognizerToFail(edge);

  TestDriver::dragPath({{10, 200}, {200, 200}}, 0.3);  // the edge pan wins; the scroll never begins
  EXPECT_EQ(log, (std::vector<std::string>{"edge"}));
  log.clear();
  TestDriver::dragPath({{100, 200}, {300, 200}}, 0.3);  // the edge pan fails at once; the scroll goes
  EXPECT_EQ(log, (std::vector<std::string>{"scroll"}));
}

TEST_F(TouchDeliveryTest, SingleTapWaitsForTheDoubleTapToFail) {
  auto v = View::create({0, 0, 320, 568});
  window->addSubview(v);
  std::vector<std::pair<std::string, double>> log;
  double start = 0;
  auto single = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { log.push_back({"single", now() - start}); });
  auto twice = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { log.push_back({"double", now() - start}); });
  twice->setNumberOfTapsRequired(2);
  // The single tap may not fire on its own lift, since a second tap could still follow. It has to
  // wait until the other recognizer gives up.
  single->requireGestureRecognizerToFail(twice);
  v->addGestureRecognizer(single);
  v->addGestureRecognizer(twice);

  // The driver's touches take no time on the clock: both taps of the double
  // tap land at one instant, well within the interval.
  start = now();
  TestDriver::doubleTap(v);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, "double");
  EXPECT_EQ(log[0].second, 0);
  EXPECT_EQ(now(), start);
  log.clear();
  TestDriver::tap(v);
  EXPECT_EQ(now(), start);
  EXPECT_TRUE(log.empty());  // still waiting for a second tap
  runFor(0.5);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, "single");
  // The wait ends with the tap interval and not with the 0.5 seconds run here, which only have to
  // be longer than it.
  EXPECT_NEAR(log[0].second, TapGestureRecognizer::kTapInterval, 1e-6);
}

TEST_F(TouchDeliveryTest, LongPressAndSwipeRecognize) {
  auto v = View::create({0, 0, 320, 568});
  window->addSubview(v);
  States press;
  auto lp = std::make_shared<LongPressGestureRecognizer>([&](GestureRecognizer& r) { press.push_back(r.state()); });
  v->addGestureRecognizer(lp);
  TestDriver::tap(v);
  EXPECT_TRUE(press.empty());
  TestDriver::longPress(v, 0.6);
  EXPECT_EQ(press, (States{S::Began, S::Ended}));
  // Taken off so that the drags below are judged by the swipes alone.
  v->removeGestureRecognizer(lp);

  int ups = 0, rights = 0;
  auto up = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++ups; });
  up->setDirection(SwipeDirection::Up);
  auto right = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++rights; });
  v->addGestureRecognizer(up);
  // No direction is set on this one; the count of 1 below shows that it defaults to right.
  v->addGestureRecognizer(right);
  TestDriver::drag(v, 0, -120, 0.2);
  // Ten points of sideways drift over 120 still make a swipe. This drag runs at 600 points per
  // second, the slow one after it at 60.
  TestDriver::drag(v, 120, 10, 0.2);
  TestDriver::drag(v, 120, 0, 2.0);  // too slow for a swipe
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(rights, 1);
}

TEST_F(TouchDeliveryTest, IgnoringInteractionDropsTouches) {
  int taps = 0;
  auto v = View::create({0, 0, 320, 568});
  window->addSubview(v);
  v->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++taps; }));
  Application::sharedApplication().beginIgnoringInteractionEvents();
  TestDriver::tap(v);
  // The tap made in between is dropped for good and not delivered late, which is why the count
  // ends at 1.
  Application::sharedApplication().endIgnoringInteractionEvents();
  TestDriver::tap(v);
  EXPECT_EQ(taps, 1);
}

TEST_F(TouchDeliveryTest, ExclusiveTouchViewsShareNoTouchSequence) {
  std::vector<std::string> log;
  auto make = [&](const char* name, Rect frame) {
    auto v = std::make_shared<TouchLogView>(frame);
    v->log = &log;
    v->name = name;
    window->addSubview(v);
    return v;
  };
  auto plainA = make("a", {0, 0, 100, 100});
  auto exclusive = make("x", {0, 200, 100, 100});
  auto plainB = make("b", {200, 0, 100, 100});
  exclusive->setExclusiveTouch(true);

  {  // A finger on a plain view keeps the exclusive one from taking a second finger.
    Finger first(window, {50, 50});
    Finger second(window, {50, 250});
    Finger third(window, {250, 50});  // two plain views may share
    second.lift();
    third.lift();
    first.lift();
  }
  // The second finger leaves no entry at all: its touch is refused and not handed to another view.
  // The ends come in the order of lifting, b before a.
  EXPECT_EQ(log, (std::vector<std::string>{"a began", "b began", "b ended", "a ended"}));
  log.clear();
  {  // While the exclusive view is touched, nobody else takes a touch.
    Finger first(window, {50, 250});
    Finger second(window, {50, 50});
    second.lift();
    first.lift();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"x began", "x ended"}));
}

TEST_F(TouchDeliveryTest, DelayedTouchesBeganReachTheViewOnlyWhenTheRecognizerFails) {
  std::vector<std::string> log;
  auto view = std::make_shared<TouchLogView>(Rect{0, 0, 320, 300});
  view->log = &log;
  view->name = "view";
  window->addSubview(view);
  int swipes = 0;
  auto swipe = std::make_shared<SwipeGestureRecognizer>([&](GestureRecognizer&) { ++swipes; });
  swipe->setDirection(SwipeDirection::Right);
  // The began is held back while the swipe is undecided. If the swipe recognizes, the held touch
  // is dropped; if it fails, the view gets it after all.
  swipe->setDelaysTouchesBegan(true);
  view->addGestureRecognizer(swipe);

  {  // A swipe: the view never hears of the touch.
    Finger f(window, {20, 100});
    EXPECT_TRUE(log.empty());
    f.drag(200, 0, 5, 0.1);
    EXPECT_EQ(swipe->state(), S::Ended);
    f.lift();
  }
  EXPECT_EQ(swipes, 1);
  EXPECT_EQ(swipe->state(), S::Possible);  // reset once the fingers are up
  EXPECT_TRUE(log.empty());

  runFor(0.1);
  swipe->setCancelsTouchesInView(false);
  {  // Held touches of a recognized gesture are dropped even when it cancels nothing.
    Finger f(window, {20, 100});
    f.drag(200, 0, 5, 0.1);
    f.lift();
  }
  EXPECT_EQ(swipes, 2);
  EXPECT_TRUE(log.empty());
  swipe->setCancelsTouchesInView(true);

  runFor(0.1);
  {  // A still finger lifted: the view gets the held began, then the end.
    Finger f(window, {20, 100});
    runFor(0.05);
    // Time alone does not release the held began. The swipe has to fail, which here happens on
    // lifting.
    EXPECT_TRUE(log.empty());
    f.lift();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"view began", "view ended"}));

  log.clear();
  {  // A drag the wrong way fails the swipe: began arrives with the move that failed it.
    Finger f(window, {200, 100});
    // Moving 150 points down cannot become a swipe to the right, so the swipe fails while the
    // finger is still on the glass.
    f.drag(0, 150, 5, 0.2);
    EXPECT_EQ(swipe->state(), S::Failed);
    EXPECT_EQ(log, (std::vector<std::string>{"view began", "view moved"}));
    f.lift();
  }
}

// The held began follows how each recognizer ends: a tap fails once the finger
// moves too far and recognizes on lifting; a pan fails only when the finger
// lifts without having moved far enough.
TEST_F(TouchDeliveryTest, DelayedTouchesBeganFollowTheRecognizersFailure) {
  struct Case {
    const char* name;
    bool pan;
    double dx;
    std::vector<std::string> seen;
  };
  // An empty list means that the recognizer succeeded and the view heard nothing. In the two
  // failing cases the held began comes first, followed by the phase that caused the failure: the
  // move for the tap, the lift for the pan.
  const Case cases[] = {
      {"tap recognized", false, 0, {}},
      {"tap failed by moving", false, 40, {"view began", "view moved", "view ended"}},
      {"pan failed by lifting", true, 0, {"view began", "view ended"}},
      {"pan recognized", true, 100, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    auto view = std::make_shared<TouchLogView>(Rect{0, 0, 320, 300});
    view->log = &log;
    view->name = "view";
    window->addSubview(view);
    std::shared_ptr<GestureRecognizer> r;
    if (c.pan) r = std::make_shared<PanGestureRecognizer>();
    else r = std::make_shared<TapGestureRecognizer>();
    r->setDelaysTouchesBegan(true);
    view->addGestureRecognizer(r);
    {
      Finger f(window, {100, 100});
      // With no distance the drag is left out altogether, so no move is sent and lifting alone
      // decides.
      if (c.dx != 0) f.drag(c.dx, 0, 4, 0.2);
      f.lift();
    }
    EXPECT_EQ(log, c.seen);
    // The view leaves the window while its log still exists, and the next case starts with an
    // empty window. The second that follows outlasts the tap interval, so a tap from this case
    // cannot count towards the next.
    view->removeFromSuperview();
    runFor(1);
  }
}

}  // namespace
}  // namespace platform::testing
