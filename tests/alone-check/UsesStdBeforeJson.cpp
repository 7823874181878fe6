// expect: fail. Uses std::map, which it does not include, before it first
// includes the JSON library (which brings <map>): compiled alone it fails,
// however many of its batch's files include <map> before it.
#include <string>

inline std::map<std::string, int> beforeCounts;

#include "platform/foundation/Value.h"
