#pragma once
// Colours as the layouts give them: red, green and blue from 0 to 255.
#include "platform/ui/Color.h"

namespace vorn {

inline platform::Color rgb(int r, int g, int b) { return platform::Color::rgb255(r, g, b); }

// One such component as a fraction of 1.
inline float colourPart(int component) { return static_cast<float>(component) / 255.0f; }

}  // namespace vorn
