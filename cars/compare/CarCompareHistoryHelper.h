#pragma once
// The comparison history: models that recently left the comparison, newest
// first, in "carCompareHistory1.plist" in Documents. Nothing is kept in memory:
// every call reads the file and every change rewrites it whole and atomically.
// Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "cars/compare/CarHistoryItem.h"
#include "cars/series/CarItem.h"

namespace vorn {

inline constexpr char kCarCompareHistoryFile[] = "carCompareHistory1.plist";
inline constexpr char kHistoryCarIdKey[] = "carId";
inline constexpr char kHistoryTitleKey[] = "title";
inline constexpr char kHistoryImgUrlKey[] = "img_url";
inline constexpr char kHistorySeriesIdKey[] = "seriesId";

class CarCompareHistoryHelper {
 public:
  static CarCompareHistoryHelper& sharedHistoryHelper();

  std::string filePath() const;
  // The entries in file order; empty when the file is missing or unreadable.
  std::vector<CarHistoryItem> allHistory() const;
  // Whether an entry has the item's car id (compared as text).
  bool isExtendInHistory(const CarHistoryItem& item) const;
  // The position of the first entry with the item's car id.
  std::optional<std::size_t> indexOfHistoryItem(const CarHistoryItem& item) const;
  // Removes that entry; a position past the end, or an unreadable file, changes
  // nothing. Whether the file was rewritten.
  bool removeHistoryItemAtIndex(std::size_t index);

  // What the comparison list does once a model has entered it: the model's
  // history entry goes. Installed into the list's store at start.
  static void removeComparedCar(const CarItem& car);
};

}  // namespace vorn
