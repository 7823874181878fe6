// expect: fail. Uses std::deque, which it does not include, before it first
// includes the JSON library: compiled alone it fails, however many of its
// batch's files include <deque> before it.
#include <string>

inline std::deque<std::string> beforeQueue;

#include "platform/foundation/Value.h"
