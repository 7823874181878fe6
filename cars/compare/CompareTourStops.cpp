#include "cars/compare/CompareTourStops.h"

#include <string>

#include "cars/compare/CarChoosingView.h"
#include "cars/compare/CarCompareHistoryHelper.h"
#include "cars/compare/CarCompareViewController.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSectionOpeners.h"
#include "cars/series/CarViewController.h"
#include "core/AppDelegate.h"
#include "core/ParentViewController.h"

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
// The same, with a model that left the comparison before, for the popover's list.
void listTwoModelsAndOneLeft() {
  listTwoModels();
  auto& history = CarCompareHistoryHelper::sharedHistoryHelper();
  history.clearHistory();
  history.insertHistory({"30003", tour::kSeriesId, "沃恩轿跑 2017款 2.0T 旗舰型", ""});
}
void clearModelsAndHistory() {
  clearModels();
  CarCompareHistoryHelper::sharedHistoryHelper().clearHistory();
}

// Home, the car band, "条件选车", then the compare button at the bottom right;
// the landscape notice is waited out.
std::string openComparison() {
  return std::string("tap #102\nwait 3\nsettle\ntap \"") + kConditionModeText +
         "\"\nwait 0.5\ntap .CompareButton\nwait 0.6\nsettle\nwait 2\nsettle\n";
}
// Home, the car band, "条件选车", then two tiles into the tray: "5-8万" on the
// price page and "SUV越野车" on the class page; the tray scrolls half a second
// after each.
std::string chooseTwoTiles() {
  return std::string("tap #102\nwait 3\nsettle\ntap \"") + kConditionModeText +
         "\"\nwait 0.6\ntap \"5-8万\"\nwait 0.6\ntap \"级别\"\nwait 0.4\ntap \"SUV越野车\"\nwait 0.6\n";
}
// The results of those two slide up and arrive.
std::string viewResults() {
  return chooseTwoTiles() + "tap \"" + kChoosingEnterText + "\"\nwait 0.5\nsettle\nwait 0.3\n";
}
// The car section's back button.
constexpr char kCarSectionBack[] = "tap @25,25\n";
// "重新筛选" brings the board back, then the car section's back button.
std::string chooseAgainAndBack() { return std::string("tap \"") + kRechooseText + "\"\nwait 0.5\n" + kCarSectionBack; }

// The device turned a quarter to the left and back upright, each turn waited out.
constexpr char kTurnOnItsSide[] = "turn landscape-left\nwait 1\n";
constexpr char kTurnUpright[] = "turn portrait\nwait 1\n";

// The page's own back button, then the car section's.
constexpr char kBackHome[] = "tap @25,25\nwait 0.5\ntap @25,25\n";
// The first tile's middle, and a point below the popover that closes it.
constexpr char kTapFirstTile[] = "tap @131,127\nwait 0.3\n";
constexpr char kTapOutsidePopover[] = "tap @160,540\nwait 0.3\n";
// Where the comparison could not load, that tap lands on its placeholder and
// loads again: the way back waits out that load (a stalled one fails after its
// time-out) and the notice it raises.
constexpr char kLoadAgainDone[] = "wait 16\nsettle\nwait 2\n";

}  // namespace

void addCompareTourStops(TourStops& stops) {
  stops.push_back({"car-choosing", "CarViewController", chooseTwoTiles(), {}, kCarSectionBack, {}});
  stops.push_back({"car-choosing-results", "CarViewController", viewResults(), {}, chooseAgainAndBack(), {}});
  stops.push_back({"car-compare", "CarCompareViewController", openComparison(), listTwoModels, kBackHome, clearModels});
  stops.push_back({"car-compare-jump-list", "CarCompareViewController",
                   openComparison() + "tap \"" + kConfigListTitle + "\"\nwait 0.3\n", listTwoModels, kBackHome,
                   clearModels});
  stops.push_back({"car-compare-popover", "CarCompareViewController", openComparison() + kTapFirstTile,
                   listTwoModelsAndOneLeft, std::string(kTapOutsidePopover) + kLoadAgainDone + kBackHome,
                   clearModelsAndHistory});
  // The model picker of the tour's series, opened as the brand list opens it
  // in pick mode: onto the home container, for the comparison page opened last.
  stops.push_back({"compare-series-picker", "CompareSeriesViewController", "",
                   [] {
                     const auto& open = CarSectionOpeners::shared().compareSeriesPage;
                     auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
                     if (!open || !home) return;
                     if (auto picker = open(tour::kSeriesName, std::stoi(tour::kSeriesId)))
                       home->pushChildViewController(picker);
                   },
                   tour::kSwipeBack, {}});
  // Last, so that the tour's turned screens come together: turned on its side
  // the page lays its columns across; upright again before leaving.
  stops.push_back({"car-compare-landscape", "CarCompareViewController", openComparison() + kTurnOnItsSide,
                   listTwoModels, std::string(kTurnUpright) + kBackHome, clearModels});
}

}  // namespace vorn
