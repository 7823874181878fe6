#pragma once
// The city look-up of a position ("GetCityByGPS.php" with "latitude" and
// "longitude"): the demo city nearest to it, or the look-up's "unknown"
// answer ("status" "0", no city) for a position far from every demo city or
// one that is not a position.
#include "portal/CarParameterAnswer.h"

namespace vorn::portal {

inline constexpr char kCityByGpsPath[] = "/interface/gcp/GetCityByGPS.php";
// How near a demo city a position must lie to be in it.
inline constexpr double kCityReachKilometres = 400;

PortalAnswer cityLookupAnswer(const DemoCatalogue* catalogue, const ReceivedRequest& request);

}  // namespace vorn::portal
