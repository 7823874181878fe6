/*
 * Checks the platform's PBKDF2-HMAC-SHA256 in two ways: against one fixed vector, and against
 * libcrypto over a table of inputs. Both derivations come back as hex text through twin helpers,
 * so a mismatch prints readably.
 */
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <array>
#include <string>

#include "platform/foundation/KeyDerivation.h"

namespace {

std::string hexOf(const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::size_t i = 0; i < size; ++i) {
    // The high half goes first: 0xac gives 10, then 12, so "ac". Unsigned bytes keep the index
    // within 0 to 15.
    hex += kDigits[bytes[i] >> 4];
    hex += kDigits[bytes[i] & 15];
  }
  return hex;
}

// The size must not exceed the 64 bytes of the local buffer. "refused" can't be mistaken for a
// key, since it holds letters that hex lacks.
std::string derived(std::string_view text, std::string_view salt, int rounds, std::size_t size) {
  std::array<unsigned char, 64> out{};
  if (!platform::pbkdf2HmacSha256(text, salt, rounds, out.data(), size)) return "refused";
  return hexOf(out.data(), size);
}

std::string libcrypto(std::string_view text, std::string_view salt, int rounds, std::size_t size) {
  std::array<unsigned char, 64> out{};
  if (PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                        static_cast<int>(salt.size()), rounds, EVP_sha256(), static_cast<int>(size), out.data()) != 1)
    return "refused";
  return hexOf(out.data(), size);
}

TEST(KeyDerivationTest, AKnownVectorReadsAsPublished) {
  EXPECT_EQ(derived("passwd", "salt", 1, 32), "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5");
}

// Every round count and size goes the way it is asked for, whether GLib's
// HMAC or libcrypto makes it: texts longer than the hash's block (a key GLib
// hashes first), empty ones, and sizes of one block, less and more.
TEST(KeyDerivationTest, EveryRoundAndSizeIsLibcryptosDerivation) {
  // A key of exactly 64 bytes is used by HMAC as it is; one byte more, as in block + "x", makes it
  // hashed first.
  const std::string block(64, 'k'), longer(100000, '\xe8');
  struct Case {
    std::string text, salt;
    int rounds;
    std::size_t size;
  };
  const Case cases[] = {
      {"parameters;7:message6:收到", "0123456789abcdef0123456789abcdef", 1, 32},
      {"", "0123456789abcdef0123456789abcdef", 1, 32},
      {"member", "", 1, 32},
      {block, "salt", 1, 32},
      {block + "x", "salt", 1, 32},
      {longer, "salt", 1, 32},
      {"passwd", "salt", 1, 16},
      {"passwd", "salt", 1, 1},
      {"passwd", "salt", 1, 64},
      {"passwd", "salt", 2, 32},
      {"passwd", "salt", 1000, 32},
  };
  for (const Case& c : cases) {
    // Names the case by its sizes, as the longest text runs to 100000 bytes.
    SCOPED_TRACE(std::to_string(c.text.size()) + " bytes, " + std::to_string(c.rounds) + " rounds, " +
                 std::to_string(c.size));
    EXPECT_EQ(derived(c.text, c.salt, c.rounds, c.size), libcrypto(c.text, c.salt, c.rounds, c.size));
  }
}

}  // namespace
