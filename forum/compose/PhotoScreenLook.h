#pragma once
// What the photo editor and the photo preview share of their look: the strip
// behind the status bar and their buttons' titles.
#include "platform/ui/Color.h"

namespace vorn {

inline constexpr double kPhotoStatusStripHeight = 20;
inline constexpr double kPhotoButtonTitleFontSize = 16;

inline platform::Color photoStatusStripColor() { return platform::Color::rgb255(53, 160, 217); }

}  // namespace vorn
