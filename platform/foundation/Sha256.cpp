#include "platform/foundation/Sha256.h"

#include <openssl/sha.h>

#include "platform/foundation/Text.h"

namespace platform {

std::string sha256Hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return hexOf(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string sha256Hex(const Bytes& bytes) {
  return sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace platform
