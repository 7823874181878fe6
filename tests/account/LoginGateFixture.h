/*
 * Sets up a small working app around the login gate, drives its form as a user would, and captures
 * what the opener can observe at the moment of success. SetUp installs the shared app delegate,
 * the window, the home container and the opener, and counts two notifications on the opener. A
 * test then calls openGate, which fills gate_; form, login and waitForAnswer reach the form
 * through that pointer, so they must come after it. When loginSucBack runs, the counters are
 * copied into a Report, which separates what was posted before the callback from what came later.
 */
#pragma once
// The login gate on screen for tests: a 320 x 480 window whose home container
// holds an opener screen that puts the gate up as every caller does, and
// records what it can see when the gate reports loginSucBack.
#include <memory>
#include <string>
#include <vector>

#include "account/UserLoginView.h"
#include "account/UserLoginViewController.h"
#include "application/VornAppDelegate.h"
#include "core/LoginGate.h"
#include "core/ParentViewController.h"
#include "core/PushSettingUpload.h"
#include "core/UserData.h"
#include "core/UserLoginViewControllerDelegate.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushService.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"
#include "ui/WebViewController.h"

namespace vorn::test {

// DismissalIsImmediateOnlyWhenAsked expects a success report for this number with kMemberPassword,
// so the pair has to match an account that the test portal accepts.
inline constexpr char kMemberMobile[] = "13812345678";
inline constexpr char kMemberPassword[] = "vorn1234";
inline constexpr char kMemberUname[] = "车友小王";
inline constexpr char kWeiboToken[] = "WEIBO-TOKEN-DEMO";
inline constexpr char kWeiboUser[] = "5566778899";

// The screen that needed a member: what it sees when the gate reports back.
class OpenerScreen : public platform::ViewController, public UserLoginViewControllerDelegate {
 public:
  PLATFORM_CLASS_NAME(OpenerScreen)
  struct Report {
    std::string storedUid;
    bool loginNavCleared = false;
    bool gateDismissing = false;
    // Counts as they stood when the callback ran: 1 means the notification had already been posted
    // by then, and later posts leave this copy unchanged.
    int favouriteRefreshes = 0;
    int iconRefreshes = 0;
    // Empty when no push alias was set by the time of the callback.
    std::optional<std::string> alias;
    bool stillPresented = false;  // the gate's container still hangs on the opener
  };
  void loginSucBack() override;
  std::vector<Report> reports;
  int favouriteRefreshes = 0;
  int iconRefreshes = 0;
  // Filled by openGate. A test that calls presentLoginGate itself leaves it null, and then
  // gateDismissing and stillPresented both stay false. Holding the container here keeps it alive
  // so its presenter can still be queried after dismissal.
  std::shared_ptr<platform::ViewController> gateContainer;
};

// Takes a snapshot and appends it, so the size of reports is also the number of callbacks.
inline void OpenerScreen::loginSucBack() {
  Report report;
  report.storedUid = UserData::userDataInit().getUserID();
  report.loginNavCleared = !AppDelegate::sharedAppDelegate()->modalContainers().loginNavController();
  // Covers both ways of closing: an animated container is still attached but on its way out, while
  // an immediate one has already lost its presenter.
  report.gateDismissing = gateContainer && (gateContainer->isBeingDismissed() || !gateContainer->presentingViewController());
  report.favouriteRefreshes = favouriteRefreshes;
  report.iconRefreshes = iconRefreshes;
  report.alias = platform::services::PushService::shared().alias();
  report.stillPresented = gateContainer && gateContainer->presentingViewController() != nullptr;
  reports.push_back(report);
}

class LoginGateTest : public VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    // The shared services outlive a test, so they are reset before the new app and its screens are
    // built on them.
    platform::Application::sharedApplication().reset();
    platform::Screen::mainScreen().setHeight(480);
    platform::services::PushService::shared().reset();
    platform::services::UsageAnalytics::shared().reset();
    platform::services::WeiboConnect::shared().reset();
    platform::services::WeiboConnect::shared().registerApp("login-test");
    Vorn5APIClient::resetSharedClient();
    app_ = std::make_shared<VornAppDelegate>();
    AppDelegate::setSharedAppDelegate(app_);
    window_ = platform::Window::create({0, 0, 320, 480});
    app_->setWindow(window_);
    home_ = std::make_shared<ParentViewController>();
    window_->setRootViewController(home_);
    window_->makeKeyAndVisible();
    app_->setHomePageNavigationController(home_);
    opener_ = std::make_shared<OpenerScreen>();
    // The opener becomes a child controller and its view a subview, so it belongs to the home
    // container both as a controller and on screen.
    home_->addChildViewController(opener_);
    home_->view()->addSubview(opener_->view());
    auto& center = platform::NotificationCenter::defaultCenter();
    // The fixture's own address is the observer key, which lets TearDown remove both handlers with
    // one call.
    center.addObserver(this, kForumFavoriteRefresh, [this](const platform::Notification& n) {
      ++opener_->favouriteRefreshes;
      // A post without an object is recorded as null. The cast needs the object to be stored as
      // exactly const void*; any other stored type makes any_cast throw.
      favouriteObjects_.push_back(n.object.has_value() ? std::any_cast<const void*>(n.object) : nullptr);
    });
    center.addObserver(this, kRefreshICIcon, [this](const platform::Notification&) { ++opener_->iconRefreshes; });
  }
  void TearDown() override {
    // Goes first because the handlers dereference opener_, which is released two lines further
    // down.
    platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
    gate_.reset();
    opener_.reset();
    home_.reset();
    window_.reset();
    platform::services::WeiboConnect::shared().reset();
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(nullptr);
    platform::Screen::mainScreen().reset();
    VornTest::TearDown();
  }

  // Puts the gate up from the opener, as every caller does, and lets it slide in.
  std::shared_ptr<UserLoginViewController> openGate(LoginGateDismissal dismissal = LoginGateDismissal::Animated) {
    // The opener is passed twice: as the screen to present from and as the delegate that hears of
    // the login.
    auto container = presentLoginGate(*opener_, opener_, dismissal);
    // A fatal ASSERT needs a void function, so failure is recorded here and null returned; a
    // caller that must stop has to check the result.
    EXPECT_TRUE(container);
    if (!container) return nullptr;
    opener_->gateContainer = container;
    // The gate is the container's first child, and pages opened later come after it. If the first
    // child were of another type, gate_ would be null.
    gate_ = std::dynamic_pointer_cast<UserLoginViewController>(container->childViewControllers().front());
    runFor(0.6);
    return gate_;
  }
  const std::shared_ptr<UserLoginView>& form() { return gate_->userLoginView(); }

  // Types into the two fields as a finger would, then taps the login button.
  void typeLogin(const std::string& account, const std::string& password) {
    using platform::TestDriver;
    // The tap gives the field focus, which matters because typeText is not told where to type.
    // Clearing the text next keeps a prefilled account from being joined to the new one.
    TestDriver::tap(form()->userNameTextField());
    form()->userNameTextField()->setText("");
    TestDriver::typeText(account);
    TestDriver::tap(form()->passwordTextField());
    form()->passwordTextField()->setText("");
    TestDriver::typeText(password);
  }
  // Adds the button tap to typeLogin, so a test can also stop with the fields filled in and
  // nothing submitted.
  void login(const std::string& account, const std::string& password) {
    typeLogin(account, password);
    platform::TestDriver::tap(form()->btn_userLogin());
  }
  std::size_t sent(const char* path) { return portal().requestsTo(path).size(); }
  // Call it after login(): with no sign-in running the condition already holds. A true result says
  // the sign-in ended, not that it succeeded.
  bool waitForAnswer() {
    return runUntil([&] { return !form()->isSigningIn(); });
  }
  // Accepts more than n requests; a test that needs an exact number should compare sent() instead.
  bool waitForRequests(const char* path, std::size_t n) {
    return runUntil([&] { return sent(path) >= n; });
  }
  int analyticsCount(const std::string& id) {
    int n = 0;
    for (const auto& e : platform::services::UsageAnalytics::shared().events()) n += e.event == id ? 1 : 0;
    return n;
  }
  // Writes the record straight into the user defaults, without going through WeiboConnect. The
  // expiry lies 3600 seconds after the test's start time.
  void storeWeiboAuthorisation() {
    platform::Value record = platform::dictionary();
    record["AccessTokenKey"] = kWeiboToken;
    record["ExpirationDateKey"] = kTestStartEpochSeconds + 3600;
    record["UserIDKey"] = kWeiboUser;
    platform::UserDefaults::standardUserDefaults().setObject("SinaWeiboAuthData", record);
  }

  std::shared_ptr<VornAppDelegate> app_;
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<ParentViewController> home_;
  std::shared_ptr<OpenerScreen> opener_;
  std::shared_ptr<UserLoginViewController> gate_;
  // One entry per kForumFavoriteRefresh post, in order of arrival. The pointers serve to compare
  // identity and do not keep their objects alive.
  std::vector<const void*> favouriteObjects_;
};

}  // namespace vorn::test
