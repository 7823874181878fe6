/*
 * Reads and moves the edges of a view's frame, and draws a view into an RGBA picture. The getters
 * narrow the frame's doubles to float, and each setter reads the frame, changes one value and
 * writes it back. The shorter screenshot calls pass zeros to the three-argument
 * screenshotWithOffset, which renders the view once and copies the pixels, shifted, into a
 * transparent buffer.
 */
#include "ui/ViewScreenshot.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace vorn {

using platform::Rect;

float top(const platform::View& view) { return static_cast<float>(view.frame().y()); }
float bottom(const platform::View& view) { return static_cast<float>(view.frame().y() + view.frame().height()); }
float left(const platform::View& view) { return static_cast<float>(view.frame().x()); }
float right(const platform::View& view) { return static_cast<float>(view.frame().x() + view.frame().width()); }
float width(const platform::View& view) { return static_cast<float>(view.frame().width()); }
float height(const platform::View& view) { return static_cast<float>(view.frame().height()); }

void setTop(platform::View& view, float value) {
  const Rect f = view.frame();
  view.setFrame(Rect(f.x(), value, f.width(), f.height()));
}

// The height is kept, so the origin is worked out from it: with a height of 40, a bottom of 100
// puts y at 60.
void setBottom(platform::View& view, float value) {
  const Rect f = view.frame();
  view.setFrame(Rect(f.x(), value - f.height(), f.width(), f.height()));
}

void setLeft(platform::View& view, float value) {
  const Rect f = view.frame();
  view.setFrame(Rect(value, f.y(), f.width(), f.height()));
}

void setRight(platform::View& view, float value) {
  const Rect f = view.frame();
  view.setFrame(Rect(value - f.width(), f.y(), f.width(), f.height()));
}

void setWidth(platform::View& view, float value) {
  const Rect f = view.frame();
  view.setFrame(Rect(f.x(), f.y(), value, f.height()));
}

void setHeight(platform::View& view, float value) {
  const Rect f = view.frame();
  view.setFrame(Rect(f.x(), f.y(), f.width(), value));
}

std::shared_ptr<platform::Image> screenshot(const platform::View& view) { return screenshotWithOffset(view, 0, 0); }

std::shared_ptr<platform::Image> screenshotWithOffset(const platform::View& view, float offset) {
  return screenshotWithOffset(view, offset, 0);
}

std::shared_ptr<platform::Image> screenshotWithOffset(const platform::View& view, float offset, float extraY) {
  const double scale = platform::Screen::mainScreen().scale();
  const Rect frame = view.frame();
  // Rounding up keeps a partly covered last pixel: 10.3 points at scale 2 give 20.6, so 21 pixels.
  // A negative size counts as 0, which matters below, where a negative extraY can take more than
  // the frame's height away.
  const int width = static_cast<int>(std::ceil(std::fmax(0.0, frame.width()) * scale));
  const int height = static_cast<int>(std::ceil(std::fmax(0.0, frame.height() + 2.0 * extraY) * scale));
  // Zero bytes are transparent pixels, so whatever the copy below skips stays clear. The cast
  // comes first so that the product is computed in size_t and not in int.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);

  platform::render::RenderOptions options;
  options.scale = scale;
  const platform::render::Bitmap drawn = platform::render::renderView(view, options);
  // The drawing is the view's bounds, placed where they lie in its own content
  // coordinates: a scroll view's visible part lies at its content offset.
  const Rect bounds = view.bounds();
  // The number of pixel rows the drawing moves down. For a list scrolled to 100, with offset -100,
  // extraY 20 and scale 2, it is (-100 + 20 + 100) x 2 = 40: the visible part starts 40 rows down,
  // and the picture's 80 extra rows leave 40 clear above and 40 below.
  const int shift = static_cast<int>(std::lround((static_cast<double>(offset) + extraY + bounds.y()) * scale));
  const int shiftX = static_cast<int>(std::lround(bounds.x() * scale));
  for (int y = 0; y < height; ++y) {
    // The loop walks the picture and looks back into the drawing, so pixels shifted outside the
    // picture are never written and rows without a source are passed over.
    const int source = y - shift;
    if (source < 0 || source >= drawn.height()) continue;
    for (int x = 0; x < width; ++x) {
      const int sourceX = x - shiftX;
      if (sourceX < 0 || sourceX >= drawn.width()) continue;
      // The drawing packs a pixel as 0xAARRGGBB, while the picture takes the bytes in the order R,
      // G, B, A.
      const std::uint32_t argb = drawn.pixel(sourceX, source);
      std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      out[0] = (argb >> 16) & 0xFF;
      out[1] = (argb >> 8) & 0xFF;
      out[2] = argb & 0xFF;
      out[3] = (argb >> 24) & 0xFF;
    }
  }
  return platform::Image::create(width, height, scale, std::move(rgba));
}

}  // namespace vorn
