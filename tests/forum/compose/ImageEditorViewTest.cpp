// The photo editor view: quarter turns and their normalisation, the turn told
// only once the animation is over, the fitted photo and the ratio box that
// slides along one axis without leaving the photo, the turned-and-cut output
// pixel by pixel, and an archive read back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "forum/compose/ImageEditorView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ShadedView.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

using platform::Image;
using platform::Rect;

// A picture whose every pixel says where it stood: red = x, green = y.
std::shared_ptr<Image> coordinatePicture(int width, int height) {
  std::vector<std::uint8_t> rgba(std::size_t(width) * height * 4, 255);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      auto* p = &rgba[(std::size_t(y) * width + x) * 4];
      p[0] = std::uint8_t(x);
      p[1] = std::uint8_t(y);
      p[2] = 0;
    }
  return Image::create(width, height, 1, rgba);
}

// The source pixel (x, y) a pixel of the output shows.
std::pair<int, int> sourceOf(const Image& picture, int x, int y) {
  const auto& px = picture.pixels();
  const auto* p = &px[(std::size_t(y) * picture.pixelWidth() + x) * 4];
  return {p[0], p[1]};
}

void expectNear(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
  EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

class ImageEditorViewTest : public test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    window = platform::Window::create({0, 0, 320, 568});
    window->makeKeyAndVisible();
  }
  std::shared_ptr<ImageEditorView> shown(std::shared_ptr<Image> picture, Rect frame = {0, 0, 300, 200}) {
    auto view = ImageEditorView::initWithAsset(std::nullopt, std::move(picture), frame);
    window->addSubview(view);
    return view;
  }
  std::shared_ptr<platform::Window> window;
};

TEST_F(ImageEditorViewTest, TurnsAreCountedBetweenMinusFourAndFourOneTurnAtATime) {
  auto view = shown(coordinatePicture(40, 20));
  std::vector<int> right, left;
  for (int i = 0; i < 5; ++i) {
    view->rotateRight();
    right.push_back(view->rotation());
  }
  view->setRotation(0);
  for (int i = 0; i < 5; ++i) {
    view->rotateLeft();
    left.push_back(view->rotation());
  }
  EXPECT_EQ(right, (std::vector<int>{1, 2, 3, 4, 1}));
  EXPECT_EQ(left, (std::vector<int>{-1, -2, -3, -4, -1}));
}

TEST_F(ImageEditorViewTest, AnOrientationShowsThePhotoTurnedAndFittedToTheView) {
  struct Case {
    int orientation;
    int rotation;
    platform::Size bounds;  // of the image view: its sides swap when it lies on its side
  };
  const Case cases[] = {{0, 0, {300, 200}}, {1, 2, {300, 200}}, {2, 3, {200, 300}}, {3, 1, {200, 300}}, {9, 0, {300, 200}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation);
    auto view = shown(coordinatePicture(40, 20));
    view->rotateRight();  // reset by the orientation
    view->setImageOrientation(c.orientation);
    EXPECT_EQ(view->rotation(), c.rotation);
    EXPECT_EQ(view->imageView()->bounds().size, c.bounds);
    EXPECT_EQ(view->imageView()->frame(), (Rect{0, 0, 300, 200}));
  }
}

TEST_F(ImageEditorViewTest, TheTurnIsToldOnlyOnceItsAnimationHasEnded) {
  auto view = shown(coordinatePicture(40, 20));
  std::vector<int> told;
  view->didChangeRotationBlock = [&](int rotation) { told.push_back(rotation); };
  view->rotateRight();
  EXPECT_DOUBLE_EQ(view->ratioControlsView()->alpha(), 0);
  runFor(0.49);
  EXPECT_TRUE(told.empty());
  runFor(0.02);
  EXPECT_EQ(told, std::vector<int>{1});
  runFor(0.6);
  EXPECT_DOUBLE_EQ(view->ratioControlsView()->alpha(), 1);
  view->setRotation(3);  // without animation: at once
  EXPECT_EQ(told, (std::vector<int>{1, 3}));
}

TEST_F(ImageEditorViewTest, NothingToShowKeepsThePhotoAndLeavesTheBoxEmpty) {
  auto empty = shown(nullptr);
  empty->setRatio(1);
  EXPECT_EQ(empty->cropRect(), Rect{});
  EXPECT_EQ(empty->output(), nullptr);

  auto picture = coordinatePicture(40, 20);
  auto view = ImageEditorView::initWithAsset(std::nullopt, picture);
  view->setImage(nullptr);
  view->setAsset(std::nullopt);
  EXPECT_EQ(view->imageView()->image(), picture);
  EXPECT_EQ(view->frame(), (Rect{0, 0, 256, 256}));
}

TEST_F(ImageEditorViewTest, TheBoxSlidesAlongOneAxisAndNeverLeavesThePhoto) {
  // A 40 x 20 photo in a 300 x 200 view fits as (0, 25, 300, 150).
  struct Case {
    float ratio;
    std::uint32_t movement;
    Rect box;
    double dx, dy;
    Rect moved;
  };
  const Case cases[] = {
      {1, 1, {0, 0, 150, 150}, 40, 30, {40, 0, 150, 150}},     // narrower: sideways only
      {1, 1, {0, 0, 150, 150}, 400, 0, {150, 0, 150, 150}},    // clamped at the right edge
      {4, 0, {0, 0, 300, 75}, 30, 40, {0, 40, 300, 75}},       // wider: up and down only
      {4, 0, {0, 0, 300, 75}, 0, -100, {0, 0, 300, 75}},       // clamped at the top
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " drag " << c.dx << "," << c.dy);
    auto view = shown(coordinatePicture(40, 20));
    std::vector<Rect> told;
    view->didChangeCropRectBlock = [&](const Rect& r) { told.push_back(r); };
    view->setRatio(c.ratio);
    EXPECT_FALSE(view->ratioControlsView()->isHidden());
    EXPECT_EQ(view->ratioControlsView()->frame(), (Rect{0, 25, 300, 150}));
    EXPECT_EQ(view->ratioViewMovementType(), c.movement);
    EXPECT_EQ(view->cropRect(), c.box);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), c.box);
    // A slow drag that starts in the box's middle.
    platform::TestDriver::drag(view->ratioView(), c.dx, c.dy, 0.5);
    expectNear(view->cropRect(), c.moved);
    expectNear(told.back(), c.moved);
    // The shade covers all but the box.
    const auto& mask = view->overlayView()->maskRects();
    ASSERT_EQ(mask.size(), 4u);
    const Rect b = c.moved;
    expectNear(mask[0], {0, 0, b.x(), 150});
    expectNear(mask[1], {b.maxX(), 0, 300 - b.maxX(), 150});
    expectNear(mask[2], {0, 0, 300, b.y()});
    expectNear(mask[3], {0, b.maxY(), 300, 150 - b.maxY()});
    view->removeFromSuperview();
  }
  auto view = shown(coordinatePicture(40, 20));
  view->setRatio(1);
  view->setRatio(0);
  EXPECT_TRUE(view->ratioControlsView()->isHidden());
}

TEST_F(ImageEditorViewTest, OutputIsThePhotoTurnedThenCutToTheBox) {
  // 40 x 20 turned right is 20 x 40; in the 300 x 200 view it fits as
  // (100, 0, 100, 200). A square box slid down 30 points cuts rows 6..25.
  auto view = shown(coordinatePicture(40, 20));
  view->setRotation(1);
  auto whole = view->output();
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->pixelWidth(), 20);
  ASSERT_EQ(whole->pixelHeight(), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(sourceOf(*whole, x, y), (std::pair<int, int>{y, 19 - x}));

  view->setRatio(1);
  EXPECT_EQ(view->cropRect(), (Rect{0, 0, 100, 100}));
  view->setCropRect({0, 30, 100, 100});
  auto cut = view->output();
  ASSERT_TRUE(cut);
  ASSERT_EQ(cut->pixelWidth(), 20);
  ASSERT_EQ(cut->pixelHeight(), 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(sourceOf(*cut, x, y), (std::pair<int, int>{y + 6, 19 - x}));
  // The stored picture is never the turned one.
  EXPECT_EQ(view->image()->pixelWidth(), 40);
}

TEST_F(ImageEditorViewTest, AnArchiveKeepsItsKeysInOrderAndComesBackTheSame) {
  auto view = shown(coordinatePicture(40, 20));
  view->setBorderColor(platform::Color::rgb255(10, 20, 30));
  view->setBorderWidth(2);
  view->setRatioViewBorderWidth(3);
  view->setRatio(4);
  view->setRotation(2);
  view->setAnimationDuration(0.25);
  view->setCropRect({0, 20, 296, 74});
  platform::Value archive = platform::dictionary();
  view->encodeWithCoder(archive);
  std::vector<std::string> keys;
  for (auto it = archive.begin(); it != archive.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"frame", "asset", "image", "borderColor", "borderWidth",
                                            "ratioViewBorderColor", "ratioViewBorderWidth", "ratio", "rotation",
                                            "animationDuration", "cropRect"}));

  auto back = ImageEditorView::initWithCoder(archive);
  EXPECT_EQ(back->frame(), view->frame());
  ASSERT_TRUE(back->image());
  EXPECT_EQ(back->image()->pixels(), view->image()->pixels());
  EXPECT_EQ(back->borderWidth(), 2);
  EXPECT_EQ(back->ratioViewBorderWidth(), 3);
  EXPECT_EQ(back->ratio(), 4);
  EXPECT_EQ(back->rotation(), 2);
  EXPECT_EQ(back->animationDuration(), 0.25);
  EXPECT_EQ(back->cropRect(), (Rect{0, 20, 296, 74}));
  EXPECT_EQ(back->imageView()->frame(), (Rect{2, 2, 296, 196}));
}

}  // namespace
}  // namespace vorn
