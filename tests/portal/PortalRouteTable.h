#pragma once
// The demo portal's hand-written route table as its files hold it: every
// entry of routes.json and of routes/*.json, each with the name of its file.
// Tests that walk what the table answers enumerate it from here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"

namespace vorn::test {

inline std::vector<std::pair<std::string, platform::Value>> portalRouteEntries() {
  const std::string dir = portal::DemoPortal::defaultFixturesDir();
  std::vector<std::string> tables;
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/routes"))
    if (entry.path().extension() == ".json") tables.push_back(entry.path().string());
  std::sort(tables.begin(), tables.end());
  tables.insert(tables.begin(), dir + "/routes.json");
  std::vector<std::pair<std::string, platform::Value>> entries;
  for (const auto& table : tables) {
    const platform::Value routes =
        platform::parseJson(platform::readFileText(table).value_or("")).value_or(platform::Value());
    EXPECT_GT(platform::countOf(routes), 0u) << table;
    for (const auto& route : routes) entries.emplace_back(std::filesystem::path(table).filename().string(), route);
  }
  return entries;
}

}  // namespace vorn::test
