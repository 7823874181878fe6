// Turning the device from a script: a screen that allows it (the comparison
// page, a gallery) lays itself out across the screen and takes touches where it is drawn,
// one that does not (home) stays upright; the screenshot shows the phone as it
// is held.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScreenGolden.h"
#include "VornRunFixture.h"
#include "platform/foundation/Plist.h"

namespace vorn::test {
namespace {

// The car band, "条件选车", then the compare button; the landscape notice is waited out.
constexpr char kOpenComparison[] =
    "tap #102\nwait 3\nsettle\ntap \"条件选车\"\nwait 0.5\ntap .CompareButton\nwait 0.6\nsettle\nwait 2\nsettle\n";

// The news band, the first article, then its picture set's link.
constexpr char kOpenArticlePictureSet[] =
    "tap #100\nwait 0.6\nsettle\ntap \"比亚迪汉EV冬季续航实测\"\nwait 1\nsettle\n"
    "tap-link \"冬季试驾图集\"\nwait 0.6\nsettle\nwait 0.6\nexpect-screen PyxoPhotoBrowser\n";

class TurnedScreenScriptTest : public VornRunFixture {
 protected:
  // Two models of the demo catalogue in the comparison list, as the series page leaves them.
  void listTwoModels() {
    const auto folder = dir() / "home" / "Documents" / "CompareDir";
    std::filesystem::create_directories(folder);
    platform::Value list = platform::Value::array();
    list.push_back({{"id", "30001"}, {"name", "沃恩轿跑 2017款 2.0T 舒适型"}, {"seriesId", "3001"}, {"imgUrl", ""}});
    list.push_back({{"id", "30005"}, {"name", "沃恩轿跑 2017款 2.5T 尊享型"}, {"seriesId", "3001"}, {"imgUrl", ""}});
    ASSERT_TRUE(platform::writePlistFile((folder / "compareList1.plist").string(), list));
  }
};

TEST_F(TurnedScreenScriptTest, OnlyAScreenThatAllowsItTurnsAndATouchLandsWhereItIsDrawn) {
  struct Case {
    const char* what;
    const char* open;
    const char* turn;
    const char* touch;  // in the interface as the person sees it
    const char* then;   // the screen in front afterwards
  } cases[] = {
      // The page's own back button, bottom left of the wide page.
      {"comparison, left", kOpenComparison, "landscape-left", "@36,285", "CarViewController"},
      {"comparison, right", kOpenComparison, "landscape-right", "@36,285", "CarViewController"},
      // The gallery's back button, top left of the wide bar, leaves it for the article.
      {"gallery", kOpenArticlePictureSet, "landscape-left", "@25,25", "NewsContentViewController"},
      // Upright all the same: the car band where it always is.
      {"home", "", "landscape-left", "@160,394", "CarViewController"},
  };
  listTwoModels();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = returningVisitor() + kLaunchToHome + c.open + "turn " + c.turn +
                               "\nwait 1\n" + "tap " + c.touch + "\nwait 1\nsettle\nexpect-screen " + c.then + "\n";
    auto run = runScript(script);
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

// A drag from right to left across the article's gallery of three pages it forward
// whichever way the phone is held: its start, distance and direction are the
// interface's as the person sees it, as a finger's are. Upside down the
// gallery stays upright, and the drag with it.
TEST_F(TurnedScreenScriptTest, ADragAcrossTheGalleryPagesItWhicheverWayThePhoneIsHeld) {
  struct Case {
    const char* turn;
    const char* from;  // the middle of the screen as the person sees it, or the picture
  } cases[] = {
      {"portrait", "@160,284"},
      {"landscape-left", "@284,160"},
      {"landscape-right", ".PyxoZoomingScrollView"},
      {"upside-down", "@160,284"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.turn) + " from " + c.from);
    const std::string script = returningVisitor() + kLaunchToHome + kOpenArticlePictureSet + "turn " + c.turn +
                               "\nwait 1\nsettle\nexpect-text \"1/3\"\ndrag " + c.from +
                               " -200 0\nwait 1\nsettle\nexpect-text \"2/3\"\n";
    auto run = runScript(script);
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

TEST_F(TurnedScreenScriptTest, TheScreenshotOfATurnedPageShowsItAsTheTurnedPhoneDoes) {
  listTwoModels();
  auto run = runScript(returningVisitor() + kLaunchToHome + kOpenComparison +
                       "turn landscape-left\nwait 1\nexpect-text \"返回\"\nscreenshot \"turned.png\"\n");
  ASSERT_EQ(run.status, 0) << run.err;
  auto shot = picture(outDir() / "turned.png");
  ASSERT_TRUE(shot.has_value());
  ASSERT_EQ(shot->width(), 1136);
  ASSERT_EQ(shot->height(), 640);
  EXPECT_TRUE(matchesScreenGolden(*shot, "car-compare-landscape"));
}

// An article's picture set, a gallery, turned on its side: the bars across the
// wide screen, the comment button gone, the picture fitted to the turned screen.
TEST_F(TurnedScreenScriptTest, ATurnedGalleryIsDrawnAcrossTheTurnedPhone) {
  auto run = runScript(returningVisitor() + kLaunchToHome + kOpenArticlePictureSet +
                       "turn landscape-left\nwait 1\nsettle\nscreenshot \"gallery.png\"\n");
  ASSERT_EQ(run.status, 0) << run.err;
  auto shot = picture(outDir() / "gallery.png");
  ASSERT_TRUE(shot.has_value());
  ASSERT_EQ(shot->width(), 1136);
  ASSERT_EQ(shot->height(), 640);
  EXPECT_TRUE(matchesScreenGolden(*shot, "photo-browser-landscape"));
}

}  // namespace
}  // namespace vorn::test
