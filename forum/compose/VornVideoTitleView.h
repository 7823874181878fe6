#pragma once
// The duration strip along a video tile's bottom: white text at the right
// over a dark fade, the video mark at the left.
#include <memory>
#include <string>

#include "platform/ui/Label.h"

namespace vorn {

inline constexpr char kAssetVideoImage[] = "AssetsPickerVideo";

class VornVideoTitleView : public platform::Label {
 public:
  explicit VornVideoTitleView(const platform::Rect& frame);
  static std::shared_ptr<VornVideoTitleView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "VornVideoTitleView"; }
};

}  // namespace vorn
