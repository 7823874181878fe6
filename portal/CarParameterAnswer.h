#pragma once
// The parameter tables of the car pages. The comparison page asks
// "GetCarParameterListById.php" for one entry per model id of "carId" (ids
// joined with "_"), in the order asked; the model's parameter page asks
// "GetCarDetailById.php" for one model's table. A model of a hand-written
// series record answers its fixture (cars/parameters/car-ID.json,
// cars/model-detail-ID.json); a model of the catalogue the table made from its
// own record (price, engine, gearbox, body, size and weight by level, fuel use,
// equipment by trim), so its pages and the comparison say the same of it. An id
// the catalogue does not hold gets the common table with that id as its "mid";
// an empty "carId" answers an empty "parameters" list.
#include <functional>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"

namespace vorn::portal {

class DemoCatalogue;
struct DemoModel;
struct DemoSeries;

inline constexpr char kCarParameterListPath[] = "/interface/vorn/GetCarParameterListById.php";
inline constexpr char kCarDetailPath[] = "/interface/vorn/GetCarDetailById.php";

// The catalogue the handlers read, or null while the portal has none.
using CatalogueSource = std::function<const DemoCatalogue*()>;

// The groups of one model's table: [{"typename", "result": [{"langname", "value"}]}].
platform::Value parameterGroups(const DemoModel& model, const DemoSeries& series);

PortalAnswer carParameterAnswer(const DemoPortal& portal, const DemoCatalogue* catalogue,
                                const ReceivedRequest& request);
PortalAnswer carDetailAnswer(const DemoPortal& portal, const DemoCatalogue* catalogue, const ReceivedRequest& request);

}  // namespace vorn::portal
