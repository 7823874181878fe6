#include "portal/PortalEdition.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vorn::portal {
namespace {

// The stamp the portal answered before it followed its fixtures; a stamp made
// from the digest lies above it, within what the client reads as an int.
constexpr std::int64_t kFirstStamp = 1796832000;
constexpr std::int64_t kStampSpan = 100000000;

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

PortalEdition::PortalEdition(std::string fixturesDir) : fixturesDir_(std::move(fixturesDir)) {}

std::string PortalEdition::md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xf];
  }
  return hex;
}

const std::string& PortalEdition::fixturesDigest() const {
  // Read once, at the first stamp asked: every file's name and bytes, in name
  // order, so the digest is the same wherever the fixtures are checked out.
  std::call_once(digested_, [this] {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(fixturesDir_, error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file(error)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::string all;
    for (const auto& file : files) {
      all += file.lexically_relative(fixturesDir_).generic_string();
      all += '\0';
      all += md5Hex(readBytes(file));
    }
    digest_ = md5Hex(all);
  });
  return digest_;
}

std::string PortalEdition::stampFor(const std::string& address) const {
  const std::string digest = md5Hex(fixturesDigest() + '\0' + address);
  // The first 48 bits of the digest, as a number of seconds after the first stamp.
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 12 && i < digest.size(); ++i)
    bits = bits * 16 + static_cast<std::uint64_t>(digest[i] <= '9' ? digest[i] - '0' : digest[i] - 'a' + 10);
  return std::to_string(kFirstStamp + 1 + static_cast<std::int64_t>(bits % kStampSpan));
}

}  // namespace vorn::portal
