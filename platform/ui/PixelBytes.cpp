#include "platform/ui/PixelBytes.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace platform {

void* mapLargePixelBuffer(std::size_t bytes) {
  // Reserve a large page more than asked, then give back what lies before the
  // first large-page boundary and after the buffer's end.
  const std::size_t span = bytes + kLargePixelBufferBytes;
  void* reserved = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (reserved == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(reserved);
  const auto aligned = (start + kLargePixelBufferBytes - 1) & ~(std::uintptr_t(kLargePixelBufferBytes) - 1);
  const std::size_t pageBytes = 4096;
  const auto end = (aligned + bytes + pageBytes - 1) & ~(std::uintptr_t(pageBytes) - 1);
  if (aligned > start) ::munmap(reserved, aligned - start);
  if (start + span > end) ::munmap(reinterpret_cast<void*>(end), start + span - end);
  ::madvise(reinterpret_cast<void*>(aligned), end - aligned, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void unmapLargePixelBuffer(void* p, std::size_t bytes) noexcept { ::munmap(p, bytes); }

PixelBytes zeroedPixelBytes(std::size_t size) {
  PixelBytes bytes;
  bytes.resize(size);
  if (size < kLargePixelBufferBytes) std::memset(bytes.data(), 0, size);
  return bytes;
}

}  // namespace platform
