#include "platform/foundation/KeyDerivation.h"

#include <glib.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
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

// PBKDF2 of one round and one block is the HMAC of the salt and the block's
// number (1, four bytes, most significant first) under the text as the key:
// GLib's HMAC gives it without libcrypto, whose first digest in a process
// fetches its algorithms (a millisecond and more of the thread that asks,
// on the first write a member makes).
bool oneRound(std::string_view text, std::string_view salt, unsigned char* out, std::size_t size) {
  constexpr std::size_t kBlock = 32;
  GHmac* hmac = g_hmac_new(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(text.data()), text.size());
  if (!hmac) return false;
  static constexpr guchar kFirstBlock[] = {0, 0, 0, 1};
  g_hmac_update(hmac, reinterpret_cast<const guchar*>(salt.data()), static_cast<gssize>(salt.size()));
  g_hmac_update(hmac, kFirstBlock, sizeof kFirstBlock);
  guint8 block[kBlock];
  gsize length = sizeof block;
  g_hmac_get_digest(hmac, block, &length);
  g_hmac_unref(hmac);
  if (length != kBlock) return false;
  std::memcpy(out, block, size);
  return true;
}

}  // namespace

bool pbkdf2HmacSha256(std::string_view text, std::string_view salt, int rounds, unsigned char* out, std::size_t size) {
  if (rounds == 1 && size > 0 && size <= 32) return oneRound(text, salt, out, size);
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
