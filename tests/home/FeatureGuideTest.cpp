// The new-version guide over the window: how it covers each screen, the status
// bar while it is up, and what its dismissal hands over, also when the about
// screen shows it again.
#include <gtest/gtest.h>

#include "account/AboutUsViewController.h"
#include "account/SettingsViewController.h"
#include "core/ThemeChangeBaseView.h"
#include "home/HomeFixture.h"
#include "home/NewFeaturesView.h"
#include "home/PushView.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

namespace vorn {
namespace {

using platform::TestDriver;

// The fixture puts the guide straight onto the window that open() creates, so open() must come
// before showGuide(). The tests then compare three views of the same state: the window's subviews,
// the application's status bar, and the flags on the application delegate.
class FeatureGuideTest : public test::HomeTest {
 protected:
  void TearDown() override {
    // The device object is shared between tests, so the version one test sets would carry over
    // into the next. It is put back before the base class takes the screen down.
    platform::Device::currentDevice().setSystemVersion("8.4");
    HomeTest::TearDown();
  }
  std::shared_ptr<NewFeaturesView> showGuide() {
    auto guide = NewFeaturesView::initWithFrame(platform::Screen::mainScreen().bounds());
    window->addSubview(guide);
    return guide;
  }
  // Home may already have asked for its pictures by the time the guide is up, so tests take this
  // count first and check the difference.
  std::size_t focusRequests() { return portal().requestsTo(kFocusPicturesPath).size(); }
  bool statusBarHidden() { return platform::Application::sharedApplication().isStatusBarHidden(); }
};

TEST_F(FeatureGuideTest, TheTallPictureHangsFromTheBottomOfAViewSizedForEachScreen) {
  struct Case {
    double height;
    std::string os;
    bool delegateKeepsStatusBar;
  };
  // The delegate's own flag differs by system version: under 7.1 and 8.4 it follows the hidden
  // bar, while under 6.1 it stays false although the application's bar is hidden.
  const Case cases[] = {{480, "8.4", true}, {568, "7.1", true}, {568, "6.1", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.os + " " + std::to_string(c.height));
    platform::Device::currentDevice().setSystemVersion(c.os);
    open(c.height);
    auto guide = showGuide();
    const auto& picture = guide->img_background();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->frame(), (platform::Rect{0, 0, 320, c.height}));
    // With Bottom the picture keeps its size and its lower edge meets the view's, so on a
    // 480-point screen any excess height is lost at the top.
    EXPECT_EQ(picture->contentMode(), platform::ContentMode::Bottom);
    EXPECT_EQ(picture->image()->name(), platform::Image::imageNamed(kNewFeaturesTallImage)->name());
    EXPECT_TRUE(statusBarHidden());
    EXPECT_EQ(delegate().statusBarIsHidden(), c.delegateKeepsStatusBar);
    // Each case needs a new window at its own height, so the fixture is taken down and set up
    // again inside the loop. The framework's own TearDown after the loop then matches the last
    // SetUp.
    TearDown();
    SetUp();
  }
}

TEST_F(FeatureGuideTest, ATouchFadesTheGuideForASecondThenTheHomeScreenTakesOver) {
  open();
  // The flag is raised by hand because the test places the guide itself. Otherwise the check that
  // dismissal clears it would prove nothing.
  delegate().setFeaturesShown(true);
  auto guide = showGuide();
  const auto before = focusRequests();

  // A tap lasts 0.05 s; the fade starts as the finger lands.
  TestDriver::tap(guide);
  EXPECT_EQ(guide->alpha(), 0);
  runFor(0.85);
  // A second touch while it fades starts nothing new.
  TestDriver::tap(guide);
  // Since the first finger landed, 0.05 + 0.85 + 0.05 + 0.04 = 0.99 s have passed, so the guide
  // must still be attached. The next 0.02 s carries the clock past the full second.
  runFor(0.04);
  EXPECT_EQ(guide->superview(), window);
  EXPECT_TRUE(delegate().featuresShown());
  EXPECT_TRUE(statusBarHidden());

  runFor(0.02);
  settle();
  EXPECT_FALSE(guide->superview());
  EXPECT_FALSE(delegate().featuresShown());
  EXPECT_TRUE(delegate().canPopPush());
  EXPECT_FALSE(statusBarHidden());
  EXPECT_FALSE(delegate().statusBarIsHidden());
  // Exactly one more request shows that the two touches led to a single handover.
  EXPECT_EQ(focusRequests(), before + 1);
}

TEST_F(FeatureGuideTest, TheAboutScreenShowsTheGuideAgainAndItsDismissalOpensAPendingPush) {
  open();
  tap(home->settingsBtn());
  auto settings = std::dynamic_pointer_cast<SettingsViewController>(
      delegate().modalContainers().settingsNavController()->childViewControllers().back());
  ASSERT_TRUE(settings);
  // The about row lies below the fold.
  settings->mainScrollViw()->setContentOffset({0, 300});
  tap(settings->aboutBtn());
  auto about = std::dynamic_pointer_cast<AboutUsViewController>(
      delegate().modalContainers().settingsNavController()->childViewControllers().back());
  ASSERT_TRUE(about);
  EXPECT_EQ(about->lab_versoion()->text(), "Version " + AppDelegate::getCurrentVersion());

  tap(about->featuresRow());
  auto guide = std::dynamic_pointer_cast<NewFeaturesView>(window->subviews().back());
  ASSERT_TRUE(guide);
  EXPECT_TRUE(statusBarHidden());
  EXPECT_EQ(TestDriver::viewAt({160, 300}), guide);

  // The pending push is set while the guide is up and before the tap, because the dismissal is
  // what reads it.
  delegate().setShouldPopPush(true);
  delegate().setPushType(2);
  delegate().setPushNewsId("77");
  const auto before = focusRequests();
  TestDriver::tap(guide);
  runFor(1.1);
  settle();
  EXPECT_FALSE(guide->superview());
  EXPECT_FALSE(statusBarHidden());
  EXPECT_EQ(focusRequests(), before + 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<PushView>(window->subviews().back()));
  // The push view opens over the window, so the settings stack underneath still ends at the about
  // screen.
  EXPECT_EQ(delegate().modalContainers().settingsNavController()->childViewControllers().back(), about);
}

}  // namespace
}  // namespace vorn
