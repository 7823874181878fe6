/*
 * Lays out one car model in a fixed row whose second line is fitted from the right: the price is
 * placed first, and the engine and transmission share what is left before it. setModel drives this
 * on each binding, storing the model, setting the add button's state and texts, then calling
 * placePrice and placeDetails in that order. A tap on the add button disables it and hands the row
 * to the block the screen supplied. Theme painting touches colours, button pictures and button
 * opacity, never the layout.
 */
#include "cars/series/CarSeriesCell.h"

#include <algorithm>

#include "cars/series/CarCompareManager.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
constexpr double kSeriesCellFontSize = 14;
// With the label's width of 70 the price ends at 290, where the "万" label begins.
constexpr double kPriceLeft = 220;
constexpr double kNoQuoteLeft = 235;  // right edge 305, the right edge of "万"

// Measures with the same font size as the labels, so the result can be used to place them. The
// height of 5000 is there so that wrapping is limited by width alone.
double textWidth(const std::string& text, double maxWidth) {
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(kSeriesCellFontSize), {maxWidth, 5000},
                                           platform::LineBreakMode::WordWrap)
      .width;
}

bool endsWithWan(const std::string& text) {
  const std::string wan = kWanText;
  // Compares bytes, not characters. The size test comes first because the subtraction is unsigned
  // and would wrap around for a text shorter than the suffix.
  return text.size() >= wan.size() && text.compare(text.size() - wan.size(), wan.size(), wan) == 0;
}

}  // namespace

CarSeriesCell::CarSeriesCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

// The observer was registered under this address and must not outlive it.
CarSeriesCell::~CarSeriesCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// The style argument is ignored; the constructor passes the default one. build() has to precede
// the target and the theme, since both use the views it creates.
std::shared_ptr<CarSeriesCell> CarSeriesCell::initWithStyle(platform::TableViewCellStyle,
                                                            const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CarSeriesCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, kSeriesCellHeight});
  cell->build();
  cell->comBtn_->addTarget(cell, &CarSeriesCell::comBtn_Click, platform::ControlEvent::TouchUpInside);
  platform::NotificationCenter::defaultCenter().addObserver(
      cell.get(), kThemeChangeNotify,
      platform::weakCallback(cell.get(), [](CarSeriesCell& self, const platform::Notification&) {
        self.applyCurrentTheme();
      }));
  cell->applyCurrentTheme();
  return cell;
}

void CarSeriesCell::build() {
  setBackgroundColor(Color::clear());
  contentView()->setBackgroundColor(Color::clear());

  // A square as high as the row, giving the tap a 58-point area; the title starts to its right at
  // 65.
  comBtn_ = makeCustomButton({0, 0, 58, 58});
  comBtn_->setBackgroundColor(Color::clear());
  contentView()->addSubview(comBtn_);

  titleLbl_ = makeLabel({65, 10, 250, 15}, {.fontSize = kSeriesCellFontSize, .minimumFontSize = kSeriesCellFontSize});
  titleLbl_->setNumberOfLines(1);
  contentView()->addSubview(titleLbl_);

  // The x of 0 is provisional: placePrice moves this label next to the number. The engine and
  // transmission frames below are likewise replaced by placeDetails.
  lab_ZhiDaojia_ = makeLabel({0, 35, 60, 15}, {.fontSize = kSeriesCellFontSize,
                                               .alignment = platform::TextAlignment::Right,
                                               .minimumFontSize = kSeriesCellFontSize});
  lab_ZhiDaojia_->setText(kGuidePriceText);
  contentView()->addSubview(lab_ZhiDaojia_);

  priceLbl_ = makeLabel({kPriceLeft, 35, 70, 15}, {.fontSize = kSeriesCellFontSize,
                                                   .alignment = platform::TextAlignment::Right,
                                                   .minimumFontSize = kSeriesCellFontSize});
  contentView()->addSubview(priceLbl_);

  lab_Wan_ = makeLabel({290, 35, 15, 15}, {.fontSize = kSeriesCellFontSize, .minimumFontSize = kSeriesCellFontSize});
  lab_Wan_->setText(kWanText);
  contentView()->addSubview(lab_Wan_);

  // One line each: a detail that does not fit before the price ends in an ellipsis.
  lab_Engine_ = makeLabel({65, 35, 100, 15}, {.fontSize = kSeriesCellFontSize, .minimumFontSize = kSeriesCellFontSize});
  lab_Engine_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  contentView()->addSubview(lab_Engine_);

  lab_ShoudongorZidong_ =
      makeLabel({73, 35, 127, 15}, {.fontSize = kSeriesCellFontSize, .minimumFontSize = kSeriesCellFontSize});
  lab_ShoudongorZidong_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  contentView()->addSubview(lab_ShoudongorZidong_);

  img_Line_ = platform::View::create({0, 57, 320, 1});
  contentView()->addSubview(img_Line_);

  // Needs no size here; it is kept as a member so that the themes can colour it.
  selectionView_ = platform::View::create({});
  setSelectedBackgroundView(selectionView_);
}

void CarSeriesCell::setModel(const platform::Value& model) {
  // A value that is not a dictionary becomes an empty one, so a reused row does not keep the
  // previous model's data.
  model_ = platform::isDictionary(model) ? model : platform::dictionary();
  CarItem car;
  car._id = platform::plainTextOf(model_, kModelCarIdKey);
  car.seriesId = platform::plainTextOf(model_, kModelSeriesIdKey);
  // The comparison list is consulted here and nowhere else in the row, so after the list changes
  // elsewhere the model has to be set again for the button to follow.
  comBtn_->setEnabled(!CarCompareManager::defaultManager().isContainCar(car));

  titleLbl_->setText(platform::plainTextOf(model_, kModelCarNameKey));
  lab_Engine_->setText(platform::plainTextOf(model_, kModelEngineKey));
  lab_ShoudongorZidong_->setText(platform::plainTextOf(model_, kModelTransmissionKey));
  // Must run before placeDetails, which reads the price labels' frames and visibility to find its
  // right limit.
  placePrice(platform::plainTextOf(model_, kModelCarPriceKey));
  placeDetails();
}

// The transmission follows the engine text 5 points after it; both end a gap
// before the first character of the price line ("指导价：" or the price itself),
// so "1.5L 113马力 L4 6挡手自一体" never runs into "指导价：12.99万".
void CarSeriesCell::placeDetails() {
  constexpr double kEngineLeft = 65, kGap = 5;
  // For example, if the price line's text starts at 208, the limit is 203 and the details have 138
  // points from x 65.
  const double limit = priceTextLeft() - kGap;
  const double engine = textWidth(lab_Engine_->text(), 220);
  // The engine label gets at least 100 points when they fit, and never passes the limit. With the
  // limit at 203, a text of 60 gets 100 and a text of 150 is cut to 138.
  lab_Engine_->setFrame({kEngineLeft, 35, std::max(0.0, std::min(std::max(engine, 100.0), limit - kEngineLeft)), 15});
  // Uses the measured text width, not the label's, so a short engine text pulls the transmission
  // closer. With the limit at 203, an engine of 60 puts it at 130 with 73 points; an engine of 150
  // would put it at 220, so it is held at 203 with width 0.
  const double x = std::min(engine + kEngineLeft + kGap, limit);
  lab_ShoudongorZidong_->setFrame({x, 35, std::max(0.0, std::min(127.0, limit - x)), 15});
}

// Where the price line's text starts: both price labels are right-aligned.
double CarSeriesCell::priceTextLeft() const {
  // A visible guide-price label stands left of the number, so its text marks the start of the
  // line. When it is hidden the price text itself does, measured back from the label's right edge.
  if (!lab_ZhiDaojia_->isHidden())
    return lab_ZhiDaojia_->frame().maxX() - textWidth(lab_ZhiDaojia_->text(), lab_ZhiDaojia_->frame().width());
  return priceLbl_->frame().maxX() - priceTextWidth_;
}

void CarSeriesCell::placePrice(const std::string& price) {
  // "12.99万" is split into "12.99" and the separate unit label, with the guide-price label shown.
  // A text without the suffix, such as "暂无报价", appears whole and both of those labels are hidden.
  const bool inWan = endsWithWan(price);
  lab_Wan_->setHidden(!inWan);
  lab_ZhiDaojia_->setHidden(!inWan);
  const std::string shown = inWan ? price.substr(0, price.size() - std::string(kWanText).size()) : price;
  priceLbl_->setText(shown);
  priceLbl_->setFrame({price == kNoQuoteText ? kNoQuoteLeft : kPriceLeft, 35, 70, 15});
  // "指导价：" ends just before the number.
  const double w = textWidth(shown, 70);
  // For a number 35 points wide this gives 310 - 35 - 60 - 15 = 200, so the label runs from 200 to
  // 260; a wider number pushes it left.
  lab_ZhiDaojia_->setFrame({310 - w - 60 - lab_Wan_->frame().size.width, 35, 60, 15});
  // Kept for priceTextLeft. It is capped at the label's width, as a longer text cannot start left
  // of its label.
  priceTextWidth_ = shown.empty() ? 0 : std::min(w, priceLbl_->frame().width());
}

void CarSeriesCell::comBtn_Click() {
  // Disabled before the action runs, so a second tap cannot add the model twice. It stays disabled
  // until setModel checks the list again, even when no block is set.
  comBtn_->setEnabled(false);
  if (!addBlock_) return;
  // The action may release this row or its button, so both are held until it returns.
  auto protector = std::static_pointer_cast<CarSeriesCell>(shared_from_this());
  auto button = comBtn_;
  // The action reloads the table, which gives this row a fresh action while the
  // old one still runs: run a copy.
  const AddBlock block = addBlock_;
  block(*this, *button);
}

void CarSeriesCell::applyCurrentTheme() {
  if (isDayTheme()) {
    whiteTheme();
  } else {
    blackTheme();
  }
}

void CarSeriesCell::whiteTheme() {
  setBackgroundColor(Color::rgb255(236, 236, 236));
  contentView()->setBackgroundColor(Color::rgb255(236, 236, 236));
  titleLbl_->setTextColor(Color::rgb255(69, 69, 69));
  lab_ZhiDaojia_->setTextColor(Color::rgb255(148, 148, 148));
  priceLbl_->setTextColor(Color::rgb255(65, 160, 217));
  for (const auto& label : {lab_Wan_, lab_Engine_, lab_ShoudongorZidong_}) label->setTextColor(Color::rgb255(53, 160, 217));
  img_Line_->setBackgroundColor(Color::rgb255(223, 223, 223));
  selectionView_->setBackgroundColor(Color::rgb255(224, 224, 224));
  // The night theme halves the opacity, so it has to be restored here when switching back.
  comBtn_->setAlpha(1.0);
  comBtn_->setImage(platform::Image::imageNamed("Models_Car_Btn_Add01.png"), platform::ControlState::Normal);
  comBtn_->setImage(platform::Image::imageNamed("Models_Car_Btn_Add02.png"), platform::ControlState::Disabled);
}

void CarSeriesCell::blackTheme() {
  setBackgroundColor(Color::rgb255(36, 37, 41));
  contentView()->setBackgroundColor(Color::rgb255(36, 37, 41));
  titleLbl_->setTextColor(Color::rgb255(165, 175, 187));
  lab_ZhiDaojia_->setTextColor(Color::rgb255(110, 119, 130));
  priceLbl_->setTextColor(Color::rgb255(61, 132, 170));
  for (const auto& label : {lab_Wan_, lab_Engine_, lab_ShoudongorZidong_}) label->setTextColor(Color::rgb255(61, 132, 170));
  img_Line_->setBackgroundColor(Color::rgb255(55, 57, 62));
  selectionView_->setBackgroundColor(Color::rgb255(100, 100, 100));
  comBtn_->setAlpha(0.5);
  comBtn_->setImage(platform::Image::imageNamed("Models_Car_Btn_Add01_black.png"), platform::ControlState::Normal);
  comBtn_->setImage(platform::Image::imageNamed("Models_Car_Btn_Add02_black.png"), platform::ControlState::Disabled);
}

}  // namespace vorn
