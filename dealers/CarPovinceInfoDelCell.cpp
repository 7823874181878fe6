#include "dealers/CarPovinceInfoDelCell.h"

#include "core/LaunchKeys.h"
#include "core/Theme.h"
#include "dealers/AppInfoData.h"
#include "dealers/CityChangViewController.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::Color;

}  // namespace

CarPovinceInfoDelCell::CarPovinceInfoDelCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<CarPovinceInfoDelCell> CarPovinceInfoDelCell::initWithItem(const platform::Value& item,
                                                                           const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CarPovinceInfoDelCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, kTipRowHeight});
  cell->build();
  cell->closeBtn_->addTarget(cell, &CarPovinceInfoDelCell::closeTapped, platform::ControlEvent::TouchUpInside);
  cell->updateWithItem(item);
  return cell;
}

void CarPovinceInfoDelCell::build() {
  const bool day = isDayTheme();
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  contentView()->setBackgroundColor(day ? Color::rgb255(255, 250, 230) : Color::rgb255(49, 50, 55));
  for (auto* label : {&upLbl_, &downLbl_}) {
    *label = platform::Label::create({15, label == &upLbl_ ? 16.0 : 42.0, 260, 17});
    (*label)->setFont(platform::Font::systemFont(label == &upLbl_ ? 15 : 13));
    (*label)->setBackgroundColor(Color::clear());
    (*label)->setTextColor(day ? Color::rgb255(91, 94, 101) : Color::rgb255(165, 175, 187));
    contentView()->addSubview(*label);
  }
  closeBtn_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  closeBtn_->setFrame({280, 18, 40, 40});
  closeBtn_->setExclusiveTouch(true);
  closeBtn_->setTitle("×", platform::ControlState::Normal);
  closeBtn_->setTitleColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130),
                           platform::ControlState::Normal);
  contentView()->addSubview(closeBtn_);
}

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

void CarPovinceInfoDelCell::updateWithItem(const platform::Value& item) {
  item_ = item;
  if (platform::hasKey(item, kCityFlagKey)) {
    const std::string city = platform::plainTextOf(platform::Value(CityChangViewController::getCityName()));
    std::string province = provinceNameOfCity(CityChangViewController::getCityID());
    if (province.empty()) province = city;
    upLbl_->setText(platform::fillObjects(kNoDealerInCityFormat, {city}));
    downLbl_->setText(platform::fillObjects(kDealersOfProvinceFormat, {province}));
  } else {
    upLbl_->setText(kPrizeTipText);
    downLbl_->setText(kPrizeDrawText);
  }
}

void CarPovinceInfoDelCell::closeTapped() {
  if (platform::hasKey(item_, kNumFlagKey)) {
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(kAppStartNums, platform::Value("1"));
    defaults.synchronize();
  }
  if (auto delegate = delegate_.lock()) delegate->CarPovinceInfoDelCell(*this);
}

}  // namespace vorn
