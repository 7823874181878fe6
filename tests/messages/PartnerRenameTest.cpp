// A message reaches whoever goes by the name it names when it arrives. The
// partner of an open conversation renames, and a newcomer takes the name they
// gave up: the conversation writes to the name the latest answer it got gave
// the partner (a page of its own, or its inbox row when the inbox is answered),
// so the reply reaches the partner and nothing reaches the newcomer. Before
// any answer named the partner, it writes to the name it was opened with.
#include <memory>
#include <ostream>
#include <string>

#include "core/StartupPrompts.h"
#include "core/SysMsgNumHelper.h"
#include "messages/MessageContentCellModel.h"
#include "messages/MessageContentController2.h"
#include "messages/MessageScreenFixture.h"
#include "messages/MessageViewController.h"
#include "messages/PartnerName.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Label.h"
#include "portal/PrivateMessages.h"

namespace vorn {
namespace {

using platform::Value;

constexpr char kFormerName[] = "江南小周";
constexpr char kNewName[] = "小周换了名";
constexpr char kPartnerUid[] = "60001";

// How the open conversation hears of the partner's name after the rename.
enum class Told { RefreshButton, OlderPage, NewestUnread, InboxAnswered };

const char* toldName(Told told) {
  switch (told) {
    case Told::RefreshButton: return "RefreshButton";
    case Told::OlderPage: return "OlderPage";
    case Told::NewestUnread: return "NewestUnread";
    case Told::InboxAnswered: return "InboxAnswered";
  }
  return "";
}

void PrintTo(Told told, std::ostream* out) { *out << toldName(told); }

class PartnerRenameTest : public test::MessageScreenTest, public ::testing::WithParamInterface<Told> {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    signIn("10001");
    open();
  }
  void TearDown() override {
    inbox.reset();
    MessageScreenTest::TearDown();
  }
  // The conversation as its inbox row opens it, the inbox answered since.
  std::shared_ptr<MessageContentController2> openFromInbox() {
    inbox = openInbox();
    const std::size_t lists = portal().requestsTo(portal::kMsgListPath).size();
    const std::size_t counts = portal().requestsTo(portal::kMsgNumByIdPath).size();
    inbox->didSelectRowAtIndexPath(*inbox->tableView(), {0, kFixedRowCount});
    settle();
    runFor(0.5);
    auto page = std::dynamic_pointer_cast<MessageContentController2>(container->childViewControllers().back());
    EXPECT_TRUE(page);
    if (!page) return page;
    // The first page tells the inbox, which asks for its list and the counts
    // again; the conversation asks for its own count.
    EXPECT_TRUE(runUntil([&] {
      return portal().requestsTo(portal::kMsgListPath).size() > lists && !inbox->isRefreshing() &&
             page->datasource().size() >= kConversationPageSize && page->refreshButton()->isEnabled() &&
             portal().requestsTo(portal::kMsgNumByIdPath).size() > counts;
    }));
    // Whether that count still finds the partner's two messages unread
    // depends on whether it reached the portal before the first page marked
    // them read: either way they are all in before the partner renames.
    runUntil([&] { return page->datasource().size() == kConversationPageSize + 2; }, 2.0);
    settle();
    return page;
  }
  void replyFrom(const std::shared_ptr<MessageContentController2>& page, const std::string& text) {
    page->bottomView()->setCommentStr(text);
    page->sendButtonClicked(*page->bottomView(), *page->refreshButton());
    ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
    EXPECT_FALSE(platform::boolValueOf(page->datasource().back(), kMessageSendFaildKey)) << text;
  }
  // Brings the conversation an answer that names the partner, as `told` says.
  void tell(Told told, const std::shared_ptr<MessageContentController2>& page) {
    const std::size_t pages = portal().requestsTo(portal::kMsgContentByIdPath).size();
    switch (told) {
      case Told::RefreshButton:
        page->refreshButtonClicked();
        ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
        break;
      case Told::OlderPage:
        page->refreshTriggered();
        runFor(0.6);
        ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled() && !page->isLoadMore(); }));
        EXPECT_EQ(portal().requestsTo(portal::kMsgContentByIdPath).back().param("offset"), "10");
        break;
      case Told::NewestUnread: {
        // The partner's two messages on their way arrive with the next count.
        const std::size_t rows = page->datasource().size();
        platform::NotificationCenter::defaultCenter().post(kSysMsgNumHelperGetMsgNumNotification, Value{{"msgNum", 1}});
        ASSERT_TRUE(runUntil([&] { return page->datasource().size() == rows + 2; }));
        break;
      }
      case Told::InboxAnswered: {
        // A push of a new message has the inbox ask for its list; the
        // conversation asks for nothing.
        const std::size_t lists = portal().requestsTo(portal::kMsgListPath).size();
        platform::NotificationCenter::defaultCenter().post(kGetMsgContentByNotification);
        ASSERT_TRUE(runUntil(
            [&] { return portal().requestsTo(portal::kMsgListPath).size() > lists && !inbox->isRefreshing(); }));
        settle();
        EXPECT_EQ(portal().requestsTo(portal::kMsgContentByIdPath).size(), pages) << "no page of the conversation";
        break;
      }
    }
  }

  std::shared_ptr<MessageViewController> inbox;
};

TEST_P(PartnerRenameTest, AReplyAfterAnAnswerReachesTheRenamedPartnerAndNotTheNewcomer) {
  const Told told = GetParam();
  auto page = told == Told::InboxAnswered ? openFromInbox() : openConversation();
  ASSERT_TRUE(page);
  renameMember(kPartnerUid, kNewName);
  const std::string heir = newcomerNamed(kFormerName, "13966662002");
  ASSERT_FALSE(heir.empty());
  EXPECT_EQ(page->username(), kFormerName) << "no answer has named the partner since";

  tell(told, page);
  EXPECT_EQ(page->username(), kNewName);
  EXPECT_EQ(page->titleLabel()->text(), kNewName);
  replyFrom(page, "改了名也找得到你");
  const auto sent = portal().requestsTo(kSendMsgPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("uName"), kNewName);
  EXPECT_NE(inboxOf(kPartnerUid).find("改了名也找得到你"), std::string::npos) << "the partner has it";
  EXPECT_EQ(inboxOf(heir), "[]") << "nothing reaches the newcomer";
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, PartnerRenameTest,
                         ::testing::Values(Told::RefreshButton, Told::OlderPage, Told::NewestUnread,
                                           Told::InboxAnswered),
                         [](const ::testing::TestParamInfo<Told>& info) { return std::string(toldName(info.param)); });

// Without an answer (the first page failed), a reply names the partner as
// the conversation was opened: the request has nothing else to go by.
TEST_F(PartnerRenameTest, BeforeAnyAnswerAReplyNamesThePartnerAsOpened) {
  portal().overrideRoute(portal::kMsgContentByIdPath, {.status = 200, .body = "", .contentType = "application/json",
                                                       .delaySeconds = 0, .closeConnection = true});
  auto page = openConversation();
  ASSERT_TRUE(page->datasource().empty());
  portal().clearOverride(portal::kMsgContentByIdPath);
  replyFrom(page, "在吗");
  const auto sent = portal().requestsTo(kSendMsgPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("uName"), kFormerName);
  EXPECT_NE(inboxOf(kPartnerUid).find("在吗"), std::string::npos);
}

// The conversation opened again after the rename, from a row that names the
// partner as they go by now, while the portal does not answer: the page
// stored at the earlier visit shows, naming the partner as they went by then,
// and the reply still names them as the row did.
TEST_F(PartnerRenameTest, AStoredPageDoesNotBringBackTheNameTheyGaveUp) {
  auto first = openConversation();
  ASSERT_FALSE(first->datasource().empty());
  first->doBack();
  settle();
  runFor(1.0);
  first.reset();
  renameMember(kPartnerUid, kNewName);
  const std::string heir = newcomerNamed(kFormerName, "13966662004");
  ASSERT_FALSE(heir.empty());

  portal().overrideRoute(portal::kMsgContentByIdPath, {.status = 200, .body = "", .contentType = "application/json",
                                                       .delaySeconds = 0, .closeConnection = true});
  auto page = std::make_shared<MessageContentController2>();
  page->setMsgId("5001");
  page->setUsername(kNewName);
  container->pushChildViewController(page);
  settle();
  runFor(0.5);
  ASSERT_TRUE(runUntil([&] { return page->refreshButton()->isEnabled(); }));
  ASSERT_FALSE(page->datasource().empty()) << "the stored page shows";
  EXPECT_EQ(platform::plainTextOf(page->datasource().back(), "username"), kFormerName) << "as they went by then";
  EXPECT_EQ(page->username(), kNewName);
  EXPECT_EQ(page->titleLabel()->text(), kNewName);
  portal().clearOverride(portal::kMsgContentByIdPath);
  replyFrom(page, "还是发给你");
  const auto sent = portal().requestsTo(kSendMsgPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("uName"), kNewName);
  EXPECT_NE(inboxOf(kPartnerUid).find("还是发给你"), std::string::npos);
  EXPECT_EQ(inboxOf(heir), "[]") << "nothing reaches the newcomer";
}

// Answers count by when their request left: a late answer to an earlier
// request does not bring back a name a later one replaced; an answer that
// names nobody (a page of one's own messages only, another conversation's
// rows) changes nothing.
TEST(PartnerNameTest, TheAnswerToTheLatestRequestThatNamesThePartnerWins) {
  const Value theirs = Value::array({Value{{"type", "2"}, {"username", "我自己"}},
                                     Value{{"type", "1"}, {"username", "新名"}},
                                     Value{{"type", "1"}, {"username", "新名"}}});
  const Value ownOnly = Value::array({Value{{"type", "2"}, {"username", "我自己"}}});
  const Value rows = Value::array({Value{{"msgid", "5002"}, {"uName", "别人"}}, Value{{"msgid", "5001"}, {"uName", "行名"}}});
  EXPECT_EQ(partnerNameInPage(theirs), "新名") << "their own messages sign with their name, not one's own";
  EXPECT_EQ(partnerNameInPage(ownOnly), std::nullopt);
  EXPECT_EQ(partnerNameInPage(Value::array({Value{{"msg", "没有更多消息了"}}})), std::nullopt);
  EXPECT_EQ(partnerNameInRows(rows, "5001"), "行名");
  EXPECT_EQ(partnerNameInRows(rows, "5003"), std::nullopt);

  PartnerName partner(std::string("旧名"));
  const unsigned earlier = PartnerName::ask();
  const unsigned later = PartnerName::ask();
  const unsigned latest = PartnerName::ask();
  EXPECT_FALSE(partner.answered(latest, partnerNameInPage(ownOnly)));
  EXPECT_EQ(partner.name(), "旧名") << "until an answer names the partner, the name opened with";
  EXPECT_TRUE(partner.answered(later, partnerNameInPage(theirs)));
  EXPECT_EQ(partner.name(), "新名");
  EXPECT_FALSE(partner.answered(earlier, std::string("旧名")));
  EXPECT_EQ(partner.name(), "新名") << "a late answer to an earlier request";
  EXPECT_TRUE(partner.answered(latest, partnerNameInRows(rows, "5001")));
  EXPECT_EQ(partner.name(), "行名");
}

}  // namespace
}  // namespace vorn
