/*
 * Places the title and the triangle as fractions of the content rectangle's width, measuring the
 * Normal title to find where its text starts.
 */
#include "forum/compose/AssetNavTitleButton.h"

#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace vorn {

AssetNavTitleButton::AssetNavTitleButton(const platform::Rect& frame) : platform::Button(frame) {}

platform::Rect AssetNavTitleButton::titleRectForContentRect(const platform::Rect& contentRect) const {
  const double w = contentRect.width();
  const double h = contentRect.height();
  const double t = platform::TextMetrics::sizeOfText(titleForState(platform::ControlState::Normal),
                                              platform::Font::systemFont(kTitleFontSize), {w, h},
                                              platform::LineBreakMode::WordWrap)
                       .width;
  // The left edge moves with the text: at w 200 and text 60 wide, x is 75 - 30 = 45, while the
  // width stays 150.
  return {0.75 * w / 2 - t / 2, contentRect.y(), 0.75 * w, h};
}

platform::Rect AssetNavTitleButton::imageRectForContentRect(const platform::Rect& contentRect) const {
  const double w = contentRect.width();
  const double h = contentRect.height();
  return {0.875 * w - 7, h / 2 - 4, kTriangleWidth, kTriangleHeight};
}

}  // namespace vorn
