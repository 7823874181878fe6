// The parameters page as a reader uses it: the title or the model switcher,
// the sections and their legend, the pull-down panel and the button it lights,
// the reload placeholder, and a pick in the switcher reloading the page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ParametersFixture.h"
#include "cars/model/CarInfoDetailHeader.h"
#include "cars/model/InfoDetailCarSeriesListView.h"
#include "cars/model/InfoDetailCarSeriesListViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"
#include "ui/RefreshView.h"

namespace vorn {
namespace {

using platform::Rect;
using platform::TestDriver;

// Drives the pushed page against prepared replies and steps time past its animations and pauses. A
// reply fills the titles, the table's sections and the panel; scrolling or a panel tap then
// changes the lit button, and a pick in the switcher starts a new load. The reply has to be set
// before the page is opened or a model is picked, because that is when the request goes out. Cases
// that open several pages pop each one before the next.
class ParametersPageTest : public test::ParametersTest {
 protected:
  // Whether the header the table asks for shows the legend.
  bool legendOn(int section) {
    // Asks the page directly instead of the table, so the answer does not depend on which sections
    // are scrolled into view.
    auto header = page->viewForHeaderInSection(*page->tableview(), section);
    for (const auto& view : header->subviews())
      if (auto label = std::dynamic_pointer_cast<platform::Label>(view); label && label->text() == kLegendText)
        return true;
    return false;
  }
  int litGroup() { return page->carInfoDeatailHeader()->lastSelectedBtnIndex() - kGroupButtonTagBase; }
  // Opens the switcher from the title and picks the model in row `row` of sub-series `section`.
  void pick(int section, int row) {
    TestDriver::tap(page->titleBtn());
    // The extra 0.01 carries time just past the end of the drop, so the list is at rest before a
    // cell is looked up.
    runFor(kSwitcherMoveDuration + 0.01);
    auto cell = std::dynamic_pointer_cast<InfoDetailCarSeriesListViewCell>(
        page->carSeriesListView()->tableview()->cellForRowAtIndexPath(platform::IndexPath{section, row}));
    // A fatal assertion returns from this helper alone; the calling test records the failure and
    // runs on.
    ASSERT_TRUE(cell);
    TestDriver::press(cell->carBtn());
  }
};

TEST_F(ParametersPageTest, TheTitleOffersTheSwitcherOnlyForAFirstSubSeriesOfSeveralModels) {
  answerWith(test::tableReply({{"基本参数", 3}}));
  // Two conditions must hold together: a model name, and more than one model in the first
  // sub-series. Sizes {1, 4} fail although the second has four models, and {2} fails once the name
  // is empty.
  struct Case {
    std::string name;
    platform::Value series;
    bool on;
  } cases[] = {{"", platform::Value(), false},
               {"车型501", test::subSeries({1, 4}), false},
               {"车型501", test::subSeries({2}), true},
               {"", test::subSeries({2}), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.series.dump());
    open(501, c.name, c.series);
    EXPECT_EQ(page->switcherOn(), c.on);
    EXPECT_EQ(TestDriver::findByText(kParametersTitle) != nullptr, !c.on);
    EXPECT_EQ(page->lbl_titleBtnTip()->isHidden(), !c.on);
    EXPECT_EQ(page->img_SelectCarTypeTip()->isHidden(), !c.on);
    // The title area opens the switcher only when it is on.
    TestDriver::tapAt({160, 40});
    runFor(kSwitcherMoveDuration + 0.01);
    EXPECT_EQ(page->carSeriesListView()->frame().height() > 0, c.on);
    // The next case pushes a fresh page onto the same home, so this one must be gone and its
    // transition over.
    home->popChildViewController();
    runFor(0.5);
  }
}

TEST_F(ParametersPageTest, TheLegendHeadsTheSafetyGroupAndEveryGroupAfterIt) {
  // Without a safety group there is no place to start from, and all the sections carry the legend.
  struct Case {
    test::GroupSizes groups;
    std::vector<bool> legends;
  } cases[] = {{{{"基本参数", 2}, {"车身", 2}, {"安全配置", 2}, {"操控配置", 2}}, {false, false, true, true}},
               {{{"基本参数", 2}, {"车身", 2}, {"发动机", 2}}, {true, true, true}}};
  for (const auto& c : cases) {
    answerWith(test::tableReply(c.groups));
    open();
    ASSERT_EQ(page->tableview()->numberOfSections(), static_cast<int>(c.groups.size()));
    for (std::size_t s = 0; s < c.legends.size(); ++s) EXPECT_EQ(legendOn(static_cast<int>(s)), c.legends[s]) << s;
    // The second row starts below an 18-point header and one 37-point row, at y = 55.
    EXPECT_EQ(page->tableview()->rectForRowAtIndexPath({0, 1}), (Rect{0, 18 + 37, 320, 37}));
    home->popChildViewController();
    runFor(0.5);
  }
}

TEST_F(ParametersPageTest, ASecondTapOnThePanelTabWhileItMovesIsIgnored) {
  answerWith(test::tableReply(test::evenGroups(6, 4)));
  open();
  TestDriver::tap(page->switchBtn());
  const double started = now();
  EXPECT_EQ(page->carInfoDeatailHeader()->frame(), (Rect{0, 41, 320, 170}));
  // The table gives up at the top what the panel takes: it moves from 51 to 187 and shrinks from
  // 496 to 360, so its bottom edge stays at 547. Both frames hold their final values right after
  // the tap, while the move is still running.
  EXPECT_EQ(page->tableview()->frame(), (Rect{0, 187, 320, 360}));
  runFor(0.2);
  // Tries both ways in, the handler and a real tap; if either counted, the panel would turn back.
  page->switchBtnClicked();
  TestDriver::tap(page->switchBtn());
  // Runs to 0.01 before the end, measured from the first tap, so time spent since then is not
  // counted twice. The shown flag flips when the move ends, not when it starts.
  runFor(started + kPanelMoveDuration - now() - 0.01);
  EXPECT_FALSE(page->topViewShow());
  runFor(0.02);
  EXPECT_TRUE(page->topViewShow());
  EXPECT_EQ(page->carInfoDeatailHeader()->frame(), (Rect{0, 41, 320, 170}));
  TestDriver::tap(page->switchBtn());
  runFor(kPanelMoveDuration + 0.01);
  EXPECT_FALSE(page->topViewShow());
  EXPECT_EQ(page->tableview()->frame(), (Rect{0, 51, 320, 496}));
}

TEST_F(ParametersPageTest, ThePanelLightsTheGroupOfTheRowAtTheTopEdge) {
  answerWith(test::tableReply(test::evenGroups(6, 8)));
  open();
  auto& table = *page->tableview();
  // The edge is tested at a point inside a row, at a row's first point, and 36 points into a
  // 37-point row. Five points into a header there is no row, and the panel falls back to group 0
  // instead of the header's own group 4.
  struct Case {
    double offset;
    int group;
  } cases[] = {{table.rectForRowAtIndexPath({2, 3}).y() + 1, 2},
               {table.rectForHeaderInSection(4).y() + 5, 0},
               {table.rectForRowAtIndexPath({4, 0}).y(), 4},
               {table.rectForRowAtIndexPath({1, 7}).y() + 36, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    table.setContentOffset({0, c.offset});
    EXPECT_EQ(litGroup(), c.group);
  }
}

TEST_F(ParametersPageTest, AfterAPanelTapTheLitButtonWaitsForTheReadersDrag) {
  answerWith(test::tableReply(test::evenGroups(6, 8)));
  open();
  auto& table = *page->tableview();
  // The panel has to be down and at rest before one of its buttons can be tapped.
  TestDriver::tap(page->switchBtn());
  runFor(kPanelMoveDuration + 0.01);
  TestDriver::tap(page->carInfoDeatailHeader()->groupButton(3));
  runFor(1);
  EXPECT_EQ(litGroup(), 3);
  EXPECT_EQ(table.contentOffset().y, table.rectForRowAtIndexPath({3, 0}).y());
  // An offset set by code puts a row of group 1 at the top, yet group 3 stays lit: after a panel
  // tap, scrolling alone does not hand the choice back.
  table.setContentOffset({0, table.rectForRowAtIndexPath({1, 2}).y()});
  EXPECT_EQ(litGroup(), 3);
  TestDriver::drag(page->tableview(), 0, -60);
  runFor(2);
  // Where the drag comes to rest depends on how the table slows down, so the expected group is
  // read from the table itself. The check after it makes sure the drag ended outside group 3, or
  // the comparison would prove nothing.
  EXPECT_EQ(litGroup(), table.indexPathForRowAtPoint({20, table.contentOffset().y})->section);
  EXPECT_NE(litGroup(), 3);
}

TEST_F(ParametersPageTest, AnEmptyTableOffersTheReloadAfterAPauseAndAFailureAtOnce) {
  // Held, so that the reply's arrival is the moment the pause starts from.
  holdAnswersWith(R"json({"country": "中国"})json");
  // Pushed by hand, because open() waits until loading stops and would run through the pause being
  // measured.
  page = std::make_shared<CarInfoDetailViewController>();
  page->setCarID(501);
  pushAndSettle(home, page);
  releaseHeldAnswers();
  platform::RunLoop::main().settle(10);
  EXPECT_TRUE(page->loadingView()->isAnimating());
  // The two checks bracket the pause: the button is still hidden 0.02 s before its end and visible
  // 0.02 s after.
  runFor(kEmptyTableDelay - 0.02);
  EXPECT_TRUE(page->refresh_btn()->isHidden());
  runFor(0.04);
  EXPECT_FALSE(page->refresh_btn()->isHidden());
  EXPECT_TRUE(TestDriver::findByText(kRefreshViewText));
  EXPECT_FALSE(page->loadingView()->isAnimating());
  home->popChildViewController();
  runFor(0.5);

  // Nothing stored for this model: the reload button comes with the answer's failure.
  portal::RouteOverride gone;
  gone.closeConnection = true;
  portal().overrideRoute(kGetCarDetailByIdPath, gone);
  page = std::make_shared<CarInfoDetailViewController>();
  page->setCarID(777);
  pushAndSettle(home, page);
  platform::RunLoop::main().settle(10);
  // No pause is run here, so the button must already be out once the failed request has been
  // handled.
  EXPECT_FALSE(page->refresh_btn()->isHidden());
  EXPECT_FALSE(page->loadingView()->isAnimating());

  runFor(2);  // the network notice goes
  answerWith(test::tableReply({{"基本参数", 2}}));
  TestDriver::tap(page->refresh_btn());
  ASSERT_TRUE(runUntil([&] { return page->DetailInfoTitle().size() == 1; }));
  // The reload asks again for the model that failed, not for the one of the earlier page.
  EXPECT_EQ(portal().requestsTo(kGetCarDetailByIdPath).back().param(kCarIdParameter), "777");
  EXPECT_TRUE(page->refresh_btn()->isHidden());
}

TEST_F(ParametersPageTest, APickReloadsTheTableForTheNewModelWithoutThePanel) {
  answerWith(test::tableReply(test::evenGroups(3, 8)));
  open();
  auto& table = *page->tableview();
  table.setContentOffset({0, table.rectForRowAtIndexPath({2, 1}).y()});
  TestDriver::tap(page->switchBtn());
  runFor(kPanelMoveDuration + 0.01);
  // Replaced before the pick, so that the reload gets five groups where the first load had three.
  answerWith(test::tableReply(test::evenGroups(5, 8)));
  // The first sub-series holds 501 to 503, so section 1, row 0 is model 504.
  pick(1, 0);
  // The old panel goes at once, with its buttons for the former groups; a new one is built when
  // the reply arrives.
  EXPECT_FALSE(page->carInfoDeatailHeader());
  EXPECT_TRUE(page->tableview()->isHidden());
  EXPECT_TRUE(page->loadingView()->isAnimating());
  EXPECT_EQ(page->lbl_titleBtnTip()->text(), "车型504");
  ASSERT_TRUE(runUntil([&] { return !page->tableview()->isHidden(); }));
  EXPECT_EQ(portal().requestsTo(kGetCarDetailByIdPath).back().param(kCarIdParameter), "504");
  EXPECT_EQ(page->DetailInfoTitle().size(), 5u);
  EXPECT_TRUE(page->carInfoDeatailHeader()->groupButton(4));
  EXPECT_FALSE(page->carInfoDeatailHeader()->groupButton(5));
  // The panel was down at the pick, so this shows that the table returns to its full height with
  // the new panel closed.
  EXPECT_EQ(page->tableview()->frame(), (Rect{0, 51, 320, 496}));
  // The reading place stays, and the new panel lights its group.
  EXPECT_EQ(litGroup(), 2);
  // The reply can arrive while the switcher is still sliding away, so its end state is read after
  // a full move.
  runFor(kSwitcherMoveDuration);
  EXPECT_TRUE(page->carSeriesListView()->isHidden());
  EXPECT_EQ(page->img_SelectCarTypeTip()->transform(), platform::AffineTransform::identity());
}

TEST_F(ParametersPageTest, ACancelClosesTheSwitcherAndKeepsTheTable) {
  answerWith(test::tableReply(test::evenGroups(3, 2)));
  open();
  TestDriver::tap(page->titleBtn());
  runFor(kSwitcherMoveDuration + 0.01);
  EXPECT_EQ(page->carSeriesListView()->frame(), (Rect{0, 51, 320, 505}));
  // The title's image makes half a turn, pi radians, while the list is open.
  EXPECT_NEAR(page->img_SelectCarTypeTip()->transform().rotationAngle(), 3.14159265, 1e-6);
  // Counted before the cancel, so the last check can show that closing sends no request.
  const std::size_t sent = tableRequests();
  TestDriver::tap(page->carSeriesListView()->touchView());
  runFor(kSwitcherMoveDuration + 0.01);
  EXPECT_TRUE(page->carSeriesListView()->isHidden());
  EXPECT_FALSE(page->tableview()->isHidden());
  EXPECT_EQ(page->DetailInfoTitle().size(), 3u);
  EXPECT_EQ(tableRequests(), sent);
}

TEST_F(ParametersPageTest, AStaleReplyAfterAPickIsDroppedAndAnEarlierPauseNeverCoversTheNewTable) {
  answerWith(R"json({"country": "中国"})json");  // empty: its reload button would come 1.2 s later
  page = std::make_shared<CarInfoDetailViewController>();
  page->setCarID(501);
  page->setCarName("车型501");
  page->setSeriesArray(test::subSeries({3, 2}));
  // Pushed by hand to keep the empty reply's pause running while the models are picked.
  pushAndSettle(home, page);
  platform::RunLoop::main().settle(10);
  ASSERT_EQ(tableRequests(), 1u);
  holdAnswersWith(test::tableReply({{"迟到", 3}}));
  pick(0, 1);
  // The request for model 502 must have reached the held route before the route is overridden
  // again, or it would get the new answer and there would be no late reply.
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kGetCarDetailByIdPath).size() == 2; }));
  answerWith(test::tableReply({{"基本参数", 2}, {"车身", 2}}));
  // Lets the switcher finish closing, so the next pick opens it instead of meeting it halfway.
  runFor(kSwitcherMoveDuration + 0.01);
  pick(0, 2);
  ASSERT_TRUE(runUntil([&] { return !page->tableview()->isHidden(); }));
  // Model 502's reply arrives now, after 503's table is up; its single group must not replace the
  // two on screen.
  releaseHeldAnswers();
  // Runs beyond the full pause, so a reload button still due from the first, empty reply would
  // have shown by now.
  runFor(kEmptyTableDelay + 0.5);
  EXPECT_EQ(page->DetailInfoTitle(), (std::vector<std::string>{"基本参数", "车身"}));
  EXPECT_EQ(page->tableview()->numberOfSections(), 2);
  EXPECT_TRUE(page->refresh_btn()->isHidden());
  EXPECT_EQ(page->lbl_titleBtnTip()->text(), "车型503");
}

}  // namespace
}  // namespace vorn
