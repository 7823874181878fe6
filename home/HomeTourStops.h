#pragma once
// The tour's stops at what the home screen opens, each reached as a finger
// would from home, in visiting order.
#include "core/TourStop.h"

namespace vorn {

void addHomeTourStops(TourStops& stops);

}  // namespace vorn
