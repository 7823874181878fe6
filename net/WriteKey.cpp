#include "net/WriteKey.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace vorn {
namespace {

// Sixteen bytes from the kernel's random source. A key that a second member
// or a second act could draw again would merge two writes, so there is no
// weaker fallback: without the source the process cannot name its writes.
std::array<std::uint8_t, 16> randomBytes() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      std::fputs("vorn: no random source to name a write\n", stderr);
      std::abort();
    }
  }
  return bytes;
}

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

WriteKey WriteKey::fresh() {
  auto bytes = randomBytes();
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // the RFC variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0f]);
  }
  return WriteKey(std::move(text));
}

bool WriteKey::readsAsKey(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !isLowerHex(text[i])) return false;
  }
  return text[14] == '4' && (text[19] == '8' || text[19] == '9' || text[19] == 'a' || text[19] == 'b');
}

std::optional<WriteKey> WriteKey::kept(std::string_view text) {
  if (!readsAsKey(text)) return std::nullopt;
  return WriteKey(std::string(text));
}

WriteKey WriteKey::ofRecord(platform::Value& record, const char* field) {
  if (auto key = kept(platform::plainTextOf(record, field))) return *key;
  WriteKey key = fresh();
  if (!platform::isDictionary(record)) record = platform::dictionary();
  record[field] = key.text();
  return key;
}

}  // namespace vorn
