#pragma once
// The dates servers write in cookie "Expires" attributes, read by libcurl.
#include <optional>
#include <string_view>

namespace platform::net {

// Seconds since 1970 (UTC) of a date in any of the forms servers send:
// "Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
// "Sun Nov  6 08:49:37 1994", "Sun, 06-Nov-1994 08:49:37 GMT", with or without
// the weekday, the time or the zone, and in a few looser orders. nullopt when
// the text is no such date.
std::optional<long long> parseHttpDate(std::string_view text);

}  // namespace platform::net
