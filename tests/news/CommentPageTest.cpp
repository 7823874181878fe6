// The comment page: the address it loads, what a comment or a reply sends and
// how the content is prepared, the length limit in UTF-16 units, the answers,
// one send at a time, the login gate before a signed-out send, reply links and
// the leave guard.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "news/HomeContainer.h"
#include "account/UserLoginViewController.h"
#include "application/VornAppDelegate.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/UserData.h"
#include "net/Vorn5APIClient.h"
#include "net/WriteKey.h"
#include "news/NewsCommentListViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/HtmlCanvas.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/SignedInMember.h"
#include "support/VornTest.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr char kCommentListPath[] = "/cms/interface/5.0/show_comment_reply.php";

class CommentPageTest : public HomeContainerTest {
 protected:
  void SetUp() override {
    HomeContainerTest::SetUp();
    platform::services::UsageAnalytics::shared().reset();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kCommentNumsAdd, [this](const platform::Notification&) { ++countsAdded_; });
  }
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
    page_.reset();
    HomeContainerTest::TearDown();
  }

  void signIn() {
    // A member the demo portal knows: it keeps comments from members only.
    storeSignedInMember("10002", "沃恩车友", "abc", "auth-10002");
  }
  // Opens the page as the article page does and waits for the list.
  // `query`: the address's query as the opener gives it.
  void open(const std::string& cmsid = "", const std::string& query = "newsid=1001") {
    page_ = std::make_shared<NewsCommentListViewController>();
    page_->setWebLink(portal().baseUrl() + "/news/1001.html");
    page_->setNewsUrl(portal().baseUrl() + kCommentListPath + "?" + query);
    page_->setNewsId("1001");
    page_->setCmsid(cmsid);
    home_->pushChildViewController(page_);
    runFor(0.6);
    ASSERT_TRUE(runUntil([&] { return !page_->webView()->isLoading() && !page_->webView()->isHidden(); }));
    runFor(0.1);
  }
  std::size_t sent() { return portal().requestsTo(kAddCommentNewPath).size(); }
  // Types the text into the bar and sends it; waits for the answer when one goes out.
  void send(const std::string& text) {
    page_->bottomView()->setCommentStr(text);
    const std::size_t before = sent();
    page_->sendComment();
    if (page_->isSending()) {
      ASSERT_TRUE(runUntil([&] { return sent() > before && !page_->isSending(); }));
    }
  }
  // Lets the bar's strip and any notice run out.
  void settle() { runFor(4.0); }
  int events(const std::string& id) {
    int n = 0;
    for (const auto& e : platform::services::UsageAnalytics::shared().events()) n += e.event == id ? 1 : 0;
    return n;
  }

  std::shared_ptr<NewsCommentListViewController> page_;
  int countsAdded_ = 0;
};

TEST_F(CommentPageTest, PageLoadsItsAddressWithTheAppsParameters) {
  open();
  const auto requests = portal().requestsTo(kCommentListPath);
  ASSERT_FALSE(requests.empty());
  const auto& first = requests.front();
  EXPECT_EQ(first.query, "newsid=1001&type=ios&ver=" + AppDelegate::getCurrentVersion() + "&themeType=white");
  EXPECT_TRUE(page_->bottomView()->isEnabled());
  // The page's own load is no reply.
  EXPECT_FALSE(page_->isReplyComment());
}

// The page names the theme it is shown in, once, whatever theme the opener's
// address named (the picture browser's names the day's).
TEST_F(CommentPageTest, PageAsksForItsOwnThemeOnce) {
  struct Case {
    bool night;
    const char* opened;
    const char* asked;
  } cases[] = {
      {true, "newsid=1001&themeType=white", "newsid=1001&type=ios&ver=%s&themeType=black"},
      {false, "newsid=1001&themeType=white", "newsid=1001&type=ios&ver=%s&themeType=white"},
      {true, "newsid=1001", "newsid=1001&type=ios&ver=%s&themeType=black"},
      {true, "themeType=white&newsid=1001&themeType=black", "newsid=1001&type=ios&ver=%s&themeType=black"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    platform::UserDefaults::standardUserDefaults().setObject(kThemeMode,
                                                             platform::Value(c.night ? kThemeModeBlack : kThemeModeNormal));
    open("", c.opened);
    std::string asked = c.asked;
    asked.replace(asked.find("%s"), 2, AppDelegate::getCurrentVersion());
    EXPECT_EQ(portal().requestsTo(kCommentListPath).back().query, asked);
    home_->popChildViewController();
    page_.reset();
    runFor(0.5);
  }
}

TEST_F(CommentPageTest, QueryIsReadAtAmpersandsAndSemicolons) {
  struct Case {
    const char* query;
    platform::Value expected;
  } cases[] = {
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}},
      {"a=1;;b=%E5%8C%97&&c", {{"a", "1"}, {"b", "北"}}},
      {"a=b=c&a=2", {{"a", "2"}}},
      {"x=b=c", {{"x", "b=c"}}},
      {"", platform::Value::object()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NewsCommentListViewController::dictionaryFromQuery(c.query), c.expected) << c.query;
}

TEST_F(CommentPageTest, NewCommentCarriesTheArticleAndTheMember) {
  struct Case {
    const char* cmsid;
    const char* newsid;
  } cases[] = {{"", "1001"}, {"88001", "88001"}};
  signIn();
  for (const auto& c : cases) {
    open(c.cmsid);
    send("好文章");
    const auto request = portal().requestsTo(kAddCommentNewPath).back();
    EXPECT_EQ(request.param("newsid"), c.newsid);
    EXPECT_EQ(request.param("uid"), "10002");
    EXPECT_EQ(request.param("username"), "沃恩车友");
    EXPECT_EQ(request.param("content"), "好文章");
    EXPECT_EQ(request.param("type"), "2");
    EXPECT_EQ(request.param("surl"), portal().baseUrl() + "/news/1001.html");
    EXPECT_EQ(request.param("action"), "comm");
    for (const char* empty : {"cmid", "parent_id", "parent_uid", "parent_uname", "orgi_comment"}) {
      EXPECT_TRUE(request.hasParam(empty)) << empty;
      EXPECT_EQ(request.param(empty), "") << empty;
    }
    EXPECT_EQ(request.param("bbs_auth"), "auth-10002");
    EXPECT_EQ(request.param("ver"), AppDelegate::getCurrentVersion());
    EXPECT_EQ(request.params.size(), 14u);
    settle();
  }
}

TEST_F(CommentPageTest, ContentIsTrimmedAndCollapsed) {
  signIn();
  open();
  struct Case {
    std::string typed;
    std::string content;
  } cases[] = {
      {"a\n\n\n\nb", "a\nb"},
      {"a    b", "a b"},
      {"  \n x \n  ", "x"},
      {"a \n\n b", "a \n b"},
      {"a\r\nb\r\n\r\nc", "a\r\nb\r\n\r\nc"},
  };
  for (const auto& c : cases) {
    send(c.typed);
    EXPECT_EQ(portal().requestsTo(kAddCommentNewPath).back().param("content"), c.content);
    settle();
  }
}

// Blanks and line breaks alone are refused like an empty text.
TEST_F(CommentPageTest, EmptyOrBlankTextIsRefused) {
  signIn();
  open();
  for (const std::string& text : {std::string(""), std::string("   "), std::string("\n \n")}) {
    send(text);
    EXPECT_EQ(sent(), 0u);
    ASSERT_TRUE(page_->HUD());
    EXPECT_EQ(page_->HUD()->labelText(), kEmptyCommentNotice);
    settle();
  }
}

TEST_F(CommentPageTest, LimitIsTwoThousandUtf16UnitsOfTheTypedText) {
  signIn();
  open();
  struct Case {
    std::string text;
    bool sent;
  } cases[] = {
      {std::string(2000, 'a'), true},
      {std::string(2001, 'a'), false},
      {std::string(1999, 'a') + "\xF0\x9F\x98\x80", false},  // the emoji counts two
      {"  " + std::string(1999, 'a'), false},                 // blanks count before trimming
  };
  std::size_t expected = 0;
  for (const auto& c : cases) {
    send(c.text);
    if (c.sent) ++expected;
    EXPECT_EQ(sent(), expected);
    if (!c.sent) {
      ASSERT_TRUE(page_->HUD());
      EXPECT_EQ(page_->HUD()->labelText(), kLongCommentNotice);
    }
    settle();
  }
}

TEST_F(CommentPageTest, AcceptedCommentClearsTheBarAndReloadsTheList) {
  signIn();
  open();
  const std::size_t loads = portal().requestsTo(kCommentListPath).size();
  send("好文章");  // the portal answers "status" as the number 1
  EXPECT_EQ(page_->bottomView()->commentStr(), "");
  EXPECT_EQ(countsAdded_, 1);
  EXPECT_TRUE(app_->forumFlow().isRefreshCurrentViewController());
  EXPECT_TRUE(runUntil([&] { return portal().requestsTo(kCommentListPath).size() > loads; }));
  // The portal's words once the strip has run.
  runFor(1.6);
  ASSERT_TRUE(page_->HUD());
  EXPECT_EQ(page_->HUD()->labelText(), "评论成功");
}

TEST_F(CommentPageTest, RefusedCommentKeepsTheText) {
  signIn();
  open();
  send("不该说的话");
  EXPECT_EQ(page_->bottomView()->commentStr(), "不该说的话");
  EXPECT_EQ(countsAdded_, 0);
  runFor(1.6);
  ASSERT_TRUE(page_->HUD());
  EXPECT_EQ(page_->HUD()->labelText(), "评论含有敏感词");
}

TEST_F(CommentPageTest, SecondSendWhileOneIsOutDoesNothing) {
  signIn();
  open();
  portal().overrideRoute(kAddCommentNewPath, {.body = R"({"status":"1","msg":"评论成功"})", .holdAfterBytes = 1});
  page_->bottomView()->setCommentStr("第一条");
  page_->sendComment();
  page_->sendComment();
  runFor(0.5);
  page_->sendComment();
  ASSERT_TRUE(awaitWithoutTime([&] { return sent() >= 1; }));
  releaseHeldAnswers();
  ASSERT_TRUE(runUntil([&] { return !page_->isSending(); }));
  runFor(0.5);
  EXPECT_EQ(sent(), 1u);
}

TEST_F(CommentPageTest, SignedOutSendGoesThroughTheGateAndResumes) {
  open();
  page_->bottomView()->setCommentStr("先登录");
  page_->sendComment();
  EXPECT_EQ(sent(), 0u);
  EXPECT_EQ(events(kEventSendComment), 1);
  auto container = app_->modalContainers().loginNavController();
  ASSERT_TRUE(container);
  auto gate = std::dynamic_pointer_cast<UserLoginViewController>(container->childViewControllers().front());
  ASSERT_TRUE(gate);
  EXPECT_EQ(gate->delegate().get(), static_cast<UserLoginViewControllerDelegate*>(page_.get()));
  runFor(0.6);
  // The gate's success path: the record is stored, then the opener hears it.
  signIn();
  gate->loginViewSucBack();
  ASSERT_TRUE(runUntil([&] { return sent() == 1 && !page_->isSending(); }));
  EXPECT_EQ(portal().requestsTo(kAddCommentNewPath).front().param("content"), "先登录");
  EXPECT_EQ(events(kEventSendComment), 2);
}

TEST_F(CommentPageTest, ReplyLinkAnswersThatCommentUntilAccepted) {
  signIn();
  open();
  ASSERT_TRUE(page_->webView()->followLink("回复Li"));
  runFor(0.5);
  EXPECT_TRUE(page_->isReplyComment());
  EXPECT_EQ(page_->bottomView()->holderStr(), "回复Li：");
  // A picture link does not change whom the reply answers.
  ASSERT_TRUE(page_->webView()->followLink("查看评论图片"));
  runFor(0.5);
  EXPECT_TRUE(page_->isReplyComment());

  portal().overrideRoute(kAddCommentNewPath, {.body = R"({"status":"0","msg":"稍后再试"})"});
  send("同意");
  settle();
  portal().clearOverride(kAddCommentNewPath);
  send("同意");
  const auto requests = portal().requestsTo(kAddCommentNewPath);
  ASSERT_EQ(requests.size(), 2u);
  for (const auto& request : requests) {
    EXPECT_EQ(request.param("action"), "recomm");
    // Li's entry as article 1001 gives it: the article's id and the entry's place.
    EXPECT_EQ(request.param("cmid"), "10010001");
    EXPECT_EQ(request.param("parent_id"), "10010001");
    EXPECT_EQ(request.param("parent_uid"), "3");
    EXPECT_EQ(request.param("parent_uname"), "Li");
    EXPECT_EQ(request.param("orgi_comment"), "ok");
  }
  EXPECT_FALSE(page_->isReplyComment());
  settle();
  send("新评论");
  EXPECT_EQ(portal().requestsTo(kAddCommentNewPath).back().param("action"), "comm");
}

// What the comment page draws: its runs of text and its filled boxes.
class DrawnCommentsRecord : public platform::HtmlCanvas {
 public:
  void fillRect(const platform::Rect& rect, const platform::Color& color, double) override { boxes.emplace_back(rect, color); }
  void strokeLine(platform::Point, platform::Point, double, const platform::Color&, platform::HtmlBorderStyle) override {}
  void drawText(const std::string& text, const platform::HtmlFont&, const platform::Color&, platform::Point origin) override {
    texts.emplace_back(text, origin);
  }
  void drawImage(const platform::Image&, const platform::Rect&) override {}
  void drawListMarker(platform::HtmlListMarker, const platform::Rect&, const platform::Color&) override {}
  void pushClip(const platform::Rect&) override {}
  void popClip() override {}

  // Where the first line of text holding `part` starts (a line draws its
  // words, or its characters, as runs of their own).
  std::optional<platform::Point> at(const std::string& part, double below = -1) const {
    for (const auto& [origin, line] : lines())
      if (origin.y > below && line.find(part) != std::string::npos) return origin;
    return std::nullopt;
  }
  std::vector<std::pair<platform::Point, std::string>> lines() const {
    std::vector<std::pair<platform::Point, std::string>> drawnLines;
    for (const auto& [text, origin] : texts) {
      if (drawnLines.empty() || drawnLines.back().first.y != origin.y) drawnLines.emplace_back(origin, "");
      drawnLines.back().second += text;
    }
    return drawnLines;
  }
  // Whether a box filled with `color` holds that point.
  bool boxed(platform::Point point, const platform::Color& color) const {
    for (const auto& [box, filled] : boxes)
      if (filled == color && point.x >= box.origin.x && point.x < box.origin.x + box.size.width &&
          point.y >= box.origin.y && point.y < box.origin.y + box.size.height)
        return true;
    return false;
  }

  std::vector<std::pair<std::string, platform::Point>> texts;
  std::vector<std::pair<platform::Rect, platform::Color>> boxes;
};

// A reply sent from a comment's reply link shows on the page it reloads as a
// reply: whom it answers beside its author, and the comment it answers quoted
// in a box under it, by day and by night.
TEST_F(CommentPageTest, AnAcceptedReplyShowsAsAReplyToThatComment) {
  signIn();
  for (const bool night : {false, true}) {
    SCOPED_TRACE(night ? "by night" : "by day");
    platform::UserDefaults::standardUserDefaults().setObject(kThemeMode,
                                                             platform::Value(night ? kThemeModeBlack : kThemeModeNormal));
    open();
    ASSERT_TRUE(page_->webView()->followLink("回复Li"));
    runFor(0.5);
    const std::size_t loads = portal().requestsTo(kCommentListPath).size();
    const std::string reply = night ? "夜里也同意" : "同意你的看法";
    send(reply);
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kCommentListPath).size() > loads; }));
    ASSERT_TRUE(runUntil([&] { return !page_->webView()->isLoading() && page_->webView()->document(); }));
    runFor(0.5);
    const auto& document = page_->webView()->document();
    DrawnCommentsRecord drawn;
    document->draw(drawn, {{0, 0}, document->contentSize()});
    const auto said = drawn.at(reply);
    ASSERT_TRUE(said) << "the reply is on the page";
    const auto answered = drawn.at("沃恩车友回复Li：" + reply);
    ASSERT_TRUE(answered) << "it says whom it answers, beside its author";
    const auto quoted = drawn.at("Li：ok", said->y);
    ASSERT_TRUE(quoted) << "the comment it answers is quoted under it";
    // The quote's box, as a thread page's quotes have.
    const platform::Color box = night ? platform::Color::rgb255(45, 47, 52) : platform::Color::rgb255(245, 245, 245);
    EXPECT_TRUE(drawn.boxed({quoted->x + 1, quoted->y + 1}, box)) << "in a box of its own";
    EXPECT_FALSE(drawn.boxed({said->x + 1, said->y + 1}, box)) << "the reply itself is not boxed";
    home_->popChildViewController();
    runFor(0.6);
    settle();
  }
}

TEST_F(CommentPageTest, LeavingWithTextAsksFirst) {
  open();
  page_->bottomView()->setCommentStr("还没发");
  EXPECT_TRUE(page_->checkTheDraft());
  TestDriver::tap(page_->backButton());
  runFor(0.3);
  auto stay = TestDriver::findByText(kLeaveWithDraftCancel);
  ASSERT_TRUE(stay);
  TestDriver::tap(stay);
  runFor(0.5);
  EXPECT_EQ(home_->childViewControllers().back(), page_);
  EXPECT_TRUE(page_->bottomView()->isFirstResponder());
  // The shade over the page closes the keyboard first; the draft stays.
  // (above the open bar, which stands over the shade's middle).
  ASSERT_TRUE(page_->shade());
  EXPECT_EQ(TestDriver::tapAt({160, 60}), page_->shade());
  runFor(0.5);
  EXPECT_EQ(page_->bottomView()->commentStr(), "还没发");
  TestDriver::tap(page_->backButton());
  runFor(0.3);
  auto leave = TestDriver::findByText(kLeaveWithDraftLeave);
  ASSERT_TRUE(leave);
  TestDriver::tap(leave);
  runFor(0.8);
  EXPECT_NE(home_->childViewControllers().back(), page_);
}

// A comment or reply the portal never answered stays in the bar, and sending
// it again unchanged is the same write under its first key; once answered,
// or with other words or another answered comment, sending is a new act.
TEST_F(CommentPageTest, AnUnansweredCommentIsSentAgainUnderItsKeyAndANewOneUnderItsOwn) {
  signIn();
  open();
  const auto keyOfLast = [&] {
    return portal().requestsTo(kAddCommentNewPath).back().header(kHeaderIdempotencyKey);
  };
  portal::RouteOverride dropped;
  dropped.closeConnection = true;
  portal().overrideRoute(kAddCommentNewPath, dropped);
  send("外观很耐看");
  settle();
  ASSERT_EQ(page_->bottomView()->commentStr(), "外观很耐看");
  const std::string first = keyOfLast();
  ASSERT_TRUE(WriteKey::readsAsKey(first)) << first;
  send("外观很耐看");
  settle();
  EXPECT_EQ(keyOfLast(), first) << "sent again unanswered";

  send("外观很耐看，内饰一般");
  settle();
  const std::string changed = keyOfLast();
  EXPECT_NE(changed, first) << "other words are another write";

  portal().clearOverride(kAddCommentNewPath);
  send("外观很耐看，内饰一般");
  settle();
  EXPECT_EQ(keyOfLast(), changed) << "the held write, answered at last";
  EXPECT_EQ(page_->bottomView()->commentStr(), "");
  send("外观很耐看，内饰一般");
  settle();
  EXPECT_NE(keyOfLast(), changed) << "typed again after an answer: a new act";
}

}  // namespace
}  // namespace vorn::test
