#pragma once
// Where the blocks of a large value's tree come from. An answer of a megabyte
// parses into hundreds of thousands of small dictionaries, arrays and texts;
// made and freed one by one in the heap every thread shares, they hold its
// lock so often that the main loop waits on it for milliseconds while a worker
// reads or lets go of such an answer. While a ValueArenaScope lives on a
// thread, the values it makes take their blocks one after another from a
// stretch of memory of its own, without a lock; a stretch goes back to the
// system whole once every block in it was freed, on whichever thread frees the
// last. Values made outside a scope, and blocks too large for a stretch, come
// from the heap as before, and every block goes back where it came from.
#include <cstddef>
#include <limits>
#include <new>

namespace platform {

namespace value_arena {
// A block of `bytes` (aligned for any value): from this thread's open arena
// when a scope is open, else from the heap.
void* allocate(std::size_t bytes);
// Gives back a block made by allocate, on any thread.
void deallocate(void* block) noexcept;
// Stretches made and not yet given back, in this process (the tests' view).
std::size_t stretchesHeld() noexcept;
}  // namespace value_arena

// While one lives on a thread, the values that thread makes take their blocks
// from an arena (scopes nest: the outermost one opens and closes it).
class ValueArenaScope {
 public:
  ValueArenaScope() noexcept;
  ~ValueArenaScope();
  ValueArenaScope(const ValueArenaScope&) = delete;
  ValueArenaScope& operator=(const ValueArenaScope&) = delete;
};

// The allocator of the blocks of Value's dictionaries, arrays and texts.
template <class T>
struct ValueAllocator {
  using value_type = T;
  ValueAllocator() noexcept = default;
  template <class U>
  ValueAllocator(const ValueAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(value_arena::allocate(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t) noexcept { value_arena::deallocate(block); }
  template <class U>
  bool operator==(const ValueAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace platform
