// The reply row: its height from the texts and the picture slots, the bottom
// button's title by type, and the taps it reports.
#include <string>

#include "messages/MessageScreenFixture.h"
#include "messages/ReplyCellModel.h"
#include "messages/ReplyMeCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::Value;

// Checks one reply row apart from its page, with records made in the tests. The fixture turns a
// record into a model, gives a cell the height computed for that model, binds it and lays it out,
// while a recording delegate counts the taps. One test compares the computed height with text
// heights measured separately and with the card's bottom edge. The other binds several types to
// one cell in turn, then presses its controls.
class Taps : public ReplyMeCellDelegate {
 public:
  void enterButtonClicked(ReplyMeCell&, platform::Button&) override { ++enters; }
  void replyButtonClicked(ReplyMeCell&, platform::Button&) override { ++replies; }
  void headImageClicked(ReplyMeCell&) override { ++heads; }
  int enters = 0, replies = 0, heads = 0;
};

class ReplyMeCellTest : public test::MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    open();
  }
  // The height is set before layoutSubviews is called by hand, since no table hosts this cell to
  // size it or lay it out.
  std::shared_ptr<ReplyMeCell> row(const Value& record) {
    auto cell = ReplyMeCell::initWithStyle(platform::TableViewCellStyle::Default, "CellIdentifier");
    auto model = ReplyCellModel::modelWithNSDictionary(record);
    cell->setFrame({0, 0, 320, ReplyMeCell::heightForModel(*model)});
    cell->bindModel(model);
    cell->layoutSubviews();
    return cell;
  }
  // The 1000-point height leaves these short texts room, so the given width decides where they
  // wrap and how high they come out.
  static double textHeight(const std::string& text, double width, double size) {
    auto label = platform::EmojiLabel::create({0, 0, width, 1000});
    label->setFont(platform::Font::systemFont(size));
    label->setText(text);
    return label->sizeThatFits({width, 1000}).height;
  }
};

TEST_F(ReplyMeCellTest, TheRowIsItsTextsAndPictureSlotsAndTheCardEndsAtItsFoot) {
  struct Case {
    const char* reply;
    const char* own;
    double slots;
  };
  // A picture adds 84 whether it stands in the reply or in the member's own text, but the https
  // address in the third case adds nothing.
  const Case cases[] = {
      {"说得对", "冬季胎", 0},
      {"看图<img src=\"http://p.example.com/a.jpg\" >", "冬季胎", 84},
      {"看图<img src=\"https://p.example.com/a.jpg\" >", "冬季胎", 0},
      {"说得对", "我的<img src=\"http://p.example.com/b.jpg\" >", 84},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    auto model = ReplyCellModel::modelWithNSDictionary(Value{{"type", "2"}, {"replyContent", c.reply},
                                                             {"publishContent", c.own}});
    // Measured from the model's fields rather than the raw record, so whatever the model does with
    // the picture tags is already in the text.
    const double r = textHeight(model->replyContent, 270, 15);
    const double q = textHeight(model->publishContent, 250, 14);
    const double height = ReplyMeCell::heightForModel(*model);
    // If the texts measured 20 and 18, a row with one picture would be 20 + 18 + 84 + 157 = 279
    // high.
    EXPECT_DOUBLE_EQ(height, r + q + c.slots + 157);
    auto cell = row(Value{{"type", "2"}, {"replyContent", c.reply}, {"publishContent", c.own}});
    const platform::Rect card = cell->bgView()->frame();
    EXPECT_DOUBLE_EQ(card.y() + card.height(), height) << "the card ends at the row's bottom edge";
  }
}

TEST_F(ReplyMeCellTest, TheBottomButtonNamesWhatItOpensAndTapsGoToTheDelegate) {
  auto taps = std::make_shared<Taps>();
  auto cell = row(Value{{"type", "1"}, {"replyContent", "好"}});
  EXPECT_EQ(cell->enterButton()->titleForState(platform::ControlState::Normal), kOpenArticleTitle);
  cell->bindModel(ReplyCellModel::modelWithNSDictionary(Value{{"type", "3"}}));
  EXPECT_EQ(cell->enterButton()->titleForState(platform::ControlState::Normal), kOpenThreadTitle);
  // The order of binds matters: type 5 has to follow type 3 on the same cell, because the title
  // expected here is the one left by that earlier bind.
  cell->bindModel(ReplyCellModel::modelWithNSDictionary(Value{{"type", "5"}}));
  EXPECT_EQ(cell->enterButton()->titleForState(platform::ControlState::Normal), kOpenThreadTitle)
      << "another type keeps the title";
  cell->setDelegate(taps);
  platform::TestDriver::press(cell->enterButton());
  platform::TestDriver::press(cell->replyButton());
  platform::TestDriver::press(cell->headImage());
  // Separate counters show crossed wiring: a reply button reporting as the bottom button would
  // give 2 enters and 0 replies.
  EXPECT_EQ(taps->enters, 1);
  EXPECT_EQ(taps->replies, 1);
  EXPECT_EQ(taps->heads, 1);
}

}  // namespace
}  // namespace vorn
