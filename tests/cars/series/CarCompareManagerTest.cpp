/*
 * Checks the list of car models chosen for comparison: its order, its file, its link to the
 * browsing history and the notice sent on each change. The tests act through the shared manager
 * and read back three things, namely the list, the history and the number of refresh notices the
 * fixture has counted. A change that takes effect sends one notice and is in the file; one that is
 * refused or cannot be written leaves all three as they were.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "cars/compare/CarCompareHistoryHelper.h"
#include "cars/series/CarCompareManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

CarItem car(const std::string& id, const std::string& seriesId = "3001") {
  return {id, "速腾 2016款 1.4T 手动", seriesId, "http://p/" + id + ".jpg"};
}

std::vector<std::string> idsOf(const std::vector<CarItem>& cars) {
  std::vector<std::string> ids;
  for (const auto& c : cars) ids.push_back(c._id);
  return ids;
}

class CarCompareManagerTest : public test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    // The handler checks the sender as well as counting: the notification must carry a pointer to
    // the shared manager. The pointer form of any_cast gives null for another type, which fails
    // the expectation instead of throwing.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kCompareRefreshNotification, [this](const platform::Notification& n) {
          const auto* poster = std::any_cast<CarCompareManager*>(&n.object);
          EXPECT_TRUE(poster && *poster == &store());
          ++refreshes_;
        });
  }
  void TearDown() override {
    // The handler holds this fixture's address, so it has to go before the fixture does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    VornTest::TearDown();
  }
  static CarCompareManager& store() { return CarCompareManager::defaultManager(); }
  static CarCompareHistoryHelper& history() { return CarCompareHistoryHelper::sharedHistoryHelper(); }
  // Writes the history file directly, so seeding depends on none of the history's own methods.
  // Only the car ids differ between entries.
  static void seedHistory(const std::vector<std::string>& carIds) {
    platform::Value entries = platform::array();
    for (const auto& id : carIds) {
      entries.push_back(platform::Value{{kHistoryCarIdKey, id}, {kHistoryTitleKey, "t"}, {kHistoryImgUrlKey, ""},
                                        {kHistorySeriesIdKey, "1"}});
    }
    ASSERT_TRUE(platform::writePlistFile(history().filePath(), entries));
  }
  static std::vector<std::string> historyIds() {
    std::vector<std::string> ids;
    for (const auto& item : history().allHistory()) ids.push_back(item.carId);
    return ids;
  }

  int refreshes_ = 0;
};

TEST_F(CarCompareManagerTest, TheStoreKeepsEveryModelInSlotOrderAndAnnouncesEachChange) {
  for (const char* id : {"1", "2", "3", "4", "5"}) store().addCompareCar(car(id));
  EXPECT_EQ(idsOf(store().allCarItems()), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(refreshes_, 5);

  // Inserting at 0 gives 6, 1, 2, 3, 4, 5, so index 2 then removes "2". Two more changes bring the
  // five notices to seven.
  store().insertCompareCar(car("6"), 0);
  store().removeCarAtIndex(2);
  EXPECT_EQ(idsOf(store().allCarItems()), (std::vector<std::string>{"6", "1", "3", "4", "5"}));
  EXPECT_EQ(refreshes_, 7);

  // The file itself holds the four texts of each model.
  const auto stored = platform::readPlistFile(platform::joinPath(
      platform::joinPath(platform::documentsDirectory(), kCompareDir), kCompareListFile));
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(platform::valueAt(*stored, 0),
            (platform::Value{{"id", "6"}, {"name", "速腾 2016款 1.4T 手动"}, {"seriesId", "3001"}, {"imgUrl", "http://p/6.jpg"}}));
}

TEST_F(CarCompareManagerTest, IndexesOutsideTheListChangeNothing) {
  store().addCompareCar(car("1"));
  const int before = refreshes_;
  // With one car listed, 2 lies past the end even for an insert, while for a removal 1 is already
  // outside.
  store().insertCompareCar(car("2"), 2);
  store().insertCompareCar(car("2"), -1);
  store().removeCarAtIndex(1);
  store().removeCarAtIndex(-1);
  EXPECT_EQ(idsOf(store().allCarItems()), std::vector<std::string>{"1"});
  EXPECT_EQ(refreshes_, before);
}

// Ids are compared as text, so "0101" is not "101", and the name and image play no part in the
// match.
TEST_F(CarCompareManagerTest, AListedModelIsKnownByItsCarAndSeriesTogether) {
  store().addCompareCar(car("101", "3001"));
  struct Case {
    CarItem probe;
    bool listed;
  } cases[] = {
      {car("101", "3001"), true},
      {car("101", "3002"), false},
      {car("102", "3001"), false},
      {car("0101", "3001"), false},
      {{"101", "另一个名字", "3001", ""}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.probe._id + "/" + c.probe.seriesId);
    EXPECT_EQ(store().isContainCar(c.probe), c.listed);
  }
}

TEST_F(CarCompareManagerTest, AModelEnteringTheComparisonLeavesTheHistory) {
  seedHistory({"7", "101", "8"});
  store().addCompareCar(car("101", "9999"));  // the history knows models by car id alone
  EXPECT_EQ(historyIds(), (std::vector<std::string>{"7", "8"}));
  store().addCompareCar(car("55"));
  EXPECT_EQ(historyIds(), (std::vector<std::string>{"7", "8"}));
  // Two entries are left, at 0 and 1, so index 2 is refused.
  EXPECT_FALSE(history().removeHistoryItemAtIndex(2));
  EXPECT_EQ(historyIds(), (std::vector<std::string>{"7", "8"}));
}

TEST_F(CarCompareManagerTest, ClearingAnnouncesOnlyWhenThereWasAList) {
  store().clearAllItems();
  EXPECT_EQ(refreshes_, 0);
  store().addCompareCar(car("1"));
  store().clearAllItems();
  // One notice for the added car and one for the clearing that had something to clear.
  EXPECT_EQ(refreshes_, 2);
  EXPECT_TRUE(store().allCarItems().empty());
}

TEST_F(CarCompareManagerTest, AnUnreadableListReadsEmpty) {
  ASSERT_TRUE(platform::writeFileAtomically(store().filePath(), std::string_view("not a list")));
  EXPECT_TRUE(store().allCarItems().empty());
  EXPECT_FALSE(store().isContainCar(car("1")));
}

// Writes fail while it is held: files may not grow past one byte (which holds
// for root too, where folder permissions would not).
class FailingWrites {
 public:
  // The signal is ignored before the limit drops, because SIGXFSZ ends the process by default;
  // ignored, it leaves the write to fail with an error. Only the soft limit is lowered, so the
  // destructor may raise it again without special rights.
  FailingWrites() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved_;
    tiny.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &tiny);
  }
  // Undone in reverse, so the signal is still ignored for as long as the small limit holds.
  ~FailingWrites() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(CarCompareManagerTest, AChangeThatCannotBeWrittenKeepsTheFileAndTheHistoryAndAnnouncesNothing) {
  store().addCompareCar(car("1"));
  seedHistory({"2"});
  const auto before = platform::readFile(store().filePath());
  const int refreshes = refreshes_;
  {
    // The limit covers the whole process, so it is held for the two changes alone and lifted
    // before the expectations, whose output may itself go to a file.
    FailingWrites failing;
    // Car "2" is the one in the history, so an add that took it out of there before its own write
    // succeeded would show below.
    store().addCompareCar(car("2"));
    store().removeCarAtIndex(0);
  }
  EXPECT_EQ(platform::readFile(store().filePath()), before);
  EXPECT_EQ(historyIds(), std::vector<std::string>{"2"});
  EXPECT_EQ(refreshes_, refreshes);
}

}  // namespace
}  // namespace vorn
