/*
 * Builds a dealer row of four labels above a thin foot line and fills it from a dealer record.
 * initWithItem runs build before updateWithItem because the filling step writes into labels that
 * build creates. Colours are chosen in build from the theme of that moment; updateWithItem
 * replaces only the stored record, the texts and the distance label's visibility, so a row can
 * take another record without being rebuilt.
 */
#include "dealers/CarSeriesDealerCell.h"

#include "core/Theme.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

}  // namespace

CarSeriesDealerCell::CarSeriesDealerCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<CarSeriesDealerCell> CarSeriesDealerCell::initWithItem(const platform::Value& item,
                                                                       const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CarSeriesDealerCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, kDealerRowHeight});
  cell->build();
  cell->updateWithItem(item);
  return cell;
}

void CarSeriesDealerCell::build() {
  const bool day = isDayTheme();
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  contentView()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  nameLbl_ = makeLabel({15, 12, 220, 18}, {.fontSize = 16});
  addressLbl_ = makeLabel({15, 40, 290, 15}, {.fontSize = 13});
  priceLbl_ = makeLabel({15, 66, 200, 17}, {.fontSize = 15});
  // The right edge, 215 + 90 = 305, matches the address label's 15 + 290, and right alignment
  // keeps a short distance against it.
  distanceLbl_ = makeLabel({215, 12, 90, 15}, {.fontSize = 13});
  distanceLbl_->setTextAlignment(platform::TextAlignment::Right);
  nameLbl_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  for (const auto& label : {addressLbl_, distanceLbl_})
    label->setTextColor(day ? Color::rgb255(148, 148, 148) : Color::rgb255(110, 119, 130));
  priceLbl_->setTextColor(day ? Color::rgb255(230, 80, 60) : Color::rgb255(190, 90, 80));
  for (const auto& label : {nameLbl_, addressLbl_, priceLbl_, distanceLbl_}) contentView()->addSubview(label);
  // The line fills the last point of the row, so it moves with kDealerRowHeight, while the labels
  // above keep fixed positions.
  lineImg_ = platform::View::create({0, kDealerRowHeight - 1, 320, 1});
  lineImg_->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62));
  contentView()->addSubview(lineImg_);
}

void CarSeriesDealerCell::updateWithItem(const platform::Value& item) {
  item_ = item;
  nameLbl_->setText(platform::plainTextOf(item, kDealerNameKey));
  addressLbl_->setText(platform::plainTextOf(item, kDealerAddressKey));
  priceLbl_->setText(platform::plainTextOf(item, kDealerPriceByDealerKey));
  // An empty distance both hides the label and clears its text, so no figure from an earlier
  // record stays in a refilled row. A text of "3.2" is shown as "3.2km".
  const std::string distance = platform::plainTextOf(item, kDealerDistanceKey);
  distanceLbl_->setHidden(distance.empty());
  distanceLbl_->setText(distance.empty() ? "" : distance + "km");
}

}  // namespace vorn
