// The settings screen as a member reaches it from home: its rows and panel by
// screen and system, signing out (with and without drafts), the Weibo binding,
// the do-not-disturb switch against the portal's answers, clearing the picture
// caches, the version row, rating, the recommended applications and the
// recommend screen it opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/MoreAppView.h"
#include "account/SettingsViewController.h"
#include "account/TuiJianViewController.h"
#include "account/UserLoginView.h"
#include "core/PushSettingUpload.h"
#include "core/ShareKeys.h"
#include "core/StartupKeys.h"
#include "core/StartupPrompts.h"
#include "core/ThemeChangeBaseView.h"
#include "forum/compose/SendPostQueue.h"
#include "home/HomeFixture.h"
#include "net/Vorn5CacheClient.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Device.h"
#include "platform/ui/StoreProductViewController.h"
#include "platform/ui/Switch.h"

namespace vorn {
namespace {

using platform::TestDriver;

// Drives the settings screen with taps from home and checks its labels, the stored defaults, the
// requests the portal received, and the notices and events recorded. Stored values and portal
// answers are put in place before openSettings where the screen must show them at once, since it
// reads its state and sends requests while opening. The Weibo, WeChat, device and defaults objects
// are shared by the whole process, so the fixture prepares them around each test. Tests that loop
// over cases rebuild the fixture after each one, so that no case sees the stores or requests of
// the one before.
constexpr char kDemoWeiboToken[] = "WEIBO-TOKEN-DEMO";
constexpr char kDemoWeiboUser[] = "5566778899";
constexpr char kDemoWeiboName[] = "沃恩车迷";

class SettingsScreenTest : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    platform::services::WeiboConnect::shared().registerApp("settings-test");
    platform::services::WeChatShare::shared().registerApp("settings-test");
    platform::StoreProductViewController::resetHistory();
  }
  void TearDown() override {
    // The loops leave the shared device at their last version, for example 9.0, which would move
    // the switches in whatever test ran next. It goes back before the base class tears down.
    platform::Device::currentDevice().setSystemVersion("8.4");
    HomeTest::TearDown();
  }
  // Home, then its settings button, as a finger goes.
  std::shared_ptr<SettingsViewController> openSettings(double height = 568) {
    open(height);
    tap(home->settingsBtn());
    // The last child is the screen on top of the container. If it is of another type the cast
    // gives null, and the expectation records this without ending the test, so the null still
    // reaches the caller.
    auto settings = std::dynamic_pointer_cast<SettingsViewController>(
        delegate().modalContainers().settingsNavController()->childViewControllers().back());
    EXPECT_TRUE(settings);
    return settings;
  }
  // Scrolls the row into view and taps it.
  void tapRow(SettingsViewController& settings, const std::shared_ptr<platform::View>& row) {
    const auto& scroll = settings.mainScrollViw();
    const double bottom = scroll->bounds().size.height;
    // The row's lower edge is taken in the scroll view's content coordinates, and the offset is
    // just what brings it to the visible lower edge. A row ending at 683 in a view 507 high needs
    // an offset of 176; one that ends within the first 507 points needs 0. Any view inside a row
    // can be passed, a switch for example, because its own bounds are converted.
    const double top = std::max(0.0, row->convertRectToView(row->bounds(), scroll.get()).maxY() - bottom);
    settings.mainScrollViw()->setContentOffset({0, top});
    tap(row);
  }
  static platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }
  // Another token makes a binding that is stored like a good one but whose nickname request the
  // portal refuses.
  static void storeWeibo(const std::string& token = kDemoWeiboToken) {
    defaults().setObject(kSinaWeiboAuthData, platform::Value{{kSinaAccessTokenKey, token},
                                                             {"ExpirationDateKey", 1.9e9},
                                                             {kSinaUserIDKey, kDemoWeiboUser}});
  }
  // Replaces the portal's answer for one path, so it has to run before the request is made. With
  // holdAfter set, the answer stops after that many bytes until releaseHeldAnswers lets the rest
  // through.
  void answerWith(const std::string& path, const std::string& body, std::size_t holdAfter = 0) {
    portal::RouteOverride o;
    o.body = body;
    o.holdAfterBytes = holdAfter;
    portal().overrideRoute(path, o);
  }
  // What the settings' container presents (a store page, the login gate).
  std::shared_ptr<platform::ViewController> presented() const {
    return delegate().modalContainers().settingsNavController()->presentedViewController();
  }
  std::vector<std::string> opened() const {
    std::vector<std::string> urls;
    for (const auto& u : platform::Application::sharedApplication().openedURLs()) urls.push_back(u.url);
    return urls;
  }
};

TEST_F(SettingsScreenTest, RowsSitAtTheirTopsOnEveryScreenAndSwitchesByTheSystem) {
  struct Case {
    double height;
    std::string os;
    // The screen height less 61: 568 gives 507 and 480 gives 419.
    double scrollHeight;
    // The panel rises by half of what the screen loses: 88 points less in height move it up 44,
    // from 204 to 160.
    double panelY;
    // 255 under 7.1 and 8.4, 230 under 6.1 and 9.0. Each value occurs with both screen heights, so
    // the system version alone decides it.
    double switchX;
  };
  const Case cases[] = {{568, "8.4", 507, 204, 255}, {480, "7.1", 419, 160, 255}, {568, "9.0", 507, 204, 230},
                        {480, "6.1", 419, 160, 230}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.os + " " + std::to_string(c.height));
    platform::Device::currentDevice().setSystemVersion(c.os);
    // An empty list keeps the application tiles away; they would otherwise lengthen the content
    // height checked below.
    answerWith(kRecommendedAppsPath, "[]");
    auto settings = openSettings(c.height);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->mainScrollViw()->frame(), (platform::Rect{0, 51, 320, c.scrollHeight}));
    std::vector<double> tops;
    for (const auto& row : settings->rows()) {
      tops.push_back(row->frame().origin.y);
      EXPECT_EQ(row->frame().size.height, 46);
    }
    // Rows are 46 high. The first four stand 56 apart, which leaves gaps of 10; the two tips widen
    // the next steps to 89 and 78; from 457 on the step is 45, so neighbours overlap by one point.
    EXPECT_EQ(tops, (std::vector<double>{10, 66, 122, 178, 267, 345, 401, 457, 502, 547, 592, 637}));
    EXPECT_EQ(settings->pushLabTip()->frame().origin.y, 228);
    EXPECT_EQ(settings->disturbLblTip()->frame().origin.y, 311);
    // rfind with position 0 tests only the start of the text, so the tip must begin with three
    // spaces.
    EXPECT_EQ(settings->pushLabTip()->text().rfind("   ", 0), 0u);
    // The last row ends at 637 + 46 = 683, and 10 points follow it.
    EXPECT_EQ(settings->mainScrollViw()->contentSize().height, 693);
    EXPECT_EQ(settings->alterViewBG()->frame(), (platform::Rect{25, c.panelY, 270, 137}));
    EXPECT_EQ(settings->alterView()->frame(), (platform::Rect{0, -20, 320, c.height}));
    for (const auto& toggle : {settings->blackModeSwitch(), settings->pushSwitch(), settings->fullScreenSwitch()})
      EXPECT_EQ(toggle->frame().origin.x, c.switchX);
    // Nothing stored: do-not-disturb and full-screen reading are on, night mode off.
    EXPECT_TRUE(settings->pushSwitch()->isOn());
    EXPECT_TRUE(settings->fullScreenSwitch()->isOn());
    EXPECT_FALSE(settings->blackModeSwitch()->isOn());
    EXPECT_EQ(settings->vornNameLbl()->text(), kSettingsSignedOutText);
    EXPECT_EQ(settings->weiboNameLbl()->text(), kSettingsWeiboUnboundText);
    // Each case gets a fresh home, portal and defaults. The loop ends on SetUp because the test
    // framework calls TearDown once more after the test body.
    TearDown();
    SetUp();
  }
}

TEST_F(SettingsScreenTest, SigningOutWithDraftsAsksFirstAndEmptiesTheBox) {
  signIn();
  // This one draft is what turns the tap on the account button into a question; without drafts the
  // same tap opens the panel.
  SendPostQueue::shareQueue().saveDraft(platform::Value{{"kTypeKey", "1"}, {"postContent", "草稿"}, {"kFailReasonKey", ""}});
  auto settings = openSettings();
  EXPECT_EQ(settings->accountLbl()->text(), "沃恩车友");
  EXPECT_EQ(settings->vornNameLbl()->text(), kSettingsLogoutText);

  tap(settings->accountBtn());
  EXPECT_TRUE(settings->alterViewBG()->isHidden());
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_.back(), kSettingsDraftAlertMessage);
  // Cancelling must leave everything as it was: the login, the draft and the row's text.
  tap(TestDriver::findByText(kSettingsDraftAlertCancel));
  EXPECT_TRUE(UserData::userDataInit().checkLogin());
  EXPECT_EQ(SendPostQueue::shareQueue().loadDraft().size(), 1u);
  EXPECT_EQ(settings->vornNameLbl()->text(), kSettingsLogoutText);

  tap(settings->accountBtn());
  // Quitting ends the login and empties the draft box in one step, and the row returns to its
  // signed-out look, arrow included.
  tap(TestDriver::findByText(kSettingsDraftAlertQuit));
  EXPECT_TRUE(settings->alterViewBG()->isHidden());
  EXPECT_FALSE(UserData::userDataInit().checkLogin());
  EXPECT_TRUE(SendPostQueue::shareQueue().loadDraft().empty());
  EXPECT_EQ(settings->accountLbl()->text(), kSettingsAccountText);
  EXPECT_EQ(settings->vornNameLbl()->text(), kSettingsSignedOutText);
  EXPECT_FALSE(settings->accountArrow()->isHidden());
}

TEST_F(SettingsScreenTest, SigningOutWithoutDraftsGoesThroughThePanel) {
  signIn();
  auto settings = openSettings();
  // The driver is used directly here and time is moved by hand with runFor, so the panel can be
  // looked at straight after the tap and in the middle of its closing.
  TestDriver::tap(settings->accountBtn());
  EXPECT_FALSE(settings->alterViewBG()->isHidden());
  EXPECT_EQ(settings->alterViewBG()->alpha(), 1.0);
  EXPECT_EQ(settings->alterView()->alpha(), 0.5);
  EXPECT_EQ(settings->lab_alterTip()->text(), kSettingsAccountText);
  EXPECT_EQ(settings->lab_alterName()->text(), "沃恩车友");
  EXPECT_EQ(settings->btn_vornLogout()->currentTitle(), kSettingsLogoutText);
  runFor(0.5);

  // A tap on the backdrop only closes the panel.
  TestDriver::tapAt({160, 80});
  // The point tapped, 80 from the top, lies above the panel, which begins at 204 on this screen.
  // Still visible after 0.29 seconds and gone after 0.31, the panel must take about 0.3 seconds to
  // close.
  runFor(0.29);
  EXPECT_FALSE(settings->alterViewBG()->isHidden());
  runFor(0.02);
  EXPECT_TRUE(settings->alterViewBG()->isHidden());
  EXPECT_TRUE(UserData::userDataInit().checkLogin());

  TestDriver::tap(settings->accountBtn());
  runFor(0.5);
  tap(settings->btn_vornLogout());
  EXPECT_FALSE(UserData::userDataInit().checkLogin());
  EXPECT_EQ(settings->vornNameLbl()->text(), kSettingsSignedOutText);
  EXPECT_TRUE(settings->alterViewBG()->isHidden());
}

TEST_F(SettingsScreenTest, TheSignedOutAccountRowOpensTheGateAndALoginFillsIt) {
  auto settings = openSettings();
  tap(settings->accountBtn());
  ASSERT_TRUE(delegate().modalContainers().loginNavController());
  // The test signs in on its own and then calls loginSucBack by hand, so the labels below show
  // what that callback does and not how the login form reaches it.
  signIn();
  settings->loginSucBack();
  EXPECT_EQ(settings->accountLbl()->text(), "沃恩车友");
  EXPECT_EQ(settings->vornNameLbl()->text(), kSettingsLogoutText);
}

// The do-not-disturb switch keeps "ReceivedPushOrNot" only when the portal
// accepts; anything else puts it back, so the two never disagree.
TEST_F(SettingsScreenTest, DoNotDisturbFollowsThePortalsAnswer) {
  struct Case {
    const char* stored;  // before; nullptr for none
    std::string body;
    bool switchAfter;
    // Null means the key must still be absent afterwards. A refused change may not write even the
    // value the switch already shows.
    const char* storedAfter;
    // Null leaves the notices unchecked for that case; it does not claim that none appeared.
    const char* notice;
  };
  // Status 1 counts as accepted both as text and as a number. In the first case nothing is stored,
  // so the switch starts on, the tap sends type 0, and acceptance leaves it off with "NO" stored.
  // An empty body, a missing status and a page that is not JSON all put the switch back, just like
  // status 0.
  const Case cases[] = {
      {nullptr, R"({"status":"1","msg":"设置成功"})", false, "NO", nullptr},
      {"NO", R"({"status":1})", true, "YES", nullptr},
      {nullptr, R"({"status":"0","msg":"设置失败，请稍后再试"})", true, nullptr, "设置失败，请稍后再试"},
      {nullptr, "", true, nullptr, nullptr},
      {nullptr, R"({"msg":"ok"})", true, nullptr, nullptr},
      {"NO", "<html>busy</html>", false, "NO", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Stored before the screen opens, because the switch takes its starting position from this
    // value.
    if (c.stored) defaults().setString(kReceivedPushOrNot, c.stored);
    answerWith(kPushStatusPath, c.body);
    signIn("10001");
    auto settings = openSettings();
    const bool before = settings->pushSwitch()->isOn();
    tapRow(*settings, settings->pushSwitch());
    ASSERT_EQ(portal().requestsTo(kPushStatusPath).size(), 1u);
    const auto request = portal().requestsTo(kPushStatusPath).front();
    // The type sent is the state asked for, not the present one: a switch that was on asks for
    // "0".
    EXPECT_EQ(request.param("type"), before ? "0" : "1");
    EXPECT_EQ(request.param("uid"), "10001");
    EXPECT_EQ(settings->pushSwitch()->isOn(), c.switchAfter);
    EXPECT_TRUE(settings->pushSwitch()->isEnabled());
    const auto stored = defaults().stringForKey(kReceivedPushOrNot);
    // "(none)" stands for a missing key on both sides, so one comparison covers absent and stored
    // values.
    EXPECT_EQ(stored.value_or("(none)"), c.storedAfter ? c.storedAfter : "(none)");
    if (c.notice) {
      ASSERT_FALSE(notices_.empty());
      EXPECT_EQ(notices_.back(), c.notice);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(SettingsScreenTest, TheDoNotDisturbSwitchWaitsForItsAnswer) {
  // Held after three bytes, the answer has begun but cannot be read yet, which keeps the switch in
  // its waiting state for as long as the test needs.
  answerWith(kPushStatusPath, R"({"status":"1"})", 3);
  auto settings = openSettings();
  TestDriver::tap(settings->pushSwitch());
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kPushStatusPath).size() == 1; }));
  EXPECT_FALSE(settings->pushSwitch()->isEnabled());
  // The first tap has already turned the switch off. While it is disabled, a second tap may
  // neither turn it back on nor send another request; the request count is checked again once the
  // answer has come.
  TestDriver::tap(settings->pushSwitch());
  EXPECT_FALSE(settings->pushSwitch()->isOn());
  releaseHeldAnswers();
  settle();
  EXPECT_EQ(portal().requestsTo(kPushStatusPath).size(), 1u);
  EXPECT_TRUE(settings->pushSwitch()->isEnabled());
  EXPECT_EQ(defaults().stringForKey(kReceivedPushOrNot).value_or(""), "NO");
}

TEST_F(SettingsScreenTest, ClearingEmptiesThePictureCachesAndKeepsTheAnswers) {
  auto& cache = Vorn5CacheClient::sharedClient();
  const std::filesystem::path temp = cache.imgCacheDir();
  std::filesystem::create_directories(temp);
  // Written before the screen opens so that its size is counted. The label takes a megabyte as
  // 1024 * 1024 bytes, so this file reads exactly "3.0MB".
  std::ofstream(temp / "picture.jpg") << std::string(3 * 1024 * 1024, 'x');
  // A stored answer outside the picture folder, there to show that clearing does not reach it.
  ASSERT_TRUE(cache.saveCache(platform::dataValue(platform::Bytes{'{', '}'}), "dataKept"));
  auto settings = openSettings();
  EXPECT_EQ(settings->cacheSizeLbl()->text(), "3.0MB");

  tapRow(*settings, settings->clearCacheBtn());
  EXPECT_EQ(settings->cacheSizeLbl()->text(), "0MB");
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back(), kSettingsClearedText);
  EXPECT_FALSE(std::filesystem::exists(temp / "picture.jpg"));
  EXPECT_TRUE(cache.loadCacheWithKey("dataKept"));
  EXPECT_EQ(events().back(), kSettingsClearCacheEvent);
}

// Binding Weibo here asks for the nickname, without the member's cookie, and
// signs nobody in, also with a login form alive elsewhere.
TEST_F(SettingsScreenTest, BindingWeiboShowsTheNicknameAndSignsNobodyIn) {
  defaults().setObject(kUserLoginInfo, platform::Value{{"status", "1"}, {"uid", "10001"}, {"uname", "车友小王"}, {"CookieId", "c1"}});
  // Logging out after the record is written makes the test start signed out, so the login check at
  // the end can tell whether the binding signed someone in.
  UserData::userDataInit().Logout();
  auto settings = openSettings();
  // A login form also deals with Weibo authorisations. It is kept alive so that the check on the
  // third-party login path would catch it acting on an answer meant for the settings screen.
  auto form = UserLoginView::initWithFrame({0, 39, 320, 370});
  home->view()->addSubview(form);

  tap(settings->weiboBtn());
  auto& weibo = platform::services::WeiboConnect::shared();
  ASSERT_TRUE(weibo.isAuthorizationPending());
  // Yields the address with which Weibo returns to the application. It is passed to the delegate's
  // openURL, so the answer takes the same way in as a real return.
  const std::string back = weibo.answerAuthorization(kDemoWeiboToken, kDemoWeiboUser);
  delegate().openURL(platform::Application::sharedApplication(), back, platform::services::kWeiboSourceApplication,
                     platform::Value());
  settle();
  EXPECT_EQ(settings->weiboNameLbl()->text(), kDemoWeiboName);
  EXPECT_TRUE(settings->weiboArrow()->isHidden());
  EXPECT_EQ(defaults().stringForKey(kWeiboNiCheng).value_or(""), kDemoWeiboName);
  EXPECT_TRUE(portal().requestsTo("/bbs/iphone5/thirdPartyLogin_api.php").empty());
  EXPECT_FALSE(UserData::userDataInit().checkLogin());
  home->view()->removeFromSuperview();
}

TEST_F(SettingsScreenTest, TheNicknameRequestNeverCarriesTheMembersCookie) {
  // Signed in on purpose: with no member there might be no cookie to send, and the empty header
  // below would prove nothing.
  signIn();
  storeWeibo();
  auto settings = openSettings();
  EXPECT_EQ(settings->weiboNameLbl()->text(), kDemoWeiboName);
  const auto requests = portal().requestsTo(kWeiboUserShowPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests.front().header("Cookie"), "");
  EXPECT_EQ(requests.front().param("access_token"), kDemoWeiboToken);
  EXPECT_EQ(requests.front().param("uid"), kDemoWeiboUser);
}

TEST_F(SettingsScreenTest, ARefusedNicknameKeepsTheFailureText) {
  storeWeibo("EXPIRED");
  auto settings = openSettings();
  EXPECT_EQ(settings->weiboNameLbl()->text(), kSettingsWeiboNoNameText);
  EXPECT_FALSE(settings->weiboArrow()->isHidden());
  // A failed request must not store a name, because a stored one is shown later without asking the
  // portal again.
  EXPECT_FALSE(defaults().stringForKey(kWeiboNiCheng));
}

TEST_F(SettingsScreenTest, UnbindingWeiboKeepsTheNicknameAndARefusalKeepsTheBinding) {
  storeWeibo();
  defaults().setString(kWeiboNiCheng, "老名字");
  auto settings = openSettings();
  EXPECT_EQ(settings->weiboNameLbl()->text(), "老名字");
  // The stored nickname is enough for the label, so opening the screen sends no request for it.
  EXPECT_TRUE(portal().requestsTo(kWeiboUserShowPath).empty());

  auto& weibo = platform::services::WeiboConnect::shared();
  weibo.setRevokeError(std::string("denied"));
  tap(settings->weiboBtn());
  // This is the panel used for signing out, with its tip, name and button title changed. Which row
  // opened it decides what the button does.
  EXPECT_EQ(settings->lab_alterTip()->text(), kSettingsWeiboAccountText);
  EXPECT_EQ(settings->lab_alterName()->text(), "老名字");
  EXPECT_EQ(settings->btn_vornLogout()->currentTitle(), kSettingsUnbindText);
  tap(settings->btn_vornLogout());
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back(), kSettingsUnbindFailedText);
  // When the revocation is refused the stored authorisation stays, so the binding can be removed
  // by a later attempt, as happens below.
  EXPECT_FALSE(defaults().objectForKey(kSinaWeiboAuthData).is_null());

  weibo.setRevokeError(std::nullopt);
  runFor(1.5);
  tap(settings->weiboBtn());
  tap(settings->btn_vornLogout());
  EXPECT_TRUE(defaults().objectForKey(kSinaWeiboAuthData).is_null());
  EXPECT_EQ(settings->weiboNameLbl()->text(), kSettingsWeiboUnboundText);
  EXPECT_FALSE(settings->weiboArrow()->isHidden());
  // Unbinding removes the authorisation only; the nickname stays in the defaults although the row
  // no longer shows it.
  EXPECT_EQ(defaults().stringForKey(kWeiboNiCheng).value_or(""), "老名字");
}

TEST_F(SettingsScreenTest, TheVersionStateComparesComponentsAsNumbers) {
  struct Case {
    const char* answer;
    const char* installed;
    const char* state;
  };
  // Components are compared as numbers, so 5.9 is older than an installed 5.10, though as text it
  // would sort after it. A missing component counts as zero, which makes 5.2 equal to 5.2.0. The
  // version may also come as a JSON number, as 5.3 does, and an answer without a usable version
  // gives the unknown text.
  const Case cases[] = {
      {R"({"ver":{"app":"0.9"}})", "5.1.0", kVersionLatestText},
      {R"({"ver":{"msg":"x"}})", "5.1.0", kVersionUnknownText},
      {R"({"status":"1"})", "5.1.0", kVersionUnknownText},
      {"not json", "5.1.0", kVersionUnknownText},
      {R"({"ver":{"app":"5.2"}})", "5.2.0", kVersionLatestText},
      {R"({"ver":{"app":"5.9"}})", "5.10", kVersionLatestText},
      {R"({"ver":{"app":"5.2"}})", "5.1.9", kVersionNewText},
      {R"({"ver":{"app":"5.1.0"}})", "5.1.0", kVersionLatestText},
      {R"({"ver":{"app":5.3}})", "5.2", kVersionNewText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " against " + c.installed);
    const std::string bytes = c.answer;
    // The case goes in as raw bytes, so parsing is tested along with comparing and "not json"
    // needs no special treatment.
    EXPECT_EQ(versionStateOf(ApiAnswer::fromValue(platform::dataValue(platform::Bytes(bytes.begin(), bytes.end()))),
                             c.installed),
              c.state);
  }
  EXPECT_EQ(versionStateOf(ApiAnswer(), "5.1.0"), kVersionUnknownText);
}

TEST_F(SettingsScreenTest, ANewerVersionMakesTheRowLeadToTheStore) {
  answerWith(kLatestVersionPath, R"({"ver":{"app":"99.0"}})");
  // A launch count is stored so that its removal can be seen: going to the store from the version
  // row deletes the key, whereas the rating row writes a final value to it.
  defaults().setString(kLaunchTimesKey, "3");
  auto settings = openSettings();
  EXPECT_EQ(settings->currentVersionLbl()->text(), "版本：" + AppDelegate::getCurrentVersion());
  EXPECT_EQ(settings->versionStatusLbl()->text(), kVersionNewText);
  ASSERT_TRUE(settings->versionBtn()->isUserInteractionEnabled());
  tapRow(*settings, settings->versionBtn());
  auto page = std::dynamic_pointer_cast<platform::StoreProductViewController>(presented());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->productIdentifier(), kAppStoreId);
  EXPECT_FALSE(defaults().stringForKey(kLaunchTimesKey));
  page->finish();
  settle();
  EXPECT_FALSE(presented());
}

TEST_F(SettingsScreenTest, TheSameVersionLeavesTheRowUntouchable) {
  auto settings = openSettings();
  EXPECT_EQ(settings->versionStatusLbl()->text(), kVersionLatestText);
  EXPECT_FALSE(settings->versionBtn()->isUserInteractionEnabled());
  const auto requests = portal().requestsTo(kLatestVersionPath);
  ASSERT_FALSE(requests.empty());
  // The last request is the one looked at, since the list may hold more than one by now. It must
  // go out without a cookie.
  EXPECT_EQ(requests.back().header("Cookie"), "");
}

TEST_F(SettingsScreenTest, RatingOpensTheStoreTheSystemOffers) {
  struct Case {
    std::string os;
    bool storePage;
    // Null means that no outside address may be opened at all. Only 6.1 gets the store page inside
    // the application; 5.1 and 9.0 go to the review page and 7.1 to the web page.
    const char* opened;
  };
  const Case cases[] = {{"5.1", false, kAppStoreReviewPage},
                        {"6.1", true, nullptr},
                        {"7.1", false, kAppStoreChinaWebPage},
                        {"9.0", false, kAppStoreReviewPage}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.os);
    platform::Device::currentDevice().setSystemVersion(c.os);
    auto settings = openSettings();
    tapRow(*settings, settings->commentBtn());
    EXPECT_EQ(static_cast<bool>(presented()), c.storePage);
    if (c.opened) EXPECT_EQ(opened(), std::vector<std::string>{c.opened});
    else EXPECT_TRUE(opened().empty());
    EXPECT_EQ(defaults().stringForKey(kLaunchTimesKey).value_or(""), kLaunchTimesDone);
    TearDown();
    SetUp();
  }
}

TEST_F(SettingsScreenTest, ATileKeepsTheMembersItShowsAndOpensNotTheWholeRecord) {
  auto tile = MoreAppView::initWithFrame({16, 15, 60, 75});
  tile->updateDataInfor(platform::Value{{kMoreAppName, "沃恩二手车"}, {kMoreAppId, 42}, {kMoreAppUrl, "http://127.0.0.1/a"},
                                        {"padding", platform::Value::array({"unread"})}});
  EXPECT_EQ(tile->lblTitle()->text(), "沃恩二手车");
  // The extra "padding" member is gone, and the identifier is still the number it came as, not a
  // text.
  EXPECT_EQ(tile->dataInfo(), (platform::Value{{kMoreAppName, "沃恩二手车"}, {kMoreAppId, 42}, {kMoreAppUrl, "http://127.0.0.1/a"}}));
}

TEST_F(SettingsScreenTest, NineRecommendedAppsMakeThreeLinesOfTiles) {
  auto settings = openSettings();
  const auto tiles = settings->moreAppTiles();
  ASSERT_EQ(tiles.size(), 9u);
  ASSERT_TRUE(settings->moreAppBtn());
  // The heading starts at 693, where the content ends when there are no tiles. Being 46 high, it
  // puts the tile area at 739.
  EXPECT_EQ(settings->moreAppBtn()->frame().origin.y, 693);
  const auto area = settings->moreAppBgView()->frame();
  EXPECT_EQ(area.origin.y, 739);
  // Nine tiles at four to a line need three lines. With 15 points on top and 91 for each line that
  // is 15 + 3 * 91 = 288.
  EXPECT_EQ(area.size.height, 288);
  // Index 5 is the second tile of the second line: one step of 76 from the left edge at 16 gives x
  // 92, and one line of 91 below 15 gives y 106.
  EXPECT_EQ(tiles[5]->frame(), (platform::Rect{92, 106, 60, 75}));
  EXPECT_EQ(tiles[4]->frame(), (platform::Rect{16, 106, 60, 75}));
  // The area ends at 739 + 288 = 1027, so the content is 1071 high.
  EXPECT_EQ(settings->mainScrollViw()->contentSize().height, area.maxY() + 44);
  EXPECT_EQ(settings->endingImgLineView()->frame(), (platform::Rect{0, area.maxY(), 320, 0.5}));
  EXPECT_EQ(tiles[0]->lblTitle()->text(), "沃恩二手车");
  EXPECT_TRUE(tiles[0]->img_btnImage()->image());

  // The tile without an identifier opens its address outside; one with an
  // identifier the store page.
  tapRow(*settings, tiles[5]->clickbutton());
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_NE(opened().front().find("/apps/recommended-6.html"), std::string::npos);
  EXPECT_FALSE(presented());
  tapRow(*settings, tiles[0]->clickbutton());
  auto page = std::dynamic_pointer_cast<platform::StoreProductViewController>(presented());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->productIdentifier(), "1062735201");
  EXPECT_EQ(events().back(), kMoreAppEvent);
}

TEST_F(SettingsScreenTest, AnAnswerThatIsNoListAddsNoTiles) {
  // An empty list, an object in place of a list and a text that is not JSON must all leave the
  // screen as it is without tiles, heading included.
  for (const char* body : {"[]", R"({"appName":"x"})", "oops"}) {
    SCOPED_TRACE(body);
    answerWith(kRecommendedAppsPath, body);
    auto settings = openSettings();
    EXPECT_FALSE(settings->moreAppBtn());
    EXPECT_EQ(settings->mainScrollViw()->contentSize().height, 693);
    TearDown();
    SetUp();
  }
}

TEST_F(SettingsScreenTest, TheRecommendScreenSharesTheDownloadPage) {
  auto settings = openSettings();
  tapRow(*settings, settings->recommendBtn());
  auto screen = std::dynamic_pointer_cast<TuiJianViewController>(
      delegate().modalContainers().settingsNavController()->childViewControllers().back());
  ASSERT_TRUE(screen);
  EXPECT_EQ(events().back(), kSettingsRecommendEvent);
  EXPECT_EQ(screen->markImageView()->frame().origin.x, 85);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(screen->shareItem(i)->frame().origin.x, 35 + 95 * i);

  const std::string page = TuiJianViewController::downloadPageAddress();
  auto& weibo = platform::services::WeiboConnect::shared();
  // Without an authorisation the Weibo tile only asks for one.
  tap(screen->shareItem(0));
  EXPECT_TRUE(weibo.isAuthorizationPending());
  EXPECT_TRUE(weibo.sentMessages().empty());
  // The binding is stored while the recommend screen is already open, and the next tap sends at
  // once, so the tile looks for the authorisation at each tap and not when the screen is built.
  storeWeibo();
  tap(screen->shareItem(0));
  ASSERT_EQ(weibo.sentMessages().size(), 1u);
  EXPECT_EQ(weibo.sentMessages().front().text, std::string(kTuiJianWeiboText) + page + " ");
  ASSERT_TRUE(weibo.sentMessages().front().picture);
  EXPECT_FALSE(weibo.sentMessages().front().picture->empty());

  tap(screen->shareItem(1));
  tap(screen->shareItem(2));
  const auto sent = platform::services::WeChatShare::shared().sent();
  ASSERT_EQ(sent.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    // The second tile sends with scene 0, a WeChat chat, and the third with scene 1, Moments.
    // Apart from the scene, the checked parts of both messages are the same.
    EXPECT_EQ(sent[i].request.scene, i);
    EXPECT_EQ(sent[i].request.message.title, kTuiJianWeChatTitle);
    EXPECT_EQ(sent[i].request.message.description, "");
    EXPECT_EQ(sent[i].request.message.webPageUrl, page);
  }
  const auto ids = events();
  // Only the last two events are compared, because opening the screens has recorded others before
  // them.
  EXPECT_EQ(std::vector<std::string>(ids.end() - 2, ids.end()),
            (std::vector<std::string>{kTuiJianWeChatEvent, kTuiJianMomentsEvent}));

  tap(screen->btn_back());
  EXPECT_EQ(delegate().modalContainers().settingsNavController()->childViewControllers().back(), settings);
}

TEST_F(SettingsScreenTest, NightModeRepaintsTheScreenAndItsHiddenPanel) {
  auto settings = openSettings();
  tapRow(*settings, settings->blackModeSwitch());
  EXPECT_EQ(defaults().stringForKey(kThemeMode).value_or(""), kThemeModeBlack);
  EXPECT_EQ(events().back(), kSettingsNightModeEvent);
  EXPECT_EQ(settings->accountLbl()->textColor(), platform::Color::rgb255(165, 175, 187));
  // The panel is hidden at this moment, yet it must already have the new colour, or it would open
  // in the old one.
  EXPECT_EQ(settings->alterViewBG()->backgroundColor(), platform::Color::rgb255(49, 50, 55));
  EXPECT_EQ(settings->btn_back()->alpha(), 0.5);
  EXPECT_EQ(settings->pushLabTip()->textColor(), platform::Color::rgb255(128, 137, 148)) << "53585e would not read";
  // The second tap goes back to the normal mode on the same screen, so the repaint has to work in
  // both directions.
  tapRow(*settings, settings->blackModeSwitch());
  EXPECT_EQ(settings->accountLbl()->textColor(), platform::Color::rgb255(69, 69, 69));
  EXPECT_EQ(settings->alterViewBG()->backgroundColor(), platform::Color::white());
}

}  // namespace
}  // namespace vorn
