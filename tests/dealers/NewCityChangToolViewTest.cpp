/*
 * Runs the city chooser both as the application's first screen and as a view built by hand. The
 * first-run tests launch the real application delegate, then follow a header tap, a row tap or a
 * located position into the stored defaults and PhoneData. The chosen city, the current city and
 * the flag that a choice was made are stored apart, and the tests check when each of them changes.
 * Location status, position and theme are set before the launch, because the chooser acts on them
 * as it comes up. Other tests cover closing without a choice and taps made during the slide away.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>
#include <string>
#include <tuple>

#include "application/VornAppDelegate.h"
#include "core/PhoneData.h"
#include "core/Theme.h"
#include "dealers/AppInfoData.h"
#include "dealers/CityChangHeader.h"
#include "dealers/CityChangViewController.h"
#include "dealers/NewCityChangToolView.h"
#include "net/PortalTest.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocationManager.h"
#include "platform/services/ServicesReset.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::services::LocationManager;

platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

// The application, the services, PhoneData and the defaults are shared state that outlives a test,
// so this fixture resets what it uses on both sides of each one.
class NewCityChangToolViewTest : public test::PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    platform::Application::sharedApplication().reset();
    platform::services::resetAllServices();
    PhoneData::closeData();
    // This version's guide has been seen, so the chooser is in front.
    defaults().setString(std::string("feature") + AppDelegate::getCurrentVersion(), "Done");
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: PhoneData closes while the services and the application it
    // was used with are still in place, and the portal goes last.
    PhoneData::closeData();
    platform::services::resetAllServices();
    platform::Application::sharedApplication().reset();
    PortalTest::TearDown();
  }
  // Takes the application through a real launch, so the chooser comes from the delegate and not
  // from the test. The result is null when the launch put up no such view, which is why callers
  // assert it before use.
  std::shared_ptr<NewCityChangToolView> launchFirstRun() {
    auto& app = platform::Application::sharedApplication();
    app.setDelegate(VornAppDelegate::shared());
    EXPECT_TRUE(app.launch(platform::Value()));
    return std::dynamic_pointer_cast<NewCityChangToolView>(VornAppDelegate::shared()->CityView());
  }
  // An absent key reads as "(absent)", which keeps it apart from a key stored with an empty text.
  static std::string stored(const char* key) { return defaults().stringForKey(key).value_or("(absent)"); }
};

// The two bands ("您当前的位置可能是", "城市列表") by day wear the light bar
// picture; by night they read as the other section headers do: the dark band
// colour with grey text, no light picture under the text.
TEST_F(NewCityChangToolViewTest, TheBandsReadAsSectionHeadersByDayAndByNight) {
  struct Case {
    const char* mode;
    bool picture;
    platform::Color band, text;
  } cases[] = {{kThemeModeNormal, true, platform::Color::rgb255(244, 244, 244), platform::Color::rgb255(166, 166, 166)},
               {kThemeModeBlack, false, platform::Color::rgb255(55, 57, 62), platform::Color::rgb255(110, 119, 130)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The whole fixture is restarted for each theme, because the mode has to be stored before the
    // launch that builds the bands.
    TearDown();
    SetUp();
    defaults().setString(kThemeMode, c.mode);
    auto chooser = launchFirstRun();
    ASSERT_TRUE(chooser);
    for (const auto& [bandTag, labelTag, text] : {std::tuple{kLocatedBandTag, kLocatedBandLabelTag, kLocatedCityPrompt},
                                                  std::tuple{kCityListBandTag, kCityListBandLabelTag, kCityListTitle}}) {
      auto band = std::dynamic_pointer_cast<platform::ImageView>(chooser->viewWithTag(bandTag));
      auto label = std::dynamic_pointer_cast<platform::Label>(chooser->viewWithTag(labelTag));
      ASSERT_TRUE(band && label);
      EXPECT_EQ(label->text(), text);
      // By night the band must have no image at all: a light picture would cover the dark band
      // colour even if that colour were right.
      EXPECT_EQ(band->image() != nullptr, c.picture);
      EXPECT_TRUE(band->backgroundColor().sameAs(c.band));
      EXPECT_TRUE(label->textColor().sameAs(c.text));
    }
  }
}

TEST_F(NewCityChangToolViewTest, FirstRunWithoutLocationEndsWithTheChosenCity) {
  struct Case {
    const char* what;
    std::function<void(platform::TableView&)> choose;
    std::string id, name;
  } cases[] = {
      {"北京 by its header", [](platform::TableView& table) { TestDriver::tap(table.headerViewForSection(0)); },
       "475", "北京"},
      {"石家庄 by its row",
       [](platform::TableView& table) {
         // The rows of section 2 are reached through its header: the tap opens the section, and
         // the wait lets it finish before the first cell is asked for.
         TestDriver::tap(table.headerViewForSection(2));
         platform::RunLoop::main().runFor(0.4);
         TestDriver::tap(table.cellForRowAtIndexPath({2, 0}));
       },
       "477", "石家庄"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Application::sharedApplication().reset();
    // A fresh delegate replaces the one that the earlier case launched, so its chooser and state
    // do not carry over into this launch.
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    // A first run again: the earlier case's city goes too, since a kept city says one was chosen.
    for (const char* key : {kChosenCityFlagKey, kChosenCityIDKey, kChosenCityNameKey}) defaults().removeObject(key);
    PhoneData::closeData();
    // Location is refused before the launch. Otherwise a located city could end the first run
    // before the test makes its choice.
    LocationManager::setAuthorizationStatus(platform::services::kLocationStatusDenied);

    auto chooser = launchFirstRun();
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->viewType(), kCityViewTypeFirstRun);
    EXPECT_TRUE(chooser->backBtn()->isHidden());
    EXPECT_DOUBLE_EQ(chooser->titleLal()->frame().x(), 15);
    // The default pair is in place from the start, flagged as no choice: the
    // first run is not over.
    EXPECT_EQ(stored(kChosenCityIDKey), "475");
    EXPECT_EQ(stored(kChosenCityFlagKey), "0");
    // Past the launch picture, the refusal shows on the located row.
    runFor(8);
    EXPECT_EQ(chooser->LocationInfoLal()->text(), kLocatingFailedText);

    c.choose(*chooser->myTableView());
    // One choice writes the chosen pair, the current pair and the flag together, and PhoneData
    // gives the new id at once, before the chooser has left the screen.
    EXPECT_EQ(stored(kChosenCityIDKey), c.id);
    EXPECT_EQ(stored(kChosenCityNameKey), c.name);
    EXPECT_EQ(stored(kCurrentCityIDKey), c.id);
    EXPECT_EQ(stored(kCurrentCityNameKey), c.name);
    EXPECT_EQ(stored(kChosenCityFlagKey), "1");
    EXPECT_EQ(PhoneData::openData()->cityID(), c.id);
    EXPECT_EQ(chooser->viewType(), 0);
    // The two waits bracket the removal: at 0.19 seconds the chooser is still in its parent, and
    // by 0.21 it is gone.
    runFor(0.19);
    EXPECT_TRUE(chooser->superview());
    runFor(0.02);
    EXPECT_FALSE(chooser->superview());

    // A later located city changes the current city only.
    LocationManager::setAuthorizationStatus(platform::services::kLocationStatusAuthorizedWhenInUse);
    // This position resolves to 上海, id 542, which neither case chose. A change to the chosen pair
    // would therefore show.
    LocationManager::setDevicePosition(31.2304, 121.4737);
    PhoneData::openData()->askLocationInfo();
    platform::RunLoop::main().settle();
    EXPECT_EQ(stored(kCurrentCityIDKey), "542");
    EXPECT_EQ(stored(kChosenCityIDKey), c.id);
    EXPECT_EQ(stored(kChosenCityNameKey), c.name);
    EXPECT_EQ(stored(kChosenCityFlagKey), "1");
  }
}

TEST_F(NewCityChangToolViewTest, FirstRunTakesTheLocatedCityOverWithoutATap) {
  // The position is set before the launch and access is left as the reset gives it, so the chooser
  // can locate the city with no help from the test.
  LocationManager::setDevicePosition(31.2304, 121.4737);
  auto chooser = launchFirstRun();
  ASSERT_TRUE(chooser);
  ASSERT_TRUE(runUntil([&] { return !chooser->superview(); }));
  // Leaving the screen is not enough: the delegate must also let go of the chooser when the first
  // run is over.
  EXPECT_EQ(VornAppDelegate::shared()->CityView(), nullptr);
  EXPECT_EQ(stored(kChosenCityIDKey), "542");
  EXPECT_EQ(stored(kChosenCityNameKey), "上海");
  EXPECT_EQ(stored(kChosenCityFlagKey), "1");
}

TEST_F(NewCityChangToolViewTest, PlainChooserShowsItsCloseButtonAndStaysWhenClosed) {
  auto chooser = NewCityChangToolView::initWithFrame({0, 20, 320, 568});
  chooser->setViewType(0);
  EXPECT_FALSE(chooser->backBtn()->isHidden());
  // The id is stored after the chooser was built, so finding "9" after the close shows that
  // cancelling does not write the default city back.
  CityChangViewController::setCityId("9", "某城");
  chooser->clickOnCancelButton();
  EXPECT_EQ(stored(kChosenCityIDKey), "9");
  // Still no choice made: the default the chooser showed is flagged as one.
  EXPECT_EQ(stored(kChosenCityFlagKey), "0");
}

// A host told of the chooser's choices.
class ChoiceCounter : public CityChangViewDelegate {
 public:
  // Only the id is kept. The count and order of the entries are what show whether a later tap got
  // through.
  void SelectedCityId(const std::string& id, const std::string&, const std::optional<std::string>&,
                      const std::optional<std::string>&) override {
    told.push_back(id);
  }
  std::vector<std::string> told;
};

TEST_F(NewCityChangToolViewTest, TapsWhileTheChooserSlidesAwayChooseNothingMore) {
  // The chooser gets a plain parent view, so its removal can be seen as a null superview without
  // launching the application.
  auto holder = platform::View::create({0, 0, 320, 568});
  auto chooser = NewCityChangToolView::initWithFrame({0, 20, 320, 568});
  holder->addSubview(chooser);
  auto counter = std::make_shared<ChoiceCounter>();
  chooser->setDelegate(counter);
  CityChangViewController::setCityId("9", "某城");
  auto& table = *chooser->myTableView();
  // The table is laid out first so that its section headers exist when they are asked for.
  table.layoutIfNeeded();
  auto beijing = std::dynamic_pointer_cast<CityChangHeader>(table.headerViewForSection(0));
  auto tianjin = std::dynamic_pointer_cast<CityChangHeader>(table.headerViewForSection(1));
  ASSERT_TRUE(beijing && tianjin);
  beijing->btn_cilked();
  // Halfway through the slide the chooser is still in its parent and its headers can still be
  // pressed. Both another city and the one already chosen are tried, and neither may reach the
  // delegate or the stored id.
  runFor(0.1);
  tianjin->btn_cilked();
  beijing->btn_cilked();
  EXPECT_EQ(counter->told, std::vector<std::string>{"475"});
  EXPECT_EQ(stored(kChosenCityIDKey), "475");
  // With the earlier 0.1 this makes 0.21 seconds from the first choice, so the later taps have not
  // restarted or delayed the removal.
  runFor(0.11);
  EXPECT_FALSE(chooser->superview());
}

}  // namespace
}  // namespace vorn
