#include "dealers/DealerTourStops.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "dealers/CityChangViewController.h"
#include "dealers/SmsPriceViewController.h"

namespace vorn {

void addDealerTourStops(TourStops& stops) {
  stops.push_back({"price-inquiry", "SmsPriceViewController", "",
                   [] {
                     auto page = std::make_shared<SmsPriceViewController>();
                     page->setSeriesID(tour::kSeriesId);
                     page->setSeriesNam(tour::kSeriesName);
                     page->setCarID("0");
                     page->setCarName(tour::kSeriesName);
                     page->setIsTitleReplacement(0);
                     tour::pushScreen(page);
                   },
                   tour::kSwipeBack, {}});
  stops.push_back({"city-change", "CityChangViewController", "",
                   [] {
                     if (auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController())
                       CityChangViewController::openCityPicker(*home, {});
                   },
                   "",
                   [] {
                     auto open = AppDelegate::sharedAppDelegate()->modalContainers().cityChangController();
                     if (auto picker = std::dynamic_pointer_cast<CityChangViewController>(open)) picker->closeTapped();
                   }});
}

}  // namespace vorn
