#pragma once
// Fills each "%@" of a format, in order, with the next text; a "%@" without a
// text left is kept as it is, texts left over are dropped. Texts are pasted as
// they are: a "%@" inside a text is never filled again.
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

inline std::string fillObjects(std::string_view format, std::initializer_list<std::string_view> texts) {
  std::string out;
  auto next = texts.begin();
  std::size_t from = 0;
  while (true) {
    const auto at = format.find("%@", from);
    if (at == std::string_view::npos || next == texts.end()) break;
    out.append(format.substr(from, at - from));
    out.append(*next++);
    from = at + 2;
  }
  out.append(format.substr(from));
  return out;
}

}  // namespace platform
