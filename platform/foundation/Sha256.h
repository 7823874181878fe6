#pragma once
// The SHA-256 digest of some bytes, as 64 lowercase hexadecimal digits: what a
// stored file is known whole by. libcrypto's, linked in (statically where the
// build links statically), so a launch that checks its preferences before
// anything else loads no library for it.
#include <string>
#include <string_view>

#include "platform/foundation/Files.h"

namespace platform {

std::string sha256Hex(std::string_view bytes);
std::string sha256Hex(const Bytes& bytes);

}  // namespace platform
