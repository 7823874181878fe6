/*
 * Makes a condition tile in two steps: the factory stores the index and title, then build() draws
 * the title from the stored text, so both must be set first; the group stays 0 until the caller
 * sets it.
 */
#include "cars/compare/LaunchItemView.h"

#include "core/Theme.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/ViewMakers.h"

namespace vorn {

std::shared_ptr<LaunchItemView> LaunchItemView::initWithFrame(const platform::Rect& frame, int index,
                                                              const std::string& title, const platform::Color&) {
  auto tile = std::make_shared<LaunchItemView>(frame);
  tile->labelIndex_ = index;
  tile->launchTitle_ = title;
  tile->build();
  return tile;
}

void LaunchItemView::build() {
  setBackgroundColor(platform::Color::clear());
  // The frame and colour suit a tile on the board; the tray replaces both through indexLabel()
  // when it takes a tile in.
  indexLabel_ = makeLabel({0, 0, kLaunchItemWidth, kLaunchTitleHeight},
                          {.fontSize = 16,
                           .text = launchTitle_,
                           .textColor = byTheme(platform::Color::rgb255(148, 148, 148),
                                                platform::Color::rgb255(165, 175, 187)),
                           .minimumFontSize = 16});
  addSubview(indexLabel_);
}

}  // namespace vorn
