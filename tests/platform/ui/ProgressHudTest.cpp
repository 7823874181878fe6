/*
 * Drives a ProgressHud inside a window and checks what is on screen, what its delegate hears and
 * which notices get recorded. Each test builds its hud with textNotice, which attaches and
 * configures it but leaves it unshown, so mode, minimum time or custom view can still be changed
 * before show. Time passes through runFor, which lets delays and fades be checked just before and
 * just after they fall due. The delegate counter is made anew for each test, while the look
 * provider is static and has to be cleared afterwards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/NoticeParts.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/SystemNotice.h"
#include "platform/ui/TextMetrics.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace platform {
namespace {

struct HiddenCounter : ProgressHudDelegate {
  int hidden = 0;
  void hudWasHidden(ProgressHud&) override { ++hidden; }
};

class ProgressHudTest : public testing::NoticeUiTest {
 protected:
  void SetUp() override {
    NoticeUiTest::SetUp();
    delegate = std::make_shared<HiddenCounter>();
  }
  void TearDown() override {
    // The provider is static and outlives the test. LookProviderIsReadAtEachLayout installs a
    // lambda that holds a reference to a local, so leaving it in place would let a later hud call
    // it after that local is gone.
    ProgressHud::setLookProvider({});
    NoticeUiTest::TearDown();
  }
  std::shared_ptr<ProgressHud> textNotice(const std::string& text) {
    auto hud = ProgressHud::initWithWindow(window);
    window->addSubview(hud);
    hud->setMode(ProgressHudMode::Text);
    hud->setLabelText(text);
    hud->setDelegate(delegate);
    return hud;
  }
  std::shared_ptr<HiddenCounter> delegate;
};

TEST_F(ProgressHudTest, TextNoticeShowsItsBoxCentredAndReportsItself) {
  auto hud = textNotice("当前无网络");
  hud->show(true);
  EXPECT_TRUE(hud->isShowing());
  EXPECT_DOUBLE_EQ(hud->alpha(), 1.0);
  EXPECT_EQ(hud->indicator(), nullptr);
  Rect box = hud->boxView()->frame();
  EXPECT_NEAR(box.midX(), 160, 1);
  EXPECT_NEAR(box.midY(), 284, 1);
  EXPECT_TRUE(box.contains(hud->label()->frame()));
  EXPECT_EQ(hud->label()->text(), "当前无网络");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].kind, "hud");
  EXPECT_EQ(notices[0].title, "当前无网络");
}

// A title wider than the box may be takes as many lines as it needs, each
// within the box, so the whole text is read (a one-line title keeps one line).
TEST_F(ProgressHudTest, ATitleTooLongForOneLineIsShownWholeOnMoreLines) {
  struct Case {
    const char* text;
    std::size_t lines;
  };
  const Case cases[] = {{"当前无网络", 1}, {"签到成功，沃恩币+5，现共有沃恩币120。", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto hud = textNotice(c.text);
    hud->show(false);
    // The frames read below are settled only once the pending layout has run.
    hud->layoutIfNeeded();
    const Rect label = hud->label()->frame();
    const Font font = hud->displayedLook().labelFont;
    // Wraps the text again at the label's real width and font, so the line count follows from the
    // size the hud chose. Joining the lines then shows that no character was lost at a break; this
    // works because the texts contain no spaces that wrapping could drop.
    const auto shown = TextMetrics::layoutText(c.text, font, label.width(), LineBreakMode::WordWrap);
    EXPECT_EQ(shown.lines.size(), c.lines);
    std::string joined;
    for (const auto& line : shown.lines) joined += line;
    EXPECT_EQ(joined, c.text);
    EXPECT_GE(label.height() + 0.5, shown.size.height) << "every line fits the label";
    EXPECT_TRUE(hud->boxView()->frame().contains(label));
    EXPECT_LE(hud->boxView()->frame().width(), window->bounds().width());
    hud->removeFromSuperview();
  }
}

TEST_F(ProgressHudTest, HideAfterDelayFadesThenReportsHiddenOnce) {
  auto hud = textNotice("已保存到相册");
  hud->setRemoveFromSuperViewOnHide(true);
  int completions = 0;
  hud->setCompletionBlock([&] { ++completions; });
  hud->show(true);
  hud->hide(true, 1.5);
  // The clock stands at 1.4, then 1.6, around the 1.5 second delay. isShowing turns false when the
  // fade starts, but the delegate and the completion block wait for its end, which the next run of
  // kFadeDuration passes.
  runFor(1.4);
  EXPECT_TRUE(hud->isShowing());
  runFor(0.2);
  EXPECT_FALSE(hud->isShowing());
  EXPECT_EQ(delegate->hidden, 0);  // still fading out
  runFor(ProgressHud::kFadeDuration);
  EXPECT_EQ(delegate->hidden, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(hud->superview(), nullptr);
  // Hiding a hud that is already hidden must not report a second time.
  hud->hide(true);
  runFor(1);
  EXPECT_EQ(delegate->hidden, 1);
}

TEST_F(ProgressHudTest, HideWaitsOutTheMinimumShowTimeAndNoLonger) {
  struct Case {
    const char* name;
    ProgressHudMode mode;
    double hideAfter;    // seconds shown before the hide
    double stillShowing;  // seconds the hud stays after the hide
  };
  const Case cases[] = {
      {"hidden before the minimum", ProgressHudMode::Indeterminate, 0.2, 0.8},
      {"hidden after the minimum", ProgressHudMode::Text, 1.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one delegate, so the count starts again for each.
    delegate->hidden = 0;
    auto hud = textNotice("保存中…");
    hud->setMode(c.mode);
    hud->setMinShowTime(1.0);
    hud->show(false);
    runFor(c.hideAfter);
    hud->hide(false);
    // With a minimum of 1.0 and a hide at 0.2, the hud is due to go 0.8 seconds later: it is
    // checked at 0.9 and again at 1.1. In the other case 1.5 seconds have already passed, so the
    // hide takes effect inside the call, with no further run of the clock.
    if (c.stillShowing > 0) {
      EXPECT_TRUE(hud->isShowing());
      runFor(c.stillShowing - 0.1);
      EXPECT_TRUE(hud->isShowing());
      EXPECT_EQ(delegate->hidden, 0);
      runFor(0.2);
    }
    EXPECT_FALSE(hud->isShowing());
    EXPECT_TRUE(hud->isHidden());
    EXPECT_EQ(delegate->hidden, 1);
    hud->removeFromSuperview();
  }
}

TEST_F(ProgressHudTest, SpinnerSwitchedToTextNoticeDropsTheSpinnerAndReportsTheNewText) {
  auto hud = textNotice("保存中…");
  hud->setMode(ProgressHudMode::Indeterminate);
  hud->show(true);
  ASSERT_NE(hud->indicator(), nullptr);
  EXPECT_EQ(hud->indicator()->superview().get(), hud.get());
  // The mode and text change while the hud is visible. Together they add one notice to the one
  // recorded by show, hence the exact count of two.
  hud->setMode(ProgressHudMode::Text);
  hud->setLabelText("保存失败");
  hud->layoutIfNeeded();
  EXPECT_EQ(hud->indicator(), nullptr);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1].title, "保存失败");
  hud->hide(true, 1.5);
  runFor(2);
  EXPECT_EQ(delegate->hidden, 1);
}

TEST_F(ProgressHudTest, CustomViewModeShowsTheViewAboveTheText) {
  auto hud = textNotice("完成");
  auto picture = View::create(Rect(0, 0, 37, 37));
  hud->setCustomView(picture);
  hud->setMode(ProgressHudMode::CustomView);
  hud->show(false);
  EXPECT_EQ(hud->indicator(), picture);
  EXPECT_LT(picture->frame().maxY(), hud->label()->frame().y() + 0.5);
}

TEST_F(ProgressHudTest, ShowingAgainCancelsAPendingHide) {
  auto hud = textNotice("a");
  hud->show(false);
  hud->hide(false, 1.0);
  hud->show(false);
  // Two seconds run well past the 1.0 delay, so a hide still pending would have fired by now.
  runFor(2);
  EXPECT_TRUE(hud->isShowing());
  EXPECT_EQ(delegate->hidden, 0);
}

TEST_F(ProgressHudTest, LookProviderIsReadAtEachLayout) {
  bool night = false;
  // Captures night by reference, so flipping it changes what the same provider returns at the next
  // layout.
  ProgressHud::setLookProvider([&] {
    ProgressHudLook look;
    look.boxColor = night ? Color::rgb255(61, 132, 170) : Color::rgb255(53, 160, 217);
    look.labelColor = night ? Color::rgb255(209, 216, 220) : Color::white();
    return look;
  });
  auto hud = textNotice("提示");
  hud->setDetailsLabelText("细节");
  hud->show(false);
  EXPECT_TRUE(hud->boxView()->backgroundColor().sameAs(Color::rgb255(53, 160, 217)));
  night = true;
  // Changing night tells the hud nothing; the new look is fetched when a layout is asked for and
  // run.
  hud->setNeedsLayout();
  hud->layoutIfNeeded();
  EXPECT_TRUE(hud->boxView()->backgroundColor().sameAs(Color::rgb255(61, 132, 170)));
  EXPECT_TRUE(hud->displayedLook().labelColor.sameAs(Color::rgb255(209, 216, 220)));
  // The provider leaves this colour unset, so the default from ProgressHudLook shows through.
  EXPECT_TRUE(hud->displayedLook().detailsLabelColor.sameAs(Color::white()));
}

}  // namespace
}  // namespace platform
