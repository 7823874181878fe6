// A resend is one write and a new act is a new write, with the portal in a
// process of its own that stops answering: the client's comment, thread reply
// and private message reach the paused portal, the client gives up on them
// (its 15 seconds count on its clock), the portal goes on and keeps them, and
// the member sends each again from where the client kept it. Each is kept
// once. The same words sent again as a new act are kept a second time. A
// draft reopened in its composer and sent unchanged is the write it was, and
// drafts sent again once the portal listens on another port reach it there
// and are known as the writes it kept. The activity sign-up and a thread's
// deletion, pressed again unchanged, are the write the portal kept, and hear
// its first answer.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/PortalProcess.h"
#include "core/FavoriteServices.h"
#include "core/PushSettingUpload.h"
#include "core/ForumFlowState.h"
#include "core/ModalFlow.h"
#include "dealers/SmsInquiry.h"
#include "forum/compose/DraftBoxCellButton.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/DraftBoxToolCell.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/ReplyPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/ActivityToSignUpViewController.h"
#include "forum/thread/PostContentViewController.h"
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
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/foundation/Url.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "portal/ActivitySignUps.h"
#include "portal/SqliteMembersStore.h"
#include "portal/ThreadModeration.h"
#include "portal/pictures/PictureGenerator.h"
#include "support/DraftBoxTools.h"
#include "support/SignedInMember.h"
#include "support/ThreadPageTools.h"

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
constexpr char kPausedUploadPath[] = "/bbs/iphone5/uploadify_api.php";
constexpr char kPausedPostPath[] = "/bbs/iphone5/post_api.php";
// A floor of thread 2001, and the link its page hands the floor reply's composer.
constexpr char kPausedFloorLink[] = "/bbs/iphone5/reply_api.php?quote_id=501&tid=2001&uname=%E5%BC%A0";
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
    platform::NotificationCenter::defaultCenter().removeObserver(&box_);
    comments_.reset();
    box_.reset();
    child_.reset();
    if (heldPort_ >= 0) ::close(heldPort_);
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
  // The portal stops, and starts again on its world's file on another port
  // (the one it had stays taken meanwhile), where the client reaches it as
  // one given that address with --portal does.
  void moveThePortal() {
    const int before = port();
    child_.reset();
    heldPort_ = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(heldPort_, 0);
    const int on = 1;
    ::setsockopt(heldPort_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(before));
    // Taken by this socket, or else by whatever took it first: either way not
    // the portal's.
    (void)::bind(heldPort_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    child_ = shell::PortalProcess::start({}, kTestStartEpochSeconds, world_);
    ASSERT_TRUE(child_) << "vorn-portal did not start again";
    ASSERT_NE(port(), before);
    PortalHosts::setAllBaseUrls(child_->baseUrl());
    Vorn5APIClient::resetSharedClient();
  }

  // A photo of the library: its address.
  std::string libraryPhoto(const std::string& seed) {
    const std::string file = (homeDir() / (seed + ".jpg")).string();
    EXPECT_TRUE(platform::writeFileAtomically(file, portal::PictureGenerator::jpeg(40, 30, seed)));
    return platform::services::PhotoLibrary::shared().addFile(file).value_or("");
  }
  static platform::Value threadWithPhoto(const std::string& title, const std::string& photo) {
    return platform::Value{{kDraftTypeKey, kDraftTypeNewThread}, {kDraftTitleKey, title}, {kDraftContentKey, "看图"},
                           {kDraftForumIdKey, "12"},
                           {kDraftPicDataKey, platform::Value::array({platform::Value{{kDraftPicKey, photo}}})}};
  }
  // Sends `record` from the queue and stops the portal as its last photo is
  // up, so that the thread reaches a portal that answers nothing; the client
  // gives up on it and keeps it in the draft box. The portal stays paused.
  void sendAsThePortalPauses(const platform::Value& record) {
    auto& queue = SendPostQueue::shareQueue();
    platform::NotificationCenter::defaultCenter().addObserver(
        &box_, kSendPostImageSuccessNotification, [this](const platform::Notification& n) {
          const auto* progress = std::any_cast<platform::Value>(&n.object);
          if (progress && platform::textOf(*progress, kSendTotalCountKey) ==
                              platform::textOf(*progress, kSendCurrentIndexKey))
            pause();
        });
    queue.sendPost(record);
    ASSERT_TRUE(runUntil([&] { return paused_ && !queue.isBusy(); }, 60));
    platform::NotificationCenter::defaultCenter().removeObserver(&box_);
    ASSERT_FALSE(queue.loadDraft().empty()) << "the thread given up on is kept in the draft box";
    runFor(4);  // the notices of the failure go
  }
  // How many requests to `path` the portal has kept.
  std::size_t keptTo(const char* path) {
    std::size_t count = 0;
    for (const auto& request : keptRequests()) count += request.path == path;
    return count;
  }
  // The draft box over the opener (pushed once), the tool row of its newest draft open.
  std::shared_ptr<DraftBoxToolCell> newestDraftsTools() {
    if (!box_) {
      box_ = std::make_shared<DraftBoxController>();
      container->pushChildViewController(box_);
      runFor(0.6);
    }
    return newestDraftsToolsIn(*box_);
  }
  // Until the send queue is done with what it was given, and the draft box empty.
  bool sentFromTheBox() {
    auto& queue = SendPostQueue::shareQueue();
    return runUntil([&] { return !queue.isBusy() && queue.loadDraft().empty(); }, 60);
  }

  // Every request the portal has kept, oldest first, read from the world's file.
  std::vector<portal::KeptRequest> keptRequests() {
    auto opened = portal::SqliteMembersStore::open(world_);
    if (!opened.store) return {};
    return opened.store->kept().value_or(std::vector<portal::KeptRequest>{});
  }
  // The keys of the refusals the portal keeps as their writes' answers.
  std::vector<std::string> refusalKeys() {
    auto opened = portal::SqliteMembersStore::open(world_);
    std::vector<std::string> keys;
    if (!opened.store) return keys;
    for (const auto& refusal : opened.store->refusals().value_or(std::vector<portal::KeptRefusal>{}))
      keys.push_back(refusal.key);
    return keys;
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
  static bool footFailed(const MessageContentController2& page) {
    return !page.datasource().empty() && platform::boolValueOf(page.datasource().back(), kMessageSendFaildKey) &&
           !platform::boolValueOf(page.datasource().back(), kMessageSendingKey);
  }
  static bool footDelivered(const MessageContentController2& page) {
    return !page.datasource().empty() && !platform::boolValueOf(page.datasource().back(), kMessageSendFaildKey) &&
           !platform::boolValueOf(page.datasource().back(), kMessageSendingKey);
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
  std::shared_ptr<DraftBoxController> box_;
  int heldPort_ = -1;
};

TEST_F(ResendAfterPausedPortalTest, WritesResentAfterTheClientGaveUpAreKeptOnceAndNewActsAgain) {
  // The comment page under the conversation: the conversation takes the
  // taps, the page sends what its bar holds.
  openComments();
  auto conversation = openConversation(kPausedConversation);
  auto& queue = SendPostQueue::shareQueue();

  // The portal stops answering; the three writes reach it and wait there.
  pause();
  typeAndSend(*conversation, kPausedMessage);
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
  confirmResendAtFoot(*conversation);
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
  typeAndSend(*conversation, kPausedMessage);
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
  typeAndSend(*conversation, kPausedMessage);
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

// A thread with a photo that the portal kept while the client gave up on it,
// sent again from its composer (编辑 in the draft box, then 发送): unchanged,
// it is that write, and the portal holds one thread and one photo; with words
// the member added it is a new thread, its photo still the one upload.
TEST_F(ResendAfterPausedPortalTest, ADraftSentAgainFromItsComposerIsTheWriteItWasUntilItsMemberChangesIt) {
  struct Case {
    const char* title;
    const char* added;    // what the member types into the body ("" nothing)
    std::size_t threads;  // the threads of that title the portal holds after
  } cases[] = {{"编辑后原样发出", "", 1}, {"编辑后改了再发", "，再补一句", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const KeptWrite thread{kPausedPostPath, "subject", c.title};
    const std::size_t uploads = keptTo(kPausedUploadPath);
    runFor(kSendPostSpacingSeconds + 1);
    sendAsThePortalPauses(threadWithPhoto(c.title, libraryPhoto(c.title)));
    resume();
    ASSERT_TRUE(awaitWithoutTime([&] { return keysKept(thread).size() == 1; }, 60));
    ASSERT_EQ(keptTo(kPausedUploadPath), uploads + 1);

    auto tools = newestDraftsTools();
    ASSERT_TRUE(tools);
    auto composer = composerEditing(*tools);
    ASSERT_TRUE(composer);
    if (*c.added) {
      ASSERT_TRUE(TestDriver::typeText(composer->contentView(), c.added));
    }
    TestDriver::tap(composer->sendButton());
    composer.reset();
    ASSERT_TRUE(sentFromTheBox());
    const auto keys = keysKept(thread);
    EXPECT_EQ(keys.size(), c.threads);
    if (keys.size() == 2) {
      EXPECT_NE(keys[0], keys[1]);
    }
    EXPECT_EQ(keptTo(kPausedUploadPath), uploads + 1) << "the photo is the one upload";
  }
}

// A thread with a photo and a floor reply, each kept by the portal while the
// client gave up on it, sent again from the draft box once the portal runs
// again on another port: the upload's first answer names the photo where the
// portal is now, and the thread naming it there is the write the portal kept;
// the floor reply, whose floor its page named at the old address, reaches the
// portal where it is. Each is kept once, and neither comes back as failed.
TEST_F(ResendAfterPausedPortalTest, DraftsSentAgainAfterThePortalMovedReachItAndAreKeptOnce) {
  constexpr char kMovedTitle[] = "换了端口之后";
  constexpr char kFloorWords[] = "楼上说得对";
  const KeptWrite thread{kPausedPostPath, "subject", kMovedTitle};
  const KeptWrite floor{kPausedReplyPath, "postmessage", kFloorWords};
  auto& queue = SendPostQueue::shareQueue();
  sendAsThePortalPauses(threadWithPhoto(kMovedTitle, libraryPhoto("moved")));

  // The floor reply, written in the composer the thread page opens for floor
  // 501, sent to the paused portal.
  auto reply = std::make_shared<ReplyPostViewController2>();
  reply->setForumId("12");
  reply->setPost_Id(kPausedThread);
  reply->setPost_titleStr("主题");
  reply->setPost_link(child_->baseUrl() + kPausedFloorLink);
  reply->setAuthor("张");
  reply->setReplyType(2);
  presentModalFlow(*opener, reply, &ModalContainers::setReplyPostNavController);
  runFor(0.6);
  ASSERT_TRUE(TestDriver::typeText(reply->contentView(), kFloorWords));
  TestDriver::tap(reply->sendButton());
  reply.reset();
  ASSERT_TRUE(runUntil([&] { return !queue.isBusy() && queue.loadDraft().size() == 2; }, 60));
  runFor(4);
  resume();
  ASSERT_TRUE(awaitWithoutTime([&] { return keysKept(thread).size() == 1 && keysKept(floor).size() == 1; }, 60));

  moveThePortal();
  int failures = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &box_, kSendPostFaildNotification, [&failures](const platform::Notification&) { ++failures; });
  for (int sent = 0; sent < 2; ++sent) {
    runFor(kSendPostSpacingSeconds + 1);
    auto tools = newestDraftsTools();
    ASSERT_TRUE(tools);
    TestDriver::tap(tools->sendButton());
    ASSERT_TRUE(runUntil([&] { return !queue.isBusy(); }, 60));
  }
  EXPECT_EQ(failures, 0) << "no 帖子发布失败 for a write the portal holds";
  EXPECT_TRUE(queue.loadDraft().empty());
  EXPECT_EQ(keysKept(thread).size(), 1u);
  EXPECT_EQ(keysKept(floor).size(), 1u);
}

// A form whose write reached the paused portal, given up on by the client
// (its 15 seconds ran out) and kept by the portal once it went on, is pressed
// again. Unchanged, the press is that write: the world holds it once and the
// screen does what its first answer says, as after any success. Changed
// before the press, it is a new act under a new key, which the world refuses
// (a second sign-up, deleting a deleted thread).
TEST_F(ResendAfterPausedPortalTest, AFormPressedAgainAfterNoAnswerIsItsWriteUntilItsContentChanges) {
  // What each screen was left at by the member's first press.
  struct Screens {
    std::shared_ptr<ActivityToSignUpViewController> signUp;
    std::shared_ptr<PostContentViewController> thread;
  } left;
  const auto top = [&] { return container->childViewControllers().back(); };
  const auto noticed = [&](const std::string& text) {
    return static_cast<std::size_t>(std::count(notices_.begin(), notices_.end(), text));
  };
  const auto openThread = [&](const std::string& tid) {
    return openThreadPage(*container, tid, [this](const std::function<bool()>& done) { return runUntil(done); });
  };
  // 删除帖子 on the page, then a reason.
  const auto deleteFor = [&](const char* reason) {
    ASSERT_FALSE(left.thread->shouldStartLoadWithRequest(
        *left.thread->webView(),
        platform::UrlRequest::requestWithURL(child_->baseUrl() + "/bbs/iphone5/thread.php?del_thread=1&tid=2001"),
        platform::WebViewNavigationType::LinkClicked));
    runFor(0.5);
    TestDriver::tap(TestDriver::find(std::string("\"") + reason + "\""));
  };

  struct Route {
    const char* name;
    KeptWrite write;
    // Opens the screen and fills it; presses; changes what it sends and presses.
    std::function<void()> open, press, pressChanged;
    // Until the client is done with a press: its answer, or it gave up.
    std::function<bool()> pressDone;
    // The screen did what a success does, once.
    std::function<void()> expectSuccess;
  };
  const std::vector<Route> routes = {
      {"提交 on the activity sign-up form", {kSignUpPath, "tid", "2002"},
       [&] {
         left.thread = openThread("2002");
         ASSERT_TRUE(left.thread->webView()->followLink("我要报名"));
         runFor(0.6);
         left.signUp = std::dynamic_pointer_cast<ActivityToSignUpViewController>(top());
         ASSERT_TRUE(left.signUp);
         if (left.signUp->phoneNumberTextFild()) left.signUp->phoneNumberTextFild()->setText("13912345678");
       },
       [&] { TestDriver::tap(left.signUp->submitButton()); },
       [&] {
         left.signUp->messageTextView()->setText("带两个孩子");
         TestDriver::tap(left.signUp->submitButton());
       },
       [&] { return !left.signUp->isSending(); },
       [&] {
         EXPECT_EQ(noticed(portal::kSignUpAcceptedText), 1u);
         ASSERT_TRUE(runUntil([&] { return top() == left.thread; }));
         // The thread page reloads and counts the member among those signed up.
         ASSERT_TRUE(runUntil([&] {
           return left.thread->webView()->loadedHTML().find("已报名 1 位车友") != std::string::npos &&
                  !left.thread->webView()->isLoading();
         }));
       }},
      {"删除帖子 on the thread page", {portal::kDeleteThreadPath, "tid", kPausedThread},
       [&] { left.thread = openThread(kPausedThread); },
       [&] { deleteFor("恶意灌水"); },
       [&] { deleteFor("违规内容"); },
       [&] { return !notices_.empty(); },
       [&] {
         EXPECT_EQ(noticed("删除成功"), 1u);
         EXPECT_TRUE(delegate().forumFlow().shouRefreshPostList());
         ASSERT_TRUE(runUntil([&] { return top() == opener; }));
       }},
  };

  for (const auto& route : routes) {
    for (const bool changed : {false, true}) {
      SCOPED_TRACE(std::string(route.name) + (changed ? ", changed" : ", unchanged"));
      // Sign-up and deletion speak for the member by the cookie a sign-in hands out.
      storeSignedInMember(kPausedMember, "沃恩车友", "c0ffee" + std::string(kPausedMember),
                          "auth-" + std::string(kPausedMember));
      route.open();
      ASSERT_FALSE(HasFatalFailure());

      // The portal stands still; the press reaches it and the client gives up.
      notices_.clear();
      pause();
      route.press();
      ASSERT_TRUE(awaitWithoutTime([&] { return unreadConnectionsTo(port()) >= 1; }));
      ASSERT_TRUE(runUntil(route.pressDone, 60));
      runFor(4);  // the notices of the failure go
      resume();
      ASSERT_TRUE(awaitWithoutTime([&] { return keysKept(route.write).size() == 1; }, 60));
      const std::string first = keysKept(route.write)[0];

      notices_.clear();
      changed ? route.pressChanged() : route.press();
      ASSERT_TRUE(runUntil([&] { return !notices_.empty() && route.pressDone(); }, 30));
      const auto kept = keysKept(route.write);
      const auto refused = refusalKeys();
      if (!changed) {
        EXPECT_EQ(kept, std::vector<std::string>{first}) << "the press again is the write kept";
        EXPECT_TRUE(refused.empty());
        route.expectSuccess();
      } else {
        std::set<std::string> keys(kept.begin(), kept.end());
        keys.insert(refused.begin(), refused.end());
        EXPECT_EQ(keys.size(), 2u) << "the changed press is a new act under a new key";
        EXPECT_EQ(kept.size(), 1u);
      }
      left = {};
      TearDown();
      SetUp();
    }
  }
}

}  // namespace
}  // namespace vorn::test
