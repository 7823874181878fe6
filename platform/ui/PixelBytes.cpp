#include "platform/ui/PixelBytes.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace platform {

namespace {

constexpr std::size_t kPageBytes = 4096;

// The length mapped for a large buffer: whole small pages, and its last large
// page whole only once the buffer fills three quarters of it (the faults of
// its small pages then cost more than the memory past the end, at most half a
// megabyte). A screen's picture (640 x 1136, 2.8 MB) ends 0.8 MB into its
// second large page: rounded up, every such picture would hold 1.2 MB it never
// uses.
std::size_t mappedBytes(std::size_t bytes) {
  const std::size_t large = PixelBytes::kLargeBytes, tail = bytes % large;
  if (tail >= large / 4 * 3) return bytes - tail + large;
  return (bytes + kPageBytes - 1) & ~(kPageBytes - 1);
}

// Reserves a large page more than the mapped length, then gives back what lies
// before the first large-page boundary and after the mapped length.
std::uint8_t* mapLarge(std::size_t bytes) {
  const std::size_t large = PixelBytes::kLargeBytes, length = mappedBytes(bytes), span = length + large;
  void* reserved = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (reserved == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(reserved);
  const auto aligned = (start + large - 1) & ~std::uintptr_t(large - 1);
  const auto end = aligned + length;
  if (aligned > start) ::munmap(reserved, aligned - start);
  if (start + span > end) ::munmap(reinterpret_cast<void*>(end), start + span - end);
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<std::uint8_t*>(aligned);
}

std::uint8_t* allocate(std::size_t bytes) {
  if (bytes == 0) return nullptr;
  if (bytes >= PixelBytes::kLargeBytes) return mapLarge(bytes);
  return static_cast<std::uint8_t*>(::operator new(bytes));
}

void release(std::uint8_t* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes >= PixelBytes::kLargeBytes)
    ::munmap(p, mappedBytes(bytes));
  else
    ::operator delete(p);
}

}  // namespace

PixelBytes::PixelBytes(const std::uint8_t* first, const std::uint8_t* last) {
  resize(std::size_t(last - first));
  if (size_) std::memcpy(data_, first, size_);
}

PixelBytes::PixelBytes(const PixelBytes& other) : PixelBytes(other.begin(), other.end()) {}

PixelBytes::PixelBytes(PixelBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PixelBytes& PixelBytes::operator=(const PixelBytes& other) {
  if (this != &other) *this = PixelBytes(other);
  return *this;
}

PixelBytes& PixelBytes::operator=(PixelBytes&& other) noexcept {
  if (this != &other) {
    release(data_, capacity_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

PixelBytes::~PixelBytes() { release(data_, capacity_); }

PixelBytes PixelBytes::zeroed(std::size_t size) {
  PixelBytes bytes;
  bytes.reallocate(size);
  bytes.size_ = size;
  if (size < kLargeBytes && size) std::memset(bytes.data_, 0, size);
  return bytes;
}

std::size_t PixelBytes::memoryFor(std::size_t size) { return size >= kLargeBytes ? mappedBytes(size) : size; }

void PixelBytes::reallocate(std::size_t capacity) {
  std::uint8_t* fresh = allocate(capacity);
  const std::size_t kept = std::min(size_, capacity);
  if (kept) std::memcpy(fresh, data_, kept);
  release(data_, capacity_);
  data_ = fresh;
  capacity_ = capacity;
  size_ = kept;
}

void PixelBytes::resize(std::size_t size) {
  if (size > capacity_) reallocate(size);
  size_ = size;
}

void PixelBytes::resize(std::size_t size, std::uint8_t value) {
  const std::size_t old = size_;
  resize(size);
  if (size > old) std::memset(data_ + old, value, size - old);
}

void PixelBytes::assign(std::size_t size, std::uint8_t value) {
  size_ = 0;
  resize(size, value);
}

void PixelBytes::shrinkToFit() {
  if (capacity_ != size_) reallocate(size_);
}

bool operator==(const PixelBytes& a, const PixelBytes& b) {
  return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
}

}  // namespace platform
