/*
 * Runs bytes through a GLib checksum and returns the digest as hexadecimal text; the public
 * functions differ only in the algorithm they pick and the form their input takes.
 */
#include "platform/foundation/Sha256.h"

#include <glib.h>

#include "platform/foundation/Text.h"

namespace platform {
namespace {

std::string checksumHex(GChecksumType type, std::string_view bytes) {
  GChecksum* checksum = g_checksum_new(type);
  g_checksum_update(checksum, reinterpret_cast<const guchar*>(bytes.data()), static_cast<gssize>(bytes.size()));
  // GLib keeps ownership of the returned text, so it is copied before the checksum is freed.
  std::string hex = g_checksum_get_string(checksum);
  g_checksum_free(checksum);
  return hex;
}

}  // namespace

std::string sha256Hex(std::string_view bytes) { return checksumHex(G_CHECKSUM_SHA256, bytes); }

std::string sha256Hex(const Bytes& bytes) {
  return sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string sha1Hex(std::string_view bytes) { return checksumHex(G_CHECKSUM_SHA1, bytes); }

}  // namespace platform
