#include "platform/foundation/KeyDerivation.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <string>

#include "platform/foundation/SharedLibrary.h"

namespace platform {
namespace {

struct CryptoLibrary {
  decltype(&PKCS5_PBKDF2_HMAC) pbkdf2 = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
};

// Loaded once, by the first thread that derives a key; null when it cannot be.
const CryptoLibrary* cryptoLibrary() {
  static const CryptoLibrary* loaded = [] () -> const CryptoLibrary* {
    std::string why;
    // The runtime's names, as distributions install it (no development files needed).
    void* handle = openFirstLibrary({"libcrypto.so.3", "libcrypto.so"}, why);
    if (!handle) return nullptr;
    static CryptoLibrary crypto;
    if (!findEntryPoint(handle, crypto.pbkdf2, "PKCS5_PBKDF2_HMAC") || !findEntryPoint(handle, crypto.sha256, "EVP_sha256"))
      return nullptr;
    return &crypto;
  }();
  return loaded;
}

}  // namespace

bool pbkdf2HmacSha256(std::string_view text, std::string_view salt, int rounds, unsigned char* out, std::size_t size) {
  const CryptoLibrary* crypto = cryptoLibrary();
  return crypto && crypto->pbkdf2(text.data(), static_cast<int>(text.size()),
                                  reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                                  rounds, crypto->sha256(), static_cast<int>(size), out) == 1;
}

bool randomBytes(unsigned char* out, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::getrandom(out, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace platform
