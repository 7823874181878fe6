#pragma once
// What the property-list reader and the salvage of damaged lists both know of
// the binary form.
#include <cstddef>
#include <cstdint>

namespace platform {

// Property-list dates count from 2001-01-01 00:00:00 UTC.
inline constexpr double kPlistEpochOffset = 978307200.0;

// The unsigned big-endian number in the `width` bytes of `bytes` from `at`
// (any container of chars or bytes).
template <class ByteRange>
std::uint64_t bigEndian(const ByteRange& bytes, std::size_t at, std::size_t width) {
  std::uint64_t n = 0;
  for (std::size_t i = 0; i < width; ++i) n = (n << 8) | static_cast<unsigned char>(bytes[at + i]);
  return n;
}

}  // namespace platform
