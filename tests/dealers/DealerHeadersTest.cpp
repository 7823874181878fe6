// The two dealer-list heads: what a tap tells the delegate and when it is
// marked, the pictures and colours of the choice by day and by night, the
// series head's theme repaint, and the model head's city button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/NavigationFixture.h"
#include "core/PhoneData.h"
#include "core/Theme.h"
#include "dealers/CarInfoDealerHeader.h"
#include "dealers/CarSeriesDealerHeaderView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"

namespace vorn {
namespace {

using platform::Color;
using platform::TestDriver;

// Hears the model head and notes what the head showed at that moment.
struct ModelHeadListener : CarInfoDealerHeaderDelegate {
  // Each entry joins the argument with the state read back from the header inside the callback.
  // "sort 3 over 2" therefore means that price was tapped while heat was still the marked order.
  std::vector<std::string> heard;
  void Allor4S(CarInfoDealerHeader& header, bool fourS) override {
    heard.push_back(std::string(fourS ? "4S" : "all") + (header.fourSChosen() ? " over 4S" : " over all"));
  }
  void SortType(CarInfoDealerHeader& header, int type) override {
    heard.push_back("sort " + std::to_string(type) + " over " + std::to_string(header.orderChosen()));
  }
  // The arrow's picture name is read without a null check, so the arrow must already carry an
  // image when this call comes.
  void CityID(CarInfoDealerHeader& header, const std::string& cityId) override {
    heard.push_back("city '" + cityId + "' arrow " + header.triangleImg()->image()->name());
  }
};

// Notes the arguments alone, so the series test checks which calls arrive and in what order, not
// what the head showed at the time.
struct SeriesHeadListener : CarSeriesDealerHeaderViewDelegate {
  std::vector<std::string> heard;
  void Allor4S(CarSeriesDealerHeaderView&, bool fourS) override { heard.push_back(fourS ? "4S" : "all"); }
  void SortType(CarSeriesDealerHeaderView&, int type) override { heard.push_back("sort " + std::to_string(type)); }
};

// Puts heads under the home view that the navigation fixture supplies, so a tap goes through the
// view tree instead of calling a handler directly.
class DealerHeadersTest : public test::NavigationTest {
 protected:
  void TearDown() override {
    // The theme mode is shared by the whole application. Day mode comes back before the base
    // fixture is taken down, so a test that switched to night does not colour the next one.
    AppDelegate::switchThemeMode(kThemeModeNormal);
    NavigationTest::TearDown();
  }
  static std::string picture(const platform::ImageView& view) { return view.image() ? view.image()->name() : "<none>"; }
  // A head on screen, where taps reach it.
  template <class Head>
  std::shared_ptr<Head> shown(const platform::Rect& frame) {
    auto head = Head::initWithFrame(frame);
    home->view()->addSubview(head);
    return head;
  }
};

TEST_F(DealerHeadersTest, ATapTellsTheDelegateFirstThenMarksEvenTheChoiceShown) {
  auto head = shown<CarInfoDealerHeader>({0, 194, 320, 81});
  auto listener = std::make_shared<ModelHeadListener>();
  head->setDelegate(listener);
  // A new head starts with heat (2) and 4S chosen, so this first tap repeats the shown choice. Its
  // entry "sort 2 over 2" proves that such a tap is still reported.
  TestDriver::tap(head->orderButton(kDealerOrderHeat));
  TestDriver::tap(head->orderButton(kDealerOrderPrice));
  TestDriver::tap(head->orderButton(kDealerOrderDistance));
  TestDriver::tap(head->kindButton(false));
  TestDriver::tap(head->cityButton());
  // Each order entry carries the previous tap's choice: price 3 over heat 2, then distance 1 over
  // price 3. If the head marked itself before telling, the two numbers would be equal throughout.
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"sort 2 over 2", "sort 3 over 2", "sort 1 over 3", "all over 4S",
                                                       "city '' arrow News_Btn_Up.png"}));
  // Once the taps are over the marks have caught up: the last order tapped and the general kind
  // are the ones pictured.
  EXPECT_EQ(picture(*head->tabs().sortImage), kSortTabDistancePicture);
  EXPECT_EQ(picture(*head->tabs().kindImage), kKindTabGeneralPicture);
  EXPECT_EQ(head->tabs().distanceLabel->textColor(), Color::rgb255(53, 160, 217));
  EXPECT_EQ(head->tabs().heatLabel->textColor(), Color::rgb255(148, 148, 148));
  EXPECT_EQ(head->titleLabel()->text(), "经销商报价");
  EXPECT_EQ(head->titleLabel()->tag(), 108);

  auto series = shown<CarSeriesDealerHeaderView>({0, 0, 320, 60});
  auto seriesListener = std::make_shared<SeriesHeadListener>();
  series->setDelegate(seriesListener);
  TestDriver::tap(series->orderButton(kDealerOrderHeat));
  // The kind tap falls between two order taps, to show that kind and order are reported and marked
  // independently of each other.
  TestDriver::tap(series->kindButton(false));
  TestDriver::tap(series->orderButton(kDealerOrderPrice));
  EXPECT_EQ(seriesListener->heard, (std::vector<std::string>{"sort 2", "all", "sort 3"}));
  EXPECT_EQ(picture(*series->tabs().kindImage), kKindTabGeneralPicture);
  EXPECT_EQ(picture(*series->tabs().sortImage), kSortTabPricePicture);
  // Red is 52 here and 53 in the model head, and the unchosen greys differ too. Each head has its
  // own colours, so the expected values cannot be shared.
  EXPECT_EQ(series->tabs().priceLabel->textColor(), Color::rgb255(52, 160, 217));
  EXPECT_EQ(series->tabs().fourSLabel->textColor(), Color::rgb255(125, 129, 135));
}

TEST_F(DealerHeadersTest, TheCityButtonSitsByTheLengthOfTheName) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // With no stored name the head falls back to 北京. The key has to go before the head is built,
  // because the title is checked straight after construction.
  defaults.removeObject(kChosenCityNameKey);
  auto head = shown<CarInfoDealerHeader>({0, 194, 320, 81});
  EXPECT_EQ(head->cityButton()->titleForState(platform::ControlState::Normal), "北京");
  EXPECT_EQ(head->cityButton()->frame().x(), 259);
  EXPECT_EQ(head->cityButton()->tag(), 101);
  EXPECT_EQ(picture(*head->triangleImg()), kCityArrowDownPicture);
  // The button moves left as the name grows: two characters give x 259, three give 245, four give
  // 230. Six characters still give 230, so the shift stops at four.
  const struct {
    const char* name;
    double x;
  } cases[] = {{"上海", 259}, {"石家庄", 245}, {"乌鲁木齐", 230}, {"阿拉善盟右旗", 230}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    defaults.setString(kChosenCityNameKey, c.name);
    // The head does not have to be rebuilt for a new city: setCity picks up the name just stored
    // and moves the button.
    head->setCity();
    EXPECT_EQ(head->cityButton()->titleForState(platform::ControlState::Normal), c.name);
    EXPECT_EQ(head->cityButton()->frame().x(), c.x);
    // A head built after the name was stored must place its button exactly where the refreshed one
    // does, so construction and setCity have to agree.
    EXPECT_EQ(CarInfoDealerHeader::initWithFrame({0, 0, 320, 81})->cityButton()->frame().x(), c.x);
  }
}

TEST_F(DealerHeadersTest, ByNightOnePictureServesEveryChoiceAndTheLabelsMarkIt) {
  // Night mode is set before the head exists, so this half checks the colours and pictures chosen
  // at construction and by later taps, not a repaint.
  AppDelegate::switchThemeMode(kThemeModeBlack);
  auto head = shown<CarInfoDealerHeader>({0, 194, 320, 81});
  auto listener = std::make_shared<ModelHeadListener>();
  head->setDelegate(listener);
  TestDriver::tap(head->kindButton(false));
  TestDriver::tap(head->orderButton(kDealerOrderDistance));
  EXPECT_EQ(picture(*head->tabs().kindImage), kKindTabNightPicture);
  EXPECT_EQ(picture(*head->tabs().sortImage), kSortTabNightPicture);
  // By night the pictures no longer tell the choices apart, so the label colour is the one sign of
  // what is chosen: blue for general and distance, grey for 4S.
  EXPECT_EQ(head->tabs().generalLabel->textColor(), Color::rgb255(61, 132, 190));
  EXPECT_EQ(head->tabs().distanceLabel->textColor(), Color::rgb255(61, 132, 190));
  EXPECT_EQ(head->tabs().fourSLabel->textColor(), Color::rgb255(110, 119, 130));
  EXPECT_EQ(head->tabs().fourSLabel->frame().y(), 48);
  EXPECT_EQ(picture(*head->triangleImg()), kCityArrowDownNightPicture);

  // The series head follows the theme by itself and keeps what it shows.
  AppDelegate::switchThemeMode(kThemeModeNormal);
  auto series = shown<CarSeriesDealerHeaderView>({0, 0, 320, 60});
  // The choice is made by calling the methods directly and differs from the starting one. A
  // repaint that fell back to the defaults would therefore be caught.
  series->setAllBtn();
  series->PriceClick();
  AppDelegate::switchThemeMode(kThemeModeBlack);
  EXPECT_EQ(series->backgroundColor(), Color::rgb255(36, 37, 41));
  EXPECT_EQ(picture(*series->tabs().kindImage), kKindTabNightPicture);
  EXPECT_EQ(series->tabs().generalLabel->textColor(), Color::rgb255(61, 132, 170));
  EXPECT_EQ(series->tabs().priceLabel->textColor(), Color::rgb255(61, 132, 170));
  EXPECT_EQ(series->tabs().heatLabel->textColor(), Color::rgb255(110, 119, 130));
  // The night picture is the same for each choice, so only the return to day proves through the
  // pictures that general and price were kept.
  AppDelegate::switchThemeMode(kThemeModeNormal);
  EXPECT_EQ(picture(*series->tabs().kindImage), kKindTabGeneralPicture);
  EXPECT_EQ(picture(*series->tabs().sortImage), kSortTabPricePicture);
}

}  // namespace
}  // namespace vorn
