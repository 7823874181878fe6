/*
 * Places a title and a small picture by overriding the two rect methods, both computed from
 * fractions of the content width.
 */
#include "cars/compare/CarConfigButton.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace vorn {

CarConfigButton::CarConfigButton(const platform::Rect& frame) : Button(frame) {}

std::shared_ptr<CarConfigButton> CarConfigButton::create(const platform::Rect& frame) {
  auto button = std::make_shared<CarConfigButton>(frame);
  // titleRectForContentRect() measures the text at this same size; a different size here would put
  // the title off centre.
  button->titleLabel()->setFont(platform::Font::systemFont(kTitleSize));
  button->titleLabel()->setTextAlignment(platform::TextAlignment::Left);
  return button;
}

platform::Rect CarConfigButton::titleRectForContentRect(const platform::Rect& contentRect) const {
  const double w = contentRect.width();
  const double h = contentRect.height();
  const double t = platform::TextMetrics::sizeOfText(titleForState(platform::ControlState::Normal),
                                                     platform::Font::systemFont(kTitleSize), {w, h},
                                                     platform::LineBreakMode::TruncateTail)
                       .width;
  // The text is left-aligned, so it starts half its width left of the middle of the left three
  // quarters. With w 160 and t 80 it starts at 60 - 40 = 20 and runs to 100, centred on 60.
  return {0.375 * w - t / 2, contentRect.minY(), 0.75 * w, h};
}

platform::Rect CarConfigButton::imageRectForContentRect(const platform::Rect& contentRect) const {
  const double w = contentRect.width();
  const double h = contentRect.height();
  return {0.875 * w - 7, h / 2 - 4, 12, 7};
}

}  // namespace vorn
