/*
 * Shows either a series or the clear-history text in one row, switching between the two by hiding
 * labels instead of rebuilding views. The factory creates the cell, builds its subviews, wires the
 * tap, fills in the item and then paints the theme; after that a new item needs just
 * updateWithItem. The tap handler reads the same hidden state that updateWithItem sets, so the
 * action follows what the row shows. Colours are kept apart from content and are reapplied when
 * the theme notification arrives.
 */
#include "cars/series/CarSearchViewCell.h"

#include "cars/series/CarSearchHistory.h"
#include "cars/series/CarSeriesViewController.h"
#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

}  // namespace

CarSearchViewCell::CarSearchViewCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

// The centre knows this row by its raw address, so the entry has to go before that address becomes
// invalid.
CarSearchViewCell::~CarSearchViewCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Setup happens here and not in the constructor because addTarget takes a shared pointer to the
// cell, which does not exist until make_shared has returned. build() must come first: the steps
// after it dereference the button and labels it creates.
std::shared_ptr<CarSearchViewCell> CarSearchViewCell::initWithItem(const platform::Value& item,
                                                                   const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CarSearchViewCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, kCarSearchCellHeight});
  cell->build();
  cell->carBtn_->addTarget(cell, &CarSearchViewCell::Item_Click, platform::ControlEvent::TouchUpInside);
  cell->updateWithItem(item);
  platform::NotificationCenter::defaultCenter().addObserver(
      cell.get(), kThemeChangeNotify,
      platform::weakCallback(cell.get(), [](CarSearchViewCell& self, const platform::Notification&) {
        self.applyCurrentTheme();
      }));
  cell->applyCurrentTheme();
  return cell;
}

void CarSearchViewCell::build() {
  setBackgroundColor(Color::clear());
  auto& content = *contentView();
  content.setBackgroundColor(Color::clear());

  // Added first, so that the labels and the line lie above the background the themes paint on it.
  carBtn_ = makeCustomButton({0, 0, 320, kCarSearchCellHeight}, {.tag = kCarSearchCellButtonTag});
  content.addSubview(carBtn_);

  // The name spans x 15 to 185 and the brand 190 to 310, which leaves 5 points between them when
  // both wrap.
  titleLbl_ = makeLabel({15, 6, 170, 40}, {.fontSize = 16, .minimumFontSize = 16, .tag = kCarSearchCellTitleTag});
  titleLbl_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  titleLbl_->setNumberOfLines(0);
  content.addSubview(titleLbl_);

  brandLbl_ = makeLabel({190, 6, 120, 40}, {.fontSize = 14,
                                            .alignment = platform::TextAlignment::Right,
                                            .minimumFontSize = 14,
                                            .tag = kCarSearchCellBrandTag});
  brandLbl_->setLineBreakMode(platform::LineBreakMode::WordWrap);
  brandLbl_->setNumberOfLines(0);
  content.addSubview(brandLbl_);

  // Covers the same area as the name and brand, so it must be hidden whenever they are shown. Its
  // text is set once here; updateWithItem changes nothing but its visibility.
  clearLbl_ = makeLabel({0, 5, 320, 40}, {.fontSize = 14,
                                          .alignment = platform::TextAlignment::Center,
                                          .minimumFontSize = 14,
                                          .tag = kCarSearchCellClearTag});
  clearLbl_->setText(kClearSearchHistoryText);
  content.addSubview(clearLbl_);

  // At y 49 the 1-point line is the last one inside the 50-point row.
  img_Line_ = platform::ImageView::create({0, kCarSearchCellHeight - 1, 320, 1});
  content.addSubview(img_Line_);
}

void CarSearchViewCell::updateWithItem(const platform::Value& item) {
  // Anything that is not a dictionary is stored as null, so a string or a number also yields the
  // clear row.
  itemInfo_ = platform::isDictionary(item) ? item : platform::Value();
  const bool series = !itemInfo_.is_null();
  titleLbl_->setText(series ? platform::plainTextOf(itemInfo_, kSearchItemSeriesNameKey) : "");
  brandLbl_->setText(series ? platform::plainTextOf(itemInfo_, kSearchItemBrandKey) : "");
  titleLbl_->setHidden(!series);
  brandLbl_->setHidden(!series);
  clearLbl_->setHidden(series);
}

void CarSearchViewCell::Item_Click() {
  // The screen may drop this row while it answers; keep it until the tap is done.
  auto protector = shared_from_this();
  // A hidden clear label marks a series row. The history is recorded even when openSeriesPage
  // returns early for want of a container.
  if (clearLbl_->isHidden()) {
    openSeriesPage();
    saveSearchHistory();
  } else if (auto callback = callback_.lock()) {
    callback->clickCellClearSearchHistory();
  }
  // Locked again because the screen may have gone away during the calls above. A row with no
  // callback still opens its series.
  if (auto callback = callback_.lock()) callback->hiddenKeyboard();
}

void CarSearchViewCell::openSeriesPage() {
  auto container = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (!container) return;
  const std::string id = platform::plainTextOf(itemInfo_, kSearchItemSeriesIDKey);
  const std::string name = platform::plainTextOf(itemInfo_, kSearchItemSeriesNameKey);
  auto page = CarSeriesViewController::initWithSeriesId({id, name});
  page->setSeriesID(id);
  page->setSeriesName(name);
  container->pushChildViewController(page);
}

void CarSearchViewCell::saveSearchHistory() { recordCarSearchHistory(itemInfo_); }

void CarSearchViewCell::applyCurrentTheme() {
  if (isDayTheme()) {
    whiteTheme();
  } else {
    blackTheme();
  }
}

void CarSearchViewCell::whiteTheme() {
  carBtn_->setBackgroundColor(Color::rgb255(236, 236, 236));
  setBtnHighlighted(*carBtn_, carBtn_->frame().size, 0, 0, 0);
  titleLbl_->setTextColor(Color::rgb255(69, 69, 69));
  brandLbl_->setTextColor(Color::rgb255(166, 166, 166));
  clearLbl_->setTextColor(Color::rgb255(166, 166, 166));
  img_Line_->setBackgroundColor(Color::rgb255(221, 221, 221));
}

void CarSearchViewCell::blackTheme() {
  carBtn_->setBackgroundColor(Color::rgb255(36, 37, 41));
  // The float divisor matters: 49 / 255.0f is about 0.19, while 49 / 255 in integers would be 0.
  setBtnHighlighted(*carBtn_, carBtn_->frame().size, 49 / 255.0f, 50 / 255.0f, 55 / 255.0f, 0.7f);
  titleLbl_->setTextColor(Color::rgb255(165, 175, 187));
  brandLbl_->setTextColor(Color::rgb255(110, 119, 130));
  clearLbl_->setTextColor(Color::rgb255(61, 132, 170));
  img_Line_->setBackgroundColor(Color::rgb255(55, 57, 62));
}

}  // namespace vorn
