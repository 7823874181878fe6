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
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
#endif
  });
}

}  // namespace platform
