#pragma once
// A password-hashing digest (PBKDF2 with HMAC-SHA256), libcrypto's. The client
// derives keys only when it keeps a write that waits for its answer, long after
// the launch: libcrypto is loaded then (with dlopen; libcurl has usually
// brought it into the process already), so that no start maps or relocates it.
#include <cstddef>
#include <string_view>

namespace platform {

// Fills `out` (`size` bytes) with PBKDF2-HMAC-SHA256 of `text` under `salt`
// and `rounds`. False when libcrypto cannot be loaded or refuses. One round of
// at most one block (32 bytes) is GLib's HMAC, with no libcrypto.
bool pbkdf2HmacSha256(std::string_view text, std::string_view salt, int rounds, unsigned char* out, std::size_t size);

// Fills `out` (`size` bytes) from the system's random source; false when it
// has none.
bool randomBytes(unsigned char* out, std::size_t size);

}  // namespace platform
