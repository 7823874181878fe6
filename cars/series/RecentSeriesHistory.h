#pragma once
// The recently viewed series: a property list in Documents holding one
// dictionary {"subBrandID": "0", "subBrandName": "最近浏览", "SeriesList": [...]},
// newest first, at most ten series, one entry per series id (ids compared by
// their integer value, so 12 and "12" are the same series). The brand list
// offers it as a pseudo-brand, a brand's series rows put what they opened in
// front, and the series list empties it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kRecentSeriesFileName[] = "NewCarSeriesHistory.plist";
inline constexpr char kRecentSeriesBrandName[] = "最近浏览";
inline constexpr char kRecentSeriesBrandID[] = "0";
inline constexpr std::size_t kRecentSeriesLimit = 10;
// Posted (no object) once the list has been emptied.
inline constexpr char kRemoveCarHistory[] = "removeCarHistory";

std::string recentSeriesPath();
// The stored dictionary when its "SeriesList" holds at least one series.
std::optional<platform::Value> loadRecentSeries();
// Puts the series record in front, dropping the entry of the same id and, at
// the limit, the oldest. A file that cannot be read, or holds no "subBrandID",
// starts a new list. True when the file was written.
bool putRecentSeriesFirst(const platform::Value& record, std::uint32_t seriesId);
// Writes an empty dictionary over the list; true when written.
bool clearRecentSeries();

}  // namespace vorn
