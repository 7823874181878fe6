#pragma once
// Storage for pixels: decoded pictures and drawn frames.
#include <cstddef>
#include <cstdint>

#include "platform/foundation/Memory.h"

namespace platform {

// Bytes of pixels. Growing the buffer leaves the new bytes unset, so that a
// decoder writes each byte once (nothing is zero-filled first); copies and
// moves are single block copies, never a loop over bytes.
//
// A buffer of 2 MB or more (a screen-sized picture is 2–3 MB) is mapped so
// that its aligned 2 MB stretches can be backed by large pages: a large page is
// one mapping where 512 small ones each cost a fault and a page-table entry,
// the bulk of a fresh process's start on a virtual machine. Such a mapping
// comes zeroed. (AddressSanitizer does not watch these buffers.)
class PixelBytes {
 public:
  using value_type = std::uint8_t;
  using iterator = std::uint8_t*;
  using const_iterator = const std::uint8_t*;
  static constexpr std::size_t kLargeBytes = kLargePageBytes;

  PixelBytes() = default;
  PixelBytes(const PixelBytes& other);
  PixelBytes(PixelBytes&& other) noexcept;
  PixelBytes& operator=(const PixelBytes& other);
  PixelBytes& operator=(PixelBytes&& other) noexcept;
  ~PixelBytes();
  // A copy of [first, last).
  PixelBytes(const std::uint8_t* first, const std::uint8_t* last);
  // `size` bytes, all zero: a large buffer is a fresh mapping, whose pages come
  // zeroed and are not touched here; a small one is cleared.
  static PixelBytes zeroed(std::size_t size);
  // The memory a buffer of `size` bytes takes from the system (for a large
  // one, its mapping).
  static std::size_t memoryFor(std::size_t size);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::uint8_t* data() { return data_; }
  const std::uint8_t* data() const { return data_; }
  std::uint8_t& operator[](std::size_t i) { return data_[i]; }
  const std::uint8_t& operator[](std::size_t i) const { return data_[i]; }
  iterator begin() { return data_; }
  iterator end() { return data_ + size_; }
  const_iterator begin() const { return data_; }
  const_iterator end() const { return data_ + size_; }

  // Keeps the first min(size, size()) bytes; bytes past them are unset.
  void resize(std::size_t size);
  // As resize(size), with the bytes past the old end set to `value`.
  void resize(std::size_t size, std::uint8_t value);
  // `size` bytes, each `value`.
  void assign(std::size_t size, std::uint8_t value);
  // Gives back the memory past size().
  void shrinkToFit();

  friend bool operator==(const PixelBytes& a, const PixelBytes& b);

 private:
  void reallocate(std::size_t capacity);

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace platform
