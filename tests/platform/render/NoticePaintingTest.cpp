// A text notice is drawn once, inside its box: nothing of it shows elsewhere.
#include <gtest/gtest.h>

#include "platform/ui/ProgressHud.h"
#include "RenderTestFixture.h"

namespace platform::render::testing {
namespace {

class NoticePaintingTest : public RenderTest {};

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

}  // namespace
}  // namespace platform::render::testing
