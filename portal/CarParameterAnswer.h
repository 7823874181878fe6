#pragma once
// The parameter tables of the car pages. The comparison page asks
// "GetCarParameterListById.php" for one entry per model id of "carId" (ids
// joined with "_"), in the order asked; the model's parameter page asks
// "GetCarDetailById.php" for one model's table. Both answer one table a model:
// a model of the catalogue, of a hand-written series record or generated, the
// table made from its record (price, engine, gearbox, body, size and weight by
// level, fuel use, equipment by trim), the parameter page with the model's
// name first; a model outside the catalogue (of the demo series 3001, which
// the brand list does not hold, or of the series page an unknown series id
// answers with) the table of its file (cars/parameters/car-ID.json), with the
// name the file gives. An id that has neither never reaches them: the portal
// answers it as not there (portal/RecordServices.h). An empty "carId" answers
// an empty "parameters" list.
#include <functional>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"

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

PortalAnswer carParameterAnswer(const PortalRoutes& portal, const DemoCatalogue* catalogue,
                                const ReceivedRequest& request);
PortalAnswer carDetailAnswer(const PortalRoutes& portal, const DemoCatalogue* catalogue, const ReceivedRequest& request);

}  // namespace vorn::portal
