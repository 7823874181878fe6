#pragma once
// The comparison list: the models the reader has picked to compare, in slot
// order, in "compareList1.plist" of the folder "CompareDir" in Documents. The
// list lives only in the file: every call reads it afresh and every change
// rewrites it whole and atomically, then posts "CompareRefresh" (object: the
// store). A change that could not be written posts nothing. The store sets no
// size limit; the screens that add refuse a fifth model. Main thread only.
#include <functional>
#include <vector>

#include "cars/series/CarItem.h"
#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kCompareRefreshNotification[] = "CompareRefresh";
inline constexpr char kCompareDir[] = "CompareDir";
inline constexpr char kCompareListFile[] = "compareList1.plist";
inline constexpr char kCompareIdKey[] = "id";
inline constexpr char kCompareNameKey[] = "name";
inline constexpr char kCompareSeriesIdKey[] = "seriesId";
inline constexpr char kCompareImgUrlKey[] = "imgUrl";
// The most models the screens let into the comparison.
inline constexpr std::size_t kCompareLimit = 4;

class CarCompareManager {
 public:
  static CarCompareManager& defaultManager();

  // Takes a model that has entered the comparison out of the comparison
  // history (kept by the comparison screens, which sit above this store and
  // install it at start). Unset: nothing happens.
  static void setHistoryRemoval(std::function<void(const CarItem&)> removal);

  // The list file's path; makes "CompareDir" when it is missing.
  std::string filePath() const;
  // The stored records in slot order; empty when the file is missing or unreadable.
  platform::Value loadCompareCars() const;
  std::vector<CarItem> allCarItems() const;

  // Puts the model at slot `index` (0 to the count); another index changes
  // nothing. A model being compared leaves the comparison history once the list
  // holding it is written.
  void insertCompareCar(const CarItem& car, int index);
  void addCompareCar(const CarItem& car);
  // Removes the slot (0 to count - 1); another index changes nothing.
  void removeCarAtIndex(int index);
  // Deletes the list file.
  void clearAllItems();
  // Whether a listed model has the car's id and series id (texts compared exactly).
  bool isContainCar(const CarItem& car) const;

 private:
  bool write(const platform::Value& list);
  void postRefresh();
};

}  // namespace vorn
