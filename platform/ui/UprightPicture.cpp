#include "platform/ui/UprightPicture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {
namespace {

// Where each pixel of a picture made by turning, mirroring or cutting another
// comes from: pixel (x, y) of the new picture is pixel (cx + xx x + xy y,
// cy + yx x + yy y) of the old one.
struct PixelMap {
  long cx = 0, xx = 1, xy = 0;
  long cy = 0, yx = 0, yy = 1;

  // This map for a picture made from one that `inner` made: both in one.
  PixelMap then(const PixelMap& inner) const {
    return {inner.cx + inner.xx * cx + inner.xy * cy, inner.xx * xx + inner.xy * yx, inner.xx * xy + inner.xy * yy,
            inner.cy + inner.yx * cx + inner.yy * cy, inner.yx * xx + inner.yy * yx, inner.yx * xy + inner.yy * yy};
  }
};

// A picture of `width` x `height` pixels turned `turns` clockwise quarter turns.
PixelMap quarterTurnsOf(int turns, long width, long height) {
  switch (((turns % 4) + 4) % 4) {
    case 1: return {0, 0, 1, height - 1, -1, 0};
    case 2: return {width - 1, -1, 0, height - 1, 0, -1};
    case 3: return {width - 1, 0, -1, 0, 1, 0};
    default: return {};
  }
}

// A picture of `width` pixels across mirrored left to right.
PixelMap mirroredAcross(long width) { return {width - 1, -1, 0, 0, 0, 1}; }

// The stored pixels of a `width` x `height` picture shown in `orientation`,
// turned upright.
PixelMap uprightMapOf(ImageOrientation orientation, long width, long height) {
  switch (orientation) {
    case ImageOrientation::Up: return {};
    case ImageOrientation::Down: return quarterTurnsOf(2, width, height);
    case ImageOrientation::Left: return quarterTurnsOf(3, width, height);
    case ImageOrientation::Right: return quarterTurnsOf(1, width, height);
    case ImageOrientation::UpMirrored: return mirroredAcross(width);
    case ImageOrientation::DownMirrored: return mirroredAcross(width).then(quarterTurnsOf(2, width, height));
    case ImageOrientation::LeftMirrored: return mirroredAcross(height).then(quarterTurnsOf(3, width, height));
    case ImageOrientation::RightMirrored: return mirroredAcross(height).then(quarterTurnsOf(1, width, height));
  }
  return {};
}

// A `width` x `height` picture whose pixels come from `from` (`fromWidth`
// pixels a row) as `map` says. Square tiles keep both the rows read and the
// rows written in the cache when a turn reads the source down its columns;
// every pixel is written once, into memory never cleared first.
PixelBytes remappedPixels(const PixelBytes& from, long fromWidth, const PixelMap& map, long width, long height) {
  constexpr long kTile = 64;
  PixelBytes out;
  out.resize(std::size_t(width) * std::size_t(height) * 4);
  const std::uint8_t* source = from.data();
  std::uint8_t* target = out.data();
  const long step = map.xx + map.yx * fromWidth;  // source pixels from one new pixel to the next in a row
  for (long top = 0; top < height; top += kTile) {
    const long bottom = std::min(height, top + kTile);
    for (long left = 0; left < width; left += kTile) {
      const long right = std::min(width, left + kTile);
      for (long y = top; y < bottom; ++y) {
        long at = (map.cx + map.xx * left + map.xy * y) + (map.cy + map.yx * left + map.yy * y) * fromWidth;
        std::uint8_t* row = target + (std::size_t(y) * std::size_t(width) + std::size_t(left)) * 4;
        for (long x = left; x < right; ++x, at += step, row += 4) std::memcpy(row, source + std::size_t(at) * 4, 4);
      }
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<Image> uprightTurned(const Image& picture, ImageOrientation orientation, int turns,
                                     const std::optional<Rect>& pixelPart) {
  const long width = picture.pixelWidth(), height = picture.pixelHeight();
  const bool uprightSideways = orientation == ImageOrientation::Left || orientation == ImageOrientation::Right ||
                               orientation == ImageOrientation::LeftMirrored ||
                               orientation == ImageOrientation::RightMirrored;
  const long uprightWidth = uprightSideways ? height : width, uprightHeight = uprightSideways ? width : height;
  const bool turnedSideways = ((turns % 4) + 4) % 4 % 2 == 1;
  const long turnedWidth = turnedSideways ? uprightHeight : uprightWidth;
  const long turnedHeight = turnedSideways ? uprightWidth : uprightHeight;
  Rect part(0, 0, double(turnedWidth), double(turnedHeight));
  if (pixelPart) {
    part = pixelPart->integral().intersection(part);
    if (part.isEmpty()) return nullptr;
  }
  const PixelMap map = PixelMap{long(part.x()), 1, 0, long(part.y()), 0, 1}
                           .then(quarterTurnsOf(turns, uprightWidth, uprightHeight))
                           .then(uprightMapOf(orientation, width, height));
  const long w = long(part.width()), h = long(part.height());
  auto out = Image::create(int(w), int(h), picture.scale(), remappedPixels(picture.pixels(), width, map, w, h));
  out->setName(picture.name());
  return out;
}

}  // namespace platform
