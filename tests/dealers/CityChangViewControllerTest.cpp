/*
 * Exercises the city picker from opening to closing: folding provinces, choosing a city, the
 * located row and the theme. The fixture installs a small catalogue and a known selected city,
 * opens the picker over the home container and records through a Listener what the host is told.
 * Location answers come either from notifications posted by a test or from a device position and
 * the portal. The selected city and the held picker are shared state, so they are set up or
 * checked around each opening. A choice must reach the host before it is stored.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/NavigationFixture.h"
#include "core/PhoneData.h"
#include "dealers/CityCatalogueFixture.h"
#include "dealers/CityChangViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocationManager.h"
#include "platform/services/ServicesReset.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::services::LocationManager;


// A host screen that remembers what the picker told it, and which city was
// selected while it was being told.
class Listener : public CityChangViewControllerDelegate {
 public:
  // One report to the host. The province is optional because a city found by location comes
  // without one, while a city from the catalogue brings its province along.
  struct Choice {
    std::string id, name;
    std::optional<std::string> provinceId, provinceName;
    std::string selectedDuringCall;
  };
  // Counts closings without a choice; a choice comes through SelectedCityId instead and leaves
  // this at zero.
  void finishCityPicker() override { ++closes; }
  void SelectedCityId(const std::string& id, const std::string& name, const std::optional<std::string>& pid,
                      const std::optional<std::string>& pname) override {
    // The selected city is read inside the call, the only moment that shows whether the host is
    // told before or after the new city is stored.
    choices.push_back({id, name, pid, pname, CityChangViewController::getCityID()});
  }
  std::vector<Choice> choices;
  int closes = 0;
};

// A successful look-up in the form in which the notification carries it: flags and coordinates are
// text, and the city's id and name vary by test.
platform::Value locatedRecord(const std::string& cityId, const std::string& cityName) {
  return platform::Value{{"latitude", "31.230400"}, {"longitude", "121.473700"}, {"locationEnable", "YES"},
                         {"NotAllow", "NO"}, {"NotNet", "NO"}, {"cityId", cityId}, {"cityNam", cityName}};
}
// A look-up the user did not allow: NotAllow is "YES" and there are no city keys at all.
platform::Value refusedRecord() {
  return platform::Value{{"latitude", "0"}, {"longitude", "0"}, {"locationEnable", "YES"}, {"NotAllow", "YES"},
                         {"NotNet", "NO"}};
}

// Owns the picker under test and the host's listener. Helpers that reach into the panel or the
// table need an opened picker, so a test calls open first or sets picker itself.
class CityChangViewControllerTest : public test::NavigationTest {
 public:
  void SetUp() override {
    NavigationTest::SetUp();
    // Clears positions and other service state left by an earlier test before the picker can start
    // to locate.
    platform::services::resetAllServices();
    PhoneData::closeData();
    test::useCatalogue(homeDir(), test::smallCatalogue());
    // A city that is not in the small catalogue, so any change of selection shows up in the id as
    // well as in the name.
    CityChangViewController::setCityId("1", "旧城");
  }
  void TearDown() override {
    // The picker goes first, while the catalogue and the data it may use are still in place.
    picker.reset();
    PhoneData::closeData();
    // Takes the test catalogue out of the shared slot, so that later tests do not meet it.
    AppInfoData::replaceShared(nullptr);
    NavigationTest::TearDown();
  }

  // Opens the picker over the home container as a host screen would.
  void open() {
    picker = CityChangViewController::openCityPicker(*home, listener);
    ASSERT_TRUE(picker);
    // Lets the picker finish sliding in, so that taps land on a screen at rest.
    runFor(0.6);
  }
  // Another screen's location answer (or this picker's).
  static void answer(const std::optional<platform::Value>& record) {
    // No value posts the notification without any record, which the picker has to treat as a
    // failed look-up.
    if (record) {
      platform::NotificationCenter::defaultCenter().post(kGetLocationInfo, *record);
    } else {
      platform::NotificationCenter::defaultCenter().post(kGetLocationInfo);
    }
  }
  CityChoicePanel& panel() { return *picker->panel(); }
  platform::TableView& table() { return *panel().myTableView(); }
  std::string locatedText() { return panel().LocationInfoLal()->text(); }
  std::shared_ptr<CityChangHeader> header(int section) {
    // Header views exist only after layout, so it is forced before the look-up. The result is null
    // for a section that shows no header.
    table().layoutIfNeeded();
    return std::dynamic_pointer_cast<CityChangHeader>(table().headerViewForSection(section));
  }
  void tapLocatedRow() { TestDriver::tap(panel().LocationInfoBtn()); }
  bool pickerUp() { return home->presentedViewController() == picker; }

  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  std::shared_ptr<CityChangViewController> picker;
};

TEST_F(CityChangViewControllerTest, OpeningKeepsOnePickerUpAndLocates) {
  open();
  EXPECT_EQ(delegate->modalContainers().cityChangController(), picker);
  EXPECT_TRUE(pickerUp());
  EXPECT_EQ(locatedText(), kLocatingCityText);
  EXPECT_TRUE(panel().loading()->isAnimating());
  EXPECT_TRUE(panel().phoneRequest());
  EXPECT_TRUE(TestDriver::findByText("选择城市"));
  EXPECT_TRUE(TestDriver::findByText("您当前的位置可能是"));
  EXPECT_TRUE(TestDriver::findByText("城市列表"));
  EXPECT_DOUBLE_EQ(table().frame().height(), 497);

  // A second opener gets nothing while the first picker is up.
  EXPECT_EQ(CityChangViewController::openCityPicker(*home, listener), nullptr);
  // The refused second call must not have replaced the held picker.
  EXPECT_EQ(delegate->modalContainers().cityChangController(), picker);
}

TEST_F(CityChangViewControllerTest, AHostOffScreenOpensNothingAndHoldsNothing) {
  // This controller was never put on screen, so it has nothing to present the picker from.
  auto offScreen = std::make_shared<platform::ViewController>();
  EXPECT_EQ(CityChangViewController::openCityPicker(*offScreen, listener), nullptr);
  EXPECT_EQ(delegate->modalContainers().cityChangController(), nullptr);
  // Had the refused opening been held after all, this one would be turned away like a second
  // opener.
  open();
  EXPECT_TRUE(pickerUp());
}

TEST_F(CityChangViewControllerTest, ProvincesFoldOpenOneByOneAndCloseAgain) {
  open();
  // All five provinces have a section, even the one without cities, and all start folded.
  ASSERT_EQ(table().numberOfSections(), 5);
  for (int section = 0; section < 5; ++section) EXPECT_EQ(table().numberOfRowsInSection(section), 0);
  // A province without cities has no header; one of a single city no arrow.
  EXPECT_EQ(header(2), nullptr);
  ASSERT_TRUE(header(0));
  EXPECT_EQ(header(0)->triangleImg(), nullptr);
  ASSERT_TRUE(header(1));
  ASSERT_TRUE(header(1)->triangleImg());
  // Only the start of the picture's name is compared, since a suffix may follow it.
  EXPECT_EQ(header(1)->triangleImg()->image()->name().find("5.0_City_Btn_Down"), 0u);

  TestDriver::tap(header(1));
  runFor(0.4);
  EXPECT_EQ(table().numberOfRowsInSection(1), 3);
  TestDriver::tap(header(4));
  runFor(0.4);
  // Opening another province leaves this one open: each folds by itself.
  EXPECT_EQ(table().numberOfRowsInSection(1), 3);
  EXPECT_EQ(table().numberOfRowsInSection(4), 2);
  EXPECT_EQ(header(1)->triangleImg()->image()->name().find("5.0_City_Btn_Up"), 0u);
  auto row = std::dynamic_pointer_cast<CityChangCell>(table().cellForRowAtIndexPath({1, 2}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->cityLal()->text(), "乙三");

  TestDriver::tap(header(1));
  runFor(0.4);
  EXPECT_EQ(table().numberOfRowsInSection(1), 0);
  EXPECT_EQ(table().numberOfRowsInSection(4), 2);
  EXPECT_TRUE(listener->choices.empty());
}

TEST_F(CityChangViewControllerTest, OpeningAProvinceScrolledPartlyOffBringsItsHeaderToTheTop) {
  open();
  TestDriver::tap(header(3));
  runFor(0.4);
  // Where the header lies within the table's content, used below as the offset that brings it to
  // the top.
  const double headerTop = table().rectForHeaderInSection(3).y();
  // Scroll the twelve cities up so the header has gone partly off the top, then close.
  table().setContentOffset({0, headerTop + 30});
  // The handler is called directly because the header lies partly off screen. At 30 points past
  // its top, the table must come back to exactly that top.
  header(3)->btn_cilked();
  EXPECT_DOUBLE_EQ(table().contentOffset().y, headerTop);
  runFor(0.4);
  // Opened again from above its header: the offset stays.
  table().setContentOffset({0, 10});
  header(3)->btn_cilked();
  // An offset of 10 lies above the header's top, so the header is in view and nothing has to
  // scroll.
  EXPECT_DOUBLE_EQ(table().contentOffset().y, 10);
}

TEST_F(CityChangViewControllerTest, ChoosingTellsTheHostFirstThenStoresAndCloses) {
  struct Case {
    const char* what;
    // Each case makes its choice in its own way; everything checked afterwards is the same for all
    // three.
    std::function<void(CityChangViewControllerTest&)> choose;
    std::string id, name;
    std::optional<std::string> provinceId, provinceName;
  } cases[] = {
      {"a city row",
       [](CityChangViewControllerTest& t) {
         TestDriver::tap(t.header(1));
         platform::RunLoop::main().runFor(0.4);
         TestDriver::tap(t.table().cellForRowAtIndexPath({1, 1}));
       },
       "202", "乙二", "2", "乙省"},
      {"the header of a one-city province", [](CityChangViewControllerTest& t) { TestDriver::tap(t.header(0)); },
       "101", "甲市", "1", "甲省"},
      {"the located row",
       [](CityChangViewControllerTest& t) {
         answer(locatedRecord("542", "上海"));
         t.tapLocatedRow();
       },
       "542", "上海", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous pass stored its choice, so the old city is put back for the check of what was
    // selected during the call.
    CityChangViewController::setCityId("1", "旧城");
    listener->choices.clear();
    open();
    c.choose(*this);
    ASSERT_EQ(listener->choices.size(), 1u);
    const auto& told = listener->choices[0];
    EXPECT_EQ(told.id, c.id);
    EXPECT_EQ(told.name, c.name);
    EXPECT_EQ(told.provinceId, c.provinceId);
    EXPECT_EQ(told.provinceName, c.provinceName);
    // Still the old city: the host can compare the old and the new one while it is being told.
    EXPECT_EQ(told.selectedDuringCall, "1");
    EXPECT_EQ(CityChangViewController::getCityID(), c.id);
    EXPECT_EQ(CityChangViewController::getCityName(), c.name);
    // The hold is released at once, before the picker has slid away, so the host is free to open
    // another.
    EXPECT_EQ(delegate->modalContainers().cityChangController(), nullptr);
    runFor(0.6);
    EXPECT_EQ(home->presentedViewController(), nullptr);
    // Choosing also closes the picker, but the host hears only of the choice.
    EXPECT_EQ(listener->closes, 0);
  }
}

TEST_F(CityChangViewControllerTest, TapsWhileThePickerSlidesAwayChooseNothingMore) {
  open();
  TestDriver::tap(header(0));
  // The picker is still on its way out here, so its handlers can run once more; neither a second
  // choice nor a closing may reach the host.
  header(0)->btn_cilked();
  panel().clickOnCancelButton();
  EXPECT_EQ(listener->choices.size(), 1u);
  EXPECT_EQ(listener->closes, 0);
  runFor(0.6);
  EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(CityChangViewControllerTest, CloseButtonKeepsTheCity) {
  open();
  TestDriver::tap(panel().backBtn());
  // Closing without a choice tells the host just that, and the stored city stays.
  EXPECT_EQ(listener->closes, 1);
  EXPECT_TRUE(listener->choices.empty());
  EXPECT_EQ(CityChangViewController::getCityID(), "1");
  EXPECT_EQ(CityChangViewController::getCityName(), "旧城");
  EXPECT_EQ(delegate->modalContainers().cityChangController(), nullptr);
  runFor(0.6);
  EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(CityChangViewControllerTest, AProfilePickerIsNotHeldAndStillStoresTheChoice) {
  // With no holding, the picker is not registered with the modal containers, so the caller's own
  // pointer keeps track of it.
  auto first = CityChangViewController::openCityPicker(*home, listener, CityPickerHolding::None);
  ASSERT_TRUE(first);
  runFor(0.6);
  EXPECT_EQ(delegate->modalContainers().cityChangController(), nullptr);
  // The header helper works through the fixture's picker, so it is pointed at this one.
  picker = first;
  TestDriver::tap(header(0));
  EXPECT_EQ(CityChangViewController::getCityID(), "101");
}

TEST_F(CityChangViewControllerTest, LocatedRowFollowsEveryAnswer) {
  open();
  // Before any answer a tap does nothing.
  tapLocatedRow();
  EXPECT_TRUE(pickerUp());
  EXPECT_TRUE(listener->choices.empty());

  // A failure shows its text 1.0 s later; a tap then locates again.
  for (const auto& failure : {std::optional<platform::Value>(refusedRecord()), std::optional<platform::Value>(),
                              std::optional<platform::Value>(locatedRecord("0", "无城")),
                              std::optional<platform::Value>(locatedRecord("", "无城"))}) {
    // Four kinds of failure: a refusal, no record, the city id "0" and an empty id. In the last
    // two the name is filled in, so the id alone decides.
    SCOPED_TRACE(failure ? platform::toJson(*failure) : "no record");
    answer(failure);
    // Just short of the delay of 1.0 s; the 0.02 s that follow take it to 1.01.
    runFor(0.99);
    EXPECT_EQ(locatedText(), kLocatingCityText);
    runFor(0.02);
    EXPECT_EQ(locatedText(), kLocatingFailedText);
    EXPECT_FALSE(panel().loading()->isAnimating());
    tapLocatedRow();
    EXPECT_EQ(locatedText(), kLocatingCityText);
    EXPECT_TRUE(panel().loading()->isAnimating());
    // The tap has started a new look-up, which clears the mark of the failed one; the next pass
    // begins from that state.
    EXPECT_FALSE(panel().Mflag());
  }
  // A tap in the second between a failed answer and its text already locates again.
  answer(refusedRecord());
  // The row still reads as locating here, so it is the failed answer and not the text that decides
  // what the tap does.
  tapLocatedRow();
  EXPECT_FALSE(panel().Mflag());
  EXPECT_TRUE(pickerUp());
  EXPECT_TRUE(listener->choices.empty());
}

TEST_F(CityChangViewControllerTest, LocatedRowChoosesTheAnsweredCityNeverItsText) {
  open();
  // A failure followed within the second by a success: the failure text never lands.
  answer(refusedRecord());
  runFor(0.5);
  answer(locatedRecord("542", "上海"));
  // Ends 1.5 s after the refusal, well past the moment when its failure text was due.
  runFor(1.0);
  EXPECT_EQ(locatedText(), "上海");

  // Another screen's failed look-up: the row offers to locate again, and a tap does.
  answer(refusedRecord());
  runFor(1.01);
  EXPECT_EQ(locatedText(), kLocatingFailedText);
  tapLocatedRow();
  EXPECT_EQ(locatedText(), kLocatingCityText);
  EXPECT_TRUE(listener->choices.empty());

  // Tapped straight after the answer; the id and name passed on must be those of this answer, not
  // of the earlier 542.
  answer(locatedRecord("545", "苏州"));
  tapLocatedRow();
  ASSERT_EQ(listener->choices.size(), 1u);
  EXPECT_EQ(listener->choices[0].id, "545");
  EXPECT_EQ(listener->choices[0].name, "苏州");
  EXPECT_EQ(CityChangViewController::getCityName(), "苏州");
}

TEST_F(CityChangViewControllerTest, LocatedRowShowsTheCityTheDeviceIsIn) {
  // Set before opening, because the picker starts to locate as soon as it is up.
  LocationManager::setDevicePosition(31.2304, 121.4737);
  open();
  ASSERT_TRUE(runUntil([&] { return panel().isLocationSuccess(); }));
  EXPECT_EQ(locatedText(), "上海");
  EXPECT_FALSE(panel().loading()->isAnimating());
  // One opening asks the portal for the city just once.
  EXPECT_EQ(portal().requestsTo(kCityByGpsPath).size(), 1u);
  tapLocatedRow();
  EXPECT_EQ(CityChangViewController::getCityID(), "542");
}

TEST_F(CityChangViewControllerTest, ThemeSwitchRepaintsThePickerAndItsRows) {
  open();
  TestDriver::tap(header(1));
  runFor(0.4);
  // The cell is fetched before the switch, so the checks below show that an existing row is
  // repainted, not that a new one is made in the new colours.
  auto row = std::dynamic_pointer_cast<CityChangCell>(table().cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(row);
  AppDelegate::switchThemeMode(kThemeModeBlack);
  EXPECT_DOUBLE_EQ(panel().backBtn()->alpha(), 0.5);
  EXPECT_EQ(panel().loading()->activityIndicatorViewStyle(), platform::ActivityIndicatorViewStyle::White);
  EXPECT_TRUE(table().backgroundColor().sameAs(platform::Color::rgb255(36, 37, 41)));
  EXPECT_TRUE(row->cityLal()->textColor().sameAs(platform::Color::rgb255(110, 119, 130)));
  // The arrow keeps its direction for an open province and only changes to the night picture.
  EXPECT_EQ(header(1)->triangleImg()->image()->name().find("5.0_City_Btn_Up_night"), 0u);

  // Switching back shows that the day look is restored on the same views.
  AppDelegate::switchThemeMode(kThemeModeNormal);
  EXPECT_DOUBLE_EQ(panel().backBtn()->alpha(), 1.0);
  EXPECT_EQ(panel().loading()->activityIndicatorViewStyle(), platform::ActivityIndicatorViewStyle::Gray);
  EXPECT_TRUE(row->cityLal()->textColor().sameAs(platform::Color::rgb255(166, 166, 166)));
}

}  // namespace
}  // namespace vorn
