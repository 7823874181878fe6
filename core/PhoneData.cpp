/*
 * Turns the phone's position into a city and announces it. openData restores the last stored city
 * and then starts locating; the first fix goes to a server look-up, whose answer replaces the
 * city, is written to the defaults and is posted to listeners. When the look-up names no city, the
 * one the user chose takes its place. Results travel as a dictionary record that gains fields on
 * the way, so a listener must read its status flags before trusting its coordinates or city.
 */
#include "core/PhoneData.h"

#include <cstdio>
#include <mutex>

#include "core/StandardDefaults.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"

namespace vorn {
namespace {

using platform::services::LocationManager;

constexpr char kNo[] = "NO";
constexpr char kNoCoordinate[] = "0";
// The look-up failed because the device has no connection.
constexpr int kErrorNotConnectedToInternet = -1009;

// Guards sharedInstance(), which hands out a bare reference: hold this lock for as long as that
// reference is used.
std::mutex& classLock() {
  static std::mutex lock;
  return lock;
}
std::shared_ptr<PhoneData>& sharedInstance() {
  static std::shared_ptr<PhoneData> instance;
  return instance;
}

// The request for when-in-use permission exists from system 8 on.
bool offersAuthorizationRequests() {
  const std::string& version = platform::Device::currentDevice().systemVersion();
  // atoi stops at the first character that is not a digit, so "10.3.1" gives 10 and passes, where
  // comparing the texts would put "10" before "8". "7.1.2" gives 7 and fails, as does an empty
  // version, which gives 0.
  return std::atoi(version.c_str()) >= 8;
}

// Six decimals: 39.9042 becomes "39.904200". snprintf cuts anything longer than 63 characters
// instead of overrunning the buffer.
std::string coordinateText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// A value of the answer as text; nullopt when it is missing or null.
std::optional<std::string> answerText(const platform::Value& answer, const char* key) {
  const platform::Value& value = platform::valueFor(answer, key);
  if (value.is_null()) return std::nullopt;
  return platform::textOf(value);
}

void post(const char* name, std::optional<platform::Value> object) {
  auto& center = platform::NotificationCenter::defaultCenter();
  if (object) {
    center.post(name, *object);
  } else {
    center.post(name);
  }
}

}  // namespace

// True just for a record that went through the whole chain: located, connected and given a city id
// by the look-up. A latitude or city id of 0 counts as absent, so the "0" coordinates of a failed
// attempt do not pass.
bool PhoneData::namesCity(const platform::Value* record) {
  if (!record || !platform::isDictionary(*record)) return false;
  return platform::textOf(*record, kLocationNotAllow) != kLocationYes &&
         platform::textOf(*record, kLocationEnable) == kLocationYes &&
         platform::textOf(*record, kLocationNotNet) == kNo &&
         platform::doubleValueOf(*record, kLocationLatitude) != 0 &&
         platform::intValueOf(*record, kLocationCityId) != 0;
}

std::optional<LocatedCity> PhoneData::locatedCity() const { return locatedCity(cityID(), cityName()); }

// Both halves are needed: id "12" with a name gives a city, while id "0" or an empty name gives
// nullopt.
std::optional<LocatedCity> PhoneData::locatedCity(const std::string& id, const std::string& name) {
  if (name.empty() || platform::intValueOf(platform::Value(id)) == 0) return std::nullopt;
  return LocatedCity{id, name};
}

std::shared_ptr<PhoneData> PhoneData::openData() {
  std::shared_ptr<PhoneData> made;
  {
    // The lock ends with this block, before locating starts. askLocationInfo may post a
    // notification, and a listener calling openData from there would block on this non-recursive
    // mutex if it were still held. Another thread can therefore receive the instance before
    // locating has begun.
    std::lock_guard lock(classLock());
    auto& instance = sharedInstance();
    if (instance) return instance;
    instance = std::make_shared<PhoneData>();
    made = instance;
  }
  // Locating starts once the instance is shared, so its delegate pointer holds.
  made->askLocationInfo();
  return made;
}

// Drops the shared reference only; other holders keep their object. The next openData builds a new
// instance and locates again.
void PhoneData::closeData() {
  std::lock_guard lock(classLock());
  sharedInstance().reset();
}

PhoneData::PhoneData() {
  const auto id = defaults().stringForKey(kCurrentCityIDKey);
  const auto name = defaults().stringForKey(kCurrentCityNameKey);
  // Id and name are restored as a pair: a missing id, or a missing or empty name, clears both, so
  // a name is not shown without its stored id.
  if (!id || !name || name->empty()) {
    cityID_ = "";
    cityName_ = "";
  } else {
    cityID_ = *id;
    cityName_ = *name;
  }
}

void PhoneData::askLocationInfo() {
  if (!LocationManager::locationServicesEnabled()) {
    platform::Value record = platform::dictionary();
    record[kLocationLatitude] = kNoCoordinate;
    record[kLocationLongitude] = kNoCoordinate;
    record[kLocationEnable] = kNo;
    record[kLocationNotAllow] = kLocationYes;
    post(kGetLocationInfo, record);
    return;
  }
  // A repeated call starts over with a new manager. Late callbacks from the old one are recognised
  // by its address and ignored, and resetting fixTaken_ allows one look-up for the new run.
  if (locationManager_) locationManager_->stopUpdatingLocation();
  locationManager_ = LocationManager::create();
  fixTaken_ = false;
  if (offersAuthorizationRequests()) locationManager_->requestWhenInUseAuthorization();
  locationManager_->setDelegate(weak_from_this());
  locationManager_->setDesiredAccuracy(platform::services::kLocationAccuracyBest);
  locationManager_->startUpdatingLocation();
}

void PhoneData::didChangeAuthorizationStatus(LocationManager& manager, int status) {
  if (status == platform::services::kLocationStatusNotDetermined && offersAuthorizationRequests())
    manager.requestWhenInUseAuthorization();
}

void PhoneData::didUpdateLocations(LocationManager& manager,
                                   const std::vector<platform::services::Location>& locations) {
  // One look-up per run: further batches may arrive before the stop takes effect. An empty batch
  // does not use up the run.
  if (&manager != locationManager_.get() || fixTaken_ || locations.empty()) return;
  fixTaken_ = true;
  const auto& fix = locations.back();
  platform::Value record = platform::dictionary();
  record[kLocationLatitude] = coordinateText(fix.latitude);
  record[kLocationLongitude] = coordinateText(fix.longitude);
  record[kLocationEnable] = kLocationYes;
  record[kLocationNotAllow] = kNo;
  record[kLocationNotNet] = kNo;
  getPositionInfo(std::move(record));
  manager.stopUpdatingLocation();
}

void PhoneData::didFailWithError(LocationManager& manager, const platform::services::LocationError& error) {
  if (&manager != locationManager_.get()) return;
  platform::Value record = platform::dictionary();
  record[kLocationLatitude] = kNoCoordinate;
  record[kLocationLongitude] = kNoCoordinate;
  record[kLocationEnable] = kLocationYes;
  record[kLocationNotAllow] = kLocationYes;
  // Any other error code leaves this key out of the record altogether.
  if (error.code == platform::services::kLocationErrorLocationUnknown) record[kLocationNotNet] = kLocationYes;
  if (error.code == platform::services::kLocationErrorDenied) record[kLocationNotNet] = kNo;
  // The manager keeps running, so a later fix still leads to a look-up.
  post(kGetLocationInfo, record);
}

void PhoneData::getPositionInfo(platform::Value record) {
  // The pending request holds no ownership, so an answer arriving after the object is gone is
  // dropped.
  std::weak_ptr<PhoneData> weak = weak_from_this();
  auto& client = Vorn5APIClient::sharedClient();
  client.postPath(PortalHosts::url(PortalHost::CarData, kCityByGpsPath), record, false, false, nullptr, client, false,
                  [weak, record](const ApiAnswer& answer, const std::optional<ApiError>& error) mutable {
                    auto self = weak.lock();
                    if (!self) return;
                    if (error && (error->code == kErrorNotConnectedToInternet ||
                                  error->kind == platform::net::HttpErrorKind::NoConnection))
                      record[kLocationNotNet] = kLocationYes;
                    self->lookupAnswered(std::move(record), answer);
                  });
}

void PhoneData::lookupAnswered(platform::Value record, const ApiAnswer& answer) {
  if (answer.is_null()) {
    // Without an answer the defaults are not written, so the stored current city stays for the
    // next start.
    takeChosenCity();
    post(kGetLocationInfo, std::nullopt);
    return;
  }
  const platform::Value& parsed = parsedOrNull(parsedAnswer(answer));
  cityName_ = answerText(parsed, kLookupCityName);
  cityID_ = answerText(parsed, kLookupCityId);
  // The id alone decides. An answer with a name but no id loses that name too, since
  // takeChosenCity replaces both.
  if (!cityID_ || cityID_->empty()) takeChosenCity();

  auto& store = defaults();
  // A missing value removes its key, so no older city's half survives beside the new one. After
  // takeChosenCity both values are set, possibly to empty text, and are stored as such.
  const auto storeOrRemove = [&store](const char* key, const std::optional<std::string>& value) {
    if (value) {
      store.setString(key, *value);
    } else {
      store.removeObject(key);
    }
  };
  storeOrRemove(kCurrentCityIDKey, cityID_);
  storeOrRemove(kCurrentCityNameKey, cityName_);
  store.synchronizeInBackground();

  platform::Value position = platform::dictionary();
  if (cityID_) position[kLocationCityId] = *cityID_;
  if (cityName_) position[kLocationCityName] = *cityName_;
  // Two posts: the first carries the city alone, the second the full record with coordinates and
  // flags. Fields and defaults are already updated, so a listener reading them back gets the new
  // city.
  post(kGetCityPosition, position);
  if (cityID_) record[kLocationCityId] = *cityID_;
  if (cityName_) record[kLocationCityName] = *cityName_;
  post(kGetLocationInfo, record);
}

// The chosen city stands in for a look-up that named none: as kept, never
// the default city in place of a choice whose record was lost (the launch
// asks for that choice again).
void PhoneData::takeChosenCity() {
  auto& store = defaults();
  // With the flag absent or 0 both values become empty. With the flag at 1, id "12" and no stored
  // name, the id is kept beside an empty name, and locatedCity then returns nullopt.
  const bool chosen = store.hasObjectForKey(kChosenCityFlagKey) && store.integerForKey(kChosenCityFlagKey) != 0;
  cityID_ = chosen ? store.stringForKey(kChosenCityIDKey).value_or("") : "";
  cityName_ = chosen ? store.stringForKey(kChosenCityNameKey).value_or("") : "";
}

}  // namespace vorn
