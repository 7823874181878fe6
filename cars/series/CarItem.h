#pragma once
// One model in the comparison list: its car id, the name shown for it (series
// and model name), its series id and its picture address, all as text.
#include <string>

namespace vorn {

struct CarItem {
  std::string _id;
  std::string name;
  std::string seriesId;
  std::string imgUrl;

  void set_id(std::string id) { _id = std::move(id); }
};

}  // namespace vorn
