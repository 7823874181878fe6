#include "platform/ui/MissingPictures.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

struct State {
  std::mutex mutex;
  std::vector<std::string> names;
  MissingPictureListener listener;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void reportMissingPicture(const std::string& name) {
  MissingPictureListener listener;
  {
    std::lock_guard lock(state().mutex);
    auto& names = state().names;
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
      std::fprintf(stderr, "missing picture: %s\n", name.c_str());
    }
    listener = state().listener;
  }
  if (listener) listener(name);
}

std::vector<std::string> missingPictureNames() {
  std::lock_guard lock(state().mutex);
  return state().names;
}

MissingPictureListener setMissingPictureListener(MissingPictureListener listener) {
  std::lock_guard lock(state().mutex);
  std::swap(state().listener, listener);
  return listener;
}

}  // namespace platform
