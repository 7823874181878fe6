// The send queue's result banner over a screen: its parts, the slide in, the
// timed dismissal, the close and go taps as a finger makes them, a banner that
// takes no touches, and the colours it keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "forum/compose/PostQueueTipView.h"
#include "home/HomeFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::Color;
using platform::TestDriver;
using platform::Value;

// One list takes all three calls, so their order can be checked as well as their number. The tap
// entry carries the postid, which shows that the data given at the start came back.
class Listener : public PostQueueTipViewDelegate {
 public:
  void postQueueTipViewWillShow(PostQueueTipView&) override { heard.push_back("will-show"); }
  void postQueueTipViewDidDismissed(PostQueueTipView&) override { heard.push_back("did-dismiss"); }
  void didClickedViewData(PostQueueTipView&, const Value& data) override {
    heard.push_back("tap " + platform::plainTextOf(data, "postid"));
  }
  std::vector<std::string> heard;
};

class PostQueueTipViewTest : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    open();
    listener = std::make_shared<Listener>();
  }
  // A banner under home's top bar, shown as the forum screens show it.
  std::shared_ptr<PostQueueTipView> show(int times, bool accessAble) {
    // The banner joins the view before it is told to show, and no time is run here: a test gets it
    // at the very start of its slide.
    auto banner = PostQueueTipView::initWithFrame({0, 51, 320, 30});
    home->view()->addSubview(banner);
    banner->showWithmessage("帖子发布成功! 点击查看", times, listener, accessAble, Value{{"postid", "3001"}});
    return banner;
  }
  // A dismissed banner has left its superview but lives on through the test's own pointer, so it
  // can still be asked.
  static bool onScreen(const PostQueueTipView& banner) { return banner.superview() != nullptr; }

  std::shared_ptr<Listener> listener;
};

TEST_F(PostQueueTipViewTest, SlidesDownIntoPlaceAndLeavesWhenItsTimeHasRun) {
  auto banner = show(8, true);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"will-show"}));
  EXPECT_EQ(banner->frame(), platform::Rect(0, 51, 320, 30)) << "its place, slid into over 0.25 s";
  EXPECT_EQ(banner->closeButton()->frame(), platform::Rect(12.5, 5, 20.5, 20.5));
  // The go button begins at 35, just right of the close button's edge at 12.5 + 20.5 = 33, and its
  // 285 points reach the screen's edge at 320.
  EXPECT_EQ(banner->accessButton()->frame(), platform::Rect(35, 5, 285, 20.5));
  EXPECT_EQ(banner->accessView()->frame(), platform::Rect(299.5, 7.5, 8, 15));
  EXPECT_EQ(banner->tipLabel()->frame(), platform::Rect(0, 0, 320, 30));
  // The 8 seconds count from the end of the slide, so the banner is due to leave at 8.25 s. It is
  // looked at on both sides of that, at 8.15 s and at 8.35 s.
  runFor(0.25 + 7.9);
  EXPECT_TRUE(onScreen(*banner));
  runFor(0.2);
  EXPECT_FALSE(onScreen(*banner));
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"will-show", "did-dismiss"}));
}

TEST_F(PostQueueTipViewTest, ZeroSecondsGoesAsSoonAsTheSlideHasEnded) {
  auto banner = show(0, true);
  // With no seconds to stay, the slide's own 0.25 s is the limit: still there at 0.2 s, gone at
  // 0.3 s.
  runFor(0.2);
  EXPECT_TRUE(onScreen(*banner));
  runFor(0.1);
  EXPECT_FALSE(onScreen(*banner));
}

TEST_F(PostQueueTipViewTest, CloseAndGoTapsDismissOnceAndOnlyGoHandsTheDataOver) {
  struct Case {
    const char* what;
    bool go;
    std::vector<std::string> heard;
  };
  // In the go row the dismissal is heard before the tap, so a listener gets the data when the
  // banner is already on its way out.
  for (const Case& c : {Case{"close", false, {"will-show", "did-dismiss"}},
                        Case{"go arrow", true, {"will-show", "did-dismiss", "tap 3001"}}}) {
    SCOPED_TRACE(c.what);
    listener->heard.clear();
    auto banner = show(8, true);
    runFor(0.3);
    // The go tap is aimed at the label, which covers the whole banner. The casts give both
    // branches of the conditional one pointer type.
    TestDriver::tap(c.go ? std::static_pointer_cast<platform::View>(banner->tipLabel())
                         : std::static_pointer_cast<platform::View>(banner->closeButton()));
    EXPECT_FALSE(onScreen(*banner)) << "removed at once";
    EXPECT_EQ(listener->heard, c.heard);
    // Nine seconds run past the eight the banner was given; a timer still alive would add a second
    // "did-dismiss".
    runFor(9);
    EXPECT_EQ(listener->heard, c.heard) << "the timed dismissal was dropped with it";
  }
}

TEST_F(PostQueueTipViewTest, WithoutAccessTouchesGoThroughToTheScreenBehind) {
  int behind = 0;
  // The button has the banner's exact frame and is added first, so the banner lies over it and a
  // tap can reach it only by passing through.
  auto button = platform::Button::create({0, 51, 320, 30});
  button->addAction([&](platform::Control&) { ++behind; }, platform::ControlEvent::TouchUpInside);
  home->view()->addSubview(button);
  auto banner = show(8, false);
  EXPECT_TRUE(banner->closeButton()->isHidden());
  EXPECT_TRUE(banner->accessView()->isHidden());
  // With no close button to leave room for, the go button starts at 0 and takes the full 320.
  EXPECT_EQ(banner->accessButton()->frame(), platform::Rect(0, 5, 320, 20.5));
  runFor(0.3);
  TestDriver::tap(banner->tipLabel());
  EXPECT_EQ(behind, 1);
  EXPECT_TRUE(onScreen(*banner));
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"will-show"}));
}

TEST_F(PostQueueTipViewTest, KeepsTheColoursOfTheThemeItWasMadeIn) {
  struct Case {
    const char* madeIn;
    Color background;
    Color text;
    double closeAlpha;
  };
  for (const Case& c : {Case{kThemeModeBlack, Color::rgb255(85, 141, 171), Color::rgb255(209, 216, 220), 0.5},
                        Case{kThemeModeNormal, Color::rgb255(108, 179, 217), Color::white(), 1.0}}) {
    SCOPED_TRACE(c.madeIn);
    // The mode is stored before the banner is made and switched to the other one right after, so a
    // banner that followed the theme would show the other row's colours.
    platform::UserDefaults::standardUserDefaults().setString(kThemeMode, c.madeIn);
    auto banner = show(8, true);
    AppDelegate::switchThemeMode(std::string(c.madeIn) == kThemeModeBlack ? kThemeModeNormal : kThemeModeBlack);
    runFor(0.3);
    EXPECT_EQ(banner->backgroundColor(), c.background);
    EXPECT_EQ(banner->tipLabel()->textColor(), c.text);
    EXPECT_EQ(banner->closeButton()->alpha(), c.closeAlpha);
    // Removed without a slide, so that this row's banner is not left on screen under the next one.
    banner->dismissWithAnimation(false);
  }
}

TEST_F(PostQueueTipViewTest, AnimatedDismissalSlidesUpBeforeItLeaves) {
  auto banner = show(8, true);
  runFor(0.3);
  banner->dismissWithAnimation(true);
  // One banner height up, 51 - 30 = 21. The frame reads its target at once, while the view stays
  // in place until the slide has run.
  EXPECT_EQ(banner->frame().y(), 21);
  EXPECT_TRUE(onScreen(*banner));
  runFor(0.3);
  EXPECT_FALSE(onScreen(*banner));
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"will-show", "did-dismiss"}));
}

}  // namespace
}  // namespace vorn
