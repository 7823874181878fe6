// The model page's dealer quotes beyond the first answer: the distance order
// with the reader's position, the prompts and notices about the position and
// the located city, the city button and picker, and a city chosen elsewhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cars/model/CarInfoViewController.h"
#include "core/AppDelegate.h"
#include "core/LaunchKeys.h"
#include "core/NavigationFixture.h"
#include "core/PhoneData.h"
#include "dealers/CarInfoDealerHeader.h"
#include "dealers/CarInforCell.h"
#include "dealers/CityChangViewController.h"
#include "dealers/DealerListTexts.h"
#include "dealers/DealerSorting.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocationManager.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemNotice.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;
using platform::services::LocationManager;
using vorn::portal::RouteOverride;

// Drives a model page against a scripted portal, with a settable device position and a listener
// that records system notices, to check the distance order and the changes of city. The fixture
// first lets the location service report once, so that a test does not take that early report for
// a result of its own. A test then sets the look-up answer or the located city, opens a page, acts
// by taps or direct calls, and reads back the rows, the notices and the latest dealer request. The
// selected city, the located city and the offer flag live outside the page, so their values must
// be in place before the step that reads them.
constexpr char kLookupPath[] = "/interface/gcp/GetCityByGPS.php";

class ModelDealerOrdersTest : public test::NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    platform::resetSystemNotices();
    // The listener captures this fixture and appends to its list, so it must not outlive the test.
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) { notices.push_back(notice); });
    CityChangViewController::setCityId("475", "北京");
    platform::UserDefaults::standardUserDefaults().setObject(kAppStartNums, Value("1"));
    LocationManager::setDevicePosition(39.9, 116.4);
    // The location service's own first report, before any page is up: the
    // reader is in the selected city, and the offer to switch was made.
    lookupAnswers("475", "北京");
    // With the flag set, opening a page does not raise the offer to switch city, which would add a
    // dialog to the ones these tests count. The last test clears it to see the offer itself.
    AppDelegate::sharedAppDelegate()->setIsTagFlag(true);
    PhoneData::closeData();
    int reports = 0;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, kGetLocationInfo, [&reports](const platform::Notification&) { ++reports; });
    PhoneData::openData();
    EXPECT_TRUE(runUntil([&] { return reports > 0; }));
    // The observer writes to a counter on this stack frame, so it has to be removed before SetUp
    // returns; a later report would otherwise write to a variable that is gone.
    center.removeObserver(this);
  }
  void TearDown() override {
    platform::resetSystemNotices();
    PhoneData::closeData();
    LocationManager::resetAll();
    NavigationTest::TearDown();
  }

  // Waits until the spinner has stopped and the table is in sight, then empties the portal's log.
  // A dealer request found in the log afterwards therefore comes from what the test did, and an
  // empty log means that nothing was asked since.
  std::shared_ptr<CarInfoViewController> open() {
    auto page = CarInfoViewController::initWithSeriesId(3001, 30001);
    page->getCarInforData();
    pushAndSettle(home, page);
    EXPECT_TRUE(runUntil([&] { return !page->loadingview()->isAnimating() && !page->tableview()->isHidden(); }));
    portal().clearLog();
    return page;
  }
  // The body is joined from plain text, so neither argument may hold a quote or a backslash. For
  // "475" and "北京" it reads {"status": "1", "cityId": "475", "cityName": "北京"}.
  void lookupAnswers(const std::string& id, const std::string& name) {
    portal().overrideRoute(kLookupPath,
                           RouteOverride{200, R"({"status": "1", "cityId": ")" + id + R"(", "cityName": ")" + name + R"("})"});
  }
  // Writes the located city straight to the user defaults, without a look-up. It is separate from
  // the selected city, which setCityId changes.
  static void locatedIn(const std::string& id, const std::string& name) {
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setString(kCurrentCityIDKey, id);
    defaults.setString(kCurrentCityNameKey, name);
  }
  // Keeps the notices of one kind in the order they came. A notice with both parts reads as
  // "title|message", which is why the expected text for switched-off location has a bar in it;
  // with one part empty the other stands alone.
  std::vector<std::string> shown(const char* kind) const {
    std::vector<std::string> texts;
    for (const auto& notice : notices)
      if (notice.kind == kind)
        texts.push_back(notice.message.empty() ? notice.title
                        : notice.title.empty() ? notice.message
                                               : notice.title + "|" + notice.message);
    return texts;
  }
  // Index 0 declines and 1 accepts in the dialogs met here. Without a dialog on screen it just
  // lets a second pass, so a test must check separately that the dialog came up.
  void answerDialog(int index) {
    if (auto dialog = std::dynamic_pointer_cast<platform::AlertDialog>(TestDriver::findByClass("AlertDialog")))
      dialog->tapButtonAtIndex(index);
    runFor(1);
  }
  // A list that is not an array gives no names, so a comparison with expected names fails plainly
  // instead of walking a value of another type.
  static std::vector<std::string> names(const CarInfoViewController& page) {
    std::vector<std::string> texts;
    if (platform::isArray(page.itemInfoArray()))
      for (const auto& entry : page.itemInfoArray()) texts.push_back(platform::plainTextOf(entry, "name"));
    return texts;
  }
  // Null when the row is not a dealer row, because the cast then fails.
  static std::shared_ptr<CarInforCell> row(CarInfoViewController& page, int index) {
    return std::dynamic_pointer_cast<CarInforCell>(page.tableview()->cellForRowAtIndexPath({0, index}));
  }
  std::string asked(const char* name) {
    const auto requests = portal().requestsTo(kGetDealersByCarIdPath);
    if (requests.empty()) return "<none>";
    auto at = requests.back().params.find(name);
    return at == requests.back().params.end() ? "<none>" : at->second;
  }

  std::vector<platform::SystemNotice> notices;
};

TEST_F(ModelDealerOrdersTest, TheDistanceOrderBlanksTheRowsUntilThePositionThenListsNearestFirst) {
  lookupAnswers("475", "北京");
  auto page = open();
  // No fix yet.
  LocationManager::clearDevicePosition();
  TestDriver::tap(page->Header()->orderButton(kDealerOrderDistance));
  // Awaiting the position: the rows keep only what dials.
  ASSERT_TRUE(page->clickDisBtnFlag());
  // A row made now (a scroll) is blank.
  auto waiting = std::dynamic_pointer_cast<CarInforCell>(page->cellForRowAtIndexPath(*page->tableview(), {0, 0}));
  ASSERT_TRUE(waiting);
  EXPECT_EQ(platform::plainTextOf(waiting->item(), "hiddenAll"), "1");
  EXPECT_EQ(platform::plainTextOf(waiting->item(), "name"), "");
  // A row outside the wait carries "0" here, as the dealer quotes tests expect of a freshly opened
  // page.
  EXPECT_EQ(platform::plainTextOf(waiting->item(), "btnClickType"), "2");
  EXPECT_FALSE(platform::plainTextOf(waiting->item(), "telephone").empty());

  LocationManager::setDevicePosition(39.9, 116.4);

  ASSERT_TRUE(runUntil([&] { return !page->clickDisBtnFlag(); }));
  EXPECT_EQ(page->btnType(), 3);
  EXPECT_EQ(page->Header()->orderChosen(), kDealerOrderDistance);
  const Value& list = page->itemInfoArray();
  ASSERT_EQ(list.size(), 3u);
  // Starts below any distance so that the first entry passes. Each later entry must be no nearer
  // than the one before it, and equal distances are allowed.
  double last = -1;
  for (const auto& entry : list) {
    // The longitude comes first here, while setDevicePosition takes the latitude first. The
    // expected text is the distance in kilometres with two decimals: 1234 metres would read
    // "1.23".
    const float metres = distanceToDealer(116.4, 39.9, entry);
    EXPECT_EQ(platform::plainTextOf(entry, "distance"), platform::format("%0.2f", static_cast<double>(metres) / 1000));
    EXPECT_GE(platform::doubleValueOf(entry, "Intdistance"), last);
    last = platform::doubleValueOf(entry, "Intdistance");
  }
  EXPECT_EQ(names(*page), (std::vector<std::string>{"沃恩西四环4S店", "京沃恩望京4S店", "沃恩亦庄4S店"}));
  auto first = row(*page, 0);
  // The row adds the unit to its own text; the entry in the page's list keeps the bare number, so
  // the two must not be compared directly.
  EXPECT_EQ(platform::plainTextOf(first->item(), "distance"), platform::plainTextOf(list[0], "distance") + " km");
  EXPECT_EQ(platform::plainTextOf(first->item(), "hiddenAll"), "0");
  EXPECT_FALSE(first->distanceLbl()->isHidden());
  // The look-up names 475, the city already selected, so there is nothing to ask the reader.
  EXPECT_TRUE(shown(platform::kNoticeKindDialog).empty());

  // Under distance the city stays as it is.
  TestDriver::tap(page->Header()->cityButton());
  // The tap is answered with a notice alone: no picker is made and the arrow stays down.
  EXPECT_EQ(shown(platform::kNoticeKindHud), std::vector<std::string>{kNoCityChangeUnderDistance});
  EXPECT_FALSE(AppDelegate::sharedAppDelegate()->modalContainers().cityChangController());
  EXPECT_EQ(page->Header()->triangleImg()->image()->name(), kCityArrowDownPicture);
}

// Runs the distance order through four outcomes of locating the reader. Three end back at the
// price order with the city unchanged; accepting the switch keeps the distance order and moves the
// selection to 542.
TEST_F(ModelDealerOrdersTest, PositionOutcomesPromptOrSaySoAndFallBackOrSwitch) {
  struct Case {
    const char* name;
    bool servicesOn;
    std::string lookupId, lookupName;
    std::string dialog, hud;
    // The button tapped in the dialog; it has no effect in a case that expects no dialog.
    int answer;
    int order;            // after the prompt closes (or without one)
    std::string cityId;   // of the selected city afterwards
  } cases[] = {
      {"location off", false, "475", "北京", std::string(kLocationFailedTitle) + "|请在“设置-定位服务”中开启", "", 0, 2,
       "475"},
      {"other city, cancelled", true, "542", "上海", "您所在的城市为上海，如需使用距离排序，请切换为上海。", "", 0, 2,
       "475"},
      {"other city, switched", true, "542", "上海", "您所在的城市为上海，如需使用距离排序，请切换为上海。", "", 1, 3,
       "542"},
      {"look-up named none", true, "0", "未知", "", kNoPositionText, 0, 2, "475"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    // The accepted switch leaves 542 selected and the first case leaves location services off, so
    // the city, the services and the look-up answer are set afresh on each pass.
    CityChangViewController::setCityId("475", "北京");
    LocationManager::setLocationServicesEnabled(c.servicesOn);
    lookupAnswers(c.lookupId, c.lookupName);
    auto page = open();
    // Choosing the price first gives the fallback something to return to. An ending at 2 then
    // shows that the earlier order came back, and not the heat order, which is 1.
    TestDriver::tap(page->Header()->orderButton(kDealerOrderPrice));
    TestDriver::tap(page->Header()->orderButton(kDealerOrderDistance));
    runFor(1);
    const auto dialogs = shown(platform::kNoticeKindDialog);
    if (c.dialog.empty()) {
      EXPECT_TRUE(dialogs.empty());
    } else {
      ASSERT_EQ(dialogs.size(), 1u);
      // Compared by its beginning, so the dialog may say more than the table spells out.
      EXPECT_TRUE(platform::hasPrefix(dialogs[0], c.dialog)) << dialogs[0];
      answerDialog(c.answer);
    }
    EXPECT_EQ(shown(platform::kNoticeKindHud), c.hud.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.hud});
    EXPECT_EQ(CityChangViewController::getCityID(), c.cityId);
    if (c.order == 2) {
      // Back to the price order, rows shown again.
      EXPECT_EQ(page->btnType(), 2);
      EXPECT_EQ(page->Header()->orderChosen(), kDealerOrderPrice);
      EXPECT_FALSE(page->clickDisBtnFlag());
      // Ascending by price. 京沃恩望京4S店 heads the list in the order the portal sends and is the
      // dearest at 19.8, so it moves to the end.
      EXPECT_EQ(names(*page), (std::vector<std::string>{"沃恩亦庄4S店", "沃恩西四环4S店", "京沃恩望京4S店"}));
    } else {
      // Switched: the located city's dealers are asked for, still by distance.
      ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kGetDealersByCarIdPath).empty(); }));
      EXPECT_EQ(asked("cityId"), c.cityId);
      EXPECT_EQ(page->btnType(), 3);
      EXPECT_EQ(page->Header()->cityButton()->titleForState(platform::ControlState::Normal), "上海");
    }
    // Takes this case's page off the stack before the next case opens its own.
    home->popChildViewController();
    runFor(0.5);
  }
}

// Covers two ways the city can change: through the page's own picker callback, and behind its
// back. The first compares the id with the city shown; the second is noticed when the page appears
// again.
TEST_F(ModelDealerOrdersTest, TheCityPickerReloadsOnlyForAnotherCityAndACityChosenElsewhereResetsTheOrder) {
  auto page = open();
  TestDriver::tap(page->Header()->cityButton());
  EXPECT_EQ(page->Header()->triangleImg()->image()->name(), kCityArrowUpPicture);
  EXPECT_TRUE(AppDelegate::sharedAppDelegate()->modalContainers().cityChangController());
  // The city shown: nothing asked.
  page->SelectedCityId("475", "北京", std::nullopt, std::nullopt);
  runFor(1);
  EXPECT_TRUE(portal().requestsTo(kGetDealersByCarIdPath).empty());
  EXPECT_EQ(page->Header()->triangleImg()->image()->name(), kCityArrowDownPicture);
  // Another city: asked for, the button placed for the name.
  page->SelectedCityId("1", "石家庄", std::nullopt, std::nullopt);
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kGetDealersByCarIdPath).empty(); }));
  EXPECT_EQ(asked("cityId"), "1");
  EXPECT_EQ(page->Header()->cityButton()->titleForState(platform::ControlState::Normal), "石家庄");
  EXPECT_EQ(page->Header()->cityButton()->frame().x(), 245);
  ASSERT_TRUE(runUntil([&] { return !page->loadingview()->isAnimating(); }));
  EXPECT_EQ(CityChangViewController::getCityName(), "石家庄");

  // Chosen elsewhere while the page waited under another screen.
  TestDriver::tap(page->Header()->orderButton(kDealerOrderPrice));
  portal().clearLog();
  // Changes the selection without telling the page, which finds out in viewDidAppear.
  CityChangViewController::setCityId("475", "北京");
  page->viewDidAppear(false);
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kGetDealersByCarIdPath).empty(); }));
  EXPECT_EQ(asked("cityId"), "475");
  EXPECT_EQ(page->btnType(), 1);
  EXPECT_EQ(page->Header()->orderChosen(), kDealerOrderHeat);
  EXPECT_EQ(page->Header()->cityButton()->titleForState(platform::ControlState::Normal), "北京");
  portal().clearLog();
  // The city is the same as at the last appearance, so a second one must not load again. This
  // fails if the page does not take note of the city it has just asked for.
  page->viewDidAppear(false);
  runFor(1);
  EXPECT_TRUE(portal().requestsTo(kGetDealersByCarIdPath).empty());
}

// Opens three pages in a row over one shared flag. The flag has to stay clear while no city is
// known, and be set once the offer has been made.
TEST_F(ModelDealerOrdersTest, TheLocatedCityIsOfferedOncePerRunAndOnlyWhenOneIsKnown) {
  AppDelegate::sharedAppDelegate()->setIsTagFlag(false);
  // Id "0" stands for no known city. The flag stays false, so the offer is still open to a later
  // page.
  locatedIn("0", "未知");
  open();
  EXPECT_TRUE(shown(platform::kNoticeKindDialog).empty());
  EXPECT_FALSE(AppDelegate::sharedAppDelegate()->isTagFlag());

  locatedIn("542", "上海");
  auto page = open();
  ASSERT_EQ(shown(platform::kNoticeKindDialog), std::vector<std::string>{"您当前所在城市是上海，是否切换到上海？"});
  EXPECT_TRUE(AppDelegate::sharedAppDelegate()->isTagFlag());
  answerDialog(1);
  EXPECT_EQ(CityChangViewController::getCityID(), "542");
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kGetDealersByCarIdPath).empty(); }));
  EXPECT_EQ(asked("cityId"), "542");
  ASSERT_TRUE(runUntil([&] { return !page->loadingview()->isAnimating(); }));
  EXPECT_EQ(page->Header()->cityButton()->titleForState(platform::ControlState::Normal), "上海");

  // The selected city differs from the located 542 again, as it did when the offer was made. The
  // count stays at one, so it is the flag that holds the dialog back.
  CityChangViewController::setCityId("475", "北京");
  open();
  EXPECT_EQ(shown(platform::kNoticeKindDialog).size(), 1u);
}

}  // namespace
}  // namespace vorn
