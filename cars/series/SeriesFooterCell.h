#pragma once
// The row at the foot of the series page's paged lists (its articles, its
// delivery threads): "load more" or "no more", with the spinner that turns
// while the next page loads.
#include <memory>

#include "platform/ui/TableView.h"

namespace platform {
class ActivityIndicatorView;
}

namespace vorn {

inline constexpr char kLoadMoreText[] = "上拉或点击加载更多...";
inline constexpr char kNoMoreText[] = "没有更多内容了";

// Where a list puts the row's parts; each list keeps its own identifier and tag.
struct SeriesFooterLayout {
  const char* identifier;
  int labelTag;
  double labelTop;
  double spinnerCenterY;
};

// Dequeues (or builds, coloured for `day`) the footer row and sets its text.
// A freshly built row's spinner is handed to `spinner`.
std::shared_ptr<platform::TableViewCell> seriesFooterCell(platform::TableView& tableView,
                                                          const SeriesFooterLayout& layout, bool day, bool noMore,
                                                          std::weak_ptr<platform::ActivityIndicatorView>& spinner);

}  // namespace vorn
