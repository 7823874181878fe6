/*
 * Fills a table row with the values of up to four cars. build creates all four boxes once, hidden,
 * and bindModels only changes their text, colours and visibility, so a reused cell needs no new
 * subviews. Cells must come from create, since the constructor alone leaves the box pointers null
 * and bindModels dereferences them.
 */
#include "cars/compare/CarCompareCenterTableVIewCell.h"

#include <algorithm>

#include "cars/compare/CompareLook.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

constexpr platform::Size kBoxSize{122, 38};

}  // namespace

CarCompareCenterTableVIewCell::CarCompareCenterTableVIewCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kCarCompareCenterCellIdentifier) {}

std::shared_ptr<CarCompareCenterTableVIewCell> CarCompareCenterTableVIewCell::create() {
  auto cell = std::make_shared<CarCompareCenterTableVIewCell>();
  cell->build();
  return cell;
}

void CarCompareCenterTableVIewCell::build() {
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  setBackgroundColor(compare_look::ground());
  contentView()->setBackgroundColor(compare_look::ground());
  for (std::size_t i = 0; i < kCompareValueColumns; ++i) {
    // The boxes start at 0, 121, 242 and 363; the first ends at 122, one point into the second.
    auto box = platform::Label::create({kCompareColumnPitch * static_cast<double>(i), 0, kBoxSize.width, kBoxSize.height});
    box->setTextAlignment(platform::TextAlignment::Center);
    box->setNumberOfLines(0);
    box->setFont(platform::Font::systemFont(compare_look::kTextSize));
    box->setBackgroundColor(platform::Color::clear());
    box->layer().borderWidth = 1;
    box->setHidden(true);
    contentView()->addSubview(box);
    titleLabels_[i] = box;
  }
}

void CarCompareCenterTableVIewCell::bindModels(const std::vector<CenterModel>& models) {
  models_ = models;
  // Given five models, four are shown, while models() still returns all five.
  const std::size_t shown = std::min(models.size(), kCompareValueColumns);
  // Every box is cleared first, so a cell that showed four cars and now gets two keeps no old
  // values in the last two.
  for (const auto& box : titleLabels_) {
    box->setHidden(true);
    box->setText("");
  }
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& box = titleLabels_[i];
    box->setHidden(false);
    box->setText(models[i].title);
    box->layer().borderColor = compare_look::border();
    box->setTextColor(models[i].isSame ? compare_look::differingText() : compare_look::greyText());
  }
}

}  // namespace vorn
