/*
 * Fills the host behind the popover and turns a tap beside it, or the Escape key, into an animated
 * dismissal.
 */
#include "cars/compare/CarComparePopperOverlay.h"

#include <vector>

#include "cars/compare/CarComparePopView.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Touch.h"

namespace vorn {

CarComparePopperOverlay::CarComparePopperOverlay(const platform::Rect& frame) : View(frame) {}

std::shared_ptr<CarComparePopperOverlay> CarComparePopperOverlay::initWithFrame(const platform::Rect& frame) {
  auto overlay = std::make_shared<CarComparePopperOverlay>(frame);
  overlay->setBackgroundColor(platform::Color::clear());
  overlay->setOpaque(false);
  overlay->setUserInteractionEnabled(true);
  // The handler holds the overlay weakly, so it does not keep a closed one alive.
  platform::EscapeKey::leavesBy(overlay, [weak = std::weak_ptr<CarComparePopperOverlay>(overlay)] {
    if (auto held = weak.lock()) held->closePopovers();
  });
  return overlay;
}

void CarComparePopperOverlay::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  View::touchesEnded(touches, event);
  // Touches that began in the popover name another view and are left alone.
  if (touches.empty() || touches.front()->view().get() != this) return;
  closePopovers();
}

void CarComparePopperOverlay::closePopovers() {
  // The overlay keeps itself alive and walks a copy, since a dismissal can change its subviews.
  auto held = shared_from_this();
  for (const auto& subview : std::vector(subviews())) {
    if (auto popView = std::dynamic_pointer_cast<CarComparePopView>(subview)) popView->dismissPop(true);
  }
}

}  // namespace vorn
