#include "platform/ui/EscapeKey.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/ViewVisibility.h"

namespace platform {
namespace {

// A way out a kit piece declared, held weakly: a button goes with its screen.
// A view that is no control comes with what leaves it.
struct NamedWayOut {
  std::weak_ptr<View> view;
  std::function<void()> leave;  // empty for a control, which is tapped
  std::function<bool()> open;   // empty while the view lives
};

std::vector<NamedWayOut>& escapeWayOuts() {
  static std::vector<NamedWayOut> wayOuts;
  return wayOuts;
}

const NamedWayOut* wayOutOf(const View* view) {
  for (const auto& named : escapeWayOuts())
    if (auto held = named.view.lock(); held && held.get() == view) return &named;
  return nullptr;
}

void name(const std::shared_ptr<View>& view, std::function<void()> leave, std::function<bool()> open = {}) {
  auto& wayOuts = escapeWayOuts();
  std::erase_if(wayOuts, [](const NamedWayOut& named) { return named.view.expired(); });
  if (wayOutOf(view.get())) return;
  wayOuts.push_back({view, std::move(leave), std::move(open)});
}

// A button a finger would see as "取消".
bool isCancelButton(const View& view) {
  const auto* button = dynamic_cast<const Button*>(&view);
  return button && button->currentTitle() == kCancelButtonTitle;
}

// Whether a finger at `point` lands on the view (or on a view of its own, such
// as a button's title or picture, or a popover over its shade).
bool lands(const View& view, Point point) {
  for (auto hit = TestDriver::viewAt(point); hit; hit = hit->superview())
    if (hit.get() == &view) return true;
  return false;
}

// Where a finger lands on the view: its touch point, else a point of its
// visible part that still lies inside its superview (a panel's close button
// set on the panel's corner, half outside it); none when nowhere.
std::optional<Point> reachablePoint(const View& view, const ViewVisibility& seen) {
  const Point centre = TestDriver::touchPointOf(view);
  if (lands(view, centre)) return centre;
  const Rect part = seen.visiblePart(view);
  for (double fx : {0.25, 0.5, 0.75, 0.1, 0.9})
    for (double fy : {0.25, 0.5, 0.75, 0.1, 0.9}) {
      const Point p{part.x() + part.width() * fx, part.y() + part.height() * fy};
      if (lands(view, p)) return p;
    }
  return std::nullopt;
}

}  // namespace

void EscapeKey::pressesControl(const std::shared_ptr<Control>& control) {
  if (control) name(control, nullptr);
}

void EscapeKey::leavesBy(const std::shared_ptr<View>& overlay, std::function<void()> leave,
                         std::function<bool()> open) {
  if (overlay && leave) name(overlay, std::move(leave), std::move(open));
}

std::shared_ptr<TapGestureRecognizer> EscapeKey::tapBesideCloses(const std::shared_ptr<View>& backdrop,
                                                                 std::function<void()> close) {
  if (!backdrop || !close) return nullptr;
  auto tap = std::make_shared<TapGestureRecognizer>([close](GestureRecognizer&) { close(); });
  backdrop->addGestureRecognizer(tap);
  name(backdrop, std::move(close));
  return tap;
}

std::vector<EscapeKey::ReachedWayOut> EscapeKey::wayOutsInReach() {
  const ViewVisibility seen = ViewVisibility::ofScreen();
  // The way out `view` offers, if it is one a finger reaches now: `overlays`
  // asks for an overlay's that is no button (a backdrop, a drop-down), which
  // may lie under the bar it slides from; else a button's (a 取消, a back or
  // close button), the front-most first.
  auto wayOutAt = [&seen](const std::shared_ptr<View>& view, bool overlays) -> WayOut {
    if (!view->isUserInteractionEnabled()) return {};
    const NamedWayOut* named = wayOutOf(view.get());
    const bool cancel = isCancelButton(*view);
    const bool overlay = named && named->leave;
    if (overlay != overlays || (!named && !cancel)) return {};
    if (named && named->open && !named->open()) return {};
    const auto at = reachablePoint(*view, seen);
    if (!at) return {};
    if (named && named->leave) return {nullptr, *at, named->leave};
    auto control = std::static_pointer_cast<Control>(view);
    if (!control->isEnabled()) return {};
    return {control, *at, nullptr};
  };
  std::vector<ReachedWayOut> reached;
  for (bool overlays : {true, false})
    for (const auto& view : seen.frontToBack())
      if (auto wayOut = wayOutAt(view, overlays)) reached.push_back({view, std::move(wayOut)});
  return reached;
}

EscapeKey::WayOut EscapeKey::frontWayOut() {
  auto reached = wayOutsInReach();
  return reached.empty() ? WayOut{} : std::move(reached.front().wayOut);
}

std::shared_ptr<Control> EscapeKey::frontControl() { return frontWayOut().control; }

}  // namespace platform
