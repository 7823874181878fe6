// A board's own actions in its thread list's bottom bar, as a member uses
// them: a new thread and the favourite button behind the login gate, and the
// send queue's banners under the top bar.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/FavoriteServices.h"
#include "account/UserLoginViewController.h"
#include "core/ModalContainers.h"
#include "forum/boards/PostListViewController.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/PostQueueTipView.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/PostContentViewController.h"
#include "net/PortalHosts.h"
#include "platform/ui/UrlRequest.h"
#include "platform/ui/WebView.h"
#include "home/HomeFixture.h"
#include "support/BoardListTools.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TableView.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;

// Each test drives one board screen through the fixture's portal, and the helpers read back either
// the screen's state or the portal's request log. Tests that run several cases in one body drop
// the board and call TearDown and SetUp between them, because the exact request lists they expect
// hold only for a log that starts empty.
class BoardActionsTest : public test::HomeTest {
 protected:
  // Board 12 of the demo portal (not a favourite), pushed over home.
  void openBoard() {
    // Home has to be open first, since pushBoard pushes the board onto its container.
    open();
    pushBoard();
  }
  // Board 12 pushed over what is in front, once its list has come.
  void pushBoard() {
    // The helper is handed the fixture's own settle and runUntil, so it can wait for the board's
    // list without knowing the fixture. The board is kept in a member and not returned because
    // ASSERT_TRUE can stand only in a function that returns void.
    board = test::pushDemoBoard(
        *container, [this] { settle(); }, [this](const std::function<bool()>& done) { return runUntil(done); });
    ASSERT_TRUE(board);
  }
  // Reads the first screen of one modal flow, the flow being picked by a pointer to its accessor.
  // The result is null when the flow does not exist, holds no screens, or begins with a screen of
  // another type, so a null answer is enough to show that the wanted screen is not up.
  template <typename Screen>
  std::shared_ptr<Screen> modal(const ModalContainers::Container& (ModalContainers::*slot)() const) {
    const auto& flow = (delegate().modalContainers().*slot)();
    if (!flow || flow->childViewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<Screen>(flow->childViewControllers().front());
  }
  // Takes one parameter from each request to the favourites service, in log order. Lists read for
  // different parameters therefore line up: the same index in "action" and "uid" belongs to the
  // same request.
  std::vector<std::string> favourites(const char* param) {
    std::vector<std::string> values;
    for (const auto& r : portal().requestsTo(kFavoritesApiPath)) values.push_back(r.param(param));
    return values;
  }
  // Tells the short favourite check from a load of the board's page by its limit of 1, as both go
  // to the same path. A result of {"0"} means exactly one check, asked from offset 0.
  std::vector<std::string> checks() {
    std::vector<std::string> values;
    for (const auto& r : portal().requestsTo(kPostListPath))
      if (r.param("limit") == "1") values.push_back(r.param("offset"));
    return values;
  }
  // The gate the button opened, answered with a login.
  void loginThroughGate() {
    // The member is signed in before the gate hears of its success, because the gate's callback
    // resumes the waiting action, which has to find a login in place.
    auto gate = modal<UserLoginViewController>(&ModalContainers::loginNavController);
    ASSERT_TRUE(gate);
    signIn("10002");
    gate->loginViewSucBack();
    settle();
  }
  // Null when no banner is up, which the tests use to show that one was not raised or has left.
  std::shared_ptr<PostQueueTipView> banner() {
    return std::dynamic_pointer_cast<PostQueueTipView>(TestDriver::findByClass("PostQueueTipView"));
  }

  // Reset before each TearDown inside a loop, so that the test holds no screen of a fixture that
  // is being taken down.
  std::shared_ptr<PostListViewController> board;
};

TEST_F(BoardActionsTest, EachButtonsLoginResumesOnlyWhatThatButtonAsked) {
  // Both buttons go through the same gate and the same check; what differs is whether a composer
  // stands open afterwards.
  struct Case {
    bool newThread;
    bool composerAfter;
  };
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.newThread ? "new thread" : "favourite");
    openBoard();
    // The board starts unmarked, so the mark found after the login must come from an answer
    // received later.
    EXPECT_FALSE(board->alreadyAddToFavorite());
    // The board is a favourite by the time the member has signed in.
    portal().overrideRoute(kPostListPath, portal::RouteOverride{200, "{\"favorites\": 1, \"posts\": []}"});
    // The thread-list answer was replaced after the opening load and before this tap. The check
    // that follows the login is thus the first request to be told that the board is a favourite.
    tap(c.newThread ? board->newPostBtn() : board->favoriteBtn());
    auto gate = modal<UserLoginViewController>(&ModalContainers::loginNavController);
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->myAnimate(), c.newThread ? 1 : 0) << "the composer follows the gate at once";
    EXPECT_EQ(events().back(), c.newThread ? kNewPostEvent : kFavouriteBoardEvent);
    loginThroughGate();
    // Waiting for the request alone is not enough: settle then lets its answer arrive before the
    // mark is read.
    ASSERT_TRUE(runUntil([&] { return !checks().empty(); }));
    settle();
    EXPECT_EQ(checks(), (std::vector<std::string>{"0"}));
    EXPECT_TRUE(board->alreadyAddToFavorite());
    // A resumed favourite tap that sent its change without looking at the check would leave a
    // request here.
    EXPECT_TRUE(portal().requestsTo(kFavoritesApiPath).empty()) << "the board is not added";
    auto composer = modal<PostNewPostViewController2>(&ModalContainers::postNewPostNavController);
    EXPECT_EQ(static_cast<bool>(composer), c.composerAfter);
    if (composer) {
      EXPECT_EQ(composer->forumId(), "12");
    }
    // The second case needs a signed-out reader and an empty log again, so the whole fixture is
    // rebuilt and not just the board.
    board.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(BoardActionsTest, SignedInNewThreadOpensTheComposerForTheBoard) {
  signIn("10002");
  openBoard();
  tap(board->newPostBtn());
  auto composer = modal<PostNewPostViewController2>(&ModalContainers::postNewPostNavController);
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->forumId(), "12");
  // The composer alone would not prove this, since after a login it also follows the gate.
  EXPECT_FALSE(modal<UserLoginViewController>(&ModalContainers::loginNavController));
}

TEST_F(BoardActionsTest, FavouriteAddsThenRemovesTheBoard) {
  signIn("10002");
  openBoard();
  tap(board->favoriteBtn());
  // The second tap has to wait for the first answer, because taps made while a request is running
  // send nothing.
  ASSERT_TRUE(runUntil([&] { return board->alreadyAddToFavorite(); }));
  EXPECT_EQ(notices_.back(), kFavouriteAddedText);
  runFor(1.6);
  tap(board->favoriteBtn());
  ASSERT_TRUE(runUntil([&] { return !board->alreadyAddToFavorite(); }));
  EXPECT_EQ(notices_.back(), kFavouriteRemovedText);
  // Read down the four lists, the first request adds fid 12 for member 10002 and the second
  // deletes the same board for the same member.
  EXPECT_EQ(favourites("action"), (std::vector<std::string>{"add", "delete"}));
  EXPECT_EQ(favourites("ftid_name"), (std::vector<std::string>{"fid", "fid"}));
  EXPECT_EQ(favourites("ftid_value"), (std::vector<std::string>{"12", "12"}));
  EXPECT_EQ(favourites("uid"), (std::vector<std::string>{"10002", "10002"}));
}

TEST_F(BoardActionsTest, OnlyAnAcceptedAnswerFlipsTheFavourite) {
  struct Case {
    std::string body;
    bool drop;
    std::string notice;  // "" : none of the screen's own
  };
  // The refusals are a well-formed answer with status "0", a body that cannot be parsed, and a
  // connection closed without an answer. The first carries a message of its own, which is expected
  // on screen word for word.
  const Case cases[] = {
      {"{\"status\": \"0\", \"msg\": \"收藏数已达上限\"}", false, "收藏数已达上限"},
      {"not json", false, ""},
      {"", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    signIn("10002");
    openBoard();
    // An accepted add first: its stored answer must not stand for the next.
    tap(board->favoriteBtn());
    ASSERT_TRUE(runUntil([&] { return board->alreadyAddToFavorite(); }));
    runFor(1.6);
    // The override goes in after the add was accepted, so it is the removal that meets the bad
    // answer.
    portal::RouteOverride o;
    o.body = c.body;
    o.closeConnection = c.drop;
    portal().overrideRoute(kFavoritesApiPath, o);
    // Remembers where the second request's notices begin. If the add left one notice, this is 1
    // and the slice below starts behind it.
    const auto noticesBefore = notices_.size();
    board->favoriteBtnClicked();
    // A dropped connection may be tried once more by the HTTP layer.
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kFavoritesApiPath).size() >= 2u; }));
    settle();
    EXPECT_TRUE(board->alreadyAddToFavorite()) << "still a favourite";
    std::vector<std::string> shown(notices_.begin() + static_cast<long>(noticesBefore), notices_.end());
    for (const auto& text : shown) EXPECT_NE(text, kFavouriteRemovedText);
    // An empty notice leaves the exact list unchecked; in those cases the loop above still rules
    // out the text of a completed removal.
    if (!c.notice.empty()) {
      EXPECT_EQ(shown, (std::vector<std::string>{c.notice}));
    }
    board.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(BoardActionsTest, FavouriteTapsWhileTheRequestRunsSendNothingMore) {
  signIn("10002");
  openBoard();
  // No answer can arrive before the run loop turns.
  board->favoriteBtnClicked();
  // The button's handler is called directly because a tap would let the run loop turn between the
  // presses. Without the guard, three calls in a row would leave more than the single "add"
  // expected below.
  board->favoriteBtnClicked();
  board->favoriteBtnClicked();
  ASSERT_TRUE(runUntil([&] { return board->alreadyAddToFavorite(); }));
  settle();
  EXPECT_EQ(favourites("action"), (std::vector<std::string>{"add"}));
}

TEST_F(BoardActionsTest, FirstPagesFavouriteMarkMarksTheBoard) {
  struct Case {
    std::string favorites;
    bool marked;
  };
  // The first value is raw JSON spliced into the body, so the escaped quotes make a string: 1 and
  // "1" both mark the board, while 0 and "yes" do not.
  for (const Case& c : {Case{"1", true}, Case{"\"1\"", true}, Case{"0", false}, Case{"\"yes\"", false}}) {
    SCOPED_TRACE(c.favorites);
    portal().overrideRoute(kPostListPath,
                           portal::RouteOverride{200, "{\"favorites\": " + c.favorites + ", \"posts\": []}"});
    // The override must already stand here, as the mark is read from the board's opening load.
    openBoard();
    EXPECT_EQ(board->alreadyAddToFavorite(), c.marked);
    board.reset();
    TearDown();
    SetUp();
  }
}

// A thread deleted on another screen makes the next board list reload as it
// opens; that reload supersedes the opening load, and the star still shows
// the board the member keeps among the favourites.
TEST_F(BoardActionsTest, ABoardOpenedAfterAThreadWasDeletedElsewhereShowsItsFavourite) {
  // The demo moderator of thread 2001's board, known to the portal by the cookie.
  platform::UserDefaults::standardUserDefaults().setObject(
      kUserLoginInfo, Value{{"status", "1"}, {"uid", "10001"}, {"uname", "沃恩车友"}, {"CookieId", "c0ffee10001"}});
  // The login record is already in the user defaults, so home opens with this member signed in.
  open();
  bool added = false;
  // The board is added through the service without a screen, and the portal must accept it, since
  // the star checked at the end depends on the portal remembering it.
  FavoriteServices::sendBoardChange(true, Value("12"), [&](const ApiAnswer& answer, const auto&) {
    const auto parsed = parsedAnswer(answer);
    added = parsed && platform::plainTextOf(*parsed, "status") == "1";
  });
  ASSERT_TRUE(runUntil([&] { return added; }));

  // Thread 2001, opened from home, deleted with a reason.
  auto thread = std::make_shared<PostContentViewController>();
  // Id, link and page number are set before the push, so the thread page has them when it loads.
  thread->setPost_Id("2001");
  thread->setPost_link(PortalHosts::urlWithId(PortalHost::MobileWeb, kThreadPagePathFormat, "2001"));
  thread->setCurrent_page(1);
  container->pushChildViewController(thread);
  settle();
  // A page that has loaded once may be loading again, so both conditions are needed before the
  // link is followed.
  ASSERT_TRUE(runUntil([&] { return thread->webView() && thread->webView()->hasLoadedPage() && !thread->webView()->isLoading(); }));
  // False keeps the web view where it is: the app takes the delete link itself and asks for a
  // reason, which is tapped next.
  EXPECT_FALSE(thread->shouldStartLoadWithRequest(
      *thread->webView(), platform::UrlRequest::requestWithURL(portal().baseUrl() + "/bbs/iphone5/thread.php?del_thread=1&tid=2001"),
      platform::WebViewNavigationType::LinkClicked));
  settle();
  TestDriver::tap(TestDriver::find("\"违规内容\""));
  // The deletion leaves this flag for whichever board list opens next, and pushBoard below uses it
  // up.
  ASSERT_TRUE(runUntil([&] { return delegate().forumFlow().shouRefreshPostList(); }));
  runFor(1.2);
  settle();
  ASSERT_EQ(top(), home) << "the thread page has gone back";

  pushBoard();
  // A lower bound, because the count covers every request to the path whatever its limit.
  EXPECT_GE(portal().requestsTo(kPostListPath).size(), 2u) << "the opening load and the reload";
  EXPECT_FALSE(delegate().forumFlow().shouRefreshPostList());
  EXPECT_TRUE(board->alreadyAddToFavorite());
  // The flag and the picture are checked apart, as the button could still show the old star after
  // the flag was set.
  EXPECT_EQ(board->favoriteBtn()->imageForState(platform::ControlState::Normal)->name(), kFavouritePicture);
}

TEST_F(BoardActionsTest, SendResultsShowTheirBannersWhichOpenTheirScreens) {
  struct Case {
    const char* notification;
    Value record;
    const char* banner;  // nullptr: none
    const char* opens;
  };
  // A sent post and a failed send each raise a banner with its own target, while a sent reply
  // raises none. The records differ too: a post names its thread in "postid", a reply in "tid".
  const Case cases[] = {
      {kSendPostSuccessNotification, Value{{"type", "post"}, {"postid", "2001"}, {"fid", "12"}}, kPostSentBannerText,
       "PostContentViewController"},
      {kSendPostSuccessNotification, Value{{"type", "reply"}, {"tid", "2001"}, {"fid", "12"}}, nullptr, ""},
      {kSendPostFaildNotification, Value{{"type", "sendFailed"}, {"reason", "网络错误"}}, kPostFailedBannerText,
       "DraftBoxController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::toJson(c.record));
    openBoard();
    platform::NotificationCenter::defaultCenter().post(c.notification, c.record);
    // Looked up with no wait after the post, so the banner has to go up while the notification is
    // being delivered.
    auto shown = banner();
    if (!c.banner) {
      EXPECT_FALSE(shown);
    } else {
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->tipLabel()->text(), c.banner);
      EXPECT_EQ(shown->frame().y(), 51);
      EXPECT_EQ(shown->frame().height(), kBoardBannerHeight);
      // The list is inset by exactly the banner's height, which brings its first row out from
      // under the banner; the tap below must take the inset away again.
      EXPECT_EQ(board->postListTableView()->contentInset().top, kBoardBannerHeight);
      runFor(0.5);
      tap(shown->tipLabel());
      EXPECT_EQ(board->postListTableView()->contentInset().top, 0);
      ASSERT_TRUE(top());
      EXPECT_EQ(top()->className(), c.opens);
      // The cast succeeds for the sent post alone; its "postid" has to reach both the thread's id
      // and the tid in its link.
      if (auto thread = std::dynamic_pointer_cast<PostContentViewController>(top())) {
        EXPECT_EQ(thread->post_Id(), "2001");
        EXPECT_EQ(thread->current_page(), 1);
        EXPECT_TRUE(platform::contains(thread->post_link(), "/bbs/bbs_iphone_5.php?tid=2001"));
      }
    }
    board.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(BoardActionsTest, UntouchedBannerLeavesAfterEightSecondsAndTheInsetReturns) {
  openBoard();
  platform::NotificationCenter::defaultCenter().post(kSendPostFaildNotification, Value{{"type", "sendFailed"}});
  EXPECT_EQ(board->postListTableView()->contentInset().top, kBoardBannerHeight);
  // The two waits bracket the eight seconds: at 7.9 the inset still stands, and at 8.4 it must
  // have gone.
  runFor(7.9);
  EXPECT_EQ(board->postListTableView()->contentInset().top, kBoardBannerHeight);
  runFor(0.5);
  EXPECT_EQ(board->postListTableView()->contentInset().top, 0);
  EXPECT_EQ(top(), board) << "nothing opened";
}

// The failure banner lies over the top of the list: the first row moves down
// whole below it, and back up when the banner has gone.
TEST_F(BoardActionsTest, TheFirstRowShowsWholeBelowTheFailureBanner) {
  openBoard();
  auto table = board->postListTableView();
  // The cell is fetched anew on each call, since the table may hand out another one after it has
  // moved. A missing cell gives an empty rectangle, which could pass for a position at the top, so
  // the cell is asserted before the values are used.
  const auto firstRowInWindow = [&] {
    auto cell = table->cellForRowAtIndexPath({0, 0});
    return cell ? cell->convertRectToView(cell->bounds(), nullptr) : platform::Rect{};
  };
  ASSERT_TRUE(table->cellForRowAtIndexPath({0, 0}));
  // Measured before the banner appears, so that the end of the test can require the very same
  // position.
  const double restingTop = firstRowInWindow().y();
  platform::NotificationCenter::defaultCenter().post(kSendPostFaildNotification, Value{{"type", "sendFailed"}});
  runFor(0.5);
  auto shown = banner();
  ASSERT_TRUE(shown);
  // Banner and row lie in different parent views, so both are converted to window coordinates
  // before they are compared.
  const platform::Rect bannerInWindow = shown->convertRectToView(shown->bounds(), nullptr);
  ASSERT_TRUE(table->cellForRowAtIndexPath({0, 0}));
  EXPECT_GE(firstRowInWindow().y(), bannerInWindow.maxY());
  EXPECT_TRUE(TestDriver::isVisible(*table->cellForRowAtIndexPath({0, 0})));
  // Half a second has already passed since the banner went up, so this wait ends safely after its
  // stay.
  runFor(kBoardBannerSeconds);
  EXPECT_FALSE(banner());
  EXPECT_DOUBLE_EQ(firstRowInWindow().y(), restingTop);
}

}  // namespace
}  // namespace vorn
