/*
 * Keeps one process-wide list of missed names and one listener, both behind the same mutex, so
 * that look-ups on several threads can report at once.
 */
#include "platform/ui/MissingPictures.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

struct MissingPicturesState {
  std::mutex mutex;
  std::vector<std::string> names;
  MissingPictureListener listener;
};

MissingPicturesState& missingPictures() {
  static MissingPicturesState s;
  return s;
}

}  // namespace

void reportMissingPicture(const std::string& name) {
  MissingPictureListener listener;
  {
    std::lock_guard lock(missingPictures().mutex);
    auto& names = missingPictures().names;
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
      std::fprintf(stderr, "missing picture: %s\n", name.c_str());
    }
    // Copied under the lock and called after its release: the mutex is not recursive, so a
    // listener that asked for missingPictureNames would otherwise deadlock.
    listener = missingPictures().listener;
  }
  if (listener) listener(name);
}

std::vector<std::string> missingPictureNames() {
  std::lock_guard lock(missingPictures().mutex);
  return missingPictures().names;
}

MissingPictureListener setMissingPictureListener(MissingPictureListener listener) {
  std::lock_guard lock(missingPictures().mutex);
  // The swap leaves the former listener in the parameter, ready to be answered.
  std::swap(missingPictures().listener, listener);
  return listener;
}

}  // namespace platform
