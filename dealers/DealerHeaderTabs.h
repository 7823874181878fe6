#pragma once
// The tabs both dealer-list heads share: the dealer kind ("4S店", "综合店")
// as a picture of two halves with its two labels, and the order ("按热度",
// "按距离", "按价格") as a picture of three thirds with its three labels, an
// invisible button over each. The head that holds them gives their frames and
// colours; the tabs paint the choice shown (picture and label colours) and
// remember it, so a repaint for the other theme keeps it.
#include <memory>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

namespace platform {
class Button;
class ImageView;
class Label;
class View;
}  // namespace platform

namespace vorn {

inline constexpr char k4SDealersTitle[] = "4S店";
inline constexpr char kGeneralDealersTitle[] = "综合店";
inline constexpr char kByHeatTitle[] = "按热度";
inline constexpr char kByDistanceTitle[] = "按距离";
inline constexpr char kByPriceTitle[] = "按价格";
// Orders as the heads' delegates hear them.
inline constexpr int kDealerOrderDistance = 1;
inline constexpr int kDealerOrderHeat = 2;
inline constexpr int kDealerOrderPrice = 3;

// Tags of the tabs' views.
inline constexpr int kDealerTabBandTag = 109;
inline constexpr int kDealerKindImageTag = 100;
inline constexpr int kDealerSortImageTag = 113;
inline constexpr int kDealer4SLabelTag = 106;
inline constexpr int kDealerGeneralLabelTag = 107;
inline constexpr int kDealerHeatLabelTag = 104;
inline constexpr int kDealerDistanceLabelTag = 103;
inline constexpr int kDealerPriceLabelTag = 105;

// Tab pictures: by day one per choice, by night one for all.
inline constexpr char kKindTab4SPicture[] = "Models_CarJing_Tab_Shot01.png";
inline constexpr char kKindTabGeneralPicture[] = "Models_CarJing_Tab_Shot02.png";
inline constexpr char kKindTabNightPicture[] = "Models_CarJing_Tab_Shot01_night.png";
inline constexpr char kSortTabHeatPicture[] = "Models_CarJing_Tab_Long01.png";
inline constexpr char kSortTabDistancePicture[] = "Models_CarJing_Tab_Long02.png";
inline constexpr char kSortTabPricePicture[] = "Models_CarJing_Tab_Long03.png";
inline constexpr char kSortTabNightPicture[] = "Models_CarJing_Tab_Long01_night.png";

struct DealerTabsLayout {
  platform::Rect kindImage, fourSButton, fourSLabel, generalButton, generalLabel;
  platform::Rect sortImage, heatButton, heatLabel, distanceButton, distanceLabel, priceButton, priceLabel;
};

// Label colours of one head.
struct DealerTabsColours {
  platform::Color chosenDay;
  platform::Color otherDay;
  platform::Color otherNight;
  // By night the chosen label of each tab.
  platform::Color fourSNight, generalNight, heatNight, distanceNight, priceNight;
};

class DealerHeaderTabs {
 public:
  // Builds the pictures, labels and buttons into `parent` (the buttons' actions are the head's).
  void build(platform::View& parent, const DealerTabsLayout& layout, const DealerTabsColours& colours);

  // Show a choice (picture and labels) in the current theme.
  void showKind(bool fourS);
  void showOrder(int order);
  // Paints both choices shown again in the current theme.
  void repaint();

  bool fourSShown() const { return fourS_; }
  int orderShown() const { return order_; }

  std::shared_ptr<platform::ImageView> kindImage, sortImage;
  std::shared_ptr<platform::Label> fourSLabel, generalLabel, heatLabel, distanceLabel, priceLabel;
  std::shared_ptr<platform::Button> fourSButton, generalButton, heatButton, distanceButton, priceButton;

 private:
  DealerTabsColours colours_{};
  bool fourS_ = true;
  int order_ = kDealerOrderHeat;
};

}  // namespace vorn
