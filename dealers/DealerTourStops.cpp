#include "dealers/DealerTourStops.h"

#include <string>

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "dealers/CarDealerViewController.h"
#include "dealers/CityChangViewController.h"
#include "dealers/CityChoicePanel.h"
#include "dealers/SmsPriceViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/LocationManager.h"

namespace vorn {
namespace {

// The demo portal's dealer 501 as the article's dealer link opens it, with
// its promotions.
std::shared_ptr<CarDealerViewController> tourDealerPage() {
  auto page = std::make_shared<CarDealerViewController>();
  platform::Value record = platform::Value::object();
  record["name"] = "北京沃恩汽车4S店";
  record["fullName"] = "北京沃恩汽车销售服务有限公司";
  record["type"] = "4S店";
  record["address"] = "北京市朝阳区东四环中路88号";
  record["telephone"] = "010-64321888-8001";
  record["ext"] = "2";
  record["valid"] = "1";
  record["latitude"] = "39.9042";
  record["longitude"] = "116.4881";
  record["seriesID"] = tour::kSeriesId;
  page->setCarId(0);
  page->setPassedInfo(record);
  page->setDealerTitle("北京沃恩汽车4S店");
  page->setSeriesName(tour::kSeriesName);
  page->setCarName(tour::kSeriesName);
  page->setSeriesId(std::stoi(tour::kSeriesId));
  page->setDealerId(501);
  return page;
}

// The price inquiry about the demo series, as its series page opens it.
void openPriceInquiry() {
  auto page = std::make_shared<SmsPriceViewController>();
  page->setSeriesID(tour::kSeriesId);
  page->setSeriesNam(tour::kSeriesName);
  page->setCarID("0");
  page->setCarName(tour::kSeriesName);
  page->setIsTitleReplacement(0);
  tour::pushScreen(page);
}

}  // namespace

void addDealerTourStops(TourStops& stops) {
  stops.push_back({"price-inquiry", "SmsPriceViewController", "", openPriceInquiry, tour::kOwnBackButton, {}});
  // Its mobile field's number pad, with the "完成" key laid over it.
  stops.push_back({"price-inquiry-number-pad", "SmsPriceViewController",
                   "wait 0.6\nsettle\ntap #" + std::to_string(kSmsPhoneFieldTag) + "\nwait 0.5\n", openPriceInquiry,
                   std::string("tap \"") + kSmsDoneKeyTitle + "\"\nwait 0.5\n" + tour::kOwnBackButton, {}});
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
                     form->NetworkRequests(std::make_shared<const platform::Value>(platform::Value::array({"1"})));
                   },
                   tour::kOwnBackButton, {}});
  stops.push_back({"dealer", "CarDealerViewController", "", [] { tour::pushScreen(tourDealerPage()); },
                   tour::kOwnBackButton, {}});
  // The same page turned over to its map. The edge swipe is off there: the
  // back button flips back, and the tour then leaves the page by its back
  // button (also when a notice kept the map button from turning the page over).
  stops.push_back({"dealer-map", "CarDealerViewController",
                   "wait 0.6\nsettle\ntap #" + std::to_string(kDealerMapButtonTag) + "\nwait 0.6\n",
                   [] { tour::pushScreen(tourDealerPage()); },
                   std::string(tour::kOwnBackButton) + "wait 0.6\n", {}});
  // The picker opened over home as a person meets it who keeps the location
  // to themself: the failure text in place of the spinner (a located city would
  // stay with the process and offer itself on later screens). Its close button
  // leads home; the location stand-in is as new again afterwards.
  stops.push_back({"city-change", "CityChangViewController",
                   std::string("location denied\nwait 1.5\nsettle\nexpect-text \"") + kLocatingFailedText + "\"\n",
                   [] {
                     if (auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController())
                       CityChangViewController::openCityPicker(*home, {});
                   },
                   tour::kOwnBackButton, [] { platform::services::LocationManager::resetAll(); }});
}

}  // namespace vorn
