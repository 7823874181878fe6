#pragma once
// A chosen photo in the picker's bottom bar: its thumbnail with a delete badge
// at the top-left corner. A tap anywhere on it asks the grid controller to
// take the photo out of the selection.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/View.h"

namespace platform {
class ImageView;
}

namespace vorn {

class ThumbButton;
class VornThumbnailView;

inline constexpr char kAssetDeleteBadgeImage[] = "AssetPicker_Delete";

class VornThumbnailViewDelegate {
 public:
  virtual ~VornThumbnailViewDelegate() = default;
  virtual void didTapDeleteButton(VornThumbnailView& view, const platform::services::PhotoAsset& asset) {
    (void)view;
    (void)asset;
  }
};

class VornThumbnailView : public platform::View {
 public:
  explicit VornThumbnailView(const platform::Rect& frame);
  // A bare view.
  static std::shared_ptr<VornThumbnailView> initWithFrame(const platform::Rect& frame);
  static std::shared_ptr<VornThumbnailView> initWithAsset(const platform::services::PhotoAsset& asset,
                                                          const platform::Rect& frame);
  std::string className() const override { return "VornThumbnailView"; }

  const platform::services::PhotoAsset& asset() const { return asset_; }
  // Another photo, and its picture.
  void setAsset(const platform::services::PhotoAsset& asset);
  void setDelegate(std::weak_ptr<VornThumbnailViewDelegate> delegate) { delegate_ = std::move(delegate); }
  void didClickDelButton();

  const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ThumbButton>& delButton() const { return delButton_; }

 private:
  void build();
  void loadPicture();

  platform::services::PhotoAsset asset_;
  std::uint64_t loading_ = 0;
  std::weak_ptr<VornThumbnailViewDelegate> delegate_;
  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<ThumbButton> delButton_;
};

}  // namespace vorn
