#pragma once
// The pictures the photo library hands out for one of its items, decoded.
#include <memory>

#include "platform/ui/Geometry.h"

namespace platform {

class Image;
namespace services {
struct PhotoAsset;
}

class AssetRepresentation {
 public:
  AssetRepresentation() = delete;

  // The item as a person sees it on the full screen: turned upright by the
  // orientation it was saved with, and made smaller, keeping its proportions,
  // until it fits the screen of `screenPixels` (a portrait size) held the way
  // the picture is (upright for a tall picture, on its side for a wide one);
  // never made larger. Scale 1. Null when the file cannot be read or decoded.
  // Safe on any thread.
  static std::shared_ptr<Image> fullScreenImage(const services::PhotoAsset& asset, Size screenPixels);
};

}  // namespace platform
