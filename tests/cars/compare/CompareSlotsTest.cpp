// The comparison page's slots as a reader uses them: clearing a slot, filling
// or replacing one from the comparison history (and everything put back when
// the model's table cannot be had), choosing a model through the car section
// and a series' model picker, and the page turned to landscape and left.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CarCompareAddView.h"
#include "cars/compare/CarCompareCarView.h"
#include "cars/compare/CarCompareHistoryHelper.h"
#include "cars/compare/CarComparePopView.h"
#include "cars/compare/CarComparePopper.h"
#include "cars/compare/CarCompareViewController.h"
#include "cars/compare/CompareSeriesViewController.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSectionOpeners.h"
#include "cars/series/CarSeriesViewController.h"
#include "cars/series/CarViewController.h"
#include "core/AppDelegate.h"
#include "home/HomeFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextMetrics.h"

namespace vorn {
namespace {

using platform::Rect;
using platform::Value;

// The helpers reach the shared comparison list, history, car section state and popper, so a test
// can set them up before the page opens and read them afterwards. Most tests compare listed() with
// columns(), since the stored list and the page's loaded tables must change together.
class CompareSlotsTest : public test::HomeTest {
 protected:
  // The popper outlives the page, so an open popover is taken down before the fixture's views go.
  void TearDown() override {
    CarComparePopper::sharedPopper().dismissPop();
    HomeTest::TearDown();
  }
  static CarCompareManager& store() { return CarCompareManager::defaultManager(); }
  static CarCompareHistoryHelper& history() { return CarCompareHistoryHelper::sharedHistoryHelper(); }
  static CarSectionState& section() { return AppDelegate::sharedAppDelegate()->carSection(); }
  // Starts from an empty list, and the order given is the order of the slots. Each picture address
  // is made from the model's id, so a test can tell it from the address a tile shows.
  static void list(const std::vector<std::string>& ids) {
    store().clearAllItems();
    for (const auto& id : ids) store().addCompareCar({id, "沃恩轿跑 " + id, "3001", "http://pic/" + id});
  }
  // The history puts the newest in front, so the ids go in backwards: for {"30003", "30004"},
  // 30004 is inserted first and 30003 ends up as row 0. The order given is thus the order of the
  // popover's rows.
  static void remember(const std::vector<std::string>& ids) {
    history().clearHistory();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) history().insertHistory({*it, "3001", "沃恩轿跑 " + *it, ""});
  }
  static std::vector<std::string> listed() {
    std::vector<std::string> ids;
    for (const auto& car : store().allCarItems()) ids.push_back(car._id);
    return ids;
  }
  static std::vector<std::string> remembered() {
    std::vector<std::string> ids;
    for (const auto& item : history().allHistory()) ids.push_back(item.carId);
    return ids;
  }
  // The ids of the tables the page has loaded, in column order, as against listed(), which reads
  // the stored list.
  static std::vector<std::string> columns(const CarCompareViewController& page) {
    std::vector<std::string> ids;
    for (const auto& entry : page.dataSource_all()) ids.push_back(platform::plainTextOf(entry, "mid"));
    return ids;
  }
  // The section is told of the page before it is pushed, because the model picker gets its
  // delegate from there. The waits then cover the push, the answers for the listed models, and the
  // landscape notice, so that the next tap meets the page itself.
  std::shared_ptr<CarCompareViewController> openPage() {
    auto page = std::make_shared<CarCompareViewController>();
    section().setCarcompareVC(page);
    container->pushChildViewController(page);
    runFor(ParentViewController::kPushDuration + 0.01);
    settle();
    runFor(kLandscapeNoticeSeconds + platform::ProgressHud::kFadeDuration);
    return page;
  }
  // The tile of slot i, or the add tile.
  static std::shared_ptr<platform::View> tile(CarCompareViewController& page, std::size_t slot) {
    // Tiles are found by their left edge: slot 0 at 76, slot 1 at 197, slot 2 at 318, one step
    // being 121. Null means that no model's tile stands in that slot; the add tile does not count.
    for (const auto& v : page.titleView()->subviews()) {
      if (std::dynamic_pointer_cast<CarCompareCarView>(v) && v->frame().minX() == 76 + 121.0 * static_cast<double>(slot))
        return v;
    }
    return nullptr;
  }
  // Found by its class, because it moves along as models are added: with n models before it, it
  // starts at 76 + 121 * n.
  static std::shared_ptr<platform::View> addTile(CarCompareViewController& page) {
    for (const auto& v : page.titleView()->subviews()) {
      if (std::dynamic_pointer_cast<CarCompareAddView>(v)) return v;
    }
    return nullptr;
  }
  // Asked of the popper afresh each time, since every show makes a new view; null once the popover
  // has gone.
  static std::shared_ptr<CarComparePopView> popover() { return CarComparePopper::sharedPopper().poperView(); }
  // A failed ASSERT leaves just this helper, not the test that called it, so the test runs on to
  // its own checks.
  void choose(const char* button) {
    ASSERT_TRUE(popover());
    tap(popover()->buttonTitled(button));
  }
  // The row counts from 0. The list is laid out first so that the row has a cell to tap.
  void chooseRow(int row) {
    ASSERT_TRUE(popover());
    popover()->contentView()->layoutIfNeeded();
    tap(popover()->contentView()->cellForRowAtIndexPath(platform::IndexPath::forRow(row, 0)));
  }
  // Keeps the events that begin with this prefix; rfind with position 0 compares at the start of
  // the text and nowhere else. Events of other pages are left out, so a test can compare the whole
  // list.
  std::vector<std::string> slotEvents() const {
    std::vector<std::string> out;
    for (const auto& e : events()) {
      if (e.rfind("chexingduibi", 0) == 0) out.push_back(e);
    }
    return out;
  }
};

TEST_F(CompareSlotsTest, ThePopoverPointsAtTheTileBelowTheTopBar) {
  open();
  list({"30001", "30005"});
  auto page = openPage();
  tap(tile(*page, 1));
  ASSERT_TRUE(popover());
  // The page notes the tile the popover was opened from; it is null for the add tile. A tile's
  // choice replaces its model, the add tile's choice appends one.
  EXPECT_EQ(page->selectCarView(), tile(*page, 1));
  EXPECT_EQ(CarComparePopper::sharedPopper().style(), kPopStyleCar);
  // The tile's middle, 50 points down for the top bar, the columns unscrolled.
  const Rect frame = tile(*page, 1)->frame();
  EXPECT_EQ(popover()->arrowPoint(), (platform::Point{frame.midX(), frame.maxY() + 50}));
  // The popover lies in its overlay, and the overlay in the page's own view, so the arrow's point
  // is in the page's coordinates.
  EXPECT_EQ(popover()->superview()->superview(), page->view());
  platform::TestDriver::tapAt({160, 540});
  runFor(kPopAnimationDuration + 0.01);

  // Scrolled on by one column, the add tile keeps its place in the header strip but lies 121
  // points further left on the page: 318 becomes 197. The arrow has to follow the place on the
  // page.
  page->contentView()->setContentOffset({121, 0});
  tap(addTile(*page));
  EXPECT_FALSE(page->selectCarView());
  EXPECT_EQ(CarComparePopper::sharedPopper().style(), kPopStyleEmpty);
  const Rect add = addTile(*page)->frame();
  EXPECT_EQ(popover()->arrowPoint(), (platform::Point{add.midX() - 121, add.maxY() + 50}));
}

TEST_F(CompareSlotsTest, ClearingTheOnlyModelLeavesTheAddTileAndTheNamesAndRemembersTheModel) {
  open();
  list({"30001"});
  // A different model is already remembered, so the check below shows that the cleared one goes in
  // front of it.
  remember({"30003"});
  auto page = openPage();
  // Taken while the model is still there, to compare with the count once no model is left: the
  // names must stay.
  const int rows = page->leftTableView()->numberOfRowsInSection(0);
  ASSERT_GT(rows, 0);
  tap(tile(*page, 0));
  choose(kPopClearTitle);
  EXPECT_EQ(slotEvents(), std::vector<std::string>{kClearSlotEvent});
  EXPECT_TRUE(listed().empty());
  EXPECT_TRUE(page->dataSource_all().empty());
  EXPECT_EQ(remembered(), (std::vector<std::string>{"30001", "30003"}));
  // The history's title is the name the comparison list held for the model.
  EXPECT_EQ(history().allHistory().front().title, "沃恩轿跑 30001");
  EXPECT_FALSE(tile(*page, 0));
  ASSERT_TRUE(addTile(*page));
  // With no model left the add tile takes the first slot.
  EXPECT_EQ(addTile(*page)->frame().minX(), 76);
  EXPECT_EQ(page->leftTableView()->numberOfRowsInSection(0), rows);
}

// Replacing a slot's model with one of the history: the list and the history
// change at once; when the model's table does not come, both go back.
TEST_F(CompareSlotsTest, AHistoryModelReplacesTheSlotOrEverythingGoesBack) {
  open();
  struct Case {
    const char* what;
    const char* chosen;  // a model loaded in no other case: no stored answer
    const char* body;    // the portal's answer: null as it is, "" none at all
    bool replaced;
  };
  // The body says what the portal does: null leaves its usual answer, an empty text drops the
  // request, and the rest are answers without a usable table. All of the last four must end in the
  // same state.
  const Case cases[] = {
      {"the table comes", "30002", nullptr, true},
      {"no answer", "30003", "", false},
      {"an empty list of tables", "30004", R"({"parameters":[]})", false},
      {"no tables at all", "30006", R"({"status":1})", false},
      {"an answer that is no dictionary", "30007", R"([{"mid":"30007"}])", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // List and history are set anew for each case, because the case that succeeds changes both.
    list({"30001", "30005"});
    remember({c.chosen, "30010"});
    auto page = openPage();
    // The answer is changed after the page has opened, so the two listed models load as usual and
    // just the chosen one is affected.
    if (c.body && *c.body) answer(kGetCarParameterListPath, c.body);
    if (c.body && !*c.body) drop(kGetCarParameterListPath);
    auto slot = std::dynamic_pointer_cast<CarCompareCarView>(tile(*page, 1));
    ASSERT_TRUE(slot);
    // Read before the tap, because the tile may be rebuilt once the slot changes.
    const std::string tilePicture = slot->model().img_url;
    tap(tile(*page, 1));
    chooseRow(0);
    settle();
    portal().clearOverrides();
    if (c.replaced) {
      EXPECT_EQ(listed(), (std::vector<std::string>{"30001", c.chosen}));
      // The chosen model leaves the history and the one it replaced goes in front: {30002, 30010}
      // becomes {30005, 30010}.
      EXPECT_EQ(remembered(), (std::vector<std::string>{"30005", "30010"}));
      EXPECT_EQ(columns(*page), (std::vector<std::string>{"30001", c.chosen}));
      // The entry made from a history row has no picture address, and stores "".
      const Value stored = store().loadCompareCars();
      // The empty text is stored, so the key is there and reading it needs no special case.
      EXPECT_EQ(stored[1]["imgUrl"], Value(""));
      EXPECT_EQ(stored[1]["name"], Value(std::string("沃恩轿跑 ") + c.chosen));
    } else {
      EXPECT_EQ(listed(), (std::vector<std::string>{"30001", "30005"}));
      // Both steps in the history are undone: the chosen model is back, and 30005, which was put
      // there for the moment, is out again.
      EXPECT_EQ(remembered(), (std::vector<std::string>{c.chosen, "30010"}));
      EXPECT_EQ(columns(*page), (std::vector<std::string>{"30001", "30005"}));
      // The slot's entry is rebuilt from the tile: its picture is the tile's.
      EXPECT_FALSE(tilePicture.empty());
      // The tile's address differs from the one list() stored, so the next check can tell which of
      // the two the rebuilt entry uses.
      EXPECT_NE(tilePicture, "http://pic/30005");
      EXPECT_EQ(store().allCarItems()[1].imgUrl, tilePicture);
      EXPECT_EQ(store().allCarItems()[1].name, "沃恩轿跑 30005");
      EXPECT_EQ(store().allCarItems()[1].seriesId, "3001");
    }
    // A model taken from the history sends none of the slot events; those belong to the popover's
    // buttons.
    EXPECT_TRUE(slotEvents().empty());
    // Lets the network notice of a dropped request pass, so that it does not hold the touches of
    // the next case.
    runFor(2);
    container->popChildViewController();
    runFor(ParentViewController::kPushDuration + 0.01);
  }
}

TEST_F(CompareSlotsTest, AHistoryModelForTheAddTileIsAppendedOrTakenOutAgainAlone) {
  open();
  list({"30001", "30005"});
  // The second row is chosen on purpose: its model does not come back to the place it had.
  remember({"30003", "30004"});
  auto page = openPage();
  drop(kGetCarParameterListPath);
  tap(addTile(*page));
  chooseRow(1);
  settle();
  EXPECT_EQ(listed(), (std::vector<std::string>{"30001", "30005"}));
  // Putting a model back counts as a new insertion, so 30004 returns at the front: {30003, 30004}
  // becomes {30004, 30003}.
  EXPECT_EQ(remembered(), (std::vector<std::string>{"30004", "30003"}));
  EXPECT_EQ(columns(*page), (std::vector<std::string>{"30001", "30005"}));

  portal().clearOverrides();
  runFor(2);  // the network notice holds the touches while it shows
  tap(addTile(*page));
  // Row 0 is now 30004, the model that failed before, because it was put back in front.
  chooseRow(0);
  settle();
  EXPECT_EQ(listed(), (std::vector<std::string>{"30001", "30005", "30004"}));
  EXPECT_EQ(remembered(), (std::vector<std::string>{"30003"}));
  EXPECT_EQ(columns(*page), (std::vector<std::string>{"30001", "30005", "30004"}));
  EXPECT_TRUE(tile(*page, 2));
  // After three models the add tile starts at 76 + 363 = 439.
  EXPECT_EQ(addTile(*page)->frame().minX(), 76 + 121 * 3);
}

TEST_F(CompareSlotsTest, EachChooseButtonSendsItsOwnEventAndOpensTheCarSectionUpright) {
  open();
  struct Case {
    bool fromTile;
    const char* button;
    std::vector<std::string> sent;
  };
  // The tile offers another car, the add tile offers choosing one; the button decides the event
  // that is sent.
  const Case cases[] = {{true, kPopReplaceTitle, {kReplaceModelEvent}}, {false, kPopChooseTitle, {kChooseModelEvent}}};
  list({"30001"});
  auto page = openPage();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Reset for each case, so that the comparison below sees the events of this case alone.
    platform::services::UsageAnalytics::shared().reset();
    tap(c.fromTile ? tile(*page, 0) : addTile(*page));
    choose(c.button);
    runFor(ParentViewController::kPushDuration + 0.01);
    EXPECT_EQ(slotEvents(), c.sent);
    auto cars = std::dynamic_pointer_cast<CarViewController>(top());
    ASSERT_TRUE(cars);
    // The section remembers that it was opened to pick a model for the comparison, so that its
    // pages can behave accordingly; leaving has to set it back to browsing.
    EXPECT_EQ(section().currentEntryBrandType(), kCarEntryPickForComparison);
    // The comparison page may turn and uses no margin, while the car section stays upright with
    // the normal one. Both settings change on the way in and must be undone on the way out.
    EXPECT_FALSE(delegate().shouldAutorate());
    EXPECT_EQ(container->getCurrentMarginValue(), ParentViewController::kNormalMargin);
    // Giving up: the section's own back button.
    tap(cars->btn_back());
    runFor(ParentViewController::kPushDuration + 0.01);
    EXPECT_EQ(top(), page);
    EXPECT_EQ(section().currentEntryBrandType(), kCarEntryBrowse);
    EXPECT_TRUE(delegate().shouldAutorate());
    EXPECT_EQ(container->getCurrentMarginValue(), 0);
    // Giving up leaves the tile's model in its slot, since nothing is taken out before a new one
    // is picked.
    EXPECT_EQ(listed(), std::vector<std::string>{"30001"});
  }
}

// The whole road: a tile, "换辆车", the car section, a look at a series page and
// back, then a series' model picker; the model picked takes the tile's slot.
TEST_F(CompareSlotsTest, AModelPickedAfterBrowsingTakesTheSlotThePopoverWasOpenedFrom) {
  open();
  list({"30001", "30005"});
  history().clearHistory();
  auto page = openPage();
  tap(tile(*page, 0));
  choose(kPopReplaceTitle);
  runFor(ParentViewController::kPushDuration + 0.01);
  ASSERT_TRUE(std::dynamic_pointer_cast<CarViewController>(top()));
  // A page opened and closed on the way must disturb neither the remembered slot nor the entry
  // kind of the section.
  container->pushChildViewController(CarSeriesViewController::initWithSeriesId({"1742", "朗逸"}));
  runFor(ParentViewController::kPushDuration + 0.01);
  container->popChildViewController();
  runFor(ParentViewController::kPushDuration + 0.01);

  auto picker = std::dynamic_pointer_cast<CompareSeriesViewController>(CarSectionOpeners::shared().compareSeriesPage("宝马3系", 1119));
  ASSERT_TRUE(picker);
  // The picker got its delegate from the page that openPage() gave to the section.
  EXPECT_EQ(picker->delegate(), page);
  container->pushChildViewController(picker);
  runFor(ParentViewController::kPushDuration + 0.01);
  settle();
  picker->seriesTable()->layoutIfNeeded();
  tap(picker->seriesTable()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 1)));
  runFor(ParentViewController::kPushDuration + 0.01);
  settle();
  EXPECT_EQ(top(), page);
  // Home and the comparison page are left: the picker and the car section beneath it have both
  // gone.
  EXPECT_EQ(container->childViewControllers().size(), 2u);
  EXPECT_EQ(section().currentEntryBrandType(), kCarEntryBrowse);
  EXPECT_TRUE(delegate().shouldAutorate());
  // The pick takes slot 0, from which the popover was opened, and 30005 keeps its place.
  EXPECT_EQ(listed(), (std::vector<std::string>{"30024", "30005"}));
  const auto first = store().allCarItems().front();
  // The stored name is the picker's section name, a space, and the model's own name.
  EXPECT_EQ(first.name, "2.0T 涡轮增压 252马力 2017款 330Li 豪华套装");
  EXPECT_EQ(first.seriesId, "1119");
  // The model that gave up its slot goes to the history.
  EXPECT_EQ(remembered(), std::vector<std::string>{"30001"});
  EXPECT_EQ(columns(*page), (std::vector<std::string>{"30024", "30005"}));

  // From the add tile the picked model joins at the end.
  tap(addTile(*page));
  choose(kPopChooseTitle);
  runFor(ParentViewController::kPushDuration + 0.01);
  // A new picker is asked for, since the first was taken away with its pick.
  picker = std::dynamic_pointer_cast<CompareSeriesViewController>(CarSectionOpeners::shared().compareSeriesPage("宝马3系", 1119));
  container->pushChildViewController(picker);
  runFor(ParentViewController::kPushDuration + 0.01);
  settle();
  picker->seriesTable()->layoutIfNeeded();
  tap(picker->seriesTable()->cellForRowAtIndexPath(platform::IndexPath::forRow(0, 0)));
  runFor(ParentViewController::kPushDuration + 0.01);
  settle();
  EXPECT_EQ(listed(), (std::vector<std::string>{"30024", "30005", "30022"}));
  EXPECT_EQ(columns(*page), (std::vector<std::string>{"30024", "30005", "30022"}));
}

TEST_F(CompareSlotsTest, AModelWhoseTableCannotBeHadFromThePickerChangesNothing) {
  open();
  list({"30001", "30005"});
  auto page = openPage();
  tap(tile(*page, 1));
  choose(kPopReplaceTitle);
  runFor(ParentViewController::kPushDuration + 0.01);
  // Set after the page has loaded its two models, so that just the table of the picked one is
  // missing.
  answer(kGetCarParameterListPath, R"({"parameters":[]})");
  // The page is called as the picker would call it, with the same keys, while the car section is
  // still on top.
  page->compareSeriesViewControllerDidSelectCar(
      Value{{"id", "30023"}, {"name", "2017款 320Li M运动型"}, {"seriesId", "1119"}, {"seriesName", "2.0T"}, {"imgUrl", ""}});
  runFor(ParentViewController::kPushDuration + 0.01);
  settle();
  // The page comes back to the front whether or not the table can be had.
  EXPECT_EQ(top(), page);
  EXPECT_EQ(listed(), (std::vector<std::string>{"30001", "30005"}));
  // This test does not clear the history, so it may hold other models. What matters is that 30005,
  // which stays in its slot, was not put in front; the empty check comes first because front()
  // needs an entry.
  EXPECT_TRUE(remembered().empty() || remembered().front() != "30005");
  EXPECT_EQ(columns(*page), (std::vector<std::string>{"30001", "30005"}));
}

// The screen is named by its upright height, 568 or 480, and the width is what the columns must
// measure once turned.
struct LandscapeCase {
  double screen;
  std::vector<std::string> models;
  double width;
};

// Takes over the helpers of the slots' tests, and runs each of its own tests once for every screen
// and list given below.
class CompareLandscapeTest : public CompareSlotsTest, public ::testing::WithParamInterface<LandscapeCase> {};

TEST_P(CompareLandscapeTest, TheColumnsFillTheWideScreenAndOnlyTheLandscapeBackButtonShows) {
  const auto& c = GetParam();
  open(c.screen);
  list(c.models);
  auto page = openPage();
  // The upright height becomes the width when the device is turned.
  const double across = c.screen == 568 ? 568 : 480;
  platform::TestDriver::rotateDevice(platform::DeviceOrientation::LandscapeLeft);
  EXPECT_EQ(delegate().currentOrientation(), 3);
  EXPECT_EQ(page->contentView()->frame(), Rect(0, 0, across, 300));
  EXPECT_EQ(page->contentView()->contentSize().width, c.width);
  EXPECT_EQ(page->titleView()->frame().height(), kCompareHeaderShrunk);
  EXPECT_FALSE(page->btn_back_l()->isHidden());
  EXPECT_TRUE(page->topBar()->isHidden());
  EXPECT_TRUE(page->btn_left_move()->isHidden());
  EXPECT_TRUE(page->btn_right_move()->isHidden());
  EXPECT_FALSE(page->leftTableView()->tableHeaderView());

  platform::TestDriver::rotateDevice(platform::DeviceOrientation::Portrait);
  // Upright, 70 points of the height are not the columns': 568 - 70 = 498 and 480 - 70 = 410.
  const double tallness = c.screen == 568 ? 498 : 410;
  EXPECT_EQ(delegate().currentOrientation(), 1);
  EXPECT_EQ(page->contentView()->frame(), Rect(0, 50, 320, tallness));
  EXPECT_TRUE(page->btn_back_l()->isHidden());
  EXPECT_FALSE(page->topBar()->isHidden());
  EXPECT_EQ(page->titleView()->frame().height(), kCompareHeaderHeight);
  // One model fills the 320 points, and each of the next two adds a column of 121: 441, then 562.
  // A fourth makes the content no wider.
  const double portrait = c.models.size() >= 3 ? 562 : c.models.size() == 2 ? 441 : 320;
  EXPECT_EQ(page->contentView()->contentSize().width, portrait);
}

// The turned header strip stays low: the toggles lie side by side, each title
// whole inside its toggle, and every view of a tile lies inside its tile, and the
// tiles on the turned screen; upright again, the toggles lie one above the other.
TEST_P(CompareLandscapeTest, TheTurnedHeaderShowsEveryToggleAndTileWhole) {
  const auto& c = GetParam();
  open(c.screen);
  list(c.models);
  auto page = openPage();
  platform::TestDriver::rotateDevice(platform::DeviceOrientation::LandscapeLeft);
  const double across = c.screen == 568 ? 568 : 480;
  const Rect screen(0, 0, across, 320);
  // The checks below measure against this rectangle, so they mean nothing unless the page really
  // has its size.
  ASSERT_EQ(page->view()->bounds().size, screen.size);
  const auto& showAll = page->btn_show_all();
  const auto& hideSame = page->btn_hiden_same();
  EXPECT_FALSE(showAll->frame().intersects(hideSame->frame()));
  // The same top edge, together with no overlap, means that the two lie side by side.
  EXPECT_EQ(showAll->frame().minY(), hideSame->frame().minY());
  for (const auto& toggle : {showAll, hideSame}) {
    SCOPED_TRACE(toggle->currentTitle());
    // The title's frame is settled by layout, so it is forced before being measured.
    toggle->layoutIfNeeded();
    EXPECT_TRUE(toggle->superview()->bounds().contains(toggle->frame()));
    EXPECT_TRUE(toggle->bounds().contains(toggle->titleLabel()->frame()));
    // Two lines of two characters each.
    const auto lines = platform::TextMetrics::layoutText(toggle->currentTitle(), toggle->titleLabel()->font(),
                                                         toggle->titleLabel()->frame().width(),
                                                         platform::LineBreakMode::WordWrap);
    EXPECT_EQ(lines.lines.size(), 2u);
    EXPECT_LE(lines.size.height, toggle->titleLabel()->frame().height());
    // Measured on the page and not just within the toggle, because the toggle itself could lie
    // partly off the screen.
    EXPECT_TRUE(screen.contains(toggle->titleLabel()->convertRectToView(toggle->titleLabel()->bounds(), page->view().get())));
  }
  int tiles = 0;
  for (const auto& v : page->titleView()->subviews()) {
    // The header strip holds other views besides the tiles; these are passed over and not counted.
    if (!std::dynamic_pointer_cast<CarCompareCarView>(v) && !std::dynamic_pointer_cast<CarCompareAddView>(v)) continue;
    ++tiles;
    SCOPED_TRACE(v->frame().minX());
    v->layoutIfNeeded();
    for (const auto& part : v->subviews()) {
      // A view squeezed to nothing would pass the check for lying inside, so it is ruled out
      // first.
      EXPECT_FALSE(part->frame().isEmpty());
      EXPECT_TRUE(v->bounds().contains(part->frame())) << part->className();
    }
    // Down the screen it lies inside; across, within the columns (those past
    // the screen's edge scroll in).
    const Rect onPage = v->convertRectToView(v->bounds(), page->view().get());
    EXPECT_GE(onPage.minY(), 0);
    EXPECT_LE(onPage.maxY(), page->contentView()->frame().maxY());
    EXPECT_GE(onPage.minX(), 0);
    EXPECT_LE(onPage.maxX(), page->contentView()->contentSize().width);
    // With two models and the add tile the columns end at 76 + 3 * 121 = 439, which fits even the
    // 480-point screen without scrolling.
    if (c.models.size() <= 2) {
      EXPECT_TRUE(screen.contains(onPage));
    }
  }
  // One tile for each model and one for adding, up to the number the page shows: two models give
  // three tiles.
  EXPECT_EQ(tiles, static_cast<int>(std::min<std::size_t>(c.models.size() + 1, kCompareShownModels)));

  platform::TestDriver::rotateDevice(platform::DeviceOrientation::Portrait);
  // Upright the toggles are stacked: 67 points each, the second starting where the first ends.
  EXPECT_EQ(showAll->frame(), Rect(0, 0, 65, 67));
  EXPECT_EQ(hideSame->frame(), Rect(0, 67, 65, 67));
  auto first = std::dynamic_pointer_cast<CarCompareCarView>(tile(*page, 0));
  ASSERT_TRUE(first);
  // Picture and title are measured from the tile's foot, so they must return to these places when
  // the strip grows back to its full height.
  EXPECT_EQ(first->img_view()->frame(), Rect(10, first->bounds().height() - 135, 90, 68));
  EXPECT_EQ(first->lab_title()->frame(), Rect(5, first->bounds().height() - 73, 100, 73));
}

// Turned, the columns take 76 for the names and 121 for each tile: two models and the add tile
// make 439, three models and the add tile 560. On the 568-point screen both cases come out as the
// full 568.
INSTANTIATE_TEST_SUITE_P(
    Screens, CompareLandscapeTest,
    ::testing::Values(LandscapeCase{568, {"30001"}, 568}, LandscapeCase{568, {"30001", "30002", "30003", "30004"}, 568},
                      LandscapeCase{480, {"30001", "30002"}, 439}, LandscapeCase{480, {"30001", "30002", "30003"}, 560}));

// Moved to the last models upright, the page turned still starts within its
// columns, and a finger brings the first model back beside the names.
TEST_P(CompareLandscapeTest, TurnedAfterMovingAlongTheFirstModelCanBeReached) {
  const auto& c = GetParam();
  // With one model the upright content is 320 wide, just the screen, so there is no offset to
  // carry into the turn.
  if (c.models.size() < 2) GTEST_SKIP() << "one model: nothing to move along";
  open(c.screen);
  list(c.models);
  auto page = openPage();
  const auto& columns = page->contentView();
  tap(page->btn_right_move());
  runFor(0.5);
  // One press moves by one column. The rest of the test rests on this offset, so it stops here if
  // the move did not happen.
  ASSERT_EQ(columns->contentOffset().x, 121);

  platform::TestDriver::rotateDevice(platform::DeviceOrientation::LandscapeLeft);
  EXPECT_GE(columns->contentOffset().x, 0);
  // The max covers columns narrower than the screen: 439 on 480 would give -41, and the offset has
  // to be 0 there.
  EXPECT_LE(columns->contentOffset().x, std::max(0.0, columns->contentSize().width - columns->bounds().width()));
  // The names column follows the columns' offset.
  EXPECT_EQ(page->leftTableView()->frame().minX(), columns->contentOffset().x);
  // A finger along the turned screen, from the second model's tile.
  const Rect second = tile(*page, 1)->convertRectToView(tile(*page, 1)->bounds(), page->view().get());
  // The driver's touches are given in the window's own coordinates, which do not turn with the
  // page, so both ends of the drag are converted.
  const platform::Point from = platform::Window::pointFromInterface(second.center());
  const platform::Point to = platform::Window::pointFromInterface(platform::Point{second.midX() + 200, second.midY()});
  // The finger moves 200 points to the right, more than the 121 the columns may be along, so they
  // reach their start; the second after it lets them come to rest.
  platform::TestDriver::dragPath({from, to}, 0.3);
  runFor(1.0);
  EXPECT_EQ(columns->contentOffset().x, 0);
  const Rect first = tile(*page, 0)->convertRectToView(tile(*page, 0)->bounds(), page->view().get());
  // The first tile begins right where the names column ends.
  EXPECT_EQ(first.minX(), 76);

  platform::TestDriver::rotateDevice(platform::DeviceOrientation::Portrait);
  EXPECT_GE(columns->contentOffset().x, 0);
  EXPECT_LE(columns->contentOffset().x, columns->contentSize().width - 320);
}

// Cleared while the reader is far along and far down the differences, the
// columns and the rows left come to rest at their new ends: the rows fill
// the table at once and the first model is a move away.
TEST_F(CompareSlotsTest, ClearingASlotFarAlongAndDownShowsWhatIsLeftAtOnce) {
  open();
  list({"30001", "30002", "30003"});
  auto page = openPage();
  // With equal rows hidden the number of rows depends on which models are compared, so clearing
  // one can shorten the tables.
  tap(page->btn_hiden_same());
  runFor(0.5);
  for (int i = 0; i < 2; ++i) {
    tap(page->btn_right_move());
    runFor(0.5);
  }
  const auto& columns = page->contentView();
  const auto& values = page->tableview();
  // Two moves of 121 reach the end: three models are 562 wide, and 562 - 320 = 242.
  ASSERT_EQ(columns->contentOffset().x, 242);
  // Each drag is given time to run out before the next. The assertion after the loop makes sure
  // that the end was really reached.
  for (int i = 0; i < 6; ++i) {
    platform::TestDriver::drag(values, 0, -300, 0.1);
    runFor(3.0);
  }
  // The old end is kept, so that the new one can be shown to lie higher.
  const double farDown = values->contentOffset().y;
  ASSERT_EQ(farDown, values->maximumContentOffset().y);

  tap(tile(*page, 2));
  choose(kPopClearTitle);
  ASSERT_EQ(page->dataSource_all().size(), 2u);
  // The content is now 441 wide, so the offset has to fall from 242 to 121. No time is run after
  // the tap, so this must happen at once.
  EXPECT_EQ(columns->contentOffset().x, columns->contentSize().width - 320);
  // The names and the values are two tables side by side, and both have to come to the same rest.
  for (const auto& table : {values, page->leftTableView()}) {
    // If as many rows were left as before, the old offset would still be valid and the checks
    // below would prove nothing.
    ASSERT_LT(table->maximumContentOffset().y, farDown) << "fewer rows differ";
    EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
    double lowest = 0;
    for (const auto& cell : table->visibleCells()) lowest = std::max(lowest, cell->frame().maxY());
    // The lowest cell must reach the visible foot of the table, give or take one point. An offset
    // left beyond the new end would show as a gap here.
    EXPECT_GE(lowest, table->contentOffset().y + table->bounds().height() - 1) << "rows down to the table's foot";
  }
  // From 121, one move to the left is enough to reach the first model.
  tap(page->btn_left_move());
  runFor(0.5);
  EXPECT_EQ(columns->contentOffset().x, 0);
}

TEST_F(CompareSlotsTest, LeavingFromLandscapeTurnsUprightBeforeThePageGoes) {
  open();
  list({"30001", "30005"});
  auto page = openPage();
  platform::TestDriver::rotateDevice(platform::DeviceOrientation::LandscapeLeft);
  // Without a real turn beforehand the upright checks below would pass without proving anything.
  ASSERT_TRUE(platform::isLandscape(platform::Application::sharedApplication().interfaceOrientation()));
  // The orientation when the pop begins: the container marks itself busy, then
  // posts the backdrop flag.
  auto atPop = platform::InterfaceOrientation::Unknown;
  platform::NotificationCenter::defaultCenter().addObserver(this, kHiddenOrDisplyBGView, [&](const platform::Notification&) {
    // The flag may be posted more than once; just the first posting during the pop is kept, with
    // Unknown standing for not seen yet.
    if (container->isPushing() && atPop == platform::InterfaceOrientation::Unknown)
      atPop = platform::Application::sharedApplication().interfaceOrientation();
  });
  platform::TestDriver::tap(page->btn_back_l());
  EXPECT_EQ(events().back(), kCompareBackEvent);
  // Turning is switched off within the tap, so the device, still held sideways, cannot turn the
  // page back while it leaves.
  EXPECT_FALSE(delegate().shouldAutorate());
  // Long enough for the pop to begin, and too short for it to end.
  runFor(0.05);
  EXPECT_EQ(atPop, platform::InterfaceOrientation::Portrait);
  EXPECT_EQ(platform::Application::sharedApplication().statusBarOrientation(), platform::InterfaceOrientation::Portrait);
  // The observer refers to a local variable, so it is removed before the test ends.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  // ...then it goes, and home is upright beneath it.
  runFor(ParentViewController::kPushDuration + 0.05);
  EXPECT_EQ(top(), home);
  // Home must have its upright width as well, not the one it would have on a turned screen.
  EXPECT_EQ(home->view()->bounds().width(), 320);
  EXPECT_FALSE(delegate().shouldAutorate());
}

TEST_F(CompareSlotsTest, ChoosingFromLandscapeOpensTheCarSectionUpright) {
  open();
  list({"30001"});
  auto page = openPage();
  platform::TestDriver::rotateDevice(platform::DeviceOrientation::LandscapeLeft);
  // The popover is opened while turned, so the choice below has to close it and set the page
  // upright before the section opens.
  tap(addTile(*page));
  // In landscape the tile lies at the top of the page's view.
  EXPECT_EQ(popover()->arrowPoint().y, addTile(*page)->frame().maxY());
  choose(kPopChooseTitle);
  runFor(ParentViewController::kPushDuration + 0.01);
  EXPECT_TRUE(std::dynamic_pointer_cast<CarViewController>(top()));
  EXPECT_EQ(platform::Application::sharedApplication().interfaceOrientation(), platform::InterfaceOrientation::Portrait);
  EXPECT_FALSE(delegate().shouldAutorate());
  EXPECT_EQ(delegate().currentOrientation(), 1);
  EXPECT_EQ(container->getCurrentMarginValue(), ParentViewController::kNormalMargin);
  // The page is covered by the car section by now, yet it must have taken its upright layout
  // again, so that it is right when the reader comes back.
  EXPECT_EQ(page->contentView()->frame(), Rect(0, 50, 320, 498));
}

}  // namespace
}  // namespace vorn
