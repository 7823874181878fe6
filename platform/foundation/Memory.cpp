#include "platform/foundation/Memory.h"

#include <malloc.h>

#include <mutex>

namespace platform {
namespace {

// The largest block that still comes from the allocator's heap (the allocator's
// own upper limit), and how much free memory the heap keeps before it gives
// any back.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
constexpr int kKeptFreeMemory = 32 * 1024 * 1024;

}  // namespace

void keepFreedMemoryForReuse() {
  static std::once_flag once;
  std::call_once(once, [] {
#if defined(__GLIBC__)
    // One heap for all threads: a picture decoded on a worker reuses what the
    // main thread freed (an arena of its own would give its pages back and
    // fault them in again), and no thread leaves an arena of pages resident.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
  });
}

}  // namespace platform
