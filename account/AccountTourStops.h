#pragma once
// The tour's stops at the screens of this folder, in visiting order.
#include "core/TourStop.h"

namespace vorn {

// Script lines that open the settings from home and scroll their list down, so
// that the rows below the fold (recommend, about) can be tapped.
inline constexpr char kOpenSettingsScrolled[] = "tap @25,25\nwait 2\ndrag @160,450 0 -300 1.0\nwait 2\n";

void addAccountTourStops(TourStops& stops);

}  // namespace vorn
