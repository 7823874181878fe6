/*
 * Converts HTTP date text through libcurl's parser.
 */
#include "platform/net/HttpDate.h"

#include <string>

#include "platform/net/CurlLibrary.h"

namespace platform::net {

std::optional<long long> parseHttpDate(std::string_view text) {
  // The view need not end in a null byte, which `c_str()` supplies.
  const std::string owned(text);
  const time_t when = curlLibrary().getdate(owned.c_str(), nullptr);
  if (when == -1) return std::nullopt;
  return static_cast<long long>(when);
}

}  // namespace platform::net
