#include "platform/foundation/Memory.h"
#include "platform/foundation/HeapThread.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {
namespace {

// The largest block that still comes from the allocator's heap (the allocator's
// own upper limit), and how much free memory the heap keeps before it gives
// any back.
constexpr int kLargestHeapBlock = 32 * 1024 * 1024;
constexpr int kKeptFreeMemory = 32 * 1024 * 1024;
// How far the heap grows at once.
constexpr int kHeapStep = 16 * 1024 * 1024;
// What a launch takes of the heap to home's first frame, about.
constexpr std::size_t kLaunchHeapBytes = std::size_t(10) << 20;

// Makes the whole pages of [address, address + bytes) present in one call.
// Older systems refuse the advice; the pages then fault in as they are written.
void populatePages(void* address, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(address);
  const auto first = (begin + page - 1) & ~(page - 1);
  const auto end = (begin + bytes) & ~(page - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)address;
  (void)bytes;
#endif
}

// Grows the heap by one step now and asks the system to back the new stretch's
// aligned 2 MB runs with large pages: a launch allocates some ten megabytes
// (answers, decoded pictures, glyphs), and each small page of it costs a fault
// (a tenth of a launch's CPU on a virtual machine). Heap growth past this
// stretch gets small pages as before.
void startDetachedThread(std::function<void()> work) { std::thread(std::move(work)).detach(); }

void backHeapWithLargePages(ThreadStarter startThread) {
  mallopt(M_TOP_PAD, kHeapStep);
  // More than the heap has free at its top: it grows by this and the pad, and
  // the block begins where the free top began. (Held in a volatile so that the
  // compiler keeps the pair of calls.)
  void* volatile probe = std::malloc(kHeapStep / 4);
  if (!probe) return;
  const auto first = reinterpret_cast<std::uintptr_t>(probe);
  std::free(probe);
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
  const auto start = (first + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
  if (end <= start) return;
  ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  // The large pages a launch takes are made present on a thread of their
  // own, beside it: the first write to each costs its thread 2 MB of zeroing,
  // and the heap writes the header of its free top into the next one before
  // any block there is used, so the main thread took most of them. (Side by
  // side over 90 launches each on a busy machine, its CPU to home's first
  // frame was 0.97 to 1.01 of the same build's without this, pair by pair;
  // the whole stretch made present held a launch at 45 MB against 31, these
  // 10 MB at 36.)
  // A process the system gives no thread goes without it.
  try {
    startThread([stretch = reinterpret_cast<void*>(start), bytes = std::min(end - start, kLaunchHeapBytes)] {
      populatePages(stretch, bytes);
    });
  } catch (const std::system_error&) {
  }
  // The free top below the first boundary would take the next allocations on
  // small pages: it is set aside for good, untouched, so it costs no memory.
  constexpr std::uintptr_t kBlockHeader = 64;
  if (start - first > kBlockHeader) {
    [[maybe_unused]] static void* volatile setAside = std::malloc(start - first - kBlockHeader);
  }
}

}  // namespace

void prepareHeapFor(std::size_t bytes) {
#if defined(__GLIBC__)
  if (kSanitizerAllocator) return;
  // Within the bound the heap keeps, so that giving the block back returns it
  // to the heap rather than to the system.
  if (bytes == 0 || bytes > std::size_t(kKeptFreeMemory) / 2) return;
  // (The pages of a block the heap kept are present already, and the call
  // returns at once for them. The heap's statistics would say whether it has
  // as much free, but reading them holds the heap while they are counted.)
  void* volatile block = std::malloc(bytes);
  if (!block) return;
  populatePages(block, bytes);
  std::free(block);
#else
  (void)bytes;
#endif
}

namespace {
std::mutex& largeWholes() {
  static std::mutex& lock = *new std::mutex;  // a worker may end after the main thread's statics
  return lock;
}
}  // namespace

LargeWholeMade::LargeWholeMade(bool wait) : held_(wait) {
  if (held_) largeWholes().lock();
}

LargeWholeMade::~LargeWholeMade() {
  if (held_) largeWholes().unlock();
}

void keepFreedMemoryForReuse() { keepFreedMemoryForReuse(startDetachedThread); }

void keepFreedMemoryForReuse(ThreadStarter startThread) {
  static std::once_flag once;
  std::call_once(once, [startThread] {
#if defined(__GLIBC__)
    // One heap for all threads: a picture decoded or an answer parsed on a
    // worker reuses what another thread freed, and no thread keeps an arena
    // of its own resident (one each cost a tour some 12 MB at its peak, and a
    // tour of megabyte answers twice what it holds). The main loop does not
    // wait on a worker making or freeing a large answer's values by the
    // hundred thousand: those are the workers' alone, freed on one whoever
    // holds the answer last (FreedOffMainLoop.h).
    mallopt(M_ARENA_MAX, 1);
    // No fast bins: a small block freed goes back merged with its free
    // neighbours at once, on the thread that frees it. With them, the
    // hundreds of thousands of small values a worker frees of a large answer
    // wait in the bins until the heap's next large allocation merges them
    // all, and that is most often the main thread's: up to 4 ms in one of
    // its tasks. (Allocators with a heap for each thread were tried in this
    // one's stead, side by side in the padded tour's bench: mimalloc and
    // jemalloc as they come held a tour of the portal's own answers at 82 MB
    // where this heap holds 57; made to give back what they free, mimalloc
    // still held 77 MB, and jemalloc 63 MB but with main-loop tasks of over
    // 100 ms under small padded answers. Two heaps, which gives the main
    // thread one that the workers use only when theirs is busy, halved the
    // tour's longest task under answers of many small records, 5-6 ms against
    // 10-16, but held the tour of the portal's own answers at 65-67 MB where
    // one heap holds 63-64, over its goal; a lower trim threshold beside them
    // changed neither. A large answer's values in stretches of their own,
    // made without this heap's lock and given back to the system whole, were
    // tried and taken out again. Side by side in one run of the padded
    // tour's bench, three tours each in turns on a busy machine, the same
    // client with them refused (its address space bounded) did as well or
    // better: with 1 MB answers it made no stop 3 ms slower (with them, 2 of
    // 90) and its main loop's tasks took 370 ms in all against 443 (ranges
    // 333-378 and 360-472); with 22,000 small records, 1 stop against 3 and
    // 412 ms against 447. Only the peak of the tour of 1 MB answers was lower
    // with them, 81 MB against 89. And a stretch went back to the system with
    // its last block, so each 1 MB answer faulted its pages in anew: 850
    // faults where the kept heap takes 7 to 11. In a second run, this heap
    // beside the build that had them, a stop 3 ms slower each (1 of 90), and
    // with them the main loop's tasks took 5 to 26 ms less over a tour and
    // the padded tours' peaks were 80 and 142 MB against 89 and 152: a tenth
    // of a millisecond a stop and the memory of tours no goal bounds, against
    // the goal of a megabyte answer's faults, which they missed.)
    mallopt(M_MXFAST, 0);
    mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeMemory);
    backHeapWithLargePages(startThread);
#else
    (void)startThread;
#endif
  });
}

}  // namespace platform
