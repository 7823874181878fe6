// The thread page's actions on the whole thread: favourite, share, rating,
// taking the digest mark away and deletion, against the demo portal.
#include <gtest/gtest.h>

#include <algorithm>

#include "ThreadPageFixture.h"
#include "account/UserLoginViewController.h"
#include "core/AppDelegate.h"
#include "core/ForumFlowState.h"
#include "core/ShareKeys.h"
#include "core/ThumbImage.h"
#include "forum/thread/PostScoreView.h"
#include "net/Vorn5APIClient.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"

namespace vorn::test {
namespace {

// An answer that never comes: the connection drops.
inline portal::RouteOverride droppedAnswer() {
  portal::RouteOverride answer;
  answer.closeConnection = true;
  return answer;
}

using platform::TestDriver;
using portal::PortalAnswer;
using portal::ReceivedRequest;
namespace services = platform::services;

// The tests count and inspect requests by these exact paths, and overrides are set and cleared by
// them too.
constexpr char kFavouritesPath[] = "/bbs/iphone5/favorites_api.php";
constexpr char kDigestPath[] = "/bbs/iphone5/digest_api.php";
constexpr char kDeletePath[] = "/bbs/iphone5/del_thread_api.php";
constexpr char kActionsPagePath[] = "/bbs/bbs_iphone_5.php";

// Works on an open thread page from outside: links go in through the web view's navigation
// callback, buttons and sheets through taps, and results are read from the portal's request log,
// the notices and the page's own state. The log grows through a test, so most checks note a count
// before acting and compare afterwards.
class PostContentActionsTest : public ThreadPageTest {
 protected:
  // Passes a link to the page as if it had been tapped. False means the page handled the link
  // itself and the web view must not load it, which is what the tests expect of command links.
  bool follow(PostContentViewController& thread, const std::string& path) {
    return thread.shouldStartLoadWithRequest(*thread.webView(),
                                             platform::UrlRequest::requestWithURL(portal().baseUrl() + path),
                                             platform::WebViewNavigationType::LinkClicked);
  }
  std::size_t sent(const std::string& path) { return portal().requestsTo(path).size(); }
  // Succeeds as soon as the count is reached, so it does not notice surplus requests. A test that
  // must rule those out waits a little and compares sent() exactly.
  bool waitSent(const std::string& path, std::size_t count) {
    return runUntil([&] { return sent(path) >= count; });
  }
  // Waits out the page's notice, so the next one can show.
  void waitOutNotice() { runFor(2.0); }
  // Looks through the direct subviews of the page's view. Null means no panel is open, which the
  // tests also use to prove that a panel was closed or never shown.
  std::shared_ptr<PostScoreView> scorePanel(PostContentViewController& thread) {
    for (const auto& child : thread.view()->subviews())
      if (auto panel = std::dynamic_pointer_cast<PostScoreView>(child)) return panel;
    return nullptr;
  }
  // Opens the rating panel for post 501 of thread 2001. Two requests go to the same path, so
  // waiting for just one would return before the coins line is filled, and later counts would be
  // off by one.
  std::shared_ptr<PostScoreView> openRating(PostContentViewController& thread) {
    const std::size_t before = sent(kRatePath);
    EXPECT_FALSE(follow(thread, "/bbs/iphone5/rate_api.php?action=rate&tid=2001&pid=501"));
    EXPECT_TRUE(waitSent(kRatePath, before + 2));  // the choices, then the panel's coins
    runFor(0.5);
    return scorePanel(thread);
  }
  // Opens the thread's share sheet and taps the entry titled `title`.
  void chooseInSheet(PostContentViewController& thread, const std::string& title) {
    TestDriver::tap(thread.shareButton());
    // The sheet has to be up before its entries can be found by title.
    runFor(0.5);
    ASSERT_TRUE(TestDriver::find("\"" + title + "\"")) << title;
    TestDriver::tap(TestDriver::find("\"" + title + "\""));
    runFor(0.5);
  }
  // Taps the button inside the cell, in section 0 of either column. The assertion leaves this
  // helper only, so the calling test continues.
  void tapRow(const std::shared_ptr<platform::TableView>& table, int row) {
    auto cell = std::dynamic_pointer_cast<PostScoreViewCell>(table->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    TestDriver::tap(cell->itemButton());
  }
};

TEST_F(PostContentActionsTest, SignedOutFavouriteOpensTheGateAndALoginFetchesTheStateWithoutToggling) {
  auto thread = openThread();
  TestDriver::tap(thread->collectionButton());
  runFor(0.5);
  EXPECT_TRUE(presentedScreen<UserLoginViewController>(thread));
  // The page remembers which action the login interrupted, and loginSucBack() below acts on it.
  EXPECT_EQ(thread->clickFavorateBtnFlag(), kResumeFavourite);
  EXPECT_TRUE(reported("shoucangtiezi"));
  signIn();
  closeModal();
  // The answer says the thread is already a favourite. Had the page resumed the tap as a toggle,
  // it would have sent a request to the favourites path.
  portal().overrideRoute(kPostsPageNumPath, {.body = R"({"favorites": "1", "page": 3})"});
  // The login screen was closed by hand, so the test itself reports the successful login to the
  // page.
  thread->loginSucBack();
  ASSERT_TRUE(runUntil([&] { return thread->favorateFlag(); }));
  EXPECT_EQ(sent(kFavouritesPath), 0u);
}

TEST_F(PostContentActionsTest, FavouriteAddsAndDeletesAndOnlyStatusOneFlipsTheButton) {
  signIn();
  auto thread = openThread();
  ASSERT_FALSE(thread->favorateFlag());
  // The cases share one thread, and each starts from the state the former left: add gives true, so
  // the next tap deletes, and the two failing adds leave it false. The order therefore matters.
  struct Case {
    const char* name;
    const char* answer;  // nullptr: the fixture; "": no answer at all
    const char* action;  // what the request says
    bool after;
    const char* notice;  // nullptr: none
  } cases[] = {
      {"add", nullptr, "add", true, "收藏成功"},
      {"delete", nullptr, "delete", false, "已取消收藏"},
      {"a refusal shows its words only", R"({"status": "0", "msg": "收藏已满"})", "add", false, "收藏已满"},
      {"an earlier add's answer is never taken for this one", "", "add", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three kinds of answer are told apart here: null keeps the portal's own, a text replaces
    // it, and an empty text drops the connection.
    if (c.answer && *c.answer) portal().overrideRoute(kFavouritesPath, {.body = c.answer});
    if (c.answer && !*c.answer) portal().overrideRoute(kFavouritesPath, droppedAnswer());
    const std::size_t before = sent(kFavouritesPath);
    const std::size_t noticesBefore = notices_.size();
    TestDriver::tap(thread->collectionButton());
    ASSERT_TRUE(waitSent(kFavouritesPath, before + 1));
    // The pause gives a repeated request time to show up before the exact count below.
    runFor(1.0);
    EXPECT_EQ(sent(kFavouritesPath), before + 1);
    const auto request = portal().requestsTo(kFavouritesPath).back();
    EXPECT_EQ(request.param("action"), c.action);
    EXPECT_EQ(request.param("uid"), kThreadMember);
    EXPECT_EQ(request.param("ftid_name"), "tid");
    EXPECT_EQ(request.param("ftid_value"), kThreadId);
    EXPECT_EQ(thread->favorateFlag(), c.after);
    if (c.notice) {
      // Growth is checked first, because back() alone could still be the notice of the former
      // case.
      ASSERT_GT(notices_.size(), noticesBefore);
      EXPECT_EQ(notices_.back(), c.notice);
    }
    // Without this the refusal would also answer later taps. Waiting out the notice then leaves
    // room for the next one.
    portal().clearOverride(kFavouritesPath);
    waitOutNotice();
  }
}

TEST_F(PostContentActionsTest, SharingSendsToWeChatOrWeiboAndCopiesOnlyAnAddress) {
  auto thread = openThread();
  // Binds the thread for the calls below. The explicit this-> is needed because the local name
  // hides the member function inside its own initializer.
  auto chooseInSheet = [&](const std::string& title) { this->chooseInSheet(*thread, title); };

  services::WeiboConnect::shared().registerApp("2266778899");
  services::WeChatShare::shared().registerApp("wx0123456789");
  // WeChat missing: the store page opens and the request still goes.
  services::WeChatShare::shared().setInstalled(false);
  chooseInSheet("微信好友");
  const auto& opened = platform::Application::sharedApplication().openedURLs();
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back().url, services::WeChatShare::shared().installUrl());
  // The request is counted even though the store page was opened, so the missing app does not stop
  // the share.
  ASSERT_EQ(services::WeChatShare::shared().calls().count("sendRequest"), 1u);

  // Weibo without an authorisation only asks for one.
  chooseInSheet("新浪微博");
  EXPECT_TRUE(services::WeiboConnect::shared().isAuthorizationPending());
  EXPECT_TRUE(services::WeiboConnect::shared().sentMessages().empty());

  // With one, the status names the title and the address.
  platform::UserDefaults::standardUserDefaults().setObject(kSinaWeiboAuthData, platform::Value("token"));
  // The same entry now sends at once, since the stored authorisation is found and no request for
  // one is needed.
  chooseInSheet("新浪微博");
  ASSERT_EQ(services::WeiboConnect::shared().sentMessages().size(), 1u);
  const std::string status = services::WeiboConnect::shared().sentMessages()[0].text;
  // rfind with position 0 can match only at the start, so this is a prefix test: title, space,
  // address, then the fixed words. The download address that follows is not compared.
  EXPECT_EQ(status.rfind(thread->postTitle() + " " + thread->postWebURL() + " //分享自@沃恩汽车 iPhone客户端，下载地址：", 0),
            0u);

  chooseInSheet("复制链接网址");
  EXPECT_EQ(services::Pasteboard::general().string().value_or(""), thread->postWebURL());
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back(), "已复制");
  EXPECT_TRUE(reported("fuzhilianjiedizhi"));
}

TEST_F(PostContentActionsTest, AnEventThreadSharesTheEventsLargePictureOrGoesWithoutOne) {
  // The portal's event list names the event's thread and its large picture, as
  // the event card hands them to the page.
  platform::Value events;
  // Fetches the event list with the app's own client, so the picture's address comes from the
  // portal and is not written into the test. The callback fills a local variable, so the wait
  // below must end before it is used.
  auto& client = Vorn5APIClient::sharedClient();
  client.postPath(PortalHosts::url(PortalHost::MobileWeb, "/cms/interface/5.0/getEvent.php"), platform::Value(), false,
                  false, nullptr, client, false,
                  [&](const platform::Value& answer, const std::optional<ApiError>&) {
                    // An answer that cannot be parsed becomes an empty value, which is no array,
                    // so the wait fails there and events[0] is not reached.
                    events = platform::parseJson(platform::bytesAsString(answer)).value_or(platform::Value());
                  });
  ASSERT_TRUE(runUntil([&] { return events.is_array(); }));
  const platform::Value& event = events[0];
  ASSERT_EQ(platform::textOf(event, "event_cateid"), "2");
  const std::string threadId = platform::textOf(event, "event_bbsid");

  services::WeiboConnect::shared().registerApp("2266778899");
  services::WeChatShare::shared().registerApp("wx0123456789");
  platform::UserDefaults::standardUserDefaults().setObject(kSinaWeiboAuthData, platform::Value("token"));
  struct Case {
    std::string picture;
    bool large;
  };
  // The same event thread is shared twice, with its picture's address and with an empty one.
  for (const Case& c : {Case{platform::textOf(event, "event_bigimg"), true}, Case{"", false}}) {
    SCOPED_TRACE(c.picture.empty() ? "no large picture" : c.picture);
    auto thread = openThread(threadId);
    // The enter type is the same in both cases, so only the picture's address can cause a
    // difference.
    thread->setEnterType(1);
    thread->setImgBigUrl(c.picture);

    const auto weiboBefore = services::WeiboConnect::shared().sentMessages().size();
    chooseInSheet(*thread, "新浪微博");
    // The message may go out later than the tap, because a picture may have to be loaded first, so
    // the test waits for the count to grow.
    ASSERT_TRUE(runUntil([&] { return services::WeiboConnect::shared().sentMessages().size() > weiboBefore; }));
    const auto weibo = services::WeiboConnect::shared().sentMessages().back();
    if (c.large) {
      ASSERT_TRUE(weibo.picture && !weibo.picture->empty());
      // Decoding the sent bytes and checking 1600 by 1000 proves that the large picture itself
      // went out, not a reduced one.
      auto picture = platform::Image::imageWithData(std::string(weibo.picture->begin(), weibo.picture->end()));
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->size().width, 1600);
      EXPECT_EQ(picture->size().height, 1000);
    } else {
      EXPECT_TRUE(!weibo.picture || weibo.picture->empty()) << "the status goes without a picture";
    }

    // Both WeChat targets must carry the same title, address and thumbnail.
    for (const char* title : {"微信好友", "微信朋友圈"}) {
      const auto wechatBefore = services::WeChatShare::shared().sent().size();
      chooseInSheet(*thread, title);
      ASSERT_TRUE(runUntil([&] { return services::WeChatShare::shared().sent().size() > wechatBefore; })) << title;
      const auto message = services::WeChatShare::shared().sent().back().request.message;
      EXPECT_EQ(message.title, thread->postTitle());
      EXPECT_EQ(message.webPageUrl, thread->postWebURL());
      const std::string thumbnail(message.thumbnail.begin(), message.thumbnail.end());
      auto fallback = platform::Image::imageNamed(kShareFallbackThumbnail);
      ASSERT_TRUE(fallback);
      if (c.large) {
        // JPEG data starts with the bytes FF D8, while the fallback is compared as PNG data, so
        // this also tells the two thumbnails apart.
        EXPECT_EQ(thumbnail.rfind("\xFF\xD8", 0), 0u) << "the event's picture goes as a JPEG thumbnail";
        auto picture = platform::Image::imageWithData(thumbnail);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->size().width, kThumbImageSide);
      } else {
        // Compares the bytes, so the fallback has to go out as the unchanged PNG encoding of the
        // app's image.
        EXPECT_EQ(thumbnail, fallback->pngData()) << "the app's own thumbnail";
      }
    }
    // Takes this thread off the stack so the second case opens its own page from the same starting
    // screen.
    container_->popChildViewController();
    runFor(1.0);
  }
}

TEST_F(PostContentActionsTest, CopyingWithoutAWebAddressCopiesNothingAndSaysNothing) {
  servePlainThreadPages();
  auto thread = openThread("2999");  // its page information has no web link
  // Clears what an earlier copy may have left, since the check below wants no text at all, not
  // merely a different one.
  services::Pasteboard::general().reset();
  TestDriver::tap(thread->shareButton());
  runFor(0.5);
  TestDriver::tap(TestDriver::find("\"复制链接网址\""));
  runFor(0.5);
  EXPECT_FALSE(services::Pasteboard::general().string().has_value());
  for (const auto& notice : notices_) EXPECT_NE(notice, "已复制");
  // The tap is reported even though there was nothing to copy.
  EXPECT_TRUE(reported("fuzhilianjiedizhi"));
}

TEST_F(PostContentActionsTest, TheRatingChoicesComeInKeyOrderOrTheRefusalIsShown) {
  signIn();
  auto thread = openThread();
  // One table covers the panel and its refusals: scores decides which branch is checked, and
  // notice is read only when scores is empty.
  struct Case {
    const char* name;
    const char* answer;
    std::vector<std::string> scores;  // empty: no panel
    const char* notice;
  } cases[] = {
      {"keys in order whatever the order sent", R"({"status": "1", "ratelist": {"3": "-1", "1": "+1", "2": "+2"}})",
       {"+1", "+2", "-1"}, nullptr},
      {"a refusal", R"({"status": "0", "msg": "您今天的评分次数已用完"})", {}, "您今天的评分次数已用完"},
      {"no choices", R"({"status": "1", "ratelist": {}})", {}, "获取数据失败!"},
      {"a list that is no dictionary", R"({"status": "1", "ratelist": ["+1"]})", {}, "获取数据失败!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    portal().overrideRoute(kRatePath, {.body = c.answer});
    const std::size_t before = sent(kRatePath);
    EXPECT_FALSE(follow(*thread, "/bbs/iphone5/rate_api.php?action=rate&tid=2001&pid=501"));
    // The page stops taking touches while the choices are being fetched, so a second rating link
    // cannot be tapped meanwhile.
    EXPECT_FALSE(thread->webView()->isUserInteractionEnabled());
    ASSERT_TRUE(waitSent(kRatePath, before + 1));
    runFor(0.5);
    // Touches must come back after a refusal or an unusable list as well, or the page would stay
    // dead.
    EXPECT_TRUE(thread->webView()->isUserInteractionEnabled());
    auto panel = scorePanel(*thread);
    if (c.scores.empty()) {
      EXPECT_FALSE(panel);
      ASSERT_FALSE(notices_.empty());
      EXPECT_EQ(notices_.back(), c.notice);
    } else {
      ASSERT_TRUE(panel);
      // The order follows the keys, not the answer's text: 3, 1, 2 arrive with -1, +1, +2 and are
      // shown as 1, 2, 3, giving +1, +2, -1.
      EXPECT_EQ(panel->scoreArray(), c.scores);
      EXPECT_EQ(panel->forumId(), "2001");
      EXPECT_EQ(panel->postId(), "501");
      // Cancelling must take the panel out of the view, or scorePanel() would find it again in the
      // next case.
      panel->doCancleClick();
      runFor(0.5);
      EXPECT_FALSE(scorePanel(*thread));
    }
    waitOutNotice();
  }
}

TEST_F(PostContentActionsTest, TheCoinsLineReadsTheModeratorAndOwnCoins) {
  signIn();
  auto thread = openThread();
  // A moderator value of -1 leaves only the member's own coins in the line; with 5 and 10 both
  // amounts are named.
  struct Case {
    const char* moderator;
    const char* own;
    std::string shown;
  } cases[] = {
      {"-1", "10", "今日可用沃恩币:   10"},
      {"5", "10", "今日可用沃恩币:   版主5  个人10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moderator);
    // One body serves both requests of openRating(): the choices are read from ratelist, the coins
    // line from the two amounts.
    portal().overrideRoute(kRatePath, {.body = std::string(R"({"status": "1", "ratelist": {"1": "+1"}, "moderatorRice": ")") +
                                               c.moderator + R"(", "personerRice": ")" + c.own + "\"}"});
    auto panel = openRating(*thread);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->remainLabel()->text(), c.shown);
    panel->doCancleClick();
    runFor(0.5);
  }
}

TEST_F(PostContentActionsTest, FavouriteTapsWhileOneIsOutSendNothing) {
  signIn();
  auto thread = openThread();
  // The page's own requests end first: the held answer keeps the portal busy.
  ASSERT_TRUE(platform::RunLoop::main().settle());
  // The answer is a success, but it is held back after its first byte, so the favourite stays
  // undecided until the test releases it.
  portal::RouteOverride held{200, R"({"status": "1", "msg": "收藏成功"})"};
  held.holdAfterBytes = 1;
  portal().overrideRoute(kFavouritesPath, held);
  TestDriver::press(thread->collectionButton());
  ASSERT_TRUE(awaitWithoutTime([&] { return sent(kFavouritesPath) == 1; }));
  // The first request has reached the portal and is still unanswered, so both taps fall into the
  // time when the button must do nothing.
  TestDriver::press(thread->collectionButton());
  TestDriver::press(thread->collectionButton());
  runFor(0.5);
  EXPECT_EQ(sent(kFavouritesPath), 1u);
  releaseHeldAnswers();
  // The single answer sets the flag. Had the ignored taps been kept and sent later, the state
  // would not settle on the one add.
  ASSERT_TRUE(runUntil([&] { return thread->favorateFlag(); }));
  portal().clearOverride(kFavouritesPath);
  waitOutNotice();
  // Once answered, the next tap goes out again (and takes the mark away).
  TestDriver::tap(thread->collectionButton());
  ASSERT_TRUE(waitSent(kFavouritesPath, 2));
  EXPECT_EQ(portal().requestsTo(kFavouritesPath).back().param("action"), "delete");
}

TEST_F(PostContentActionsTest, ReasonsFollowTheScoreAndNeverPointPastTheirList) {
  signInAsModerator();
  auto thread = openThread();
  auto panel = openRating(*thread);  // "+1", "+2", "-1"
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->remainLabel()->text(), "今日可用沃恩币:   版主5  个人10");
  // Each step starts from the rows the former left selected. Row 5 exists among the six bad
  // reasons but not among the five good ones, so choosing "+2" goes back to row 0; row 3 exists in
  // both and is kept, changing from 原创内容 to 文不对题.
  struct Step {
    const char* name;
    bool scoreColumn;
    int row;
    std::size_t reasons;
    std::string reason;
  } steps[] = {
      {"at opening the good reasons", true, 0, 5, "我很赞同"},
      {"a score without + shows the bad reasons at the same row", true, 2, 6, "商业广告"},
      {"the sixth bad reason", false, 5, 6, "其他"},
      {"a positive score lacks that row: back to the first", true, 1, 5, "我很赞同"},
      {"a reason row kept across a switch", false, 3, 5, "原创内容"},
      {"switching keeps it", true, 2, 6, "文不对题"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.scoreColumn)
      tapRow(panel->scoreTableView(), s.row);
    else
      tapRow(panel->reasonTableView(), s.row);
    // The length is asserted before the index is used, so a wrong list ends the test here.
    ASSERT_EQ(panel->reasonArray().size(), s.reasons);
    EXPECT_EQ(panel->reasonArray()[panel->reasonIndex()], s.reason);
  }
}

TEST_F(PostContentActionsTest, ConfirmingARatingSendsExactlyThePanelsChoiceAndKeepsTheLimitTime) {
  signInAsModerator();
  auto thread = openThread();
  auto panel = openRating(*thread);
  ASSERT_TRUE(panel);
  // Row 1 is "+2" and row 2 of the good reasons is 精品文章; both differ from the first rows, so
  // sending the defaults would be noticed.
  tapRow(panel->scoreTableView(), 1);
  tapRow(panel->reasonTableView(), 2);
  const std::size_t before = sent(kRatePath);
  const std::size_t pages = sent(kActionsPagePath);
  TestDriver::tap(TestDriver::find("\"确定\""));
  runFor(0.2);
  // The rating must not leave at the tap: the panel hands over its choice after it has faded.
  EXPECT_EQ(sent(kRatePath), before);  // the panel is still fading
  runFor(0.1);
  ASSERT_TRUE(waitSent(kRatePath, before + 1));
  const auto rating = portal().requestsTo(kRatePath).back();
  // The whole parameter set is compared, so a missing, extra or repeated one fails. The last two
  // must be present although empty, because no limit time has been received yet.
  const std::multimap<std::string, std::string> expected{{"score1", "+2"}, {"reason", "精品文章"}, {"tid", "2001"},
                                                         {"pid", "501"},   {"action", "rate"},      {"rate_limit_time", ""},
                                                         {"fircnt", ""}};
  EXPECT_EQ(rating.params, expected);
  ASSERT_TRUE(runUntil([&] { return sent(kActionsPagePath) > pages; }));
  // The time arrived with the rating's answer, as the request above still carried an empty one.
  EXPECT_EQ(thread->ratelimittime(), "1765440000");
  ASSERT_TRUE(waitForPage(thread));
  waitOutNotice();

  // The next choices ask with the time kept; an answer without one clears it.
  portal().overrideRoute(kRatePath, {.body = R"({"status": "1", "ratelist": {"1": "+1"}, "msg": "评分成功"})"});
  panel = openRating(*thread);
  ASSERT_TRUE(panel);
  // Counting from before, index 0 is the rating just sent, 1 the new choices and 2 the panel's
  // coins, so before + 1 is the request for the choices.
  EXPECT_EQ(portal().requestsTo(kRatePath)[before + 1].param("rate_limit_time"), "1765440000");
  panel->doOKClick();
  // The overriding answer has no limit time, so the kept one must be emptied, not carried on into
  // later ratings.
  ASSERT_TRUE(runUntil([&] { return thread->ratelimittime().empty(); }));
  ASSERT_TRUE(waitForPage(thread));
  waitOutNotice();
  // Counted afresh, so the index below points at the choices asked for after the clearing.
  const std::size_t now = sent(kRatePath);
  EXPECT_FALSE(follow(*thread, "/bbs/iphone5/rate_api.php?action=rate&tid=2001&pid=501"));
  ASSERT_TRUE(waitSent(kRatePath, now + 1));
  // The parameter is still sent, with an empty value. Checking presence first separates this from
  // leaving it out.
  EXPECT_TRUE(portal().requestsTo(kRatePath)[now].hasParam("rate_limit_time"));
  EXPECT_EQ(portal().requestsTo(kRatePath)[now].param("rate_limit_time"), "");
}

TEST_F(PostContentActionsTest, CancellingTheDigestAsksFirstAndReloadsPageOneASecondAfterSuccess) {
  signInAsModerator();
  // Opened on page 2, so that the return to page 1 after the success can be seen.
  auto thread = openThread("2001", 2);
  EXPECT_FALSE(follow(*thread, "/bbs/iphone5/digest.php?cancel_digest=1&tid=2001"));
  runFor(0.5);
  ASSERT_TRUE(TestDriver::find("\"确定要将此帖取消精华?\""));
  TestDriver::tap(TestDriver::find("\"取消\""));
  runFor(1.0);
  // Declining the question sends nothing; the link must then bring the question up again.
  EXPECT_EQ(sent(kDigestPath), 0u);

  EXPECT_FALSE(follow(*thread, "/bbs/iphone5/digest.php?cancel_digest=1&tid=2001"));
  runFor(0.5);
  TestDriver::tap(TestDriver::find("\"确定\""));
  ASSERT_TRUE(waitSent(kDigestPath, 1));
  const auto request = portal().requestsTo(kDigestPath)[0];
  // Taking the mark away uses the same action as setting it; level 0 is what makes the difference.
  EXPECT_EQ(request.param("level"), "0");
  EXPECT_EQ(request.param("action"), "digest");
  EXPECT_EQ(request.param("tid"), "2001");
  ASSERT_TRUE(runUntil([&] { return !notices_.empty(); }));
  EXPECT_EQ(notices_.back(), "操作成功");
  // The page number is reset as soon as the success is known, before the reload goes out.
  EXPECT_EQ(thread->current_page(), 1);
  const std::size_t pages = sent(kActionsPagePath);
  runFor(0.8);
  // After 0.8 seconds nothing has been loaded yet. The reload is expected once 1.1 seconds have
  // passed, which places the delay at about one second.
  EXPECT_EQ(sent(kActionsPagePath), pages);
  runFor(0.3);
  ASSERT_TRUE(waitSent(kActionsPagePath, pages + 1));
  EXPECT_EQ(portal().requestsTo(kActionsPagePath).back().param("p"), "1");

  waitOutNotice();
  portal().overrideRoute(kDigestPath, droppedAnswer());
  EXPECT_FALSE(follow(*thread, "/bbs/iphone5/digest.php?cancel_digest=1&tid=2001"));
  runFor(0.5);
  TestDriver::tap(TestDriver::find("\"确定\""));
  // No answer is no failure: the portal may have taken the mark away.
  ASSERT_TRUE(runUntil([&] { return !notices_.empty() && notices_.back() == kNetworkNoticeText; }));
  // The whole list is searched, since a failure notice could have come before the network notice.
  EXPECT_EQ(std::count(notices_.begin(), notices_.end(), "解除精华失败"), 0);
}

TEST_F(PostContentActionsTest, DeletionSendsTheChosenReasonAndLeavesASecondAfterSuccess) {
  signInAsModerator();
  auto thread = openThread();
  EXPECT_FALSE(follow(*thread, "/bbs/iphone5/thread.php?del_thread=1&tid=2001"));
  runFor(0.5);
  auto panel = thread->delView();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(TestDriver::isVisible(*panel));
  // The backdrop is half transparent, so the thread stays visible behind the panel.
  EXPECT_DOUBLE_EQ(thread->ToUndertakeDelView()->alpha(), 0.5);

  // A tap on the backdrop hides it; the next command shows the same panel.
  TestDriver::tapAt({160, 30 + 51});
  runFor(0.5);
  EXPECT_TRUE(panel->isHidden());
  EXPECT_TRUE(thread->ToUndertakeDelView()->isHidden());
  EXPECT_FALSE(follow(*thread, "/bbs/iphone5/thread.php?del_thread=1&tid=2001"));
  runFor(0.5);
  // The same object comes back: the page hides its panel and shows it again, so state in the panel
  // outlives a dismissal.
  EXPECT_EQ(thread->delView(), panel);

  // No answer: the page stays, and says the outcome is not known, not that
  // the deletion failed.
  portal().overrideRoute(kDeletePath, droppedAnswer());
  // Tapping a reason sends the deletion directly, without another question, and the text tapped is
  // the reason sent.
  TestDriver::tap(TestDriver::find("\"恶意灌水\""));
  ASSERT_TRUE(runUntil([&] { return !notices_.empty() && notices_.back() == kNetworkNoticeText; }));
  EXPECT_EQ(topScreen(), thread);
  portal().clearOverride(kDeletePath);
  waitOutNotice();

  EXPECT_FALSE(follow(*thread, "/bbs/iphone5/thread.php?del_thread=1&tid=2001"));
  runFor(0.5);
  TestDriver::tap(TestDriver::find("\"违规内容\""));
  // The unanswered attempt is in the log too, so the wait looks for the new reason in the newest
  // request, not for the path having been used.
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kDeletePath).back().param("reason") == "违规内容"; }));
  EXPECT_EQ(portal().requestsTo(kDeletePath).back().param("tid"), "2001");
  ASSERT_TRUE(runUntil([&] { return notices_.back() == "删除成功"; }));
  // The flag is already up while the thread is still on screen, so the list can find it when it
  // appears again.
  EXPECT_TRUE(delegate().forumFlow().shouRefreshPostList());
  // Still on the thread after 0.8 seconds and back on the first screen after 1.6, so the page
  // leaves with a delay and does not go at once.
  runFor(0.8);
  EXPECT_EQ(topScreen(), thread);
  runFor(0.8);
  EXPECT_EQ(topScreen(), home_);
}

}  // namespace
}  // namespace vorn::test
