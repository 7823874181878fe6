// The login form inside the gate: the editing rules, what the password and
// Sina Weibo sign-ins send, what an accepted answer stores and in which order
// the opener hears of it, refusals and their one notice, and the secrets that
// never reach a file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "LoginGateFixture.h"
#include "core/ShareKeys.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/AnswerHeld.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

class LoginFormTest : public LoginGateTest {};

TEST_F(LoginFormTest, LoginTypeIsMobileOnlyForNumbersTheMobilePatternTakes) {
  openGate();
  struct Case {
    const char* account;
    const char* loginType;
  } cases[] = {
      {"13812345678", "mobile"}, {"14712345678", "mobile"}, {"17012345678", "mobile"},
      {"14512345678", ""},       {"138 1234 5678", ""},
  };
  std::size_t n = 0;
  for (const auto& c : cases) {
    login(c.account, "wrong-password");
    ASSERT_TRUE(waitForRequests(kPasswordLoginPath, ++n)) << c.account;
    const auto request = portal().requestsTo(kPasswordLoginPath).back();
    EXPECT_EQ(request.param("login_type"), c.loginType) << c.account;
    EXPECT_TRUE(request.hasParam("login_type")) << c.account;
    EXPECT_EQ(request.param("uname"), c.account);
    EXPECT_EQ(request.param("password"), "wrong-password");
    EXPECT_FALSE(request.hasParam("ver"));
    ASSERT_TRUE(waitForAnswer());
    runFor(2.0);  // the refusal's notice goes
  }
}

TEST_F(LoginFormTest, AcceptedMobileLoginStoresTheAnswerAndTellsTheOpenerInOrder) {
  openGate();
  // While signing in the fields are locked and the button says so. (The
  // answer waits until this is seen: a quick portal would otherwise answer
  // within the tap.)
  test::AnswerHeld held(portal(), kPasswordLoginPath);
  login(kMemberMobile, kMemberPassword);
  ASSERT_TRUE(awaitWithoutTime([&] { return held.judged() == 1; }));
  EXPECT_TRUE(form()->isSigningIn());
  EXPECT_EQ(form()->lab_loginBtnTip()->text(), kSigningInText);
  EXPECT_TRUE(form()->loginLoading()->isAnimating());
  EXPECT_FALSE(form()->userNameTextField()->isEnabled());
  held.release();
  ASSERT_TRUE(waitForAnswer());

  // The fields the client reads of the answer are stored, as sent.
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  const platform::Value record = defaults.objectForKey(kUserLoginInfo);
  EXPECT_EQ(platform::textOf(record, "uid"), "10001");
  EXPECT_EQ(platform::textOf(record, "uname"), kMemberUname);
  EXPECT_EQ(platform::textOf(record, "CookieId"), "c0ffee10001");
  EXPECT_EQ(platform::textOf(record, "bbs_auth"), "auth-10001");
  EXPECT_EQ(platform::textOf(record, "msg"), "登录成功");
  EXPECT_EQ(platform::countOf(record), 7u);
  EXPECT_TRUE(UserData::userDataInit().checkLogin());
  EXPECT_EQ(defaults.stringForKey(kUserAccountNameKey), std::optional<std::string>(kMemberUname));

  // The opener heard it once the gate was closing and its container cleared,
  // right after "ForumFavoriteRefresh", before "refreshICIcon".
  ASSERT_EQ(opener_->reports.size(), 1u);
  const auto& report = opener_->reports.front();
  EXPECT_EQ(report.storedUid, "10001");
  EXPECT_TRUE(report.loginNavCleared);
  EXPECT_TRUE(report.gateDismissing);
  EXPECT_EQ(report.favouriteRefreshes, 1);
  EXPECT_EQ(report.iconRefreshes, 0);
  EXPECT_EQ(report.alias, std::optional<std::string>("10001"));
  ASSERT_EQ(favouriteObjects_.size(), 1u);
  EXPECT_EQ(favouriteObjects_.front(), static_cast<const void*>(gate_.get()));
  EXPECT_EQ(opener_->iconRefreshes, 1);
  EXPECT_TRUE(platform::services::PushService::shared().tags().empty());

  // Then the counts and the push setting go out for the new member.
  ASSERT_TRUE(waitForRequests(kPushStatusPath, 1));
  const auto push = portal().requestsTo(kPushStatusPath).front();
  EXPECT_EQ(push.param("uid"), "10001");
  EXPECT_EQ(push.param("type"), "1");
  EXPECT_TRUE(waitForRequests("/app/5/getMsgNum.php", 1));
  runFor(0.6);
  EXPECT_FALSE(home_->presentedViewController());
  EXPECT_EQ(form()->lab_loginBtnTip()->text(), kLoginButtonText);
  EXPECT_TRUE(form()->userNameTextField()->isEnabled());

  // The next gate offers the member's name, not the number typed.
  auto again = presentLoginGate(*opener_, opener_);
  ASSERT_TRUE(again);
  auto next = std::dynamic_pointer_cast<UserLoginViewController>(again->childViewControllers().front());
  EXPECT_EQ(next->userLoginView()->userNameTextField()->text(), kMemberUname);
  EXPECT_EQ(next->userLoginView()->passwordTextField()->text(), "");
  EXPECT_FALSE(next->userLoginView()->btn_userLogin()->isEnabled());
}

TEST_F(LoginFormTest, PushSettingTypeFollowsTheStoredChoice) {
  struct Case {
    std::optional<std::string> stored;
    const char* type;
  } cases[] = {{std::nullopt, "1"}, {"YES", "1"}, {"x", "1"}, {"NO", "0"}};
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  std::size_t n = 0;
  for (const auto& c : cases) {
    if (c.stored)
      defaults.setString(kReceivedPushOrNot, *c.stored);
    else
      defaults.removeObject(kReceivedPushOrNot);
    openGate();
    login(kMemberMobile, kMemberPassword);
    ASSERT_TRUE(waitForRequests(kPushStatusPath, ++n));
    const auto request = portal().requestsTo(kPushStatusPath).back();
    EXPECT_EQ(request.param("type"), c.type) << c.stored.value_or("absent");
    EXPECT_EQ(request.param("uid"), "10001");
    EXPECT_EQ(request.params.size(), 2u);
    // The answer changes nothing stored.
    runFor(0.6);
    EXPECT_EQ(defaults.stringForKey(kReceivedPushOrNot), c.stored);
  }
}

// Only "status" "1" signs in: "2" is a refusal shown with its message, and
// nothing of it is stored; the gate stays up.
TEST_F(LoginFormTest, StatusOtherThanOneIsARefusal) {
  openGate();
  portal().overrideRoute(kPasswordLoginPath,
                         {.body = R"({"status":"2","uid":"10009","uname":"待审核","msg":"账号审核中"})"});
  login(kMemberMobile, kMemberPassword);
  ASSERT_TRUE(waitForAnswer());
  ASSERT_TRUE(form()->HUD());
  EXPECT_EQ(form()->HUD()->labelText(), "账号审核中");
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey(kUserLoginInfo).is_null());
  EXPECT_TRUE(opener_->reports.empty());
  EXPECT_EQ(opener_->favouriteRefreshes, 0);
  EXPECT_FALSE(platform::services::PushService::shared().alias());
  EXPECT_TRUE(app_->modalContainers().loginNavController());
  runFor(0.6);
  EXPECT_EQ(sent(kPushStatusPath), 0u);
  // Still enabled, so the label stays white.
  EXPECT_TRUE(form()->btn_userLogin()->isEnabled());
  EXPECT_EQ(form()->lab_loginBtnTip()->textColor(), platform::Color::white());
}

TEST_F(LoginFormTest, SecondRefusalWhileTheFirstNoticeIsUpShowsNothing) {
  openGate();
  login(kMemberMobile, "wrong");
  ASSERT_TRUE(waitForAnswer());
  auto first = form()->HUD();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->labelText(), "用户名或密码错误");
  runFor(0.5);
  // The notice lies over the form, so the second try comes from the button's action.
  form()->doLogin();
  ASSERT_TRUE(waitForRequests(kPasswordLoginPath, 2));
  ASSERT_TRUE(waitForAnswer());
  EXPECT_EQ(form()->HUD(), first);
  int huds = 0;
  for (const auto& v : TestDriver::visibleViews()) huds += v->className() == "ProgressHud" ? 1 : 0;
  EXPECT_EQ(huds, 1);
  // Once it has gone, a new refusal shows again.
  runFor(1.5);
  EXPECT_FALSE(form()->HUD());
  form()->doLogin();
  ASSERT_TRUE(waitForRequests(kPasswordLoginPath, 3));
  ASSERT_TRUE(waitForAnswer());
  EXPECT_TRUE(form()->HUD());
}

TEST_F(LoginFormTest, SecondTapWhileSigningInSendsNothing) {
  openGate();
  // The answer is held back until every try below has been made.
  portal().overrideRoute(kPasswordLoginPath, {.body = R"({"status":"0","msg":"用户名或密码错误"})", .holdAfterBytes = 1});
  login(kMemberMobile, kMemberPassword);
  form()->doLogin();
  TestDriver::press(form()->btn_userLogin());
  storeWeiboAuthorisation();
  form()->doSinaLogin();
  runFor(0.5);
  EXPECT_TRUE(form()->isSigningIn());
  releaseHeldAnswers();
  ASSERT_TRUE(waitForAnswer());
  runFor(0.5);
  EXPECT_EQ(sent(kPasswordLoginPath), 1u);
  EXPECT_EQ(sent(kWeiboLoginPath), 0u);
}

TEST_F(LoginFormTest, AnswersWithoutAStatusOnlyReturnTheFormToIdle) {
  openGate();
  for (const char* body : {"not json", "[1,2]", R"({"msg":"no status"})", ""}) {
    portal().overrideRoute(kPasswordLoginPath, {.body = body});
    login(kMemberMobile, kMemberPassword);
    ASSERT_TRUE(waitForAnswer()) << body;
    EXPECT_FALSE(form()->HUD()) << body;
    EXPECT_FALSE(form()->loginLoading()->isAnimating());
    EXPECT_EQ(form()->lab_loginBtnTip()->text(), kLoginButtonText);
    EXPECT_TRUE(form()->passwordTextField()->isEnabled());
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey(kUserLoginInfo).is_null());
  }
  EXPECT_TRUE(opener_->reports.empty());
}

TEST_F(LoginFormTest, EditingEnablesTheButtonOnlyWithBothFieldsFilled) {
  openGate();
  auto button = form()->btn_userLogin();
  EXPECT_FALSE(button->isEnabled());
  TestDriver::tap(form()->userNameTextField());
  TestDriver::typeText("vornfan");
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(form()->btn_nameContentDel()->isHidden());
  TestDriver::tap(form()->passwordTextField());
  TestDriver::typeText("x");
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(form()->lab_loginBtnTip()->textColor(), platform::Color::white());
  EXPECT_FALSE(form()->btn_passContentDel()->isHidden());
  EXPECT_TRUE(form()->btn_nameContentDel()->isHidden());
  // One clear button disables the login at once.
  TestDriver::tap(form()->btn_passContentDel());
  EXPECT_EQ(form()->passwordTextField()->text(), "");
  EXPECT_FALSE(button->isEnabled());
  EXPECT_TRUE(form()->btn_passContentDel()->isHidden());
  EXPECT_EQ(form()->lab_loginBtnTip()->textColor(), platform::Color::rgb255(148, 148, 148));
  TestDriver::backspace(1);
  EXPECT_FALSE(button->isEnabled());
}

TEST_F(LoginFormTest, WeiboWithoutAuthorisationAsksWeiboAndSignsInWhenItAnswers) {
  openGate();
  TestDriver::tap(form()->btn_sinaLogin());
  auto& weibo = platform::services::WeiboConnect::shared();
  ASSERT_TRUE(weibo.isAuthorizationPending());
  EXPECT_EQ(sent(kWeiboLoginPath), 0u);
  EXPECT_EQ(analyticsCount(kEventWeiboLogin), 1);

  // Weibo hands the authorisation back through the application.
  const std::string back = weibo.answerAuthorization(kWeiboToken, kWeiboUser);
  ASSERT_FALSE(back.empty());
  app_->openURL(platform::Application::sharedApplication(), back, platform::services::kWeiboSourceApplication,
                platform::Value());
  ASSERT_TRUE(waitForRequests(kWeiboLoginPath, 1));
  EXPECT_EQ(analyticsCount(kEventWeiboLogin), 2);
  const auto request = portal().requestsTo(kWeiboLoginPath).front();
  EXPECT_EQ(request.param("type"), "1");
  EXPECT_EQ(request.param("accessToken"), kWeiboToken);
  EXPECT_EQ(request.param("uid"), kWeiboUser);
  EXPECT_EQ(request.params.size(), 3u);
  ASSERT_TRUE(waitForAnswer());

  EXPECT_EQ(UserData::userDataInit().getUserID(), "10004");
  EXPECT_EQ(opener_->reports.size(), 1u);
  // The Weibo name is not the account name.
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().stringForKey(kUserAccountNameKey));
  // "登录成功" stays on the window while the gate leaves.
  ASSERT_TRUE(form()->HUD());
  EXPECT_EQ(form()->HUD()->labelText(), kLoginSucceededText);
  EXPECT_EQ(form()->HUD()->superview().get(), window_.get());
  runFor(0.6);
  EXPECT_FALSE(home_->presentedViewController());
  EXPECT_TRUE(TestDriver::findByText(kLoginSucceededText));
  EXPECT_TRUE(waitForRequests(kPushStatusPath, 1));
}

TEST_F(LoginFormTest, HiddenFormReportsWeiboButSendsNothing) {
  openGate();
  TestDriver::tap(form()->btn_sinaLogin());
  storeWeiboAuthorisation();
  form()->setHidden(true);
  platform::NotificationCenter::defaultCenter().post(kSinaLogIn);
  runFor(0.5);
  EXPECT_EQ(analyticsCount(kEventWeiboLogin), 2);
  EXPECT_EQ(sent(kWeiboLoginPath), 0u);
  EXPECT_FALSE(form()->isSigningIn());
}

// An authorisation some other screen asked for (a binding, a share) signs
// nobody in, also after the form's own request was cancelled.
TEST_F(LoginFormTest, AnAuthorisationTheFormDidNotAskForSignsNobodyIn) {
  openGate();
  auto& weibo = platform::services::WeiboConnect::shared();
  TestDriver::tap(form()->btn_sinaLogin());
  weibo.cancelAuthorization();
  ASSERT_TRUE(weibo.sendAuthorizeRequest("http://elsewhere.invalid/", "all"));
  const std::string back = weibo.answerAuthorization(kWeiboToken, kWeiboUser);
  app_->openURL(platform::Application::sharedApplication(), back, platform::services::kWeiboSourceApplication,
                platform::Value());
  runFor(0.5);
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData).is_object());
  EXPECT_EQ(analyticsCount(kEventWeiboLogin), 1);
  EXPECT_EQ(sent(kWeiboLoginPath), 0u);
  EXPECT_FALSE(UserData::userDataInit().checkLogin());
}

TEST_F(LoginFormTest, RefusedWeiboLoginShowsTheMessageAndStoresNothing) {
  openGate();
  platform::Value record = platform::dictionary();
  record["AccessTokenKey"] = "OLD-TOKEN";
  record["UserIDKey"] = kWeiboUser;
  platform::UserDefaults::standardUserDefaults().setObject(kSinaWeiboAuthData, record);
  TestDriver::tap(form()->btn_sinaLogin());
  ASSERT_TRUE(waitForRequests(kWeiboLoginPath, 1));
  ASSERT_TRUE(waitForAnswer());
  ASSERT_TRUE(form()->HUD());
  EXPECT_EQ(form()->HUD()->labelText(), "微博授权已失效，请重新授权");
  EXPECT_EQ(form()->HUD()->superview().get(), form().get());
  EXPECT_FALSE(UserData::userDataInit().checkLogin());
  EXPECT_TRUE(app_->modalContainers().loginNavController());
}

// A login answer carrying members the client does not read (here a long list)
// leaves a record of the fields it reads, not the whole answer in every later
// write of the preferences.
TEST_F(LoginFormTest, ALoginAnswerCarryingWhatTheClientDoesNotReadLeavesOnlyTheFieldsItReads) {
  portal().rewriteEveryAnswer([](const std::string&, std::string body) {
    if (body.rfind("{", 0) != 0 || body.find("\"CookieId\"") == std::string::npos) return body;
    std::string unread = "{\"padding\":[";
    for (int i = 0; i < 20000; ++i) unread += (i ? ",\"" : "\"") + std::to_string(i) + " unread\"";
    return unread + "]," + body.substr(1);
  });
  openGate();
  login(kMemberMobile, kMemberPassword);
  ASSERT_TRUE(waitForAnswer());
  const platform::Value record = platform::UserDefaults::standardUserDefaults().objectForKey(kUserLoginInfo);
  EXPECT_FALSE(platform::hasKey(record, "padding"));
  EXPECT_EQ(platform::countOf(record), 7u);
  EXPECT_EQ(platform::textOf(record, "CookieId"), "c0ffee10001");
  EXPECT_TRUE(UserData::userDataInit().checkLogin());
}

// The password goes out in the request only: no answer is cached and no file
// the client writes (preferences, caches, logs) holds it.
TEST_F(LoginFormTest, NoFileUnderTheHomeFolderHoldsThePassword) {
  openGate();
  login(kMemberMobile, "wrong-secret-9137");
  ASSERT_TRUE(waitForAnswer());
  runFor(2.0);
  typeLogin(kMemberMobile, "");
  form()->passwordTextField()->setText("");
  TestDriver::tap(form()->passwordTextField());
  TestDriver::typeText(kMemberPassword);
  TestDriver::tap(form()->btn_userLogin());
  ASSERT_TRUE(waitForAnswer());
  ASSERT_TRUE(UserData::userDataInit().checkLogin());
  runFor(1.0);
  platform::UserDefaults::standardUserDefaults().synchronize();
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(homeDir())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("wrong-secret-9137"), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find(kMemberPassword), std::string::npos) << entry.path();
  }
  EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace vorn::test
