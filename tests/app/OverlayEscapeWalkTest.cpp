// Escape closes every overlay and every panel the app offers as its own way
// out does, and only it. They are found, not named: every screen the tour
// visits is opened, each control a finger reaches on it (and each field of a
// web page on it) is clicked through the window, each kind of view that
// takes a long press is held, and a row a finger reaches of each list is
// swiped to the left: the first the list lets be deleted, which it answers
// with the row's 删除 (Escape puts that away and stays, a second press
// leaves the screen), else its first. What then lies over the screen (the
// screen still in front, some of its views now under another that is no
// part of them) is an overlay. What the click revealed in the screen itself
// is a panel (a group panel pulled down, a folder opened in place): one whose
// way out the click opened in the Escape key's registry, or one that a second
// click at the same point takes away again. The Escape key, through the
// window's own handling of keys, must take that overlay or panel away and
// leave the same screen in front.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "InProcessWindowSession.h"
#include "application/AllTourStops.h"
#include "core/TourStop.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebViewPageNodes.h"
#include "platform/ui/Window.h"

namespace vorn::test {
namespace {

using platform::Point;
using platform::TestDriver;
using platform::View;

// The tour's stops are walked in this many groups, each a test of its own.
constexpr std::size_t kWalkGroups = 6;
// Points a finger is put at to see what lies where, this far apart.
constexpr double kProbeSpacing = 16;
// An overlay lies over at least this share of the probe points: a bar's
// button that another takes the place of is no overlay.
constexpr double kLeastOverlayShare = 0.05;
// Long enough for a notice a click raises to go again.
constexpr char kAfterClick[] = "wait 2.5\nsettle\n";

bool inKeyboardWindow(const View& view) {
  auto keyboard = platform::Keyboard::shared().window();
  return keyboard && view.window() == keyboard;
}

bool showsOnScreen(const View& view) {
  for (const View* v = &view; v; v = v->superview().get())
    if (v->isHidden() || v->alpha() < 0.01) return false;
  return view.window() != nullptr;
}

std::vector<const View*> chainOfView(const View& view) {
  std::vector<const View*> chain;
  for (const View* v = &view; v; v = v->superview().get()) chain.push_back(v);
  return chain;
}

// The view a finger reached at each probe point.
struct FingerReach {
  std::vector<Point> points;
  std::vector<std::weak_ptr<View>> views;

  // The row a finger reached at a probe point: its list and its place there.
  struct Row {
    std::weak_ptr<View> list;
    platform::IndexPath place;
    bool operator==(const Row& other) const { return list.lock() == other.list.lock() && place == other.place; }
  };
  std::vector<Row> rows;

  static FingerReach now() {
    FingerReach reach;
    const auto screen = platform::Screen::mainScreen().bounds();
    for (double y = kProbeSpacing / 2; y < screen.height(); y += kProbeSpacing)
      for (double x = kProbeSpacing / 2; x < screen.width(); x += kProbeSpacing) {
        reach.points.push_back({x, y});
        auto hit = TestDriver::viewAt({x, y});
        reach.views.push_back(hit);
        for (auto v = hit; v; v = v->superview())
          if (auto row = rowOf(*v)) {
            reach.rows.push_back(*row);
            break;
          }
      }
    return reach;
  }

  // The list and place of `view` when it is a row of a list.
  static std::optional<Row> rowOf(const View& view) {
    const auto* cell = dynamic_cast<const platform::TableViewCell*>(&view);
    auto list = view.superview();
    for (; cell && list; list = list->superview())
      if (auto* table = dynamic_cast<platform::TableView*>(list.get()))
        if (auto place = table->indexPathForCell(cell)) return Row{list, *place};
    return std::nullopt;
  }

  // The views that now lie over what a finger reached before: where a view
  // still shows where it was, a finger now lands on another that is neither
  // part of it nor it part of that, nor do both belong to one list (whose
  // rows come and go). The keyboard is left out: it is no overlay.
  std::set<std::shared_ptr<View>> coveringNow() const {
    std::set<std::shared_ptr<View>> over;
    std::size_t covered = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto before = views[i].lock();
      auto hit = TestDriver::viewAt(points[i]);
      if (!before || !hit || hit == before || inKeyboardWindow(*hit) || !showsOnScreen(*before)) continue;
      auto window = before->window();
      const Point inWindow{points[i].x - window->frame().x(), points[i].y - window->frame().y()};
      if (!before->frameInWindow().contains(inWindow)) continue;
      const auto beforeChain = chainOfView(*before), hitChain = chainOfView(*hit);
      const View* common = nullptr;
      for (const View* v : hitChain)
        if (std::find(beforeChain.begin(), beforeChain.end(), v) != beforeChain.end()) {
          common = v;
          break;
        }
      if (common == before.get() || common == hit.get()) continue;
      bool inOneList = false;
      for (const View* v = common; v && !inOneList; v = v->superview().get())
        inOneList = dynamic_cast<const platform::ScrollView*>(v) != nullptr;
      if (inOneList) continue;
      // The overlay: the hit's outermost view that is not also the earlier one's.
      const View* root = hit.get();
      for (const View* v : hitChain) {
        if (v == common) break;
        root = v;
      }
      over.insert(std::const_pointer_cast<View>(root->shared_from_this()));
      ++covered;
    }
    if (covered < kLeastOverlayShare * static_cast<double>(points.size())) over.clear();
    return over;
  }

  // The views a click revealed in the screen itself since this reach was
  // taken: where a finger now lands on another view than before, the outermost
  // view of the new one's that is not also the earlier one's, when a finger
  // reaches it (or a view of its) at enough more points than before to be a
  // panel. A panel pulled down from a tab that showed before counts, and so do
  // the rows a folder opened in its list; rows that only moved or were drawn
  // again, a row's own mark (the delete buttons of a list being edited) or a
  // list that took another's place do not.
  std::set<std::shared_ptr<View>> revealedNow() const {
    const FingerReach now = FingerReach::now();
    std::set<std::shared_ptr<View>> candidates;
    for (std::size_t i = 0; i < points.size(); ++i) {
      auto earlier = views[i].lock();
      auto hit = now.views[i].lock();
      // What another window shows is laid over the screen, no part of it.
      if (!hit || !earlier || hit == earlier || hit->window() != earlier->window()) continue;
      const auto earlierChain = chainOfView(*earlier);
      const View* root = hit.get();
      for (const View* v : chainOfView(*hit)) {
        if (std::find(earlierChain.begin(), earlierChain.end(), v) != earlierChain.end()) break;
        root = v;
      }
      // A row at a place of its list that showed before is the same row
      // drawn again (a list being edited, or reloaded), not one revealed; a
      // list of its own in place of another is the screen's content changing.
      if (const auto row = rowOf(*root); row && std::find(rows.begin(), rows.end(), *row) != rows.end()) continue;
      if (dynamic_cast<const platform::ScrollView*>(root)) continue;
      candidates.insert(std::const_pointer_cast<View>(root->shared_from_this()));
    }
    auto under = [](const std::weak_ptr<View>& weak, const View* root) {
      for (auto v = weak.lock(); v; v = v->superview())
        if (v.get() == root) return true;
      return false;
    };
    std::set<std::shared_ptr<View>> revealed;
    for (const auto& root : candidates) {
      double gained = 0;
      for (std::size_t i = 0; i < points.size(); ++i)
        gained += (under(now.views[i], root.get()) ? 1.0 : 0.0) - (under(views[i], root.get()) ? 1.0 : 0.0);
      if (gained >= kLeastOverlayShare * static_cast<double>(points.size())) revealed.insert(root);
    }
    return revealed;
  }
};

// What a finger does to a view of the screen.
struct FingerGesture {
  enum class Kind { Click, Hold, SwipeLeft };
  std::shared_ptr<View> view;
  Kind kind;
  // The list of a swiped row it lets be deleted: the swipe must show its 删除.
  std::shared_ptr<platform::TableView> deletesFrom = nullptr;
};
constexpr const char* kGestureNames[] = {"", "held ", "swiped "};
// A press held this long is a long press; a swipe moves in this many steps.
constexpr double kHoldSeconds = 1.0;
constexpr int kSwipeSteps = 8;

using ViewSet = std::set<std::weak_ptr<View>, std::owner_less<>>;

// The views whose way out the Escape key takes by a call (an overlay's
// backdrop, an open panel) that a finger reaches now.
ViewSet openPanelsNow() {
  ViewSet open;
  for (const auto& reached : platform::EscapeKey::wayOutsInReach())
    if (!reached.wayOut.control) open.insert(reached.view);
  return open;
}

ViewSet viewsLessThose(const ViewSet& a, const ViewSet& b) {
  ViewSet rest;
  for (const auto& view : a)
    if (!b.contains(view)) rest.insert(view);
  return rest;
}

std::string describeControl(const View& view) {
  std::ostringstream text;
  const auto frame = view.frameInWindow();
  text << view.className() << " \"" << view.automationText() << "\" at " << frame.x() << "," << frame.y() << " "
       << frame.width() << "x" << frame.height();
  return text.str();
}

class OverlayEscapeWalkTest : public InProcessWindowSession, public ::testing::WithParamInterface<std::size_t> {
 protected:
  static std::shared_ptr<platform::ViewController> front() { return shell::frontScreen(); }

  // Opens the stop; the screen in front, null when it did not open.
  std::shared_ptr<platform::ViewController> open(const TourStop& stop) {
    if (stop.open) stop.open();
    if (run(stop.fullOpenScript() + "wait 0.6\nsettle\nexpect-screen " + stop.screen + "\n") != shell::kScriptDone)
      return nullptr;
    return front();
  }
  // Home again from wherever a click led: the stop's way back once, where its
  // screen is in front (a way back may lead on to the next stop's screen, as
  // the tour goes on from it), then Escape as a person presses it, which
  // leaves every overlay and screen in turn (an overlay a click left up, such
  // as a search laid over its bar, first); one that stays is a fault.
  void home(const TourStop& stop) {
    run("wait 2\nsettle\n");
    if (const auto shown = front(); shown && shown->className() == stop.screen)
      run(stop.leaveScript + "wait 2\nsettle\n");
    for (int press = 0; press < 8 && !atHome(); ++press) {
      sendKey(DesktopEvent::Key::Escape);
      run(kAfterClick);
    }
    if (stop.tidy) stop.tidy();
  }

  // The controls a finger reaches on the screen now, and the fields of the
  // web pages on it, front-most first, less the screen's own way out (its
  // back or close button, which Escape's own test presses), each to click;
  // then the first view of each kind that takes a long press, to hold, and
  // a row of each list, to swipe: the first the list's data source lets be
  // deleted (before the clicks), else the first.
  static std::vector<FingerGesture> gesturesInFingerReach() {
    std::vector<FingerGesture> gestures;
    std::vector<FingerGesture> held, swiped;
    std::set<std::string> heldKinds;
    const auto wayOut = platform::EscapeKey::frontControl();
    for (const auto& view : TestDriver::visibleViews()) {
      if (inKeyboardWindow(*view)) continue;
      auto hit = TestDriver::viewAt(TestDriver::touchPointOf(*view));
      auto reaches = [&hit](const View& target) {
        for (auto at = hit; at; at = at->superview())
          if (at.get() == &target) return true;
        return false;
      };
      if (reaches(*view)) {
        for (const auto& recognizer : view->gestureRecognizers())
          if (dynamic_cast<const platform::LongPressGestureRecognizer*>(recognizer.get()) && recognizer->isEnabled() &&
              heldKinds.insert(view->className()).second)
            held.push_back({view, FingerGesture::Kind::Hold});
        if (const auto row = FingerReach::rowOf(*view)) swipeRowOnce(swiped, view, *row);
      }
      // A page's field takes no touch of its own: the page it lies on does.
      if (auto node = std::dynamic_pointer_cast<platform::WebPageNode>(view);
          node && node->kind() == platform::WebPageNode::Kind::Field) {
        if (hit && view->isDescendantOfView(hit.get())) gestures.push_back({view, FingerGesture::Kind::Click});
        continue;
      }
      auto control = std::dynamic_pointer_cast<platform::Control>(view);
      if (!control || control == wayOut || !control->isEnabled()) continue;
      if (reaches(*control)) gestures.push_back({control, FingerGesture::Kind::Click});
    }
    gestures.insert(gestures.end(), held.begin(), held.end());
    // A row that can be deleted is swiped first, on the screen as it opened:
    // a click may show another of its tabs, and the swipe ends by leaving it.
    const auto deleting = std::stable_partition(swiped.begin(), swiped.end(), [](const FingerGesture& swipe) {
      return swipe.deletesFrom != nullptr;
    });
    gestures.insert(gestures.begin(), swiped.begin(), deleting);
    gestures.insert(gestures.end(), deleting, swiped.end());
    return gestures;
  }

  // Adds the row to swipe of its list to `swiped`, or takes the place of the
  // list's row there when this one can be deleted and that one cannot: the
  // list's data source lets it be edited and its delegate's way of editing it
  // is deletion, while the list is not being edited as a whole.
  static void swipeRowOnce(std::vector<FingerGesture>& swiped, const std::shared_ptr<View>& view,
                           const FingerReach::Row& row) {
    auto list = std::dynamic_pointer_cast<platform::TableView>(row.list.lock());
    if (!list) return;
    const auto source = list->dataSource();
    const auto delegate = list->tableDelegate();
    FingerGesture gesture{view, FingerGesture::Kind::SwipeLeft};
    if (source && !list->isEditing() && source->canEditRowAtIndexPath(*list, row.place) &&
        (!delegate || delegate->editingStyleForRowAtIndexPath(*list, row.place) ==
                          platform::TableViewCellEditingStyle::Delete))
      gesture.deletesFrom = list;
    const auto same = std::find_if(swiped.begin(), swiped.end(), [&list](const FingerGesture& other) {
      const auto otherRow = FingerReach::rowOf(*other.view);
      return otherRow && otherRow->list.lock() == list;
    });
    if (same == swiped.end()) swiped.push_back(gesture);
    else if (!same->deletesFrom && gesture.deletesFrom) *same = gesture;
  }

  // The gesture through the window: a click; a press held past a long
  // press's time; a quick drag to the left over the row.
  void perform(const FingerGesture& gesture, Point at) {
    auto& loop = platform::RunLoop::main();
    switch (gesture.kind) {
      case FingerGesture::Kind::Click:
        sendClick(at);
        return;
      case FingerGesture::Kind::Hold:
        sendPointer(DesktopEvent::Kind::ButtonDown, at);
        loop.runFor(kHoldSeconds);
        sendPointer(DesktopEvent::Kind::ButtonUp, at);
        return;
      case FingerGesture::Kind::SwipeLeft: {
        const auto row = gesture.view->frameInWindow();
        Point finger{row.x() + row.width() * 0.8, at.y};
        sendPointer(DesktopEvent::Kind::ButtonDown, finger);
        for (int step = 0; step < kSwipeSteps; ++step) {
          loop.runFor(TestDriver::kMoveStep);
          finger.x -= row.width() * 0.6 / kSwipeSteps;
          sendPointer(DesktopEvent::Kind::Motion, finger);
        }
        sendPointer(DesktopEvent::Kind::ButtonUp, finger);
        return;
      }
    }
  }

  // Clicks the control through the window and, when an overlay then lies
  // over the same screen or a panel opened in it, checks that Escape takes it
  // and only it away. False when the click led elsewhere and the stop must be
  // opened again.
  bool tryControl(const TourStop& stop, const std::shared_ptr<platform::ViewController>& screen,
                  const FingerGesture& gesture) {
    const auto& control = gesture.view;
    const std::string what = stop.picture + ": " + kGestureNames[int(gesture.kind)] + describeControl(*control);
    const auto presented = screen->presentedViewController();
    const FingerReach before = FingerReach::now();
    const ViewSet panelsBefore = openPanelsNow();
    const Point at = TestDriver::touchPointOf(*control);
    auto clickOnce = [&] {
      perform(gesture, at);
      return run(kAfterClick) == shell::kScriptDone && front() == screen &&
             screen->presentedViewController() == presented;
    };
    if (!clickOnce()) return false;
    // Text being written is no overlay: the keyboard and what follows it
    // (a bar riding on it) go as writing ends.
    if (platform::Keyboard::shared().isVisible()) {
      if (auto* writing = platform::Responder::currentFirstResponder()) writing->resignFirstResponder();
      return run(kAfterClick) == shell::kScriptDone && front() == screen;
    }
    if (const auto over = before.coveringNow(); !over.empty()) {
      ++overlaysFound_;
      if (gesture.kind == FingerGesture::Kind::Hold) ++heldOverlaysFound_;
      return escapeTakesAway(screen, what + " opened " + describeControl(**over.begin()),
                             [&before] { return !before.coveringNow().empty(); });
    }
    const ViewSet declared = viewsLessThose(openPanelsNow(), panelsBefore);
    if (gesture.deletesFrom) return deleteButtonGoesByEscape(screen, what, gesture, declared);
    auto revealed = before.revealedNow();
    // A click that closed a panel (its tab, a row of a drop-down) revealed
    // what the panel lay over: the screen's own.
    if (declared.empty() && !viewsLessThose(panelsBefore, openPanelsNow()).empty()) return true;
    if (declared.empty()) {
      // Revealed and not known to the key: a panel all the same when a second
      // click at the same point takes the screen back to how it was (a
      // toggle), else the screen's content changed (another tab, a list
      // reloaded or scrolled).
      if (revealed.empty()) return true;
      if (!clickOnce()) return false;
      if (!before.revealedNow().empty()) return true;
      if (!clickOnce()) return false;
      revealed = before.revealedNow();
      if (revealed.empty()) return true;
    }
    ++panelsFound_;
    if (gesture.kind == FingerGesture::Kind::SwipeLeft) ++swipedPanelsFound_;
    const auto panel = declared.empty() ? *revealed.begin() : declared.begin()->lock();
    // A panel the key knows is up while its way out is open; one it does not
    // know, while what it revealed shows.
    return escapeTakesAway(screen, what + " revealed " + describeControl(*panel) + " in place", [&] {
      return declared.empty() ? !before.revealedNow().empty()
                              : !viewsLessThose(openPanelsNow(), panelsBefore).empty();
    });
  }

  // A row its list lets be deleted, swiped: its 删除 shows, as a way out
  // the key knows; Escape puts it away and stays on the screen, and a second
  // press leaves the screen as its own way out does. False: the stop must
  // be opened again.
  bool deleteButtonGoesByEscape(const std::shared_ptr<platform::ViewController>& screen, const std::string& what,
                                const FingerGesture& gesture, const ViewSet& declared) {
    const auto& list = gesture.deletesFrom;
    EXPECT_TRUE(list->deleteConfirmationIndexPath()) << what << " showed no 删除";
    EXPECT_FALSE(declared.empty()) << what << " showed a 删除 the Escape key does not know";
    if (!list->deleteConfirmationIndexPath() || declared.empty()) return true;
    ++panelsFound_;
    ++swipedPanelsFound_;
    const auto shown = [&list] { return list->deleteConfirmationIndexPath().has_value(); };
    if (!escapeTakesAway(screen, what + " showed 删除", shown)) return false;
    sendKey(DesktopEvent::Key::Escape);
    if (run(kAfterClick) != shell::kScriptDone) return false;
    EXPECT_NE(front(), screen) << what << ": with its 删除 put away, a second Escape stayed on the screen";
    return false;
  }

  // Presses Escape while `up` holds (one press for each overlay laid over
  // another, a notice over a panel), none past the screen; checks that the
  // screen stays in front and nothing is left up.
  bool escapeTakesAway(const std::shared_ptr<platform::ViewController>& screen, const std::string& opened,
                       const std::function<bool()>& up) {
    for (int press = 0; press < 3 && front() == screen && up(); ++press) {
      sendKey(DesktopEvent::Key::Escape);
      if (run(kAfterClick) != shell::kScriptDone) return false;
    }
    EXPECT_EQ(front(), screen) << opened << "; Escape left the screen for "
                               << (front() ? front()->className() : "nothing");
    if (front() != screen) return false;
    const bool still = up();
    EXPECT_FALSE(still) << opened << ", which Escape left up";
    return !still;
  }

  int overlaysFound_ = 0;
  int panelsFound_ = 0;
  // Of them, what a long press laid over the screen and a swipe revealed on a row.
  int heldOverlaysFound_ = 0;
  int swipedPanelsFound_ = 0;
};

TEST_P(OverlayEscapeWalkTest, EscapeClosesWhatEachControlOfEachScreenOpensAndOnlyThat) {
  // The stops in the tour's order, a stretch of them each: a stop may count
  // on what the one before it left (a city chosen, a place refused).
  const TourStops stops = allTourStops();
  const std::size_t first = stops.size() * GetParam() / kWalkGroups;
  const std::size_t end = stops.size() * (GetParam() + 1) / kWalkGroups;
  // What the stop before the stretch leaves, its first stop finds.
  if (first > 0) {
    const TourStop& before = stops[first - 1];
    open(before);
    home(before);
  }
  for (std::size_t s = first; s < end; ++s) {
    const TourStop& stop = stops[s];
    SCOPED_TRACE(stop.picture);
    auto screen = open(stop);
    if (!screen) {
      // A stop that counts on a service the window answers otherwise (a
      // place that cannot be found) is not there to walk.
      home(stop);
      continue;
    }
    const std::size_t count = gesturesInFingerReach().size();
    for (std::size_t i = 0; i < count; ++i) {
      // Each control on the screen as it stands when its turn comes: a click
      // that led away opens the stop again.
      if (!screen || front() != screen) {
        home(stop);
        screen = open(stop);
        if (!screen) break;
      }
      const auto gestures = gesturesInFingerReach();
      if (i >= gestures.size()) break;
      if (!tryControl(stop, screen, gestures[i])) screen = nullptr;
    }
    home(stop);
    ASSERT_TRUE(atHome()) << "left on " << (front() ? front()->className() : "nothing");
  }
  RecordProperty("overlays", overlaysFound_);
  RecordProperty("panels", panelsFound_);
  RecordProperty("heldOverlays", heldOverlaysFound_);
  RecordProperty("swipedPanels", swipedPanelsFound_);
}

INSTANTIATE_TEST_SUITE_P(TourGroups, OverlayEscapeWalkTest, ::testing::Range<std::size_t>(0, kWalkGroups));

}  // namespace
}  // namespace vorn::test
