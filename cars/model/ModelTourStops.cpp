#include "cars/model/ModelTourStops.h"

#include <string>

namespace vorn {

void addModelTourStops(TourStops& stops) {
  const std::string series = "open-url \"" +
                             tour::productAddress(std::string("action=carseries&seriesId=") + tour::kSeriesId +
                                                  "&seriesName=" + tour::kSeriesName) +
                             "\"\nwait 0.6\nsettle\n";
  // The demo series' parameters button, under its colour dots: its first
  // sub-series holds three models, so the title offers the model switcher.
  // Each is left by its own back button; the tour goes on by the series
  // page's back button.
  stops.push_back(
      {"model-parameters", "CarInfoDetailViewController", series + "tap @235,356\n", {}, tour::kOwnBackButton, {}});
  // The series' first model row (under its sub-series header), then the
  // model's picture. The reader has chosen 北京 (the demo dealers' city), so
  // the quotes list dealers of the city itself rather than the wider region's.
  const std::string model = std::string("defaults-set selectCityID \"475\"\ndefaults-set selectCityName \"北京\"\n") +
                            series + "tap @160,472\nwait 0.6\nsettle\n";
  stops.push_back({"model", "CarInfoViewController", model, {}, tour::kOwnBackButton, {}});
  stops.push_back({"model-gallery", "CarInfoImageMoreViewController", model + "tap @65,147\nwait 0.6\nsettle\n", {},
                   tour::kOwnBackButton, {}});
}

}  // namespace vorn
