// What the renderer draws of a view tree: geometry, visibility, clipping,
// presentation values of running animations, and the screen's furniture.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "RenderTestFixture.h"

namespace platform::render::testing {
namespace {

// Builds small view trees with flat colours, draws them into a bitmap and reads single points
// back, so that a wrong place, order or blend shows as a wrong colour. Points are read with at(),
// which takes coordinates in points and gives a colour without alpha; pixel() takes device pixels,
// two a point, and keeps the alpha byte. The trees mostly hang under a white window, so white
// means that nothing was drawn there. Tests that run a table of cases reset the application before
// each one. Time is virtual: a test either passes a moment in the options or runs the clock.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

TEST_F(RenderTest, ScreenPictureIsTheScreenSizeAtTwoPixelsAPoint) {
  Bitmap tall = renderScreen();
  EXPECT_EQ(tall.width(), 640);
  EXPECT_EQ(tall.height(), 1136);
  Screen::mainScreen().setHeight(480);
  // The height is read afresh for each picture: 480 points now give 960 pixels, where 568 gave
  // 1136.
  Bitmap short_ = renderScreen();
  EXPECT_EQ(short_.height(), 960);
}

TEST_F(RenderTest, EmptyScreenIsBlackAndDrawsWithoutWindows) {
  Bitmap b = renderScreen(noStatusBar());
  // The raw pixel carries its alpha byte, so opaque black is 0xFF000000 and not 0.
  EXPECT_EQ(b.pixel(320, 600), 0xFF000000u);
}

TEST_F(RenderTest, BackgroundsAreDrawnAtTheirFramesInWindowCoordinates) {
  auto w = whiteWindow();
  auto outer = box({20, 40, 100, 100}, Color::rgba(1, 0, 0));
  auto inner = box({10, 10, 30, 30}, Color::rgba(0, 0, 1));
  outer->addSubview(inner);
  w->addSubview(outer);
  Bitmap b = renderScreen(noStatusBar());
  EXPECT_EQ(at(b, 25, 45), kRed);
  EXPECT_EQ(at(b, 31, 51), kBlue);  // from (20+10, 40+10) to (60, 80)
  EXPECT_EQ(at(b, 59, 79), kBlue);
  EXPECT_EQ(at(b, 61, 81), kRed);
  EXPECT_EQ(at(b, 121, 45), kWhite);
}

TEST_F(RenderTest, BoundsOriginShiftsTheSubviewsAsAScrollOffsetDoes) {
  auto w = whiteWindow();
  auto scroller = box({0, 100, 320, 100}, Color::white());
  scroller->addSubview(box({0, 50, 320, 20}, Color::rgba(1, 0, 0)));
  w->addSubview(scroller);
  // The size stays that of the frame, so only the origin changes. The band moves from 150..170 to
  // 110..130; were the offset ignored, the second point read, at 151, would be red.
  scroller->setBounds({0, 40, 320, 100});
  Bitmap b = renderScreen(noStatusBar());
  EXPECT_EQ(at(b, 100, 111), kRed);  // 100 + 50 - 40
  EXPECT_EQ(at(b, 100, 151), kWhite);
}

TEST_F(RenderTest, HiddenAndNearlyTransparentViewsAreNotDrawn) {
  struct Case {
    const char* name;
    bool hidden;
    double alpha;
    bool drawn;
  } cases[] = {
      {"visible", false, 1.0, true},
      {"hidden", true, 1.0, false},
      {"alpha below a hundredth", false, 0.009, false},
      {"alpha zero", false, 0.0, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case shows a window of its own; one still showing from the case before would put its
    // colours into this picture.
    Application::sharedApplication().reset();
    auto w = whiteWindow();
    auto v = box({50, 50, 100, 100}, Color::rgba(1, 0, 0));
    v->addSubview(box({10, 10, 10, 10}, Color::rgba(0, 0, 1)));
    v->setHidden(c.hidden);
    v->setAlpha(c.alpha);
    w->addSubview(v);
    Bitmap b = renderScreen(noStatusBar());
    EXPECT_EQ(at(b, 100, 100) == kRed, c.drawn);
    // The child covers 60..70 and is itself visible and opaque, so its absence shows that the
    // parent's state takes the whole subtree with it. Comparing with c.drawn checks both outcomes
    // in one line.
    EXPECT_EQ(at(b, 65, 65) == kBlue, c.drawn);
  }
}

TEST_F(RenderTest, AlphaAppliesToTheViewAndItsSubviewsAsOneLayer) {
  auto w = whiteWindow();
  auto v = box({0, 100, 200, 200}, Color::rgba(1, 0, 0));
  v->addSubview(box({0, 0, 100, 100}, Color::rgba(0, 0, 1)));
  v->setAlpha(0.5);
  w->addSubview(v);
  Bitmap b = renderScreen(noStatusBar());
  // Half red over white; the blue child covers its parent inside the group.
  std::uint32_t pink = at(b, 150, 250), lightBlue = at(b, 50, 150);
  EXPECT_EQ(red(pink), 255);
  EXPECT_NEAR(green(pink), 128, 2);
  EXPECT_NEAR(red(lightBlue), 128, 2);
  // This is the check that tells a group from separate fades. Half blue laid over the already
  // faded parent (0xFF8080) would give a blue of about 192, while red would be 128 either way.
  EXPECT_EQ(blue(lightBlue), 255);
}

// A faded view that draws only its background is filled faded, once; one that
// also draws a picture keeps the picture over its background inside the fade.
TEST_F(RenderTest, AFadedBackgroundIsFadedOnceAndAPictureOverItStaysOpaqueWithinTheFade) {
  auto bluePicture = Image::imageWithColor(Color::rgba(0, 0, 1), {100, 100});
  struct Case {
    const char* name;
    std::shared_ptr<View> view;
    // Multiplies with the view's alpha of 0.5: a background of 0.5 ends at a quarter red, leaving
    // 255 * 0.75 = 191 (0xBF) of the white in green and blue. An opaque one leaves half, 0x80;
    // fading it twice would wrongly give 0xBF there too.
    double backgroundAlpha;
    std::shared_ptr<Image> picture;
    bool hiddenSubview;
    // With the picture, the middle must be half blue over white, 0x8080FF. If the red background
    // showed through the fade, it would come out near 0x8040C0.
    std::uint32_t edge, middle;  // at a corner of the view, and at its middle
  } cases[] = {
      {"plain view", View::create({0, 100, 200, 200}), 1, nullptr, false, 0xFF8080, 0xFF8080},
      {"plain view, half-clear background", View::create({0, 100, 200, 200}), 0.5, nullptr, false, 0xFFBFBF,
       0xFFBFBF},
      {"empty picture frame", ImageView::create({0, 100, 200, 200}), 1, nullptr, false, 0xFF8080, 0xFF8080},
      {"frame with a hidden subview", ImageView::create({0, 100, 200, 200}), 1, nullptr, true, 0xFF8080, 0xFF8080},
      {"picture over the background", ImageView::create({0, 100, 200, 200}), 1, bluePicture, false, 0xFF8080,
       0x8080FF},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::sharedApplication().reset();
    auto w = whiteWindow();
    c.view->setBackgroundColor(Color::rgba(1, 0, 0, c.backgroundAlpha));
    if (auto* frame = dynamic_cast<ImageView*>(c.view.get())) {
      // Centred, the 100-point picture keeps its size in the 200-point frame, so the corner still
      // shows the background. For the empty frames c.picture is null.
      frame->setContentMode(ContentMode::Center);
      frame->setImage(c.picture);
    }
    if (c.hiddenSubview) {
      // Green and as large as the frame, so it would change both points read if it were drawn.
      auto hidden = box({0, 0, 200, 200}, Color::rgba(0, 1, 0));
      hidden->setHidden(true);
      c.view->addSubview(hidden);
    }
    c.view->setAlpha(0.5);
    w->addSubview(c.view);
    Bitmap b = renderScreen(noStatusBar());
    for (auto [x, y, want] : {std::tuple{10, 110, c.edge}, std::tuple{100, 200, c.middle}}) {
      const std::uint32_t got = at(b, x, y);
      EXPECT_NEAR(red(got), red(want), 2) << std::hex << got << " at " << std::dec << x << "," << y;
      EXPECT_NEAR(green(got), green(want), 2) << std::hex << got << " at " << std::dec << x << "," << y;
      EXPECT_NEAR(blue(got), blue(want), 2) << std::hex << got << " at " << std::dec << x << "," << y;
    }
  }
}

// Faded pictures and buttons are drawn in a group cut to their bounds when all
// they draw lies inside; a subview sticking out keeps the group whole.
TEST_F(RenderTest, FadedViewsDrawTheirSubviewsWhereverTheyLie) {
  struct Case {
    const char* name;
    std::shared_ptr<View> parent;
    // In the parent's coordinates. The parent stands at (0, 100), so a child at (150, 150) covers
    // 150..250 by 250..350 of the window, past the parent's right edge at 200 and its bottom at
    // 300.
    Rect child;
    bool clips;
    std::uint32_t outside;  // a point of the child outside the parent (window 225, 325)
  } cases[] = {
      {"picture, child inside", ImageView::create({0, 100, 200, 200}), {0, 0, 100, 100}, false, kWhite},
      {"picture, child sticking out", ImageView::create({0, 100, 200, 200}), {150, 150, 100, 100}, false, 0x8080FF},
      {"button, child sticking out", Button::create({0, 100, 200, 200}), {150, 150, 100, 100}, false, 0x8080FF},
      {"clipping picture, child sticking out", ImageView::create({0, 100, 200, 200}), {150, 150, 100, 100}, true,
       kWhite},
      {"plain view, child sticking out", View::create({0, 100, 200, 200}), {150, 150, 100, 100}, false, 0x8080FF},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::sharedApplication().reset();
    auto w = whiteWindow();
    c.parent->setBackgroundColor(Color::rgba(1, 0, 0));
    // Set for every case, also to false, so that the result doesn't hang on what each class starts
    // with.
    c.parent->layer().masksToBounds = c.clips;
    auto child = ImageView::create(c.child);
    child->setBackgroundColor(Color::rgba(0, 0, 1));
    c.parent->addSubview(child);
    c.parent->setAlpha(0.5);
    w->addSubview(c.parent);
    Bitmap b = renderScreen(noStatusBar());
    // Allows two steps a channel, since half of 255 may round either way.
    auto near = [](std::uint32_t got, std::uint32_t want) {
      return std::abs(red(got) - red(want)) <= 2 && std::abs(green(got) - green(want)) <= 2 &&
             std::abs(blue(got) - blue(want)) <= 2;
    };
    // This point is clear of the child in all the cases, whichever of the two places the child
    // has.
    EXPECT_TRUE(near(at(b, 60, 260), 0xFF8080)) << std::hex << at(b, 60, 260);     // faded parent
    EXPECT_TRUE(near(at(b, c.child.x() + 10, 100 + c.child.y() + 10), 0x8080FF));  // faded child, inside
    EXPECT_TRUE(near(at(b, 225, 325), c.outside)) << std::hex << at(b, 225, 325);
  }
}

TEST_F(RenderTest, ClippingCutsSubviewsAtTheBoundsAndRoundedCorners) {
  auto w = whiteWindow();
  auto clipped = box({20, 100, 100, 100}, Color::rgba(0, 0, 1));
  clipped->addSubview(box({50, 50, 200, 200}, Color::rgba(1, 0, 0)));
  clipped->setClipsToBounds(true);
  auto open = box({170, 100, 100, 100}, Color::rgba(0, 0, 1));
  open->addSubview(box({50, 50, 100, 100}, Color::rgba(1, 0, 0)));
  auto rounded = box({20, 300, 100, 100}, Color::rgba(1, 0, 0));
  rounded->layer().cornerRadius = 30;
  rounded->setClipsToBounds(true);
  rounded->addSubview(box({0, 0, 100, 100}, Color::rgba(0, 0, 1)));
  w->addSubview(clipped);
  w->addSubview(open);
  w->addSubview(rounded);
  Bitmap b = renderScreen(noStatusBar());
  EXPECT_EQ(at(b, 110, 190), kRed);
  // The child reaches on to x = 270, so red would stand here without the clip. The point also lies
  // short of the next box, which starts at 170.
  EXPECT_EQ(at(b, 130, 190), kWhite);   // outside the clipping parent
  EXPECT_EQ(at(b, 290, 230), kRed);     // not clipped: drawn past the parent
  // The corner's circle is centred at (50, 330) with radius 30, and this point is about 41 away
  // from it. The blue child has square corners, so white here means the clip follows the rounding
  // and not just the bounds.
  EXPECT_EQ(at(b, 21, 301), kWhite);    // the cut corner
  EXPECT_EQ(at(b, 70, 350), kBlue);
}

TEST_F(RenderTest, CornerRadiusRoundsTheBackgroundWithoutClipping) {
  auto w = whiteWindow();
  auto v = box({20, 100, 100, 100}, Color::rgba(1, 0, 0));
  v->layer().cornerRadius = 40;
  w->addSubview(v);
  Bitmap b = renderScreen(noStatusBar());
  EXPECT_EQ(at(b, 22, 102), kWhite);
  EXPECT_EQ(at(b, 70, 150), kRed);
  // The radius of 40 leaves the top edge straight from x = 60 to 80, so the fill must reach the
  // edge here, though it is cut away at (22, 102).
  EXPECT_EQ(at(b, 70, 101), kRed);
}

TEST_F(RenderTest, BorderIsDrawnInsideTheEdgeOverTheSubviews) {
  auto w = whiteWindow();
  auto v = box({20, 100, 100, 100}, Color::white());
  v->layer().borderWidth = 4;
  v->layer().borderColor = Color::rgba(0, 0, 1);
  v->addSubview(box({0, 0, 100, 100}, Color::rgba(1, 0, 0)));
  w->addSubview(v);
  Bitmap b = renderScreen(noStatusBar());
  // The red child fills the whole view, so blue at the edge means the border is drawn after the
  // subviews. Its 4 points lie in 20..24 and 116..120; the white at 19 shows that none of it falls
  // outside.
  EXPECT_EQ(at(b, 21, 150), kBlue);
  EXPECT_EQ(at(b, 118, 150), kBlue);
  EXPECT_EQ(at(b, 70, 150), kRed);
  EXPECT_EQ(at(b, 19, 150), kWhite);
}

TEST_F(RenderTest, TransformsScaleAndRotateAboutTheCentre) {
  auto w = whiteWindow();
  auto scaled = box({100, 100, 40, 40}, Color::rgba(1, 0, 0));
  scaled->setTransform(AffineTransform::scale(2, 2));  // covers 80..160
  auto turned = box({100, 300, 100, 10}, Color::rgba(0, 0, 1));
  turned->setTransform(AffineTransform::rotation(M_PI / 2));  // now 10 wide, 100 tall about (150, 305)
  w->addSubview(scaled);
  w->addSubview(turned);
  Bitmap b = renderScreen(noStatusBar());
  EXPECT_EQ(at(b, 82, 82), kRed);
  EXPECT_EQ(at(b, 158, 158), kRed);
  // Scaling about the corner at (100, 100) instead of the centre would reach to 180 and colour
  // this point.
  EXPECT_EQ(at(b, 162, 120), kWhite);
  EXPECT_EQ(at(b, 150, 350), kBlue);
  // Inside the bar as it lay before the turn, so white shows that it isn't drawn there as well.
  EXPECT_EQ(at(b, 110, 305), kWhite);
  // A scale of zero shows nothing and does not upset the drawing.
  scaled->setTransform(AffineTransform::scale(0, 0));
  Bitmap none = renderScreen(noStatusBar());
  // The old centre, where anything left of the view would show. A scale of zero has no inverse, so
  // code that inverts the transform must allow for it.
  EXPECT_EQ(at(none, 120, 120), kWhite);
}

TEST_F(RenderTest, RunningAnimationsAreDrawnAtTheirPresentationValues) {
  auto w = whiteWindow();
  auto fading = box({0, 100, 100, 100}, Color::black());
  fading->setAlpha(0);
  auto moving = box({0, 300, 50, 50}, Color::rgba(1, 0, 0));
  w->addSubview(fading);
  w->addSubview(moving);
  double start = now();
  // The linear curve makes the halfway values exact: alpha 0.5, and x at 100, so that the box
  // covers 100..150.
  View::animate(1.0, 0, AnimationOption::CurveLinear, [&] {
    fading->setAlpha(1);
    moving->setFrame({200, 300, 50, 50});
  });
  RenderOptions halfway = noStatusBar();
  // Asks for a moment ahead of the clock, which still stands at the start; only the picture is
  // taken at that time.
  halfway.time = start + 0.5;
  Bitmap mid = renderScreen(halfway);
  EXPECT_NEAR(red(at(mid, 50, 150)), 128, 3);  // half black over white
  EXPECT_EQ(at(mid, 125, 325), kRed);         // half way from 0 to 200
  // The box's starting place, and below it its final one: both must be empty midway, though the
  // view's frame was already set to the final one.
  EXPECT_EQ(at(mid, 25, 325), kWhite);
  EXPECT_EQ(at(mid, 225, 325), kWhite);

  // Runs past the end of the one-second animation, so the picture now shows the values that were
  // set.
  runFor(1.1);
  Bitmap end = renderScreen(noStatusBar());
  EXPECT_EQ(at(end, 50, 150), 0u);
  EXPECT_EQ(at(end, 225, 325), kRed);
}

TEST_F(RenderTest, WindowsAreDrawnInLevelOrder) {
  auto alert = Window::create({0, 0, 320, 568});
  alert->setWindowLevel(WindowLevel::Alert);
  alert->addSubview(box({100, 100, 100, 100}, Color::rgba(0, 0, 1)));
  alert->setHidden(false);
  auto normal = whiteWindow();  // shown later, still below the alert level
  normal->addSubview(box({50, 50, 200, 200}, Color::rgba(1, 0, 0)));
  Bitmap b = renderScreen(noStatusBar());
  // Both boxes cover this point, and the alert window was shown first. Drawing in the order of
  // showing would give red.
  EXPECT_EQ(at(b, 150, 150), kBlue);
  EXPECT_EQ(at(b, 60, 60), kRed);
  alert->setHidden(true);
  EXPECT_EQ(at(renderScreen(noStatusBar()), 150, 150), kRed);
}

TEST_F(RenderTest, StatusBarShowsTheTimeAtTheTopUnlessHidden) {
  auto w = whiteWindow();
  // Counts dark pixels in the rows y0 up to but not including y1, judged by the blue byte alone,
  // which is enough for dark ink on white. Rows are device pixels: 0 to 40 is the top 20 points.
  auto inkIn = [](const Bitmap& b, int y0, int y1) {
    int dark = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < b.width(); ++x)
        if ((b.pixel(x, y) & 0xFF) < 128) ++dark;
    return dark;
  };
  Bitmap shown = renderScreen();
  EXPECT_GT(inkIn(shown, 0, 40), 50);
  EXPECT_EQ(inkIn(shown, 40, 80), 0);
  Application::sharedApplication().setStatusBarHidden(true);
  EXPECT_EQ(inkIn(renderScreen(), 0, 40), 0);
}

TEST_F(RenderTest, KeyboardPanelIsDrawnWhileTheKeyboardIsUp) {
  auto w = whiteWindow();
  Keyboard::shared().show(KeyboardType::Default);
  runFor(0.5);
  // Kept from while the keyboard is up, so that the check after hiding looks at the same spot.
  Rect keys = Keyboard::shared().frame();
  Bitmap up = renderScreen(noStatusBar());
  EXPECT_NE(at(up, 2, keys.y() + 2), kWhite);
  Keyboard::shared().hide();
  runFor(0.5);
  EXPECT_EQ(at(renderScreen(noStatusBar()), 2, keys.y() + 2), kWhite);
}

TEST_F(RenderTest, RegisteredPainterDrawsItsClassAndOthersShowTheirText) {
  class Gauge : public View {
   public:
    using View::View;
    // The name that ties the class to the painter registered below; the two strings must match.
    std::string className() const override { return "RenderTestGauge"; }
  };
  registerPainter("RenderTestGauge", [](PaintContext& c, const View&, const Rect& bounds) {
    // Fills just the left half, so blue at 25 and white at 75 show that the painter alone decides
    // what appears.
    fillRoundedRect(c, {bounds.x(), bounds.y(), bounds.width() / 2, bounds.height()}, 0, Color::rgba(0, 0, 1));
  });
  auto w = whiteWindow();
  w->addSubview(std::make_shared<Gauge>(Rect{0, 100, 100, 50}));
  auto text = std::make_shared<TextView>(Rect{0, 200, 320, 40}, "沃恩汽车 Vorn");
  w->addSubview(text);
  Bitmap b = renderScreen(noStatusBar());
  EXPECT_EQ(at(b, 25, 125), kBlue);
  EXPECT_EQ(at(b, 75, 125), kWhite);
  int dark = 0;
  // Pixel rows 400 to 480 are the text view's 200 to 240 points.
  for (int y = 400; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if ((b.pixel(x, y) & 0xFF) < 100) ++dark;
  EXPECT_GT(dark, 200);
}

TEST_F(RenderTest, PngIsWrittenAndReadsBackPixelForPixel) {
  auto w = whiteWindow();
  // Half-clear colour and rounded corners give blended values as well as pure ones, and all must
  // come back exactly: the comparison below allows a difference of 0.
  auto v = box({10, 10, 100, 100}, Color::rgba(1, 0, 0, 0.5));
  v->layer().cornerRadius = 20;
  w->addSubview(v);
  Bitmap b = renderScreen();
  std::string path = ::testing::TempDir() + "render-screen.png";
  ASSERT_TRUE(b.writePng(path));
  auto back = Bitmap::readPng(path);
  ASSERT_TRUE(back.has_value());
  auto d = compareBitmaps(b, *back, 0);
  EXPECT_TRUE(d.sameSize);
  EXPECT_EQ(d.differingPixels, 0);
  // Failures are reported in the result: an empty optional for a missing file, and false for a
  // folder that doesn't exist.
  EXPECT_FALSE(Bitmap::readPng(::testing::TempDir() + "no-such-picture.png").has_value());
  EXPECT_FALSE(b.writePng("/nonexistent-folder/picture.png"));
}

TEST_F(RenderTest, DegenerateTreesDrawWithoutCrashing) {
  auto w = whiteWindow();
  // Deep nesting.
  auto parent = w->shared_from_this();
  // Each view is a point further in than its parent, so from about the 320th on they start beyond
  // the screen's right edge. Drawing that recurses needs stack for all 2000 levels.
  for (int i = 0; i < 2000; ++i) {
    auto child = box({1, 1, 300, 500}, Color::rgba(i % 2, 0, 0));
    parent->addSubview(child);
    parent = child;
  }
  // Many siblings, huge and odd geometry.
  for (int i = 0; i < 3000; ++i) w->addSubview(box({double(i % 320), double(i % 568), 5, 5}, Color::rgba(0, 1, 0)));
  auto huge = box({-1e9, -1e9, 2e9, 2e9}, Color::rgba(0, 0, 1, 0.2));
  huge->layer().cornerRadius = 1e8;
  huge->layer().borderWidth = 3;
  huge->setClipsToBounds(true);
  huge->addSubview(box({0, 0, 1e12, 1e12}, Color::rgba(0, 0, 1, 0.2)));
  w->addSubview(huge);
  auto nan = box({0, 0, 10, 10}, Color::black());
  // Comparisons with NaN are false, so a test such as "is it outside?" doesn't catch this view.
  nan->setCenter({std::numeric_limits<double>::quiet_NaN(), 5});
  w->addSubview(nan);
  w->addSubview(box({10, 10, -50, -50}, Color::black()));
  w->addSubview(std::make_shared<TextView>(Rect{0, 0, 1, 1}, std::string(5000, 'x')));
  // The bytes 0xFF and 0xFE never occur in valid UTF-8, and the frame has no area either.
  w->addSubview(std::make_shared<TextView>(Rect{0, 0, 0, 0}, "\xFF\xFE broken"));
  Bitmap b = renderScreen();
  // Reaching this line is the real test; the width just confirms that a full picture came out.
  EXPECT_EQ(b.width(), 640);
  Bitmap alone = renderView(*huge);
  // At two pixels a point the view would need 4e9 pixels a side, so the picture's size has to be
  // limited.
  EXPECT_LE(alone.width(), 8192);
}

TEST_F(RenderTest, RenderViewDrawsOneSubtreeAtItsOwnSize) {
  auto v = box({100, 100, 60, 30}, Color::rgba(1, 0, 0));
  v->addSubview(box({30, 0, 30, 30}, Color::rgba(0, 0, 1)));
  Bitmap b = renderView(*v);
  // The size comes from the view, 60 by 30 points, and its place at (100, 100) is left out: the
  // points below count from its own corner. It needs no window.
  EXPECT_EQ(b.width(), 120);
  EXPECT_EQ(b.height(), 60);
  EXPECT_EQ(at(b, 10, 10), kRed);
  EXPECT_EQ(at(b, 40, 10), kBlue);
}

}  // namespace
}  // namespace platform::render::testing
