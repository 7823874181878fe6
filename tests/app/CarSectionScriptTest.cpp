// The car section reached from home as a person would: the car band opens the
// brand list, a brand's logo opens its folder of series, a series opens its
// page, and the way back leads through the brand list to home.
#include <gtest/gtest.h>

#include <string>

#include "VornRunFixture.h"

namespace vorn::test {
namespace {

class CarSectionScriptTest : public VornRunFixture {};

// The folder's heading is checked before the series is tapped, which shows that the logo opened
// the folder. The request's pseriesId then tells which series was opened: the screen's name is the
// same for any of them, while 1014 belongs to the row tapped. A single swipe back from the series
// has to end on the brand list, from where the corner tap leads home.
TEST_F(CarSectionScriptTest, FromHomeThroughTheBrandListAndAFolderToASeries) {
  const std::string script = returningVisitor() + kLaunchToHome +
                             "tap #102\n"
                             "wait 0.6\n"
                             "settle\n"
                             "expect-screen CarViewController\n"
                             "expect-text \"车型\"\n"
                             "expect-text \"品牌选车\"\n"
                             "expect-text \"奥迪\"\n"
                             "expect-request /interface/vorn/GetBrands.php\n"
                             // The logo above the name "奥迪", first of the "A" row.
                             "tap @44,299\n"
                             "wait 0.6\n"
                             "expect-text \"一汽-大众奥迪\"\n"
                             "tap \"奥迪A4L\"\n"
                             "wait 0.6\n"
                             "settle\n"
                             "expect-screen CarSeriesViewController\n"
                             "expect-request /interface/vorn/GetSeriesInfoByPSeriesNew.php {\"pseriesId\": \"1014\"}\n"
                             "swipe-back\n"
                             "wait 0.6\n"
                             "expect-screen CarViewController\n"
                             "tap @25,25\n"
                             "wait 0.6\n"
                             "expect-screen RootViewController\n";
  auto run = runScript(script);
  // The script's own expectations reach the test only through the exit status, so the error output
  // is printed with a failure to tell which step broke.
  ASSERT_EQ(run.status, 0) << run.err;
}

// Both boards and the search overlay belong to CarViewController, so the screen's name can't tell
// them apart; the texts do. "奥迪" stands only on the brand board and "取消" only on the overlay. The
// checks after the switch bar's taps come without a wait, so the boards have to change at once,
// while the overlay is given 0.5 s to come and go.
TEST_F(CarSectionScriptTest, TheSwitchBarShowsTheConditionBoardAndTheSearchButtonTheOverlay) {
  const std::string script = returningVisitor() + kLaunchToHome +
                             "tap #102\n"
                             "wait 0.6\n"
                             "settle\n"
                             "tap \"条件选车\"\n"
                             "expect-no-text \"奥迪\"\n"
                             "expect-screen CarViewController\n"
                             "tap \"品牌选车\"\n"
                             "expect-text \"奥迪\"\n"
                             "tap @284,25\n"
                             "wait 0.5\n"
                             "expect-text \"取消\"\n"
                             "tap \"取消\"\n"
                             "wait 0.5\n"
                             "expect-no-text \"取消\"\n"
                             "expect-screen CarViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
  // Gathered over the whole file, so the event counts wherever it stands among the others; a file
  // without it, or an empty one, leaves this false and fails the test.
  bool searched = false;
  for (const auto& event : jsonLines("analytics.jsonl"))
    searched = searched || platform::textOf(event, "event") == "chexingsouche";
  EXPECT_TRUE(searched);
}

// The series is found by its name in pinyin, "pasate" for 帕萨特, and opens with its own id, 1735.
// Coming back, the overlay still holds the typed text and so shows results, not the history. "帕萨特"
// alone would prove little, since a result reads the same; it is "清除历史记录", absent before the field
// is emptied and present after, that shows the name now stands in the history.
TEST_F(CarSectionScriptTest, ASeriesFoundBySearchOpensAndStandsInTheHistory) {
  const std::string script = returningVisitor() + kLaunchToHome +
                             "tap #102\n"
                             "wait 0.6\n"
                             "settle\n"
                             "tap @284,25\n"
                             "wait 0.5\n"
                             "type \"pasate\"\n"
                             "expect-text \"上汽大众\"\n"
                             "tap \"帕萨特\"\n"
                             "wait 0.6\n"
                             "settle\n"
                             "expect-screen CarSeriesViewController\n"
                             "expect-request /interface/vorn/GetSeriesInfoByPSeriesNew.php {\"pseriesId\": \"1735\"}\n"
                             "swipe-back\n"
                             "wait 0.6\n"
                             "expect-screen CarViewController\n"
                             "expect-no-text \"清除历史记录\"\n"
                             // The clear button empties the field and shows the history.
                             "tap #103\n"
                             "expect-text \"帕萨特\"\n"
                             "expect-text \"清除历史记录\"\n"
                             "tap \"取消\"\n"
                             "wait 0.5\n"
                             "expect-no-text \"清除历史记录\"\n"
                             "expect-screen CarViewController\n";
  auto run = runScript(script);
  ASSERT_EQ(run.status, 0) << run.err;
}

}  // namespace
}  // namespace vorn::test
