// What the registration screen sends and what the portal's answers do: the
// requests' parameters, the mobile check, the code button's countdown on the
// virtual clock, every answer code's hint, and the sign-in that follows an
// accepted registration, also when the answer comes after the screen has gone.
#include <gtest/gtest.h>

#include <optional>

#include "RegistrationFixture.h"

namespace vorn::test {
namespace {

using platform::Color;
using platform::TestDriver;

// The colour expected on a line that was not refused. The answer table compares exact RGB values,
// so a change of the screen's hint colour has to be made here as well.
Color dayHint() { return Color::rgb255(179, 179, 179); }
// The colour expected on a line that shows a refusal, compared just as exactly.
Color dayError() { return Color::rgb255(53, 160, 217); }

// What the answers can change on the form.
struct FormState {
  std::string text[4];
  Color colour[4];
  bool checkShown[3];
  bool codeLineShown;
  bool counting;
  double submitY;
};

// Copies the values out of the live views, so that a state taken before an answer can still be
// compared once the answer has changed the form.
FormState stateOf(const RegisteredUsersViewController& screen) {
  FormState state;
  const std::shared_ptr<platform::Label> lines[] = {screen.TipTheTitle1(), screen.TipTheTitle2(),
                                                    screen.TipTheTitle3(), screen.TipTheTitle4()};
  for (int i = 0; i < 4; ++i) {
    state.text[i] = lines[i]->text();
    state.colour[i] = lines[i]->textColor();
  }
  const std::shared_ptr<platform::ImageView> marks[] = {screen.correctImg1(), screen.correctImg2(),
                                                        screen.correctImg3()};
  for (int i = 0; i < 3; ++i) state.checkShown[i] = !marks[i]->isHidden();
  state.codeLineShown = !screen.TipTheTitle4()->isHidden();
  state.counting = screen.isCounting();
  state.submitY = screen.btn_submit()->frame().y();
  return state;
}

class RegistrationServicesTest : public RegistrationTest {};

// ---- The answer codes --------------------------------------------------------------------

TEST_F(RegistrationServicesTest, EachAnswerCodeShowsItsHintUnderItsFieldAndNothingElse) {
  // One answer and the whole form it must leave behind. What a row does not name is compared with
  // the state before the answer, so a side effect on another line fails too.
  struct Case {
    const char* answer;
    int line;  // 1 to 4; 0: nothing may change
    const char* text;
    // Chooses the expected text colour of the row's line: dayError when true, dayHint when false.
    // {"3":3} needs it, since its text is the plain phone hint and only the colour tells the
    // refusal.
    bool refusal;
    // Empty means that no mark may differ from before; false means that the mark of this line must
    // be hidden.
    std::optional<bool> checkShown;
    // Whether the countdown still runs after the answer. False is for the answers that end it
    // early and give the button back at once.
    bool counting;
    double submitY;
    bool codeLineShown;
  };
  const Case cases[] = {
      {R"({"1":1})", 1, kNameHint, false, true, true, 388, false},
      {R"({"1":6})", 1, "这个用户名已经有人用了，换一个吧", true, false, true, 388, false},
      {R"({"1":"8"})", 1, "服务器繁忙,请稍后注册!", true, false, true, 388, false},
      {R"({"2":4})", 2, "密码太简单了，小心被盗", true, false, true, 388, false},
      {R"({"2":1})", 2, "支持6-16位字母/符号/数字", false, true, true, 388, false},
      {R"({"3":1})", 3, kPhoneHint, false, true, true, 388, false},
      {R"({"3":4})", 3, "您的手机号码已经在沃恩注册过了。", true, false, false, 388, false},
      {R"({"3":3})", 3, kPhoneHint, true, false, false, 388, false},
      {R"({"4":2})", 4, "验证码不能为空", true, std::nullopt, true, 419.5, true},
      {R"({"4":3})", 4, "您输入的验证码不正确", true, std::nullopt, true, 419.5, true},
      {R"({"4":5})", 4, "抱歉，您的操作太频繁，验证码已经达到5次上限，请明天再试吧", true, std::nullopt, false, 419.5,
       true},
      // Codes of the portal without a text of ours: the line shows what it had, as a refusal.
      {R"({"4":6})", 4, "", true, std::nullopt, true, 388, true},
      {R"({"4":7})", 4, "", true, std::nullopt, false, 388, true},
      {R"({"4":9})", 4, "", false, std::nullopt, true, 388, true},
      {R"({"1":7})", 0, "", false, std::nullopt, true, 388, false},
      {R"({"5":2})", 0, "", false, std::nullopt, true, 388, false},
      {R"({"1":null,"3":"x"})", 0, "", false, std::nullopt, true, 388, false},
      {R"(["1",6])", 0, "", false, std::nullopt, true, 388, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Every row needs a fresh fixture, since a running countdown or an opened code line would leak
    // into the next one. The SetUp of the last row is matched by the TearDown that gtest runs
    // itself.
    TearDown();
    SetUp();
    auto screen = openRegistration();
    // Taken before the code button is used, so it serves for texts, colours and marks only.
    // Countdown, button place and code line are checked against the row's own values.
    const FormState before = stateOf(*screen);
    answerWith(c.answer);
    askForCode(*screen);
    const FormState after = stateOf(*screen);
    for (int line = 1; line <= 4; ++line) {
      SCOPED_TRACE(line);
      if (line == c.line) {
        EXPECT_EQ(after.text[line - 1], c.text);
        EXPECT_EQ(after.colour[line - 1], c.refusal ? dayError() : dayHint());
      } else {
        EXPECT_EQ(after.text[line - 1], before.text[line - 1]);
        EXPECT_EQ(after.colour[line - 1], before.colour[line - 1]);
      }
    }
    for (int mark = 1; mark <= 3; ++mark) {
      // Tests whether the optional holds a value, not whether that value is true. For {"1":6} it
      // holds false, so mark 1 must be hidden; for {"4":2} it is empty and every mark must be as
      // before.
      const bool expected = mark == c.line && c.checkShown ? *c.checkShown : before.checkShown[mark - 1];
      EXPECT_EQ(after.checkShown[mark - 1], expected) << "check mark " << mark;
    }
    EXPECT_EQ(after.counting, c.counting);
    // The button and the countdown go together: it can be tapped exactly when nothing is counting.
    EXPECT_EQ(screen->btn_VerificationCode()->isEnabled(), !c.counting);
    EXPECT_DOUBLE_EQ(after.submitY, c.submitY);
    EXPECT_EQ(after.codeLineShown, c.codeLineShown);
    EXPECT_TRUE(notices_.empty());
  }
}

// The refusal comes with the code request and the acceptance with the registration, so the second
// answer must undo what the first one did to the layout.
TEST_F(RegistrationServicesTest, AnAcceptedCodeHidesTheCodeHintAndPutsTheButtonBack) {
  auto screen = openRegistration();
  answerWith(R"({"4":2})");
  askForCode(*screen);
  // With a hint text showing, the submit button hangs 10 below the hint's lower edge; once the
  // code is accepted it is placed 20 below the code button instead.
  EXPECT_DOUBLE_EQ(screen->btn_submit()->frame().y(),
                   screen->TipTheTitle4()->frame().maxY() + 10);
  EXPECT_DOUBLE_EQ(screen->btn_submit()->frame().height(), 36);
  answerWith(R"({"4":1})");
  submit(*screen);
  EXPECT_TRUE(screen->TipTheTitle4()->isHidden());
  // The text is emptied as well as hidden. Otherwise the old refusal would be back as soon as a
  // code without a text shows the line again, as happens below.
  EXPECT_EQ(screen->TipTheTitle4()->text(), "");
  EXPECT_DOUBLE_EQ(screen->btn_submit()->frame().y(), screen->btn_VerificationCode()->frame().maxY() + 20);
  // A later code without a text of ours shows the line again, empty.
  answerWith(R"({"4":6})");
  submit(*screen);
  EXPECT_FALSE(screen->TipTheTitle4()->isHidden());
  EXPECT_EQ(screen->TipTheTitle4()->text(), "");
}

TEST_F(RegistrationServicesTest, ARefusedRegistrationSaysSoOnceWhileItsNoticeIsUp) {
  auto screen = openRegistration();
  // One answer with a code for every field: all five keys have to be judged, not just the first
  // refusal found.
  answerWith(R"({"1":5,"2":3,"3":2,"4":3,"5":0})");
  submit(*screen);
  EXPECT_EQ(screen->TipTheTitle1()->text(), "用户名过短(中文最短2个字,英文最短4个字符)");
  EXPECT_EQ(screen->TipTheTitle2()->text(), "密码仅支持6-16位字母/符号/数字");
  EXPECT_EQ(screen->TipTheTitle3()->text(), "手机号码不能为空");
  EXPECT_EQ(screen->TipTheTitle4()->text(), "您输入的验证码不正确");
  EXPECT_EQ(notices_, std::vector<std::string>{kRegistrationFailed});
  // A second refusal while the first notice is up is not told again.
  screen->ResultsJudge(*platform::parseJson(R"({"5":0})"));
  EXPECT_EQ(notices_, std::vector<std::string>{kRegistrationFailed});
  // Lets the first notice run out, so that the next part starts with no notice up.
  runFor(kRegistrationNoticeSeconds + 0.5);
  EXPECT_FALSE(screen->HUD());
  // No answer at all is no refusal: the portal may have made the member, so
  // only the network notice says anything.
  portal().overrideRoute(kRegisterPath, {.body = "", .closeConnection = true});
  submit(*screen);
  // The list still holds the earlier refusal; the dropped connection adds the network notice and
  // no second "registration failed".
  EXPECT_EQ(notices_, (std::vector<std::string>{kRegistrationFailed, kNetworkNoticeText}));
  EXPECT_FALSE(screen->loadingView()->isAnimating());
  EXPECT_FALSE(storedRecord().is_object());
}

// ---- The requests ------------------------------------------------------------------------

TEST_F(RegistrationServicesTest, RequestsCarryExactlyTheFieldsAsTyped) {
  auto screen = openRegistration();
  // The blanks at both ends of the name and at the end of the password must reach the portal
  // untrimmed.
  screen->userName_textField()->setText(" 新车友 ");
  screen->password_textField()->setText("pass word ");
  answerWith(R"({"5":0})");
  // An empty number passes the check; the portal answers for it.
  askForCode(*screen);
  submit(*screen);
  const auto codes = registrationRequests(kRegisterTypeVerify);
  ASSERT_EQ(codes.size(), 1u);
  // Comparing the whole multimap makes a missing, an additional or a doubled parameter fail, not
  // just a wrong value.
  EXPECT_EQ(codes[0].params,
            (std::multimap<std::string, std::string>{{"type", "verify"}, {"telephone", ""}}));
  const auto registrations = registrationRequests(kRegisterTypeReg);
  ASSERT_EQ(registrations.size(), 1u);
  EXPECT_EQ(registrations[0].params, (std::multimap<std::string, std::string>{{"type", "reg"},
                                                                             {"uname", " 新车友 "},
                                                                             {"pwd", "pass word "},
                                                                             {"telephone", ""},
                                                                             {"pincode", ""}}));
}

TEST_F(RegistrationServicesTest, ABadNumberSendsNothingAndStartsNothing) {
  auto screen = openRegistration();
  // Ten digits, one short of a mobile number.
  typeInto(screen->phone_textField(), "1391234567");
  TestDriver::tap(screen->btn_VerificationCode());
  // The tap takes the focus from the field even though the number is refused.
  EXPECT_FALSE(screen->phone_textField()->isFirstResponder());
  EXPECT_FALSE(screen->isCounting());
  // A code request goes out about a second after the tap, so a shorter wait could miss one that
  // was sent wrongly.
  runFor(2.0);
  EXPECT_EQ(screen->lab_VerificationCode()->text(), kGetVerificationCodeText);
  TestDriver::tap(screen->btn_submit());
  EXPECT_FALSE(screen->loadingView()->isAnimating());
  EXPECT_FALSE(screen->isRegistering());
  runFor(1.0);
  EXPECT_TRUE(portal().requestsTo(kRegisterPath).empty());
  EXPECT_TRUE(notices_.empty());
}

// Of the twelve digits typed the field keeps the first eleven, and of the seven code digits the
// first six; the surplus digit is dropped without disturbing what is there.
TEST_F(RegistrationServicesTest, PatternFieldsTakeNoTwelfthDigitNorSeventhCodeDigit) {
  auto screen = openRegistration();
  typeInto(screen->phone_textField(), "139123456789");
  EXPECT_EQ(screen->phone_textField()->text(), "13912345678");
  typeInto(screen->VerificationCode_textField(), "2468107");
  EXPECT_EQ(screen->VerificationCode_textField()->text(), kDemoCode);
  TestDriver::typeText("a");
  EXPECT_EQ(screen->VerificationCode_textField()->text(), kDemoCode);
}

// ---- The countdown -----------------------------------------------------------------------

TEST_F(RegistrationServicesTest, TheCodeButtonCountsDownASecondAStepAndComesBackAfterZero) {
  auto screen = openRegistration();
  screen->phone_textField()->setText(kNewMemberNumber);
  TestDriver::tap(screen->btn_VerificationCode());
  // The text changes with the tap itself, before anything has been sent.
  EXPECT_EQ(screen->lab_VerificationCode()->text(), "60秒后重新获取");
  EXPECT_FALSE(screen->btn_VerificationCode()->isEnabled());
  // The checks stand a tenth of a second or more off each step. Counted from the tap, without the
  // wait for the request: 0.9 s nothing sent, 1.1 s shows 59, 59.1 s shows 1, 60.1 s shows 0, 60.9
  // s still 0, 61.2 s idle. Zero is thus shown for a full second and the countdown lasts 61 s, not
  // 60.
  runFor(0.9);
  EXPECT_TRUE(registrationRequests(kRegisterTypeVerify).empty()) << "sent once the button has turned";
  runFor(0.2);
  ASSERT_TRUE(runUntil([&] { return registrationRequests(kRegisterTypeVerify).size() == 1; }));
  EXPECT_EQ(screen->lab_VerificationCode()->text(), "59秒后重新获取");
  runFor(58.0);
  EXPECT_EQ(screen->lab_VerificationCode()->text(), "1秒后重新获取");
  runFor(1.0);
  EXPECT_EQ(screen->lab_VerificationCode()->text(), "0秒后重新获取");
  runFor(0.8);
  EXPECT_EQ(screen->lab_VerificationCode()->text(), "0秒后重新获取");
  EXPECT_FALSE(screen->btn_VerificationCode()->isEnabled());
  runFor(0.3);
  EXPECT_EQ(screen->lab_VerificationCode()->text(), kGetVerificationCodeText);
  EXPECT_TRUE(screen->btn_VerificationCode()->isEnabled());
  EXPECT_FALSE(screen->isCounting());
  // The counter is back at its full value, ready for the next countdown.
  EXPECT_EQ(screen->timerNum(), kCountdownSeconds);
  EXPECT_EQ(screen->TipTheTitle3()->text(), kPhoneHint);
  EXPECT_FALSE(screen->correctImg3()->isHidden());
}

TEST_F(RegistrationServicesTest, AFailedCodeRequestLetsTheNumberAskAgainAtOnce) {
  auto screen = openRegistration();
  portal().overrideRoute(kRegisterPath, {.body = "", .closeConnection = true});
  screen->phone_textField()->setText(kNewMemberNumber);
  TestDriver::tap(screen->btn_VerificationCode());
  // The request leaves only after the first second, so the failure cannot come before that.
  runFor(1.0);
  // The countdown has to end with the failed request, long before it would reach zero.
  ASSERT_TRUE(runUntil([&] { return !screen->isCounting(); }));
  EXPECT_EQ(screen->lab_VerificationCode()->text(), kGetVerificationCodeText);
  EXPECT_TRUE(screen->btn_VerificationCode()->isEnabled());
  EXPECT_FALSE(screen->HUD()) << "the client's network notice is the only one";
}

TEST_F(RegistrationServicesTest, BackDuringACountdownStopsItAndTheNextScreenStartsIdle) {
  auto screen = openRegistration();
  screen->phone_textField()->setText(kNewMemberNumber);
  askForCode(*screen);
  ASSERT_TRUE(screen->isCounting());
  // A weak pointer lets the test see the screen's end without prolonging its life; the test's own
  // strong pointer is dropped below for the same reason.
  std::weak_ptr<RegisteredUsersViewController> watched = screen;
  TestDriver::tap(screen->btn_back());
  screen.reset();
  runFor(0.6);
  EXPECT_EQ(topOfGate(), gate_);
  EXPECT_TRUE(watched.expired()) << "nothing holds a screen whose countdown stopped";
  auto next = openRegistration();
  EXPECT_EQ(next->lab_VerificationCode()->text(), kGetVerificationCodeText);
  EXPECT_TRUE(next->btn_VerificationCode()->isEnabled());
}

// Unlike the back button, the swipe does not stop the countdown. The running countdown keeps the
// screen alive after it has left the stack, and its end lets the screen go.
TEST_F(RegistrationServicesTest, ASwipedBackCountdownGoesOnUntilItEnds) {
  auto screen = openRegistration();
  screen->phone_textField()->setText(kNewMemberNumber);
  askForCode(*screen);
  std::weak_ptr<RegisteredUsersViewController> watched = screen;
  screen.reset();
  TestDriver::edgeSwipe();
  runFor(0.6);
  EXPECT_EQ(topOfGate(), gate_);
  ASSERT_FALSE(watched.expired());
  // The pointer from lock() lives for this statement only, so the test does not hold the screen
  // itself.
  EXPECT_TRUE(watched.lock()->isCounting());
  // Longer than what is left of the 61 s, part of which has already passed.
  runFor(61.0);
  EXPECT_TRUE(watched.expired());
}

// ---- Signed in ---------------------------------------------------------------------------

TEST_F(RegistrationServicesTest, ANewMemberFromTheGateIsSignedInAndTheGateCloses) {
  auto screen = openRegistration();
  typeInto(screen->userName_textField(), "新车友abc");
  typeInto(screen->password_textField(), "secret12");
  typeInto(screen->phone_textField(), kNewMemberNumber);
  // The code is asked for before it is typed, in the order a member would do it.
  askForCode(*screen);
  typeInto(screen->VerificationCode_textField(), kDemoCode);
  submit(*screen);

  EXPECT_EQ(notices_, std::vector<std::string>{kRegistrationSucceeded});
  const platform::Value record = storedRecord();
  EXPECT_EQ(platform::plainTextOf(record, kLoginUname), "新车友abc");
  // Status and message are put into the record by the client in the form of a login's, as the
  // record test below shows with answers that have neither.
  EXPECT_EQ(platform::plainTextOf(record, kLoginStatus), "1");
  EXPECT_EQ(platform::plainTextOf(record, kLoginMsg), "登录成功");
  EXPECT_FALSE(platform::plainTextOf(record, kLoginUid).empty());
  EXPECT_FALSE(platform::plainTextOf(record, kLoginCookieId).empty());
  EXPECT_EQ(record, screen->userInfo());
  // The head picture the portal named is kept by its stable name, which
  // reaches the portal wherever it listens at a later start.
  const std::string icon = platform::plainTextOf(record, kLoginIcon);
  EXPECT_FALSE(icon.empty());
  // The stored icon must not contain the portal's present port, or it would point nowhere once the
  // portal listens on another one.
  EXPECT_EQ(icon.find(":" + std::to_string(portal().port())), std::string::npos) << icon;
  // Read through UserData, the same icon is a full address at the present portal. rfind with
  // position 0 tries only the start of the string, so this is a prefix test.
  EXPECT_EQ(UserData::userDataInit().getUserHeadIcon().value_or("").rfind(portal().baseUrl() + "/", 0), 0u);
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kUserAccountNameKey), "新车友abc");
  EXPECT_TRUE(UserData::userDataInit().checkLogin());

  // The opener hears of the sign-in once, and by then the record is already stored: the report's
  // uid is compared with the stored one.
  ASSERT_EQ(opener_->reports.size(), 1u);
  EXPECT_EQ(opener_->reports.front().storedUid, platform::plainTextOf(record, kLoginUid));
  EXPECT_TRUE(opener_->reports.front().loginNavCleared);
  EXPECT_EQ(opener_->iconRefreshes, 1);
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kPushStatusPath).size() == 1; }));
  EXPECT_EQ(portal().requestsTo(kPushStatusPath).front().param("uid"), platform::plainTextOf(record, kLoginUid));
  runFor(kLeaveAfterRegistrationSeconds + 0.5);
  EXPECT_FALSE(home_->presentedViewController());

  // The name is taken from now on.
  gate_.reset();
  auto again = openRegistration();
  ASSERT_TRUE(again);
  again->userName_textField()->setText("新车友abc");
  // No answer is overridden here, so the refusal comes from the portal's own memory of the member
  // registered above.
  submit(*again);
  EXPECT_EQ(again->TipTheTitle1()->text(), "这个用户名已经有人用了，换一个吧");
}

TEST_F(RegistrationServicesTest, TheRecordHoldsOnlyTheLoginFieldsTheAnswerHas) {
  struct Case {
    const char* answer;
    const char* record;
  };
  // The first answer loses "extra" and gets no empty entries for login fields it lacks. In the
  // second, the string "1" counts as acceptance, a null uid becomes an empty string and the number
  // 7 stays a number.
  const Case cases[] = {
      {R"({"5":1,"uname":"新车友","extra":"x"})", R"({"uname":"新车友","status":"1","msg":"登录成功"})"},
      {R"({"5":"1","uname":"新车友","uid":null,"icon":7})",
       R"({"uname":"新车友","uid":"","icon":7,"status":"1","msg":"登录成功"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    TearDown();
    SetUp();
    auto screen = openRegistration();
    answerWith(c.answer);
    submit(*screen);
    // Compares the whole record, so a field too many fails as surely as a missing one.
    EXPECT_EQ(storedRecord(), *platform::parseJson(c.record));
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kUserAccountNameKey), "新车友");
  }
}

TEST_F(RegistrationServicesTest, ASecondTapWhileRegisteringSendsNothing) {
  auto screen = openRegistration();
  // The answer is held back, so the registration is surely still open at the second tap.
  portal().overrideRoute(kRegisterPath, {.body = R"({"5":0})", .holdAfterBytes = 1});
  TestDriver::tap(screen->btn_submit());
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kRegisterPath).size() == 1; }));
  EXPECT_TRUE(screen->loadingView()->isAnimating());
  TestDriver::tap(screen->btn_submit());
  releaseHeldAnswers();
  ASSERT_TRUE(runUntil([&] { return !screen->isRegistering(); }));
  // Gives a second request, had one been sent, time to arrive before the count.
  runFor(0.5);
  EXPECT_EQ(portal().requestsTo(kRegisterPath).size(), 1u);
  EXPECT_EQ(notices_, std::vector<std::string>{kRegistrationFailed});
  // The button takes taps again once the answer is in (and its notice gone).
  answerWith(R"({"5":0})");
  runFor(kRegistrationNoticeSeconds);
  submit(*screen);
  EXPECT_EQ(portal().requestsTo(kRegisterPath).size(), 2u);
}

TEST_F(RegistrationServicesTest, AnAnswerAfterASwipeBackStillSignsTheMemberIn) {
  auto screen = openRegistration();
  portal().overrideRoute(kRegisterPath,
                         {.body = R"({"5":1,"uname":"新车友","uid":"70123","CookieId":"c"})", .holdAfterBytes = 1});
  TestDriver::tap(screen->btn_submit());
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kRegisterPath).size() == 1; }));
  std::weak_ptr<RegisteredUsersViewController> watched = screen;
  // The test lets go first, so that from here on only the request can keep the screen alive.
  screen.reset();
  TestDriver::edgeSwipe();
  runFor(0.6);
  EXPECT_EQ(topOfGate(), gate_);
  ASSERT_FALSE(watched.expired()) << "the request in flight holds the screen";
  releaseHeldAnswers();
  // The sign-in is reported although the screen has left the stack; afterwards the gate closes and
  // the screen is released.
  ASSERT_TRUE(runUntil([&] { return !opener_->reports.empty(); }));
  EXPECT_EQ(platform::plainTextOf(storedRecord(), kLoginUid), "70123");
  runFor(kLeaveAfterRegistrationSeconds + 0.5);
  EXPECT_FALSE(home_->presentedViewController());
  EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace vorn::test
