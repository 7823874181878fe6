#pragma once
// How the process's allocator treats memory it is given back.
//
// Pictures, answers and files come and go by the megabyte (a decoded picture of
// the launch advert alone is over 2 MB). By default the allocator hands large
// blocks back to the system as soon as they are freed and asks for fresh pages
// for the next one, and every fresh page costs a page fault; on a virtual
// machine that is tens of microseconds a page, more than decoding the picture.
// Keeping freed memory for the next allocation makes the next picture reuse it.
#include <cstddef>

namespace platform {

// Whether a sanitizer's allocator stands in for the process's heap: then
// there is no heap to prepare. GCC says a sanitizer is on by its macros,
// clang (the fuzz programs') by __has_feature alone.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kSanitizerAllocator = true;
#else
inline constexpr bool kSanitizerAllocator = false;
#endif
#else
inline constexpr bool kSanitizerAllocator = false;
#endif

// The large page the system can back anonymous memory with (2 MB on x86-64):
// one mapping where 512 small pages each cost a fault.
inline constexpr std::size_t kLargePageBytes = std::size_t(2) << 20;

// Called once when the application object is made, before the worker threads;
// later calls do nothing. All threads allocate from one heap, a small block
// freed is merged with its free neighbours by the thread that frees it,
// freed memory up to a bound stays with the process, no allocation below that
// bound gets a mapping of its own, and the heap's next stretch (16 MB, all a
// launch needs) is grown at once, may be backed by large pages and is made
// present on a thread of its own.
void keepFreedMemoryForReuse();

// Readies about `bytes` of the heap for a burst of
// allocations about to be made (the values parsed from a large answer): a block
// of that size is taken, its pages made present in one call to the system
// (at once for pages that are present already), and given back to the heap,
// which keeps them for what comes next. One page fault per page costs some 15
// microseconds on a virtual machine; a page made present in a batch about one.
// Does nothing under a sanitizer's allocator or where the system cannot.
void prepareHeapFor(std::size_t bytes);

// Held while a thread makes the values of one large whole (the tree of a
// large answer, by the hundred thousand): such wholes are made one at a time,
// so that the blocks of each lie together in the one heap and merge back into
// a few free blocks when it goes. Made side by side, the values of several
// wholes lie interleaved, and freeing one leaves tens of thousands of free
// blocks between the others', which the heap sorts at the next allocation of
// whatever thread comes, most often the main thread's. Made with `wait`
// false (on the main thread, which never waits for a worker), it holds
// nothing.
class LargeWholeMade {
 public:
  explicit LargeWholeMade(bool wait);
  ~LargeWholeMade();
  LargeWholeMade(const LargeWholeMade&) = delete;
  LargeWholeMade& operator=(const LargeWholeMade&) = delete;

 private:
  bool held_;
};

}  // namespace platform
