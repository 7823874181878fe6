// A launch over preferences that lost some of the city's records (salvaged
// from a damaged file, say) keeps the city the person chose: a located city
// never replaces it, a lost half of it comes back from the kept half, and the
// price inquiry opens on it and sends it. Preferences that hold no chosen
// city at all make a first run, whose chooser takes the located city; so do
// those whose flag says a city was chosen but kept none to say which: the
// default city (北京) never stands in for a choice whose record was lost.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "application/VornAppDelegate.h"
#include "cars/series/CarSeriesViewController.h"
#include "core/LaunchKeys.h"
#include "core/ParentViewController.h"
#include "core/PhoneData.h"
#include "dealers/NewCityChangToolView.h"
#include "dealers/SmsInquiry.h"
#include "dealers/SmsPriceViewController.h"
#include "net/PortalTest.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocationManager.h"
#include "platform/services/ServicesReset.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

namespace services = platform::services;
using platform::TestDriver;

// Where the device is: the portal's look-up names 上海.
constexpr double kShanghaiLatitude = 31.2304, kShanghaiLongitude = 121.4737;

platform::UserDefaults& keptDefaults() { return platform::UserDefaults::standardUserDefaults(); }

class KeptCityLaunchTest : public test::PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    platform::Application::sharedApplication().reset();
    services::resetAllServices();
  }
  void TearDown() override {
    PhoneData::closeData();
    services::resetAllServices();
    platform::Application::sharedApplication().reset();
    PortalTest::TearDown();
  }

  // Writes the preferences file an earlier run left, with `records` of the
  // city's and this version's guide seen, and reads it back as a start does.
  // `damaged`: the file no longer matches its digest (one byte more at its
  // end), the copy beside it is whole.
  static void writePreferences(const std::map<std::string, std::string>& records, bool damaged = false) {
    auto& defaults = keptDefaults();
    defaults.setString(std::string("feature") + AppDelegate::getCurrentVersion(), kFeatureDone);
    for (const auto& [key, value] : records) defaults.setString(key, value);
    ASSERT_TRUE(defaults.synchronize());
    if (damaged) {
      platform::Bytes bytes = *platform::readFile(defaults.filePath());
      bytes.push_back(0);
      ASSERT_TRUE(platform::writeFileAtomically(defaults.filePath(), bytes));
    }
    defaults.reset();
    defaults.load();
    ASSERT_EQ(defaults.damagedFileSetAside().has_value(), damaged);
  }

  // Launches where the device is located in 上海.
  void launch() {
    services::LocationManager::setDevicePosition(kShanghaiLatitude, kShanghaiLongitude);
    auto& app = platform::Application::sharedApplication();
    app.setDelegate(VornAppDelegate::shared());
    ASSERT_TRUE(app.launch(platform::Value()));
  }
  // Runs until the look-up has answered and the launch picture is gone.
  void runPastTheLocationFix() {
    ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kCityByGpsPath).empty(); }));
    runFor(8);
  }

  static std::string stored(const char* key) { return keptDefaults().stringForKey(key).value_or("(absent)"); }

  // Opens 问促销价 for a series as its openers do, past any offer of the located city.
  std::shared_ptr<SmsPriceViewController> openInquiry() {
    auto form = std::make_shared<SmsPriceViewController>();
    form->setSeriesNam("沃恩轿跑");
    form->setCarName("沃恩轿跑");
    form->setSeriesID("3001");
    form->setCarID("0");
    delegate().homePageNavigationController()->pushChildViewController(form);
    runFor(0.5);
    if (auto keep = TestDriver::findByText(kSmsKeepBrowsing)) {
      TestDriver::tap(keep);
      runFor(0.5);
    }
    return form;
  }
  // Sends 问促销价 for the series as the person fills it in: the city it sends.
  std::string inquiryCity() {
    auto form = openInquiry();
    form->nam_text()->setText("王伟");
    form->num_text()->setText("13912345678");
    const std::size_t sent = portal().requestsTo(kSetSmsApiPath).size();
    TestDriver::tap(form->btn_submit());
    if (!runUntil([&] { return portal().requestsTo(kSetSmsApiPath).size() > sent; })) return "(not sent)";
    runFor(2);
    return portal().requestsTo(kSetSmsApiPath).back().param("cityId");
  }
  // Opens the series' dealer list as its tab does: the city it asks for.
  std::string dealerListCity() {
    auto page = CarSeriesViewController::initWithSeriesId({"3001", "沃恩轿跑"});
    page->setSeriesID("3001");
    page->setSeriesName("沃恩轿跑");
    delegate().homePageNavigationController()->pushChildViewController(page);
    runFor(0.5);
    const std::size_t sent = portal().requestsTo(kGetDealersPath).size();
    for (const auto& view : page->view()->subviews())
      if (view->tag() == kDealersTabTag && dynamic_cast<platform::Button*>(view.get())) TestDriver::tap(view);
    if (!runUntil([&] { return portal().requestsTo(kGetDealersPath).size() > sent; })) return "(not sent)";
    runFor(1);
    return portal().requestsTo(kGetDealersPath).back().param("cityId");
  }
  // The paths of the requests so far that name 北京 as their city.
  std::vector<std::string> requestsNamingBeijing() {
    std::vector<std::string> paths;
    for (const auto& request : portal().requests())
      for (const auto& [name, value] : request.params)
        if (platform::equalsIgnoringCase(name, "cityId") && value == "475") paths.push_back(request.path);
    return paths;
  }
};

TEST_F(KeptCityLaunchTest, TheChosenCityOutlivesEachLostRecordAndGoesWithTheInquiry) {
  const std::map<std::string, std::string> earlierRun = {{kChosenCityFlagKey, "1"},
                                                         {kChosenCityIDKey, "556"},
                                                         {kChosenCityNameKey, "杭州"},
                                                         {kCurrentCityIDKey, "542"},
                                                         {kCurrentCityNameKey, "上海"}};
  struct Case {
    const char* what;
    std::set<std::string> lost;
    std::string id, name;  // the selected city after the launch and the location fix
  } cases[] = {
      {"nothing lost", {}, "556", "杭州"},
      {"the flag lost", {kChosenCityFlagKey}, "556", "杭州"},
      {"the id lost", {kChosenCityIDKey}, "556", "杭州"},
      {"the name lost", {kChosenCityNameKey}, "556", "杭州"},
      {"the current city lost", {kCurrentCityIDKey, kCurrentCityNameKey}, "556", "杭州"},
      {"the flag and the id lost", {kChosenCityFlagKey, kChosenCityIDKey}, "556", "杭州"},
      {"the flag and the name lost", {kChosenCityFlagKey, kChosenCityNameKey}, "556", "杭州"},
      // The flag says a city was chosen; none is left to say which: no choice,
      // a first run.
      {"the city lost", {kChosenCityIDKey, kChosenCityNameKey}, "542", "上海"},
      // Nothing says a city was chosen: a first run, which takes the located city.
      {"the flag and the city lost",
       {kChosenCityFlagKey, kChosenCityIDKey, kChosenCityNameKey},
       "542",
       "上海"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> kept;
    for (const auto& [key, value] : earlierRun)
      if (!c.lost.count(key)) kept[key] = value;
    writePreferences(kept);
    auto& app = delegate();
    launch();
    runPastTheLocationFix();
    EXPECT_EQ(stored(kChosenCityIDKey), c.id);
    EXPECT_EQ(stored(kChosenCityNameKey), c.name);
    EXPECT_EQ(stored(kChosenCityFlagKey), "1");
    EXPECT_EQ(stored(kCurrentCityIDKey), "542");
    EXPECT_FALSE(app.CityView()) << "no chooser is left up";

    auto form = openInquiry();
    EXPECT_EQ(form->nam_city_lbl()->text(), c.name);
    form->nam_text()->setText("王伟");
    form->num_text()->setText("13912345678");
    notices_.clear();
    TestDriver::tap(form->btn_submit());
    ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kSetSmsApiPath).empty(); }));
    EXPECT_EQ(portal().requestsTo(kSetSmsApiPath).back().param("cityId"), c.id);
    runFor(2);
    EXPECT_EQ(notices_, std::vector<std::string>{kSmsSubmitting});
    TearDown();
    SetUp();
  }
}

// The first run's chooser is up from the launch until it takes the located
// city; a kept city without its flag puts up none and stays chosen. Neither
// the default city a first run showed before its chooser was answered nor a
// kept id that names no city is taken for a choice: the chooser asks again.
TEST_F(KeptCityLaunchTest, OnlyPreferencesWithoutAChosenCityMakeAFirstRun) {
  struct Case {
    const char* what;
    std::map<std::string, std::string> records;
    bool chooser;
    std::string id, name;  // after the location fix
    bool damaged = false;
  } cases[] = {
      {"a fresh home", {}, true, "542", "上海"},
      {"北京 chosen, the flag lost", {{kChosenCityIDKey, "475"}, {kChosenCityNameKey, "北京"}}, false, "475", "北京"},
      {"only the name of 北京 kept", {{kChosenCityNameKey, "北京"}}, false, "475", "北京"},
      {"only the id of 北京 kept", {{kChosenCityIDKey, "475"}}, false, "475", "北京"},
      {"the default a first run showed, its chooser unanswered",
       {{kChosenCityFlagKey, "0"}, {kChosenCityIDKey, "475"}, {kChosenCityNameKey, "北京"}}, true, "542", "上海"},
      {"an id no city has", {{kChosenCityFlagKey, "1"}, {kChosenCityIDKey, "99999"}}, true, "542", "上海"},
      {"the flag alone", {{kChosenCityFlagKey, "1"}}, true, "542", "上海"},
      {"the flag alone, read from the copy of a damaged file", {{kChosenCityFlagKey, "1"}}, true, "542", "上海", true},
      {"the id 0 and no name", {{kChosenCityFlagKey, "1"}, {kChosenCityIDKey, "0"}, {kChosenCityNameKey, ""}}, true,
       "542", "上海"},
      {"the id 0 beside the name 广州", {{kChosenCityFlagKey, "1"}, {kChosenCityIDKey, "0"}, {kChosenCityNameKey, "广州"}},
       false, "661", "广州"},
      // Read from the copy of a damaged file: the id is checked, and taken
      // from the name.
      {"an id no city has beside the name 广州, the file damaged",
       {{kChosenCityFlagKey, "1"}, {kChosenCityIDKey, "99999"}, {kChosenCityNameKey, "广州"}}, false, "661", "广州",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writePreferences(c.records, c.damaged);
    launch();
    EXPECT_EQ(std::dynamic_pointer_cast<NewCityChangToolView>(delegate().CityView()) != nullptr, c.chooser);
    // The default the chooser shows meanwhile is flagged as no choice.
    EXPECT_EQ(stored(kChosenCityFlagKey), c.chooser ? "0" : "1");
    runPastTheLocationFix();
    EXPECT_FALSE(delegate().CityView());
    EXPECT_EQ(stored(kChosenCityIDKey), c.id);
    EXPECT_EQ(stored(kChosenCityNameKey), c.name);
    EXPECT_EQ(stored(kChosenCityFlagKey), "1");
    TearDown();
    SetUp();
  }
}

// Preferences whose flag says a city was chosen but which kept no city (a
// salvage kept the flag and lost the city's records) leave no choice: the
// person meets the first run's chooser, which takes the located city or the
// one the person taps, and the dealer list and 问促销价 send that city. No
// request names 北京 (cityId=475) unless the person chose it.
TEST_F(KeptCityLaunchTest, AFlagKeptWithoutItsCityIsNoChoiceAndTheChooserAsks) {
  const auto tapBeijing = [](platform::TableView& table) { TestDriver::tap(table.headerViewForSection(0)); };
  const auto tapShijiazhuang = [](platform::TableView& table) {
    TestDriver::tap(table.headerViewForSection(2));
    platform::RunLoop::main().runFor(0.4);
    TestDriver::tap(table.cellForRowAtIndexPath(platform::IndexPath::forRow(0, 2)));
  };
  struct Case {
    const char* what;
    bool damaged;  // read from the copy of a damaged file, as a salvage leaves it
    // The person's tap in the chooser; none: the device is located in 上海,
    // else location is denied and the chooser waits for the tap.
    std::function<void(platform::TableView&)> choose;
    std::string id, name;
  } cases[] = {
      {"located", false, nullptr, "542", "上海"},
      {"located, the file damaged", true, nullptr, "542", "上海"},
      {"not located, 石家庄 chosen", false, tapShijiazhuang, "477", "石家庄"},
      {"not located, 北京 chosen", true, tapBeijing, "475", "北京"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writePreferences({{kChosenCityFlagKey, "1"}}, c.damaged);
    if (c.choose) services::LocationManager::setAuthorizationStatus(services::kLocationStatusDenied);
    launch();
    auto chooser = std::dynamic_pointer_cast<NewCityChangToolView>(delegate().CityView());
    ASSERT_TRUE(chooser) << "the first run's chooser is what the person meets";
    EXPECT_EQ(stored(kChosenCityFlagKey), "0") << "the default it shows is no choice";
    if (c.choose) {
      runFor(8);
      EXPECT_EQ(delegate().CityView(), chooser);
      EXPECT_TRUE(chooser->superview()) << "the chooser waits for the person";
      EXPECT_EQ(requestsNamingBeijing(), std::vector<std::string>{}) << "before any choice";
      c.choose(*chooser->myTableView());
      runFor(0.5);
    } else {
      runPastTheLocationFix();
    }
    EXPECT_FALSE(chooser->superview());
    EXPECT_EQ(stored(kChosenCityIDKey), c.id);
    EXPECT_EQ(stored(kChosenCityNameKey), c.name);
    EXPECT_EQ(stored(kChosenCityFlagKey), "1");

    EXPECT_EQ(dealerListCity(), c.id);
    EXPECT_EQ(inquiryCity(), c.id);
    if (c.id != "475") {
      EXPECT_EQ(requestsNamingBeijing(), std::vector<std::string>{});
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace vorn
