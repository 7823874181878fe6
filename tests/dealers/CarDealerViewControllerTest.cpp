// The dealer page: its information block and how a record without a line is
// laid out, the copy menu, the call by the dialling rules, the price inquiry
// it opens, the flip to the map and back, and the promotions list with its
// pages, its "more" row, its failures and the promotion it opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PriceInquiryFixture.h"
#include "dealers/CarDealerMapView.h"
#include "dealers/CarDealerViewController.h"
#include "dealers/DealerDialing.h"
#include "net/Vorn5APIClient.h"
#include "platform/services/LocationManager.h"
#include "platform/services/Pasteboard.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/TableViewCell.h"
#include "support/JsonBodyProbe.h"
#include "ui/WebViewController.h"

namespace vorn::test {
namespace {

using platform::TestDriver;
using platform::Value;

// A record with a value for each field the page tests use, so a test changes just the field it is
// about. Ext "0" dials the number as written and valid "1" brings the badge; the position is held
// as text, which the map must read as numbers.
Value fullRecord() {
  Value record = platform::dictionary();
  record["name"] = "北京沃恩汽车4S店";
  record["fullName"] = "北京沃恩汽车销售服务有限公司";
  record["type"] = "4S店";
  record["address"] = "北京市朝阳区东四环中路88号";
  record["telephone"] = "010-64321888";
  record["ext"] = "0";
  record["valid"] = "1";
  record["latitude"] = "39.9042";
  record["longitude"] = "116.4881";
  record["seriesID"] = "3001";
  return record;
}

// What openPage hands to the page. The defaults are an opening from a series row: no model, hence
// carId 0, and a seriesId equal to the record's own seriesID. A test that needs the two to differ
// edits the record.
struct PageOpening {
  Value record = fullRecord();
  int dealerId = 501;
  int seriesId = 3001;
  int carId = 0;
};

// Opens the dealer page on the container and reads back what it did through the portal's requests,
// the opened addresses and the usage events. The device model, the menu and the pasteboard are
// shared by the whole process, so they are put back around each test.
class DealerPageTest : public PriceInquiryTest {
 protected:
  void SetUp() override {
    PriceInquiryTest::SetUp();
    // The call button depends on the model: an iPhone dials, while an iPod touch gets an alert
    // instead.
    platform::Device::currentDevice().setModel("iPhone");
    platform::MenuController::sharedMenuController().reset();
    platform::services::Pasteboard::general().reset();
  }
  void TearDown() override {
    platform::MenuController::sharedMenuController().reset();
    // A test may have left another model set, and the device object outlives the fixture.
    platform::Device::currentDevice().setModel("iPhone");
    PriceInquiryTest::TearDown();
  }

  // Opens the page as a dealer row does and waits for the first promotions.
  std::shared_ptr<CarDealerViewController> openPage(const PageOpening& opening = {}) {
    // The record and the ids are all set before the push, so the page has them by the time it
    // comes on screen.
    auto page = std::make_shared<CarDealerViewController>();
    page->setCarId(opening.carId);
    page->setPassedInfo(opening.record);
    page->setDealerTitle(platform::plainTextOf(opening.record, "name"));
    page->setCarName("沃恩轿跑");
    page->setSeriesName("沃恩轿跑");
    page->setSeriesId(opening.seriesId);
    page->setDealerId(opening.dealerId);
    container_->pushChildViewController(page);
    runFor(0.5);
    // Without a dictionary the page asks for no promotions and its spinner keeps turning, so
    // waiting for it to stop would run into the time limit.
    if (platform::isDictionary(opening.record)) {
      EXPECT_TRUE(runUntil([&] { return !page->loadingView()->isAnimating(); }));
    }
    return page;
  }

  // The offset of each promotions request in the order sent. Comparing the whole list checks the
  // number of requests as well as their places, so a doubled request shows up as a repeated
  // offset.
  std::vector<std::string> promotionOffsets() {
    std::vector<std::string> offsets;
    for (const auto& request : portal().requestsTo(kDealerPromotionsPath)) offsets.push_back(request.param("offset"));
    return offsets;
  }

  // Counts the "more" row along with the promotions: ten promotions make 11 rows. A list with no
  // promotions has no "more" row either and gives 0.
  static int rows(CarDealerViewController& page) { return page.dealerInfoTableView()->numberOfRowsInSection(0); }

  // The "more" row's button, brought into view.
  static std::shared_ptr<platform::Button> moreButton(CarDealerViewController& page) {
    // The scroll comes first and without animation, so the last row is on screen when its cell is
    // asked for. The table must have at least one row; with none, the index would be -1.
    auto& table = *page.dealerInfoTableView();
    const platform::IndexPath last{0, rows(page) - 1};
    table.scrollToRowAtIndexPath(last, platform::TableViewScrollPosition::Bottom, false);
    auto cell = table.cellForRowAtIndexPath(last);
    // Null when the row has no cell or when the tagged view is missing or is not a button.
    return cell ? std::dynamic_pointer_cast<platform::Button>(cell->contentView()->viewWithTag(kDealerMoreButtonTag))
                : nullptr;
  }

  // Names of the recorded usage events in order, with repeats kept so that count can tell one
  // report from two.
  static std::vector<std::string> events() {
    std::vector<std::string> names;
    for (const auto& event : platform::services::UsageAnalytics::shared().events()) names.push_back(event.event);
    return names;
  }

  // Counts whole-name matches. Tests that open several pages compare the count before and after a
  // tap, as earlier passes have left events of the same name.
  static std::size_t count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
  }

  // Builds a JSON list of numbered promotions, with a comma before each entry but the first. A
  // count of 0 gives "[]"; a count below the page limit of 10 makes a page that ends the list.
  static std::string promotionsPage(int count) {
    std::string body = "[";
    for (int i = 0; i < count; ++i)
      body += std::string(i ? "," : "") + R"({"title":"促销)" + std::to_string(i) +
              R"(","date":"2026-12-01","online_url":"http://example.com/p)" + std::to_string(i) + R"("})";
    return body + "]";
  }
};

// ---- Information block -----------------------------------------------------------------------

TEST_F(DealerPageTest, BlockShowsEachLineUnderTheLastWithTheBadgeAfterTheTelephone) {
  auto page = openPage();
  EXPECT_EQ(page->lab_title()->text(), "北京沃恩汽车4S店");
  EXPECT_EQ(page->fullNameLbl()->text(), "名称：北京沃恩汽车销售服务有限公司");
  EXPECT_EQ(page->typeLbl()->text(), "类别：4S店");
  EXPECT_EQ(page->addressLbl()->text(), "地址：北京市朝阳区东四环中路88号");
  EXPECT_EQ(page->phoneNumberLbl()->text(), "电话：010-64321888");
  // The number kept for dialling is the bare one, without the "电话：" that the label puts before it.
  EXPECT_EQ(page->finalPhoneNumStr().value_or(""), "010-64321888");
  EXPECT_TRUE(page->mapBtn()->isEnabled());
  EXPECT_EQ(page->fullNameLbl()->frame().y(), 15);
  // Each line 31 points under the one before (15, the separator, 15).
  EXPECT_EQ(page->typeLbl()->frame().y(), page->fullNameLbl()->frame().maxY() + 31);
  EXPECT_EQ(page->addressLbl()->frame().y(), page->typeLbl()->frame().maxY() + 31);
  EXPECT_EQ(page->phoneNumberLbl()->frame().y(), page->addressLbl()->frame().maxY() + 31);
  EXPECT_EQ(page->callBtn()->frame().y(), page->phoneNumberLbl()->frame().maxY() + 31);
  // The header view ends 13 points below the call button, so its height follows the lines above
  // it.
  EXPECT_EQ(page->dealerInfoTableHeaderView()->frame().height(), page->callBtn()->frame().maxY() + 13);
  // The badge is there because the record's valid is "1". It is centred on the telephone line and
  // starts more than 100 points right of that line's left edge.
  ASSERT_TRUE(page->verifiedBadge());
  EXPECT_GT(page->verifiedBadge()->frame().x(), page->phoneNumberLbl()->frame().x() + 100);
  EXPECT_EQ(page->verifiedBadge()->center().y, page->phoneNumberLbl()->center().y);
  EXPECT_TRUE(TestDriver::findByText(kDealerVerifiedBadge));
}

// A line the record lacks takes no room: the others never lie over each other.
TEST_F(DealerPageTest, RecordWithoutALineLaysNoLineOverAnother) {
  // Each pass drops one of the four lines, so the first, a middle and the last position are all
  // tried as the gap.
  for (const char* missing : {"fullName", "type", "address", "telephone"}) {
    SCOPED_TRACE(missing);
    PageOpening opening;
    opening.record.erase(missing);
    // With valid at "0" the badge must be missing in every pass, including those that keep the
    // telephone line it would stand beside.
    opening.record["valid"] = "0";
    auto page = openPage(opening);
    std::vector<platform::Rect> frames;
    // The labels are listed from top to bottom. The one for the missing line is null and is
    // skipped, which leaves the frames in display order for the comparison of neighbours.
    for (const auto& label : {page->fullNameLbl(), page->typeLbl(), page->addressLbl(), page->phoneNumberLbl()})
      if (label) frames.push_back(label->frame());
    ASSERT_EQ(frames.size(), 3u);
    // Whichever line comes first starts at 15: with fullName missing, that is the type line.
    EXPECT_EQ(frames[0].y(), 15);
    for (std::size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i].y(), frames[i - 1].maxY() + 31);
    // The button hangs on the last line present, so it moves up when the telephone is the missing
    // one.
    EXPECT_EQ(page->callBtn()->frame().y(), frames.back().maxY() + 31);
    EXPECT_FALSE(page->verifiedBadge());
    // The page is popped and the transition given time to end, so that the next pass pushes onto
    // the same opener.
    container_->popChildViewController();
    runFor(0.5);
  }
}

TEST_F(DealerPageTest, WithoutARecordOnlyTheBarADisabledMapButtonAndTheSpinnerShow) {
  // A null Value stands for a dealer opened with no record at all. openPage then skips its wait
  // for the spinner.
  PageOpening opening;
  opening.record = Value();
  auto page = openPage(opening);
  EXPECT_FALSE(page->mapBtn()->isEnabled());
  EXPECT_TRUE(page->loadingView()->isAnimating());
  EXPECT_FALSE(page->dealerInfoTableView());
  // The tap goes to a disabled button, so the page must stay on its information side.
  TestDriver::tap(page->mapBtn());
  EXPECT_FALSE(page->mapViewShown());
  EXPECT_TRUE(portal().requestsTo(kDealerPromotionsPath).empty());
  // Even without a record the back button has to work, or the user would be stuck on the spinner.
  TestDriver::tap(page->btn_back());
  runFor(0.5);
  EXPECT_EQ(topScreen(), opener_);
}

TEST_F(DealerPageTest, CopyMenuPutsTheWholeLineOnThePasteboard) {
  auto page = openPage();
  struct Case {
    std::shared_ptr<platform::Label> line;
    std::string copied;
  };
  // The expected texts include the label's prefix: what is copied is the line as shown, not the
  // record's bare value.
  const Case cases[] = {{page->phoneNumberLbl(), "电话：010-64321888"},
                        {page->fullNameLbl(), "名称：北京沃恩汽车销售服务有限公司"},
                        {page->addressLbl(), "地址：北京市朝阳区东四环中路88号"}};
  auto& menu = platform::MenuController::sharedMenuController();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.copied);
    TestDriver::longPress(c.line);
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_EQ(menu.menuItems().size(), 1u);
    EXPECT_EQ(menu.menuItems()[0].title, kDealerCopyTitle);
    // Tapping the item both copies the text and ends the menu, so each pass opens it anew with its
    // own long press.
    EXPECT_TRUE(menu.tapItemWithTitle(kDealerCopyTitle));
    EXPECT_EQ(platform::services::Pasteboard::general().string().value_or(""), c.copied);
  }
  // The kind of dealer has no menu.
  TestDriver::longPress(page->typeLbl());
  // The menu was last used by the loop's final tap, so if it were visible here, the press on this
  // label would have brought it up.
  EXPECT_FALSE(menu.isMenuVisible());
}

// ---- Call ------------------------------------------------------------------------------------

TEST_F(DealerPageTest, CallDialsByTheRecordsRule) {
  struct Case {
    std::string telephone;
    Value ext;
    std::string dialled;  // "" when no call is made
  };
  // Ext "0" dials the number as it stands. Ext "1" turns the dash into a comma when there is just
  // one, so 010-64321888 becomes 010,64321888, and leaves a number with two dashes alone. Ext "2"
  // needs a third part, as in 010-64321888-8001, whose last dash becomes the comma; without it no
  // call is made. Another or a missing ext makes no call, nor does a number holding letters or
  // spaces. A numeric 1 counts like "1".
  const Case cases[] = {
      {"010-64321888", "0", "tel://010-64321888"},
      {"010-64321888", "1", "tel://010,64321888"},
      {"010-6432-1888", "1", "tel://010-6432-1888"},
      {"010-64321888-8001", "2", "tel://010-64321888,8001"},
      {"010-64321888", "2", ""},
      {"010-64321888", "3", ""},
      {"010-64321888", Value(), ""},
      {"010-64321888", 1, "tel://010,64321888"},
      {"010-6432abc", "0", ""},
      {"400 800 1234", "0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.telephone + " ext " + platform::textOf(c.ext));
    PageOpening opening;
    opening.record["telephone"] = c.telephone;
    // A null ext in the table means that the record has no such key, not that the key holds null.
    if (c.ext.is_null())
      opening.record.erase("ext");
    else
      opening.record["ext"] = c.ext;
    auto page = openPage(opening);
    // The list is held by reference and grows with each call, while its size is copied, so the two
    // can be compared after the tap.
    const auto& opened = platform::Application::sharedApplication().openedURLs();
    const std::size_t before = opened.size();
    const std::size_t callsBefore = count(events(), kDealerCallEvent);
    TestDriver::tap(page->callBtn());
    // The tap is reported even when the rule then refuses to dial.
    EXPECT_EQ(count(events(), kDealerCallEvent), callsBefore + 1);
    if (c.dialled.empty()) {
      EXPECT_EQ(opened.size(), before);
    } else {
      ASSERT_EQ(opened.size(), before + 1);
      EXPECT_EQ(opened.back().url, c.dialled);
    }
    // On a device that can call, a refused number is passed over silently; the alert belongs to
    // devices that cannot dial.
    EXPECT_TRUE(dialogs_.empty());
    container_->popChildViewController();
    runFor(0.5);
  }
}

TEST_F(DealerPageTest, DeviceThatCannotCallGetsTheNumberInAnAlert) {
  // The model is changed before the page opens, so the page sees the same device from its start to
  // the tap.
  platform::Device::currentDevice().setModel("iPod touch");
  auto page = openPage();
  const std::size_t before = platform::Application::sharedApplication().openedURLs().size();
  TestDriver::tap(page->callBtn());
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0], "您使用的设备不能拨打电话，请用电话拨打010-64321888");
  // The alert takes the place of the call: no tel address may be opened beside it.
  EXPECT_EQ(platform::Application::sharedApplication().openedURLs().size(), before);
  runFor(0.5);
  auto ok = TestDriver::findByText(kCannotDialButton);
  ASSERT_TRUE(ok);
  TestDriver::tap(ok);
  // Time for the alert to leave the screen, since its button could still be found while it fades.
  runFor(1);
  EXPECT_FALSE(TestDriver::findByText(kCannotDialButton));
}

// ---- Price inquiry ---------------------------------------------------------------------------

TEST_F(DealerPageTest, AskPriceFromASeriesRowSendsTheDealerAndNoModel) {
  auto page = openPage();
  TestDriver::tap(page->askPriceBtn());
  runFor(0.5);
  auto form = std::dynamic_pointer_cast<SmsPriceViewController>(topScreen());
  ASSERT_TRUE(form);
  // A carId of 0 travels on as the text "0", not as an empty string, and the request below sends
  // it in that form.
  EXPECT_EQ(form->carID(), "0");
  EXPECT_EQ(form->seriesID(), "3001");
  EXPECT_EQ(form->dealeraID().value_or(""), "501");
  EXPECT_EQ(form->seriesNam(), "沃恩轿跑");
  EXPECT_EQ(form->isTitleReplacement(), 0);
  EXPECT_EQ(count(events(), kDealerAskPriceEvent), 1u);
  // The form is filled in and sent for real, which shows that the ids on the form also reach the
  // portal.
  fill(*form, "王先生", "13800138000");
  submit(*form);
  const auto sent = lastInquiry();
  EXPECT_EQ(sent.param("carId"), "0");
  EXPECT_EQ(sent.param("serid"), "3001");
  EXPECT_EQ(sent.param("dealerId"), "501");
}

TEST_F(DealerPageTest, AskPriceWithoutASeriesInTheRecordHandsOnZero) {
  PageOpening opening;
  // Only the record loses its series; the page's own seriesId stays 3001. The "0" expected on the
  // form therefore shows that the inquiry takes the series from the record.
  opening.record.erase("seriesID");
  opening.carId = 30001;
  auto page = openPage(opening);
  TestDriver::tap(page->askPriceBtn());
  runFor(0.5);
  auto form = std::dynamic_pointer_cast<SmsPriceViewController>(topScreen());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->seriesID(), "0");
  EXPECT_EQ(form->carID(), "30001");
}

// ---- Map flip --------------------------------------------------------------------------------

TEST_F(DealerPageTest, MapFlipTurnsSwipeBackOffAndBackFlipsFirst) {
  auto page = openPage();
  // The margin is the width in which a swipe back may start: 160 while the information shows, 0 to
  // turn the gesture off.
  EXPECT_EQ(container_->getCurrentMarginValue(), 160);
  TestDriver::tap(page->mapBtn());
  EXPECT_TRUE(page->mapViewShown());
  EXPECT_FALSE(page->mapView()->isHidden());
  EXPECT_TRUE(page->dealerInfoTableView()->isHidden());
  EXPECT_EQ(container_->getCurrentMarginValue(), 0);
  // The button shows the picture of the side it leads to, so it changes with each flip.
  EXPECT_EQ(page->mapBtn()->imageForState(platform::ControlState::Normal)->name(), kDealerInfoButtonPicture);
  ASSERT_EQ(page->mapView()->annotationList().size(), 1u);
  EXPECT_EQ(page->mapView()->annotationList()[0]->title(), "北京沃恩汽车4S店");
  // The record holds the latitude as text, so this also checks that it was read as a number.
  EXPECT_DOUBLE_EQ(page->mapView()->mapview()->region().center.latitude, 39.9042);
  // Waits a little longer than the flip lasts, so that the gestures below meet a page at rest.
  runFor(kDealerFlipSeconds + 0.1);

  // An edge swipe does not leave the page while the map shows.
  TestDriver::edgeSwipe();
  runFor(0.5);
  EXPECT_EQ(topScreen(), page);

  // While the map shows, the first tap on back only turns the page round; leaving takes a second
  // one.
  TestDriver::tap(page->btn_back());
  runFor(kDealerFlipSeconds + 0.1);
  EXPECT_EQ(topScreen(), page);
  EXPECT_FALSE(page->mapViewShown());
  EXPECT_TRUE(page->mapView()->isHidden());
  EXPECT_FALSE(page->dealerInfoTableView()->isHidden());
  EXPECT_EQ(container_->getCurrentMarginValue(), 160);
  EXPECT_EQ(page->mapBtn()->imageForState(platform::ControlState::Normal)->name(), kDealerMapButtonPicture);
  EXPECT_EQ(count(events(), kDealerMapEvent), 1u) << "the back button's flip reports nothing";

  // With the information side showing again, the same button now leaves the page.
  TestDriver::tap(page->btn_back());
  runFor(0.5);
  EXPECT_EQ(topScreen(), opener_);
}

TEST_F(DealerPageTest, EachFlipToTheMapRebuildsItWithOnePin) {
  auto page = openPage();
  // Two rounds are needed: pins or map views left over from the first flip would only show on the
  // second.
  for (int flip = 0; flip < 2; ++flip) {
    TestDriver::tap(page->mapBtn());
    runFor(kDealerFlipSeconds + 0.1);
    // The map is fetched again in each round, because every flip to the map side replaces it.
    auto map = page->mapView()->mapview();
    ASSERT_TRUE(map);
    int pins = 0;
    // The map may hold annotations that are not dealers, such as the user's position, so only
    // those of the dealer type are counted.
    for (const auto& annotation : map->annotations()) pins += std::dynamic_pointer_cast<DealerAnnotation>(annotation) ? 1 : 0;
    EXPECT_EQ(pins, 1);
    EXPECT_EQ(page->mapView()->subviews().size(), 1u) << "the old map is gone";
    TestDriver::tap(page->mapBtn());
    runFor(kDealerFlipSeconds + 0.1);
  }
  // Two rounds with two taps each: the map button reports the flip back to the information as well
  // as the flip to the map.
  EXPECT_EQ(count(events(), kDealerMapEvent), 4u);
}

// ---- Map -------------------------------------------------------------------------------------

class DealerMapTest : public DealerPageTest {
 protected:
  // Shows the map view by itself on the opener's screen, without a dealer page. The list has to be
  // set before reloadAnnotation, which places the pins from it.
  std::shared_ptr<CarDealerMapView> showMap(const Value& entries) {
    auto map = CarDealerMapView::initWithFrame({0, 51, 320, 497});
    opener_->view()->addSubview(map);
    map->setLocationList(entries);
    map->reloadAnnotation();
    runFor(0.5);
    return map;
  }
  // Latitude and longitude are taken as Values, so a case can pass text, a number or null just as
  // a record might.
  static Value entry(const Value& latitude, const Value& longitude, const std::string& name) {
    Value made = platform::dictionary();
    made[kMapEntryLatitudeKey] = latitude;
    made[kMapEntryLongitudeKey] = longitude;
    made[kMapEntryNameKey] = name;
    return made;
  }
};

TEST_F(DealerMapTest, OneEntryOpensOnItsRegionWithARedPinNamedAfterTheDealer) {
  auto map = showMap(Value::array({entry("31.2", "121.5", "上海沃恩4S店")}));
  const auto region = map->mapview()->region();
  EXPECT_DOUBLE_EQ(region.center.latitude, 31.2);
  EXPECT_DOUBLE_EQ(region.center.longitude, 121.5);
  // A single dealer opens on a span of 0.3 degrees each way, centred on its pin.
  EXPECT_DOUBLE_EQ(region.span.latitudeDelta, 0.3);
  EXPECT_DOUBLE_EQ(region.span.longitudeDelta, 0.3);
  ASSERT_EQ(map->annotationList().size(), 1u);
  auto pin = std::dynamic_pointer_cast<platform::PinAnnotationView>(
      map->mapview()->viewForAnnotation(map->annotationList()[0]));
  ASSERT_TRUE(pin);
  EXPECT_EQ(pin->pinColor(), platform::PinAnnotationColor::Red);
  EXPECT_TRUE(pin->canShowCallout());
  EXPECT_TRUE(pin->animatesDrop());
  // Selected without animation, so the callout can be checked in the next line.
  map->mapview()->selectAnnotation(map->annotationList()[0], false);
  ASSERT_TRUE(pin->calloutView());
  EXPECT_TRUE(map->mapview()->showsUserLocation());
}

// Several entries follow the first placed one; an entry without a numeric
// position gets no pin and moves nothing.
TEST_F(DealerMapTest, EntriesWithoutAPositionGetNoPin) {
  struct Case {
    Value entries;
    std::size_t pins;
    std::optional<double> centreLatitude;  // nullopt: the map's own region
  };
  // Numbers and numeric text both place a pin. Where the first entry reads "abc", the second is
  // the first one placed and gives the centre, 39.9. A latitude of 95 is numeric but lies beyond
  // 90 and counts as no position, like empty text, null or missing keys.
  const Case cases[] = {
      {Value::array(), 0, std::nullopt},
      {Value::array({entry(31.2, 121.5, "甲"), entry("39.9", "116.4", "乙")}), 2, 31.2},
      {Value::array({entry("", "", "甲")}), 0, std::nullopt},
      {Value::array({entry("abc", "121.5", "甲"), entry("39.9", "116.4", "乙")}), 1, 39.9},
      {Value::array({entry(Value(), "121.5", "甲")}), 0, std::nullopt},
      {Value::array({entry("95", "121.5", "甲")}), 0, std::nullopt},
      {Value::array({Value::object()}), 0, std::nullopt},
  };
  // The region of a map nobody has touched. Cases without a pin are held against it, so no default
  // region has to be written down here.
  const auto untouched = platform::MapView::create()->region();
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::toJson(c.entries));
    auto map = showMap(c.entries);
    EXPECT_EQ(map->annotationList().size(), c.pins);
    if (c.centreLatitude)
      EXPECT_DOUBLE_EQ(map->mapview()->region().center.latitude, *c.centreLatitude);
    else
      EXPECT_EQ(map->mapview()->region(), untouched);
    // The button for the user's own position does not depend on the entries; it is there even for
    // an empty list.
    ASSERT_TRUE(map->locateButton());
    EXPECT_EQ(map->locateButton()->imageForState(platform::ControlState::Normal)->name(), kLocateMePicture);
    // Taken off the opener's view so that the maps of earlier cases do not pile up under the next.
    map->removeFromSuperview();
  }
}

TEST_F(DealerMapTest, LocateMeActsOnlyOnceTheDeviceHasAPosition) {
  // The position is shared by the process, so it is cleared before the map is made; otherwise an
  // earlier test could supply one.
  platform::services::LocationManager::clearDevicePosition();
  auto map = showMap(Value::array({entry("31.2", "121.5", "上海沃恩4S店")}));
  TestDriver::tap(map->locateButton());
  runFor(0.5);
  // Without a position the tap leaves the map on the dealer.
  EXPECT_DOUBLE_EQ(map->mapview()->region().center.latitude, 31.2);
  platform::services::LocationManager::setDevicePosition(31.25, 121.45);
  // Gives the map time to receive the new position before the button uses it.
  runFor(0.5);
  TestDriver::tap(map->locateButton());
  runFor(0.5);
  EXPECT_DOUBLE_EQ(map->mapview()->region().center.latitude, 31.25);
  EXPECT_DOUBLE_EQ(map->mapview()->region().center.longitude, 121.45);
}

// ---- Promotions ------------------------------------------------------------------------------

TEST_F(DealerPageTest, PromotionsLoadTenAtATimeUntilAShortPage) {
  auto page = openPage();
  EXPECT_FALSE(page->loadingView()->isAnimating());
  // openPage returns once the spinner has stopped, so the first request has been sent and answered
  // by now.
  const auto first = portal().requestsTo(kDealerPromotionsPath).front();
  EXPECT_EQ(first.param("r"), kDealerPromotionsRoute);
  EXPECT_EQ(first.param("code"), "json");
  EXPECT_EQ(first.param("limit"), "10");
  EXPECT_EQ(first.param("did"), "501");
  EXPECT_EQ(first.param("pserid"), "3001");
  // Ten promotions and the "more" row. A full page of ten means that there may be others, so the
  // row stays active.
  EXPECT_EQ(rows(*page), 11);
  EXPECT_TRUE(TestDriver::findByText(kDealerPromotionsTitle));
  EXPECT_TRUE(TestDriver::findByText("沃恩轿跑到店享万元置换补贴"));

  auto more = moreButton(*page);
  ASSERT_TRUE(more);
  EXPECT_EQ(page->moreLbl()->text(), kDealerMorePromotions);
  EXPECT_TRUE(more->isEnabled());
  // Two taps while the page is on its way send one request.
  TestDriver::press(more);
  TestDriver::press(more);
  // The loading flag is up from the first press until the answer, and it is what makes the second
  // press do nothing.
  EXPECT_TRUE(page->isLoading());
  ASSERT_TRUE(runUntil([&] { return !page->isLoading(); }));
  EXPECT_EQ(rows(*page), 21);
  EXPECT_EQ(page->moreLbl()->text(), kDealerMorePromotions);

  // The third page comes with a pull past the end.
  auto& table = *page->dealerInfoTableView();
  // Puts the table at the very end of its content, so the upward drag pulls past it instead of
  // merely scrolling.
  table.setContentOffset({0, table.contentSize().height - table.frame().height()});
  TestDriver::drag(page->dealerInfoTableView(), 0, -200);
  // Both conditions are needed: before the drag takes effect nothing is loading, and that alone
  // would end the wait too early.
  ASSERT_TRUE(runUntil([&] { return promotionOffsets().size() == 3 && !page->isLoading(); }));
  // 20 promotions, 3 from the last page and the "more" row. Three is fewer than the limit of ten,
  // which ends the list.
  EXPECT_EQ(rows(*page), 24);
  EXPECT_EQ(page->moreLbl()->text(), kDealerNoMorePromotions);
  // The button is looked up again because the table has changed since the first look and its last
  // row is another one.
  more = moreButton(*page);
  ASSERT_TRUE(more);
  EXPECT_FALSE(more->isEnabled());
  // A single "10" in the list proves that the two quick presses sent one request.
  EXPECT_EQ(promotionOffsets(), (std::vector<std::string>{"0", "10", "20"}));
}

TEST_F(DealerPageTest, EachPromotionIsReadWhereTheClientMadeItsPage) {
  auto probe = std::make_shared<test::JsonBodyProbe>();
  // Set before the page opens, so that its first request already goes through the probe.
  Vorn5APIClient::sharedClient().setDefaultOperationKind(test::probedJsonBodyKind(probe));
  auto page = openPage();
  TestDriver::tap(moreButton(*page));
  ASSERT_TRUE(runUntil([&] { return !page->isLoading(); }));
  std::vector<const platform::Value*> pages;
  // Keeps the answers shaped like a full promotions page, a list of ten, and leaves out whatever
  // else was read.
  for (const auto& reading : probe->readings())
    if (reading.tree && reading.tree->is_array() && reading.tree->size() == 10) pages.push_back(reading.tree);
  ASSERT_GE(pages.size(), 2u);
  // Only the last two are this page's answers for certain, as others may have had ten entries too.
  // The check above makes stepping back by two valid.
  pages.erase(pages.begin(), pages.end() - 2);
  ASSERT_EQ(page->promotionCount(), 20u);
  // Addresses are compared, not contents: equal copies would fail. The page has to hand out the
  // very entries of the trees the client parsed, so those trees must live as long as the page uses
  // them.
  EXPECT_EQ(&page->promotionAt(0), &(*pages[0])[0]);
  EXPECT_EQ(&page->promotionAt(10), &(*pages[1])[0]);
  // Index 19 is entry 9 of the second page, after the ten of the first.
  EXPECT_EQ(&page->promotionAt(19), &(*pages[1])[9]);
  // An index past the end gives a null value, so callers need no range check of their own.
  EXPECT_TRUE(page->promotionAt(20).is_null());
}

TEST_F(DealerPageTest, ShortFirstPageEndsTheList) {
  portal().overrideRoute(kDealerPromotionsPath, {.body = promotionsPage(7)});
  auto page = openPage();
  // Seven promotions and the row that says there are no others.
  EXPECT_EQ(rows(*page), 8);
  auto more = moreButton(*page);
  ASSERT_TRUE(more);
  EXPECT_EQ(page->moreLbl()->text(), kDealerNoMorePromotions);
  EXPECT_FALSE(more->isEnabled());
  // The pull that would load another page must send nothing once the list has ended.
  TestDriver::drag(page->dealerInfoTableView(), 0, -300);
  runFor(0.5);
  EXPECT_EQ(promotionOffsets().size(), 1u);
}

TEST_F(DealerPageTest, EmptyOrFailedFirstAnswerSaysThereAreNoPromotions) {
  // An empty list, a server error, JSON that is not a list and text that is not JSON must all look
  // the same to the user.
  const portal::RouteOverride answers[] = {
      {.body = "[]"},
      {.status = 500, .body = "oops"},
      {.body = R"({"title":"不是列表"})"},
      {.body = "not json"},
  };
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.body);
    portal().overrideRoute(kDealerPromotionsPath, answer);
    auto page = openPage();
    // Not even the "more" row is left, so after a failed first answer the table offers no way to
    // ask again.
    EXPECT_EQ(rows(*page), 0);
    ASSERT_TRUE(page->noSalesInfoLbl());
    EXPECT_EQ(page->noSalesInfoLbl()->text(), kDealerNoPromotions);
    EXPECT_TRUE(TestDriver::findByText(kDealerNoPromotions));
    EXPECT_TRUE(TestDriver::findByText(kDealerPromotionsTitle)) << "the header stays";
    // The text stands more than 30 points below the header block, which leaves room for the
    // promotions title between them.
    EXPECT_GT(page->noSalesInfoLbl()->frame().y(), page->dealerInfoTableHeaderView()->frame().height() + 30);
    container_->popChildViewController();
    runFor(0.5);
  }
}

TEST_F(DealerPageTest, FailedFollowUpChangesNothing) {
  auto page = openPage();
  // The override comes after the page has its first ten, so only the follow-up request fails.
  portal().overrideRoute(kDealerPromotionsPath, {.status = 500, .body = "oops"});
  TestDriver::tap(moreButton(*page));
  ASSERT_TRUE(runUntil([&] { return !page->isLoading(); }));
  // The ten promotions already shown stay, and the list does not count as ended: the row must not
  // say that there are no others.
  EXPECT_EQ(rows(*page), 11);
  EXPECT_EQ(page->moreLbl()->text(), kDealerMorePromotions);
  auto more = moreButton(*page);
  ASSERT_TRUE(more);
  EXPECT_TRUE(more->isEnabled());
  // A later try goes out again, from the same place.
  portal().clearOverrides();
  TestDriver::tap(more);
  ASSERT_TRUE(runUntil([&] { return !page->isLoading(); }));
  // The failed request did not move the offset on, so 10 is asked for twice and no promotion is
  // skipped.
  EXPECT_EQ(promotionOffsets(), (std::vector<std::string>{"0", "10", "10"}));
  EXPECT_EQ(rows(*page), 21);
}

TEST_F(DealerPageTest, PromotionOpensInTheWebPageOnlyForAWebAddress) {
  portal().overrideRoute(kDealerPromotionsPath,
                         {.body = R"x([{"title":"网页","date":"2026-12-01","online_url":"https://example.com/a"},)x"
                                  R"x({"title":"脚本","date":"2026-12-01","online_url":"javascript:alert(1)"},)x"
                                  R"x({"title":"无地址","date":"2026-12-01"}])x"});
  auto page = openPage();
  // Finds a row's button by its tag. The row has to be on screen, since the cell is used without a
  // check.
  auto rowButton = [&](int row) {
    auto cell = page->dealerInfoTableView()->cellForRowAtIndexPath({0, row});
    return std::dynamic_pointer_cast<platform::Button>(cell->contentView()->viewWithTag(kDealerPromotionButtonTag));
  };
  // Row 1 has a script address and row 2 none at all; tapping either leaves the dealer page on
  // top.
  for (int row : {1, 2}) {
    TestDriver::tap(rowButton(row));
    runFor(0.5);
    EXPECT_EQ(topScreen(), page) << row;
  }
  // The button has no title of its own.
  EXPECT_TRUE(rowButton(0)->titleForState(platform::ControlState::Normal).empty());
  TestDriver::tap(rowButton(0));
  runFor(0.5);
  auto web = std::dynamic_pointer_cast<WebViewController>(topScreen());
  ASSERT_TRUE(web);
  // The web page is titled with the name of the promotions list, not with that of the promotion
  // tapped.
  EXPECT_EQ(web->titleName(), kDealerPromotionsTitle);
  EXPECT_EQ(web->URL(), "https://example.com/a");
}

}  // namespace
}  // namespace vorn::test
