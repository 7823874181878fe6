// The comparison page as a reader meets it: the request its list makes, the
// header tiles and the width of the columns, the differences-only view and its
// marks, the group legend, the jump list, a failed load and the answers the
// portal should never send.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CarCompareAddView.h"
#include "cars/compare/CarCompareCarView.h"
#include "cars/compare/CarCompareCenterTableVIewCell.h"
#include "cars/compare/CarCompareLeftTableViewCell.h"
#include "cars/compare/CarCompareViewController.h"
#include "cars/compare/CarConfigButton.h"
#include "cars/compare/CarConfigListView.h"
#include "cars/series/CarCompareManager.h"
#include "home/HomeFixture.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/Vorn5CacheClient.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Value;

// Text colours of the value cells: grey for a plain value, red for a marked one.
const Color kGrey = Color::rgb255(153, 153, 153);
const Color kRed = Color::rgb255(239, 88, 88);

Value row(const std::string& name, const std::string& value) { return Value{{"langname", name}, {"value", value}}; }
// A group is a name and its rows, a model is an id and its groups, and a table is the list of
// models. These builders nest in that order, so a test can spell out an answer in one expression.
Value group(const std::string& name, std::vector<Value> rows) {
  Value result = platform::array();
  for (auto& r : rows) result.push_back(std::move(r));
  return Value{{"typename", name}, {"result", result}};
}
Value model(const std::string& mid, std::vector<Value> groups) {
  Value config = platform::array();
  for (auto& g : groups) config.push_back(std::move(g));
  // The picture address stays empty, as none of these tests looks at the picture.
  return Value{{"mid", mid}, {"image", ""}, {"config", config}};
}
Value models(std::vector<Value> entries) {
  Value list = platform::array();
  for (auto& e : entries) list.push_back(std::move(e));
  return list;
}

// "group:row,row|group:row" of the first model of a table.
std::string shape(const Value& table) {
  std::string out;
  // An empty table has no first model to read, and gives the same empty text as a model without
  // groups.
  if (platform::countOf(table) == 0) return out;
  for (const auto& g : platform::valueFor(platform::valueAt(table, 0), "config")) {
    if (!out.empty()) out += "|";
    out += platform::plainTextOf(g, "typename") + ":";
    bool first = true;
    for (const auto& r : platform::valueFor(g, "result")) {
      out += (first ? "" : ",") + platform::plainTextOf(r, "langname");
      first = false;
    }
  }
  return out;
}

// Each test puts cars in the shared compare list, sets the portal's answer if the fixture's will
// not do, and only then opens the page, because the page makes its request from that list while it
// loads. The helpers read the result back from the views, the way a reader would see it.
class CarComparePageTest : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    open();
  }
  static CarCompareManager& store() { return CarCompareManager::defaultManager(); }
  // Clears first, because the manager is shared and a test may call this once per case. The order
  // of the ids matters: they are joined in that order in the request and so in the cache key.
  static void list(const std::vector<std::string>& ids) {
    store().clearAllItems();
    for (const auto& id : ids) store().addCompareCar({id, "沃恩轿跑 " + id, "3001", ""});
  }
  // Wraps the models in the "parameters" object in which the page expects them.
  void answerWith(const Value& parameters) { answer(kGetCarParameterListPath, platform::toJson(Value{{"parameters", parameters}})); }

  // The page pushed as the car screens push it, its first load arrived and
  // (unless asked to stay) its landscape notice gone, which holds the touches.
  std::shared_ptr<CarCompareViewController> openPage(bool waitOutNotice = true) {
    auto page = std::make_shared<CarCompareViewController>();
    container->pushChildViewController(page);
    // Push, load, notice and layout are waited for in this order; the tests read frames and cells
    // straight after the call and would otherwise meet a page half built.
    runFor(ParentViewController::kPushDuration + 0.01);
    settle();
    // Waits for the notice's own time plus its fade, since a tap before that would not reach the
    // buttons.
    if (waitOutNotice) runFor(kLandscapeNoticeSeconds + platform::ProgressHud::kFadeDuration);
    page->view()->layoutIfNeeded();
    return page;
  }
  // Picks the car tiles and the add tile out of the header strip and passes over whatever else it
  // holds. The result is in subview order, which need not be the order on screen, so positions
  // must be sorted before they are compared.
  static std::vector<std::shared_ptr<platform::View>> tiles(CarCompareViewController& page) {
    std::vector<std::shared_ptr<platform::View>> out;
    for (const auto& v : page.titleView()->subviews()) {
      if (std::dynamic_pointer_cast<CarCompareCarView>(v) || std::dynamic_pointer_cast<CarCompareAddView>(v)) out.push_back(v);
    }
    return out;
  }
  static std::shared_ptr<CarCompareCenterTableVIewCell> values(CarCompareViewController& page, int section, int r) {
    // Layout comes first so that the table has placed its cells for the current data; after a
    // toggle the old ones could still be there. The result is null when there is no such cell, so
    // callers assert it where a missing cell is a real possibility.
    page.tableview()->layoutIfNeeded();
    return std::dynamic_pointer_cast<CarCompareCenterTableVIewCell>(
        page.tableview()->cellForRowAtIndexPath(platform::IndexPath::forRow(r, section)));
  }
  static std::string name(CarCompareViewController& page, int section, int r) {
    page.leftTableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<CarCompareLeftTableViewCell>(
        page.leftTableView()->cellForRowAtIndexPath(platform::IndexPath::forRow(r, section)));
    // A visible word instead of a null dereference, so a missing row fails the comparison with a
    // readable message.
    return cell ? cell->titleLabel()->text() : "<none>";
  }
  // Skips the hidden boxes, so the list has one colour for each model on show: two models give two
  // entries.
  static std::vector<Color> colours(const CarCompareCenterTableVIewCell& cell) {
    std::vector<Color> out;
    for (const auto& box : cell.titleLabels()) {
      if (!box->isHidden()) out.push_back(box->textColor());
    }
    return out;
  }
};

TEST_F(CarComparePageTest, DifferencesOnlyDropsRowsEqualInEveryModelThenEmptiedGroups) {
  // The third group is empty from the start. It has no row that could differ, so it is missing
  // from every expected shape, even with a single model.
  const Value base = model("1", {group("基本参数", {row("价格", "10万"), row("级别", "紧凑型")}),
                                 group("安全装备", {row("ABS", "●"), row("ESP", "○")}), group("空组", {})});
  struct Case {
    const char* what;
    Value table;
    std::string trimmed;
  };
  const Case cases[] = {
      {"one model keeps every row, losing only empty groups", models({base}), "基本参数:价格,级别|安全装备:ABS,ESP"},
      {"two identical models keep nothing", models({base, base}), ""},
      {"one differing row is all that stays",
       models({base, model("2", {group("基本参数", {row("价格", "12万"), row("级别", "紧凑型")}),
                                  group("安全装备", {row("ABS", "●"), row("ESP", "○")}), group("空组", {})})}),
       "基本参数:价格"},
      {"a group equal throughout goes with its rows",
       models({base, model("2", {group("基本参数", {row("价格", "12万"), row("级别", "中型")}),
                                  group("安全装备", {row("ABS", "●"), row("ESP", "○")}), group("空组", {})})}),
       "基本参数:价格,级别"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The full view goes on using the same table after a trim, so trimming must hand back a new
    // value and leave its input untouched.
    const Value before = c.table;
    const Value trimmed = CarCompareViewController::dataSourceByTrimSame(c.table);
    EXPECT_EQ(c.table, before);
    // Models are not dropped, even when all their groups are, so each column still has its entry.
    EXPECT_EQ(platform::countOf(trimmed), platform::countOf(c.table));
    // The first model tells the shape; every model lost the same rows.
    EXPECT_EQ(shape(trimmed), c.trimmed);
    // The shape reads the first model only, so the second is wrapped in a table of its own to be
    // checked the same way.
    if (platform::countOf(trimmed) > 1) {
      EXPECT_EQ(shape(models({trimmed[1]})), c.trimmed);
    }
  }
}

TEST_F(CarComparePageTest, ValuesOfDifferingRowsAreMarkedInTheFullViewAndEveryValueInTheDifferences) {
  struct Case {
    const char* what;
    Value table;
    // One colour per model: {kRed, kRed} means that both prices are marked, not just the one that
    // departs from the first.
    std::vector<Color> fullRow0, fullRow1;  // the two rows of the first group
  };
  const Value one = model("30001", {group("基本参数", {row("价格", "10万"), row("级别", "紧凑型")})});
  const Value other = model("30002", {group("基本参数", {row("价格", "12万"), row("级别", "紧凑型")})});
  const Case cases[] = {
      {"one model: nothing differs", models({one}), {kGrey}, {kGrey}},
      {"two models, the price differs", models({one, other}), {kRed, kRed}, {kGrey, kGrey}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> ids;
    // The listed ids are taken from the answer, since a table that names none of the listed models
    // is not accepted as the answer to the list.
    for (const auto& m : c.table) ids.push_back(platform::plainTextOf(m, "mid"));
    list(ids);
    answerWith(c.table);
    auto page = openPage();
    // Row 1 is asserted before it and row 0 are dereferenced below; a page that failed to load
    // ends the test here.
    ASSERT_TRUE(values(*page, 0, 1));
    EXPECT_EQ(colours(*values(*page, 0, 0)), c.fullRow0);
    EXPECT_EQ(colours(*values(*page, 0, 1)), c.fullRow1);
    tap(page->btn_hiden_same());
    EXPECT_FALSE(page->isShowingAll());
    EXPECT_FALSE(page->btn_hiden_same()->isEnabled());
    EXPECT_TRUE(page->btn_show_all()->isEnabled());
    // Holds for the single model too: its price is grey in the full view and red here, although no
    // other model differs from it.
    for (const auto& colour : colours(*values(*page, 0, 0))) EXPECT_EQ(colour, kRed);
    tap(page->btn_show_all());
    EXPECT_EQ(colours(*values(*page, 0, 0)), c.fullRow0);
    // Each case opens its own page, so the old one is popped and its animation waited out before
    // the next is pushed.
    container->popChildViewController();
    runFor(ParentViewController::kPushDuration + 0.01);
  }
}

TEST_F(CarComparePageTest, TheColumnsWidenWithTheListAndTheAddTileStaysWhileFewerThanFourAreListed) {
  struct Case {
    std::size_t listed;
    double width;
  };
  // The widths fit 78 + 121 for each tile, with 320 as the least. Two cars and the add tile make
  // 78 + 3 * 121 = 441; four tiles make 562, whether the fourth is the add tile or a car. An empty
  // list would come to 199 and is held at 320.
  const Case cases[] = {{0, 320}, {1, 320}, {2, 441}, {3, 562}, {4, 562}, {5, 562}};
  const std::vector<std::string> catalogue = {"30001", "30002", "30003", "30004", "30005"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.listed);
    list({catalogue.begin(), catalogue.begin() + static_cast<long>(c.listed)});
    auto page = openPage();
    EXPECT_EQ(page->contentView()->contentSize().width, c.width);
    EXPECT_EQ(page->tableview()->frame().width(), c.width);
    const std::size_t shownCars = std::min<std::size_t>(c.listed, 4);
    const auto shown = tiles(*page);
    // The add tile takes the next free column: three cars and the add tile fill four, and with
    // four or five listed there are four car tiles and no room for it.
    ASSERT_EQ(shown.size(), c.listed < 4 ? shownCars + 1 : 4u);
    std::vector<double> xs;
    for (const auto& t : shown) xs.push_back(t->frame().minX());
    std::sort(xs.begin(), xs.end());
    // The first 76 points belong to the column of names. From there each tile starts 121 after the
    // one before, so the third is at 76 + 242 = 318.
    for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_EQ(xs[i], 76 + 121.0 * static_cast<double>(i));
    const bool addTile = std::any_of(shown.begin(), shown.end(),
                                     [](const auto& t) { return std::dynamic_pointer_cast<CarCompareAddView>(t) != nullptr; });
    EXPECT_EQ(addTile, c.listed < 4);
    // Every listed id is asked for, even past the fourth.
    const auto sent = portal().requestsTo(kGetCarParameterListPath);
    // Checked before back() is called, which is undefined on an empty list.
    ASSERT_FALSE(sent.empty());
    std::string joined;
    // The ids are joined with an underscore and no trailing one: three listed cars give
    // 30001_30002_30003.
    for (std::size_t i = 0; i < c.listed; ++i) joined += (i ? "_" : "") + catalogue[i];
    EXPECT_EQ(sent.back().param(kCompareCarIdParameter), joined);
    // For the empty list the expected value is an empty string, so it is checked separately that
    // the parameter was sent at all.
    EXPECT_TRUE(sent.back().hasParam(kCompareCarIdParameter));
    EXPECT_EQ(sent.back().params.size(), 1u);
    container->popChildViewController();
    runFor(ParentViewController::kPushDuration + 0.01);
  }
}

TEST_F(CarComparePageTest, TheSameListAgainIsShownFromTheStoredAnswerWithoutARequest) {
  list({"30001", "30005"});
  auto first = openPage();
  // The count after the first opening is the base: it must still be 1 after the second, which
  // shows that the stored answer was used.
  ASSERT_EQ(portal().requestsTo(kGetCarParameterListPath).size(), 1u);
  EXPECT_EQ(tiles(*first).size(), 3u);
  container->popChildViewController();
  runFor(ParentViewController::kPushDuration + 0.01);
  auto second = openPage();
  EXPECT_EQ(portal().requestsTo(kGetCarParameterListPath).size(), 1u);
  EXPECT_EQ(platform::countOf(second->dataSource_all()), 2u);
  // The count of models alone could come from models without content, so the first row's name is
  // read from the table on screen as well.
  EXPECT_EQ(name(*second, 0, 0), "厂商指导价");
}

// A table stored for the list that holds none of its models, or models
// without their groups, left 对比 blank at every launch: it is asked of the
// portal again, once, the rows fill, and the fresh table answers next time.
TEST_F(CarComparePageTest, AStoredTableOfNoneOfTheModelsOrWithoutTheirGroupsIsAskedForAgainOnce) {
  // Each case is a stored answer that parses but is of no use for the listed pair, so the page
  // cannot tell it from a good one without looking at the models inside.
  struct Damage {
    const char* what;
    const char* stored;
  };
  const Damage damages[] = {
      {"an empty list", R"({"parameters":[]})"},
      {"models without their groups", R"({"parameters":[{"mid":"30001","image":""},{"mid":"30005","image":""}]})"},
      {"other models' tables", R"({"parameters":[{"mid":"1","image":"","config":[]}]})"},
  };
  list({"30001", "30005"});
  // Has to be built from the same address and parameters as the page's own request, with the ids
  // in list order; under any other key the page would not find the damaged answer and the test
  // would prove nothing.
  const std::string key = Vorn5APIClient::cacheKey(PortalHosts::url(PortalHost::CarData, kGetCarParameterListPath),
                                                   requestParameters({{kCompareCarIdParameter, "30001_30005"}}), false);
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    // Also replaces the good table that the previous round left under this key.
    ASSERT_TRUE(Vorn5CacheClient::sharedClient().saveCache(platform::dataValue(std::string(damage.stored)), key));
    // Requests add up over the rounds, so each round counts from here.
    const std::size_t sent = portal().requestsTo(kGetCarParameterListPath).size();
    auto page = openPage();
    EXPECT_EQ(portal().requestsTo(kGetCarParameterListPath).size(), sent + 1);
    EXPECT_EQ(platform::countOf(page->dataSource_all()), 2u);
    EXPECT_EQ(name(*page, 0, 0), "厂商指导价");
    // Either no placeholder was ever made or it is hidden; both mean that the page recovered
    // without showing it.
    EXPECT_FALSE(page->errorRefreshView() && !page->errorRefreshView()->isHidden());
    container->popChildViewController();
    runFor(ParentViewController::kPushDuration + 0.01);
    // Opened once more with nothing changed: an equal count shows that the repeated request also
    // repaired the stored answer.
    auto again = openPage();
    EXPECT_EQ(portal().requestsTo(kGetCarParameterListPath).size(), sent + 1) << "the fresh table was stored";
    EXPECT_EQ(platform::countOf(again->dataSource_all()), 2u);
    container->popChildViewController();
    runFor(ParentViewController::kPushDuration + 0.01);
  }
}

// A portal that has no table for the models listed answers an empty list:
// the page asks once, shows the reload placeholder, stores nothing and asks
// again only when the reader taps it.
TEST_F(CarComparePageTest, AListThePortalHasNoTablesForShowsTheReloadPlaceholderAndAsksOnce) {
  list({"30001"});
  // A successful answer with an empty list, unlike a dropped request: the page has to judge it by
  // its content.
  answerWith(models({}));
  auto page = openPage();
  auto placeholder = page->errorRefreshView();
  ASSERT_TRUE(placeholder);
  EXPECT_FALSE(placeholder->isHidden());
  EXPECT_TRUE(page->contentView()->isHidden());
  // Half a minute with no touch would bring out a repeat on a timer, or a loop set off by the
  // empty answer.
  runFor(30);
  EXPECT_EQ(portal().requestsTo(kGetCarParameterListPath).size(), 1u);
  // Calls the page's handler directly with the placeholder and its button, which is what a tap
  // would pass on.
  page->refreshButtonClicked(*placeholder, *placeholder->refreshButton());
  settle();
  runFor(30);
  EXPECT_EQ(portal().requestsTo(kGetCarParameterListPath).size(), 2u);
  EXPECT_FALSE(placeholder->isHidden());
  const std::string key = Vorn5APIClient::cacheKey(PortalHosts::url(PortalHost::CarData, kGetCarParameterListPath),
                                                   requestParameters({{kCompareCarIdParameter, "30001"}}), false);
  // Storing the empty answer would make the next opening start from a table of no use.
  EXPECT_FALSE(Vorn5CacheClient::sharedClient().loadCacheWithKey(key));
}

TEST_F(CarComparePageTest, TheLegendHeadsEveryGroupButTheSixOfFigures) {
  list({"30001", "30005"});
  auto page = openPage();
  const auto& table = page->dataSource_all();
  const auto& groups = platform::valueFor(table[0], "config");
  // Six groups of figures and at least one other, or the half of the rule that wants a legend
  // would go untested.
  ASSERT_GE(platform::countOf(groups), 7u);
  for (std::size_t s = 0; s < platform::countOf(groups); ++s) {
    const std::string group = platform::plainTextOf(groups[s], "typename");
    SCOPED_TRACE(group);
    // The headers are asked of the page itself and not looked up in the table, so groups that lie
    // off screen are checked too.
    auto header = page->viewForHeaderInSection(*page->leftTableView(), static_cast<int>(s));
    bool legend = false;
    for (const auto& v : header->subviews()) {
      if (auto label = std::dynamic_pointer_cast<platform::Label>(v)) legend = legend || label->text() == kParameterLegend;
    }
    const bool figures = s < 6;  // the fixture lists the six figure groups first
    EXPECT_EQ(legend, !figures);
    // The same section has a header in the values table as well, but a blank one, so the legend
    // does not show twice.
    EXPECT_TRUE(page->viewForHeaderInSection(*page->tableview(), static_cast<int>(s))->subviews().empty());
  }
}

TEST_F(CarComparePageTest, IdenticalModelsLeaveNoDifferenceAndNoJumpList) {
  const Value same = model("1", {group("安全装备", {row("ABS", "●")})});
  list({"1", "2"});
  answerWith(models({same, same}));
  auto page = openPage();
  // Enabled before the toggle, so the disabled state below is known to come from the trimmed view
  // having no groups to jump to.
  EXPECT_TRUE(page->btn_configList()->isEnabled());
  tap(page->btn_hiden_same());
  auto label = page->noDifferenceLabel();
  ASSERT_TRUE(label);
  // The label sits in the table of names, not in the page's own view, so it must be taken out
  // again when rows return.
  EXPECT_EQ(label->superview(), page->leftTableView());
  EXPECT_EQ(label->tag(), kNoDifferenceTag);
  EXPECT_EQ(label->text(), kNoDifferenceText);
  EXPECT_FALSE(page->btn_configList()->isEnabled());
  // The tiles stay.
  EXPECT_EQ(tiles(*page).size(), 3u);
  tap(page->btn_show_all());
  // Checks both the page's pointer and the view tree, as clearing the one would not prove that the
  // label left the other.
  EXPECT_FALSE(page->noDifferenceLabel());
  EXPECT_FALSE(page->leftTableView()->viewWithTag(kNoDifferenceTag));
  EXPECT_TRUE(page->btn_configList()->isEnabled());
}

TEST_F(CarComparePageTest, MalformedAnswersShowEmptyCellsAndOnlyTheTilesOfEntriesThatCame) {
  const Value good = model("1", {group("基本参数", {row("价格", "10万"), row("级别", "紧凑型")}),
                                 group("安全装备", {row("ABS", "●")})});
  // The damaged models are copies, so the good one beside them stays whole and its column shows
  // what the row should hold.
  Value missingValue = good;
  // Takes the value out of group 0, row 1, the row that row01 is about, and leaves its name in
  // place.
  missingValue["config"][0]["result"][1].erase("value");
  Value missingMid = good;
  missingMid.erase("mid");
  struct Case {
    const char* what;
    Value table;
    // Tiles follow the entries in the answer, not the two listed ids: an entry without a mid still
    // gets one, and a single entry gives a single tile.
    std::size_t carTiles;
    // One text per visible box. An empty string is a column whose model lacks the value; a model
    // that did not come at all has no box, so that case lists one text only.
    std::vector<std::string> row01;  // the values of group 0, row 1
    std::vector<std::string> row10;  // of group 1, row 0
  };
  const Case cases[] = {
      {"fewer groups", models({good, model("2", {group("基本参数", {row("价格", "9万"), row("级别", "小型")})})}), 2,
       {"紧凑型", "小型"}, {"●", ""}},
      {"fewer rows", models({good, model("2", {group("基本参数", {row("价格", "9万")}), group("安全装备", {})})}), 2,
       {"紧凑型", ""}, {"●", ""}},
      {"a missing value", models({good, missingValue}), 2, {"紧凑型", ""}, {"●", "●"}},
      {"a missing mid", models({good, missingMid}), 2, {"紧凑型", "紧凑型"}, {"●", "●"}},
      {"fewer entries than ids", models({good}), 1, {"紧凑型"}, {"●"}},
      {"groups that are not lists", models({good, Value{{"mid", "2"}, {"config", "none"}}}), 2, {"紧凑型", ""}, {"●", ""}},
  };
  int listed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A list of its own each time: the same list again would be answered from
    // the store. The entries that name their model name the ones asked: an
    // answer of none of them is no answer of the list.
    const std::string ids[] = {std::to_string(++listed), std::to_string(++listed)};
    Value table = c.table;
    // Rewrites only a mid that is there; adding one would undo the very case in which it is
    // missing.
    for (std::size_t i = 0; i < table.size(); ++i)
      if (platform::hasKey(table[i], "mid")) table[i]["mid"] = ids[i];
    list({ids[0], ids[1]});
    answerWith(table);
    auto page = openPage();
    std::size_t cars = 0;
    // Only car tiles count here. Two cars are listed, so an add tile is among them too and has to
    // be left out.
    for (const auto& t : tiles(*page)) cars += std::dynamic_pointer_cast<CarCompareCarView>(t) ? 1 : 0;
    EXPECT_EQ(cars, c.carTiles);
    // The full view is read first, then the differences-only view is switched on. Trimming has to
    // line up rows and groups that one of the models may lack.
    for (bool all : {true, false}) {
      tap(all ? page->btn_show_all() : page->btn_hiden_same());
      if (!all) continue;  // the differences-only view must only survive
      auto cell = values(*page, 0, 1);
      ASSERT_TRUE(cell);
      std::vector<std::string> shown;
      for (const auto& box : cell->titleLabels()) {
        if (!box->isHidden()) shown.push_back(box->text());
      }
      EXPECT_EQ(shown, c.row01);
      shown.clear();
      for (const auto& box : values(*page, 1, 0)->titleLabels()) {
        if (!box->isHidden()) shown.push_back(box->text());
      }
      EXPECT_EQ(shown, c.row10);
    }
    tap(page->btn_show_all());
    container->popChildViewController();
    runFor(ParentViewController::kPushDuration + 0.01);
  }
}

TEST_F(CarComparePageTest, TheJumpListHasThreeToARowAndATapOutsideClosesItWithoutAJump) {
  std::vector<Value> groups;
  for (int i = 0; i < 7; ++i) {
    // Both models get these same groups, so nothing differs, and the full view with all seven
    // groups is what the jump list is built from.
    groups.push_back(group("组" + std::to_string(i), {row("项", std::to_string(i)), row("甲", "1"), row("乙", "2"),
                                                      row("丙", "3"), row("丁", "4"), row("戊", "5")}));
  }
  list({"1", "2"});
  answerWith(models({model("1", groups), model("2", groups)}));
  auto page = openPage();
  ASSERT_TRUE(page->btn_configList()->isEnabled());
  tap(page->btn_configList());
  auto jump = page->configListView();
  ASSERT_TRUE(jump);
  EXPECT_TRUE(page->btn_configList()->isSelected());
  // Seven groups at three to a row make rows of 3, 3 and 1, so the panel has three rows and its
  // last button, tag 6, stands alone in the third, 79 from the top.
  EXPECT_EQ(jump->contentView()->frame(), platform::Rect(0, 0, 320, 119));
  EXPECT_EQ(jump->contentView()->subviews().size(), 7u);
  // Buttons carry the index of their group as the tag, which is how the taps in this test pick a
  // group.
  auto last = jump->contentView()->viewWithTag(6);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->frame().minY(), 79);
  EXPECT_EQ(events().back(), kConfigListEvent);
  // The group of the row under the header strip is drawn selected.
  auto firstGroup = std::dynamic_pointer_cast<platform::Button>(jump->contentView()->subviews().front());
  ASSERT_TRUE(firstGroup);
  EXPECT_EQ(firstGroup->tag(), 0);
  EXPECT_TRUE(firstGroup->isSelected());

  // Below the panel: closed, nothing scrolled.
  const double before = page->leftTableView()->contentOffset().y;
  // The panel is 119 high, so a point at 400 is well clear of its buttons.
  platform::TestDriver::tapAt({160, 400});
  runFor(CarConfigListView::kDismissDuration + 0.01);
  EXPECT_FALSE(page->configListView());
  // The test still holds the jump list by its own pointer, so it can see that the view left the
  // tree and was not just forgotten by the page.
  EXPECT_FALSE(jump->superview());
  EXPECT_FALSE(page->btn_configList()->isSelected());
  EXPECT_EQ(page->leftTableView()->contentOffset().y, before);

  // A group: closed, and both tables show it at the top.
  tap(page->btn_configList());
  // The page dropped the first list when it closed, so the pointer has to be fetched again.
  jump = page->configListView();
  ASSERT_TRUE(jump);
  tap(jump->contentView()->viewWithTag(5));
  runFor(1);
  EXPECT_FALSE(page->configListView());
  // Row 0 of the group is the first row under the header strip, in both tables.
  const double offset = page->leftTableView()->contentOffset().y;
  EXPECT_EQ(page->tableview()->contentOffset().y, offset);
  // Offset plus strip height is where the strip ends in the table's own coordinates. One point
  // further down lies the first row a reader can see, and that must be row 0 of the tapped group.
  const double stripBottom = offset + page->titleView()->frame().height();
  const auto shown = page->leftTableView()->indexPathForRowAtPoint({10, stripBottom + 1});
  ASSERT_TRUE(shown);
  EXPECT_EQ(*shown, platform::IndexPath::forRow(0, 5));
}

TEST_F(CarComparePageTest, AFailedLoadShowsTheReloadPlaceholderUnderTheTopBarAndATapLoadsAgain) {
  list({"30001"});
  // Has to come before the page opens, because the first load starts with the push.
  drop(kGetCarParameterListPath);
  auto page = openPage();
  auto placeholder = page->errorRefreshView();
  ASSERT_TRUE(placeholder);
  EXPECT_FALSE(placeholder->isHidden());
  EXPECT_TRUE(page->contentView()->isHidden());
  // No table arrived, so there are no groups to jump to, and the two arrows for moving the columns
  // are out of view as well.
  EXPECT_FALSE(page->btn_configList()->isEnabled());
  EXPECT_TRUE(page->btn_left_move()->isHidden());
  EXPECT_TRUE(page->btn_right_move()->isHidden());
  // Lets the portal answer as usual again; without it the second load would be dropped like the
  // first.
  portal().clearOverrides();
  page->refreshButtonClicked(*placeholder, *placeholder->refreshButton());
  settle();
  // The same placeholder object as before: the page hides it after a good load and brings the
  // content back.
  EXPECT_TRUE(placeholder->isHidden());
  EXPECT_FALSE(page->contentView()->isHidden());
  EXPECT_EQ(platform::countOf(page->dataSource_all()), 1u);
}

TEST_F(CarComparePageTest, ThePageTurnsOffSwipeBackWhileShownAndTheHeaderStripShrinksAsTheTablesScroll) {
  list({"30001", "30005"});
  // Opened by hand, as openPage would wait until the landscape notice is gone, and here the notice
  // itself is watched.
  auto page = std::make_shared<CarCompareViewController>();
  container->pushChildViewController(page);
  ASSERT_TRUE(page->hud());
  EXPECT_EQ(page->hud()->mode(), platform::ProgressHudMode::CustomView);
  EXPECT_EQ(notices_, std::vector<std::string>{kLandscapeNoticeText});
  // Just before its time is up the notice must still be there; the next wait covers the last 0.1 s
  // and the fade.
  runFor(kLandscapeNoticeSeconds - 0.1);
  EXPECT_TRUE(page->hud());
  runFor(0.1 + platform::ProgressHud::kFadeDuration + 0.01);
  EXPECT_FALSE(page->hud());
  // Scrolling means nothing without rows, so the steps below wait until both models are in.
  ASSERT_TRUE(runUntil([&] { return platform::countOf(page->dataSource_all()) == 2; }));
  EXPECT_TRUE(delegate().shouldAutorate());
  EXPECT_EQ(delegate().currentOrientation(), 1);
  EXPECT_EQ(page->titleView()->frame().height(), kCompareHeaderHeight);
  struct Step {
    double offset;
    double strip;
  };
  // The strip's height is 61 minus the offset, but at least 93: -60 gives 121, -32 gives exactly
  // 93, and 400 stays at 93. The last step returns to -93 to show that the strip grows back to
  // 154.
  for (const Step& step : {Step{-93, 154}, Step{-60, 121}, Step{-32, 93}, Step{400, 93}, Step{-93, 154}}) {
    // Moves only the table of names; the strip has to follow from that one alone.
    page->leftTableView()->setContentOffset({0, step.offset});
    EXPECT_EQ(page->titleView()->frame().height(), step.strip) << step.offset;
  }
  // The names and the toggles stay put as the columns move sideways.
  page->contentView()->setContentOffset({121, 0});
  // The names live inside the sideways-scrolling content, so to stay put on screen their frame
  // moves by the same 121 as the content, one column's width.
  EXPECT_EQ(page->leftTableView()->frame().minX(), 121);
  // With a column now out of sight on the left, the arrow for going back to it appears.
  EXPECT_FALSE(page->btn_left_move()->isHidden());
  tap(page->btn_back());
  runFor(ParentViewController::kPushDuration + 0.01);
  EXPECT_NE(top(), page);
  // Turning with the device is allowed only while the page is up; leaving it on would let the
  // screen underneath turn too.
  EXPECT_FALSE(delegate().shouldAutorate());
}

}  // namespace
}  // namespace vorn
