// What a member writes in a conversation is not lost when the portal goes
// away: a message sent during the outage is marked failed and kept in the home
// with its text, a refresh that fails keeps the rows on screen (replies sent
// earlier included), the newest page after the outage still ends with the
// failed message, and so does the conversation opened after a restart, until a
// resend reaches the portal, or a page shows that the portal kept it after all:
// a message of the member's own there under its key, never one in its words.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "application/VornAppDelegate.h"
#include "core/StandardDefaults.h"
#include "messages/MessageContentCell.h"
#include "messages/MessageContentCellModel.h"
#include "messages/MessageContentController2.h"
#include "messages/MessageContentToolBar.h"
#include "messages/MessageScreenFixture.h"
#include "messages/UnsentMessageStore.h"
#include "net/WriteKey.h"
#include "platform/foundation/Files.h"
#include "platform/ui/Button.h"
#include "portal/PrivateMessages.h"
#include "support/AnswerHeld.h"

namespace vorn {
namespace {

using platform::TestDriver;

constexpr char kUnsentMember[] = "10001";
// Long enough for the network notice of a failure, which takes the touches
// while it shows, to have gone.
constexpr double kFailureNoticeSeconds = 2;
constexpr char kUnsentConversation[] = "5001";
// The member conversation 5001 is with (江南小周).
constexpr char kUnsentPartner[] = "60001";

portal::RouteOverride droppedConnection() {
  portal::RouteOverride dropped;
  dropped.closeConnection = true;
  return dropped;
}

class UnsentMessageTest : public test::MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    signIn(kUnsentMember);
    open();
  }
  void refresh(const std::shared_ptr<MessageContentController2>& page) {
    TestDriver::tap(page->refreshButton());
    settle();
    ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
    runFor(0.1);
  }
  static std::size_t countOf(const MessageContentController2& page, const std::string& text) {
    const auto shown = texts(page);
    return static_cast<std::size_t>(std::count(shown.begin(), shown.end(), text));
  }
  static std::vector<std::string> texts(const MessageContentController2& page) {
    std::vector<std::string> shown;
    for (const auto& row : page.datasource()) shown.push_back(platform::plainTextOf(row, "msgContent"));
    return shown;
  }
  static bool failedAtFoot(const MessageContentController2& page, const std::string& text) {
    if (page.datasource().empty()) return false;
    const auto& foot = page.datasource().back();
    return platform::plainTextOf(foot, "msgContent") == text && platform::boolValueOf(foot, kMessageSendFaildKey) &&
           !platform::boolValueOf(foot, kMessageSendingKey);
  }
  std::size_t sendsOf(const std::string& text) {
    std::size_t count = 0;
    for (const auto& request : portal().requestsTo(kSendMsgPath)) count += request.param("msgContent") == text;
    return count;
  }
  // The key the newest send of a message carried.
  std::string keyOfLastSend() {
    const auto sends = portal().requestsTo(kSendMsgPath);
    return sends.empty() ? std::string("(no send)") : sends.back().header(kHeaderIdempotencyKey);
  }
  // "是否重发？" answered yes on the foot row, and its answer (or failure) come.
  void resendFoot(const std::shared_ptr<MessageContentController2>& page) {
    resendFootAndAwaitAnswer(*page);
    runFor(kFailureNoticeSeconds);
  }
  // The member's messages the partner (江南小周, 60001) holds in their own
  // conversation with the member, as the portal answers them.
  std::vector<platform::Value> partnerCopiesOf(const std::string& text) {
    auto client = test::portalClient(portal().baseUrl());
    std::vector<platform::Value> copies;
    auto inbox = client.Get(portal::kMsgListPath, httplib::Params{{"uid", kUnsentPartner}, {"page", "1"}}, {});
    std::string msgid;
    for (const auto& row : platform::parseJson(inbox ? inbox->body : "").value_or(platform::Value::array()))
      if (platform::plainTextOf(row, "uId") == kUnsentMember) msgid = platform::plainTextOf(row, "msgid");
    if (msgid.empty()) return copies;
    auto page = client.Get(portal::kMsgContentByIdPath, httplib::Params{{"uid", kUnsentPartner},
                                                                        {"msgid", msgid},
                                                                        {"offset", "0"},
                                                                        {"limit", "50"}},
                           {});
    for (const auto& record : platform::parseJson(page ? page->body : "").value_or(platform::Value::array()))
      if (platform::plainTextOf(record, "msgContent") == text) copies.push_back(record);
    return copies;
  }
  // Rows of `text` on the page: those of the portal's (delivered), and the
  // failed ones the page keeps at its foot.
  static std::size_t deliveredRowsOf(const MessageContentController2& page, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(page.datasource().begin(), page.datasource().end(), [&](const auto& row) {
      return platform::plainTextOf(row, "msgContent") == text && !platform::plainTextOf(row, "ptid").empty() &&
             !platform::boolValueOf(row, kMessageSendFaildKey);
    }));
  }
  static std::size_t failedRowsOf(const MessageContentController2& page, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(page.datasource().begin(), page.datasource().end(), [&](const auto& row) {
      return platform::plainTextOf(row, "msgContent") == text && platform::boolValueOf(row, kMessageSendFaildKey);
    }));
  }
  // The keys the member's unsent messages of the conversation are kept with.
  static std::vector<std::string> unsentKeys() {
    std::vector<std::string> keys;
    for (const auto& message : UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation))
      keys.push_back(platform::plainTextOf(message, kUnsentWriteKeyKey));
    return keys;
  }
  // The member goes back from the conversation.
  void leave(const std::shared_ptr<MessageContentController2>& page) {
    page->backButtonClicked();
    settle();
    runFor(0.5);
  }
  // Another run of the client on the same home: the defaults read again from
  // their file, a new application delegate and API client.
  void restart() {
    container->popChildViewController();
    settle();
    runFor(0.5);
    startClientAgain();
  }
};

TEST_F(UnsentMessageTest, AMessageWrittenDuringAnOutageIsKeptAcrossRefreshesAndARestartUntilItsResendArrives) {
  auto page = openConversation(kUnsentConversation);
  sendAndAwaitAnswer(*page, "到楼下了");
  ASSERT_EQ(texts(*page).back(), "到楼下了");
  ASSERT_FALSE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey));

  // The portal goes away: the message sent now fails, and keeps its text.
  portal().overrideEveryRoute(droppedConnection());
  sendAndAwaitAnswer(*page, "路上堵车，晚点到");
  ASSERT_TRUE(failedAtFoot(*page, "路上堵车，晚点到"));
  auto cell = footCell(*page);
  ASSERT_TRUE(cell);
  EXPECT_TRUE(TestDriver::isVisible(*cell->resendButton())) << "the failed mark shows";

  // A refresh that fails keeps what the screen shows, the reply sent before
  // the outage included (the page stored at the opening does not stand in).
  const auto before = texts(*page);
  refresh(page);
  EXPECT_EQ(texts(*page), before);
  EXPECT_TRUE(failedAtFoot(*page, "路上堵车，晚点到"));

  // The portal is back: the newest page replaces the rows and still ends
  // with the message that never reached it.
  portal().clearOverrides();
  refresh(page);
  EXPECT_EQ(countOf(*page, "到楼下了"), 1u);
  EXPECT_TRUE(failedAtFoot(*page, "路上堵车，晚点到"));
  EXPECT_EQ(countOf(*page, "路上堵车，晚点到"), 1u) << "the portal does not list it: only the kept row shows it";

  // Kept in the defaults' file, the member's alone.
  const std::string file = platform::UserDefaults::standardUserDefaults().filePath();
  const auto bytes = platform::readFile(file);
  ASSERT_TRUE(bytes);
  EXPECT_NE(std::string(bytes->begin(), bytes->end()).find(kUnsentMessagesKey), std::string::npos);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all, std::filesystem::perms(0600));

  restart();
  page = openConversation(kUnsentConversation);
  ASSERT_TRUE(failedAtFoot(*page, "路上堵车，晚点到")) << "the failed message after a restart";
  cell = footCell(*page);
  ASSERT_TRUE(cell);
  const std::size_t attempts = sendsOf("路上堵车，晚点到");
  TestDriver::tap(cell->resendButton());
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->message(), kResendQuestion);
  dialog()->tapButtonAtIndex(1);
  settle();
  ASSERT_TRUE(runUntil([&] { return sendsOf("路上堵车，晚点到") == attempts + 1 && page->refreshButton()->isEnabled(); }));
  EXPECT_EQ(portal().requestsTo(kSendMsgPath).back().param("uid"), kUnsentMember);
  EXPECT_FALSE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey));
  EXPECT_TRUE(UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation).empty())
      << "a message resent with success leaves the store";

  // The portal lists it now, once.
  refresh(page);
  EXPECT_EQ(countOf(*page, "路上堵车，晚点到"), 1u);
  EXPECT_FALSE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey));
}

// A message the portal kept while it stalled past the client's patience is
// shown once after a refresh, as delivered: the failed copy goes from the
// screen and the store, so nothing offers to send it a third time.
TEST_F(UnsentMessageTest, AMessageThePortalKeptAfterTheClientGaveUpIsShownOnceAfterARefresh) {
  auto page = openConversation(kUnsentConversation);
  sendAndAwaitAnswer(*page, "先到一步");
  {
    test::SendAnswerHeld stalled(portal());
    typeAndSend(*page, "我在门口等你");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(awaitWithoutTime([&] { return stalled.judged() == 1; }));
    // The client gives up while the portal still holds the answer.
    ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
    runFor(0.5);
    ASSERT_TRUE(failedAtFoot(*page, "我在门口等你"));
    ASSERT_EQ(UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation).size(), 1u);
    stalled.release();
    ASSERT_TRUE(awaitWithoutTime([&] { return stalled.answered() == 1; }));
  }
  runFor(kFailureNoticeSeconds);
  refresh(page);
  EXPECT_EQ(countOf(*page, "我在门口等你"), 1u);
  EXPECT_EQ(texts(*page).back(), "我在门口等你");
  EXPECT_FALSE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey));
  EXPECT_FALSE(platform::plainTextOf(page->datasource().back(), "ptid").empty()) << "the portal's row";
  EXPECT_TRUE(UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation).empty());
  EXPECT_EQ(sendsOf("我在门口等你"), 1u);

  restart();
  page = openConversation(kUnsentConversation);
  EXPECT_EQ(countOf(*page, "我在门口等你"), 1u);
}

// A failed message whose text the portal already had from an earlier send
// stays failed: only a copy newer than what the page showed when it failed
// stands for it.
TEST_F(UnsentMessageTest, AFailedMessageWhoseTextWasDeliveredBeforeStaysFailedAfterARefresh) {
  auto page = openConversation(kUnsentConversation);
  sendAndAwaitAnswer(*page, "收到");
  ASSERT_FALSE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey));
  portal().overrideRoute(kSendMsgPath, droppedConnection());
  sendAndAwaitAnswer(*page, "收到");
  ASSERT_TRUE(failedAtFoot(*page, "收到"));
  portal().clearOverrides();
  runFor(kFailureNoticeSeconds);
  refresh(page);
  EXPECT_EQ(countOf(*page, "收到"), 2u);
  EXPECT_TRUE(failedAtFoot(*page, "收到"));
  EXPECT_EQ(UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation).size(), 1u);

  // Its resend reaches the portal under the key of the message the member
  // wrote the second time, not the first's: a write of its own, kept beside
  // the one delivered minutes before. The next page lists both, and no
  // failed copy.
  auto cell = footCell(*page);
  ASSERT_TRUE(cell);
  const std::size_t attempts = sendsOf("收到");
  TestDriver::tap(cell->resendButton());
  ASSERT_TRUE(dialog());
  dialog()->tapButtonAtIndex(1);
  settle();
  ASSERT_TRUE(runUntil([&] { return sendsOf("收到") == attempts + 1 && page->refreshButton()->isEnabled(); }));
  refresh(page);
  EXPECT_EQ(countOf(*page, "收到"), 2u);
  EXPECT_FALSE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey));
  EXPECT_TRUE(UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation).empty());
}

// A failed message the member deletes leaves the store with its row; one of
// another conversation or another member is not shown here.
TEST_F(UnsentMessageTest, ADeletedFailedMessageLeavesTheStoreAndOthersStayInTheirOwnConversations) {
  UnsentMessageStore::keep(kUnsentMember, "5002", "给别的会话", "1796860800.000000", WriteKey::fresh());
  UnsentMessageStore::keep("10002", kUnsentConversation, "别人写的", "1796860800.000000", WriteKey::fresh());
  auto page = openConversation(kUnsentConversation);
  for (const auto& text : texts(*page)) {
    EXPECT_NE(text, "给别的会话");
    EXPECT_NE(text, "别人写的");
  }
  portal().overrideRoute(kSendMsgPath, droppedConnection());
  sendAndAwaitAnswer(*page, "删掉这条");
  ASSERT_TRUE(failedAtFoot(*page, "删掉这条"));
  ASSERT_EQ(UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation).size(), 1u);
  auto cell = footCell(*page);
  ASSERT_TRUE(cell);
  page->deleteButtonClicked(*cell);
  EXPECT_NE(texts(*page).back(), "删掉这条");
  EXPECT_TRUE(UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation).empty());
  EXPECT_EQ(UnsentMessageStore::messagesOf(kUnsentMember, "5002").size(), 1u);
  EXPECT_EQ(UnsentMessageStore::messagesOf("10002", kUnsentConversation).size(), 1u);
}

// Opened with the portal away and nothing stored for the conversation, the
// page still shows what the member wrote and could not send.
TEST_F(UnsentMessageTest, AKeptMessageShowsWhenTheFirstPageCannotBeHad) {
  UnsentMessageStore::keep(kUnsentMember, kUnsentConversation, "离线时写的", "1796860800.000000", WriteKey::fresh());
  portal().overrideEveryRoute(droppedConnection());
  auto page = openConversation(kUnsentConversation);
  runFor(0.5);
  ASSERT_EQ(page->datasource().size(), 1u);
  EXPECT_TRUE(failedAtFoot(*page, "离线时写的"));
  auto cell = footCell(*page);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->model()->msgContent, "离线时写的");
  EXPECT_TRUE(TestDriver::isVisible(*cell->resendButton()));
}

// Every try of a message goes under the key its sending was given: its
// resends, also after a restart, carry that key, kept with the message in the
// home; the same words sent anew are a new act under a key of their own.
TEST_F(UnsentMessageTest, AFailedMessageIsResentUnderItsFirstKeyAlsoAfterARestart) {
  auto page = openConversation(kUnsentConversation);
  portal().overrideRoute(kSendMsgPath, droppedConnection());
  sendAndAwaitAnswer(*page, "路上堵车，晚点到");
  ASSERT_TRUE(failedAtFoot(*page, "路上堵车，晚点到"));
  const std::string first = keyOfLastSend();
  ASSERT_TRUE(WriteKey::readsAsKey(first)) << first;
  const auto kept = UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(platform::plainTextOf(kept[0], kUnsentWriteKeyKey), first) << "kept with the message";
  runFor(kFailureNoticeSeconds);

  resendFoot(page);
  ASSERT_TRUE(failedAtFoot(*page, "路上堵车，晚点到"));
  EXPECT_EQ(keyOfLastSend(), first) << "a resend in the same run";

  portal().clearOverrides();
  restart();
  page = openConversation(kUnsentConversation);
  ASSERT_TRUE(failedAtFoot(*page, "路上堵车，晚点到"));
  resendFoot(page);
  EXPECT_EQ(keyOfLastSend(), first) << "a resend after a restart";
  EXPECT_FALSE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey));
  EXPECT_TRUE(UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation).empty());

  sendAndAwaitAnswer(*page, "路上堵车，晚点到");
  const std::string anew = keyOfLastSend();
  EXPECT_TRUE(WriteKey::readsAsKey(anew)) << anew;
  EXPECT_NE(anew, first) << "the same words sent anew are a new write";
}

// A message kept before messages had keys is given one at its first resend,
// kept with it: the resends after it carry the same.
TEST_F(UnsentMessageTest, AMessageKeptWithoutAKeyIsGivenOneAtItsFirstResend) {
  defaults().setObject(kUnsentMessagesKey, platform::Value::array({platform::Value{
                                               {kUnsentIdKey, "1796860800000000"},
                                               {kUnsentMemberKey, kUnsentMember},
                                               {kUnsentConversationKey, kUnsentConversation},
                                               {kUnsentTextKey, "升级前没发出去的"},
                                               {kUnsentDateKey, "1796860800.000000"}}}));
  defaults().synchronize();
  portal().overrideRoute(kSendMsgPath, droppedConnection());
  auto page = openConversation(kUnsentConversation);
  ASSERT_TRUE(failedAtFoot(*page, "升级前没发出去的"));
  resendFoot(page);
  const std::string given = keyOfLastSend();
  ASSERT_TRUE(WriteKey::readsAsKey(given)) << given;
  const auto kept = UnsentMessageStore::messagesOf(kUnsentMember, kUnsentConversation);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(platform::plainTextOf(kept[0], kUnsentWriteKeyKey), given);

  restart();
  page = openConversation(kUnsentConversation);
  resendFoot(page);
  EXPECT_EQ(keyOfLastSend(), given);
}

// Where the client starts again on its home while one of two failed
// messages in the same words is resent.
enum class SameWordsRestart { Never, BeforeTheResend, BeforeTheConversationOpensAgain };

class SameWordsUnsentTest : public UnsentMessageTest, public ::testing::WithParamInterface<SameWordsRestart> {};

// Two messages in the same words fail, each under its own key; the member
// resends one and opens the conversation again. The portal lists the resent
// one under its key: the other, which never arrived, stays unsent, failed at
// the foot and in the store, and the partner holds one copy.
TEST_P(SameWordsUnsentTest, TheOtherOfTwoFailedMessagesInTheSameWordsStaysUnsentWhenOneIsResent) {
  constexpr char kTwice[] = "我到停车场了";
  auto page = openConversation(kUnsentConversation);
  portal().overrideRoute(kSendMsgPath, droppedConnection());
  sendAndAwaitAnswer(*page, kTwice);
  runFor(kFailureNoticeSeconds);
  sendAndAwaitAnswer(*page, kTwice);
  ASSERT_EQ(failedRowsOf(*page, kTwice), 2u);
  const auto keys = unsentKeys();
  ASSERT_EQ(keys.size(), 2u);
  ASSERT_NE(keys[0], keys[1]) << "two acts, two keys";
  runFor(kFailureNoticeSeconds);
  portal().clearOverrides();

  if (GetParam() == SameWordsRestart::BeforeTheResend) {
    restart();
    page = openConversation(kUnsentConversation);
    ASSERT_EQ(failedRowsOf(*page, kTwice), 2u);
  }
  resendFoot(page);
  ASSERT_FALSE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey));
  ASSERT_EQ(keyOfLastSend(), keys[1]) << "the foot row is the second message";
  EXPECT_EQ(unsentKeys(), std::vector<std::string>{keys[0]}) << "the resent message left the store by its id";

  if (GetParam() == SameWordsRestart::BeforeTheConversationOpensAgain) restart();
  else leave(page);
  page = openConversation(kUnsentConversation);
  for (const char* when : {"opened again", "refreshed"}) {
    SCOPED_TRACE(when);
    EXPECT_EQ(unsentKeys(), std::vector<std::string>{keys[0]}) << "the message that never arrived stays kept";
    EXPECT_EQ(deliveredRowsOf(*page, kTwice), 1u);
    EXPECT_EQ(failedRowsOf(*page, kTwice), 1u);
    EXPECT_TRUE(failedAtFoot(*page, kTwice));
    const auto copies = partnerCopiesOf(kTwice);
    EXPECT_EQ(copies.size(), 1u) << "the partner holds the resent message once";
    for (const auto& copy : copies) EXPECT_FALSE(platform::hasKey(copy, portal::kSentUnderKeyField)) << "the key is the sender's";
    refresh(page);
  }

  // Resent too, the other arrives as a message of its own: two copies, none failed.
  resendFoot(page);
  EXPECT_EQ(keyOfLastSend(), keys[0]);
  leave(page);
  page = openConversation(kUnsentConversation);
  EXPECT_TRUE(unsentKeys().empty());
  EXPECT_EQ(deliveredRowsOf(*page, kTwice), 2u);
  EXPECT_EQ(failedRowsOf(*page, kTwice), 0u);
  EXPECT_EQ(partnerCopiesOf(kTwice).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EveryRestart, SameWordsUnsentTest,
                         ::testing::Values(SameWordsRestart::Never, SameWordsRestart::BeforeTheResend,
                                           SameWordsRestart::BeforeTheConversationOpensAgain),
                         [](const ::testing::TestParamInfo<SameWordsRestart>& info) -> std::string {
                           switch (info.param) {
                             case SameWordsRestart::Never: return "WithoutARestart";
                             case SameWordsRestart::BeforeTheResend: return "RestartedBeforeTheResend";
                             case SameWordsRestart::BeforeTheConversationOpensAgain: return "RestartedBeforeOpeningAgain";
                           }
                           return "Unknown";
                         });

// Two messages in the same words that a stalled portal kept under their keys
// while the client gave up on each read delivered once the portal answers
// again: each shown once, as the portal's, none failed, and both gone from the
// store; the partner holds both.
TEST_F(UnsentMessageTest, TwoMessagesInTheSameWordsThePortalKeptUnderTheirKeysReadDeliveredEachOnce) {
  constexpr char kTwice[] = "电梯坏了，走楼梯";
  auto page = openConversation(kUnsentConversation);
  {
    test::SendAnswerHeld stalled(portal());
    for (int sent = 1; sent <= 2; ++sent) {
      typeAndSend(*page, kTwice);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(awaitWithoutTime([&] { return stalled.judged() == sent; }));
      ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
      runFor(kFailureNoticeSeconds);
    }
    ASSERT_EQ(failedRowsOf(*page, kTwice), 2u);
    ASSERT_EQ(unsentKeys().size(), 2u);
    stalled.release();
    ASSERT_TRUE(awaitWithoutTime([&] { return stalled.answered() == 2; }));
  }
  refresh(page);
  EXPECT_EQ(deliveredRowsOf(*page, kTwice), 2u);
  EXPECT_EQ(failedRowsOf(*page, kTwice), 0u);
  EXPECT_EQ(countOf(*page, kTwice), 2u);
  EXPECT_TRUE(unsentKeys().empty());
  EXPECT_EQ(sendsOf(kTwice), 2u);
  EXPECT_EQ(partnerCopiesOf(kTwice).size(), 2u);

  restart();
  page = openConversation(kUnsentConversation);
  EXPECT_EQ(deliveredRowsOf(*page, kTwice), 2u);
  EXPECT_EQ(countOf(*page, kTwice), 2u);
}

}  // namespace
}  // namespace vorn
