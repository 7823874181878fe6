// The thread page's moderator writes when no answer comes though the portal
// kept them, and a deletion pressed again once the thread is gone: what the
// member sees on the page and in the lists, and what the portal's world holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/AppDelegate.h"
#include "core/UserData.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/PostListViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "home/HomeFixture.h"
#include "net/PortalHosts.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/UrlRequest.h"
#include "portal/MemberCheck.h"
#include "support/AnswerHeld.h"
#include "support/BoardListTools.h"
#include "support/PortalClient.h"
#include "support/ThreadPageTools.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

// Moderates board 12 (thread 2001, and 121000 at the head of its list) and
// started the threads of its own list in the hub (3400, "我的第1帖…").
constexpr char kUnansweredModerator[] = "10001";
constexpr char kUnansweredDigestPath[] = "/bbs/iphone5/digest_api.php";
constexpr char kUnansweredDeletePath[] = "/bbs/iphone5/del_thread_api.php";
// The hot threads, 2001 first with the digest badge ("postType" 0).
constexpr char kUnansweredHotList[] = "/bbs/iphone5/bbsGetPostsByForumId.php?type=0&offset=0";
constexpr int kUnansweredDigestBadge = 0;
// What the portal answers a thread that is not there.
constexpr char kUnansweredGoneText[] = "该帖子不存在或已被删除";
// The threads the deletion is pressed on, as their lists title them.
constexpr char kUnansweredBoardThread[] = "A4L提回家一个月，说说真实的用车感受";
constexpr char kUnansweredOwnThread[] = "我的第1帖：周末自驾去山里看秋天的红叶";
// The client gives up on a request after 15 s of its clock.
constexpr double kPastPatience = 16;

class ThreadWritesUnansweredTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    platform::Value record{{"status", "1"},
                           {"uid", kUnansweredModerator},
                           {"uname", "车友小王"},
                           {"CookieId", std::string(portal::kMemberCookiePrefix) + kUnansweredModerator}};
    platform::UserDefaults::standardUserDefaults().setObject(kUserLoginInfo, record);
    open();
  }

  std::shared_ptr<PostContentViewController> openThread(const std::string& tid) {
    return openThreadPage(*container, tid, [this](const std::function<bool()>& done) { return runUntil(done); });
  }
  // A command link of the page, as a finger on it hands it to the page.
  static void follow(PostContentViewController& thread, const std::string& path) {
    EXPECT_FALSE(thread.shouldStartLoadWithRequest(
        *thread.webView(), platform::UrlRequest::requestWithURL(portalBase() + path),
        platform::WebViewNavigationType::LinkClicked));
    platform::RunLoop::main().runFor(0.5);
  }
  static std::string portalBase() { return PortalHosts::baseUrl(PortalHost::Forum); }
  static void cancelDigest(PostContentViewController& thread) {
    follow(thread, "/bbs/iphone5/digest.php?cancel_digest=1&tid=" + thread.post_Id());
    TestDriver::tap(TestDriver::find("\"确定\""));
    // The question's dialog sends once it has gone.
    platform::RunLoop::main().runFor(0.5);
  }
  static void deleteFor(PostContentViewController& thread, const std::string& reason) {
    follow(thread, "/bbs/iphone5/thread.php?del_thread=1&tid=" + thread.post_Id());
    TestDriver::tap(TestDriver::find("\"" + reason + "\""));
  }

  // The hot threads as the portal lists them now: thread id -> badge.
  std::map<std::string, int> hotThreads() {
    auto client = portalClient(portal().baseUrl());
    const auto answer = client.Get(kUnansweredHotList);
    std::map<std::string, int> threads;
    if (!answer) return threads;
    const auto json = nlohmann::json::parse(answer->body, nullptr, false);
    if (!json.is_object() || !json.contains("posts") || !json["posts"].is_array()) return threads;
    for (const auto& post : json["posts"])
      if (post.is_object() && post.contains("tId") && post["tId"].is_string() && post.contains("postType") &&
          post["postType"].is_number_integer())
        threads[post["tId"].get<std::string>()] = post["postType"].get<int>();
    return threads;
  }
  bool noticed(const std::string& text) const {
    return std::find(notices_.begin(), notices_.end(), text) != notices_.end();
  }
  void leaveThread() {
    if (std::dynamic_pointer_cast<PostContentViewController>(top())) container->popChildViewController();
    settle();
  }
};

// Pressed once, reached the portal, kept there, and no answer came back in
// time: the page says the network was unsteady, never that the write failed,
// and stays for another press; the portal's world holds what was asked.
TEST_F(ThreadWritesUnansweredTest, AWriteThePortalKeptWithoutAnAnswerSaysTheNetworkNotAFailure) {
  struct Case {
    const char* name;
    const char* path;
    std::function<void(PostContentViewController&)> press;
    const char* failureWords;
    std::function<bool(const std::map<std::string, int>& hot)> worldHolds;
  };
  // In this order: the thread is gone after the deletion.
  const Case cases[] = {
      {"取消精华", kUnansweredDigestPath, [](PostContentViewController& thread) { cancelDigest(thread); }, "解除精华失败",
       [](const std::map<std::string, int>& hot) {
         return hot.count("2001") && hot.at("2001") != kUnansweredDigestBadge;
       }},
      {"删除帖子", kUnansweredDeletePath, [](PostContentViewController& thread) { deleteFor(thread, "恶意灌水"); },
       "删除失败", [](const std::map<std::string, int>& hot) { return hot.count("2001") == 0; }},
  };
  ASSERT_EQ(hotThreads().count("2001"), 1u);
  ASSERT_EQ(hotThreads().at("2001"), kUnansweredDigestBadge);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto thread = openThread("2001");
    AnswerHeld held(portal(), c.path);
    notices_.clear();
    c.press(*thread);
    ASSERT_TRUE(awaitWithoutTime([&] { return held.judged() == 1; }));
    runFor(kPastPatience);
    EXPECT_TRUE(noticed(kNetworkNoticeText));
    EXPECT_FALSE(noticed(c.failureWords));
    EXPECT_EQ(top(), thread) << "the page stays for another press";
    held.release();
    EXPECT_TRUE(c.worldHolds(hotThreads()));
    runFor(2);
    leaveThread();
  }
}

// An answer that came and refused keeps the words the page gives a failure.
TEST_F(ThreadWritesUnansweredTest, AnAnswerThatIsNoRecordKeepsTheFailureWords) {
  struct Case {
    const char* name;
    const char* path;
    std::function<void(PostContentViewController&)> press;
    const char* failureWords;
  };
  const Case cases[] = {
      {"取消精华", kUnansweredDigestPath, [](PostContentViewController& thread) { cancelDigest(thread); }, "解除精华失败"},
      {"删除帖子", kUnansweredDeletePath, [](PostContentViewController& thread) { deleteFor(thread, "恶意灌水"); },
       "删除失败"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto thread = openThread("2001");
    portal().overrideRoute(c.path, {.body = "<html><body>服务器维护中</body></html>", .contentType = "text/html"});
    notices_.clear();
    c.press(*thread);
    ASSERT_TRUE(runUntil([&] { return !notices_.empty(); }));
    EXPECT_EQ(notices_, std::vector<std::string>{c.failureWords});
    runFor(2);
    EXPECT_EQ(top(), thread);
    portal().clearOverride(c.path);
    leaveThread();
  }
  EXPECT_EQ(hotThreads().at("2001"), kUnansweredDigestBadge) << "nothing changed";
}

// The first deletion reached the portal, which kept it, and its answer never
// came; the member chooses another reason and the portal says the thread is
// not there. That is the deletion the member asked for: the page leaves as
// after a deletion answered, and the list it was opened from shows the
// thread no more.
TEST_F(ThreadWritesUnansweredTest, ADeletionPressedAgainWithAnotherReasonLeavesThePageAndTheList) {
  struct Case {
    const char* name;
    const char* title;  // the thread's row in the list
    std::function<void()> openList;
    std::function<bool()> listShown;
  };
  std::shared_ptr<PostListViewController> board;
  std::shared_ptr<ForumViewController> hub;
  const Case cases[] = {
      {"the board's list", kUnansweredBoardThread,
       [&] {
         board = pushDemoBoard(
             *container, [this] { settle(); }, [this](const std::function<bool()>& done) { return runUntil(done); });
         ASSERT_TRUE(board);
       },
       [&] { return top() == board && !board->isLoading(); }},
      {"the member's own threads in the hub", kUnansweredOwnThread,
       [&] {
         tap(band(3).cellBtn());
         hub = std::dynamic_pointer_cast<ForumViewController>(top());
         ASSERT_TRUE(hub);
         tap(hub->tabButton(kMemberTabTag));
         ASSERT_TRUE(runUntil([&] { return TestDriver::findByText(kUnansweredOwnThread) != nullptr; }));
         settle();
       },
       [&] { return top() == hub; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.openList();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(TestDriver::findByText(c.title));
    tap(TestDriver::findByText(c.title));
    auto thread = std::dynamic_pointer_cast<PostContentViewController>(top());
    ASSERT_TRUE(thread);
    ASSERT_TRUE(runUntil([&] { return thread->webView()->hasLoadedPage() && !thread->webView()->isLoading(); }));
    settle();

    {
      AnswerHeld held(portal(), kUnansweredDeletePath);
      deleteFor(*thread, "恶意灌水");
      ASSERT_TRUE(awaitWithoutTime([&] { return held.judged() == 1; }));
      runFor(kPastPatience);
    }
    runFor(2);  // the notice goes
    ASSERT_EQ(top(), thread);

    notices_.clear();
    const std::size_t sent = portal().requestsTo(kUnansweredDeletePath).size();
    deleteFor(*thread, "违规内容");
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kUnansweredDeletePath).size() > sent && !notices_.empty(); }));
    EXPECT_EQ(portal().requestsTo(kUnansweredDeletePath).back().param("reason"), "违规内容");
    EXPECT_EQ(notices_, std::vector<std::string>{kUnansweredGoneText}) << "the state, told in the portal's words";
    runFor(0.8);
    EXPECT_EQ(top(), thread) << "a second, as after a deletion answered";
    runFor(0.4);
    settle();
    ASSERT_TRUE(runUntil(c.listShown));
    settle();
    EXPECT_FALSE(TestDriver::findByText(c.title)) << "the list was asked again and holds it no more";
    container->popChildViewController();
    settle();
  }
}

}  // namespace
}  // namespace vorn::test
