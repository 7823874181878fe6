/*
 * Fixes where a button draws its image, background and content.
 */
#include "forum/compose/ThumbButton.h"

namespace vorn {

ThumbButton::ThumbButton(const platform::Rect& frame) : platform::Button(frame) {}

// Spans -7 to 11 on both axes, sticking out past the corner.
platform::Rect ThumbButton::imageRectForContentRect(const platform::Rect&) const { return {-7, -7, 18, 18}; }

platform::Rect ThumbButton::backgroundRectForBounds(const platform::Rect& bounds) const { return bounds; }

platform::Rect ThumbButton::contentRectForBounds(const platform::Rect& bounds) const { return bounds; }

}  // namespace vorn
