/*
 * Builds a fixed 320-point row once and refills it for each car record. build() creates the labels
 * and fixes their colours; bindingData() sets the texts, asks CarCompareManager whether the car is
 * listed and picks the mark. The second line depends on text widths, so placeSecondLine() runs
 * after the texts are bound and on each layout pass. It works from both ends: the transmission
 * follows the engine from the left, while price and caption extend leftwards from x 310.
 */
#include "cars/compare/CompareCarSeriesCell.h"

#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSeriesCell.h"
#include "core/Theme.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
constexpr double kFontSize = 14;
constexpr double kPriceRight = 310;
constexpr double kGuidePriceWidth = 60;
constexpr double kSecondLineY = 35;
constexpr double kLineHeight = 15;

double textWidth(const std::string& text, double boxWidth) {
  // Measures at the size the labels use; the height of 5000 leaves ample room for wrapping, so the
  // box width is what limits the result.
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(kFontSize), {boxWidth, 5000},
                                           platform::LineBreakMode::WordWrap)
      .width;
}

bool inTenThousands(const std::string& price) {
  const std::string wan = kWanText;
  // The length check comes first: for a text shorter than the suffix the unsigned subtraction
  // would wrap round to a huge position.
  return price.size() >= wan.size() && price.compare(price.size() - wan.size(), wan.size(), wan) == 0;
}

}  // namespace

CompareCarSeriesCell::CompareCarSeriesCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<CompareCarSeriesCell> CompareCarSeriesCell::initWithStyle(platform::TableViewCellStyle,
                                                                          const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CompareCarSeriesCell>(reuseIdentifier);
  cell->build();
  return cell;
}

void CompareCarSeriesCell::build() {
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  const Color ground = byTheme(Color::rgb255(236, 236, 236), Color::rgb255(36, 37, 41));
  const Color blue = byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170));
  const Color grey = byTheme(Color::rgb255(148, 148, 148), Color::rgb255(165, 175, 187));
  setBackgroundColor(ground);
  contentView()->setBackgroundColor(ground);
  // Made before the labels, because the helper below adds each of them to it.
  background_ = platform::View::create({0, 0, 320, kCompareSeriesCellHeight});
  background_->setBackgroundColor(ground);
  contentView()->addSubview(background_);

  addMark_ = platform::ImageView::create({0, 0, 58, 58});
  background_->addSubview(addMark_);

  auto label = [&](const platform::Rect& frame, Color colour, platform::TextAlignment alignment) {
    // The minimum size equals the font size, so a long text is not shrunk to fit and the widths
    // from textWidth() stay valid.
    auto made = makeLabel(frame, {.fontSize = kFontSize,
                                  .alignment = alignment,
                                  .textColor = colour,
                                  .minimumFontSize = kFontSize});
    made->setNumberOfLines(1);
    background_->addSubview(made);
    return made;
  };
  const auto left = platform::TextAlignment::Left;
  const auto right = platform::TextAlignment::Right;
  titleLabel_ = label({65, 10, 250, kLineHeight}, byTheme(Color::rgb255(69, 69, 69), Color::rgb255(165, 175, 187)), left);
  engineLabel_ = label({65, kSecondLineY, 100, kLineHeight}, blue, left);
  transmissionLabel_ = label({70, kSecondLineY, 127, kLineHeight}, blue, left);
  priceLabel_ = label({kPriceRight, kSecondLineY, 0, kLineHeight},
                      byTheme(Color::rgb255(65, 160, 217), Color::rgb255(61, 132, 170)), right);
  guidePriceLabel_ = label({kPriceRight - kGuidePriceWidth, kSecondLineY, kGuidePriceWidth, kLineHeight}, grey, right);
  guidePriceLabel_->setText(kGuidePriceText);
  unitLabel_ = label({293, kSecondLineY, 15, kLineHeight}, blue, left);
  unitLabel_->setText(kWanText);

  // Fills the last point of the 58-point row, y 57 to 58.
  auto line = platform::View::create({0, 57, 320, 1});
  line->setBackgroundColor(byTheme(Color::rgb255(223, 223, 223), Color::rgb255(55, 57, 62)));
  background_->addSubview(line);
  placeSecondLine();
}

void CompareCarSeriesCell::bindingData(const platform::Value& car) {
  titleLabel_->setText(platform::plainTextOf(car, "name"));
  engineLabel_->setText(platform::plainTextOf(car, "engine"));
  transmissionLabel_->setText(platform::plainTextOf(car, "transmission"));
  const std::string price = platform::plainTextOf(car, "guidePrice");
  priceLabel_->setText(price);
  // A price in ten thousands carries its own "万"; any other text (a model
  // without a quote) stands alone, without the guide-price caption.
  const bool inWan = inTenThousands(price);
  unitLabel_->setHidden(true);
  guidePriceLabel_->setHidden(!inWan);

  // Only the id and the series id are filled in for the lookup.
  CarItem item;
  item._id = platform::plainTextOf(car, "id");
  item.seriesId = platform::plainTextOf(car, "seriesId");
  added_ = CarCompareManager::defaultManager().isContainCar(item);
  // The mark follows the theme at each binding, while the row's colours remain those chosen in
  // build().
  const bool day = isDayTheme();
  const char* mark = added_ ? (day ? kCompareAddedMark : kCompareAddedMarkNight)
                            : (day ? kCompareAddMark : kCompareAddMarkNight);
  addMark_->setImage(platform::Image::imageNamed(mark));
  placeSecondLine();
}

void CompareCarSeriesCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  placeSecondLine();
}

void CompareCarSeriesCell::placeSecondLine() {
  // An engine text 40 wide puts the transmission at 40 + 65 + 5 = 110. A price 50 wide takes 260
  // to 310 and the caption 200 to 260, so the right-aligned caption ends where the price begins.
  const double engine = textWidth(engineLabel_->text(), 220);
  transmissionLabel_->setFrame({engine + 65 + 5, kSecondLineY, 127, kLineHeight});
  const double price = textWidth(priceLabel_->text(), 70);
  priceLabel_->setFrame({kPriceRight - price, kSecondLineY, price, kLineHeight});
  guidePriceLabel_->setFrame({kPriceRight - price - kGuidePriceWidth, kSecondLineY, kGuidePriceWidth, kLineHeight});
}

}  // namespace vorn
