#pragma once
// What each record of the preferences holds, as the store that keeps it says:
// what damaged preferences still hold is taken back only where it reads so.
#include <string_view>

#include "platform/foundation/StoredKind.h"

namespace vorn {

// A setting no store describes is taken as it reads.
const platform::StoredKind* kindOfPreference(std::string_view key);

}  // namespace vorn
