#pragma once
// The tour's stops at the screens of this folder, in visiting order.
#include "core/TourStop.h"

namespace vorn {

// The demo portal's board of several pages.
inline constexpr char kTourBoardId[] = "12";
inline constexpr char kTourBoardName[] = "奥迪A4L论坛";
// The demo portal's member whose centre the tour visits.
inline constexpr char kTourMemberId[] = "20002";

void addBoardTourStops(TourStops& stops);

}  // namespace vorn
