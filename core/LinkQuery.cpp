#include "core/LinkQuery.h"

#include "platform/foundation/Text.h"

namespace vorn {

platform::Value dictionaryFromQuery(std::string_view query) {
  platform::Value result = platform::Value::object();
  std::size_t at = 0;
  while (at < query.size()) {
    const auto end = query.find_first_of("&;", at);
    const std::string_view token = query.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? query.size() : end + 1;
    const auto eq = token.find('=');
    if (eq == std::string_view::npos) continue;
    const auto key = platform::percentUnescape(token.substr(0, eq));
    const auto value = platform::percentUnescape(token.substr(eq + 1));
    if (!key || !value) continue;
    result[*key] = *value;
  }
  return result;
}

std::string queryOfAddress(std::string_view address) {
  const auto mark = address.find('?');
  if (mark == std::string_view::npos) return {};
  const auto fragment = address.find('#', mark);
  return std::string(address.substr(mark + 1, fragment == std::string_view::npos ? std::string_view::npos
                                                                                   : fragment - mark - 1));
}

std::string bareAddress(std::string_view address) { return std::string(address.substr(0, address.find('?'))); }

std::string schemeOfAddress(std::string_view address) {
  const auto colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = address[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool other = i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
    if (!letter && !other) return {};
  }
  return std::string(address.substr(0, colon));
}

}  // namespace vorn
