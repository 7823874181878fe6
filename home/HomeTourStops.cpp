#include "home/HomeTourStops.h"

#include <string>

#include "account/AccountTourStops.h"
#include "core/DeviceChecks.h"
#include "core/HomeScreen.h"
#include "forum/boards/ForumListViewController.h"
#include "home/HomePageCellView.h"

namespace vorn {
namespace {

// The back button of a section screen's title bar, and the home screen's
// settings button, both in the top left corner.
constexpr char kTopLeftButton[] = "tap @25,25\n";
// The add button at the right end of a band, which sits higher on the short
// screen, where the search band is missing.
std::string bandAddButton(HomeSection band) {
  const double y = HomePageCellView::bandY(band, isTallScreen()) + HomePageCellView::kBandHeight / 2;
  return "tap @285," + std::to_string(static_cast<int>(y)) + "\n";
}

}  // namespace

void addHomeTourStops(TourStops& stops) {
  stops.push_back({"home-news", "NewsViewController", "tap #100\n", {}, kTopLeftButton, {}});
  stops.push_back({"home-cars", "CarViewController", "tap #102\n", {}, kTopLeftButton, {}});
  stops.push_back({"home-forum", "ForumViewController", "tap #103\n", {}, kTopLeftButton, {}});
  stops.push_back({"home-events", "EventViewController", "tap #104\n", {}, kTopLeftButton, {}});
  stops.push_back({"home-settings", "SettingsViewController", kTopLeftButton, {}, kTopLeftButton, {}});
  // The settings' about screen, below the fold of their list, and the
  // new-version guide it shows again. The waits let a failure notice of the
  // home screen's requests go first.
  const std::string openAbout = std::string(kOpenSettingsScrolled) + "tap \"关于\"\n";
  const std::string leaveAbout = std::string(kTopLeftButton) + "wait 0.5\n" + kTopLeftButton;
  stops.push_back({"home-about", "AboutUsViewController", openAbout, {}, leaveAbout, {}});
  stops.push_back({"home-about-feature-guide", "AboutUsViewController", openAbout + "wait 0.5\ntap \"版本介绍\"\n", {},
                   "tap @160,300\nwait 3\n" + leaveAbout, {}});
  stops.push_back({"home-forum-shortcut-add", "ForumListViewController", bandAddButton(kHomeSectionForum), {},
                   std::string("tap \"") + kDirectoryCancel + "\"\n", {}});
  stops.push_back(
      {"home-car-shortcut-add", "CarViewController", bandAddButton(kHomeSectionCars), {}, kTopLeftButton, {}});
}

}  // namespace vorn
