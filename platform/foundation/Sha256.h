#pragma once
// Digests of some bytes, as lowercase hexadecimal digits: SHA-256 (64 digits),
// what a stored file is known whole by, and SHA-1 (40), what a long key's file
// name ends in. GLib's, which every process of the client maps from exec for
// the text layout: a launch that checks its preferences before anything else
// loads no library for them and relocates no digest library's tables.
#include <string>
#include <string_view>

#include "platform/foundation/Files.h"

namespace platform {

std::string sha256Hex(std::string_view bytes);
std::string sha256Hex(const Bytes& bytes);

}  // namespace platform
