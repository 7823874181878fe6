/*
 * Lays out one model of the switcher: the name on the first line, engine, gearbox and guide price
 * on the second, all over a button as wide as the row. initWithItem creates the views once,
 * connects the tap, fills in the model and follows theme changes; updateWithItem only replaces the
 * model and refills, which is what a reused cell needs. Texts and positions come from fill and
 * showPrice, colours from the two theme methods. A tap posts the current model's id and name as a
 * notification.
 */
#include "cars/model/InfoDetailCarSeriesListViewCell.h"

#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::TextAlignment;

// 48 high, so the separator line at y 48 lies just below the button.
constexpr platform::Size kRowButtonSize{320, 48};
// The price box runs from 220 to 290 with its text aligned right, which leaves 3 before the unit
// label at 293.
constexpr double kPriceX = 220;
constexpr double kPriceWidth = 70;
// The right edge of "万", where a price in words ends.
constexpr double kPriceRightEdge = 308;
// The left edge the 50 wide title would have beside a price of no width; showPrice moves it left
// by the width of the price.
constexpr double kGuidePriceTitleEnd = 235;

// Every label of the row keeps its size.
std::shared_ptr<platform::Label> rowLabel(const platform::Rect& frame, double fontSize, TextAlignment alignment) {
  return makeLabel(frame, {.fontSize = fontSize, .alignment = alignment, .minimumFontSize = fontSize});
}

// Width the text takes when wrapped at `within`; the height of 5000 is there so that it does not
// limit the measurement.
double textWidth(const std::string& text, double fontSize, double within) {
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(fontSize), {within, 5000},
                                           platform::LineBreakMode::WordWrap)
      .width;
}

}  // namespace

InfoDetailCarSeriesListViewCell::InfoDetailCarSeriesListViewCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

InfoDetailCarSeriesListViewCell::~InfoDetailCarSeriesListViewCell() {
  // The observer was registered under this cell's raw pointer, so the entry must go before the
  // address becomes invalid.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<InfoDetailCarSeriesListViewCell> InfoDetailCarSeriesListViewCell::initWithItem(
    const platform::Value& item, const std::string& reuseIdentifier) {
  auto cell = std::make_shared<InfoDetailCarSeriesListViewCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, kModelRowHeight});
  cell->build();
  // Has to follow build, which creates the button; updateWithItem below likewise needs the labels
  // to exist.
  cell->carBtn_->addTarget(cell, &InfoDetailCarSeriesListViewCell::Item_Click, platform::ControlEvent::TouchUpInside);
  cell->updateWithItem(item);
  platform::NotificationCenter::defaultCenter().addObserver(
      cell.get(), kThemeChangeNotify,
      platform::weakCallback(cell.get(), [](InfoDetailCarSeriesListViewCell& self, const platform::Notification&) {
        isDayTheme() ? self.whiteTheme() : self.blackTheme();
      }));
  // The notification only tells of later changes, so the theme in force now is applied by hand.
  isDayTheme() ? cell->whiteTheme() : cell->blackTheme();
  return cell;
}

void InfoDetailCarSeriesListViewCell::build() {
  setBackgroundColor(Color::clear());
  // Added first so that the line and the labels lie on top of it.
  carBtn_ = makeCustomButton({0, 0, kRowButtonSize.width, kRowButtonSize.height}, {.tag = 1});
  contentView()->addSubview(carBtn_);
  img_line_ = platform::ImageView::create({0, 48, 320, 1});
  contentView()->addSubview(img_line_);
  titleLbl_ = rowLabel({15, 4, 290, 20}, 14, TextAlignment::Left);
  titleLbl_->setNumberOfLines(1);
  contentView()->addSubview(titleLbl_);
  lab_Engine_ = rowLabel({15, 27, 100, 15}, 13, TextAlignment::Left);
  lab_Engine_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  contentView()->addSubview(lab_Engine_);
  // The x of 20 is only a start value; fill moves the label behind the engine text.
  lab_ShoudongorZidong_ = rowLabel({20, 27, 127, 15}, 13, TextAlignment::Left);
  lab_ShoudongorZidong_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  contentView()->addSubview(lab_ShoudongorZidong_);
  lab_ZhiDaojia_ = rowLabel({kGuidePriceTitleEnd, 27, 50, 15}, 13, TextAlignment::Right);
  lab_ZhiDaojia_->setText(kGuidePriceTitle);
  contentView()->addSubview(lab_ZhiDaojia_);
  priceLbl_ = rowLabel({kPriceX, 27, kPriceWidth, 15}, 14, TextAlignment::Right);
  contentView()->addSubview(priceLbl_);
  lab_Wan_ = rowLabel({293, 27, 15, 15}, 14, TextAlignment::Left);
  lab_Wan_->setText(kSeriesCellTenThousandUnit);
  contentView()->addSubview(lab_Wan_);
}

void InfoDetailCarSeriesListViewCell::updateWithItem(const platform::Value& item) {
  // Anything but a dictionary is replaced by an empty one, so a reused cell does not keep showing
  // the previous model.
  itemInfo_ = platform::isDictionary(item) ? item : platform::dictionary();
  fill();
}

void InfoDetailCarSeriesListViewCell::fill() {
  titleLbl_->setText(platform::plainTextOf(itemInfo_, kModelNameKey));
  const std::string engine = platform::plainTextOf(itemInfo_, kModelEngineKey);
  lab_Engine_->setText(engine);
  lab_ShoudongorZidong_->setText(platform::plainTextOf(itemInfo_, kModelTransmissionKey));
  platform::Rect gearbox = lab_ShoudongorZidong_->frame();
  // The engine text starts at 15, so 20 plus its width leaves a gap of 5: an engine text 60 wide
  // ends at 75 and the gearbox starts at 80.
  gearbox.origin.x = 20 + textWidth(engine, 13, 220);
  lab_ShoudongorZidong_->setFrame(gearbox);
  showPrice(platform::plainTextOf(itemInfo_, kModelGuidePriceKey));
}

// Splits a price such as "12.5万" into "12.5" and the separate unit label. A price without the unit
// is shown whole, with title and unit hidden.
void InfoDetailCarSeriesListViewCell::showPrice(const std::string& price) {
  const std::string unit = kSeriesCellTenThousandUnit;
  const bool inTenThousands = price.ends_with(unit);
  // Set in both directions on each call, because a reused cell may have shown the other kind of
  // price before.
  lab_ZhiDaojia_->setHidden(!inTenThousands);
  lab_Wan_->setHidden(!inTenThousands);
  // Both sizes count bytes, so a unit of several bytes is cut off whole.
  const std::string shown = inTenThousands ? price.substr(0, price.size() - unit.size()) : price;
  priceLbl_->setText(shown);
  // The no-quote text has no unit after it, so its box moves to 308 - 70 = 238 and the text ends
  // where the unit otherwise would. Other prices stay at 220.
  const double x = price == kNoQuotePrice ? kPriceRightEdge - kPriceWidth : kPriceX;
  priceLbl_->setFrame({x, 27, kPriceWidth, 15});
  platform::Rect title = lab_ZhiDaojia_->frame();
  // Keeps the title 5 before the price whatever its length: a price 40 wide starts at 250, and the
  // title then runs from 195 to 245.
  title.origin.x = kGuidePriceTitleEnd - textWidth(shown, 14, kPriceWidth);
  lab_ZhiDaojia_->setFrame(title);
}

// Reads itemInfo_ at the time of the tap, so a reused cell reports the model it shows now.
// kPickFlag separates this post from the cancel the list sends under the same notification name.
void InfoDetailCarSeriesListViewCell::Item_Click() {
  platform::Value picked = platform::dictionary();
  picked[kPickedCarIdKey] = platform::plainTextOf(itemInfo_, kModelIdKey);
  picked[kPickedCarNameKey] = platform::plainTextOf(itemInfo_, kModelNameKey);
  picked[kCancleFlagKey] = kPickFlag;
  platform::NotificationCenter::defaultCenter().post(kGetDetailDataNotification, picked);
}

// Sets colours only, and needs the views from build. Both theme methods cover the same views; one
// coloured in just one of them would keep its old colour after a switch.
void InfoDetailCarSeriesListViewCell::whiteTheme() {
  setBtnNormal(*carBtn_, kRowButtonSize, 236 / 255.f, 236 / 255.f, 236 / 255.f, 1);
  setBtnHighlighted(*carBtn_, kRowButtonSize, 100 / 255.f, 100 / 255.f, 100 / 255.f);
  titleLbl_->setTextColor(Color::rgb255(69, 69, 69));
  lab_ZhiDaojia_->setTextColor(Color::rgb255(148, 148, 148));
  img_line_->setBackgroundColor(Color::rgb255(223, 223, 223));
  const Color blue = Color::rgb255(53, 160, 217);
  lab_Engine_->setTextColor(blue);
  lab_ShoudongorZidong_->setTextColor(blue);
  lab_Wan_->setTextColor(blue);
  priceLbl_->setTextColor(Color::rgb255(65, 160, 217));
}

void InfoDetailCarSeriesListViewCell::blackTheme() {
  setBtnNormal(*carBtn_, kRowButtonSize, 36 / 255.f, 37 / 255.f, 41 / 255.f, 1);
  // The pressed colour is the same in both themes; only the normal one differs.
  setBtnHighlighted(*carBtn_, kRowButtonSize, 100 / 255.f, 100 / 255.f, 100 / 255.f);
  titleLbl_->setTextColor(Color::rgb255(165, 175, 187));
  lab_ZhiDaojia_->setTextColor(Color::rgb255(165, 175, 187));
  img_line_->setBackgroundColor(Color::rgb255(55, 57, 62));
  const Color blue = Color::rgb255(61, 132, 170);
  lab_Engine_->setTextColor(blue);
  lab_ShoudongorZidong_->setTextColor(blue);
  lab_Wan_->setTextColor(blue);
  priceLbl_->setTextColor(blue);
}

}  // namespace vorn
