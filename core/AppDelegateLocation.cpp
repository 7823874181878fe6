// What the application does with the outcome of locating: on the first run the
// located city becomes the chosen city and the city chooser goes away by itself;
// later, the first outcome after launch decides whether the car and dealer
// pages may offer to switch cities. The first run is the one whose launch
// found no choice: neither a chosen city nor the flag, only the default city a
// first run ended before its chooser showed (flagged "0"), or a kept city that
// names none (a kept city with its flag lost has the flag written back at
// launch, before any location answers), until a city is chosen: a choice kept
// through lost records is never replaced. The located
// city is taken on the first run whether or not the chooser is built yet: an
// answer may come before it is.
#include <any>

#include "core/AppDelegate.h"
#include "core/PhoneData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/View.h"

namespace vorn {
namespace {

const platform::Value* recordOf(const platform::Notification& notification) {
  return std::any_cast<platform::Value>(&notification.object);
}

}  // namespace

void AppDelegate::doGetLocationInfo(const platform::Notification& notification) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  const platform::Value* record = recordOf(notification);
  const platform::Value none;
  const platform::Value& info = record ? *record : none;

  const bool chosen = defaults.hasObjectForKey(kChosenCityFlagKey) && defaults.integerForKey(kChosenCityFlagKey) == 1;
  if (chosen) {
    if (!isCurrentViewController()) {
      setIsTagFlag(platform::textOf(info, kLocationNotAllow) == kLocationYes ||
                   platform::textOf(info, kLocationEnable) != kLocationYes);
    }
    setIsCurrentViewController(true);
    return;
  }

  // The first run: take the located city over only when the position is real
  // and the portal named a city; an answer without a city id (or with id "0")
  // leaves the chooser up, so the person chooses instead of keeping no city.
  if (PhoneData::namesCity(record)) {
    const std::string cityId = platform::plainTextOf(info, kLocationCityId);
    defaults.setString(kChosenCityIDKey, cityId);
    defaults.setString(kChosenCityNameKey, platform::plainTextOf(info, kLocationCityName));
    defaults.synchronizeInBackground();
    defaults.setString(kChosenCityFlagKey, kChosenCityFlagSet);
    defaults.synchronizeInBackground();
    if (auto chooser = CityView()) {
      chooser->setHidden(true);
      chooser->removeFromSuperview();
      setCityView(nullptr);
    }
    return;
  }
  if (CityView()) {
    if (auto guide = newFeaturesImgView())
      if (auto holder = guide->superview()) holder->bringSubviewToFront(guide);
  }
}

}  // namespace vorn
