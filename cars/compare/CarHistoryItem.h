#pragma once
// One entry of the comparison history: a model that recently left the
// comparison, identified by its car id alone.
#include <string>

namespace vorn {

struct CarHistoryItem {
  std::string carId;
  std::string seriesId;
  std::string title;
  std::string img_url;
};

}  // namespace vorn
