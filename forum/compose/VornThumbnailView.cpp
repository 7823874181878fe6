/*
 * Shows one photo as a square picture with a delete button over its corner, and hands a tap on
 * that button to a weakly held delegate. initWithAsset builds the subviews and then starts the
 * picture load; initWithFrame does neither, so its view has no image view or button. Every load
 * takes the next number from loading_, and its answer counts only while that number is the latest.
 */
#include "forum/compose/VornThumbnailView.h"

#include "forum/compose/AssetImages.h"
#include "forum/compose/ThumbButton.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace vorn {

VornThumbnailView::VornThumbnailView(const platform::Rect& frame) : View(frame) {}

std::shared_ptr<VornThumbnailView> VornThumbnailView::initWithFrame(const platform::Rect& frame) {
  return std::make_shared<VornThumbnailView>(frame);
}

std::shared_ptr<VornThumbnailView> VornThumbnailView::initWithAsset(const platform::services::PhotoAsset& asset,
                                                                    const platform::Rect& frame) {
  auto view = std::make_shared<VornThumbnailView>(frame);
  view->asset_ = asset;
  view->build();
  view->loadPicture();
  return view;
}

// Uses shared_from_this, so it can run only once a shared_ptr owns the view, not from the
// constructor.
void VornThumbnailView::build() {
  setUserInteractionEnabled(true);
  setClipsToBounds(false);
  const double side = frame().height();
  imageView_ = platform::ImageView::create({0, 0, side, side});
  imageView_->setBackgroundColor(platform::Color::white());
  addSubview(imageView_);
  delButton_ = ThumbButton::create({0, 0, 50, 50});
  delButton_->setImage(platform::Image::imageNamed(kAssetDeleteBadgeImage), platform::ControlState::Normal);
  delButton_->setExclusiveTouch(true);
  delButton_->addTarget(std::static_pointer_cast<VornThumbnailView>(shared_from_this()),
                        &VornThumbnailView::didClickDelButton, platform::ControlEvent::TouchUpInside);
  addSubview(delButton_);
}

void VornThumbnailView::setAsset(const platform::services::PhotoAsset& asset) {
  asset_ = asset;
  // A view from initWithFrame has no image view, so it only stores the photo.
  if (imageView_) loadPicture();
}

void VornThumbnailView::loadPicture() {
  const std::uint64_t loading = ++loading_;
  AssetImages::thumbnail(asset_, [weak = std::weak_ptr<VornThumbnailView>(
                                      std::static_pointer_cast<VornThumbnailView>(shared_from_this())),
                                  loading](std::shared_ptr<platform::Image> picture) {
    auto view = weak.lock();
    // If load 1 answers after load 2 has begun, loading_ is 2 and the late picture is dropped.
    if (view && view->loading_ == loading) view->imageView_->setImage(picture);
  });
}

void VornThumbnailView::didClickDelButton() {
  if (auto d = delegate_.lock()) d->didTapDeleteButton(*this, asset_);
}

}  // namespace vorn
