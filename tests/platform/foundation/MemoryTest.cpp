#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/foundation/HeapThread.h"
#include "platform/foundation/Memory.h"

namespace {

// The sanitizer's allocator stands in for the process heap: the tests run in
// a program of their own built without it (see tests/CMakeLists.txt).
constexpr bool kOwnAllocator = platform::kSanitizerAllocator;

// The mapping of the process that holds `address`, with the flags the system
// reports for it ("hg": large pages asked for).
struct Mapping {
  std::uintptr_t start = 0, end = 0;
  std::string flags;
};

Mapping mappingHolding(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  Mapping current;
  bool found = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream fields(line);
    if (fields >> std::hex >> start >> dash >> end && dash == '-' && line.find(' ') > line.find('-')) {
      if (found) break;
      current = {start, end, {}};
      found = at >= start && at < end;
    } else if (found && line.rfind("VmFlags:", 0) == 0) {
      current.flags = line.substr(8);
    }
  }
  return found ? current : Mapping{};
}

bool largePagesForAnonymousMemory() {
  return std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled");
}

// The carousel's pictures at launch, 640 x 320 each (below the size that gets
// a mapping of its own), allocated and freed: how many of the six lay where
// large pages were asked for, in a mapping the heap grew ahead; -1 when one
// lay in no mapping at all.
int launchPicturesOnLargePages() {
  const std::size_t pictureBytes = 640 * 320 * 4;
  std::vector<void*> pictures;
  int onLargePages = 0;
  for (int i = 0; i < 6 && onLargePages >= 0; ++i) {
    pictures.push_back(std::malloc(pictureBytes));
    const Mapping holder = mappingHolding(pictures.back());
    if (!pictures.back() || holder.end == 0) onLargePages = -1;
    else if (holder.flags.find(" hg") != std::string::npos && holder.end - holder.start >= (std::uintptr_t(8) << 20))
      ++onLargePages;
  }
  for (void* p : pictures) std::free(p);
  return onLargePages;
}

// Small blocks allocated and freed on a worker: whether none of them waits in
// the heap's fast bins for another thread to merge it.
bool smallBlocksFreedOnAWorkerAreMerged() {
  // Held by this thread until the heap is read: a large block freed would
  // merge what waits.
  std::vector<void*> values(100000);
  std::thread worker([&values] {
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::malloc(16 + i % 64);
    for (void* value : values) std::free(value);
  });
  worker.join();
  return mallinfo2().fsmblks == 0;
}

// The system may give the process no thread to make the heap's stretch
// present: the heap is prepared all the same (large pages, no fast bins), and
// nothing ends the process. In a process of its own, where preparing the heap
// is the first call.
TEST(MemoryDeathTest, WithoutAThreadForItsStretchTheHeapIsPreparedAllTheSame) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator has no process heap to prepare";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static bool asked = false;
        platform::keepFreedMemoryForReuse([](std::function<void()>) {
          asked = true;
          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        });
        const bool onLargePages = !largePagesForAnonymousMemory() || launchPicturesOnLargePages() >= 4;
        std::_Exit((asked ? 0 : 1) | (onLargePages ? 0 : 2) | (smallBlocksFreedOnAWorkerAreMerged() ? 0 : 4));
      },
      ::testing::ExitedWithCode(0), "")
      << "exit status: 1 the thread was not asked for, 2 blocks not on large pages, 4 small blocks not merged";
}

// A launch allocates its answers, pictures and glyphs from the heap: the heap
// is grown ahead in one step whose aligned 2 MB runs may be backed by large
// pages, so that a megabyte picture decoded into it does not fault in page by
// page. (Of the six pictures a block or two may lie in free memory the heap
// already had.)
TEST(MemoryTest, BlocksAllocatedAfterTheHeapIsPreparedLieWhereLargePagesWereAskedFor) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator has no process heap to prepare";
  if (!largePagesForAnonymousMemory()) GTEST_SKIP() << "this system has no large pages for anonymous memory";
  platform::keepFreedMemoryForReuse();
  EXPECT_GE(launchPicturesOnLargePages(), 4);
}

// A worker lets go of a large answer's values by the hundred thousand. They go
// back to the heap merged on the worker: none wait for the heap's next large
// allocation, most often the main thread's, to merge them all in one go.
TEST(MemoryTest, SmallBlocksAWorkerFreesWaitForNoOtherThreadToMergeThem) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator has no process heap to prepare";
  platform::keepFreedMemoryForReuse();
  EXPECT_TRUE(smallBlocksFreedOnAWorkerAreMerged()) << "small blocks freed wait in the heap's fast bins";
}

// Workers make the values of large answers side by side, and one answer goes
// while the others stay. Each answer's blocks lie together, so those of the
// one that goes merge back into a few free blocks, not one for each value
// left between the others' (which the heap would sort at some thread's next
// allocation, most often the main thread's).
TEST(MemoryTest, TheBlocksOfLargeWholesMadeSideBySideMergeBackWhenOneGoes) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator has no process heap to prepare";
  platform::keepFreedMemoryForReuse();
  constexpr int kValues = 20000;
  std::vector<std::vector<void*>> wholes(4);
  std::vector<std::thread> workers;
  for (auto& whole : wholes)
    workers.emplace_back([&whole] {
      platform::LargeWholeMade made(true);
      whole.reserve(kValues);
      // Past the sizes a heap may keep in bins of their own, unmerged.
      for (int i = 0; i < kValues; ++i) whole.push_back(std::malloc(160 + i % 5 * 16));
    });
  for (auto& worker : workers) worker.join();
  const std::size_t before = mallinfo2().ordblks;
  for (void* value : wholes[1]) std::free(value);
  EXPECT_LT(mallinfo2().ordblks, before + 20) << "free blocks left between the other wholes' values";
  for (std::size_t i : {0, 2, 3})
    for (void* value : wholes[i]) std::free(value);
}

}  // namespace
