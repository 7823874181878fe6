#pragma once
// A clear sheet over the whole host under the slot popover: a touch that
// begins and ends on the sheet itself, outside the popover, closes the popover
// and reports nothing. It is the popover's way out for the Escape key too.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace vorn {

class CarComparePopperOverlay : public platform::View {
 public:
  explicit CarComparePopperOverlay(const platform::Rect& frame);
  static std::shared_ptr<CarComparePopperOverlay> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "CarComparePopperOverlay"; }

  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

 private:
  // Closes the popovers it holds, as a tap outside them does.
  void closePopovers();
};

}  // namespace vorn
