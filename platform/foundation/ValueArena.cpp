#include "platform/foundation/ValueArena.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace platform::value_arena {
namespace {

// One stretch: a megabyte, of which a parsed megabyte answer takes a few. Its
// first bytes count the blocks in it not yet freed, plus one while its arena
// still fills it.
constexpr std::size_t kStretchBytes = std::size_t(1) << 20;
constexpr std::size_t kAlignment = alignof(std::max_align_t);
// Address space set aside for stretches (untouched, it costs no memory); past
// it, blocks come from the heap.
constexpr std::size_t kReservedBytes = std::size_t(4) << 30;
// Larger blocks (a long list's array of elements) come from the heap: they are
// few, and a stretch would hold little else.
constexpr std::size_t kLargestBlock = kStretchBytes / 8;

struct StretchHeader {
  std::atomic<std::int64_t> held;
};
constexpr std::size_t kHeaderBytes = (sizeof(StretchHeader) + kAlignment - 1) / kAlignment * kAlignment;

// The reserved addresses, set once the first arena opens.
std::atomic<char*> gBase{nullptr};

struct Stretches {
  std::mutex mutex;
  char* base = nullptr;
  std::size_t fresh = 0;      // stretches never used yet begin at base + fresh * kStretchBytes
  std::vector<char*> reused;  // given back: their pages returned, their addresses kept
  std::size_t held = 0;

  Stretches() {
    void* reserved = ::mmap(nullptr, kReservedBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) return;
    base = static_cast<char*>(reserved);
    // Small pages only: a stretch a small answer barely begins holds only
    // the pages it wrote.
    ::madvise(base, kReservedBytes, MADV_NOHUGEPAGE);
#if defined(__SANITIZE_ADDRESS__)
    // Values in a stretch hold texts and pictures from the heap.
    __lsan_register_root_region(base, kReservedBytes);
#endif
    gBase.store(base, std::memory_order_release);
  }

  char* take() {
    std::lock_guard lock(mutex);
    char* stretch = nullptr;
    if (!reused.empty()) {
      stretch = reused.back();
      reused.pop_back();
    } else if (base && fresh < kReservedBytes / kStretchBytes) {
      char* next = base + fresh * kStretchBytes;
      if (::mprotect(next, kStretchBytes, PROT_READ | PROT_WRITE) != 0) return nullptr;
      ++fresh;
      reused.reserve(fresh);  // giving back never allocates
      stretch = next;
    }
    if (stretch) ++held;
    return stretch;
  }

  void giveBack(char* stretch) noexcept {
    ::madvise(stretch, kStretchBytes, MADV_DONTNEED);
    std::lock_guard lock(mutex);
    reused.push_back(stretch);
    --held;
  }
};

// Never destroyed: a value may be freed as the process ends.
Stretches& stretches() {
  static Stretches* all = new Stretches();
  return *all;
}

StretchHeader* headerOf(char* stretch) { return reinterpret_cast<StretchHeader*>(stretch); }

void release(char* stretch) noexcept {
  if (headerOf(stretch)->held.fetch_sub(1, std::memory_order_acq_rel) == 1) stretches().giveBack(stretch);
}

struct OpenArena {
  int scopes = 0;
  char* stretch = nullptr;  // being filled, or none yet
  char* next = nullptr;

  void close() noexcept {
    if (stretch) release(stretch);
    stretch = next = nullptr;
  }
  bool open() {
    close();
    stretch = stretches().take();
    if (!stretch) return false;
    new (stretch) StretchHeader{1};
    next = stretch + kHeaderBytes;
    return true;
  }
};
thread_local OpenArena tArena;

}  // namespace

void* allocate(std::size_t bytes) {
  if (tArena.scopes > 0 && bytes <= kLargestBlock) {
    const std::size_t rounded = bytes == 0 ? kAlignment : (bytes + kAlignment - 1) / kAlignment * kAlignment;
    if ((tArena.stretch && tArena.next + rounded <= tArena.stretch + kStretchBytes) || tArena.open()) {
      void* block = tArena.next;
      tArena.next += rounded;
      headerOf(tArena.stretch)->held.fetch_add(1, std::memory_order_relaxed);
      return block;
    }
  }
  return ::operator new(bytes);
}

void deallocate(void* block) noexcept {
  char* base = gBase.load(std::memory_order_acquire);
  auto* at = static_cast<char*>(block);
  if (base && at >= base && at < base + kReservedBytes) {
    const auto offset = static_cast<std::size_t>(at - base);
    release(base + offset / kStretchBytes * kStretchBytes);
    return;
  }
  ::operator delete(block);
}

std::size_t stretchesHeld() noexcept {
  auto& all = stretches();
  std::lock_guard lock(all.mutex);
  return all.held;
}

}  // namespace platform::value_arena

namespace platform {

ValueArenaScope::ValueArenaScope() noexcept { ++value_arena::tArena.scopes; }

ValueArenaScope::~ValueArenaScope() {
  if (--value_arena::tArena.scopes == 0) value_arena::tArena.close();
}

}  // namespace platform
