#include "cars/model/ModelTourStops.h"

#include <string>

namespace vorn {

void addModelTourStops(TourStops& stops) {
  // The demo series' parameters button, under its colour dots: its first
  // sub-series holds three models, so the title offers the model switcher.
  stops.push_back({"model-parameters", "CarInfoDetailViewController",
                   "open-url \"" + tour::productAddress(std::string("action=carseries&seriesId=") + tour::kSeriesId +
                                                        "&seriesName=" + tour::kSeriesName) +
                       "\"\nwait 0.6\nsettle\ntap @235,356\n",
                   {}, std::string(tour::kSwipeBack) + "wait 0.6\n" + tour::kSwipeBack, {}});
}

}  // namespace vorn
