// What a frame draws of a long list: only the views that meet the visible
// area of their clipping ancestors, so its cost follows what is seen; and
// everything of which something can be seen is still drawn. The same for a
// long web page: a screen of it draws what the whole page draws there.
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/render/HtmlCairoCanvas.h"
#include "platform/ui/Animation.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Label.h"
#include "RenderTestFixture.h"

namespace platform::render::testing {
namespace {

constexpr std::uint32_t kAreaWhite = 0xFFFFFF;
constexpr std::uint32_t kAreaRed = 0xFF0000;
constexpr std::uint32_t kAreaBlue = 0x0000FF;
constexpr double kRowHeight = 50;
// Where a subview of an out-of-sight holder's inner view (below) reaches into
// sight: at y 150 in the list.
const Rect kHanging{0, -250, 50, 30};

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
  EXPECT_EQ(at(top, 5, 105), kAreaBlue);  // row 0
  EXPECT_EQ(at(top, 5, 155), kAreaRed);   // row 1

  // Scrolled to the middle: the rows there, as many.
  list->setBounds({0, kRowHeight * 500, 320, 200});
  Bitmap middle = renderScreen(noStatusBar());
  // As at the top, and the row above, whose edge the drawing margin brings in.
  EXPECT_EQ(viewsPaintedInLastPicture(), fewRows + 1);
  EXPECT_EQ(at(middle, 5, 105), kAreaBlue);  // row 500
  EXPECT_EQ(at(middle, 5, 155), kAreaRed);   // row 501
  EXPECT_EQ(at(middle, 5, 305), kAreaWhite);  // below the list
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
  EXPECT_EQ(countNear(first, {0, 100, 320, 200}, kAreaRed), 0);
  // Later on its way up it is in sight.
  options.time = start + 0.8;
  Bitmap later = renderScreen(options);
  EXPECT_GT(countNear(later, {0, 100, 320, 200}, kAreaRed), 0);
}

// The part of a page from `top`, `height` points tall and 320 wide, drawn
// by the document asked to draw only that part (one pixel a point).
Bitmap pagePart(const HtmlDocument& page, int top, int height) {
  Bitmap picture(320, height);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(picture.data(), CAIRO_FORMAT_ARGB32, 320, height,
                                                                 picture.stride());
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_translate(cr, 0, -top);
  {
    PaintContext context{cr, 0, 1};
    HtmlCairoCanvas canvas(context);
    page.draw(canvas, {0, double(top), 320, double(height)});
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return picture;
}

// Rows of a long page: list items with their markers, bordered and coloured
// boxes, floats, a box moved down over the next row, one pulled up by a
// negative margin, a tall padding, and a bar pinned to the screen.
TEST_F(VisibleAreaTest, AScreenOfALongPageDrawsWhatTheWholePageDrawsThere) {
  std::string html =
      "<html><head><style>body{margin:0;font-size:15px} .row{border-top:3px solid #c00;background:#eef;margin:0}"
      ".shift{position:relative;top:40px;background:#0a0;height:20px}.up{margin-top:-30px;background:#fa0}"
      ".pad{padding:60px 0;background:#ccc}.float{float:right;width:60px;height:90px;background:#00c}"
      "#bar{position:fixed;top:0;height:10px;width:320px;background:#f0f}</style></head><body><div id=bar></div>";
  for (int i = 0; i < 60; ++i) {
    const std::string n = std::to_string(i);
    switch (i % 5) {
      case 0: html += "<ul class=row><li>第" + n + "楼 车友</li><li>冬季自驾川西</li></ul>"; break;
      case 1: html += "<div class=row><div class=float></div><p>雪山草甸 " + n + "</p></div>"; break;
      case 2: html += "<div class=row><div class=shift>向下 " + n + "</div></div>"; break;
      case 3: html += "<div class=\"row up\"><b>上移</b> " + n + "</div>"; break;
      default: html += "<div class=\"row pad\"><a href=\"/r" + n + "\">回复本楼</a></div>"; break;
    }
  }
  auto page = HtmlDocument::parse(html + "</body></html>", "http://portal.test/thread.html");
  page->layout(320, 568);
  const int whole = int(page->contentSize().height);
  ASSERT_GT(whole, 3000);
  const Bitmap everything = pagePart(*page, 0, whole);
  for (int top : {0, 37, 1203, 2500, whole - 300}) {
    SCOPED_TRACE("from " + std::to_string(top));
    const Bitmap screen = pagePart(*page, top, 300);
    int differing = 0;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 320; ++x) differing += screen.pixel(x, y) != everything.pixel(x, top + y);
    EXPECT_EQ(differing, 0);
  }
}

// A view out of sight is skipped by where it and its subviews drew when a
// frame last worked that out; whatever changes that, however deep, is drawn by
// the next frame.
TEST_F(VisibleAreaTest, WhatChangesToReachIntoSightIsDrawnByTheNextFrame) {
  // A holder below the list's edge (at y 400 in the list) holds an inner view,
  // which holds a red leaf; all of it out of sight until the change.
  struct Views {
    std::shared_ptr<View> holder, inner, leaf;
  };
  struct Case {
    const char* name;
    std::function<void(Views&)> prepare;  // before the first frames
    std::function<void(Views&)> change;
  };
  const auto red = Color::rgba(1, 0, 0);
  const Case cases[] = {
      {"the leaf moves", nullptr, [](Views& v) { v.leaf->setFrame(kHanging); }},
      {"the leaf is turned",
       nullptr, [](Views& v) { v.leaf->setTransform(AffineTransform::translation(0, -250)); }},
      {"the inner view's content is scrolled", nullptr, [](Views& v) { v.inner->setBounds({0, 250, 320, 50}); }},
      {"a subview is added", nullptr, [red](Views& v) { v.inner->addSubview(box(kHanging, red)); }},
      {"the leaf casts a shadow",
       nullptr,
       [red](Views& v) {
         v.leaf->layer().shadowColor = red;
         v.leaf->layer().shadowOpacity = 1;
         v.leaf->layer().shadowRadius = 2;
         v.leaf->layer().shadowOffset = {0, -250};
       }},
      {"a hidden subview is shown",
       [red](Views& v) {
         auto hidden = box(kHanging, red);
         hidden->setHidden(true);
         v.inner->addSubview(hidden);
       },
       [](Views& v) { v.inner->subviews().back()->setHidden(false); }},
      {"a hidden subview's own subview moves, then it is shown",
       [](Views& v) {
         auto hidden = View::create({0, 0, 320, 50});
         hidden->setHidden(true);
         v.inner->addSubview(hidden);
         hidden->addSubview(v.leaf);
       },
       [](Views& v) {
         v.leaf->setFrame(kHanging);
         v.leaf->superview()->setHidden(false);
       }},
      {"the inner view stops clipping",
       [](Views& v) {
         v.inner->setClipsToBounds(true);
         v.leaf->setFrame(kHanging);
       },
       [](Views& v) { v.inner->setClipsToBounds(false); }},
      {"the holder is moved into sight", nullptr, [](Views& v) { v.holder->setFrame({0, 150, 320, 50}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application::sharedApplication().reset();
    auto list = listOf(0);
    Views v{View::create({0, 400, 320, 50}), View::create({0, 0, 320, 50}), box({0, 10, 50, 30}, red)};
    v.inner->addSubview(v.leaf);
    v.holder->addSubview(v.inner);
    list->addSubview(v.holder);
    if (c.prepare) c.prepare(v);
    for (int frame = 0; frame < 2; ++frame) {
      Bitmap before = renderScreen(noStatusBar());
      ASSERT_FALSE(inkBox(before, {0, 100, 320, 200})) << "frame " << frame;
    }
    c.change(v);
    Bitmap after = renderScreen(noStatusBar());
    const auto ink = inkBox(after, {0, 100, 320, 200});
    ASSERT_TRUE(ink);
    EXPECT_TRUE(ink->intersects({0, 250, 50, 30})) << ink->y();
  }
}

}  // namespace
}  // namespace platform::render::testing
