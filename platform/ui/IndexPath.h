#pragma once
// A row's place in a table: its section and its row within the section.
#include <compare>

namespace platform {

struct IndexPath {
  int section = 0;
  int row = 0;
  static IndexPath forRow(int row, int section) { return {section, row}; }
  friend bool operator==(const IndexPath&, const IndexPath&) = default;
  friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace platform
