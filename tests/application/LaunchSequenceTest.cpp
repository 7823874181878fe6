#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "application/VornAppDelegate.h"
#include "core/LaunchKeys.h"
#include "core/ParentViewController.h"
#include "core/PhoneData.h"
#include "core/StartupPrompts.h"
#include "core/ShareKeys.h"
#include "core/StartupKeys.h"
#include "core/UserData.h"
#include "dealers/NewCityChangToolView.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/SendPostQueue.h"
#include "home/NewFeaturesView.h"
#include "home/RootViewController.h"
#include "messages/UnsentMessageStore.h"
#include "net/PendingWrites.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoPhotoBrowser.h"
#include "net/PortalTest.h"
#include "support/PlistRecordBytes.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/RequestLog.h"
#include "platform/services/LocationManager.h"
#include "platform/services/PushService.h"
#include "platform/services/ServicesReset.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Button.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/SystemNotice.h"
#include "platform/ui/Window.h"

namespace vorn {
namespace {

namespace services = platform::services;

portal::RouteOverride answer(const std::string& body) {
  portal::RouteOverride o;
  o.body = body;
  return o;
}

class LaunchSequenceTest : public test::PortalTest {
 protected:
  void SetUp() override {
    PortalTest::SetUp();
    platform::Application::sharedApplication().reset();
    services::resetAllServices();
    platform::net::setRequestLogger([this](const platform::net::SentRequest& r) { sent_.push_back(r.url); });
  }
  void TearDown() override {
    PhoneData::closeData();
    platform::net::setRequestLogger({});
    services::resetAllServices();
    platform::Application::sharedApplication().reset();
    PortalTest::TearDown();
  }

  // A returning user: a city chosen, this version's guide already seen.
  // A new application and delegate with no stored advert, for a returning user.
  static void freshReturningUser() {
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    Vorn5CacheClient::sharedClient().clearAdImgCache();
    platform::UserDefaults::standardUserDefaults().reset();
    returningUser();
  }
  static void returningUser() {
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setString(kCityChosenFlag, "1");
    defaults.setString(kChosenCityIDKey, "475");
    defaults.setString(kChosenCityNameKey, "北京");
    defaults.setString(std::string("feature") + AppDelegate::getCurrentVersion(), kFeatureDone);
  }
  void launch(const platform::Value& options = platform::Value()) {
    auto& app = platform::Application::sharedApplication();
    app.setDelegate(VornAppDelegate::shared());
    ASSERT_TRUE(app.launch(options));
  }
  std::string advertUrl() const { return const_cast<LaunchSequenceTest*>(this)->portal().baseUrl() + "/pic/640x916/launch-advert.jpg"; }
  std::string buttonUrl() const {
    return const_cast<LaunchSequenceTest*>(this)->portal().baseUrl() + "/pic/120x120/launch-advert-button.png";
  }
  // Both advert pictures as an earlier launch left them in the cache.
  void keepAdvertPictures() {
    const std::string jpeg = platform::Image::imageNamed(kDefaultBootImage1)->jpegData(0.8);
    caches().saveAdCache(platform::Bytes(jpeg.begin(), jpeg.end()), advertUrl());
    caches().saveAdCache(platform::Bytes(jpeg.begin(), jpeg.end()), buttonUrl());
  }
  // Runs the clock in small steps until the moment `t` seconds after the launch.
  void runTo(double t) {
    while (now() < start_ + t - 1e-9) runFor(std::min(0.05, start_ + t - now()));
  }
  bool launchPictureOnScreen() const {
    auto picture = delegate().launchPicture();
    return picture && picture->superview() && !picture->isHidden();
  }
  // Damages the stored preferences twice over and loads them again: each of
  // `texts` (eight ASCII characters) turns into an integer of eight bytes, so
  // its record still reads, as another kind; and 80 bytes are put into the
  // member's account name. No copy of the last good preferences is left
  // beside them: what is read comes from the damaged file alone.
  static ::testing::AssertionResult damageTextsIntoIntegers(std::initializer_list<std::string> texts,
                                                            std::uint32_t seed) {
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    const std::string path = defaults.filePath();
    platform::Bytes bytes = *platform::readFile(path);
    for (const std::string& text : texts) {
      // An ASCII text of 8 (0x58) read as an integer of 8 bytes (0x13).
      auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
      if (at == bytes.end() || at[-1] != 0x58) return ::testing::AssertionFailure() << text << " is not stored as text";
      at[-1] = 0x13;
    }
    const auto entries = test::bytesOfEachEntry(bytes);
    if (!entries.count(kUserAccountNameKey)) return ::testing::AssertionFailure() << "no account name stored";
    // Inside the text of the member's account name.
    const test::Damage damage{test::ByteDamage::Insert, entries.at(kUserAccountNameKey).at(3).from + 1, 80};
    if (!platform::writeFileAtomically(path, test::damagedBytes(bytes, damage, seed)))
      return ::testing::AssertionFailure() << "the damaged file was not written";
    platform::removeItem(defaults.lastGoodFilePath());
    defaults.reset();
    defaults.load();
    if (!defaults.damagedFileSetAside()) return ::testing::AssertionFailure() << "the damage went unseen";
    return ::testing::AssertionSuccess();
  }

  std::vector<std::string> sent_;
  double start_ = test::kTestStartEpochSeconds;
};

TEST_F(LaunchSequenceTest, FiveStartupRequestsGoOutInOrderAndTheWindowHoldsTheHomeContainer) {
  returningUser();
  launch();
  runFor(0.1);
  const std::vector<std::string> paths = {kNewsAdvertPath, "/auto/index.php", kForumListMd5Path, kLatestVersionPath,
                                          kLaunchAdvertPath};
  std::vector<std::string> startup;
  for (const auto& url : sent_)
    for (const auto& path : paths)
      if (url.find(path) != std::string::npos && startup.size() < paths.size()) startup.push_back(path);
  EXPECT_EQ(startup, paths);
  EXPECT_NE(sent_.at(4).find("type=1"), std::string::npos);

  auto& app = delegate();
  ASSERT_TRUE(app.window());
  EXPECT_TRUE(app.window()->isKeyWindow());
  EXPECT_EQ(app.window()->rootViewController(), app.homePageNavigationController());
  ASSERT_EQ(app.homePageNavigationController()->childViewControllers().size(), 1u);
  EXPECT_EQ(app.homePageNavigationController()->childViewControllers()[0], app.viewController());
  EXPECT_EQ(app.window()->backgroundColor().red255(), 53);
  EXPECT_FALSE(app.CityView());
  EXPECT_FALSE(app.featuresShown());

  // Services started with their keys; the push alias cleared for a signed-out user.
  EXPECT_EQ(services::UsageAnalytics::shared().appKey(), kAnalyticsAppKey);
  EXPECT_EQ(services::UsageAnalytics::shared().channel(), "ppzs");
  EXPECT_EQ(services::WeChatShare::shared().appId(), kWeChatAppId);
  EXPECT_EQ(services::WeiboConnect::shared().appKey(), kWeiboAppKey);
  EXPECT_EQ(services::PushService::shared().alias(), std::optional<std::string>(""));
  EXPECT_EQ(services::PushService::shared().registeredTypes(), kPushNotificationTypes);
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kAppStartNums), std::optional<std::string>("1"));
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kFullScreenKey),
            std::optional<std::string>(kFullScreenShots));
}

TEST_F(LaunchSequenceTest, AdvertShowsAtOnceWhenBothPicturesAreCachedElseAfterTwoSeconds) {
  struct Case {
    const char* name;
    bool cached;
    const char* answer;  // a launch-advert override, or null for the fixture's advert
    double shownBy;      // when the display step has begun
    const char* index;   // what it showed
  } cases[] = {
      {"cached", true, nullptr, 0.3, "-1"},
      {"downloaded meanwhile", false, nullptr, 2.05, "-1"},
      {"no advert", false, R"({"status":"0","imgUrl":null,"imgUrl1":""})", 2.05, nullptr},
      {"no pictures", false, R"({"status":"1","imgUrl":null,"imgUrl1":"","type":"1","id":"9"})", 0.3, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshReturningUser();
    portal().clearOverrides();
    if (c.answer) portal().overrideRoute(kLaunchAdvertPath, answer(c.answer));
    if (c.cached) keepAdvertPictures();
    start_ = now();
    launch();
    // Step until the display step has begun, noting when.
    while (!delegate().timeStopFlag() && now() < start_ + 3) runFor(0.05);
    const double shownAt = now() - start_;
    EXPECT_LE(shownAt, c.shownBy);
    if (c.shownBy > 1) {
      EXPECT_GE(shownAt, 1.95) << "waited for the timer";
    }
    EXPECT_FALSE(delegate().isLaunchTimerRunning());
    if (c.index) {
      EXPECT_EQ(delegate().getADImgIndex(), c.index);
    } else {
      EXPECT_TRUE(delegate().getADImgIndex() == "0" || delegate().getADImgIndex() == "1");
    }
    EXPECT_DOUBLE_EQ(delegate().launchAdImgView()->alpha(), 1.0);
    EXPECT_TRUE(launchPictureOnScreen());
    const std::weak_ptr<const platform::Image> shown = delegate().launchAdImgView()->image();
    runTo(shownAt + 1.0 + 2.0 + 1.5 - 0.1);
    EXPECT_TRUE(launchPictureOnScreen()) << "the slides are still running";
    runTo(shownAt + 1.0 + 2.0 + 1.5 + 0.1);
    EXPECT_FALSE(launchPictureOnScreen()) << "gone after the slides";
    EXPECT_FALSE(delegate().launchAdImgView()) << "and its screen-sized picture with it";
    EXPECT_TRUE(shown.expired()) << "nothing holds the picture any more";
    EXPECT_FALSE(delegate().launchProgressView());
    EXPECT_TRUE(delegate().canPopPush());
  }
}

TEST_F(LaunchSequenceTest, FailedAdvertPictureDropsTheAdvertAndTapsDoNothing) {
  returningUser();
  portal::RouteOverride dropped;
  dropped.closeConnection = true;
  portal().overrideRoute("/pic/640x916/launch-advert.jpg", dropped);
  launch();
  runTo(2.1);
  EXPECT_TRUE(delegate().getADImgIndex() == "0" || delegate().getADImgIndex() == "1");
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  EXPECT_TRUE(defaults.objectForKey(kAdInfo).is_null());
  EXPECT_TRUE(defaults.objectForKey(kAdPicUrl).is_null());
  EXPECT_EQ(defaults.stringForKey(kAdBtnPicUrl), buttonUrl()) << "the button picture is unaffected";
  delegate().onClickAD();
  runFor(0.8);
  EXPECT_TRUE(launchPictureOnScreen()) << "a tap on a default picture does nothing";
}

TEST_F(LaunchSequenceTest, DefaultPictureFollowsTheRandomNumbersParity) {
  for (long number : {4L, 7L}) {
    SCOPED_TRACE(number);
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    platform::UserDefaults::standardUserDefaults().reset();
    returningUser();
    portal().overrideRoute(kLaunchAdvertPath, answer(R"({"status":"0"})"));
    delegate().setLaunchRandomSource([number] { return number; });
    start_ = now();
    launch();
    runTo(2.1);
    EXPECT_EQ(delegate().getADImgIndex(), number % 2 == 0 ? "0" : "1");
    EXPECT_EQ(delegate().launchAdImgView()->image()->name().find(number % 2 == 0 ? "defaultBoot1" : "defaultBoot2"), 0u);
    runTo(7);
  }
}

TEST_F(LaunchSequenceTest, LaunchPictureFadesInOnlyOnceDecodedAndAStoredAdvertThatDoesNotDecodeGivesTheDefault) {
  const std::string jpeg = platform::Image::imageNamed(kDefaultBootImage1)->jpegData(0.8);
  struct Case {
    const char* name;
    const char* stored;  // the advert's stored bytes; null: no advert to show
    const char* index;
  } cases[] = {
      {"stored advert", jpeg.c_str(), "-1"},
      {"stored advert cut short", "\xFF\xD8 cut short", "0"},
      {"no advert", nullptr, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshReturningUser();
    delegate().setLaunchRandomSource([] { return 4L; });
    launch();
    if (c.stored) {
      const std::string bytes = c.stored == jpeg.c_str() ? jpeg : std::string(c.stored);
      caches().saveAdCache(platform::Bytes(bytes.begin(), bytes.end()), advertUrl());
      platform::UserDefaults::standardUserDefaults().setString(kAdPicUrl, advertUrl());
      delegate().setADDownSucFlag(true);
    }
    delegate().displayAD();
    // The picture is being decoded: nothing shows, nothing moves, no taps.
    EXPECT_TRUE(delegate().timeStopFlag());
    EXPECT_FALSE(delegate().launchAdImgView()->image());
    EXPECT_DOUBLE_EQ(delegate().launchAdImgView()->alpha(), 0.0);
    EXPECT_NE(delegate().getADImgIndex(), "-1");
    platform::RunLoop::main().settle();
    EXPECT_EQ(delegate().getADImgIndex(), c.index);
    auto picture = delegate().launchAdImgView()->image();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->name().find("defaultBoot1") == 0, std::string(c.index) == "0");
    EXPECT_DOUBLE_EQ(delegate().launchAdImgView()->alpha(), 1.0) << "the fade began with the picture on the view";
    runFor(1.0 + 2.0 + 1.5 + 0.1);
    EXPECT_FALSE(launchPictureOnScreen());
  }
}

TEST_F(LaunchSequenceTest, FirstRunShowsTheCityChooserAndANewVersionTheGuideAndDropsTheSeriesTable) {
  const std::string table = platform::joinPath(platform::documentsDirectory(), kSeriesDatabaseFile);
  ASSERT_TRUE(platform::writeFileAtomically(table, platform::Bytes{'S', 'Q', 'L'}));
  launch();
  auto& app = delegate();
  auto chooser = std::dynamic_pointer_cast<NewCityChangToolView>(app.CityView());
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->superview(), app.window());
  EXPECT_EQ(chooser->viewType(), kCityViewTypeFirstRun);
  EXPECT_TRUE(chooser->backBtn()->isHidden());
  EXPECT_DOUBLE_EQ(chooser->frame().y(), 20);
  EXPECT_EQ(chooser->LocationInfoLal()->text(), kLocatingCityText);

  EXPECT_TRUE(app.featuresShown());
  auto guide = std::dynamic_pointer_cast<NewFeaturesView>(app.newFeaturesImgView());
  ASSERT_TRUE(guide);
  EXPECT_EQ(guide->superview(), app.window());
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(std::string("feature") + AppDelegate::getCurrentVersion()),
            std::optional<std::string>(kFeatureDone));
  ASSERT_TRUE(runUntil([&] { return !platform::fileExists(table); }));

  // With the guide up the launch picture hides at once and no timer waits.
  runFor(0.1);
  EXPECT_TRUE(app.launchPicture()->isHidden());
  EXPECT_FALSE(app.isLaunchTimerRunning());
  platform::TestDriver::tap(guide);
  runFor(1.1);
  EXPECT_FALSE(guide->superview());
  EXPECT_FALSE(app.featuresShown());
  EXPECT_TRUE(app.canPopPush());
}

TEST_F(LaunchSequenceTest, LaunchPayloadAndCountsAreRead) {
  const int untouched = VornAppDelegate().pushType();
  struct Case {
    const char* payload;
    bool pops;
    const char* id;
    int type;
  } cases[] = {
      {R"({"id": 8812, "aps": {}})", true, "8812", untouched},  // an id without a type keeps the type
      {R"({"id": "77", "type": "2"})", true, "77", 2},
      {R"({"aps": {"alert": "x"}})", false, "0", untouched},
  };
  int starts = 41;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    returningUser();
    platform::UserDefaults::standardUserDefaults().setString(kAppStartNums, std::to_string(starts));
    platform::Value options = platform::dictionary();
    options[platform::kLaunchOptionsRemoteNotificationKey] = platform::Value::parse(c.payload);
    launch(options);
    EXPECT_EQ(delegate().shouldPopPush(), c.pops);
    EXPECT_EQ(delegate().pushNewsId(), c.id);
    EXPECT_EQ(delegate().pushType(), c.type);
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kAppStartNums),
              std::optional<std::string>(std::to_string(starts + 1)));
    ++starts;
    runFor(7);
  }
}

TEST_F(LaunchSequenceTest, ReturningUserIsLocatedAndALeftOverDraftIsOfferedOnceTheLaunchPictureIsGone) {
  returningUser();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObject(kEditingDraftKey, platform::Value{{"kTypeKey", "1"}, {"postTitle", "提车"}, {"postContent", "作业"}});
  services::LocationManager::setDevicePosition(31.2304, 121.4737);
  launch();
  runFor(0.1);
  // Locating starts at once for a chosen city, and its look-up goes out.
  EXPECT_TRUE(PhoneData::openData());
  EXPECT_TRUE(platform::visibleSystemNoticePanels().empty());

  runFor(8);
  EXPECT_FALSE(launchPictureOnScreen());
  const auto panels = platform::visibleSystemNoticePanels();
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels[0]->notice().tag, kDraftAlertTag);
  EXPECT_FALSE(portal().requestsTo(kCityByGpsPath).empty());
}

// Preferences whose end was lost are set aside when read; the drafts that can
// still be read from them are in the draft box after the launch, and the kept
// file stays as it was.
TEST_F(LaunchSequenceTest, DraftsReadableFromDamagedPreferencesAreInTheDraftBoxAfterTheLaunch) {
  returningUser();
  auto& queue = SendPostQueue::shareQueue();
  queue.saveDraft(platform::Value{{"kTypeKey", "1"}, {"postTitle", "提车作业"}, {"postContent", "终于提车了"}});
  queue.saveDraft(platform::Value{{"kTypeKey", "2"}, {"postContent", "回复一楼"}});
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  ASSERT_TRUE(defaults.synchronize());
  const std::string path = defaults.filePath();
  platform::Bytes bytes = *platform::readFile(path);
  bytes.resize(bytes.size() - 40);  // the end with the object table lost
  ASSERT_TRUE(platform::writeFileAtomically(path, bytes));
  defaults.load();
  ASSERT_EQ(defaults.damagedFileSetAside(), path + platform::kDamagedFileSuffix);

  launch();
  runFor(0.1);
  const platform::Value box = queue.loadDraft();
  ASSERT_EQ(box.size(), 2u);
  EXPECT_EQ(platform::textOf(box[0], "postContent"), "回复一楼");
  EXPECT_EQ(platform::textOf(box[1], "postTitle"), "提车作业");
  EXPECT_EQ(platform::readFile(path + platform::kDamagedFileSuffix), bytes);
  // Written into the fresh preferences: the next start reads them there.
  defaults.load();
  EXPECT_EQ(queue.loadDraft(), box);

  auto home = delegate().homePageNavigationController();
  home->pushChildViewController(std::make_shared<DraftBoxController>());
  runFor(ParentViewController::kPushDuration + 0.1);
  auto shown = std::dynamic_pointer_cast<DraftBoxController>(home->childViewControllers().back());
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->datasource().size(), 2u);
}

// Another program's 80 bytes somewhere in the preferences, written over what
// was there, put in or taken out: every record the app wrote (each top-level
// key of the file, whatever it holds) whose bytes the damage missed is in the
// fresh preferences after the launch, as a launch over the whole file leaves
// it; bytes put in or taken out move every object after them, and the table
// with them. With the copy of the last good preferences beside them, as a
// damage in life leaves it (what was last written whole), none is set aside;
// without one, a record beside the damage may be.
TEST_F(LaunchSequenceTest, EveryRecordThatDamagedPreferencesStillHoldWholeIsCarriedOver) {
  // A member's preferences after a launch: signed in, a draft in the box, a
  // message that failed.
  returningUser();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObject(kUserLoginInfo, platform::Value{{"status", "1"}, {"uid", "10002"}, {"uname", "沃恩车友"},
                                                     {"CookieId", "c0ffee"}, {"bbs_auth", "auth-token"}});
  SendPostQueue::shareQueue().saveDraft(platform::Value{{"kTypeKey", "1"}, {"postTitle", "提车作业"},
                                                        {"postContent", "终于提车了"}});
  UnsentMessageStore::keep("10002", "5001", "路上堵车，晚点到", "1796860800.000000", WriteKey::fresh());
  launch();
  runFor(0.1);
  ASSERT_TRUE(defaults.synchronize());
  const std::string path = defaults.filePath();
  const platform::Bytes whole = *platform::readFile(path);
  const auto entries = test::bytesOfEachEntry(whole);
  const auto starts = test::objectStarts(whole);
  ASSERT_GE(entries.size(), 8u);
  for (const char* key : {kUserLoginInfo, kUnsentMessagesKey, kDraftListKey, kCurrentVersionKey, kLaunchTimesKey})
    ASSERT_TRUE(entries.count(key)) << key;

  // The preferences a launch leaves, over these bytes, with `copy` as the
  // copy of the last good ones beside them (none: nullopt). The writes the
  // last launch asked for are made first, never over these.
  const auto relaunched = [&](const platform::Bytes& bytes, const std::optional<platform::Bytes>& copy) {
    Vorn5APIClient::resetSharedClient();
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    defaults.reset();
    EXPECT_TRUE(platform::writeFileAtomically(path, bytes));
    const std::string damaged = path + platform::kDamagedFileSuffix;
    platform::removeItem(damaged);
    platform::removeItem(defaults.lastGoodFilePath() + platform::kDamagedFileSuffix);
    if (copy) {
      EXPECT_TRUE(platform::writeFileAtomically(defaults.lastGoodFilePath(), *copy));
    } else {
      platform::removeItem(defaults.lastGoodFilePath());
    }
    defaults.load();
    launch();
    runFor(0.1);
    return defaults.dictionaryRepresentation();
  };
  const platform::Value expected = relaunched(whole, whole);
  // What a launch over preferences that hold nothing, and no copy, leaves: a
  // record set aside reads so, never as garbage.
  const platform::Value fresh = relaunched(platform::Bytes{}, std::nullopt);
  // Whether the damage reaches a record, or, without the copy, what the
  // launch keeps it by: the launch count is kept for the version the
  // version's record names, and counts afresh when that record is lost (as
  // after an update).
  const auto reaches = [&](const std::vector<test::Damage>& damages, const std::string& key,
                           const std::map<std::string, std::vector<test::EntryBytes>>& records,
                           const std::vector<std::size_t>& objectStarts, bool copy) {
    if (test::damageReaches(damages, records.at(key), objectStarts)) return true;
    return !copy && key == kLaunchTimesKey && test::damageReaches(damages, records.at(kCurrentVersionKey), objectStarts);
  };
  const std::size_t damageBytes = 80;
  std::uint32_t seed = 7;
  std::size_t carried = 0;
  for (const bool copy : {false, true}) {
    for (const auto how : {test::ByteDamage::Overwrite, test::ByteDamage::Insert, test::ByteDamage::Remove}) {
      for (std::size_t at = 8; at + damageBytes <= whole.size(); at += damageBytes) {
        const test::Damage damage{how, at, damageBytes};
        const platform::Value after =
            relaunched(test::damagedBytes(whole, damage, seed), copy ? std::optional(whole) : std::nullopt);
        // Bytes put in at an object's very end read as put in before the next
        // one: without the copy, the salvage then sets aside the object beside
        // the damage too, one whole record at most, rather than take a
        // damaged one.
        std::size_t setAside = 0;
        for (const auto& [key, spans] : entries) {
          if (reaches({damage}, key, entries, starts, copy)) continue;
          const std::string where = key + " with 80 bytes " + test::nameOf(how) + " at " + std::to_string(at) + " of " +
                                    std::to_string(whole.size()) + (copy ? ", the copy beside" : ", no copy");
          if (platform::valueFor(after, key) == platform::valueFor(expected, key)) {
            ++carried;
            continue;
          }
          EXPECT_FALSE(copy) << where << ": not carried over";
          EXPECT_EQ(platform::valueFor(after, key), platform::valueFor(fresh, key)) << where << ": neither kept nor set aside";
          ++setAside;
        }
        EXPECT_LE(setAside, 1u) << "80 bytes " << test::nameOf(how) << " at " << at;
      }
    }
  }
  EXPECT_GT(carried, 6 * entries.size()) << "the damage missed records at some places";

  // Bytes put in the top dictionary, which names every record: short and
  // long, after its count, in its middle and at its end, and beside a second
  // damage that moves what follows it by a length of its own. Its references
  // all stay among them: the sign-in, the draft and the unsent message, and
  // every other record whose bytes are whole, are carried over, none set
  // aside. The records lie in the order the first launch wrote them (the
  // answers it had arrive in any order), and again with the version and the
  // launch count written last, the second damage then in the version.
  platform::Value reordered = platform::Value::object();
  const platform::Value records = *platform::parsePlist(whole);
  for (const auto& [key, value] : records.items())
    if (key != kCurrentVersionKey && key != kLaunchTimesKey) reordered[key] = value;
  reordered[kCurrentVersionKey] = records[kCurrentVersionKey];
  reordered[kLaunchTimesKey] = records[kLaunchTimesKey];
  const platform::Bytes layouts[] = {whole, *platform::serializePlist(reordered, platform::PlistFormat::Binary)};
  for (const platform::Bytes& layout : layouts) {
    const auto spansOf = test::bytesOfEachEntry(layout);
    const auto startsOf = test::objectStarts(layout);
    const test::EntryBytes top = spansOf.begin()->second.at(1);
    ASSERT_EQ(top.part, test::EntryBytes::Part::TopDictionary);
    // Inside the value of the record written last, none of the three.
    std::size_t last = 0;
    for (const auto& [key, spans] : spansOf)
      if (key != kUserLoginInfo && key != kUnsentMessagesKey && key != kDraftListKey) last = std::max(last, spans.at(3).from);
    const std::size_t later = last + 1, middle = (top.from + top.to) / 2;
    std::vector<std::vector<test::Damage>> cases;
    for (const std::size_t length : {1, 3, 200, 4096})
      for (const std::size_t at : {top.from + 1, middle, top.to - 1, top.to})
        cases.push_back({{test::ByteDamage::Insert, at, length}});
    cases.push_back({{test::ByteDamage::Insert, top.from + 1, 40}, {test::ByteDamage::Insert, later, 4096}});
    cases.push_back({{test::ByteDamage::Insert, middle, 4096}, {test::ByteDamage::Insert, later, 3}});
    cases.push_back({{test::ByteDamage::Insert, top.from + 2, 7}, {test::ByteDamage::Insert, top.to - 1, 300}});
    for (const auto& damages : cases) {
      std::string what;
      for (const test::Damage& d : damages) what += std::to_string(d.length) + " bytes put in at " + std::to_string(d.at) + "; ";
      for (const char* key : {kUserLoginInfo, kUnsentMessagesKey, kDraftListKey})
        EXPECT_FALSE(test::damageReaches(damages, spansOf.at(key), startsOf)) << key << ": " << what;
      const platform::Bytes damaged = test::damagedBytes(layout, damages, seed);
      for (const bool copy : {false, true}) {
        SCOPED_TRACE(what + "of " + std::to_string(layout.size()) + (copy ? ", the copy beside" : ", no copy") +
                     (&layout == &layouts[0] ? "" : ", the launch count last"));
        const platform::Value after = relaunched(damaged, copy ? std::optional(layout) : std::nullopt);
        for (const auto& [key, spans] : spansOf) {
          if (!reaches(damages, key, spansOf, startsOf, copy)) {
            EXPECT_EQ(platform::valueFor(after, key), platform::valueFor(expected, key)) << key;
          }
        }
      }
    }
  }
}

// Damaged preferences where, beside 80 bytes put in the middle, a draft's
// text and a message's member changed into numbers as long as they were:
// each record read back reads as its kind, so those two are set aside and the
// other drafts, messages and settings are carried over.
TEST_F(LaunchSequenceTest, ARecordOfDamagedPreferencesThatReadsAsAnotherKindIsSetAside) {
  returningUser();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setObject(kUserLoginInfo, platform::Value{{"status", "1"}, {"uid", "10002"}, {"uname", "沃恩车友"},
                                                     {"CookieId", "c0ffee"}, {"bbs_auth", "auth-token"}});
  auto& queue = SendPostQueue::shareQueue();
  for (const char* content : {"终于提车了", "12345678", "回复一楼"})
    queue.saveDraft(platform::Value{{"kTypeKey", "1"}, {"postTitle", "提车作业"}, {"postContent", content}});
  UnsentMessageStore::keep("80012345", "5001", "路上堵车，晚点到", "1796860800.000000", WriteKey::fresh());
  UnsentMessageStore::keep("10002", "5002", "明天试驾见", "1796860801.000000", WriteKey::fresh());
  defaults.setString(kUserAccountNameKey, "车友甲");
  ASSERT_TRUE(defaults.synchronize());
  const platform::Value before = defaults.dictionaryRepresentation();
  ASSERT_TRUE(damageTextsIntoIntegers({"12345678", "80012345"}, 146));

  launch();
  runFor(0.1);
  std::vector<std::string> contents;
  for (const auto& draft : queue.loadDraft()) contents.push_back(platform::textOf(draft, "postContent"));
  EXPECT_EQ(contents, (std::vector<std::string>{"回复一楼", "终于提车了"}));
  EXPECT_TRUE(UnsentMessageStore::messagesOf("80012345", "5001").empty());
  const auto kept = UnsentMessageStore::messagesOf("10002", "5002");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(platform::textOf(kept[0], kUnsentTextKey), "明天试驾见");
  const platform::Value after = defaults.dictionaryRepresentation();
  for (const auto& message : platform::valueFor(after, kUnsentMessagesKey))
    EXPECT_TRUE(platform::valueFor(message, kUnsentMemberKey).is_string());
  EXPECT_EQ(defaults.objectForKey(kUserLoginInfo), platform::valueFor(before, kUserLoginInfo));
  EXPECT_EQ(defaults.stringForKey(kCityChosenFlag), std::optional<std::string>("1"));
  EXPECT_FALSE(defaults.hasObjectForKey(kUserAccountNameKey));
}

TEST_F(LaunchSequenceTest, ATapOnTheAdvertOpensItsArticleThreadOrEventPage) {
  struct Case {
    const char* type;
    std::string screen;
  } cases[] = {
      {"1", "NewsContentViewController"},
      {"2", "PostContentViewController"},
      {"4", "WebViewController"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    platform::UserDefaults::standardUserDefaults().reset();
    returningUser();
    portal().overrideRoute(kLaunchAdvertPath,
                           answer(R"({"status":"1","imgUrl":")" + advertUrl() + R"(","imgUrl1":")" + buttonUrl() +
                                  R"(","type":")" + c.type + R"(","id":"1001","linkUrl":"http://127.0.0.1:9/e"})"));
    start_ = now();
    launch();
    runTo(2.5);
    delegate().onClickAD();
    runFor(1);
    const auto& stack = delegate().homePageNavigationController()->childViewControllers();
    ASSERT_FALSE(stack.empty());
    EXPECT_EQ(stack.back()->className(), c.screen);
    runFor(6);
  }
}

TEST_F(LaunchSequenceTest, PictureSetAdvertOpensItsPicturesInThePhotoBrowser) {
  struct Case {
    const char* name;
    std::string set;  // the picture-set answer
    std::size_t photos;
  } cases[] = {
      {"two pictures", R"({"picInfo":[{"picLink":"PIC/a.jpg","picDesc":"x"},{"picLink":"PIC/b.jpg"}]})", 2},
      {"not a list", R"({"picInfo":"none"})", 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    platform::UserDefaults::standardUserDefaults().reset();
    returningUser();
    portal().clearOverrides();
    portal().clearLog();
    const std::string base = portal().baseUrl() + "/pic/200x150/";
    for (auto at = c.set.find("PIC/"); at != std::string::npos; at = c.set.find("PIC/")) c.set.replace(at, 4, base);
    portal().overrideRoute(kLaunchAdvertPath,
                           answer(R"({"status":"1","imgUrl":")" + advertUrl() + R"(","imgUrl1":")" + buttonUrl() +
                                  R"(","type":"3","id":"77"})"));
    portal().overrideRoute(kPictureSetPath, answer(c.set));
    start_ = now();
    launch();
    runTo(2.5);
    delegate().onClickAD();
    runFor(1);
    const auto asked = portal().requestsTo(kPictureSetPath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].param("id"), "77");
    const auto& stack = delegate().homePageNavigationController()->childViewControllers();
    auto browser = std::dynamic_pointer_cast<PyxoPhotoBrowser>(stack.back());
    ASSERT_EQ(browser != nullptr, c.photos > 0);
    ASSERT_EQ(delegate().photos().size(), c.photos);
    if (!browser) continue;
    EXPECT_EQ(delegate().photos()[1]->photoURL(), std::optional<std::string>(base + "b.jpg"));
    runFor(6);
  }
}

// Preferences written during the launch are gathered: the settings the launch's
// own steps change go to the file in one write, and so do the settings each
// startup answer changes (the launch advert's answer alone sets and removes six).
// Answers that reach the client in one turn of the loop share a write; on a
// quiet machine that is all of them, two writes in all, but how far apart they
// come is the portal's and the machine's doing, so only the bound that holds
// for any arrival is asserted.
TEST_F(LaunchSequenceTest, ALaunchToHomeWritesThePreferencesOnceForItsStepsAndOncePerAnswer) {
  returningUser();
  // With the pictures at hand, their answers change nothing of this launch.
  keepAdvertPictures();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  ASSERT_TRUE(defaults.synchronize());
  const long before = defaults.writeCount();
  launch();
  runFor(2);
  ASSERT_TRUE(platform::RunLoop::main().settle(10));
  // The startup answers that change settings: the news advert, home's events,
  // the latest version and the launch advert.
  const std::vector<std::string> changing = {kNewsAdvertPath, "/auto/index.php", kLatestVersionPath,
                                             kLaunchAdvertPath};
  for (const auto& path : changing) ASSERT_FALSE(portal().requestsTo(path).empty()) << path;
  EXPECT_LE(defaults.writeCount() - before, 1 + static_cast<long>(changing.size()));
  // What the launch changed is in the file, beside the record of its write.
  auto inFile = platform::readPlistFile(defaults.filePath());
  ASSERT_TRUE(inFile && inFile->is_object());
  inFile->erase(platform::kWriteRecordKey);
  EXPECT_EQ(*inFile, defaults.dictionaryRepresentation());
}

// A write the client gave up on is kept across damaged preferences too: each
// pending write that reads whole and as one is carried over with its key, and
// one whose route changed into a number is set aside.
TEST_F(LaunchSequenceTest, PendingWritesOfDamagedPreferencesAreCarriedOverOneByOne) {
  returningUser();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  const platform::Value parameters = requestParameters({{"name", "王伟"}, {"phoneNum", "13912345678"}});
  const PendingWrite kept = PendingWrite::of(url("/app/5/pending.php"), parameters, "iphonecookie=c0ffee10002");
  // A route of eight ASCII characters, as an address outside the portal is kept.
  const PendingWrite bent = PendingWrite::of("87654321", parameters, "iphonecookie=c0ffee10002");
  const WriteKey key = PendingWrites::keyFor(kept);
  PendingWrites::keyFor(bent);
  defaults.setString(kUserAccountNameKey, "车友甲");
  ASSERT_TRUE(defaults.synchronize());
  ASSERT_TRUE(damageTextsIntoIntegers({"87654321"}, 311));

  launch();
  runFor(0.1);
  EXPECT_EQ(PendingWrites::pendingKey(kept), key);
  EXPECT_FALSE(PendingWrites::pendingKey(bent));
  const platform::Value after = defaults.dictionaryRepresentation();
  for (const auto& entry : platform::valueFor(after, kPendingWritesKey))
    EXPECT_TRUE(platform::readsAsKind(entry, kPendingWriteKind)) << platform::toJson(entry);
}

}  // namespace
}  // namespace vorn
