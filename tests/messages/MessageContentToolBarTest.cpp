// The conversation's reply bar hosted as the conversation page hosts it: made
// with init, its delegate the page, shown in the page's view.
#include <string>
#include <vector>

#include "messages/MessageContentToolBar.h"
#include "messages/MessageScreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace vorn {
namespace {

using platform::Rect;
using platform::TestDriver;

// What the conversation page hears from its bar.
class BarOwner : public MessageContentToolBarDelegate {
 public:
  // The text is read from the bar inside the call, as the conversation page would read it, so the
  // lists record what the bar held at that very moment. A reply cleared before the send call would
  // show up as an empty entry.
  void textDidChanged(MessageContentToolBar& bar, platform::TextView&) override { changes.push_back(bar.commentStr()); }
  void sendButtonClicked(MessageContentToolBar& bar, platform::Button&) override {
    sends.push_back(bar.commentStr());
  }
  void messageContentToolBarViewFirstResponesderStateChanged(MessageContentToolBar& bar) override {
    states.push_back(bar.isFirstResponder());
  }
  std::vector<std::string> changes;
  std::vector<std::string> sends;
  std::vector<bool> states;
};

class MessageContentToolBarTest : public test::MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    open();
  }
  void TearDown() override {
    // The bar is let go before the base class takes down the screens it was shown in.
    bar.reset();
    MessageScreenTest::TearDown();
  }
  void showBar() {
    bar = MessageContentToolBar::init();
    // The delegate is set before the bar is shown, so no change of state can be missed.
    bar->setDelegate(owner);
    bar->showInView(opener->view());
  }
  double parentHeight() const { return opener->view()->frame().height(); }
  double keyboardHeight() const { return platform::Keyboard::shared().frame().height(); }
  // The 0.3 s lets the keyboard and the bar finish moving, so callers can read final frames.
  void openBar() {
    TestDriver::tap(bar->editButton());
    runFor(0.3);
  }
  void cancel() {
    TestDriver::tap(bar->cancelButton());
    runFor(0.3);
  }

  std::shared_ptr<BarOwner> owner = std::make_shared<BarOwner>();
  std::shared_ptr<MessageContentToolBar> bar;
};

TEST_F(MessageContentToolBarTest, FirstPlacementStandsHigherOnSevenAndEightThanAfterAKeyboardCycle) {
  struct Case {
    const char* os;
    double firstRise;
  };
  for (const auto& c : {Case{"8.4", 70}, Case{"7.1", 70}, Case{"6.1", 50}}) {
    SCOPED_TRACE(c.os);
    // The version has to be set before the bar is made and shown, because the first placement
    // depends on it.
    platform::Device::currentDevice().setSystemVersion(c.os);
    showBar();
    const double ph = parentHeight();
    EXPECT_EQ(bar->frame(), (Rect{0, ph - c.firstRise, 320, 50}));
    EXPECT_EQ(bar->editButton()->frame(), (Rect{12, 10, 296, 30}));
    openBar();
    // The open bar is 153 high and its lower edge, at ph - keyboardHeight(), rests on top of the
    // keyboard.
    EXPECT_EQ(bar->frame(), (Rect{0, ph - 153 - keyboardHeight(), 320, 153}));
    EXPECT_TRUE(bar->editButton()->isHidden());
    EXPECT_FALSE(bar->cancelButton()->isHidden());
    EXPECT_EQ(bar->tipLabel()->text(), kMessageBarTipTitle);
    cancel();
    // After one opening the resting place is 50 above the bottom on each version. On 8.4 and 7.1
    // that is 20 lower than the first placement at 70; on 6.1 nothing changes.
    EXPECT_EQ(bar->frame(), (Rect{0, ph - 50, 320, 50}));
    EXPECT_FALSE(bar->editButton()->isHidden());
    EXPECT_TRUE(bar->contentView()->isHidden());
    // The next case makes a new bar, so this one must leave the view or two would stand there.
    bar->removeFromSuperview();
  }
}

TEST_F(MessageContentToolBarTest, ReturnSendsAfterThreeTenthsWithTheReplyIntactAndNoLineBreak) {
  showBar();
  openBar();
  EXPECT_FALSE(bar->sendButton()->isEnabled()) << "nothing typed yet";
  ASSERT_TRUE(TestDriver::typeText("明天见"));
  EXPECT_TRUE(bar->sendButton()->isEnabled());
  EXPECT_EQ(owner->changes.back(), "明天见");
  ASSERT_TRUE(TestDriver::pressReturn());
  // Return gives up the keyboard at once, while the send call waits for the delay.
  EXPECT_FALSE(bar->isFirstResponder());
  EXPECT_EQ(owner->states.back(), false);
  // The two runs stop 0.02 s before and 0.02 s after the delay, so a send that is too early or too
  // late fails.
  runFor(kMessageBarSendDelay - 0.02);
  EXPECT_TRUE(owner->sends.empty());
  runFor(0.04);
  ASSERT_EQ(owner->sends.size(), 1u);
  EXPECT_EQ(owner->sends[0], "明天见") << "no line break, and still there when the owner reads it";
  EXPECT_EQ(bar->frame().height(), 50);
}

TEST_F(MessageContentToolBarTest, CancelKeepsTheReplyForTheNextOpening) {
  showBar();
  openBar();
  TestDriver::typeText("写了一半");
  cancel();
  EXPECT_EQ(bar->commentStr(), "写了一半");
  // The reply lives in commentStr() while the bar is folded; the text view is only its copy and is
  // filled again on opening.
  EXPECT_EQ(bar->comtentView()->text(), "") << "emptied while folded";
  EXPECT_TRUE(owner->sends.empty());
  openBar();
  EXPECT_EQ(bar->comtentView()->text(), "写了一半");
  // The place counts characters and not bytes: four characters give 4, although they take 12 bytes
  // in UTF-8.
  EXPECT_EQ(bar->comtentView()->selectedRange().location, 4u) << "the caret at the end";
  // Nobody has typed since the opening, so the restored text itself must switch the button on and
  // hide the placeholder.
  EXPECT_TRUE(bar->sendButton()->isEnabled());
  EXPECT_TRUE(bar->placeHolderLabel()->isHidden());
}

TEST_F(MessageContentToolBarTest, AnotherInputsKeyboardMovesNothing) {
  showBar();
  // A keyboard opened by any other field must not lift the bar, so its resting frame is noted
  // before the field takes focus and compared while the keyboard is up and after it has gone.
  const Rect rest = bar->frame();
  auto field = platform::TextField::create({10, 100, 200, 30});
  opener->view()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  runFor(0.3);
  EXPECT_TRUE(platform::Keyboard::shared().isVisible());
  EXPECT_EQ(bar->frame(), rest);
  EXPECT_FALSE(bar->editButton()->isHidden());
  field->resignFirstResponder();
  runFor(0.3);
  EXPECT_EQ(bar->frame(), rest);
  EXPECT_TRUE(owner->states.empty());
}

TEST_F(MessageContentToolBarTest, AHolderTextLastsOneOpeningAndAClearedReplyStartsEmpty) {
  showBar();
  // The text is set while the bar is folded and serves the next opening only; the second opening
  // is back to the standard placeholder.
  bar->setHolderStr("回复老司机");
  openBar();
  EXPECT_EQ(bar->placeHolderLabel()->text(), "回复老司机");
  EXPECT_FALSE(bar->placeHolderLabel()->isHidden());
  TestDriver::typeText("好的");
  TestDriver::tap(bar->sendButton());
  runFor(0.5);
  ASSERT_EQ(owner->sends.size(), 1u);
  // The bar does not clear the reply after sending. Without this line the next opening would bring
  // "好的" back, just as it does after a cancel.
  bar->setCommentStr("");  // the owner took the reply
  openBar();
  EXPECT_EQ(bar->placeHolderLabel()->text(), kMessageBarPlaceholder);
  EXPECT_FALSE(bar->placeHolderLabel()->isHidden());
  EXPECT_EQ(bar->comtentView()->text(), "");
  EXPECT_FALSE(bar->sendButton()->isEnabled());
}

TEST_F(MessageContentToolBarTest, SwitchedOffWhileARequestRunsThenTextTurnsSendOnAgain) {
  showBar();
  openBar();
  TestDriver::typeText("一");
  bar->setEnable(false);
  EXPECT_FALSE(bar->editButton()->isEnabled());
  EXPECT_FALSE(bar->sendButton()->isEnabled());
  // Typing still works while the bar is switched off. Any text turns the send button on again, but
  // the edit button stays off until setEnable(true).
  TestDriver::typeText("二");
  EXPECT_TRUE(bar->sendButton()->isEnabled());
  EXPECT_FALSE(bar->editButton()->isEnabled());
  bar->setEnable(true);
  EXPECT_TRUE(bar->editButton()->isEnabled());
}

TEST_F(MessageContentToolBarTest, HidingSlidesBelowTheParentAndSetsTheFlagWhenDone) {
  showBar();
  const double ph = parentHeight();
  bar->setHidden(true);
  // Frame and alpha take their final values at once, while the hidden flag follows only after the
  // slide; set at the start, it would make the bar vanish before it moved.
  EXPECT_EQ(bar->frame(), (Rect{0, ph, 320, 50}));
  EXPECT_EQ(bar->alpha(), 0);
  EXPECT_FALSE(bar->isHidden());
  runFor(0.3);
  EXPECT_TRUE(bar->isHidden());
  bar->setHidden(false);
  // Coming back, the bar takes the later resting place of 50 above the bottom, whatever its first
  // placement was.
  EXPECT_EQ(bar->frame(), (Rect{0, ph - 50, 320, 50}));
  runFor(0.3);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->alpha(), 1);
}

}  // namespace
}  // namespace vorn
