#pragma once
// The comparison page. No swipe-back begins while it is on top of its container.
//
// Its choose button opens the car section root over it to pick a series for
// the comparison, upright and without turning; once the section has left, the
// page's container is upright again with swipe-back off, turning allowed, and
// the section's way of entering back at browsing.
#include <string>

#include "core/ThemedScreen.h"

namespace platform {
class Button;
class View;
}  // namespace platform

namespace vorn {

class CarCompareViewController : public ThemedScreen {
 public:
  CarCompareViewController() = default;
  PLATFORM_CLASS_NAME(CarCompareViewController)
  bool allowsSwipeBack() const override { return false; }

  // The choose button of the page's slot panel.
  void didselectChooseButton(platform::View& poperView, platform::Button& chooseButton);
};

}  // namespace vorn
