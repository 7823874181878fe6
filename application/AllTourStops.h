#pragma once
// Every stop of the tour, in visiting order: each folder's own stops, and the
// in-app web page and the picture-set browser that the application opens.
#include <optional>
#include <string_view>

#include "core/TourStop.h"

namespace vorn {

TourStops allTourStops();
// The stop whose picture is named `picture` ("new-thread"), if there is one.
std::optional<TourStop> tourStopNamed(std::string_view picture);

}  // namespace vorn
