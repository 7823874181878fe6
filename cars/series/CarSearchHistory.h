#pragma once
// The series search history: a property list in Documents holding an array of
// {"SeriesID", "SeriesName", "BrandName"}, newest first, at most twenty
// entries, one per series id (ids compared by their integer value, so 12 and
// "12" are the same series). A search row records what it opened; the search
// overlay shows the list while its field is empty and empties it on request.
#include <cstddef>
#include <string>

#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kCarSearchHistoryFileName[] = "CarSearchHistory.plist";
inline constexpr char kHistorySeriesIDKey[] = "SeriesID";
inline constexpr char kHistorySeriesNameKey[] = "SeriesName";
inline constexpr char kHistoryBrandNameKey[] = "BrandName";
inline constexpr std::size_t kCarSearchHistoryLimit = 20;

// Keys of a search list item (a result or a history entry shown in a row).
inline constexpr char kSearchItemSeriesNameKey[] = "seriesname";
inline constexpr char kSearchItemSeriesIDKey[] = "seriesID";
inline constexpr char kSearchItemBrandKey[] = "brand";

std::string carSearchHistoryPath();
// The stored entries; an empty array when the file is missing or unreadable.
platform::Value loadCarSearchHistory();
// Puts the item's series in front (dropping its earlier entry and, at the
// limit, the oldest). An item without both a series id and a name records
// nothing and leaves the file as it was. True when the file was written.
bool recordCarSearchHistory(const platform::Value& item);
// Writes the history back emptied; a missing file stays missing. True when
// there is no history left.
bool clearCarSearchHistory();

}  // namespace vorn
