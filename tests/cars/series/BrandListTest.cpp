/*
 * Drives the brand list and its letter strip with no real server behind them. The strip tests
 * build an index strip directly and check which letter a height or a drag reports to its delegate.
 * The list tests put a brand list view in the fixture's window, let the portal's catalogue arrive,
 * then either hand it groups of their own or tap through what the portal sent. The last two tests
 * count requests in the portal's log, so each of their rounds clears the log first and lets time
 * pass before counting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cars/series/CarStroe.h"
#include "cars/series/CarStroeCell.h"
#include "cars/series/CarStroeTableView.h"
#include "cars/series/CarStroeView.h"
#include "cars/series/IndexLabelBgView.h"
#include "cars/series/SubCarViewController.h"
#include "cars/series/RecentSeriesHistory.h"
#include "cars/series/CarSeriesViewController.h"
#include "core/NavigationFixture.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/Vorn5CacheClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Plist.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::Value;
using ListDriver = platform::TestDriver;

// Keeps the reported letters in the order they came, repeats included, so a test can tell one
// report from several.
class Letters : public indexSelectedDelegate {
 public:
  void selectedStr(const std::string& letter) override { picked.push_back(letter); }
  std::vector<std::string> picked;
};

// Gives n one-letter strings counting up from 'A', so alphabet(23) ends at "W". Past 26 the
// characters are no longer letters.
std::vector<std::string> alphabet(std::size_t n) {
  std::vector<std::string> letters;
  for (std::size_t i = 0; i < n; ++i) letters.push_back(std::string(1, static_cast<char>('A' + i)));
  return letters;
}

// Each letter owns half a spacing on either side of its centre, ends included; beyond the outer
// halves nothing is found and the delegate hears nothing.
TEST(IndexStripTest, LettersStandEvenlyAndAnswerWithinHalfASpacing) {
  auto strip = IndexLabelBgView::initWithFrame({293, 0, 30, 370}, alphabet(23));
  auto letters = std::make_shared<Letters>();
  strip->setDelegate(letters);
  // The first and last centres stand 8 points inside the strip's ends, which leaves 354 points for
  // the 22 gaps between 23 letters, about 16.09 each.
  const double spacing = (370.0 - 16) / 22;
  EXPECT_NEAR(strip->distanceBetweenLabel(), spacing, 1e-9);
  EXPECT_DOUBLE_EQ(strip->viewWithTag(300)->center().y, 8);
  // Letter views are tagged from 300 in order, so the 23rd is 322, and its centre is 370 - 8 =
  // 362.
  EXPECT_DOUBLE_EQ(strip->viewWithTag(322)->center().y, 362);
  EXPECT_DOUBLE_EQ(strip->viewWithTag(300)->frame().width(), 12);
  const struct {
    double y;
    const char* letter;  // null: nothing reported
  } cases[] = {
      {8, "A"},
      {8 - spacing / 2, "A"},
      {8 - spacing / 2 - 0.01, nullptr},
      {8 + spacing / 2 + 0.01, "B"},
      {362, "W"},
      {362 + spacing / 2 + 0.01, nullptr},
  };
  // Half a spacing is about 8.05, so "A" still answers at about -0.05, just above the strip's top
  // edge, and "W" up to about 370.05, just below its bottom.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    // One recorder serves all rows of the table, so an earlier row's letter must not count for
    // this one.
    letters->picked.clear();
    const auto found = strip->findTheStrWithDistance(c.y);
    if (c.letter) {
      EXPECT_EQ(found, std::optional<std::string>(c.letter));
      EXPECT_EQ(letters->picked, std::vector<std::string>{c.letter});
    } else {
      EXPECT_FALSE(found);
      EXPECT_TRUE(letters->picked.empty());
    }
  }
}

TEST(IndexStripTest, OneLetterOrNoneShowsNothingAndNeverReports) {
  // With one letter there is no gap to measure, as the spacing divides by the number of letters
  // less one; the strip then behaves as it does with none.
  for (std::size_t n : {0u, 1u}) {
    auto strip = IndexLabelBgView::initWithFrame({0, 0, 30, 370}, alphabet(n));
    auto letters = std::make_shared<Letters>();
    strip->setDelegate(letters);
    EXPECT_EQ(strip->subviews().size(), 1u);  // the backing only
    EXPECT_FALSE(strip->findTheStrWithDistance(8));
    EXPECT_TRUE(letters->picked.empty());
  }
}

class BrandListTest : public test::NavigationTest {};

TEST_F(BrandListTest, DraggingAlongTheStripReportsEveryMoveWithTheBackingShown) {
  auto strip = IndexLabelBgView::initWithFrame({290, 0, 30, 370}, alphabet(23));
  auto letters = std::make_shared<Letters>();
  strip->setDelegate(letters);
  window->addSubview(strip);
  // The strip starts at the window's top, so the finger goes from 10 to 40 in the strip's own
  // heights. The centres there are 8, about 24.1 and about 40.2, which makes the path A, B, C.
  ListDriver::dragFrom({305, 10}, 0, 30, 0.3);
  // The number of moves a drag is cut into is not fixed here, so only a lower bound is checked,
  // along with the first and last letter.
  EXPECT_GE(letters->picked.size(), 3u);
  EXPECT_EQ(letters->picked.front(), "A");
  EXPECT_EQ(letters->picked.back(), "C");
  // The backing is shown for the touch alone and is hidden again once the finger lifts.
  EXPECT_TRUE(strip->backing()->isHidden());
}

// The recently viewed pseudo-brand's place in the first section.
TEST_F(BrandListTest, RecentlyViewedTileStandsSecondOrLast) {
  // The group's size decides how the tile gets in: a single brand has it appended, three have it
  // inserted after the first. Both end at index 1, and the size does not count the tile itself.
  struct PlaceCase {
    const char* name;
    int firstGroupSize;
    bool history;
    int expectedAt;  // -1: absent
  };
  const PlaceCase cases[] = {
      {"one record: appended", 1, true, 1},
      {"three records: second", 3, true, 1},
      {"no history: none", 3, false, -1},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The history is a file that outlives a round, so the record of the round before would
    // otherwise show up in the case without history.
    std::filesystem::remove(recentSeriesPath());
    if (c.history) {
      ASSERT_TRUE(putRecentSeriesFirst(Value{{kSeriesIDKey, 5}, {kSeriesNameKey, "朗逸"}}, 5));
    }
    auto list = CarStroeView::initWithFrame({0, 90, 320, 370});
    window->addSubview(list);
    // An answer arriving later would replace the groups handed over below, and the first catalogue
    // is also the one that makes the strip.
    ASSERT_TRUE(runUntil([&] { return !list->letters().empty(); }));  // the portal's catalogue first
    const auto firstStrip = list->indexView()->letterArr();
    auto group = std::make_shared<CarLetterGroup>();
    group->Letter = "h";
    for (int i = 0; i < c.firstGroupSize; ++i)
      group->BrandList.push_back(CarStroe::initWithAttributes(Value{{kBrandIDKey, i + 1}, {kBrandNameKey, "品牌" + std::to_string(i)}}));
    auto later = std::make_shared<CarLetterGroup>();
    later->Letter = "b";
    later->BrandList.push_back(CarStroe::initWithAttributes(Value{{kBrandIDKey, 9}, {kBrandNameKey, "宝马"}}));
    // The tile is put into the group object passed in, which is why the search below looks through
    // group->BrandList and not through the view.
    list->getBrandArray({group, later});
    // Group letters come in lower case and are listed in upper case, in the order of the groups
    // and not of the alphabet.
    EXPECT_EQ(list->letters(), (std::vector<std::string>{"H", "B"}));
    int at = -1;
    for (std::size_t i = 0; i < group->BrandList.size(); ++i)
      if (group->BrandList[i]->carStroeName() == kRecentSeriesBrandName) at = static_cast<int>(i);
    EXPECT_EQ(at, c.expectedAt);
    EXPECT_TRUE(list->tabelview()->isUserInteractionEnabled());
    ASSERT_TRUE(list->indexView());
    EXPECT_EQ(list->indexView()->frame(), (platform::Rect{293, 0, 30, 370}));
    // Later catalogues keep the strip of the first.
    auto other = std::make_shared<CarLetterGroup>();
    other->Letter = "z";
    other->BrandList.push_back(CarStroe::initWithAttributes(Value{{kBrandIDKey, 3}, {kBrandNameKey, "中华"}}));
    list->getBrandArray({other});
    EXPECT_EQ(list->indexView()->letterArr(), firstStrip);
    list->removeFromSuperview();
  }
}

TEST_F(BrandListTest, LogoTapsAndLetterJumpsWaitWhileAFolderIsOpen) {
  auto list = CarStroeView::initWithFrame({0, 90, 320, 370});
  window->addSubview(list);
  ASSERT_TRUE(runUntil([&] { return !list->letters().empty(); }));  // the portal's catalogue first
  std::vector<std::shared_ptr<CarLetterGroup>> groups;
  // Four sections of six brands make two rows each. Every brand carries a sub-brand with one
  // series, so that a tap has a folder to open.
  for (const char* letter : {"a", "b", "c", "d"}) {
    auto group = std::make_shared<CarLetterGroup>();
    group->Letter = letter;
    for (int i = 0; i < 6; ++i) {
      Value seriesList = platform::array();
      seriesList.push_back(Value{{kSeriesIDKey, i}, {kSeriesNameKey, "车系"}});
      Value subBrand = platform::dictionary();
      subBrand[kSubBrandNameKey] = "子品牌";
      subBrand[kSeriesListKey] = seriesList;
      Value subBrands = platform::array();
      subBrands.push_back(subBrand);
      group->BrandList.push_back(CarStroe::initWithAttributes(
          Value{{kBrandIDKey, 0}, {kBrandNameKey, std::string(letter) + std::to_string(i)}, {kSubBrandListKey, subBrands}}));
    }
    groups.push_back(group);
  }
  list->getBrandArray(groups);
  list->tabelview()->layoutIfNeeded();
  // Finds a brand's button from its place in the section, four tiles to a row: index 5 is row 1,
  // tile 1. It gives null when the table has no such cell at the moment, so callers lay the table
  // out first.
  const auto logoAt = [&](int section, int index) -> std::shared_ptr<platform::Button> {
    auto cell = std::dynamic_pointer_cast<CarStroeCell>(
        list->tabelview()->cellForRowAtIndexPath(platform::IndexPath::forRow(index / 4, section)));
    if (!cell) return nullptr;
    auto tile = cell->bg_img()->subviews().at(static_cast<std::size_t>(index % 4));
    return std::dynamic_pointer_cast<platform::Button>(tile->subviews().front());
  };
  // Taken from another section than the one opened later, and kept to stand for a second brand
  // touched while the folder is open.
  auto logo = logoAt(1, 1);
  ASSERT_TRUE(logo);
  // A letter jump first: the list moves to that section.
  list->selectedStr("C");
  EXPECT_FALSE(list->letterView()->isHidden());
  // "C" is the third group, section 2, and the jump puts that section's first row at the top of
  // the list.
  EXPECT_DOUBLE_EQ(list->tabelview()->contentOffset().y,
                   list->tabelview()->rectForRowAtIndexPath(platform::IndexPath::forRow(0, 2)).y());
  runFor(kBubbleSeconds + 0.01);
  EXPECT_TRUE(list->letterView()->isHidden());
  // Back to the top and laid out again, so that section 0 has cells to tap.
  list->tabelview()->setContentOffset({0, 0});
  list->tabelview()->layoutIfNeeded();

  ASSERT_TRUE(logoAt(0, 1));
  ListDriver::tap(logoAt(0, 1));
  ASSERT_TRUE(list->isShown());
  auto opened = list->subCarViewController();
  ASSERT_TRUE(opened);
  EXPECT_EQ(list->tabelview()->positiontye(), 1);
  // The offset is read after the opening time has passed, so that a movement made by the opening
  // is not mistaken for a letter jump.
  runFor(kFolderSeconds + 0.01);
  const double offset = list->tabelview()->contentOffset().y;
  list->selectedStr("D");
  EXPECT_DOUBLE_EQ(list->tabelview()->contentOffset().y, offset);
  EXPECT_TRUE(list->letterView()->isHidden());
  // Called directly, so the check does not depend on whether the other logo can be reached under
  // the open folder. Getting the same controller back shows that no second folder took its place.
  list->subCarBtn(*logo);
  EXPECT_EQ(list->subCarViewController(), opened);

  list->tabelview()->performClose();
  runFor(kFolderSeconds + 0.01);
  EXPECT_FALSE(list->isShown());
  EXPECT_EQ(list->indexView()->superview().get(), list.get());
}

// A brand list stored with brands that open nothing (without their
// sub-brands and price), without their ids or names, or with no brand at all,
// is asked of the portal again as 车型 opens, once, though the cache stamp
// holds; the list fills and a tapped brand opens its folder of series, not a
// series page the portal does not have.
TEST_F(BrandListTest, AStoredListOfBrandsItCannotOpenIsAskedForAgainOnceAndATappedBrandOpensItsFolder) {
  const auto catalogue = platform::parseJson(std::string_view(portal().fixture("cars/brands.json")));
  ASSERT_TRUE(catalogue);
  // Gives the portal's catalogue as JSON with the named members erased from every brand;
  // everything else in it stays as the portal would send it.
  const auto withoutMembers = [&](std::vector<const char*> members) {
    // A copy for each call, so the damages do not add up from one case to the next.
    Value damaged = *catalogue;
    for (auto& letter : damaged["letters"])
      for (auto& brand : letter["brands"])
        for (const char* member : members) brand.erase(member);
    return platform::toJson(damaged);
  };
  struct Damage {
    const char* what;
    std::string stored;
  };
  const Damage damages[] = {
      {"brands that open nothing", withoutMembers({"subBrands", "price"})},
      {"brands without their ids", withoutMembers({"id"})},
      {"brands without their names", withoutMembers({"name"})},
      {"no brand at all", R"({"status":1,"letters":[]})"},
  };
  // The key is built by the client itself from the path, no parameters and false, so the damaged
  // body is found where the list's own request looks.
  const std::string key =
      Vorn5APIClient::cacheKey(PortalHosts::url(PortalHost::CarData, kGetBrandsPath), Value(), false);
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    portal().clearLog();
    ASSERT_TRUE(Vorn5CacheClient::sharedClient().saveCache(platform::dataValue(damage.stored), key));
    auto list = CarStroeView::initWithFrame({0, 90, 320, 370});
    window->addSubview(list);
    ASSERT_TRUE(runUntil([&] { return list->letters().size() > 10; }));
    // Time for a repeated request to reach the log; the count below would miss one that came later
    // than the first fill.
    runFor(5);
    EXPECT_EQ(portal().requestsTo(kGetBrandsPath).size(), 1u);

    // 奥迪, the first brand under A.
    list->tabelview()->setContentOffset({0, list->tabelview()->rectForRowAtIndexPath(platform::IndexPath::forRow(0, 1)).y()});
    // The section has just been scrolled to, so its cells exist only after a layout.
    list->tabelview()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<CarStroeCell>(
        list->tabelview()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 1)));
    ASSERT_TRUE(cell);
    auto logo = std::dynamic_pointer_cast<platform::Button>(cell->bg_img()->subviews().at(0)->subviews().front());
    ASSERT_TRUE(logo);
    ListDriver::tap(logo);
    EXPECT_TRUE(list->isShown());
    ASSERT_TRUE(list->subCarViewController());
    EXPECT_GT(list->subCarViewController()->numberOfSectionsInTableView(*list->subCarViewController()->tableView()), 0);
    runFor(kFolderSeconds + 0.01);
    // Checked after the folder has had time to open, so a series page requested by the tap would
    // be in the log by now.
    EXPECT_TRUE(portal().requestsTo(kGetSeriesInfoPath).empty()) << "no series page opened";
    list->tabelview()->performClose();
    runFor(kFolderSeconds + 0.01);
    list->removeFromSuperview();
  }
}

// A portal whose brand list is really empty, or whose brands open nothing,
// is asked once as the list opens: the list stays empty and nothing asks
// again by itself.
TEST_F(BrandListTest, AListThePortalHasNoBrandsForIsAskedOnce) {
  // The second body has a brand with an id and a name but neither sub-brands nor a price, so it
  // counts as one that opens nothing.
  const char* bodies[] = {R"({"status":1,"letters":[]})",
                          R"({"status":1,"letters":[{"letter":"A","brands":[{"id":33,"name":"奥迪"}]}]})"};
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    portal().clearLog();
    portal().overrideRoute(kGetBrandsPath, portal::RouteOverride{200, body});
    auto list = CarStroeView::initWithFrame({0, 90, 320, 370});
    window->addSubview(list);
    ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kGetBrandsPath).empty(); }));
    // The wait above ends at the first request; these thirty seconds are there to catch a list
    // that keeps asking because it is still empty.
    runFor(30);
    EXPECT_EQ(portal().requestsTo(kGetBrandsPath).size(), 1u);
    EXPECT_TRUE(list->letters().empty()) << "no brand of the portal's shown";
    list->removeFromSuperview();
  }
}

}  // namespace
}  // namespace vorn
