// expect: pass. Includes what it uses, before and after the JSON library.
#include <map>
#include <string>

inline std::map<std::string, int> wholeCounts;

#include <deque>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

inline std::deque<platform::Value> wholeQueue{platform::dictionary()};
inline double wholeNow = platform::dateNow();
