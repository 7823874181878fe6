// The older conversation screen against the demo portal, pushed onto the home
// container as the older inbox row pushes it: pages, the top, the poll, the
// input bar's rules, sending and resending, copy and delete, and leaving.
#include <algorithm>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "messages/MessageContentViewController.h"
#include "messages/MessageScreenFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/services/Pasteboard.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "portal/PrivateMessages.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;

// A page of records numbered from `first`, newest first; `types` gives each
// record's side and an empty `texts` entry an empty message.
portal::PortalAnswer recordsAnswer(int first, const std::vector<std::string>& texts, const std::string& type = "1") {
  Value list = Value::array();
  // Ids count up from `first`: with first = 1 and ten texts they run from "1" to "10". The records
  // share one date and one side, so tests tell them apart by text and by place in the array.
  for (std::size_t i = 0; i < texts.size(); ++i)
    list.push_back(Value{{"ptid", std::to_string(first + static_cast<int>(i))}, {"type", type},
                         {"msgContent", texts[i]}, {"date", "1796860800"},
                         {"headIcon", "/pic/88x88/member-" + type + ".jpg"}});
  // Just the body is filled in; the rest of the answer keeps its defaults.
  portal::PortalAnswer answer;
  answer.body = platform::toJson(list);
  return answer;
}

// The body goes out exactly as written, with no parsing here, so a slip in a test's literal
// reaches the screen as a malformed answer.
portal::PortalAnswer jsonAnswer(const std::string& body) {
  portal::PortalAnswer answer;
  answer.body = body;
  return answer;
}

// Signs a member in, opens the home container and counts the two notifications a leaving screen
// can post. A test takes its screen from push(), then drives it directly while the portal's
// request log shows what was asked. The waiting helpers return once the screen is idle again, so a
// test can compare counts straight after them.
class OlderConversationTest : public test::MessageScreenTest {
 protected:
  // The member is signed in before the container opens, and the observers come last, so notices
  // posted while opening are not counted.
  void SetUp() override {
    MessageScreenTest::SetUp();
    signIn("10001");
    open();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kDispNewMessageFlagNotification, [this](const platform::Notification&) { ++leaveNotices; });
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kGetMessageListforDelNotification, [this](const platform::Notification&) { ++inboxReloads; });
  }
  void TearDown() override {
    // The observer lambdas capture this fixture, so they must be gone before it is destroyed, or a
    // later post would write to a dead counter. The key is the same pointer they were registered
    // under.
    platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
    // The selected index is reached through a free function and belongs to no screen, so a choice
    // made in one test would carry over to the next. -1 stands for no bubble.
    selectedBubbleIndex() = -1;
    MessageScreenTest::TearDown();
  }
  // Opens the conversation on top of the container and returns it with its first page in. Passing
  // nullopt gives a conversation without an id, for which there is no first page to wait for. The
  // wait is an EXPECT because ASSERT macros cannot be used in a function that returns a value.
  std::shared_ptr<MessageContentViewController> push(std::optional<std::string> msgId = "5001") {
    auto screen = MessageContentViewController::initWithUname("江南小周", std::move(msgId), "60001");
    container->pushChildViewController(screen);
    settle();
    // The extra hundredth of a second carries the clock past the end of the push animation.
    runFor(ParentViewController::kPushDuration + 0.01);
    if (screen->msgId()) {
      EXPECT_TRUE(runUntil([&] { return !screen->isLoading(); }));
    }
    return screen;
  }
  // A status-bar tap: the conversation view goes to its top and asks for an older page.
  void olderPage(const std::shared_ptr<MessageContentViewController>& screen) {
    // Loading must begin within this very call. The assertion after it matters: if no load had
    // started, the wait for loading to end would pass at once and prove nothing. A failed ASSERT
    // here ends the helper, not the test that called it.
    screen->bubbleScrollView()->scrollToTop();
    ASSERT_TRUE(screen->isLoading());
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }));
    runFor(0.5);
  }
  // Replaces the whole text, whatever its length. The range counts UTF-16 units, not bytes: "明天见"
  // is 3 long here, though it takes 9 bytes in UTF-8. The edit goes through the focused field, and
  // the tests of the send button and the bar's height count on the screen following it.
  void typeText(const std::shared_ptr<MessageContentViewController>& screen, const std::string& text) {
    screen->inputtextView()->setHidden(false);
    screen->inputtextView()->becomeFirstResponder();
    screen->inputtextView()->replaceRange(platform::TextRange{0, platform::utf16Length(screen->inputtextView()->text())}, text);
  }
  // A send answered with `body` by the route bent to say so: the portal's
  // world never judged it, so a resend under its key is judged then. (A
  // refusal of the world's own is its key's answer for good.)
  std::shared_ptr<MessageView> sendFailing(const std::shared_ptr<MessageContentViewController>& screen,
                                           const std::string& body) {
    // The override stays in force after this helper returns. A test that wants a later send
    // answered differently has to replace or clear it.
    portal().overrideRoute(kSendMsgPath, {.body = body});
    typeText(screen, "明天见");
    screen->doSend();
    // doSend appends the bubble before the answer arrives, so the last one is the one just sent.
    // The pointer keeps following it when later insertions or deletions shift its index.
    auto bubble = screen->currentCellArr().back();
    EXPECT_TRUE(runUntil([&] { return !screen->sendingIndiView()->isAnimating(); }));
    runFor(0.5);  // the keyboard down
    return bubble;
  }
  // Reads the bubbles in array order, which is oldest first, so index 10 is the first one added
  // below a first page of ten.
  static std::vector<std::string> texts(const MessageContentViewController& screen) {
    std::vector<std::string> list;
    for (const auto& bubble : screen.currentCellArr()) list.push_back(bubble->getMsgLableText());
    return list;
  }
  // Walks the tree below `root` depth first and counts labels whose whole text matches. The root
  // itself is not looked at, and a hidden label counts like a visible one.
  static int labelsReading(const platform::View& root, const std::string& text) {
    int count = 0;
    for (const auto& view : root.subviews()) {
      if (auto label = std::dynamic_pointer_cast<platform::Label>(view); label && label->text() == text) ++count;
      count += labelsReading(*view, text);
    }
    return count;
  }
  // Counts requests on the count route, whoever caused them: a refresh by button adds one just as
  // the timer does.
  std::size_t polls() { return portal().requestsTo(portal::kMsgNumByIdPath).size(); }

  // Raised by the observers from SetUp. The test framework builds a new fixture for each test, so
  // both counters start at zero.
  int leaveNotices = 0;
  int inboxReloads = 0;
};

// The two passes share one fixture. The first must bring the container back to a single child so
// that the second starts from the same state, and the leave notices add up to 2 over both.
TEST_F(OlderConversationTest, MadeWithNameAndIdsItShowsTheNameAndLeavesByBackButtonOrEdgeSwipe) {
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "back button" : "edge swipe");
    auto screen = push();
    EXPECT_EQ(screen->uName(), "江南小周");
    EXPECT_EQ(screen->msgId(), "5001");
    EXPECT_EQ(screen->uId(), "60001");
    EXPECT_EQ(screen->nameLabel()->text(), "江南小周");
    ASSERT_EQ(container->childViewControllers().back(), screen);
    if (byButton) {
      ASSERT_TRUE(TestDriver::tap(screen->backButton()));
    } else {
      TestDriver::edgeSwipe();
    }
    runFor(ParentViewController::kPopAnimatedDuration + 0.1);
    EXPECT_EQ(container->childViewControllers().size(), 1u) << "back at the screen under it";
  }
  EXPECT_EQ(leaveNotices, 2) << "the home screen hears each leave";
  EXPECT_EQ(inboxReloads, 0) << "nothing was sent";
}

// Checks the first request and the layout made from its answer. The portal lists newest first
// while the screen keeps its bubbles oldest first, so the first record of the answer ends up at
// back().
TEST_F(OlderConversationTest, TheNewestTenShowOldestFirstOnTheirSidesAndAnOwnRecordGivesTheHeadPicture) {
  auto screen = push();
  const auto first = portal().requestsTo(portal::kMsgContentByIdPath).front();
  EXPECT_EQ(first.param("uid"), "10001");
  EXPECT_EQ(first.param("msgid"), "5001");
  EXPECT_EQ(first.param("offset"), "0");
  EXPECT_EQ(first.param("limit"), "10");
  EXPECT_FALSE(first.hasParam("ver"));
  ASSERT_EQ(screen->currentCellArr().size(), 10u);
  EXPECT_EQ(screen->currentCellArr().back()->getMsgLableText(), "周末一起去川西吗？（25）") << "the newest at the foot";
  EXPECT_EQ(screen->currentOffset(), 10);
  EXPECT_NE(screen->myHeadIcon().find("member-head-10001"), std::string::npos);
  // The side is read from the centre of the whole bubble view: 152 for one's own message, 167 for
  // the partner's.
  for (const auto& bubble : screen->currentCellArr())
    EXPECT_EQ(bubble->center().x, bubble->type() == kMessageOwn ? 152 : 167);
  const auto& last = screen->currentCellArr().back();
  EXPECT_EQ(screen->bubbleHeight(), last->frame().maxY());
  EXPECT_EQ(screen->bubbleScrollView()->contentSize().height, screen->bubbleHeight());
  // Content height less visible height is the furthest the view scrolls. With 1000 points of
  // content in a 400 point view, for instance, the offset would be 600.
  EXPECT_DOUBLE_EQ(screen->bubbleScrollView()->contentOffset().y,
                   screen->bubbleHeight() - screen->bubbleScrollView()->frame().height())
      << "the foot in view";
  EXPECT_FALSE(screen->deleteIndiView()->isAnimating());
}

// Two of the ten records have no text, so 8 bubbles show while the offset still moves to 10. An
// offset taken from the bubbles would be 8, and the next page would repeat two records.
TEST_F(OlderConversationTest, EmptyTextsAreSkippedButAPageStillCountsTenAndAnEmptyFirstPageStartsNoPoll) {
  portal().addHandler(portal::kMsgContentByIdPath, [](const portal::ReceivedRequest&) {
    return recordsAnswer(1, {"一", "", "三", "四", "五", "", "七", "八", "九", "十"});
  });
  auto screen = push();
  EXPECT_EQ(screen->currentCellArr().size(), 8u);
  EXPECT_EQ(screen->currentOffset(), 10);
  EXPECT_TRUE(screen->isPolling());

  portal().addHandler(portal::kMsgContentByIdPath, [](const portal::ReceivedRequest&) { return jsonAnswer("[]"); });
  auto empty = push("5002");
  EXPECT_TRUE(empty->currentCellArr().empty());
  EXPECT_FALSE(empty->isPolling());
  // Both screens have asked for pages by now, so the refresh is judged by the difference from this
  // count and not by a fixed total.
  const std::size_t pages = portal().requestsTo(portal::kMsgContentByIdPath).size();
  empty->doRefresh();
  ASSERT_TRUE(runUntil([&] { return !empty->isLoading(); }));
  EXPECT_EQ(portal().requestsTo(portal::kMsgContentByIdPath).size(), pages + 1) << "refresh asks the first page again";
}

// The demo conversation holds 25 messages, so the pages bring 10, 10 and 5. The offset moves by
// whole pages, 10, 20 and 30, even though the third page is short. The fourth request, at 30,
// finds nothing and brings up the label.
TEST_F(OlderConversationTest, OlderPagesGoOnTopUntilTheTopIsReachedWhichIsSaidOnce) {
  auto screen = push();
  const std::string newest = screen->currentCellArr().back()->getMsgLableText();
  olderPage(screen);
  EXPECT_EQ(screen->currentCellArr().size(), 20u);
  EXPECT_EQ(screen->currentCellArr().back()->getMsgLableText(), newest);
  // Twenty of 25 are showing, 6 to 25, so the oldest on screen is number 6.
  EXPECT_EQ(screen->currentCellArr().front()->getMsgLableText(), "谢谢分享！（6）");
  // The former first bubble stays where the reader was.
  EXPECT_DOUBLE_EQ(screen->bubbleScrollView()->contentOffset().y, screen->currentCellArr()[10]->frame().y() - 10);
  olderPage(screen);
  EXPECT_EQ(screen->currentCellArr().size(), 25u);
  EXPECT_EQ(screen->currentOffset(), 30);
  EXPECT_FALSE(screen->reachTopLabel());
  // The second attempt shows that reaching the top again neither adds another label nor moves the
  // spinner further. The empty answer leaves the offset alone, so the last request still asks from
  // 30.
  for (int attempt = 0; attempt < 2; ++attempt) {
    olderPage(screen);
    ASSERT_TRUE(screen->reachTopLabel());
    EXPECT_TRUE(screen->isHideLoading());
    EXPECT_EQ(labelsReading(*screen->bubbleScrollView(), kReachTopText), 1);
  }
  EXPECT_EQ(screen->indiView()->center().x, 110) << "the spinner moved beside the label once";
  EXPECT_EQ(portal().requestsTo(portal::kMsgContentByIdPath).back().param("offset"), "30");
  EXPECT_EQ(screen->currentCellArr().size(), 25u);
}

// The threshold includes its own value: -29 leaves the spinner still and -30 starts it. The pull
// alone loads nothing; the older page is asked for when the bounce ends.
TEST_F(OlderConversationTest, APullPastThirtyPointsStartsTheTopSpinnerAndTheBounceBackLoadsAnOlderPage) {
  auto screen = push();
  screen->bubbleScrollView()->setContentOffset({0, 0});
  screen->bubbleScrollView()->setContentOffset({0, -29});
  EXPECT_FALSE(screen->indiView()->isAnimating());
  screen->bubbleScrollView()->setContentOffset({0, -30});
  EXPECT_TRUE(screen->indiView()->isAnimating());
  // Setting the offset from code brings no bounce of its own, so the test delivers the end of it
  // by hand.
  screen->scrollViewDidEndDecelerating(*screen->bubbleScrollView());
  EXPECT_TRUE(screen->isLoading());
  ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }));
  EXPECT_EQ(screen->currentCellArr().size(), 20u);
  EXPECT_FALSE(screen->indiView()->isAnimating());
}

// A poll has two steps: it asks how many messages are new, then fetches a page with that number as
// its limit. Here the count is 2, so the limit is "2", the bubbles go from 10 to 12 and the offset
// follows to 12.
TEST_F(OlderConversationTest, ThePollEveryThirtySecondsAppendsNewMessagesOldestFirst) {
  auto screen = push();
  runFor(29);
  EXPECT_EQ(polls(), 0u);
  // 29 and 1.1 seconds make 30.1, just past the first tick.
  runFor(1.1);
  ASSERT_TRUE(runUntil([&] { return polls() == 1u && !screen->isLoading(); }));
  runFor(0.5);
  const auto asked = portal().requestsTo(portal::kMsgNumByIdPath).front();
  EXPECT_EQ(asked.param("msgId"), "5001");
  EXPECT_EQ(asked.param("uid"), "10001");
  EXPECT_EQ(portal().requestsTo(portal::kMsgContentByIdPath).back().param("limit"), "2");
  ASSERT_EQ(screen->currentCellArr().size(), 12u);
  EXPECT_EQ(texts(*screen)[10], "我已经出发了，二十分钟到");
  EXPECT_EQ(texts(*screen)[11], "到了给我打电话");
  EXPECT_EQ(screen->currentOffset(), 12);

  // The next count is 0: nothing is fetched.
  const std::size_t pages = portal().requestsTo(portal::kMsgContentByIdPath).size();
  runFor(30.1);
  ASSERT_TRUE(runUntil([&] { return polls() == 2u; }));
  // Gives an unwanted page request time to go out before the totals are compared.
  settle();
  EXPECT_EQ(portal().requestsTo(portal::kMsgContentByIdPath).size(), pages);
}

// The count says 3 and the page holds 3 records, but the own one in the middle gets no bubble, so
// 10 becomes 12. The second poll shows that skipping a record does not leave the screen stuck in
// its loading state.
TEST_F(OlderConversationTest, AnOwnMessageInAPollIsPassedOverAndLaterPollsGoOn) {
  auto screen = push();
  portal().addHandler(portal::kMsgNumByIdPath, [](const portal::ReceivedRequest&) {
    return jsonAnswer(R"({"msgNum":3})");
  });
  portal().addHandler(portal::kMsgContentByIdPath, [](const portal::ReceivedRequest&) {
    portal::PortalAnswer answer;
    answer.body = R"([{"ptid":"903","type":"1","msgContent":"三","date":"1796860900"},)"
                  R"({"ptid":"902","type":"2","msgContent":"我的","date":"1796860850"},)"
                  R"({"ptid":"901","type":"1","msgContent":"一","date":"1796860800"}])";
    return answer;
  });
  // Called directly, so the test need not wait for the timer.
  screen->checkUnreadMsg();
  ASSERT_TRUE(runUntil([&] { return screen->currentCellArr().size() == 12u && !screen->isLoading(); }));
  EXPECT_EQ(texts(*screen)[10], "一");
  EXPECT_EQ(texts(*screen)[11], "三");
  EXPECT_FALSE(screen->indiView()->isAnimating());
  screen->checkUnreadMsg();
  ASSERT_TRUE(runUntil([&] { return polls() == 2u && !screen->isLoading(); }));
}

// The test's own pointer keeps the screen alive after the pop, so the silence that follows comes
// from leaving and not from the object being destroyed.
TEST_F(OlderConversationTest, LeavingStopsThePollAndTheRefreshButtonTellsOfSuccess) {
  auto screen = push();
  screen->doRefresh();
  // The count's answer, not only its request, must have come back.
  ASSERT_TRUE(runUntil([&] { return polls() == 1u && !notices_.empty(); }));
  EXPECT_EQ(notices_.back(), kRefreshDoneText);
  ASSERT_TRUE(TestDriver::tap(screen->backButton()));
  runFor(ParentViewController::kPopAnimatedDuration + 0.1);
  // 61 seconds would cover two ticks of the thirty second timer. The one request on record is the
  // refresh's.
  runFor(61);
  settle();
  EXPECT_EQ(polls(), 1u) << "no poll after leaving";
  EXPECT_FALSE(screen->isPolling());
}

// Opened from a member's profile, the conversation has no id until the portal
// numbers one: its refresh, before and after a first message, asks no count
// (the portal has none for no conversation) and ends as a refresh does.
TEST_F(OlderConversationTest, AConversationNotYetNumberedRefreshesWithoutAskingACount) {
  auto screen = push(std::nullopt);
  // The answer accepts the message but carries no "msgid", so the conversation is still without a
  // number in the second pass.
  portal().addHandler(kSendMsgPath, [](const portal::ReceivedRequest&) { return jsonAnswer(R"({"status":1})"); });
  for (bool afterSend : {false, true}) {
    SCOPED_TRACE(afterSend ? "after a first message" : "before any message");
    if (afterSend) {
      typeText(screen, "你好");
      screen->doSend();
      ASSERT_TRUE(runUntil([&] { return !screen->sendingIndiView()->isAnimating(); }));
      runFor(0.5);
    }
    notices_.clear();
    screen->doRefresh();
    settle();
    EXPECT_TRUE(screen->refreshButton()->isEnabled());
    // The whole list is compared, so a second notice or a network notice beside the expected one
    // fails the test.
    EXPECT_EQ(notices_, std::vector<std::string>{kRefreshDoneText});
  }
  // Two full intervals and a second, long enough for a timer started by mistake to show itself.
  runFor(2 * kPollInterval + 1);
  settle();
  EXPECT_EQ(polls(), 0u);
  EXPECT_EQ(std::count(notices_.begin(), notices_.end(), std::string(kNetworkNoticeText)), 0);
}

// The rule is not a plain limit on the resulting length. One character added to 300 is accepted
// and gives 301, while 301 pasted into an empty field are refused, and so is one more once 301 are
// there. An empty replacement passes even at 301.
TEST_F(OlderConversationTest, TheTextTakesThreeHundredAndOneCharactersThenOnlyDeletionsAndReturnSends) {
  auto screen = push();
  auto& text = *screen->inputtextView();
  typeText(screen, std::string(300, 'a'));
  EXPECT_EQ(platform::utf16Length(text.text()), 300u);
  struct Case {
    const char* what;
    std::string replacement;
    bool accepted;
  };
  const Case cases[] = {{"the 301st", "b", true}, {"the 302nd", "c", false}, {"a deletion", "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto length = platform::utf16Length(text.text());
    // This asks the screen without changing the text. The test then makes the accepted edits
    // itself so that the next case starts from the right length: 300, then 301 after "b", still
    // 301 after the refused "c", and 300 after the deletion.
    EXPECT_EQ(screen->shouldChangeTextInRange(text, platform::TextRange{length, 0}, c.replacement), c.accepted);
    if (c.accepted) {
      const bool deletion = c.replacement.empty();
      text.replaceRange(platform::TextRange{deletion ? length - 1 : length, deletion ? 1u : 0u}, c.replacement);
    }
  }
  text.setText("");
  EXPECT_FALSE(screen->shouldChangeTextInRange(text, platform::TextRange{}, std::string(301, 'x'))) << "a paste of 301";
  EXPECT_TRUE(screen->shouldChangeTextInRange(text, platform::TextRange{}, std::string(300, 'x')));
  EXPECT_FALSE(screen->shouldChangeTextInRange(text, platform::TextRange{}, "\n")) << "return sends, typing nothing";
}

// At full height the field is 51 high and ends at 62, so it starts at 11 and leaves 10 points
// below it in the bar of 72. 200 letters stay under the text limit, so height is the sole limit at
// work.
TEST_F(OlderConversationTest, TheBarGrowsWithTheLinesUpToSeventyTwoPoints) {
  auto screen = push();
  typeText(screen, "一行");
  EXPECT_TRUE(screen->sendButton()->isEnabled());
  EXPECT_EQ(screen->bottomCommentView()->frame().height(), 61.5);
  typeText(screen, std::string(200, 'w'));
  EXPECT_EQ(screen->bottomCommentView()->frame().height(), 72);
  EXPECT_EQ(screen->inputtextView()->frame().height(), 51);
  EXPECT_EQ(screen->inputtextView()->frame().maxY(), 62);
  typeText(screen, "");
  EXPECT_FALSE(screen->sendButton()->isEnabled());
}

TEST_F(OlderConversationTest, ASentMessageShowsAtOnceAndTakesItsIdFromTheAnswer) {
  auto screen = push();
  // A fixed answer makes the id predictable. It arrives as the number 4242, and the bubble keeps
  // it as text.
  portal().addHandler(kSendMsgPath, [](const portal::ReceivedRequest&) {
    return jsonAnswer(R"({"status":1,"msgid":4242,"headIcon":"/pic/88x88/member-10001.jpg"})");
  });
  typeText(screen, "明天见");
  screen->doSend();
  // Everything from here to the wait is checked before the answer comes: the bubble is in place
  // without an id, the spinner runs and the field is already empty.
  ASSERT_EQ(screen->currentCellArr().size(), 11u);
  auto bubble = screen->currentCellArr().back();
  EXPECT_EQ(bubble->getMsgLableText(), "明天见");
  EXPECT_FALSE(bubble->ptid());
  EXPECT_EQ(bubble->center().x, 152);
  EXPECT_TRUE(screen->sendingIndiView()->isAnimating());
  EXPECT_EQ(screen->inputtextView()->text(), "");
  ASSERT_TRUE(runUntil([&] { return !screen->sendingIndiView()->isAnimating(); }));
  const auto sent = portal().requestsTo(kSendMsgPath).front();
  EXPECT_EQ(sent.param("uName"), "江南小周");
  EXPECT_EQ(sent.param("uid"), "10001");
  EXPECT_EQ(sent.param("msgContent"), "明天见");
  EXPECT_EQ(bubble->ptid(), "4242");
  // An accepted message moves the offset from 10 to 11. Otherwise the next older page would start
  // one record too early and repeat the oldest bubble.
  EXPECT_EQ(screen->currentOffset(), 11);
  EXPECT_TRUE(screen->currentSendFailBtnArr().empty());
  screen->onlyDoBack();
  EXPECT_EQ(inboxReloads, 1) << "the inbox reloads after a send";
}

// The partner renames and a newcomer takes the name they gave up: the
// refresh's new messages name the partner as they go by now, and the reply
// names them so; it reaches the partner, and nothing the newcomer.
TEST_F(OlderConversationTest, AReplyAfterTheRefreshReachesTheRenamedPartnerAndNotTheNewcomer) {
  auto screen = push();
  renameMember("60001", "小周换了名");
  const std::string heir = newcomerNamed("江南小周", "13966662003");
  ASSERT_FALSE(heir.empty());
  EXPECT_EQ(screen->uName(), "江南小周") << "no answer has named the partner since";
  screen->doRefresh();
  // The refresh finds the partner's two waiting messages, 10 and 2 making 12, and those records
  // carry the new name.
  ASSERT_TRUE(runUntil([&] { return screen->currentCellArr().size() == 12u && !screen->isLoading(); }));
  EXPECT_EQ(screen->uName(), "小周换了名");
  EXPECT_EQ(screen->nameLabel()->text(), "小周换了名");
  typeText(screen, "改了名也找得到你");
  screen->doSend();
  ASSERT_TRUE(runUntil([&] { return !screen->sendingIndiView()->isAnimating(); }));
  const auto sent = portal().requestsTo(kSendMsgPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("uName"), "小周换了名");
  // The inboxes are read on the portal's side, because the sender's screen would look the same
  // whoever received the message.
  EXPECT_NE(inboxOf("60001").find("改了名也找得到你"), std::string::npos) << "the partner has it";
  EXPECT_EQ(inboxOf(heir), "[]") << "nothing reaches the newcomer";
}

TEST_F(OlderConversationTest, ASendWhileAPageLoadsDoesNothingAndKeepsTheText) {
  auto screen = push();
  // The delay holds the screen in its loading state while the send is tried.
  portal().overrideRoute(portal::kMsgContentByIdPath, {.body = "[]", .delaySeconds = 0.3});
  screen->bubbleScrollView()->scrollToTop();
  typeText(screen, "等等");
  screen->doSend();
  EXPECT_EQ(screen->currentCellArr().size(), 10u);
  EXPECT_EQ(screen->inputtextView()->text(), "等等");
  ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }));
}

TEST_F(OlderConversationTest, AFailedSendShowsTheMarkerAndReasonAndASuccessfulResendTakesThemAway) {
  auto screen = push();
  // The failed bubble is the eleventh, at index 10, and its marker's tag is that index plus a
  // fixed base.
  auto bubble = sendFailing(screen, R"({"status":0,"msg":"对方拒收站内信"})");
  ASSERT_EQ(screen->currentSendFailBtnArr().size(), 1u);
  auto marker = screen->currentSendFailBtnArr().front();
  EXPECT_EQ(marker->tag(), 10 + kSendFailureTagBase);
  EXPECT_EQ(labelsReading(*marker, kSendFailedText), 1);
  EXPECT_LT(marker->frame().maxX(), bubble->bubbleImgLeft()->frame().x());
  ASSERT_TRUE(bubble->viewWithTag(kFailurePromptTag));
  EXPECT_EQ(labelsReading(*bubble, "对方拒收站内信"), 1);
  EXPECT_EQ(screen->bubbleHeight(), bubble->frame().maxY());
  // Taken while the reason is still shown under the text, for comparison once the resend has
  // removed it.
  const double grown = bubble->frame().height();

  EXPECT_TRUE(screen->hideButtom()->isHidden());
  // The tap has to land on the marker itself, not on something lying over it, which is why
  // hideButtom is checked to be hidden first.
  ASSERT_EQ(TestDriver::tap(marker), marker);
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialogs_.back(), "是否重发？");
  // A body that does not parse has to count as a failed send too, not leave the bubble waiting.
  portal().overrideRoute(kSendMsgPath, {.body = "not json"});
  dialog()->tapButtonAtIndex(1);
  // Lets the dialog close and the resend begin. Without the pause the wait below could see a
  // spinner that has not started yet and end too soon.
  runFor(0.5);
  ASSERT_TRUE(runUntil([&] { return !screen->sendingIndiView()->isAnimating(); }));
  EXPECT_FALSE(marker->isHidden()) << "a failed resend shows the marker again";

  // The override is taken away so that the new handler gets to answer.
  portal().clearOverride(kSendMsgPath);
  portal().addHandler(kSendMsgPath, [](const portal::ReceivedRequest&) {
    return jsonAnswer(R"({"status":1,"msgid":99})");
  });
  ASSERT_TRUE(TestDriver::tap(marker));
  dialog()->tapButtonAtIndex(1);
  runFor(0.5);
  ASSERT_TRUE(runUntil([&] { return !screen->sendingIndiView()->isAnimating(); }));
  runFor(0.5);
  EXPECT_EQ(bubble->ptid(), "99");
  EXPECT_TRUE(screen->currentSendFailBtnArr().empty());
  EXPECT_FALSE(marker->superview());
  EXPECT_FALSE(bubble->viewWithTag(kFailurePromptTag));
  // 23 less the gap of 8 puts the prompt at 15 points high.
  EXPECT_EQ(bubble->frame().height(), grown - 23) << "shrunk by the prompt's height and 8";
  EXPECT_TRUE(screen->refreshFlag());
}

// No route is bent here, so the refusal comes from the demo portal itself. The bubble stays on
// screen with its marker, but the offset stays at 10 because the portal holds no such message.
TEST_F(OlderConversationTest, TheDemoPortalRefusesAWebAddressWithItsReason) {
  auto screen = push();
  typeText(screen, "路线 https://vorn.example/route");
  screen->doSend();
  auto bubble = screen->currentCellArr().back();
  ASSERT_TRUE(runUntil([&] { return !screen->sendingIndiView()->isAnimating(); }));
  EXPECT_EQ(screen->currentSendFailBtnArr().size(), 1u);
  EXPECT_EQ(labelsReading(*bubble, "站内信不能包含网址"), 1);
  EXPECT_EQ(screen->currentOffset(), 10);
}

TEST_F(OlderConversationTest, ASendAnswerArrivingAfterAPollGoesToItsOwnBubble) {
  auto screen = push();
  // The half second delay lets the poll's messages arrive before the send is answered.
  portal().overrideRoute(kSendMsgPath, {.body = R"({"status":0})", .delaySeconds = 0.5});
  typeText(screen, "明天见");
  screen->doSend();
  auto sent = screen->currentCellArr().back();
  screen->checkUnreadMsg();
  ASSERT_TRUE(runUntil([&] { return screen->currentCellArr().size() == 13u; })) << "two arrived after it";
  ASSERT_TRUE(runUntil([&] { return !screen->sendingIndiView()->isAnimating(); }));
  ASSERT_EQ(screen->currentSendFailBtnArr().size(), 1u);
  // The sent bubble is at index 10 and the two polled ones at 11 and 12. The marker must take its
  // tag from the bubble that was sent, not from whichever is last when the answer comes.
  EXPECT_EQ(screen->currentSendFailBtnArr().front()->tag(), screen->getBubbleIndex(*sent) + kSendFailureTagBase);
  EXPECT_EQ(screen->getBubbleIndex(*sent), 10);
}

TEST_F(OlderConversationTest, CopyPutsThePressedBubblesTextOnThePasteboard) {
  auto screen = push();
  auto bubble = screen->currentCellArr()[9];
  ASSERT_TRUE(TestDriver::longPress(std::static_pointer_cast<platform::View>(bubble->bubbleModdile())));
  EXPECT_EQ(selectedBubbleIndex(), 9);
  EXPECT_TRUE(screen->menuView()->superview() || screen->secondMenuView()->superview());
  screen->doCopy();
  EXPECT_EQ(platform::services::Pasteboard::general().string(), bubble->getMsgLableText());
  // Time for the menu to fade out.
  runFor(0.3);
  EXPECT_EQ(screen->menuView()->alpha(), 0);
}

TEST_F(OlderConversationTest, DeletingRenumbersTheMarkersBelowAndRefillsOneOlderMessage) {
  auto screen = push();
  sendFailing(screen, R"({"status":0})");
  ASSERT_EQ(screen->currentSendFailBtnArr().front()->tag(), 10 + kSendFailureTagBase);
  struct Case {
    const char* what;
    int index;
    int markerTag;  // 0: no marker left
  };
  // The failed bubble is the last; deleting one above it lowers its tag.
  const std::string oldestBefore = screen->currentCellArr().front()->getMsgLableText();
  selectedBubbleIndex() = 3;
  const std::string removed = screen->currentCellArr()[3]->getMsgLableText();
  // Copied before the deletion, since the bubble will be gone when the request is checked.
  const std::string id = *screen->currentCellArr()[3]->ptid();
  screen->doDelete();
  ASSERT_TRUE(runUntil([&] { return screen->currentCellArr().size() == 11u && !screen->isLoading(); }));
  runFor(0.5);
  // There are 11 bubbles before the deletion and 11 again after the refill, so the count alone
  // cannot tell the two apart. The pause and this second wait let the refill finish.
  ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }));
  EXPECT_EQ(portal().requestsTo(portal::kDeleteMsgByIdPath).back().param("mid"), id);
  EXPECT_EQ(portal().requestsTo(portal::kDeleteMsgByIdPath).back().param("action"), "1");
  // The marker starts at index 10, drops to 9 when bubble 3 goes, and returns to 10 when an older
  // message is put on top.
  EXPECT_EQ(screen->currentSendFailBtnArr().front()->tag(), 10 + kSendFailureTagBase)
      << "lowered by the deletion, raised by the refill on top";
  const auto refill = portal().requestsTo(portal::kMsgContentByIdPath).back();
  EXPECT_EQ(refill.param("limit"), "1");
  // The deletion lowers the offset from 10 to 9, as the portal now holds one message fewer. The
  // record at 9 is the next older one, and fetching it brings the offset back to 10.
  EXPECT_EQ(refill.param("offset"), "9");
  EXPECT_EQ(screen->currentOffset(), 10);
  EXPECT_NE(screen->currentCellArr().front()->getMsgLableText(), oldestBefore) << "one older on top";
  for (const auto& text : texts(*screen)) EXPECT_NE(text, removed);

  // The failed bubble has no id: its deletion sends no "mid" and takes its marker.
  selectedBubbleIndex() = static_cast<int>(screen->currentCellArr().size()) - 1;
  screen->doDelete();
  ASSERT_TRUE(runUntil([&] { return screen->currentSendFailBtnArr().empty() && !screen->isLoading(); }));
  EXPECT_FALSE(portal().requestsTo(portal::kDeleteMsgByIdPath).back().hasParam("mid"));
}

TEST_F(OlderConversationTest, ARefusedDeletionKeepsTheBubbleAndSaysSo) {
  auto screen = push();
  // A status of 0 refuses the deletion, so the bubble may not be removed before the answer is in.
  portal().overrideRoute(portal::kDeleteMsgByIdPath, {.body = R"({"status":0})"});
  selectedBubbleIndex() = 2;
  screen->doDelete();
  ASSERT_TRUE(runUntil([&] { return !screen->deleteIndiView()->isAnimating(); }));
  runFor(0.5);
  EXPECT_EQ(screen->currentCellArr().size(), 10u);
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back(), kDeleteFailedText);
}

TEST_F(OlderConversationTest, DeletingTheNewestBubbleMakesTheInboxReloadOnLeaving) {
  auto screen = push();
  selectedBubbleIndex() = 9;
  screen->doDelete();
  // Ten bubbles are showing even before the deletion, so the wait also requires a second page
  // request: the first page was one, the refill is the other.
  ASSERT_TRUE(runUntil([&] { return screen->currentCellArr().size() == 10u && !screen->isLoading() &&
                                    portal().requestsTo(portal::kMsgContentByIdPath).size() == 2u; }));
  EXPECT_TRUE(screen->refreshFlag());
  screen->onlyDoBack();
  EXPECT_EQ(inboxReloads, 1);
}

TEST_F(OlderConversationTest, LeavingWithTextAsksFirst) {
  auto screen = push();
  typeText(screen, "还没写完");
  EXPECT_TRUE(screen->checkTheDraft());
  screen->onlyDoBack();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialogs_.back(), kLeaveWithDraftMessage);
  // Button 0 stays and button 1 leaves. Staying keeps the text, so the next attempt to leave asks
  // again, and no leave notice is posted until the screen really goes.
  dialog()->tapButtonAtIndex(0);
  runFor(0.5);
  EXPECT_EQ(container->childViewControllers().back(), screen);
  EXPECT_EQ(leaveNotices, 0);
  screen->onlyDoBack();
  dialog()->tapButtonAtIndex(1);
  runFor(0.5);
  runFor(ParentViewController::kPopAnimatedDuration + 0.1);
  EXPECT_EQ(container->childViewControllers().size(), 1u);
  EXPECT_EQ(leaveNotices, 1);
}

}  // namespace
}  // namespace vorn
