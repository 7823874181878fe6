/*
 * Fills a table row with brand tiles, each a tappable button with a logo laid over a placeholder
 * and a name label below. Creating a cell and reusing one both go through getInfoView, which drops
 * the logo bookkeeping and has addTile build fresh views for the brands shown. addTile reads the
 * row, section, theme and touch target from the cell's fields, so these must be set before
 * getInfoView runs. Touches go back to the list through a weak pointer.
 */
#include "cars/series/CarStroeCell.h"

#include "cars/series/CarStroe.h"
#include "cars/series/RecentSeriesHistory.h"
#include "core/Theme.h"
#include "net/ZorbNetworking.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// Cache types for setImageWithURLRequest: recommended tiles use the first, other downloaded logos
// the second. kLocalIcon marks a bundled icon and is not sent with a request.
constexpr int kTempPictures = 0;
constexpr int kKeptPictures = 1;
constexpr int kLocalIcon = -1;
constexpr double kLocalIconNightAlpha = 0.6;

struct TilePictures {
  const char* dayNormal;
  const char* dayPressed;
  const char* nightNormal;
  const char* nightPressed;
};
constexpr TilePictures kRecommendedTile{"Recommend_01.png", "Recommend_02.png", "Recommend_03.png",
                                        "Recommend_04.png"};
constexpr TilePictures kOrdinaryTile{"Models_Index_Logo01.png", "Models_Index_Logo02.png",
                                     "Models_Index_Logo01_night.png", "Models_Index_Logo02_night.png"};
constexpr char kRecentIcon[] = "Models_Index_Lately.png";
constexpr char kHotCarsIcon[] = "Models_Index_HOT.png";

}  // namespace

CarStroeCell::CarStroeCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<CarStroeCell> CarStroeCell::initWithInfo(const Brands& brands, const std::string& reuseIdentifier,
                                                         int row, std::weak_ptr<CarStroeLogoTarget> superCarStroe,
                                                         int section) {
  auto cell = std::make_shared<CarStroeCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, kCarStroeRowHeight});
  // Set before getInfoView and UIApply, which pick pictures and colours by it.
  cell->isNight_ = !isDayTheme();
  cell->setBackgroundColor(Color::clear());
  cell->superCarStroe_ = std::move(superCarStroe);
  cell->flagNum_ = section;
  cell->_row = row;
  cell->bg_img_ = platform::ImageView::create({0, 0, 320, kCarStroeRowHeight});
  cell->bg_img_->setBackgroundColor(Color::rgb255(236, 236, 236));
  // The tile buttons sit inside this image view, so it has to accept touches for them to receive
  // any.
  cell->bg_img_->setUserInteractionEnabled(true);
  cell->contentView()->addSubview(cell->bg_img_);
  cell->getInfoView(brands);
  cell->UIApply();
  return cell;
}

void CarStroeCell::updateWithItem(const Brands& brands, int row, std::weak_ptr<CarStroeLogoTarget> superCarStroe,
                                  int section) {
  _row = row;
  flagNum_ = section;
  // Walks a copy of the subview list, since removing a tile changes the list itself.
  for (const auto& tile : std::vector<std::shared_ptr<platform::View>>(bg_img_->subviews())) tile->removeFromSuperview();
  // Each button copies this pointer when it is built, so the new target must be in place before
  // getInfoView.
  superCarStroe_ = std::move(superCarStroe);
  getInfoView(brands);
}

// In section 0 a brand is recommended when it has no sub-brands or a nonzero id. With two
// sub-brands, id 0 gives the ordinary tile and id 7 the recommended one; in section 1 both are
// ordinary.
bool CarStroeCell::isRecommendedTile(const CarStroe& brand, int section) {
  if (section != 0) return false;
  const platform::Value& subBrands = brand.carSubBrandList();
  return !platform::isArray(subBrands) || subBrands.empty() || brand.carID() != 0;
}

void CarStroeCell::UIApply() {
  bg_img_->setBackgroundColor(isNight_ ? Color::rgb255(36, 37, 41) : Color::rgb255(236, 236, 236));
}

std::shared_ptr<platform::ImageView> CarStroeCell::logoView(int column) const {
  if (column < 0 || static_cast<std::size_t>(column) >= logos_.size()) return nullptr;
  return logos_[static_cast<std::size_t>(column)];
}

// Gives -1 both for a bundled icon and for a column without an entry.
int CarStroeCell::logoCacheType(int column) const {
  if (column < 0 || static_cast<std::size_t>(column) >= logoCacheTypes_.size()) return kLocalIcon;
  return logoCacheTypes_[static_cast<std::size_t>(column)];
}

// Brands beyond kBrandTilesPerRow are ignored. A null brand leaves its place blank, and later
// tiles keep their positions because addTile places them by i.
void CarStroeCell::getInfoView(const Brands& brands) {
  carBrandInfo_ = brands;
  logos_.clear();
  logoCacheTypes_.clear();
  const int count = std::min(static_cast<int>(brands.size()), kBrandTilesPerRow);
  for (int i = 0; i < count; ++i)
    if (brands[static_cast<std::size_t>(i)]) addTile(*brands[static_cast<std::size_t>(i)], i);
}

void CarStroeCell::addTile(const CarStroe& brand, int i) {
  // As i stays below kBrandTilesPerRow, the remainder is i and the quotient 0, so the tiles stand
  // side by side at the top.
  auto tile = platform::View::create({kBrandTileLeft + kBrandTileWidth * (i % kBrandTilesPerRow),
                                      kBrandTileHeight * (i / kBrandTilesPerRow), kBrandTileWidth, kBrandTileHeight});
  tile->setBackgroundColor(Color::clear());
  bg_img_->addSubview(tile);

  // Numbers tiles across rows: with 4 to a row, the tile at i = 1 of row 2 would get 2 * 4 + 1 =
  // 9.
  const int tag = _row * kBrandTilesPerRow + i;
  auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
  button->setExclusiveTouch(true);
  button->setBackgroundColor(Color::clear());
  button->setFrame({10, 15, 60, 60});
  button->setTag(tag);
  button->addAction(
      [target = superCarStroe_](platform::Control& sender) {
        if (auto list = target.lock()) list->subCarBtn(static_cast<platform::Button&>(sender));
      },
      platform::ControlEvent::TouchUpInside);
  const bool recommended = isRecommendedTile(brand, flagNum_);
  const TilePictures& pictures = recommended ? kRecommendedTile : kOrdinaryTile;
  button->setImage(platform::Image::imageNamed(isNight_ ? pictures.nightNormal : pictures.dayNormal),
                   platform::ControlState::Normal);
  button->setImage(platform::Image::imageNamed(isNight_ ? pictures.nightPressed : pictures.dayPressed),
                   platform::ControlState::Highlighted);

  auto placeholder = platform::ImageView::create({10, 22.5, 40, 15});
  placeholder->setContentMode(platform::ContentMode::ScaleAspectFit);
  placeholder->setImage(platform::Image::imageNamed(kBrandLogoPlaceholderPicture));
  button->addSubview(placeholder);

  auto logo = platform::ImageView::create({5, 5, 50, 50});
  logo->setBackgroundColor(Color::clear());
  int cacheType = kLocalIcon;
  const std::string& name = brand.carStroeName();
  // These two entries are recognised by name alone and use bundled pictures, so no request is made
  // and the placeholder is hidden at once.
  if (name == kRecentSeriesBrandName || name == kHotCarsBrandName) {
    placeholder->setHidden(true);
    const bool recent = name == kRecentSeriesBrandName;
    logo->setFrame(recent ? platform::Rect{5.5, 5.5, 50, 50} : platform::Rect{6, 7.5, 50, 50});
    logo->setImage(platform::Image::imageNamed(recent ? kRecentIcon : kHotCarsIcon));
    logo->setAlpha(isNight_ ? kLocalIconNightAlpha : 1.0);
  } else {
    if (recommended) logo->setFrame({5, 9, 50, 50});
    cacheType = recommended ? kTempPictures : kKeptPictures;
    // updateWithItem may discard the tile before the picture arrives. Weak pointers let the views
    // go, and a late answer then finds nothing to change.
    std::weak_ptr<platform::ImageView> weakLogo = logo;
    std::weak_ptr<platform::ImageView> weakPlaceholder = placeholder;
    setImageWithURLRequest(logo, pictureRequestWithURL(brand.carImageURL().value_or("")), nullptr, true, cacheType,
                           std::nullopt,
                           [weakLogo, weakPlaceholder](const auto*, const auto*,
                                                       std::shared_ptr<const platform::Image> image) {
                             auto shown = weakLogo.lock();
                             // Without an image the placeholder stays visible.
                             if (!shown || !image) return;
                             shown->setImage(std::move(image));
                             if (auto stand = weakPlaceholder.lock()) stand->setHidden(true);
                           });
  }
  logo->setContentMode(platform::ContentMode::ScaleAspectFit);
  button->addSubview(logo);
  tile->addSubview(button);
  // Both lists grow together, so one index gives a logo and its cache type.
  logos_.push_back(logo);
  logoCacheTypes_.push_back(cacheType);

  auto label = makeLabel({5, 81, 70, 14},
                         {.fontSize = 12, .alignment = platform::TextAlignment::Center, .text = name,
                          .textColor = isNight_ ? Color::rgb255(165, 175, 187) : Color::rgb255(69, 69, 69),
                          .tag = tag + kBrandNameTagOffset});
  label->setMinimumFontSize(12);
  tile->addSubview(label);
}

}  // namespace vorn
