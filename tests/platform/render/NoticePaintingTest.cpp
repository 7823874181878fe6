// A text notice is drawn once, inside its box: nothing of it shows elsewhere.
#include <gtest/gtest.h>

#include "platform/ui/ProgressHud.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TextMetrics.h"
#include "RenderTestFixture.h"

namespace platform::render::testing {
namespace {

class NoticePaintingTest : public RenderTest {
 protected:
  void TearDown() override {
    StatusBarNotice::shared().reset();
    RenderTest::TearDown();
  }
  // Device pixels of the status bar's place that differ between two pictures.
  static int statusBarPixelsDiffering(const Bitmap& a, const Bitmap& b) {
    const Rect bar = statusBarRect();
    int n = 0;
    for (int y = 0; y < static_cast<int>(bar.maxY() * 2); ++y)
      for (int x = 0; x < static_cast<int>(bar.maxX() * 2); ++x)
        if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
  }
};

TEST_F(NoticePaintingTest, TextNoticeDrawsItsTextOnlyInsideItsBox) {
  auto w = whiteWindow();
  const Bitmap before = renderScreen(noStatusBar());
  auto hud = ProgressHud::showTextNotice(w, "评论成功", 2, {});
  runFor(0.5);
  const Bitmap after = renderScreen(noStatusBar());
  const Rect box = hud->boxView()->frameInWindow();
  ASSERT_FALSE(box.isEmpty());
  EXPECT_TRUE(inkBox(after, box, 0xFFFFFF).has_value());
  int changedOutside = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (!box.insetBy(-1, -1).contains(Point{x / 2.0, y / 2.0}) && after.pixel(x, y) != before.pixel(x, y))
        ++changedOutside;
  EXPECT_EQ(changedOutside, 0);
}

// The status bar's notice lies over the clock, as on the phone: while it
// shows, the bar's place looks the same with or without the clock.
TEST_F(NoticePaintingTest, StatusBarNoticeCoversTheClock) {
  auto w = whiteWindow();
  EXPECT_GT(statusBarPixelsDiffering(renderScreen(), renderScreen(noStatusBar())), 0);  // the clock is drawn
  for (const char* message : {"√ 帖子发布成功", "发布失败"}) {
    SCOPED_TRACE(message);
    StatusBarNotice::shared().showWithStatus(message, 2.0);
    runFor(StatusBarNotice::kSlideDuration + 0.1);
    EXPECT_EQ(statusBarPixelsDiffering(renderScreen(), renderScreen(noStatusBar())), 0);
    runFor(2.0);
    EXPECT_FALSE(StatusBarNotice::shared().isShowing());
  }
  EXPECT_GT(statusBarPixelsDiffering(renderScreen(), renderScreen(noStatusBar())), 0);  // back once it has gone
}

// The status bar's message is drawn in the notice's own look: its font and
// text colour, centred on the bar.
TEST_F(NoticePaintingTest, StatusBarMessageIsDrawnInTheNoticesLook) {
  whiteWindow();
  const char* message = "帖子发布成功";
  StatusBarNotice::shared().showWithStatus(message, 2.0);
  runFor(StatusBarNotice::kSlideDuration + 0.1);
  const Bitmap picture = renderScreen();
  const Rect bar = statusBarRect();
  EXPECT_GT(countNear(picture, bar, 0xFFFFFF, 8), 20);
  const auto ink = inkBox(picture, bar, 0x000000);
  ASSERT_TRUE(ink.has_value());
  const StatusBarNoticeLook& look = StatusBarNotice::shared().look();
  EXPECT_NEAR(ink->width(), TextMetrics::sizeOfText(message, look.font).width, 2);
  EXPECT_NEAR(ink->midX(), bar.midX(), 2);
}

}  // namespace
}  // namespace platform::render::testing
