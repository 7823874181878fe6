// The series page's dealers, news and delivery-thread tabs and its sharing,
// driven as a finger would against the demo portal.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cars/series/CarSeriesNewsCell.h"
#include "cars/series/CarSeriesNewsView.h"
#include "cars/series/CarSeriesViewController.h"
#include "cars/series/ForumPostListCell.h"
#include "core/AppDelegate.h"
#include "core/NavigationFixture.h"
#include "core/PhoneData.h"
#include "core/ShareKeys.h"
#include "dealers/CarPovinceInfoDelCell.h"
#include "dealers/CarSeriesDealerCell.h"
#include "dealers/CityChangViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemNotice.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextMetrics.h"
#include "portal/CarAnswers.h"
#include "portal/ForumAnswers.h"
#include "support/PortalClient.h"

namespace vorn {
namespace {

using platform::Value;
using vorn::portal::RouteOverride;

// A null argument leaves its key out altogether, so a test can have a dealer without coordinates
// or price. Coordinates are passed on as given, as text or as numbers, since the page has to read
// both.
Value dealerAt(const std::string& name, const Value& longitude, const Value& latitude, const Value& price) {
  Value dealer{{"name", name}, {"address", "路"}, {"id", "1"}, {"telephone", "010"}, {"type", "1"}};
  if (!longitude.is_null()) dealer["longitude"] = longitude;
  if (!latitude.is_null()) dealer["latitude"] = latitude;
  if (!price.is_null()) dealer["priceByDealer"] = price;
  return dealer;
}

// A currentCity of "1" marks an answer for the city that was asked for. With "0" the page treats
// the dealers as those of another city and puts a tip row above them.
std::string dealersAnswer(const std::vector<Value>& dealers, const std::string& currentCity = "1") {
  Value list = platform::array();
  for (const auto& dealer : dealers) list.push_back(dealer);
  return platform::toJson(Value{{"currentCity", currentCity}, {"dealers", list}});
}

// Fixture for the tabs: it fixes the selected city to 475 北京, records system notices of every
// kind, and offers short cuts for taps, located cities and location answers. Pages get the demo
// portal's own answers unless a test overrides a route.
class CarSeriesTabsTest : public test::NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    platform::resetSystemNotices();
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) { notices.push_back(notice); });
    CityChangViewController::setCityId("475", "北京");
  }
  void TearDown() override {
    platform::resetSystemNotices();
    NavigationTest::TearDown();
  }

  // Waits for the table only, so it suits pages whose series answer can be used. A test that wants
  // a bad answer has to push its page itself, as the sharing test does at its end.
  std::shared_ptr<CarSeriesViewController> open(const std::string& seriesId = "1742") {
    auto page = CarSeriesViewController::initWithSeriesId({seriesId, "朗逸"});
    page->setSeriesID(seriesId);
    page->setSeriesName("朗逸");
    pushAndSettle(home, page);
    EXPECT_TRUE(runUntil([&] { return !page->tableview()->isHidden(); }));
    return page;
  }
  // The type check skips any view that carries the same tag without being a button. If no button
  // matches, nothing is tapped and nothing fails here; the caller's next wait has to notice.
  static void tapTab(CarSeriesViewController& page, int tag) {
    for (const auto& view : page.view()->subviews())
      if (view->tag() == tag && dynamic_cast<platform::Button*>(view.get())) platform::TestDriver::tap(view);
  }
  void openDealers(CarSeriesViewController& page) {
    tapTab(page, kDealersTabTag);
    // Accepts the reload button too, because some tests feed answers that cannot be listed. A
    // fatal failure here leaves only this helper, and the test that called it goes on.
    ASSERT_TRUE(runUntil([&] { return !page.tableview()->isHidden() || !page.refresh_btn()->isHidden(); }));
  }
  // Reads one key from the dealers in the order the page holds them at the moment, so it shows
  // both the sorting and the values the page worked out itself, such as distance.
  static std::vector<std::string> listed(const CarSeriesViewController& page, const char* key) {
    std::vector<std::string> texts;
    for (const auto& item : page.DealerTempInfoArray()) texts.push_back(platform::plainTextOf(item, key));
    return texts;
  }
  // What the location service tells everyone after a look-up.
  static void locationAnswers(const Value* record) {
    // A null record posts the notification without a payload, which is how a failed look-up
    // reaches the page.
    if (record) {
      platform::NotificationCenter::defaultCenter().post(kGetLocationInfo, *record);
    } else {
      platform::NotificationCenter::defaultCenter().post(kGetLocationInfo);
    }
  }
  // Sets where the phone is, which is separate from the city the user has selected
  // (CityChangViewController::setCityId). Many of the tests turn on whether the two agree.
  static void locatedIn(const std::string& id, const std::string& name) {
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setString(kCurrentCityIDKey, id);
    defaults.setString(kCurrentCityNameKey, name);
  }
  // Taps a button of the dialog on screen, if one is up, and lets it go away.
  void answerDialog(int index) {
    if (auto dialog = std::dynamic_pointer_cast<platform::AlertDialog>(platform::TestDriver::findByClass("AlertDialog")))
      dialog->tapButtonAtIndex(index);
    // Runs for the second even if no dialog was up, so callers may use it without checking first.
    runFor(1);
  }
  static std::string footerText(platform::TableViewDataSource& source, platform::TableView& table, int row, int tag) {
    auto cell = source.cellForRowAtIndexPath(table, {0, row});
    for (const auto& view : cell->contentView()->subviews())
      if (auto label = std::dynamic_pointer_cast<platform::Label>(view); label && label->tag() == tag) return label->text();
    return "<none>";
  }
  // Gives the notices of one kind as single strings: title and message joined by a bar when both
  // are set, otherwise whichever of the two there is.
  std::vector<std::string> shown(const char* kind) const {
    std::vector<std::string> texts;
    for (const auto& notice : notices)
      if (notice.kind == kind)
        texts.push_back(notice.message.empty() ? notice.title
                        : notice.title.empty() ? notice.message
                                               : notice.title + "|" + notice.message);
    return texts;
  }
  static std::string param(const portal::ReceivedRequest& request, const std::string& name) {
    auto at = request.params.find(name);
    return at == request.params.end() ? "<none>" : at->second;
  }

  std::vector<platform::SystemNotice> notices;
};

TEST_F(CarSeriesTabsTest, TheDealerRequestNamesSeriesKindAndSelectedCityWithoutAVersion) {
  auto page = open();
  openDealers(*page);
  tapTab(*page, kDealersTabTag);  // the tab already shown reloads nothing
  // Switches from the 4S dealers, type 1, to the general ones, type 2. Had the repeated tab tap
  // above sent a request, the second entry in the log would carry type 1 and fail below.
  platform::TestDriver::tap(page->carDealerHeaderView()->kindButton(false));
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kGetDealersPath).size() == 2; }));
  const auto requests = portal().requestsTo(kGetDealersPath);
  struct Case { std::string type; } cases[] = {{"1"}, {"2"}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(param(requests[i], "seriesId"), "1742");
    EXPECT_EQ(param(requests[i], "type"), cases[i].type);
    EXPECT_EQ(param(requests[i], "cityId"), "475");
    EXPECT_EQ(param(requests[i], "ver"), "<none>");
  }
}

TEST_F(CarSeriesTabsTest, PricesOrderNumbersFirstThenTextsAndShortTextsStayWhole) {
  // The figures are chosen so that order by number and order by text differ: as text 10 and 12.5
  // would come before 9.8. The other three are a bare unit, a text without a figure and a dealer
  // with no price key.
  portal().overrideRoute(kGetDealersPath,
                         RouteOverride{200, dealersAnswer({dealerAt("甲", Value(), Value(), "12.5万起"),
                                                           dealerAt("乙", Value(), Value(), "面议"),
                                                           dealerAt("丙", Value(), Value(), "9.8万起"),
                                                           dealerAt("丁", Value(), Value(), "万"),
                                                           dealerAt("戊", Value(), Value(), Value()),
                                                           dealerAt("己", Value(), Value(), "10万起")})});
  auto page = open();
  openDealers(*page);
  EXPECT_EQ(listed(*page, "name"), (std::vector<std::string>{"甲", "乙", "丙", "丁", "戊", "己"}));
  platform::TestDriver::tap(page->carDealerHeaderView()->orderButton(kDealerOrderPrice));
  // The numbers come first and rising, 9.8, 10, 12.5. After them come the texts, and the dealer
  // without a price is last.
  EXPECT_EQ(listed(*page, "name"), (std::vector<std::string>{"丙", "己", "甲", "丁", "乙", "戊"}));
  // A price this short has nothing to spare, so cutting a unit or suffix from it would leave an
  // empty text.
  EXPECT_EQ(listed(*page, "price")[3], "万");
  // Back to the portal's order without a request.
  platform::TestDriver::tap(page->carDealerHeaderView()->orderButton(kDealerOrderHeat));
  EXPECT_EQ(listed(*page, "name").front(), "甲");
  // One request in total: both orders are worked out from the list already held.
  EXPECT_EQ(portal().requestsTo(kGetDealersPath).size(), 1u);
}

TEST_F(CarSeriesTabsTest, DistancesAreMeasuredFromThePositionAndDealersWithoutCoordinatesComeLast) {
  // Distances come back in metres and are shown in kilometres with two decimals, so 1409.33
  // becomes 1.41. The last pair, 0 and 0, gives 5576.64, the same figure the dealer without
  // coordinates shows further down.
  struct Case {
    float lon, lat;
    std::string text;
  } cases[] = {{116.3912f, 39.9066f, "1.41"}, {116.4074f, 39.9042f, "0.00"}, {0, 0, "5576.64"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const float metres = CarSeriesViewController::LantitudeLongitudeDist(116.4074f, 39.9042f, c.lon, c.lat);
    EXPECT_EQ(platform::format("%0.2f", static_cast<double>(metres) / 1000), c.text);
  }
  // A tolerance of half a metre, because the coordinates and the result are floats and an exact
  // match would hang on rounding.
  EXPECT_NEAR(CarSeriesViewController::LantitudeLongitudeDist(116.4074f, 39.9042f, 116.3912f, 39.9066f), 1409.33, 0.5);

  portal().overrideRoute(kGetDealersPath,
                         RouteOverride{200, dealersAnswer({dealerAt("无坐标", Value(), Value(), "9万起"),
                                                           dealerAt("西单", "116.3912", "39.9066", "9万起"),
                                                           dealerAt("门口", 116.4074, 39.9042, "9万起")})});
  // The located city equals the selected one, so neither an offer to switch nor the other-city
  // dialog gets in the way of the sorting.
  locatedIn("475", "北京");
  auto page = open();
  openDealers(*page);
  // The tap alone does not sort: the page waits for a position, which the test posts by hand
  // below.
  platform::TestDriver::tap(page->carDealerHeaderView()->orderButton(kDealerOrderDistance));
  const Value record{{"longitude", "116.4074"}, {"latitude", "39.9042"}, {"locationEnable", "YES"},
                     {"NotAllow", "NO"}, {"NotNet", "NO"}, {"cityId", "475"}, {"cityNam", "北京"}};
  locationAnswers(&record);
  EXPECT_EQ(page->dealerHeaderType(), kDealerOrderDistance);
  // The portal listed these three in exactly the opposite order, so the result can only come from
  // sorting by distance.
  EXPECT_EQ(listed(*page, "name"), (std::vector<std::string>{"门口", "西单", "无坐标"}));
  EXPECT_EQ(listed(*page, "distance"), (std::vector<std::string>{"0.00", "1.41", "5576.64"}));
  // Under distance the city stays as it is.
  platform::TestDriver::tap(page->btn_city());
  EXPECT_EQ(shown(platform::kNoticeKindHud), std::vector<std::string>{kNoCityChangeUnderDistance});
  EXPECT_FALSE(AppDelegate::sharedAppDelegate()->modalContainers().cityChangController());
}

TEST_F(CarSeriesTabsTest, LocationAnswersDecideTheOrderAndWhatIsSaid) {
  // The flags are read together: NotAllow with NotNet "NO" leads to the settings dialog, whether
  // location is off or refused, while NotNet "YES" says nothing. Whenever no usable position
  // comes, order names the price order that was in force before. The failed look-up is the
  // exception: it stays on distance and offers a reload.
  struct Case {
    const char* name;
    bool noRecord;
    Value record;
    std::string located;
    // Both are compared with what shown returns, so a dialog's title and message are joined by a
    // bar. The dialog text is only a prefix; an empty one means no dialog may appear.
    std::string dialog, hud;
    int order;
    bool reload;
  } cases[] = {
      {"off", false, Value{{"locationEnable", "NO"}, {"NotAllow", "YES"}, {"NotNet", "NO"}}, "北京",
       std::string(kLocationFailedTitle) + "|请在“设置-定位服务”中开启" , "", kDealerOrderPrice, false},
      {"refused", false, Value{{"locationEnable", "YES"}, {"NotAllow", "YES"}, {"NotNet", "NO"}}, "北京",
       std::string(kLocationFailedTitle) + "|请在“设置-定位服务”中开启", "", kDealerOrderPrice, false},
      {"no fix yet", false, Value{{"locationEnable", "YES"}, {"NotAllow", "YES"}, {"NotNet", "YES"}}, "北京", "", "",
       kDealerOrderPrice, false},
      {"failed lookup", true, Value(), "北京", "", kNoPositionText, kDealerOrderDistance, true},
      {"other city", false,
       Value{{"longitude", "121.47"}, {"latitude", "31.23"}, {"locationEnable", "YES"}, {"NotAllow", "NO"}, {"NotNet", "NO"}},
       "上海", "您所在的城市为上海，如需使用距离排序，请切换为上海。", "", kDealerOrderDistance, false},
      // A look-up that named no city: nothing to offer, nothing stored.
      {"look-up named none", false,
       Value{{"longitude", "116.40"}, {"latitude", "39.90"}, {"locationEnable", "YES"}, {"NotAllow", "NO"}, {"NotNet", "NO"},
             {"cityId", "0"}, {"cityNam", "未知"}},
       "未知", "", kNoPositionText, kDealerOrderPrice, false},
      {"same city", false,
       Value{{"longitude", "116.40"}, {"latitude", "39.90"}, {"locationEnable", "YES"}, {"NotAllow", "NO"}, {"NotNet", "NO"}},
       "北京", "", "", kDealerOrderDistance, false},
  };
  // The offer to switch to the located city has been made already.
  AppDelegate::sharedAppDelegate()->setIsTagFlag(true);
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The page of the round before has raised its own notices, and the counts below are for one
    // case only.
    notices.clear();
    locatedIn(c.located == "北京" ? "475" : c.located == "未知" ? "0" : "2", c.located);
    auto page = open();
    openDealers(*page);
    // Price is chosen first so that a fallback can be seen: going back to the earlier order means
    // price here, not the order the page starts with.
    platform::TestDriver::tap(page->carDealerHeaderView()->orderButton(kDealerOrderPrice));
    platform::TestDriver::tap(page->carDealerHeaderView()->orderButton(kDealerOrderDistance));
    locationAnswers(c.noRecord ? nullptr : &c.record);
    const auto dialogs = shown(platform::kNoticeKindDialog);
    if (c.dialog.empty()) {
      EXPECT_TRUE(dialogs.empty());
    } else {
      ASSERT_EQ(dialogs.size(), 1u);
      EXPECT_TRUE(platform::hasPrefix(dialogs[0], c.dialog)) << dialogs[0];
    }
    EXPECT_EQ(shown(platform::kNoticeKindHud), c.hud.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hud});
    EXPECT_EQ(page->dealerHeaderType(), c.order);
    // When the page gives up on distance, the header's mark has to go back along with the list, or
    // the two would contradict each other.
    if (c.order != kDealerOrderDistance) {
      EXPECT_EQ(page->carDealerHeaderView()->orderChosen(), c.order);
    }
    // Checked while any dialog is still open: being located in another city must not change the
    // selected one unless the user agrees.
    EXPECT_EQ(CityChangViewController::getCityID(), "475");
    // Only the look-up without a record brings the reload button, as the order stays on distance
    // with no position to measure from.
    EXPECT_EQ(page->refresh_btn()->isHidden(), !c.reload);
    // An answer nobody on the page asked for changes nothing.
    const auto before = listed(*page, "name");
    // The first answer used up the page's request, so a second one, like an answer meant for
    // another page, has to leave the list alone.
    locationAnswers(c.noRecord ? nullptr : &c.record);
    EXPECT_EQ(listed(*page, "name"), before);
    // Puts away the dialog the case may have raised, so that the next round starts with none on
    // screen.
    answerDialog(0);
    home->popChildViewController();
    runFor(0.5);
  }
}

TEST_F(CarSeriesTabsTest, TheLocatedCityIsOfferedOnceAndOnlyWhenOneIsKnown) {
  auto page = open();
  // Nothing located yet: no prompt, and nothing empty is ever stored.
  page->changeCity();
  // The call a location answer without a city would lead to. Storing its empty texts would wipe
  // the selected city, so the name is read back below.
  page->SelectedCityId("", "", std::nullopt, std::nullopt);
  EXPECT_TRUE(shown(platform::kNoticeKindDialog).empty());
  EXPECT_EQ(CityChangViewController::getCityName(), "北京");

  // Located and selected city now differ, which is what makes opening the dealers tab raise the
  // offer.
  locatedIn("2", "上海");
  openDealers(*page);
  ASSERT_EQ(shown(platform::kNoticeKindDialog), std::vector<std::string>{"您当前所在城市是上海，是否切换到上海？"});
  // The flag lives in the application delegate and not in the page, so the offer counts as made
  // for other pages too.
  EXPECT_TRUE(AppDelegate::sharedAppDelegate()->isTagFlag());
  // Empties the log so that entry 0 below is the request sent after the switch, and not the one
  // from opening the tab with 475.
  portal().clearLog();
  // Button 1 accepts. The new city has to reach the stored selection, the label on the page and a
  // fresh dealer request.
  answerDialog(1);
  EXPECT_EQ(CityChangViewController::getCityID(), "2");
  EXPECT_EQ(page->lab_btnCiytTip()->text(), "上海");
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kGetDealersPath).empty(); }));
  EXPECT_EQ(param(portal().requestsTo(kGetDealersPath)[0], "cityId"), "2");
  page->changeCity();
  // The recorded notices still hold the first offer, so a count of 1 means the second call added
  // none.
  EXPECT_EQ(shown(platform::kNoticeKindDialog).size(), 1u);
}

TEST_F(CarSeriesTabsTest, DealerAnswersThatHoldNoDealerSayWhichKindIsMissing) {
  // An empty list is a valid answer and gets a text naming the missing kind, without a reload
  // button. A body that is no dictionary, or no JSON, gets the reload button and no text.
  struct Case {
    std::string body;
    bool fourS;
    std::string tip;
    bool reload;
  } cases[] = {{dealersAnswer({}), true, kNo4SDealerText, false},
               {dealersAnswer({}), false, kNoGeneralDealerText, false},
               {"[1,2]", true, "", true},
               {"<html>busy</html>", true, "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    portal().overrideRoute(kGetDealersPath, RouteOverride{200, c.body});
    auto page = open();
    openDealers(*page);
    if (!c.fourS) {
      platform::TestDriver::tap(page->carDealerHeaderView()->kindButton(false));
      ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kGetDealersPath).size() >= 2; }));
      // The wait above ends when the portal receives the request, so the answer needs a little
      // longer to reach the page.
      runFor(0.5);
    }
    EXPECT_EQ(page->lab_TipNoProvinceInfo()->isHidden(), c.tip.empty());
    if (!c.tip.empty()) {
      EXPECT_EQ(page->lab_TipNoProvinceInfo()->text(), c.tip);
    }
    EXPECT_EQ(page->refresh_btn()->isHidden(), !c.reload);
    EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 0);
    // The wait for two requests counts from the start of the log. Without this, the request of the
    // first case plus the opening request of the second would already make two, and the wait would
    // end before the general dealers were asked for.
    portal().clearLog();
    home->popChildViewController();
    runFor(0.5);
  }
}

// Row numbers shift while the tip is up: row 0 is the tip and the first dealer sits in row 1.
// Closing the tip clears dispCityConFlag and takes the row away, so row count and row look-up have
// to go by the same flag.
TEST_F(CarSeriesTabsTest, ATipRowLeadsTheDealersOfAnotherCityAndClosesAway) {
  // 北京 is its own province: the tip names the city the listed dealers are in.
  Value tianjin = dealerAt("天津店", Value(), Value(), "9万起");
  // Replaces the plain address from dealerAt with one that names a city, as the tip has to say 天津
  // and the answer has no separate field for it.
  tianjin["address"] = "天津市河西区友谊路8号";
  portal().overrideRoute(kGetDealersPath, RouteOverride{200, dealersAnswer({tianjin}, "0")});
  auto page = open();
  openDealers(*page);
  ASSERT_TRUE(page->dispCityConFlag());
  ASSERT_EQ(page->tableview()->numberOfRowsInSection(0), 2);
  auto tip = std::dynamic_pointer_cast<CarPovinceInfoDelCell>(page->tableview()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->upLbl()->text(), "北京没有此车的经销商");
  EXPECT_EQ(tip->downLbl()->text(), "以下显示的是天津的经销商");
  auto row = std::dynamic_pointer_cast<CarSeriesDealerCell>(page->tableview()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->nameLbl()->text(), "天津店");
  // The answer carries no seriesID, so the page must have added it to the dealer before handing it
  // to the row.
  EXPECT_EQ(platform::plainTextOf(row->item(), "seriesID"), "1742");
  platform::TestDriver::tap(tip->closeBtn());
  EXPECT_FALSE(page->dispCityConFlag());
  EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 1);
}

TEST_F(CarSeriesTabsTest, EverySubTabAsksForItsOwnKindAndOnlyTheMarketNamesTheCity) {
  auto page = open();
  tapTab(*page, kNewsTabTag);
  auto news = page->carSeriesNewsView();
  ASSERT_FALSE(news->isHidden());
  // The tab opens on 501, and tapping the sub-tab on screen sends nothing. The list therefore
  // starts at 502 and returns to 501 last, so that each tap causes one request.
  struct Case {
    int tag;
    std::string type, cityId;
  } cases[] = {{502, "4", "<none>"}, {503, "1", "<none>"}, {504, "2", "475"}, {501, "3", "<none>"}};
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kSeriesNewsPath).size() == 1; }));
  EXPECT_EQ(param(portal().requestsTo(kSeriesNewsPath)[0], "type"), "3");
  // Counts the requests seen so far, beginning with the one from opening the tab. It is also the
  // index of the next log entry, which is why it is raised as that entry is read.
  std::size_t sent = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    for (const auto& view : news->tableview()->tableHeaderView()->subviews())
      if (view->tag() == c.tag) platform::TestDriver::tap(view);
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kSeriesNewsPath).size() == sent + 1; }));
    const auto request = portal().requestsTo(kSeriesNewsPath)[sent++];
    EXPECT_EQ(param(request, "serId"), "1742");
    EXPECT_EQ(param(request, "type"), c.type);
    EXPECT_EQ(param(request, "offset"), "0");
    EXPECT_EQ(param(request, "limit"), "20");
    // News requests carry a version, unlike the dealer requests.
    EXPECT_NE(param(request, "ver"), "<none>");
    EXPECT_EQ(param(request, "cityId"), c.cityId);
    // The city button is tied to the one sub-tab whose request depends on the city, and must go
    // away again when that sub-tab is left.
    EXPECT_EQ(page->btn_city()->isHidden(), c.tag != 504);
  }
  // The sub-tab on screen asks for nothing more.
  for (const auto& view : news->tableview()->tableHeaderView()->subviews())
    if (view->tag() == 501) platform::TestDriver::tap(view);
  runFor(1);
  EXPECT_EQ(portal().requestsTo(kSeriesNewsPath).size(), sent);
}

TEST_F(CarSeriesTabsTest, NewsPagesUntilAShortPageAndDropsAnswersOfAnEarlierSubTab) {
  auto page = open();
  tapTab(*page, kNewsTabTag);
  auto news = page->carSeriesNewsView();
  // 资讯 while 评测 is on its way: only 资讯's answer fills the list.
  for (const auto& view : news->tableview()->tableHeaderView()->subviews())
    if (view->tag() == 503) platform::TestDriver::tap(view);
  ASSERT_TRUE(runUntil([&] { return news->newsArray().size() == 20; }));
  // Leaves time for the answer of the first sub-tab to arrive. Had it been added as well, the list
  // would now hold more than 20 entries.
  runFor(1);
  EXPECT_EQ(news->newsArray().size(), 20u);
  // The offset already points at the next page: 20 items were read, so the next request starts at
  // 20.
  EXPECT_EQ(news->offset(), 20);
  EXPECT_EQ(news->newsLast(), "0");
  // The items fill rows 0 to 19, so row 20 is the footer. Selecting it is how the next page is
  // asked for.
  EXPECT_EQ(footerText(*news, *news->tableview(), 20, 100), kLoadMoreText);
  news->didSelectRowAtIndexPath(*news->tableview(), {0, 20});
  ASSERT_TRUE(runUntil([&] { return news->newsLast() == "1"; }));
  // The offset goes up by a full page of 20, although the second page brought no rows: row 20 is
  // still the footer further down. The end is recorded in newsLast and not in the offset.
  EXPECT_EQ(news->offset(), 40);
  EXPECT_EQ(param(portal().requestsTo(kSeriesNewsPath).back(), "offset"), "20");
  const auto asked = portal().requestsTo(kSeriesNewsPath).size();
  // Both ways of asking for more have to respect newsLast, the direct call as well as the tap on
  // the footer.
  news->getMore();
  news->didSelectRowAtIndexPath(*news->tableview(), {0, 20});
  runFor(1);
  EXPECT_EQ(portal().requestsTo(kSeriesNewsPath).size(), asked);
  EXPECT_EQ(footerText(*news, *news->tableview(), 20, 100), kNoMoreText);
  // An item without a type opens its article with the type "0", and its title greys half a second later.
  auto row = std::dynamic_pointer_cast<CarSeriesNewsCell>(news->tableview()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(row);
  // Makes sure that the portal's item really lacks the key, as otherwise the click below would not
  // exercise the missing type.
  ASSERT_FALSE(platform::hasKey(row->info(), "typeid"));
  row->doClickCell();
  runFor(0.6);
  EXPECT_EQ(row->nameLbl()->textColor(), platform::Color::rgb255(169, 169, 169));
}

// The footer the table shows is built from the answer just read, not the one before.
TEST_F(CarSeriesTabsTest, AShortFirstNewsPageShowsTheEndAtOnce) {
  // Three items against a limit of 20, so the very first answer is also the last page.
  std::string items;
  for (int i = 0; i < 3; ++i)
    items += std::string(i ? "," : "") + R"({"newsId":")" + std::to_string(5000 + i) + R"(","newsTitle":"短讯)" +
             std::to_string(i) + R"("})";
  portal().overrideRoute(kSeriesNewsPath, RouteOverride{200, R"({"news":[)" + items + "]}"});
  auto page = open();
  tapTab(*page, kNewsTabTag);
  auto news = page->carSeriesNewsView();
  ASSERT_TRUE(runUntil([&] { return news->newsArray().size() == 3; }));
  runFor(0.1);
  // Taken from the table and not from the data source as footerText does. A cell built on request
  // would always show the latest state, while this one shows whether the table drew its footer
  // after the end was known.
  auto footer = news->tableview()->cellForRowAtIndexPath({0, 3});
  ASSERT_TRUE(footer) << "the footer row is on screen";
  auto label = std::dynamic_pointer_cast<platform::Label>(footer->contentView()->viewWithTag(100));
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), kNoMoreText);
  const auto asked = portal().requestsTo(kSeriesNewsPath).size();
  // With the end reached on page one, selecting the footer must not send a request either.
  news->didSelectRowAtIndexPath(*news->tableview(), {0, 3});
  runFor(1);
  EXPECT_EQ(portal().requestsTo(kSeriesNewsPath).size(), asked);
}

TEST_F(CarSeriesTabsTest, DeliveryThreadsPageUntilTheTotalAndASeriesWithoutThemOffersItsBoard) {
  auto page = open();
  tapTab(*page, kDeliveryTabTag);
  ASSERT_TRUE(runUntil([&] { return page->jobArray().size() == 20; }));
  EXPECT_EQ(page->jobPostNums(), 45);
  // The total is 45, so pages of 20 bring the list to 40 and then 45. The row after the last
  // thread is the footer, and its index therefore moves with the size of the array.
  for (std::size_t expected : {40u, 45u}) {
    page->didSelectRowAtIndexPath(*page->tableview(), {0, static_cast<int>(page->jobArray().size())});
    ASSERT_TRUE(runUntil([&] { return page->jobArray().size() == expected; }));
  }
  // Tries both ways to a further page at the end of the list, selecting the footer and letting go
  // of a drag at the bottom. The list of offsets below shows that neither sent anything.
  page->didSelectRowAtIndexPath(*page->tableview(), {0, 45});
  page->tableview()->setContentOffset({0, page->tableview()->contentSize().height});
  page->scrollViewDidEndDragging(*page->tableview(), false);
  runFor(1);
  std::vector<std::string> offsets;
  for (const auto& request : portal().requestsTo(kGetWorkOfNewCarPath)) offsets.push_back(param(request, "offset"));
  // The last page asked for ends the list; the one after it is never asked.
  EXPECT_EQ(offsets, (std::vector<std::string>{"0", "20", "40"}));
  EXPECT_EQ(footerText(*page, *page->tableview(), 45, 201), kNoMoreText);

  home->popChildViewController();
  runFor(0.5);
  // 奥迪A4L, not on sale: no delivery threads, and its car's club, board 12.
  page = open("1014");
  tapTab(*page, kDeliveryTabTag);
  // Without threads the page shows its panel instead of rows, so the wait is for the panel;
  // waiting for the array to fill would never end.
  ASSERT_TRUE(runUntil([&] { return !page->noJobTip()->isHidden(); }));
  EXPECT_EQ(page->tableview()->numberOfRowsInSection(0), 0);
  platform::TestDriver::tap(page->enterForumButton());
  runFor(0.5);
  auto top = home->childViewControllers().back();
  EXPECT_EQ(top->className(), "PostListViewController");
}

// The list a person sees under the tab strip: the table the tabs share, or
// the news view's own list, whichever is on screen.
std::shared_ptr<platform::TableView> listOnScreen(const platform::View& root) {
  // Searches depth first and returns the first visible table. A hidden table does not end the
  // search, its children are still looked through, and null means that no list is on screen.
  for (const auto& view : root.subviews()) {
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(view);
        table && platform::TestDriver::isVisible(*table))
      return table;
    if (auto inner = listOnScreen(*view)) return inner;
  }
  return nullptr;
}

// Adds up all sections, because the models tab spreads its rows over one section for each group.
int rowsOf(platform::TableView& table) {
  int rows = 0;
  for (int section = 0; section < table.numberOfSections(); ++section) rows += table.numberOfRowsInSection(section);
  return rows;
}

// Whatever list the tab before was scrolled down, every tab of the strip opens
// with its own list at the top (the delivery threads' first, the models' header).
TEST_F(CarSeriesTabsTest, EveryTabOpensAtTheTopOfItsListWhereverTheTabBeforeWasScrolled) {
  auto page = open();
  const auto& tabs = page->tabButtons();
  ASSERT_GE(tabs.size(), 2u);
  // Taps a tab and waits until the list on screen has rows. The list is looked up again on each
  // poll, since it may be another table once the tab has changed. After a timeout the result can
  // be null or empty, so the callers check it.
  auto openTab = [&](const std::shared_ptr<platform::Button>& tab) {
    platform::TestDriver::tap(tab);
    std::shared_ptr<platform::TableView> list;
    EXPECT_TRUE(runUntil([&] {
      list = listOnScreen(*page->view());
      return list && rowsOf(*list) > 0;
    }));
    runFor(0.5);
    return list;
  };
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    SCOPED_TRACE("tab " + std::to_string(i) + ", tag " + std::to_string(tabs[i]->tag()));
    // The tab before is always the next one in the strip, and the last wraps round to the first:
    // with four tabs, tab 3 is entered from tab 0. With at least two tabs this is never the tab
    // under test.
    auto before = openTab(tabs[(i + 1) % tabs.size()]);
    ASSERT_TRUE(before);
    // A list that cannot scroll would already be at its top, and the check at the end of the round
    // would prove nothing.
    ASSERT_GT(before->maximumContentOffset().y, 0) << "the tab before has a list to scroll down";
    before->setContentOffset(before->maximumContentOffset());
    auto list = openTab(tabs[i]);
    ASSERT_TRUE(list);
    // Compared with the list's own minimum offset and not with 0, so that a table resting at
    // another offset is judged correctly.
    EXPECT_EQ(list->contentOffset().y, list->minimumContentOffset().y);
  }
}

// The news tab's sub-tabs share its list: each shows its first page from the
// top, wherever the sub-tab before was scrolled.
TEST_F(CarSeriesTabsTest, EveryNewsSubTabOpensAtTheTopOfTheList) {
  auto page = open();
  tapTab(*page, kNewsTabTag);
  auto news = page->carSeriesNewsView();
  auto list = news->tableview();
  std::vector<std::shared_ptr<platform::Button>> subTabs;
  for (const auto& view : list->tableHeaderView()->subviews())
    if (auto button = std::dynamic_pointer_cast<platform::Button>(view)) subTabs.push_back(button);
  ASSERT_GE(subTabs.size(), 2u);
  // Started on the first, each tap changes the sub-tab, the first last.
  std::rotate(subTabs.begin(), subTabs.begin() + 1, subTabs.end());
  // The first page has to be in before the requests are counted, or its own request could be taken
  // for the one a tap sends.
  ASSERT_TRUE(runUntil([&] { return !news->newsArray().empty(); }));
  std::size_t asked = portal().requestsTo(kSeriesNewsPath).size();
  int scrolled = 0;  // a sub-tab with a short list cannot be scrolled
  for (const auto& subTab : subTabs) {
    SCOPED_TRACE(subTab->tag());
    // Scrolled as far as the bar of sub-tabs still shows half.
    const double halfBar = list->tableHeaderView()->frame().height() / 2;
    // Limited to what the list can scroll, so a short list simply stays where it is. Half the bar
    // must remain in sight because the next step taps a button in it.
    list->setContentOffset({0, std::min(list->maximumContentOffset().y, halfBar)});
    if (list->contentOffset().y > 0) ++scrolled;
    platform::TestDriver::tap(subTab);
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kSeriesNewsPath).size() == asked + 1; }));
    ++asked;
    runFor(1);
    EXPECT_EQ(list->contentOffset().y, list->minimumContentOffset().y);
  }
  // Guards the test against passing for nothing: at least two rounds must have begun away from the
  // top.
  EXPECT_GE(scrolled, 2);
}

// Every series the brand list offers names its car's board, whose list is
// that board's own, or names none; the page offers 进入论坛 (in its title bar
// and on the panel without delivery threads) only where its answer names a
// board, and it opens that board.
TEST_F(CarSeriesTabsTest, EverySeriesOffersItsOwnBoardOrNoEnterForumAtAll) {
  // Asks the portal directly over HTTP, without the app, so that the expected boards do not come
  // from the code under test.
  auto client = test::portalClient(portal().port());
  // A failed request, any status but 200 and a body that does not parse all give a null value,
  // which the checks for expected keys then report.
  auto json = [&](const std::string& target) {
    auto res = client.Get(target.c_str());
    return res && res->status == 200 ? platform::parseJson(res->body).value_or(Value()) : Value();
  };
  std::vector<std::string> series;
  // A std::function because the walk calls itself. It goes through dictionaries and lists at any
  // depth and takes the ids from each list named series, without looking further inside that list.
  std::function<void(const Value&)> collect = [&](const Value& value) {
    if (platform::isDictionary(value)) {
      for (const auto& [key, child] : value.items()) {
        if (key == "series" && platform::isArray(child)) {
          for (const auto& row : child) series.push_back(platform::plainTextOf(row, "id"));
        } else {
          collect(child);
        }
      }
    } else if (platform::isArray(value)) {
      for (const auto& child : value) collect(child);
    }
  };
  collect(json("/interface/vorn/GetBrands.php"));
  // A walk that found nothing would let the loops below pass without a single check.
  ASSERT_GT(series.size(), 100u);
  std::map<std::string, std::string> boardOf;  // series -> the board its answer names ("" for none)
  std::map<std::string, bool> boardsOpened;
  for (const auto& id : series) {
    SCOPED_TRACE("series " + id);
    const Value record = json(std::string(portal::kSeriesInfoPath) + "?pseriesId=" + id);
    ASSERT_TRUE(platform::hasKey(record, "subSeries")) << "no series answer";
    const std::string club = platform::plainTextOf(record, "clubid");
    boardOf[id] = club;
    // Series may share a board. The emplace reports false for a board already seen, so each
    // board's list is fetched once, while boardOf is filled in for each series before the skip.
    if (club.empty() || !boardsOpened.emplace(club, true).second) continue;
    // The board's list is its own: its threads say they are that board's.
    const Value list = json(std::string(portal::kBoardListPath) + "?forumId=" + club + "&type=1&offset=0");
    ASSERT_TRUE(platform::hasKey(list, "posts")) << "board " << club << " has no list";
    // Only the first thread is checked, as the break at the end shows; one thread per board keeps
    // the number of requests down. A board with an empty list passes.
    for (const auto& row : platform::valueFor(list, "posts")) {
      const std::string tid = platform::plainTextOf(row, "postId");
      EXPECT_EQ(platform::plainTextOf(json("/bbs/iphone5/bbsGetPostsPageNum.php?tid=" + tid), "forumID"), club)
          << "thread " << tid << " of board " << club;
      break;
    }
  }
  std::string withBoard, withoutBoard;
  // Picks the first series of each sort, one with a board and one without. The page tests below
  // need both.
  for (const auto& id : series) {
    if (withBoard.empty() && !boardOf[id].empty()) withBoard = id;
    if (withoutBoard.empty() && boardOf[id].empty()) withoutBoard = id;
  }
  ASSERT_FALSE(withBoard.empty());
  ASSERT_FALSE(withoutBoard.empty()) << "every series has a board: nothing here shows the page without one";

  // The page, on its delivery tab, with threads and without.
  for (const bool threads : {true, false}) {
    if (!threads)
      portal().overrideRoute(kGetWorkOfNewCarPath, {.body = R"({"threadNum": "0", "posts": []})"});
    for (const auto& id : {withBoard, withoutBoard}) {
      SCOPED_TRACE("series " + id + (threads ? " with its threads" : " without threads"));
      auto page = open(id);
      // The forum buttons depend on the board named in the series answer, so that answer must be
      // there before the delivery tab is judged.
      ASSERT_TRUE(runUntil([&] { return platform::hasKey(page->carInfoDic(), "subSeries"); }));
      tapTab(*page, kDeliveryTabTag);
      // Either state will do, since in the first round the portal itself may have no threads for
      // the chosen series.
      ASSERT_TRUE(runUntil([&] { return !page->jobArray().empty() || !page->noJobTip()->isHidden(); }));
      const bool offered = !boardOf[id].empty();
      EXPECT_EQ(page->btn_EnterForum()->isHidden(), !offered);
      if (!threads) {
        ASSERT_FALSE(page->noJobTip()->isHidden());
        EXPECT_EQ(page->enterForumButton()->isHidden(), !offered);
      }
      if (offered) {
        // Taken before the tap, as the log also holds earlier requests for boards and only a new
        // one counts.
        const std::size_t asked = portal().requestsTo(portal::kBoardListPath).size();
        // With threads the way in is the button in the title bar, without them the one on the
        // panel. Both have to open the same board.
        platform::TestDriver::tap(threads ? page->btn_EnterForum() : page->enterForumButton());
        runFor(0.5);
        EXPECT_EQ(home->childViewControllers().back()->className(), "PostListViewController");
        ASSERT_TRUE(runUntil([&] { return portal().requestsTo(portal::kBoardListPath).size() > asked; }));
        EXPECT_EQ(param(portal().requestsTo(portal::kBoardListPath).back(), "forumId"), boardOf[id]);
        // Takes away the board, and the pop after this block takes away the series page. Where no
        // forum is offered, only the latter is needed.
        home->popChildViewController();
        runFor(0.5);
      }
      home->popChildViewController();
      runFor(0.5);
    }
  }
}

TEST_F(CarSeriesTabsTest, AThreadTitleSplitsWhereTheFirstLineIsFull) {
  const std::string shortTitle = "提车了";
  const std::string longTitle = "提车作业：终于把朗逸开回家了，分享一下提车当天的全过程和第一周的用车感受";
  // Zero means that no split is needed, which covers an empty title as well as one that fits on a
  // single line.
  EXPECT_EQ(ForumPostListCell::getFirseLineCon(""), 0);
  EXPECT_EQ(ForumPostListCell::getFirseLineCon(shortTitle), 0);
  const int n = ForumPostListCell::getFirseLineCon(longTitle);
  ASSERT_GT(n, 0);
  // A text counts as one line when, wrapped at a width of 240, it stays under 26 points high.
  auto fits = [](const std::string& text) {
    return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(15), {240, 5000},
                                             platform::LineBreakMode::WordWrap)
               .height < 26;
  };
  // The split is counted in UTF-16 units. The first n must fit on the line and n + 2 must not, so
  // the result may stop at most one unit short of a full line.
  EXPECT_TRUE(fits(platform::utf16SubstringTo(longTitle, static_cast<std::size_t>(n))));
  EXPECT_FALSE(fits(platform::utf16SubstringTo(longTitle, static_cast<std::size_t>(n) + 2)));
  // A title that needs no split goes whole into the upper label and leaves the lower one empty.
  // Otherwise the two parts meet at n, with no character lost or repeated.
  struct Case {
    std::string title, up, down;
  } cases[] = {{shortTitle, shortTitle, ""},
               {longTitle, platform::utf16SubstringTo(longTitle, static_cast<std::size_t>(n)),
                platform::utf16SubstringFrom(longTitle, static_cast<std::size_t>(n))}};
  for (const auto& c : cases) {
    auto cell = ForumPostListCell::initWithStyle(platform::TableViewCellStyle::Subtitle, kForumPostListCellIdentifier);
    cell->setInfo(Value{{"title", c.title}, {"author", "一个名字特别特别长的提车作业作者"}, {"replyNum", 3}});
    EXPECT_EQ(cell->upNameLbl()->text(), c.up);
    EXPECT_EQ(cell->downNameLbl()->text(), c.down);
    // The author's name here is far too long for its place, and the time label must keep its
    // position all the same.
    EXPECT_EQ(cell->timeLbl()->frame().x(), 115);
    EXPECT_EQ(cell->replyLbl()->text(), "3 回复");
  }
}

TEST_F(CarSeriesTabsTest, SharingWaitsForTheSeriesAndNamesItsPrice) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  auto page = open();
  const std::string link = page->seriesLink();
  EXPECT_TRUE(platform::hasPrefix(link, "http://"));
  EXPECT_TRUE(platform::hasSuffix(link, "/1742"));
  // The expected price is read from the answer the page holds, so the test does not depend on the
  // portal's figures.
  const std::string price = platform::plainTextOf(page->carInfoDic(), "price");
  ASSERT_FALSE(price.empty());
  EXPECT_TRUE(platform::hasPrefix(page->weiboText(), "朗逸，厂商指导价：" + price + "，查看更多内容：" + link +
                                                         " //分享自@沃恩汽车 iPhone客户端，下载地址："));
  EXPECT_TRUE(platform::hasSuffix(page->weiboText(), " "));

  // Without an authorisation Weibo is asked for one and nothing is posted.
  auto& weibo = platform::services::WeiboConnect::shared();
  weibo.registerApp(kWeiboAppKey);
  // The connection object is shared, so the number of messages is compared with this starting
  // value and not with zero.
  const auto posted = weibo.sentMessages().size();
  // This sheet is never shown. It only serves as the argument the page's delegate methods require.
  auto sheetless = ShareActionView::initWithDelegate({}, {}, "取消", {"复制链接网址"});
  page->didDismissWithIconItemIndex(*sheetless, kShareIconSinaWeibo);
  EXPECT_TRUE(weibo.isAuthorizationPending());
  EXPECT_EQ(weibo.sentMessages().size(), posted);
  // A stored access token is what the page takes as authorisation. The same choice as before now
  // posts the message.
  defaults.setObject(kSinaWeiboAuthData, Value{{"AccessTokenKey", "t"}});
  page->didDismissWithIconItemIndex(*sheetless, kShareIconSinaWeibo);
  ASSERT_TRUE(runUntil([&] { return weibo.sentMessages().size() == posted + 1; }));
  EXPECT_EQ(weibo.sentMessages().back().text, page->weiboText());

  // Button 0 copies the link. Calling it twice must leave the link on the pasteboard and raise
  // just one notice, as the list below has a single entry.
  page->didDismissWithButtonIndex(*sheetless, 0);
  page->didDismissWithButtonIndex(*sheetless, 0);
  EXPECT_EQ(platform::services::Pasteboard::general().string(), std::optional<std::string>(link));
  EXPECT_EQ(shown(platform::kNoticeKindHud), std::vector<std::string>{"已复制"});

  // A page whose series answer has not come offers no sheet.
  portal().overrideRoute(kGetSeriesInfoPath, RouteOverride{200, "[]"});
  auto early = CarSeriesViewController::initWithSeriesId({"1742", "朗逸"});
  // Pushed directly because open waits for the table, which this answer, a list and not a
  // dictionary, would never bring up.
  pushAndSettle(home, early);
  runFor(1);
  early->doShare();
  EXPECT_FALSE(platform::TestDriver::findByClass("ShareActionView"));
}

}  // namespace
}  // namespace vorn
