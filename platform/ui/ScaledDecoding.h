#pragma once
// Pictures decoded for the size they are shown at: a JPEG decodes at the
// smallest eighth of its size that still covers that size in both directions
// (libjpeg's scaled decoding, which skips the work for the pixels it leaves
// out) and keeps its size in points (its scale grows as its pixels shrink). A
// PNG, and a JPEG no larger than that, decode whole.
#include <memory>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

class Image;
class ImageView;

// As Image::imageWithData, for a picture shown no larger than `shownPixels`
// (device pixels); an empty size decodes whole.
std::shared_ptr<Image> imageWithDataShownAt(const std::string& bytes, double scale, Size shownPixels);

// The device pixels a picture fills in `view` as it is now (its bounds at the
// screen's scale) when its content mode scales the picture to its bounds; an
// empty size (decode whole) for modes that show the picture at its own size
// and for a view not laid out yet.
Size shownPixelsIn(const ImageView& view);

}  // namespace platform
