// What floats over a list leaves its ends within reach, on every screen the
// tour reaches: at each stop, each list on screen (a scroll view a finger
// scrolls, not a pager) is scrolled to its ends, and every text and control
// there that a view drawn in front of the list covers (a floating button, a
// strip, a bar: a view that is not part of the list) must come, by some
// scroll within the list's reach, whole into the part of the list a person
// sees and clear of every such view. A list whose last row can never leave
// the floating button over its corner fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "VornRunFixture.h"
#include "app/Session.h"
#include "app/ShellOptions.h"
#include "app/ScriptRunner.h"
#include "app/Tour.h"
#include "core/TourStop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewVisibility.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"

namespace vorn::test {
namespace {

using platform::Rect;

// Less than this (points) of overlap or of room is an edge's rounding.
constexpr double kSlack = 1.5;
// A background at least this opaque hides what lies under it.
constexpr double kCoveringAlpha = 0.5;
// A line this thin (a separator along a list's edge) hides no text.
constexpr double kHairline = 2;

// Where a person must see the view, in the coordinates of `space`: a
// label's text, another view's frame.
Rect mustBeSeen(const platform::View& view, const platform::View& space) {
  if (auto label = dynamic_cast<const platform::Label*>(&view)) {
    const Rect text = label->textRectForBounds(label->bounds(), label->numberOfLines());
    return text.isEmpty() ? text : view.convertRectToView(text, &space);
  }
  return view.convertRectToView(view.bounds(), &space);
}

// What of a view in front of a list covers what lies under it: its text, its
// picture, its frame where it is a control or has an opaque background;
// nothing for a see-through holder of other views (those are judged each)
// nor for a hairline.
Rect covering(const platform::View& view, const platform::View& space) {
  Rect r;
  if (auto label = dynamic_cast<const platform::Label*>(&view)) {
    if (!label->text().empty()) r = mustBeSeen(view, space);
  } else if (auto picture = dynamic_cast<const platform::ImageView*>(&view)) {
    if (picture->image()) r = mustBeSeen(view, space);
  } else if (dynamic_cast<const platform::Control*>(&view) || view.backgroundColor().alpha >= kCoveringAlpha) {
    r = mustBeSeen(view, space);
  }
  return r.width() < kHairline || r.height() < kHairline ? Rect{} : r;
}

bool related(const platform::View& a, const platform::View& b) {
  return a.isDescendantOfView(&b) || b.isDescendantOfView(&a);
}

// The texts and controls a person reads or presses in the list's content,
// shown (neither hidden nor faded out), not inside a list of their own.
void contentIn(const std::shared_ptr<platform::View>& view, std::vector<std::shared_ptr<platform::View>>& found) {
  if (view->isHidden() || view->alpha() < 0.01) return;
  if (dynamic_cast<const platform::ScrollView*>(view.get())) return;
  if (auto label = std::dynamic_pointer_cast<platform::Label>(view); label && !label->text().empty())
    found.push_back(view);
  else if (auto control = std::dynamic_pointer_cast<platform::Control>(view);
           control && control->isEnabled() && control->isUserInteractionEnabled())
    found.push_back(view);
  for (const auto& subview : view->subviews()) contentIn(subview, found);
}

double overlap(double aLow, double aHigh, double bLow, double bHigh) {
  return std::min(aHigh, bHigh) - std::max(aLow, bLow);
}

// Whether a shift of `what` along y, within [least, most], puts it whole
// inside [seenTop, seenBottom] and clear of every one of `over`.
bool someShiftClears(const Rect& what, double least, double most, double seenTop, double seenBottom,
                     const std::vector<Rect>& over) {
  const double h = what.height();
  // The tops it may take: inside the part seen, within the list's reach.
  double low = std::max(seenTop - kSlack, what.minY() + least), high = std::min(seenBottom - h + kSlack, what.minY() + most);
  if (low > high) return false;
  // The tops each view in front forbids, as open intervals.
  std::vector<std::pair<double, double>> forbidden;
  for (const auto& f : over) forbidden.emplace_back(f.minY() - h + kSlack, f.maxY() - kSlack);
  std::sort(forbidden.begin(), forbidden.end());
  double at = low;
  for (const auto& [from, to] : forbidden) {
    if (to <= at) continue;
    if (from >= at) return true;  // [at, from] is free (at least the point at)
    at = to;
    if (at > high) return false;
  }
  return at <= high;
}

std::string describe(const platform::View& view) {
  const Rect r = view.frameInWindow();
  char where[96];
  std::snprintf(where, sizeof where, " at %.0f,%.0f %.0fx%.0f", r.x(), r.y(), r.width(), r.height());
  return "\"" + view.automationText() + "\" " + view.className() + where;
}

// Judges the content of `list` where it now rests: at its end (`atEnd`, the
// content moving down as it scrolls back) or at its start, `range` points of
// scroll from the other. All is measured where the list lies, in its
// superview (a turned screen turns the list with it).
void judgeEnd(const std::shared_ptr<platform::ScrollView>& list, bool atEnd, double range,
              std::vector<std::string>& found) {
  const auto space = list->superview();
  const auto window = list->window();
  if (!space || !window) return;
  const auto visibility = platform::ViewVisibility::ofScreen();
  Rect seen = visibility.visiblePart(*list);
  if (seen.isEmpty()) return;
  seen = space->convertRectFromView(seen.offsetBy(-window->frame().x(), -window->frame().y()), nullptr);
  // The list's whole frame: a bar in front across its bottom is cut from
  // the part seen, and what lies under it is judged too.
  const Rect frame = list->frame();
  // The views in front of the list in its window, over its frame. A layer in
  // front that takes every touch meant for the list (a sheet's or a menu's
  // shade, a panel over the whole list) stands there until it is closed: the
  // list waits under it, and nothing of it is judged. (Other windows hold
  // the keyboard, which a person lowers to see a list, and the alerts.)
  std::vector<std::pair<std::shared_ptr<platform::View>, Rect>> inFront;
  for (const auto& view : visibility.frontToBack()) {
    if (view == list) break;
    if (view->window() != window || related(*view, *list)) continue;
    const Rect whole = view->convertRectToView(view->bounds(), space.get());
    if (view->isUserInteractionEnabled() && whole.minX() <= seen.minX() + kSlack && whole.maxX() >= seen.maxX() - kSlack &&
        whole.minY() <= seen.minY() + kSlack && whole.maxY() >= seen.maxY() - kSlack)
      return;
    const Rect r = covering(*view, *space);
    if (!r.isEmpty() && !r.intersection(frame).isEmpty()) inFront.emplace_back(view, r);
  }
  if (inFront.empty()) return;
  std::vector<std::shared_ptr<platform::View>> content;
  for (const auto& subview : list->subviews()) contentIn(subview, content);
  const char* end = atEnd ? ", at the end of its " : ", at the start of its ";
  for (const auto& view : content) {
    const Rect r = mustBeSeen(*view, *space);
    if (r.isEmpty() || r.height() > seen.height()) continue;
    // Only what lies across the list's frame now, inside the part seen from
    // side to side.
    if (r.maxY() <= frame.minY() || r.minY() >= frame.maxY()) continue;
    if (r.minX() < seen.minX() - kSlack || r.maxX() > seen.maxX() + kSlack) continue;
    std::vector<Rect> over;
    const platform::View* firstOver = nullptr;
    for (const auto& [front, f] : inFront) {
      if (overlap(r.minX(), r.maxX(), f.minX(), f.maxX()) <= kSlack) continue;
      over.push_back(f);
      if (!firstOver && overlap(r.minY(), r.maxY(), f.minY(), f.maxY()) > kSlack) firstOver = front.get();
    }
    if (!firstOver) continue;  // clear where it rests
    const double least = atEnd ? 0 : -range, most = atEnd ? range : 0;
    if (someShiftClears(r, least, most, seen.minY(), seen.maxY(), over)) continue;
    found.push_back(describe(*view) + " under " + describe(*firstOver) + end + list->className());
  }
}

void listsIn(const std::shared_ptr<platform::View>& view, const platform::ViewVisibility& visibility,
             std::vector<std::weak_ptr<platform::ScrollView>>& lists) {
  if (view->isHidden() || view->alpha() < 0.01) return;
  if (auto list = std::dynamic_pointer_cast<platform::ScrollView>(view);
      list && list->isScrollEnabled() && !list->isPagingEnabled() && visibility.isVisible(*list))
    lists.push_back(list);
  for (const auto& subview : view->subviews()) listsIn(subview, visibility, lists);
}

// The texts and controls at the ends of the lists on screen that no scroll
// brings out from under the views in front of their list, described for a
// person. Each list is scrolled to its ends, without animation, and put back.
std::vector<std::string> listEndsUnderViewsInFront() {
  std::vector<std::weak_ptr<platform::ScrollView>> lists;
  {
    const auto visibility = platform::ViewVisibility::ofScreen();
    for (const auto& window : platform::Application::sharedApplication().windows())
      if (!window->isHidden()) listsIn(window, visibility, lists);
  }
  std::vector<std::string> found;
  for (const auto& weak : lists) {
    auto list = weak.lock();
    if (!list || !list->window()) continue;
    const platform::Point was = list->contentOffset();
    const platform::Point least = list->minimumContentOffset(), most = list->maximumContentOffset();
    const double range = std::max(0.0, most.y - least.y);
    list->setContentOffset({was.x, std::max(least.y, most.y)});
    judgeEnd(list, true, range, found);
    list->setContentOffset({was.x, least.y});
    judgeEnd(list, false, range, found);
    list->setContentOffset(was);
  }
  return found;
}


class ListEndsInSightTest : public VornRunFixture {};

TEST_F(ListEndsInSightTest, EveryListTheTourReachesBringsItsEndsOutFromUnderWhatFloatsOverIt) {
  vorn::portal::DemoPortal portal;
  ASSERT_TRUE(portal.start());
  shell::Session session(tourOptions(portal.baseUrl()));
  std::string error;
  ASSERT_TRUE(session.prepare(&error)) << error;

  std::vector<std::string> covered;
  auto lookAtLists = [&](const TourStop& stop) {
    for (auto& what : listEndsUnderViewsInFront()) covered.push_back(stop.picture + ": " + what);
  };
  std::ostringstream out, err;
  EXPECT_EQ(shell::runTour(session, (dir() / "tour").string(), out, err, {.atStop = lookAtLists}),
            shell::kScriptDone)
      << err.str();
  std::string all;
  for (const auto& what : covered) all += what + "\n";
  EXPECT_TRUE(covered.empty()) << all;
}

}  // namespace
}  // namespace vorn::test
