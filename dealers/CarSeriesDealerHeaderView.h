#pragma once
// The head of a series' dealer list, 320 x 60: the dealer kind ("4S店",
// "综合店") on the left and the order ("按热度", "按距离", "按价格") on the
// right, as tab pictures with their labels. A tap tells the delegate, then
// marks the choice (also the one already shown); set4SBtn, setAllBtn,
// HotClick, DistanceClick and PriceClick only mark, for a page whose state
// changed without a tap. It follows the theme by itself and keeps the choice
// shown across a theme change. It has no city control: the page's title bar
// holds that.
#include <memory>
#include <string>

#include "dealers/DealerHeaderTabs.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
}  // namespace platform

namespace vorn {

class CarSeriesDealerHeaderView;

inline constexpr double kDealerHeaderHeight = 60;

class CarSeriesDealerHeaderViewDelegate {
 public:
  virtual ~CarSeriesDealerHeaderViewDelegate() = default;
  // True for 4S店, false for 综合店.
  virtual void Allor4S(CarSeriesDealerHeaderView& header, bool fourS) { (void)header; (void)fourS; }
  // kDealerOrderDistance, kDealerOrderHeat or kDealerOrderPrice.
  virtual void SortType(CarSeriesDealerHeaderView& header, int type) { (void)header; (void)type; }
  // Declared for the series page; this head has no city button and never sends it.
  virtual void CityID(CarSeriesDealerHeaderView& header, const std::string& cityId) { (void)header; (void)cityId; }
};

class CarSeriesDealerHeaderView : public platform::View {
 public:
  static std::shared_ptr<CarSeriesDealerHeaderView> initWithFrame(const platform::Rect& frame);
  explicit CarSeriesDealerHeaderView(const platform::Rect& frame) : platform::View(frame) {}
  ~CarSeriesDealerHeaderView() override;
  std::string className() const override { return "CarSeriesDealerHeaderView"; }

  void setDelegate(std::weak_ptr<CarSeriesDealerHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void set4SBtn() { tabs_.showKind(true); }
  void setAllBtn() { tabs_.showKind(false); }
  void HotClick() { tabs_.showOrder(kDealerOrderHeat); }
  void DistanceClick() { tabs_.showOrder(kDealerOrderDistance); }
  void PriceClick() { tabs_.showOrder(kDealerOrderPrice); }
  // The day and the night look, with the choice shown kept.
  void whiteTheme();
  void blackTheme();

  bool fourSChosen() const { return tabs_.fourSShown(); }
  int orderChosen() const { return tabs_.orderShown(); }
  const DealerHeaderTabs& tabs() const { return tabs_; }
  // The buttons, kinds then orders (heat, distance, price).
  std::shared_ptr<platform::Button> kindButton(bool fourS) const;
  std::shared_ptr<platform::Button> orderButton(int order) const;

 private:
  void build();
  void paint();
  void btn_4SClick();
  void btn_AllClick();
  void btn_HotClick();
  void btn_DistanceClick();
  void btn_PriceClick();
  void orderTapped(int order);

  std::weak_ptr<CarSeriesDealerHeaderViewDelegate> delegate_;
  DealerHeaderTabs tabs_;
  std::shared_ptr<platform::View> line_;
};

}  // namespace vorn
