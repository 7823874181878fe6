// expect: fail. Uses std::map, which it does not include, before it first
// includes the JSON library (which brings <map>): compiled alone it fails,
// even though a check reading the library first would pass it.
#include <string>

inline std::map<std::string, int> beforeCounts;

#include "platform/foundation/Value.h"
