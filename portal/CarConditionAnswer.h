#pragma once
// Choosing cars by conditions ("GetCarByCondition.php"): the catalogue's series
// on sale that meet every condition group sent, each with its models that meet
// them, 20 series a page by "offset" ("limit" a page). A group ("price",
// "level", "displacement", "transmition", "frame") holds codes joined by "_"
// and is met by meeting any one of them; an empty group asks nothing; a code
// the board does not send is met by nothing.
//   price: 1 up to 5万, 2 5-8万, 3 8-12万, 4 12-18万, 5 18-25万, 6 25-35万,
//          7 35-50万, 8 50-70万, 9 above 70万 (the model's guide price);
//   level: 1 微型车, 2 小型车, 3 紧凑型车, 4 中型车, 5 中大型车, 6 豪华车,
//          7 any SUV, 8 MPV and vans, 9 跑车;
//   displacement: 1 below 1.0L, 2 1.0-1.4L, 3 1.4-1.6L, 4 1.6-2.0L,
//          5 2.0-2.5L, 6 above 2.5L (an electric car has none);
//   transmition: 1 manual, 2 automatic;  frame: 4 hatchback (两厢), 3 saloon (三厢).
#include "portal/CarParameterAnswer.h"

namespace vorn::portal {

inline constexpr char kCarByConditionPath[] = "/interface/vorn/GetCarByCondition.php";

PortalAnswer carConditionAnswer(const PortalRoutes& portal, const DemoCatalogue* catalogue, const ReceivedRequest& request);

}  // namespace vorn::portal
