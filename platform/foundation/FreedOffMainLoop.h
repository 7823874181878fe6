#pragma once
// Values whose end costs the main loop: the tree of a large answer (freeing a
// megabyte's values takes some milliseconds), which a screen may keep and let
// go when it closes or reloads. Shared through here, such a value ends on a
// background worker whoever holds it last, and however it is held.
#include <memory>
#include <utility>

#include "platform/foundation/RunLoop.h"

namespace platform {

// Ends what a shared_ptr made by shareFreedOffMainLoop held when its last
// holder lets go: on a background worker when that happens on the main loop's
// thread, in place on any other thread.
template <class T>
struct FreedOffMainLoop {
  void operator()(const T* held) const {
    if (!RunLoop::main().isMainThread()) {
      delete held;
      return;
    }
    dispatchBackground([held] { delete held; });
  }
};

// `value`, shared among its holders and never freed on the main loop's thread.
template <class T>
std::shared_ptr<const T> shareFreedOffMainLoop(T value) {
  return std::shared_ptr<const T>(new T(std::move(value)), FreedOffMainLoop<T>());
}

// Whether `shared` was made by shareFreedOffMainLoop.
template <class T>
bool isFreedOffMainLoop(const std::shared_ptr<const T>& shared) {
  return std::get_deleter<FreedOffMainLoop<T>>(shared) != nullptr;
}

}  // namespace platform
