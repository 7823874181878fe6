// A window's frames on the virtual clock: none while nothing changes, one
// when a label's text changes, one a frame interval while an animation is in
// flight (or one an interval of the animation's own) and none after it, one a
// minute for the status bar's clock; the frame buffer and each picture's
// converted pixels are kept from frame to frame; a frame that only time brings
// draws again just where things move.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/RenderTestFixture.h"
#include "platform/render/ScreenFrames.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/AnimationFrames.h"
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

// A wobble that swings between two slants each thirtieth of a second needs
// only those moments: the window draws it at 30 frames a second, each frame
// showing one slant or the other, and still rests once it ends.
TEST_F(ScreenFramesTest, AnAnimationWithAFrameIntervalIsDrawnAtItsOwnRate) {
  frames.drawIfDue(noStatusBar());
  auto badge = RenderTest::box({100, 300, 60, 60}, Color::rgba(1, 0, 0));
  window->addSubview(badge);
  framesOver(0.1);
  const double d = 2 * M_PI / 180;
  auto wobble = Animation::keyframe("transform.rotation.z");
  wobble->values = {d, -d};
  wobble->duration = 1.0 / 30;
  wobble->repeatCount = 15;
  wobble->autoreverses = true;
  setFrameInterval(wobble, 1.0 / 30);
  badge->layer().addAnimation(wobble, "wobble");
  const double begin = now();
  long during = 0;
  // Until just before its end (15 swings there and back: one second).
  for (int frame = 0; frame < 58; ++frame) {
    during += framesOver(ScreenFrames::kDefaultFrameInterval);
    const double angle = std::atan2(badge->presentationTransform(now()).b, badge->presentationTransform(now()).a);
    // Between its moments the picture holds the slant of the last one.
    const int moments = static_cast<int>(std::floor((now() - begin) * 30 + 1e-6));
    EXPECT_NEAR(angle, moments % 2 == 0 ? d : -d, 1e-6) << "frame " << frame;
  }
  // One frame a thirtieth of a second (29 over 58 sixtieths), give or take the edges.
  EXPECT_GE(during, 28);
  EXPECT_LE(during, 31);
  EXPECT_DOUBLE_EQ(nextFrameAt(*wobble, begin + 0.01), begin + 1.0 / 30);
  EXPECT_LE(framesOver(0.2), 2);  // its last moment, and the frame once it has gone
  EXPECT_EQ(framesOver(3), 0) << "the wobble is over";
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

// The smallest rectangle holding every part of a frame's region.
Rect hull(const std::vector<Rect>& parts) {
  Rect all = parts.empty() ? Rect() : parts.front();
  for (const Rect& part : parts) all = all.unionWith(part);
  return all;
}

// Pixels that differ between two pictures by more than a rounding step.
long differingPixels(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  long differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const std::uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)) > 2) {
          ++differing;
          break;
        }
    }
  return differing;
}

TEST_F(ScreenFramesTest, FramesThatOnlyTimeBringsDrawAgainJustWhereThingsMove) {
  // A small view resting at a slant that wobbles (as an advert badge does), a
  // spinner, and a screen full of text that stays as it is.
  for (int line = 0; line < 20; ++line) {
    auto text = Label::create({10, 40 + 24.0 * line, 300, 20});
    text->setText("一行不动的文字 " + std::to_string(line));
    window->addSubview(text);
  }
  auto badge = RenderTest::box({100, 300, 60, 60}, Color::rgba(1, 0, 0));
  badge->setTransform(AffineTransform::rotation(-M_PI / 4));
  window->addSubview(badge);
  frames.drawIfDue(noStatusBar());
  EXPECT_TRUE(frames.lastFrameWasWhole());

  auto wobble = Animation::keyframe("transform.rotation.z");
  const double d = 2 * M_PI / 180;
  wobble->values = {d - M_PI / 4, -d - M_PI / 4};
  wobble->duration = 1.0 / 30;
  wobble->repeatCount = 60;
  wobble->autoreverses = true;
  badge->layer().addAnimation(wobble, "wobble");
  EXPECT_EQ(framesOver(ScreenFrames::kDefaultFrameInterval), 1);
  EXPECT_TRUE(frames.lastFrameWasWhole());  // the animation's start is a change

  // The slanted square's box is 85 points wide; the region keeps near it.
  const Rect around{130 - 52, 330 - 52, 104, 104};
  for (int frame = 0; frame < 10; ++frame) {
    ASSERT_EQ(framesOver(ScreenFrames::kDefaultFrameInterval), 1);
    EXPECT_FALSE(frames.lastFrameWasWhole());
    const Rect drawn = hull(frames.lastRegion());
    EXPECT_TRUE(around.contains(drawn)) << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height();
    // Turning about its centre it stands in one box before and now, and its
    // slant covers half of that box: the rows it reaches are drawn, once.
    double parts = 0;
    for (const Rect& part : frames.lastRegion()) parts += part.width() * part.height();
    EXPECT_LE(parts, 0.75 * drawn.width() * drawn.height());
    // What the frame shows is the whole screen at that moment.
    RenderOptions at = noStatusBar();
    at.time = now();
    EXPECT_EQ(differingPixels(frames.picture(), renderScreen(at)), 0);
  }
  // The wobble turns about the slant the view rests at.
  const double angle = std::atan2(badge->presentationTransform(now()).b, badge->presentationTransform(now()).a);
  EXPECT_NEAR(angle, -M_PI / 4, d + 1e-9);

  // A spinner draws by the time: its frames stay near it too.
  badge->layer().removeAllAnimations();
  auto spinner = ActivityIndicatorView::initWithActivityIndicatorStyle(ActivityIndicatorViewStyle::Gray);
  spinner->setCenter({240, 500});
  window->addSubview(spinner);
  spinner->startAnimating();
  framesOver(0.1);
  ASSERT_EQ(framesOver(ScreenFrames::kDefaultFrameInterval), 1);
  EXPECT_FALSE(frames.lastFrameWasWhole());
  EXPECT_TRUE(Rect(240 - 30, 500 - 30, 60, 60).contains(hull(frames.lastRegion())));
  RenderOptions at = noStatusBar();
  at.time = now();
  EXPECT_EQ(differingPixels(frames.picture(), renderScreen(at)), 0);

  // Once nothing moves, nothing is drawn.
  spinner->stopAnimating();
  framesOver(0.1);
  EXPECT_EQ(framesOver(2), 0);
}

}  // namespace
}  // namespace platform::render::testing
