/*
 * Shows one city on a row-wide button and turns a tap into two dictionaries for the delegate, one
 * for the city and one for its province. The item kept in info_ links the two halves: initWithItem
 * and updateWithItem store it, and the tap handler reads it, so a tap reports the city last given
 * to the row. Colours are applied separately by UIApply, at creation and again on each theme
 * notification.
 */
#include "dealers/CityChangCell.h"

#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {
using platform::Color;
// Size given to the button painters; it equals the button's frame set in build, and the two should
// change together.
constexpr platform::Size kRowSize{320, kCityCellHeight};
}  // namespace

CityChangCell::CityChangCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

CityChangCell::~CityChangCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<CityChangCell> CityChangCell::initWithItem(const platform::Value& item,
                                                           const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CityChangCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, kCityCellHeight});
  // An item that is not a dictionary is replaced by an empty one, so later lookups work on a
  // dictionary. This has to come before build, which takes the city's name from info_.
  cell->info_ = platform::isDictionary(item) ? item : platform::dictionary();
  cell->build();
  cell->selectionBtn_->addTarget(cell, &CityChangCell::selectionBtn_Cilked, platform::ControlEvent::TouchUpInside);
  platform::NotificationCenter::defaultCenter().addObserver(
      cell.get(), kThemeChangeNotify,
      platform::weakCallback(cell.get(), [](CityChangCell& self, const platform::Notification&) { self.UIApply(); }));
  // Needs the button, label and line from build, and sets the first colours without waiting for a
  // theme change.
  cell->UIApply();
  return cell;
}

void CityChangCell::build() {
  setBackgroundColor(Color::clear());
  // The button goes in first so that the label and the line lie in front of its fill.
  selectionBtn_ = makeCustomButton({0, 0, 320, kCityCellHeight});
  contentView()->addSubview(selectionBtn_);

  cityLal_ = makeLabel({30, 14, 100, 20}, {.fontSize = 15,
                                           .text = platform::plainTextOf(info_, kCellCityName)});
  contentView()->addSubview(cityLal_);

  line_ = platform::View::create({0, 49, 320, 1});
  line_->setTag(kCityCellLineTag);
  contentView()->addSubview(line_);
}

// Changes the item and the name only. The row and section numbers and the delegate keep their
// earlier values, so a list that reuses the row must set the numbers itself.
void CityChangCell::updateWithItem(const platform::Value& item) {
  info_ = platform::isDictionary(item) ? item : platform::dictionary();
  cityLal_->setText(platform::plainTextOf(info_, kCellCityName));
}

void CityChangCell::UIApply() {
  const bool day = isDayTheme();
  // The painters take colour parts as fractions of 1, hence the division: 229 becomes about 0.898.
  // The last argument stays at 1.
  const auto paint = [this](void (*set)(platform::Button&, platform::Size, float, float, float, float), int r,
                            int g, int b) { set(*selectionBtn_, kRowSize, r / 255.f, g / 255.f, b / 255.f, 1.f); };
  if (day) {
    paint(&setBtnNormal, 229, 229, 229);
    paint(&setBtnHighlighted, 180, 180, 180);
    cityLal_->setTextColor(Color::rgb255(166, 166, 166));
    line_->setBackgroundColor(Color::rgb255(210, 210, 210));
  } else {
    paint(&setBtnNormal, 36, 37, 41);
    paint(&setBtnHighlighted, 30, 30, 30);
    cityLal_->setTextColor(Color::rgb255(110, 119, 130));
    line_->setBackgroundColor(Color::rgb255(27, 29, 30));
  }
}

// The choice is reported under other keys than the item uses: an item with "cityID" 7 and "ProID"
// 2 is reported as "cityId" 7 and "ProId" 2. Receivers must therefore read the kChoice keys.
// Without a living delegate the tap does nothing.
void CityChangCell::selectionBtn_Cilked() {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  platform::Value city = platform::dictionary();
  city[kChoiceCityName] = platform::valueFor(info_, kCellCityName);
  city[kChoiceCityId] = platform::valueFor(info_, kCellCityId);
  platform::Value province = platform::dictionary();
  province[kChoiceProvinceName] = platform::valueFor(info_, kCellProvinceName);
  province[kChoiceProvinceId] = platform::valueFor(info_, kCellProvinceId);
  delegate->CarChoosResultCell(*this, city, province);
}

}  // namespace vorn
