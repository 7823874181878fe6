#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// A launch allocates its answers, pictures and glyphs from the heap: the heap
// is grown ahead in one step whose aligned 2 MB runs may be backed by large
// pages, so that a megabyte picture decoded into it does not fault in page by
// page.
TEST(MemoryTest, BlocksAllocatedAfterTheHeapIsPreparedLieWhereLargePagesWereAskedFor) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator has no process heap to prepare";
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled"))
    GTEST_SKIP() << "this system has no large pages for anonymous memory";
  platform::keepFreedMemoryForReuse();

  // The carousel's pictures at launch, 640 x 320 each: below the size that
  // gets a mapping of its own. They lie where large pages were asked for (but
  // for a block or two that free memory the heap already had may hold).
  const std::size_t pictureBytes = 640 * 320 * 4;
  std::vector<void*> pictures;
  int onLargePages = 0;
  for (int i = 0; i < 6; ++i) {
    pictures.push_back(std::malloc(pictureBytes));
    ASSERT_NE(pictures.back(), nullptr);
    const Mapping holder = mappingHolding(pictures.back());
    ASSERT_NE(holder.end, 0u) << "no mapping holds picture " << i;
    if (holder.flags.find(" hg") != std::string::npos) {
      ++onLargePages;
      EXPECT_GE(holder.end - holder.start, std::uintptr_t(8) << 20) << "the heap was not grown ahead";
    }
  }
  for (void* p : pictures) std::free(p);
  EXPECT_GE(onLargePages, 4);
}

// A worker lets go of a large answer's values by the hundred thousand. They go
// back to the heap merged on the worker: none wait for the heap's next large
// allocation, most often the main thread's, to merge them all in one go.
TEST(MemoryTest, SmallBlocksAWorkerFreesWaitForNoOtherThreadToMergeThem) {
  if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator has no process heap to prepare";
  platform::keepFreedMemoryForReuse();
  // Held by this thread until the heap is read: a large block freed would
  // merge what waits.
  std::vector<void*> values(100000);
  std::thread worker([&values] {
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::malloc(16 + i % 64);
    for (void* value : values) std::free(value);
  });
  worker.join();
  EXPECT_EQ(mallinfo2().fsmblks, 0u) << "small blocks freed wait in the heap's fast bins";
}

}  // namespace
