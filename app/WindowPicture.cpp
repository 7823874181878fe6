#include "app/WindowPicture.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace vorn {
namespace {

pixman_format_code_t pixmanFormatOf(WindowPixelFormat format) {
  switch (format) {
    case WindowPixelFormat::Argb8888: return PIXMAN_a8r8g8b8;
    case WindowPixelFormat::Xbgr8888: return PIXMAN_x8b8g8r8;
    case WindowPixelFormat::Abgr8888: return PIXMAN_a8b8g8r8;
    case WindowPixelFormat::Xrgb8888: break;
  }
  return PIXMAN_x8r8g8b8;
}

struct PixmanImageRelease {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageRelease>;

// A picture the window's size goes pixel for pixel: each row of a rectangle
// copied, with red and blue traded where the window keeps them the other way
// round (a loop the compiler runs many pixels at a time, where pixman's
// general path converts every pixel through its own format).
void copyIntoWindow(const platform::render::Bitmap& picture, const std::vector<PixelRect>& rects,
                    const WindowPixels& window) {
  const bool sameOrder = window.format == WindowPixelFormat::Xbgr8888 || window.format == WindowPixelFormat::Abgr8888;
  for (const PixelRect& rect : rects) {
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const std::uint8_t* from = picture.data() + static_cast<std::ptrdiff_t>(y) * picture.stride() + 4 * rect.x;
      std::uint8_t* to = window.data + static_cast<std::ptrdiff_t>(y) * window.stride + 4 * rect.x;
      const std::size_t width = static_cast<std::size_t>(rect.width);
      if (sameOrder) {
        std::memcpy(to, from, width * 4);
        continue;
      }
      for (std::size_t x = 0; x < width; ++x) {
        std::uint32_t rgba;
        std::memcpy(&rgba, from + 4 * x, 4);
        const std::uint32_t bgra = (rgba & 0xFF00FF00u) | ((rgba & 0xFFu) << 16) | ((rgba >> 16) & 0xFFu);
        std::memcpy(to + 4 * x, &bgra, 4);
      }
    }
  }
}

}  // namespace

WindowFit WindowFit::of(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
  WindowFit fit;
  if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return fit;
  if (pictureWidth != windowWidth || pictureHeight != windowHeight)
    fit.scale = std::min(double(windowWidth) / pictureWidth, double(windowHeight) / pictureHeight);
  fit.left = (windowWidth - int(std::lround(pictureWidth * fit.scale))) / 2;
  fit.top = (windowHeight - int(std::lround(pictureHeight * fit.scale))) / 2;
  return fit;
}

std::vector<PixelRect> drawIntoWindow(const platform::render::Bitmap& picture, const std::vector<PixelRect>& parts,
                                      const WindowPixels& window) {
  std::vector<PixelRect> drawn;
  if (!window.data || window.width <= 0 || window.height <= 0) return drawn;
  const WindowFit fit = WindowFit::of(picture.width(), picture.height(), window.width, window.height);
  if (parts.empty()) {
    drawn.push_back({0, 0, window.width, window.height});
  } else {
    // A picture pixel reaches the window pixels its bilinear neighbours fall
    // on: a window pixel more either side of its own covers them.
    for (const PixelRect& part : parts) {
      if (part.isEmpty()) continue;
      const int left = std::max(0, int(std::floor(fit.left + (part.x - 1) * fit.scale)));
      const int top = std::max(0, int(std::floor(fit.top + (part.y - 1) * fit.scale)));
      const int right = std::min(window.width, int(std::ceil(fit.left + (part.x + part.width + 1) * fit.scale)));
      const int bottom = std::min(window.height, int(std::ceil(fit.top + (part.y + part.height + 1) * fit.scale)));
      if (right > left && bottom > top) drawn.push_back({left, top, right - left, bottom - top});
    }
    if (drawn.empty()) return drawn;
  }
  if (picture.width() == window.width && picture.height() == window.height) {
    copyIntoWindow(picture, drawn, window);
    return drawn;
  }
  // The picture's bytes are R, G, B, A in memory: pixman's a8b8g8r8 on a
  // little-endian machine. Pixman reads it in place and never writes it.
  PixmanImage source(pixman_image_create_bits(
      PIXMAN_a8b8g8r8, picture.width(), picture.height(),
      reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(picture.data())), picture.stride()));
  PixmanImage target(pixman_image_create_bits(pixmanFormatOf(window.format), window.width, window.height,
                                              reinterpret_cast<std::uint32_t*>(window.data), window.stride));
  if (!source || !target) return {};
  if (fit.scale != 1) {
    pixman_transform_t shrink;
    pixman_transform_init_scale(&shrink, pixman_double_to_fixed(1 / fit.scale), pixman_double_to_fixed(1 / fit.scale));
    pixman_image_set_transform(source.get(), &shrink);
    pixman_image_set_filter(source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
  }
  // Outside the picture the source is transparent: the window is black there.
  for (const PixelRect& rect : drawn)
    pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(), rect.x - fit.left, rect.y - fit.top,
                             0, 0, rect.x, rect.y, rect.width, rect.height);
  return drawn;
}

}  // namespace vorn
