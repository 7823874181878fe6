// The bubble rows of a conversation: the model's text forms, the row height,
// the side by type, the spinner against the resend button, and the press menu.
#include <string>

#include "messages/MessageContentCell.h"
#include "messages/MessageContentCellModel.h"
#include "messages/MessageScreenFixture.h"
#include "platform/services/Pasteboard.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/TextMetrics.h"

namespace vorn {
namespace {

using platform::Value;

// Counts the calls, so a test can tell one press from two. It always lets a cell become first
// responder.
class Owner : public MessageContentCellDelegate {
 public:
  bool canBecomeFirstResponderFormessageContentCell(MessageContentCell&) override { return true; }
  void deleteButtonClicked(MessageContentCell&) override { ++deletes; }
  void resendButtonClicked(MessageContentCell&, platform::Button&) override { ++resends; }
  int deletes = 0;
  int resends = 0;
};

class MessageBubbleTest : public test::MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    open();
    // The menu controller is shared by the whole process, so a menu left open by one test would
    // still be there in the next.
    platform::MenuController::sharedMenuController().reset();
  }
  // Builds a finished row outside any window. The height is computed from a model of the same
  // record and the frame is set before binding, so that the layout works with the size the row
  // would have in a table. Layout is called by hand because no window does it here.
  std::shared_ptr<MessageContentCell> bubble(const Value& record) {
    auto cell = MessageContentCell::initWithStyle(platform::TableViewCellStyle::Default, "MessageContentCell");
    cell->setDelegate(owner);
    cell->setFrame({0, 0, 320, MessageContentCell::heightForModel(
                                   *MessageContentCellModel::messageContentCellModelFromNSDictionary(record))});
    cell->bindModel(MessageContentCellModel::messageContentCellModelFromNSDictionary(record));
    cell->layoutSubviews();
    return cell;
  }
  // The fixture holds the owner for the whole test, so the cells' delegate is alive however a cell
  // keeps it.
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(MessageBubbleTest, TheModelReadsTextFormsAndTheFlags) {
  auto model = MessageContentCellModel::messageContentCellModelFromNSDictionary(
      Value{{"date", 1796860800}, {"type", 2}, {"msgContent", "你好"}, {kMessageSendingKey, true}});
  EXPECT_EQ(model->date, "1796860800");
  EXPECT_EQ(model->type, "2");
  EXPECT_EQ(model->ptid, "(null)") << "a missing id reads as the platform wrote it";
  EXPECT_TRUE(model->isSending);
  EXPECT_FALSE(model->isSendFaild);
  // A record without any fields separates the two rules for missing values: an id becomes
  // "(null)", but the message text becomes empty because it is shown.
  auto empty = MessageContentCellModel::messageContentCellModelFromNSDictionary(Value::object());
  EXPECT_EQ(empty->msgContent, "") << "the reader never sees (null)";
}

TEST_F(MessageBubbleTest, TheRowIsTheTextWrappedInOneHundredSixtyPointsPlusSixtyEight) {
  // The four texts cover a single character, a short sentence, an unbroken run of 60 letters and
  // 40 Chinese characters.
  const std::string lines[] = {"好", "周末一起去川西吗？", std::string(60, 'x'),
                               "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"};
  for (const auto& text : lines) {
    SCOPED_TRACE(text);
    // The expected height is measured with the same font, width and wrapping the row uses. The
    // 10000 is only a ceiling high enough that no text is cut off.
    const double textHeight =
        platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(14), {160, 10000},
                                          platform::LineBreakMode::CharWrap)
            .height;
    auto model = MessageContentCellModel::messageContentCellModelFromNSDictionary(Value{{"msgContent", text}});
    // Of the 68 points, 24 belong to the bubble itself, as checked below, which leaves 44 points
    // of the row outside the bubble.
    EXPECT_DOUBLE_EQ(MessageContentCell::heightForModel(*model), textHeight + 68);
    auto received = bubble(Value{{"msgContent", text}, {"type", "1"}});
    auto sent = bubble(Value{{"msgContent", text}, {"type", "2"}});
    EXPECT_DOUBLE_EQ(received->backgroundImageView()->frame().height(), textHeight + 24);
    EXPECT_DOUBLE_EQ(sent->backgroundImageView()->frame().height(), textHeight + 24);
    EXPECT_LE(received->contentLabel()->frame().width(), 160);
  }
  // If text broke only between words, the 60 letters would stay on one line and the row would be
  // no higher than the one for a single letter.
  EXPECT_GT(MessageContentCell::heightForModel(*MessageContentCellModel::messageContentCellModelFromNSDictionary(
                Value{{"msgContent", std::string(60, 'x')}})),
            MessageContentCell::heightForModel(
                *MessageContentCellModel::messageContentCellModelFromNSDictionary(Value{{"msgContent", "x"}})))
      << "a long word wraps at any character";
}

TEST_F(MessageBubbleTest, TheTypeChoosesTheSide) {
  struct Case {
    Value record;
    unsigned style;
    double headX;
  };
  // The sides mirror each other in a row 320 wide: the head is 40 wide and 10 from its edge, so it
  // starts at 10 or at 320 - 10 - 40 = 270. A record without a type is placed on the user's own
  // side.
  const Case cases[] = {{Value{{"type", "1"}, {"msgContent", "在吗"}}, 0, 10},
                        {Value{{"type", "2"}, {"msgContent", "在吗"}}, 1, 270},
                        {Value{{"msgContent", "在吗"}}, 1, 270}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::toJson(c.record));
    auto cell = bubble(c.record);
    EXPECT_EQ(cell->cellStyle(), c.style);
    EXPECT_EQ(cell->headImageView()->frame(), platform::Rect(c.headX, 44, 40, 40));
    const platform::Rect b = cell->backgroundImageView()->frame();
    if (c.style == 0) {
      // The bubble leaves 10 points beside the head: 10 + 40 + 10 = 60. On the other side it ends
      // at 270 - 10 = 260, so there the right edge is fixed and the left one moves with the text.
      EXPECT_DOUBLE_EQ(b.x(), 60);
      // The second and fourth insets, 18 and 13, swap between the two sides, as the two pictures
      // are mirrored.
      EXPECT_EQ(cell->backgroundImageView()->image()->capInsets(), (platform::EdgeInsets{12, 18, 12, 13}));
    } else {
      EXPECT_DOUBLE_EQ(b.x() + b.width(), 260);
      EXPECT_EQ(cell->backgroundImageView()->image()->capInsets(), (platform::EdgeInsets{12, 13, 12, 18}));
    }
  }
}

// By night the user's own bubble keeps its picture; the other member's white
// one would glare out of the dark conversation, so it is a dark panel with
// light words there, and its picture again by day.
TEST_F(MessageBubbleTest, ByNightTheOtherMembersBubbleIsADarkPanel) {
  // Night is switched on before the bubbles are built, since each one is read right after it is
  // bound.
  setNight();
  EXPECT_EQ(bubble(Value{{"type", "2"}, {"msgContent", "在吗"}})->backgroundImageView()->image()->name(),
            kSentBubblePicture);
  auto received = bubble(Value{{"type", "1"}, {"msgContent", "在吗"}});
  EXPECT_FALSE(received->backgroundImageView()->image());
  EXPECT_EQ(received->backgroundImageView()->backgroundColor(), platform::Color::rgb255(56, 58, 64));
  EXPECT_EQ(received->contentLabel()->textColor(), platform::Color::rgb255(209, 216, 220));
}

TEST_F(MessageBubbleTest, SendingTurnsTheSpinnerAndFailureShowsTheResendButton) {
  auto sending = bubble(Value{{"type", "2"}, {"msgContent", "好的"}, {kMessageSendingKey, true}});
  ASSERT_TRUE(sending->activityView());
  EXPECT_TRUE(sending->activityView()->isAnimating());
  EXPECT_TRUE(sending->resendButton()->isHidden());
  const platform::Rect b = sending->backgroundImageView()->frame();
  // The spinner is placed from the bubble's left edge, so it moves along as the text widens the
  // bubble.
  EXPECT_DOUBLE_EQ(sending->activityView()->center().x, b.x() - 28);

  auto failed = bubble(Value{{"type", "2"}, {"msgContent", "好的"}, {kMessageSendFaildKey, true}});
  EXPECT_FALSE(failed->resendButton()->isHidden());
  // A failed row may have no spinner at all or one that has stopped; the first test also guards
  // the second against a null view.
  EXPECT_TRUE(!failed->activityView() || !failed->activityView()->isAnimating());
  EXPECT_EQ(failed->resendButton()->currentTitle(), kSendFailureTitle);
  platform::TestDriver::press(failed->resendButton());
  EXPECT_EQ(owner->resends, 1);

  // Both flags are set on a received message, where they mean nothing: sending and failing apply
  // only to the user's own side, so neither mark may appear.
  auto received = bubble(Value{{"type", "1"}, {"msgContent", "好的"}, {kMessageSendFaildKey, true},
                               {kMessageSendingKey, true}});
  EXPECT_TRUE(received->resendButton()->isHidden());
  EXPECT_TRUE(!received->activityView() || !received->activityView()->isAnimating());
}

TEST_F(MessageBubbleTest, APressOffersCopyAndDelete) {
  auto cell = bubble(Value{{"type", "1"}, {"msgContent", "保养清单"}});
  cell->setFrame({0, 100, 320, cell->frame().height()});
  // The other tests leave the cell without a parent; here it joins the fixture's window so that
  // the press menu can be shown over it.
  window->addSubview(cell);
  platform::TestDriver::longPress(cell->backgroundImageView(), 1.1);
  auto& menu = platform::MenuController::sharedMenuController();
  ASSERT_TRUE(menu.isMenuVisible());
  EXPECT_TRUE(menu.tapItemWithTitle(kCopyMenuTitle));
  EXPECT_EQ(platform::services::Pasteboard::general().string(), "保养清单");
  // Each choice is made from its own press, so Delete is taken from a newly opened menu and not
  // from the one Copy was chosen in.
  platform::TestDriver::longPress(cell->backgroundImageView(), 1.1);
  EXPECT_TRUE(menu.tapItemWithTitle(kDeleteMenuTitle));
  EXPECT_EQ(owner->deletes, 1);
  // The window belongs to the fixture, so the cell is taken out again before the test ends.
  cell->removeFromSuperview();
}

}  // namespace
}  // namespace vorn
