// What a frame draws of a long list: only the views that meet the visible
// area of their clipping ancestors, so its cost follows what is seen; and
// everything of which something can be seen is still drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "RenderTestFixture.h"

namespace platform::render::testing {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr double kRowHeight = 50;

class VisibleAreaTest : public RenderTest {
 protected:
  // A clipping list of 320 x 200 points at y 100, holding `rows` rows of a
  // background and a label each; its content scrolled by `offset`.
  std::shared_ptr<View> listOf(int rows, double offset = 0) {
    window_ = whiteWindow();
    auto list = box({0, 100, 320, 200}, Color::white());
    list->setClipsToBounds(true);
    for (int i = 0; i < rows; ++i) {
      auto row = box({0, kRowHeight * i, 320, kRowHeight}, i % 2 ? Color::rgba(1, 0, 0) : Color::rgba(0, 0, 1));
      auto label = Label::create({10, 10, 300, 30});
      label->setText("第" + std::to_string(i) + "行");
      row->addSubview(label);
      list->addSubview(row);
    }
    list->setBounds({0, offset, 320, 200});
    window_->addSubview(list);
    return list;
  }
  std::shared_ptr<Window> window_;
};

TEST_F(VisibleAreaTest, AFrameDrawsTheRowsInSightWhateverTheListHolds) {
  listOf(10);
  renderScreen(noStatusBar());
  const std::size_t fewRows = viewsPaintedInLastPicture();
  // The window, the list and four rows with their labels; the fifth row
  // starts at the list's lower edge, within the margin its drawing may reach.
  EXPECT_LE(fewRows, 2u + 5 * 2);
  EXPECT_GE(fewRows, 2u + 4 * 2);

  Application::sharedApplication().reset();
  auto list = listOf(1000);
  Bitmap top = renderScreen(noStatusBar());
  EXPECT_EQ(viewsPaintedInLastPicture(), fewRows);
  EXPECT_EQ(at(top, 5, 105), kBlue);  // row 0
  EXPECT_EQ(at(top, 5, 155), kRed);   // row 1

  // Scrolled to the middle: the rows there, as many.
  list->setBounds({0, kRowHeight * 500, 320, 200});
  Bitmap middle = renderScreen(noStatusBar());
  // As at the top, and the row above, whose edge the drawing margin brings in.
  EXPECT_EQ(viewsPaintedInLastPicture(), fewRows + 1);
  EXPECT_EQ(at(middle, 5, 105), kBlue);  // row 500
  EXPECT_EQ(at(middle, 5, 155), kRed);   // row 501
  EXPECT_EQ(at(middle, 5, 305), kWhite);  // below the list
}

// Views outside the visible area that still show something: each is drawn.
TEST_F(VisibleAreaTest, WhatReachesIntoSightFromOutsideIsDrawn) {
  struct Case {
    const char* name;
    std::function<void(View& list)> build;
    Point shown;  // a point (screen) where it shows
  };
  const Case cases[] = {
      {"a child hanging out of a container below the list's edge",
       [](View& list) {
         auto holder = View::create({0, 400, 320, 50});
         holder->addSubview(box({0, -250, 50, 30}, Color::rgba(1, 0, 0)));  // at y 150 in the list
         list.addSubview(holder);
       },
       {25, 265}},
      {"a child moved into sight by its transform",
       [](View& list) {
         auto holder = View::create({0, 400, 320, 50});
         auto moved = box({0, 0, 50, 30}, Color::rgba(1, 0, 0));
         moved->setTransform(AffineTransform::translation(0, -350));  // at y 50 in the list
         holder->addSubview(moved);
         list.addSubview(holder);
       },
       {25, 165}},
      {"a shadow cast into sight",
       [](View& list) {
         auto caster = box({0, 210, 100, 40}, Color::rgba(0, 0, 1));
         caster->layer().shadowColor = Color::rgba(1, 0, 0);
         caster->layer().shadowOpacity = 1;
         caster->layer().shadowRadius = 2;
         caster->layer().shadowOffset = {0, -30};
         list.addSubview(caster);
       },
       {50, 285}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application::sharedApplication().reset();
    auto list = listOf(0);
    c.build(*list);
    Bitmap b = renderScreen(noStatusBar());
    const std::uint32_t p = at(b, c.shown.x, c.shown.y);
    EXPECT_GT(red(p), 200);
    EXPECT_LT(green(p), 200);
  }
}

TEST_F(VisibleAreaTest, AViewSlidingInFromOutsideIsDrawnOnItsWay) {
  auto list = listOf(0);
  auto slider = box({0, 400, 320, 50}, Color::rgba(1, 0, 0));
  list->addSubview(slider);
  View::animate(1.0, [&] { slider->setFrame({0, 0, 320, 50}); });
  // At the start it is still out of sight, yet it moves: the next frame is due at once.
  const double start = RunLoop::main().now();
  RenderOptions options = noStatusBar();
  options.time = start;
  Bitmap first;
  EXPECT_EQ(drawScreenInto(first, options).redrawAt, start);
  EXPECT_EQ(countNear(first, {0, 100, 320, 200}, kRed), 0);
  // Later on its way up it is in sight.
  options.time = start + 0.8;
  Bitmap later = renderScreen(options);
  EXPECT_GT(countNear(later, {0, 100, 320, 200}, kRed), 0);
}

}  // namespace
}  // namespace platform::render::testing
