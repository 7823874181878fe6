#pragma once
// The phone's screen as a person holding the device sees it. The windows keep
// their portrait coordinates whatever the device does (a screen that turns is
// turned inside them), so the picture of a turned device is the portrait
// picture turned the other way: a quarter counter-clockwise for landscape
// left, a quarter clockwise for landscape right, half a turn upside down. The
// desktop window and the script's screenshots show it so, and a pointer on the
// shown picture is taken back to the screen's own coordinates.
#include "platform/render/Bitmap.h"
#include "platform/ui/Device.h"
#include "platform/ui/Geometry.h"

namespace vorn {

// Quarter turns counter-clockwise the picture is shown turned by (0 to 3).
int shownQuarterTurns(platform::DeviceOrientation orientation);

// The size of the shown picture for a screen of `screen` (its sides swapped
// in landscape).
platform::Size shownSize(platform::Size screen, platform::DeviceOrientation orientation);

// The picture as shown; the same picture when the device is upright. A
// picture handed over is shown without a copy when upright (a screen's picture
// is megabytes).
platform::render::Bitmap shownPicture(const platform::render::Bitmap& picture,
                                      platform::DeviceOrientation orientation);
platform::render::Bitmap shownPicture(platform::render::Bitmap&& picture, platform::DeviceOrientation orientation);

// The screen point (portrait coordinates) under a point of the shown picture
// of a screen of `screen` points; both in points.
platform::Point screenPointOfShown(platform::Point shown, platform::Size screen,
                                   platform::DeviceOrientation orientation);

// The device turned a quarter counter-clockwise (`counterClockwise`) or
// clockwise from `orientation`, as the phone's sensor reports it; lying flat
// or unknown counts as upright.
platform::DeviceOrientation quarterTurnOf(platform::DeviceOrientation orientation, bool counterClockwise);

}  // namespace vorn
