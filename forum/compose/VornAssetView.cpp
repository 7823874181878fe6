/*
 * Stacks a picture, a video strip and a tap overlay into one tile and refills them when another
 * item is bound. Data comes in through bind; taps go the other way, as the overlay calls
 * shouldSelect and touchSelect and the tile forwards both to its delegate with the item it holds.
 * With no delegate, selection is allowed and the report goes nowhere.
 */
#include "forum/compose/VornAssetView.h"

#include "forum/compose/AssetImages.h"
#include "forum/compose/TimeIntervalText.h"
#include "forum/compose/VornVideoTitleView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace vorn {
namespace {

constexpr double kStripHeight = 20;
constexpr double kStripFontSize = 12;

}  // namespace

VornAssetView::VornAssetView(const platform::Rect& frame) : View(frame) {}

std::shared_ptr<VornAssetView> VornAssetView::initWithFrame(const platform::Rect& frame) {
  // The tile must already be owned by a shared_ptr when build runs, because build calls
  // shared_from_this.
  auto tile = std::make_shared<VornAssetView>(frame);
  tile->build();
  return tile;
}

void VornAssetView::build() {
  setOpaque(true);
  imageView_ = platform::ImageView::create({0, 0, kAssetTileSide, kAssetTileSide});
  addSubview(imageView_);
  videoTitle_ = VornVideoTitleView::initWithFrame({0, kAssetTileSide - kStripHeight, kAssetTileSide, kStripHeight});
  videoTitle_->setHidden(true);
  videoTitle_->setFont(platform::Font::systemFont(kStripFontSize));
  videoTitle_->setTextColor(platform::Color::white());
  videoTitle_->setTextAlignment(platform::TextAlignment::Right);
  addSubview(videoTitle_);
  // Added last so that the overlay lies above the picture and the strip.
  tapAssetView_ = VornTapAssetView::initWithFrame(bounds());
  tapAssetView_->setDelegate(std::weak_ptr<VornTapAssetViewDelegate>(std::static_pointer_cast<VornAssetView>(shared_from_this())));
  addSubview(tapAssetView_);
}

void VornAssetView::bind(const platform::services::PhotoAsset& asset, const AssetSelectionFilter& selectionFilter,
                         bool isSeleced) {
  // The same item bound again (a reload of the grid) keeps its thumbnail, or
  // the load already on its way.
  const bool sameItem = !asset.url.empty() && asset.url == asset_.url;
  asset_ = asset;
  if (!sameItem) {
    // Numbers the request: if load 4 is still running when another item is bound, binding_ becomes
    // 5 and the late picture for 4 is dropped.
    const std::uint64_t binding = ++binding_;
    imageView_->setImage(nullptr);
    AssetImages::thumbnail(asset, [weak = std::weak_ptr<VornAssetView>(std::static_pointer_cast<VornAssetView>(shared_from_this())),
                                   binding](std::shared_ptr<platform::Image> picture) {
      auto tile = weak.lock();
      if (tile && tile->binding_ == binding) tile->imageView_->setImage(picture);
    });
  }
  const bool video = asset.type == platform::services::AssetType::Video;
  videoTitle_->setHidden(!video);
  if (video) videoTitle_->setText(timeDescriptionOfTimeInterval(asset.duration));
  // The filter is tested for emptiness first, since calling an empty std::function throws. The
  // disabled flag goes before the selection because setSelected reads it.
  tapAssetView_->setDisabled(selectionFilter && !selectionFilter(asset));
  tapAssetView_->setSelected(isSeleced);
}

bool VornAssetView::shouldSelect() {
  auto d = delegate_.lock();
  return !d || d->shouldSelectAsset(asset_);
}

void VornAssetView::touchSelect(bool selected) {
  if (auto d = delegate_.lock()) d->tapSelectHandle(selected, asset_);
}

}  // namespace vorn
