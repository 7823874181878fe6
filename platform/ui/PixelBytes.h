#pragma once
// Storage for pixels: decoded pictures and drawn frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

// Growing the buffer leaves the new bytes unset, so that a decoder writes each
// byte once (nothing is zero-filled first). A buffer of 2 MB or more (a
// screen-sized picture is 2–3 MB) is mapped so that its aligned 2 MB stretches
// can be backed by large pages: a large page is one mapping where 512 small
// ones each cost a fault and a page-table entry, the bulk of a fresh process's
// start on a virtual machine. Such a mapping comes zeroed. (AddressSanitizer
// does not watch these buffers.)
void* mapLargePixelBuffer(std::size_t bytes);
void unmapLargePixelBuffer(void* p, std::size_t bytes) noexcept;
inline constexpr std::size_t kLargePixelBufferBytes = std::size_t(2) << 20;

template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n * sizeof(T) >= kLargePixelBufferBytes) return static_cast<T*>(mapLargePixelBuffer(n * sizeof(T)));
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) >= kLargePixelBufferBytes) return unmapLargePixelBuffer(p, n * sizeof(T));
    std::allocator<T>::deallocate(p, n);
  }

  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
template <typename T, typename U>
bool operator==(const UninitializedAllocator<T>&, const UninitializedAllocator<U>&) noexcept {
  return true;
}

using PixelBytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

// `size` bytes, all zero: a large buffer is a fresh mapping, whose pages come
// zeroed and are not touched here; a small one is cleared.
PixelBytes zeroedPixelBytes(std::size_t size);

}  // namespace platform
