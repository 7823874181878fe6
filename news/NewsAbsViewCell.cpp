/*
 * Builds a table row from a label and a thin line, and keeps the title and selected flag that the
 * list sets on it. The setters ask for a new layout; layoutSubviews places both parts and then
 * picks the colours, so a change of selection or theme shows at the next layout.
 */
#include "news/NewsAbsViewCell.h"

#include "core/Theme.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Color;

NewsAbsViewCell::NewsAbsViewCell(const std::string& reuseIdentifier)
    : TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<NewsAbsViewCell> NewsAbsViewCell::initWithStyle(platform::TableViewCellStyle,
                                                                const std::string& reuseIdentifier) {
  // The label and line are made here, not in the constructor, and setTitle and layoutSubviews rely
  // on them, so cells must come from this function.
  auto cell = std::make_shared<NewsAbsViewCell>(reuseIdentifier);
  cell->_titleLable = makeLabel({}, {.fontSize = 14});
  cell->contentView()->addSubview(cell->_titleLable);
  cell->_line = platform::View::create();
  cell->contentView()->addSubview(cell->_line);
  return cell;
}

void NewsAbsViewCell::setTitle(const std::string& title) {
  title_ = title;
  _titleLable->setText(title);
  setNeedsLayout();
}

void NewsAbsViewCell::setIsSelected(bool selected) {
  isSelected_ = selected;
  setNeedsLayout();
}

void NewsAbsViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  _titleLable->setFrame({10, 0, w - 20, h});
  _line->setFrame({10, h - 0.5, w - 20, 0.5});
  usingTheme();
}

void NewsAbsViewCell::usingTheme() {
  const bool day = isDayTheme();
  if (isSelected_) {
    _titleLable->setTextColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  } else {
    _titleLable->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(110, 119, 130));
  }
  _line->setBackgroundColor(day ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62));
  contentView()->setBackgroundColor(Color::clear());
  setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
}

}  // namespace vorn
