/*
 * Tries library names in order and keeps the first that loads; on failure `why` describes the last
 * attempt.
 */
#include "platform/foundation/SharedLibrary.h"

namespace platform {

void* openFirstLibrary(std::initializer_list<const char*> names, std::string& why) {
  for (const char* name : names)
    if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) return handle;
  const char* error = dlerror();
  why = error ? error : "not found";
  return nullptr;
}

}  // namespace platform
