#include "core/ThumbImage.h"

#include "platform/ui/Image.h"

namespace vorn {

std::shared_ptr<platform::Image> thumbImage(const platform::Image& image) {
  // The stretch works on what is seen, the upright pixels, read in place: the
  // side in points at the picture's own scale is the side in pixels, and the
  // thumbnail then takes scale 1. (Two copies of the picture first cost a
  // share to WeChat most of its time on the main loop.)
  const double side = kThumbImageSide / (image.scale() > 0 ? image.scale() : 1);
  return image.resized({side, side})->withScale(1);
}

}  // namespace vorn
