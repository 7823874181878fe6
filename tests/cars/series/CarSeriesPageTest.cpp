/*
 * Checks the models tab of the car series page, its row cell and its link to the compare list
 * against made-up portal answers. A page test usually builds a JSON body with seriesAnswer and
 * hands it to open, which installs it on the series route and pushes a real page; the test then
 * reads frames, texts and visibility from that page's views. The bare cell tests skip portal and
 * page and feed setModel directly. Loops that open several pages pop each one before the next,
 * because some look-ups search by text without naming a page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cars/compare/CompareButton.h"
#include "cars/series/CarCompareManager.h"
#include "cars/series/CarSeriesCell.h"
#include "cars/series/CarSeriesHeader.h"
#include "cars/series/CarSeriesViewController.h"
#include "core/AppDelegate.h"
#include "core/NavigationFixture.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/SystemNotice.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"
#include "support/JsonBodyProbe.h"

namespace vorn {
namespace {

using platform::Rect;
using vorn::portal::RouteOverride;

// A series answer: `colors` colour entries, sub-series of the given sizes.
std::string seriesAnswer(int colors, const std::vector<int>& groups, const std::string& price = "12.98-16.98万",
                         const std::string& imageNum = "12") {
  // The head fields mix JSON types: price and imageNum go out as strings, SubSeriesId and clubid
  // as numbers. Price and picture count are parameters because the page's buttons and its picture
  // badge depend on them.
  platform::Value answer{{"bname", "大众"}, {"level_name", "紧凑型车"}, {"price", price}, {"imageNum", imageNum},
                         {"imageBigUrl", "http://127.0.0.1:9/big.jpg"}, {"SubSeriesId", 42}, {"clubid", 7}};
  platform::Value colorList = platform::array();
  // Entry i is the colour (10 * i, 20, 30), with green sent as text and the other two as numbers,
  // so the page has to read both forms. The first entry is therefore 0, 20, 30, the value the dot
  // test expects under tag 301.
  for (int i = 0; i < colors; ++i)
    colorList.push_back({{"imageColorUrl", "http://127.0.0.1:9/c" + std::to_string(i) + ".jpg"},
                         {"red", 10 * i}, {"green", "20"}, {"blue", 30}});
  answer["imageColor"] = colorList;
  platform::Value subSeries = platform::array();
  // Model ids run on across the groups, so no two models share one: groups {2, 3} give 100 and
  // 101, then 102, 103 and 104. The name carries the id, which lets a test tell which row it acted
  // on.
  int id = 100;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    platform::Value cars = platform::array();
    for (int m = 0; m < groups[g]; ++m, ++id)
      cars.push_back({{"id", id}, {"name", "车型" + std::to_string(id)}, {"guidePrice", "12.98万"},
                      {"imgUrl", "http://127.0.0.1:9/m.jpg"}, {"engine", "1.4T"}, {"transmission", "7挡双离合"}});
    subSeries.push_back({{"seriesName", "组" + std::to_string(g)}, {"carNum", groups[g]}, {"cars", cars}});
  }
  answer["subSeries"] = subSeries;
  answer["subSeriesNum"] = static_cast<int>(groups.size());
  return platform::toJson(answer);
}

// Fixture for the page tests: it turns HUD notices into a list of titles, swaps the series answer
// at will and opens a page on it. The notice listener captures the fixture itself, so it must not
// outlive the test that set it.
class CarSeriesPageTest : public test::NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    platform::resetSystemNotices();
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) {
      if (notice.kind == platform::kNoticeKindHud) notices.push_back(notice.title);
    });
  }
  void TearDown() override {
    platform::resetSystemNotices();
    NavigationTest::TearDown();
  }
  // May be called again while a page is open: the next request then gets the new body, which the
  // reload and fewer-colours tests rely on.
  void answerWith(const std::string& body) { portal().overrideRoute(kGetSeriesInfoPath, RouteOverride{200, body}); }
  // Opens the page as its openers do and waits for the series answer.
  std::shared_ptr<CarSeriesViewController> open(const std::string& body) {
    answerWith(body);
    auto page = CarSeriesViewController::initWithSeriesId({"1742", "朗逸"});
    page->setSeriesID("1742");
    page->setSeriesName("朗逸");
    pushAndSettle(home, page);
    // Either outcome ends the wait, since a body the page cannot use leaves the table hidden and
    // shows the reload button instead. This is an EXPECT because gtest's fatal ASSERT cannot be
    // used in a function that returns a value, so a page comes back even after a timeout.
    EXPECT_TRUE(runUntil([&] { return !page->tableview()->isHidden() || !page->refresh_btn()->isHidden(); }));
    return page;
  }
  // Looks only at the direct children of the header and gives null when no child has the tag.
  // Colour n, counted from 1, has its tappable button at 200 + n and its painted dot at 300 + n.
  static std::shared_ptr<platform::View> inHeader(const CarSeriesViewController& page, int tag) {
    for (const auto& view : page.headView()->subviews())
      if (view->tag() == tag) return view;
    return nullptr;
  }
  // Keeps the store's own order, so back() is the entry the store lists last.
  static std::vector<std::string> listedNames() {
    std::vector<std::string> names;
    for (const auto& car : CarCompareManager::defaultManager().allCarItems()) names.push_back(car.name);
    return names;
  }

  // Titles of HUD notices only, in the order they were raised; notices of other kinds are filtered
  // out by the listener.
  std::vector<std::string> notices;
};

TEST_F(CarSeriesPageTest, TheColourDotsDecideWhereTheButtonsAndTheTableStart) {
  // Each started row of dots pushes everything below it down by 31 points, and a row holds eight.
  // No colours give a header of 280, eight give 280 + 31 = 311, and the ninth opens a second row
  // for 280 + 62 = 342. The buttons move by the same steps, from 196 to 227 to 258.
  struct Case {
    int colors;
    double header, buttons;
  } cases[] = {{0, 280, 196}, {8, 311, 227}, {9, 342, 258}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colors);
    auto page = open(seriesAnswer(c.colors, {2}));
    EXPECT_EQ(page->headView()->frame().height(), c.header) << "down to the end of the 全部车型 bar";
    EXPECT_EQ(page->tableview()->tableHeaderView(), page->headView());
    // The short and the wide button share one top edge, because only one of the two layouts is on
    // screen at a time. Both must follow the dots even while hidden.
    EXPECT_EQ(page->btn_smsShortBtn()->frame(), (Rect{15, c.buttons, 140, 37}));
    EXPECT_EQ(page->btn_smsBtn()->frame(), (Rect{23, c.buttons, 273, 36}));
    EXPECT_EQ(page->img_colorBtnBG()->isHidden(), c.colors == 0);
    // The ring marks the chosen colour, and the first is chosen when the page fills, so with any
    // colours at all it starts around dot 1. Its frame means nothing when there are none.
    if (c.colors > 0) {
      EXPECT_EQ(page->img_colorBtnBG()->frame(), (Rect{18.5, 186.5, 30, 30}));
    }
    // The ninth dot is centred at x = 23 + 10.5 = 33.5, the same as the ring around dot 1 (18.5 +
    // 15), and at y = 232.5, which is 31 below the ring's 201.5. That makes it the first dot of
    // the second row.
    if (c.colors == 9) {
      ASSERT_TRUE(inHeader(*page, 309));
      EXPECT_EQ(inHeader(*page, 309)->frame(), (Rect{23, 222, 21, 21}));
      EXPECT_EQ(inHeader(*page, 301)->backgroundColor(), platform::Color::rgb255(0, 20, 30));
    }
    home->popChildViewController();
    runFor(0.5);
  }
}

// Four and five are the two sides of the limit, so a comparison that is off by one fails here. The
// count arrives as text and has to be compared as a number.
TEST_F(CarSeriesPageTest, ThePictureCountShowsAboveFourPictures) {
  for (const char* count : {"4", "5"}) {
    SCOPED_TRACE(count);
    auto page = open(seriesAnswer(0, {1}, "9.9万", count));
    // Wrapped in a string because comparing two char pointers with == would compare addresses, not
    // the characters.
    const bool shown = std::string(count) == "5";
    EXPECT_EQ(page->lab_picNums()->isHidden(), !shown);
    if (shown) {
      EXPECT_EQ(page->lab_picNums()->text(), "5张");
      EXPECT_EQ(page->img_picNumsBG()->frame().maxX(), 320);
    }
    home->popChildViewController();
    runFor(0.5);
  }
}

// The two layouts exclude each other: the price text alone switches between the wide notification
// button with its prompt and the pair of short buttons. The rest of the answer is the same in both
// rounds.
TEST_F(CarSeriesPageTest, ASeriesNotOnSaleOffersTheNotificationInsteadOfTheTwoButtons) {
  for (const char* price : {"未上市", "12.98-16.98万"}) {
    SCOPED_TRACE(price);
    auto page = open(seriesAnswer(1, {1}, price));
    const bool notOnSale = std::string(price) == kNotOnSalePrice;
    // This look-up names no page, so a prompt left over from an earlier round would be found too.
    // The pop at the end of each round keeps the second one honest.
    EXPECT_EQ(platform::TestDriver::findByText(kNotOnSalePrompt) != nullptr, notOnSale);
    EXPECT_EQ(page->btn_smsBtn()->isHidden(), !notOnSale);
    EXPECT_EQ(page->btn_smsShortBtn()->isHidden(), notOnSale);
    EXPECT_EQ(page->btn_detailShortBtn()->isHidden(), notOnSale);
    home->popChildViewController();
    runFor(0.5);
  }
}

// The not-on-sale notice lies clear of the model rows and their section
// headers, inside the content the table scrolls through.
TEST_F(CarSeriesPageTest, TheNotOnSaleNoticeLiesClearOfTheModelRows) {
  // No group, one row, and two groups of different size. With no group the loops below check
  // nothing, and only the limits against the header and the content size count.
  for (const auto& groups : {std::vector<int>{}, std::vector<int>{1}, std::vector<int>{2, 3}}) {
    SCOPED_TRACE(groups.size());
    auto page = open(seriesAnswer(0, groups, kNotOnSalePrice));
    auto notice = page->promptlbl();
    ASSERT_FALSE(notice->isHidden());
    const Rect frame = notice->frame();
    // Being a child of the table puts the notice in the same coordinates as the row and header
    // rectangles, without which the comparisons below would be meaningless.
    EXPECT_EQ(notice->superview(), page->tableview());
    EXPECT_GE(frame.minY(), page->headView()->frame().maxY());
    // A notice below the end of the content could never be scrolled into sight, so the content has
    // to reach at least to its lower edge.
    EXPECT_LE(frame.maxY(), page->tableview()->contentSize().height);
    for (int section = 0; section < page->tableview()->numberOfSections(); ++section) {
      EXPECT_FALSE(frame.intersects(page->tableview()->rectForHeaderInSection(section))) << section;
      for (int row = 0; row < page->tableview()->numberOfRowsInSection(section); ++row)
        EXPECT_FALSE(frame.intersects(page->tableview()->rectForRowAtIndexPath({section, row}))) << section << row;
    }
    // Scrolled to, it is in sight.
    page->tableview()->scrollRectToVisible(frame, false);
    EXPECT_TRUE(platform::TestDriver::isVisible(*notice));
    home->popChildViewController();
    runFor(0.5);
  }
}

// The same groups with nine colours and with none differ by 817 - 755 = 62, the two rows of dots
// at 31 each. What is left after the header is equal: 817 - 342 = 755 - 280 = 475.
TEST_F(CarSeriesPageTest, TheModelsContentHeightAndARowsOffsetFollowTheAnswer) {
  auto page = open(seriesAnswer(9, {3, 4}));
  EXPECT_EQ(page->getTableViewHeight(), 817);
  EXPECT_EQ(page->tableview()->contentSize().height, 817);
  page = open(seriesAnswer(0, {3, 4}));
  EXPECT_EQ(page->getTableViewHeight(), 755);
  page = open(seriesAnswer(0, {3, 4, 2}));
  // The offset of a row is asked for while the table is scrolled 100 points down, not from its
  // resting place.
  page->tableview()->setContentOffset({0, 100});
  EXPECT_EQ(page->getOffset(1, 2), 408);
}

TEST_F(CarSeriesPageTest, AnswersThatCannotFillThePageOfferAReload) {
  // One body is no JSON at all, the other is valid JSON but a list where the page needs a
  // dictionary. Both have to end in the same state.
  for (const char* body : {"<html>busy</html>", "[1,2]"}) {
    SCOPED_TRACE(body);
    auto page = open(body);
    EXPECT_FALSE(page->refresh_btn()->isHidden());
    EXPECT_TRUE(page->tableview()->isHidden());
    // The good answer must be in place before the tap, as the tap sends the new request. The same
    // page then has to recover, without being opened again.
    answerWith(seriesAnswer(1, {2}));
    platform::TestDriver::tap(page->refresh_btn());
    ASSERT_TRUE(runUntil([&] { return !page->tableview()->isHidden(); }));
    EXPECT_TRUE(page->refresh_btn()->isHidden());
    home->popChildViewController();
    runFor(0.5);
  }
}

// A series answer with a megabyte the page never reads: the page holds the
// tree the client made, and when the network fails it shows the stored one.
TEST_F(CarSeriesPageTest, ALargeSeriesAnswerIsHeldAsTheClientMadeItAndServedFromTheStoreOnAFailure) {
  std::string padded = seriesAnswer(3, {2, 3});
  std::string filler;
  // Adds small entries until the filler passes 1 << 20 = 1048576 bytes. Every entry but the first
  // starts with a comma, which keeps the list valid JSON.
  for (int i = 0; filler.size() < (1u << 20); ++i)
    filler += (i ? R"(,{"id":")" : R"({"id":")") + std::to_string(i) + R"(","note":"口碑长测：油耗与保养记录"})";
  // Inserted just before the last character, the closing brace, so the extra key lands inside the
  // answer's own dictionary.
  padded.insert(padded.size() - 1, R"(,"more":[)" + filler + "]");
  auto probe = std::make_shared<test::JsonBodyProbe>();
  // Has to be set before the page opens, or the series request would be made with the ordinary
  // kind and the probe would see nothing.
  Vorn5APIClient::sharedClient().setDefaultOperationKind(test::probedJsonBodyKind(probe));
  auto page = open(padded);
  const platform::Value* tree = nullptr;
  // The body size picks out the series answer, as the probe may also have seen other, smaller
  // answers that went through the same client.
  for (const auto& reading : probe->readings())
    if (reading.bodyBytes == padded.size()) tree = reading.tree;
  ASSERT_TRUE(tree);
  // Compares addresses: an equal tree at another address would mean the megabyte had been copied.
  EXPECT_EQ(&page->carInfoDic(), tree) << "the tree the client made, not a copy";
  EXPECT_FALSE(page->tableview()->isHidden());
  EXPECT_EQ(page->lab_brandName()->text(), "大众");
  const double height = page->getTableViewHeight();
  home->popChildViewController();
  runFor(0.5);

  RouteOverride dropped;
  dropped.closeConnection = true;
  portal().overrideRoute(kGetSeriesInfoPath, dropped);
  // The page is built by hand here because open would install a fresh 200 answer and so undo the
  // dropped connection.
  auto stored = CarSeriesViewController::initWithSeriesId({"1742", "朗逸"});
  stored->setSeriesID("1742");
  stored->setSeriesName("朗逸");
  pushAndSettle(home, stored);
  ASSERT_TRUE(runUntil([&] { return !stored->tableview()->isHidden() || !stored->refresh_btn()->isHidden(); }));
  EXPECT_FALSE(stored->tableview()->isHidden()) << "the stored answer fills the page";
  EXPECT_EQ(stored->lab_brandName()->text(), "大众");
  // The height depends on the number of colours, groups and rows, so an equal figure shows that
  // the whole stored answer was used and not just the brand name.
  EXPECT_EQ(stored->getTableViewHeight(), height);
}

TEST_F(CarSeriesPageTest, AnAnswerArrivingAfterATabChangeIsDropped) {
  answerWith(seriesAnswer(2, {2}));
  auto page = CarSeriesViewController::initWithSeriesId({"1742", "朗逸"});
  // The dealers tab, chosen while the series answer is on its way.
  std::shared_ptr<platform::View> dealers;
  for (const auto& view : page->view()->subviews())
    if (view->tag() == kDealersTabTag && dynamic_cast<platform::Button*>(view.get())) dealers = view;
  // The loop also demands a Button, which is what makes the static_cast to Control on the next
  // line valid.
  ASSERT_TRUE(dealers);
  page->typeBtnClick(static_cast<platform::Control&>(*dealers));
  EXPECT_EQ(page->displayInfoType(), kDealersTab);
  pushAndSettle(home, page);
  // Waits until the portal has received the request, then gives the answer a second to arrive.
  // Without that wait the checks could pass merely because nothing had come back yet.
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kGetSeriesInfoPath).size() == 1; }));
  runFor(1);
  EXPECT_TRUE(page->carInfoDic().is_null());
  EXPECT_EQ(page->img_btnTypeTip()->frame(), (Rect{172, 88, 56, 2}));
  EXPECT_EQ(page->tableview()->numberOfSections(), 1);
}

TEST_F(CarSeriesPageTest, AFillWithFewerColoursTakesTheOldDotsAway) {
  auto page = open(seriesAnswer(9, {1}));
  answerWith(seriesAnswer(2, {1}));
  // Fetches again into the page already on screen, so the dots of the first answer are still in
  // the header when the second is applied.
  page->getSeriesData();
  ASSERT_TRUE(runUntil([&] { return page->carColorArray().size() == 2; }));
  runUntilIdle();
  EXPECT_FALSE(inHeader(*page, 203));
  EXPECT_FALSE(inHeader(*page, 309));
  // A tap that still reaches a dot of the earlier answer finds no colour.
  auto stale = platform::Button::create({});
  // Tag 208 stands for the eighth colour, while the array now holds two. The handler has to check
  // the range before it indexes, and leave the ring where it is.
  stale->setTag(208);
  const Rect ring = page->img_colorBtnBG()->frame();
  page->doClickCarColorBtn(*stale);
  EXPECT_EQ(page->img_colorBtnBG()->frame(), ring);
  platform::TestDriver::tap(inHeader(*page, 202));
  // Dots are 36 points apart, so the ring moves from 18.5 to 18.5 + 36 = 54.5 for the second one.
  EXPECT_EQ(page->img_colorBtnBG()->frame(), (Rect{54.5, 186.5, 30, 30}));
}

TEST_F(CarSeriesPageTest, RowsShowThePriceInTenThousandsOrAsItIs) {
  // The unit is cut from a price such as 12.98万 and shown by a label of its own, so the text
  // becomes 12.98. Prices without a figure stay whole, and both the unit and the guide price
  // caption are hidden.
  struct Case {
    std::string price, shown;
    bool wan;
    double priceX;
  } cases[] = {{"12.98万", "12.98", true, 220}, {"暂无报价", "暂无报价", false, 235}, {"面议", "面议", false, 220}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    auto cell = CarSeriesCell::initWithStyle(platform::TableViewCellStyle::Default, kSeriesCellIdentifier);
    cell->setModel({{"carId", "1"}, {"seriesId", "2"}, {"carName", "x"}, {"carPrice", c.price}, {"engine", "1.4T"},
                    {"transmission", "7挡双离合"}});
    EXPECT_EQ(cell->priceLbl()->text(), c.shown);
    EXPECT_EQ(cell->priceLbl()->frame(), (Rect{c.priceX, 35, 70, 15}));
    EXPECT_EQ(cell->lab_Wan()->isHidden(), !c.wan);
    EXPECT_EQ(cell->lab_ZhiDaojia()->isHidden(), !c.wan);
    const double w = platform::TextMetrics::sizeOfText(c.shown, platform::Font::systemFont(14), {70, 5000},
                                          platform::LineBreakMode::WordWrap)
                         .width;
    // The caption sits to the left of the price by the measured width of its text, so a longer
    // price pushes it further left. The frame is set even in the rows where the caption is hidden.
    EXPECT_EQ(cell->lab_ZhiDaojia()->frame(), (Rect{235 - w, 35, 60, 15}));
  }
}

// The detail line (engine, then transmission) ends before the first character
// of the price line, whatever the price reads.
TEST_F(CarSeriesPageTest, TheDetailLineNeverRunsIntoTheGuidePrice) {
  struct Case {
    const char* engine;
    const char* transmission;
    const char* price;
  } cases[] = {{"1.5L 113马力 L4", "6挡手自一体", "12.99万"},
               {"1.5L 113马力 L4", "6挡手自一体", "暂无报价"},
               {"2.0T 涡轮增压 252马力 L4", "8挡手自一体", "128.99万"},
               {"1.4T", "7挡双离合", "面议"},
               {"1.4T", "7挡双离合", ""}};
  const auto width = [](const std::string& text) {
    return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(14)).width;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.engine) + " " + c.price);
    auto cell = CarSeriesCell::initWithStyle(platform::TableViewCellStyle::Default, kSeriesCellIdentifier);
    cell->setModel({{"carId", "1"}, {"seriesId", "2815"}, {"carName", "朗逸 2017款 1.5L 自动舒适版"}, {"carPrice", c.price},
                    {"engine", c.engine}, {"transmission", c.transmission}});
    const auto& guide = *cell->lab_ZhiDaojia();
    const auto& price = *cell->priceLbl();
    // Finds where the price line's first character is drawn, taking both labels as right-aligned:
    // right edge minus text width. With the caption shown the line starts there, otherwise at the
    // price itself. An empty price takes no room, so the line starts at the label's right edge.
    const double priceStart = !guide.isHidden() ? guide.frame().maxX() - width(guide.text())
                              : price.text().empty() ? price.frame().maxX()
                                                     : price.frame().maxX() - width(price.text());
    const Rect engine = cell->lab_Engine()->frame();
    const Rect transmission = cell->lab_ShoudongorZidong()->frame();
    EXPECT_LT(engine.maxX(), priceStart);
    EXPECT_LT(transmission.maxX(), priceStart);
    // An engine text too long for its label is cut at the frame, and a short one ends before it,
    // so the smaller of the two widths is where the visible text stops.
    EXPECT_LE(engine.minX() + std::min(engine.width(), width(c.engine)), transmission.minX());
    if (std::string(c.engine) == "1.4T") {
      // Where there is room the whole line shows, the transmission 5 points after the engine.
      EXPECT_EQ(transmission.minX(), 65 + width(c.engine) + 5);
      EXPECT_GE(transmission.width(), width(c.transmission));
    }
  }
}

TEST_F(CarSeriesPageTest, AddingTheFourthModelFliesItIntoTheCompareButtonAndAFifthIsRefused) {
  // The compare list belongs to a shared manager, not to the page, so three entries can be put in
  // before the page exists. The first tap then fills the fourth and last place.
  auto& store = CarCompareManager::defaultManager();
  for (const char* id : {"1", "2", "3"}) store.addCompareCar({id, "已有" + std::string(id), "9", ""});
  auto page = open(seriesAnswer(0, {2}));
  auto cell = std::dynamic_pointer_cast<CarSeriesCell>(page->tableview()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(cell->comBtn()->isEnabled());
  platform::TestDriver::tap(cell->comBtn());
  ASSERT_EQ(listedNames().size(), 4u);
  // The stored name is the group's name, a space and the model's name. Row 0 of group 0 is the
  // model with id 100.
  EXPECT_EQ(listedNames().back(), "组0 车型100");
  auto badge = std::dynamic_pointer_cast<CompareButton>(page->btn_Compare());
  ASSERT_TRUE(badge);
  EXPECT_EQ(badge->compareNumLbl()->text(), "4");
  // The flying picture is in the view tree at 0.11 seconds and has to be gone by 0.51, so it must
  // remove itself once it has landed.
  runFor(0.11);
  EXPECT_TRUE(page->floating_imageview()->superview());
  runFor(0.4);
  EXPECT_FALSE(page->floating_imageview()->superview());

  auto other = std::dynamic_pointer_cast<CarSeriesCell>(page->tableview()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(other);
  platform::TestDriver::tap(other->comBtn());
  EXPECT_EQ(notices, std::vector<std::string>{"您最多只能添加4款对比车型"});
  // A refused model must stay available: its button may only be disabled when the store has really
  // taken it.
  EXPECT_TRUE(other->comBtn()->isEnabled());
  EXPECT_EQ(store.allCarItems().size(), 4u);
  // The model just added stays marked as listed.
  auto first = std::dynamic_pointer_cast<CarSeriesCell>(page->tableview()->cellForRowAtIndexPath({0, 0}));
  EXPECT_FALSE(first->comBtn()->isEnabled());
}

TEST_F(CarSeriesPageTest, AThemeSwitchRepaintsRowsHeadersAndTheAllModelsCaption) {
  auto page = open(seriesAnswer(0, {2}));
  // The cell, header and caption are held across the switch, so the new colours have to reach the
  // existing views. Views merely built afresh would not satisfy these checks.
  auto cell = std::dynamic_pointer_cast<CarSeriesCell>(page->tableview()->cellForRowAtIndexPath({0, 0}));
  auto header = platform::TestDriver::findByClass("CarSeriesHeader");
  ASSERT_TRUE(cell && header);
  auto allModels = std::static_pointer_cast<platform::Label>(platform::TestDriver::findByText("全部车型"));
  ASSERT_TRUE(allModels);
  AppDelegate::switchThemeMode(kThemeModeBlack);
  EXPECT_EQ(cell->titleLbl()->textColor(), platform::Color::rgb255(165, 175, 187));
  EXPECT_EQ(allModels->textColor(), platform::Color::rgb255(209, 216, 220)) << "readable over the dark header";
  EXPECT_EQ(std::static_pointer_cast<CarSeriesHeader>(header)->seriesBg()->backgroundColor(),
            platform::Color::rgb255(55, 57, 62));
  // Also puts the application-wide theme back for whatever runs next. After the switch to black
  // there are only EXPECTs, which do not return early, so this line is reached even when a colour
  // is wrong.
  AppDelegate::switchThemeMode(kThemeModeNormal);
  EXPECT_EQ(cell->titleLbl()->textColor(), platform::Color::rgb255(69, 69, 69));
  EXPECT_EQ(allModels->textColor(), platform::Color::black());
}

TEST_F(CarSeriesPageTest, TheBackButtonAsksTheSearchToReload) {
  int reloads = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, kSearchReloadDataNotification,
                                                            [&](const platform::Notification&) { ++reloads; });
  auto page = open(seriesAnswer(0, {1}));
  page->doBack();
  runFor(0.5);
  // Exactly one: leaving the page must neither forget the notification nor send it twice.
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(home->childViewControllers().size(), 1u);
}

}  // namespace
}  // namespace vorn
