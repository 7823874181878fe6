// A resend is one write and a new act is a new write, with the portal in a
// process of its own that stops answering: the client's comment, thread reply
// and private message reach the paused portal, the client gives up on them
// (its 15 seconds count on its clock), the portal goes on and keeps them, and
// the member sends each again from where the client kept it. Each is kept
// once. The same words sent again as a new act are kept a second time.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "app/PortalProcess.h"
#include "core/FavoriteServices.h"
#include "core/PushSettingUpload.h"
#include "dealers/SmsInquiry.h"
#include "forum/compose/SendPostQueue.h"
#include "messages/MessageContentCell.h"
#include "messages/MessageContentCellModel.h"
#include "messages/MessageContentToolBar.h"
#include "messages/MessageScreenFixture.h"
#include "messages/ReplyMeController.h"
#include "messages/UnsentMessageStore.h"
#include "net/PortalHosts.h"
#include "net/WriteKey.h"
#include "news/NewsCommentListViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/foundation/Url.h"
#include "platform/ui/WebView.h"
#include "portal/SqliteMembersStore.h"
#include "portal/pictures/PictureGenerator.h"
#include "support/SignedInMember.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr char kPausedMember[] = "10001";
constexpr char kPausedConversation[] = "5001";
constexpr char kPausedThread[] = "2001";
constexpr char kPausedReplyPath[] = "/bbs/iphone5/reply_api.php";
constexpr char kPausedCommentListPath[] = "/cms/interface/5.0/show_comment_reply.php";
constexpr char kPausedMessage[] = "门口那辆白车是你的吗";
constexpr char kPausedComment[] = "这车外观很耐看";
constexpr char kPausedReply[] = "同问，提车多久了";
// What one write left in the portal's world: the keys of the requests it kept.
struct KeptWrite {
  const char* path;
  const char* field;
  const char* words;
};
constexpr KeptWrite kPausedWrites[] = {{kSendMsgPath, "msgContent", kPausedMessage},
                                       {kAddCommentNewPath, "content", kPausedComment},
                                       {kPausedReplyPath, "postmessage", kPausedReply}};

// How many connections to the loopback `port` hold bytes the process behind
// it has not read: requests that reached a paused portal.
int unreadConnectionsTo(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  int unread = 0;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues;
    fields >> slot >> local >> remote >> state >> queues;
    const auto colon = local.find(':');
    const auto queueColon = queues.find(':');
    if (colon == std::string::npos || queueColon == std::string::npos) continue;
    if (std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
    if (std::stoul(queues.substr(queueColon + 1), nullptr, 16) > 0) ++unread;
  }
  return unread;
}

class ResendAfterPausedPortalTest : public MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    world_ = (homeDir() / "paused-world.sqlite3").string();
    child_ = shell::PortalProcess::start({}, kTestStartEpochSeconds, world_);
    ASSERT_TRUE(child_) << "vorn-portal did not start";
    PortalHosts::setAllBaseUrls(child_->baseUrl());
    Vorn5APIClient::resetSharedClient();
    storeSignedInMember(kPausedMember, "沃恩车友", "c1", "auth-" + std::string(kPausedMember));
    open();
  }
  void TearDown() override {
    if (paused_) resume();
    comments_.reset();
    child_.reset();
    MessageScreenTest::TearDown();
  }

  int port() const {
    return std::stoi(child_->baseUrl().substr(child_->baseUrl().rfind(':') + 1));
  }
  void pause() {
    ASSERT_EQ(::kill(child_->pid(), SIGSTOP), 0);
    paused_ = true;
  }
  void resume() {
    ::kill(child_->pid(), SIGCONT);
    paused_ = false;
  }
  // Every request the portal has kept, oldest first, read from the world's file.
  std::vector<portal::KeptRequest> keptRequests() {
    auto opened = portal::SqliteMembersStore::open(world_);
    if (!opened.store) return {};
    return opened.store->kept().value_or(std::vector<portal::KeptRequest>{});
  }
  static std::string keyOf(const portal::KeptRequest& request) {
    for (const auto& [name, value] : request.headers)
      if (platform::lowercase(name) == platform::lowercase(kHeaderIdempotencyKey)) return value;
    return {};
  }
  // The keys of the kept requests of `write`, read from the world's file.
  std::vector<std::string> keysKept(const KeptWrite& write) {
    std::vector<std::string> keys;
    for (const auto& request : keptRequests()) {
      if (request.path != write.path) continue;
      const platform::Value parameters = platform::parseQueryString(request.query);
      if (platform::plainTextOf(parameters, write.field) == write.words) keys.push_back(keyOf(request));
    }
    return keys;
  }
  bool eachKeptTimes(std::size_t times) {
    for (const auto& write : kPausedWrites)
      if (keysKept(write).size() != times) return false;
    return true;
  }

  // The comment page of article 1001, as the article page opens it.
  void openComments() {
    comments_ = std::make_shared<NewsCommentListViewController>();
    comments_->setWebLink(child_->baseUrl() + "/news/1001.html");
    comments_->setNewsUrl(child_->baseUrl() + kPausedCommentListPath + "?newsid=1001");
    comments_->setNewsId("1001");
    container->pushChildViewController(comments_);
    runFor(0.6);
    ASSERT_TRUE(runUntil([&] { return !comments_->webView()->isLoading(); }));
    runFor(0.1);
  }
  void comment(const std::string& words) {
    comments_->bottomView()->setCommentStr(words);
    comments_->sendComment();
  }
  // The words typed in the conversation's bar and "发送" tapped.
  void message(const std::shared_ptr<MessageContentController2>& page, const std::string& words) {
    TestDriver::tap(page->bottomView()->editButton());
    runFor(0.3);
    ASSERT_TRUE(TestDriver::typeText(words));
    TestDriver::tap(page->bottomView()->sendButton());
    runFor(kMessageBarSendDelay + 0.05);
  }
  static bool footFailed(const MessageContentController2& page) {
    return !page.datasource().empty() && platform::boolValueOf(page.datasource().back(), kMessageSendFaildKey) &&
           !platform::boolValueOf(page.datasource().back(), kMessageSendingKey);
  }
  static bool footDelivered(const MessageContentController2& page) {
    return !page.datasource().empty() && !platform::boolValueOf(page.datasource().back(), kMessageSendFaildKey) &&
           !platform::boolValueOf(page.datasource().back(), kMessageSendingKey);
  }
  void resendFoot(MessageContentController2& page) {
    const int foot = static_cast<int>(page.datasource().size()) - 1;
    page.tableView()->scrollToRowAtIndexPath({0, foot}, platform::TableViewScrollPosition::Bottom, false);
    page.view()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<MessageContentCell>(page.tableView()->cellForRowAtIndexPath({0, foot}));
    ASSERT_TRUE(cell);
    TestDriver::tap(cell->resendButton());
    ASSERT_TRUE(dialog());
    dialog()->tapButtonAtIndex(1);
  }
  static platform::Value threadReply() {
    return platform::Value{{kDraftTypeKey, kDraftTypeReply}, {kDraftTitleKey, ""}, {kDraftContentKey, kPausedReply},
                           {kDraftPicDataKey, platform::Value::array()}, {kDraftForumIdKey, "12"},
                           {kDraftPostIdKey, kPausedThread}};
  }

  std::string world_;
  std::unique_ptr<shell::PortalProcess> child_;
  bool paused_ = false;
  std::shared_ptr<NewsCommentListViewController> comments_;
};

TEST_F(ResendAfterPausedPortalTest, WritesResentAfterTheClientGaveUpAreKeptOnceAndNewActsAgain) {
  // The comment page under the conversation: the conversation takes the
  // taps, the page sends what its bar holds.
  openComments();
  auto conversation = openConversation(kPausedConversation);
  auto& queue = SendPostQueue::shareQueue();

  // The portal stops answering; the three writes reach it and wait there.
  pause();
  message(conversation, kPausedMessage);
  comment(kPausedComment);
  queue.sendPost(threadReply());
  ASSERT_TRUE(awaitWithoutTime([&] { return unreadConnectionsTo(port()) >= 3; }))
      << "the three requests wait in the paused portal's sockets";

  // The client gives up on each: the message is marked failed and kept, the
  // comment stays in the bar, the reply goes back to the draft box.
  ASSERT_TRUE(runUntil([&] { return footFailed(*conversation) && !comments_->isSending() && !queue.isBusy(); }, 60));
  ASSERT_EQ(UnsentMessageStore::messagesOf(kPausedMember, kPausedConversation).size(), 1u);
  ASSERT_EQ(comments_->bottomView()->commentStr(), kPausedComment);
  ASSERT_EQ(platform::plainTextOf(platform::valueAt(queue.loadDraft(), 0), kDraftContentKey), kPausedReply);
  runFor(4);  // the notices of the failures go

  // The portal goes on, and keeps what it had been sent.
  resume();
  ASSERT_TRUE(awaitWithoutTime([&] { return eachKeptTimes(1); }, 60));

  // Each is sent again from where the client kept it, and answered as kept.
  resendFoot(*conversation);
  comment(kPausedComment);
  queue.sendPost(platform::valueAt(queue.loadDraft(), 0));
  ASSERT_TRUE(runUntil([&] {
    return footDelivered(*conversation) && !comments_->isSending() && comments_->bottomView()->commentStr().empty() &&
           !queue.isBusy() && queue.loadDraft().empty();
  }, 60));
  EXPECT_TRUE(UnsentMessageStore::messagesOf(kPausedMember, kPausedConversation).empty());
  for (const auto& write : kPausedWrites) {
    SCOPED_TRACE(write.path);
    const auto keys = keysKept(write);
    ASSERT_EQ(keys.size(), 1u) << "a resend is kept once";
    EXPECT_TRUE(WriteKey::readsAsKey(keys[0])) << keys[0];
  }

  // The same words, sent as new acts, are new writes.
  runFor(4);
  message(conversation, kPausedMessage);
  comment(kPausedComment);
  queue.sendPost(threadReply());
  ASSERT_TRUE(runUntil([&] {
    return footDelivered(*conversation) && !comments_->isSending() && comments_->bottomView()->commentStr().empty() &&
           !queue.isBusy();
  }, 60));
  for (const auto& write : kPausedWrites) {
    SCOPED_TRACE(write.path);
    const auto keys = keysKept(write);
    ASSERT_EQ(keys.size(), 2u) << "a new act is kept again";
    EXPECT_NE(keys[0], keys[1]);
  }
}

// What the portal kept while the member acted, from its own journal: each
// write it kept came with a key, and no two acts shared one. The acts are the
// member's writes from the screens and services that make them; the journal
// says which of them the portal kept.
TEST_F(ResendAfterPausedPortalTest, EveryWriteThePortalKeptCarriesAKeyOfItsOwn) {
  // The comment page under the conversation: the conversation takes the
  // taps, the page sends what its bar holds.
  openComments();
  auto conversation = openConversation(kPausedConversation);
  auto replies = std::make_shared<ReplyMeController>();
  auto& queue = SendPostQueue::shareQueue();
  const std::string photoFile = (homeDir() / "kept-write.jpg").string();
  ASSERT_TRUE(platform::writeFileAtomically(photoFile, portal::PictureGenerator::jpeg(40, 30, "kept-write")));
  const std::string photo = platform::services::PhotoLibrary::shared().addFile(photoFile).value_or("");
  ASSERT_FALSE(photo.empty());
  const std::size_t keptBefore = keptRequests().size();

  int answered = 0;
  const auto count = [&](const auto&...) { ++answered; };
  message(conversation, kPausedMessage);
  comment(kPausedComment);
  ASSERT_TRUE(runUntil([&] { return footDelivered(*conversation) && !comments_->isSending(); }, 60));
  queue.sendPost(platform::Value{{kDraftTypeKey, kDraftTypeNewThread}, {kDraftTitleKey, "带图的新帖"},
                                 {kDraftContentKey, "看图"}, {kDraftForumIdKey, "12"},
                                 {kDraftPicDataKey, platform::Value::array({platform::Value{{kDraftPicKey, photo}}})}});
  ASSERT_TRUE(runUntil([&] { return !queue.isBusy(); }, 60));
  runFor(kSendPostSpacingSeconds + 1);
  queue.sendPost(threadReply());
  ASSERT_TRUE(runUntil([&] { return !queue.isBusy(); }, 60));
  FavoriteServices::sendThreadChange(true, platform::Value(kPausedThread), count);
  FavoriteServices::sendBoardChange(true, platform::Value("12"), count);
  FavoriteServices::sendNewsChange(true, platform::Value("1001"), count);
  uploadPushSetting(0, PushSettingAlert::Silent, count);
  SmsInquiry inquiry;
  inquiry.name = "张先生";
  inquiry.phoneNum = "13911112222";
  inquiry.cityId = "475";
  inquiry.seriesId = "1014";
  inquiry.carId = "0";
  inquiry.uid = kPausedMember;
  ASSERT_TRUE(sendSmsInquiry(inquiry, false, count));
  replies->cleanMsgStatus(kRepliesReadType);
  ASSERT_TRUE(runUntil([&] { return answered == 5; }, 60));
  runFor(1);

  const auto kept = keptRequests();
  ASSERT_GT(kept.size(), keptBefore);
  std::set<std::string> keys, paths;
  for (std::size_t i = keptBefore; i < kept.size(); ++i) {
    const auto& request = kept[i];
    SCOPED_TRACE(request.path + "?" + request.query);
    const std::string key = keyOf(request);
    EXPECT_TRUE(WriteKey::readsAsKey(key)) << "kept without a key of the client's: \"" << key << "\"";
    EXPECT_TRUE(keys.insert(key).second) << "two kept writes under one key";
    paths.insert(request.path);
  }
  // The check held for what the acts wrote: each kind of them left a kept write.
  for (const char* path : {kSendMsgPath, kAddCommentNewPath, "/bbs/iphone5/uploadify_api.php",
                           "/bbs/iphone5/post_api.php", kPausedReplyPath, kFavoritesApiPath, kFavoriteNewsPath})
    EXPECT_TRUE(paths.count(path)) << path << " kept nothing";
}

}  // namespace
}  // namespace vorn::test
