// The results of choosing by conditions, as the choosing view shows them: what
// is asked of the portal, the counts, the pages and their footer, the empty and
// failed loads, answers of a superseded reload, the series headers, adding a
// model to the comparison, and the compare button that counts the list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CarChoosingResultFooter.h"
#include "cars/compare/CarChoosingResultHeader.h"
#include "cars/compare/CarChoosingResultView.h"
#include "cars/compare/CompareButton.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSeriesCell.h"
#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "home/HomeFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"

namespace vorn {
namespace {

using platform::Value;

// A page of `n` series, `models` models each.
std::string pageOf(int n, int models = 2) {
  // Ids run on from fixed bases, so the same arguments give the same page and the series ids
  // differ within it.
  Value series = platform::array();
  for (int i = 0; i < n; ++i) {
    Value cars = platform::array();
    for (int j = 0; j < models; ++j) {
      // Series 1, model 1 gets 9000 + 10 + 1 = 9011. Ids stay distinct up to ten models a series;
      // an eleventh of series 0 would take 9010, the first id of series 1.
      cars.push_back(Value{{"carId", 9000 + i * 10 + j}, {"carName", "2016款 1.6L 舒适版"}, {"carPrice", "9.98万"},
                           {"engine", "1.6L"}, {"transmission", "6挡自动"}});
    }
    series.push_back(Value{{"seriesId", 500 + i}, {"seriesName", "厂商-车系" + std::to_string(i) + "(2016款)"},
                           {"seriesImg", ""}, {"cars", cars}});
  }
  return platform::toJson(Value{{"seriesNum", n}, {"carNum", n * models}, {"series", series}});
}

// Puts a results view in the window over a portal that answers with fixture pages. A test sets
// conditions as plain fields of `list`, loads, and then reads the view's labels, table and footer.
class ConditionResultsTest : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // The list is tried on pages of a known shape: 47 series in three pages
    // (20, 20 and 7), whatever the conditions, except none for "price" 1 with
    // "level" 9. (The portal's own answer chooses from its catalogue.)
    portal().addHandler(kGetCarByConditionPath, [this](const portal::ReceivedRequest& request) {
      // The offset is compared as text, and one outside the three pages, such as "60", gets the
      // "none" page too.
      const std::string offset = request.param("offset");
      std::string page = "none";
      // Only both values together lead to "none": price "1" with level "3" still gets the three
      // pages.
      if (request.param("price") != "1" || request.param("level") != "9") {
        if (offset == "0" || offset == "20" || offset == "40") page = "page-" + offset;
      }
      portal::PortalAnswer answer;
      answer.body = portal().fixture("cars/conditions/" + page + ".json", request);
      return answer;
    });
    open();
    // The comparison list belongs to a shared manager, so models left in it by another test would
    // count towards the limit of four.
    CarCompareManager::defaultManager().clearAllItems();
    list = CarChoosingResultView::initWithFrame({0, 100, 320, 360});
    window->addSubview(list);
  }
  // The view leaves the window and is released before the base takes down what it was set up on.
  void TearDown() override {
    list->removeFromSuperview();
    list.reset();
    HomeTest::TearDown();
  }
  // Gives the logged requests in the order they were made, so `back()` is the latest. The list
  // grows until `clearLog()`.
  std::vector<portal::ReceivedRequest> asked() { return portal().requestsTo(kGetCarByConditionPath); }
  void loadFirstPage() {
    list->reload();
    settle();
  }
  // Calls the footer's handler directly rather than touching the button, so the tap gets through
  // even when the button no longer takes touches.
  void tapFooter() {
    list->footer()->Item_Click();
    settle();
  }
  // Asks the view for the header as its table would. The result is null if the section has a
  // header of another type, or none.
  std::shared_ptr<CarChoosingResultHeader> header(int section) {
    return std::dynamic_pointer_cast<CarChoosingResultHeader>(
        list->viewForHeaderInSection(*list->tableview(), section));
  }

  std::shared_ptr<CarChoosingResultView> list;
};

// Walks the three pages to the end. The offset sent is the number of series already loaded: 0,
// then 20, then 40.
TEST_F(ConditionResultsTest, EveryConditionIsSentAndThePagesFollowUntilNoneIsLeft) {
  list->price = "2_3";
  list->displacement = "1";
  list->structure = "4";
  loadFirstPage();
  auto sent = asked();
  ASSERT_EQ(sent.size(), 1u);
  // The names sent differ from the fields: `structure` goes out as "frame". Conditions that were
  // not set go out too, with empty values.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"price", "2_3"}, {"level", ""},  {"displacement", "1"}, {"transmition", ""},
      {"frame", "4"},   {"limit", "20"}, {"offset", "0"}};
  // Comparing the sizes makes the check exact; the loop below would not notice an additional
  // parameter.
  EXPECT_EQ(sent[0].params.size(), expected.size());
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    // Tells a condition sent empty from one left out, which comparing the values alone may not do.
    EXPECT_TRUE(sent[0].hasParam(name));
    EXPECT_EQ(sent[0].param(name), value);
  }
  EXPECT_FALSE(list->tableview()->isHidden());
  // Counts add up over the loaded pages: 70 models here, 142 after the second page and 166 after
  // the third, so the pages bring 70, 72 and 24.
  EXPECT_EQ(list->countLabel()->text(), "已筛选出20个车系 , 70款车型");
  // The table has one section more than there are series: 20 + 1 here, 47 + 1 after the last page.
  EXPECT_EQ(list->tableview()->numberOfSections(), 21);
  EXPECT_EQ(list->footer()->label()->text(), kFooterMoreTitle);

  tapFooter();
  sent = asked();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].param("offset"), "20");
  EXPECT_EQ(list->countLabel()->text(), "已筛选出40个车系 , 142款车型");
  tapFooter();
  EXPECT_EQ(asked().back().param("offset"), "40");
  EXPECT_EQ(list->countLabel()->text(), "已筛选出47个车系 , 166款车型");
  EXPECT_EQ(list->tableview()->numberOfSections(), 48);
  // The third page holds 7 series, fewer than the limit of 20, and that alone ends the paging
  // without a further request.
  EXPECT_EQ(list->footer()->label()->text(), kFooterNoMoreTitle);
  EXPECT_FALSE(list->footer()->button()->isUserInteractionEnabled());
  // A drag past the end only says so again.
  list->tableview()->setContentOffset({0, list->tableview()->contentSize().height});
  list->scrollViewDidEndDragging(*list->tableview(), false);
  tapFooter();
  settle();
  // Neither the drag nor the tap has asked again: the three requests are still those for the three
  // pages.
  EXPECT_EQ(asked().size(), 3u);
  EXPECT_EQ(list->footer()->label()->text(), kFooterNoMoreTitle);
}

// A full page cannot tell whether more series follow, so exactly twenty need a second request,
// which comes back empty. Nineteen end the paging at once.
TEST_F(ConditionResultsTest, APageOfFewerThanTwentySeriesEndsThePaging) {
  struct Case {
    const char* what;
    std::vector<std::string> pages;
    std::size_t requests;
    int sections;
  };
  const Case cases[] = {
      {"nineteen series", {pageOf(19)}, 1, 20},
      {"twenty, then an empty page", {pageOf(20), pageOf(0)}, 2, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The log is emptied for each case, so that `asked()` counts this case's requests alone.
    portal().clearLog();
    answer(kGetCarByConditionPath, c.pages[0]);
    loadFirstPage();
    // Each following answer is put in place before the drag that asks for it, since the portal
    // would otherwise repeat the previous page.
    for (std::size_t p = 1; p < c.pages.size(); ++p) {
      answer(kGetCarByConditionPath, c.pages[p]);
      EXPECT_EQ(list->footer()->label()->text(), kFooterMoreTitle);
      list->tableview()->setContentOffset({0, list->tableview()->contentSize().height});
      list->scrollViewDidEndDragging(*list->tableview(), false);
      // The footer changes as soon as the drag ends, before the answer is in, so this must be read
      // ahead of `settle()`.
      EXPECT_EQ(list->footer()->label()->text(), kFooterLoadingTitle);
      settle();
    }
    EXPECT_EQ(list->footer()->label()->text(), kFooterNoMoreTitle);
    // One more drag after the end. The requests are counted after it, so a page asked for here
    // would show as one too many.
    list->scrollViewDidEndDragging(*list->tableview(), false);
    settle();
    EXPECT_EQ(asked().size(), c.requests);
    EXPECT_EQ(list->tableview()->numberOfSections(), c.sections);
  }
}

// Goes through three states of one view: an empty result, a failed load and a successful reload.
// Each has to clear what the one before it left on the screen.
TEST_F(ConditionResultsTest, NoMatchingCarSaysSoAndAFailedLoadOffersAReloadAfterAWhile) {
  list->price = "1";
  list->level = "9";
  loadFirstPage();
  EXPECT_FALSE(list->TheCluesLal()->isHidden());
  EXPECT_EQ(list->TheCluesLal()->text(), kNoResultText);
  EXPECT_TRUE(list->tableview()->isHidden());
  // An empty result is still a result: the counts read zero, while after a failed load the label
  // is blank.
  EXPECT_EQ(list->countLabel()->text(), "已筛选出0个车系 , 0款车型");

  drop(kGetCarByConditionPath);
  list->reload();
  // Read before `settle()`, because the loading text stands only until the load ends.
  EXPECT_EQ(list->countLabel()->text(), kResultLoadingText);
  settle();
  EXPECT_EQ(list->countLabel()->text(), "");
  // The two waits lie on either side of the moment the reload controls appear: they are still
  // hidden after the first and shown 0.1 s later.
  runFor(kReloadPlaceholderDelay - 0.6 - 0.05);
  EXPECT_TRUE(list->refreshView()->isHidden());
  runFor(0.1);
  EXPECT_FALSE(list->refreshView()->isHidden());
  EXPECT_FALSE(list->loadingView()->isAnimating());
  // With the override gone the handler from `SetUp` answers again. The conditions are emptied as
  // well, as price "1" with level "9" would bring the "none" page.
  portal().clearOverrides();
  list->price = "";
  list->level = "";
  list->RefreshCurrentView();
  // The controls go as soon as the reload starts, not when its answer arrives.
  EXPECT_TRUE(list->refreshView()->isHidden());
  settle();
  EXPECT_EQ(list->countLabel()->text(), "已筛选出20个车系 , 70款车型");
}

// Reload twice before the first answer: the first one's page never shows, and
// a next page asked before a reload is dropped too.
TEST_F(ConditionResultsTest, TheAnswerOfASupersededReloadIsDropped) {
  // Nothing settles between the two reloads, so the first is still open when the second starts.
  // The first would bring 20 series and the second none, so an empty list shows whose answer was
  // used.
  list->reload();
  list->price = "1";
  list->level = "9";
  list->reload();
  settle();
  EXPECT_TRUE(list->userData().empty());
  EXPECT_EQ(list->countLabel()->text(), "已筛选出0个车系 , 0款车型");
  // Dropping an answer must not leave the view marked as loading.
  EXPECT_FALSE(list->isLoding());

  list->price = "";
  list->level = "";
  loadFirstPage();
  // Asks for the page at offset 20 and leaves it open, so that the reload below overtakes a next
  // page instead of a first one.
  list->footer()->Item_Click();
  EXPECT_TRUE(list->isLoding());
  list->reload();
  settle();
  // Had the overtaken page been added, there would be 40 series here.
  EXPECT_EQ(platform::countOf(list->userData()), 20u);
  EXPECT_EQ(list->countLabel()->text(), "已筛选出20个车系 , 70款车型");
  EXPECT_FALSE(list->isLoding());
}

// The cut runs from after the first hyphen to the opening bracket. Without a hyphen it starts at
// the beginning, and without a bracket it runs to the end. The result goes in after the first word
// of the model's name, or at its end if the name has no space.
TEST_F(ConditionResultsTest, AModelsComparisonNameTakesTheSeriesPartOfTheSeriesName) {
  struct Case {
    const char* seriesName;
    const char* carName;
    const char* cut;
    const char* name;
  };
  const Case cases[] = {
      {"广汽本田-雅阁(2014款)", "2014款 2.0L 舒适版", "雅阁", "2014款雅阁 2.0L 舒适版"},
      {"雅阁(2014款)", "2014款 2.0L 舒适版", "雅阁", "2014款雅阁 2.0L 舒适版"},
      {"广汽本田-雅阁", "2014款 2.0L 舒适版", "雅阁", "2014款雅阁 2.0L 舒适版"},
      {"一汽-大众-速腾(2015款)", "2015款 1.4T 舒适型", "大众-速腾", "2015款大众-速腾 1.4T 舒适型"},
      {"广汽本田-雅阁(2014款)", "新款", "雅阁", "新款雅阁"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seriesName);
    EXPECT_EQ(CarChoosingResultView::cutSeriesName(c.seriesName), c.cut);
    EXPECT_EQ(CarChoosingResultView::comparisonName(c.carName, c.seriesName), c.name);
  }
}

// Sections count from 0, so 0, 1 and 2 are marked and have an event each, while 3 and 4 show that
// the rest have neither.
TEST_F(ConditionResultsTest, TheFirstThreeSeriesAreMarkedAndOpeningThemIsCounted) {
  loadFirstPage();
  for (int s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    auto h = header(s);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->tuijianImg()->isHidden(), s > 2);
    EXPECT_EQ(h->titleLabel()->text(), platform::plainTextOf(list->userData()[static_cast<std::size_t>(s)], "seriesName"));
    // Earlier events are cleared for each section, so the check below sees only those of this
    // opening.
    platform::services::UsageAnalytics::shared().reset();
    h->toggleAction();
    EXPECT_TRUE(list->isSectionOpen(s));
    EXPECT_EQ(list->tableview()->numberOfRowsInSection(s),
              static_cast<int>(platform::countOf(list->userData()[static_cast<std::size_t>(s)]["cars"])));
    // Checked while the section is open, before the second toggle closes it.
    EXPECT_EQ(events(), s < 3 ? std::vector<std::string>{kResultSectionEvents[s]} : std::vector<std::string>{});
    h->toggleAction();
    EXPECT_FALSE(list->isSectionOpen(s));
    EXPECT_EQ(list->tableview()->numberOfRowsInSection(s), 0);
  }
  // The picture opens the series page.
  auto h = header(1);
  h->doEntry();
  // Runs just past the push animation, so that the series page is on top when it is checked.
  runFor(ParentViewController::kPushDuration + 0.01);
  EXPECT_EQ(top()->className(), "CarSeriesViewController");
}

// The first half adds a model to an empty list; the second fills the list to four and tries a
// fifth.
TEST_F(ConditionResultsTest, AModelJoinsTheComparisonWithItsNameAndFliesUnlessFourAreListed) {
  loadFirstPage();
  header(0)->toggleAction();
  // The section's rows have to be laid out before the table can hand back a cell for one of them.
  list->tableview()->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<CarSeriesCell>(
      list->tableview()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(row);
  row->comBtn_Click();
  auto items = CarCompareManager::defaultManager().allCarItems();
  ASSERT_EQ(items.size(), 1u);
  const auto& first = list->userData()[0];
  EXPECT_EQ(items[0]._id, platform::plainTextOf(first["cars"][0], "carId"));
  EXPECT_EQ(items[0].seriesId, platform::plainTextOf(first, "seriesId"));
  // The expected name comes from `comparisonName` itself, so this checks that the right model and
  // series are passed on; the naming rule has its own test.
  EXPECT_EQ(items[0].name, CarChoosingResultView::comparisonName(platform::plainTextOf(first["cars"][0], "carName"),
                                                                 platform::plainTextOf(first, "seriesName")));
  EXPECT_EQ(items[0].imgUrl, platform::plainTextOf(first, "seriesImg"));
  // The flying picture is in the view 0.11 s after the click and has left it by 0.52 s.
  runFor(0.11);
  EXPECT_EQ(list->floating_imageview()->superview(), list);
  runFor(0.41);
  EXPECT_FALSE(list->floating_imageview()->superview());

  auto& store = CarCompareManager::defaultManager();
  // With the model added above, these three bring the list to four.
  for (const char* id : {"1", "2", "3"}) store.addCompareCar({id, "车", "1", ""});
  header(1)->toggleAction();
  list->tableview()->layoutIfNeeded();
  auto second = std::dynamic_pointer_cast<CarSeriesCell>(
      list->tableview()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 1)));
  ASSERT_TRUE(second);
  second->comBtn_Click();
  EXPECT_EQ(store.allCarItems().size(), 4u);
  EXPECT_EQ(notices_.back(), kCompareFullNoticeText);
  // The refused model was not added, so its button stays usable.
  EXPECT_TRUE(second->comBtn()->isEnabled());
}

// The button is made after `SetUp` has emptied the list, hence the "0" and the disabled state at
// the start.
TEST_F(ConditionResultsTest, TheCompareButtonCountsTheListAndRepaintsWithTheTheme) {
  auto button = CompareButton::initWithFrame({280, 502, 40, 40});
  EXPECT_EQ(button->compareBtn()->frame(), platform::Rect(6, 3, 34, 34));
  EXPECT_EQ(button->compareNumLbl()->frame(), platform::Rect(4, 0, 40, 40));
  EXPECT_EQ(button->compareNumLbl()->text(), "0");
  EXPECT_FALSE(button->compareBtn()->isEnabled());
  // Nothing is called on the button itself: a change to the shared list is enough to update its
  // number and enable it.
  CarCompareManager::defaultManager().addCompareCar({"30001", "沃恩轿跑", "3001", ""});
  EXPECT_EQ(button->compareNumLbl()->text(), "1");
  EXPECT_TRUE(button->compareBtn()->isEnabled());

  // The image is fetched anew at each call, so the same lambda reads the colour before and after
  // the theme change.
  auto normal = [&] { return button->compareBtn()->backgroundImageForState(platform::ControlState::Normal)->pixelAt(0, 0); };
  auto disabled = [&] {
    return button->compareBtn()->backgroundImageForState(platform::ControlState::Disabled)->pixelAt(0, 0);
  };
  EXPECT_EQ(normal(), platform::Color::rgb255(255, 198, 0));
  EXPECT_EQ(disabled(), platform::Color::rgb255(200, 200, 200));
  // The mode is stored before the notice is posted, because the notice carries no mode and the new
  // one has to be in place when the button repaints.
  platform::UserDefaults::standardUserDefaults().setObject(kThemeMode, Value(kThemeModeBlack));
  platform::NotificationCenter::defaultCenter().post(kThemeChangeNotify);
  EXPECT_EQ(normal(), platform::Color::rgb255(207, 168, 33));
  EXPECT_EQ(disabled(), platform::Color::rgb255(66, 68, 74));
  EXPECT_EQ(button->compareNumLbl()->textColor(), platform::Color::rgb255(209, 216, 220));
  // Repainting must not undo the enabled state that came from the list's count.
  EXPECT_TRUE(button->compareBtn()->isEnabled());
}

}  // namespace
}  // namespace vorn
