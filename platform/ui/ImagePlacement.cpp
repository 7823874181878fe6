/*
 * Works out where a picture lands inside a view's bounds. Filling and scaling modes return early
 * from the first switch; the others keep the picture's own size and only choose its origin.
 */
#include "platform/ui/ImagePlacement.h"

#include <algorithm>

namespace platform {

Rect imageRectForContentMode(ContentMode mode, Size size, const Rect& b) {
  double w = size.width, h = size.height;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // Guards the divisions below: a picture without area takes the whole bounds.
      if (!(w > 0) || !(h > 0)) return b;
      double sx = b.width() / w, sy = b.height() / h;
      // A 100x50 picture in 200x200 bounds gives ratios 2 and 4: fit uses 2 (200x100), fill uses 4
      // (400x200, overhanging both sides).
      double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      return {b.midX() - w * s / 2, b.midY() - h * s / 2, w * s, h * s};
    }
    default: break;
  }
  // Starts centred; an edge mode then replaces one coordinate, a corner mode both.
  double x = b.midX() - w / 2, y = b.midY() - h / 2;
  switch (mode) {
    case ContentMode::Top: y = b.y(); break;
    case ContentMode::Bottom: y = b.maxY() - h; break;
    case ContentMode::Left: x = b.x(); break;
    case ContentMode::Right: x = b.maxX() - w; break;
    case ContentMode::TopLeft: x = b.x(); y = b.y(); break;
    case ContentMode::TopRight: x = b.maxX() - w; y = b.y(); break;
    case ContentMode::BottomLeft: x = b.x(); y = b.maxY() - h; break;
    case ContentMode::BottomRight: x = b.maxX() - w; y = b.maxY() - h; break;
    default: break;  // centre
  }
  return {x, y, w, h};
}

}  // namespace platform
