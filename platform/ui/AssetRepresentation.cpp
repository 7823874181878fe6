/*
 * Decodes a photo item's bytes, turns the picture upright and shrinks it to fit the screen.
 */
#include "platform/ui/AssetRepresentation.h"

#include <algorithm>
#include <cmath>

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Image.h"

namespace platform {

std::shared_ptr<Image> AssetRepresentation::fullScreenImage(const services::PhotoAsset& asset, Size screenPixels) {
  const auto bytes = asset.readBytes();
  if (!bytes) return nullptr;
  auto decoded = Image::imageWithData(std::string(bytes->begin(), bytes->end()), 1);
  if (!decoded) return nullptr;
  auto upright = decoded->withOrientation(static_cast<ImageOrientation>(asset.orientation))->normalized();
  // Measured after turning, so wide or tall is judged as the viewer sees it.
  const double width = upright->pixelWidth();
  const double height = upright->pixelHeight();
  const double shortSide = std::min(screenPixels.width, screenPixels.height);
  const double longSide = std::max(screenPixels.width, screenPixels.height);
  const bool wide = width > height;
  const double fitWidth = wide ? longSide : shortSide;
  const double fitHeight = wide ? shortSide : longSide;
  // A 3264 by 2448 picture on a 640 by 1136 screen fits into 1136 by 640: the smaller ratio, 640 /
  // 2448, gives 853 by 640. The 1.0 prevents enlarging.
  const double factor = std::min({1.0, fitWidth / width, fitHeight / height});
  if (factor >= 1.0) return upright;
  // A very thin picture keeps at least one pixel each way.
  return upright->resized({std::max(1.0, std::round(width * factor)), std::max(1.0, std::round(height * factor))});
}

}  // namespace platform
