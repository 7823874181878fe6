#include "application/AllTourStops.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "account/AccountTourStops.h"
#include "account/SelfInfoController.h"
#include "account/SettingsViewController.h"
#include "application/VornAppDelegate.h"
#include "cars/compare/CompareTourStops.h"
#include "cars/model/ModelTourStops.h"
#include "cars/series/SeriesTourStops.h"
#include "core/LaunchKeys.h"
#include "core/ShareKeys.h"
#include "core/StartupPrompts.h"
#include "dealers/DealerTourStops.h"
#include "forum/boards/BoardTourStops.h"
#include "forum/compose/ComposeTourStops.h"
#include "forum/thread/ThreadTourStops.h"
#include "home/HomeTourStops.h"
#include "messages/MessageTourStops.h"
#include "net/PortalHosts.h"
#include "news/NewsTourStops.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/StoreProductViewController.h"
#include "platform/ui/Window.h"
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

// The buttons in the bars of the outside services' pages: a cancel or close
// at the left, a cancel or done at the right; each touched in its inner
// corner, where the screen under a page that did not open (a portal that
// failed) has no button of its own to take the touch.
constexpr char kPageBarLeftButton[] = "tap @60,58\nwait 1\n";
constexpr char kPageBarRightButton[] = "tap @260,58\nwait 1\n";

// The share sheet's 新浪微博 and 微信好友 tiles, where a sheet is up (a portal
// that lists no event opens none, and the taps touch nothing): the tiles'
// upper halves on the 4-inch screen, their lower halves on the 3.5-inch one.
constexpr char kShareSheetWeiboTile[] = "wait 0.6\nsettle\ntap @65,356\nwait 1\nsettle\n";
constexpr char kShareSheetWeChatTile[] = "wait 0.6\nsettle\ntap @160,356\nwait 1\nsettle\n";

// The store's page closes as the settings close it, on its 完成.
class StorePageCloser : public platform::StoreProductViewControllerDelegate {
 public:
  void productViewControllerDidFinish(platform::StoreProductViewController& page) override {
    page.dismissViewController(true);
  }
};

void openStorePage() {
  static const auto closer = std::make_shared<StorePageCloser>();
  auto page = platform::StoreProductViewController::create();
  page->setDelegate(closer);
  platform::Value product = platform::dictionary();
  product[platform::kStoreProductParameterITunesItemIdentifier] = kAppStoreId;
  page->loadProductWithParameters(product, {});
  auto window = platform::Application::sharedApplication().keyWindow();
  auto presenter = window ? window->rootViewController() : nullptr;
  while (presenter && presenter->presentedViewController()) presenter = presenter->presentedViewController();
  if (presenter) presenter->presentViewController(page, true);
}

// The demo Weibo account bound, as a grant on Weibo's page binds it.
void bindDemoWeibo() {
  platform::UserDefaults::standardUserDefaults().setObject(
      kSinaWeiboAuthData, platform::Value{{kSinaAccessTokenKey, "WEIBO-TOKEN-DEMO"},
                                          {"ExpirationDateKey", 1.9e9},
                                          {kSinaUserIDKey, "5566778899"}});
}
void unbindWeibo() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.removeObject(kSinaWeiboAuthData);
  defaults.synchronizeInBackground();
}

// What the phone's system or another application shows for the client, as the
// window stands in for them: the photo library's picker, Weibo's and WeChat's
// share pages, the feedback page and the store's pages; each reached the way a
// person reaches it from the screen of an earlier stop, and left by its own
// button. (Weibo's grant page is the post page's layout with another text.)
void addOutsideServiceStops(TourStops& stops) {
  auto from = [&stops](const std::string& picture) {
    const auto found = std::find_if(stops.begin(), stops.end(), [&](const TourStop& s) { return s.picture == picture; });
    return found != stops.end() ? *found : TourStop{picture, "", "", {}, "", {}};
  };
  const TourStop settings = from("home-settings");
  auto tapText = [](const char* text) {
    return std::string("wait 0.6\nsettle\ntap \"") + text + "\"\nwait 1\nsettle\n";
  };
  const TourStop headPicture = from("head-picture");
  stops.push_back(tour::beyond(headPicture, "library-picker", "ImagePickerController", tapText(kHeadPictureLibrary),
                               std::string(kPageBarRightButton) + tour::kOwnBackButton));
  // The settings scrolled down to their last rows.
  TourStop scrolledSettings = settings;
  scrolledSettings.openScript = kOpenSettingsScrolled;
  stops.push_back(tour::beyond(scrolledSettings, "feedback", "FeedbackScreen", tapText(kSettingsFeedbackText),
                               kPageBarLeftButton + settings.leaveScript));
  stops.push_back(tour::beyond(scrolledSettings, "store-address-page", "SettingsViewController",
                               tapText(kSettingsCommentText), kPageBarLeftButton + settings.leaveScript));
  stops.push_back({"store-page", "StoreProductViewController", "", openStorePage, kPageBarRightButton, {}});
  const TourStop share = from("event-share");
  stops.push_back(tour::beyond(share, "wechat-page", "EventViewController", kShareSheetWeChatTile,
                               kPageBarLeftButton + share.leaveScript));
  TourStop weibo = tour::beyond(share, "weibo-page", "EventViewController", kShareSheetWeiboTile,
                                kPageBarLeftButton + share.leaveScript);
  weibo.open = bindDemoWeibo;
  weibo.tidy = unbindWeibo;
  stops.push_back(std::move(weibo));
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
  addOutsideServiceStops(stops);
  return stops;
}

std::optional<TourStop> tourStopNamed(std::string_view picture) {
  for (auto& stop : allTourStops())
    if (stop.picture == picture) return std::move(stop);
  return std::nullopt;
}

}  // namespace vorn
