#include "platform/ui/KeyboardAvoidance.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::keyboard_avoidance {
namespace {

// Less than this (points) is no distance to move a field.
constexpr double kRoundingOnly = 1e-6;

// The scroll views that were given room for the keyboard, to take it back.
std::vector<std::weak_ptr<ScrollView>>& coveredScrollViews() {
  static auto* views = new std::vector<std::weak_ptr<ScrollView>>();
  return *views;
}

void rememberCovered(ScrollView& scroll) {
  auto& views = coveredScrollViews();
  std::erase_if(views, [](const std::weak_ptr<ScrollView>& v) { return v.expired(); });
  const bool known = std::any_of(views.begin(), views.end(),
                                 [&](const std::weak_ptr<ScrollView>& v) { return v.lock().get() == &scroll; });
  if (!known) views.push_back(std::static_pointer_cast<ScrollView>(scroll.shared_from_this()));
}

// How far the content must move up (positive) or down (negative) so that
// `field` (window coordinates) shows between `top` and `bottom`; 0 when it does.
double distanceToShow(const Rect& field, double top, double bottom) {
  if (field.y() < top) return field.y() - top;
  if (field.maxY() <= bottom) return 0;
  // A field taller than the room shows its top.
  return std::min(field.maxY() - bottom, field.y() - top);
}

void bringIntoScrollView(const View& field, ScrollView& scroll, double keyboardTop) {
  if (!scroll.isScrollEnabled()) return;
  const Rect shown = scroll.frameInWindow();
  const double top = shown.y();
  const double bottom = std::min(shown.maxY(), keyboardTop);
  if (bottom <= top) return;
  // Where the content is headed, not where a scroll under way has it now.
  const Point resting = scroll.restingContentOffset();
  Rect fieldAtRest = field.frameInWindow();
  fieldAtRest.origin.y -= resting.y - scroll.contentOffset().y;
  const double distance = distanceToShow(fieldAtRest, top, bottom);
  // A field already in sight but for the rounding of a scroll under way
  // (its frame less the rest of the scroll) needs no room either.
  if (std::abs(distance) < kRoundingOnly) return;
  // Only a scroll view that has to move the field is given room: the others
  // (an outer pager, a list whose row is already in sight) scroll as before.
  scroll.setKeyboardOverlap(shown.maxY() - keyboardTop);
  rememberCovered(scroll);
  const double y = std::clamp(resting.y + distance, scroll.minimumContentOffset().y, scroll.maximumContentOffset().y);
  if (y == scroll.contentOffset().y) return;
  scroll.setContentOffset({resting.x, y}, true);
}

}  // namespace

double keyboardTopInWindowOf(const View& view) {
  const Rect keys = Keyboard::shared().frame();
  auto window = view.window();
  return keys.y() - (window ? window->frame().y() : 0.0);
}

void keepFirstResponderInSight() {
  if (!Keyboard::shared().isVisible()) return;
  auto* field = dynamic_cast<View*>(Responder::currentFirstResponder());
  if (!field || !field->window()) return;
  auto keep = field->shared_from_this();
  const double keyboardTop = keyboardTopInWindowOf(*field);
  for (auto outer = field->superview(); outer; outer = outer->superview()) {
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(outer)) bringIntoScrollView(*field, *scroll, keyboardTop);
  }
}

void releaseScrollViews() {
  auto views = std::move(coveredScrollViews());
  coveredScrollViews().clear();
  for (const auto& weak : views)
    if (auto scroll = weak.lock()) scroll->setKeyboardOverlap(0);
}

}  // namespace platform::keyboard_avoidance
