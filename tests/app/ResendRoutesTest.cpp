// Every way the client sends a write again carries the key of that write's
// first try, so that a portal that kept the first try while the client gave
// up on it answers the resend as that write. The routes are found where they
// live: a route keeps its write's key past the first try in the client's
// sources, by the key kit (the pending writes every write asks, a key kept
// with a record, a key carried to a later send), so every source of the client
// that names that kit for more than a fresh key must be driven here by a
// route, and every source a route claims must keep a key. Each route's write
// then fails on its first try and is sent again the way its member does it.
// A write the portal kept while the client gave up on it is also sent again
// from its screen opened anew, and after the client started again: the act
// keeps its key, not the screen, and the world keeps the write once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>

#include <filesystem>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "account/EventViewController.h"
#include "account/HeadImageHelper.h"
#include "account/ICInfoView.h"
#include "account/ModifyUserNameController.h"
#include "account/RegisteredUsersViewController.h"
#include "account/SelfInfoCellModel.h"
#include "account/SelfInfoController.h"
#include "account/SettingsViewController.h"
#include "core/FavoriteServices.h"
#include "core/SysMsgNumHelper.h"
#include "application/VornAppDelegate.h"
#include "core/UserData.h"
#include "core/ModalContainers.h"
#include "core/ModalFlow.h"
#include "core/ParentViewController.h"
#include "core/PushSettingUpload.h"
#include "core/StartupKeys.h"
#include "dealers/CityChangViewController.h"
#include "dealers/MoreCompetingGoodsBrand.h"
#include "dealers/SmsInquiry.h"
#include "dealers/SmsPriceViewController.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/PostListViewController.h"
#include "forum/compose/DraftBoxCellButton.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/DraftBoxToolCell.h"
#include "forum/compose/PhotoHandleViewController.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/ActivityToSignUpViewController.h"
#include "forum/thread/ForumMarrowViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "forum/thread/PostScoreView.h"
#include "messages/AttentionListViewCell.h"
#include "messages/AttentionListViewController.h"
#include "messages/FollowService.h"
#include "messages/MessageContentCell.h"
#include "messages/MessageContentController2.h"
#include "messages/MessageContentToolBar.h"
#include "messages/MessageContentViewController.h"
#include "messages/MessageScreenFixture.h"
#include "messages/PostNewMsgViewController.h"
#include "messages/ReplyMeController.h"
#include "messages/SystemNotificationController.h"
#include "net/PendingWrites.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/WriteKey.h"
#include "net/WriteRoutes.h"
#include "news/NewsBottomBarView.h"
#include "news/NewsCommentListViewController.h"
#include "news/NewsCommentSender.h"
#include "news/NewsContentViewController.h"
#include "news/ReplyNewsController.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/SqliteDatabase.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/PushService.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/UrlRequest.h"
#include "platform/ui/WebView.h"
#include "portal/ActivitySignUps.h"
#include "portal/DailySignIn.h"
#include "portal/PortalMember.h"
#include "portal/SqliteMembersStore.h"
#include "portal/WorldFileFixture.h"
#include "portal/pictures/PictureGenerator.h"
#include "support/DraftBoxTools.h"
#include "support/HeadPictureTools.h"
#include "support/SignedInMember.h"
#include "support/ThreadPageTools.h"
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
constexpr char kRoutesReplyPath[] = "/bbs/iphone5/reply_api.php";
constexpr char kRoutesCommentListPath[] = "/cms/interface/5.0/show_comment_reply.php";
constexpr char kRoutesDeletePath[] = "/bbs/iphone5/del_thread_api.php";
constexpr char kRoutesPhone[] = "13912345678";

// The key kit and the transport every key goes out by: what each route
// hands its key to, not a route.
const std::set<std::string> kKeyKit = {"net/WriteKey.h",         "net/WriteKey.cpp",        "net/PendingWrites.h",
                                       "net/PendingWrites.cpp",  "net/Vorn5APIClient.h",    "net/Vorn5APIClient.cpp",
                                       "net/WriteAct.h",         "net/WriteAct.cpp",
                                       "net/ZorbHTTPClient.h",   "net/ZorbHTTPClient.cpp",  "net/ImageUploadBody.h",
                                       "net/ImageUploadBody.cpp"};
// The folders beside the client's: the platform it stands on (which knows
// no write), the portal, and what builds and checks it.
const std::set<std::string> kNotTheClient = {"platform", "portal", "tests", "bench",
                                             "fuzz",     "resources", "scripts", "cmake"};

// The text of every source of the client, by its path from the source root.
std::map<std::string, std::string> clientSourceTexts() {
  namespace fs = std::filesystem;
  const fs::path root = platform::sourceDirectory();
  std::map<std::string, std::string> texts;
  for (const auto& folder : fs::directory_iterator(root)) {
    const std::string name = folder.path().filename().string();
    if (!folder.is_directory() || name.front() == '.' || name.rfind("build", 0) == 0 || kNotTheClient.count(name))
      continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
      const std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      texts[fs::relative(entry.path(), root).generic_string()] =
          platform::readFileText(entry.path().string()).value_or("");
    }
  }
  return texts;
}

// The client's sources that keep a write's key for a later send: each that
// names the key kit for more than a fresh key for a write that goes once.
std::set<std::string> sourcesKeepingWriteKeys() {
  std::set<std::string> found;
  for (auto [path, text] : clientSourceTexts()) {
    for (const char* once : {"WriteKey::fresh()", "\"net/WriteKey.h\""}) text = platform::replaceAll(text, once, "");
    if (platform::contains(text, "WriteKey")) found.insert(path);
  }
  return found;
}

// The client's sources whose text holds `words`, the table of write routes
// aside (it names every route and sends none).
std::set<std::string> routeSourcesHolding(const std::string& words) {
  std::set<std::string> found;
  for (const auto& [path, text] : clientSourceTexts())
    if (path != "net/WriteRoutes.cpp" && platform::contains(text, words)) found.insert(path);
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

// Answers the portal made, its world having kept their writes, held on the
// server's thread until let go: the client gives up on them meanwhile (its
// time-out runs on the virtual clock once the loop's grace for I/O is over).
class HeldAnswers {
 public:
  void hold(std::initializer_list<const char*> paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.insert(paths.begin(), paths.end());
  }
  // On the server's thread: waits while answers to `path` are held.
  void pass(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait(lock, [&] { return !paths_.count(path); });
  }
  void letGo() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      paths_.clear();
    }
    released_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::set<std::string> paths_;
};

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
  // For a write its screen keeps while it is open: that screen left, the
  // same write pressed on the screen opened anew with the same entries.
  std::function<void()> reopen = nullptr;
  // What that screen shows once the resend is answered as the write the
  // portal kept (nothing checked when unset).
  std::function<void()> expectShown = nullptr;
};

struct RepeatedWrite;

class ResendRoutesTest : public MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    storeSignedInMember(kRoutesMember, "沃恩车友", "abc", "auth-10002");
    open();
  }
  void TearDown() override {
    held_->letGo();
    browser_.reset();
    MessageScreenTest::TearDown();
  }
  // The world of every route kept in the home, as the portal keeps it.
  void preparePortal(portal::DemoPortal& portal) override { portal.keepWorldIn(worldFile()); }
  std::string worldFile() const { return (homeDir() / "routes-world.sqlite3").string(); }
  // How many writes of the client's (each under a key) to `paths` the world keeps.
  std::size_t keptWritesTo(const std::vector<const char*>& paths) {
    auto opened = portal::SqliteMembersStore::open(worldFile());
    if (!opened.store) return 0;
    std::size_t count = 0;
    for (const auto& request : opened.store->kept().value_or(std::vector<portal::KeptRequest>{})) {
      bool keyed = false;
      for (const auto& [name, value] : request.headers)
        keyed = keyed || (platform::lowercase(name) == platform::lowercase(kHeaderIdempotencyKey) && !value.empty());
      for (const char* path : paths) count += keyed && request.path == path;
    }
    return count;
  }
  // The world as the writes of the routes need it: a member signed in by the
  // cookie a sign-in hands out (the thread's starter, who may delete it), and
  // the registration's number sent its code.
  void prepareTheWorldForTheRoutes() {
    storeSignedInMember("10001", "沃恩车友", "c0ffee10001", "auth-10001");
    auto client = portalClient(portal().baseUrl());
    const auto sent = client.Post(kRegisterPath, httplib::Params{{"type", "verify"}, {"telephone", kRoutesPhone}});
    const auto answer = platform::parseJson(sent ? sent->body : std::string());
    ASSERT_TRUE(answer && platform::intValueOf(*answer, "3") == 1) << (sent ? sent->body : "no answer");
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

  // The answers of `paths` lost on the way back: dropped before the world
  // saw the request, or, while keptThoughLost_, made (the world keeps the
  // write) and held until the client gave up.
  void lose(std::initializer_list<const char*> paths) {
    if (!keptThoughLost_) {
      for (const char* path : paths) portal().overrideRoute(path, answerLost());
      return;
    }
    held_->hold(paths);
    portal().rewriteEveryAnswer([held = held_](const std::string& path, const std::string&, std::string body) {
      held->pass(path);
      return body;
    });
  }
  // The answers held go, and the portal answers as it is again.
  void letHeldAnswersGo() {
    held_->letGo();
    portal().clearOverrides();
  }
  // The screen the member left, by its plain way back.
  void leave(platform::ViewController& screen) {
    leaveScreen(screen);
    runFor(0.6);
  }

  // ---- The price inquiry, the activity sign-up and the thread's deletion ----
  std::shared_ptr<SmsPriceViewController> openInquiryForm() {
    CityChangViewController::setCityId("475", "北京");
    auto form = std::make_shared<SmsPriceViewController>();
    form->setSeriesNam("沃恩轿跑");
    form->setCarName("沃恩轿跑");
    form->setSeriesID("3001");
    form->setCarID("0");
    container->pushChildViewController(form);
    runFor(0.6);
    // A city located earlier is offered in place of the chosen one: kept as chosen.
    if (dialog()) {
      dialog()->tapButtonAtIndex(0);
      runFor(0.5);
    }
    form->nam_text()->setText("王伟");
    form->num_text()->setText("13912345678");
    return form;
  }
  void submitInquiry(SmsPriceViewController& form) {
    const std::size_t before = portal().requestsTo(kSetSmsApiPath).size();
    TestDriver::tap(form.btn_submit());
    ASSERT_TRUE(runUntil([&] {
      return portal().requestsTo(kSetSmsApiPath).size() > before && !form.loadingView()->isAnimating();
    }, 30));
  }
  std::shared_ptr<MoreCompetingGoodsBrand> inquiryCard() {
    CityChangViewController::setCityId("475", "北京");
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(kSmsNameKey, Value("王伟"));
    defaults.setObject(kSmsPhoneDefaultsKey, Value("13912345678"));
    auto card = MoreCompetingGoodsBrand::initWithInfo(
        Value{{"id", "1126"}, {"name", "宝马5系"}, {"imgUrl", ""}, {"price", "32万"}, {"discountPrice", "0"}}, 1);
    card->setUserID(std::stoi(UserData::userDataInit().getUserID()));
    card->setFrame({0, 100, 320, card->NewCarHigh()});
    opener->view()->addSubview(card);
    return card;
  }
  void tapInquiryCard(MoreCompetingGoodsBrand& card) {
    TestDriver::tap(card.submitBtn());
    ASSERT_TRUE(runUntil([&] { return !card.loadview()->isAnimating(); }));
  }
  std::shared_ptr<ActivityToSignUpViewController> openSignUpForm() {
    auto form = std::make_shared<ActivityToSignUpViewController>();
    form->setTid(2002);
    form->setFid(88);
    container->pushChildViewController(form);
    runFor(0.6);
    return form;
  }
  void submitSignUp(ActivityToSignUpViewController& form) {
    TestDriver::tap(form.submitButton());
    ASSERT_TRUE(runUntil([&] { return !form.isSending(); }));
  }
  std::shared_ptr<PostContentViewController> openThread2001() {
    return openThreadPage(*container, "2001", [this](const std::function<bool()>& done) { return runUntil(done); });
  }
  // The page's 删除帖子, then the reason 恶意灌水, and the answer (or none).
  void deleteThread(PostContentViewController& thread) {
    const std::size_t before = portal().requestsTo(kRoutesDeletePath).size();
    EXPECT_FALSE(thread.shouldStartLoadWithRequest(
        *thread.webView(),
        platform::UrlRequest::requestWithURL(portal().baseUrl() + "/bbs/iphone5/thread.php?del_thread=1&tid=2001"),
        platform::WebViewNavigationType::LinkClicked));
    runFor(0.5);
    notices_.clear();
    TestDriver::tap(TestDriver::find("\"恶意灌水\""));
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kRoutesDeletePath).size() > before && !notices_.empty(); }));
  }

  std::shared_ptr<PostNewMsgViewController> messageInComposer() {
    auto composer = openComposer("江南小周");
    EXPECT_TRUE(TestDriver::typeText(composer->m_textView(), "你好"));
    return composer;
  }
  std::shared_ptr<ReplyNewsController> replyInItsScreen() {
    auto screen = openCommentReply();
    screen->contentTextView()->setText("同意楼上");
    return screen;
  }
  void sendReply(ReplyNewsController& screen) {
    screen.sendButtonClicked();
    ASSERT_TRUE(runUntil([&] { return !screen.isSending(); }));
  }
  std::shared_ptr<RegisteredUsersViewController> filledRegistration() {
    auto form = std::make_shared<RegisteredUsersViewController>();
    container->pushChildViewController(form);
    runFor(0.6);
    form->userName_textField()->setText("重按注册");
    form->password_textField()->setText("secret12");
    form->phone_textField()->setText(kRoutesPhone);
    form->VerificationCode_textField()->setText("246810");
    return form;
  }
  void submitRegistration(RegisteredUsersViewController& form) {
    TestDriver::tap(form.btn_submit());
    ASSERT_TRUE(runUntil([&] { return !form.isRegistering(); }));
  }

  // The screens a route's act leaves for its resend.
  struct Screens {
    std::shared_ptr<MessageContentController2> conversation;
    std::shared_ptr<MessageContentViewController> olderConversation;
    std::shared_ptr<PostNewMsgViewController> messageComposer;
    std::shared_ptr<NewsCommentListViewController> commentPage;
    std::shared_ptr<NewsContentViewController> article;
    std::shared_ptr<ReplyNewsController> commentReply;
    std::shared_ptr<PyxoPhotoBrowser> pictureSet;
    std::shared_ptr<SmsPriceViewController> inquiryForm;
    std::shared_ptr<MoreCompetingGoodsBrand> inquiryCard;
    std::shared_ptr<ActivityToSignUpViewController> signUpForm;
    std::shared_ptr<PostContentViewController> thread;
    std::shared_ptr<RegisteredUsersViewController> registration;
  };

  // Every way the client sends a write again, acting on `left`.
  std::vector<ResendRoute> resendRoutes(Screens& left) {
    const auto sendInConversation = [this, &left] {
      lose({kSendMsgPath});
      left.conversation = openConversation("5001");
      sendAndAwaitAnswer(*left.conversation, "路上堵车，晚点到");
    };
    const auto threadInTheDraftBox = [this] {
      lose({kRoutesPostPath});
      sendFromTheQueue(threadWithPhoto());
    };
    const std::vector<std::string> queueSources = {"forum/compose/SendPostQueue.h",
                                                   "forum/compose/SendPostQueueSending.cpp"};
    const std::vector<std::string> conversationSources = {
        "messages/MessageContentController2.h", "messages/MessageContentController2.cpp",
        "messages/UnsentMessageStore.h", "messages/UnsentMessageStore.cpp"};
    return {
        {"a conversation's failed bubble, 确定 to 是否重发？", conversationSources, {kSendMsgPath}, sendInConversation,
         [this, &left] { resendFootAndAwaitAnswer(*left.conversation); }},
        {"a conversation's failed bubble after the client started again", conversationSources, {kSendMsgPath},
         sendInConversation,
         [this, &left] {
           container->popChildViewController();
           runFor(0.5);
           restart();
           left.conversation = openConversation("5001");
           resendFootAndAwaitAnswer(*left.conversation);
         }},
        {"an older conversation's failed bubble", {"messages/MessageContentViewController.cpp", "messages/MessageView.h"},
         {kSendMsgPath},
         [this, &left] {
           lose({kSendMsgPath});
           left.olderConversation = openOlderConversation();
           sendInOlderConversation(left.olderConversation, "明天见");
         },
         [this, &left] { resendInOlderConversation(left.olderConversation); }},
        {"a new message sent again from its composer", {}, {kSendMsgPath},
         [this, &left] {
           lose({kSendMsgPath});
           left.messageComposer = messageInComposer();
           sendFromMessageComposer(left.messageComposer);
         },
         [this, &left] { sendFromMessageComposer(left.messageComposer); },
         [this, &left] {
           leave(*left.messageComposer);
           left.messageComposer = messageInComposer();
           sendFromMessageComposer(left.messageComposer);
         }},
        {"the comment page's bar", {}, {kAddCommentNewPath},
         [this, &left] {
           lose({kAddCommentNewPath});
           left.commentPage = openCommentPage();
           commentFromBar(*left.commentPage, "这车外观很耐看");
         },
         [this, &left] { sendCommentAgain(*left.commentPage); },
         [this, &left] {
           leave(*left.commentPage);
           left.commentPage = openCommentPage();
           left.commentPage->bottomView()->setCommentStr("这车外观很耐看");
           sendCommentAgain(*left.commentPage);
         }},
        {"the article page's bar", {}, {kAddCommentNewPath},
         [this, &left] {
           lose({kAddCommentNewPath});
           left.article = openArticle();
           commentFromBar(*left.article, "文章写得好");
         },
         [this, &left] { sendCommentAgain(*left.article); },
         [this, &left] {
           leave(*left.article);
           left.article = openArticle();
           left.article->bottomView()->setCommentStr("文章写得好");
           sendCommentAgain(*left.article);
         }},
        {"a reply to a comment", {}, {kAddCommentNewPath},
         [this, &left] {
           lose({kAddCommentNewPath});
           left.commentReply = replyInItsScreen();
           sendReply(*left.commentReply);
         },
         [this, &left] { sendReply(*left.commentReply); },
         [this, &left] {
           leave(*left.commentReply);
           left.commentReply = replyInItsScreen();
           sendReply(*left.commentReply);
         }},
        {"the photo browser's comment bar", {}, {kAddCommentPath},
         [this, &left] {
           lose({kAddCommentPath});
           left.pictureSet = openPictureSet();
           left.pictureSet->commentBar()->setCommentStr("这张拍得好");
           commentOnPicture(left.pictureSet);
         },
         [this, &left] { commentOnPicture(left.pictureSet); },
         [this, &left] {
           leave(*left.pictureSet);
           left.pictureSet = openPictureSet();
           left.pictureSet->commentBar()->setCommentStr("这张拍得好");
           commentOnPicture(left.pictureSet);
         }},
        {"提交 on the price inquiry form", {}, {kSetSmsApiPath},
         [this, &left] {
           lose({kSetSmsApiPath});
           left.inquiryForm = openInquiryForm();
           submitInquiry(*left.inquiryForm);
         },
         [this, &left] { submitInquiry(*left.inquiryForm); },
         [this, &left] {
           leave(*left.inquiryForm);
           left.inquiryForm = openInquiryForm();
           submitInquiry(*left.inquiryForm);
         },
         [this] {
           // The form reads the portal's first answer once its wait is over.
           notices_.clear();
           runFor(kSmsAnswerDelaySeconds + 0.5);
           EXPECT_EQ(std::count(notices_.begin(), notices_.end(), std::string(kSmsSubmitFailed)), 0);
         }},
        {"一键问价 on a series card", {}, {kSetSmsApiPath},
         [this, &left] {
           lose({kSetSmsApiPath});
           left.inquiryCard = inquiryCard();
           tapInquiryCard(*left.inquiryCard);
         },
         [this, &left] { tapInquiryCard(*left.inquiryCard); },
         [this, &left] {
           left.inquiryCard->removeFromSuperview();
           left.inquiryCard = inquiryCard();
           tapInquiryCard(*left.inquiryCard);
         },
         [this, &left] { EXPECT_EQ(left.inquiryCard->inquiryLabel()->text(), kOneTapInquiryDone); }},
        {"提交 on the activity sign-up form", {}, {kSignUpPath},
         [this, &left] {
           lose({kSignUpPath});
           left.signUpForm = openSignUpForm();
           submitSignUp(*left.signUpForm);
         },
         [this, &left] { submitSignUp(*left.signUpForm); },
         [this, &left] {
           leave(*left.signUpForm);
           notices_.clear();
           left.signUpForm = openSignUpForm();
           submitSignUp(*left.signUpForm);
         },
         [this] {
           // Signed up at once: the portal's first answer, not that the member already was.
           EXPECT_EQ(notices_, std::vector<std::string>{portal::kSignUpAcceptedText});
         }},
        {"删除帖子 on the thread page", {}, {kRoutesDeletePath},
         [this, &left] {
           lose({kRoutesDeletePath});
           left.thread = openThread2001();
           deleteThread(*left.thread);
         },
         [this, &left] { deleteThread(*left.thread); },
         [this, &left] {
           leave(*left.thread);
           left.thread = openThread2001();
           deleteThread(*left.thread);
         }},
        {"注册 pressed again on the unchanged form", {}, {kRegisterPath},
         [this, &left] {
           lose({kRegisterPath});
           left.registration = filledRegistration();
           submitRegistration(*left.registration);
         },
         [this, &left] { submitRegistration(*left.registration); },
         [this, &left] {
           leave(*left.registration);
           notices_.clear();
           left.registration = filledRegistration();
           submitRegistration(*left.registration);
         },
         [this] {
           // The member the portal made is the one signed in, and no failure was shown.
           EXPECT_TRUE(UserData::userDataInit().isLoginOrNot());
           EXPECT_EQ(UserData::userDataInit().getUserName(), "重按注册");
           EXPECT_EQ(notices_, std::vector<std::string>{kRegistrationSucceeded});
         }},
        {"the draft box's 发布", queueSources, {kRoutesUploadPath, kRoutesPostPath},
         threadInTheDraftBox,
         [this] {
           auto tools = newestDraftsTools();
           ASSERT_TRUE(tools);
           TestDriver::tap(tools->sendButton());
           untilTheQueueIsDone();
         }},
        {"a floor reply from the draft box's 发布", {}, {kRoutesReplyPath},
         [this] {
           lose({kRoutesReplyPath});
           sendFromTheQueue(Value{{kDraftTypeKey, kDraftTypeReply}, {kDraftTitleKey, ""}, {kDraftContentKey, "顶一下"},
                                  {kDraftPicDataKey, Value::array()}, {kDraftForumIdKey, "12"},
                                  {kDraftPostIdKey, "2001"}});
         },
         [this] {
           auto tools = newestDraftsTools();
           ASSERT_TRUE(tools);
           TestDriver::tap(tools->sendButton());
           untilTheQueueIsDone();
         }},
        {"编辑 in the draft box, then 发送", {}, {kRoutesUploadPath, kRoutesPostPath},
         threadInTheDraftBox,
         [this] {
           auto tools = newestDraftsTools();
           ASSERT_TRUE(tools);
           auto composer = composerEditing(*tools);
           ASSERT_TRUE(composer);
           TestDriver::tap(composer->sendButton());
           untilTheQueueIsDone();
         }},
        {"the send queue's thread in flight when the client ended, 发布 after it started again", {},
         {kRoutesUploadPath, kRoutesPostPath},
         [this] {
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
         [this] {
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
  }

  // The writes safe to repeat, each with the walk of its screen.
  std::vector<RepeatedWrite> repeatedWrites();

  // The member's press on a screen, whose answer the portal made, its world
  // keeping the write, but held until the client gave up on it; then the
  // portal answers as it is again, and the notices of the failure go.
  void pressedAndGivenUpOn(const char* path, const std::function<void()>& press) {
    keptThoughLost_ = true;
    notices_.clear();
    lose({path});
    const std::size_t before = portal().requestsTo(path).size();
    press();
    runFor(kRequestTimeoutSeconds + 1);
    letHeldAnswersGo();
    keptThoughLost_ = false;
    ASSERT_GT(portal().requestsTo(path).size(), before) << "the press sent nothing";
    runFor(4);
    notices_.clear();
  }
  // The member's press again, and its answer come.
  void pressedAgain(const char* path, const std::function<void()>& press) {
    const std::size_t before = portal().requestsTo(path).size();
    press();
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(path).size() > before; })) << "nothing sent again";
    settle();
    runFor(0.5);
  }
  void signInAsTheDemoMember() { storeSignedInMember("10001", "沃恩车友", "c0ffee10001", "auth-10001"); }
  // Signed in, the inbox's row `row` (with some unread) pressed, whose write
  // to `path` the client gives up on; left, and pressed again. The count of
  // the row's unread, as the inbox shows it.
  std::function<std::string()> inboxRowPressedAgain(int row, const char* path) {
    signInAsTheDemoMember();
    auto inbox = openInbox();
    const auto unread = [inbox, row] { return platform::plainTextOf(inbox->defaultDatasource()[static_cast<std::size_t>(row)], "newmsgNum"); };
    EXPECT_TRUE(runUntil([&] { return unread() != "0"; })) << "nothing unread in row " << row;
    const auto open = [&] {
      TestDriver::tap(inbox->tableView()->cellForRowAtIndexPath({0, row}));
      runFor(0.6);
    };
    pressedAndGivenUpOn(path, open);
    leave(*container->childViewControllers().back());
    pressedAgain(path, open);
    return unread;
  }

  std::shared_ptr<RoutesPhotoSource> photos_;
  std::shared_ptr<PyxoPhotoBrowser> browser_;
  std::shared_ptr<HeldAnswers> held_ = std::make_shared<HeldAnswers>();
  bool keptThoughLost_ = false;
};

TEST_F(ResendRoutesTest, EveryRouteThatSendsAWriteAgainCarriesTheKeyOfItsFirstTry) {
  Screens left;
  const std::vector<ResendRoute> routes = resendRoutes(left);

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

// A write the portal kept while the client gave up on it is the member's act,
// whichever screen sends it: pressed again on its screen opened anew, or after
// the client started again on the same home, it goes under its first try's
// key, the world keeps it once, and the screen shows the portal's answer to
// that first try.
TEST_F(ResendRoutesTest, AWriteGivenUpOnIsSentUnderItsKeyFromItsScreenOpenedAnewAndAfterARestart) {
  std::size_t reopened = 0;
  for (const bool restarting : {false, true}) {
    Screens left;
    const std::vector<ResendRoute> routes = resendRoutes(left);
    for (const auto& route : routes) {
      if (!route.reopen) continue;
      SCOPED_TRACE(std::string(route.name) + (restarting ? ", after a restart" : ", on the screen opened anew"));
      ++reopened;
      keptThoughLost_ = true;
      prepareTheWorldForTheRoutes();
      portal().clearLog();
      route.act();
      // Past the client's patience, whatever the screen showed meanwhile.
      runFor(kRequestTimeoutSeconds + 1);
      letHeldAnswersGo();
      const auto first = keysTo(portal(), route.paths);
      ASSERT_EQ(first.size(), 1u) << "the first try went out once";
      EXPECT_TRUE(WriteKey::readsAsKey(first.front())) << first.front();
      EXPECT_EQ(keptWritesTo(route.paths), 1u) << "the world kept the first try";
      portal().clearLog();
      if (restarting) restart();
      route.reopen();
      EXPECT_EQ(keysTo(portal(), route.paths), first);
      EXPECT_EQ(keptWritesTo(route.paths), 1u) << "kept once";
      if (route.expectShown) route.expectShown();
      keptThoughLost_ = false;
      left = {};
      TearDown();
      SetUp();
    }
  }
  EXPECT_GE(reopened, 2u * 10u) << "every screen that holds a write while open";
}

// The portal's world kept in a file of the test's home, with two members of
// its own, written to as the client writes: every request a new act of its
// member's, under a key of its own.
class WalkedWorld {
 public:
  explicit WalkedWorld(const std::filesystem::path& file) : file_(file.string()) {
    portal_.setClock([] { return kWalkNow; });
    portal_.keepWorldIn(file_);
  }
  bool start() {
    if (!portal_.start()) return false;
    member = registerPortalMember(portal_.baseUrl(), "走一遍的车友", "13977770001");
    other = registerPortalMember(portal_.baseUrl(), "旁边看的车友", "13977770002");
    return !member.empty() && !other.empty();
  }
  portal::DemoPortal& portal() { return portal_; }

  // A GET or a form for `uid` (its sign-in cookie; none for "").
  std::string get(const std::string& uid, const std::string& path, const httplib::Params& params) {
    auto client = portalClient(portal_.baseUrl());
    return bodyOf(client.Get(path, params, withWriteKey(cookieOf(uid))));
  }
  std::string form(const std::string& uid, const std::string& path, const httplib::Params& params) {
    auto client = portalClient(portal_.baseUrl());
    return bodyOf(client.Post(path, withWriteKey(cookieOf(uid)), params));
  }
  std::string upload(const std::string& uid, const std::string& target, const std::string& jpeg) {
    auto client = portalClient(portal_.baseUrl());
    return bodyOf(client.Post(target, withWriteKey(cookieOf(uid)), worldUploadBody(jpeg),
                              std::string("multipart/form-data; boundary=") + kWorldUploadBoundary));
  }
  // A read, as any reader sends it.
  std::string read(const std::string& uid, const std::string& path, const httplib::Params& params) {
    auto client = portalClient(portal_.baseUrl());
    return bodyOf(client.Get(path, params, cookieOf(uid)));
  }

  // The path and parameters (query and form) of each request the world's file keeps.
  std::vector<std::pair<std::string, Value>> keptWrites() const {
    std::vector<std::pair<std::string, Value>> writes;
    auto opened = portal::SqliteMembersStore::open(file_);
    if (!opened.store) return writes;
    for (const auto& request : opened.store->kept().value_or(std::vector<portal::KeptRequest>{})) {
      Value parameters = platform::parseQueryString(request.query);
      if (request.body.find("Content-Disposition") == std::string::npos) {
        const Value form = platform::parseQueryString(request.body);
        for (auto it = form.begin(); it != form.end(); ++it) parameters[it.key()] = it.value();
      }
      writes.emplace_back(request.path, std::move(parameters));
    }
    return writes;
  }
  // The paths of the requests the world's file keeps.
  std::set<std::string> keptPaths() const {
    std::set<std::string> paths;
    auto db = platform::SqliteDatabase::open(file_, platform::SqliteDatabase::Access::ReadOnly);
    auto rows = db ? db->prepare("SELECT DISTINCT path FROM kept_requests") : std::nullopt;
    while (rows && rows->step() == platform::SqliteStatement::Step::Row) paths.insert(rows->blobColumn(0));
    return paths;
  }

  std::string member, other;

 private:
  // 2026-12-13 20:00 in Shanghai.
  static constexpr std::int64_t kWalkNow = 1797163200;
  static httplib::Headers cookieOf(const std::string& uid) {
    return uid.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", "iphonecookie=c0ffee" + uid}};
  }
  static std::string bodyOf(const httplib::Result& result) { return result ? result->body : std::string(); }

  std::string file_;
  portal::DemoPortal portal_;
};

// A write its member may well press again after no answer, and which the
// portal may take twice: the world rule makes the second identical request
// change nothing its member or anyone reads.
struct RepeatedWrite {
  const char* path;
  const char* rule;
  std::function<void(WalkedWorld&)> write;
  // What the world shows of it, read as the client reads it.
  std::function<std::string(WalkedWorld&)> shown;
  // On the screen that sends it, as a finger: the press given up on while
  // the world kept the write, pressed again, and what the screen shows once
  // the second answer came.
  std::function<void()> onItsScreen = nullptr;
  // The portal answers it from a file of its own and its world keeps nothing
  // of it (the device's old registration removed at launch).
  bool answeredFromAFile = false;
};

// The writes a member may well press again after no answer, which the portal
// may take twice. Each carries the walk of the screen that sends it: the
// press whose answer the client gave up on while the world kept the write,
// pressed again, and what the screen shows once that answer comes.
std::vector<RepeatedWrite> ResendRoutesTest::repeatedWrites() {
  const std::string demoMember = "10001", rater = "10002", starterOf2001 = "3005";
  const std::string jpeg = portal::PictureGenerator::jpeg(40, 30, "walked-head");
  return {
      {"/app/5/cleanMsgStatus.php", "replies read are read",
       [=](WalkedWorld& w) { w.get(starterOf2001, "/app/5/cleanMsgStatus.php", {{"uid", starterOf2001}, {"type", "2"}}); },
       [=](WalkedWorld& w) { return w.read(starterOf2001, "/app/5/getMsgNum.php", {{"uid", starterOf2001}}); },
       [this] {
         // The inbox's row of replies shows none unread once they are read again.
         const auto unread = inboxRowPressedAgain(1, kCleanMsgStatusPath);
         EXPECT_EQ(container->childViewControllers().back()->className(), "ReplyMeController");
         leave(*container->childViewControllers().back());
         EXPECT_TRUE(runUntil([&] { return unread() == "0"; })) << unread();
       }},
      {"/app/5/getMsgContentById.php", "a conversation read is read",
       [=](WalkedWorld& w) {
         w.get(demoMember, "/app/5/getMsgContentById.php",
               {{"uid", demoMember}, {"msgid", "5003"}, {"offset", "0"}, {"limit", "40"}});
       },
       [=](WalkedWorld& w) { return w.read(demoMember, "/app/5/getMsgList.php", {{"page", "1"}, {"uid", demoMember}}); },
       [this] {
         // The conversation opened again shows its messages, and its row in
         // the inbox shows none unread.
         signInAsTheDemoMember();
         auto inbox = openInbox();
         const auto row = [&]() -> int {
           for (std::size_t i = 0; i < inbox->datasource().size(); ++i)
             if (platform::plainTextOf(inbox->datasource()[i], "msgid") == "5003") return static_cast<int>(i);
           return -1;
         };
         const auto unread = [&] {
           return row() < 0 ? std::string() : platform::plainTextOf(inbox->datasource()[static_cast<std::size_t>(row())], "newmsgNum");
         };
         ASSERT_GE(row(), 0);
         ASSERT_NE(unread(), "0") << "nothing unread in it";
         const auto openIt = [&] {
           const platform::IndexPath at{0, kFixedRowCount + row()};
           inbox->tableView()->scrollToRowAtIndexPath(at, platform::TableViewScrollPosition::Top, false);
           TestDriver::tap(inbox->tableView()->cellForRowAtIndexPath(at));
           runFor(0.6);
         };
         pressedAndGivenUpOn(kMsgContentByIdPath, openIt);
         leave(*container->childViewControllers().back());
         ASSERT_TRUE(runUntil([&] { return !inbox->isRefreshing(); }));
         pressedAgain(kMsgContentByIdPath, openIt);
         auto conversation = std::dynamic_pointer_cast<MessageContentController2>(container->childViewControllers().back());
         ASSERT_TRUE(conversation);
         ASSERT_TRUE(runUntil([&] { return conversation->refreshButton()->isEnabled(); }));
         EXPECT_FALSE(conversation->datasource().empty());
         leave(*conversation);
         EXPECT_TRUE(runUntil([&] { return !inbox->isRefreshing() && unread() == "0"; })) << unread();
       }},
      {"/app/5/getMsgNumById.php", "the messages due have arrived, once",
       [=](WalkedWorld& w) {
         w.get(demoMember, "/app/5/getMsgNumById.php", {{"uid", demoMember}, {"msgId", "5001"}});
       },
       [=](WalkedWorld& w) {
         return w.read(demoMember, "/app/5/getMsgContentById.php",
                       {{"uid", demoMember}, {"msgid", "5001"}, {"offset", "0"}, {"limit", "40"}});
       },
       [this] {
         // The messages due, asked for again, show in the open conversation, each once.
         signInAsTheDemoMember();
         auto conversation = openConversation("5001");
         const auto askCounts = [] { SysMsgNumHelper::shareHelper().fetchCountsForInbox(); };
         pressedAndGivenUpOn(kMsgNumByIdPath, askCounts);
         pressedAgain(kMsgNumByIdPath, askCounts);
         runFor(1);
         // The conversation as the portal keeps it now, newest first.
         auto client = portalClient(portal().baseUrl());
         const auto kept = client.Get(kMsgContentByIdPath,
                                      httplib::Params{{"uid", "10001"}, {"msgid", "5001"}, {"offset", "0"}, {"limit", "40"}},
                                      httplib::Headers{{"Cookie", "iphonecookie=c0ffee10001"}});
         const Value answer = platform::parseJson(kept ? kept->body : std::string()).value_or(Value());
         std::vector<std::string> newest;
         for (const auto& message : answer)
           if (newest.size() < 3 && !platform::plainTextOf(message, "ptid").empty())
             newest.push_back(platform::plainTextOf(message, "ptid"));
         ASSERT_FALSE(newest.empty()) << kept->body;
         for (const auto& ptid : newest) {
           std::size_t shown = 0;
           for (const auto& row : conversation->datasource()) shown += platform::plainTextOf(row, "ptid") == ptid;
           EXPECT_EQ(shown, 1u) << "message " << ptid;
         }
       }},
      {"/app/5/getNoticeList.php", "notices read are read",
       [=](WalkedWorld& w) { w.get(demoMember, "/app/5/getNoticeList.php", {{"uid", demoMember}, {"offset", "0"}}); },
       [=](WalkedWorld& w) { return w.read(demoMember, "/app/5/getMsgNum.php", {{"uid", demoMember}}); },
       [this] {
         // The notices page opened again lists them, and the inbox's row of
         // notices shows none unread.
         const auto unread = inboxRowPressedAgain(0, kNoticeListPath);
         auto page = std::dynamic_pointer_cast<SystemNotificationController>(container->childViewControllers().back());
         ASSERT_TRUE(page);
         ASSERT_TRUE(runUntil([&] { return !page->isRefreshing(); }));
         EXPECT_FALSE(page->datasource().empty());
         leave(*page);
         EXPECT_TRUE(runUntil([&] { return unread() == "0"; })) << unread();
       }},
      {"/app/5/deleteNoticeMsg.php", "an emptied list of replies is empty",
       [=](WalkedWorld& w) { w.get(starterOf2001, "/app/5/deleteNoticeMsg.php", {{"uid", starterOf2001}, {"type", "2"}}); },
       [=](WalkedWorld& w) {
         return w.read(starterOf2001, "/app/5/getReplyList.php", {{"offset", "0"}, {"limit", "20"}, {"uid", starterOf2001}});
       },
       [this] {
         // 清空 again empties the list of replies.
         signInAsTheDemoMember();
         auto page = std::make_shared<ReplyMeController>();
         container->pushChildViewController(page);
         settle();
         runFor(0.5);
         ASSERT_TRUE(runUntil([&] { return !page->isRefreshing(); }));
         ASSERT_FALSE(page->datasource().empty());
         const auto clear = [&] {
           TestDriver::press(page->clearButton());
           ASSERT_TRUE(dialog());
           dialog()->tapButtonAtIndex(1);
         };
         pressedAndGivenUpOn(kDeleteNoticeMsgPath, clear);
         ASSERT_FALSE(page->datasource().empty()) << "emptied with no answer";
         ASSERT_FALSE(page->clearButton()->isHidden());
         pressedAgain(kDeleteNoticeMsgPath, clear);
         EXPECT_TRUE(page->datasource().empty());
         ASSERT_TRUE(page->tipView());
         EXPECT_TRUE(TestDriver::isVisible(*page->tipView()));
         EXPECT_TRUE(page->clearButton()->isHidden());
       }},
      {"/app/5/deleteMsgById.php", "a message deleted is gone, and gone again",
       [=](WalkedWorld& w) {
         w.form(demoMember, "/app/5/deleteMsgById.php", {{"uid", demoMember}, {"action", "1"}, {"mid", "5002002"}});
       },
       [=](WalkedWorld& w) {
         return w.read(demoMember, "/app/5/getMsgContentById.php",
                       {{"uid", demoMember}, {"msgid", "5002"}, {"offset", "0"}, {"limit", "40"}});
       },
       [this] {
         // The bubble deleted again leaves the conversation.
         signInAsTheDemoMember();
         auto conversation = openConversation("5001");
         ASSERT_FALSE(conversation->datasource().empty());
         const std::string ptid = platform::plainTextOf(conversation->datasource()[0], "ptid");
         const auto shown = [&] {
           for (const auto& row : conversation->datasource())
             if (platform::plainTextOf(row, "ptid") == ptid) return true;
           return false;
         };
         const auto deleteFirst = [&] {
           conversation->tableView()->scrollToRowAtIndexPath({0, 0}, platform::TableViewScrollPosition::Top, false);
           auto cell =
               std::dynamic_pointer_cast<MessageContentCell>(conversation->tableView()->cellForRowAtIndexPath({0, 0}));
           ASSERT_TRUE(cell);
           conversation->deleteButtonClicked(*cell);
         };
         pressedAndGivenUpOn("/app/5/deleteMsgById.php", deleteFirst);
         ASSERT_TRUE(shown()) << "a delete with no answer took the bubble away: nothing left to press again";
         ASSERT_EQ(platform::plainTextOf(conversation->datasource()[0], "ptid"), ptid);
         pressedAgain("/app/5/deleteMsgById.php", deleteFirst);
         EXPECT_TRUE(runUntil([&] { return !shown(); })) << "the bubble stays";
       }},
      {"/app/5/setFollow.php", "a follow sets whether one follows",
       [=](WalkedWorld& w) { w.get(w.member, "/app/5/setFollow.php", {{"uid", w.member}, {"followUid", "60001"}, {"action", "1"}}); },
       [=](WalkedWorld& w) {
         return w.read(w.member, "/app/5/getFollowList.php", {{"uid", w.member}, {"offset", "1"}, {"myuid", w.member}});
       },
       [this] {
         // The row shows the member followed, and offers to stop following.
         signInAsTheDemoMember();
         auto list = std::make_shared<AttentionListViewController>();
         list->setUserID("20002");
         container->pushChildViewController(list);
         settle();
         runFor(0.5);
         ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
         int row = -1;
         for (std::size_t i = 0; i < list->members().size() && row < 0; ++i)
           if (platform::plainTextOf(list->members()[i], kFollowStatusKey) == "1") row = static_cast<int>(i);
         ASSERT_GE(row, 0) << "no member of the list followed yet";
         const auto cell = [&] {
           return std::dynamic_pointer_cast<AttentionListViewCell>(list->tableView()->cellForRowAtIndexPath({0, row}));
         };
         ASSERT_TRUE(cell());
         pressedAndGivenUpOn(kSetFollowPath, [&] { TestDriver::press(cell()->btn_attention()); });
         ASSERT_TRUE(cell());
         ASSERT_EQ(cell()->lab_attention()->text(), kFollowTitle) << "followed with no answer";
         pressedAgain(kSetFollowPath, [&] { TestDriver::press(cell()->btn_attention()); });
         EXPECT_EQ(portal().requestsTo(kSetFollowPath).back().param("action"), "1");
         EXPECT_EQ(platform::plainTextOf(list->members()[static_cast<std::size_t>(row)], kFollowStatusKey), "2");
         ASSERT_TRUE(cell());
         EXPECT_EQ(cell()->lab_attention()->text(), kUnfollowTitle);
       }},
      {"/app/5/sign_gain.php", "one sign-in a day",
       [=](WalkedWorld& w) { w.get(w.member, "/app/5/sign_gain.php", {{"uid", w.member}}); },
       [=](WalkedWorld& w) {
         return w.read(w.member, "/app/5/isdaka.php", {{"uid", w.member}}) +
                w.read(w.member, "/app/5/get_user_info.php", {{"uid", w.member}, {"myuid", w.member}});
       },
       [this] {
         // The button says 已签到 and takes no more presses.
         auto events = std::make_shared<EventViewController>();
         container->pushChildViewController(events);
         settle();
         ASSERT_TRUE(runUntil([&] { return !events->loadview()->isAnimating(); }));
         settle();
         pressedAndGivenUpOn(kEventSignInPath, [&] { events->doSignClick(); });
         ASSERT_TRUE(events->btn_sign()->isEnabled()) << "signed in with no answer";
         pressedAgain(kEventSignInPath, [&] { events->doSignClick(); });
         ASSERT_TRUE(runUntil([&] { return !events->loadview()->isAnimating(); }));
         EXPECT_EQ(events->lab_signBtnTip()->text(), kEventSignedTitle);
         EXPECT_FALSE(events->btn_sign()->isEnabled());
       }},
      {"/app/5/update_user_info.php", "a profile is set to what was sent; the name it has already costs nothing",
       [=](WalkedWorld& w) {
         w.form(w.member, "/app/5/update_user_info.php", {{"uid", w.member}, {"uName", "走过一遍的车友"}});
         w.form(w.member, "/app/5/update_user_info.php", {{"uid", w.member}, {"gender", "1"}});
       },
       [=](WalkedWorld& w) { return w.read(w.member, "/app/5/get_user_info.php", {{"uid", w.member}, {"myuid", w.member}}); },
       [this] {
         // 保存 again says done, and the name is the member's everywhere.
         storeSignedInMember("10001", "车友小王", "c0ffee10001");
         auto editor = std::make_shared<SelfInfoController>();
         container->pushChildViewController(editor);
         runFor(0.5);
         ASSERT_TRUE(runUntil([&] { return !editor->tableView()->isHidden(); }));
         runFor(0.1);
         TestDriver::tap(TestDriver::findByText(kSelfInfoUserNameTitle));
         runFor(0.6);
         auto rename = std::dynamic_pointer_cast<ModifyUserNameController>(container->childViewControllers().back());
         ASSERT_TRUE(rename);
         rename->clearText();
         TestDriver::typeText(rename->userNameField(), "走过一遍的车友");
         pressedAndGivenUpOn(kUpdateUserInfoPath, [&] { TestDriver::tap(rename->saveButton()); });
         ASSERT_EQ(container->childViewControllers().back(), rename) << "the screen left with no answer";
         notices_.clear();
         pressedAgain(kUpdateUserInfoPath, [&] { TestDriver::tap(rename->saveButton()); });
         EXPECT_TRUE(runUntil([&] { return !notices_.empty() && notices_.back() == "修改成功"; }))
             << ::testing::PrintToString(notices_);
         runFor(2.5);
         EXPECT_EQ(UserData::userDataInit().getUserName(), "走过一遍的车友");
         EXPECT_EQ(container->childViewControllers().back(), editor);
         EXPECT_EQ(editor->dataSource()[0]->content.value_or(""), "走过一遍的车友");
       }},
      {"/app/5/headupload.php", "the head picture is the picture sent last",
       [=](WalkedWorld& w) { w.upload(w.member, "/app/5/headupload.php?uid=" + w.member, jpeg); },
       [=](WalkedWorld& w) {
         const std::string img =
             platform::plainTextOf(platform::parseJson(w.read(w.member, "/app/5/get_user_info.php",
                                                              {{"uid", w.member}, {"myuid", w.member}}))
                                       .value_or(platform::Value()),
                                   "img");
         const auto at = img.find("/head/");
         return at == std::string::npos ? img : w.read("", img.substr(at), {});
       },
       [] {
         // No screen sends it, so none shows its answer: only the forum's
         // upload helper names it, and no screen holds that helper. A screen
         // that comes to send it is walked here.
         const std::set<std::string> helper = {"forum/compose/ForumPageData.h", "forum/compose/ForumPageData.cpp"};
         EXPECT_EQ(routeSourcesHolding("/app/5/headupload.php"), std::set<std::string>{"forum/compose/ForumPageData.h"});
         EXPECT_EQ(routeSourcesHolding("kMemberHeadUploadPath"), helper);
         EXPECT_EQ(routeSourcesHolding("ForumPageData"), helper) << "a screen holds the helper: walk it here";
       }},
      {"/app/kc/headupload.php", "the head picture is the picture sent last",
       [=](WalkedWorld& w) { w.upload(w.other, "/app/kc/headupload.php", jpeg); },
       [=](WalkedWorld& w) {
         const std::string img =
             platform::plainTextOf(platform::parseJson(w.read(w.other, "/app/5/get_user_info.php",
                                                              {{"uid", w.other}, {"myuid", w.other}}))
                                       .value_or(platform::Value()),
                                   "img");
         const auto at = img.find("/head/");
         return at == std::string::npos ? img : w.read("", img.substr(at), {});
       },
       [this] {
         // The picture accepted again is the member's head picture, the one
         // the portal keeps.
         storeSignedInMember("10001", "车友小王", "c0ffee10001");
         auto editor = std::make_shared<SelfInfoController>();
         container->pushChildViewController(editor);
         runFor(0.5);
         ASSERT_TRUE(runUntil([&] { return !editor->tableView()->isHidden(); }));
         const std::string picture = (homeDir() / "head.jpg").string();
         ASSERT_TRUE(platform::writeFileAtomically(picture, portal::PictureGenerator::jpeg(64, 32, "routes-head")));
         const auto pickAndAccept = [&] {
           ASSERT_TRUE(
               pickHeadPictureFromTheLibrary(*editor, *container, picture, [this](double s) { runFor(s); }));
           TestDriver::tap(TestDriver::findByText(kPhotoHandleAcceptTitle));
         };
         pressedAndGivenUpOn(kHeadUploadPath, pickAndAccept);
         runFor(0.6);
         pressedAgain(kHeadUploadPath, pickAndAccept);
         ASSERT_TRUE(runUntil([&] { return editor->tableView()->isUserInteractionEnabled(); }));
         auto client = portalClient(portal().baseUrl());
         const auto profile = client.Get(kGetUserInfoPath, httplib::Params{{"uid", "10001"}, {"myuid", "10001"}},
                                         httplib::Headers{{"Cookie", "iphonecookie=c0ffee10001"}});
         const std::string kept = platform::plainTextOf(
             platform::parseJson(profile ? profile->body : std::string()).value_or(Value()), "img");
         EXPECT_NE(kept.find("/head/10001-"), std::string::npos) << kept;
         EXPECT_EQ(UserData::userDataInit().getUserHeadIcon().value_or(""), kept);
       }},
      {"/bbs/iphone5/digest_api.php", "a thread's 精华 level is set to what was sent",
       [=](WalkedWorld& w) {
         w.form(demoMember, "/bbs/iphone5/digest_api.php",
                {{"tid", "2001"}, {"action", "digest"}, {"level", "102"}, {"recommend", "0"}, {"remuser", "0"}});
       },
       [=](WalkedWorld& w) {
         return w.read("", "/bbs/iphone5/bbsGetPostsByForumId.php", {{"forumId", "12"}, {"type", "4"}, {"offset", "0"}});
       },
       [this] {
         // 提交 again says done, and the thread page loads its first page again.
         signInAsTheDemoMember();
         auto thread = openThread2001();
         ASSERT_TRUE(thread);
         thread->shouldStartLoadWithRequest(
             *thread->webView(),
             platform::UrlRequest::requestWithURL(portal().baseUrl() + "/bbs/iphone5/digest.php?add_digest=1&tid=2001"),
             platform::WebViewNavigationType::LinkClicked);
         ASSERT_TRUE(runUntil([&] { return !portal().requestsTo(kDigestApiPath).empty(); }));
         runFor(0.6);
         const auto tapText = [](const std::string& text) {
           auto view = TestDriver::find("\"" + text + "\"");
           ASSERT_TRUE(view) << text;
           TestDriver::tap(view);
         };
         tapText(kDigestChooseTypeText);
         runFor(0.6);
         tapText("走南闯北");
         runFor(0.4);
         tapText("自驾游记");
         runFor(0.6);
         if (HasFatalFailure()) return;
         pressedAndGivenUpOn(kDigestApiPath, [&] { tapText(kDigestSubmitText); });
         ASSERT_EQ(container->childViewControllers().back()->className(), "ForumMarrowViewController")
             << "the screen left with no answer";
         notices_.clear();
         const std::size_t pages = portal().requestsTo("/bbs/bbs_iphone_5.php").size();
         pressedAgain(kDigestApiPath, [&] { tapText(kDigestSubmitText); });
         EXPECT_TRUE(runUntil([&] { return !notices_.empty(); }));
         EXPECT_EQ(notices_, std::vector<std::string>{"操作成功"});
         EXPECT_TRUE(runUntil([&] {
           return container->childViewControllers().back() == thread &&
                  portal().requestsTo("/bbs/bbs_iphone_5.php").size() > pages;
         })) << "back on the thread, loading it again";
       }},
      {"/bbs/iphone5/favorites_api.php", "a favourite is kept once; a second is refused as kept",
       [=](WalkedWorld& w) {
         w.get(w.member, "/bbs/iphone5/favorites_api.php",
               {{"ver", "5.2.1"}, {"uid", w.member}, {"action", "add"}, {"ftid_name", "tid"}, {"ftid_value", "2001"}});
       },
       [=](WalkedWorld& w) {
         return w.read(w.member, "/bbs/iphone5/favorites_api.php",
                       {{"action", "view_threads"}, {"ftid_name", "tid"}, {"limit", "20"}, {"offset", "0"}, {"uid", w.member}}) +
                w.read(w.member, "/bbs/iphone5/bbsGetPostsPageNum.php", {{"tid", "2001"}, {"uid", w.member}});
       },
       [this] {
         // The thread's 收藏 star filled, and the next press takes it away.
         auto thread = openThread2001();
         ASSERT_TRUE(thread && !thread->favorateFlag());
         pressedAndGivenUpOn(kFavoritesApiPath, [&] { TestDriver::tap(thread->collectionButton()); });
         pressedAgain(kFavoritesApiPath, [&] { TestDriver::tap(thread->collectionButton()); });
         EXPECT_TRUE(runUntil([&] { return thread->favorateFlag(); })) << "the star stays empty";
         runFor(3);
         pressedAgain(kFavoritesApiPath, [&] { TestDriver::tap(thread->collectionButton()); });
         EXPECT_EQ(portal().requestsTo(kFavoritesApiPath).back().param("action"), "delete");
         EXPECT_TRUE(runUntil([&] { return !thread->favorateFlag(); }));
       }},
      {"/bbs/iphone5/poll_api.php", "one vote a member; a second is refused",
       [=](WalkedWorld& w) { w.get(w.member, "/bbs/iphone5/poll_api.php", {{"tid", "2001"}, {"option", "1"}}); },
       [=](WalkedWorld& w) { return w.read("", "/bbs/bbs_iphone_5.php", {{"tid", "2001"}, {"p", "1"}}); },
       [this] {
         // The thread page loads again and counts the vote, once.
         auto thread = openThread2001();
         ASSERT_TRUE(thread);
         const auto vote = [&] { ASSERT_TRUE(thread->webView()->followLink("投川西线")); };
         signInAsTheDemoMember();
         pressedAndGivenUpOn("/bbs/iphone5/poll_api.php", vote);
         const std::size_t pages = portal().requestsTo("/bbs/bbs_iphone_5.php").size();
         pressedAgain("/bbs/iphone5/poll_api.php", vote);
         EXPECT_TRUE(runUntil([&] {
           return portal().requestsTo("/bbs/bbs_iphone_5.php").size() > pages && !thread->webView()->isLoading() &&
                  platform::contains(thread->webView()->loadedHTML(), "投川西线</a>（1票）");
         })) << ::testing::PrintToString(notices_);
       }},
      {"/bbs/iphone5/rate_api.php", "one rating of a floor a member; a second is refused",
       [=](WalkedWorld& w) {
         w.form(rater, "/bbs/iphone5/rate_api.php",
                {{"score1", "+1"}, {"reason", "我很赞同"}, {"tid", "2001"}, {"pid", "501"}, {"action", "rate"},
                 {"rate_limit_time", ""}, {"fircnt", ""}});
       },
       [=](WalkedWorld& w) { return w.read("", "/bbs/bbs_iphone_5.php", {{"tid", "2001"}, {"p", "1"}}); },
       [this] {
         // 评分 pressed again is told the floor is rated, and the thread
         // page loads again and shows the rating, once.
         signInAsTheDemoMember();
         auto thread = openThread2001();
         ASSERT_TRUE(thread);
         const auto rateFloor = [&] {
           EXPECT_FALSE(thread->shouldStartLoadWithRequest(
               *thread->webView(),
               platform::UrlRequest::requestWithURL(portal().baseUrl() +
                                                    "/bbs/iphone5/rate_api.php?action=rate&tid=2001&pid=501"),
               platform::WebViewNavigationType::LinkClicked));
         };
         const auto ratingsShown = [&] {
           const std::string page = thread->webView()->loadedHTML();
           std::size_t count = 0;
           for (auto at = page.find("<p class=\"rate\">"); at != std::string::npos; at = page.find("<p class=\"rate\">", at + 1))
             ++count;
           return count;
         };
         ASSERT_EQ(ratingsShown(), 0u);
         pressedAgain(kRatePath, rateFloor);
         runFor(1);
         ASSERT_TRUE(TestDriver::find("\"确定\"")) << "no panel to rate on";
         pressedAndGivenUpOn(kRatePath, [] { TestDriver::tap(TestDriver::find("\"确定\"")); });
         const std::size_t pages = portal().requestsTo("/bbs/bbs_iphone_5.php").size();
         pressedAgain(kRatePath, rateFloor);
         EXPECT_TRUE(runUntil([&] { return !notices_.empty(); }));
         EXPECT_EQ(notices_.back(), kFloorRatedAlreadyText);
         EXPECT_TRUE(runUntil([&] {
           return portal().requestsTo("/bbs/bbs_iphone_5.php").size() > pages && !thread->webView()->isLoading() &&
                  ratingsShown() == 1u;
         })) << thread->webView()->loadedHTML();
       }},
      {"/cms/interface/5.0/favorite_news.php", "a favourite article is kept once",
       [=](WalkedWorld& w) {
         w.get(w.member, "/cms/interface/5.0/favorite_news.php", {{"uid", w.member}, {"type", "add"}, {"newsid", "1001"}});
       },
       [=](WalkedWorld& w) {
         return w.read(w.member, "/cms/interface/5.0/favorite_list_news.php",
                       {{"offset", "0"}, {"limit", "20"}, {"uid", w.member}});
       },
       [this] {
         // The article bar's star filled, and the next press takes it away.
         auto article = openArticle();
         ASSERT_FALSE(article->bottomView()->hasFav());
         pressedAndGivenUpOn(kFavoriteNewsPath, [&] { TestDriver::tap(article->bottomView()->favButton()); });
         pressedAgain(kFavoriteNewsPath, [&] { TestDriver::tap(article->bottomView()->favButton()); });
         EXPECT_TRUE(runUntil([&] { return article->bottomView()->hasFav(); })) << "the star stays empty";
         runFor(3);
         pressedAgain(kFavoriteNewsPath, [&] { TestDriver::tap(article->bottomView()->favButton()); });
         EXPECT_EQ(portal().requestsTo(kFavoriteNewsPath).back().param("type"), "del");
         EXPECT_TRUE(runUntil([&] { return !article->bottomView()->hasFav(); }));
       }},
      {"/bbs/iphone5/user_del.php", "a device's old registration removed is removed",
       [=](WalkedWorld& w) { w.get("", "/bbs/iphone5/user_del.php", {{"dev_num", "a1b2c3d4"}}); },
       [=](WalkedWorld& w) { return w.read("", "/bbs/iphone5/user_del.php", {{"dev_num", "a1b2c3d4"}}); },
       [this] {
         // No screen sends it: the launch does, each time the push service
         // signs in, and shows nothing of its answer. Given up on, the next
         // sign-in of the service removes it again under a key of its own,
         // and the device keeps its number.
         platform::UserDefaults::standardUserDefaults().setString(kDeviceNoKey, "a1b2c3d4");
         delegate().observePushServiceLogin();
         const auto serviceSignsIn = [] { platform::services::PushService::shared().deliverNetworkLogin(); };
         portal().clearLog();
         pressedAndGivenUpOn(kRemoveDevicePath, serviceSignsIn);
         pressedAgain(kRemoveDevicePath, serviceSignsIn);
         const auto keys = keysTo(portal(), {kRemoveDevicePath});
         ASSERT_EQ(keys.size(), 2u);
         EXPECT_NE(keys[0], keys[1]);
         EXPECT_TRUE(notices_.empty()) << ::testing::PrintToString(notices_);
         EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kDeviceNoKey), "a1b2c3d4");
       },
       true},
  };
}

// Every write route the portal serves is one of two: its client's sender
// keeps the act's key while its member presses it again unchanged after no
// answer (a route of the table above drives that sender and its resend), or
// the write is safe to repeat, and the second identical request, sent as the
// new act a press makes, changes nothing. The write routes are found where
// they live: every path the portal answers is written to, as each member,
// with every parameter and shape its writes take, and every path whose
// request the world's file then keeps is a write route that must be claimed.
TEST_F(ResendRoutesTest, EveryWriteRouteThePortalServesKeepsItsKeyWhenPressedAgainOrIsSafeToRepeat) {
  Screens unused;
  const std::vector<ResendRoute> routes = resendRoutes(unused);
  WalkedWorld world(homeDir() / "walked-world.sqlite3");
  ASSERT_TRUE(world.start());

  // The write routes whose client's sender keeps the act's key, each with
  // the route above that presses it again.
  const std::map<std::string, std::string> keyed = {
      {kSendMsgPath, "a conversation's failed bubble, 确定 to 是否重发？"},
      {kAddCommentNewPath, "the comment page's bar"},
      {kAddCommentPath, "the photo browser's comment bar"},
      {kRoutesPostPath, "the draft box's 发布"},
      {kRoutesUploadPath, "the draft box's 发布"},
      {kRoutesReplyPath, "a floor reply from the draft box's 发布"},
      {kSetSmsApiPath, "提交 on the price inquiry form"},
      {kSignUpPath, "提交 on the activity sign-up form"},
      {kRoutesDeletePath, "删除帖子 on the thread page"},
      {kRegisterPath, "注册 pressed again on the unchanged form"},
  };
  const std::vector<RepeatedWrite> repeated = repeatedWrites();

  // Every path the portal answers, written to by both members with every
  // shape of write, then each repeated write once.
  const std::vector<std::string> paths = world.portal().routePaths();
  ASSERT_GT(paths.size(), 50u) << "the portal's own route table";
  for (const auto& path : paths)
    for (const auto& [action, type] : kPortalWriteShapes)
      for (const auto& [uid, name, other] : {std::tuple{world.member, "旁边看的车友", world.other},
                                             std::tuple{world.other, "走一遍的车友", world.member}}) {
        world.form(uid, path, everyWriteParameter(uid, name, other, action, type));
        world.get(uid, path, everyWriteParameter(uid, name, other, action, type));
      }
  for (const auto& write : repeated) write.write(world);

  // Every write the world kept is one the client's table of write routes
  // names, by its route and shape.
  const std::set<std::string> writes = world.keptPaths();
  for (const auto& [path, parameters] : world.keptWrites())
    EXPECT_TRUE(writeRouteOf(path, parameters)) << path << " " << platform::toJson(parameters)
                                                 << " takes a write no row of net/WriteRoutes.cpp names: give it "
                                                 << "its kind there";
  // Each row's kind is claimed here by the walk its kind asks for: a write
  // that makes something by a route that presses it again under its key (or,
  // an upload the world keeps as the newest, a walk of its screen), any other
  // the world keeps by a walk of its screen pressed again under a new key.
  std::set<std::string> claimed;
  for (const auto& [path, route] : keyed) claimed.insert(path);
  for (const auto& write : repeated) claimed.insert(write.path);
  for (const WriteRoute& row : writeRoutes()) {
    SCOPED_TRACE(std::string(row.path) + " (" + writeKindName(row.kind) + ")");
    if (keptByContent(row.kind)) {
      EXPECT_TRUE(claimed.count(row.path)) << "no route presses it again";
      if (keyed.count(row.path) == 0) {
        EXPECT_TRUE(writes.count(row.path)) << "walked, yet the world keeps none";
      }
    } else if (writes.count(row.path) && !keyed.count(row.path)) {
      EXPECT_TRUE(claimed.count(row.path)) << "no walk of its screen pressed again";
    }
  }
  for (const auto& claim : keyed) {
    const std::string& path = claim.first;
    const bool makes = std::any_of(writeRoutes().begin(), writeRoutes().end(),
                                   [&path](const WriteRoute& row) { return path == row.path && keptByContent(row.kind); });
    EXPECT_TRUE(makes) << path << " is pressed again under its key here, but the table keeps none of its writes";
  }
  for (const auto& path : claimed)
    EXPECT_NE(std::find(paths.begin(), paths.end(), path), paths.end()) << path << " is no route of the portal's";

  for (const auto& claim : keyed) {
    const std::string& path = claim.first;
    const std::string& name = claim.second;
    SCOPED_TRACE(path);
    const auto route = std::find_if(routes.begin(), routes.end(), [&](const ResendRoute& r) { return r.name == name; });
    ASSERT_NE(route, routes.end()) << "no route presses \"" << name << "\" again";
    EXPECT_NE(std::find_if(route->paths.begin(), route->paths.end(), [&](const char* p) { return path == p; }),
              route->paths.end())
        << "\"" << name << "\" sends nothing to it";
  }
  for (const auto& write : repeated) {
    SCOPED_TRACE(std::string(write.path) + ": " + write.rule);
    if (write.answeredFromAFile) {
      EXPECT_FALSE(writes.count(write.path)) << "the world keeps it: say what it shows of it";
    } else {
      EXPECT_TRUE(writes.count(write.path)) << "its write was taken";
    }
    const std::string shown = write.shown(world);
    EXPECT_FALSE(shown.empty());
    write.write(world);
    EXPECT_EQ(write.shown(world), shown) << "the same request again, a new act, changed what it shows";
  }
}

// A write safe to repeat, pressed again on its screen after the client gave
// up on a first press the world kept, shows there what the world holds: the
// second answer, done anew or refused as so already, is the state the member
// asked for. No write is named safe to repeat without the walk of its screen.
TEST_F(ResendRoutesTest, AWriteSafeToRepeatPressedAgainShowsOnItsScreenWhatTheWorldHolds) {
  const std::vector<RepeatedWrite> writes = repeatedWrites();
  for (const auto& write : writes) {
    SCOPED_TRACE(std::string(write.path) + ": " + write.rule);
    EXPECT_TRUE(write.onItsScreen) << "no walk of the screen that sends it: say what that screen shows when its "
                                   << "press is given up on and pressed again";
    if (!write.onItsScreen) continue;
    write.onItsScreen();
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

// The keys of the requests to `path` since the log was cleared, each once.
std::vector<std::string> keysSentTo(const portal::DemoPortal& portal, const char* path) {
  return keysTo(portal, {path});
}

// Whether `tree`, or a text in it that reads as JSON (a list the portal
// hands inside its "msg"), holds an object whose `key` is `value`.
bool holdsField(const Value& tree, const std::string& key, const std::string& value) {
  if (tree.is_string()) {
    const auto inner = platform::parseJson(platform::plainTextOf(tree));
    return inner && !inner->is_string() && holdsField(*inner, key, value);
  }
  if (tree.is_object() && platform::hasKey(tree, key) && platform::plainTextOf(tree, key) == value) return true;
  if (tree.is_object() || tree.is_array())
    for (const auto& child : tree)
      if (holdsField(child, key, value)) return true;
  return false;
}

// The portal's answer to a read of `path` by the member `uid`, its sign-in
// cookie sent as a login hands it out (by anyone: "").
Value worldAnswer(const portal::DemoPortal& portal, const std::string& uid, const char* path,
                  const httplib::Params& params) {
  auto client = portalClient(portal.baseUrl());
  const auto answer =
      client.Get(path, params, uid.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", "iphonecookie=c0ffee" + uid}});
  return platform::parseJson(answer ? answer->body : std::string()).value_or(Value());
}

// The keys of the writes to `path` since the log was cleared, each once (the
// reads the same path answers carry none).
std::vector<std::string> writeKeysTo(const portal::DemoPortal& portal, const char* path) {
  std::vector<std::string> keys = keysTo(portal, {path});
  std::erase(keys, std::string());
  return keys;
}

// A thread of board 12's, 车友小王's, that no one marked 精华.
constexpr char kWalkedDigestThread[] = "121003";

// A member 山路车手 follows and 沃恩车友 does not.
constexpr char kWalkedFollowedMember[] = "60003";

// The row of `member` in a list of members, or -1.
int followRowOf(const MemberListViewController& list, const std::string& member) {
  for (std::size_t i = 0; i < list.members().size(); ++i)
    if (platform::plainTextOf(list.members()[i], "followId") == member) return static_cast<int>(i);
  return -1;
}

// The screen a walk opened, as what it is.
template <class Screen>
Screen& walkedAs(platform::ViewController& screen) {
  return dynamic_cast<Screen&>(screen);
}

// A state its member sets and may take back, walked on the screen that sets it.
struct StateWalk {
  const char* name;
  const char* path;
  // Signs its member in and opens the screen.
  std::function<std::shared_ptr<platform::ViewController>()> open;
  // The member's press that writes the state set (true) or undone (false),
  // and what leads to it, done before (its answers not held): nothing when unset.
  std::function<void(platform::ViewController&, bool set)> press;
  std::function<void(platform::ViewController&, bool set)> before = nullptr;
  // Whether the screen shows the state set; unset: the screen shows no mark
  // of it, only the notice of its answer.
  std::function<bool(platform::ViewController&)> shown;
  // Whether the world holds it set, read from the portal.
  std::function<bool()> held;
  // Whether the screen reads the state from the portal when it opens. One
  // the portal offers no read of shows the choice the client kept, the last
  // the portal answered as taken: after a press no answer came to, the
  // choice before it, which the member then presses again.
  bool screenReadsTheWorld = true;
};

// The states safe to repeat that have no opposite: their press is walked
// once more after no answer by AWriteSafeToRepeatPressedAgainShowsOnItsScreenWhatTheWorldHolds,
// and no write of the client's takes them back.
const std::map<std::string, std::string> kStatesWithNoOpposite = {
    {"/bbs/iphone5/rate_api.php", "a floor rated stays rated: no write takes a rating back"},
    {"/bbs/iphone5/poll_api.php", "a vote cast stays cast"},
    {"/app/5/cleanMsgStatus.php", "a read mark: nothing marks replies unread"},
    {"/app/5/getMsgContentById.php", "a read mark: nothing marks a conversation unread"},
    {"/app/5/getMsgNumById.php", "a read mark: the messages due have arrived"},
    {"/app/5/getNoticeList.php", "a read mark: nothing marks notices unread"},
    {"/app/5/deleteNoticeMsg.php", "a deletion: nothing brings the replies back"},
    {"/app/5/deleteMsgById.php", "a deletion: nothing brings the message back"},
    {"/bbs/iphone5/user_del.php", "a deletion: the device's old registration, removed at launch"},
};

// Every state a member sets that has an opposite, found in the client's
// table of write routes, is walked on its screen: set, the press given up on
// while the portal kept it, the screen opened again showing it set, undone,
// set again; every press goes under a key of its own, so setting it again is
// no replay of the first set, and the world holds what the screen shows. A
// state with no opposite is claimed by the walk of writes safe to repeat.
TEST_F(ResendRoutesTest, EveryStateSetGivenUpOnUndoneAndSetAgainIsWhatTheWorldHolds) {
  const auto signInAs = [](const std::string& uid, const std::string& name) {
    storeSignedInMember(uid, name, "c0ffee" + uid);
  };
  const auto tapText = [](const std::string& text) {
    auto view = TestDriver::find("\"" + text + "\"");
    ASSERT_TRUE(view) << text;
    TestDriver::tap(view);
  };
  const std::vector<StateWalk> walks = {
      {"a thread's 收藏", kFavoritesApiPath,
       [=, this] {
         signInAs(kRoutesMember, "沃恩车友");
         return std::shared_ptr<platform::ViewController>(openThread2001());
       },
       [](platform::ViewController& screen, bool) {
         TestDriver::tap(walkedAs<PostContentViewController>(screen).collectionButton());
       },
       nullptr,
       [](platform::ViewController& screen) { return walkedAs<PostContentViewController>(screen).favorateFlag(); },
       [this] {
         return holdsField(worldAnswer(portal(), kRoutesMember, kFavoritesApiPath,
                                       {{"action", "view_threads"}, {"ftid_name", "tid"}, {"limit", "20"},
                                        {"offset", "0"}, {"uid", kRoutesMember}}),
                           "postId", "2001");
       }},
      {"an article's star", kFavoriteNewsPath,
       [=, this] {
         signInAs(kRoutesMember, "沃恩车友");
         return std::shared_ptr<platform::ViewController>(openArticle());
       },
       [](platform::ViewController& screen, bool) {
         TestDriver::tap(walkedAs<NewsContentViewController>(screen).bottomView()->favButton());
       },
       nullptr,
       [](platform::ViewController& screen) {
         return walkedAs<NewsContentViewController>(screen).bottomView()->hasFav();
       },
       [this] {
         return holdsField(worldAnswer(portal(), kRoutesMember, "/cms/interface/5.0/favorite_list_news.php",
                                       {{"offset", "0"}, {"limit", "20"}, {"uid", kRoutesMember}}),
                           "newsId", "1001");
       }},
      {"a board's favourite, from the board", kFavoritesApiPath,
       [=, this] {
         signInAs(kRoutesMember, "沃恩车友");
         auto board = std::make_shared<PostListViewController>();
         board->setForumName("奥迪A4L论坛");
         board->setForumId("12");
         container->pushChildViewController(board);
         runFor(0.6);
         EXPECT_TRUE(runUntil([&] { return !board->isLoading(); }));
         settle();
         return std::shared_ptr<platform::ViewController>(board);
       },
       [](platform::ViewController& screen, bool) {
         TestDriver::tap(walkedAs<PostListViewController>(screen).favoriteBtn());
       },
       nullptr,
       [](platform::ViewController& screen) {
         return walkedAs<PostListViewController>(screen).alreadyAddToFavorite();
       },
       [this] {
         return holdsField(
             worldAnswer(portal(), kRoutesMember, kFavoritesApiPath, {{"action", "view_forums"}, {"uid", kRoutesMember}}),
             "fid", "12");
       }},
      {"following a member, from their centre", kSetFollowPath,
       [=, this] {
         signInAs(kRoutesMember, "沃恩车友");
         auto hub = std::make_shared<ForumViewController>();
         hub->setEntryForumType(1);
         hub->EnterICByRoot("20002");
         container->pushChildViewController(hub);
         settle();
         EXPECT_TRUE(runUntil([&] {
           return !hub->userICInfoView()->isLoading() && hub->userICInfoView()->profile().is_object();
         }));
         settle();
         return std::shared_ptr<platform::ViewController>(hub);
       },
       [=, this](platform::ViewController& screen, bool set) {
         TestDriver::press(walkedAs<ForumViewController>(screen).userICInfoView()->btn_attention());
         settle();
         if (set) return;
         ASSERT_TRUE(dialog()) << "no question before unfollowing";
         dialog()->tapButtonAtIndex(1);
       },
       nullptr,
       [](platform::ViewController& screen) {
         const auto& profile = walkedAs<ForumViewController>(screen).userICInfoView()->profile();
         return platform::plainTextOf(profile, kFollowStatusKey) == "2";
       },
       [this] {
         return holdsField(worldAnswer(portal(), kRoutesMember, kAttentionListPath,
                                       {{"uid", kRoutesMember}, {"offset", "1"}, {"myuid", kRoutesMember}}),
                           "followId", "20002");
       }},
      {"following a member, from a list of follows", kSetFollowPath,
       [=, this] {
         // 山路车手's follows, 老陈爱自驾 among them.
         signInAs(kRoutesMember, "沃恩车友");
         auto list = std::make_shared<AttentionListViewController>();
         list->setUserID("20002");
         container->pushChildViewController(list);
         settle();
         runFor(0.5);
         EXPECT_TRUE(runUntil([&] { return !list->isLoading(); }));
         return std::shared_ptr<platform::ViewController>(list);
       },
       [=, this](platform::ViewController& screen, bool set) {
         auto& list = walkedAs<AttentionListViewController>(screen);
         const int row = followRowOf(list, kWalkedFollowedMember);
         ASSERT_GE(row, 0) << "no row of " << kWalkedFollowedMember;
         list.tableView()->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, false);
         auto cell = std::dynamic_pointer_cast<AttentionListViewCell>(list.tableView()->cellForRowAtIndexPath({0, row}));
         ASSERT_TRUE(cell);
         TestDriver::press(cell->btn_attention());
         settle();
         if (set) return;
         ASSERT_TRUE(dialog()) << "no question before unfollowing";
         dialog()->tapButtonAtIndex(1);
       },
       nullptr,
       [](platform::ViewController& screen) {
         auto& list = walkedAs<AttentionListViewController>(screen);
         const int row = followRowOf(list, kWalkedFollowedMember);
         return row >= 0 &&
                platform::plainTextOf(list.members()[static_cast<std::size_t>(row)], kFollowStatusKey) == "2";
       },
       [this] {
         return holdsField(worldAnswer(portal(), kRoutesMember, kAttentionListPath,
                                       {{"uid", kRoutesMember}, {"offset", "1"}, {"myuid", kRoutesMember}}),
                           "followId", kWalkedFollowedMember);
       }},
      {"加精华, 取消精华 on a thread page's menu", kDigestApiPath,
       // A thread of 车友小王's board with no mark yet.
       [=, this] {
         signInAsTheDemoMember();
         return std::shared_ptr<platform::ViewController>(
             openThreadPage(*container, kWalkedDigestThread, [this](const std::function<bool()>& done) { return runUntil(done); }));
       },
       [=, this](platform::ViewController& screen, bool set) {
         if (set) return tapText(kDigestSubmitText);
         auto& thread = walkedAs<PostContentViewController>(screen);
         thread.shouldStartLoadWithRequest(*thread.webView(),
                                           platform::UrlRequest::requestWithURL(
                                               portal().baseUrl() + "/bbs/iphone5/digest.php?cancel_digest=1&tid=" +
                                               kWalkedDigestThread),
                                           platform::WebViewNavigationType::LinkClicked);
         ASSERT_TRUE(dialog()) << "no question before the mark is taken away";
         dialog()->tapButtonAtIndex(1);
       },
       [=, this](platform::ViewController& screen, bool set) {
         if (!set) return;
         // The menu's 加精华 opens the choice of its category.
         auto& thread = walkedAs<PostContentViewController>(screen);
         const std::size_t asked = portal().requestsTo(kDigestApiPath).size();
         thread.shouldStartLoadWithRequest(*thread.webView(),
                                           platform::UrlRequest::requestWithURL(
                                               portal().baseUrl() + "/bbs/iphone5/digest.php?add_digest=1&tid=" +
                                               kWalkedDigestThread),
                                           platform::WebViewNavigationType::LinkClicked);
         ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kDigestApiPath).size() > asked; }));
         runFor(0.6);
         tapText(kDigestChooseTypeText);
         runFor(0.6);
         tapText("走南闯北");
         runFor(0.4);
         tapText("自驾游记");
         runFor(0.6);
       },
       nullptr,
       [this] {
         // The board's list badges it 精华 (its "postType" 0).
         const Value list = worldAnswer(portal(), "", kPostListPath,
                                        {{"forumId", "12"}, {"type", "1"}, {"offset", "0"}, {"limit", "20"}});
         for (const auto& row : platform::valueFor(list, "posts"))
           if (platform::plainTextOf(row, "postId") == kWalkedDigestThread)
             return platform::plainTextOf(row, "postType") == "0";
         ADD_FAILURE() << "the board lists no thread " << kWalkedDigestThread << ": " << platform::toJson(list);
         return false;
       }},
      {"a field of the profile: 性别", kUpdateUserInfoPath,
       [=, this] {
         signInAs("10001", "车友小王");
         auto editor = std::make_shared<SelfInfoController>();
         container->pushChildViewController(editor);
         runFor(0.5);
         EXPECT_TRUE(runUntil([&] { return !editor->tableView()->isHidden(); }));
         runFor(0.1);
         return std::shared_ptr<platform::ViewController>(editor);
       },
       [this](platform::ViewController&, bool set) {
         // From 男, the member's, to 女 and back.
         TestDriver::tap(TestDriver::findByText(kSelfInfoGenderTitle));
         runFor(0.4);
         TestDriver::tap(TestDriver::findByText(set ? kSelfInfoFemale : kSelfInfoMale));
       },
       nullptr,
       [](platform::ViewController& screen) {
         // The editor's second row, 性别.
         return walkedAs<SelfInfoController>(screen).dataSource().at(1)->content.value_or("") == kSelfInfoFemale;
       },
       [this] {
         return platform::plainTextOf(
                    worldAnswer(portal(), "10001", kGetUserInfoPath, {{"uid", "10001"}, {"myuid", "10001"}}),
                    "gender") == "2";
       }},
      {"the push switch of the settings", kPushStatusPath,
       [=, this] {
         signInAs("10001", "车友小王");
         auto settings = std::make_shared<SettingsViewController>();
         container->pushChildViewController(settings);
         runFor(0.6);
         return std::shared_ptr<platform::ViewController>(settings);
       },
       [](platform::ViewController& screen, bool) {
         // Turned off, the member's choice, and on again.
         auto& settings = walkedAs<SettingsViewController>(screen);
         const auto& row = settings.pushSwitch();
         const auto& scroll = settings.mainScrollViw();
         const double top =
             std::max(0.0, row->convertRectToView(row->bounds(), scroll.get()).maxY() - scroll->bounds().size.height);
         scroll->setContentOffset({0, top});
         TestDriver::tap(row);
       },
       nullptr,
       [](platform::ViewController& screen) { return !walkedAs<SettingsViewController>(screen).pushSwitch()->isOn(); },
       [this] {
         // The portal keeps no choice but the last one it took.
         std::string last;
         for (const auto& request : portal().requestsTo(kPushStatusPath))
           if (!request.header(kHeaderIdempotencyKey).empty()) last = request.param("type");
         return last == "0";
       },
       false},
  };

  // The rows of the table each walk's writes went by.
  std::map<const WriteRoute*, std::string> walked;
  for (const auto& walk : walks) {
    SCOPED_TRACE(walk.name);
    portal().clearLog();
    std::shared_ptr<platform::ViewController> screen = walk.open();
    ASSERT_TRUE(screen);
    ASSERT_FALSE(walk.held()) << "set before the walk";
    if (walk.shown) {
      ASSERT_FALSE(walk.shown(*screen)) << "shown set before the walk";
    }
    std::size_t presses = 0;
    const auto turn = [&](bool set, bool givenUpOn) {
      if (walk.before) walk.before(*screen, set);
      if (HasFatalFailure()) return;
      ++presses;
      const auto press = [&] { walk.press(*screen, set); };
      if (givenUpOn) pressedAndGivenUpOn(walk.path, press);
      else pressedAgain(walk.path, press);
      if (HasFatalFailure()) return;
      runFor(3);
      EXPECT_EQ(walk.held(), set) << (set ? "set" : "undone") << ", yet the world holds it "
                                  << (set ? "unset" : "set");
      if (walk.shown && !givenUpOn) {
        EXPECT_TRUE(runUntil([&] { return walk.shown(*screen) == set; })) << "the screen shows it " << (set ? "unset" : "set");
      }
    };
    const auto reopen = [&] {
      // Off the screen, and whatever it opened over itself.
      if (auto parent = ParentViewController::containerOf(*screen))
        while (parent->childViewControllers().size() > 1 && parent->childViewControllers().back() != screen)
          leave(*parent->childViewControllers().back());
      leave(*screen);
      screen = walk.open();
      ASSERT_TRUE(screen);
    };

    turn(true, true);
    ASSERT_FALSE(HasFatalFailure());
    reopen();
    ASSERT_FALSE(HasFatalFailure());
    if (walk.shown && walk.screenReadsTheWorld) {
      EXPECT_TRUE(runUntil([&] { return walk.shown(*screen); })) << "opened again, the screen shows what the world kept";
    } else if (walk.shown) {
      // The choice the client kept is the one before the press no answer
      // came to: the member sets it again from there.
      EXPECT_FALSE(walk.shown(*screen));
      turn(true, false);
    }
    turn(false, false);
    turn(true, false);
    ASSERT_FALSE(HasFatalFailure());
    const auto keys = writeKeysTo(portal(), walk.path);
    EXPECT_EQ(keys.size(), presses);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "a key of its own each press";
    for (const auto& key : keys) EXPECT_TRUE(WriteKey::readsAsKey(key)) << key;

    // The rows of the table its writes went by.
    std::size_t claims = 0;
    for (const auto& request : portal().requestsTo(walk.path)) {
      if (request.header(kHeaderIdempotencyKey).empty()) continue;
      Value parameters = Value::object();
      for (const auto& [name, value] : request.params) parameters[name] = value;
      const WriteRoute* row = writeRouteOf(request.path, parameters);
      ASSERT_TRUE(row) << request.path << " " << platform::toJson(parameters) << " goes by no row of the table";
      EXPECT_EQ(row->kind, WriteKind::SetsState) << request.path;
      walked[row] = walk.name;
      ++claims;
    }
    EXPECT_GT(claims, 0u) << "the walk wrote nothing";

    reopen();
    ASSERT_FALSE(HasFatalFailure());
    if (walk.shown) {
      EXPECT_TRUE(runUntil([&] { return walk.shown(*screen); })) << "opened again, it shows it set";
    }
    EXPECT_TRUE(walk.held()) << "the world holds what the screen showed";
    screen.reset();
    TearDown();
    SetUp();
  }

  // Every state of the table is claimed: by a walk above, or as having no
  // opposite by the walk of writes safe to repeat.
  const std::vector<RepeatedWrite> repeated = repeatedWrites();
  for (const WriteRoute& row : writeRoutes()) {
    if (row.kind != WriteKind::SetsState) continue;
    const std::string shape =
        row.shapeParameter ? std::string(row.shapeParameter) + "=" + row.shapeValue : std::string("every write");
    SCOPED_TRACE(std::string(row.path) + " (" + shape + ")");
    const auto noOpposite = kStatesWithNoOpposite.find(row.path);
    if (walked.count(&row)) {
      EXPECT_EQ(noOpposite, kStatesWithNoOpposite.end()) << "\"" << walked[&row] << "\" undoes it, yet it is claimed "
                                                        << "as having no opposite";
      continue;
    }
    if (noOpposite == kStatesWithNoOpposite.end()) {
      ADD_FAILURE() << row.path << " (" << shape << ") sets a state, and no walk here sets it, undoes it and sets it "
                    << "again, nor is it claimed as having no opposite";
      continue;
    }
    const bool walkedOnItsScreen = std::any_of(repeated.begin(), repeated.end(), [&](const RepeatedWrite& write) {
      return row.path == std::string(write.path) && write.onItsScreen;
    });
    EXPECT_TRUE(walkedOnItsScreen) << "claimed as having no opposite (" << noOpposite->second
                                   << "), yet no walk of writes safe to repeat presses it again";
  }
  for (const auto& claim : kStatesWithNoOpposite) {
    const std::string& path = claim.first;
    const bool aState = std::any_of(writeRoutes().begin(), writeRoutes().end(), [&](const WriteRoute& row) {
      return path == row.path && row.kind == WriteKind::SetsState;
    });
    EXPECT_TRUE(aState) << path << " is claimed as a state with no opposite, yet the table names no state of it";
  }
}

// 获取验证码 asked again after no answer is another ask: the portal sends a
// second code, and keeps both asks.
TEST_F(ResendRoutesTest, ACodeAskedAgainAfterNoAnswerIsASecondAsk) {
  auto form = std::make_shared<RegisteredUsersViewController>();
  container->pushChildViewController(form);
  runFor(0.6);
  form->phone_textField()->setText("13912345679");
  const auto ask = [&] { TestDriver::tap(form->btn_VerificationCode()); };
  portal().clearLog();
  pressedAndGivenUpOn(kRegisterPath, ask);
  ASSERT_TRUE(runUntil([&] { return form->btn_VerificationCode()->isEnabled(); })) << "the button takes a press again";
  pressedAgain(kRegisterPath, ask);
  const auto keys = keysSentTo(portal(), kRegisterPath);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_NE(keys[0], keys[1]);
  EXPECT_EQ(keptWritesTo({kRegisterPath}), 2u) << "two codes asked for";
}

// A sign-in and a registration the client gave up on leave nothing in the
// home a dictionary finds the password by: every file the client keeps there
// (the portal's world file aside, which is the portal's), read as bytes, is
// searched for each word, its common digests, and its digest under the salt
// the home keeps.
TEST_F(ResendRoutesTest, NoPasswordIsFoundFromTheHomeAfterASignInAndARegistrationGivenUpOn) {
  constexpr const char* kDictionary[] = {"secret12", "password", "123456", "qwerty", "vorn2026", "iloveyou"};
  // A sign-in, through the client's sender, whose answer never comes.
  portal().overrideRoute("/bbs/iphone5/login_api.php", answerLost());
  bool answered = false;
  const Value signIn = requestParameters({{"login_type", ""}, {"uname", "重按注册"}, {"password", "secret12"}});
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Forum, "/bbs/iphone5/login_api.php"), signIn, {},
                        [&](const ApiAnswer&, const std::optional<ApiError>&) { answered = true; });
  ASSERT_TRUE(runUntil([&] { return answered; }, 30));
  // A registration, on its form.
  lose({kRegisterPath});
  auto form = filledRegistration();
  submitRegistration(*form);
  runFor(4);
  portal().clearOverrides();
  platform::UserDefaults::standardUserDefaults().synchronize();
  ASSERT_GT(platform::UserDefaults::standardUserDefaults().arrayForKey(kPendingWritesKey).value_or(Value::array()).size(), 0u)
      << "the registration is pending";

  const std::string salt =
      platform::plainTextOf(platform::UserDefaults::standardUserDefaults().objectForKey(kPendingWritesSaltKey));
  const auto pbkdf2 = [&](const std::string& word) {
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(word.data(), static_cast<int>(word.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                      static_cast<int>(salt.size()), kPendingDigestRounds, EVP_sha256(), sizeof out, out);
    std::string hex;
    for (unsigned char b : out) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    return hex;
  };
  // The digest the pending writes once kept a write by: an unsalted SHA-1 of
  // its whole content, its parameters sorted by name, each name and value
  // prefixed by its length. Rebuilt for each word from the parameters of the
  // sign-in and the registration, as the test handed them and as they went
  // out, the word in place of the password.
  std::vector<Value> contents = {signIn};
  for (const char* path : {"/bbs/iphone5/login_api.php", kRegisterPath})
    for (const auto& request : portal().requestsTo(path)) {
      Value sent = Value::object();
      for (const auto& [name, value] : request.params) sent[name] = value;
      contents.push_back(std::move(sent));
    }
  ASSERT_GE(contents.size(), 3u) << "the sign-in and the registration went out";
  const auto wholeContentDigest = [](const Value& parameters, const std::string& word) {
    const WriteRoute* route = nullptr;
    for (const char* path : {"/bbs/iphone5/login_api.php", kRegisterPath})
      if (!route) route = writeRouteOf(path, parameters);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
      pairs.emplace_back(it.key(), route && route->secret && it.key() == route->secret ? word
                                                                                       : platform::plainTextOf(it.value()));
    std::sort(pairs.begin(), pairs.end());
    std::string content = "parameters;";
    for (const auto& [name, value] : pairs)
      content += std::to_string(name.size()) + ":" + name + std::to_string(value.size()) + ":" + value;
    return platform::sha1Hex(content);
  };
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(homeDir())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (name.rfind("routes-world.sqlite3", 0) == 0) continue;
    ++files;
    const std::string bytes = platform::readFileText(entry.path().string()).value_or("");
    for (const std::string word : kDictionary) {
      std::vector<std::string> traces = {word, platform::sha1Hex(word), platform::sha1Hex(salt + word),
                                         platform::sha1Hex(word + salt), pbkdf2(word)};
      for (const auto& content : contents) traces.push_back(wholeContentDigest(content, word));
      for (const std::string& trace : traces)
        EXPECT_EQ(bytes.find(trace), std::string::npos) << entry.path() << " holds a trace of " << word;
    }
  }
  EXPECT_GT(files, 0u);
}


// 签到 is an act of its day: pressed before midnight and given up on, pressed
// again after it, it goes under a key of its own and signs the new day, which
// the portal then holds signed, as the screen says.
TEST_F(ResendRoutesTest, ASignInOfTheDayGivenUpOnBeforeMidnightAndPressedAfterSignsTheNewDay) {
  // To 23:57:30 in Shanghai (eight hours ahead of UTC).
  const auto local = static_cast<long long>(platform::dateNow()) + 8 * 3600;
  runFor(static_cast<double>(86400 - local % 86400) - 150);
  // The portal's day runs by the client's clock, as it reads it at each press.
  auto portalNow = std::make_shared<std::atomic<std::int64_t>>(static_cast<std::int64_t>(platform::dateNow()));
  portal().setClock([portalNow] { return portalNow->load(); });
  signInAsTheDemoMember();
  auto events = std::make_shared<EventViewController>();
  container->pushChildViewController(events);
  settle();
  ASSERT_TRUE(runUntil([&] { return !events->loadview()->isAnimating(); }));
  portal().clearLog();
  pressedAndGivenUpOn(kEventSignInPath, [&] { events->doSignClick(); });
  ASSERT_TRUE(events->btn_sign()->isEnabled()) << "signed with no answer";
  runFor(150);  // past midnight
  portalNow->store(static_cast<std::int64_t>(platform::dateNow()));
  pressedAgain(kEventSignInPath, [&] { events->doSignClick(); });
  ASSERT_TRUE(runUntil([&] { return !events->loadview()->isAnimating(); }));
  const auto keys = keysSentTo(portal(), kEventSignInPath);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_NE(keys[0], keys[1]) << "a key of its own each press";
  EXPECT_EQ(events->lab_signBtnTip()->text(), kEventSignedTitle);
  auto client = portalClient(portal().baseUrl());
  const auto status = client.Get(portal::kSignStatusPath, httplib::Params{{"uid", "10001"}},
                                 httplib::Headers{{"Cookie", "iphonecookie=c0ffee10001"}});
  ASSERT_TRUE(status);
  const std::string again = platform::plainTextOf(
      platform::parseJson(client.Get(kEventSignInPath, httplib::Params{{"uid", "10001"}},
                                     httplib::Headers{{"Cookie", "iphonecookie=c0ffee10001"}})->body)
          .value_or(Value()),
      "status");
  EXPECT_EQ(again, "2") << "the new day is signed already: " << status->body;
}

}  // namespace
}  // namespace vorn::test
