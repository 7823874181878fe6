#pragma once
// The thread the heap's preparation starts beside the launch (Memory.h:
// keepFreedMemoryForReuse makes the heap's launch stretch present on it), and
// the preparation with the thread started by a starter of the caller's.
#include <functional>

namespace platform {

// Starts `work` on a thread of its own, detached; throws std::system_error
// where the system has no thread to give. The heap works without its thread:
// its pages are then made present as they are first written.
using ThreadStarter = void (*)(std::function<void()> work);

// keepFreedMemoryForReuse(), the stretch's thread started by `startThread`
// (only the process's first call prepares the heap).
void keepFreedMemoryForReuse(ThreadStarter startThread);

}  // namespace platform
