#pragma once
// A small catalogue of provinces in place of the application's own, for the
// city choosers' tests: a province of one city, provinces of several cities, a
// province without cities, and one long enough to scroll.
#include <filesystem>
#include <memory>
#include <string>

#include "dealers/AppInfoData.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/Value.h"

namespace vorn::test {

inline platform::Value catalogueProvince(const std::string& id, const std::string& name,
                                         const std::vector<std::pair<std::string, std::string>>& cities) {
  platform::Value list = platform::array();
  for (const auto& [cityId, cityName] : cities) list.push_back(platform::Value{{"id", cityId}, {"name", cityName}});
  return platform::Value{{"id", id}, {"name", name}, {"list", list}};
}

inline platform::Value smallCatalogue() {
  std::vector<std::pair<std::string, std::string>> longList;
  for (int i = 1; i <= 12; ++i) longList.push_back({std::to_string(400 + i), "丁" + std::to_string(i)});
  platform::Value catalogue = platform::array();
  catalogue.push_back(catalogueProvince("1", "甲省", {{"101", "甲市"}}));
  catalogue.push_back(catalogueProvince("2", "乙省", {{"201", "乙一"}, {"202", "乙二"}, {"203", "乙三"}}));
  catalogue.push_back(catalogueProvince("3", "丙省", {}));
  catalogue.push_back(catalogueProvince("4", "丁省", longList));
  catalogue.push_back(catalogueProvince("5", "戊省", {{"501", "戊一"}, {"502", "戊二"}}));
  return catalogue;
}

// Writes `catalogue` into `folder` and makes it the shared one.
inline std::shared_ptr<AppInfoData> useCatalogue(const std::filesystem::path& folder, const platform::Value& catalogue) {
  const std::string path = (folder / "TestCity.plist").string();
  platform::writePlistFile(path, catalogue);
  auto data = std::make_shared<AppInfoData>(path);
  AppInfoData::replaceShared(data);
  return data;
}

}  // namespace vorn::test
