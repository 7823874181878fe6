#pragma once
// The SHA-256 digest of some bytes, as 64 lowercase hexadecimal digits: what a
// stored file is known whole by. Computed here rather than by a crypto
// library, which the client would otherwise load at every start for this alone.
#include <string>
#include <string_view>

#include "platform/foundation/Files.h"

namespace platform {

std::string sha256Hex(std::string_view bytes);
std::string sha256Hex(const Bytes& bytes);

}  // namespace platform
