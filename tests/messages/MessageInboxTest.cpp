// The message-centre inbox against the demo portal's conversations: badges of
// both kinds of row, paging by ten behind the footer, a refresh against a next
// page, the foreground reload, marking replies read, the rows' pages, and
// deleting a conversation after a question.
#include <any>
#include <string>
#include <vector>

#include "core/StartupPrompts.h"
#include "core/SysMsgNumHelper.h"
#include "messages/LoadMoreView.h"
#include "messages/MessageCell.h"
#include "messages/MessageScreenFixture.h"
#include "messages/MessageViewController.h"
#include "messages/PartnerName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "portal/PrivateMessages.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;

class MessageInboxTest : public test::MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    // The sign-in comes before the inbox opens, because the first list request already carries the
    // user's id.
    signIn("10001");
    open();
    inbox = openInbox();
    settle();
  }
  void TearDown() override {
    // The test's own hold on the inbox ends before the base class takes the screens down.
    inbox.reset();
    MessageScreenTest::TearDown();
  }
  void dragPastEnd() {
    auto table = inbox->tableView();
    table->setContentOffset(table->maximumContentOffset());
    TestDriver::drag(table, 0, -120);
  }
  // Rows 0 and 1 are the fixed ones, so conversation n of datasource() stands at row n + 2. The
  // row is scrolled on screen first, without animation, so that a cell exists for it.
  std::shared_ptr<MessageCell> rowAt(int row) {
    inbox->tableView()->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, false);
    return std::dynamic_pointer_cast<MessageCell>(inbox->tableView()->cellForRowAtIndexPath({0, row}));
  }
  std::string topScreen() const { return container->childViewControllers().back()->className(); }
  void answerDialog(int index) {
    auto up = dialog();
    ASSERT_TRUE(up);
    up->tapButtonAtIndex(index);
    settle();
    runFor(0.3);
  }

  std::shared_ptr<MessageViewController> inbox;
};

TEST_F(MessageInboxTest, BadgesOfBothKindsOfRow) {
  struct Case {
    const char* count;
    bool shown;
    const char* fixedText;
    const char* conversationText;
  };
  // The two kinds of row cap at different counts. A fixed row still writes 100 and turns to "99+"
  // at 101, while a conversation row turns to "99+" at 100 already.
  const Case cases[] = {{"0", false, "", ""},         {"7", true, "7", "7"},       {"12", true, "12", "12"},
                        {"99", true, "99", "99"},     {"100", true, "100", "99+"}, {"101", true, "99+", "99+"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    auto fixed = MessageCell::initWithMessageCellStyle(MessageCell::kFixedRow, kDefaultCellIdentifier);
    fixed->bindModel(Value{{"uName", kNoticeRowTitle}, {"headIcon", kNoticeRowIcon}, {"newmsgNum", c.count}});
    fixed->layoutSubviews();
    auto conversation = MessageCell::initWithMessageCellStyle(MessageCell::kConversationRow, kCustomerCellIdentifier);
    conversation->bindModel(Value{{"uName", "江南小周"}, {"newmsgNum", c.count}, {"date", "0"}});
    conversation->layoutSubviews();
    EXPECT_EQ(!fixed->messageNumLabel()->isHidden(), c.shown);
    EXPECT_EQ(!conversation->messageNumLab()->isHidden(), c.shown);
    // A hidden badge has no text or frame worth checking, so the empty texts of the "0" case are
    // never compared.
    if (!c.shown) continue;
    EXPECT_EQ(fixed->messageNumLabel()->text(), c.fixedText);
    EXPECT_EQ(conversation->messageNumLab()->text(), c.conversationText);
    const platform::Rect f = fixed->messageNumLabel()->frame();
    const platform::Rect v = conversation->messageNumLab()->frame();
    // One digit gives a 20 by 20 badge. Longer texts widen it to the left from a fixed right edge:
    // 277 in a fixed row, where the single digit ends at 280, and 73 in a conversation row for
    // each length (53 + 20 = 73).
    if (std::string(c.count).size() == 1) {
      EXPECT_EQ(f, platform::Rect(260, 25, 20, 20));
      EXPECT_EQ(v, platform::Rect(53, 4, 20, 20));
    } else {
      EXPECT_GE(f.width(), 23.5);
      EXPECT_DOUBLE_EQ(f.x() + f.width(), 277);
      EXPECT_GE(v.width(), 23.5);
    }
    EXPECT_DOUBLE_EQ(v.x() + v.width(), 73) << "the conversation badge ends over the head picture's corner";
  }
}

TEST_F(MessageInboxTest, TheFirstPageThenPageTwoTwoSecondsAfterTheDrag) {
  ASSERT_EQ(inbox->datasource().size(), 10u);
  // Ten conversations and the two fixed rows above them.
  EXPECT_EQ(inbox->tableView()->numberOfRowsInSection(0), 12);
  auto sent = portal().requestsTo(portal::kMsgListPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("page"), "1");
  EXPECT_EQ(sent[0].param("uid"), "10001");
  // The footer is made by the first drag past the end, so before that there is none.
  EXPECT_FALSE(inbox->existingLoadMoreView());
  dragPastEnd();
  ASSERT_TRUE(inbox->existingLoadMoreView());
  EXPECT_EQ(inbox->existingLoadMoreView()->titleLabel()->text(), kLoadingTitle);
  // 1.5 s is short of the 2 s delay; the 0.6 s below brings the total to 2.1 s and lets the
  // request go.
  runFor(1.5);
  settle();
  EXPECT_EQ(portal().requestsTo(portal::kMsgListPath).size(), 1u);
  runFor(0.6);
  ASSERT_TRUE(runUntil([&] { return !inbox->isLoadingMore(); }));
  sent = portal().requestsTo(portal::kMsgListPath);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].param("page"), "2");
  // The second page adds 4 to the first 10. Four is fewer than a full page of ten, so the footer
  // shows the end straight away.
  EXPECT_EQ(inbox->datasource().size(), 14u);
  EXPECT_EQ(inbox->existingLoadMoreView()->titleLabel()->text(), kNoMoreTitle);
}

// The inbox keeps of each conversation what its row shows and what tapping or
// deleting it sends, on every page: whatever else the portal sends with a
// record stays in the answer.
// Pages of ten conversations, 900 onwards, whose records hold more than a row reads.
void answerPagesOfPaddedRecords(portal::DemoPortal& portal) {
  // Page "1" gives the conversations 900 to 909 and any other page 910 to 919. The fields
  // `padding` and `lastReply` are the surplus that the inbox is expected to drop.
  portal.addHandler(portal::kMsgListPath, [](const portal::ReceivedRequest& request) {
    Value list = Value::array();
    const int first = request.param("page") == "1" ? 0 : 10;
    for (int i = first; i < first + 10; ++i)
      list.push_back(Value{{"padding", Value::array({"unread", "unread"})}, {"msgid", std::to_string(900 + i)},
                           {"uName", "车友" + std::to_string(i)}, {"uId", std::to_string(20000 + i)},
                           {"newmsgNum", "2"}, {"headIcon", ""}, {"date", "1796860800"}, {"msgContent", "你好"},
                           {"lastReply", "x"}});
    portal::PortalAnswer answer;
    answer.body = platform::toJson(list);
    return answer;
  });
}

TEST_F(MessageInboxTest, EachRowKeepsWhatItShowsAndSendsNotTheWholeRecord) {
  answerPagesOfPaddedRecords(portal());
  // The inbox loaded its first page during set-up, before this handler was in place, so a refresh
  // is needed to fetch the padded records.
  inbox->refreshTriggered();
  runFor(0.6);
  // The size alone proves nothing, since the demo page also has ten conversations; the id "900"
  // shows that the new list has arrived.
  ASSERT_TRUE(runUntil(
      [&] { return inbox->datasource().size() == 10 && platform::textOf(inbox->datasource()[0], "msgid") == "900"; }));
  dragPastEnd();
  runFor(2.1);
  ASSERT_TRUE(runUntil([&] { return inbox->datasource().size() == 20; }));
  // Row 0 comes from the first page and row 19 from the second, so both ways of filling the list
  // are checked. The whole record is compared, so a single surplus field would fail.
  for (std::size_t i : {std::size_t(0), std::size_t(19)}) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(inbox->datasource()[i],
              (Value{{"msgid", std::to_string(900 + i)}, {"uName", "车友" + n}, {"uId", std::to_string(20000 + i)},
                     {"newmsgNum", "2"}, {"headIcon", ""}, {"date", "1796860800"}, {"msgContent", "你好"}}));
  }
  EXPECT_EQ(rowAt(2)->usernameLabel()->text(), "车友0");
}

// An open conversation reads its partner's name from the rows the inbox
// posts with each list the portal answers: they carry each conversation and
// its partner's name, and nothing else of the answer (a copy of a large one
// cost the main loop milliseconds).
TEST_F(MessageInboxTest, TheRowsPostedWithTheNamesHoldEachConversationAndItsPartnersNameAlone) {
  answerPagesOfPaddedRecords(portal());
  std::vector<Value> posted;
  // The value is never read: the address of this variable serves as the key under which the
  // observer is added and removed.
  const int observer = 0;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(&observer, kConversationRowsNamedNotification, [&posted](const platform::Notification& n) {
    // This form of any_cast gives null for an object of another type instead of throwing, so such
    // a post is skipped.
    if (const auto* named = std::any_cast<Value>(&n.object))
      posted.push_back(platform::valueFor(*named, kNamedRowsKey));
  });
  inbox->refreshTriggered();
  runFor(0.6);
  ASSERT_TRUE(runUntil([&] { return !posted.empty() && !inbox->isRefreshing(); }));
  // The observer writes to `posted` by reference, so it has to be removed before that vector goes
  // out of scope.
  center.removeObserver(&observer);
  Value expected = Value::array();
  for (int i = 0; i < 10; ++i)
    expected.push_back(Value{{"msgid", std::to_string(900 + i)}, {"uName", "车友" + std::to_string(i)}});
  // Only the last post counts. It must hold ten rows of exactly two fields each, in the order of
  // the answer.
  EXPECT_EQ(posted.back(), expected);
  EXPECT_EQ(partnerNameInRows(posted.back(), "903"), "车友3");
}

TEST_F(MessageInboxTest, UnderTenConversationsNoFooterAndNoNextPage) {
  portal().addHandler(portal::kMsgListPath, [](const portal::ReceivedRequest&) {
    portal::PortalAnswer answer;
    // One conversation is fewer than a full page of ten, so the inbox knows at once that no second
    // page exists.
    answer.body = R"([{"msgid":"1","uName":"a","newmsgNum":"0","date":"0"}])";
    return answer;
  });
  inbox->refreshTriggered();
  runFor(0.6);
  ASSERT_TRUE(runUntil([&] { return inbox->datasource().size() == 1; }));
  dragPastEnd();
  runFor(2.5);
  settle();
  EXPECT_FALSE(inbox->existingLoadMoreView());
  // One request came from opening the inbox and one from the refresh; the drag added none, even
  // 2.5 s later.
  EXPECT_EQ(portal().requestsTo(portal::kMsgListPath).size(), 2u);
}

// A refresh while the next page waits: the next page never counts, the
// refresh's first page is the list.
TEST_F(MessageInboxTest, ARefreshSupersedesANextPage) {
  dragPastEnd();
  // The next page counts as loading from the drag on, although its request waits 2 s. The refresh
  // therefore starts while that request has not yet left.
  ASSERT_TRUE(inbox->isLoadingMore());
  inbox->refreshTriggered();
  // Long enough for the delay to run out, so a next page that had not been dropped would appear in
  // the log as page "2".
  runFor(2.5);
  ASSERT_TRUE(runUntil([&] { return !inbox->isRefreshing() && !inbox->isLoadingMore(); }));
  settle();
  EXPECT_EQ(inbox->datasource().size(), 10u);
  EXPECT_EQ(inbox->pageNums(), 1);
  for (const auto& request : portal().requestsTo(portal::kMsgListPath)) EXPECT_EQ(request.param("page"), "1");
}

TEST_F(MessageInboxTest, TheForegroundReloadsPageOneAndPagingStartsAgainAtTwo) {
  dragPastEnd();
  runFor(2.1);
  ASSERT_TRUE(runUntil([&] { return !inbox->isLoadingMore(); }));
  // The list must have grown to 14 first; only then does the later count of 10 show that the
  // reload replaced the list and set the paging back.
  ASSERT_EQ(inbox->datasource().size(), 14u);
  platform::NotificationCenter::defaultCenter().post(kGetMsgContentByNotification);
  ASSERT_TRUE(runUntil([&] { return !inbox->isRefreshing(); }));
  EXPECT_EQ(inbox->datasource().size(), 10u);
  EXPECT_EQ(inbox->pageNums(), 1);
  EXPECT_EQ(portal().requestsTo(portal::kMsgListPath).back().param("page"), "1");
}

TEST_F(MessageInboxTest, CountsFillTheFixedRowsAndOnlyTheRepliesRowMarksRead) {
  // One count is a number and the other a text, and both must end up in their fixed rows.
  platform::NotificationCenter::defaultCenter().post(kSysMsgNumHelperGetMsgNumNotification,
                                                     Value{{"noticeNum", 4}, {"replyNum", "0"}});
  EXPECT_EQ(platform::plainTextOf(inbox->defaultDatasource()[0], "newmsgNum"), "4");
  EXPECT_EQ(platform::plainTextOf(inbox->defaultDatasource()[1], "newmsgNum"), "0");
  TestDriver::tap(rowAt(0));
  settle();
  runFor(0.5);
  EXPECT_EQ(topScreen(), "SystemNotificationController");
  // The first fixed row only opens its page. Marking read belongs to the replies row, and there it
  // happens even though the count is 0.
  EXPECT_TRUE(portal().requestsTo(kCleanMsgStatusPath).empty());
  container->popChildViewControllerWithAnimated(false);
  settle();
  TestDriver::tap(rowAt(1));
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kCleanMsgStatusPath).empty(); }));
  EXPECT_EQ(topScreen(), "ReplyMeController");
  const auto sent = portal().requestsTo(kCleanMsgStatusPath);
  ASSERT_EQ(sent.size(), 1u) << "also at count 0";
  EXPECT_EQ(sent[0].param("type"), "2");
  EXPECT_EQ(sent[0].param("uid"), "10001");
}

TEST_F(MessageInboxTest, AConversationRowOpensThatConversation) {
  TestDriver::tap(rowAt(2));
  settle();
  runFor(0.5);
  auto page = std::dynamic_pointer_cast<MessageContentController2>(container->childViewControllers().back());
  // The cast doubles as the check that the page on top is a conversation.
  ASSERT_TRUE(page);
  // Row 2 holds the first demo conversation. Its id, partner name, partner id and unread count
  // must all reach the new page.
  EXPECT_EQ(page->msgId(), "5001");
  EXPECT_EQ(page->username(), "江南小周");
  EXPECT_EQ(page->uid(), "60001");
  EXPECT_EQ(page->noReadMsgNum(), "2");
  // The conversation's first page tells the inbox, which refreshes.
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(portal::kMsgListPath).size() >= 2; }));
}

// The question is about the conversation swiped; a refresh before the answer
// moves it, and the row that goes is still that conversation's.
TEST_F(MessageInboxTest, ADeletionRemovesTheConfirmedConversationWhereverItStands) {
  // Row 1 is fixed and cannot be swiped away. Row 3 is the second conversation, id "5002", which
  // the rest of the test deletes.
  EXPECT_FALSE(inbox->canEditRowAtIndexPath(*inbox->tableView(), {0, 1}));
  EXPECT_TRUE(inbox->canEditRowAtIndexPath(*inbox->tableView(), {0, 3}));
  inbox->commitEditingStyle(*inbox->tableView(), platform::TableViewCellEditingStyle::Delete, {0, 3});
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->message(), kDeleteConversationQuestion);
  answerDialog(0);
  // Declining the question sends nothing, so the swipe has to be repeated below.
  EXPECT_TRUE(portal().requestsTo(portal::kDeleteMsgByIdPath).empty());

  inbox->commitEditingStyle(*inbox->tableView(), platform::TableViewCellEditingStyle::Delete, {0, 3});
  // The portal logs the deletion but holds its answer after two bytes, which leaves room for a
  // refresh in between.
  portal().overrideRoute(portal::kDeleteMsgByIdPath,
                         {.status = 200, .body = R"({"status":"1"})", .contentType = "application/json",
                          .delaySeconds = 0, .closeConnection = false, .holdAfterBytes = 2});
  answerDialog(1);
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(portal::kDeleteMsgByIdPath).size() == 1; }));
  const auto sent = portal().requestsTo(portal::kDeleteMsgByIdPath)[0];
  // The request names the conversation swiped by its id and by the partner's name.
  EXPECT_EQ(sent.param("mid"), "5002");
  EXPECT_EQ(sent.param("action"), "0");
  EXPECT_EQ(sent.param("uName"), "驾驶者阿杰");
  // A list that now starts with a conversation fewer arrives first.
  portal().addHandler(portal::kMsgListPath, [](const portal::ReceivedRequest&) {
    portal::PortalAnswer answer;
    answer.body = R"([{"msgid":"5002","uName":"驾驶者阿杰"},{"msgid":"5003","uName":"老陈爱自驾"}])";
    return answer;
  });
  inbox->refreshTriggered();
  runFor(0.6);
  ASSERT_TRUE(runUntil([&] { return inbox->datasource().size() == 2; }));
  // When swiped, "5002" was the second conversation; in the refreshed list it is the first.
  // Removing by the old place would drop "5003", so the id that remains shows which rule was used.
  releaseHeldAnswers();
  ASSERT_TRUE(runUntil([&] { return inbox->datasource().size() == 1; }));
  EXPECT_EQ(platform::plainTextOf(inbox->datasource()[0], "msgid"), "5003");
}

}  // namespace
}  // namespace vorn
