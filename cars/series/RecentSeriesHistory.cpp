/*
 * Keeps the history entirely in its file: each read or change loads the property list afresh, so
 * nothing in memory can fall out of step with it.
 */
#include "cars/series/RecentSeriesHistory.h"

#include "cars/series/CarStroe.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"

namespace vorn {

std::string recentSeriesPath() { return platform::joinPath(platform::documentsDirectory(), kRecentSeriesFileName); }

std::optional<platform::Value> loadRecentSeries() {
  auto stored = platform::readPlistFile(recentSeriesPath());
  if (!stored || !platform::isDictionary(*stored)) return std::nullopt;
  const platform::Value& list = platform::valueFor(*stored, kSeriesListKey);
  if (!platform::isArray(list) || list.empty()) return std::nullopt;
  // The whole dictionary goes back, brand id and name included, not just the list that was
  // checked.
  return stored;
}

bool putRecentSeriesFirst(const platform::Value& record, std::uint32_t seriesId) {
  auto stored = platform::readPlistFile(recentSeriesPath());
  platform::Value root;
  if (stored && platform::isDictionary(*stored) && platform::hasKey(*stored, kSubBrandIDKey)) {
    root = *stored;
  } else {
    root = platform::Value{{kSubBrandIDKey, kRecentSeriesBrandID}, {kSubBrandNameKey, kRecentSeriesBrandName}};
  }
  platform::Value list = platform::valueFor(root, kSeriesListKey);
  if (!platform::isArray(list)) list = platform::array();
  const std::string wanted = std::to_string(seriesId);
  // Entries past the limit need no comparing, since the trim below drops them anyway.
  const std::size_t walk = std::min(list.size(), kRecentSeriesLimit);
  for (std::size_t i = 0; i < walk; ++i) {
    if (std::to_string(platform::intValueOf(list[i], kSeriesIDKey)) == wanted) {
      // Taken out before the trim: reopening a series in a full list of ten leaves nine, so the
      // oldest entry survives.
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  while (list.size() >= kRecentSeriesLimit) list.erase(list.end() - 1);
  // At most nine entries are left here, so the list ends with ten at most.
  list.insert(list.begin(), record);
  root[kSeriesListKey] = list;
  return platform::writePlistFile(recentSeriesPath(), root);
}

// The empty dictionary has no brand id, so the next putRecentSeriesFirst builds a new root.
bool clearRecentSeries() { return platform::writePlistFile(recentSeriesPath(), platform::dictionary()); }

}  // namespace vorn
