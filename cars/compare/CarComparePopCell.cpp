/*
 * Builds a list row with a one-line grey title, a separator line and a themed background for
 * selection. No text is set here; whoever uses the cell has to fill in the title.
 */
#include "cars/compare/CarComparePopCell.h"

#include "core/Theme.h"
#include "core/ThemedSelectedBackground.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Color;

CarComparePopCell::CarComparePopCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

// The style argument is ignored: the constructor always asks for the default style.
std::shared_ptr<CarComparePopCell> CarComparePopCell::initWithStyle(platform::TableViewCellStyle,
                                                                    const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CarComparePopCell>(reuseIdentifier);
  cell->build();
  return cell;
}

void CarComparePopCell::build() {
  setBackgroundColor(Color::clear());
  contentView()->setBackgroundColor(Color::clear());
  titleLabel_ = makeLabel({15, 0, 270, 45}, {.fontSize = 14, .textColor = Color::rgb255(153, 153, 153)});
  titleLabel_->setNumberOfLines(1);
  titleLabel_->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
  // The title keeps its fixed 270 by 45 frame whatever size the cell takes.
  titleLabel_->setAutoresizingMask(platform::Autoresizing::None);
  contentView()->addSubview(titleLabel_);

  // The separator fills the last point of the title's 45, from 44 to 45, and shares its left edge
  // and width.
  auto line = platform::View::create({15, 44, 270, 1});
  line->setBackgroundColor(byTheme(Color::rgb255(221, 221, 221), Color::rgb255(50, 51, 56)));
  contentView()->addSubview(line);

  setSelectedBackgroundView(
      ThemedSelectedBackground::create(bounds(), Color::rgb255(224, 224, 224), Color::rgb255(100, 100, 100)));
}

}  // namespace vorn
