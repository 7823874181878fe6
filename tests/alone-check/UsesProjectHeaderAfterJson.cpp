// expect: fail. Calls platform::dateNow without including its header.
#include "platform/foundation/Value.h"

inline double projectNow = platform::dateNow();
