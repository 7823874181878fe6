/*
 * Builds the head over a model's dealer quotes and passes its taps on. initWithFrame makes the
 * view and runs build(), which creates the subviews, wires the tabs and city button and ends in
 * paint() for the theme's colours. A tab tap goes first to the weakly held delegate, then to
 * tabs_, which holds the kind and order shown. The city's name comes from the user defaults or
 * from showCityName, and its length places the button.
 */
#include "dealers/CarInfoDealerHeader.h"

#include "core/PhoneData.h"
#include "core/Theme.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// Frames are x, y, width, height in the head's own coordinates. The y of fourSLabel and
// generalLabel holds only until paint() runs, which sets both anew, so a change to 49 here must be
// made there too.
const DealerTabsLayout kModelPageTabsLayout{
    .kindImage = {15, 42, 100, 29},
    .fourSButton = {13, 37, 50, 40},
    .fourSLabel = {25, 49, 50, 16},
    .generalButton = {68, 42, 50, 40},
    .generalLabel = {69, 49, 50, 16},
    .sortImage = {126, 42, 180, 29},
    .heatButton = {120, 42, 60, 29},
    .heatLabel = {131, 48, 50, 16},
    .distanceButton = {180, 42, 60, 29},
    .distanceLabel = {191, 48, 50, 16},
    .priceButton = {240, 42, 60, 29},
    .priceLabel = {255.5, 48, 100, 16},
};

DealerTabsColours modelPageTabsColours() {
  return {.chosenDay = Color::rgb255(53, 160, 217),
          .otherDay = Color::rgb255(148, 148, 148),
          .otherNight = Color::rgb255(110, 119, 130),
          .fourSNight = Color::rgb255(61, 132, 170),
          .generalNight = Color::rgb255(61, 132, 190),
          .heatNight = Color::rgb255(61, 132, 170),
          .distanceNight = Color::rgb255(61, 132, 190),
          .priceNight = Color::rgb255(61, 132, 170)};
}

// The default name stands in only when nothing is stored.
std::string selectedCityName() {
  const auto name = platform::UserDefaults::standardUserDefaults().stringForKey(kChosenCityNameKey);
  return name ? *name : std::string(kDefaultChosenCityName);
}

}  // namespace

// Two steps, because build() calls shared_from_this(), which needs a shared_ptr that already owns
// the object and would throw from the constructor. A header made without build() has null
// subviews, and paint() or setCity() would dereference them.
std::shared_ptr<CarInfoDealerHeader> CarInfoDealerHeader::initWithFrame(const platform::Rect& frame) {
  auto header = std::make_shared<CarInfoDealerHeader>(frame);
  header->build();
  return header;
}

// Counts UTF-16 units, not bytes: "北京" is 2 units though 6 bytes in UTF-8. The title is
// left-aligned, so a longer name starts further left to end just before the arrow at x 291. With
// characters 14 wide, two end at 259 + 28 = 287, three at 245 + 42 = 287 and four at 230 + 56 =
// 286.
double CarInfoDealerHeader::cityButtonX(const std::string& name) {
  const std::size_t length = platform::utf16Length(name);
  return length == 3 ? 245 : length < 3 ? 259 : 230;
}

void CarInfoDealerHeader::build() {
  auto self = std::static_pointer_cast<CarInfoDealerHeader>(shared_from_this());
  // The bands go in first so that the title, tabs and city button lie above them. They overlap by
  // two points, y 28 to 30, where the later tab band covers the title band.
  titleBand_ = platform::View::create({0, 0, 320, 30});
  addSubview(titleBand_);
  tabBand_ = platform::View::create({0, 28, 320, 55});
  tabBand_->setTag(kDealerTabBandTag);
  addSubview(tabBand_);
  lab_title_ = makeLabel({125, 5, 100, 20},
                         {.fontSize = 14, .text = kDealerQuotesTitle, .minimumFontSize = 14, .tag = kDealerQuotesTitleTag});
  addSubview(lab_title_);

  // Must come before the addTarget calls, which use the buttons it makes.
  tabs_.build(*this, kModelPageTabsLayout, modelPageTabsColours());
  tabs_.fourSButton->addTarget(self, &CarInfoDealerHeader::btn_4SClick, platform::ControlEvent::TouchUpInside);
  tabs_.generalButton->addTarget(self, &CarInfoDealerHeader::btn_AllClick, platform::ControlEvent::TouchUpInside);
  tabs_.heatButton->addTarget(self, &CarInfoDealerHeader::btn_HotClick, platform::ControlEvent::TouchUpInside);
  tabs_.distanceButton->addTarget(self, &CarInfoDealerHeader::btn_DistanceClick, platform::ControlEvent::TouchUpInside);
  tabs_.priceButton->addTarget(self, &CarInfoDealerHeader::btn_PriceClick, platform::ControlEvent::TouchUpInside);

  const std::string city = selectedCityName();
  btn_city_ = makeCustomButton({cityButtonX(city), 0, 60, 30},
                               {.title = city, .titleFontSize = 14, .tag = kDealerCityButtonTag}, self,
                               &CarInfoDealerHeader::SelCity_Click);
  btn_city_->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  addSubview(btn_city_);
  triangleImg_ = platform::ImageView::create({291, 11, 12, 7});
  triangleImg_->setTag(kDealerCityArrowTag);
  addSubview(triangleImg_);
  line_ = platform::View::create({0, 82, 320, 1});
  addSubview(line_);
  // Last, since it touches nearly every view made above.
  paint();
}

void CarInfoDealerHeader::paint() {
  const bool day = isDayTheme();
  titleBand_->setBackgroundColor(day ? Color::rgb255(250, 250, 250) : Color::rgb255(49, 50, 55));
  tabBand_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  lab_title_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  btn_city_->setTitleColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170),
                           platform::ControlState::Normal);
  // Held, the name turns lighter on the night's band, deeper on the day's
  // light one, where the light blue would be lost (1.45 to 1).
  btn_city_->setTitleColor(day ? pressedTitleOnLightGround() : Color::rgb255(162, 218, 247),
                           platform::ControlState::Highlighted);
  // A repaint also turns the arrow down, whichever way it pointed; setCity and showCityName leave
  // it as it is.
  triangleImg_->setImage(platform::Image::imageNamed(day ? kCityArrowDownPicture : kCityArrowDownNightPicture));
  line_->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62));
  // By night the kind labels sit a point higher, level with the order labels.
  for (const auto& label : {tabs_.fourSLabel, tabs_.generalLabel}) {
    platform::Rect frame = label->frame();
    // Set outright rather than shifted by one, so repeated repaints do not make the labels drift.
    frame.origin.y = day ? 49 : 48;
    label->setFrame(frame);
  }
  tabs_.repaint();
}

void CarInfoDealerHeader::setCity() { showCityName(selectedCityName()); }

void CarInfoDealerHeader::showCityName(const std::string& name) {
  // Title and frame change together because x depends on the name. Nothing is stored here, so a
  // later setCity() returns to the name in the user defaults.
  btn_city_->setTitle(name, platform::ControlState::Normal);
  btn_city_->setFrame({cityButtonX(name), 0, 60, 30});
}

std::shared_ptr<platform::Button> CarInfoDealerHeader::kindButton(bool fourS) const {
  return fourS ? tabs_.fourSButton : tabs_.generalButton;
}

std::shared_ptr<platform::Button> CarInfoDealerHeader::orderButton(int order) const {
  switch (order) {
    case kDealerOrderDistance: return tabs_.distanceButton;
    case kDealerOrderPrice: return tabs_.priceButton;
    // An order other than distance or price gets the heat button.
    default: return tabs_.heatButton;
  }
}

void CarInfoDealerHeader::btn_4SClick() {
  // The delegate is told before the mark moves, so during the call it should go by the argument;
  // fourSChosen() still gives the earlier choice. Without a live delegate the mark moves all the
  // same.
  if (auto delegate = delegate_.lock()) delegate->Allor4S(*this, true);
  set4SBtn();
}

void CarInfoDealerHeader::btn_AllClick() {
  if (auto delegate = delegate_.lock()) delegate->Allor4S(*this, false);
  setAllBtn();
}

void CarInfoDealerHeader::btn_HotClick() { orderTapped(kDealerOrderHeat); }
void CarInfoDealerHeader::btn_DistanceClick() { orderTapped(kDealerOrderDistance); }
void CarInfoDealerHeader::btn_PriceClick() { orderTapped(kDealerOrderPrice); }

void CarInfoDealerHeader::orderTapped(int order) {
  // Same sequence as for the kind tabs: orderChosen() changes only after the delegate returns.
  if (auto delegate = delegate_.lock()) delegate->SortType(*this, order);
  tabs_.showOrder(order);
}

void CarInfoDealerHeader::SelCity_Click() {
  // Turned up before the delegate is told, so a delegate that sets the arrow back within the call
  // has the last word.
  triangleImg_->setImage(platform::Image::imageNamed(kCityArrowUpPicture));
  if (auto delegate = delegate_.lock()) delegate->CityID(*this, "");
}

}  // namespace vorn
