#include "forum/compose/OrientedImage.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Image.h"

namespace vorn {
namespace {

// Clockwise quarter turns of the pixels for each code.
int quarterTurnsFor(std::int32_t rotation) {
  switch (static_cast<platform::ImageOrientation>(rotation)) {
    case platform::ImageOrientation::Down:
      return 2;
    case platform::ImageOrientation::Left:
      return 3;
    case platform::ImageOrientation::Right:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

std::shared_ptr<platform::Image> OrientedImage::image(const platform::Image& picture, std::int32_t rotation) {
  // The bitmap as stored, at scale 1: the picture's own orientation plays no part.
  auto bitmap = platform::Image::create(picture.pixelWidth(), picture.pixelHeight(), 1, picture.pixels());
  if (picture.scale() != 1) {
    const double width = std::max(1.0, std::round(picture.pixelWidth() / picture.scale()));
    const double height = std::max(1.0, std::round(picture.pixelHeight() / picture.scale()));
    bitmap = bitmap->resized({width, height});
  }
  const int turns = quarterTurnsFor(rotation);
  return turns == 0 ? bitmap : bitmap->rotatedQuarterTurns(turns);
}

}  // namespace vorn
