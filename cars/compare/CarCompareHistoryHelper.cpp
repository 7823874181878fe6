/*
 * Keeps the list of recently compared cars as an array of dictionaries in a property list file.
 * Reading and changing both start from storedArray, which accepts only a file that holds an array,
 * and changes write the whole array back. The car id alone identifies an entry; the other fields
 * are just carried along. Positions are valid only until the next change, because each call reads
 * the file afresh.
 */
#include "cars/compare/CarCompareHistoryHelper.h"

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/UserDefaults.h"

namespace vorn {
namespace {

// The stored array, or nullopt when the file is missing or holds no array.
std::optional<platform::Value> storedArray(const std::string& path) {
  auto stored = platform::readPlistFile(path);
  if (!stored || !platform::isArray(*stored)) return std::nullopt;
  return stored;
}

}  // namespace

CarCompareHistoryHelper& CarCompareHistoryHelper::sharedHistoryHelper() {
  static CarCompareHistoryHelper helper;
  return helper;
}

std::string CarCompareHistoryHelper::filePath() const {
  auto path = platform::joinPath(platform::documentsDirectory(), kCarCompareHistoryFile);
  // Asking for the path can therefore write to disk, although the method is const.
  if (!platform::fileExists(path)) platform::writePlistFile(path, platform::array());
  return path;
}

std::vector<CarHistoryItem> CarCompareHistoryHelper::allHistory() const {
  std::vector<CarHistoryItem> items;
  const auto stored = storedArray(filePath());
  if (!stored) return items;
  for (const auto& record : *stored) {
    // No record is skipped, so a position in this list is also the position in the stored array,
    // which removeHistoryItemAtIndex relies on. The values are given by position and must follow
    // the member order of CarHistoryItem.
    items.push_back({platform::plainTextOf(record, kHistoryCarIdKey), platform::plainTextOf(record, kHistorySeriesIdKey),
                     platform::plainTextOf(record, kHistoryTitleKey), platform::plainTextOf(record, kHistoryImgUrlKey)});
  }
  return items;
}

bool CarCompareHistoryHelper::isExtendInHistory(const CarHistoryItem& item) const {
  return indexOfHistoryItem(item).has_value();
}

std::optional<std::size_t> CarCompareHistoryHelper::indexOfHistoryItem(const CarHistoryItem& item) const {
  const auto entries = allHistory();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].carId == item.carId) return i;
  }
  return std::nullopt;
}

bool CarCompareHistoryHelper::removeHistoryItemAtIndex(std::size_t index) {
  auto stored = storedArray(filePath());
  // The size check also covers the empty list, where even position 0 is refused.
  if (!stored || index >= stored->size()) return false;
  stored->erase(stored->begin() + static_cast<std::ptrdiff_t>(index));
  return platform::writePlistFile(filePath(), *stored);
}

void CarCompareHistoryHelper::insertHistory(const CarHistoryItem& item) {
  const auto path = filePath();
  auto stored = storedArray(path);
  if (!stored) {
    // One this user may not read is neither set aside nor replaced.
    if (platform::readKeptFile(path).unreadable()) return;
    // Kept aside, never overwritten: whoever can read it later still may.
    platform::moveItemAside(path, platform::kDamagedFileSuffix);
    stored = platform::array();
  }
  const auto same = std::find_if(stored->begin(), stored->end(), [&](const platform::Value& record) {
    return platform::plainTextOf(record, kHistoryCarIdKey) == item.carId;
  });
  // The old entry goes before the new one is added, so a car already listed moves to the front
  // without pushing another out: with A to F stored, inserting C gives C, A, B, D, E, F.
  if (same != stored->end()) stored->erase(same);
  auto record = platform::dictionary();
  const std::pair<const char*, const std::string*> fields[] = {{kHistoryCarIdKey, &item.carId},
                                                               {kHistoryTitleKey, &item.title},
                                                               {kHistoryImgUrlKey, &item.img_url},
                                                               {kHistorySeriesIdKey, &item.seriesId}};
  for (const auto& [key, value] : fields) {
    if (!value->empty()) record[key] = *value;
  }
  stored->insert(stored->begin(), std::move(record));
  // Trimming follows the insertion at the front, so the oldest entry is the one dropped: G added
  // to six entries makes seven, and the last goes.
  if (stored->size() > kCarCompareHistoryLimit) stored->erase(stored->begin() + kCarCompareHistoryLimit, stored->end());
  platform::writePlistFile(path, *stored);
}

void CarCompareHistoryHelper::clearHistory() {
  // The path is joined here rather than taken from filePath, which would first create the file if
  // it were missing.
  platform::removeItem(platform::joinPath(platform::documentsDirectory(), kCarCompareHistoryFile));
}

void CarCompareHistoryHelper::removeComparedCar(const CarItem& car) {
  auto& history = sharedHistoryHelper();
  // Only the car id matters for the lookup. A car without an entry leaves the file's list
  // unchanged.
  const CarHistoryItem item{car._id, car.seriesId, car.name, car.imgUrl};
  if (history.isExtendInHistory(item)) {
    if (const auto position = history.indexOfHistoryItem(item)) history.removeHistoryItemAtIndex(*position);
  }
}

}  // namespace vorn
