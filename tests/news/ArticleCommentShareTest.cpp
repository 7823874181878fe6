// The article page's comments and sharing: what a comment from the bottom bar
// sends and what each answer does to the bar and the count, the refused texts,
// one send at a time, the login gate and the send after it; the share sheet,
// the picture each share fetches and the copied address.
#include <memory>
#include <optional>
#include <string>

#include "core/FavoriteServices.h"
#include "news/HomeContainer.h"
#include "account/UserLoginViewController.h"
#include "application/VornAppDelegate.h"
#include "core/ParentViewController.h"
#include "core/ShareKeys.h"
#include "core/UserData.h"
#include "net/Vorn5APIClient.h"
#include "news/NewsContentViewController.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/SignedInMember.h"
#include "support/VornTest.h"
#include "ui/CommentText.h"
#include "ui/ShareActionView.h"
#include "ui/WebViewController.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

class ArticleCommentShareTest : public HomeContainerTest {
 protected:
  void SetUp() override {
    HomeContainerTest::SetUp();
    platform::services::UsageAnalytics::shared().reset();
    platform::services::Pasteboard::general().reset();
    platform::services::WeChatShare::shared().reset();
    platform::services::WeiboConnect::shared().reset();
  }
  void TearDown() override {
    page_.reset();
    HomeContainerTest::TearDown();
  }

  void signIn() {
    // A member the demo portal knows: it keeps comments from members only.
    storeSignedInMember("10002", "沃恩车友", "abc", "auth-10002");
  }
  // Opens an article as the openers do; with `info` set, waits for its information.
  void open(const std::string& id, bool info = true) {
    const std::size_t infos = infoRequests();
    page_ = std::make_shared<NewsContentViewController>();
    page_->setNewsId(id);
    page_->setNewsType("0");
    home_->pushChildViewController(page_);
    runFor(0.6);
    ASSERT_TRUE(runUntil([&] { return !page_->webView()->isLoading(); }));
    if (info) {
      ASSERT_TRUE(runUntil([&] { return infoRequests() > infos; }));
      runFor(0.3);
    }
  }
  // The bar's report of its send button.
  void pressSend() {
    auto button = platform::Button::create();
    page_->sendButtonClicked(*page_->bottomView(), *button);
  }
  std::size_t infoRequests() { return portal().requestsTo(kNewsInfoPath).size(); }
  std::size_t sent() { return portal().requestsTo(kAddCommentNewPath).size(); }
  // Sends the text as the bar's send button does; waits for the answer when one goes out.
  void send(const std::string& text) {
    page_->bottomView()->setCommentStr(text);
    const std::size_t before = sent();
    pressSend();
    // Without moving the clock, so the bar's progress line is where the answer found it.
    if (page_->isSending()) {
      ASSERT_TRUE(awaitWithoutTime([&] { return sent() > before && !page_->isSending(); }));
    }
  }
  static portal::RouteOverride lost() {
    portal::RouteOverride answer;
    answer.closeConnection = true;
    return answer;
  }
  std::string notice() { return page_->HUD() ? page_->HUD()->labelText() : std::string(); }
  std::string countTitle() { return page_->commentButton()->titleForState(platform::ControlState::Normal); }
  int events(const std::string& id) {
    int n = 0;
    for (const auto& e : platform::services::UsageAnalytics::shared().events()) n += e.event == id ? 1 : 0;
    return n;
  }
  std::shared_ptr<ShareActionView> sheet() {
    return std::dynamic_pointer_cast<ShareActionView>(TestDriver::findByClass("ShareActionView"));
  }

  std::shared_ptr<NewsContentViewController> page_;
};

// What goes out for an article with and without its own comment-system id, and
// what an accepted, a refused and a lost answer each do to the bar and the count
// (the count's re-reading is lost here, so the count shows the page's own step).
TEST_F(ArticleCommentShareTest, CommentCarriesTheArticleAndFollowsTheAnswer) {
  struct Case {
    const char* name;
    std::string article;
    std::string text;
    int answer;  // 0 the portal's own (status the number 1 or a refusal), 1 no answer
    std::string newsid;
    std::string barAfter;
    std::string countAfter;
    std::string notice;
    bool countReread;
  };
  const Case cases[] = {
      {"accepted", "1001", "  好文章\n\n\n值得一看  ", 0, "88001", "", "129", "评论成功", true},
      {"refused", "1003", "不该说的话", 0, "1003", "不该说的话", "0", "评论含有敏感词", true},
      {"lost", "1003", "没有回音", 1, "1003", "没有回音", "0", "", false},
  };
  signIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.article);
    portal().clearLog();
    portal().overrideRoute(kNewsInfoPath, lost());
    if (c.answer == 1) portal().overrideRoute(kAddCommentNewPath, lost());
    send(c.text);
    portal().clearOverride(kAddCommentNewPath);
    const auto requests = portal().requestsTo(kAddCommentNewPath);
    ASSERT_FALSE(requests.empty());
    const auto& request = requests.front();
    EXPECT_EQ(request.param("newsid"), c.newsid);
    EXPECT_EQ(request.param("uid"), "10002");
    EXPECT_EQ(request.param("username"), "沃恩车友");
    EXPECT_EQ(request.param("content"), preparedCommentContent(c.text));
    EXPECT_EQ(request.param("type"), "2");
    EXPECT_EQ(request.param("surl"), page_->webLink());
    EXPECT_EQ(request.param("action"), "comm");
    for (const char* empty : {"cmid", "parent_id", "parent_uid", "parent_uname", "orgi_comment"})
      EXPECT_EQ(request.param(empty), "") << empty;
    EXPECT_EQ(request.param("bbs_auth"), "auth-10002");
    EXPECT_EQ(request.param("ver"), AppDelegate::getCurrentVersion());
    EXPECT_EQ(request.params.size(), 14u);
    EXPECT_EQ(page_->bottomView()->commentStr(), c.barAfter);
    EXPECT_EQ(countTitle(), c.countAfter);
    // The portal's words wait for the bar's progress line.
    runFor(1.4);
    EXPECT_EQ(notice(), "");
    runFor(0.2);
    EXPECT_EQ(notice(), c.notice);
    EXPECT_EQ(infoRequests() > 0, c.countReread);
    runFor(2);
    portal().clearOverride(kNewsInfoPath);
  }
}

TEST_F(ArticleCommentShareTest, BlankAndOverlongTextsStayUnsent) {
  struct Case {
    std::string text;
    std::string notice;  // "" when the comment goes out
    bool onTopWindow;
  } cases[] = {
      {"   ", kEmptyCommentNotice, false},
      {"\n \n", kEmptyCommentNotice, false},
      {std::string(2000, 'a'), "", false},
      {std::string(2001, 'a'), kLongCommentNotice, true},
      {std::string(1999, 'a') + "\xF0\x9F\x98\x80", kLongCommentNotice, true},  // the emoji counts two
      {"  " + std::string(1999, 'a'), kLongCommentNotice, true},                // blanks count before trimming
  };
  signIn();
  open("1001");
  std::size_t expected = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 4) + " " + std::to_string(c.text.size()));
    send(c.text);
    if (c.notice.empty()) ++expected;
    EXPECT_EQ(sent(), expected);
    if (!c.notice.empty()) {
      EXPECT_EQ(notice(), c.notice);
      EXPECT_EQ(page_->bottomView()->commentStr(), c.text);
      ASSERT_TRUE(page_->HUD());
      EXPECT_EQ(page_->HUD()->superview() == page_->view(), !c.onTopWindow);
    }
    runFor(4);
  }
}

TEST_F(ArticleCommentShareTest, SecondSendWhileOneIsOutDoesNothing) {
  signIn();
  open("1001");
  portal().overrideRoute(kAddCommentNewPath, {.body = R"({"status":"1","msg":"评论成功"})", .holdAfterBytes = 1});
  page_->bottomView()->setCommentStr("第一条");
  page_->sendComment();
  pressSend();
  ASSERT_TRUE(awaitWithoutTime([&] { return sent() >= 1; }));
  EXPECT_TRUE(page_->isSending());
  releaseHeldAnswers();
  ASSERT_TRUE(runUntil([&] { return !page_->isSending(); }));
  runFor(0.5);
  EXPECT_EQ(sent(), 1u);
  // The bar's send is counted even when it does nothing.
  EXPECT_EQ(events(kEventSendComment), 1);
}

// Signed out, the comment waits for the login gate and then goes out without
// another tap; a favourite asked for signed out waits for the next tap, even
// when a comment was refused to the gate earlier.
TEST_F(ArticleCommentShareTest, LoginGateResumesOnlyTheComment) {
  open("1001");
  page_->bottomView()->setCommentStr("先登录");
  pressSend();
  EXPECT_EQ(sent(), 0u);
  EXPECT_EQ(page_->loginReason(), 1u);
  auto container = app_->modalContainers().loginNavController();
  ASSERT_TRUE(container);
  auto gate = std::dynamic_pointer_cast<UserLoginViewController>(container->childViewControllers().front());
  ASSERT_TRUE(gate);
  EXPECT_EQ(gate->delegate().get(), static_cast<UserLoginViewControllerDelegate*>(page_.get()));
  runFor(0.6);
  signIn();
  gate->loginViewSucBack();
  ASSERT_TRUE(runUntil([&] { return sent() == 1 && !page_->isSending(); }));
  EXPECT_EQ(portal().requestsTo(kAddCommentNewPath).front().param("content"), "先登录");
  runFor(4);

  platform::UserDefaults::standardUserDefaults().removeObject(kUserLoginInfo);
  page_->bottomView()->setCommentStr("第二条");
  page_->favorite_news();
  EXPECT_EQ(page_->loginReason(), 2u);
  runFor(0.6);
  signIn();
  page_->loginSucBack();
  runFor(0.6);
  EXPECT_EQ(sent(), 1u);
  EXPECT_TRUE(portal().requestsTo(kFavoriteNewsPath).empty());
}

TEST_F(ArticleCommentShareTest, ShareSheetOffersThreeTilesAndTheAddress) {
  open("1001");
  TestDriver::tap(page_->bottomView()->editButton());
  runFor(0.5);
  ASSERT_TRUE(page_->bottomView()->isFirstResponder());
  page_->shareButton()->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  runFor(0.5);
  EXPECT_FALSE(page_->bottomView()->isFirstResponder());
  EXPECT_EQ(events(kEventArticleShare), 1);
  auto shown = sheet();
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->iconItems().size(), 3u);
  EXPECT_TRUE(TestDriver::findByText(kShareSinaWeiboTitle));
  EXPECT_TRUE(TestDriver::findByText(kShareMomentsTitle));
  auto copy = TestDriver::findByText(kShareCopyLinkTitle);
  ASSERT_TRUE(copy);
  TestDriver::tap(copy);
  runFor(0.5);
  EXPECT_EQ(platform::services::Pasteboard::general().string(), std::optional<std::string>(page_->webLink()));
  EXPECT_EQ(notice(), kCopiedText);
  EXPECT_EQ(events(kEventArticleCopyLink), 1);
  runFor(2);
  // The cancel button shares nothing.
  page_->doShare();
  runFor(0.5);
  ASSERT_TRUE(sheet());
  auto cancel = TestDriver::findByText(kShareCancelTitle);
  ASSERT_TRUE(cancel);
  TestDriver::tap(cancel);
  runFor(0.5);
  EXPECT_FALSE(sheet());
  EXPECT_EQ(events(kEventArticleCopyLink), 1);
}

TEST_F(ArticleCommentShareTest, CopyingBeforeTheInformationCopiesNothing) {
  portal().overrideRoute(kNewsInfoPath, lost());
  open("1001", false);
  auto sheetless = ShareActionView::initWithDelegate({}, {}, kShareCancelTitle, {kShareCopyLinkTitle});
  page_->didDismissWithButtonIndex(*sheetless, 0);
  EXPECT_EQ(platform::services::Pasteboard::general().string(), std::nullopt);
  EXPECT_EQ(notice(), "");
}

// Each share names the article, fetches the first of its pictures (not the
// information's picture), and goes out without a picture when there is none or
// its address is no web address.
TEST_F(ArticleCommentShareTest, SharesFetchTheArticlesPicture) {
  struct Case {
    const char* name;
    std::string info;  // "" the portal's own information of 1001
    std::string picturePath;
    bool withPicture;
  };
  const Case cases[] = {
      {"first picture", "", "/pic/592x394/article-1001-front.jpg", true},
      {"no picture",
       R"({"status":"1","info":{"webLink":"http://m.example/news/1001.html","title":"无图文章","isfav":"1"}})", "",
       false},
      {"not a web address",
       R"({"status":"1","info":{"webLink":"http://m.example/news/1001.html","title":"本地图","imgURL":"file:///etc/passwd"}})",
       "", false},
  };
  auto& wechat = platform::services::WeChatShare::shared();
  auto& weibo = platform::services::WeiboConnect::shared();
  wechat.registerApp(kWeChatAppId);
  weibo.registerApp(kWeiboAppKey);
  platform::UserDefaults::standardUserDefaults().setObject(kSinaWeiboAuthData,
                                                           platform::Value{{"AccessTokenKey", "t"}});
  auto sheetless = ShareActionView::initWithDelegate({}, {}, kShareCancelTitle, {kShareCopyLinkTitle});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.info.empty()) portal().overrideRoute(kNewsInfoPath, {.body = c.info});
    open("1001");
    portal().clearOverride(kNewsInfoPath);
    portal().clearLog();
    const std::size_t chats = wechat.sent().size();
    const std::size_t posts = weibo.sentMessages().size();
    page_->didDismissWithIconItemIndex(*sheetless, kShareIconMoments);
    page_->didDismissWithIconItemIndex(*sheetless, kShareIconSinaWeibo);
    ASSERT_TRUE(runUntil([&] { return wechat.sent().size() == chats + 1 && weibo.sentMessages().size() == posts + 1; }));
    const auto chat = wechat.sent().back().request;
    EXPECT_EQ(chat.scene, platform::services::kWeChatSceneTimeline);
    EXPECT_EQ(chat.message.title, page_->newsTitle());
    EXPECT_EQ(chat.message.description, kArticleShareDescription);
    EXPECT_EQ(chat.message.webPageUrl, page_->webLink());
    const auto post = weibo.sentMessages().back();
    EXPECT_TRUE(platform::hasPrefix(post.text, page_->newsTitle() + " " + page_->webLink() +
                                                   " //分享自@沃恩汽车 iPhone客户端，下载地址："));
    EXPECT_TRUE(platform::hasSuffix(post.text, ".htm "));
    EXPECT_EQ(post.picture.has_value(), c.withPicture);
    if (!c.picturePath.empty()) {
      EXPECT_EQ(portal().requestsTo(c.picturePath).size(), 2u);
    }
    EXPECT_EQ(portal().requestsTo("/pic/300x200/article-1001-share.jpg").size(), 0u);
  }
  EXPECT_EQ(events(kEventArticleMoments), 3);
  EXPECT_EQ(events(kEventArticleWeibo), 3);
}

TEST_F(ArticleCommentShareTest, WeiboWithoutAuthorisationOnlyAsksForIt) {
  open("1001");
  auto& weibo = platform::services::WeiboConnect::shared();
  weibo.registerApp(kWeiboAppKey);
  auto sheetless = ShareActionView::initWithDelegate({}, {}, kShareCancelTitle, {kShareCopyLinkTitle});
  portal().clearLog();
  page_->didDismissWithIconItemIndex(*sheetless, kShareIconSinaWeibo);
  runFor(1);
  EXPECT_TRUE(weibo.isAuthorizationPending());
  EXPECT_TRUE(weibo.sentMessages().empty());
  EXPECT_TRUE(portal().requestsTo("/pic/592x394/article-1001-front.jpg").empty());
}

}  // namespace
}  // namespace vorn::test
