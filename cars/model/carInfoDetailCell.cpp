/*
 * Builds a parameter row from a background view carrying two labels and a line, and fills it from
 * a CarInfoDetail. Creation runs build, fill, theme in that order; a later updateWithInfo repeats
 * the fill alone, so the colours stay as the last theme call left them. Which text, column and
 * alignment a value gets is decided by a free function that touches no view.
 */
#include "cars/model/carInfoDetailCell.h"

#include "cars/model/CarInfoDetail.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ImageView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::TextAlignment;

// The three columns share one right edge, x = 300 (280 + 20, 160 + 140, 100 + 200), so a value
// keeps its right margin whichever column it takes.
const platform::Rect kMarkFrame{280, 10, 20, 14};
const platform::Rect kShortValueFrame{160, 10, 140, 14};
const platform::Rect kLongValueFrame{100, 10, 200, 14};
// Texts of this many UTF-16 units or more take the wide column.
constexpr std::size_t kLongValueLength = 6;

bool isLegendMark(const std::string& text) { return text == "●" || text == "○" || text == kNoValueMark; }

}  // namespace

// The order of the tests matters: the marks and "0" are one unit long and would otherwise land in
// the short column. "1.6L" (4 units) goes to the 140-point column, "6挡手自一体" (6 units) to the
// 200-point one. A value that is not text reads "-" but stands right-aligned in the short column;
// an empty text stays blank there.
ParameterValueLayout parameterValueLayout(const platform::Value& value) {
  if (!platform::isText(value)) return {kNoValueMark, kShortValueFrame, TextAlignment::Right};
  const std::string text = value.get<std::string>();
  if (isLegendMark(text)) return {text, kMarkFrame, TextAlignment::Center};
  if (text == "0") return {kNoValueMark, kMarkFrame, TextAlignment::Center};
  if (platform::utf16Length(text) < kLongValueLength) return {text, kShortValueFrame, TextAlignment::Right};
  return {text, kLongValueFrame, TextAlignment::Right};
}

carInfoDetailCell::carInfoDetailCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

// The registration made in initWithItem is keyed by this cell's address, so it has to end with the
// cell.
carInfoDetailCell::~carInfoDetailCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<carInfoDetailCell> carInfoDetailCell::initWithItem(const std::shared_ptr<CarInfoDetail>& item,
                                                                   bool lineHidden,
                                                                   const std::string& reuseIdentifier) {
  auto cell = std::make_shared<carInfoDetailCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, kCarInfoDetailRowHeight});
  // The labels must exist before the fill and the theme calls, which use them unchecked.
  cell->build();
  cell->updateWithInfo(item, lineHidden);
  platform::NotificationCenter::defaultCenter().addObserver(
      cell.get(), kThemeChangeNotify,
      platform::weakCallback(cell.get(), [](carInfoDetailCell& self, const platform::Notification&) {
        isDayTheme() ? self.whiteTheme() : self.blackTheme();
      }));
  // The observer hears later changes only, so the present theme is applied once here.
  isDayTheme() ? cell->whiteTheme() : cell->blackTheme();
  return cell;
}

void carInfoDetailCell::build() {
  setBackgroundColor(Color::clear());
  bg_img_ = platform::ImageView::create({0, 0, 320, kCarInfoDetailRowHeight});
  contentView()->addSubview(bg_img_);
  namelbl_ = makeLabel({20, 10, 250, 18}, {.fontSize = 15, .minimumFontSize = 14});
  bg_img_->addSubview(namelbl_);
  valuelbl_ = makeLabel(kShortValueFrame, {.fontSize = 14, .minimumFontSize = 14});
  bg_img_->addSubview(valuelbl_);
  img_Line_ = platform::ImageView::create({15, 36, 290, 1});
  bg_img_->addSubview(img_Line_);
}

void carInfoDetailCell::updateWithInfo(const std::shared_ptr<CarInfoDetail>& item, bool lineHidden) {
  (void)lineHidden;
  carInfoDetailInfo_ = item;
  fill();
}

void carInfoDetailCell::fill() {
  // A reused row still holds the last entry's texts, so both are blanked. Frame and alignment may
  // stay: the next real entry sets them again.
  if (!carInfoDetailInfo_) {
    namelbl_->setText("");
    valuelbl_->setText("");
    return;
  }
  namelbl_->setText(carInfoDetailInfo_->infoTitle());
  const ParameterValueLayout layout = parameterValueLayout(carInfoDetailInfo_->parameters());
  valuelbl_->setText(layout.text);
  valuelbl_->setFrame(layout.frame);
  valuelbl_->setTextAlignment(layout.alignment);
}

void carInfoDetailCell::whiteTheme() {
  bg_img_->setBackgroundColor(Color::rgb255(236, 236, 236));
  namelbl_->setTextColor(Color::rgb255(69, 69, 69));
  valuelbl_->setTextColor(Color::rgb255(53, 160, 217));
  img_Line_->setBackgroundColor(Color::rgb255(223, 223, 223));
}

void carInfoDetailCell::blackTheme() {
  bg_img_->setBackgroundColor(Color::rgb255(36, 37, 41));
  namelbl_->setTextColor(Color::rgb255(165, 175, 187));
  valuelbl_->setTextColor(Color::rgb255(61, 132, 170));
  img_Line_->setBackgroundColor(Color::rgb255(55, 57, 62));
}

}  // namespace vorn
