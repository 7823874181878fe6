#include "app/WheelDrag.h"

#include <algorithm>
#include <cmath>

#include "app/TurnedPicture.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestDriver.h"

namespace vorn {

using platform::Point;

namespace {

// Less than this is no move (a list already at its end).
constexpr double kNoMove = 0.5;

Point clampedInto(Point offset, const platform::ScrollView& list) {
  const Point low = list.minimumContentOffset(), high = list.maximumContentOffset();
  return {std::clamp(offset.x, low.x, std::max(low.x, high.x)), std::clamp(offset.y, low.y, std::max(low.y, high.y))};
}

// An offset moved by `step` along one axis, no further than the end it moves
// towards, and never back: a list its screen left past an end stays there.
double steppedTowards(double offset, double step, double low, double high) {
  high = std::max(low, high);
  if (step > 0) return std::max(offset, std::min(offset + step, high));
  if (step < 0) return std::min(offset, std::max(offset + step, low));
  return offset;
}

// Where `list` would rest once its content follows a finger moved by `move`
// (screen points) from `at`; its own offset when it cannot follow.
Point offsetAfter(const platform::ScrollView& list, Point at, Point move) {
  const Point from = list.convertPointFromView(at, nullptr);
  const Point to = list.convertPointFromView({at.x + move.x, at.y + move.y}, nullptr);
  const Point offset = list.contentOffset();
  const Point low = list.minimumContentOffset(), high = list.maximumContentOffset();
  return {steppedTowards(offset.x, from.x - to.x, low.x, high.x), steppedTowards(offset.y, from.y - to.y, low.y, high.y)};
}

bool moves(Point from, Point to) { return std::hypot(to.x - from.x, to.y - from.y) >= kNoMove; }

// How far a move (screen points) from `at` goes along a picker's wheels.
double alongWheels(const platform::PickerView& picker, Point at, Point move) {
  return picker.convertPointFromView({at.x + move.x, at.y + move.y}, nullptr).y -
         picker.convertPointFromView(at, nullptr).y;
}

// What a wheel at `at` moves: the innermost view under the pointer that a
// finger could drag that way, a scroll view that can follow the move or a
// picker whose wheels run along it.
struct WheelTarget {
  std::shared_ptr<platform::ScrollView> list;
  std::shared_ptr<platform::PickerView> picker;
};

WheelTarget targetUnder(Point at, Point move) {
  for (auto view = platform::TestDriver::viewAt(at); view; view = view->superview()) {
    if (!view->isUserInteractionEnabled()) continue;
    if (auto picker = std::dynamic_pointer_cast<platform::PickerView>(view)) {
      if (std::abs(alongWheels(*picker, at, move)) >= kNoMove) return {nullptr, picker};
      continue;
    }
    auto list = std::dynamic_pointer_cast<platform::ScrollView>(view);
    if (!list || !list->isScrollEnabled() || list->isPagingEnabled()) continue;
    if (moves(list->contentOffset(), offsetAfter(*list, at, move))) return {list, nullptr};
  }
  return {};
}

}  // namespace

void WheelDrag::turn(Point shownAt, double notchesX, double notchesY, platform::DeviceOrientation heldAs,
                     double now) {
  // The finger a notch stands for moves against the content it brings in.
  const Point shownMove{-notchesX * kStep, notchesY * kStep};
  if (!(std::hypot(shownMove.x, shownMove.y) > 0)) return;
  // The move as it reads on the shown picture, in the screen's own points.
  const platform::Size screen = platform::Screen::mainScreen().bounds().size;
  const Point at = screenPointOfShown(shownAt, screen, heldAs);
  const Point moved = screenPointOfShown({shownAt.x + shownMove.x, shownAt.y + shownMove.y}, screen, heldAs);
  const Point move{moved.x - at.x, moved.y - at.y};

  const WheelTarget target = targetUnder(at, move);
  if (target.picker) {
    if (target.picker != turningPicker_.lock()) {
      end();
      turningPicker_ = target.picker;
    }
    lastTurn_ = now;
    target.picker->dragWithoutFinger(target.picker->convertPointFromView(at, nullptr),
                                     alongWheels(*target.picker, at, move));
    return;
  }
  const auto& list = target.list;
  if (!list) return end();
  if (list != scrolling_.lock()) {
    end();
    scrolling_ = list;
    list->stopScrolling();
    if (auto delegate = list->delegate()) delegate->scrollViewWillBeginDragging(*list);
  }
  lastTurn_ = now;
  list->setContentOffset(offsetAfter(*list, at, move));
}

void WheelDrag::rest(double now) {
  if (isTurning() && now >= restsAt()) end();
}

void WheelDrag::end() {
  if (auto picker = turningPicker_.lock()) {
    turningPicker_.reset();
    picker->endDragWithoutFinger();
  }
  auto list = scrolling_.lock();
  scrolling_.reset();
  if (!list) return;
  auto delegate = list->delegate();
  if (!delegate) return;
  // A drag that ends at rest: the list stays where the wheel left it unless
  // its delegate sends it elsewhere.
  Point target = list->contentOffset();
  delegate->scrollViewWillEndDragging(*list, {0, 0}, &target);
  delegate->scrollViewDidEndDragging(*list, false);
  if (moves(list->contentOffset(), target)) list->setContentOffset(clampedInto(target, *list), true);
}

}  // namespace vorn
