// expect: pass. Uses std::map after the JSON library, which brings <map>:
// compiled alone it passes, and so must the check.
#include "platform/foundation/Value.h"

inline std::map<int, platform::Value> broughtValues;
