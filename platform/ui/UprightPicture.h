#pragma once
// A picture turned upright, turned further and cut, in one pass: every pixel
// of the result is read once from where the orientation, the turns and the cut
// put it, with no whole picture made between the steps. A camera photo's 32 MB
// is then read once and only the part kept is written (the photo editor's
// output, the preview's upright redraw).
#include <memory>
#include <optional>

#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"

namespace platform {

// `picture`'s stored pixels as shown in `orientation`, turned upright, then
// turned `turns` clockwise quarter turns and cut to `pixelPart` (pixels of the
// turned picture, clipped to it; the whole picture without one), at the
// picture's scale and under its name: what normalized(), rotatedQuarterTurns()
// and a cut make one after another. Null when the part lies outside the picture.
std::shared_ptr<Image> uprightTurned(const Image& picture, ImageOrientation orientation, int turns,
                                     const std::optional<Rect>& pixelPart = std::nullopt);
// The same in the picture's own orientation.
inline std::shared_ptr<Image> uprightTurned(const Image& picture, int turns,
                                            const std::optional<Rect>& pixelPart = std::nullopt) {
  return uprightTurned(picture, picture.imageOrientation(), turns, pixelPart);
}

}  // namespace platform
