/*
 * Lays out the kind and order tabs of a series page's dealer list and passes taps on to the
 * delegate. The tabs_ object holds the choice shown; tap handlers and the header's public marking
 * methods both change it there, and a theme change repaints without choosing anew. Instances have
 * to come from initWithFrame, since the constructor alone creates neither tabs nor line.
 */
#include "dealers/CarSeriesDealerHeaderView.h"

#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"

namespace vorn {
namespace {

using platform::Color;

// The buttons tile their pictures without gaps. The kind picture spans 15 to 115 and is split at
// 65; the order picture spans 128 to 308 and is split at 188 and 248. Moving or resizing a picture
// therefore means moving its buttons and labels as well.
const DealerTabsLayout kSeriesPageTabsLayout{
    .kindImage = {15, 15, 100, 29},
    .fourSButton = {15, 15, 50, 29},
    .fourSLabel = {25, 21, 50, 16},
    .generalButton = {65, 15, 50, 29},
    .generalLabel = {69, 21, 50, 16},
    .sortImage = {128, 15, 180, 29},
    .heatButton = {128, 15, 60, 29},
    .heatLabel = {133, 21, 50, 16},
    .distanceButton = {188, 15, 60, 29},
    .distanceLabel = {193, 21, 50, 16},
    .priceButton = {248, 15, 60, 29},
    .priceLabel = {256, 21, 50, 16},
};

// The five tabs have separate night entries, and this page gives them all one colour; by day a
// single pair of colours covers them.
DealerTabsColours seriesPageTabsColours() {
  const Color night = Color::rgb255(61, 132, 170);
  return {.chosenDay = Color::rgb255(52, 160, 217),
          .otherDay = Color::rgb255(125, 129, 135),
          .otherNight = Color::rgb255(110, 119, 130),
          .fourSNight = night,
          .generalNight = night,
          .heatNight = night,
          .distanceNight = night,
          .priceNight = night};
}

}  // namespace

// Registration used the raw this pointer as the observer's identity, so the same pointer is
// withdrawn here before it goes stale.
CarSeriesDealerHeaderView::~CarSeriesDealerHeaderView() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<CarSeriesDealerHeaderView> CarSeriesDealerHeaderView::initWithFrame(const platform::Rect& frame) {
  auto header = std::make_shared<CarSeriesDealerHeaderView>(frame);
  header->build();
  return header;
}

void CarSeriesDealerHeaderView::build() {
  // shared_from_this needs a shared_ptr that already owns the header, so build can't be called
  // from the constructor. The cast restores the derived type that the handler pointers below
  // belong to.
  auto self = std::static_pointer_cast<CarSeriesDealerHeaderView>(shared_from_this());
  setTag(kDealerTabBandTag);
  tabs_.build(*this, kSeriesPageTabsLayout, seriesPageTabsColours());
  tabs_.fourSButton->addTarget(self, &CarSeriesDealerHeaderView::btn_4SClick, platform::ControlEvent::TouchUpInside);
  tabs_.generalButton->addTarget(self, &CarSeriesDealerHeaderView::btn_AllClick, platform::ControlEvent::TouchUpInside);
  tabs_.heatButton->addTarget(self, &CarSeriesDealerHeaderView::btn_HotClick, platform::ControlEvent::TouchUpInside);
  tabs_.distanceButton->addTarget(self, &CarSeriesDealerHeaderView::btn_DistanceClick,
                                  platform::ControlEvent::TouchUpInside);
  tabs_.priceButton->addTarget(self, &CarSeriesDealerHeaderView::btn_PriceClick, platform::ControlEvent::TouchUpInside);
  line_ = platform::View::create({0, 59, 320, 1});
  addSubview(line_);
  // The first painting has to wait until tabs_ and line_ exist, and it is done directly because
  // the notification registered next reports only later changes.
  paint();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify,
      platform::weakCallback(this, [](CarSeriesDealerHeaderView& header, const platform::Notification&) {
        header.paint();
      }));
}

void CarSeriesDealerHeaderView::paint() {
  if (isDayTheme()) {
    whiteTheme();
  } else {
    blackTheme();
  }
}

std::shared_ptr<platform::Button> CarSeriesDealerHeaderView::kindButton(bool fourS) const {
  return fourS ? tabs_.fourSButton : tabs_.generalButton;
}

// An order other than distance or price gives the heat button, so an unknown value falls back to
// heat instead of returning null.
std::shared_ptr<platform::Button> CarSeriesDealerHeaderView::orderButton(int order) const {
  switch (order) {
    case kDealerOrderDistance: return tabs_.distanceButton;
    case kDealerOrderPrice: return tabs_.priceButton;
    default: return tabs_.heatButton;
  }
}

// The delegate hears of the tap before the mark moves, so if it reads fourSChosen during the call
// it still gets the kind shown before. When the delegate is gone, the tab is marked all the same.
void CarSeriesDealerHeaderView::btn_4SClick() {
  if (auto delegate = delegate_.lock()) delegate->Allor4S(*this, true);
  set4SBtn();
}

void CarSeriesDealerHeaderView::btn_AllClick() {
  if (auto delegate = delegate_.lock()) delegate->Allor4S(*this, false);
  setAllBtn();
}

void CarSeriesDealerHeaderView::btn_HotClick() { orderTapped(kDealerOrderHeat); }
void CarSeriesDealerHeaderView::btn_DistanceClick() { orderTapped(kDealerOrderDistance); }
void CarSeriesDealerHeaderView::btn_PriceClick() { orderTapped(kDealerOrderPrice); }

// The three order taps meet here. Because showOrder comes last, the tapped order wins over a mark
// the delegate sets inside SortType: if it calls HotClick during a price tap, price is still what
// ends up shown.
void CarSeriesDealerHeaderView::orderTapped(int order) {
  if (auto delegate = delegate_.lock()) delegate->SortType(*this, order);
  tabs_.showOrder(order);
}

// Gives the band and line their day colours without asking which theme is active; that decision is
// made in paint.
void CarSeriesDealerHeaderView::whiteTheme() {
  setBackgroundColor(Color::rgb255(236, 236, 236));
  line_->setBackgroundColor(Color::rgb255(223, 223, 223));
  tabs_.repaint();
}

void CarSeriesDealerHeaderView::blackTheme() {
  setBackgroundColor(Color::rgb255(36, 37, 41));
  line_->setBackgroundColor(Color::rgb255(55, 57, 62));
  tabs_.repaint();
}

}  // namespace vorn
