#pragma once
// The parameter tables the comparison page asks for: one entry per model id of
// "carId" (ids joined with "_"), in the order asked, each from its model's
// fixture under cars/parameters/, and an id the catalogue does not hold from
// the common table with that id as its "mid". An empty "carId" answers an empty
// "parameters" list.
#include "portal/DemoPortal.h"

namespace vorn::portal {

inline constexpr char kCarParameterListPath[] = "/interface/vorn/GetCarParameterListById.php";

PortalAnswer carParameterAnswer(const DemoPortal& portal, const ReceivedRequest& request);

}  // namespace vorn::portal
