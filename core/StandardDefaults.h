#pragma once
// The device's shared defaults, as the screens reach them.
#include "platform/foundation/UserDefaults.h"

namespace vorn {

inline platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

}  // namespace vorn
