// The comparison history as its file shows it: newest first, six at most, one
// entry per car id compared as text, the fresh install's empty list, and a
// damaged file kept aside by the next insertion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cars/compare/CarCompareHistoryHelper.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/UserDefaults.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

// Every item built here has series 1742, so a test that needs another series spells the whole item
// out.
CarHistoryItem item(const std::string& carId, const std::string& title = "速腾 2017款 1.4T") {
  return {carId, "1742", title, "http://p/" + carId + ".jpg"};
}

class CarCompareHistoryTest : public test::VornTest {
 protected:
  static CarCompareHistoryHelper& history() { return CarCompareHistoryHelper::sharedHistoryHelper(); }
  static std::string path() { return platform::joinPath(platform::documentsDirectory(), kCarCompareHistoryFile); }
  // Keeps the helper's order, so comparing with a list checks the order as well as the entries.
  static std::vector<std::string> storedIds() {
    std::vector<std::string> ids;
    for (const auto& entry : history().allHistory()) ids.push_back(entry.carId);
    return ids;
  }
};

TEST_F(CarCompareHistoryTest, SevenInsertionsKeepTheSixNewestNewestFirst) {
  // Inserts 30001 to 30007; the seventh insertion makes one too many and pushes out the oldest,
  // 30001.
  for (int i = 1; i <= 7; ++i) history().insertHistory(item(std::to_string(30000 + i)));
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"30007", "30006", "30005", "30004", "30003", "30002"}));
}

TEST_F(CarCompareHistoryTest, AReinsertedCarMovesToTheFrontWithWhatItCarriesNow) {
  history().insertHistory(item("30001", "旧名字"));
  history().insertHistory(item("30002"));
  // The same car id in another series is still the same entry.
  history().insertHistory({"30001", "2113", "新名字", "http://p/new.jpg"});
  const auto entries = history().allHistory();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].carId, "30001");
  EXPECT_EQ(entries[0].title, "新名字");
  EXPECT_EQ(entries[0].seriesId, "2113");
  EXPECT_EQ(entries[0].img_url, "http://p/new.jpg");
  EXPECT_EQ(entries[1].carId, "30002");
}

TEST_F(CarCompareHistoryTest, CarIdsAreComparedAsText) {
  history().insertHistory(item("7"));
  history().insertHistory(item("07"));
  EXPECT_EQ(storedIds(), (std::vector<std::string>{"07", "7"}));
  // "7" went in first and was moved to index 1 by "07". As numbers the two would be one entry, and
  // "007" would match it.
  EXPECT_EQ(history().indexOfHistoryItem(item("7")), 1u);
  EXPECT_FALSE(history().isExtendInHistory(item("007")));
  EXPECT_FALSE(history().indexOfHistoryItem(item("007")).has_value());
}

TEST_F(CarCompareHistoryTest, AValueTheItemLacksIsNotStored) {
  history().insertHistory({"30001", "", "朗逸", ""});
  // Reads the file itself, because the rule is about which keys are written: the empty series and
  // picture leave no key at all, not an empty string.
  const auto stored = platform::readPlistFile(path());
  ASSERT_TRUE(stored && platform::isArray(*stored));
  EXPECT_EQ((*stored)[0], (platform::Value{{kHistoryCarIdKey, "30001"}, {kHistoryTitleKey, "朗逸"}}));
}

TEST_F(CarCompareHistoryTest, AFreshInstallLeavesAnEmptyListAndClearingDeletesIt) {
  EXPECT_TRUE(history().allHistory().empty());
  // The read on the line above created this file, so a mere look at the history writes to disk
  // when there is none.
  EXPECT_EQ(platform::readPlistFile(path()), platform::array());
  history().insertHistory(item("30001"));
  history().clearHistory();
  // Has to be checked before the next read, which puts an empty list back in place.
  EXPECT_FALSE(platform::fileExists(path()));
  EXPECT_TRUE(history().allHistory().empty());
  EXPECT_EQ(platform::readPlistFile(path()), platform::array());
}

TEST_F(CarCompareHistoryTest, ADamagedFileReadsEmptyUntilAnInsertionKeepsItAsideAndStartsAfresh) {
  const std::string damaged = "not a property list";
  ASSERT_TRUE(platform::writeFileAtomically(path(), damaged));
  EXPECT_TRUE(history().allHistory().empty());
  EXPECT_FALSE(history().isExtendInHistory(item("30001")));
  // Removing reports failure on the empty list and must not write, or the damaged text compared
  // below would be lost.
  EXPECT_FALSE(history().removeHistoryItemAtIndex(0));
  // Asking for the path leaves the damaged file alone.
  EXPECT_EQ(history().filePath(), path());
  EXPECT_EQ(platform::readFileText(path()), damaged);

  // The first write since the damage: the old bytes move to the path with the suffix added, and
  // the new list holds this car alone, with nothing recovered from the damaged text.
  history().insertHistory(item("30001"));
  EXPECT_EQ(platform::readFileText(path() + platform::kDamagedFileSuffix), damaged);
  EXPECT_EQ(storedIds(), std::vector<std::string>{"30001"});
}

}  // namespace
}  // namespace vorn
