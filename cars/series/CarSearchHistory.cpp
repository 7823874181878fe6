/*
 * Stores opened series as a property list, most recent first. Each function reads the file anew,
 * so no copy is held between calls, and the recording function translates the search row's keys
 * into the stored ones.
 */
#include "cars/series/CarSearchHistory.h"

#include <algorithm>

#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"

namespace vorn {
namespace {

// A key present with a null value counts as absent.
bool holds(const platform::Value& item, const char* key) {
  return platform::hasKey(item, key) && !platform::isNull(platform::valueFor(item, key));
}

std::string idText(const platform::Value& holder, const char* key) {
  return std::to_string(platform::intValueOf(holder, key));
}

}  // namespace

std::string carSearchHistoryPath() {
  return platform::joinPath(platform::documentsDirectory(), kCarSearchHistoryFileName);
}

platform::Value loadCarSearchHistory() {
  auto stored = platform::readPlistFile(carSearchHistoryPath());
  if (!stored || !platform::isArray(*stored)) return platform::array();
  return *stored;
}

bool recordCarSearchHistory(const platform::Value& item) {
  platform::Value list = loadCarSearchHistory();
  const std::string wanted = idText(item, kSearchItemSeriesIDKey);
  // The search for an earlier entry covers at most the first twenty; the erase hits the loaded
  // copy, so the early return below leaves the file untouched.
  const std::size_t walk = std::min(list.size(), kCarSearchHistoryLimit);
  for (std::size_t i = 0; i < walk; ++i) {
    if (idText(list[i], kHistorySeriesIDKey) == wanted) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (!holds(item, kSearchItemSeriesIDKey) || !holds(item, kSearchItemSeriesNameKey)) return false;
  platform::Value entry = platform::dictionary();
  entry[kHistorySeriesIDKey] = platform::valueFor(item, kSearchItemSeriesIDKey);
  entry[kHistorySeriesNameKey] = platform::valueFor(item, kSearchItemSeriesNameKey);
  // A row without a brand text still records its series; the list keeps "" for it.
  const platform::Value& brand = platform::valueFor(item, kSearchItemBrandKey);
  entry[kHistoryBrandNameKey] = platform::isNull(brand) ? platform::Value("") : brand;
  while (list.size() >= kCarSearchHistoryLimit) list.erase(list.end() - 1);
  // Trimming comes first: a list of 20 without this series is cut to 19, and the insert makes it
  // 20 again. A repeated series was already erased, so nothing else is dropped.
  list.insert(list.begin(), entry);
  return platform::writePlistFile(carSearchHistoryPath(), list);
}

bool clearCarSearchHistory() {
  auto stored = platform::readPlistFile(carSearchHistoryPath());
  // Nothing usable is stored, so no file is written.
  if (!stored || !platform::isArray(*stored)) return true;
  return platform::writePlistFile(carSearchHistoryPath(), platform::array());
}

}  // namespace vorn
