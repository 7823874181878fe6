#include "platform/ui/KeyboardKeys.h"

#include <cctype>

namespace platform {

std::vector<KeyCap> keyboardKeyCaps(const Rect& area) {
  static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const double rowHeight = area.height() / 4;
  const double keyWidth = area.width() / 10;
  std::vector<KeyCap> caps;
  for (int row = 0; row < 3; ++row) {
    const std::string letters = rows[row];
    const double inset = (area.width() - keyWidth * static_cast<double>(letters.size())) / 2;
    for (std::size_t i = 0; i < letters.size(); ++i) {
      const char letter = letters[i];
      caps.push_back({{area.x() + inset + keyWidth * static_cast<double>(i), area.y() + rowHeight * row, keyWidth,
                       rowHeight},
                      std::string(1, letter),
                      std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))))});
    }
  }
  const double bottom = area.y() + rowHeight * 3;
  caps.push_back({{area.x() + keyWidth * 2.5, bottom, keyWidth * 5, rowHeight}, "space", " "});
  caps.push_back({{area.x() + keyWidth * 7.5, bottom, keyWidth * 2.5, rowHeight}, "return", "\n"});
  return caps;
}

}  // namespace platform
