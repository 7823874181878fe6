// The news advert on the article page: the badge's place and wobble, its run
// off after a tap with the page's buttons off meanwhile, the advert layer only
// over an article, the layer's close button and picture, the badge's own
// picture when the advert's fails, and a badge nobody tapped going with its page.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "news/HomeContainer.h"
#include "application/VornAppDelegate.h"
#include "core/ParentViewController.h"
#include "core/StartupKeys.h"
#include "net/Vorn5APIClient.h"
#include "news/AdInfo.h"
#include "news/NewsContentViewController.h"
#include "news/VornAdAlertView.h"
#include "news/VornAdCarView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/render/ScreenFrames.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"
#include "ui/WebViewController.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr double kPi = 3.14159265358979323846;

// Each test starts with an advert waiting and an empty picture cache. The order is pinSide() where
// the edge matters, then open(), then the badge: the edge is already chosen by the time open()
// returns. `page_` is the article opened last.
class ArticleAdvertTest : public HomeContainerTest {
 protected:
  // The base comes first because storeAdvert() builds its addresses from the portal's base URL.
  // Emptying the cache makes the pictures load anew instead of coming from an earlier test.
  void SetUp() override {
    HomeContainerTest::SetUp();
    platform::ImageDownloadCache::sharedManager().reset();
    storeAdvert("/pic/220x220/news-advert-badge.png");
  }
  // The random source belongs to the class, not to one badge, so a pinned side would carry over
  // into later tests. The page is let go before the base takes down what it was pushed on.
  void TearDown() override {
    VornAdCarView::setRandomSource(nullptr);
    page_.reset();
    HomeContainerTest::TearDown();
  }
  // An advert as the launch stores it, waiting to be shown.
  void storeAdvert(const std::string& badgePath) {
    // An empty `badgePath` has to leave imgUrl empty; joined to the base URL it would become an
    // address that can be asked for. The flag set at the end is what marks the advert as waiting,
    // and showing the layer clears it, so a test that wants a second showing calls this again.
    platform::Value advert = platform::Value::object();
    advert["status"] = "1";
    advert["imgUrl"] = badgePath.empty() ? "" : portal().baseUrl() + badgePath;
    advert["AdTitle"] = "沃恩冬季购车节";
    advert["AdImgUrl"] = portal().baseUrl() + "/pic/540x720/news-advert.jpg";
    advert["AdLinkUrl"] = portal().baseUrl() + "/event/winter-fair.html";
    advert["time"] = 1796832000;
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(kNewsAdvertKey, advert);
    defaults.setBool(kNewsAdvertHasNewKey, true);
  }
  bool waiting() { return platform::UserDefaults::standardUserDefaults().boolForKey(kNewsAdvertHasNewKey); }
  // Replaces the draw that picks the edge, whatever argument it is given: 12 puts the badge on the
  // left, 7 on the right.
  void pinSide(bool left) {
    VornAdCarView::setRandomSource([left](unsigned) { return left ? 12u : 7u; });
  }
  void open(const std::string& id = "1001") {
    page_ = std::make_shared<NewsContentViewController>();
    page_->setNewsId(id);
    page_->setNewsType("0");
    home_->pushChildViewController(page_);
    runFor(0.6);
    ASSERT_TRUE(runUntil([&] { return !page_->webView()->isLoading(); }));
    runFor(0.3);
  }
  // Looks through the whole list of events, so it tells that an event was sent at some time, not
  // when or how often.
  bool eventSent(const std::string& id) {
    for (const auto& e : platform::services::UsageAnalytics::shared().events())
      if (e.event == id) return true;
    return false;
  }
  // Null when no such view is found, which is how the tests check that the layer is absent.
  std::shared_ptr<VornAdAlertView> layer() {
    return std::dynamic_pointer_cast<VornAdAlertView>(TestDriver::findByClass("VornAdAlertView"));
  }
  // Taps the badge, lets it run off and the layer fade in.
  void tapBadgeAndWait() {
    TestDriver::tap(page_->advertBadge());
    // The layer appears only when the run has ended, so the two times add up; the last 0.1 is
    // margin.
    runFor(kAdCarRunSeconds + kAdAlertFadeSeconds + 0.1);
  }

  std::shared_ptr<NewsContentViewController> page_;
};

TEST_F(ArticleAdvertTest, BadgeRestsAtItsEdgeBelowTheBarAndWobbles) {
  struct Case {
    bool left;
    double x;
    double restDegrees;
  } cases[] = {{true, 0, -45}, {false, 210, -135}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.left ? "left" : "right");
    pinSide(c.left);
    open();
    auto badge = page_->advertBadge();
    ASSERT_TRUE(badge);
    const double h = page_->view()->bounds().height();
    // The badge is turned, so its frame would be the larger box around it; centre and bounds give
    // its true place and size. At the right edge 210 + 110 = 320, the width of the screen, and the
    // centre is at 265.
    EXPECT_EQ(badge->center().x, c.x + 55);
    EXPECT_EQ(badge->center().y, h - 155 + 55);
    EXPECT_EQ(badge->bounds().size.width, 110);
    EXPECT_EQ(badge->bounds().size.height, 110);
    // Views earlier in the list are drawn beneath later ones, so the badge lies under the bottom
    // bar. If it were not in the list at all, find would give the end and the comparison would
    // fail.
    const auto& views = page_->view()->subviews();
    const auto at = [&](const std::shared_ptr<platform::View>& v) { return std::find(views.begin(), views.end(), v); };
    EXPECT_LT(at(badge), at(page_->bottomView()));
    EXPECT_NEAR(badge->transform().rotationAngle() * 180 / kPi, c.restDegrees, 1e-6);

    auto shake = badge->layer().animationForKey(kAdCarShakeAnimationKey);
    ASSERT_TRUE(shake);
    ASSERT_EQ(shake->values.size(), 2u);
    // The values are absolute angles in radians, not offsets from the slant: the left badge swings
    // between -43 and -47 degrees, the right one between -133 and -137.
    EXPECT_NEAR(std::get<double>(shake->values[0]) * 180 / kPi, c.restDegrees + 2, 1e-6);
    EXPECT_NEAR(std::get<double>(shake->values[1]) * 180 / kPi, c.restDegrees - 2, 1e-6);
    EXPECT_TRUE(shake->autoreverses);
    // With autoreverse one repeat is a swing there and back, which takes twice the duration.
    EXPECT_DOUBLE_EQ(shake->repeatCount * 2 * shake->duration, 4.0);
    // Four seconds of wobble, three of rest, then again.
    runFor(4.2);
    // The wobble may have begun a little before the test got here. If it began one second ago,
    // this check falls at 5.2 seconds, in the rest, and the next at 8.1, in the second wobble,
    // which starts at 7.
    EXPECT_FALSE(badge->layer().animationForKey(kAdCarShakeAnimationKey));
    runFor(2.9);
    EXPECT_TRUE(badge->layer().animationForKey(kAdCarShakeAnimationKey));
    // The badge was not tapped, so the advert still waits and the next case gets a badge from the
    // same stored record.
    home_->popChildViewController();
    runFor(0.6);
  }
}

TEST_F(ArticleAdvertTest, TappedBadgeRunsOffThenTheLayerShowsOnceOverTheArticle) {
  pinSide(true);
  open();
  auto badge = page_->advertBadge();
  ASSERT_TRUE(badge);
  const platform::Point start = badge->center();
  TestDriver::tap(badge);
  EXPECT_TRUE(eventSent(kEventAdCarTapped));
  // The tap ends the timed wobble, so no new one can start during the run.
  EXPECT_FALSE(badge->hasTimer());
  EXPECT_FALSE(page_->shareButton()->isEnabled());
  EXPECT_FALSE(page_->commentButton()->isEnabled());
  EXPECT_FALSE(page_->bottomView()->enable());
  auto run = badge->layer().animationForKey(kAdCarRunAnimationKey);
  ASSERT_TRUE(run);
  // A move of 350 takes the badge right off the screen: from a centre of 55 it ends at 405, past
  // the 375 at which its untilted square would just clear the edge.
  EXPECT_EQ(std::get<platform::Point>(run->toValue), (platform::Point{start.x + 350, start.y - 350}));
  EXPECT_DOUBLE_EQ(run->duration, kAdCarRunSeconds);
  EXPECT_FALSE(layer());

  runFor(kAdCarRunSeconds + 0.1);
  EXPECT_FALSE(badge->superview());
  EXPECT_TRUE(page_->shareButton()->isEnabled());
  EXPECT_TRUE(page_->commentButton()->isEnabled());
  auto shown = layer();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->adWindow()->windowLevel(), platform::WindowLevel::Alert);
  EXPECT_FALSE(shown->adWindow()->isHidden());
  // Full width and centred in height: (480 - 173) / 2 puts the top at 153.5.
  EXPECT_EQ(shown->pictureView()->frame(), (platform::Rect{0, (480 - 173) / 2.0, 320, 173}));
  // The advert counts as shown once the layer is up, before anyone closes or taps it.
  EXPECT_FALSE(waiting());
  runFor(kAdAlertFadeSeconds);
  TestDriver::tap(shown->closeButton());
  runFor(kAdAlertFadeSeconds + 0.05);

  // The next article has no badge: the advert has been shown.
  home_->popChildViewController();
  runFor(0.6);
  open("1003");
  EXPECT_FALSE(page_->advertBadge());
}

TEST_F(ArticleAdvertTest, RightBadgeRunsToTheUpperLeft) {
  pinSide(false);
  open();
  auto badge = page_->advertBadge();
  const platform::Point start = badge->center();
  TestDriver::tap(badge);
  auto run = badge->layer().animationForKey(kAdCarRunAnimationKey);
  ASSERT_TRUE(run);
  // The mirror of the left badge's run: the centre goes from 265 to -85, beyond the left edge.
  EXPECT_EQ(std::get<platform::Point>(run->toValue), (platform::Point{start.x - 350, start.y - 350}));
}

TEST_F(ArticleAdvertTest, NoLayerWhileAnotherScreenIsOnTopAndTheAdvertKeepsWaiting) {
  pinSide(true);
  open();
  TestDriver::tap(page_->advertBadge());
  // Pushed while the badge is still running, so the check at the end of the run finds another
  // screen over the article. The flag then stays set and the advert is not used up.
  home_->pushChildViewController(std::make_shared<WebViewController>());
  runFor(kAdCarRunSeconds + 0.1);
  EXPECT_FALSE(layer());
  EXPECT_TRUE(waiting());
}

TEST_F(ArticleAdvertTest, LayerClosesByItsButtonOrOpensTheEventPageByItsPicture) {
  pinSide(true);
  open();
  tapBadgeAndWait();
  auto shown = layer();
  ASSERT_TRUE(shown);
  // Held weakly to show that nothing keeps a closed layer alive: once `shown` is reset below, no
  // other owner may remain.
  std::weak_ptr<VornAdAlertView> gone = shown;
  TestDriver::tap(shown->closeButton());
  EXPECT_TRUE(eventSent(kEventAdAlertClosed));
  runFor(kAdAlertFadeSeconds + 0.05);
  EXPECT_TRUE(shown->adWindow()->isHidden());
  EXPECT_EQ(home_->childViewControllers().back(), page_);
  shown.reset();
  EXPECT_TRUE(gone.expired());

  // A second advert, this time opened by its picture.
  storeAdvert("/pic/220x220/news-advert-badge.png");
  home_->popChildViewController();
  runFor(0.6);
  open();
  tapBadgeAndWait();
  shown = layer();
  ASSERT_TRUE(shown);
  TestDriver::tap(shown->pictureView());
  EXPECT_TRUE(eventSent(kEventAdAlertTapped));
  // Time for the layer to fade out and for the event page to be pushed.
  runFor(kAdAlertFadeSeconds + 0.6);
  auto event = std::dynamic_pointer_cast<WebViewController>(home_->childViewControllers().back());
  ASSERT_TRUE(event);
  EXPECT_EQ(event->titleName(), kArticleEventPageTitle);
  EXPECT_EQ(event->URL(), portal().baseUrl() + "/event/winter-fair.html");
  EXPECT_EQ(event->entryTpye(), 1);
  EXPECT_EQ(platform::textOf(event->eventShareInfo(), "event_title"), "沃恩冬季购车节");
  // The advert has one picture, and it serves as both the large and the small one when the event
  // is shared.
  EXPECT_EQ(platform::textOf(event->eventShareInfo(), "event_bigimg"), portal().baseUrl() + "/pic/540x720/news-advert.jpg");
  EXPECT_EQ(platform::textOf(event->eventShareInfo(), "event_smallimg"), portal().baseUrl() + "/pic/540x720/news-advert.jpg");
}

TEST_F(ArticleAdvertTest, BadgeShowsTheCarWhenTheAdvertPictureFails) {
  // Bytes that arrive but are no picture.
  portal::RouteOverride broken;
  broken.body = "<html>not a picture</html>";
  broken.contentType = "image/png";
  portal().overrideRoute("/pic/broken-badge.png", broken);
  // The car stands in for each kind of failure: an address with nothing behind it, no address, and
  // an answer that does not decode in spite of its image/png type.
  struct Case {
    std::string badgePath;
    bool ownCar;
  } cases[] = {{"/pic/220x220/news-advert-badge.png", false},
               {"/missing/badge.png", true},
               {"", true},
               {"/pic/broken-badge.png", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.badgePath);
    platform::ImageDownloadCache::sharedManager().reset();
    storeAdvert(c.badgePath);
    open();
    auto badge = page_->advertBadge();
    ASSERT_TRUE(badge);
    ASSERT_TRUE(runUntil([&] { return badge->image() != nullptr; }));
    // Compares the pointers, not the pixels, so it relies on imageNamed giving the same object for
    // the same name.
    EXPECT_EQ(badge->image() == platform::Image::imageNamed(kAdCarFallbackImage), c.ownCar);
    // A square of 110 turned by 45 degrees is about 156 across, so a badge centred at 55 reaches
    // some 23 points past the left edge; the page has to cut that off.
    EXPECT_TRUE(page_->view()->clipsToBounds());
    home_->popChildViewController();
    runFor(0.6);
  }
}

TEST_F(ArticleAdvertTest, LayerShowsOnlyThePictureOfItsLatestAdvertAndStaysEmptyWhenItDoesNotDecode) {
  portal::RouteOverride broken;
  broken.body = "<html>not a picture</html>";
  broken.contentType = "image/jpeg";
  portal().overrideRoute("/pic/broken-advert.jpg", broken);
  const std::string wide = portal().baseUrl() + "/pic/540x720/news-advert.jpg";
  const std::string square = portal().baseUrl() + "/pic/220x220/news-advert-badge.png";
  // The two pictures differ in size, so the size tells which one is shown. They are given in both
  // orders, so the result cannot rest on which download happens to finish first. An empty address
  // after a picture has to leave the layer empty.
  struct Case {
    std::vector<std::string> pictures;  // given to the layer in turn, without waiting
    std::optional<platform::Size> shown;
  } cases[] = {
      {{wide}, platform::Size{540, 720}},
      {{portal().baseUrl() + "/pic/broken-advert.jpg"}, std::nullopt},
      {{wide, ""}, std::nullopt},
      {{wide, square}, platform::Size{220, 220}},
      {{square, wide}, platform::Size{540, 720}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pictures.front() + " then " + c.pictures.back());
    platform::ImageDownloadCache::sharedManager().reset();
    auto shown = VornAdAlertView::init();
    AdInfo info;
    for (const auto& picture : c.pictures) {
      info.AdImgUrl = picture;
      shown->setAdInfo(info);
    }
    // Lets the loop go quiet before looking, so that the answer for a replaced picture has had its
    // chance to arrive and wrongly take the place of the latest.
    ASSERT_TRUE(platform::RunLoop::main().settle());
    const auto image = shown->pictureView()->image();
    EXPECT_EQ(image != nullptr, c.shown.has_value());
    if (image && c.shown) {
      EXPECT_EQ(image->size(), *c.shown);
    }
    shown->removeFromSuperview();
  }
}

// The badge of the demo portal's advert is a small car on nothing; it wobbles
// about the slant it rests at, for four seconds in seven, and a window showing
// the page draws again only the badge's part of the screen meanwhile.
TEST_F(ArticleAdvertTest, BadgeWobblesAboutItsSlantAndTheWindowRedrawsOnlyItsPart) {
  pinSide(true);
  open();
  auto badge = page_->advertBadge();
  ASSERT_TRUE(badge);
  ASSERT_TRUE(runUntil([&] { return badge->image() != nullptr; }));
  // Lets the page finish its own work first; its redraws would otherwise count among the frames
  // measured below.
  platform::RunLoop::main().settle(30.0);
  const auto& car = *badge->image();
  EXPECT_NE(badge->image(), platform::Image::imageNamed(kAdCarFallbackImage));
  EXPECT_LT(car.pixelAt(2, 2).alpha, 0.01) << "the car stands on nothing";
  EXPECT_GT(car.pixelAt(car.pixelWidth() / 2, car.pixelHeight() / 2).alpha, 0.99);

  // Where the badge can be while it wobbles, on the screen.
  const platform::Rect rest = badge->superview()->convertRectToView(badge->frame(), nullptr);
  // Two degrees move a corner of the badge, about 78 points from its centre, by some 2.7 points,
  // so 12 on each side leaves room to spare.
  const platform::Rect reach = rest.insetBy(-12, -12);
  platform::render::ScreenFrames frames;
  // Draws once before the counting starts, so that the loop sees only what changes afterwards.
  frames.drawIfDue();
  // The smallest box around all the redrawn parts; if it lies within `reach`, so does each part.
  // It needs at least one part, so it is called only after a partial frame was drawn.
  const auto hull = [&] {
    platform::Rect all = frames.lastRegion().front();
    for (const auto& part : frames.lastRegion()) all = all.unionWith(part);
    return all;
  };
  const double step = platform::render::ScreenFrames::kDefaultFrameInterval;
  // Any eight seconds hold a rest of three and at least four of wobble.
  int partial = 0, whole = 0, drawnAtRest = 0, compared = 0;
  for (double t = 0; t < 8; t += step) {
    runFor(step);
    // The angle is read from the matrix on show at this moment, as atan2(b, a); the badge's own
    // transform stays at the resting slant while the animation runs.
    const double angle = std::atan2(badge->presentationTransform(now()).b, badge->presentationTransform(now()).a);
    EXPECT_NEAR(angle * 180 / kPi, -45, 2 + 1e-6);
    if (!frames.drawIfDue()) continue;
    // (Read through the view as drawing reads it: the mutable layer counts as a change.)
    const platform::View& shown = *badge;
    const bool wobbling = shown.layer().animationForKey(kAdCarShakeAnimationKey) != nullptr;
    if (!wobbling) ++drawnAtRest;
    if (frames.lastFrameWasWhole()) {
      ++whole;
      continue;
    }
    ++partial;
    EXPECT_TRUE(reach.contains(hull())) << hull().x() << "," << hull().y() << " " << hull().width() << "x"
                                        << hull().height();
    // Drawing and comparing the whole screen is costly, so only partial frames 1, 61, 121 and so
    // on are checked.
    if (partial % 60 == 1) {
      // The picture is the whole screen at that moment.
      ++compared;
      // Drawn afresh and compared with the picture built up from partial frames: a pixel that
      // changed outside the redrawn parts would be stale there and count as differing.
      const auto full = platform::render::renderScreen();
      long differing = 0;
      for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x) differing += full.pixel(x, y) != frames.picture().pixel(x, y);
      EXPECT_EQ(differing, 0);
    }
  }
  // Eight seconds are one period of seven and one more, so they hold four to five seconds of
  // wobble: about 120 to 150 frames at thirty a second.
  EXPECT_GT(partial, 100);      // about thirty a second while it wobbles: the moments of its swing
  EXPECT_LT(partial, 200);
  EXPECT_LE(whole, 3);          // the wobble's start and end are changes of the layer
  EXPECT_LE(drawnAtRest, 3);    // nothing while it rests
  // More than two comparisons means the third was reached, which takes at least 121 partial
  // frames.
  EXPECT_GT(compared, 2);
  home_->popChildViewController();
  runFor(0.6);
}

TEST_F(ArticleAdvertTest, BadgeNobodyTappedGoesWithItsPage) {
  open();
  std::weak_ptr<VornAdCarView> badge = page_->advertBadge();
  ASSERT_FALSE(badge.expired());
  home_->popChildViewController();
  runFor(0.6);
  page_.reset();
  // Waits past a whole wobble interval, so that a timer still due has fired and cannot be what
  // keeps the badge alive.
  runFor(kAdCarShakeInterval + 0.1);
  EXPECT_TRUE(badge.expired());
}

TEST(AdInfoTest, TakesItsSixFieldsAsTextAndNothingElse) {
  platform::Value record = platform::Value::object();
  record["status"] = "1";
  record["imgUrl"] = "http://a/b.png";
  record["AdTitle"] = "标题";
  // A number is taken as its decimal text, while the null below, like a field that is missing,
  // becomes empty text.
  record["time"] = 1796832000;
  record["AdLinkUrl"] = nullptr;
  record["unexpected"] = platform::Value::array({1, 2});
  const AdInfo info = AdInfo::fromDictionary(record);
  EXPECT_EQ(info.status, "1");
  EXPECT_EQ(info.imgUrl, "http://a/b.png");
  EXPECT_EQ(info.AdTitle, "标题");
  EXPECT_EQ(info.time, "1796832000");
  EXPECT_EQ(info.AdLinkUrl, "");
  EXPECT_EQ(info.AdImgUrl, "");
  // A record that is not a dictionary gives empty fields instead of failing.
  EXPECT_EQ(AdInfo::fromDictionary(platform::Value::array()).status, "");
}

}  // namespace
}  // namespace vorn::test
