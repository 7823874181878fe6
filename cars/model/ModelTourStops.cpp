#include "cars/model/ModelTourStops.h"

#include <string>

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"

namespace vorn {
namespace {

// Back home from a screen opened on a series page (or from the series page
// alone, when the portal gave it nothing to open).
void popToHome() {
  auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController();
  if (!home) return;
  const int above = static_cast<int>(home->childViewControllers().size()) - 1;
  if (above > 0) home->popToChildViewControllerWithOffset(above);
}

}  // namespace

void addModelTourStops(TourStops& stops) {
  const std::string series = "open-url \"" +
                             tour::productAddress(std::string("action=carseries&seriesId=") + tour::kSeriesId +
                                                  "&seriesName=" + tour::kSeriesName) +
                             "\"\nwait 0.6\nsettle\n";
  // The demo series' parameters button, under its colour dots: its first
  // sub-series holds three models, so the title offers the model switcher.
  stops.push_back({"model-parameters", "CarInfoDetailViewController", series + "tap @235,356\n", {}, "", popToHome});
  // The series' first model row (under its sub-series header), then the
  // model's picture.
  const std::string model = series + "tap @160,472\nwait 0.6\nsettle\n";
  stops.push_back({"model", "CarInfoViewController", model, {}, "", popToHome});
  stops.push_back({"model-gallery", "CarInfoImageMoreViewController", model + "tap @65,147\nwait 0.6\nsettle\n", {}, "",
                   popToHome});
}

}  // namespace vorn
