#include "dealers/CarSeriesDealerHeaderView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

}  // namespace

std::shared_ptr<CarSeriesDealerHeaderView> CarSeriesDealerHeaderView::initWithFrame(const platform::Rect& frame) {
  auto header = std::make_shared<CarSeriesDealerHeaderView>(frame);
  header->build();
  return header;
}

void CarSeriesDealerHeaderView::build() {
  auto self = std::static_pointer_cast<CarSeriesDealerHeaderView>(shared_from_this());
  btn_4S_ = makeCustomButton({15, 15, 60, 30}, {.title = k4SDealersTitle, .titleFontSize = 14, .tag = 1});
  btn_All_ = makeCustomButton({75, 15, 60, 30}, {.title = kGeneralDealersTitle, .titleFontSize = 14, .tag = 2});
  btn_Hot_ = makeCustomButton({155, 15, 50, 30}, {.title = kByHeatTitle, .titleFontSize = 14, .tag = kDealerOrderHeat});
  btn_Distance_ = makeCustomButton({205, 15, 50, 30},
                                   {.title = kByDistanceTitle, .titleFontSize = 14, .tag = kDealerOrderDistance});
  btn_Price_ =
      makeCustomButton({255, 15, 50, 30}, {.title = kByPriceTitle, .titleFontSize = 14, .tag = kDealerOrderPrice});
  for (const auto& kind : {btn_4S_, btn_All_}) {
    kind->addTarget(self, &CarSeriesDealerHeaderView::kindTapped, platform::ControlEvent::TouchUpInside);
    addSubview(kind);
  }
  for (const auto& order : {btn_Hot_, btn_Distance_, btn_Price_}) {
    order->addTarget(self, &CarSeriesDealerHeaderView::orderTapped, platform::ControlEvent::TouchUpInside);
    addSubview(order);
  }
  line_ = platform::View::create({0, 59, 320, 1});
  addSubview(line_);
  whiteTheme();
}

std::shared_ptr<platform::Button> CarSeriesDealerHeaderView::orderButton(int order) const {
  switch (order) {
    case kDealerOrderDistance: return btn_Distance_;
    case kDealerOrderPrice: return btn_Price_;
    default: return btn_Hot_;
  }
}

void CarSeriesDealerHeaderView::kindTapped(platform::Control& sender) {
  fourS_ = sender.tag() == 1;
  mark();
  if (auto delegate = delegate_.lock()) delegate->Allor4S(*this, fourS_);
}

void CarSeriesDealerHeaderView::orderTapped(platform::Control& sender) {
  order_ = sender.tag();
  mark();
  if (auto delegate = delegate_.lock()) delegate->SortType(*this, order_);
}

void CarSeriesDealerHeaderView::PriceClick() {
  order_ = kDealerOrderPrice;
  mark();
}

void CarSeriesDealerHeaderView::HotClick() {
  order_ = kDealerOrderHeat;
  mark();
}

void CarSeriesDealerHeaderView::mark() {
  const Color chosen = day_ ? Color::rgb255(52, 160, 217) : Color::rgb255(61, 132, 170);
  const Color other = day_ ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130);
  btn_4S_->setTitleColor(fourS_ ? chosen : other, platform::ControlState::Normal);
  btn_All_->setTitleColor(fourS_ ? other : chosen, platform::ControlState::Normal);
  for (int order : {kDealerOrderHeat, kDealerOrderDistance, kDealerOrderPrice})
    orderButton(order)->setTitleColor(order == order_ ? chosen : other, platform::ControlState::Normal);
}

void CarSeriesDealerHeaderView::whiteTheme() {
  day_ = true;
  setBackgroundColor(Color::rgb255(236, 236, 236));
  line_->setBackgroundColor(Color::rgb255(223, 223, 223));
  mark();
}

void CarSeriesDealerHeaderView::blackTheme() {
  day_ = false;
  setBackgroundColor(Color::rgb255(36, 37, 41));
  line_->setBackgroundColor(Color::rgb255(55, 57, 62));
  mark();
}

}  // namespace vorn
