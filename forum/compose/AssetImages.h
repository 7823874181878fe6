#pragma once
// The pictures of a photo-library asset that the composers' rows, the photo
// editor and the picker show, decoded from the asset's file off the main loop
// and answered on it (null when the file cannot be read or decoded): a square
// thumbnail, the picture scaled to fit the screen's pixels, and the picture at
// full resolution. Each is upright, the asset's own orientation applied.
#include <functional>
#include <memory>

namespace platform {
class Image;
}
namespace platform::services {
struct PhotoAsset;
}

namespace vorn {

class AssetImages {
 public:
  using Answer = std::function<void(std::shared_ptr<platform::Image>)>;

  // The side of the square thumbnail, in points (at scale 2).
  static constexpr double kThumbnailSide = 75;

  AssetImages() = delete;
  static void thumbnail(const platform::services::PhotoAsset& asset, Answer answer);
  static void fullScreenImage(const platform::services::PhotoAsset& asset, Answer answer);
  static void fullResolutionImage(const platform::services::PhotoAsset& asset, Answer answer);

  // The same work done where it is called (the workers run these).
  static std::shared_ptr<platform::Image> decodeUpright(const platform::services::PhotoAsset& asset);
  static std::shared_ptr<platform::Image> squareThumbnail(const platform::Image& upright);
  static std::shared_ptr<platform::Image> fittedToScreen(const platform::Image& upright);
};

}  // namespace vorn
