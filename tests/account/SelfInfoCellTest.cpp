// A profile row as the editor fills it: the value after the title's measured
// width, a leading bar dropped (and kept dropped in the model), a null value
// hidden, the arrow by the model, and the look of both themes.
#include <gtest/gtest.h>

#include "account/SelfInfoCell.h"
#include "account/SelfInfoCellModel.h"
#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

using platform::Color;

// Each test builds a model, hands it to a cell through cellFor and reads back what the laid-out
// cell shows. cellFor sets the frame and the model before it forces layout, so the frames and
// colours read afterwards are final. Cell and test share the model object, and the cell writes a
// shortened value back into it, so a test that sets the same model twice sees the effect of the
// first pass in the second.
class SelfInfoCellTest : public VornTest {
 protected:
  std::shared_ptr<SelfInfoCell> cellFor(const std::shared_ptr<SelfInfoCellModel>& model) {
    auto cell = SelfInfoCell::initWithStyle("CellIdentifier");
    cell->setFrame({0, 0, 320, kSelfInfoRowHeight});
    cell->setModel(model);
    cell->layoutIfNeeded();
    return cell;
  }
  static std::shared_ptr<SelfInfoCellModel> model(const char* title, std::optional<std::string> content,
                                                  bool accessAble = true) {
    auto made = std::make_shared<SelfInfoCellModel>();
    made->title = title;
    made->content = std::move(content);
    made->accessAble = accessAble;
    return made;
  }
};

TEST_F(SelfInfoCellTest, OnlyALeadingBarIsDroppedAndTheModelKeepsTheShorterValue) {
  struct Case {
    const char* value;
    const char* first;
    // Expected after the same model is set a second time. One bar goes per pass: "||北京" becomes
    // "|北京", which is stored in the model, and the next pass makes it "北京". A bar further in, as
    // in "广东|深圳", stays.
    const char* second;
  } cases[] = {{"|北京", "北京", "北京"},
               {"广东|深圳", "广东|深圳", "广东|深圳"},
               {"||北京", "|北京", "北京"},
               {"|", "", ""},
               {"", "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto row = model("地区：", std::string(c.value));
    auto cell = cellFor(row);
    EXPECT_EQ(cell->contentLabel()->text(), c.first);
    EXPECT_EQ(*row->content, c.first);
    // An empty value still leaves the label visible; only a null one hides it. "|" ends as an
    // empty text, not as null.
    EXPECT_FALSE(cell->contentLabel()->isHidden());
    EXPECT_EQ(cell->accessoryView(), cell->accessView());
    cell->setModel(row);
    EXPECT_EQ(cell->contentLabel()->text(), c.second);
  }
}

TEST_F(SelfInfoCellTest, ANullValueHidesTheLabelUntilATextComes) {
  auto row = model("生日：", std::nullopt);
  auto cell = cellFor(row);
  EXPECT_TRUE(cell->contentLabel()->isHidden());
  // The cell is given the model again after the change, and that second setModel has to undo the
  // hiding left by the null value.
  row->content = "2012-12-31";
  cell->setModel(row);
  EXPECT_FALSE(cell->contentLabel()->isHidden());
  EXPECT_EQ(cell->contentLabel()->text(), "2012-12-31");
  // A row that opens nothing has no arrow.
  auto plain = cellFor(model("用户名：", std::string("车友"), false));
  EXPECT_FALSE(plain->accessoryView());
}

TEST_F(SelfInfoCellTest, TheValueBeginsFivePointsAfterTheTitlesMeasuredText) {
  auto name = cellFor(model("用户名：", std::string("车友")));
  auto gender = cellFor(model("性别：", std::string("男")));
  const auto font = platform::Font::systemFont(15);
  for (const auto& cell : {name, gender}) {
    const double titleWidth = platform::TextMetrics::sizeOfText(cell->titleLable()->text(), font).width;
    EXPECT_EQ(cell->titleLable()->frame(), (platform::Rect{10, 0, titleWidth, 50}));
    // The title starts at 10, so a title measured at 60 points would put the value at 75.
    EXPECT_DOUBLE_EQ(cell->contentLabel()->frame().x(), 10 + titleWidth + 5);
    EXPECT_DOUBLE_EQ(cell->contentLabel()->frame().width(),
                     platform::TextMetrics::sizeOfText(cell->contentLabel()->text(), font).width);
  }
  // "性别：" has one character fewer than "用户名：", so equal positions would mean a fixed column
  // instead of a measured one.
  EXPECT_LT(gender->contentLabel()->frame().x(), name->contentLabel()->frame().x());
}

TEST_F(SelfInfoCellTest, EveryLayoutTakesTheLookOfTheTheme) {
  auto cell = cellFor(model("性别：", std::string("女")));
  struct Case {
    const char* mode;
    Color row, selected, line, text;
  } cases[] = {{kThemeModeBlack, Color::rgb255(49, 50, 55), Color::rgb255(100, 100, 100), Color::rgb255(36, 37, 41),
                Color::rgb255(165, 175, 187)},
               {kThemeModeNormal, Color::rgb255(241, 241, 241), Color::rgb255(224, 224, 224),
                Color::rgb255(211, 211, 211), Color::rgb255(69, 69, 69)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    AppDelegate::switchThemeMode(c.mode);
    // The same cell goes through both modes, and layout must be marked as due each time, or
    // layoutIfNeeded would have nothing to do and the old colours would stay.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->backgroundColor(), c.row);
    EXPECT_EQ(cell->selectedBackgroundView()->backgroundColor(), c.selected);
    EXPECT_EQ(cell->sepLine()->backgroundColor(), c.line);
    EXPECT_EQ(cell->titleLable()->textColor(), c.text);
    EXPECT_EQ(cell->contentLabel()->textColor(), c.text);
  }
}

}  // namespace
}  // namespace vorn::test
