#pragma once
// One row of the profile editor: its title, its value and whether it opens
// something. The editor keeps the four models and hands each cell its own; a
// cell that drops a leading "|" from the value writes the shorter text back
// here, so the model always holds what its row shows.
#include <functional>
#include <optional>
#include <string>

namespace vorn {

struct SelfInfoCellModel {
  // An action of the row; nothing runs it (the editor acts on the row's index).
  std::function<void()> block;
  std::string title;
  // The row's value; none when the portal sent a null.
  std::optional<std::string> content = std::string();
  // Whether the row shows its arrow.
  bool accessAble = true;
  // Set while a change of the row is being sent; the row looks the same.
  bool doloading = false;
};

}  // namespace vorn
