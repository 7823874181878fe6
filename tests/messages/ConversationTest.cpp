// The conversation page against the demo portal: the newest page, older pages
// by pulling (offsets 10, 20, 30, then 34 after a short page), a failed older
// page, the newest unread messages, sending and resending, deleting, and
// leaving with text in the bar, and every bubble as tall as its text as rows
// come and go.
#include <string>

#include "core/SysMsgNumHelper.h"
#include "messages/MessageContentCellModel.h"
#include "messages/MessageContentController2.h"
#include "messages/MessageScreenFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "portal/PrivateMessages.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;

// A page of `count` messages numbered from `first`, newest first.
portal::PortalAnswer messagesAnswer(int first, int count) {
  // Starts as an array, so a count of 0 gives an empty list and not null. For first 30 and count 4
  // the ids run from 30 to 33, with 30 the newest.
  Value list = Value::array();
  for (int i = 0; i < count; ++i)
    list.push_back(Value{{"ptid", std::to_string(first + i)}, {"type", "1"},
                         {"msgContent", "消息" + std::to_string(first + i)}, {"date", "1796860800"}});
  portal::PortalAnswer answer;
  answer.body = platform::toJson(list);
  return answer;
}

// The tests call the page's handlers directly and then run the clock until its refresh button is
// enabled again, the sign that a request has ended. The page keeps its rows in datasource with the
// oldest first, while the portal lists the newest first, so expected indexes run opposite to the
// message numbers.
class ConversationTest : public test::MessageScreenTest {
 protected:
  // Signs in before opening; the portal requests carry this member's id as uid.
  void SetUp() override {
    MessageScreenTest::SetUp();
    signIn("10001");
    open();
  }
  // Starts a load of older messages and waits until both signs of it are gone. The assertion sits
  // in a helper, so a timeout records a failure and leaves pull(), but the calling test goes on.
  void pull(const std::shared_ptr<MessageContentController2>& page) {
    page->refreshTriggered();
    runFor(0.6);
    ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled() && !page->isLoadMore(); }));
  }
  std::string textAt(const std::shared_ptr<MessageContentController2>& page, int row) {
    return platform::plainTextOf(page->datasource()[static_cast<std::size_t>(row)], "msgContent");
  }
};

// Offsets follow the number of rows held, not a fixed step. Three full pages bring the offset to
// 30, the fourth gives four messages, and 30 + 4 = 34 is asked for next. Stepping by ten would ask
// for 40 and skip six messages.
TEST_F(ConversationTest, OlderPagesComeByOffsetAndAShortPageCountsWhatItKept) {
  portal().addHandler(portal::kMsgContentByIdPath, [](const portal::ReceivedRequest& request) {
    const int offset = static_cast<int>(platform::intValueOf(Value(request.param("offset"))));
    // Offset 30 is answered with the short page of four, and later offsets with an empty list.
    return messagesAnswer(offset, offset == 30 ? 4 : offset > 30 ? 0 : 10);
  });
  auto page = openConversation();
  ASSERT_EQ(page->datasource().size(), 10u);
  // Message 0 comes first in the answer and has to be shown last, at row 9 of ten.
  EXPECT_EQ(textAt(page, 9), "消息0") << "the newest at the foot";
  EXPECT_EQ(page->titleLabel()->text(), "江南小周");
  for (int expected : {10, 20, 30}) {
    pull(page);
    EXPECT_EQ(portal().requestsTo(portal::kMsgContentByIdPath).back().param("offset"), std::to_string(expected));
  }
  EXPECT_EQ(page->datasource().size(), 34u);
  EXPECT_EQ(textAt(page, 0), "消息33") << "older pages go before";
  // The rows stay at 34 while this pull asks from there, which proves that the short page was
  // counted by its real size.
  pull(page);
  EXPECT_EQ(portal().requestsTo(portal::kMsgContentByIdPath).back().param("offset"), "34");
  // The opening request is checked after the pulls, from the front of the log.
  const auto first = portal().requestsTo(portal::kMsgContentByIdPath).front();
  EXPECT_EQ(first.param("limit"), "10");
  EXPECT_EQ(first.param("msgid"), "5001");
  EXPECT_EQ(first.param("uid"), "10001");
}

// The records carry a padding member that no bubble uses. Comparing the whole row, and not single
// members, makes the test fail if that member or any other is kept.
TEST_F(ConversationTest, ARowKeepsTheMembersItsBubbleReadsNotTheWholeRecord) {
  portal().addHandler(portal::kMsgContentByIdPath, [](const portal::ReceivedRequest&) {
    Value list = Value::array();
    for (int i = 0; i < 2; ++i)
      list.push_back(Value{{"ptid", std::to_string(70 + i)}, {"type", "1"}, {"msgContent", "消息" + std::to_string(i)},
                           {"date", "1796860800"}, {"padding", Value::array({"unread", "unread"})}});
    portal::PortalAnswer answer;
    answer.body = platform::toJson(list);
    return answer;
  });
  auto page = openConversation();
  ASSERT_EQ(page->datasource().size(), 2u);
  // The answer lists id 70 first as the newest, so it sits at row 1, below 71.
  EXPECT_EQ(page->datasource()[1],
            (Value{{"date", "1796860800"}, {"msgContent", "消息0"}, {"ptid", "70"}, {"type", "1"}}));
  EXPECT_EQ(textAt(page, 0), "消息1");
}

TEST_F(ConversationTest, AFailedOlderPageRestoresTheOffset) {
  auto page = openConversation();
  // Set after the conversation has opened, so the first page loads normally and the connection
  // closes on the older page alone.
  portal().overrideRoute(portal::kMsgContentByIdPath,
                         {.status = 200, .body = "", .contentType = "application/json", .delaySeconds = 0,
                          .closeConnection = true});
  pull(page);
  // The failed pull must not leave the offset advanced. Back at 0, the next pull asks for 10; an
  // offset left at 10 would make it ask for 20 and lose a page.
  EXPECT_EQ(page->offset(), 0);
  EXPECT_FALSE(page->isLoadMore());
  portal().clearOverride(portal::kMsgContentByIdPath);
  pull(page);
  EXPECT_EQ(portal().requestsTo(portal::kMsgContentByIdPath).back().param("offset"), "10");
}

// The notification carries the count for the whole account, here 3, while the conversation's own
// count comes from a second request and is 2. The page fetches that smaller number of messages.
TEST_F(ConversationTest, AnUnreadCountOfTwoAppendsTheTwoNewestInOrder) {
  auto page = openConversation();
  // Taken before the handlers below replace the portal's answers, so the rows already shown are
  // the demo conversation's.
  const std::size_t before = page->datasource().size();
  portal().addHandler(portal::kMsgNumByIdPath, [](const portal::ReceivedRequest&) {
    portal::PortalAnswer answer;
    answer.body = R"({"msgNum":2})";
    return answer;
  });
  portal().addHandler(portal::kMsgContentByIdPath, [](const portal::ReceivedRequest&) { return messagesAnswer(900, 2); });
  // The first post has a count of 0 and must cause no request, so the single request found below
  // belongs to the second post.
  platform::NotificationCenter::defaultCenter().post(kSysMsgNumHelperGetMsgNumNotification, Value{{"msgNum", 0}});
  platform::NotificationCenter::defaultCenter().post(kSysMsgNumHelperGetMsgNumNotification, Value{{"msgNum", 3}});
  ASSERT_TRUE(runUntil([&] { return page->datasource().size() == before + 2; }));
  EXPECT_EQ(portal().requestsTo(portal::kMsgNumByIdPath).size(), 1u) << "a count of 0 asks nothing";
  EXPECT_EQ(portal().requestsTo(portal::kMsgContentByIdPath).back().param("limit"), "2");
  // The answer lists 900 before 901 as the newer one. Appending them in that order would put the
  // newest message second to last, so the two are turned round.
  EXPECT_EQ(textAt(page, static_cast<int>(before)), "消息901");
  EXPECT_EQ(textAt(page, static_cast<int>(before) + 1), "消息900");
}

TEST_F(ConversationTest, AFailedSendIsResentAtTheFootAndTheBarKeepsItsText) {
  auto page = openConversation();
  // The HTTP request succeeds and the body's status of 0 reports the refusal, so the failure has
  // to be read from the answer.
  portal().overrideRoute(kSendMsgPath, {.status = 200, .body = R"({"status":0})"});
  page->bottomView()->setCommentStr("明天见");
  // The handler takes the bar and the pressed button; the refresh button is passed here merely to
  // fill that place.
  page->sendButtonClicked(*page->bottomView(), *page->refreshButton());
  EXPECT_EQ(page->bottomView()->commentStr(), "");
  // The row is added before the portal answers, so its index is known at once and stays good until
  // the resend moves it.
  const std::size_t last = page->datasource().size() - 1;
  EXPECT_TRUE(platform::boolValueOf(page->datasource()[last], kMessageSendingKey));
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  EXPECT_TRUE(platform::boolValueOf(page->datasource()[last], kMessageSendFaildKey));
  // Remembered to show later that a resent message keeps its first date.
  const std::string date = platform::plainTextOf(page->datasource()[last], "date");
  const auto sent = portal().requestsTo(kSendMsgPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("uName"), "江南小周");
  EXPECT_EQ(sent[0].param("msgContent"), "明天见");
  EXPECT_FALSE(sent[0].hasParam("ver"));

  // Another message arrives after it; the resent one moves to the foot.
  page->bottomView()->setCommentStr("还在吗");
  // The refusing route is still set, so this message fails too and leaves the first one no longer
  // at the foot.
  page->sendButtonClicked(*page->bottomView(), *page->refreshButton());
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  // Lifted before the resend, which therefore succeeds.
  portal().clearOverride(kSendMsgPath);
  // Text typed in the meantime. The resend must take its text from the row and leave the bar
  // alone.
  page->bottomView()->setCommentStr("草稿");
  // A cell can be had for a row in view, so the failed row is scrolled there first.
  page->tableView()->scrollToRowAtIndexPath({0, static_cast<int>(last)}, platform::TableViewScrollPosition::Middle,
                                            false);
  auto cell = std::dynamic_pointer_cast<MessageContentCell>(
      page->tableView()->cellForRowAtIndexPath({0, static_cast<int>(last)}));
  ASSERT_TRUE(cell);
  page->resendButtonClicked(*cell, *cell->resendButton());
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->message(), kResendQuestion);
  // Button 1 confirms the resend.
  dialog()->tapButtonAtIndex(1);
  settle();
  // Two failed sends and the resend make three requests. Waiting for the button alone could end at
  // once, as it may still be enabled from the send before.
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kSendMsgPath).size() == 3 && page->refreshButton()->isEnabled(); }));
  const auto& moved = page->datasource()[page->datasource().size() - 1];
  EXPECT_EQ(platform::plainTextOf(moved, "msgContent"), "明天见");
  EXPECT_EQ(platform::plainTextOf(moved, "date"), date);
  EXPECT_FALSE(platform::boolValueOf(moved, kMessageSendFaildKey));
  EXPECT_EQ(portal().requestsTo(kSendMsgPath)[2].param("msgContent"), "明天见");
  EXPECT_EQ(page->bottomView()->commentStr(), "草稿");
}

// A message sent during this visit disappears at once and without a request. One that came from
// the portal's list is removed after the portal has confirmed its deletion.
TEST_F(ConversationTest, AMessageOfTheVisitIsDeletedHereAndAListedOneOnThePortal) {
  auto page = openConversation("5002");
  ASSERT_EQ(page->datasource().size(), 3u);
  page->bottomView()->setCommentStr("好");
  page->sendButtonClicked(*page->bottomView(), *page->refreshButton());
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  ASSERT_EQ(page->datasource().size(), 4u);
  // Row 3 is the message just sent, below the three listed ones.
  auto local = std::dynamic_pointer_cast<MessageContentCell>(page->tableView()->cellForRowAtIndexPath({0, 3}));
  ASSERT_TRUE(local);
  page->deleteButtonClicked(*local);
  EXPECT_EQ(page->datasource().size(), 3u);
  EXPECT_TRUE(portal().requestsTo(portal::kDeleteMsgByIdPath).empty());
  auto listed = std::dynamic_pointer_cast<MessageContentCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
  // Read before the deletion, which takes the row and its id away.
  const std::string ptid = platform::plainTextOf(page->datasource()[0], "ptid");
  page->deleteButtonClicked(*listed);
  ASSERT_TRUE(runUntil([&] { return page->datasource().size() == 2; }));
  const auto sent = portal().requestsTo(portal::kDeleteMsgByIdPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("action"), "1");
  EXPECT_EQ(sent[0].param("mid"), ptid);
}

// The portal keeps what was sent: the conversation opened again ends with it,
// and a text the portal refuses is marked failed with its reason.
TEST_F(ConversationTest, ASentMessageIsThereWhenTheConversationOpensAgain) {
  auto page = openConversation();
  page->bottomView()->setCommentStr("到楼下了");
  page->sendButtonClicked(*page->bottomView(), *page->refreshButton());
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  // No route is overridden here: the demo portal refuses this text by itself.
  page->bottomView()->setCommentStr("这次发送失败了吧");
  page->sendButtonClicked(*page->bottomView(), *page->refreshButton());
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  EXPECT_TRUE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey));
  // The bar is empty after the sends, so leaving brings no question about a draft.
  page->backButtonClicked();
  settle();
  runFor(1.0);
  // The old page has to be gone; otherwise the rows read below could be the ones it still held.
  ASSERT_NE(container->childViewControllers().back(), page);

  // The portal's rows end with the message it took; the refused one, which
  // the portal did not keep, follows as the client kept it: failed, unsent.
  auto again = openConversation();
  const int rows = static_cast<int>(again->datasource().size());
  // Guards the index rows - 2, which would be out of range for a shorter list.
  ASSERT_GE(rows, 2);
  EXPECT_EQ(textAt(again, rows - 2), "到楼下了");
  EXPECT_EQ(textAt(again, rows - 1), "这次发送失败了吧");
  EXPECT_TRUE(platform::boolValueOf(again->datasource().back(), kMessageSendFaildKey));
  for (const auto& row : again->datasource()) {
    if (platform::plainTextOf(row, "msgContent") != "这次发送失败了吧") continue;
    // An id comes from the portal's list, so an empty one shows that the row was supplied by the
    // client.
    EXPECT_EQ(platform::plainTextOf(row, "ptid"), "") << "a refused message is not kept by the portal";
  }
}

// A message reaches whoever goes by the name it names when it arrives. The
// partner renames, and then a newcomer takes their former name: the
// conversation, opened again from its inbox row (which names the partner as
// they go by now), answers by the new name, so every reply reaches the
// partner, and nothing the newcomer.
TEST_F(ConversationTest, AReplyReachesThePartnerAfterTheyRenameAndTheirNameIsTaken) {
  // Sends a text and waits for the answer. The text is attached to the failure message, so a
  // failed check tells which of the two replies did not get through.
  auto reply = [&](const std::shared_ptr<MessageContentController2>& page, const std::string& text) {
    page->bottomView()->setCommentStr(text);
    page->sendButtonClicked(*page->bottomView(), *page->refreshButton());
    EXPECT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
    EXPECT_FALSE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey)) << text;
  };
  renameMember("60001", "小周换了名");
  // The partner's name is read from the signed-in member's inbox after the rename. An unreadable
  // answer becomes a null value, and the comparison of the name then stops the test.
  const Value rows = platform::parseJson(inboxOf("10001")).value_or(Value());
  const std::string partnerName = platform::plainTextOf(platform::valueAt(rows, 0), "uName");
  ASSERT_EQ(partnerName, "小周换了名") << "the row names the partner as they go by now";
  // Built by hand because the page needs the name from the inbox row just read.
  auto page = std::make_shared<MessageContentController2>();
  page->setMsgId("5001");
  page->setUsername(partnerName);
  container->pushChildViewController(page);
  settle();
  runFor(0.5);
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  reply(page, "改名了也找得到你");
  // The newcomer takes the former name between the two replies, so the second one would go astray
  // if it were still addressed by that name.
  const std::string heir = newcomerNamed("江南小周", "13966662001");
  ASSERT_FALSE(heir.empty());
  reply(page, "名字被占了也一样");
  for (const auto& sent : portal().requestsTo(kSendMsgPath)) EXPECT_EQ(sent.param("uName"), "小周换了名");
  const std::string partners = inboxOf("60001");
  EXPECT_NE(partners.find("名字被占了也一样"), std::string::npos);
  EXPECT_NE(inboxOf("10001").find("小周换了名"), std::string::npos) << "the rows name members as they go by now";
  // The inbox is compared as text: an empty JSON list means that no conversation was started with
  // the newcomer.
  EXPECT_EQ(inboxOf(heir), "[]") << "nothing reaches the newcomer";
}

// A send adds its row at the foot without reloading the others: the bubbles
// in view are the conversation's rows at their places, the new one sending,
// then sent or failed as the portal answers, and a resent one moves to the foot.
TEST_F(ConversationTest, TheBubblesInViewFollowEverySend) {
  auto page = openConversation();
  // The page owns the table, and page lives to the end of the test, so the reference stays good.
  auto& table = *page->tableView();
  // Compares what is drawn with what is stored, row by row. It does not care which state a message
  // is in, just that bubble and row agree, so the same check works before and after an answer. An
  // assertion that fails in here ends the lambda, not the test.
  auto expectBubblesMatchRows = [&](const char* when) {
    const auto& rows = page->datasource();
    ASSERT_EQ(table.numberOfRowsInSection(0), static_cast<int>(rows.size())) << when;
    const int foot = static_cast<int>(rows.size()) - 1;
    ASSERT_TRUE(table.cellForRowAtIndexPath({0, foot})) << when << ": the foot is in view";
    // Just the rows in view have cells. The foot was checked separately above, so the newest
    // message is certain to be among them.
    for (const auto& path : table.indexPathsForVisibleRows()) {
      auto cell = std::dynamic_pointer_cast<MessageContentCell>(table.cellForRowAtIndexPath(path));
      ASSERT_TRUE(cell && cell->model()) << when;
      const auto& row = rows[static_cast<std::size_t>(path.row)];
      EXPECT_EQ(cell->model()->msgContent, platform::plainTextOf(row, "msgContent")) << when << ", row " << path.row;
      EXPECT_EQ(cell->model()->isSending, platform::boolValueOf(row, kMessageSendingKey)) << when;
      EXPECT_EQ(cell->model()->isSendFaild, platform::boolValueOf(row, kMessageSendFaildKey)) << when;
      EXPECT_EQ(cell->frame(), table.rectForRowAtIndexPath(path)) << when;
    }
  };
  // Does not wait for the answer, so the bubble can be checked while it is still sending. The
  // layout pass gives the new row its cell.
  auto send = [&](const std::string& text) {
    page->bottomView()->setCommentStr(text);
    page->sendButtonClicked(*page->bottomView(), *page->refreshButton());
    page->view()->layoutIfNeeded();
  };
  send("到楼下了");
  EXPECT_TRUE(page->tableView()->cellForRowAtIndexPath({0, static_cast<int>(page->datasource().size()) - 1}));
  // Has to come before the wait below, or the sending state would be over.
  expectBubblesMatchRows("sending");
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  runFor(0.5);
  expectBubblesMatchRows("sent");
  EXPECT_EQ(textAt(page, static_cast<int>(page->datasource().size()) - 1), "到楼下了");

  portal().overrideRoute(kSendMsgPath, {.status = 200, .body = R"({"status":0})"});
  // Two messages fail one after the other, so the one resent later is not already at the foot and
  // its move can be seen.
  send("这条会失败");
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  send("再来一条");
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  runFor(0.5);
  expectBubblesMatchRows("two failed");
  portal().clearOverride(kSendMsgPath);
  // The first of the two failed messages is the second to last row.
  const int failed = static_cast<int>(page->datasource().size()) - 2;
  auto cell = std::dynamic_pointer_cast<MessageContentCell>(table.cellForRowAtIndexPath({0, failed}));
  ASSERT_TRUE(cell);
  page->resendButtonClicked(*cell, *cell->resendButton());
  ASSERT_TRUE(dialog());
  ASSERT_EQ(dialog()->message(), kResendQuestion);
  dialog()->tapButtonAtIndex(1);
  runFor(0.5);  // the dialog's dismissal
  page->view()->layoutIfNeeded();
  expectBubblesMatchRows("resending");
  // The resent message and the other failed one have changed places.
  EXPECT_EQ(textAt(page, static_cast<int>(page->datasource().size()) - 1), "这条会失败");
  EXPECT_EQ(textAt(page, static_cast<int>(page->datasource().size()) - 2), "再来一条");
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  runFor(0.5);
  expectBubblesMatchRows("resent");
}

// Heights are kept from reload to reload: after older pages, a send and a
// deletion move the rows, every row is still as tall as its own text needs.
TEST_F(ConversationTest, EveryBubbleKeepsTheHeightOfItsOwnTextAsRowsMove) {
  portal().addHandler(portal::kMsgContentByIdPath, [](const portal::ReceivedRequest& request) {
    const int offset = static_cast<int>(platform::intValueOf(Value(request.param("offset"))));
    Value list = Value::array();
    // Serves 25 messages in pages of 10, 10 and 5. The second condition cuts off the last page.
    for (int i = offset; i < offset + 10 && i < 25; ++i) {
      std::string text = "消息" + std::to_string(i);
      // The text grows with i % 4, so message 4 is a single short line and message 7 has three
      // added clauses. Neighbouring rows differ in length, and a height kept for the wrong row
      // shows up.
      for (int line = 0; line < i % 4; ++line) text += "，周末一起去川西自驾吗？路上风景很好";
      list.push_back(Value{{"ptid", std::to_string(i)}, {"type", i % 2 ? "1" : "2"}, {"msgContent", text},
                           {"date", "1796860800"}});
    }
    portal::PortalAnswer answer;
    answer.body = platform::toJson(list);
    return answer;
  });
  auto page = openConversation();
  // Works out each row's height afresh from its record and compares it with the table's. It covers
  // the rows out of view too, since the table can give their rectangles without having cells for
  // them.
  auto expectOwnHeights = [&](const char* when) {
    const auto& rows = page->datasource();
    ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), static_cast<int>(rows.size())) << when;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const double own =
          MessageContentCell::heightForModel(*MessageContentCellModel::messageContentCellModelFromNSDictionary(rows[row]));
      EXPECT_EQ(page->tableView()->rectForRowAtIndexPath({0, static_cast<int>(row)}).height(), own)
          << when << ", row " << row << ": " << textAt(page, static_cast<int>(row));
    }
  };
  expectOwnHeights("the newest page");
  // Older rows go in above, so the ten rows already measured move from index 0 to 15. Heights kept
  // by index would now belong to other texts.
  pull(page);
  pull(page);
  ASSERT_EQ(page->datasource().size(), 25u);
  expectOwnHeights("older pages before it");
  page->bottomView()->setCommentStr("好的，周六早上八点在成都东站见，记得带上相机和充电宝");
  page->sendButtonClicked(*page->bottomView(), *page->refreshButton());
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  expectOwnHeights("a message sent at the foot");
  // Status 1 accepts the deletion, although the demo portal does not know these made-up ids.
  portal().overrideRoute(portal::kDeleteMsgByIdPath, {.status = 200, .body = R"({"status":1})"});
  page->tableView()->scrollToRowAtIndexPath({0, 0}, platform::TableViewScrollPosition::Top, false);
  auto first = std::dynamic_pointer_cast<MessageContentCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(first);
  page->deleteButtonClicked(*first);
  // The send brought the list to 26 rows, and the deletion takes it back to 25 while moving the
  // others up by one.
  ASSERT_TRUE(runUntil([&] { return page->datasource().size() == 25; }));
  expectOwnHeights("the top row deleted");
}

// Back is pressed twice with the same text in the bar: button 0 of the question stays on the page,
// button 1 leaves it. Staying must keep the text, or the second press would leave without asking.
TEST_F(ConversationTest, LeavingWithTextAsksFirst) {
  auto page = openConversation();
  page->bottomView()->setCommentStr("写了一半");
  EXPECT_TRUE(page->checkTheDraft());
  page->backButtonClicked();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->message(), kLeaveWithDraftMessage);
  EXPECT_EQ(dialog()->tag(), 101);
  dialog()->tapButtonAtIndex(0);
  // Lets the first dialog disappear before back is pressed again, so that the next dialog() is the
  // new question.
  runFor(0.5);
  EXPECT_EQ(container->childViewControllers().back(), page) << "继续编辑 stays";
  page->backButtonClicked();
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->tag(), 101);
  dialog()->tapButtonAtIndex(1);
  settle();
  runFor(1.0);
  EXPECT_NE(container->childViewControllers().back(), page);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// One's own messages show the head the member has now (the login record, which
// a head change rewrites), not the earlier one the portal's records name: also
// in the conversation opened after a restart.
TEST_F(ConversationTest, OnesOwnMessagesShowTheHeadTheMemberHasNowAfterARestart) {
  // Another address than the portal's records give of the member's head.
  constexpr char kNewHeadPath[] = "/pic/88x88/member-10001.jpg";
  UserData::userDataInit().setHeadImageUrl(portal().baseUrl() + kNewHeadPath);
  // Writes the new address out first. The reset and load below imitate a restart by forgetting
  // what is in memory and reading it back, so an address not yet written would be lost.
  ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
  auto& stored = platform::UserDefaults::standardUserDefaults();
  stored.reset();
  stored.load();
  // The shared client is dropped as well, so that nothing it held from before the restart is used.
  Vorn5APIClient::resetSharedClient();

  auto page = openConversation();
  runFor(0.5);
  int own = 0;
  for (const auto& path : page->tableView()->indexPathsForVisibleRows()) {
    auto cell = std::dynamic_pointer_cast<MessageContentCell>(page->tableView()->cellForRowAtIndexPath(path));
    ASSERT_TRUE(cell && cell->model());
    // The partner's messages go by the record's head and are left out of the count, which is for
    // the member's own.
    if (cell->model()->type == kReceivedMessageType) {
      EXPECT_NE(cell->model()->headIcon.find("member-head-60001"), std::string::npos) << "theirs keep the record's";
      continue;
    }
    ++own;
    EXPECT_EQ(cell->model()->headIcon, portal().baseUrl() + kNewHeadPath);
  }
  // Without a message of one's own in view, the loop would have compared nothing and the test
  // would pass empty.
  ASSERT_GT(own, 0) << "the demo conversation shows messages of one's own";
  // Pictures are fetched after the rows are shown, so the request is waited for. The check on the
  // earlier head comes after it, when a wrong fetch has had its chance to appear.
  EXPECT_TRUE(runUntil([&] { return !portal().requestsTo(kNewHeadPath).empty(); }));
  EXPECT_TRUE(portal().requestsTo("/pic/64x64/member-head-10001.png").empty()) << "the earlier head is not fetched";
}

}  // namespace
}  // namespace vorn
