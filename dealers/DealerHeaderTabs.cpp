/*
 * Builds the two tab rows into a parent view and paints the chosen kind and order in the current
 * theme. build() has to run first, because the painting methods use the views and colours it
 * stores. Each painting method records its choice and then reads the theme afresh, which is what
 * lets repaint() restore both rows after a theme change. No button gets an action here, so a tap
 * changes nothing until the owner wires it.
 */
#include "dealers/DealerHeaderTabs.h"

#include "core/Theme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

std::shared_ptr<platform::Label> tabLabel(const platform::Rect& frame, const char* text, platform::TextAlignment alignment,
                                          int tag) {
  return makeLabel(frame, {.fontSize = 14, .alignment = alignment, .text = text, .minimumFontSize = 14, .tag = tag});
}

}  // namespace

void DealerHeaderTabs::build(platform::View& parent, const DealerTabsLayout& layout, const DealerTabsColours& colours) {
  using platform::TextAlignment;
  colours_ = colours;
  kindImage = platform::ImageView::create(layout.kindImage);
  kindImage->setTag(kDealerKindImageTag);
  sortImage = platform::ImageView::create(layout.sortImage);
  sortImage->setTag(kDealerSortImageTag);
  fourSLabel = tabLabel(layout.fourSLabel, k4SDealersTitle, TextAlignment::Left, kDealer4SLabelTag);
  generalLabel = tabLabel(layout.generalLabel, kGeneralDealersTitle, TextAlignment::Left, kDealerGeneralLabelTag);
  heatLabel = tabLabel(layout.heatLabel, kByHeatTitle, TextAlignment::Center, kDealerHeatLabelTag);
  distanceLabel = tabLabel(layout.distanceLabel, kByDistanceTitle, TextAlignment::Center, kDealerDistanceLabelTag);
  priceLabel = tabLabel(layout.priceLabel, kByPriceTitle, TextAlignment::Left, kDealerPriceLabelTag);
  fourSButton = makeCustomButton(layout.fourSButton);
  generalButton = makeCustomButton(layout.generalButton);
  heatButton = makeCustomButton(layout.heatButton);
  distanceButton = makeCustomButton(layout.distanceButton);
  priceButton = makeCustomButton(layout.priceButton);
  // The order of adding sets the stacking: each picture goes in before the buttons and labels that
  // lie on it, and each label goes in after its button.
  parent.addSubview(kindImage);
  parent.addSubview(fourSButton);
  parent.addSubview(fourSLabel);
  parent.addSubview(generalButton);
  parent.addSubview(generalLabel);
  parent.addSubview(sortImage);
  parent.addSubview(heatButton);
  parent.addSubview(heatLabel);
  parent.addSubview(distanceButton);
  parent.addSubview(distanceLabel);
  parent.addSubview(priceButton);
  parent.addSubview(priceLabel);
}

// By day both the picture and the label colours tell the choice; by night the picture is the same
// for either kind, so the label colours alone tell it. For example, showKind(false) by day sets
// the general picture, `chosenDay` on the general label and `otherDay` on the 4S label.
void DealerHeaderTabs::showKind(bool fourS) {
  fourS_ = fourS;
  const bool day = isDayTheme();
  kindImage->setImage(platform::Image::imageNamed(day ? (fourS ? kKindTab4SPicture : kKindTabGeneralPicture)
                                                      : kKindTabNightPicture));
  const platform::Color other = day ? colours_.otherDay : colours_.otherNight;
  fourSLabel->setTextColor(fourS ? (day ? colours_.chosenDay : colours_.fourSNight) : other);
  generalLabel->setTextColor(fourS ? other : (day ? colours_.chosenDay : colours_.generalNight));
}

void DealerHeaderTabs::showOrder(int order) {
  order_ = order;
  const bool day = isDayTheme();
  // Night is tested first because its one picture serves every order. By day any value other than
  // distance or price gets the heat picture, while the heat label is coloured as chosen only for
  // kDealerOrderHeat itself.
  const char* picture = !day                                ? kSortTabNightPicture
                        : order == kDealerOrderDistance ? kSortTabDistancePicture
                        : order == kDealerOrderPrice    ? kSortTabPricePicture
                                                        : kSortTabHeatPicture;
  sortImage->setImage(platform::Image::imageNamed(picture));
  const platform::Color other = day ? colours_.otherDay : colours_.otherNight;
  heatLabel->setTextColor(order == kDealerOrderHeat ? (day ? colours_.chosenDay : colours_.heatNight) : other);
  distanceLabel->setTextColor(order == kDealerOrderDistance ? (day ? colours_.chosenDay : colours_.distanceNight)
                                                            : other);
  priceLabel->setTextColor(order == kDealerOrderPrice ? (day ? colours_.chosenDay : colours_.priceNight) : other);
}

// Before any choice has been shown, this paints the members' initial values: the 4S kind and the
// heat order.
void DealerHeaderTabs::repaint() {
  showKind(fourS_);
  showOrder(order_);
}

}  // namespace vorn
