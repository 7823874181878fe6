#include "cars/compare/CompareTourStops.h"

#include <string>

#include "cars/compare/CarCompareViewController.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarViewController.h"

namespace vorn {
namespace {

// Two models of the demo catalogue's series "沃恩轿跑", put into the comparison
// as its series page would, and taken out again on the way home.
void listTwoModels() {
  auto& store = CarCompareManager::defaultManager();
  store.clearAllItems();
  store.addCompareCar({"30001", "沃恩轿跑 2017款 2.0T 舒适型", tour::kSeriesId, ""});
  store.addCompareCar({"30005", "沃恩轿跑 2017款 2.5T 尊享型", tour::kSeriesId, ""});
}
void clearModels() { CarCompareManager::defaultManager().clearAllItems(); }

// Home, the car band, "条件选车", then the compare button at the bottom right;
// the landscape notice is waited out.
std::string openComparison() {
  return std::string("tap #102\nwait 3\nsettle\ntap \"") + kConditionModeText +
         "\"\nwait 0.5\ntap .CompareButton\nwait 0.6\nsettle\nwait 2\nsettle\n";
}
// The page's own back button, then the car section's.
constexpr char kBackHome[] = "tap @25,25\nwait 0.5\ntap @25,25\n";

}  // namespace

void addCompareTourStops(TourStops& stops) {
  stops.push_back({"car-compare", "CarCompareViewController", openComparison(), listTwoModels, kBackHome, clearModels});
  stops.push_back({"car-compare-jump-list", "CarCompareViewController",
                   openComparison() + "tap \"" + kConfigListTitle + "\"\nwait 0.3\n", listTwoModels, kBackHome,
                   clearModels});
}

}  // namespace vorn
