// The login gate: how it is put up, its close button, what a login through it
// tells the opener, its dismissal with and without animation, the pages it
// opens in its own container (forgot password, QQ, registration) and its looks.
#include "LoginGateFixture.h"
#include "account/RegisteredUsersViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebView.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

class LoginGateScreenTest : public LoginGateTest {
 protected:
  // Returns the last child, which is the page opened most recently, or the gate itself when no
  // page is open. The casts in the tests then yield null and their ASSERT_TRUE stops them. Needs
  // gate_ to be set, and gives null when the gate has no container.
  std::shared_ptr<platform::ViewController> topOfGate() {
    auto container = ParentViewController::containerOf(*gate_);
    return container && !container->childViewControllers().empty() ? container->childViewControllers().back() : nullptr;
  }
};

TEST_F(LoginGateScreenTest, GateIsPutUpInAContainerKeptWhileItIsUp) {
  auto gate = openGate();
  ASSERT_TRUE(gate);
  auto container = app_->modalContainers().loginNavController();
  ASSERT_TRUE(container);
  EXPECT_EQ(container->childViewControllers().front(), gate);
  // The home container does the presenting, although it was the opener that was handed to
  // presentLoginGate.
  EXPECT_EQ(home_->presentedViewController(), container);
  // The form starts at 51 and ends at 51 + 409 = 460, which is 20 short of the 480 high window.
  EXPECT_EQ(gate->userLoginView()->frame(), platform::Rect(0, 51, 320, 409));
  EXPECT_EQ(gate->lab_title()->text(), kLoginTitle);
  EXPECT_TRUE(TestDriver::isVisible(*gate->userLoginView()->btn_userLogin()));
  // The cast selects the gate's UserLoginViewDelegate base, so both sides are addresses of the
  // same base part and not of the whole object.
  EXPECT_EQ(gate->userLoginView()->delegate().get(), static_cast<UserLoginViewDelegate*>(gate.get()));
  // Routed screens go onto the gate's container while it is up.
  EXPECT_EQ(app_->frontNavigationController(), container);
}

TEST_F(LoginGateScreenTest, ClosingStoresPostsAndReportsNothing) {
  openGate();
  TestDriver::tap(gate_->btn_back());
  // The app drops its reference on the tap itself, before the slide-out has had time to run; the
  // presentation is checked after the wait.
  EXPECT_FALSE(app_->modalContainers().loginNavController());
  runFor(0.6);
  EXPECT_FALSE(home_->presentedViewController());
  EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey(kUserLoginInfo).is_null());
  EXPECT_FALSE(platform::services::PushService::shared().alias());
  EXPECT_TRUE(opener_->reports.empty());
  EXPECT_EQ(opener_->favouriteRefreshes, 0);
  EXPECT_EQ(opener_->iconRefreshes, 0);
  // Covers the whole visit: neither putting the gate up nor closing it contacts the portal.
  EXPECT_EQ(portal().requestCount(), 0u);
}

TEST_F(LoginGateScreenTest, DismissalIsImmediateOnlyWhenAsked) {
  struct Case {
    LoginGateDismissal dismissal;
    // What the opener should find inside its callback: an animated container still hangs on its
    // presenter while it slides away, and an immediate one is already detached.
    bool stillPresented;
  } cases[] = {{LoginGateDismissal::Animated, true}, {LoginGateDismissal::Immediate, false}};
  for (const auto& c : cases) {
    // The first pass stores a login and a report. Both are removed so that the second gate starts
    // without a stored member and a size of 1 again means one callback in this pass.
    platform::UserDefaults::standardUserDefaults().removeObject(kUserLoginInfo);
    opener_->reports.clear();
    openGate(c.dismissal);
    // Mind the direction: myAnimate is 1 for Immediate and 0 for Animated.
    EXPECT_EQ(gate_->myAnimate(), c.dismissal == LoginGateDismissal::Immediate ? 1 : 0);
    login(kMemberMobile, kMemberPassword);
    ASSERT_TRUE(waitForAnswer());
    ASSERT_EQ(opener_->reports.size(), 1u);
    EXPECT_EQ(opener_->reports.front().stillPresented, c.stillPresented);
    EXPECT_TRUE(opener_->reports.front().loginNavCleared);
    // Lets the animated case finish sliding out before the next pass presents another gate.
    runFor(0.6);
    EXPECT_FALSE(home_->presentedViewController());
  }
}

// An opener that has gone hears nothing and no "ForumFavoriteRefresh" is
// posted; the gate still closes and the counts are still fetched.
TEST_F(LoginGateScreenTest, GoneOpenerGetsNoCallButTheGateStillCloses) {
  // An empty weak_ptr stands in for an opener that has been destroyed. The real opener_ stays
  // alive to present the gate and to count notifications, so openGate, which would pass it as
  // delegate, is not used.
  auto container = presentLoginGate(*opener_, std::weak_ptr<UserLoginViewControllerDelegate>());
  ASSERT_TRUE(container);
  gate_ = std::dynamic_pointer_cast<UserLoginViewController>(container->childViewControllers().front());
  runFor(0.6);
  login(kMemberMobile, kMemberPassword);
  ASSERT_TRUE(waitForAnswer());
  EXPECT_EQ(opener_->favouriteRefreshes, 0);
  EXPECT_TRUE(opener_->reports.empty());
  EXPECT_FALSE(app_->modalContainers().loginNavController());
  // The request may go out after the answer has been handled, so it is waited for and not counted
  // at once.
  EXPECT_TRUE(waitForRequests("/app/5/getMsgNum.php", 1));
  runFor(0.6);
  EXPECT_FALSE(home_->presentedViewController());
  // The icon refresh does not depend on the delegate, unlike the favourites refresh checked above.
  EXPECT_EQ(opener_->iconRefreshes, 1);
}

TEST_F(LoginGateScreenTest, ForgotPasswordPageFollowsTheThemeAtTheTap) {
  struct Case {
    const char* mode;
    bool night;
  } cases[] = {{kThemeModeNormal, false}, {kThemeModeBlack, true}};
  for (const auto& c : cases) {
    openGate();
    // The theme changes while the gate is already up, so an address built when the gate was
    // created would fail the night case.
    AppDelegate::switchThemeMode(c.mode);
    TestDriver::tap(gate_->userLoginView()->btn_forgetPassword());
    runFor(0.6);
    auto page = std::dynamic_pointer_cast<WebViewController>(topOfGate());
    ASSERT_TRUE(page) << c.mode;
    EXPECT_EQ(page->titleName(), kForgetPasswordPageTitle);
    // By day the address ends in isAppRequest=1; by night &themeType=black follows it.
    const std::string expected = portal().baseUrl() + "/bbs/forgotPassWord.php?type=sms&isAppRequest=1" +
                                 (c.night ? "&themeType=black" : "");
    EXPECT_EQ(page->URL(), expected);
    gate_->doBack();
    runFor(0.6);
    AppDelegate::switchThemeMode(kThemeModeNormal);
  }
}

// The QQ page opens with an empty title inside the gate; its completed login
// closes the page and the gate, and the opener resumes.
TEST_F(LoginGateScreenTest, QQLoginPageSignsInThroughTheGate) {
  openGate();
  TestDriver::tap(gate_->userLoginView()->btn_QQLogin());
  // Checked before any waiting, so the event has to be logged by the tap and not by the page's
  // arrival.
  EXPECT_EQ(analyticsCount(kEventQQLogin), 1);
  runFor(0.6);
  auto page = std::dynamic_pointer_cast<WebViewController>(topOfGate());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->titleName(), "");
  EXPECT_EQ(page->URL(), portal().baseUrl() + "/register/weibo_api/qq/index.php?switch=app");
  // The page reports to the gate through the same interface as the form, which is how a login made
  // on the web page can close the gate.
  EXPECT_EQ(page->delegate().get(), static_cast<UserLoginViewDelegate*>(gate_.get()));
  // The web view may not exist yet, so the condition tests for it before asking whether it is
  // loading.
  ASSERT_TRUE(runUntil([&] { return page->webview() && !page->webview()->isLoading(); }));
  runFor(0.5);
  ASSERT_TRUE(page->webview()->followLink("授权并登录"));
  // Waits for the opener's report, since this login does not go through the form's own button.
  ASSERT_TRUE(runUntil([&] { return !opener_->reports.empty(); }));
  EXPECT_EQ(opener_->reports.front().storedUid, "20481");
  EXPECT_TRUE(opener_->reports.front().loginNavCleared);
  // The snapshot already holds 1, so the favourites refresh is posted before the opener is called.
  EXPECT_EQ(opener_->reports.front().favouriteRefreshes, 1);
  runFor(1.0);
  EXPECT_FALSE(home_->presentedViewController());
}

TEST_F(LoginGateScreenTest, RegistrationOpensInsideTheGate) {
  openGate();
  TestDriver::tap(gate_->userLoginView()->btn_regist());
  EXPECT_EQ(analyticsCount(kEventRegist), 1);
  runFor(0.6);
  auto registration = std::dynamic_pointer_cast<RegisteredUsersViewController>(topOfGate());
  ASSERT_TRUE(registration);
  EXPECT_EQ(registration->entryType(), 1);
  // The link leads to the gate itself, not to the container that holds both screens.
  EXPECT_EQ(registration->superViewController(), gate_);
}

TEST_F(LoginGateScreenTest, LooksFollowTheTheme) {
  openGate();
  struct Case {
    const char* mode;
    platform::Color titleBar;
    double closeAlpha;
    platform::Color title;
    // Clear in the normal theme, so the form shows whatever lies behind it; the black theme paints
    // its own background.
    platform::Color formBackground;
    platform::Color link;
  } cases[] = {
      {kThemeModeBlack, platform::Color::rgb255(61, 132, 170), 0.5, platform::Color::rgb255(209, 216, 220),
       platform::Color::rgb255(36, 37, 41), platform::Color::rgb255(61, 132, 170)},
      {kThemeModeNormal, platform::Color::rgb255(53, 160, 217), 1.0, platform::Color::rgb255(250, 250, 250),
       platform::Color::clear(), platform::Color::rgb255(53, 160, 217)},
  };
  // The gate is opened once and stays up, so it has to restyle itself on each switch. With black
  // first, the normal row also proves that the dark looks are undone.
  for (const auto& c : cases) {
    AppDelegate::switchThemeMode(c.mode);
    EXPECT_EQ(gate_->titlebgImage()->backgroundColor(), c.titleBar) << c.mode;
    EXPECT_DOUBLE_EQ(gate_->btn_back()->alpha(), c.closeAlpha);
    EXPECT_EQ(gate_->lab_title()->textColor(), c.title);
    EXPECT_EQ(form()->backgroundColor(), c.formBackground);
    EXPECT_EQ(form()->btn_regist()->titleColorForState(platform::ControlState::Normal), c.link);
  }
}

}  // namespace
}  // namespace vorn::test
