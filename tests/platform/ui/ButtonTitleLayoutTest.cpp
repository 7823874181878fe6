// Where a button puts its title: a title that fits stays on one line; one too
// wide for the button wraps within it when its label allows more lines, and is
// cut to the button's width when it allows one.
#include <cmath>

#include "UiTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace platform::testing {
namespace {

class ButtonTitleLayoutTest : public UiTest {};

TEST_F(ButtonTitleLayoutTest, ATitleWiderThanItsButtonWrapsOnlyWhenItsLabelAllowsMoreLines) {
  struct Case {
    const char* what;
    double width;
    int lines;
    int expectedLines;
  } cases[] = {
      {"fits on one line", 65, 2, 1},
      {"too wide, two lines allowed", 33, 2, 2},
      {"too wide, one line allowed", 33, 1, 1},
  };
  const Font font = Font::systemFont(13);
  const double lineHeight = TextMetrics::sizeOfText("全部参数", font).height;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({0, 0, c.width, 73});
    button->titleLabel()->setFont(font);
    button->titleLabel()->setNumberOfLines(c.lines);
    button->setTitle("全部参数", ControlState::Normal);
    button->layoutIfNeeded();
    const Rect title = button->titleLabel()->frame();
    EXPECT_TRUE(button->bounds().contains(title));
    EXPECT_LE(title.width(), c.width);
    EXPECT_EQ(std::lround(title.height() / lineHeight), c.expectedLines);
    // Centred in the button both ways.
    EXPECT_DOUBLE_EQ(title.midX(), button->bounds().midX());
    EXPECT_DOUBLE_EQ(title.midY(), button->bounds().midY());
  }
}

}  // namespace
}  // namespace platform::testing
