#include "cars/series/SeriesTourStops.h"

namespace vorn {

void addSeriesTourStops(TourStops& stops) {
  stops.push_back({"car-series", "CarSeriesViewController",
                   "open-url \"" + tour::productAddress(std::string("action=carseries&seriesId=") + tour::kSeriesId +
                                                        "&seriesName=" + tour::kSeriesName) + "\"\n",
                   {}, tour::kOwnBackButton, {}});
  // The brand list, from the home screen's car band; its own back button closes it.
  stops.push_back({"car", "CarViewController", "tap #102\n", {}, "tap @25,25\n", {}});
  // A brand's folder open under its row (奥迪, the first brand of "A"); a tap on
  // the rows above it closes it, then the back button.
  stops.push_back({"car-folder", "CarViewController", "tap #102\nwait 3\nsettle\ntap @44,279\nwait 0.5\nsettle\n", {},
                   "tap @160,150\nwait 0.5\ntap @25,25\n", {}});
  // The series search over the brand list, with what a brand's short form finds; it
  // waits out a failed catalogue's notice, which holds the screen's touches.
  stops.push_back({"car-search", "CarViewController", "tap #102\nwait 3\nsettle\ntap @284,25\nwait 0.5\ntype \"bmw\"\n",
                   {}, "tap \"取消\"\nwait 0.5\ntap @25,25\n", {}});
}

}  // namespace vorn
