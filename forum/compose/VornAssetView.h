#pragma once
// One tile of the picker's grid, 77 points square: an item's thumbnail, the
// duration strip for a video, and the selection overlay on top. The tile
// decides nothing: it passes the overlay's question and report on to its row.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "forum/compose/VornTapAssetView.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/View.h"

namespace platform {
class ImageView;
}

namespace vorn {

class VornVideoTitleView;

inline constexpr double kAssetTileSide = 77;

// Which items may be chosen; an empty filter admits every item.
using AssetSelectionFilter = std::function<bool(const platform::services::PhotoAsset&)>;

class VornAssetViewDelegate {
 public:
  virtual ~VornAssetViewDelegate() = default;
  virtual bool shouldSelectAsset(const platform::services::PhotoAsset& asset) {
    (void)asset;
    return true;
  }
  virtual void tapSelectHandle(bool selected, const platform::services::PhotoAsset& asset) {
    (void)selected;
    (void)asset;
  }
};

class VornAssetView : public platform::View, public VornTapAssetViewDelegate {
 public:
  explicit VornAssetView(const platform::Rect& frame);
  static std::shared_ptr<VornAssetView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "VornAssetView"; }

  void setDelegate(std::weak_ptr<VornAssetViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Shows the item: its thumbnail, its length when it is a video, the veil
  // when the filter refuses it, and the selection.
  void bind(const platform::services::PhotoAsset& asset, const AssetSelectionFilter& selectionFilter, bool isSeleced);

  bool shouldSelect() override;
  void touchSelect(bool selected) override;

  const platform::services::PhotoAsset& asset() const { return asset_; }
  const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<VornVideoTitleView>& videoTitle() const { return videoTitle_; }
  const std::shared_ptr<VornTapAssetView>& tapAssetView() const { return tapAssetView_; }

 private:
  void build();

  std::weak_ptr<VornAssetViewDelegate> delegate_;
  platform::services::PhotoAsset asset_;
  // Counts bindings: a thumbnail answers only the binding that asked for it.
  std::uint64_t binding_ = 0;
  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<VornVideoTitleView> videoTitle_;
  std::shared_ptr<VornTapAssetView> tapAssetView_;
};

}  // namespace vorn
