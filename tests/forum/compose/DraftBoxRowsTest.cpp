// The draft box's rows on their own: what a draft row shows of its model, where
// the tool row's buttons stand, and the colours a row keeps after the theme
// has changed.
#include <gtest/gtest.h>

#include <string>

#include "core/AppDelegate.h"
#include "core/Theme.h"
#include "forum/compose/DraftBoxCellButton.h"
#include "forum/compose/DraftBoxNormalCell.h"
#include "forum/compose/DraftBoxToolCell.h"
#include "home/HomeFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Value;

// Builds rows without a table around them: a draft record goes through fromDraft into the row's
// model, and the tests read labels and frames back from the row's own getters.
class DraftBoxRowsTest : public test::HomeTest {
 protected:
  // The frame and the model are both set before the layout, so the frames read later belong to a
  // row 320 points wide that already holds its texts.
  static std::shared_ptr<DraftBoxNormalCell> draftRow(const Value& record) {
    auto row = DraftBoxNormalCell::initWithStyle(platform::TableViewCellStyle::Default, kDraftNormalCellIdentifier);
    row->setFrame({0, 0, 320, kDraftNormalCellHeight});
    row->setModel(DraftBoxNormalCellModel::fromDraft(record, false));
    row->layoutIfNeeded();
    return row;
  }
};

TEST_F(DraftBoxRowsTest, OnlyANewThreadIsMarkedAsOne) {
  struct Case {
    Value record;
    const char* mark;
  };
  // Only the type "1" gives the new thread mark. An empty record has no type at all and falls to
  // the reply mark, just as "2" and "3" do.
  const Case cases[] = {
      {Value{{"kTypeKey", "1"}}, kDraftTypeNewThreadTitle},
      {Value{{"kTypeKey", "2"}}, kDraftTypeReplyTitle},
      {Value{{"kTypeKey", "3"}}, kDraftTypeReplyTitle},
      {Value::object(), kDraftTypeReplyTitle},
  };
  for (const auto& c : cases) EXPECT_EQ(draftRow(c.record)->typeLable()->text(), c.mark) << platform::toJson(c.record);
  // The default differs from a record without a type: a model built directly starts as "1", while
  // fromDraft on an empty object ends up marked as a reply.
  EXPECT_EQ(DraftBoxNormalCellModel().type(), "1") << "a model of its own is a new thread";
}

TEST_F(DraftBoxRowsTest, AFailedDraftShowsItsReasonAtTheLowerRightAndAKeptOneNothing) {
  auto failed = draftRow(Value{{"kTypeKey", "1"}, {"postTitle", "标题"}, {"postContent", "正文"},
                               {"kTimeKey", "2026-12-10 12:01"}, {"kFailReasonKey", "标题为空"}});
  EXPECT_EQ(failed->titleLable()->text(), "标题");
  EXPECT_EQ(failed->contentLable()->text(), "正文");
  EXPECT_EQ(failed->timeLable()->text(), "2026-12-10 12:01");
  EXPECT_EQ(failed->sendStateLabel()->text(), "标题为空");
  // 120 + 190 = 310, which leaves 10 of the row's 320 points free on the right.
  EXPECT_EQ(failed->sendStateLabel()->frame(), platform::Rect(120, 81, 190, 20)) << "ends 10 points from the edge";
  EXPECT_EQ(failed->sendStateLabel()->textAlignment(), platform::TextAlignment::Right);
  EXPECT_EQ(failed->titleLable()->frame(), platform::Rect(55, 11, 245, 20)) << "a long title stays on its line";
  // The hairline takes the row's last half point: 104.5 + 0.5 = 105.
  EXPECT_EQ(failed->line2()->frame(), platform::Rect(0, 104.5, 320, 0.5));
  // This record has neither a time nor a fail reason, so both labels must come out as empty text.
  auto kept = draftRow(Value{{"kTypeKey", "1"}, {"postTitle", "标题"}});
  EXPECT_EQ(kept->sendStateLabel()->text(), "");
  EXPECT_EQ(kept->timeLable()->text(), "") << "a missing key shows nothing";
  // The marker and the top hairline are made but never shown.
  EXPECT_FALSE(failed->tapButton()->superview());
  EXPECT_FALSE(failed->line()->superview());
}

TEST_F(DraftBoxRowsTest, ToolButtonsStandSideBySideWithTheirPicturesAboveTheirTitles) {
  // Subtitle is asked for on purpose, to show that the row falls back to Default whatever its
  // caller passes.
  auto tools = DraftBoxToolCell::initWithStyle(platform::TableViewCellStyle::Subtitle, kDraftToolCellIdentifier);
  EXPECT_EQ(tools->style(), platform::TableViewCellStyle::Default) << "whatever style is asked for";
  const std::shared_ptr<DraftBoxCellButton> buttons[] = {tools->sendButton(), tools->editButton(),
                                                         tools->deleteButton()};
  const char* titles[] = {kDraftSendTitle, kDraftEditTitle, kDraftDeleteTitle};
  // Each button starts 95 points after the one before, its width of 50 plus a gap of 45. The last
  // ends at 230 + 50 = 280, so 40 points stay free on both sides of a 320 point row.
  const double x[] = {40, 135, 230};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(titles[i]);
    EXPECT_EQ(buttons[i]->frame(), platform::Rect(x[i], 0, 50, 58));
    // The tags run 3, 4, 5 in the order send, edit, delete, so reordering the buttons changes what
    // a tag stands for.
    EXPECT_EQ(buttons[i]->tag(), 3 + i);
    EXPECT_EQ(buttons[i]->currentTitle(), titles[i]);
    // The picture and title frames are read only after the button's own layout pass.
    buttons[i]->layoutIfNeeded();
    EXPECT_EQ(buttons[i]->imageView()->frame(), platform::Rect(10, 6, 30, 30));
    // The picture ends at 6 + 30 = 36 and the title starts at 37, one point below it; the title
    // ends at 52, inside the button's 58.
    EXPECT_EQ(buttons[i]->titleLabel()->frame(), platform::Rect(10, 37, 30, 15));
  }
  EXPECT_EQ(tools->line()->frame(), platform::Rect(0, 57.5, 320, 0.5));
}

TEST_F(DraftBoxRowsTest, RowsKeepTheColoursOfTheThemeTheyWereMadeIn) {
  auto dayDraft = draftRow(Value{{"kTypeKey", "1"}});
  auto dayTools = DraftBoxToolCell::initWithStyle(platform::TableViewCellStyle::Default, kDraftToolCellIdentifier);
  // The switch falls between the two pairs of rows, so both themes' colours can be compared while
  // the black theme is the current one.
  AppDelegate::switchThemeMode(kThemeModeBlack);
  auto nightDraft = draftRow(Value{{"kTypeKey", "1"}});
  auto nightTools = DraftBoxToolCell::initWithStyle(platform::TableViewCellStyle::Default, kDraftToolCellIdentifier);
  // Filling the day row again under the black theme must not recolour it: a new model changes the
  // texts, while the colours stay those of its creation.
  dayDraft->setModel(DraftBoxNormalCellModel::fromDraft(Value{{"kTypeKey", "2"}}, false));

  EXPECT_EQ(dayDraft->backgroundColor(), Color::rgb255(250, 250, 250));
  EXPECT_EQ(dayDraft->titleLable()->textColor(), Color::rgb255(68, 68, 68));
  EXPECT_EQ(dayDraft->typeLable()->backgroundColor(), Color::rgb255(39, 212, 157));
  EXPECT_EQ(dayTools->sendButton()->titleColorForState(platform::ControlState::Normal), Color::rgb255(53, 160, 217));
  EXPECT_EQ(nightDraft->backgroundColor(), Color::rgb255(49, 50, 55));
  EXPECT_EQ(nightDraft->sendStateLabel()->textColor(), Color::rgb255(179, 109, 109));
  EXPECT_EQ(nightDraft->typeLable()->textColor(), Color::rgb255(209, 216, 220));
  EXPECT_EQ(nightTools->backgroundColor(), Color::rgb255(49, 50, 55));
  EXPECT_EQ(nightTools->deleteButton()->titleColorForState(platform::ControlState::Normal),
            Color::rgb255(61, 130, 167));
}

}  // namespace
}  // namespace vorn
