// The private-message composer: counter and send rule, the recipient's limit,
// the request three seconds after "发送", success and refusals, the same
// message sent again after no answer came, no second send while one is out,
// and leaving with a typed message.
#include <memory>
#include <string>

#include "messages/MessageViewController.h"
#include "net/WriteKey.h"
#include "portal/MemberCheck.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PatternTextField.h"
#include "messages/MessageScreenFixture.h"
#include "support/AnswerHeld.h"

namespace vorn {
namespace {

using platform::Color;
using platform::TestDriver;

// "字" takes several bytes in UTF-8, so a text of n of them tells a counter that counts characters
// from one that counts bytes. With n = 0 the result is empty.
std::string characters(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "字";
  return text;
}

// Signs in as "10001" before the composer opens, and that is the uid the request test expects. The
// class also counts the list notices, which stand for a successful send in the tests that wait on
// them.
class PostNewMsgTest : public test::MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    signIn("10001");
    // The lambda holds this, so the registration must not outlive the fixture; TearDown takes it
    // out under the same pointer.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kGetMessageListNotification, [this](const platform::Notification&) { ++messageListPosts; });
    open();
  }
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
    MessageScreenTest::TearDown();
  }
  // ASSERT_TRUE in a helper returns from the helper and not from the test, so a failed typing is
  // recorded and the calling test still runs on.
  void typeMessage(const std::shared_ptr<PostNewMsgViewController>& composer, const std::string& text) {
    ASSERT_TRUE(TestDriver::typeText(composer->m_textView(), text));
  }
  // Taps "发送" and lets the strip run out; the answer is in when this returns.
  void sendAndAnswer(const std::shared_ptr<PostNewMsgViewController>& composer) {
    TestDriver::press(composer->sendButton());
    runFor(kPostNewMsgStripSeconds + 0.01);
    // Both halves are needed: the request must have left and the title must have changed back from
    // the sending title. On a second send in the same test the log already holds a request, so
    // there the title alone decides.
    ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kSendMsgPath).empty() &&
                                      composer->titleLabel()->text() == kPostNewMsgTitle; }));
  }
  // Calls doBack itself instead of pressing the cancel button, which asks a question over a typed
  // message. The extra half second lets the closing end before a loop opens its next composer.
  void closeComposer(const std::shared_ptr<PostNewMsgViewController>& composer) {
    composer->doBack();
    settle();
    runFor(0.5);
  }
  // Goes up by one for each kGetMessageListNotification. A test that needs an exact count over
  // several rounds must set it back to 0 at the start of the round.
  int messageListPosts = 0;
};

// Sending needs a recipient and 1 to 300 characters. The counter shows 300 minus the length: 300
// characters give "0" and may still be sent, 301 give "-1" in red and may not.
TEST_F(PostNewMsgTest, CounterAndSendRuleFollowBothTexts) {
  struct Case {
    const char* recipient;
    int length;
    const char* counter;
    bool red;
    bool sendOn;
  };
  const Case cases[] = {
      {"山路车手", 300, "0", false, true},  {"山路车手", 301, "-1", true, false},
      {"山路车手", 1, "299", false, true},  {"", 10, "290", false, false},
      {"山路车手", 0, "300", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.recipient) + " " + std::to_string(c.length));
    auto composer = openComposer();
    if (*c.recipient) {
      ASSERT_TRUE(TestDriver::typeText(composer->postNameLabel(), c.recipient));
    }
    if (c.length > 0) typeMessage(composer, characters(c.length));
    // With length 0 nothing is typed, so this checks the text the counter opens with.
    EXPECT_EQ(composer->countLabel()->text(), c.length > 0 ? c.counter : "300");
    // The colour is checked after typing, since typing may change it: by night the counter opens
    // in a different grey from the one it takes with the first text.
    if (c.length > 0) {
      EXPECT_EQ(composer->countLabel()->textColor(), c.red ? Color::rgba(1, 0, 0) : Color::rgb255(148, 148, 148));
    }
    EXPECT_EQ(composer->sendButton()->isEnabled(), c.sendOn);
    EXPECT_EQ(composer->sendButton()->titleColorForState(platform::ControlState::Normal),
              c.sendOn ? Color::white() : Color::rgb255(137, 214, 255));
    closeComposer(composer);
  }
}

TEST_F(PostNewMsgTest, ClearingTheRecipientTurnsSendOffAndTypingItAgainOn) {
  auto composer = openComposer();
  ASSERT_TRUE(TestDriver::typeText(composer->postNameLabel(), "老司机"));
  typeMessage(composer, "你好");
  ASSERT_TRUE(composer->sendButton()->isEnabled());
  // Typing an empty text adds nothing but puts the focus in the recipient field, so the three
  // backspaces below remove the three characters of "老司机".
  ASSERT_TRUE(TestDriver::typeText(composer->postNameLabel(), ""));
  TestDriver::backspace(3);
  EXPECT_EQ(composer->postNameLabel()->text(), "");
  EXPECT_FALSE(composer->sendButton()->isEnabled());
  // Without a target the text goes to the focused field, here still the recipient. The message has
  // not changed since, so the recipient's own change must work out the send rule again.
  TestDriver::typeText("老司机");
  EXPECT_TRUE(composer->sendButton()->isEnabled()) << "the recipient changed last";
}

TEST_F(PostNewMsgTest, APresetRecipientFillsTheFieldAndFocusesTheMessage) {
  auto preset = openComposer("山路车手");
  EXPECT_EQ(preset->postNameLabel()->text(), "山路车手");
  EXPECT_TRUE(preset->m_textView()->isFirstResponder());
  EXPECT_FALSE(preset->sendButton()->isEnabled()) << "until the message has its first character";
  // Typed without naming a field: send can turn on here because the character lands in the
  // message, which shows that the focus is really there.
  TestDriver::typeText("在");
  EXPECT_TRUE(preset->sendButton()->isEnabled());
  closeComposer(preset);

  auto empty = openComposer();
  EXPECT_TRUE(empty->postNameLabel()->isFirstResponder());
  EXPECT_EQ(empty->postNameLabel()->placeholder(), kPostNewMsgRecipientPlaceholder);
}

// The rule looks at the length before a change, not at the length it would lead to. That is why
// the field can hold 17 characters and why a deletion is still taken there.
TEST_F(PostNewMsgTest, FromFifteenCharactersTheRecipientTakesOnlyDeletions) {
  auto composer = openComposer();
  auto field = composer->postNameLabel();
  ASSERT_TRUE(TestDriver::typeText(field, "abcdefghijklmn"));  // 14
  // Range {14, 0} inserts at the end. The field holds 14, which is below 15, so the three
  // characters go in whole and make 17.
  EXPECT_TRUE(field->replaceRange({14, 0}, "XYZ")) << "a paste below 15 is taken whole";
  EXPECT_EQ(field->text(), "abcdefghijklmnXYZ");
  TestDriver::typeText("q");
  EXPECT_EQ(field->text(), "abcdefghijklmnXYZ");
  TestDriver::backspace(3);
  EXPECT_EQ(field->text(), "abcdefghijklmn");
  // The two characters arrive one after the other: "o" finds 14 and makes 15, then "p" finds 15
  // and is refused.
  TestDriver::typeText("op");
  EXPECT_EQ(field->text(), "abcdefghijklmno") << "15 characters take no more typing";
  TestDriver::backspace(1);
  EXPECT_EQ(field->text(), "abcdefghijklmn");
}

TEST_F(PostNewMsgTest, TheRequestLeavesThreeSecondsAfterTheTapWithExactlyItsParameters) {
  auto composer = openComposer("山路车手");
  // The spaces at both ends are there on purpose: the request must carry the text as typed, not
  // trimmed.
  typeMessage(composer, " 周末一起去兜风？ ");
  TestDriver::press(composer->sendButton());
  EXPECT_EQ(composer->titleLabel()->text(), kPostNewMsgSendingTitle);
  EXPECT_FALSE(composer->progressStrip()->isHidden());
  EXPECT_FALSE(composer->m_textView()->isFirstResponder());
  // Stops 0.05 seconds before the strip ends; the 0.1 below then passes its end by 0.05. The
  // request is thus pinned to the end of the strip from both sides.
  runFor(kPostNewMsgStripSeconds - 0.05);
  EXPECT_TRUE(portal().requestsTo(kSendMsgPath).empty()) << "not before the strip has run";
  runFor(0.1);
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kSendMsgPath).empty(); }));
  const auto sent = portal().requestsTo(kSendMsgPath);
  ASSERT_EQ(sent.size(), 1u);
  // Together with the three values below, the count rules out any further parameter.
  EXPECT_EQ(sent[0].params.size(), 3u);
  EXPECT_EQ(sent[0].param("uName"), "山路车手");
  EXPECT_EQ(sent[0].param("uid"), "10001");
  EXPECT_EQ(sent[0].param("msgContent"), " 周末一起去兜风？ ");
  EXPECT_FALSE(sent[0].hasParam("ver"));
}

// Runs the same send twice, the second time with the leave question open. The answer must close
// the composer in both rounds and take the question with it.
TEST_F(PostNewMsgTest, SuccessPostsTheListNoticeOnceAndClosesASecondLaterEvenOverTheQuestion) {
  for (bool questionOpen : {false, true}) {
    SCOPED_TRACE(questionOpen ? "question open" : "no question");
    // Count, notices and request log outlive a round. Without the reset the wait below would end
    // at once on the first round's post.
    messageListPosts = 0;
    notices_.clear();
    portal().clearLog();
    auto composer = openComposer("山路车手");
    typeMessage(composer, "你好");
    TestDriver::press(composer->sendButton());
    // Pressed while the strip is still running. The typed message brings up the question, and the
    // send must go on underneath it.
    if (questionOpen) {
      TestDriver::press(composer->cancelButton());
      settle();
      ASSERT_TRUE(dialog());
    }
    runFor(kPostNewMsgStripSeconds + 0.01);
    ASSERT_TRUE(runUntil([&] { return messageListPosts > 0; }));
    EXPECT_EQ(messageListPosts, 1);
    ASSERT_FALSE(notices_.empty());
    EXPECT_EQ(notices_.back(), kPostNewMsgSucceeded);
    // Brackets the closing delay as well: still up 0.05 seconds before it ends, gone once 0.05
    // seconds past it.
    runFor(kPostNewMsgCloseSeconds - 0.05);
    EXPECT_TRUE(composerUp());
    runFor(0.1);
    settle();
    EXPECT_FALSE(composerUp());
    runFor(0.5);
    EXPECT_FALSE(dialog()) << "the question goes with the composer";
    EXPECT_FALSE(container->presentedViewController());
    // Checked again after the closing, which must not post a second notice.
    EXPECT_EQ(messageListPosts, 1);
  }
}

TEST_F(PostNewMsgTest, ARefusalOrNoAnswerShowsItsNoticeAndKeepsBothTexts) {
  struct Case {
    const char* name;
    const char* recipient;
    const char* body;  // nullptr: the portal's own answer; "": the connection drops
    const char* notice;
  };
  // A refusal with its own text shows that text; a missing or empty msg and an answer that is not
  // JSON fall back to kPostNewMsgFailed. A dropped connection gets the network notice instead,
  // since it leaves open whether the message arrived.
  const Case cases[] = {
      {"unknown member", "不存在的人", nullptr, "该用户不存在"},
      {"refusal without msg", "山路车手", R"({"status":0})", kPostNewMsgFailed},
      {"refusal with empty msg", "山路车手", R"({"status":"2","msg":""})", kPostNewMsgFailed},
      {"not JSON", "山路车手", "<html>", kPostNewMsgFailed},
      {"dropped: the outcome is not known", "山路车手", "", kNetworkNoticeText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An override would otherwise stay in force for the cases after it.
    portal().clearOverrides();
    if (c.body) {
      portal::RouteOverride o;
      o.body = c.body;
      o.closeConnection = !*c.body;
      portal().overrideRoute(kSendMsgPath, o);
    }
    notices_.clear();
    auto composer = openComposer(c.recipient);
    typeMessage(composer, "你好");
    sendAndAnswer(composer);
    ASSERT_FALSE(notices_.empty());
    EXPECT_EQ(notices_.back(), c.notice);
    EXPECT_EQ(composer->postNameLabel()->text(), c.recipient);
    EXPECT_EQ(composer->m_textView()->text(), "你好");
    EXPECT_TRUE(composer->progressStrip()->isHidden());
    EXPECT_TRUE(composer->m_textView()->isUserInteractionEnabled());
    EXPECT_FALSE(composer->m_textView()->isFirstResponder());
    EXPECT_TRUE(composer->sendButton()->isEnabled()) << "ready to send again";
    EXPECT_FALSE(composer->isSending());
    // Waits past the delay after which a success closes the composer, to show that a failure
    // starts no such closing.
    runFor(kPostNewMsgCloseSeconds + 0.5);
    EXPECT_TRUE(composerUp());
    closeComposer(composer);
    // sendAndAnswer waits for a log that is not empty, so a request left from this case would meet
    // that half of its condition in the next one.
    portal().clearLog();
  }
}

// A message the portal refused while the client had given up waiting is the
// same write when sent again unchanged: it hears that refusal, though a
// newcomer took the name since. Sent after that answer, it is a new act,
// judged by the world as it is now.
TEST_F(PostNewMsgTest, AMessageSentAgainAfterNoAnswerHearsTheRefusalItWasGiven) {
  auto composer = openComposer("尚无此名");
  typeMessage(composer, "你好，在吗");
  {
    test::SendAnswerHeld held(portal());
    TestDriver::press(composer->sendButton());
    runFor(kPostNewMsgStripSeconds + 0.01);
    // The order matters: the portal judges the message first, while the name is still unknown, and
    // the client gives up afterwards. The refusal then exists although the client has not heard
    // it.
    ASSERT_TRUE(awaitWithoutTime([&] { return held.judged() == 1; }));
    ASSERT_TRUE(runUntil([&] { return composer->titleLabel()->text() == kPostNewMsgTitle; })) << "given up";
    ASSERT_FALSE(notices_.empty());
    EXPECT_EQ(notices_.back(), kNetworkNoticeText);
    // The held answer is let out and finished before the newcomer takes the name, and the block
    // ends the hold so that the later sends are answered as usual.
    held.release();
    ASSERT_TRUE(awaitWithoutTime([&] { return held.answered() == 1; }));
  }
  // From here a fresh judgement would accept the message, so a refusal on the next send can only
  // be the earlier one repeated.
  const std::string newcomer = newcomerNamed("尚无此名", "13912340077");
  ASSERT_FALSE(newcomer.empty());
  runFor(kPostNewMsgNoticeSeconds + 0.5);

  notices_.clear();
  sendAndAnswer(composer);
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back(), portal::kMemberUnknownText) << "the refusal it was given";
  const auto sends = portal().requestsTo(kSendMsgPath);
  ASSERT_EQ(sends.size(), 2u);
  // The same key marks the second send as the first write repeated. The portal answers with the
  // stored refusal and delivers nothing to the newcomer.
  EXPECT_EQ(sends[1].header(kHeaderIdempotencyKey), sends[0].header(kHeaderIdempotencyKey));
  EXPECT_EQ(inboxOf(newcomer).find("你好，在吗"), std::string::npos) << "nothing reached the newcomer";

  runFor(kPostNewMsgNoticeSeconds + 0.5);
  notices_.clear();
  // The text is unchanged, but the refusal has now been heard, so this third send carries a new
  // key, is judged afresh and reaches the newcomer.
  sendAndAnswer(composer);
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back(), kPostNewMsgSucceeded);
  EXPECT_NE(portal().requestsTo(kSendMsgPath).back().header(kHeaderIdempotencyKey),
            sends[0].header(kHeaderIdempotencyKey));
  EXPECT_NE(inboxOf(newcomer).find("你好，在吗"), std::string::npos);
}

// Tries the three ways to send, button, doPost and Return, one second into the strip, before the
// first request has left. A guard that looked at sent requests alone would miss them.
TEST_F(PostNewMsgTest, NeitherSendNorReturnStartsASecondSendWhileOneIsOut) {
  auto composer = openComposer("山路车手");
  typeMessage(composer, "一次");
  TestDriver::press(composer->sendButton());
  runFor(1.0);
  TestDriver::press(composer->sendButton());
  composer->doPost();
  // Acts as the Return key: a line break put in at {2, 0}, after the two characters of "一次".
  composer->shouldChangeTextInRange(*composer->m_textView(), {2, 0}, "\n");
  runFor(kPostNewMsgStripSeconds + 0.5);
  ASSERT_TRUE(runUntil([&] { return messageListPosts > 0; }));
  runFor(0.5);
  EXPECT_EQ(portal().requestsTo(kSendMsgPath).size(), 1u);
}

TEST_F(PostNewMsgTest, ReturnSendsOnlyUnderTheSendRuleAndEntersNoLineBreak) {
  auto composer = openComposer();
  ASSERT_TRUE(TestDriver::typeText(composer->m_textView(), "没有收信人"));
  TestDriver::pressReturn();
  EXPECT_FALSE(composer->isSending());
  EXPECT_EQ(composer->m_textView()->text(), "没有收信人");
  runFor(kPostNewMsgStripSeconds + 0.5);
  settle();
  EXPECT_TRUE(portal().requestsTo(kSendMsgPath).empty());

  ASSERT_TRUE(TestDriver::typeText(composer->postNameLabel(), "老司机"));
  // Adds nothing and moves the focus back to the message, so that Return goes there and not to the
  // recipient field.
  ASSERT_TRUE(TestDriver::typeText(composer->m_textView(), ""));
  TestDriver::pressReturn();
  EXPECT_TRUE(composer->isSending());
  runFor(kPostNewMsgStripSeconds + 0.01);
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kSendMsgPath).empty(); }));
  // The earlier refused Return and this one must both leave no line break in what is sent.
  EXPECT_EQ(portal().requestsTo(kSendMsgPath)[0].param("msgContent"), "没有收信人");
}

TEST_F(PostNewMsgTest, LeavingAsksOnlyOverATypedMessage) {
  // A typed recipient alone is dropped without a question.
  auto composer = openComposer();
  ASSERT_TRUE(TestDriver::typeText(composer->postNameLabel(), "老司机"));
  // A tap reports the view it touched, so this also shows that nothing covers the cancel button.
  auto touched = TestDriver::tap(composer->cancelButton());
  EXPECT_EQ(touched, composer->cancelButton());
  settle();
  EXPECT_FALSE(dialog());
  EXPECT_FALSE(composerUp());
  runFor(0.5);

  // With a message: "继续编辑" stays, "退出此页" closes.
  composer = openComposer("老司机");
  typeMessage(composer, "草稿");
  EXPECT_TRUE(composer->checkTheDraft());
  // Button 0 has to come first: it keeps the composer up, so the same composer can be asked again,
  // and button 1 then closes it.
  for (int button : {0, 1}) {
    TestDriver::press(composer->cancelButton());
    settle();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->message(), kLeaveWithDraftMessage);
    EXPECT_EQ(dialog()->buttonTitleAtIndex(0), kLeaveWithDraftCancel);
    EXPECT_EQ(dialog()->buttonTitleAtIndex(1), kLeaveWithDraftLeave);
    dialog()->tapButtonAtIndex(button);
    runFor(0.5);
    settle();
    EXPECT_EQ(composerUp(), button == 0);
  }
  // Counts over the whole test: two questions for the message, none for the composer that held a
  // recipient alone.
  EXPECT_EQ(dialogs_.size(), 2u);
}

TEST_F(PostNewMsgTest, TheContainersLeaveRequestAsksOverATypedMessage) {
  auto composer = openComposer("老司机");
  typeMessage(composer, "草稿");
  // The question must depend on the typed text, not on the message field having the focus.
  composer->m_textView()->resignFirstResponder();
  runFor(0.5);
  // A container that lets the edge swipe go asks the composer first.
  auto flow = delegate().modalContainers().postNewMsgNavController();
  ASSERT_TRUE(flow);
  flow->refreshMarginValue(160);
  TestDriver::edgeSwipe();
  settle();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->message(), kLeaveWithDraftMessage);
  EXPECT_TRUE(composerUp());
}

TEST_F(PostNewMsgTest, ColoursFollowTheTheme) {
  // Night is set before the composer opens, so the colours are checked as it is built; no theme
  // change happens while it is up.
  setNight();
  auto composer = openComposer("老司机");
  EXPECT_EQ(composer->view()->backgroundColor(), Color::rgb255(36, 37, 41));
  EXPECT_EQ(composer->postNameLabel()->textColor(), Color::rgb255(61, 132, 170));
  EXPECT_EQ(composer->countLabel()->textColor(), Color::rgb255(110, 119, 130));
  EXPECT_EQ(composer->sendButton()->titleColorForState(platform::ControlState::Normal), Color::rgb255(151, 178, 193));
  // The first text meets the send rule, so the title goes from its dimmed night colour to the
  // bright one, and the counter takes the grey it also has by day.
  typeMessage(composer, "晚上好");
  EXPECT_EQ(composer->sendButton()->titleColorForState(platform::ControlState::Normal), Color::rgb255(209, 216, 220));
  EXPECT_EQ(composer->countLabel()->textColor(), Color::rgb255(148, 148, 148));
}

}  // namespace
}  // namespace vorn
