#include "application/AllTourStops.h"

#include <string>
#include <utility>

#include "account/AccountTourStops.h"
#include "application/VornAppDelegate.h"
#include "cars/compare/CompareTourStops.h"
#include "cars/model/ModelTourStops.h"
#include "cars/series/SeriesTourStops.h"
#include "core/LaunchKeys.h"
#include "dealers/DealerTourStops.h"
#include "forum/boards/BoardTourStops.h"
#include "forum/compose/ComposeTourStops.h"
#include "forum/thread/ThreadTourStops.h"
#include "home/HomeTourStops.h"
#include "messages/MessageTourStops.h"
#include "net/PortalHosts.h"
#include "news/NewsTourStops.h"
#include "ui/WebViewController.h"

namespace vorn {

namespace {

void addSharedComponentStops(TourStops& stops) {
  stops.push_back({"web-page", "WebViewController", "",
                   [] {
                     auto page = std::make_shared<WebViewController>();
                     page->setTitleName(kAdvertEventTitle);
                     page->setURL(PortalHosts::url(PortalHost::MobileWeb, tour::kEventPagePath));
                     tour::pushScreen(page);
                   },
                   tour::kOwnBackButton, {}});
  // The portal's article and thread pages, laid out with their sheets and pictures.
  for (const auto& [picture, path] : {std::pair<const char*, const char*>{"web-article", tour::kArticlePagePath},
                                      {"web-thread", tour::kThreadPagePath}}) {
    std::string address = PortalHosts::url(PortalHost::MobileWeb, path);
    stops.push_back({picture, "WebViewController", "",
                     [address] {
                       auto page = std::make_shared<WebViewController>();
                       page->setURL(address);
                       tour::pushScreen(page);
                     },
                     tour::kOwnBackButton, {}});
  }
  stops.push_back({"photo-browser", "PyxoPhotoBrowser", "",
                   [] { VornAppDelegate::shared()->getPICData(tour::kPictureSetId); }, tour::kOwnBackButton, {}});
}

// The tour's picture set as a gallery, turned on its side once it has
// arrived; its back button leaves it from there, as a person would, and the
// phone is held upright again for the screens after it.
void addTurnedGalleryStop(TourStops& stops) {
  stops.push_back({"photo-browser-landscape", "PyxoPhotoBrowser", "wait 0.6\nsettle\nturn landscape-left\nwait 1\n",
                   [] { VornAppDelegate::shared()->getPICData(tour::kPictureSetId); },
                   std::string(tour::kOwnBackButton) + "wait 1\nsettle\nturn portrait\nwait 1\n", {}});
}

}  // namespace

TourStops allTourStops() {
  TourStops stops;
  addHomeTourStops(stops);
  addNewsTourStops(stops);
  addThreadTourStops(stops);
  addSeriesTourStops(stops);
  addModelTourStops(stops);
  addCompareTourStops(stops);
  // Beside the turned comparison, the other screen that turns with the phone.
  addTurnedGalleryStop(stops);
  addDealerTourStops(stops);
  addSharedComponentStops(stops);
  addAccountTourStops(stops);
  addMessageTourStops(stops);
  addComposeTourStops(stops);
  addBoardTourStops(stops);
  return stops;
}

}  // namespace vorn
