#pragma once
// The picker's title button: the album's name, centred in the left three
// quarters of the button, and a small triangle at seven eighths of its width
// that points down while the album list is shut and up while it is open.
#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace vorn {

class AssetNavTitleButton : public platform::Button {
 public:
  static constexpr double kTitleFontSize = 20;
  static constexpr double kTriangleWidth = 12;
  static constexpr double kTriangleHeight = 7;

  explicit AssetNavTitleButton(const platform::Rect& frame = {});
  static std::shared_ptr<AssetNavTitleButton> create(const platform::Rect& frame = {}) {
    return std::make_shared<AssetNavTitleButton>(frame);
  }
  std::string className() const override { return "AssetNavTitleButton"; }

  platform::Rect titleRectForContentRect(const platform::Rect& contentRect) const override;
  platform::Rect imageRectForContentRect(const platform::Rect& contentRect) const override;
};

}  // namespace vorn
