#pragma once
// The head of a series' dealer list, 320 x 60: the dealer kind ("4S店",
// "综合店") on the left and the order ("按热度", "按距离", "按价格") on the
// right. A tap marks the choice and tells the delegate; PriceClick and
// HotClick only mark, for a page that falls back to an earlier order. It has
// no city control: the page's title bar holds that.
#include <memory>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Control;
class Label;
}  // namespace platform

namespace vorn {

class CarSeriesDealerHeaderView;

inline constexpr char k4SDealersTitle[] = "4S店";
inline constexpr char kGeneralDealersTitle[] = "综合店";
inline constexpr char kByHeatTitle[] = "按热度";
inline constexpr char kByDistanceTitle[] = "按距离";
inline constexpr char kByPriceTitle[] = "按价格";
// Orders as the delegate hears them.
inline constexpr int kDealerOrderDistance = 1;
inline constexpr int kDealerOrderHeat = 2;
inline constexpr int kDealerOrderPrice = 3;
inline constexpr double kDealerHeaderHeight = 60;

class CarSeriesDealerHeaderViewDelegate {
 public:
  virtual ~CarSeriesDealerHeaderViewDelegate() = default;
  // True for 4S店, false for 综合店.
  virtual void Allor4S(CarSeriesDealerHeaderView& header, bool fourS) { (void)header; (void)fourS; }
  // kDealerOrderDistance, kDealerOrderHeat or kDealerOrderPrice.
  virtual void SortType(CarSeriesDealerHeaderView& header, int type) { (void)header; (void)type; }
};

class CarSeriesDealerHeaderView : public platform::View {
 public:
  static std::shared_ptr<CarSeriesDealerHeaderView> initWithFrame(const platform::Rect& frame);
  explicit CarSeriesDealerHeaderView(const platform::Rect& frame) : platform::View(frame) {}
  std::string className() const override { return "CarSeriesDealerHeaderView"; }

  void setDelegate(std::weak_ptr<CarSeriesDealerHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void PriceClick();
  void HotClick();
  void whiteTheme();
  void blackTheme();

  bool fourSChosen() const { return fourS_; }
  int orderChosen() const { return order_; }
  // The buttons, kinds then orders (heat, distance, price).
  std::shared_ptr<platform::Button> kindButton(bool fourS) const { return fourS ? btn_4S_ : btn_All_; }
  std::shared_ptr<platform::Button> orderButton(int order) const;

 private:
  void build();
  void kindTapped(platform::Control& sender);
  void orderTapped(platform::Control& sender);
  void mark();

  std::weak_ptr<CarSeriesDealerHeaderViewDelegate> delegate_;
  bool fourS_ = true;
  int order_ = kDealerOrderHeat;
  bool day_ = true;
  std::shared_ptr<platform::Button> btn_4S_;
  std::shared_ptr<platform::Button> btn_All_;
  std::shared_ptr<platform::Button> btn_Hot_;
  std::shared_ptr<platform::Button> btn_Distance_;
  std::shared_ptr<platform::Button> btn_Price_;
  std::shared_ptr<platform::View> line_;
};

}  // namespace vorn
