#include "support/DrawnContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewVisibility.h"

namespace vorn::test {
namespace {

double relativeLuminance(std::uint32_t pixel) {
  auto linear = [](std::uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear((pixel >> 16) & 0xff) + 0.7152 * linear((pixel >> 8) & 0xff) + 0.0722 * linear(pixel & 0xff);
}

}  // namespace

double drawnContrast(platform::View& view) {
  const platform::Rect part = platform::ViewVisibility::ofScreen().visiblePart(view);
  const double scale = platform::Screen::mainScreen().scale();
  const platform::render::Bitmap shown = platform::render::renderScreen();
  const bool wasHidden = view.isHidden();
  view.setHidden(true);
  const platform::render::Bitmap without = platform::render::renderScreen();
  view.setHidden(wasHidden);
  const int x0 = std::max(0, int(std::floor(part.minX() * scale))), y0 = std::max(0, int(std::floor(part.minY() * scale)));
  const int x1 = std::min(shown.width(), int(std::ceil(part.maxX() * scale)));
  const int y1 = std::min(shown.height(), int(std::ceil(part.maxY() * scale)));
  double best = 1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const double a = relativeLuminance(shown.pixel(x, y)), b = relativeLuminance(without.pixel(x, y));
      best = std::max(best, (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05));
    }
  return best;
}

}  // namespace vorn::test
