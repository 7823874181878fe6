// What a reading check learns from a drawing: every line of text a painter
// draws is noted with its place on the screen, its colour, its font and the
// view that drew it, also when it is left unpainted (all of them, or those
// in boxes left out); and the status bar's clock takes the ink that reads
// over what the screens drew under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Contrast.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "RenderTestFixture.h"

namespace platform::render::testing {
namespace {

class TextRecordingTest : public RenderTest {
 protected:
  void TearDown() override {
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::Default);
    RenderTest::TearDown();
  }
};

const DrawnText* notedLine(const std::vector<DrawnText>& texts, const std::string& text) {
  for (const auto& t : texts)
    if (t.text == text) return &t;
  return nullptr;
}

TEST_F(TextRecordingTest, EveryLineDrawnIsNotedWhereItLandsAndLeftUnpaintedWhenAsked) {
  auto w = whiteWindow();
  auto label = Label::create({20, 100, 200, 30});
  label->setText("全部车型");
  label->setTextColor(Color::rgb255(110, 119, 130));
  label->setFont(Font::systemFont(15));
  w->addSubview(label);
  auto button = Button::create({20, 200, 120, 40});
  button->setTitle("发送", ControlState::Normal);
  button->setTitleColor(Color::rgb255(53, 160, 217), ControlState::Normal);
  w->addSubview(button);

  std::vector<DrawnText> texts;
  Bitmap shown;
  {
    TextRecording recording;
    shown = renderScreen(noStatusBar());
    texts = recording.texts();
  }
  const DrawnText* line = notedLine(texts, "全部车型");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->color.sameAs(Color::rgb255(110, 119, 130)));
  EXPECT_EQ(line->font.pointSize, 15);
  EXPECT_EQ(line->view, label.get());
  // In device pixels (2 a point), inside the label's frame.
  EXPECT_GE(line->box.x(), 40 - 1);
  EXPECT_GE(line->box.y(), 200 - 1);
  EXPECT_LE(line->box.maxY(), 260 + 1);
  EXPECT_GT(line->box.width(), 100);
  const DrawnText* title = notedLine(texts, "发送");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->view == button->titleLabel().get() || title->view == button.get());

  Bitmap without;
  {
    TextRecording recording(/*paint=*/false);
    without = renderScreen(noStatusBar());
    EXPECT_EQ(recording.texts().size(), texts.size()) << "noted all the same";
  }
  EXPECT_TRUE(inkBox(shown, label->frame()).has_value());
  EXPECT_FALSE(inkBox(without, label->frame()).has_value()) << "no stroke of the label";
  EXPECT_FALSE(inkBox(without, button->frame()).has_value()) << "no stroke of the title";

  // Lines whose box's centre lies in a box left out are noted, not painted;
  // the others are painted.
  Bitmap leftOut;
  {
    TextRecording recording;
    recording.leaveOut({Rect(line->box.midX() - 2, line->box.midY() - 2, 4, 4)});
    leftOut = renderScreen(noStatusBar());
    EXPECT_EQ(recording.texts().size(), texts.size()) << "noted all the same";
  }
  EXPECT_FALSE(inkBox(leftOut, label->frame()).has_value()) << "no stroke of the line left out";
  EXPECT_TRUE(inkBox(leftOut, button->frame()).has_value()) << "the title, elsewhere, is painted";

  // Without a recording nothing is noted and everything is painted.
  EXPECT_TRUE(inkBox(renderScreen(noStatusBar()), label->frame()).has_value());
}

// A screen that asked for light content under a light bar (a system screen's
// stand-in shown over it): the clock would be white on white. It reads in
// black there, and stays white over the blue bars the screens chose.
TEST_F(TextRecordingTest, TheStatusBarClockReadsOverWhateverBarIsUnderIt) {
  struct Case {
    const char* what;
    StatusBarStyle style;
    Color bar;
    Color ink;
  };
  const std::vector<Case> cases = {
      {"light content over the blue bar", StatusBarStyle::LightContent, Color::rgb255(53, 160, 217), Color::white()},
      {"light content over a light bar", StatusBarStyle::LightContent, Color::rgb255(247, 247, 247), Color::black()},
      {"the default over a light bar", StatusBarStyle::Default, Color::rgb255(247, 247, 247), Color::black()},
      {"the default over a black bar", StatusBarStyle::Default, Color::black(), Color::white()},
  };
  auto w = whiteWindow();
  auto bar = box({0, 0, 320, 64}, Color::white());
  w->addSubview(bar);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Application::sharedApplication().setStatusBarStyle(c.style);
    bar->setBackgroundColor(c.bar);
    std::vector<DrawnText> texts;
    {
      TextRecording recording;
      renderScreen();
      texts = recording.texts();
    }
    ASSERT_FALSE(texts.empty());
    const DrawnText& clock = texts.back();
    EXPECT_EQ(clock.view, nullptr) << "drawn by no view";
    EXPECT_TRUE(clock.color.sameAs(c.ink));
  }
}

}  // namespace
}  // namespace platform::render::testing
