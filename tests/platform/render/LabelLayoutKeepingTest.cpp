// A label keeps its text laid out between frames: laid out again only when
// its text, font, width or colour changes, and drawn the same either way.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Label.h"
#include "RenderTestFixture.h"

namespace platform::render::testing {
namespace {

// Draws a label once so that it has a layout, changes it or the scale, draws it again, and expects
// the picture a newly made label gives under the same conditions. The first test also reads the
// layout counter around each change. Both tests reset the application before putting up the
// comparison label, so the earlier window can't affect its picture.
class LabelLayoutTest : public RenderTest {
 protected:
  static bool same(const Bitmap& a, const Bitmap& b) {
    BitmapDifference d = compareBitmaps(a, b, 0);
    return d.sameSize && d.differingPixels == 0;
  }
  std::shared_ptr<Label> shownLabel() {
    window_ = whiteWindow();
    auto label = Label::create({20, 100, 200, 40});
    label->setText("沃恩轿跑 Test Drive");
    label->setFont(Font::systemFont(15));
    window_->addSubview(label);
    return label;
  }
  // Keeps the window referenced after shownLabel() returns, since callers get only the label; each
  // call replaces it.
  std::shared_ptr<Window> window_;
};

TEST_F(LabelLayoutTest, LaidOutAgainOnlyWhenTextFontWidthOrColourChange) {
  struct Case {
    const char* name;
    std::function<void(Label&)> change;
    bool laysOutAgain;
  };
  const Case cases[] = {
      {"nothing", [](Label&) {}, false},
      {"moved elsewhere", [](Label& l) { l.setFrame({40, 300, 200, 40}); }, false},
      {"a background behind it", [](Label& l) { l.setBackgroundColor(Color::rgba(1, 1, 0)); }, false},
      {"another text", [](Label& l) { l.setText("沃恩汽车"); }, true},
      {"another font", [](Label& l) { l.setFont(Font::boldSystemFont(15)); }, true},
      {"narrower", [](Label& l) { l.setFrame({20, 100, 120, 40}); }, true},
      {"another colour", [](Label& l) { l.setTextColor(Color::rgba(1, 0, 0)); }, true},
      {"highlighted in its own colour",
       [](Label& l) {
         // Both setters run before the next render, and together they may cost only one layout.
         l.setHighlightedTextColor(Color::rgba(0, 0, 1));
         l.setHighlighted(true);
       },
       true},
      {"centred", [](Label& l) { l.setTextAlignment(TextAlignment::Center); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Application::sharedApplication().reset();
    auto label = shownLabel();
    renderScreen(noStatusBar());
    // Read after the first render, so the label's initial layout is already counted. From 5,
    // "narrower" must reach 6 and stay there, while "moved elsewhere", still 200 wide, must stay
    // at 5.
    const std::size_t laidOut = labelLayoutsMade();
    c.change(*label);
    Bitmap after = renderScreen(noStatusBar());
    EXPECT_EQ(labelLayoutsMade(), laidOut + (c.laysOutAgain ? 1 : 0));
    // And kept from then on.
    Bitmap again = renderScreen(noStatusBar());
    EXPECT_EQ(labelLayoutsMade(), laidOut + (c.laysOutAgain ? 1 : 0));
    EXPECT_TRUE(same(again, after));

    // What it draws is what a label drawn for the first time in that state draws.
    Application::sharedApplication().reset();
    auto fresh = shownLabel();
    // Changed before its first render, so no layout from the unchanged state exists.
    c.change(*fresh);
    EXPECT_TRUE(same(renderScreen(noStatusBar()), after));
  }
}

TEST_F(LabelLayoutTest, AKeptLayoutDrawsAtAnotherScale) {
  auto label = shownLabel();
  RenderOptions one = noStatusBar();
  one.scale = 1;
  // The picture is discarded; this render only makes the layout that the next one, at scale 1,
  // draws from.
  renderScreen(noStatusBar());
  Bitmap kept = renderScreen(one);
  Application::sharedApplication().reset();
  shownLabel();
  EXPECT_TRUE(same(renderScreen(one), kept));
}

}  // namespace
}  // namespace platform::render::testing
