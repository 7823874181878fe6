/*
 * Checks the helpers that give a button a plain coloured picture for one control state. Each test
 * calls them on a new button, reads the picture back with imageForState and has expectFilled
 * compare its colour and alpha. The tests also cover which state is touched, when two buttons
 * share a picture, and what a later call or resize changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ViewTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/ButtonPr.h"

namespace vorn::test {
namespace {

using platform::Button;
using platform::ControlState::Disabled;
using platform::ControlState::Highlighted;
using platform::ControlState::Normal;

class ButtonStateColoursTest : public ViewTest {};

// Every pixel of the picture has this colour (0-255, alpha 0-255).
void expectFilled(const platform::Image& image, int r, int g, int b, int a) {
  ASSERT_GT(image.pixelWidth(), 0);
  // Nine points are sampled: the corners, the middles of the edges and the centre. In a picture of
  // 120 by 60 pixels these are columns 0, 60, 119 and rows 0, 30, 59.
  for (int y : {0, image.pixelHeight() / 2, image.pixelHeight() - 1})
    for (int x : {0, image.pixelWidth() / 2, image.pixelWidth() - 1}) {
      const platform::Color c = image.pixelAt(x, y);
      EXPECT_EQ(c.red255(), r);
      EXPECT_EQ(c.green255(), g);
      EXPECT_EQ(c.blue255(), b);
      EXPECT_EQ(c.alpha255(), a);
    }
}

// Alphas are rounded to 255ths: 0.5 is 127.5 and gives 128, 0.3 is 76.5 and gives 77. The calls
// that leave the alpha out must give 26.
TEST_F(ButtonStateColoursTest, EachOperationFillsItsStateWithItsAlpha) {
  const platform::Size size{60, 30};
  struct Case {
    std::string name;
    std::function<void(Button&)> call;
    unsigned state;
    int alpha255;
  } cases[] = {
      {"highlighted", [&](Button& b) { setBtnHighlighted(b, size, 1, 0, 0); }, Highlighted, 26},
      {"highlighted+alpha", [&](Button& b) { setBtnHighlighted(b, size, 1, 0, 0, 0.5f); }, Highlighted, 128},
      {"disabled", [&](Button& b) { setBtnDisabled(b, size, 1, 0, 0); }, Disabled, 26},
      {"disabled+alpha", [&](Button& b) { setBtnDisabled(b, size, 1, 0, 0, 1.0f); }, Disabled, 255},
      {"normal", [&](Button& b) { setBtnNormal(b, size, 1, 0, 0, 0.8f); }, Normal, 204},
      {"list touch", [&](Button& b) { SetNewListBtnTouchUpInside(b, size, 1, 0, 0, 0.3f); }, Highlighted, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = Button::buttonWithType(platform::ButtonType::Custom);
    c.call(*button);
    for (unsigned state : {Normal, Highlighted, Disabled}) {
      const bool filled = state == c.state;
      // A state with no picture of its own may answer with the Normal one, so Highlighted and
      // Disabled count as filled only when their picture differs from Normal's. ASSERT also keeps
      // the dereference below from meeting a null picture.
      ASSERT_EQ(button->imageForState(state) != nullptr && (state == Normal || button->imageForState(state) !=
                                                                                    button->imageForState(Normal)),
                filled)
          << state;
    }
    auto image = button->imageForState(c.state);
    EXPECT_EQ(image->size(), size);
    EXPECT_EQ(image->scale(), 2);
    expectFilled(*image, 255, 0, 0, c.alpha255);
    EXPECT_FALSE(button->backgroundImageForState(c.state));  // the foreground image, not the background
  }
}

// Rows of like buttons share one block; any other size or colour is its own.
TEST_F(ButtonStateColoursTest, LikeButtonsShareOneBlockAndOthersGetTheirOwn) {
  auto first = Button::create({0, 0, 60, 30});
  auto second = Button::create({0, 40, 60, 30});
  setBtnHighlighted(*first, {60, 30}, 1, 0, 0);
  setBtnHighlighted(*second, {60, 30}, 1, 0, 0);
  // Compares the pointers, not the pixels: both buttons must hold the very same picture.
  EXPECT_EQ(first->imageForState(Highlighted), second->imageForState(Highlighted));
  // Each case differs from `first` in one argument only. The button's frame stays 60 by 30
  // throughout, so in the last case the size passed in decides, not the frame.
  struct Case {
    const char* name;
    std::function<void(Button&)> call;
    int red, alpha;
    platform::Size size;
  } others[] = {
      {"another alpha", [](Button& b) { setBtnHighlighted(b, {60, 30}, 1, 0, 0, 0.5f); }, 255, 128, {60, 30}},
      {"another colour", [](Button& b) { setBtnHighlighted(b, {60, 30}, 0, 0, 0); }, 0, 26, {60, 30}},
      {"another size", [](Button& b) { setBtnHighlighted(b, {61, 30}, 1, 0, 0); }, 255, 26, {61, 30}},
  };
  for (const Case& c : others) {
    SCOPED_TRACE(c.name);
    auto button = Button::create({0, 80, 60, 30});
    c.call(*button);
    auto image = button->imageForState(Highlighted);
    EXPECT_NE(image, first->imageForState(Highlighted));
    EXPECT_EQ(image->size(), c.size);
    expectFilled(*image, c.red, 0, 0, c.alpha);
  }
  // Checked after the other calls, to show that none of them painted over the shared picture.
  expectFilled(*first->imageForState(Highlighted), 255, 0, 0, 26);
}

TEST_F(ButtonStateColoursTest, PercentFormTakesTheFrameSizeOnceAndTheAlphaFirst) {
  auto button = Button::create({10, 10, 100, 40});
  // The 0.5 is the alpha, hence 128 below; the colour parts are 255ths, so they come back as 53,
  // 160 and 217.
  setBtnHighlightedWithPercent(*button, 0.5f, 53 / 255.f, 160 / 255.f, 217 / 255.f);
  button->setFrame({10, 10, 200, 80});  // a later resize leaves the picture
  auto image = button->imageForState(Highlighted);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (platform::Size{100, 40}));
  expectFilled(*image, 53, 160, 217, 128);
}

TEST_F(ButtonStateColoursTest, ALaterCallReplacesItsStateOnly) {
  auto button = Button::create({0, 0, 50, 50});
  setBtnNormal(*button, {50, 50}, 0, 0, 1, 1);
  setBtnHighlighted(*button, {50, 50}, 1, 0, 0, 1);
  // The second highlight must win over the red one, while the blue set earlier for Normal stays.
  setBtnHighlighted(*button, {50, 50}, 0, 1, 0, 1);
  expectFilled(*button->imageForState(Highlighted), 0, 255, 0, 255);
  expectFilled(*button->imageForState(Normal), 0, 0, 255, 255);
}

}  // namespace
}  // namespace vorn::test
