#pragma once
// The catalogue of provinces and their cities that the city choosers list: the
// resource "ChinaCity.plist", an array of provinces {"id", "name", "list"} whose
// "list" holds the cities {"id", "name"}, all in display order. It is read once,
// by the first dataOpen, and kept for the life of the process; ids are compared
// as text. Entries that are not dictionaries are passed over. Every list handed out is a fresh array of small records, so callers
// may keep or change them freely.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kChinaCityResource[] = "ChinaCity";
inline constexpr char kChinaCityResourceType[] = "plist";
// Keys of the resource's provinces and cities.
inline constexpr char kCatalogueId[] = "id";
inline constexpr char kCatalogueName[] = "name";
inline constexpr char kCatalogueList[] = "list";
// Keys of the records handed out.
inline constexpr char kProvinceIdKey[] = "pid";
inline constexpr char kCityIdKey[] = "cid";
inline constexpr char kPlaceNameKey[] = "name";

class AppInfoData {
 public:
  // The shared catalogue, made (and the resource read) on first use.
  static std::shared_ptr<AppInfoData> dataOpen();
  // Tests and benchmarks put a catalogue of their own in place of the shared
  // one; null lets the next dataOpen read the resource again.
  static void replaceShared(std::shared_ptr<AppInfoData> catalogue);

  // Reads the catalogue from the application's resource.
  AppInfoData();
  // Reads the catalogue from a property-list file.
  explicit AppInfoData(const std::string& path);

  // Every province as {"pid", "name"}, in catalogue order; empty when the
  // catalogue could not be read.
  platform::Value getProvinceList() const;
  // The cities {"cid", "name"} of the first province whose id is `provinceId`,
  // in catalogue order; empty when no province has that id.
  platform::Value getCityList(const std::string& provinceId) const;

  const platform::Value& cityChinaInfo() const { return cityChinaInfo_; }

 private:
  void load(const std::string& path);

  platform::Value cityChinaInfo_;
};

}  // namespace vorn
