// Labels and buttons draw where their layout says: a label's ink stays inside
// the text rectangle it measures, aligned as asked; a button's title and
// picture are drawn once, at the rectangles the button (or its subclass)
// gives, in the colours and pictures of its state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TagRichTextLabel.h"
#include "platform/ui/TestDriver.h"
#include "RenderTestFixture.h"

namespace platform::render::testing {
namespace {

// Ink is found in window coordinates, while labels give rectangles in their own. Tests convert
// with inWindow first, then compare with expectInside.
class LabelAndButtonPaintingTest : public RenderTest {
 protected:
  // `rect` of `view` in window coordinates.
  static Rect inWindow(const View& view, const Rect& rect) { return view.convertRectToView(rect, nullptr); }

  // Each edge has its own check, so a failure tells which side the ink crossed. The slack, in
  // points, applies to each edge separately and allows for smoothed glyph edges.
  static void expectInside(const Rect& ink, const Rect& box, double slack) {
    EXPECT_GE(ink.x(), box.x() - slack);
    EXPECT_GE(ink.y(), box.y() - slack);
    EXPECT_LE(ink.maxX(), box.maxX() + slack);
    EXPECT_LE(ink.maxY(), box.maxY() + slack);
  }
};

// Each case is drawn alone on a new window and compared with what the label itself reports after
// drawing: its lines, its font and its text rectangle. The expected places are thus not written
// down as numbers but must agree with the label's own measuring.
TEST_F(LabelAndButtonPaintingTest, LabelInkStaysInItsTextRectAlignedAsAsked) {
  struct Case {
    const char* name;
    std::string text;
    platform::TextAlignment alignment;
    int lines;
    LineBreakMode mode;
    Rect frame;
    Font font;
  } cases[] = {
      {"left, one line", "Vorn 沃恩", platform::TextAlignment::Left, 1, LineBreakMode::TruncateTail, {20, 60, 200, 30},
       Font::systemFont(17)},
      {"centred", "Vorn 沃恩", platform::TextAlignment::Center, 1, LineBreakMode::TruncateTail, {20, 100, 280, 30},
       Font::systemFont(17)},
      {"right", "Vorn 沃恩", platform::TextAlignment::Right, 1, LineBreakMode::TruncateTail, {20, 140, 280, 30},
       Font::boldSystemFont(15)},
      {"tail truncated", "一段很长很长的文字会被截断 and cut at the end", platform::TextAlignment::Left, 1,
       LineBreakMode::TruncateTail, {20, 180, 150, 24}, Font::systemFont(14)},
      {"middle truncated", "一段很长很长的文字会被截断 and cut in the middle", platform::TextAlignment::Right, 1,
       LineBreakMode::TruncateMiddle, {20, 210, 150, 24}, Font::systemFont(14)},
      {"two lines of many", "长文本会在视图的宽度内换行，超出的部分以省略号结尾 wrapping by words", platform::TextAlignment::Center,
       2, LineBreakMode::TruncateTail, {20, 240, 160, 80}, Font::systemFont(13)},
      {"as many lines as fit", "长文本会在视图的宽度内换行，超出的部分以省略号结尾 wrapping by words and more",
       platform::TextAlignment::Left, 0, LineBreakMode::WordWrap, {20, 330, 120, 50}, Font::systemFont(12)},
      {"taller than its box", "Tall", platform::TextAlignment::Left, 1, LineBreakMode::TruncateTail,
       {20, 400, 100, 14}, Font::systemFont(20)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case afresh, so that ink from the previous case's label cannot be taken for this
    // one's.
    Application::sharedApplication().reset();
    auto w = whiteWindow();
    auto label = Label::create(c.frame);
    label->setText(c.text);
    label->setFont(c.font);
    label->setTextAlignment(c.alignment);
    label->setNumberOfLines(c.lines);
    label->setLineBreakMode(c.mode);
    w->addSubview(label);
    Bitmap b = renderScreen(noStatusBar());
    auto lines = label->displayedLines();
    // Asks for the rectangle of the lines really shown, not of the label's line limit. The limit
    // is 0 in the case that shows as many lines as fit, and it can exceed the number of lines a
    // text needs.
    Rect box = inWindow(*label, label->textRectForBounds(label->bounds(), static_cast<int>(lines.size())));
    // Searches 20 points beyond the frame on each side. In the last case 20 point text stands in a
    // box 14 points high, so its ink may leave the frame and must still be measured.
    auto ink = inkBox(b, c.frame.insetBy(-20, -20));
    ASSERT_TRUE(ink.has_value());
    expectInside(*ink, box, 1);
    // Ink reaches the aligned edge (or centre) of the text rectangle.
    if (c.alignment == platform::TextAlignment::Left) {
      // Glyphs have a little empty space at their sides, so the ink need only come within 2.5
      // points of the edge it is aligned to.
      EXPECT_NEAR(ink->x(), box.x(), 2.5);
    } else if (c.alignment == platform::TextAlignment::Right) {
      EXPECT_NEAR(ink->maxX(), box.maxX(), 2.5);
    } else {
      EXPECT_NEAR(ink->midX(), box.midX(), 2.5);
    }
    // As many rows of ink as lines shown.
    double lineHeight = label->displayedFont().lineHeight();
    // For two lines of 16 points each, the ink must be taller than 16 and at most 33 points. One
    // line too few fails the first check and one too many the second. For a single line the lower
    // bound is 0.
    EXPECT_GT(ink->height(), lineHeight * (static_cast<double>(lines.size()) - 1));
    EXPECT_LE(ink->height(), lineHeight * static_cast<double>(lines.size()) + 1);
  }
}

TEST_F(LabelAndButtonPaintingTest, DrawnLinesAreAsWideAsTheMetricsMeasureThem) {
  // Kerning pairs, long Latin runs, bullets, an ellipsis and Latin-1 letters:
  // the ink ends where the measured width ends (less the last glyph's side
  // bearing), with no drift from pixel rounding, kerning or another font's advances.
  const char* texts[] = {"AVAWAY To Te Yo", "Image and title, image and title", "图片和标题 Image and title",
                         "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F", "价格\xE2\x80\xA6 more\xE2\x80\xA6",
                         "\xC3\x97 caf\xC3\xA9 \xC3\xBC"};
  // At 18 points the ink may end up to 0.3 * 18 = 5.4 points before the measured end. A text
  // measured at 200 points must end between x 204.6 and 210.5, as the label starts at 10.
  Font font = Font::systemFont(18);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Application::sharedApplication().reset();
    auto w = whiteWindow();
    auto label = Label::create({10, 100, 300, 30});
    label->setText(text);
    label->setFont(font);
    w->addSubview(label);
    auto ink = inkBox(renderScreen(noStatusBar()), {0, 80, 320, 70});
    ASSERT_TRUE(ink.has_value());
    double measured = TextMetrics::lineWidth(text, font);
    EXPECT_LE(ink->maxX(), 10 + measured + 0.5);
    EXPECT_GT(ink->maxX(), 10 + measured - 0.3 * font.pointSize);
  }
}

TEST_F(LabelAndButtonPaintingTest, ShrinkingLabelDrawsItsSmallerFontWithinTheWidth) {
  auto w = whiteWindow();
  auto label = Label::create({20, 100, 120, 30});
  label->setText("汽车之家 Vorn cars and more");
  label->setFont(Font::systemFont(17));
  // The text is too wide for 120 points at size 17, so the label has to choose a smaller font,
  // with 8 as the least size asked for.
  label->setAdjustsFontSizeToFitWidth(true);
  label->setMinimumFontSize(8);
  w->addSubview(label);
  Bitmap b = renderScreen(noStatusBar());
  // Checked first, because the width checks below say nothing about shrinking if the font stayed
  // at 17 points.
  ASSERT_LT(label->displayedFont().pointSize, 17);
  auto ink = inkBox(b, {0, 80, 320, 70});
  ASSERT_TRUE(ink.has_value());
  // The label spans x 20 to 140, and one point of slack is given on each side.
  EXPECT_GE(ink->x(), 19);
  EXPECT_LE(ink->maxX(), 141);
  // Not cut with "…": the whole text fits, so ink runs to near the end of the width.
  EXPECT_GT(ink->maxX(), 140 - 10);
  EXPECT_LE(ink->height(), label->displayedFont().lineHeight() + 1);
}

TEST_F(LabelAndButtonPaintingTest, LabelColourFollowsHighlightAndShadowIsOffset) {
  auto w = whiteWindow();
  auto label = Label::create({20, 100, 200, 40});
  label->setText("沃恩汽车");
  label->setFont(Font::boldSystemFont(30));
  label->setTextColor(Color::rgba(1, 0, 0));
  label->setHighlightedTextColor(Color::rgba(0, 0, 1));
  w->addSubview(label);
  Rect area{0, 80, 320, 80};
  EXPECT_GT(countNear(renderScreen(noStatusBar()), area, 0xFF0000), 100);
  // Only the highlight changes between the two drawings. No red may remain, so the highlighted
  // colour must replace the normal one and not be mixed with it.
  label->setHighlighted(true);
  Bitmap highlighted = renderScreen(noStatusBar());
  EXPECT_EQ(countNear(highlighted, area, 0xFF0000), 0);
  EXPECT_GT(countNear(highlighted, area, 0x0000FF), 100);

  label->setHighlighted(false);
  // Measured after the highlight is taken off and before a shadow is set, so the two ink boxes
  // compared below differ by the shadow alone.
  auto plain = inkBox(renderScreen(noStatusBar()), area);
  label->setShadowColor(Color::rgba(0, 1, 0));
  label->setShadowOffset({3, 4});
  Bitmap shadowed = renderScreen(noStatusBar());
  auto withShadow = inkBox(shadowed, area);
  ASSERT_TRUE(plain && withShadow);
  // A shadow offset by (3, 4) moves the right edge of the ink by 3 points and the bottom edge by
  // 4. The text covers part of the shadow, so far fewer green pixels are asked for than were for
  // the text colour.
  EXPECT_NEAR(withShadow->maxX() - plain->maxX(), 3, 1);
  EXPECT_NEAR(withShadow->maxY() - plain->maxY(), 4, 1);
  EXPECT_GT(countNear(shadowed, area, 0x00FF00), 20);
}

// A screen's own label class (its own class name) keeps the label's look.
class CaptionLabel : public Label {
 public:
  using Label::Label;
  // No painter is registered under this name here, so the label's look has to be found through the
  // type and not the name.
  std::string className() const override { return "CaptionLabel"; }
};

TEST_F(LabelAndButtonPaintingTest, LabelSubclassWithItsOwnClassNameIsDrawnAsALabel) {
  auto w = whiteWindow();
  auto caption = std::make_shared<CaptionLabel>(Rect{20, 100, 280, 30});
  caption->setText("Caption 标题");
  caption->setFont(Font::systemFont(12));
  caption->setTextAlignment(platform::TextAlignment::Right);
  w->addSubview(caption);
  auto ink = inkBox(renderScreen(noStatusBar()), {0, 90, 320, 50});
  ASSERT_TRUE(ink.has_value());
  // The frame ends at x 20 + 280 = 300, where right-aligned text must end.
  EXPECT_NEAR(ink->maxX(), 300, 2.5);
  EXPECT_GT(ink->x(), 150);  // not the generic text at the left
  EXPECT_LE(ink->height(), Font::systemFont(12).lineHeight() + 1);
}

TEST_F(LabelAndButtonPaintingTest, PainterRegisteredByClassNameComesBeforeTheTypesPainter) {
  class BadgeLabel : public Label {
   public:
    using Label::Label;
    std::string className() const override { return "RenderTestBadgeLabel"; }
  };
  // This painter fills the bounds with blue and never reads the label's text, so any red pixel
  // below would mean that the label's usual painter ran as well.
  registerPainter("RenderTestBadgeLabel", [](PaintContext& c, const View&, const Rect& bounds) {
    fillRoundedRect(c, bounds, 0, Color::rgba(0, 0, 1));
  });
  auto w = whiteWindow();
  auto badge = std::make_shared<BadgeLabel>(Rect{20, 100, 100, 30});
  badge->setText("沃恩");
  badge->setTextColor(Color::rgba(1, 0, 0));
  w->addSubview(badge);
  Bitmap b = renderScreen(noStatusBar());
  // The centre of the badge, where the label's painter could have drawn text but a blue fill must
  // show.
  EXPECT_EQ(at(b, 70, 115), 0x0000FFu);
  EXPECT_EQ(countNear(b, {20, 100, 100, 30}, 0xFF0000), 0);
}

// A view of a class without a painter writes its text only where it holds no
// views: date wheels show their rows, never the date written over them.
TEST_F(LabelAndButtonPaintingTest, NoTextIsWrittenOverAViewsOwnViews) {
  auto w = whiteWindow();
  // The two text views are alike but for the child added to the second, so a difference in ink
  // between them comes from holding a view. The child is empty and could not hide any text by
  // itself.
  auto alone = std::make_shared<TextView>(Rect{20, 60, 200, 30}, "沃恩");
  auto holding = std::make_shared<TextView>(Rect{20, 120, 200, 30}, "沃恩");
  holding->addSubview(View::create({0, 0, 200, 30}));  // clear: what is under it shows
  auto wheels = DatePicker::create({0, 200, 320, 216});
  wheels->setDatePickerMode(DatePickerMode::Date);
  wheels->setLocale("zh_CN");
  for (const auto& view : std::vector<std::shared_ptr<View>>{alone, holding, wheels}) w->addSubview(view);
  wheels->layoutIfNeeded();
  wheels->wheels()->setHidden(true);  // what the picker itself draws, without its rows
  // The picker must have a text that could be written. Were it empty, finding no ink in the
  // picker's area would prove nothing.
  ASSERT_FALSE(wheels->automationText().empty());
  const Bitmap b = renderScreen(noStatusBar());
  EXPECT_TRUE(inkBox(b, {20, 60, 200, 30}).has_value());
  EXPECT_FALSE(inkBox(b, {20, 120, 200, 30}).has_value());
  EXPECT_FALSE(inkBox(b, {0, 200, 320, 216}).has_value());
}

TEST_F(LabelAndButtonPaintingTest, MovingLabelIsDrawnWhereItsAnimationIsNow) {
  auto w = whiteWindow();
  auto label = Label::create({0, 100, 100, 30});
  label->setText("Vorn");
  w->addSubview(label);
  // Read before the animation starts, so that the frame's time can be set from it. Halfway through
  // a linear second the label stands at x 100, while its frame has already been set to 200.
  double start = now();
  View::animate(1.0, 0, AnimationOption::CurveLinear, [&] { label->setFrame({200, 100, 100, 30}); });
  RenderOptions halfway = noStatusBar();
  halfway.time = start + 0.5;
  auto ink = inkBox(renderScreen(halfway), {0, 90, 320, 50});
  ASSERT_TRUE(ink.has_value());
  // Drawing the frame as set would put the ink near 200, and drawing where it began would put it
  // near 0. The slack of 3 covers the first letter's side space and the small gap between reading
  // the time and starting the move.
  EXPECT_NEAR(ink->x(), 100, 3);
}

TEST_F(LabelAndButtonPaintingTest, LinkLabelWrapsItsTextInItsFontWithLinksInTheLinkColour) {
  auto w = whiteWindow();
  auto label = EmojiLabel::create({20, 100, 150, 60});
  label->setFont(Font::systemFont(13));
  label->setTextColor(Color::rgba(0, 0, 0));
  label->setLinkColor(Color::rgba(0, 0, 1));
  label->setText("回复 @沃恩小编 这款车的油耗表现和操控都不错");
  w->addSubview(label);
  Bitmap b = renderScreen(noStatusBar());
  // Without a recognised mention there would be no link to colour, so the test stops here rather
  // than fail later on missing blue pixels.
  ASSERT_FALSE(label->links().empty());
  Rect area{0, 90, 320, 80};
  auto ink = inkBox(b, area);
  ASSERT_TRUE(ink.has_value());
  // The text is laid out again at the label's width of 150 points to learn how many lines to
  // expect. At least two are needed, or wrapping would not be tested at all.
  auto lines = TextMetrics::layoutText(label->text(), label->font(), 150, LineBreakMode::WordWrap).lines;
  ASSERT_GE(lines.size(), 2u);
  // Wrapped within the width, in its own font's line height, centred in the height.
  EXPECT_LE(ink->maxX(), 170.5);
  // The label runs from y 100 to 160, so centred text has its middle at 130.
  EXPECT_NEAR(ink->midY(), 130, 3);
  EXPECT_LE(ink->height(), label->font().lineHeight() * static_cast<double>(lines.size()) + 1);
  // The mention in the link colour, after "回复 " in the text colour.
  double mentionX = 20 + TextMetrics::lineWidth("回复 ", label->font());
  // The strip starts where the mention should start on the first line and is as wide as the
  // mention measures. It is as high as the whole label, which does no harm, as only pixels near
  // the link colour are counted.
  EXPECT_GT(countNear(b, {mentionX, 100, TextMetrics::lineWidth("@沃恩小编", label->font()), 60}, 0x0000FF, 30), 30);
  // The strip before the mention ends a point early, so that the smoothed edge of its first
  // character is not counted. Over the full height, nothing there may be blue.
  EXPECT_EQ(countNear(b, {20, 100, mentionX - 20 - 1, 60}, 0x0000FF, 30), 0);
}

TEST_F(LabelAndButtonPaintingTest, RichTextRunsKeepTheirColoursOnOneBaseline) {
  auto w = whiteWindow();
  auto label = TagRichTextLabel::create({20, 100, 280, 40});
  label->setFont(Font::systemFont(14));
  label->setTextColor(Color::rgba(0, 0, 0));
  // Makes three runs in one line: plain text at 14 points, red text at 24 and underlined text at
  // the plain size. The different sizes are what make a shared baseline worth checking.
  label->setText("价格 <font color='#FF0000' size='24'>12.8万</font> <u>起</u>");
  w->addSubview(label);
  Bitmap b = renderScreen(noStatusBar());
  Rect area{0, 90, 320, 60};
  EXPECT_GT(countNear(b, area, 0xFF0000, 30), 50);
  // The strip is only as wide as the first run measures at 14 points, so its bottom edge is that
  // of the small text alone.
  auto black = inkBox(b, {20, 100, TextMetrics::lineWidth("价格 ", Font::systemFont(14)), 40});
  // Searches the area of the whole line, so the bottom found here includes the underline of the
  // last run.
  auto red = inkBox(b, area, 0xFFFFFF, 40);
  ASSERT_TRUE(black && red);
  // The small text sits on the big text's baseline: their bottoms (less descenders) line up.
  Font big = Font::systemFont(24);
  // The line is as high as its largest font and centred on y 100 + 40 / 2 = 120. Half a line
  // height up is its top, and the ascender leads down to the baseline. With a line height of 28
  // and an ascender of 22 this gives 120 - 14 + 22 = 128.
  double baseline = 120 - big.lineHeight() / 2 + big.ascender();
  EXPECT_NEAR(black->maxY(), baseline, 2.5);
  EXPECT_LE(red->maxY(), baseline + 3);  // the underline just below the baseline
}

TEST_F(LabelAndButtonPaintingTest, ButtonTitleIsDrawnOnceInItsTitleRect) {
  auto w = whiteWindow();
  auto button = Button::create({20, 100, 280, 44});
  button->setTitle("确定 OK", ControlState::Normal);
  button->setTitleColor(Color::rgba(0, 0, 0), ControlState::Normal);
  w->addSubview(button);
  Bitmap b = renderScreen(noStatusBar());
  auto ink = inkBox(b, {0, 90, 320, 64});
  ASSERT_TRUE(ink.has_value());
  // The rectangle comes from the button's own title label after layout. A second copy of the title
  // drawn elsewhere would stretch the ink beyond it and fail.
  Rect title = button->titleLabel()->frameInWindow();
  expectInside(*ink, title, 1);
  // The button spans x 20 to 300, so its middle is at 160.
  EXPECT_NEAR(ink->midX(), 160, 2.5);
}

TEST_F(LabelAndButtonPaintingTest, ButtonShowsThePicturesAndTitleColourOfItsState) {
  struct Case {
    const char* name;
    bool highlighted, selected, enabled;
    std::uint32_t background;
    std::uint32_t title;
  } cases[] = {
      {"normal", false, false, true, 0xFF0000, 0x000000},
      {"highlighted", true, false, true, 0x0000FF, 0xFFFFFF},
      {"selected", false, true, true, 0x00FF00, 0xFFFF00},
      {"disabled", false, false, false, 0x808080, 0x404040},
  };
  // Each case sets up the same button and changes only its state flags, so a difference in
  // background or title colour comes from the state.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::sharedApplication().reset();
    auto w = whiteWindow();
    auto button = Button::create({20, 100, 200, 50});
    // The title is given for the normal state only. The other states set just a colour and a
    // background, so they must show this same text.
    button->setTitle("按钮", ControlState::Normal);
    // Large bold strokes have solid insides, which gives enough pixels of the plain title colour
    // for the narrow tolerance of 8 used below.
    button->titleLabel()->setFont(Font::boldSystemFont(24));
    button->setBackgroundImage(solidImage(4, 4, 0xFF0000), ControlState::Normal);
    button->setBackgroundImage(solidImage(4, 4, 0x0000FF), ControlState::Highlighted);
    button->setBackgroundImage(solidImage(4, 4, 0x00FF00), ControlState::Selected);
    button->setBackgroundImage(solidImage(4, 4, 0x808080), ControlState::Disabled);
    button->setTitleColor(Color::rgba(0, 0, 0), ControlState::Normal);
    button->setTitleColor(Color::rgba(1, 1, 1), ControlState::Highlighted);
    button->setTitleColor(Color::rgba(1, 1, 0), ControlState::Selected);
    // 64 is 0x40, so this is the 0x404040 expected in the disabled case.
    button->setTitleColor(Color::rgb255(64, 64, 64), ControlState::Disabled);
    button->setHighlighted(c.highlighted);
    button->setSelected(c.selected);
    button->setEnabled(c.enabled);
    w->addSubview(button);
    Bitmap b = renderScreen(noStatusBar());
    EXPECT_EQ(at(b, 22, 102), c.background);  // a corner, away from the title
    EXPECT_GT(countNear(b, button->titleLabel()->frameInWindow(), c.title, 8), 30);
  }
}

// A screen's caption on a button stays in front of the button's own views,
// whenever they are made or replaced: background, picture, title, then what
// the screen added.
TEST_F(LabelAndButtonPaintingTest, CaptionAddedToAButtonIsDrawnOverItsOwnPictures) {
  using Step = std::function<void(Button&)>;
  const Step background = [](Button& b) { b.setBackgroundImage(solidImage(4, 4, 0xFF0000), ControlState::Normal); };
  // At two pixels a point, 400 x 100 pixels are 200 x 50 points, the size of the button. Drawn in
  // front of the caption, this picture would hide it completely.
  const Step picture = [](Button& b) { b.setImage(solidImage(400, 100, 0x0000FF), ControlState::Normal); };
  const Step title = [](Button& b) { b.setTitle("标题文字很长很长很长", ControlState::Normal); };
  // Replaces both pictures with ones of other colours but the same sizes, so the button has to
  // renew its own views while the caption is already there.
  const Step otherPictures = [](Button& b) {
    b.setBackgroundImage(solidImage(4, 4, 0x00FF00), ControlState::Normal);
    b.setImage(solidImage(400, 100, 0x00FFFF), ControlState::Normal);
  };
  struct Case {
    const char* name;
    std::vector<Step> before, after;  // set before and after the caption is added
  } cases[] = {
      {"background after", {}, {background}},
      {"picture after", {}, {picture}},
      {"title, picture and background after", {}, {title, picture, background}},
      {"all before", {background, picture, title}, {}},
      {"pictures replaced after", {background, picture}, {otherPictures}},
      {"highlighted after", {background, picture}, {[](Button& b) { b.setHighlighted(true); }}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::sharedApplication().reset();
    auto w = whiteWindow();
    auto button = Button::create({20, 100, 200, 50});
    w->addSubview(button);
    // These steps run before the caption is added and those in `after` follow it, so the cases
    // cover button views made earlier, made later and changed later.
    for (const auto& step : c.before) step(*button);
    auto caption = Label::create({0, 0, 200, 50});
    caption->setText("1/3");
    caption->setFont(Font::boldSystemFont(30));
    caption->setTextColor(Color::black());
    caption->setTextAlignment(TextAlignment::Center);
    button->addSubview(caption);
    for (const auto& step : c.after) step(*button);
    Bitmap b = renderScreen(noStatusBar());
    // The caption's black pixels must be on the screen itself. The next two checks then ask the
    // same of the view order and of the test driver's idea of visible.
    EXPECT_GT(countNear(b, caption->frameInWindow(), 0x000000, 8), 60);
    // Later subviews are drawn over earlier ones, so the caption must remain the last, even when
    // the button makes its own views after it.
    EXPECT_EQ(button->subviews().back(), caption);
    EXPECT_TRUE(TestDriver::isVisible(*caption));
  }
}

TEST_F(LabelAndButtonPaintingTest, ButtonPictureDarkensWhileHighlightedUnlessTheStateHasItsOwn) {
  auto w = whiteWindow();
  auto button = Button::create({20, 100, 100, 100});
  button->setImage(solidImage(40, 40, 0xFF0000), ControlState::Normal);  // 20 x 20 points in the middle
  w->addSubview(button);
  // (70, 150) is the centre of the button and so of its picture. Without a highlight, the picture
  // keeps its exact colour.
  EXPECT_EQ(at(renderScreen(noStatusBar()), 70, 150), 0xFF0000u);
  button->setHighlighted(true);
  std::uint32_t darker = at(renderScreen(noStatusBar()), 70, 150);
  // Full red is 255, so a value below 200 shows clear darkening. Green staying at 0 shows a darker
  // red and not a wash of grey or white.
  EXPECT_LT(red(darker), 200);
  EXPECT_EQ(green(darker), 0);
  EXPECT_EQ(at(renderScreen(noStatusBar()), 50, 120), 0xFFFFFFu);  // outside the picture: not shaded
  button->setImage(solidImage(40, 40, 0x0000FF), ControlState::Highlighted);
  // A picture set for the highlighted state is shown exactly as given, with no darkening on top.
  EXPECT_EQ(at(renderScreen(noStatusBar()), 70, 150), 0x0000FFu);
  button->setAdjustsImageWhenHighlighted(false);
  // Taking away the highlighted picture makes the button fall back to the normal one. With the
  // adjustment turned off just before, it must show in its full red although the button is still
  // highlighted.
  button->setImage(nullptr, ControlState::Highlighted);
  EXPECT_EQ(at(renderScreen(noStatusBar()), 70, 150), 0xFF0000u);
}

// A pressed background is darkened unless the button draws its own pressed
// look: the normal background given again to the pressed state on purpose,
// under a faint shade of the state's own, shows that shade alone. Given again
// with nothing over it, or left to the normal one, it still darkens.
TEST_F(LabelAndButtonPaintingTest, APressedBackgroundGivenAgainUnderItsOwnShadeShowsTheShadeAlone) {
  // Red is 0xC8 = 200 here, the value from which the expected numbers in the table follow.
  const auto ground = solidImage(4, 4, 0xC80000);
  // Black at a tenth, the button's size.
  std::vector<std::uint8_t> tenth;
  // 200 x 100 pixels at scale 2 are 100 x 50 points. An alpha of 26 out of 255 is about 0.102, so
  // the shade leaves about 0.898 of what lies under it.
  for (int i = 0; i < 200 * 100; ++i) tenth.insert(tenth.end(), {0, 0, 0, 26});
  const auto shade = Image::create(200, 100, 2, std::move(tenth));
  // Darkening leaves 0.65 of the red: 200 * 0.65 = 130. The shade alone gives 200 * 0.898 = 180,
  // and both together give 130 * 0.898 = 117. The last two cases differ only in whether the normal
  // background was given again, and they must stay 63 apart.
  struct Case {
    const char* name;
    bool groundAgain, ownShade;
    int red;  // of the pressed button, tolerance 3
  } cases[] = {
      {"normal background only", false, false, 130},
      {"normal background given again", true, false, 130},
      {"normal background only, under its own shade", false, true, 117},
      {"normal background given again, under its own shade", true, true, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Application::sharedApplication().reset();
    auto w = whiteWindow();
    auto button = Button::create({20, 100, 100, 50});
    button->setBackgroundImage(ground, ControlState::Normal);
    // Gives the very same image object to both states, so the pixels alone cannot tell this case
    // from a background left to the normal one.
    if (c.groundAgain) button->setBackgroundImage(ground, ControlState::Highlighted);
    if (c.ownShade) button->setImage(shade, ControlState::Highlighted);
    w->addSubview(button);
    // Before the press each case must show the plain background, which also proves that the shade
    // belongs to the highlighted state alone.
    EXPECT_EQ(at(renderScreen(noStatusBar()), 30, 110), 0xC80000u);
    button->setHighlighted(true);
    const std::uint32_t pressed = at(renderScreen(noStatusBar()), 30, 110);
    EXPECT_NEAR(red(pressed), c.red, 3);
    EXPECT_EQ(green(pressed), 0);
  }
}

// A button that puts its picture at the top and its title below it.
class StackedButton : public Button {
 public:
  using Button::Button;
  std::string className() const override { return "StackedButton"; }
  // Half the picture's width is taken from the middle to centre it. A content rectangle from x 100
  // to 180 and from y 100 puts it at 140 - 10 = 130 and 100 + 4 = 104.
  Rect imageRectForContentRect(const Rect& content) const override {
    return {content.midX() - 10, content.y() + 4, 20, 20};
  }
  // Takes the lowest 20 points over the full width. For content from y 100 to 160 the title runs
  // from 140 to 160, clear of the picture, which ends at 124.
  Rect titleRectForContentRect(const Rect& content) const override {
    return {content.x(), content.maxY() - 20, content.width(), 20};
  }
};

TEST_F(LabelAndButtonPaintingTest, OverriddenTitleAndImageRectsPlaceWhatIsDrawn) {
  auto w = whiteWindow();
  auto button = std::make_shared<StackedButton>(Rect{100, 100, 80, 60});
  button->setImage(solidImage(40, 40, 0x0000FF), ControlState::Normal);
  button->setTitle("首页", ControlState::Normal);
  button->setTitleColor(Color::rgba(1, 0, 0), ControlState::Normal);
  button->titleLabel()->setFont(Font::systemFont(12));
  w->addSubview(button);
  Bitmap b = renderScreen(noStatusBar());
  // The button is searched in two halves split at y 130. That line lies between the picture's end
  // at 124 and the title's start at 140, so each ink box holds only one of them.
  auto picture = inkBox(b, {100, 100, 80, 30});
  ASSERT_TRUE(picture.has_value());
  EXPECT_NEAR(picture->x(), 130, 0.5);
  EXPECT_NEAR(picture->y(), 104, 0.5);
  EXPECT_NEAR(picture->width(), 20, 0.5);
  auto title = inkBox(b, {100, 130, 80, 30});
  ASSERT_TRUE(title.has_value());
  // The expected rectangle is written out in numbers rather than read from the button, so a title
  // left at the usual place, beside the picture, would fail.
  expectInside(*title, {100, 140, 80, 20}, 1);
  EXPECT_GT(countNear(b, {100, 140, 80, 20}, 0xFF0000), 10);
}

}  // namespace
}  // namespace platform::render::testing
