#pragma once
// The comparison history: models that recently left the comparison, newest
// first, at most six, one entry per car id, in "carCompareHistory1.plist" in
// Documents. Nothing is kept in memory: every call reads the file and every
// change rewrites it whole and atomically. A file that cannot be read counts
// as an empty history; the next insertion keeps it aside (".damaged") before it
// writes a fresh one, so nothing is lost and the history works again.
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
inline constexpr std::size_t kCarCompareHistoryLimit = 6;

class CarCompareHistoryHelper {
 public:
  static CarCompareHistoryHelper& sharedHistoryHelper();

  // The file's path; makes the file holding an empty list when nothing is
  // there (an unreadable file is left as it is).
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
  // Puts the item first, dropping an entry with its car id and the seventh
  // entry. A value the item lacks (an empty text) is not stored.
  void insertHistory(const CarHistoryItem& item);
  // Deletes the file; the next call makes it empty again.
  void clearHistory();

  // What the comparison list does once a model has entered it: the model's
  // history entry goes. Installed into the list's store at start.
  static void removeComparedCar(const CarItem& car);
};

}  // namespace vorn
