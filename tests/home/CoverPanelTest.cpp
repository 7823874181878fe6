// The launch-cover panel beside the home screen, as a finger reaches for it:
// the drag and where its lift leaves the panel, the buttons and the notice that
// slide it, the cover it shows, where a tap on the cover leads, and sharing it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "core/LaunchKeys.h"
#include "core/ShareKeys.h"
#include "forum/thread/PostContentViewController.h"
#include "home/HomeFixture.h"
#include "net/Vorn5CacheClient.h"
#include "news/NewsContentViewController.h"
#include "news/PictureSetBuilder.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Image.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/ShareActionView.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::TestDriver;
namespace services = platform::services;

// The panel has two resting places: x 0 with ADState 0 when open, x -320 with ADState 1 when shut.
// Most tests store an advert and set the delegate's flags, open the home, move the panel by
// finger, button or notice, let time run, and then check state, position and top bar together.
// Table tests rebuild the home with TearDown() and SetUp() after each row.
class CoverPanelTest : public test::HomeTest {
 protected:
  double panelX() { return home->adView()->frame().x(); }
  // Needs both buttons, so a false result means that at least one is disabled.
  bool topBarEnabled() { return home->settingsBtn()->isEnabled() && home->btn_enterICInfor()->isEnabled(); }
  // A finger along the points, one point a step: the pan begins once it has
  // moved 10 points, so the panel follows what comes after that.
  void dragAlong(std::vector<platform::Point> path) {
    // Adds up horizontal travel only, turn by turn: 10 to 400 and back to 100 is 390 + 300 = 690
    // points, and so 690 move steps. A vertical leg would add no time.
    double length = 0;
    for (std::size_t i = 1; i < path.size(); ++i) length += std::abs(path[i].x - path[i - 1].x);
    TestDriver::dragPath(path, length * TestDriver::kMoveStep);
  }
  // Moves the panel by dx once the pan has begun, starting on the strip or on the open cover.
  void dragPanel(double dx) {
    // The open cover is gripped at x 200, which leaves room to move left. The shut panel can only
    // be gripped at x 10, on the strip that stays on screen.
    const double from = home->ADState() == 0 ? 200 : 10;
    const double direction = dx < 0 ? -1 : 1;
    // The 10 points needed to begin the pan are added to the path: for dx 31 the finger goes from
    // 10 to 51, for dx -31 from 200 to 159.
    dragAlong({{from, 300}, {from + direction * (10 + std::abs(dx)), 300}});
  }
  // Calls the button's handler directly and then runs 0.4 s, longer than the slide takes, so the
  // panel is at rest when a test goes on.
  void openByButton() {
    home->doClickDisplyAD();
    runFor(0.4);
  }
  static void storeAdvert(const platform::Value& record) {
    platform::UserDefaults::standardUserDefaults().setObject(kAdInfo, record);
  }
};

TEST_F(CoverPanelTest, TheLiftOpensOrShutsThePanelByMoreThanThirtyPoints) {
  struct Case {
    bool startOpen;
    double dx;
    bool endOpen;
  };
  // The limit is strict and the same both ways. From shut, 31 points bring the panel to -289 and
  // it opens, while 30 points let it fall back. From open, -31 shuts it and -30 does not.
  const Case cases[] = {{false, 31, true}, {false, 30, false}, {true, -31, false}, {true, -30, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.startOpen) + " " + std::to_string(c.dx));
    open();
    if (c.startOpen) openByButton();
    dragPanel(c.dx);
    // One second is ample for both the slide and the hold, so only the resting place is checked
    // here; the timing has its own test.
    runFor(1);
    EXPECT_EQ(home->ADState(), c.endOpen ? 0 : 1);
    EXPECT_EQ(panelX(), c.endOpen ? 0 : -320);
    // The top bar works exactly when the panel is shut.
    EXPECT_EQ(topBarEnabled(), !c.endOpen);
    TearDown();
    SetUp();
  }
}

TEST_F(CoverPanelTest, TheSlideAfterTheLiftTakesItsShareOfThreeTenthsOrTwoTenthsAWidthThenHolds) {
  struct Case {
    bool startOpen;
    double dx;
    double seconds;  // the slide and the 0.1 s hold
  };
  // The time follows the distance left. After 120 points, 200 of 320 remain: 0.2 × 200 / 320 =
  // 0.125 s. After -100 from open, 220 remain: 0.2 × 220 / 320 = 0.1375 s. The 310-point drag is
  // expected to take the full 0.3 s.
  const Case cases[] = {{false, 120, 0.125 + 0.1}, {false, 310, 0.3 + 0.1}, {true, -100, 0.1375 + 0.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    open();
    if (c.startOpen) openByButton();
    dragPanel(c.dx);
    // Looks 3 ms before the expected end and, after 6 ms more, 3 ms past it. State and top bar
    // must still be the old ones at the first look and changed at the second, so they switch after
    // the hold and not at the lift.
    runFor(c.seconds - 0.003);
    EXPECT_EQ(home->ADState(), c.startOpen ? 0 : 1);
    EXPECT_EQ(topBarEnabled(), !c.startOpen);
    runFor(0.006);
    EXPECT_EQ(home->ADState(), c.startOpen ? 1 : 0);
    EXPECT_EQ(topBarEnabled(), c.startOpen);
    TearDown();
    SetUp();
  }
  EXPECT_EQ(std::count(events().begin(), events().end(), kCoverOpenEvent), 0);
}

TEST_F(CoverPanelTest, ThePanelStopsAtItsEdgesHoweverFarTheFingerGoes) {
  open();
  // Right past the open position and back 300 points: held at 0, the panel
  // ends at -300 and shuts; followed freely it would lie at -230 and open.
  dragAlong({{10, 300}, {400, 300}, {100, 300}});
  runFor(1);
  // At -300 the panel lies only 20 points from its shut place, short of the 30 it must exceed to
  // open.
  EXPECT_EQ(home->ADState(), 1);
  EXPECT_EQ(panelX(), -320);
}

TEST_F(CoverPanelTest, ButtonsAndThePushCardsNoticeSlideThePanelInAThirdOfASecond) {
  open();
  ASSERT_TRUE(home->btn_adBtn());
  tap(home->btn_adBtn());
  EXPECT_EQ(home->ADState(), 0);
  EXPECT_EQ(panelX(), 0);
  EXPECT_FALSE(topBarEnabled());
  tap(home->btn_hiddenADView());
  EXPECT_EQ(home->ADState(), 1);
  EXPECT_EQ(panelX(), -320);
  EXPECT_TRUE(topBarEnabled());

  openByButton();
  platform::NotificationCenter::defaultCenter().post(kHiddenADView);
  // The frame already holds its end position right after the post, while the top bar is given back
  // only once the slide has run, hence the wait before the next check.
  EXPECT_EQ(panelX(), -320);
  runFor(0.35);
  EXPECT_TRUE(topBarEnabled());
  // Already shut, the notice still counts and slides.
  platform::NotificationCenter::defaultCenter().post(kHiddenADView);
  // Two openings: the tap on the button and openByButton(). Three closings: the tap on the close
  // button and the two notices, the second of which finds the panel already shut.
  const auto ids = events();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kCoverOpenEvent), 2);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), kCoverCloseEvent), 3);
}

TEST_F(CoverPanelTest, TheShortScreenHasNoOpenButtonAndItsPanelOpensByDragging) {
  open(480);
  EXPECT_FALSE(home->btn_adBtn());
  // With the left edge at -320 and a width of 340, 20 points stay on screen. That strip is what
  // the finger grips when there is no button.
  EXPECT_EQ(home->adView()->frame(), (platform::Rect{-320, 50, 340, 364}));
  dragPanel(100);
  runFor(1);
  EXPECT_EQ(home->ADState(), 0);
  EXPECT_FALSE(home->searchBtn()->isEnabled());
}

TEST_F(CoverPanelTest, TheCoverIsTheAcceptedAdvertElseTheLaunchPictureElseADrawnOne) {
  const std::string address = "http://127.0.0.1:9/cover.jpg";
  // The size marks the advert: a picture decoded from stored bytes is recognised below by its 32
  // by 48 points, the built-in ones by their names.
  const auto advert = platform::Image::imageWithColor(platform::Color::rgb255(200, 10, 10), {32, 48});
  const std::string jpeg = advert->jpegData(1.0);
  struct Case {
    bool stored, accepted;
    std::string index;
    long drawn;
    std::string shown;  // "advert" or the picture's name
    std::string indexAfter;
  };
  // The advert needs both the stored file and the accepted flag; with either missing, the index
  // decides. "0" means the first launch picture and "1" the second, whatever number is drawn. With
  // an empty index the draw decides and is kept: 3 is odd and gives "1", 4 is even and gives "0".
  const Case cases[] = {
      {true, true, "0", 0, "advert", "0"},
      {true, false, "1", 0, kDefaultBootImage2, "1"},
      {false, true, "0", 1, kDefaultBootImage1, "0"},
      {false, false, "", 3, kDefaultBootImage2, "1"},
      {false, false, "", 4, kDefaultBootImage1, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown + " " + c.index);
    if (c.stored) {
      platform::UserDefaults::standardUserDefaults().setString(kAdPicUrl, address);
      Vorn5CacheClient::sharedClient().saveAdCache(platform::Bytes(jpeg.begin(), jpeg.end()), address);
    }
    // Flag and index are set before open(), so the home screen finds them whenever it chooses a
    // cover.
    delegate().setADDownSucFlag(c.accepted);
    delegate().setADImgIndex(c.index);
    open();
    // The source belongs to this home, so it is set after each open(). It refers to the current
    // row and must not be used beyond this pass.
    home->setCoverRandomSource([&c] { return c.drawn; });
    // A drag event chooses the cover again; without a launch picture it draws
    // one. (The drag opens the panel: the shut panel holds no cover.)
    dragPanel(40);
    settle();
    const auto shown = home->launchAdImgView()->image();
    ASSERT_TRUE(shown);
    if (c.shown == "advert") {
      EXPECT_EQ(shown->size(), advert->size());
    } else {
      EXPECT_EQ(shown->name(), platform::Image::imageNamed(c.shown)->name());
    }
    // Only a draw changes the index; a row that starts with one must end with the same one.
    EXPECT_EQ(delegate().getADImgIndex(), c.indexAfter);
    TearDown();
    SetUp();
  }
}

// The cover is as large as the screen, and the shut panel shows nothing of
// it: however the panel comes to lie shut, the picture goes, and the next
// move chooses it again.
TEST_F(CoverPanelTest, ThePanelLyingShutHoldsNoCover) {
  const std::string address = "http://127.0.0.1:9/cover.jpg";
  const std::string jpeg = platform::Image::imageWithColor(platform::Color::rgb255(200, 10, 10), {32, 48})->jpegData(1.0);
  // The cover shown before the panel shuts.
  std::weak_ptr<const platform::Image> cover;
  // A failed ASSERT leaves only this lambda, not the test, so the checks after the shutting still
  // run.
  auto openCover = [&] {
    openByButton();
    settle();
    cover = home->launchAdImgView()->image();
    ASSERT_FALSE(cover.expired());
  };
  // Drives the finger by hand so that the cover can be seen while the finger is still down; the
  // lift or cancel passed as end comes last and is what clears it. A move of 15 points stays below
  // the 30 that would open the panel.
  auto dragOnTheStrip = [&](double dx, double dy, void (TestDriver::HeldFinger::*end)()) {
    TestDriver::HeldFinger finger({10, 300});
    finger.moveBy(dx, dy);
    settle();
    cover = home->launchAdImgView()->image();
    EXPECT_FALSE(cover.expired()) << "chosen while the finger is on the strip";
    (finger.*end)();
  };
  struct Case {
    std::string name;
    std::function<void()> shut;
  };
  // The actions look up the home when they run, not when the table is built, so they work on the
  // home that each pass opens.
  const Case cases[] = {
      {"the close button", [&] { openCover(); tap(home->btn_hiddenADView()); }},
      {"the notice", [&] { openCover(); platform::NotificationCenter::defaultCenter().post(kHiddenADView); }},
      {"a lift that shuts it", [&] { openCover(); dragPanel(-100); }},
      // A finger on the shut panel's strip, lifted short of opening it or
      // taken away (across the strip: the panel stays where it lies).
      {"a lift short of opening", [&] { dragOnTheStrip(15, 0, &TestDriver::HeldFinger::lift); }},
      {"a drag taken away", [&] { dragOnTheStrip(0, 40, &TestDriver::HeldFinger::cancel); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The advert is stored anew in each pass, before open(), so each home has a cover to load and
    // to let go.
    platform::UserDefaults::standardUserDefaults().setString(kAdPicUrl, address);
    Vorn5CacheClient::sharedClient().saveAdCache(platform::Bytes(jpeg.begin(), jpeg.end()), address);
    delegate().setADDownSucFlag(true);
    open();
    c.shut();
    settle();
    EXPECT_EQ(panelX(), -320);
    EXPECT_FALSE(home->launchAdImgView()->image());
    // An empty view alone would not prove that the memory is free; the expired pointer shows that
    // the picture object itself is gone.
    EXPECT_TRUE(cover.expired()) << "nothing else holds the cover";
    // Shutting drops only the decoded picture. Opening again must bring the advert back from the
    // stored file, recognised by its size.
    openByButton();
    settle();
    ASSERT_TRUE(home->launchAdImgView()->image());
    EXPECT_EQ(home->launchAdImgView()->image()->size(), (platform::Size{32, 48}));
    TearDown();
    SetUp();
  }
}

TEST_F(CoverPanelTest, StoredAdvertPicturesThatHaveGoneOrDoNotDecodeLeaveTheDefaultPictures) {
  const std::string cover = "http://127.0.0.1:9/cover.jpg";
  const std::string button = "http://127.0.0.1:9/button.png";
  const std::string coverJpeg = platform::Image::imageWithColor(platform::Color::rgb255(200, 10, 10), {32, 48})->jpegData(1.0);
  // Twice the button's size each way: shown at half scale.
  const std::string buttonPng = platform::Image::imageWithColor(platform::Color::rgb255(10, 10, 200), {100, 92})->pngData();
  struct Case {
    std::string name;
    std::optional<std::string> coverBytes, buttonBytes;  // none: the file has gone
    bool advertShown;
  };
  // A missing file and a file that does not decode must end the same way, with the built-in
  // pictures for both cover and button.
  const Case cases[] = {
      {"pictures", coverJpeg, buttonPng, true},
      {"not pictures", "<html>gone</html>", "\x89PNG broken", false},
      {"files gone", std::nullopt, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setString(kAdPicUrl, cover);
    defaults.setString(kAdBtnPicUrl, button);
    if (c.coverBytes) Vorn5CacheClient::sharedClient().saveAdCache(platform::Bytes(c.coverBytes->begin(), c.coverBytes->end()), cover);
    if (c.buttonBytes) Vorn5CacheClient::sharedClient().saveAdCache(platform::Bytes(c.buttonBytes->begin(), c.buttonBytes->end()), button);
    // Both flags say accepted in every row, so only the stored bytes decide the outcome.
    delegate().setADDownSucFlag(true);
    delegate().setADBtnDownSucFlag(true);
    delegate().setADImgIndex("1");
    open();
    // The shut panel as built has no cover yet: the stored advert is read
    // only once the panel moves.
    settle();
    EXPECT_FALSE(home->launchAdImgView()->image());
    // Chosen by the open button, then again.
    for (int choice = 0; choice < 2; ++choice) {
      SCOPED_TRACE(choice);
      // The second pass asks again with the panel already open; a failed read must not lead to a
      // different or empty picture the next time.
      openByButton();
      settle();
      const auto shown = home->launchAdImgView()->image();
      ASSERT_TRUE(shown);
      if (c.advertShown) {
        EXPECT_EQ(shown->size(), (platform::Size{32, 48}));
      } else {
        EXPECT_EQ(shown->name(), platform::Image::imageNamed(kDefaultBootImage2)->name());
      }
      const auto onButton = home->btn_adBtn()->imageForState(platform::ControlState::Normal);
      ASSERT_TRUE(onButton);
      if (c.advertShown) {
        EXPECT_EQ(onButton->size(), (platform::Size{50, 46}));
      } else {
        EXPECT_EQ(onButton->name(), platform::Image::imageNamed("Begin_Btn_Right.png")->name());
      }
    }
    // Falling back uses the index that was set, "1" for the second launch picture, and draws no
    // new one.
    EXPECT_EQ(delegate().getADImgIndex(), "1");
    TearDown();
    SetUp();
  }
}

TEST_F(CoverPanelTest, APictureChosenWhileTheAdvertIsStillDecodedIsNotReplacedByTheAdvert) {
  const std::string cover = "http://127.0.0.1:9/cover.jpg";
  const std::string button = "http://127.0.0.1:9/button.png";
  const std::string jpeg = platform::Image::imageWithColor(platform::Color::rgb255(200, 10, 10), {32, 48})->jpegData(1.0);
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.setString(kAdPicUrl, cover);
  defaults.setString(kAdBtnPicUrl, button);
  Vorn5CacheClient::sharedClient().saveAdCache(platform::Bytes(jpeg.begin(), jpeg.end()), cover);
  Vorn5CacheClient::sharedClient().saveAdCache(platform::Bytes(jpeg.begin(), jpeg.end()), button);
  // The home opens with nothing accepted, so the first request for the advert is the one the test
  // makes below.
  delegate().setADDownSucFlag(false);
  delegate().setADBtnDownSucFlag(false);
  delegate().setADImgIndex("0");
  open();
  // The advert is accepted and asked for; before its picture comes back the
  // acceptance is withdrawn and the defaults are chosen again.
  delegate().setADDownSucFlag(true);
  delegate().setADBtnDownSucFlag(true);
  // No settle() between these calls and the second pair: the advert's pictures must still be on
  // their way when the defaults are chosen, or the test would not cover the late arrival.
  home->replaceADImg();
  home->refrshAdBtnImg();
  delegate().setADDownSucFlag(false);
  delegate().setADBtnDownSucFlag(false);
  home->replaceADImg();
  home->refrshAdBtnImg();
  // Now the late pictures come in. They answer an outdated choice and must be dropped, for the
  // cover as well as for the button.
  settle();
  EXPECT_EQ(home->launchAdImgView()->image()->name(), platform::Image::imageNamed(kDefaultBootImage1)->name());
  EXPECT_EQ(home->btn_adBtn()->imageForState(platform::ControlState::Normal)->name(),
            platform::Image::imageNamed("Begin_Btn_Right.png")->name());
}

TEST_F(CoverPanelTest, ATapOnTheCoverOpensTheAdvertsTargetAndShutsThePanel) {
  struct Case {
    platform::Value record;
    std::string screen;
    bool shuts;
  };
  // The type selects the screen: 1 an article, 2 a thread, 4 a web page. Type 0 leads nowhere and
  // leaves the panel open, while the unknown type 8 leads nowhere but still shuts it.
  const Case cases[] = {
      {{{"type", "1"}, {"id", "1001"}}, "NewsContentViewController", true},
      {{{"type", "2"}, {"id", "007"}}, "PostContentViewController", true},
      {{{"type", "4"}, {"id", "9"}, {"linkUrl", "http://127.0.0.1:9/e"}, {"title", "春季试驾"}}, "WebViewController", true},
      {{{"type", "0"}, {"id", "9"}}, "RootViewController", false},
      {{{"type", "8"}, {"id", "9"}}, "RootViewController", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::plainTextOf(c.record, "type"));
    storeAdvert(c.record);
    delegate().setADDownSucFlag(true);
    open();
    openByButton();
    tap(home->launchAdImgView());
    EXPECT_EQ(top()->className(), c.screen);
    // The top bar comes back after any tap on the cover, even for type 0, where the panel stays
    // open.
    EXPECT_TRUE(topBarEnabled());
    EXPECT_EQ(home->ADState(), c.shuts ? 1 : 0);
    EXPECT_EQ(panelX(), c.shuts ? -320 : 0);
    const auto ids = events();
    // The tap is counted only when it leads to a screen; types 0 and 8 stay on the root and record
    // nothing.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), kCoverTapEvent), c.screen == "RootViewController" ? 0 : 1);
    // The casts pick the checks that fit the screen on top, so each row runs at most one of the
    // three blocks.
    if (auto article = std::dynamic_pointer_cast<NewsContentViewController>(top())) {
      EXPECT_EQ(article->newsType(), "0");
      EXPECT_EQ(article->entryType(), 1);
    }
    if (auto thread = std::dynamic_pointer_cast<PostContentViewController>(top())) {
      // The id is passed on as a number would be written: "007" in the record arrives as "7".
      EXPECT_EQ(thread->post_Id(), "7");
      EXPECT_EQ(thread->current_page(), 1);
    }
    if (auto page = std::dynamic_pointer_cast<WebViewController>(top())) {
      // The page takes the fixed advert title, not the title stored in the record.
      EXPECT_EQ(page->titleName(), kAdvertEventTitle);
      EXPECT_EQ(platform::plainTextOf(page->eventShareInfo(), kEventBigImgKey), "");
    }
    TearDown();
    SetUp();
  }
}

TEST_F(CoverPanelTest, WithoutAnAcceptedAdvertATapOnlyGivesTheTopBarBack) {
  // The record would lead to an article, so the missing acceptance alone keeps the tap from
  // opening it. The panel also stays open.
  storeAdvert({{"type", "1"}, {"id", "1001"}});
  delegate().setADDownSucFlag(false);
  open();
  openByButton();
  tap(home->launchAdImgView());
  EXPECT_EQ(top(), home);
  EXPECT_TRUE(topBarEnabled());
  EXPECT_EQ(home->ADState(), 0);
}

TEST_F(CoverPanelTest, APictureSetCoverOpensTheBrowserOnTheHomeContainerAndShutsThePanel) {
  storeAdvert({{"type", "3"}, {"id", "tour"}});
  delegate().setADDownSucFlag(true);
  open();
  openByButton();
  tap(home->launchAdImgView());
  // The browser appears some time after the tap, so the test waits for it before looking at the
  // panel.
  ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<PyxoPhotoBrowser>(top()) != nullptr; }));
  // Gives the panel time to finish its slide behind the browser.
  runFor(0.8);
  EXPECT_EQ(home->ADState(), 1);
  EXPECT_EQ(panelX(), -320);
  ASSERT_TRUE(home->photos());
  EXPECT_FALSE(home->photos()->photos().empty());
}

TEST_F(CoverPanelTest, SharingTheCoverSendsThePictureOrItsTargetAndWeiboFirstAsksForAuthorisation) {
  // Both services are shared objects that live on across the rows, so messages are counted against
  // a number taken just before each tap.
  auto& weibo = services::WeiboConnect::shared();
  auto& wechat = services::WeChatShare::shared();
  weibo.registerApp(kWeiboAppKey);
  wechat.registerApp(kWeChatAppId);
  wechat.setInstalled(true);
  struct Case {
    platform::Value record;
    int icon;
    bool authorised;
    std::string text;  // Weibo's text, or WeChat's description ("" for a picture message)
  };
  // For WeChat the type picks the wording: 2 for a thread, 3 for pictures, 7 for general content.
  // An empty link leaves no page to point to, so the picture is sent without a description. For
  // Weibo, type 0 has its own fixed text, and an unauthorised user sends nothing yet.
  const Case cases[] = {
      {{{"type", "2"}, {"title", "新车"}, {"linkUrl", "http://x/t"}}, kShareIconWeChat, false,
       "点击查看帖子详情[分享自沃恩汽车iPhone客户端]"},
      {{{"type", "3"}, {"title", "新车"}, {"linkUrl", "http://x/p"}}, kShareIconMoments, false,
       "点击查看图片详情[分享自沃恩汽车iPhone客户端]"},
      {{{"type", "7"}, {"linkUrl", "http://x/o"}}, kShareIconWeChat, false,
       "点击查看内容详情[分享自沃恩汽车iPhone客户端]"},
      {{{"type", "1"}, {"title", "新车"}, {"linkUrl", ""}}, kShareIconWeChat, false, ""},
      {{{"type", "1"}, {"title", "新车"}, {"linkUrl", "http://x/a"}}, kShareIconSinaWeibo, false, ""},
      {{{"type", "1"}, {"linkUrl", "http://x/a"}}, kShareIconSinaWeibo, true, " http://x/a //分享自@沃恩汽车"},
      {{{"type", "0"}, {"linkUrl", "http://x/a"}}, kShareIconSinaWeibo, true, kCoverWeiboText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    storeAdvert(c.record);
    // Stored before open() and only for the rows that count as authorised; without it, the tap on
    // Weibo has to start the authorisation.
    if (c.authorised) platform::UserDefaults::standardUserDefaults().setObject(kSinaWeiboAuthData, platform::Value{{"UserIDKey", "1"}});
    open();
    openByButton();
    tap(home->btn_share());
    auto sheet = std::dynamic_pointer_cast<ShareActionView>(TestDriver::findByClass("ShareActionView"));
    ASSERT_TRUE(sheet);
    const auto weiboBefore = weibo.sentMessages().size();
    const auto wechatBefore = wechat.sent().size();
    // Indexed by the icon constants, so the order must follow their values: Weibo, WeChat,
    // Moments.
    const char* titles[] = {kShareSinaWeiboTitle, kShareWeChatTitle, kShareMomentsTitle};
    tap(TestDriver::findByText(titles[c.icon]));
    if (c.icon == kShareIconSinaWeibo) {
      // Either the authorisation is pending and nothing has gone out, or it exists and exactly one
      // message was sent.
      EXPECT_EQ(weibo.isAuthorizationPending(), !c.authorised);
      ASSERT_EQ(weibo.sentMessages().size(), weiboBefore + (c.authorised ? 1 : 0));
      if (c.authorised) {
        const auto message = weibo.sentMessages().back();
        EXPECT_NE(message.text.find(c.text), std::string::npos) << message.text;
        // The authorised rows have no title; the gap must stay empty and not be printed as a null
        // value.
        EXPECT_EQ(message.text.find("(null)"), std::string::npos);
        EXPECT_TRUE(message.picture && !message.picture->empty());
      }
    } else {
      const auto sent = wechat.sent();
      ASSERT_EQ(sent.size(), wechatBefore + 1);
      const auto& message = sent.back().request.message;
      EXPECT_EQ(message.description, c.text);
      // A message carries either a page address with a description or a picture, not both; the
      // empty text marks the picture row.
      EXPECT_EQ(message.webPageUrl.empty(), c.text.empty());
      EXPECT_EQ(!message.picture.empty(), c.text.empty());
      EXPECT_EQ(sent.back().request.scene,
                c.icon == kShareIconMoments ? services::kWeChatSceneTimeline : services::kWeChatSceneSession);
    }
    TearDown();
    SetUp();
    // Registered and marked as installed again after the rebuild, so the next row finds both
    // services as the first one did.
    weibo.registerApp(kWeiboAppKey);
    wechat.registerApp(kWeChatAppId);
    wechat.setInstalled(true);
  }
}

}  // namespace
}  // namespace vorn
