// The dealer rows of both dealer lists: what they show of a record (price and
// unit, distance, marks, dial label, a blanked model row), the dealer page a
// tap opens on the home container, and the call by the dialling rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PriceInquiryFixture.h"
#include "dealers/CarDealerViewController.h"
#include "dealers/CarInforCell.h"
#include "dealers/CarPovinceInfoDelCell.h"
#include "dealers/CityChangViewController.h"
#include "dealers/CarSeriesDealerCell.h"
#include "dealers/DealerDialing.h"
#include "platform/ui/Button.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"

namespace vorn::test {
namespace {

using platform::TestDriver;
using platform::Value;

// A complete series row record that the cases copy and alter one field at a time. The id is a
// number while seriesID is text, so the rows have to read both forms.
Value seriesRecord() {
  Value record = platform::dictionary();
  record["id"] = 501;
  record["name"] = "北京沃恩汽车4S店";
  record["address"] = "北京市朝阳区东四环中路88号";
  record["telephone"] = "010-64321888";
  record["ext"] = "0";
  record["valid"] = "1";
  record["premission"] = "1";
  record["priceByDealer"] = "12.5万起";
  record["carName"] = "沃恩轿跑";
  record["seriesName"] = "沃恩轿跑";
  record["seriesID"] = "3001";
  return record;
}

// Built from the series record so that the dealer's name, address and telephone stay the same in
// both lists. The price moves to another key, and seriesID becomes a number where the series
// record has text.
Value modelRecord() {
  Value record = seriesRecord();
  record.erase("priceByDealer");
  record["price"] = "15.2万";
  record["distance"] = "0";
  record["btnClickType"] = "0";
  record["hiddenAll"] = "0";
  record["CarId"] = "30001";
  record["seriesID"] = 3001;
  return record;
}

// Dialling depends on the device model, so the fixture names a phone before each test and puts it
// back afterwards. Otherwise the test that turns the device into an iPod touch could affect later
// dialling.
class DealerRowsTest : public PriceInquiryTest {
 protected:
  void SetUp() override {
    PriceInquiryTest::SetUp();
    platform::Device::currentDevice().setModel("iPhone");
  }
  void TearDown() override {
    platform::Device::currentDevice().setModel("iPhone");
    PriceInquiryTest::TearDown();
  }

  // A row shown in the window, so its notice has somewhere to go.
  template <class Row>
  std::shared_ptr<Row> show(const Value& record) {
    auto row = Row::initWithItem(record, "row");
    container_->view()->addSubview(row);
    return row;
  }

  // Counts over the whole event log, which is not cleared between taps. Callers take the number
  // before and after a tap and compare the two.
  static std::size_t eventsNamed(const std::string& name) {
    std::size_t n = 0;
    for (const auto& event : platform::services::UsageAnalytics::shared().events()) n += event.event == name;
    return n;
  }
};

TEST_F(DealerRowsTest, SeriesRowShowsPriceUnitMarksAndDistance) {
  // The ending 万起 is split off and shown by the unit label: "12.5万起" becomes "12.5" plus the unit.
  // 面议 and a lone 起 lack that full ending, so they stay whole with the unit hidden, and a null
  // price gives an empty text.
  struct Case {
    Value price;
    std::string shown;
    bool unit;
  } cases[] = {{"12.5万起", "12.5", true}, {"面议", "面议", false}, {"起", "起", false}, {Value(), "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    Value record = seriesRecord();
    record["priceByDealer"] = c.price;
    auto row = show<CarSeriesDealerCell>(record);
    EXPECT_EQ(row->priceLbl()->text(), c.shown);
    EXPECT_EQ(row->unitLbl()->isHidden(), !c.unit);
    // The unit label keeps its text even while hidden, so only its visibility tells whether a
    // price has a unit.
    EXPECT_EQ(row->unitLbl()->text(), "万起");
    EXPECT_TRUE(row->distanceLbl()->isHidden());
    EXPECT_FALSE(row->recommendedMark()->isHidden());
  }
  // The portal's flags may come as a number or as text, so zero has to hide the certified mark in
  // both forms.
  for (const Value& valid : {Value(0), Value("0")}) {
    Value record = seriesRecord();
    record["valid"] = valid;
    // A bare number gets "km" added by the series row: "3.25" is shown as "3.25km".
    record["distance"] = "3.25";
    record["premission"] = 0;
    auto row = show<CarSeriesDealerCell>(record);
    EXPECT_TRUE(row->certifiedMark()->isHidden());
    EXPECT_TRUE(row->recommendedMark()->isHidden());
    EXPECT_FALSE(row->distanceLbl()->isHidden());
    EXPECT_EQ(row->distanceLbl()->text(), "3.25km");
    // The distance ends 20 points right of x 290 whatever its width.
    EXPECT_EQ(row->distanceLbl()->frame().maxX(), 310);
  }
}

TEST_F(DealerRowsTest, ModelRowShowsItsPriceDistanceByOrderAndBlanksWhileAPositionIsAwaited) {
  // With btnClickType "0" the distance stays hidden, while "15.2万" is split into the number and a
  // visible unit.
  auto row = show<CarInforCell>(modelRecord());
  EXPECT_EQ(row->priceLbl()->text(), "15.2");
  EXPECT_FALSE(row->unitLbl()->isHidden());
  EXPECT_TRUE(row->distanceLbl()->isHidden());
  EXPECT_TRUE(row->rowBtn()->isEnabled());

  Value near = modelRecord();
  // Click type "2" brings the distance out. The text already ends in km here, and the model row
  // shows it as it stands without adding a unit.
  near["btnClickType"] = "2";
  near["distance"] = "0.45 km";
  row->updateWithItem(near);
  EXPECT_FALSE(row->distanceLbl()->isHidden());
  EXPECT_EQ(row->distanceLbl()->text(), "0.45 km");
  // Under one kilometre counts as no distance: the name takes the full width.
  EXPECT_EQ(row->nameLbl()->frame().width(), 265);

  // The blanked state: hiddenAll is "1" and the shown fields are empty, but the telephone is kept.
  // The labels hide and the row button is disabled, so no dealer page can be opened, yet the dial
  // button goes on working.
  Value awaited = modelRecord();
  for (const char* key : {"name", "address", "price", "type", "distance"}) awaited[key] = "";
  awaited["hiddenAll"] = "1";
  awaited["btnClickType"] = "2";
  row->updateWithItem(awaited);
  for (const auto& label : {row->nameLbl(), row->priceLbl(), row->addressLbl(), row->distanceLbl()})
    EXPECT_TRUE(label->isHidden());
  EXPECT_FALSE(row->rowBtn()->isEnabled());
  EXPECT_TRUE(row->dialBtn()->isEnabled());
  const std::size_t before = platform::Application::sharedApplication().openedURLs().size();
  TestDriver::tap(row->dialBtn());
  // This has to be an ASSERT, because back() on an empty list would be undefined behaviour.
  ASSERT_EQ(platform::Application::sharedApplication().openedURLs().size(), before + 1);
  EXPECT_EQ(platform::Application::sharedApplication().openedURLs().back().url, "tel://010-64321888");
}

TEST_F(DealerRowsTest, DialLabelAndCallFollowTheRecordsRule) {
  struct Case {
    std::string telephone;
    Value ext;
    std::string label;
    std::vector<std::string> dialled;  // two taps; "" when a tap makes no call
  };
  // Rule 0 dials the number as written, rule 1 turns the dash into a comma, and rule 2 does so
  // with the second dash and leaves the extension off the label. Rule 2 without an extension gives
  // neither label nor call. An unlisted rule such as 5, or letters in the number, keeps the label
  // but makes no call.
  const Case cases[] = {
      {"010-64321888", "0", "拨打 010-64321888", {"tel://010-64321888", "tel://010-64321888"}},
      {"010-64321888", "1", "拨打 010-64321888", {"tel://010,64321888", "tel://010,64321888"}},
      {"010-64321888-8001", "2", "拨打 010-64321888", {"tel://010-64321888,8001", "tel://010-64321888,8001"}},
      {"010-64321888", "2", "", {"", ""}},
      {"010-64321888", "5", "拨打 010-64321888", {"", ""}},
      {"010-6432abc", "0", "拨打 010-6432abc", {"", ""}},
  };
  for (const bool model : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.telephone + " ext " + platform::textOf(c.ext) + (model ? " model" : " series"));
      Value record = model ? modelRecord() : seriesRecord();
      record["telephone"] = c.telephone;
      record["ext"] = c.ext;
      std::shared_ptr<DealerRowCell> row;
      if (model) {
        row = show<CarInforCell>(record);
      } else {
        // A reused row that showed a dealer with another rule first.
        row = show<CarSeriesDealerCell>(seriesRecord());
        row->updateWithItem(record);
      }
      EXPECT_EQ(row->dialLbl()->text(), c.label);
      const std::string event = model ? kModelRowDialEvent : kSeriesRowDialEvent;
      for (const auto& expected : c.dialled) {
        // A reference to the application's own list, so it grows with the tap. The old size must
        // be copied out first.
        const auto& opened = platform::Application::sharedApplication().openedURLs();
        const std::size_t before = opened.size();
        const std::size_t eventsBefore = eventsNamed(event);
        TestDriver::tap(row->dialBtn());
        // The usage event is counted once per tap, including taps that lead to no call.
        EXPECT_EQ(eventsNamed(event), eventsBefore + 1);
        if (expected.empty()) {
          EXPECT_EQ(opened.size(), before);
        } else {
          ASSERT_EQ(opened.size(), before + 1);
          EXPECT_EQ(opened.back().url, expected);
        }
      }
      // Gives a notice raised by the taps time to run out before its row leaves the window.
      runFor(2);
      row->removeFromSuperview();
    }
  }
}

TEST_F(DealerRowsTest, NoTelephoneShowsOneNoticeAndAnotherDeviceGetsTheNumber) {
  Value record = seriesRecord();
  record["telephone"] = "";
  auto row = show<CarSeriesDealerCell>(record);
  TestDriver::tap(row->dialBtn());
  ASSERT_TRUE(row->HUD());
  EXPECT_EQ(row->HUD()->labelText(), kNoTelephoneNotice);
  // The notice is kept by pointer, so the comparison after the second tap proves that the same one
  // is still up and was not replaced by a new one with equal text.
  const auto first = row->HUD();
  TestDriver::tap(row->dialBtn());
  EXPECT_EQ(row->HUD(), first);
  runFor(2);
  EXPECT_FALSE(row->HUD());

  // The device model alone decides here: the record has a number that a phone would dial, but this
  // device gets a dialog with the number and opens no address.
  platform::Device::currentDevice().setModel("iPod touch");
  auto other = show<CarInforCell>(modelRecord());
  const std::size_t before = platform::Application::sharedApplication().openedURLs().size();
  TestDriver::tap(other->dialBtn());
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0], "您使用的设备不能拨打电话，请用电话拨打010-64321888");
  EXPECT_EQ(platform::Application::sharedApplication().openedURLs().size(), before);
  runFor(0.5);
  auto ok = TestDriver::findByText(kCannotDialButton);
  ASSERT_TRUE(ok);
  // The dialog is dismissed by its own button, so it is not left open when the fixture is taken
  // down.
  TestDriver::tap(ok);
  runFor(0.5);
}

TEST_F(DealerRowsTest, ATapOpensTheDealerPageOnTheHomeContainer) {
  // A series record has no CarId, so its page gets 0. The model record's text "30001" arrives as a
  // number, and seriesID ends as 3001 whether the record held text or a number.
  struct Case {
    bool model;
    int carId;
  } cases[] = {{false, 0}, {true, 30001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model ? "model" : "series");
    std::shared_ptr<DealerRowCell> row;
    if (c.model) {
      row = show<CarInforCell>(modelRecord());
    } else {
      row = show<CarSeriesDealerCell>(seriesRecord());
    }
    const std::size_t before = container_->childViewControllers().size();
    TestDriver::tap(row->rowBtn());
    ASSERT_EQ(container_->childViewControllers().size(), before + 1);
    auto page = std::dynamic_pointer_cast<CarDealerViewController>(container_->childViewControllers().back());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->carId(), c.carId);
    EXPECT_EQ(page->dealerId(), 501);
    EXPECT_EQ(page->seriesId(), 3001);
    EXPECT_EQ(page->dealerTitle(), "北京沃恩汽车4S店");
    runFor(0.5);
    // The page is popped once its opening has had time to finish, so the next case starts again
    // from the container's own children.
    container_->popChildViewController();
    runFor(0.5);
    row->removeFromSuperview();
  }
}

// ---- Tip row -----------------------------------------------------------------------------------

struct TipListener : CarPovinceInfoDelCellDelegate {
  int closed = 0;
  // Inside this struct the plain name means the method, so the parameter type needs the vorn::
  // prefix to name the class.
  void CarPovinceInfoDelCell(vorn::CarPovinceInfoDelCell&) override { ++closed; }
};

TEST_F(DealerRowsTest, ATapAnywhereOnTheTipsBoxClosesIt) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  auto listener = std::make_shared<TipListener>();
  // Closing a numFlag tip sets the launch count back to "1", by the box as well as by the close
  // mark. Closing a cityFlag tip leaves the stored "7" alone.
  struct Case {
    Value item;
    bool closeMark;
    std::string launches;  // "AppStartNums" after the tap
  } cases[] = {{Value{{"numFlag", "numFlag"}}, false, "1"},
               {Value{{"numFlag", "numFlag"}}, true, "1"},
               {Value{{"cityFlag", "cityFlag"}}, false, "7"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::textOf(c.item));
    defaults.setObject("AppStartNums", Value("7"));
    auto tip = CarPovinceInfoDelCell::initWithItem(c.item, kCarPovinceInfoDelCellIdentifier);
    container_->view()->addSubview(tip);
    tip->setDelegate(listener);
    // One listener serves all the cases, so each compares with the count before its own tap.
    const int before = listener->closed;
    TestDriver::tap(c.closeMark ? tip->closeBtn() : tip->boxBtn());
    EXPECT_EQ(listener->closed, before + 1);
    EXPECT_EQ(platform::plainTextOf(defaults.objectForKey("AppStartNums")), c.launches);
    tip->removeFromSuperview();
  }
}

// The city tip's second line names where the listed dealers are: for a
// municipality the portal lists its neighbours' dealers, which its own name
// (its province) would contradict.
TEST_F(DealerRowsTest, TheCityTipNamesTheCitiesTheListedDealersAreIn) {
  const auto at = [](const char* address) { return Value{{"name", "某店"}, {"address", address}}; };
  // City names come from the addresses in list order and are joined by 、, as with 天津 and 廊坊. Two
  // dealers in 北京 name it once. An empty list, like addresses that name no known city, falls back
  // to the province: 廊坊 gives 河北.
  struct Case {
    const char* cityId;
    const char* cityName;
    Value dealers;
    const char* second;
  } cases[] = {
      {"475", "北京", Value::array({at("天津市滨海新区黄海路86号"), at("廊坊市广阳区新华路35号")}),
       "以下显示的是天津、廊坊的经销商"},
      {"542", "上海", Value::array({at("北京市朝阳区望京街10号"), at("北京市大兴区科创街18号")}),
       "以下显示的是北京的经销商"},
      {"486", "廊坊", Value::array({at("河北省石家庄市裕华区槐安路1号")}), "以下显示的是石家庄的经销商"},
      // Addresses that name no city of the catalogue leave the province.
      {"486", "廊坊", Value::array({at("开发区一号路"), at("")}), "以下显示的是河北的经销商"},
      {"486", "廊坊", Value::array(), "以下显示的是河北的经销商"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    // The chosen city has to be stored before the tip is built, since the first line takes its
    // name from there and the fallback province belongs to its id.
    CityChangViewController::setCityId(c.cityId, c.cityName);
    auto tip = CarPovinceInfoDelCell::initWithItem(CarPovinceInfoDelCell::cityTipItem(c.dealers),
                                                   kCarPovinceInfoDelCellIdentifier);
    EXPECT_EQ(tip->upLbl()->text(), std::string(c.cityName) + "没有此车的经销商");
    EXPECT_EQ(tip->downLbl()->text(), c.second);
    // A reused row takes the place of its new list.
    tip->updateWithItem(CarPovinceInfoDelCell::cityTipItem(Value::array({at("天津市河西区友谊路1号")})));
    EXPECT_EQ(tip->downLbl()->text(), "以下显示的是天津的经销商");
  }
}

TEST_F(DealerRowsTest, TheCityTipNamesNoProvinceForACityTheCatalogueLacks) {
  // The first line uses the stored name and needs no catalogue entry. The province is looked up by
  // id, so an unknown id leaves its place in the second line empty.
  CityChangViewController::setCityId("999999", "远方");
  auto tip = CarPovinceInfoDelCell::initWithItem(Value{{"cityFlag", "cityFlag"}}, kCarPovinceInfoDelCellIdentifier);
  EXPECT_EQ(tip->upLbl()->text(), "远方没有此车的经销商");
  EXPECT_EQ(tip->downLbl()->text(), "以下显示的是的经销商");
  // A reused row given neither kind keeps its texts.
  tip->updateWithItem(platform::dictionary());
  EXPECT_EQ(tip->upLbl()->text(), "远方没有此车的经销商");
  // The same row can change from a city tip to a prize tip, so the update must replace the texts
  // when a known flag arrives.
  tip->updateWithItem(Value{{"numFlag", "numFlag"}});
  EXPECT_EQ(tip->upLbl()->text(), kPrizeTipText);
}

}  // namespace
}  // namespace vorn::test
