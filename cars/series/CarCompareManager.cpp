/*
 * Keeps the comparison list as an array of dictionaries in a property list. A change loads the
 * array, checks the index, edits the copy and writes it back; observers are told after a
 * successful write, so a handler that reads the list again finds the new state.
 */
#include "cars/series/CarCompareManager.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"

namespace vorn {
namespace {

// A function-local static is constructed on first use, so the hook can be installed without regard
// to the initialisation order of other globals.
std::function<void(const CarItem&)>& historyRemoval() {
  static std::function<void(const CarItem&)> removal;
  return removal;
}

platform::Value recordOf(const CarItem& car) {
  platform::Value record = platform::dictionary();
  record[kCompareIdKey] = car._id;
  record[kCompareNameKey] = car.name;
  record[kCompareSeriesIdKey] = car.seriesId;
  record[kCompareImgUrlKey] = car.imgUrl;
  return record;
}

}  // namespace

CarCompareManager& CarCompareManager::defaultManager() {
  static CarCompareManager manager;
  return manager;
}

void CarCompareManager::setHistoryRemoval(std::function<void(const CarItem&)> removal) {
  historyRemoval() = std::move(removal);
}

std::string CarCompareManager::filePath() const {
  const std::string folder = platform::joinPath(platform::documentsDirectory(), kCompareDir);
  if (!platform::isDirectory(folder)) platform::createDirectory(folder);
  return platform::joinPath(folder, kCompareListFile);
}

platform::Value CarCompareManager::loadCompareCars() const {
  auto stored = platform::readPlistFile(filePath());
  if (!stored || !platform::isArray(*stored)) return platform::array();
  return std::move(*stored);
}

std::vector<CarItem> CarCompareManager::allCarItems() const {
  std::vector<CarItem> cars;
  for (const auto& record : loadCompareCars()) {
    cars.push_back({platform::plainTextOf(record, kCompareIdKey), platform::plainTextOf(record, kCompareNameKey),
                    platform::plainTextOf(record, kCompareSeriesIdKey), platform::plainTextOf(record, kCompareImgUrlKey)});
  }
  return cars;
}

// An index equal to the count appends: with 2 cars, 0 to 2 are accepted and 3 is refused. The
// range check must precede the iterator arithmetic. The history hook runs before the refresh is
// posted, so observers see both changes together.
void CarCompareManager::insertCompareCar(const CarItem& car, int index) {
  platform::Value list = loadCompareCars();
  if (index < 0 || static_cast<std::size_t>(index) > list.size()) return;
  list.insert(list.begin() + index, recordOf(car));
  if (!write(list)) return;
  if (historyRemoval()) historyRemoval()(car);
  postRefresh();
}

void CarCompareManager::addCompareCar(const CarItem& car) {
  // Each stored record yields one CarItem, so this count is the append position insertCompareCar
  // expects.
  insertCompareCar(car, static_cast<int>(allCarItems().size()));
}

void CarCompareManager::removeCarAtIndex(int index) {
  platform::Value list = loadCompareCars();
  // Stricter than the insert check: the count itself names no slot, so with 2 cars only 0 and 1
  // pass.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
  list.erase(list.begin() + index);
  if (write(list)) postRefresh();
}

void CarCompareManager::clearAllItems() {
  const std::string path = filePath();
  // Without a file nothing is deleted and no refresh is posted.
  if (platform::fileExists(path) && platform::removeItem(path)) postRefresh();
}

bool CarCompareManager::isContainCar(const CarItem& car) const {
  for (const auto& listed : allCarItems()) {
    if (listed._id == car._id && listed.seriesId == car.seriesId) return true;
  }
  return false;
}

bool CarCompareManager::write(const platform::Value& list) { return platform::writePlistFile(filePath(), list); }

void CarCompareManager::postRefresh() {
  platform::NotificationCenter::defaultCenter().post(kCompareRefreshNotification, this);
}

}  // namespace vorn
