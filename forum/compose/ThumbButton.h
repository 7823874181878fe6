#pragma once
// The button over a chosen photo in the picker's bottom bar: it covers the
// whole thumbnail and draws its picture as an 18-point badge over the
// thumbnail's top-left corner.
#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace vorn {

class ThumbButton : public platform::Button {
 public:
  explicit ThumbButton(const platform::Rect& frame = {});
  static std::shared_ptr<ThumbButton> create(const platform::Rect& frame = {}) {
    return std::make_shared<ThumbButton>(frame);
  }
  std::string className() const override { return "ThumbButton"; }

  platform::Rect imageRectForContentRect(const platform::Rect& contentRect) const override;
  platform::Rect backgroundRectForBounds(const platform::Rect& bounds) const override;
  platform::Rect contentRectForBounds(const platform::Rect& bounds) const override;
};

}  // namespace vorn
