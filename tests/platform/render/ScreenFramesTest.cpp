// A window's frames on the virtual clock: none while nothing changes, one
// when a label's text changes, one a frame interval while an animation is in
// flight and none after it, one a minute for the status bar's clock; the
// frame buffer and each picture's converted pixels are kept from frame to frame.
#include <gtest/gtest.h>

#include "platform/render/RenderTestFixture.h"
#include "platform/render/ScreenFrames.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace platform::render::testing {
namespace {

class ScreenFramesTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    window = whiteWindow();
    label = Label::create({20, 100, 200, 30});
    label->setText("第一");
    window->addSubview(label);
  }
  // Lets `seconds` pass a frame interval at a time, drawing what falls due as
  // a window would; the frames drawn meanwhile.
  long framesOver(double seconds, const RenderOptions& options) {
    long before = frames.framesDrawn();
    double step = ScreenFrames::kDefaultFrameInterval;
    for (double t = 0; t < seconds - 1e-9; t += step) {
      runFor(step);
      frames.drawIfDue(options);
    }
    return frames.framesDrawn() - before;
  }
  long framesOver(double seconds) { return framesOver(seconds, noStatusBar()); }

  ScreenFrames frames;
  std::shared_ptr<Window> window;
  std::shared_ptr<Label> label;
};

TEST_F(ScreenFramesTest, NothingIsDrawnWhileNothingChangesAndAFrameWhenALabelChanges) {
  EXPECT_TRUE(frames.drawIfDue(noStatusBar()));  // the first frame
  EXPECT_EQ(framesOver(5), 0);
  EXPECT_LT(frames.delayUntilDue(now()), 0);  // nothing to wake for

  label->setText("第二");
  EXPECT_EQ(frames.delayUntilDue(now()), 0);
  EXPECT_EQ(framesOver(1), 1);
  EXPECT_EQ(framesOver(5), 0);

  // What was drawn is the new text.
  auto ink = inkBox(frames.picture(), {20, 100, 200, 30});
  EXPECT_TRUE(ink.has_value());

  // A drawing property of the view's layer alone is a change too.
  label->layer().borderWidth = 2;
  EXPECT_EQ(framesOver(1), 1);
  EXPECT_EQ(framesOver(5), 0);
}

TEST_F(ScreenFramesTest, AnAnimationIsDrawnEveryFrameUntilItEndsThenTheWindowRests) {
  frames.drawIfDue(noStatusBar());
  auto box = RenderTest::box({0, 200, 50, 50}, Color::rgba(1, 0, 0));
  window->addSubview(box);
  framesOver(0.1);
  View::animate(0.5, [&] { box->setFrame({200, 200, 50, 50}); });
  long during = framesOver(0.5);
  // One a frame interval (30 over half a second), give or take the edges.
  EXPECT_GE(during, 28);
  EXPECT_LE(during, 31);
  EXPECT_LE(framesOver(0.2), 1);  // the frame at the end
  EXPECT_EQ(framesOver(3), 0);
  EXPECT_GT(countNear(frames.picture(), {200, 200, 50, 50}, 0xFF0000), 0);
}

TEST_F(ScreenFramesTest, TheStatusBarClockRedrawsOnceAMinute) {
  RenderOptions withClock;
  frames.drawIfDue(withClock);
  EXPECT_EQ(framesOver(180, withClock), 3);
}

TEST_F(ScreenFramesTest, FramesReuseTheirBufferAndPicturesKeepTheirConvertedPixels) {
  auto picture = solidImage(20, 20, 0x00FF00);
  auto imageView = ImageView::create({50, 300, 10, 10});
  imageView->setImage(picture);
  window->addSubview(imageView);
  frames.drawIfDue(noStatusBar());
  const auto* buffer = frames.picture().data();
  auto converted = picture->drawingCache();
  ASSERT_NE(converted, nullptr);

  label->setText("第三");
  EXPECT_EQ(framesOver(0.1), 1);
  EXPECT_EQ(frames.picture().data(), buffer);
  EXPECT_EQ(picture->drawingCache(), converted);

  // Changed pixels are converted again, and the change shows.
  auto& px = picture->mutablePixels();
  for (std::size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 1] = 0, px[i + 2] = 0;
  EXPECT_EQ(picture->drawingCache(), nullptr);
  imageView->setNeedsDisplay();
  EXPECT_EQ(framesOver(0.1), 1);
  EXPECT_NE(picture->drawingCache(), nullptr);
  EXPECT_GT(countNear(frames.picture(), {50, 300, 10, 10}, 0xFF0000), 50);
}

}  // namespace
}  // namespace platform::render::testing
