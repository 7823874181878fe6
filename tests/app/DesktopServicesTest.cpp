// The services of the desktop window answer as a phone with default settings:
// the city chooser finds the demo portal's city, the photo library holds the
// demo pictures (once), the camera and speech recognition are unavailable.
#include <gtest/gtest.h>

#include "app/DesktopServices.h"
#include "core/NavigationFixture.h"
#include "core/PhoneData.h"
#include "dealers/CityChangViewController.h"
#include "platform/services/Camera.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/ServicesReset.h"
#include "platform/services/SpeechRecognizer.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

class DesktopServicesTest : public test::NavigationTest {
 protected:
  // The base fixture is set up first. Services and phone data are then cleared so that a test does
  // not start with what an earlier one left in these shared objects.
  void SetUp() override {
    NavigationTest::SetUp();
    platform::services::resetAllServices();
    PhoneData::closeData();
  }
  // Undoes the set-up in reverse order, so the desktop answers a test installs do not reach the
  // tests after it.
  void TearDown() override {
    PhoneData::closeData();
    platform::services::resetAllServices();
    NavigationTest::TearDown();
  }
};

TEST_F(DesktopServicesTest, TheCityChooserFindsTheDemoPortalsCity) {
  shell::useDesktopServices(shell::kDemoPortalCity);
  auto picker = CityChangViewController::openCityPicker(*home, {});
  ASSERT_TRUE(picker);
  runFor(0.6);
  // The lookup finishes while the loop runs, so the label is read only after success is reported.
  ASSERT_TRUE(runUntil([&] { return picker->panel()->isLocationSuccess(); }));
  EXPECT_EQ(picker->panel()->LocationInfoLal()->text(), "上海");
  auto lookups = portal().requestsTo(kCityByGpsPath);
  // The label alone would not show where the name came from; one request shows the portal was
  // asked, and not twice.
  ASSERT_EQ(lookups.size(), 1u);
}

TEST_F(DesktopServicesTest, ThePhotoLibraryHoldsTheDemoPicturesOnceAndCameraAndSpeechAreUnavailable) {
  shell::useDesktopServices(shell::kDemoPortalCity);
  auto& library = platform::services::PhotoLibrary::shared();
  EXPECT_EQ(library.savedPhotosNewestFirst().size(), static_cast<std::size_t>(shell::kDemoPictureCount));
  shell::useDesktopServices(shell::kDemoPortalCity);  // a second window on the same home folder
  // Pictures added again by the second call would double this count.
  EXPECT_EQ(library.savedPhotosNewestFirst().size(), static_cast<std::size_t>(shell::kDemoPictureCount));
  EXPECT_FALSE(platform::services::Camera::shared().isAvailable());
  auto recognizer = platform::services::SpeechRecognizer::create("appid=demo");
  EXPECT_FALSE(recognizer->startListening());
}

TEST(PlaceTest, APlaceIsTwoNumbersInRange) {
  // The limits themselves are valid: 90,180 passes while 91,0 and 0,181 fail. Text left after a
  // number is refused, as in 1,2x. NaN compares false with either limit, so it needs a case of its
  // own.
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"31.2304,121.4737", true}, {"-33.9,18.4", true}, {"90,180", true},  {"91,0", false},
               {"0,181", false},           {"31.2", false},       {"a,b", false},    {"1,2x", false},
               {"", false},                {",", false},          {"nan,1", false}};
  for (const auto& c : cases) EXPECT_EQ(shell::parsePlace(c.text).has_value(), c.valid) << c.text;
  // Latitude comes first; swapped, 121.4737 would exceed 90.
  auto place = shell::parsePlace("31.2304,121.4737");
  ASSERT_TRUE(place);
  EXPECT_DOUBLE_EQ(place->latitude, 31.2304);
  EXPECT_DOUBLE_EQ(place->longitude, 121.4737);
}

}  // namespace
}  // namespace vorn
