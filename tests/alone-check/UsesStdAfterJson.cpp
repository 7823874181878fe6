// expect: fail. Uses std::deque, which neither it nor the JSON library includes.
#include "platform/foundation/Value.h"

inline std::deque<platform::Value> afterQueue;
