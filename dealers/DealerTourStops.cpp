#include "dealers/DealerTourStops.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "dealers/CarDealerViewController.h"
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
  // The success page as a reader reaches it: the article's ask-price link
  // opens the form for the demo series, which sends the stored name and number.
  stops.push_back({"price-inquiry-success", "AskPriceSuccessViewController",
                   std::string("defaults-set SmsName \"王先生\"\n"
                               "defaults-set SmsPhone \"13912345678\"\n"
                               "open-url \"") +
                       tour::productAddress(std::string("action=newsdetail&newsId=") + tour::kNewsId) +
                       "\"\nwait 0.6\nsettle\ntap-link \"询底价\"\nwait 0.6\nsettle\n"
                       "tap \"" + kSmsSubmitTitle + "\"\nwait 2\nsettle\n",
                   {}, std::string(tour::kOwnBackButton) + "wait 0.6\n" + tour::kSwipeBack, {}});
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
