// The model page as a reader meets it: the summary from the model's answer,
// the reload placeholder, the buttons that open the gallery, the parameters
// and the price inquiry, and adding the model to the comparison list with its
// picture's flight and its notices.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cars/model/CarInfoDetailViewController.h"
#include "cars/model/CarInfoImageMoreViewController.h"
#include "cars/model/CarInfoViewController.h"
#include "cars/series/CarCompareManager.h"
#include "core/AppDelegate.h"
#include "core/NavigationFixture.h"
#include "dealers/SmsPriceViewController.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SystemNotice.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextMetrics.h"
#include "ui/RefreshView.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;
using platform::TestDriver;
using vorn::portal::RouteOverride;

// Follows the model page from its summary to the screens and the comparison list it leads to. This
// answer, with a picture count and a price that tests can vary, replaces the portal's own where a
// test needs particular values; it has to be installed before the page is opened. Opening waits
// for the dealers and for either the model's name or the reload placeholder, so that a test can
// start from a failed summary as well. The comparison list is shared by the whole app, and the
// page's button follows it even when a car is removed elsewhere.
platform::Value summary(const std::string& imageNum = "36", const std::string& price = "28.98万") {
  return {{"name", "宝马3系 2017款 320Li 时尚型"},
          {"image", "http://127.0.0.1:9/car.jpg"},
          {"imageNum", imageNum},
          {"structure", "三厢车"},
          {"engine", "2.0T"},
          {"transmission", "8挡手自一体"},
          {"priceByVendor", price},
          {"SeriesId", 1119},
          {"SeriesName", "宝马3系"}};
}

class ModelPageTest : public test::NavigationTest {
 protected:
  void SetUp() override {
    NavigationTest::SetUp();
    platform::resetSystemNotices();
    platform::setSystemNoticeListener([this](const platform::SystemNotice& notice) {
      // Keeps the titles of the brief notices and leaves dialogs out, so an empty list means that
      // no such notice was shown.
      if (notice.kind == platform::kNoticeKindHud) notices.push_back(notice.title);
    });
  }
  void TearDown() override {
    platform::resetSystemNotices();
    NavigationTest::TearDown();
  }
  void answerWith(const platform::Value& answer) {
    portal().overrideRoute(kGetCarInfoByIdNewPath, RouteOverride{200, platform::toJson(answer)});
  }
  // Opens the page as the series page does and waits for both answers.
  std::shared_ptr<CarInfoViewController> open(int carId = 30022, int seriesId = 1119) {
    auto page = CarInfoViewController::initWithSeriesId(seriesId, carId);
    page->setImgURL("http://127.0.0.1:9/m.jpg");
    // This name is not the one in the answer, so a label or a stored car with the answer's name
    // shows that the answer was used.
    page->setCarName("2.0T 涡轮增压 184马力 2017款 320Li 时尚型");
    page->getCarInforData();
    pushAndSettle(home, page);
    EXPECT_TRUE(runUntil([&] { return !page->loadingview()->isAnimating(); }));
    // Either ending will do: the fetching text gives way to a name, or the placeholder comes up
    // and the text stays.
    EXPECT_TRUE(runUntil([&] { return page->lab_carName()->text() != kFetchingText || !page->Refreshview()->isHidden(); }));
    return page;
  }
  // The ids run from 900 upwards, so none of these cars is taken for model 30022. Four of them,
  // 900 to 903, fill the list.
  static void fillCompareList(int count) {
    for (int i = 0; i < count; ++i) {
      CarItem car;
      car._id = std::to_string(900 + i);
      car.name = "车" + std::to_string(i);
      car.seriesId = "9";
      CarCompareManager::defaultManager().addCompareCar(car);
    }
  }
  static bool listed(int carId) {
    for (const auto& car : CarCompareManager::defaultManager().allCarItems())
      if (car._id == std::to_string(carId)) return true;
    return false;
  }

  std::vector<std::string> notices;
};

TEST_F(ModelPageTest, TheSummaryShowsTheModelsAnswer) {
  auto page = open();
  EXPECT_EQ(page->lab_title()->text(), kModelPageTitle);
  EXPECT_EQ(page->lab_carName()->text(), "宝马3系 2017款 320Li 时尚型");
  EXPECT_EQ(page->structureLbl()->text(), "三厢车");
  EXPECT_EQ(page->engineLbl()->text(), "2.0T");
  EXPECT_EQ(page->speedLbl()->text(), "8挡手自一体");
  // The answer's "28.98万" is split: the figure goes here and the unit into a label of its own.
  EXPECT_EQ(page->vendorLbl()->text(), "28.98");
  EXPECT_EQ(page->lab_carPicNums()->text(), "36");
  EXPECT_FALSE(page->lab_carPicNums()->isHidden());
  EXPECT_FALSE(page->tableview()->isHidden());
  EXPECT_TRUE(page->Refreshview()->isHidden());
  const auto requests = portal().requestsTo(kGetCarInfoByIdNewPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].param("carId"), "30022");
  const auto dealers = portal().requestsTo(kGetDealersByCarIdPath);
  ASSERT_EQ(dealers.size(), 1u);
  EXPECT_EQ(dealers[0].param("type"), "1");
  // No city is selected in this fixture, and the request then carries "0".
  EXPECT_EQ(dealers[0].param("cityId"), "0");
}

TEST_F(ModelPageTest, TheCountBadgePriceAndBodyFollowTheAnswer) {
  // The picture count needs its badge from 5 upwards: 4 hides it and 5 shows it. The figure is
  // what stands before "万", so "8.8万起" gives "8.8", while "面议" has no unit and is shown whole.
  struct Case {
    const char* imageNum;
    const char* price;
    bool structure;
    bool badge;
    const char* figure;
    const char* unit;
    const char* body;
  } cases[] = {{"4", "12.58万", true, false, "12.58", kTenThousandUnit, "三厢车"},
               {"5", "12.58万", true, true, "12.58", kTenThousandUnit, "三厢车"},
               // A price without the unit reads as the portal gives it.
               {"0", "面议", true, false, "面议", "", "三厢车"},
               {"12", "8.8万起", false, true, "8.8", kTenThousandUnit, kNoInformationText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.imageNum) + " " + c.price);
    platform::Value answer = summary(c.imageNum, c.price);
    // The field is removed, not emptied, to see the page put its own text in place of a missing
    // one.
    if (!c.structure) answer.erase("structure");
    answerWith(answer);
    auto page = open();
    EXPECT_EQ(page->lab_carPicNums()->isHidden(), !c.badge);
    EXPECT_EQ(page->CarPicNumsImg()->isHidden(), !c.badge);
    EXPECT_EQ(page->vendorLbl()->text(), c.figure);
    EXPECT_EQ(page->structureLbl()->text(), c.body);
    // The figure's label is as wide as its text, and the unit starts where it ends, at 203 +
    // width. Measuring with the label's own font keeps the check true for figures of different
    // length.
    const double width = platform::TextMetrics::sizeOfText(c.figure, page->vendorLbl()->font()).width;
    EXPECT_EQ(page->vendorLbl()->frame(), (Rect{203, 115, width, 16}));
    EXPECT_EQ(page->wanzi()->frame(), (Rect{203 + width, 115, 20, 16}));
    EXPECT_EQ(page->wanzi()->text(), c.unit);
    EXPECT_TRUE(TestDriver::isVisible(*page->vendorLbl()));
    home->popChildViewController();
    runFor(0.5);
  }
}

TEST_F(ModelPageTest, AFailedSummaryOffersTheReloadWhichAsksAgain) {
  portal().overrideRoute(kGetCarInfoByIdNewPath, RouteOverride{500, "down"});
  auto page = open();
  EXPECT_FALSE(page->Refreshview()->isHidden());
  EXPECT_EQ(page->lab_carName()->text(), kFetchingText);
  EXPECT_TRUE(page->CarInforDetail()->NONetFlag());
  portal().clearOverride(kGetCarInfoByIdNewPath);
  // The network notice holds the screen's touches while it is up.
  runFor(2);
  TestDriver::tap(page->Refreshview()->refreshButton());
  // Checked before the new answer can arrive: the tap itself puts the placeholder away.
  EXPECT_TRUE(page->Refreshview()->isHidden());
  ASSERT_TRUE(runUntil([&] { return page->lab_carName()->text() != kFetchingText; }));
  EXPECT_EQ(page->lab_carName()->text(), "宝马3系 2017款 320Li 时尚型");
  // One request from opening and one from the reload; a third would mean that the tap asked twice.
  EXPECT_EQ(portal().requestsTo(kGetCarInfoByIdNewPath).size(), 2u);
  // The reload asks for the dealers too, on a connection of its own that may
  // reach the portal after the summary has landed.
  EXPECT_TRUE(runUntil([&] { return portal().requestsTo(kGetDealersByCarIdPath).size() >= 2u; }));
  // The wait above ends at two requests or more, so this line is what rules out a surplus one.
  EXPECT_EQ(portal().requestsTo(kGetDealersByCarIdPath).size(), 2u);
}

TEST_F(ModelPageTest, TheReloadPlaceholderAndTheQuotesAreNeverBothInSight) {
  portal().overrideRoute(kGetCarInfoByIdNewPath, RouteOverride{500, "down"});
  auto page = open();
  // The dealers answered; the summary did not.
  ASSERT_TRUE(runUntil([&] { return !page->CarInforDetail()->ListNONetFlage(); }));
  runFor(0.1);
  EXPECT_TRUE(TestDriver::isVisible(*page->Refreshview()->refreshButton()));
  EXPECT_TRUE(page->tableview()->isHidden());
  EXPECT_FALSE(TestDriver::isVisible(*page->Header()));
  EXPECT_FALSE(TestDriver::isVisible(*page->lab_carName()));

  portal().clearOverride(kGetCarInfoByIdNewPath);
  // Lets the network notice go, since it would take the tap meant for the reload button.
  runFor(2);
  TestDriver::tap(page->Refreshview()->refreshButton());
  ASSERT_TRUE(runUntil([&] { return !page->tableview()->isHidden(); }));
  ASSERT_TRUE(runUntil([&] { return page->lab_carName()->text() != kFetchingText; }));
  EXPECT_TRUE(page->Refreshview()->isHidden());
  EXPECT_TRUE(TestDriver::isVisible(*page->Header()));
}

// With a count of 0 the tap leaves the page on top and shows a notice; with 36 it pushes the
// gallery, which asks for the pictures of this model.
TEST_F(ModelPageTest, ThePictureOpensTheModelGalleryOrSaysThereIsNone) {
  answerWith(summary("0"));
  auto page = open();
  TestDriver::tap(page->btn_imageBtn());
  runFor(0.5);
  EXPECT_EQ(home->childViewControllers().back(), page);
  EXPECT_EQ(notices, std::vector<std::string>{kNoModelPicturesText});
  // One notice at a time.
  TestDriver::tap(page->btn_imageBtn());
  // The second tap falls while the first notice is still up and must not add another.
  EXPECT_EQ(notices.size(), 1u);
  home->popChildViewController();
  runFor(0.5);

  answerWith(summary("36"));
  page = open();
  TestDriver::tap(page->btn_imageBtn());
  runFor(0.5);
  auto gallery = std::dynamic_pointer_cast<CarInfoImageMoreViewController>(home->childViewControllers().back());
  ASSERT_TRUE(gallery);
  EXPECT_EQ(gallery->seriesOrCarType(), 1);
  ASSERT_TRUE(awaitWithoutTime([&] { return !portal().requestsTo(kGetImgMoreByModelPath).empty(); }));
  EXPECT_EQ(portal().requestsTo(kGetImgMoreByModelPath).back().param("carId"), "30022");
}

TEST_F(ModelPageTest, AskPriceAndParametersOpenTheirScreens) {
  auto page = open();
  TestDriver::tap(page->btn_smsBtn());
  runFor(0.5);
  auto inquiry = std::dynamic_pointer_cast<SmsPriceViewController>(home->childViewControllers().back());
  ASSERT_TRUE(inquiry);
  EXPECT_EQ(inquiry->seriesID(), "1119");
  EXPECT_EQ(inquiry->seriesNam(), "宝马3系");
  EXPECT_EQ(inquiry->carName(), "宝马3系 2017款 320Li 时尚型");
  // The inquiry takes its ids as text, while the parameters page below takes them as numbers.
  EXPECT_EQ(inquiry->carID(), "30022");
  EXPECT_EQ(inquiry->isTitleReplacement(), 0);
  // By its text: the series page reports an event of a name one letter apart.
  bool asked = false;
  for (const auto& event : platform::services::UsageAnalytics::shared().events())
    asked = asked || event.event == "chexingwencuxiaojia";
  EXPECT_TRUE(asked);
  home->popChildViewController();
  runFor(0.5);

  TestDriver::tap(page->btn_detail());
  runFor(0.5);
  auto parameters = std::dynamic_pointer_cast<CarInfoDetailViewController>(home->childViewControllers().back());
  ASSERT_TRUE(parameters);
  EXPECT_EQ(parameters->carID(), 30022);
  EXPECT_EQ(parameters->seriesID(), 1119);
  // The parameters page is opened without a name, even though this page has one by now.
  EXPECT_EQ(parameters->carName(), "");
}

TEST_F(ModelPageTest, AFullComparisonListRefusesTheModelUntilACarLeavesIt) {
  fillCompareList(4);
  auto page = open();
  // A full list does not disable the button in advance. The first tap is what shows the notice and
  // turns it off.
  ASSERT_TRUE(page->compare_Btn()->isEnabled());
  TestDriver::tap(page->compare_Btn());
  EXPECT_EQ(notices, std::vector<std::string>{kCompareFullNoticeText});
  EXPECT_FALSE(page->compare_Btn()->isEnabled());
  EXPECT_EQ(page->comperLal()->textColor(), Color::rgb255(169, 169, 169));
  EXPECT_FALSE(listed(30022));
  // No tap or reopening follows, so the page has to hear of the change in the list by itself to
  // turn the button on again.
  CarCompareManager::defaultManager().removeCarAtIndex(0);
  EXPECT_TRUE(page->compare_Btn()->isEnabled());
  EXPECT_EQ(page->comperLal()->textColor(), Color::white());
}

// An offset of 100 already counts as past the bound, so the car is listed within the tap, with no
// flight to wait for. The next test takes 99, the last offset that still flies.
TEST_F(ModelPageTest, ScrolledPastTheBoundTheModelIsAddedAtOnceEvenUnderAnotherNotice) {
  answerWith(summary("0"));
  auto page = open();
  // The content is made taller than the screen so that the table can really be scrolled to the
  // offset set next.
  page->tableview()->setContentSize({320, 2000});
  page->tableview()->setContentOffset({0, 100});
  ASSERT_EQ(page->TableviewOffset(), 100);
  // A notice is up already.
  TestDriver::tap(page->btn_imageBtn());
  ASSERT_TRUE(page->HUD());
  TestDriver::tap(page->compare_Btn());
  EXPECT_TRUE(listed(30022));
  // The car went in although a notice was up, and no second one was put over it.
  EXPECT_EQ(notices, std::vector<std::string>{kNoModelPicturesText});
  EXPECT_FALSE(page->compare_Btn()->isEnabled());
  runFor(kModelNoticeSeconds + 0.5);
  EXPECT_FALSE(page->HUD());
}

TEST_F(ModelPageTest, WithinTheBoundThePictureFliesAndTheModelIsAddedWhenItLands) {
  auto page = open();
  // The flight uses the loaded picture, so the tap has to wait for it.
  ASSERT_TRUE(runUntil([&] { return page->img_carImageView()->image() != nullptr; }));
  page->tableview()->setContentSize({320, 2000});
  page->tableview()->setContentOffset({0, 99});
  // The flying picture is an extra subview of the page, so this count shows both its coming and
  // its removal after landing.
  const auto before = page->view()->subviews().size();
  TestDriver::tap(page->compare_Btn());
  EXPECT_FALSE(listed(30022));
  ASSERT_EQ(page->view()->subviews().size(), before + 1);
  // What flies is the model's picture, not an empty frame.
  auto flying = std::dynamic_pointer_cast<platform::ImageView>(page->view()->subviews().back());
  ASSERT_TRUE(flying && flying->image());
  int drawn = 0;
  const auto& picture = *flying->image();
  // Looks at every second pixel both ways, a quarter of the picture, and wants more than a quarter
  // of those to be largely opaque. For 240 by 180 that is 10800 samples, of which more than 2700
  // must be drawn.
  for (int y = 0; y < picture.pixelHeight(); y += 2)
    for (int x = 0; x < picture.pixelWidth(); x += 2) drawn += picture.pixelAt(x, y).alpha > 0.5 ? 1 : 0;
  EXPECT_GT(drawn, picture.pixelWidth() * picture.pixelHeight() / 4 / 4);
  // Stops a hundredth of a second short of landing; the next step goes as far beyond it. The pair
  // pins the adding to the end of the fall and not to its start.
  runFor(kFlightRiseDuration + kFlightFallDuration - 0.01);
  EXPECT_FALSE(listed(30022));
  runFor(0.02);
  EXPECT_TRUE(listed(30022));
  EXPECT_EQ(page->view()->subviews().size(), before);
  EXPECT_TRUE(notices.empty());
  const auto stored = CarCompareManager::defaultManager().allCarItems();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "宝马3系 2017款 320Li 时尚型");
  EXPECT_EQ(stored[0].seriesId, "1119");
  // The picture stored is the one the portal gave, not the one set on the page when it was opened.
  EXPECT_NE(stored[0].imgUrl.find("/pic/240x180/s1119-30022.jpg"), std::string::npos);
  // A page opened again knows the model is listed.
  auto again = open();
  // The button is off from the start here, because the list already holds the model; the tap that
  // follows must not add it twice.
  EXPECT_FALSE(again->compare_Btn()->isEnabled());
  TestDriver::tap(again->compare_Btn());
  EXPECT_EQ(CarCompareManager::defaultManager().allCarItems().size(), 1u);
}

TEST_F(ModelPageTest, TheCompareButtonOpensTheComparisonPage) {
  auto page = open();
  ASSERT_TRUE(page->btn_computer());
  fillCompareList(1);
  auto button = TestDriver::findByClass("CompareButton");
  ASSERT_TRUE(button);
  TestDriver::tap(button);
  runFor(0.5);
  EXPECT_EQ(home->childViewControllers().back()->className(), "CarCompareViewController");
}

TEST_F(ModelPageTest, ANightToDaySwitchRepaintsThePage) {
  // Night is set before the page is made and day while it is open, so the second half checks
  // repainting and not just the colours chosen at creation.
  AppDelegate::switchThemeMode(kThemeModeBlack);
  auto page = open();
  EXPECT_EQ(page->lab_carName()->textColor(), Color::rgb255(165, 175, 187));
  EXPECT_EQ(page->structureLbl()->textColor(), Color::rgb255(61, 132, 170));
  EXPECT_EQ(page->btn_smsBtn()->imageForState(platform::ControlState::Normal),
            platform::Image::imageNamed(kAskPriceNightPicture));
  AppDelegate::switchThemeMode(kThemeModeNormal);
  EXPECT_EQ(page->lab_carName()->textColor(), Color::rgb255(69, 69, 69));
  EXPECT_EQ(page->structureLbl()->textColor(), Color::rgb255(53, 160, 217));
  EXPECT_EQ(page->wanzi()->textColor(), Color::rgb255(69, 69, 69));
  // The pictures have to change along with the colours, including the one for the pressed state,
  // which is not in sight at the time of the switch.
  EXPECT_EQ(page->btn_smsBtn()->imageForState(platform::ControlState::Normal),
            platform::Image::imageNamed(kAskPricePicture));
  EXPECT_EQ(page->btn_detail()->imageForState(platform::ControlState::Highlighted),
            platform::Image::imageNamed(kMorePressedPicture));
}

}  // namespace
}  // namespace vorn
