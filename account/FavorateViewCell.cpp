/*
 * Draws one list row holding up to two boards, each with a name button, a delete button beside it
 * and a thin line between the halves. The row keeps the two records it was last given plus the
 * list position of the left one; fill() turns these into titles and hidden flags, and taps leave
 * through a weakly held delegate as that position plus 0 or 1. Views must be built before a record
 * or a theme is applied, which the factory takes care of. Colours are set apart from content, at
 * creation and on each theme notification.
 */
#include "account/FavorateViewCell.h"

#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
namespace ControlState = platform::ControlState;

constexpr char kDeleteDay[] = "Forum_Mine_Btn_Delete02.png";
constexpr char kDeleteNight[] = "Forum_Mine_Btn_Delete02_night.png";

// The mark is text, not a flag: only "1" counts as editing, and the page writes it into the record
// copies it hands over.
bool editing(const platform::Value& record) { return platform::plainTextOf(record, kFavorateEditing) == "1"; }

}  // namespace

FavorateViewCell::FavorateViewCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

FavorateViewCell::~FavorateViewCell() {
  // Drops the theme observer that build() registered under this same object pointer.
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

// The order matters: build() calls shared_from_this(), so the cell must already be owned by a
// shared pointer, and the next two steps dereference the views it creates.
std::shared_ptr<FavorateViewCell> FavorateViewCell::initWithLeftItem(const platform::Value& left,
                                                                     const platform::Value& right,
                                                                     const std::string& reuseIdentifier, int row) {
  auto cell = std::make_shared<FavorateViewCell>(reuseIdentifier);
  cell->build();
  cell->updateWithLeftItem(left, right, row);
  cell->applyTheme();
  return cell;
}

void FavorateViewCell::build() {
  auto self = std::static_pointer_cast<FavorateViewCell>(shared_from_this());
  auto nameButton = [&](const platform::Rect& frame, int tag, void (FavorateViewCell::*action)()) {
    auto button = makeCustomButton(frame, {.titleFontSize = 15, .tag = tag}, self, action);
    button->setBackgroundColor(Color::clear());
    button->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
    contentView()->addSubview(button);
    return button;
  };
  favoriteLeftBtn_ = nameButton({30, 0, 120, kFavorateViewCellHeight}, kFavorateLeftNameTag,
                                &FavorateViewCell::leftItem_Click);
  leftDelBtn_ = makeCustomButton({0, 10, 30, 30}, {}, self, &FavorateViewCell::delLeft_Click);
  contentView()->addSubview(leftDelBtn_);
  favoriteRightBtn_ = nameButton({190, 0, 120, kFavorateViewCellHeight}, kFavorateRightNameTag,
                                 &FavorateViewCell::rightItem_Click);
  rightDelBtn_ = makeCustomButton({160, 10, 30, 30}, {}, self, &FavorateViewCell::delRight_Click);
  contentView()->addSubview(rightDelBtn_);
  // Centred in the 48-high row: (48 - 15) / 2 = 16.5. At x 159 it ends where the right half's
  // delete button begins.
  verticalLine_ = platform::ImageView::create({159, 16.5, 1, 15});
  contentView()->addSubview(verticalLine_);

  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify,
      platform::weakCallback(this, [](FavorateViewCell& cell, const platform::Notification&) { cell.applyTheme(); }));
}

// Also the path for a reused cell. It changes content only; colours stay as applyTheme() last left
// them. `row` is the left board's position in the list, not the table row: table row 2 arrives as
// 4.
void FavorateViewCell::updateWithLeftItem(const platform::Value& left, const platform::Value& right, int row) {
  leftInfoDic_ = left;
  rightInfoDic_ = right;
  index_ = row;
  fill();
}

// A row refilled with one board hides the right half, whatever it showed before.
void FavorateViewCell::fill() {
  favoriteLeftBtn_->setTitle(platform::plainTextOf(leftInfoDic_, "name"), ControlState::Normal);
  leftDelBtn_->setHidden(!editing(leftInfoDic_));
  const bool hasRight = platform::isDictionary(rightInfoDic_);
  favoriteRightBtn_->setTitle(hasRight ? platform::plainTextOf(rightInfoDic_, "name") : std::string(),
                              ControlState::Normal);
  favoriteRightBtn_->setHidden(!hasRight);
  verticalLine_->setHidden(!hasRight);
  // The record is asked for its edit mark only once it is known to be a dictionary.
  rightDelBtn_->setHidden(!hasRight || !editing(rightInfoDic_));
}

void FavorateViewCell::leftItem_Click() {
  // The delete button's visibility, set by fill(), doubles as the edit state, so no separate flag
  // can disagree with what is on screen.
  if (!leftDelBtn_->isHidden()) return delLeft_Click();
  if (auto d = delegate_.lock()) d->ClickItem(*this, index_, 0);
}

void FavorateViewCell::rightItem_Click() {
  if (!rightDelBtn_->isHidden()) return delRight_Click();
  if (auto d = delegate_.lock()) d->ClickItem(*this, index_, 1);
}

void FavorateViewCell::delLeft_Click() {
  // With the delegate gone the tap does nothing. The row itself stays until the page refills it.
  if (auto d = delegate_.lock()) d->deleteBoard(*this, index_, 0);
}

void FavorateViewCell::delRight_Click() {
  // The 1 is added to index_ by the page, so a row with index_ 4 names the board at position 5.
  if (auto d = delegate_.lock()) d->deleteBoard(*this, index_, 1);
}

// Needs the views from build(), since both looks write to them without a null check.
void FavorateViewCell::applyTheme() {
  if (isDayTheme())
    whiteTheme();
  else
    blackTheme();
}

void FavorateViewCell::whiteTheme() {
  setBackgroundColor(Color::rgb255(236, 236, 236));
  contentView()->setBackgroundColor(Color::rgb255(236, 236, 236));
  for (const auto& button : {favoriteLeftBtn_, favoriteRightBtn_}) {
    button->setTitleColor(Color::rgb255(53, 160, 217), ControlState::Normal);
    button->setTitleColor(pressedTitleOnLightGround(), ControlState::Highlighted);
  }
  for (const auto& button : {leftDelBtn_, rightDelBtn_})
    button->setImage(platform::Image::imageNamed(kDeleteDay), ControlState::Normal);
  verticalLine_->setBackgroundColor(Color::rgb255(223, 223, 223));
}

void FavorateViewCell::blackTheme() {
  setBackgroundColor(Color::rgb255(36, 37, 41));
  contentView()->setBackgroundColor(Color::rgb255(36, 37, 41));
  for (const auto& button : {favoriteLeftBtn_, favoriteRightBtn_}) {
    button->setTitleColor(Color::rgb255(61, 132, 170), ControlState::Normal);
    button->setTitleColor(Color::rgb255(41, 81, 103), ControlState::Highlighted);
  }
  for (const auto& button : {leftDelBtn_, rightDelBtn_})
    button->setImage(platform::Image::imageNamed(kDeleteNight), ControlState::Normal);
  verticalLine_->setBackgroundColor(Color::rgb255(55, 57, 62));
}

}  // namespace vorn
