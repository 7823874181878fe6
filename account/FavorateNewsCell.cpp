/*
 * Builds and fills one row of the favourites list from a record, which also says whether the row
 * is in its edit look. That look exists only as the frames of the content and the delete button,
 * and a click reads it back to choose between opening the article and asking the delegate to
 * delete it. Rows are made through initWithItem and given new records through updateWithItem;
 * theme changes reach them by notification.
 */
#include "account/FavorateNewsCell.h"

#include "account/FavorateViewCell.h"
#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/ScreenOpeners.h"
#include "core/Theme.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// Both the delete button's width and the distance the content moves, so the button exactly fills
// the space that opens.
constexpr double kFavouriteEditShift = 36;
constexpr char kFavouriteDeletePicture[] = "Forum_Mine_Btn_Delete01.png";

}  // namespace

// Makes no views; a cell is usable only after initWithItem has built it.
FavorateNewsCell::FavorateNewsCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

FavorateNewsCell::~FavorateNewsCell() {
  // Ends the theme observation that build registers under this same address.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

std::shared_ptr<FavorateNewsCell> FavorateNewsCell::initWithItem(const platform::Value& item,
                                                                 const std::string& reuseIdentifier) {
  // The shared_ptr has to exist before build, which calls shared_from_this for the button's
  // target. fill and applyTheme come after it because they write to the views it makes.
  auto cell = std::make_shared<FavorateNewsCell>(reuseIdentifier);
  cell->info_ = item;
  cell->build();
  cell->fill();
  cell->applyTheme();
  return cell;
}

void FavorateNewsCell::build() {
  content_ = platform::View::create({0, 0, 320, kFavorateNewsCellHeight});
  content_->setBackgroundColor(Color::clear());
  contentView()->addSubview(content_);
  nameLbl_ = makeLabel({15, 10, 290, 17}, {.fontSize = 15});
  content_->addSubview(nameLbl_);
  timeLbl_ = makeLabel({0, 41, 305, 12}, {.fontSize = 12, .alignment = platform::TextAlignment::Right});
  timeLbl_->setNumberOfLines(0);
  content_->addSubview(timeLbl_);
  lineImg_ = platform::ImageView::create({0, kFavorateNewsCellHeight - 1, 320, 1});
  content_->addSubview(lineImg_);
  // Starts at x -36, just outside the left edge, until fill moves it in.
  btn_leftDel_ = makeCustomButton(
      {-kFavouriteEditShift, 0, kFavouriteEditShift, kFavorateNewsCellHeight}, {.picture = kFavouriteDeletePicture},
      std::static_pointer_cast<FavorateNewsCell>(shared_from_this()), &FavorateNewsCell::doLeftDel);
  btn_leftDel_->setBackgroundColor(Color::clear());
  contentView()->addSubview(btn_leftDel_);

  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify,
      platform::weakCallback(this, [](FavorateNewsCell& cell, const platform::Notification&) { cell.applyTheme(); }));
}

void FavorateNewsCell::updateWithItem(const platform::Value& item) {
  // The colours need no renewal here, since the cell follows theme changes on its own.
  info_ = item;
  fill();
}

void FavorateNewsCell::fill() {
  nameLbl_->setText(platform::plainTextOf(info_, "newsTitle"));
  // A record without a date clears the label, so a reused row doesn't keep the date of the one
  // before.
  timeLbl_->setText(platform::hasKey(info_, "createDate")
                        ? platform::formatDate(static_cast<double>(platform::intValueOf(info_, "createDate")),
                                               kFavorateNewsDatePattern)
                        : std::string());
  // A record without the key leaves the look as it is.
  if (!platform::hasKey(info_, kFavorateEditing)) return;
  const bool editing = platform::plainTextOf(info_, kFavorateEditing) == "1";
  // Editing puts the content at 36 and the button at 0; otherwise they lie at 0 and -36.
  content_->setFrame({editing ? kFavouriteEditShift : 0, 0, 320, kFavorateNewsCellHeight});
  btn_leftDel_->setFrame({editing ? 0 : -kFavouriteEditShift, 0, kFavouriteEditShift, kFavorateNewsCellHeight});
}

// The exact comparison works because fill assigns this very constant, with no arithmetic between.
// Placing the content elsewhere would break it.
bool FavorateNewsCell::inEditLook() const { return content_->frame().x() == kFavouriteEditShift; }

void FavorateNewsCell::doClickCell() {
  if (inEditLook()) return doLeftDel();
  const std::string link = platform::plainTextOf(info_, "newsLink");
  // A missing type and an empty one both end up as "0".
  const std::string type = platform::hasKey(info_, "typeid") ? platform::plainTextOf(info_, "typeid") : "0";
  const auto& opener = ScreenOpeners::shared().articlePage;
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  // Without a registered opener or a home container the click does nothing.
  if (!opener || !home) return;
  home->pushChildViewController(
      opener(link.substr(0, link.find('?')), platform::plainTextOf(info_, "newsId"), type.empty() ? "0" : type));
}

void FavorateNewsCell::doLeftDel() {
  // Does nothing once the page is gone. The index comes from the record, not from the row's place,
  // so the page has to keep it in step with its list.
  if (auto d = delegate_.lock()) d->delNewsCell(*this, static_cast<int>(platform::intValueOf(info_, kFavorateIndex)));
}

void FavorateNewsCell::applyTheme() {
  if (isDayTheme())
    whiteTheme();
  else
    blackTheme();
}

void FavorateNewsCell::whiteTheme() {
  // The cell and its content view are both painted, while the shifted content stays clear and
  // shows them through.
  setBackgroundColor(Color::rgb255(236, 236, 236));
  contentView()->setBackgroundColor(Color::rgb255(236, 236, 236));
  btn_leftDel_->setAlpha(1.0);
  nameLbl_->setTextColor(Color::rgb255(69, 69, 69));
  timeLbl_->setTextColor(Color::rgb255(148, 148, 148));
  lineImg_->setBackgroundColor(Color::rgb255(223, 223, 223));
}

void FavorateNewsCell::blackTheme() {
  setBackgroundColor(Color::rgb255(36, 37, 41));
  contentView()->setBackgroundColor(Color::rgb255(36, 37, 41));
  // Dims the delete picture for the night look; whiteTheme puts it back to full strength.
  btn_leftDel_->setAlpha(0.6);
  nameLbl_->setTextColor(Color::rgb255(165, 175, 187));
  timeLbl_->setTextColor(Color::rgb255(110, 119, 130));
  lineImg_->setBackgroundColor(Color::rgb255(55, 57, 62));
}

}  // namespace vorn
