#pragma once
// The screen's picture in the desktop window's own pixels: scaled to fit the
// window with its shape kept (pixman's bilinear filter; whole pixels for a
// picture the window's size), centred, black around it. Each window pixel is
// worked out from the picture alone, so drawing again just the window pixels
// over the parts of the picture that changed leaves the window as drawing it
// whole would: a frame that moves a badge sends the display the badge's
// rectangle, not the window.
#include <cstdint>
#include <vector>

#include "platform/render/Bitmap.h"

namespace vorn {

// A rectangle of whole pixels.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// How the window's pixels lie in memory: 32 bits a pixel, named as a 32-bit
// word from its high byte (Xrgb8888 is B, G, R, unused on a little-endian
// machine, as an X display of depth 24 has them).
enum class WindowPixelFormat { Xrgb8888, Argb8888, Xbgr8888, Abgr8888 };

struct WindowPixels {
  std::uint8_t* data = nullptr;
  int width = 0, height = 0;
  int stride = 0;  // bytes a row
  WindowPixelFormat format = WindowPixelFormat::Xrgb8888;
};

// Where a picture of `pictureWidth` x `pictureHeight` pixels shows in a window
// of `windowWidth` x `windowHeight`: the window pixels a picture pixel takes,
// and the window pixel its top-left corner falls on.
struct WindowFit {
  double scale = 1;
  int left = 0, top = 0;
  static WindowFit of(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);
  // The picture's pixel position under a window pixel position.
  double pictureX(double windowX) const { return (windowX - left) / scale; }
  double pictureY(double windowY) const { return (windowY - top) / scale; }
};

// Draws into `window` the pixels that show `parts` of `picture` (its own pixel
// rectangles), or the whole window when `parts` is empty, and gives back the
// window rectangles drawn (to be shown on the display).
std::vector<PixelRect> drawIntoWindow(const platform::render::Bitmap& picture, const std::vector<PixelRect>& parts,
                                      const WindowPixels& window);

}  // namespace vorn
