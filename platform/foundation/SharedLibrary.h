#pragma once
// Libraries loaded while the program runs (dlopen), for the few the client
// takes only when it needs them: their entry points are looked up by name into
// a table of the library's own function types.
#include <dlfcn.h>

#include <initializer_list>
#include <string>

namespace platform {

// Opens the first of `names` the dynamic loader finds, kept for the rest of the
// process. nullptr when none is found, with the loader's reason in `why`.
void* openFirstLibrary(std::initializer_list<const char*> names, std::string& why);

// Sets `slot` to the entry point `name` of `handle`; false when it has none.
template <typename F>
bool findEntryPoint(void* handle, F& slot, const char* name) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  return slot != nullptr;
}

}  // namespace platform
