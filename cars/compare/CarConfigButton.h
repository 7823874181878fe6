#pragma once
// The "参数列表" button of the comparison page's top bar: its title sits
// centred on the left three quarters, and the group list's 12 by 7 triangle
// in the right quarter (pointing down, or up while the list is open).
#include <memory>

#include "platform/ui/Button.h"

namespace vorn {

class CarConfigButton : public platform::Button {
 public:
  explicit CarConfigButton(const platform::Rect& frame);
  static std::shared_ptr<CarConfigButton> create(const platform::Rect& frame);
  std::string className() const override { return "CarConfigButton"; }

  static constexpr double kTitleSize = 20;

  platform::Rect titleRectForContentRect(const platform::Rect& contentRect) const override;
  platform::Rect imageRectForContentRect(const platform::Rect& contentRect) const override;
};

}  // namespace vorn
