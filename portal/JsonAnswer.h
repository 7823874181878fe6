#pragma once
// The answer of a portal handler that returns a JSON document.
#include "platform/foundation/Value.h"
#include "portal/PortalRequest.h"

namespace vorn::portal {

// `value` as JSON, with `status` (200 unless given).
PortalAnswer jsonAnswer(const platform::Value& value, int status = 200);

}  // namespace vorn::portal
