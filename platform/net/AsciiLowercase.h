#pragma once
// Host names, schemes and cookie attributes compare without regard to ASCII case.
#include <cctype>
#include <string>

namespace platform::net {

inline std::string asciiLowercase(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace platform::net
