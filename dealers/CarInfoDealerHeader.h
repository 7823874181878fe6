#pragma once
// The head of a model's dealer quotes, 320 x 81 (its line reaches y 83): the
// title "经销商报价" with the selected city's button and its arrow above, the
// dealer kind and order tabs below (the same tabs as the series head). A tap
// on a tab tells the delegate, then marks the choice (also the one already
// shown); a tap on the city button turns the arrow up and tells the delegate,
// which sets it back. set4SBtn, setAllBtn, HotClick, DistanceClick and
// PriceClick only mark; setCity shows the selected city again.
#include <memory>
#include <string>

#include "dealers/DealerHeaderTabs.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

class CarInfoDealerHeader;

inline constexpr char kDealerQuotesTitle[] = "经销商报价";
inline constexpr int kDealerCityButtonTag = 101;
inline constexpr int kDealerQuotesTitleTag = 108;
inline constexpr int kDealerCityArrowTag = 233;
inline constexpr char kCityArrowDownPicture[] = "News_Btn_Down.png";
inline constexpr char kCityArrowDownNightPicture[] = "News_Btn_Down_night.png";
inline constexpr char kCityArrowUpPicture[] = "News_Btn_Up.png";
inline constexpr double kDealerQuotesHeaderHeight = 81;

class CarInfoDealerHeaderDelegate {
 public:
  virtual ~CarInfoDealerHeaderDelegate() = default;
  // True for 4S店, false for 综合店.
  virtual void Allor4S(CarInfoDealerHeader& header, bool fourS) = 0;
  // kDealerOrderDistance, kDealerOrderHeat or kDealerOrderPrice.
  virtual void SortType(CarInfoDealerHeader& header, int type) = 0;
  // The city button; the text is empty.
  virtual void CityID(CarInfoDealerHeader& header, const std::string& cityId) = 0;
};

class CarInfoDealerHeader : public platform::View {
 public:
  static std::shared_ptr<CarInfoDealerHeader> initWithFrame(const platform::Rect& frame);
  explicit CarInfoDealerHeader(const platform::Rect& frame) : platform::View(frame) {}
  std::string className() const override { return "CarInfoDealerHeader"; }

  void setDelegate(std::weak_ptr<CarInfoDealerHeaderDelegate> delegate) { delegate_ = std::move(delegate); }

  void set4SBtn() { tabs_.showKind(true); }
  void setAllBtn() { tabs_.showKind(false); }
  void HotClick() { tabs_.showOrder(kDealerOrderHeat); }
  void DistanceClick() { tabs_.showOrder(kDealerOrderDistance); }
  void PriceClick() { tabs_.showOrder(kDealerOrderPrice); }
  // Reads the selected city again ("selectCityName", "北京" without one) into the city button.
  void setCity();
  // Shows a chosen city's name in the city button, placed by the name's length.
  void showCityName(const std::string& name);
  // Repaints for the current theme, keeping the choice shown.
  void paint();

  // The city button's x for a city name: 259 under three characters, 245 for three, 230 above.
  static double cityButtonX(const std::string& name);

  bool fourSChosen() const { return tabs_.fourSShown(); }
  int orderChosen() const { return tabs_.orderShown(); }
  const DealerHeaderTabs& tabs() const { return tabs_; }
  const std::shared_ptr<platform::Button>& cityButton() const { return btn_city_; }
  const std::shared_ptr<platform::ImageView>& triangleImg() const { return triangleImg_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return lab_title_; }
  std::shared_ptr<platform::Button> kindButton(bool fourS) const;
  std::shared_ptr<platform::Button> orderButton(int order) const;

 private:
  void build();
  void btn_4SClick();
  void btn_AllClick();
  void btn_HotClick();
  void btn_DistanceClick();
  void btn_PriceClick();
  void SelCity_Click();
  void orderTapped(int order);

  std::weak_ptr<CarInfoDealerHeaderDelegate> delegate_;
  DealerHeaderTabs tabs_;
  std::shared_ptr<platform::View> titleBand_;
  std::shared_ptr<platform::View> tabBand_;
  std::shared_ptr<platform::Label> lab_title_;
  std::shared_ptr<platform::Button> btn_city_;
  std::shared_ptr<platform::ImageView> triangleImg_;
  std::shared_ptr<platform::View> line_;
};

}  // namespace vorn
