#include "platform/foundation/Sha256.h"

// The low-level digest functions are kept, though marked for retirement in
// favour of the provider interface (see sha256Hex).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/sha.h>

#include "platform/foundation/Text.h"

namespace platform {

std::string sha256Hex(std::string_view bytes) {
  // The digest's own functions, not the EVP one-shot: that one sets up
  // libcrypto's configuration and providers at its first call, some 5 million
  // instructions on the launch's main thread, for a digest of a few
  // kilobytes. These need nothing set up and use the processor's SHA
  // instructions all the same.
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Update(&context, bytes.data(), bytes.size());
  SHA256_Final(digest, &context);
  return hexOf(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string sha256Hex(const Bytes& bytes) {
  return sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace platform
