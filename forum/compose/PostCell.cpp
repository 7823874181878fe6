/*
 * Builds and runs one row of a post's photo list: the picture, its caption and the buttons over
 * the picture. The views are made and coloured first; bindModel then fills in the caption and
 * starts a lookup that goes from asset to thumbnail to a picture turned by the model's
 * orientation. A binding number lets the cell drop answers that belong to an earlier model. Taps
 * and caption changes go to a weakly held delegate, and the cell itself changes neither the model
 * nor the order of the list.
 */
#include "forum/compose/PostCell.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "core/ThemedKeyboard.h"
#include "forum/compose/AssetImages.h"
#include "forum/compose/AssetsLibraryHelper.h"
#include "forum/compose/OrientedImage.h"
#include "platform/services/PhotoLibrary.h"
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

}  // namespace

PostCell::PostCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier) {}

std::shared_ptr<PostCell> PostCell::initWithStyle(platform::TableViewCellStyle style,
                                                  const std::string& reuseIdentifier) {
  // build calls shared_from_this, which works only once a shared_ptr owns the cell, so the layout
  // cannot move into the constructor. usingTheme comes after it because it uses the views that
  // build makes.
  auto cell = std::make_shared<PostCell>(style, reuseIdentifier);
  cell->build();
  cell->usingTheme();
  return cell;
}

void PostCell::build() {
  auto self = std::static_pointer_cast<PostCell>(shared_from_this());
  setSelectionStyle(platform::TableViewCellSelectionStyle::None);
  setClipsToBounds(true);
  setFrame({0, 0, 320, kPostCellHeight});
  auto content = contentView();

  // The photo is this button's background, so a tap on it asks for editing; editButton_ below is a
  // bare picture with no action of its own.
  headerImage_ = makeCustomButton({0, 0, 120, 120}, {}, self, &PostCell::editButtonClicked);
  headerImage_->setAdjustsImageWhenHighlighted(false);
  headerImage_->setContentMode(platform::ContentMode::ScaleAspectFit);
  content->addSubview(headerImage_);

  descriptionField_ = platform::TextView::create({125, 0, 195, 120});
  descriptionField_->setBackgroundColor(Color::clear());
  descriptionField_->setFont(platform::Font::systemFont(14));
  descriptionField_->setDelegate(std::weak_ptr<platform::TextViewDelegate>(self));
  content->addSubview(descriptionField_);
  holderLable_ = makeLabel(isSystemSevenOrEight() ? platform::Rect(5, 5, 100, 20) : platform::Rect(7, 7, 100, 20),
                           {.fontSize = 14, .text = kPostCellPlaceholder});
  // Lets a tap on the placeholder words reach the text view beneath, so that it still starts
  // editing.
  holderLable_->setUserInteractionEnabled(false);
  descriptionField_->addSubview(holderLable_);

  editButton_ = platform::ImageView::create({85, 0, 35, 32});
  editButton_->setImage(platform::Image::imageNamed(kPostCellEditImage));
  content->addSubview(editButton_);
  delButton_ = makeCustomButton({0, 0, 32, 32}, {.picture = kPostCellDeleteImage}, self, &PostCell::deleteButtonClicked);
  content->addSubview(delButton_);
  // Added before the move buttons so that it lies behind them. It darkens the lowest 28 of the
  // photo's 120 points, from 92 down.
  bottomBg_ = platform::View::create({0, 92, 120, 28});
  bottomBg_->setBackgroundColor(Color::black().withAlpha(0.5));
  bottomBg_->setUserInteractionEnabled(false);
  content->addSubview(bottomBg_);
  up_moveButton_ = makeCustomButton({60, 92, 60, 28}, {.picture = kPostCellUpImage}, self, &PostCell::upMoveButtonClicked);
  content->addSubview(up_moveButton_);
  down_moveButton_ =
      makeCustomButton({0, 92, 60, 28}, {.picture = kPostCellDownImage}, self, &PostCell::downMoveButtonClicked);
  content->addSubview(down_moveButton_);

  vLine_ = platform::View::create({120, 0, 0.5, 120});
  hLine_ = platform::View::create({0, 0, 320, 0.5});
  hLine2_ = platform::View::create({0, 120, 320, 0.5});
  // Begins under the half-point line, at 120 + 0.5, and ends at 135.
  spaceView_ = platform::View::create({0, 120.5, 320, 14.5});
  for (const auto& v : {vLine_, hLine_, hLine2_, spaceView_}) content->addSubview(v);
}

void PostCell::usingTheme() {
  const Color background = byTheme(Color::white(), Color::rgb255(49, 50, 55));
  setBackgroundColor(background);
  contentView()->setBackgroundColor(background);
  spaceView_->setBackgroundColor(byTheme(Color::rgb255(236, 236, 236), Color::rgb255(36, 37, 41)));
  holderLable_->setTextColor(byTheme(Color::rgb255(195, 195, 195), Color::rgb255(165, 175, 187)));
  descriptionField_->setTextColor(byTheme(Color::rgb255(69, 69, 69), Color::rgb255(165, 175, 187)));
  useThemedKeyboard(*descriptionField_);
  const Color line = byTheme(Color::rgb255(223, 223, 223), Color::rgb255(27, 29, 30));
  for (const auto& v : {vLine_, hLine_, hLine2_}) v->setBackgroundColor(line);
  const double alpha = byTheme(1.0, 0.5);
  headerImage_->setAlpha(alpha);
  editButton_->setAlpha(alpha);
  delButton_->setAlpha(alpha);
  up_moveButton_->setAlpha(alpha);
  down_moveButton_->setAlpha(alpha);
}

// ---- Place in the list -----------------------------------------------------------

void PostCell::setIndex(std::int32_t index) {
  index_ = index;
  indexDisplay();
}

void PostCell::setTotalIndex(std::int32_t total) {
  totalIndex_ = total;
  indexDisplay();
}

void PostCell::indexDisplay() {
  // Both are switched on first, since the row may have been first or last before. Positions count
  // from 1: of 3 rows, row 1 loses up, row 3 loses down and row 2 keeps both.
  up_moveButton_->setEnabled(true);
  down_moveButton_->setEnabled(true);
  if (index_ == totalIndex_) down_moveButton_->setEnabled(false);
  if (index_ == 1) up_moveButton_->setEnabled(false);
  // Covers a lone row even while index_ is not yet 1, as the two setters run separately and each
  // comes through here.
  if (totalIndex_ == 1) {
    up_moveButton_->setEnabled(false);
    down_moveButton_->setEnabled(false);
  }
}

// ---- The photo -------------------------------------------------------------------

void PostCell::bindModel(const std::shared_ptr<PostCellModel>& model) {
  // Compares pointers, so binding the same model again does nothing, even if its contents have
  // changed since.
  if (model == model_) return;
  model_ = model;
  // Raised before the null check, so that unbinding also outdates pending answers. A lookup
  // started under 4 finds 5 after the next binding and is dropped.
  const std::uint64_t binding = ++binding_;
  const std::string caption = model_ ? model_->descriptionString() : std::string();
  descriptionField_->setText(caption);
  holderLable_->setHidden(!caption.empty());
  // By now a null model has emptied the caption and brought back the placeholder; no lookup is
  // started for it.
  if (!model_) return;
  // Read once here and carried by value, so a later change of the model's orientation does not
  // reach this lookup.
  const auto orientation = PostCellModel::stringToOrientation(model_->orientation());
  // The cell is captured weakly, so a slow lookup does not keep it alive.
  auto answered = [weak = std::weak_ptr<PostCell>(std::static_pointer_cast<PostCell>(shared_from_this())), binding,
                   orientation](const std::optional<platform::services::PhotoAsset>& asset) {
    auto self = weak.lock();
    if (!self || self->binding_ != binding) return;
    if (!asset) return self->showMissingPhoto();
    AssetImages::thumbnail(*asset, [weak, binding, orientation](std::shared_ptr<platform::Image> square) {
      auto cell = weak.lock();
      // Checked a second time because the cell may have been bound anew while the thumbnail was
      // being made.
      if (!cell || cell->binding_ != binding) return;
      if (!square) return cell->showMissingPhoto();
      cell->showPhoto(OrientedImage::image(*square, static_cast<std::int32_t>(orientation)));
    });
  };
  auto refused = [weak = std::weak_ptr<PostCell>(std::static_pointer_cast<PostCell>(shared_from_this())),
                  binding](const platform::services::PhotoLibraryError&) {
    auto self = weak.lock();
    if (self && self->binding_ == binding) self->showMissingPhoto();
  };
  AssetsLibraryHelper::defaultAssetsLibrary().assetForUrl(model_->assetUrl(), answered, refused);
}

void PostCell::showPhoto(const std::shared_ptr<platform::Image>& picture) {
  // Undoes the disabling in showMissingPhoto, which a cell bound again would otherwise keep.
  headerImage_->setEnabled(true);
  headerImage_->setBackgroundImage(picture, platform::ControlState::Normal);
}

// The theme as it is when the answer comes.
void PostCell::showMissingPhoto() {
  // Stops taps for editing a photo that could not be loaded. Delete and the move buttons are
  // separate controls and keep working, so the row can still be removed.
  headerImage_->setEnabled(false);
  headerImage_->setBackgroundImage(platform::Image::imageNamed(byTheme(kPostCellBadImage, kPostCellBadImageNight)),
                                   platform::ControlState::Normal);
}

// ---- Keyboard --------------------------------------------------------------------

bool PostCell::isFirstResponder() const { return descriptionField_->isFirstResponder(); }
bool PostCell::becomeFirstResponder() { return descriptionField_->becomeFirstResponder(); }
bool PostCell::resignFirstResponder() { return descriptionField_->resignFirstResponder(); }

// ---- Taps and the caption ----------------------------------------------------------

void PostCell::editButtonClicked(platform::Control& sender) {
  // The cast holds because build wires this action to headerImage_, which is a button. With the
  // delegate gone the tap is dropped.
  if (auto d = delegate_.lock()) d->didClickEditButton(*this, static_cast<platform::Button&>(sender));
}

void PostCell::deleteButtonClicked(platform::Control& sender) {
  if (auto d = delegate_.lock()) d->didClickedDeleteButton(*this, static_cast<platform::Button&>(sender));
}

void PostCell::upMoveButtonClicked(platform::Control& sender) {
  if (auto d = delegate_.lock()) d->didClickedUpMoveButton(*this, static_cast<platform::Button&>(sender));
}

void PostCell::downMoveButtonClicked(platform::Control& sender) {
  if (auto d = delegate_.lock()) d->didClickedDownMoveButton(*this, static_cast<platform::Button&>(sender));
}

bool PostCell::textViewShouldBeginEditing(platform::TextView& textView) {
  if (auto d = delegate_.lock()) d->descriptionViewBeginEdit(*this, textView);
  // The delegate is told beforehand but cannot refuse: editing starts with or without one.
  return true;
}

void PostCell::textViewDidBeginEditing(platform::TextView& textView) {
  if (auto d = delegate_.lock()) d->descriptionViewDidBeginEdit(*this, textView);
}

void PostCell::textViewDidChange(platform::TextView& textView) {
  // Follows typing; bindModel sets the same flag for the text it puts in itself.
  holderLable_->setHidden(!textView.text().empty());
  if (auto d = delegate_.lock()) d->descriptionDidChanged(*this, textView.text());
}

void PostCell::textViewDidEndEditing(platform::TextView& textView) {
  if (auto d = delegate_.lock()) d->descriptionViewDidEndEdit(*this, textView);
}

}  // namespace vorn
