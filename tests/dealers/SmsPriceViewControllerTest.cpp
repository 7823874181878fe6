// The price-inquiry form: what the portal receives, the checks, the answers
// and what follows them, the way back, the located-city offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "PriceInquiryFixture.h"
#include "dealers/AskPriceSuccessViewController.h"
#include "dealers/CityChangViewController.h"
#include "dealers/CityChoicePanel.h"
#include "dealers/MoreCompetingGoodsBrand.h"
#include "net/WriteKey.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr char kNetworkNotice[] = "网络不稳定，请稍后再试";

// Gives the tests below their own suite on the shared fixture; the parameterised answer tests
// derive from it.
class SmsPriceFormTest : public PriceInquiryTest {};

TEST_F(SmsPriceFormTest, ThePortalReceivesTheParametersOfEachOpening) {
  struct Case {
    const char* what;
    FormOpening opening;
    bool signedIn;
    std::vector<std::pair<const char*, const char*>> sent;
    std::vector<const char*> absent;
    // The total makes a parameter sent beyond the listed ones fail the row. The whole series sends
    // eight; a model drops serid, which leaves seven, and a dealer id brings it back to eight.
    std::size_t count;
  };
  const Case cases[] = {
      {"whole series", {}, true,
       {{"deviceType", "1"}, {"appName", "2"}, {"name", "王伟"}, {"phoneNum", "13912345678"}, {"cityId", "475"},
        {"serid", "3001"}, {"carId", "0"}, {"uid", kInquiringMember}},
       {"dealerId"}, 8},
      {"model", {.carId = "80012"}, true,
       {{"carId", "80012"}, {"uid", kInquiringMember}, {"cityId", "475"}}, {"serid", "dealerId"}, 7},
      {"dealer page", {.carId = "80012", .dealerId = "501"}, true,
       {{"carId", "80012"}, {"dealerId", "501"}}, {"serid"}, 8},
      {"signed out", {}, false, {{"uid", "0"}, {"serid", "3001"}}, {"dealerId"}, 8},
      {"web link without a series id, model given", {.seriesId = "", .carId = "80012"}, false,
       {{"carId", "80012"}}, {"serid"}, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.signedIn) signIn();
    auto form = openForm(c.opening);
    fill(*form, "王伟", "13912345678");
    submit(*form);
    const auto request = lastInquiry();
    for (const auto& [key, value] : c.sent) EXPECT_EQ(request.param(key), value) << key;
    for (const char* key : c.absent) EXPECT_FALSE(request.hasParam(key)) << key;
    EXPECT_EQ(request.params.size(), c.count);
    portal().clearLog();
    // Run by hand so that the next row starts with a fresh window and container. The login must go
    // too: the signed-out row follows three signed-in ones and still expects uid "0". SetUp comes
    // last, which leaves the framework's own TearDown something to take down after the final row.
    TearDown();
    SetUp();
  }
}

TEST_F(SmsPriceFormTest, AnInquiryAboutNeitherSeriesNorModelIsNotSent) {
  // An empty series with model "0" leaves the inquiry without a subject, so there are no
  // parameters to send.
  auto form = openForm({.seriesId = "", .carId = "0"});
  fill(*form, "王伟", "13912345678");
  TestDriver::tap(form->btn_submit());
  // Two seconds pass before the count, so an inquiry sent by mistake would have had time to reach
  // the portal.
  runFor(2.0);
  EXPECT_EQ(inquiries(), 0u);
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back(), kSmsSubmitFailed);
  EXPECT_FALSE(form->loadingView()->isAnimating());
  // Nothing is left in flight: the reader may send again.
  notices_.clear();
  TestDriver::tap(form->btn_submit());
  runFor(0.1);
  EXPECT_EQ(notices_, std::vector<std::string>{kSmsSubmitFailed});
}

TEST_F(SmsPriceFormTest, TheChecksShowOneNoticeAndStoreNothingUntilBothPass) {
  struct Case {
    const char* name;
    const char* phone;
    const char* notice;  // null: sent
  };
  // A missing name together with a bad number gives one combined notice, not two in a row. The
  // number needs eleven digits and a known prefix: 139 and 170 pass, 128 and 129 do not. "Li_W"
  // passes as a name, while five letters, a digit or a lone blank are refused.
  const Case cases[] = {
      {"王伟", "1391234567", kSmsBadPhone},        // ten digits
      {"王伟", "12812345678", kSmsBadPhone},       // no mobile prefix
      {"", "13912345678", kSmsNoName},
      {"", "1391234567", kSmsNoNameBadPhone},      // ten digits and no name
      {"", "12912345678", kSmsNoNameBadPhone},
      {"abcde", "13912345678", kSmsBadName},       // five letters
      {"王1", "13912345678", kSmsBadName},
      {" ", "13912345678", kSmsBadName},           // blanks are a name, not a good one
      {"王伟", "13912345678", nullptr},
      {"Li_W", "17012345678", nullptr},
  };
  auto form = openForm();
  // One form and one portal log serve the rows, so each row compares with the number of inquiries
  // sent so far.
  std::size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "/" + c.phone);
    runFor(3.0);  // the previous notice has gone
    notices_.clear();
    fill(*form, c.name, c.phone);
    TestDriver::tap(form->btn_submit());
    if (c.notice) {
      runFor(0.1);
      EXPECT_EQ(notices_, std::vector<std::string>{c.notice});
      EXPECT_EQ(inquiries(), sent);
      // Nothing may be stored before the first accepted row, which is why the refused rows come
      // first. Once sent is above zero a stored name is expected and this check no longer applies.
      EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().stringForKey(kSmsNameKey) && sent == 0);
    } else {
      ASSERT_TRUE(runUntil([&] { return inquiries() == sent + 1; }));
      ++sent;
      EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kSmsNameKey), c.name);
      EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kSmsPhoneDefaultsKey), c.phone);
      // The form acts on an answer a second after it came, so by now the success page may lie on
      // top. It is popped and a new form opened, since the next row needs a form to fill.
      runFor(1.5);
      if (topScreen() != form) {
        container_->popChildViewController();  // the success page
        runFor(0.5);
        form = openForm();
      }
    }
  }
  // Just a lower bound: the ten rows need ten or more recorded events, whichever action recorded
  // them.
  EXPECT_TRUE(platform::services::UsageAnalytics::shared().events().size() >= std::size(cases));
}

TEST_F(SmsPriceFormTest, StoredNameAndNumberFillTheForm) {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  // Stored before the form is opened, because the form takes both values over while it opens.
  defaults.setObject(kSmsNameKey, platform::Value("李雷"));
  defaults.setObject(kSmsPhoneDefaultsKey, platform::Value("13812345678"));
  auto form = openForm();
  EXPECT_EQ(form->nam_text()->text(), "李雷");
  EXPECT_EQ(form->num_text()->text(), "13812345678");
  // Both fields hold text, but neither is being edited, so the delete buttons stay hidden.
  EXPECT_TRUE(form->btn_delet_name()->isHidden());
  EXPECT_TRUE(form->btn_delet_num()->isHidden());
  // The city is the selected pair that SetUp stored, 475 and 北京.
  EXPECT_EQ(form->nam_city_lbl()->text(), "北京");
  EXPECT_EQ(form->CityId(), "475");
  EXPECT_EQ(form->titleLbl()->text(), kSmsPricePromotionTitle);
  EXPECT_FALSE(form->lab_GetPriceTip()->isHidden());
  EXPECT_DOUBLE_EQ(form->btn_submit()->frame().y(), 317);
}

struct AnswerCase {
  const char* what;
  std::optional<std::string> body;  // nullopt: the connection drops
  bool accepted;
};

class SmsPriceAnswerTest : public SmsPriceFormTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(SmsPriceAnswerTest, TheAnswerDecidesASecondLater) {
  const AnswerCase& c = GetParam();
  if (c.body) {
    portal().overrideRoute(kSetSmsApiPath, {.body = *c.body});
  } else {
    portal().overrideRoute(kSetSmsApiPath, {.body = "", .closeConnection = true});
  }
  auto form = openForm();
  fill(*form, "王伟", "13912345678");
  // Called directly instead of by a tap, so the spinner can be checked before any time has passed.
  form->doSubmit();
  EXPECT_TRUE(form->loadingView()->isAnimating());
  // The spinner stops when the answer is in or the connection has failed, not when the result is
  // shown; the times below count from here.
  ASSERT_TRUE(runUntil([&] { return inquiries() == 1 && !form->loadingView()->isAnimating(); }));
  runFor(0.05);
  // A dropped connection brings the network notice alone, without the submitting or the failure
  // notice. The form stays with its text so the reader can send again.
  if (!c.body) {
    runFor(3.0);
    EXPECT_EQ(notices_, std::vector<std::string>{kNetworkNotice});
    EXPECT_EQ(topScreen(), form);
    EXPECT_EQ(form->nam_text()->text(), "王伟");
    return;
  }
  EXPECT_EQ(notices_, std::vector<std::string>{kSmsSubmitting});
  // The result is held back for a second. At 0.05 + 0.9 = 0.95 seconds the form must still be on
  // top with its one notice; the further 0.2 leads to 1.15, past the second.
  runFor(0.9);
  EXPECT_EQ(topScreen(), form);
  EXPECT_EQ(notices_.size(), 1u);
  runFor(0.2);
  if (c.accepted) {
    // Half a second lets the push of the success page end. Success adds no notice of its own here,
    // so the count stays at one.
    runFor(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<AskPriceSuccessViewController>(topScreen()));
    EXPECT_EQ(notices_.size(), 1u);
  } else {
    EXPECT_EQ(notices_.back(), kSmsSubmitFailed);
    // Waits on to show that a refused inquiry leaves the form in place and does not go back later.
    runFor(2.0);
    EXPECT_EQ(topScreen(), form);
  }
}

// The form reads the answer as text, so the number in [1] is refused here although the integer
// reading would accept it. "zero" is accepted like "one".
INSTANTIATE_TEST_SUITE_P(Answers, SmsPriceAnswerTest,
                         ::testing::Values(AnswerCase{"one", std::string("[\"1\"]"), true},
                                           AnswerCase{"zero", std::string("[\"0\"]"), true},
                                           AnswerCase{"two", std::string("[\"2\"]"), false},
                                           AnswerCase{"empty", std::string("[]"), false},
                                           AnswerCase{"number", std::string("[1]"), false},
                                           AnswerCase{"object", std::string("{\"0\":\"1\"}"), false},
                                           AnswerCase{"not JSON", std::string("<html>busy</html>"), false},
                                           AnswerCase{"none", std::nullopt, false}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // GoogleTest allows no blanks in the name of a parameter, so "not JSON"
                           // becomes "not_JSON".
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST_F(SmsPriceFormTest, TheDemoPortalRefusesItsTestNumber) {
  auto form = openForm();
  // No route is overridden here, so the refusal is the demo portal's own answer to this number.
  fill(*form, "王伟", kRefusedNumber);
  submit(*form);
  runFor(1.2);
  ASSERT_TRUE(runUntil([&] { return !notices_.empty() && notices_.back() == kSmsSubmitFailed; }));
}

TEST_F(SmsPriceFormTest, ALaunchNoticeSaysSoAndGoesBack) {
  auto form = openForm({.isTitleReplacement = 1});
  EXPECT_EQ(form->titleLbl()->text(), kSmsPriceNotifyTitle);
  EXPECT_TRUE(form->lab_GetPriceTip()->isHidden());
  // The same 317 as in the price form: hiding the tip does not move the button.
  EXPECT_DOUBLE_EQ(form->btn_submit()->frame().y(), 317);
  fill(*form, "王伟", "13912345678");
  submit(*form);
  ASSERT_TRUE(runUntil([&] { return !form->loadingView()->isAnimating(); }));
  runFor(1.05);
  ASSERT_EQ(notices_.back(), kSmsSubmitSucceeded);
  // The reader gets time to read the notice. At 1.05 + 1.1 = 2.15 seconds after the spinner
  // stopped the form is still on top, and by 2.85 the opener is. No success page is pushed in this
  // mode.
  runFor(1.1);
  EXPECT_EQ(topScreen(), form);
  runFor(0.2);
  runFor(0.5);
  EXPECT_EQ(topScreen(), opener_);
}

// The portal took the inquiry but its answer never came: the client gave up
// after its 15 seconds. Sent again unchanged, from the form's 提交 or the
// card's 一键问价, it is that inquiry once more, under its first try's key,
// and the reader hears the one success; with a number changed in between it
// is a new inquiry under a new key.
TEST_F(SmsPriceFormTest, AnInquirySentAgainAfterNoAnswerKeepsItsKeyUntilItChanges) {
  struct Case {
    const char* what;
    bool fromCard;
    bool changed;
  } cases[] = {{"form, unchanged", false, false},
               {"form, another number", false, true},
               {"card, unchanged", true, false},
               {"card, another number", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    signIn();
    std::shared_ptr<SmsPriceViewController> form;
    std::shared_ptr<MoreCompetingGoodsBrand> card;
    // The two senders are put behind press and waiting so that one sequence of steps serves both.
    // They hold references to this row's locals and must not be used after it.
    std::function<void()> press;
    std::function<bool()> waiting;
    if (c.fromCard) {
      // The card has no fields of its own and sends the stored name and number, so both must be
      // stored before it is pressed.
      auto& defaults = platform::UserDefaults::standardUserDefaults();
      defaults.setObject(kSmsNameKey, platform::Value("王伟"));
      defaults.setObject(kSmsPhoneDefaultsKey, platform::Value("13912345678"));
      card = MoreCompetingGoodsBrand::initWithInfo(
          platform::Value{{"id", "1126"}, {"name", "宝马5系"}, {"imgUrl", ""}, {"price", "32万"}, {"discountPrice", "0"}},
          1);
      card->setUserID(std::stoi(kInquiringMember));
      card->setFrame({0, 100, 320, card->NewCarHigh()});
      opener_->view()->addSubview(card);
      press = [&] { TestDriver::tap(card->submitBtn()); };
      waiting = [&] { return card->loadview()->isAnimating(); };
    } else {
      // Opened as a launch notice because its success shows a notice and returns to the opener,
      // which the checks at the end rely on. The plain price form would push the success page
      // instead.
      form = openForm({.isTitleReplacement = 1});
      fill(*form, "王伟", "13912345678");
      press = [&] { TestDriver::tap(form->btn_submit()); };
      waiting = [&] { return form->loadingView()->isAnimating(); };
    }

    // The portal logs the inquiry, but its answer stops after the first byte, so the client is
    // left waiting until it gives up.
    portal().overrideRoute(kSetSmsApiPath, portal::RouteOverride{.body = R"(["1"])", .holdAfterBytes = 1});
    press();
    ASSERT_TRUE(awaitWithoutTime([&] { return inquiries() == 1; }));
    // The limit of 30 leaves room for the client's 15 seconds; the spinner stops without a whole
    // answer having come.
    ASSERT_TRUE(runUntil([&] { return !waiting(); }, 30));
    // The held answer is let go and the override removed before the second press, so that the demo
    // portal itself answers that one.
    releaseHeldAnswers();
    portal().clearOverrides();
    runFor(4);  // the network notice goes
    // Cleared so that the count of success notices at the end covers the second try alone.
    notices_.clear();

    // The number is changed where each sender takes it from: the stored defaults for the card, the
    // text field for the form.
    if (c.changed) {
      if (card) {
        platform::UserDefaults::standardUserDefaults().setObject(kSmsPhoneDefaultsKey, platform::Value("13912345679"));
      } else {
        form->num_text()->setText("13912345679");
      }
    }
    press();
    ASSERT_TRUE(runUntil([&] { return inquiries() == 2 && !waiting(); }));
    const auto sent = portal().requestsTo(kSetSmsApiPath);
    const std::string first = sent[0].header(kHeaderIdempotencyKey), again = sent[1].header(kHeaderIdempotencyKey);
    // Looked at before the comparison, because two empty headers would be equal and let the
    // unchanged rows pass.
    EXPECT_TRUE(WriteKey::readsAsKey(first)) << first;
    EXPECT_EQ(first == again, !c.changed);
    if (card) {
      EXPECT_EQ(card->inquiryLabel()->text(), kOneTapInquiryDone);
    } else {
      ASSERT_TRUE(runUntil([&] { return topScreen() == opener_; }));
      // Exactly one, so the first try, whose answer was released late, must not report a success
      // of its own.
      EXPECT_EQ(std::count(notices_.begin(), notices_.end(), std::string(kSmsSubmitSucceeded)), 1);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(SmsPriceFormTest, ADoubleTapSendsOnce) {
  auto form = openForm();
  fill(*form, "王伟", "13912345678");
  form->doSubmit();
  // No time passes between the two calls, so the second finds the first still in flight and must
  // do nothing.
  form->doSubmit();
  ASSERT_TRUE(runUntil([&] { return !form->loadingView()->isAnimating(); }));
  runFor(0.5);
  // Half a second after the spinner stopped the form is still inside its one-second wait. A
  // stopped spinner therefore does not mean that the form is free, and this tap must be ignored as
  // well.
  TestDriver::tap(form->btn_submit());  // the answer is still being handled
  runFor(1.0);
  EXPECT_EQ(inquiries(), 1u);
}

TEST_F(SmsPriceFormTest, BackRightAfterAnAnswerKeepsTheOpener) {
  for (bool bySwipe : {false, true}) {
    SCOPED_TRACE(bySwipe ? "swipe" : "back button");
    auto form = openForm();
    container_->refreshMarginValue(160);
    fill(*form, "王伟", "13912345678");
    submit(*form);
    ASSERT_TRUE(runUntil([&] { return !form->loadingView()->isAnimating(); }));
    // Leaves the form while its one-second wait is still running, so the result is due after the
    // form has gone.
    runFor(0.1);
    if (bySwipe) {
      TestDriver::edgeSwipe();
    } else {
      form->doBack();
    }
    // Well past that second. A late push would show up as another child on top, and a late pop
    // would take the opener away; the one remaining child rules out both.
    runFor(3.0);
    EXPECT_EQ(topScreen(), opener_);
    EXPECT_EQ(container_->childViewControllers().size(), 1u);
    // submit waits until the log holds exactly one inquiry. One left over from this pass would end
    // the next wait at once, before the new inquiry had arrived.
    portal().clearLog();
  }
}

TEST_F(SmsPriceFormTest, TheSuccessPageTakesTheInquiry) {
  signIn(kInquiringMember);
  auto form = openForm({.seriesId = "1119", .carId = "0", .name = "宝马3系"});
  fill(*form, "王伟", "13912345678");
  submit(*form);
  AskPriceSuccessViewController* page = nullptr;
  ASSERT_TRUE(runUntil([&] {
    // A plain pointer is enough, since the container keeps its top screen alive while the checks
    // run.
    page = dynamic_cast<AskPriceSuccessViewController*>(topScreen().get());
    return page != nullptr;
  }));
  // The form holds the ids as text and the page as numbers: "1119" arrives as 1119, and "0", the
  // whole series, as 0. The user id is that of the stored login.
  EXPECT_EQ(page->CarSeriesId(), 1119);
  EXPECT_EQ(page->CarId(), 0);
  EXPECT_EQ(page->UserId(), 10002);
  EXPECT_EQ(page->SerirsCarName(), "宝马3系");
  EXPECT_EQ(page->entryType(), 1);
  // The form stays under it.
  EXPECT_EQ(container_->childViewControllers().size(), 3u);
}

// ---- The located city ----------------------------------------------------------------------------

TEST_F(SmsPriceFormTest, TheLocatedCityIsOfferedOncePerRunAndOnlyWhenKnown) {
  struct Case {
    const char* what;
    const char* locatedId;
    const char* locatedName;
    bool offered;
    // Whether the offer counts as dealt with for this run. The selected city sets the flag without
    // a dialog, as there is nothing to switch to. An empty id or "0" leaves it unset, so a later
    // location can still bring the offer.
    bool flagAfter;
  };
  const Case cases[] = {
      {"another city", "542", "上海", true, true},
      {"the selected city", "475", "北京", false, true},
      {"none yet", "", "", false, false},
      {"a look-up's 0", "0", "上海", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto phone = PhoneData::openData();
    // The located city is in place before the form opens, as the offer is decided while it opens.
    phone->setCityID(c.locatedId);
    phone->setCityName(c.locatedName);
    auto form = openForm();
    const bool offered = std::count(dialogs_.begin(), dialogs_.end(),
                                    std::string("您当前所在城市是上海，是否切换到上海？")) == 1;
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(delegate().isTagFlag(), c.flagAfter);
    if (c.offered) {
      TestDriver::tap(TestDriver::findByText(kSmsSwitchNow));
      runFor(0.5);
      // Switching changes the form's label and id and also the stored selection, so the next form
      // starts with 上海.
      EXPECT_EQ(form->nam_city_lbl()->text(), "上海");
      EXPECT_EQ(form->CityId(), "542");
      EXPECT_EQ(CityChangViewController::getCityID(), "542");
      // Once per run: a second form offers nothing.
      CityChangViewController::setCityId("475", "北京");
      // With the selection back at 北京 the located 上海 differs from it again, so the flag alone is
      // what keeps the second form quiet. The first dialog is cleared from the list so that a new
      // one would show.
      dialogs_.clear();
      container_->popChildViewController();
      runFor(0.5);
      openForm();
      EXPECT_TRUE(dialogs_.empty());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(SmsPriceFormTest, ALaterLocationBringsTheOfferUnlessItNamesNoCity) {
  auto form = openForm();
  auto& center = platform::NotificationCenter::defaultCenter();
  // The id decides, not the name: "0" names no city even though 上海 comes with it.
  center.post(kGetCityPosition, platform::Value{{"cityId", "0"}, {"cityNam", "上海"}});
  center.post(kGetCityPosition, platform::Value{{"cityId", "475"}, {"cityNam", "北京"}});
  EXPECT_TRUE(dialogs_.empty());
  // Unlike at opening, a later location that equals the selected city leaves the flag unset, so
  // the next one can still bring the offer.
  EXPECT_FALSE(delegate().isTagFlag());
  center.post(kGetCityPosition, platform::Value{{"cityId", "542"}, {"cityNam", "上海"}});
  EXPECT_EQ(dialogs_, std::vector<std::string>{"您当前所在城市是上海，是否切换到上海？"});
  runFor(0.3);
  // Moves the form to 上海 while the dialog is up. Keeping the city must then bring back 475 and 北京,
  // not merely close the dialog.
  form->SelectedCityId("542", "上海", std::nullopt, std::nullopt);
  ASSERT_TRUE(TestDriver::tap(TestDriver::findByText(kSmsKeepBrowsing)));
  runFor(0.5);
  EXPECT_EQ(form->nam_city_lbl()->text(), "北京");
  EXPECT_EQ(form->CityId(), "475");
}

TEST_F(SmsPriceFormTest, ACityChosenInThePickerGoesWithTheInquiry) {
  auto form = openForm();
  form->SelectedCityId("542", "上海", std::string("25"), std::string("上海"));
  EXPECT_EQ(form->nam_city_lbl()->text(), "上海");
  fill(*form, "王伟", "13912345678");
  submit(*form);
  // The inquiry carries the chosen city's 542, neither the stored 475 nor the "25" handed over
  // with it.
  EXPECT_EQ(lastInquiry().param("cityId"), "542");
}

// A form opened without a city (no selected city stored, or one that names
// none) says why its submit fails and sends nothing; a city chosen in the
// picker then goes with the inquiry.
TEST_F(SmsPriceFormTest, ASubmitWithoutACitySaysWhyAndSendsNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> id;
  } cases[] = {{"nothing stored", std::nullopt}, {"an empty id", ""}, {"id 0", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& stored = platform::UserDefaults::standardUserDefaults();
    // SetUp stored 475 and 北京, so the pair is taken away again before the form opens. Each row
    // then stores at most an id, without a name.
    stored.removeObject(kChosenCityIDKey);
    stored.removeObject(kChosenCityNameKey);
    if (c.id) stored.setString(kChosenCityIDKey, *c.id);
    auto form = openForm();
    fill(*form, "王伟", "13912345678");
    notices_.clear();
    TestDriver::tap(form->btn_submit());
    runFor(2.0);
    // The reason is shown as the one notice, without the submitting notice before it.
    EXPECT_EQ(notices_, std::vector<std::string>{kSmsSubmitFailedNoCity});
    EXPECT_EQ(inquiries(), 0u);
    EXPECT_FALSE(form->loadingView()->isAnimating());

    TestDriver::tap(form->btn_city());
    runFor(0.6);
    auto picker = std::dynamic_pointer_cast<CityChangViewController>(delegate().modalContainers().cityChangController());
    ASSERT_TRUE(picker);
    // A tap on the first section's header is enough to choose 北京; no city row has to be picked.
    TestDriver::tap(picker->panel()->myTableView()->headerViewForSection(0));
    runFor(0.6);
    EXPECT_EQ(form->nam_city_lbl()->text(), "北京");
    // The same form is sent again, which shows that the refused try left it usable. The log was
    // still empty, so the one inquiry awaited here is this one.
    submit(*form);
    EXPECT_EQ(lastInquiry().param("cityId"), "475");
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace vorn::test
