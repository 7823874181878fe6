// Every way the client sends a write again carries the key of that write's
// first try, so that a portal that kept the first try while the client gave
// up on it answers the resend as that write. The routes are found where they
// live: a route keeps its write's key past the first try in the client's
// sources, by the key kit (a ResendableWrite a screen holds, a key kept with
// a record, a key carried to a later send), so every source of the client
// that names that kit for more than a fresh key must be driven here by a
// route, and every source a route claims must keep a key. Each route's write
// then fails on its first try and is sent again the way its member does it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "account/RegisteredUsersViewController.h"
#include "application/VornAppDelegate.h"
#include "core/ModalContainers.h"
#include "core/ModalFlow.h"
#include "forum/compose/DraftBoxCellButton.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/DraftBoxToolCell.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "messages/MessageContentCell.h"
#include "messages/MessageContentController2.h"
#include "messages/MessageContentToolBar.h"
#include "messages/MessageContentViewController.h"
#include "messages/MessageScreenFixture.h"
#include "messages/PostNewMsgViewController.h"
#include "net/WriteKey.h"
#include "news/NewsBottomBarView.h"
#include "news/NewsCommentListViewController.h"
#include "news/NewsCommentSender.h"
#include "news/NewsContentViewController.h"
#include "news/ReplyNewsController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"
#include "portal/pictures/PictureGenerator.h"
#include "support/DraftBoxTools.h"
#include "support/SignedInMember.h"
#include "ui/NewsCommentBottomBarView.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoPhotoBrowser.h"

namespace vorn::test {
namespace {

using platform::TestDriver;
using platform::Value;

constexpr char kRoutesMember[] = "10002";
constexpr char kRoutesUploadPath[] = "/bbs/iphone5/uploadify_api.php";
constexpr char kRoutesPostPath[] = "/bbs/iphone5/post_api.php";
constexpr char kRoutesCommentListPath[] = "/cms/interface/5.0/show_comment_reply.php";

// The key kit and the transport every key goes out by: what each route
// hands its key to, not a route.
const std::set<std::string> kKeyKit = {"net/WriteKey.h",        "net/WriteKey.cpp",        "net/ResendableWrite.h",
                                       "net/Vorn5APIClient.h",  "net/Vorn5APIClient.cpp",  "net/ZorbHTTPClient.h",
                                       "net/ZorbHTTPClient.cpp", "net/ImageUploadBody.h", "net/ImageUploadBody.cpp"};
// The folders beside the client's: the platform it stands on (which knows
// no write), the portal, and what builds and checks it.
const std::set<std::string> kNotTheClient = {"platform", "portal", "tests", "bench",
                                             "fuzz",     "resources", "scripts", "cmake"};

// The client's sources that keep a write's key for a later send: each that
// names the key kit for more than a fresh key for a write that goes once.
std::set<std::string> sourcesKeepingWriteKeys() {
  namespace fs = std::filesystem;
  const fs::path root = platform::sourceDirectory();
  std::set<std::string> found;
  for (const auto& folder : fs::directory_iterator(root)) {
    const std::string name = folder.path().filename().string();
    if (!folder.is_directory() || name.front() == '.' || name.rfind("build", 0) == 0 || kNotTheClient.count(name))
      continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      std::string text = platform::readFileText(entry.path().string()).value_or("");
      for (const char* once : {"WriteKey::fresh()", "\"net/WriteKey.h\"", "\"net/ResendableWrite.h\""})
        text = platform::replaceAll(text, once, "");
      if (platform::contains(text, "WriteKey") || platform::contains(text, "ResendableWrite"))
        found.insert(fs::relative(entry.path(), root).generic_string());
    }
  }
  return found;
}

// The keys requests to `paths` went under, in order, a request the transfer
// tried twice on a connection the portal dropped counted once.
std::vector<std::string> keysTo(const portal::DemoPortal& portal, const std::vector<const char*>& paths) {
  std::vector<std::string> keys;
  for (const auto& request : portal.requests()) {
    bool ours = false;
    for (const char* path : paths) ours = ours || request.path == path;
    if (!ours) continue;
    std::string key = request.header(kHeaderIdempotencyKey);
    if (keys.empty() || keys.back() != key) keys.push_back(std::move(key));
  }
  return keys;
}

portal::RouteOverride answerLost() {
  portal::RouteOverride lost;
  lost.closeConnection = true;
  return lost;
}

// The photo browser's pictures: one of article 1002's set.
class RoutesPhotoSource : public PyxoPhotoBrowserDelegate {
 public:
  std::vector<std::shared_ptr<PyxoPhoto>> photos;
  unsigned numberOfPhotosInPhotoBrowser(PyxoPhotoBrowser&) override { return static_cast<unsigned>(photos.size()); }
  std::shared_ptr<PyxoPhotoProtocol> photoAtIndex(PyxoPhotoBrowser&, unsigned index) override {
    return index < photos.size() ? photos[index] : nullptr;
  }
};

class ResendRoutesTest : public MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    storeSignedInMember(kRoutesMember, "沃恩车友", "abc", "auth-10002");
    open();
  }
  void TearDown() override {
    browser_.reset();
    MessageScreenTest::TearDown();
  }

  // Another run of the client on the same home: the defaults read again
  // from their file, a new application delegate, API client and send queue.
  void restart() {
    platform::UserDefaults::standardUserDefaults().synchronize();
    SendPostQueue::resetShareQueue();
    startClientAgain();
  }

  // ---- Messages ----
  std::shared_ptr<MessageContentViewController> openOlderConversation() {
    auto screen = MessageContentViewController::initWithUname("江南小周", std::string("5001"), "60001");
    container->pushChildViewController(screen);
    settle();
    runFor(ParentViewController::kPushDuration + 0.01);
    EXPECT_TRUE(runUntil([&] { return !screen->isLoading(); }));
    return screen;
  }
  void sendInOlderConversation(const std::shared_ptr<MessageContentViewController>& screen, const std::string& words) {
    screen->inputtextView()->setHidden(false);
    screen->inputtextView()->becomeFirstResponder();
    screen->inputtextView()->replaceRange(platform::TextRange{0, platform::utf16Length(screen->inputtextView()->text())},
                                          words);
    screen->doSend();
    ASSERT_TRUE(runUntil([&] { return !screen->sendingIndiView()->isAnimating(); }));
    runFor(0.5);
  }
  void resendInOlderConversation(const std::shared_ptr<MessageContentViewController>& screen) {
    ASSERT_EQ(screen->currentSendFailBtnArr().size(), 1u);
    TestDriver::tap(screen->currentSendFailBtnArr().front());
    ASSERT_TRUE(dialog());
    dialog()->tapButtonAtIndex(1);
    runFor(0.5);
    ASSERT_TRUE(runUntil([&] { return !screen->sendingIndiView()->isAnimating(); }));
  }
  void sendFromMessageComposer(const std::shared_ptr<PostNewMsgViewController>& composer) {
    TestDriver::press(composer->sendButton());
    runFor(kPostNewMsgStripSeconds + 0.01);
    ASSERT_TRUE(runUntil([&] { return composer->titleLabel()->text() == kPostNewMsgTitle; }));
  }

  // ---- Comments ----
  std::shared_ptr<NewsCommentListViewController> openCommentPage() {
    auto page = std::make_shared<NewsCommentListViewController>();
    page->setWebLink(portal().baseUrl() + "/news/1001.html");
    page->setNewsUrl(portal().baseUrl() + kRoutesCommentListPath + "?newsid=1001");
    page->setNewsId("1001");
    container->pushChildViewController(page);
    runFor(0.6);
    EXPECT_TRUE(runUntil([&] { return !page->webView()->isLoading(); }));
    runFor(0.1);
    return page;
  }
  std::shared_ptr<NewsContentViewController> openArticle() {
    auto page = std::make_shared<NewsContentViewController>();
    page->setNewsId("1001");
    page->setNewsType("0");
    container->pushChildViewController(page);
    runFor(0.6);
    EXPECT_TRUE(runUntil([&] { return !page->webView()->isLoading(); }));
    runFor(0.3);
    return page;
  }
  // The words put in a page's comment bar and sent, the write given up on,
  // and its notices gone.
  template <class Page>
  void commentFromBar(Page& page, const std::string& words) {
    page.bottomView()->setCommentStr(words);
    sendCommentAgain(page);
    if (HasFatalFailure()) return;
    runFor(4);
  }
  template <class Page>
  void sendCommentAgain(Page& page) {
    page.sendComment();
    ASSERT_TRUE(runUntil([&] { return !page.isSending(); }));
  }
  std::shared_ptr<ReplyNewsController> openCommentReply() {
    auto screen = std::make_shared<ReplyNewsController>();
    screen->set_id("1001");
    screen->setUName("Li");
    screen->setUId("3");
    screen->setReplyContent("ok");
    screen->setPublishContent("我的评论");
    screen->setCmid("7");
    screen->setQuote_id("9");
    screen->setWebLink(portal().baseUrl() + "/news/1001.html");
    EXPECT_TRUE(presentModalFlow(*opener, screen, &ModalContainers::setPostNewPostNavController));
    runFor(0.6);
    return screen;
  }
  std::shared_ptr<PyxoPhotoBrowser> openPictureSet() {
    photos_ = std::make_shared<RoutesPhotoSource>();
    const std::string picture = portal().baseUrl() + "/pic/320x240/routes.jpg";
    photos_->photos.push_back(PyxoPhoto::photoWithURL(picture));
    browser_ = PyxoPhotoBrowser::initWithDelegate(photos_);
    browser_->setEntryPhoneBrowserType(kNewsPictureSet);
    browser_->setNewsPicArray(
        Value::array({Value{{kPicsPicURL, picture},
                            {kPicsPicId, 5101},
                            {kPicsPicCommentLink, portal().baseUrl() + "/cms/interface/5.0/show_pic_comment.php?picid=5101"}}}));
    browser_->setNewsID("1002");
    browser_->setWebLink(portal().baseUrl() + "/news/1002.html");
    browser_->setCurrentPhotoIndex(0);
    container->pushChildViewController(browser_);
    runFor(0.6);
    return browser_;
  }
  void commentOnPicture(const std::shared_ptr<PyxoPhotoBrowser>& browser) {
    TestDriver::tap(browser->commentBar()->editButton());
    runFor(0.5);
    TestDriver::tap(browser->commentBar()->sendButton());
    ASSERT_TRUE(runUntil([&] { return !browser->isSending(); }));
    runFor(4);
  }

  // ---- The send queue ----
  Value threadWithPhoto() {
    const std::string file = (homeDir() / "routes.jpg").string();
    EXPECT_TRUE(platform::writeFileAtomically(file, portal::PictureGenerator::jpeg(40, 30, "routes")));
    const std::string photo = platform::services::PhotoLibrary::shared().addFile(file).value_or("");
    return Value{{kDraftTypeKey, kDraftTypeNewThread}, {kDraftTitleKey, "发不出去的帖子"}, {kDraftContentKey, "看图"},
                 {kDraftForumIdKey, "12"}, {kDraftPicDataKey, Value::array({Value{{kDraftPicKey, photo}}})}};
  }
  void sendFromTheQueue(const Value& record) {
    SendPostQueue::shareQueue().sendPost(record);
    ASSERT_TRUE(runUntil([] { return !SendPostQueue::shareQueue().isBusy(); }, 30));
    runFor(kSendPostSpacingSeconds + 1);
  }
  // The draft box pushed over the opener, the tool row of its newest draft open.
  std::shared_ptr<DraftBoxToolCell> newestDraftsTools() {
    auto box = std::make_shared<DraftBoxController>();
    container->pushChildViewController(box);
    runFor(0.6);
    return newestDraftsToolsIn(*box);
  }
  void untilTheQueueIsDone() {
    ASSERT_TRUE(runUntil([] { return !SendPostQueue::shareQueue().isBusy(); }, 30));
  }

  std::shared_ptr<RoutesPhotoSource> photos_;
  std::shared_ptr<PyxoPhotoBrowser> browser_;
};

// One way the client sends a write again.
struct ResendRoute {
  const char* name;
  // The sources that keep its write's key for the resend.
  std::vector<std::string> livesIn;
  // Where its write goes: every request there, each upload of a thread's
  // photos and the thread, goes again under the key of its first try.
  std::vector<const char*> paths;
  // The member's act, whose write gets no answer; then the resend.
  std::function<void()> act, resend;
};

TEST_F(ResendRoutesTest, EveryRouteThatSendsAWriteAgainCarriesTheKeyOfItsFirstTry) {
  // The screens a route's act leaves for its resend.
  struct Screens {
    std::shared_ptr<MessageContentController2> conversation;
    std::shared_ptr<MessageContentViewController> olderConversation;
    std::shared_ptr<PostNewMsgViewController> messageComposer;
    std::shared_ptr<NewsCommentListViewController> commentPage;
    std::shared_ptr<NewsContentViewController> article;
    std::shared_ptr<ReplyNewsController> commentReply;
    std::shared_ptr<PyxoPhotoBrowser> pictureSet;
    std::shared_ptr<RegisteredUsersViewController> registration;
  } left;
  auto& conversation = left.conversation;
  auto& olderConversation = left.olderConversation;
  auto& messageComposer = left.messageComposer;
  auto& commentPage = left.commentPage;
  auto& article = left.article;
  auto& commentReply = left.commentReply;
  auto& pictureSet = left.pictureSet;
  auto& registration = left.registration;

  const auto lose = [this](std::initializer_list<const char*> paths) {
    for (const char* path : paths) portal().overrideRoute(path, answerLost());
  };
  const auto sendInConversation = [&] {
    lose({kSendMsgPath});
    conversation = openConversation("5001");
    sendAndAwaitAnswer(*conversation, "路上堵车，晚点到");
  };
  const auto threadInTheDraftBox = [&] {
    lose({kRoutesPostPath});
    sendFromTheQueue(threadWithPhoto());
  };
  const std::vector<std::string> queueSources = {"forum/compose/SendPostQueue.h",
                                                 "forum/compose/SendPostQueueSending.cpp"};
  const std::vector<std::string> conversationSources = {
      "messages/MessageContentController2.h", "messages/MessageContentController2.cpp",
      "messages/UnsentMessageStore.h", "messages/UnsentMessageStore.cpp"};
  const std::vector<ResendRoute> routes = {
      {"a conversation's failed bubble, 确定 to 是否重发？", conversationSources, {kSendMsgPath}, sendInConversation,
       [&] { resendFootAndAwaitAnswer(*conversation); }},
      {"a conversation's failed bubble after the client started again", conversationSources, {kSendMsgPath},
       sendInConversation,
       [&] {
         container->popChildViewController();
         runFor(0.5);
         restart();
         conversation = openConversation("5001");
         resendFootAndAwaitAnswer(*conversation);
       }},
      {"an older conversation's failed bubble", {"messages/MessageContentViewController.cpp", "messages/MessageView.h"},
       {kSendMsgPath},
       [&] {
         lose({kSendMsgPath});
         olderConversation = openOlderConversation();
         sendInOlderConversation(olderConversation, "明天见");
       },
       [&] { resendInOlderConversation(olderConversation); }},
      {"a new message sent again from its composer", {"messages/PostNewMsgViewController.h"}, {kSendMsgPath},
       [&] {
         lose({kSendMsgPath});
         messageComposer = openComposer("江南小周");
         ASSERT_TRUE(TestDriver::typeText(messageComposer->m_textView(), "你好"));
         sendFromMessageComposer(messageComposer);
       },
       [&] { sendFromMessageComposer(messageComposer); }},
      {"the comment page's bar",
       {"news/NewsCommentListViewController.h", "news/NewsCommentSender.h", "news/NewsCommentSender.cpp"},
       {kAddCommentNewPath},
       [&] {
         lose({kAddCommentNewPath});
         commentPage = openCommentPage();
         commentFromBar(*commentPage, "这车外观很耐看");
       },
       [&] { sendCommentAgain(*commentPage); }},
      {"the article page's bar", {"news/NewsContentViewController.h"}, {kAddCommentNewPath},
       [&] {
         lose({kAddCommentNewPath});
         article = openArticle();
         commentFromBar(*article, "文章写得好");
       },
       [&] { sendCommentAgain(*article); }},
      {"a reply to a comment", {"news/ReplyNewsController.h"}, {kAddCommentNewPath},
       [&] {
         lose({kAddCommentNewPath});
         commentReply = openCommentReply();
         commentReply->contentTextView()->setText("同意楼上");
         commentReply->sendButtonClicked();
         ASSERT_TRUE(runUntil([&] { return !commentReply->isSending(); }));
       },
       [&] {
         commentReply->sendButtonClicked();
         ASSERT_TRUE(runUntil([&] { return !commentReply->isSending(); }));
       }},
      {"the photo browser's comment bar", {"ui/PyxoPhotoBrowser.h"}, {kAddCommentPath},
       [&] {
         lose({kAddCommentPath});
         pictureSet = openPictureSet();
         pictureSet->commentBar()->setCommentStr("这张拍得好");
         commentOnPicture(pictureSet);
       },
       [&] { commentOnPicture(pictureSet); }},
      {"注册 pressed again on the unchanged form", {"account/RegisteredUsersViewController.h"}, {kRegisterPath},
       [&] {
         lose({kRegisterPath});
         registration = std::make_shared<RegisteredUsersViewController>();
         container->pushChildViewController(registration);
         runFor(0.6);
         registration->userName_textField()->setText("重按注册");
         registration->password_textField()->setText("secret12");
         registration->phone_textField()->setText("13912345678");
         registration->VerificationCode_textField()->setText("246810");
         TestDriver::tap(registration->btn_submit());
         ASSERT_TRUE(runUntil([&] { return !registration->isRegistering(); }));
       },
       [&] {
         TestDriver::tap(registration->btn_submit());
         ASSERT_TRUE(runUntil([&] { return !registration->isRegistering(); }));
       }},
      {"the draft box's 发布", queueSources, {kRoutesUploadPath, kRoutesPostPath},
       threadInTheDraftBox,
       [&] {
         auto tools = newestDraftsTools();
         ASSERT_TRUE(tools);
         TestDriver::tap(tools->sendButton());
         untilTheQueueIsDone();
       }},
      {"编辑 in the draft box, then 发送", {}, {kRoutesUploadPath, kRoutesPostPath},
       threadInTheDraftBox,
       [&] {
         auto tools = newestDraftsTools();
         ASSERT_TRUE(tools);
         auto composer = composerEditing(*tools);
         ASSERT_TRUE(composer);
         TestDriver::tap(composer->sendButton());
         untilTheQueueIsDone();
       }},
      {"the send queue's thread in flight when the client ended, 发布 after it started again", {},
       {kRoutesUploadPath, kRoutesPostPath},
       [&] {
         portal::RouteOverride held;
         held.body = R"({"status":1,"msg":"发帖成功","postid":"9"})";
         held.holdAfterBytes = 1;
         portal().overrideRoute(kRoutesPostPath, held);
         SendPostQueue::shareQueue().sendPost(threadWithPhoto());
         ASSERT_TRUE(awaitWithoutTime([&] { return !portal().requestsTo(kRoutesPostPath).empty(); }));
         restart();
         releaseHeldAnswers();
         settle();
       },
       [&] {
         // The launch's prompt puts the thread in flight into the draft box.
         delegate().showStartupPrompt();
         ASSERT_TRUE(dialog());
         dialog()->tapButtonAtIndex(0);
         runFor(0.5);
         auto tools = newestDraftsTools();
         ASSERT_TRUE(tools);
         TestDriver::tap(tools->sendButton());
         untilTheQueueIsDone();
       }},
  };

  // Every source that keeps a write's key is where a route here lives, and
  // every route lives where keys are kept.
  const std::set<std::string> keeping = sourcesKeepingWriteKeys();
  std::set<std::string> claimed(kKeyKit.begin(), kKeyKit.end());
  for (const auto& route : routes) claimed.insert(route.livesIn.begin(), route.livesIn.end());
  for (const auto& source : keeping)
    EXPECT_TRUE(claimed.count(source)) << source << " keeps a write's key for a later send, and no route here sends "
                                       << "that write again: drive it as a route of this test";
  for (const auto& source : claimed)
    EXPECT_TRUE(keeping.count(source)) << source << " is claimed by a route but keeps no write's key";

  for (const auto& route : routes) {
    SCOPED_TRACE(route.name);
    portal().clearLog();
    route.act();
    runFor(4);  // the notices of the failure go
    const auto first = keysTo(portal(), route.paths);
    portal().clearOverrides();
    portal().clearLog();
    route.resend();
    const auto again = keysTo(portal(), route.paths);
    ASSERT_FALSE(first.empty()) << "the first try went out";
    for (const auto& key : first) EXPECT_TRUE(WriteKey::readsAsKey(key)) << key;
    EXPECT_EQ(again, first);
    left = {};
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace vorn::test
