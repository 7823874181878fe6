/*
 * Checks how the selected city is read, stored and completed, and what the province and city lists
 * give for good and bad catalogue files. The selected city is a pair of keys in the standard user
 * defaults which the picker and the first-run chooser share, so the tests write those keys, build
 * one of the two, and read the pair back, partly after a reload from the file. The list tests ask
 * AppInfoData, fed from a small catalogue, from files written into the test's home folder, or from
 * the application's own resource, whose ids are also compared with the demo portal's.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/PhoneData.h"
#include "dealers/AppInfoData.h"
#include "dealers/CityCatalogueFixture.h"
#include "dealers/CityChangViewController.h"
#include "dealers/NewCityChangToolView.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoPortal.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

platform::UserDefaults& cityDefaults() { return platform::UserDefaults::standardUserDefaults(); }

class SelectedCityTest : public test::VornTest {
 protected:
  void TearDown() override {
    // The shared catalogue is dropped before the base class tears down, so one that a test put in
    // place does not serve the next test.
    AppInfoData::replaceShared(nullptr);
    VornTest::TearDown();
  }
  // The stored value of a key as the preferences file keeps it (after a reload).
  static std::optional<std::string> reloaded(const char* key) {
    // The reset comes before the load so that the answer comes from the file and not from values
    // still held in memory.
    cityDefaults().reset();
    cityDefaults().load();
    return cityDefaults().stringForKey(key);
  }
};

TEST_F(SelectedCityTest, ReadersGiveTheStoredTextAndAddNoDefault) {
  // With nothing stored the getters give the literal text "(null)", so a caller that tests for an
  // empty string does not notice an absent city.
  EXPECT_EQ(CityChangViewController::getCityID(), "(null)");
  EXPECT_EQ(CityChangViewController::getCityName(), "(null)");
  // An id stored as the number 88 reads as the text "88", and a stored empty name stays empty
  // instead of turning into "(null)".
  cityDefaults().setInteger(kChosenCityIDKey, 88);
  cityDefaults().setString(kChosenCityNameKey, "");
  EXPECT_EQ(CityChangViewController::getCityID(), "88");
  EXPECT_EQ(CityChangViewController::getCityName(), "");
  // Both classes read one pair.
  CityChangViewController::setCityId("542", "上海");
  EXPECT_EQ(NewCityChangToolView::getCityID(), "542");
  EXPECT_EQ(NewCityChangToolView::getCityName(), "上海");
  // The test calls no synchronize after setCityId, so the pair must already be in the file for
  // these reloads to find it.
  EXPECT_EQ(reloaded(kChosenCityIDKey), "542");
  EXPECT_EQ(reloaded(kChosenCityNameKey), "上海");
}

TEST_F(SelectedCityTest, BuildingFillsEachAbsentOrEmptyKeyOnItsOwn) {
  struct Case {
    const char* what;
    // nullopt leaves the key absent while "" stores an empty text; both count as missing and must
    // be filled alike.
    std::optional<std::string> id, name;
    std::string expectId, expectName;
  } cases[] = {
      {"both absent", std::nullopt, std::nullopt, "475", "北京"},
      // A kept half names its catalogue city; one the catalogue lacks leaves the default.
      {"empty id", "", "杭州", "556", "杭州"},
      {"absent id", std::nullopt, "杭州", "556", "杭州"},
      {"empty name", "556", "", "556", "杭州"},
      {"absent name", "475", std::nullopt, "475", "北京"},
      {"empty name of an id the catalogue lacks", "12", "", "12", "北京"},
      {"absent id of a name the catalogue lacks", std::nullopt, "某城", "475", "某城"},
      {"both set", "12", "杭州", "12", "杭州"},
  };
  // The halves can end up not belonging together: id 12 is kept though the catalogue lacks it, and
  // its empty name becomes the default, which gives 12 with 北京.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cityDefaults().removeObject(kChosenCityIDKey);
    cityDefaults().removeObject(kChosenCityNameKey);
    if (c.id) cityDefaults().setString(kChosenCityIDKey, *c.id);
    if (c.name) cityDefaults().setString(kChosenCityNameKey, *c.name);
    // Written out before the picker is built, so the file starts from this row's values and not
    // from those the row before left there.
    cityDefaults().synchronize();
    // Building is the whole action: nothing is shown or tapped before the pair is read back.
    auto picker = std::make_shared<CityChangViewController>();
    EXPECT_EQ(reloaded(kChosenCityIDKey), c.expectId);
    EXPECT_EQ(reloaded(kChosenCityNameKey), c.expectName);
  }
  // The first-run chooser fills them the same way.
  cityDefaults().removeObject(kChosenCityIDKey);
  cityDefaults().setString(kChosenCityNameKey, "杭州");
  auto chooser = NewCityChangToolView::initWithFrame({0, 20, 320, 568});
  EXPECT_EQ(CityChangViewController::getCityID(), "556");
  EXPECT_EQ(CityChangViewController::getCityName(), "杭州");
}

TEST_F(SelectedCityTest, CatalogueListsProvincesAndTheirCitiesInOrder) {
  auto data = test::useCatalogue(homeDir(), test::smallCatalogue());
  const auto provinces = data->getProvinceList();
  ASSERT_EQ(provinces.size(), 5u);
  EXPECT_EQ(provinces[1], (platform::Value{{"pid", "2"}, {"name", "乙省"}}));
  EXPECT_EQ(data->getCityList("2"), (platform::Value{platform::Value{{"cid", "201"}, {"name", "乙一"}},
                                                     platform::Value{{"cid", "202"}, {"name", "乙二"}},
                                                     platform::Value{{"cid", "203"}, {"name", "乙三"}}}));
  // Ids are compared as exact text, so "02" does not find province "2". An unknown id gives an
  // empty array, not null, and callers can loop over it unchecked.
  for (const char* unknown : {"9", "", "02", "乙省"}) {
    SCOPED_TRACE(unknown);
    EXPECT_TRUE(platform::isArray(data->getCityList(unknown)));
    EXPECT_TRUE(data->getCityList(unknown).empty());
  }
  EXPECT_TRUE(data->getCityList("3").empty());
  // Each call hands out a fresh array.
  auto first = data->getCityList("1");
  // Emptying the caller's list must not reach the catalogue, where province 1 keeps its one city.
  first.clear();
  EXPECT_EQ(data->getCityList("1").size(), 1u);
}

TEST_F(SelectedCityTest, BadResourceGivesEmptyLists) {
  const auto folder = homeDir() / "bad";
  platform::createDirectory(folder.string());
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"missing", ""},
      {"not a property list", "not a plist"},
      {"a dictionary at the top", R"(<?xml version="1.0"?><plist version="1.0"><dict><key>id</key><string>1</string></dict></plist>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (folder / "ChinaCity.plist").string();
    // The previous row's file goes first. The row without bytes then writes nothing, so its path
    // names no file at all.
    platform::removeItem(path);
    if (!c.bytes.empty()) platform::writeFileAtomically(path, platform::Bytes(c.bytes.begin(), c.bytes.end()));
    AppInfoData data(path);
    EXPECT_TRUE(data.getProvinceList().empty());
    EXPECT_TRUE(data.getCityList("1").empty());
  }
}

TEST_F(SelectedCityTest, ApplicationCatalogueHoldsTheMainlandDivisionsWithUniqueIds) {
  auto data = AppInfoData::dataOpen();
  EXPECT_EQ(AppInfoData::dataOpen(), data);
  const auto provinces = data->getProvinceList();
  ASSERT_EQ(provinces.size(), 31u);
  EXPECT_EQ(provinces[0], (platform::Value{{"pid", "11"}, {"name", "北京"}}));
  EXPECT_EQ(platform::textOf(provinces[2], "name"), "河北");
  EXPECT_EQ(platform::textOf(provinces[30], "name"), "新疆");

  // Province and city ids share one set while places counts the entries, so a repeat, even between
  // a province and a city, leaves the set smaller than the count.
  std::set<std::string> ids;
  std::size_t places = 0;
  std::map<std::string, std::string> cityIds;  // name -> id
  // Digits without a leading zero, so an id is the same as text and as a number: "475" passes,
  // "0475" and "0" do not.
  const auto wellFormed = [](const std::string& id) {
    return !id.empty() && id[0] != '0' && id.find_first_not_of("0123456789") == std::string::npos;
  };
  for (const auto& province : provinces) {
    const std::string pid = platform::textOf(province, "pid");
    const std::string name = platform::textOf(province, "name");
    EXPECT_TRUE(wellFormed(pid)) << pid;
    ids.insert(pid);
    ++places;
    const auto cities = data->getCityList(pid);
    EXPECT_FALSE(cities.empty()) << name;
    for (const auto& city : cities) {
      const std::string cid = platform::textOf(city, "cid");
      EXPECT_TRUE(wellFormed(cid)) << cid;
      ids.insert(cid);
      ++places;
      cityIds[platform::textOf(city, "name")] = cid;
    }
    // A municipality is a province of one city of its own name.
    if (name == "北京" || name == "天津" || name == "上海" || name == "重庆") {
      ASSERT_EQ(cities.size(), 1u) << name;
      EXPECT_EQ(platform::textOf(cities[0], "name"), name);
    }
  }
  EXPECT_EQ(ids.size(), places);
  EXPECT_EQ(data->getCityList("11"), (platform::Value{platform::Value{{"cid", "475"}, {"name", "北京"}}}));
  EXPECT_EQ(platform::textOf(data->getCityList("13")[0], "name"), "石家庄");
  // The demo portal's look-up and dealers name each of its cities by the id
  // this catalogue gives it.
  const portal::DemoCatalogue portalCatalogue(portal::DemoPortal::defaultFixturesDir());
  // An empty portal catalogue would let the loop below pass without comparing anything.
  ASSERT_FALSE(portalCatalogue.cities().empty());
  for (const auto& city : portalCatalogue.cities()) {
    SCOPED_TRACE(city.name);
    // Asked first because operator[] on a missing name would insert an empty id.
    ASSERT_TRUE(cityIds.count(city.name));
    EXPECT_EQ(cityIds[city.name], city.id);
  }
}

}  // namespace
}  // namespace vorn
