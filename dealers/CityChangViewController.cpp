#include "dealers/CityChangViewController.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/PhoneData.h"
#include "core/SaveAct.h"
#include "core/StandardDefaults.h"
#include "dealers/AppInfoData.h"

namespace vorn {
namespace {

// The "%@" text of a stored value: "(null)" when nothing is stored.
std::string storedCityText(const char* key) { return platform::textOf(defaults().dictionaryRepresentation(), key); }

// The flag while the default city stands in for a choice not yet made.
constexpr char kDefaultCityFlag[] = "0";

bool absentOrEmpty(const char* key) {
  const platform::Value value = defaults().objectForKey(key);
  return value.is_null() || (platform::isText(value) && platform::textOf(value).empty());
}

// The catalogue city whose `knownKey` ("cid" or "name") reads `known`, as
// {"cid", "name"}; null when the catalogue has none.
platform::Value catalogueCity(const char* knownKey, const std::string& known) {
  const auto catalogue = AppInfoData::dataOpen();
  for (const auto& province : catalogue->getProvinceList()) {
    for (auto& city : catalogue->getCityList(platform::plainTextOf(province, kProvinceIdKey))) {
      if (platform::plainTextOf(city, knownKey) == known) return std::move(city);
    }
  }
  return platform::Value();
}

}  // namespace

std::string CityChangViewController::getCityID() { return storedCityText(kChosenCityIDKey); }

std::string CityChangViewController::getCityName() { return storedCityText(kChosenCityNameKey); }

bool CityChangViewController::setCityId(const std::string& cityId, const std::string& cityName) {
  // The city kept already (a screen told of the picker's choice keeps it
  // again) is no new write.
  const auto holds = [](const char* key, const std::string& text) {
    const platform::Value value = defaults().objectForKey(key);
    return platform::isText(value) && platform::textOf(value) == text;
  };
  if (holds(kChosenCityIDKey, cityId) && holds(kChosenCityNameKey, cityName)) return true;
  return saveAct([&] {
    defaults().setString(kChosenCityIDKey, cityId);
    defaults().setString(kChosenCityNameKey, cityName);
  });
}

bool CityChangViewController::keepsCity() {
  return !absentOrEmpty(kChosenCityIDKey) || !absentOrEmpty(kChosenCityNameKey);
}

// A kept key names the city, so its lost partner comes from the catalogue: a
// name is never shown over another city's dealers.
void CityChangViewController::fillDefaultCity() {
  const bool idLost = absentOrEmpty(kChosenCityIDKey);
  const bool nameLost = absentOrEmpty(kChosenCityNameKey);
  if (!idLost && !nameLost) return;
  // Before the first choice the flag is absent: the default shown meanwhile
  // says it is one, so a run ended before the choice leaves none made.
  if (idLost && nameLost && defaults().objectForKey(kChosenCityFlagKey).is_null())
    defaults().setString(kChosenCityFlagKey, kDefaultCityFlag);
  platform::Value city;
  if (!idLost) city = catalogueCity(kCityIdKey, platform::plainTextOf(defaults().objectForKey(kChosenCityIDKey)));
  if (!nameLost) city = catalogueCity(kPlaceNameKey, platform::plainTextOf(defaults().objectForKey(kChosenCityNameKey)));
  if (city.is_null()) city = platform::Value{{kCityIdKey, kDefaultChosenCityID}, {kPlaceNameKey, kDefaultChosenCityName}};
  if (idLost) defaults().setString(kChosenCityIDKey, platform::plainTextOf(city, kCityIdKey));
  if (nameLost) defaults().setString(kChosenCityNameKey, platform::plainTextOf(city, kPlaceNameKey));
  defaults().synchronizeInBackground();
}

bool CityChangViewController::settleKeptCity() {
  const auto kept = [](const char* key) {
    return absentOrEmpty(key) ? std::string() : platform::plainTextOf(defaults().objectForKey(key));
  };
  const std::string id = kept(kChosenCityIDKey), name = kept(kChosenCityNameKey);
  // A whole pair, as the chooser keeps it, is taken as it stands: the
  // catalogue is a file that takes milliseconds of the launch to read. It is
  // asked where a key is lost, where the id is no city number (such as "0"),
  // and where this start found the preferences damaged.
  const bool cityNumber = id.find_first_not_of("0123456789") == std::string::npos && std::atoll(id.c_str()) > 0;
  if (cityNumber && !name.empty() && !defaults().damagedFileSetAside()) return true;
  platform::Value city;
  if (!id.empty()) city = catalogueCity(kCityIdKey, id);
  if (city.is_null() && !name.empty()) city = catalogueCity(kPlaceNameKey, name);
  if (city.is_null()) {
    if (id.empty() && name.empty()) return false;
    defaults().removeObject(kChosenCityIDKey);
    defaults().removeObject(kChosenCityNameKey);
    defaults().synchronizeInBackground();
    return false;
  }
  const std::string cityId = platform::plainTextOf(city, kCityIdKey);
  if (id == cityId && !name.empty()) return true;
  if (id != cityId) defaults().setString(kChosenCityIDKey, cityId);
  if (name.empty()) defaults().setString(kChosenCityNameKey, platform::plainTextOf(city, kPlaceNameKey));
  defaults().synchronizeInBackground();
  return true;
}

std::shared_ptr<CityChangViewController> CityChangViewController::openCityPicker(
    platform::ViewController& host, std::weak_ptr<CityChangViewControllerDelegate> delegate,
    CityPickerHolding holding) {
  auto app = AppDelegate::sharedAppDelegate();
  const bool held = holding == CityPickerHolding::AppDelegate;
  if (held && app->modalContainers().cityChangController()) return nullptr;
  auto picker = std::make_shared<CityChangViewController>();
  if (held) app->modalContainers().setCityChangController(picker);
  picker->choosesBrowsingCity_ = held;
  picker->setDelegate(std::move(delegate));
  picker->AgainSatellitePositioning();
  host.presentViewController(picker, true);
  // A host that is not on screen presents nothing; holding the picker then
  // would keep every later opener from opening one.
  if (!picker->presentingViewController()) {
    if (held) app->modalContainers().setCityChangController(nullptr);
    return nullptr;
  }
  return picker;
}

CityChangViewController::CityChangViewController()
    : panel_(CityChoicePanel::create({0, 0, 320, screenHeight()}, CityPanelLook::Picker)) {}

void CityChangViewController::AgainSatellitePositioning() { panel_->AgainSatellitePositioning(); }

void CityChangViewController::viewDidLoad() {
  PreferStatusBarViewController::viewDidLoad();
  panel_->setOwner(platform::weakSelf(this));
  view()->addSubview(panel_);
}

void CityChangViewController::cityChosen(const CityChoice& choice) {
  if (closing_) return;
  auto protector = shared_from_this();
  const bool keptBefore = keepsCity();
  const std::string keptId = getCityID(), keptName = getCityName();
  auto listener = delegate();
  // The host hears of the choice before it is stored (during the call the
  // kept city still reads as before); hearing and storing are one saved act.
  const bool kept = saveAct([&] {
    if (listener) listener->SelectedCityId(choice.cityId, choice.cityName, choice.provinceId, choice.provinceName);
    setCityId(choice.cityId, choice.cityName);
  });
  // The disk refused it, and the person was told. A host browsing by the kept
  // city hears of that city again, so that it shows what is stored, and the
  // picker stays up to choose again or be closed. The profile's region is the
  // profile's own (it sends it itself): the picker closes as after any choice.
  if (!kept && choosesBrowsingCity_) {
    if (listener && keptBefore) listener->SelectedCityId(keptId, keptName, std::nullopt, std::nullopt);
    return;
  }
  close();
}

void CityChangViewController::closeTapped() {
  if (closing_) return;
  auto protector = shared_from_this();
  if (auto listener = delegate()) listener->finishCityPicker();
  close();
}

// The application delegate still holds the picker while its dismissal begins:
// a host coming back on screen can see that its picker was up. Taps that reach
// the picker while it slides away choose nothing more.
void CityChangViewController::close() {
  closing_ = true;
  dismissViewController(true);
  auto& containers = AppDelegate::sharedAppDelegate()->modalContainers();
  if (containers.cityChangController().get() == this) containers.setCityChangController(nullptr);
}

}  // namespace vorn
