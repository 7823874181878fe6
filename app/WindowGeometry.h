#pragma once
// Where the desktop window stands and how large it is. The phone screen's
// picture is shown at the largest scale, up to the one the person last had (2
// pixels a point at first), at which the window and the window manager's
// frame around it fit the display's usable area (less its panels and docks);
// the window is the picture's exact size, so no row of what lies under the
// window nor of the letterbox shows; and it stands inside that area. Each
// orientation's window is worked out afresh from the scale, never from the
// window it had: a turn and back gives the window the size it opened with.
#include "app/WindowPicture.h"
#include "platform/ui/Geometry.h"

namespace vorn {

inline constexpr double kPreferredWindowScale = 2;
inline constexpr double kSmallestWindowScale = 0.5;

// Room the window manager's title bar and borders take around the window's
// inside (pixels).
struct WindowFrameRoom {
  static constexpr int kLeft = 8, kTop = 40, kRight = 8, kBottom = 8;
};

// Window pixels a point for a phone screen of `screenWidth` x `screenHeight`
// points on a display whose usable area is `displayWidth` x `displayHeight`
// pixels, with room left for the window's frame: 2 where the screen fits at
// 2, else the largest scale that fits (1, or a fraction, to a hundredth),
// never below a half.
double windowScaleFor(double displayWidth, double displayHeight, double screenWidth, double screenHeight);

struct WindowGeometry {
  double scale = kPreferredWindowScale;  // pixels a point of the picture
  PixelRect frame;                       // the window's inside, in desktop pixels
};

// The window for a picture of `shownPoints` (the screen as the device is
// held) on a display whose usable area is `usable`, at most at `wantedScale`:
// centred where the window `before` was (a turn turns the window about its
// centre), else in the usable area, and moved into it where it would stick
// out. A centre is a whole pixel, the window's first one plus half its size
// rounded down, so that a turn and back also puts the window where it was.
WindowGeometry windowGeometryFor(const PixelRect& usable, platform::Size shownPoints, double wantedScale);
WindowGeometry windowGeometryFor(const PixelRect& usable, platform::Size shownPoints, double wantedScale,
                                 const PixelRect& before);

}  // namespace vorn
