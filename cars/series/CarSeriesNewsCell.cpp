/*
 * Builds one list row once and then refills it for each article it shows: initWithStyle lays out
 * the views, hooks up the tap and the theme notification and paints the current theme, and setInfo
 * follows with the article. setInfo keeps the article so that a tap can hand it to the callback
 * the list has set, and picks the title colour from the theme and the read history together. The
 * child views exist only after build, so nothing may paint before it.
 */
#include "cars/series/CarSeriesNewsCell.h"

#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

}  // namespace

CarSeriesNewsCell::CarSeriesNewsCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Subtitle, reuseIdentifier) {}

CarSeriesNewsCell::~CarSeriesNewsCell() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// Wiring the tap needs a shared pointer to the cell, which a constructor does not yet have, so it
// happens here after make_shared. The style argument is ignored: the constructor fixes Subtitle.
// The observer is registered under the raw pointer, which the destructor uses to remove it.
std::shared_ptr<CarSeriesNewsCell> CarSeriesNewsCell::initWithStyle(platform::TableViewCellStyle,
                                                                    const std::string& reuseIdentifier) {
  auto cell = std::make_shared<CarSeriesNewsCell>(reuseIdentifier);
  cell->setFrame({0, 0, 320, 60});
  cell->build();
  cell->rowBtn_->addTarget(cell, &CarSeriesNewsCell::doClickCell, platform::ControlEvent::TouchUpInside);
  platform::NotificationCenter::defaultCenter().addObserver(
      cell.get(), kThemeChangeNotify,
      platform::weakCallback(cell.get(), [](CarSeriesNewsCell& self, const platform::Notification&) {
        self.applyCurrentTheme();
      }));
  cell->applyCurrentTheme();
  return cell;
}

void CarSeriesNewsCell::build() {
  setBackgroundColor(Color::clear());
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  // The button goes in before the texts so that it lies beneath them and its pressed colour does
  // not cover them.
  rowBtn_ = makeCustomButton({0, 0, 320, 60});
  setBtnHighlighted(*rowBtn_, {320, 60}, 100 / 255.f, 100 / 255.f, 100 / 255.f);
  contentView()->addSubview(rowBtn_);
  nameLbl_ = makeLabel({15, 10, 290, 17}, {.fontSize = 15});
  nameLbl_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  contentView()->addSubview(nameLbl_);
  timeLbl_ = makeLabel({0, 39, 305, 12}, {.fontSize = 12, .alignment = platform::TextAlignment::Right});
  timeLbl_->setNumberOfLines(0);
  contentView()->addSubview(timeLbl_);
  lineImg_ = platform::View::create({0, 59, 320, 1});
  contentView()->addSubview(lineImg_);
}

void CarSeriesNewsCell::applyCurrentTheme() {
  if (isDayTheme()) {
    whiteTheme();
  } else {
    blackTheme();
  }
}

void CarSeriesNewsCell::setInfo(const platform::Value& info) {
  info_ = info;
  if (platform::hasKey(info, kNewsTitleKey)) nameLbl_->setText(platform::plainTextOf(info, kNewsTitleKey));
  if (platform::hasKey(info, kNewsCreateDateKey)) {
    const double seconds = static_cast<double>(platform::intValueOf(info, kNewsCreateDateKey));
    timeLbl_->setText(platform::formatDate(seconds, "yyyy-MM-dd"));
  } else {
    // Cells are reused, so an article without a date has to clear the text the row had before.
    timeLbl_->setText("");
  }
  const bool dated = platform::plainTextOf(info, kNewsDisplayDateKey) == "1";
  timeLbl_->setHidden(!dated);
  // Without a date the 17-high title moves from y 10 to y 21, which leaves 21 above and 22 below
  // it in the 60-high row.
  nameLbl_->setFrame(dated ? platform::Rect{15, 10, 290, 17} : platform::Rect{15, 21, 290, 17});
  auto app = AppDelegate::sharedAppDelegate();
  if (app && app->searchNewsIDHistory(kNewsReadList, platform::valueFor(info, kNewsIdKey))) {
    changeTitleColor();
  } else {
    nameLbl_->setTextColor(isDayTheme() ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187));
  }
}

void CarSeriesNewsCell::doClickCell() {
  if (openArticle_) openArticle_(info_);
  // The delayed step holds the cell weakly, so a list closed within the half second does not keep
  // its cells alive.
  std::weak_ptr<CarSeriesNewsCell> weak = std::static_pointer_cast<CarSeriesNewsCell>(shared_from_this());
  platform::dispatchAfter(kReadMarkDelay, [weak] {
    if (auto cell = weak.lock()) cell->changeTitleColor();
  });
}

void CarSeriesNewsCell::changeTitleColor() {
  nameLbl_->setTextColor(isDayTheme() ? Color::rgb255(169, 169, 169) : Color::rgb255(110, 119, 130));
}

void CarSeriesNewsCell::whiteTheme() {
  contentView()->setBackgroundColor(Color::rgb255(236, 236, 236));
  nameLbl_->setTextColor(Color::rgb255(69, 69, 69));
  timeLbl_->setTextColor(Color::rgb255(148, 148, 148));
  lineImg_->setBackgroundColor(Color::rgb255(223, 223, 223));
}

void CarSeriesNewsCell::blackTheme() {
  contentView()->setBackgroundColor(Color::rgb255(36, 37, 41));
  nameLbl_->setTextColor(Color::rgb255(165, 175, 187));
  timeLbl_->setTextColor(Color::rgb255(110, 119, 130));
  lineImg_->setBackgroundColor(Color::rgb255(55, 57, 62));
}

}  // namespace vorn
