#include "platform/ui/FloatingOverScrollViews.h"

#include <algorithm>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace platform {
namespace {

// The views that float, each for as long as it lives (of the main thread,
// as every view).
std::vector<std::weak_ptr<View>>& floatingViews() {
  static auto* views = new std::vector<std::weak_ptr<View>>;  // read by views a static may outlive
  return *views;
}

bool shownInTree(const View& view) {
  for (const View* v = &view; v; v = v->superview().get())
    if (v->isHidden() || v->alpha() < 0.01) return false;
  return true;
}

}  // namespace

void floatOverScrollViews(const std::shared_ptr<View>& floating) {
  auto& views = floatingViews();
  std::erase_if(views, [](const std::weak_ptr<View>& v) { return v.expired(); });
  if (floating) views.push_back(floating);
}

double floatingRoomIn(const ScrollView& scrollView) {
  const auto& views = floatingViews();
  if (views.empty()) return 0;
  double room = 0;
  for (const auto& weak : views) {
    auto floating = weak.lock();
    if (!floating) continue;
    // Only over the lists of its own screen: those its holder holds (not
    // a screen's pushed over it, nor one under it in the same window).
    const auto holder = floating->superview();
    if (!holder || !scrollView.isDescendantOfView(holder.get()) || floating->isDescendantOfView(&scrollView) ||
        !shownInTree(*floating))
      continue;
    // Lists, which scroll up and down: a pager, or a strip as low as it is
    // and scrolled across, is left as it was.
    if (scrollView.isPagingEnabled() ||
        (scrollView.contentSize().width > scrollView.bounds().width() &&
         scrollView.contentSize().height <= scrollView.bounds().height()))
      continue;
    // In the scroll view's own coordinates, where the part it shows is its
    // bounds: how far below the shown part's top the floating view begins.
    const Rect over = floating->convertRectToView(floating->bounds(), &scrollView);
    const Rect shown = scrollView.bounds();
    if (std::min(over.maxX(), shown.maxX()) <= std::max(over.minX(), shown.minX())) continue;
    const double top = over.minY() - shown.minY();
    if (top < shown.height() / 2 || top >= shown.height()) continue;
    // Where the content's last point rests at its end without the room: above
    // the floating view, nothing needs moving (a board that fits stays still).
    const EdgeInsets inset = scrollView.contentInset();
    const double last = std::min(shown.height() - inset.bottom, inset.top + scrollView.contentSize().height);
    if (last <= top) continue;
    room = std::max(room, shown.height() - inset.bottom - top);
  }
  return room;
}

}  // namespace platform
