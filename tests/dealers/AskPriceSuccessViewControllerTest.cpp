// The inquiry success page and its competing-series cards: where the groups go,
// the one-tap inquiry and its outcomes, the way back past the form.
#include <gtest/gtest.h>

#include "PriceInquiryFixture.h"
#include "core/ScreenOpeners.h"
#include "dealers/AskPriceSuccessViewController.h"
#include "dealers/MoreCompetingGoodsBrand.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/ScrollView.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

platform::Value card(const std::string& id, const std::string& name, const std::string& price,
                     const std::string& discount) {
  return platform::Value{{"id", id}, {"name", name}, {"imgUrl", ""}, {"price", price}, {"discountPrice", discount}};
}

class AskPriceSuccessTest : public PriceInquiryTest {
 protected:
  // The form under the page, as after an accepted inquiry, then the page.
  std::shared_ptr<AskPriceSuccessViewController> openPage(int seriesId = 3001, const std::string& name = "沃恩轿跑") {
    form_ = openForm({.seriesId = std::to_string(seriesId), .name = name});
    auto page = std::make_shared<AskPriceSuccessViewController>();
    page->setCarSeriesId(seriesId);
    page->setSerirsCarName(name);
    page->setUserId(std::stoi(kInquiringMember));
    page->setEntryType(1);
    container_->pushChildViewController(page);
    runFor(0.5);
    EXPECT_TRUE(runUntil([&] { return !page->loading()->isAnimating(); }));
    return page;
  }
  // A page laid out from an answer given here.
  std::shared_ptr<AskPriceSuccessViewController> pageFor(const platform::Value& answer,
                                                        const std::string& name = "沃恩轿跑") {
    portal().overrideRoute(kCompareListPath, {.body = platform::toJson(answer)});
    return openPage(3001, name);
  }
  std::shared_ptr<SmsPriceViewController> form_;
};

TEST_F(AskPriceSuccessTest, WithoutSuggestionsTheButtonStaysAndTheContentIs275High) {
  const platform::Value answers[] = {
      platform::Value{{"result", 1}, {"sameBrand", nullptr}, {"sameLevel", nullptr}, {"sameStyle", nullptr}},
      platform::Value{{"result", 0}, {"sameBrand", platform::Value::array({card("1", "甲", "1万", "0")})}},
      platform::Value{{"result", "1"}, {"sameBrand", platform::Value::array()}, {"sameLevel", "x"}},
  };
  for (const auto& answer : answers) {
    SCOPED_TRACE(platform::toJson(answer));
    auto page = pageFor(answer);
    EXPECT_TRUE(page->TitlrBar()->isHidden());
    EXPECT_TRUE(page->cards().empty());
    EXPECT_EQ(page->backCarSeriesBtn()->frame(), (platform::Rect{14, 200, 292, 35}));
    EXPECT_DOUBLE_EQ(page->myScrollerView()->contentSize().height, 275);
    EXPECT_TRUE(TestDriver::findByText(kSuccessText));
    EXPECT_TRUE(TestDriver::findByText(kSuccessInstructions));
    TearDown();
    SetUp();
  }
}

TEST_F(AskPriceSuccessTest, GroupsFollowOneAnotherUnderTheirHeadings) {
  // Only the style group: its heading takes the brand heading's place.
  auto page = pageFor(platform::Value{{"result", 1},
                                      {"sameBrand", nullptr},
                                      {"sameLevel", nullptr},
                                      {"sameStyle", platform::Value::array({card("1917", "凯美瑞", "13.03-25.02万", "8000")})}});
  EXPECT_FALSE(page->TitlrBar()->isHidden());
  EXPECT_FALSE(page->sameStyleLal()->isHidden());
  EXPECT_TRUE(page->Interest_lal()->isHidden());
  EXPECT_DOUBLE_EQ(page->sameStyleLal()->center().y, 213);
  EXPECT_DOUBLE_EQ(page->sameStyleLal()->frame().x(), 20);
  EXPECT_EQ(page->sameStyleLal()->text(), "与沃恩轿跑同风格");
  ASSERT_EQ(page->cards().size(), 1u);
  EXPECT_DOUBLE_EQ(page->cards()[0]->frame().y(), 231);
  const double last = page->cards()[0]->frame().maxY();
  EXPECT_DOUBLE_EQ(page->backCarSeriesBtn()->center().y, last + 40);
  EXPECT_DOUBLE_EQ(page->myScrollerView()->contentSize().height, page->backCarSeriesBtn()->frame().maxY() + 40);
  TearDown();
  SetUp();

  // Brand and style, no level: the style heading sits 19 below the last brand card.
  page = pageFor(platform::Value{
      {"result", 1},
      {"sameBrand", platform::Value::array({card("1126", "宝马5系", "32.34-35.56万", "20000"),
                                            card("1175", "宝马X3", "11.25-18.50万", "0")})},
      {"sameLevel", nullptr},
      {"sameStyle", platform::Value::array({card("1917", "凯美瑞", "13.03-25.02万", "8000")})}});
  ASSERT_EQ(page->cards().size(), 3u);
  EXPECT_DOUBLE_EQ(page->Interest_lal()->center().y, 213);
  EXPECT_DOUBLE_EQ(page->cards()[0]->frame().y(), 230);
  EXPECT_DOUBLE_EQ(page->cards()[1]->frame().y(), page->cards()[0]->frame().maxY());
  EXPECT_DOUBLE_EQ(page->sameStyleLal()->center().y, page->cards()[1]->frame().maxY() + 19);
  EXPECT_DOUBLE_EQ(page->cards()[2]->frame().y(), page->sameStyleLal()->frame().maxY() + 10);
  EXPECT_TRUE(page->sameLevelLal()->isHidden());
}

TEST_F(AskPriceSuccessTest, AnEmptySeriesNameHidesTheHeadingsOnly) {
  auto page = pageFor(platform::Value{{"result", 1},
                                      {"sameBrand", platform::Value::array({card("1126", "宝马5系", "32万", "1")})}},
                      "");
  EXPECT_TRUE(page->Interest_lal()->isHidden());
  EXPECT_FALSE(page->TitlrBar()->isHidden());
  EXPECT_EQ(page->cards().size(), 1u);
}

TEST_F(AskPriceSuccessTest, ACardShowsPriceUnitAndDiscountAndIsItsNamePlus52High) {
  struct Case {
    const char* name;
    const char* price;
    const char* discount;
    const char* shownPrice;
    bool unit;
    bool discountShown;
  };
  const Case cases[] = {
      {"宝马5系", "32.34-35.56万", "20000", "32.34-35.56", true, true},
      {"奔驰E级", "33.03-38.02万", "0", "33.03-38.02", true, false},
      {"奔驰E级", "暂无报价", "5000", "暂无报价", false, false},
      {"一个名字很长很长很长很长很长很长很长很长很长很长的车系", "9万", "", "9", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    auto brand = MoreCompetingGoodsBrand::initWithInfo(card("1126", c.name, c.price, c.discount), 1);
    auto name = std::dynamic_pointer_cast<platform::Label>(brand->viewWithTag(kCardNameTag));
    auto price = std::dynamic_pointer_cast<platform::Label>(brand->viewWithTag(kCardPriceTag));
    auto unit = brand->viewWithTag(kCardUnitTag);
    auto discount = std::dynamic_pointer_cast<platform::Label>(brand->viewWithTag(kCardDiscountTag));
    ASSERT_TRUE(name && price && discount);
    EXPECT_EQ(price->text(), c.shownPrice);
    EXPECT_EQ(bool(unit), c.unit);
    if (unit) {
      // "万" starts where the measured price ends: the two never meet.
      const double measured = platform::TextMetrics::sizeOfText(c.shownPrice, price->font()).width;
      EXPECT_GE(price->frame().width(), measured);
      EXPECT_DOUBLE_EQ(unit->frame().x(), price->frame().maxX());
      EXPECT_FALSE(unit->frame().intersects(price->frame()));
    }
    EXPECT_EQ(!discount->isHidden(), c.discountShown);
    if (c.discountShown) {
      EXPECT_EQ(discount->text(), std::string("(最高优惠") + c.discount + "元)");
    }
    EXPECT_DOUBLE_EQ(brand->NewCarHigh(), name->frame().height() + 52);
    EXPECT_DOUBLE_EQ(brand->submitBtn()->frame().height(), brand->carHigh() + 0.5);
    EXPECT_DOUBLE_EQ(brand->viewWithTag(kCardSeparatorTag)->frame().height(), brand->carHigh() - 10);
  }
}

class CardInquiryTest : public AskPriceSuccessTest {
 protected:
  void SetUp() override {
    AskPriceSuccessTest::SetUp();
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(kSmsNameKey, platform::Value("王伟"));
    defaults.setObject(kSmsPhoneDefaultsKey, platform::Value("13912345678"));
  }
  std::shared_ptr<MoreCompetingGoodsBrand> firstCard() {
    page_ = openPage();
    EXPECT_FALSE(page_->cards().empty());
    return page_->cards().empty() ? nullptr : page_->cards().front();
  }
  std::shared_ptr<AskPriceSuccessViewController> page_;
};

TEST_F(CardInquiryTest, TheOneTapInquirySendsTheLastDetailsForItsSeries) {
  auto brand = firstCard();
  ASSERT_TRUE(brand);
  brand->moreCarBtn_cilked();
  EXPECT_FALSE(brand->submitBtn()->isEnabled());
  EXPECT_TRUE(brand->loadview()->isAnimating());
  EXPECT_EQ(brand->inquiryLabel()->text(), "");
  ASSERT_TRUE(runUntil([&] { return inquiries() == 1; }));
  const auto request = lastInquiry();
  EXPECT_EQ(request.param("name"), "王伟");
  EXPECT_EQ(request.param("phoneNum"), "13912345678");
  EXPECT_EQ(request.param("cityId"), "475");
  EXPECT_EQ(request.param("serid"), "1126");
  EXPECT_EQ(request.param("carId"), "0");
  EXPECT_EQ(request.param("uid"), kInquiringMember);
  EXPECT_FALSE(request.hasParam("dealerId"));
  ASSERT_TRUE(runUntil([&] { return !brand->loadview()->isAnimating(); }));
  EXPECT_EQ(brand->inquiryLabel()->text(), kOneTapInquiryDone);
  EXPECT_FALSE(brand->submitBtn()->isEnabled());
  EXPECT_EQ(notices_.back(), kCardSucceededText);
  // A second tap on the disabled button sends nothing.
  TestDriver::tap(brand->submitBtn());
  runFor(0.5);
  EXPECT_EQ(inquiries(), 1u);
}

TEST_F(CardInquiryTest, ARefusalKeepsTheButtonDisabledAndALostConnectionFreesIt) {
  struct Case {
    const char* what;
    portal::RouteOverride answer;
    bool enabledAfter;
    const char* notice;  // null: none
  };
  const Case cases[] = {
      {"refused", {.body = "[\"2\"]"}, false, kCardFailedText},
      {"not JSON", {.body = "oops"}, false, kCardFailedText},
      {"integer one", {.body = "[1]"}, false, kCardSucceededText},
      {"no answer", {.body = "", .closeConnection = true}, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto brand = firstCard();
    ASSERT_TRUE(brand);
    portal().overrideRoute(kSetSmsApiPath, c.answer);
    notices_.clear();
    TestDriver::tap(brand->submitBtn());
    ASSERT_TRUE(runUntil([&] { return !brand->loadview()->isAnimating(); }));
    runFor(0.1);
    EXPECT_EQ(brand->submitBtn()->isEnabled(), c.enabledAfter);
    if (c.notice) {
      EXPECT_EQ(notices_, std::vector<std::string>{c.notice});
    } else {
      EXPECT_TRUE(notices_.empty());  // no network notice either
      EXPECT_EQ(brand->inquiryLabel()->text(), kOneTapInquiryTitle);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(CardInquiryTest, TwoReportsWithinANoticeShowOne) {
  page_ = openPage();
  page_->ReturnTheWenJiaDataSucceed();
  page_->ReturnTheWenJiaDataFailed();
  EXPECT_EQ(notices_, std::vector<std::string>{kCardSucceededText});
  runFor(2.0);
  page_->ReturnTheWenJiaDataFailed();
  EXPECT_EQ(notices_.back(), kCardFailedText);
}

TEST_F(CardInquiryTest, TheSeriesAreaOpensTheSeriesPageOnTheHomeContainer) {
  std::vector<std::pair<std::string, std::string>> opened;
  ScreenOpeners::shared().seriesPage = [&](const std::string& id, const std::string& name) {
    opened.push_back({id, name});
    return std::make_shared<platform::ViewController>();
  };
  auto brand = firstCard();
  ASSERT_TRUE(brand);
  TestDriver::tap(brand->seriesArea());
  EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"1126", "宝马5系"}}));
  runFor(0.5);
  EXPECT_EQ(container_->childViewControllers().size(), 4u);
}

TEST_F(AskPriceSuccessTest, BothWaysBackLeavePastTheForm) {
  for (bool bigButton : {false, true}) {
    SCOPED_TRACE(bigButton ? "big button" : "back button");
    auto page = openPage(2666, "轩逸");  // no suggestions: the big button is in view
    ASSERT_EQ(container_->childViewControllers().size(), 3u);
    if (bigButton) {
      TestDriver::tap(TestDriver::findByText(kKeepLookingText));
    } else {
      page->doBack();
    }
    runFor(0.5);
    EXPECT_EQ(topScreen(), opener_);
    EXPECT_EQ(container_->childViewControllers().size(), 1u);
  }
}

}  // namespace
}  // namespace vorn::test
