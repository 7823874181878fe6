// The comparison's model picker for one series: what it asks the portal, how
// its sections and rows follow the answer's lists, how a row shows its price
// and whether the model is compared already, what it hands over, and its
// empty and failed loads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CompareCarSeriesCell.h"
#include "cars/compare/CompareSeriesViewController.h"
#include "cars/compare/CompareSeriesViewControllerDelegate.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSeriesHeader.h"
#include "cars/series/CarSeriesViewController.h"
#include "home/HomeFixture.h"
#include "platform/ui/Image.h"

namespace vorn {
namespace {

using platform::Value;

// Takes the comparison page's place as the picker's delegate. It just collects the models handed
// over and does not pop the picker, which lets a test see that the picker does not leave by
// itself.
class PickingPage : public platform::ViewController, public CompareSeriesViewControllerDelegate {
 public:
  void compareSeriesViewControllerDidSelectCar(const Value& car) override { picked.push_back(car); }
  std::vector<Value> picked;
};

class CompareSeriesPickerTest : public test::HomeTest {
 protected:
  // The comparison list is shared by the whole process and decides which rows are marked as added,
  // so each test starts with none.
  void SetUp() override {
    HomeTest::SetUp();
    open();
    CarCompareManager::defaultManager().clearAllItems();
    page = std::make_shared<PickingPage>();
  }
  // Delegate, name and id are set before the push, so they are in place when the picker comes on
  // screen. Then the push runs out, settle() lets the answer arrive, and the table is laid out so
  // that row() finds cells. An answer or a drop has to be arranged before this call.
  std::shared_ptr<CompareSeriesViewController> openPicker(int seriesId, const std::string& name = "宝马3系") {
    auto picker = std::make_shared<CompareSeriesViewController>();
    picker->setDelegate(page);
    picker->setSeriesName(name);
    picker->setSeriesID(seriesId);
    container->pushChildViewController(picker);
    runFor(ParentViewController::kPushDuration + 0.01);
    settle();
    picker->seriesTable()->layoutIfNeeded();
    return picker;
  }
  // Waits for the pop to end, so that the next picker is pushed onto a container at rest.
  void close() {
    container->popChildViewController();
    runFor(ParentViewController::kPushDuration + 0.01);
  }
  // Gives null when the table has no such cell or the cell is of another class, so callers assert
  // the result before using it.
  static std::shared_ptr<CompareCarSeriesCell> row(CompareSeriesViewController& picker, int section, int r) {
    return std::dynamic_pointer_cast<CompareCarSeriesCell>(
        picker.seriesTable()->cellForRowAtIndexPath(platform::IndexPath::forRow(r, section)));
  }
  // One number for each section. An empty vector means no sections at all, which differs from {0},
  // a single section without rows.
  static std::vector<int> shape(CompareSeriesViewController& picker) {
    std::vector<int> rows;
    for (int s = 0; s < picker.seriesTable()->numberOfSections(); ++s) rows.push_back(picker.seriesTable()->numberOfRowsInSection(s));
    return rows;
  }

  std::shared_ptr<PickingPage> page;
};

TEST_F(CompareSeriesPickerTest, OnlyTheSeriesIdIsSentAndTheStoredAnswerListsTheSeriesAgain) {
  auto picker = openPicker(3001, "沃恩轿跑");
  const auto sent = portal().requestsTo(kGetSeriesInfoPath);
  ASSERT_EQ(sent.size(), 1u);
  // The count makes sure that nothing goes along with the series id.
  EXPECT_EQ(sent.front().params.size(), 1u);
  EXPECT_EQ(sent.front().param(kCompareSeriesIdParameter), "3001");
  EXPECT_EQ(picker->titleLabel()->text(), "沃恩轿跑");
  EXPECT_EQ(shape(*picker), (std::vector<int>{3, 2}));
  // The header is asked of the controller directly, so the check does not depend on which sections
  // are scrolled into view.
  auto header = std::dynamic_pointer_cast<CarSeriesHeader>(picker->viewForHeaderInSection(*picker->seriesTable(), 1));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->nameLbl()->text(), "2.5T 涡轮增压 260马力");
  // The header class comes from the series section; in the picker its part with this tag must stay
  // hidden.
  EXPECT_TRUE(header->viewWithTag(kSeriesHeaderDuibiTag)->isHidden());
  close();
  auto again = openPicker(3001, "沃恩轿跑");
  // The count is still one in total: the second picker for the same series was filled from the
  // stored answer.
  EXPECT_EQ(portal().requestsTo(kGetSeriesInfoPath).size(), 1u);
  EXPECT_EQ(shape(*again), (std::vector<int>{3, 2}));
  tap(again->backButton());
  runFor(ParentViewController::kPushDuration + 0.01);
  EXPECT_EQ(top(), home);
}

// The counts the answer states beside its lists are not trusted: the lists are.
TEST_F(CompareSeriesPickerTest, SectionsAndRowsAreCountedByTheListsThemselves) {
  struct Case {
    const char* what;
    int seriesId;
    const char* body;
    std::vector<int> rows;
  };
  // Each case has a series id of its own, because answers are stored by series: a repeated id
  // would show the first case's lists again. The first body states 4 sections and 7 cars but lists
  // one of each, giving {1}. The second states 1 and 0 but lists two sections, giving {2, 1}. A
  // text where the list of cars belongs leaves its section standing with no rows.
  const Case cases[] = {
      {"counts above the lists", 9101,
       R"({"subSeriesNum":4,"subSeries":[{"seriesName":"甲","carNum":7,"cars":[{"id":1,"name":"一","guidePrice":"9.9万"}]}]})",
       {1}},
      {"counts below the lists", 9102,
       R"({"subSeriesNum":1,"subSeries":[{"seriesName":"甲","carNum":0,"cars":[{"id":1},{"id":2}]},{"seriesName":"乙","cars":[{"id":3}]}]})",
       {2, 1}},
      {"cars that are no list", 9103, R"({"subSeriesNum":1,"subSeries":[{"seriesName":"甲","carNum":3,"cars":"none"}]})", {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The answer is set before the picker opens, since the request goes out while openPicker()
    // runs.
    answer(kGetSeriesInfoPath, c.body);
    auto picker = openPicker(c.seriesId);
    EXPECT_EQ(shape(*picker), c.rows);
    close();
  }
}

TEST_F(CompareSeriesPickerTest, APriceInTenThousandsEndsAt310AfterItsCaptionAndAnyOtherStandsAlone) {
  struct Case {
    int seriesId, section, r;
    const char* shown;
    bool caption;
  };
  // The first price is an amount ending in 万 and gets the caption. The other two are words, one
  // sent for a single model and one shown for a model without a price, and stand without it.
  for (const Case& c : {Case{1119, 0, 0, "28.98万", true}, Case{1119, 1, 1, "面议", false}, Case{1014, 0, 0, "暂无报价", false}}) {
    SCOPED_TRACE(c.shown);
    auto picker = openPicker(c.seriesId);
    auto cell = row(*picker, c.section, c.r);
    ASSERT_TRUE(cell);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->priceLabel()->text(), c.shown);
    // The right edge stays at 310 whatever the text, so a longer price grows to the left.
    EXPECT_EQ(cell->priceLabel()->frame().maxX(), 310);
    EXPECT_EQ(cell->guidePriceLabel()->isHidden(), !c.caption);
    // The caption ends where the price begins, so it moves with the price's width. Its place is
    // kept even while it is hidden.
    EXPECT_EQ(cell->guidePriceLabel()->frame().maxX(), cell->priceLabel()->frame().minX());
    // The price text carries its unit itself, as in "28.98万".
    EXPECT_TRUE(cell->unitLabel()->isHidden());
    // The transmission follows the engine's text.
    EXPECT_GT(cell->transmissionLabel()->frame().minX(), cell->engineLabel()->frame().minX());
    EXPECT_EQ(cell->frame().height(), kCompareSeriesCellHeight);
    close();
  }
}

TEST_F(CompareSeriesPickerTest, AComparedModelIsMarkedAndOnlySaysSoAndTheSameIdOfAnotherSeriesIsNot) {
  auto& store = CarCompareManager::defaultManager();
  // Both models stand in series 1119, as rows 1 and 0 of its first section, but 30022 is stored
  // under series 3001. A row counts as compared when the model's id and the series' id both match,
  // so of the two just 30023 is marked.
  store.addCompareCar({"30023", "宝马3系 320Li M运动型", "1119", ""});
  store.addCompareCar({"30022", "别的车系里同号的车", "3001", ""});
  auto picker = openPicker(1119);
  auto sameIdElsewhere = row(*picker, 0, 0);
  auto listed = row(*picker, 0, 1);
  ASSERT_TRUE(sameIdElsewhere && listed);
  EXPECT_FALSE(sameIdElsewhere->showsAdded());
  EXPECT_EQ(sameIdElsewhere->addMark()->image()->name(), kCompareAddMark);
  EXPECT_TRUE(listed->showsAdded());
  EXPECT_EQ(listed->addMark()->image()->name(), kCompareAddedMark);

  // Two taps in a row give one notice, as the second falls while the first notice is still up.
  tap(listed);
  tap(listed);
  EXPECT_EQ(notices_, std::vector<std::string>{kModelAlreadyComparedText});
  EXPECT_TRUE(page->picked.empty());
  // Once the notice has stayed its time and faded, the same row answers again: it is not switched
  // off by being tapped.
  runFor(kCompareSeriesNoticeSeconds + platform::ProgressHud::kFadeDuration + 0.1);
  tap(listed);
  EXPECT_EQ(notices_.size(), 2u);
  EXPECT_TRUE(page->picked.empty());

  // The notice holds the touches while it shows.
  runFor(kCompareSeriesNoticeSeconds + platform::ProgressHud::kFadeDuration + 0.1);
  tap(sameIdElsewhere);
  ASSERT_EQ(page->picked.size(), 1u);
  const Value& car = page->picked.front();
  // The ids are handed over as texts, not as numbers.
  EXPECT_EQ(car["id"], Value("30022"));
  EXPECT_EQ(car["seriesId"], Value("1119"));
  // This is the name of the section the row stands in, not the series name given to the picker.
  // The comparison page puts it in front of the model's name.
  EXPECT_EQ(car["seriesName"], Value("2.0T 涡轮增压 184马力"));
  EXPECT_EQ(car["name"], Value("2017款 320Li 时尚型"));
  // The key has to be there, but its text may be empty, so the value is not checked.
  EXPECT_TRUE(platform::hasKey(car, "imgUrl"));
  // The picker stays until the page it picks for takes it away.
  EXPECT_EQ(top(), picker);
}

TEST_F(CompareSeriesPickerTest, ASeriesWithoutModelsOrAStrayAnswerSaysThereIsNothingToAdd) {
  auto picker = openPicker(3128, "大迈X5");
  // A series without models has no sections, not one empty section.
  EXPECT_TRUE(shape(*picker).empty());
  EXPECT_EQ(notices_, std::vector<std::string>{kNoModelToAddText});
  close();
  // The first notice has to be gone before the second load, so that the two can be counted apart.
  runFor(kCompareSeriesNoticeSeconds + platform::ProgressHud::kFadeDuration + 0.1);
  // The text is not JSON, yet it is an answer. It is treated like an empty series, with the notice
  // and without the reload button, which belongs to a load that got no answer.
  answer(kGetSeriesInfoPath, "<html>busy</html>");
  picker = openPicker(9201);
  EXPECT_TRUE(shape(*picker).empty());
  // The notices add up over the whole test, so 2 means one for each picker.
  EXPECT_EQ(notices_.size(), 2u);
  EXPECT_TRUE(picker->refreshButton()->isHidden());
}

TEST_F(CompareSeriesPickerTest, AFailedLoadOffersAReloadThatAsksAgain) {
  // With the path dropped the request fails outright, unlike an answer that cannot be read.
  drop(kGetSeriesInfoPath);
  auto picker = openPicker(2666, "轩逸");
  EXPECT_FALSE(picker->refreshButton()->isHidden());
  EXPECT_FALSE(picker->refreshLabel()->isHidden());
  EXPECT_EQ(picker->refreshLabel()->text(), kCompareSeriesReloadText);
  EXPECT_TRUE(shape(*picker).empty());
  // From here on the portal gives its usual answer again, so the reload can succeed.
  portal().clearOverrides();
  runFor(2);  // the network notice holds the touches while it shows
  // Counted just before the tap, so the check at the end holds however many requests the failed
  // load made.
  const std::size_t asked = portal().requestsTo(kGetSeriesInfoPath).size();
  platform::TestDriver::tap(picker->refreshButton());
  // No time has passed since the tap: button and text make way for the spinner at once, before the
  // answer is in.
  EXPECT_TRUE(picker->refreshButton()->isHidden());
  EXPECT_TRUE(picker->refreshLabel()->isHidden());
  EXPECT_TRUE(picker->loadingView()->isAnimating());
  settle();
  EXPECT_FALSE(picker->loadingView()->isAnimating());
  EXPECT_FALSE(shape(*picker).empty());
  EXPECT_EQ(portal().requestsTo(kGetSeriesInfoPath).size(), asked + 1);
}

}  // namespace
}  // namespace vorn
