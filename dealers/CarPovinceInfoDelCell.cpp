/*
 * Shows a two-line tip row that can be closed, its wording chosen by which flag key its item
 * carries. cityTipItem makes the item for a city without dealers, naming places found by matching
 * dealers' addresses against the city catalogue of AppInfoData. updateWithItem keeps the item and
 * turns it into text, and closeTapped reads the kept item to decide whether the closing is
 * recorded before it tells the delegate. Colours follow the theme through a notification observed
 * from initWithItem until the destructor.
 */
#include "dealers/CarPovinceInfoDelCell.h"

#include <algorithm>
#include <vector>

#include "core/LaunchKeys.h"
#include "core/Theme.h"
#include "dealers/AppInfoData.h"
#include "dealers/CityChangViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr const char* kTipCloseDayPicture = "5.0_City_Close_black.png";
constexpr const char* kTipCloseNightPicture = "5.0_City_Close.png";
// In bytes: 96 hold 32 Chinese characters of three UTF-8 bytes each. The cut may split a
// character, which does no harm as the head is only searched for whole names.
constexpr std::size_t kAddressHeadBytes = 96;
constexpr std::size_t kMostPlacesNamed = 3;
// Bounds the work, since each dealer is compared with every city of the catalogue.
constexpr std::size_t kDealersSearched = 50;

}  // namespace

CarPovinceInfoDelCell::CarPovinceInfoDelCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

// The observer is registered under the cell's raw address, so it has to go before that address can
// belong to another object.
CarPovinceInfoDelCell::~CarPovinceInfoDelCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<CarPovinceInfoDelCell> CarPovinceInfoDelCell::initWithItem(const platform::Value& item,
                                                                           const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CarPovinceInfoDelCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, kTipRowHeight});
  // Comes before the rest, which uses the buttons and labels it creates.
  cell->build();
  // The whole box closes the tip, not just the cross.
  for (const auto& button : {cell->boxBtn_, cell->closeBtn_})
    button->addTarget(cell, &CarPovinceInfoDelCell::closeTapped, platform::ControlEvent::TouchUpInside);
  // Default texts, set before updateWithItem so that an item with neither flag key still shows
  // something.
  cell->upLbl_->setText(kPrizeTipText);
  cell->downLbl_->setText(kPrizeDrawText);
  cell->updateWithItem(item);
  cell->applyTheme();
  platform::NotificationCenter::defaultCenter().addObserver(
      cell.get(), kThemeChangeNotify,
      platform::weakCallback(cell.get(),
                             [](CarPovinceInfoDelCell& self, const platform::Notification&) { self.applyTheme(); }));
  return cell;
}

void CarPovinceInfoDelCell::build() {
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  setBackgroundColor(Color::clear());
  bgView_ = platform::View::create({0, 0, 320, kTipRowHeight});
  contentView()->addSubview(bgView_);
  boxImg_ = platform::View::create({15, 13, 290, 50});
  contentView()->addSubview(boxImg_);
  boxBtn_ = makeCustomButton({15, 13, 290, 50});
  // Clear, so that the colour applyTheme gives boxImg_ shows through the button lying over it.
  boxBtn_->setBackgroundColor(Color::clear());
  setBtnHighlighted(*boxBtn_, boxBtn_->frame().size, 0, 0, 0, kButtonTintAlpha);
  contentView()->addSubview(boxBtn_);
  // Added after boxBtn_, so it lies on top where the two overlap, x 240 to 290.
  closeBtn_ = makeCustomButton({240, 13, 50, 50});
  contentView()->addSubview(closeBtn_);
  upLbl_ = makeLabel({30, 19, 230, 20},
                     {.fontSize = 13, .alignment = platform::TextAlignment::Center, .minimumFontSize = 13});
  downLbl_ = makeLabel({30, 37, 230, 20},
                       {.fontSize = 13, .alignment = platform::TextAlignment::Center, .minimumFontSize = 13});
  contentView()->addSubview(upLbl_);
  contentView()->addSubview(downLbl_);
  lineImg_ = platform::View::create({0, 75, 320, 1});
  contentView()->addSubview(lineImg_);
}

// Works from the current theme alone and keeps no state, so it may run any number of times once
// build() has made the views.
void CarPovinceInfoDelCell::applyTheme() {
  const bool day = isDayTheme();
  bgView_->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  boxImg_->setBackgroundColor(day ? Color::rgb255(250, 250, 250) : Color::rgb255(49, 50, 55));
  for (const auto& label : {upLbl_, downLbl_})
    label->setTextColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  lineImg_->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62));
  closeBtn_->setImage(platform::Image::imageNamed(byTheme(kTipCloseDayPicture, kTipCloseNightPicture)),
                      platform::ControlState::Normal);
}

// Walks the catalogue province by province and returns the first one holding the city, ids
// compared as text. Empty when the catalogue is not a list or no city matches.
std::string CarPovinceInfoDelCell::provinceNameOfCity(const std::string& cityId) {
  const platform::Value& provinces = AppInfoData::dataOpen()->cityChinaInfo();
  if (!platform::isArray(provinces)) return "";
  for (const auto& province : provinces) {
    const platform::Value& cities = platform::valueFor(province, kCatalogueList);
    if (!platform::isArray(cities)) continue;
    for (const auto& city : cities) {
      if (platform::plainTextOf(city, kCatalogueId) == cityId) return platform::plainTextOf(province, kCatalogueName);
    }
  }
  return "";
}

std::string CarPovinceInfoDelCell::placeOfDealers(const platform::Value& dealers) {
  const platform::Value& provinces = AppInfoData::dataOpen()->cityChinaInfo();
  if (!platform::isArray(dealers) || !platform::isArray(provinces)) return "";
  // The line has room for a few names; the head of a long list decides them.
  std::vector<std::string> places;
  std::size_t seen = 0;
  for (const auto& dealer : dealers) {
    // Stops at three different places or after 50 dealers: the 51st raises seen to 51 and ends the
    // loop. Dealers whose address names no known city count towards the 50 too.
    if (places.size() >= kMostPlacesNamed || ++seen > kDealersSearched) break;
    // A city is named at the head of an address; the rest is not searched.
    const std::string address = platform::plainTextOf(dealer, "address").substr(0, kAddressHeadBytes);
    // The city named earliest in the address ("河北省廊坊市…" is in 廊坊), the
    // longer name where two start at the same place.
    std::string found;
    // npos is the largest size_t, so the first match found is always earlier than it.
    std::size_t at = std::string::npos;
    for (const auto& province : provinces) {
      const platform::Value& cities = platform::valueFor(province, kCatalogueList);
      if (!platform::isArray(cities)) continue;
      for (const auto& city : cities) {
        const std::string name = platform::plainTextOf(city, kCatalogueName);
        // find() reports an empty name at position 0, which would beat each city named further on.
        if (name.empty()) continue;
        const std::size_t where = address.find(name);
        if (where == std::string::npos) continue;
        // Position decides, not catalogue order. In "河北省廊坊市北京路" 廊坊 starts at byte 9 and 北京 at byte
        // 18, so 廊坊 wins even if 北京 was met first.
        if (where < at || (where == at && name.size() > found.size())) {
          at = where;
          found = name;
        }
      }
    }
    // Each place is kept once, in the order the dealers first bring it up.
    if (!found.empty() && std::find(places.begin(), places.end(), found) == places.end()) places.push_back(found);
  }
  std::string joined;
  for (const auto& place : places) joined += (joined.empty() ? "" : "、") + place;
  return joined;
}

platform::Value CarPovinceInfoDelCell::cityTipItem(const platform::Value& dealers) {
  // The flag's value carries nothing, as updateWithItem only asks whether the key is there. The
  // place may be empty; updateWithItem then falls back to a province.
  return platform::Value{{kCityFlagKey, kCityFlagKey}, {kDealersPlaceKey, placeOfDealers(dealers)}};
}

void CarPovinceInfoDelCell::updateWithItem(const platform::Value& item) {
  // Kept for closeTapped, which must know the kind of tip on show.
  item_ = item;
  // The city flag is tested first and wins if an item has both keys. With neither key the labels
  // keep their earlier texts.
  if (platform::hasKey(item, kCityFlagKey)) {
    const std::string city = platform::plainTextOf(platform::Value(CityChangViewController::getCityName()));
    std::string place = platform::plainTextOf(item, kDealersPlaceKey);
    // No dealer's address gave a place, so the province of the chosen city is named instead.
    if (place.empty()) place = provinceNameOfCity(CityChangViewController::getCityID());
    upLbl_->setText(platform::fillObjects(kNoDealerInCityFormat, {city}));
    downLbl_->setText(platform::fillObjects(kDealersOfProvinceFormat, {place}));
  } else if (platform::hasKey(item, kNumFlagKey)) {
    upLbl_->setText(kPrizeTipText);
    downLbl_->setText(kPrizeDrawText);
  }
}

void CarPovinceInfoDelCell::closeTapped() {
  // Only a tip with kNumFlagKey leaves a record; closing a city tip stores nothing. The value is
  // set before the delegate is told, so the delegate already finds it in the defaults.
  if (platform::hasKey(item_, kNumFlagKey)) {
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(kAppStartNums, platform::Value("1"));
    defaults.synchronizeInBackground();
  }
  // The cell does not remove itself; taking the row away is left to the delegate.
  if (auto delegate = delegate_.lock()) delegate->CarPovinceInfoDelCell(*this);
}

}  // namespace vorn
