/*
 * Checks that the looks given to the notice box, the alert dialog and the pattern text field
 * follow the day and night themes. The fixture installs the themes for each test and clears the
 * static providers afterwards, so that one test's look does not reach the next. The tests switch
 * theme at different moments: a notice takes its colours again at layout, a dialog keeps those it
 * was made with, and a placeholder is read from a field made after the switch. One test renders
 * the screen and examines pixels, since a look can hold the right values and still be drawn
 * wrongly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "ViewTestFixture.h"
#include "platform/render/Renderer.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/NoticeParts.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/SystemNotice.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ComponentThemes.h"

namespace vorn::test {
namespace {

class ComponentThemesTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    installComponentThemes();
  }
  // The providers are set through static calls and would outlive the test, so they are cleared
  // before the base class tears down. The system version returns to 8.4 because the placeholder
  // test changes it on the shared device.
  void TearDown() override {
    platform::ProgressHud::setLookProvider({});
    platform::AlertDialog::setLookProvider({});
    platform::PatternTextField::setNightModeProvider({});
    platform::resetSystemNotices();
    platform::Device::currentDevice().setSystemVersion("8.4");
    ViewTest::TearDown();
  }
};

TEST_F(ComponentThemesTest, ANoticeFollowsASwitchAtItsNextLayout) {
  // One notice is laid out under both themes, so the night colours below have to reach a box that
  // already holds the day ones.
  auto hud = platform::ProgressHud::showHUDAddedTo(window, false);
  hud->setMode(platform::ProgressHudMode::Text);
  hud->setLabelText("已保存");
  hud->setDetailsLabelText("详情");
  hud->layoutIfNeeded();
  const platform::Color dayBox = hud->boxView()->backgroundColor();
  EXPECT_TRUE(sameRgb(dayBox, 53, 160, 217));
  EXPECT_DOUBLE_EQ(dayBox.alpha, 1.0) << "opaque: the text reads against the box alone";
  EXPECT_EQ(hud->boxView()->layer().cornerRadius, 10);
  EXPECT_TRUE(sameRgb(hud->displayedLook().labelColor, 255, 255, 255));

  switchToNight();
  // The layout is requested by hand: the test claims that a layout after the switch picks up the
  // night look, not that the switch itself causes one.
  hud->setNeedsLayout();
  hud->layoutIfNeeded();
  EXPECT_TRUE(sameRgb(hud->boxView()->backgroundColor(), 61, 132, 170));
  EXPECT_DOUBLE_EQ(hud->boxView()->backgroundColor().alpha, 1.0);
  EXPECT_TRUE(sameRgb(hud->displayedLook().labelColor, 209, 216, 220));
  // The two lines part at night: the title dims to 209,216,220 while the details text is expected
  // in full white.
  EXPECT_TRUE(sameRgb(hud->displayedLook().detailsLabelColor, 255, 255, 255));
  EXPECT_EQ(hud->displayedLook().labelFont, platform::Font::boldSystemFont(16));
  EXPECT_EQ(hud->displayedLook().detailsLabelFont, platform::Font::boldSystemFont(12));
}

// Whatever is behind it, a one-line notice's text is drawn in the bold system
// font of 16, white by day and 209,216,220 by night, over the box's colour.
TEST_F(ComponentThemesTest, AOneLineNoticeIsDrawnInTheThemesTitleColourAndFont) {
  // White and dark backdrops each appear under both themes, so a text colour that depended on the
  // backdrop would fail in one of the rows. The ink is packed as 0xRRGGBB: 0xD1D8DC is
  // 209,216,220.
  struct Case {
    const char* text;
    bool night;
    platform::Color behind;
    std::uint32_t ink;
  } cases[] = {
      {"请输入正确的手机号码", false, platform::Color::white(), 0xFFFFFF},
      {"已保存到相册", false, platform::Color::rgb255(36, 37, 41), 0xFFFFFF},
      {"您最多只能添加4款对比车型", true, platform::Color::rgb255(36, 37, 41), 0xD1D8DC},
      {"已复制", true, platform::Color::white(), 0xD1D8DC},
  };
  constexpr double kScale = 2;
  auto channel = [](std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
  // Each channel must lie within the tolerance on its own, so a large error in one is not averaged
  // away. With a tolerance of 4, 0xD1D8DC accepts 0xD5D8DC but not 0xD6D8DC. The top eight bits
  // are ignored.
  auto near = [&](std::uint32_t p, std::uint32_t q, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(channel(p, shift) - channel(q, shift)) > tolerance) return false;
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << (c.night ? " at night" : " by day"));
    if (c.night) switchToNight(); else switchToDay();
    window->setBackgroundColor(c.behind);
    auto hud = platform::ProgressHud::showTextNotice(window, c.text, 2, {});
    // Waits past the fade, because a half-faded box would blend with the backdrop and give neither
    // the box's colour nor the text's.
    runFor(platform::ProgressHud::kFadeDuration + 0.1);
    platform::render::RenderOptions options;
    options.scale = kScale;
    options.statusBar = false;
    const auto picture = platform::render::renderScreen(options);
    const platform::Rect box = hud->boxView()->frameInWindow();
    const platform::Rect label = hud->label()->frameInWindow();
    // Takes the box's colour as drawn, 4 points (8 pixels) in from its left edge at mid height.
    // Frames are in points, hence the scale on both coordinates.
    const std::uint32_t boxInk = picture.pixel(static_cast<int>((box.x() + 4) * kScale),
                                               static_cast<int>(box.midY() * kScale)) & 0xFFFFFF;
    // The first stroke pixel sets both ends. If none is found, the span below comes out hugely
    // negative and the width check fails.
    int inkPixels = 0, otherPixels = 0, left = 1 << 20, right = -1;
    // Rows come from the label but columns from the whole box, so strokes running past the label's
    // sides still widen the span.
    for (int y = static_cast<int>(label.y() * kScale); y < static_cast<int>(label.maxY() * kScale); ++y)
      for (int x = static_cast<int>(box.x() * kScale); x < static_cast<int>(box.maxX() * kScale); ++x) {
        const std::uint32_t p = picture.pixel(x, y) & 0xFFFFFF;
        if (near(p, boxInk, 8)) continue;
        left = std::min(left, x), right = std::max(right, x);
        // Ink is tested first; another pixel counts against the notice only when its channel sum
        // is more than 12 below the box's. The day box 53,160,217 sums to 430, so anything under
        // 418 is too dark.
        if (near(p, c.ink, 4)) ++inkPixels;
        // Edges blend the ink into the box; nothing darker than the box is drawn.
        else if (channel(p, 16) + channel(p, 8) + channel(p, 0) < channel(boxInk, 16) + channel(boxInk, 8) +
                                                                   channel(boxInk, 0) - 12)
          ++otherPixels;
      }
    EXPECT_GT(inkPixels, 40) << "strokes in the label's colour";
    EXPECT_EQ(otherPixels, 0) << "no stroke darker than the box";
    // The strokes span the text as the bold font of 16 measures it (a
    // smaller or lighter font would leave a margin on both sides).
    const double measured = platform::TextMetrics::sizeOfText(c.text, platform::Font::boldSystemFont(16)).width;
    // The right end is itself a stroke pixel, hence the + 1; dividing by the scale turns pixels
    // into points. The strokes get 3 points of tolerance, the label's frame only 0.5.
    EXPECT_NEAR((right + 1 - left) / kScale, measured, 3);
    EXPECT_NEAR(label.width(), measured, 0.5);
    // Cleared so that the next case's picture holds only its own notice.
    hud->removeFromSuperview();
  }
}

TEST_F(ComponentThemesTest, ADialogKeepsTheThemeItWasMadeIn) {
  // Both looks are read only after the switch, so the day values below show that the first dialog
  // did not follow it.
  auto day = platform::AlertDialog::initWithTitle("提示", "内容", {}, "取消", {"确定"});
  switchToNight();
  auto night = platform::AlertDialog::initWithTitle("提示", "内容", {}, "取消", {"确定"});

  EXPECT_TRUE(sameRgb(day->look().titleColor, 91, 94, 101));
  EXPECT_TRUE(sameRgb(day->look().messageColor, 91, 94, 101));
  EXPECT_TRUE(sameRgb(day->look().buttonTitleColor, 91, 94, 101));
  EXPECT_EQ(day->look().backgroundImageName, "AlertDialogBackground.png");
  EXPECT_EQ(day->look().buttonImageName, "AlertDialogButtonBackground.png");
  EXPECT_EQ(day->look().buttonHighlightedImageName, "AlertDialogButtonBackground_Highlighted.png");

  EXPECT_TRUE(sameRgb(night->look().titleColor, 165, 175, 187));
  EXPECT_TRUE(sameRgb(night->look().messageColor, 165, 175, 187));
  EXPECT_TRUE(sameRgb(night->look().buttonTitleColor, 209, 216, 220));
  EXPECT_EQ(night->look().backgroundImageName, "AlertDialogBackground_black.png");
  EXPECT_EQ(night->look().buttonImageName, "AlertDialogButtonBackground_black.png");
  EXPECT_EQ(night->look().buttonHighlightedImageName, "AlertDialogButtonBackground_Highlighted_black.png");
  EXPECT_EQ(night->look().titleFont, platform::Font::boldSystemFont(18));
  EXPECT_EQ(night->look().messageFont, platform::Font::systemFont(16));
}

TEST_F(ComponentThemesTest, TheDialogArtworkExistsForBothThemes) {
  for (const char* name : {kAlertDialogBackground, kAlertDialogBackgroundNight, kAlertDialogButtonBackground,
                           kAlertDialogButtonBackgroundNight, kAlertDialogButtonBackgroundHighlighted,
                           kAlertDialogButtonBackgroundHighlightedNight, kAlertDialogMessageListViewShadow,
                           kAlertDialogMessageListViewShadowNight})
    EXPECT_TRUE(platform::Image::imageNamed(name)) << name;
}

TEST_F(ComponentThemesTest, PlaceholdersFollowKindSystemAndTheme) {
  struct Case {
    // The offset depends on kind and version together. Kind 0 moves from 0.5 on 6.1 to 4.5 on 8.4,
    // while kind 3 goes the other way, from 4.5 on 8.4 to 0.5 on 9.0. Where only the theme
    // differs, as for kind 3 on 8.4, only the colour changes.
    int kind;
    const char* version;
    bool night;
    double y;
    double fontSize;
    int r, g, b;
  } cases[] = {
      {0, "8.4", false, 4.5, 15, 169, 169, 169}, {0, "6.1", false, 0.5, 15, 169, 169, 169},
      {0, "7.0", true, 4.5, 15, 110, 119, 130},  {2, "8.4", false, 14, 14, 169, 169, 169},
      {2, "5.1", true, 1, 14, 110, 119, 130},    {3, "8.4", false, 4.5, 15, 136, 136, 136},
      {3, "8.4", true, 4.5, 15, 165, 175, 187},  {3, "9.0", true, 0.5, 15, 165, 175, 187},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " on " << c.version << (c.night ? " at night" : ""));
    platform::Device::currentDevice().setSystemVersion(c.version);
    if (c.night) switchToNight(); else switchToDay();
    // Made after version and theme are set, so these cases say nothing about a field that lives
    // through a change of either.
    auto field = platform::PatternTextField::create({0, 0, 200, 30});
    field->setCurrentTpye(c.kind);
    EXPECT_FALSE(field->placeholderDrawing());  // never set: nothing drawn
    field->setPlaceholder("请输入");
    auto drawing = field->placeholderDrawing();
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->rect, platform::Rect(0, c.y, 175, 26));
    EXPECT_EQ(drawing->font, platform::Font::systemFont(c.fontSize));
    EXPECT_TRUE(sameRgb(drawing->color, c.r, c.g, c.b));
  }
}

}  // namespace
}  // namespace vorn::test
