#include "dealers/DealerTourStops.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "dealers/CarDealerViewController.h"
#include "dealers/CityChangViewController.h"
#include "dealers/SmsPriceViewController.h"
#include "platform/foundation/RunLoop.h"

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
  // The success page as an accepted inquiry about the demo series opens it:
  // the form slides in, then its answer arrives.
  stops.push_back({"price-inquiry-success", "AskPriceSuccessViewController", "",
                   [] {
                     auto form = std::make_shared<SmsPriceViewController>();
                     form->setSeriesID(tour::kSeriesId);
                     form->setSeriesNam(tour::kSeriesName);
                     form->setCarID("0");
                     form->setCarName(tour::kSeriesName);
                     tour::pushScreen(form);
                     platform::RunLoop::main().runFor(ParentViewController::kPushDuration + 0.05);
                     form->NetworkRequests(platform::Value::array({"1"}));
                   },
                   tour::kOwnBackButton, {}});
  stops.push_back({"dealer", "CarDealerViewController", "",
                   [] {
                     auto page = std::make_shared<CarDealerViewController>();
                     platform::Value record = platform::Value::object();
                     record["name"] = "北京沃恩汽车4S店";
                     record["address"] = "北京市朝阳区东四环中路88号";
                     record["seriesID"] = tour::kSeriesId;
                     page->setPassedInfo(record);
                     page->setDealerTitle("北京沃恩汽车4S店");
                     page->setSeriesName(tour::kSeriesName);
                     page->setCarName(tour::kSeriesName);
                     page->setSeriesId(std::stoi(tour::kSeriesId));
                     page->setDealerId(501);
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
