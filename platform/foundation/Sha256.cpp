#include "platform/foundation/Sha256.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "platform/foundation/Text.h"

namespace platform {

std::string sha256Hex(std::string_view bytes) {
  // Fetched once: the one-shot SHA256() looks the algorithm up again at
  // every call, which costs as much as hashing a few kilobytes.
  static EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  unsigned char digest[SHA256_DIGEST_LENGTH];
  unsigned int length = 0;
  if (!md || !EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr))
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return hexOf(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string sha256Hex(const Bytes& bytes) {
  return sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace platform
