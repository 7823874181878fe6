#pragma once
// A tool button of the draft box: its picture above its title, at the same
// places whatever the button's size.
#include <memory>
#include <string>

#include "platform/ui/Button.h"

namespace vorn {

class DraftBoxCellButton : public platform::Button {
 public:
  explicit DraftBoxCellButton(const platform::Rect& frame = {});
  static std::shared_ptr<DraftBoxCellButton> create(const platform::Rect& frame = {}) {
    return std::make_shared<DraftBoxCellButton>(frame);
  }
  std::string className() const override { return "DraftBoxCellButton"; }

  platform::Rect imageRectForContentRect(const platform::Rect& contentRect) const override;
  platform::Rect titleRectForContentRect(const platform::Rect& contentRect) const override;
};

}  // namespace vorn
