#pragma once
// What the comparison's table rows show: a parameter's name in the fixed left
// column, and one car's value of it in a value column, marked when the cars'
// values of the row differ (drawn in the highlight colour, the others in grey).
#include <string>

namespace vorn {

struct LeftModel {
  void setTitle(std::string text) { title = std::move(text); }
  std::string title;
};

struct CenterModel {
  static CenterModel initWithTitle(std::string title, bool isSame) { return {std::move(title), isSame}; }
  std::string title;
  bool isSame = false;
};

}  // namespace vorn
