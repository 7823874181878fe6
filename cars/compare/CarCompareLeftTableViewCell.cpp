/*
 * Draws a parameter name for the left column. build sets up the label and its colours once,
 * layoutSubviews sizes it, and bindModel changes only the text, so a reused cell keeps the colours
 * it was built with. create has to be used, because the other methods expect the label to exist.
 */
#include "cars/compare/CarCompareLeftTableViewCell.h"

#include "cars/compare/CompareLook.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

constexpr double kNameWidth = 77;

}  // namespace

CarCompareLeftTableViewCell::CarCompareLeftTableViewCell()
    : TableViewCell(platform::TableViewCellStyle::Default, kCarCompareLeftCellIdentifier) {}

std::shared_ptr<CarCompareLeftTableViewCell> CarCompareLeftTableViewCell::create() {
  auto cell = std::make_shared<CarCompareLeftTableViewCell>();
  cell->build();
  return cell;
}

void CarCompareLeftTableViewCell::build() {
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  setBackgroundColor(platform::Color::clear());
  contentView()->setBackgroundColor(platform::Color::clear());
  titleLabel_ = platform::Label::create();
  titleLabel_->setTextAlignment(platform::TextAlignment::Center);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
  titleLabel_->setFont(platform::Font::systemFont(compare_look::kTextSize));
  titleLabel_->setTextColor(compare_look::greyText());
  titleLabel_->setBackgroundColor(compare_look::ground());
  titleLabel_->layer().borderWidth = 1;
  titleLabel_->layer().borderColor = compare_look::border();
  contentView()->addSubview(titleLabel_);
}

void CarCompareLeftTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // The height is taken from the row at layout time: a row 37 high gets a box 38 high, whose lower
  // border falls on the next box's upper one.
  titleLabel_->setFrame({0, 0, kNameWidth, bounds().height() + 1});
}

void CarCompareLeftTableViewCell::bindModel(const LeftModel& model) {
  model_ = model;
  titleLabel_->setText(model.title);
}

}  // namespace vorn
