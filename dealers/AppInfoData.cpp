#include "dealers/AppInfoData.h"

#include <mutex>
#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Plist.h"

namespace vorn {
namespace {

std::mutex& classLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<AppInfoData>& sharedInstance() {
  static std::shared_ptr<AppInfoData> instance;
  return instance;
}

}  // namespace

std::shared_ptr<AppInfoData> AppInfoData::dataOpen() {
  std::lock_guard lock(classLock());
  auto& instance = sharedInstance();
  if (!instance) instance = std::make_shared<AppInfoData>();
  return instance;
}

void AppInfoData::replaceShared(std::shared_ptr<AppInfoData> catalogue) {
  std::lock_guard lock(classLock());
  sharedInstance() = std::move(catalogue);
}

AppInfoData::AppInfoData() {
  const auto path = platform::Bundle::mainBundle().pathForResource(kChinaCityResource, kChinaCityResourceType);
  if (path) load(*path);
}

AppInfoData::AppInfoData(const std::string& path) { load(path); }

void AppInfoData::load(const std::string& path) {
  auto read = platform::readPlistFile(path);
  if (read && platform::isArray(*read)) cityChinaInfo_ = std::move(*read);
}

platform::Value AppInfoData::getProvinceList() const {
  platform::Value provinces = platform::array();
  if (!platform::isArray(cityChinaInfo_)) return provinces;
  for (const auto& province : cityChinaInfo_) {
    if (!platform::isDictionary(province)) continue;
    platform::Value entry = platform::dictionary();
    entry[kProvinceIdKey] = platform::plainTextOf(province, kCatalogueId);
    entry[kPlaceNameKey] = platform::plainTextOf(province, kCatalogueName);
    provinces.push_back(std::move(entry));
  }
  return provinces;
}

platform::Value AppInfoData::getCityList(const std::string& provinceId) const {
  platform::Value cities = platform::array();
  if (!platform::isArray(cityChinaInfo_)) return cities;
  for (const auto& province : cityChinaInfo_) {
    if (!platform::isDictionary(province) || platform::plainTextOf(province, kCatalogueId) != provinceId) continue;
    const platform::Value& list = platform::valueFor(province, kCatalogueList);
    if (platform::isArray(list)) {
      for (const auto& city : list) {
        if (!platform::isDictionary(city)) continue;
        platform::Value entry = platform::dictionary();
        entry[kCityIdKey] = platform::plainTextOf(city, kCatalogueId);
        entry[kPlaceNameKey] = platform::plainTextOf(city, kCatalogueName);
        cities.push_back(std::move(entry));
      }
    }
    break;
  }
  return cities;
}

}  // namespace vorn
