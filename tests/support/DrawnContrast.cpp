/*
 * Draws the screen twice, with the view and with it hidden, and compares the two bitmaps pixel by
 * pixel. A pixel the view left alone gives 1, so the largest ratio comes from its strokes.
 */
#include "support/DrawnContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render/Contrast.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewVisibility.h"

namespace vorn::test {

double drawnContrast(platform::View& view) {
  const platform::Rect part = platform::ViewVisibility::ofScreen().visiblePart(view);
  const double scale = platform::Screen::mainScreen().scale();
  const platform::render::Bitmap shown = platform::render::renderScreen();
  const bool wasHidden = view.isHidden();
  view.setHidden(true);
  const platform::render::Bitmap without = platform::render::renderScreen();
  view.setHidden(wasHidden);
  // Points become pixels, rounded outward so partly covered edges count: at scale 2, 10.3 to 20.2
  // covers pixels 20 to 40.
  const int x0 = std::max(0, int(std::floor(part.minX() * scale))), y0 = std::max(0, int(std::floor(part.minY() * scale)));
  const int x1 = std::min(shown.width(), int(std::ceil(part.maxX() * scale)));
  const int y1 = std::min(shown.height(), int(std::ceil(part.maxY() * scale)));
  double best = 1;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      best = std::max(best, platform::render::contrastRatio(shown.pixel(x, y), without.pixel(x, y)));
    }
  return best;
}

}  // namespace vorn::test
