// The thread page's opening: the page information, the page address, showing
// the portal's HTML, the reload placeholder, late answers and the send queue's
// result banners.
#include <gtest/gtest.h>

#include <thread>

#include "ThreadPageFixture.h"
#include "core/AppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/PostContentRefreshView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"
#include "ui/FailedPage.h"
#include "ui/RefreshView.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

// Follows a thread page from the building of its address to its upkeep after a reply. An opening
// asks the portal for the page information and then for the page's HTML, and the tests count the
// requests on both paths. Overrides and handlers replace the portal's answers to show when the
// page, a failed page or the reload placeholder appears. Later tests post send results through the
// shared notification center and watch for a reload or a banner. Table tests clear their overrides
// and pop their page before the next case.
TEST(ThreadPageAddress, IsBuiltFromTheLinkPageViewNetworkThemeVersionAndFloor) {
  struct Case {
    const char* name;
    // Filled by position: link, page, author only, network, night, version, floor and the number
    // put before the floor's anchor. Network 1 adds "3g" and 2 adds "wifi", while 0 and -1 add
    // nothing. The number is ignored while the floor is empty, as the rows with 500 show.
    ThreadPageAddressParts parts;
    const char* expected;
  } cases[] = {
      {"extra parameters of the link are dropped",
       {"http://m.x/bbs/bbs_iphone_5.php?tid=7&from=list&x=1", 2, false, 0, false, "5.1.0", "", 500},
       "http://m.x/bbs/bbs_iphone_5.php?tid=7&p=2&type=0&deviceType=iphone&themeType=white&version=5.1.0"},
      {"a link without \"&\" is used whole, author only",
       {"http://m.x/t?tid=7", 1, true, 0, false, "5.1.0", "", 500},
       "http://m.x/t?tid=7&p=1&type=1&deviceType=iphone&themeType=white&version=5.1.0"},
      {"unknown network", {"http://m.x/t?tid=7", 1, false, -1, false, "5", "", 500},
       "http://m.x/t?tid=7&p=1&type=0&deviceType=iphone&themeType=white&version=5"},
      {"mobile network", {"http://m.x/t?tid=7", 1, false, 1, false, "5", "", 500},
       "http://m.x/t?tid=7&p=1&type=0&network=3g&deviceType=iphone&themeType=white&version=5"},
      {"wi-fi", {"http://m.x/t?tid=7", 1, false, 2, false, "5", "", 500},
       "http://m.x/t?tid=7&p=1&type=0&network=wifi&deviceType=iphone&themeType=white&version=5"},
      {"night", {"http://m.x/t?tid=7", 3, false, 0, true, "5", "", 500},
       "http://m.x/t?tid=7&p=3&type=0&deviceType=iphone&themeType=black&version=5"},
      {"a floor", {"http://m.x/t?tid=7", 3, false, 0, false, "5", "45", 873},
       "http://m.x/t?tid=7&p=3&type=0&deviceType=iphone&themeType=white&version=5&873#anchor45"},
  };
  for (const Case& c : cases) EXPECT_EQ(threadPageAddress(c.parts), c.expected) << c.name;
}

TEST_F(ThreadPageTest, OpeningAsksThePageInformationThenShowsThePortalsPage) {
  auto thread = openThread();

  auto info = portal().requestsTo(kPostsPageNumPath);
  ASSERT_EQ(info.size(), 1u);
  // Exactly the four parameters checked below, so an added one fails here.
  EXPECT_EQ(info[0].params.size(), 4u);
  EXPECT_EQ(info[0].param("tid"), kThreadId);
  EXPECT_EQ(info[0].param("type"), "0");
  EXPECT_EQ(info[0].param("version"), AppDelegate::getCurrentVersion());
  EXPECT_EQ(info[0].param("uid"), "(null)");  // signed out, as the portal expects

  auto pages = portal().requestsTo("/bbs/bbs_iphone_5.php");
  // One opening makes one page request; a second would mean that the page was loaded twice.
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].param("p"), "1");
  EXPECT_FALSE(pages[0].hasParam("from"));
  EXPECT_EQ(pages[0].param("themeType"), "white");
  EXPECT_EQ(pages[0].param("deviceType"), "iphone");

  // The page is shown with its own address as base, and the bars tell the count.
  EXPECT_NE(thread->webView()->loadedHTML().find("四千公里"), std::string::npos);
  // Compared as a prefix, since the rest of the address depends on network, theme and version.
  EXPECT_TRUE(platform::hasPrefix(thread->webView()->baseURL(), threadLink(kThreadId) + "&p=1&type=0"));
  EXPECT_EQ(thread->pageTitle()->text(), "1/3");
  EXPECT_EQ(thread->pageSelectionPageShowLbl()->text(), "1/3");
  // This is the forum's number, not the thread's: the reply test further down has to send the same
  // 12 as fid to be taken as this thread's.
  EXPECT_EQ(thread->tId(), "12");
  EXPECT_EQ(thread->shareAuthor(), "川西老王");
  EXPECT_EQ(thread->photos().size(), 3u);
  for (const auto& control : thread->pageControls()) EXPECT_TRUE(control->isEnabled());
  EXPECT_TRUE(thread->refreshPlaceholder()->isHidden());
  EXPECT_TRUE(reported(kThreadOpenedEvent));
  // Opening a thread also enters its id in the stored history.
  EXPECT_TRUE(delegate().searchNewsIDHistory(kPostIDHistoryFile, platform::Value(kThreadId)));
}

TEST_F(ThreadPageTest, MissingTitleAndLinkReadEmptyAndAMissingCountKeepsTheCallersOne) {
  // The portal has no page for this thread and would answer 404, so plain pages are served to let
  // the opening finish; the information stays as sparse as the portal gives it.
  servePlainThreadPages();
  auto thread = openThread("4040");  // the portal answers {"favorites": 0} for it
  EXPECT_EQ(thread->postTitle(), "");
  EXPECT_EQ(thread->postWebURL(), "");
  EXPECT_EQ(thread->shareAuthor(), "");
  // The total comes from the caller, as the answer holds no count.
  EXPECT_EQ(thread->pageTitle()->text(), "1/1");
}

TEST_F(ThreadPageTest, WithoutAnswersThePageOffersTheReloadPlaceholderNotAnEndlessSpinner) {
  struct Case {
    const char* name;
    const char* failingPath;
  } cases[] = {
      {"no page information", kPostsPageNumPath},
      {"no page", "/bbs/bbs_iphone_5.php"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    portal::RouteOverride drop;
    // The connection closes with no answer at all, unlike the error statuses tested further down.
    drop.closeConnection = true;
    portal().overrideRoute(c.failingPath, drop);
    auto thread = std::make_shared<PostContentViewController>();
    // Id, link and page are set before the push, because the push is what starts the requests.
    thread->setPost_Id(kThreadId);
    thread->setPost_link(threadLink(kThreadId));
    thread->setCurrent_page(1);
    container_->pushChildViewController(thread);
    ASSERT_TRUE(runUntil([&] { return !thread->refreshPlaceholder()->isHidden(); }));
    // Placeholder and spinner exclude each other: once the placeholder shows, nothing may look as
    // if it were still loading.
    EXPECT_FALSE(thread->loadingView()->isAnimating());
    EXPECT_TRUE(thread->webView()->isHidden());

    // A tap on the placeholder asks again and shows the page.
    portal().clearOverrides();
    runFor(2.0);  // the network notice goes first
    TestDriver::tap(thread->refreshPlaceholder()->refreshButton());
    EXPECT_TRUE(waitForPage(thread));
    EXPECT_TRUE(thread->refreshPlaceholder()->isHidden());
    container_->popChildViewControllerWithAnimated(false);
    runFor(0.5);
  }
}

// A thread the portal does not have (unknown, or deleted) answers 404 with a
// page that says so: the reader sees that page, not a reload that cannot help;
// the page's controls stay off and no pull asks again.
TEST_F(ThreadPageTest, AThreadThatIsNotThereSaysSoAsItsPageGivesItAndOffersNoReload) {
  auto thread = openThread("4040");
  EXPECT_NE(thread->webView()->loadedHTML().find("该帖子不存在或已被删除"), std::string::npos);
  EXPECT_TRUE(thread->showsFailedPage());
  EXPECT_TRUE(thread->refreshPlaceholder()->isHidden());
  // A page that is shown normally leaves these controls enabled; with a failed one there are no
  // pages to turn to.
  for (const auto& control : thread->pageControls()) EXPECT_FALSE(control->isEnabled());
  EXPECT_TRUE(TestDriver::isVisible(*thread->webView()));

  const std::size_t asked = portal().requestsTo("/bbs/bbs_iphone_5.php").size();
  // Drags one way and then the other, so that the pulls at both ends of the page are tried.
  for (const double dy : {-300.0, 300.0}) {
    TestDriver::drag(thread->webView(), 0, dy);
    runFor(2.0);
  }
  EXPECT_EQ(portal().requestsTo("/bbs/bbs_iphone_5.php").size(), asked) << "no pull turns or loads again";
}

// What a failed page's answer brings decides what the reader meets: a page
// with text is shown; without one, a page that is not there says so with no
// reload, and any other failure offers the reload.
TEST_F(ThreadPageTest, AFailedPageShowsItsOwnWordsOrOffersAReloadOnlyWhereOneCanHelp) {
  // The two flags are never both true. Both false means that the placeholder shows but offers no
  // reload, as for 404 and 410 with nothing to read.
  struct Case {
    const char* name;
    int status;
    const char* body;
    bool shownAsPage;
    bool offersReload;
  } cases[] = {
      {"a server error that says why", 500, "<html><body><p>服务器维护中</p></body></html>", true, false},
      {"a server error with nothing to read", 500, "<html><body> <script>x()</script> </body></html>", false, true},
      {"gone, with nothing to read", 410, "", false, false},
      {"not found, with nothing to read", 404, "<html><body></body></html>", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    portal::RouteOverride answer;
    answer.status = c.status;
    // In the second row the body holds just a script, which does not count as text, so the 500
    // falls back to the placeholder.
    answer.body = c.body;
    answer.contentType = "text/html; charset=utf-8";
    portal().overrideRoute("/bbs/bbs_iphone_5.php", answer);
    auto thread = std::make_shared<PostContentViewController>();
    thread->setPost_Id(kThreadId);
    thread->setPost_link(threadLink(kThreadId));
    thread->setCurrent_page(1);
    container_->pushChildViewController(thread);
    if (c.shownAsPage) {
      ASSERT_TRUE(waitForPage(thread));
      // The portal's body is shown unchanged, not a text made up by the page.
      EXPECT_EQ(thread->webView()->loadedHTML(), c.body);
      EXPECT_TRUE(thread->refreshPlaceholder()->isHidden());
    } else {
      ASSERT_TRUE(runUntil([&] { return !thread->refreshPlaceholder()->isHidden(); }));
      runFor(0.6);  // the page has slid in
      EXPECT_FALSE(thread->loadingView()->isAnimating());
      const auto& placeholder = *thread->refreshPlaceholder();
      EXPECT_EQ(placeholder.offersReload(), c.offersReload);
      EXPECT_EQ(TestDriver::isVisible(*placeholder.refreshButton()), c.offersReload);
      EXPECT_EQ(placeholder.refreshLabel()->text(), c.offersReload ? kRefreshViewText : kPageNotThereText);
      // The tap goes to the placeholder itself, not its button. Where a reload is offered it
      // starts one new round, seen as one more information request; otherwise the count must stay.
      const std::size_t asked = portal().requestsTo(kPostsPageNumPath).size();
      TestDriver::tap(thread->refreshPlaceholder());
      runFor(1.0);
      EXPECT_EQ(portal().requestsTo(kPostsPageNumPath).size(), asked + (c.offersReload ? 1 : 0));
    }
    portal().clearOverrides();
    container_->popChildViewControllerWithAnimated(false);
    runFor(0.5);
  }
}

TEST_F(ThreadPageTest, AnOlderPageThatAnswersLateIsDropped) {
  auto thread = openThread();
  // Page 1 answers slowly, page 2 at once: page 2, asked last, stays.
  portal().addHandler("/bbs/bbs_iphone_5.php", [this](const portal::ReceivedRequest& request) {
    // A real sleep, as the delay is on the portal's side and not in the time that runFor moves on.
    if (request.param("p") == "1") std::this_thread::sleep_for(std::chrono::milliseconds(400));
    portal::PortalAnswer answer;
    answer.contentType = "text/html; charset=utf-8";
    answer.body = "<html><body><p>第" + request.param("p") + "页正文</p></body></html>";
    return answer;
  });
  // Both loads start without waiting in between, so page 1 is still unanswered when page 2 is
  // asked for.
  thread->setCurrent_page(1);
  thread->TheEditorWebLinkAndRequst();
  thread->setCurrent_page(2);
  thread->TheEditorWebLinkAndRequst();
  // One request from the opening and one for each of the two calls.
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo("/bbs/bbs_iphone_5.php").size() == 3; }));
  // 600 ms outlasts the 400 ms delay, so the late answer has arrived before the check, and runFor
  // lets the page take it in. Without this wait the test could pass just because page 1 had not
  // come yet.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  runFor(1.0);
  ASSERT_TRUE(waitForPage(thread));
  EXPECT_NE(thread->webView()->loadedHTML().find("第2页正文"), std::string::npos);
}

TEST_F(ThreadPageTest, AFloorMakesEveryAddressJumpToItWithAFreshNumber) {
  auto thread = std::make_shared<PostContentViewController>();
  thread->setPost_Id(kThreadId);
  thread->setPost_link(threadLink(kThreadId));
  thread->setCurrent_page(2);
  thread->setM_page(2);
  // The floor, like the page, has to be known before the push, so that the first address already
  // carries the anchor.
  thread->setPid("521");
  container_->pushChildViewController(thread);
  runFor(0.5);
  ASSERT_TRUE(waitForPage(thread));
  // The number is made anew for each address, so several are tried against the range, whose two
  // ends are both allowed.
  for (int i = 0; i < 5; ++i) {
    const std::string address = thread->currentPageAddress();
    // The number stands between the last "&" and the anchor: "&version=5&873#anchor521" gives 873.
    // The check on hash must come before the substr that uses it.
    const auto amp = address.rfind('&');
    const auto hash = address.find("#anchor521");
    ASSERT_NE(hash, std::string::npos) << address;
    const int number = std::stoi(address.substr(amp + 1, hash - amp - 1));
    EXPECT_GE(number, 500);
    EXPECT_LE(number, 1000);
  }
  EXPECT_NE(thread->webView()->baseURL().find("#anchor521"), std::string::npos);
}

TEST_F(ThreadPageTest, AReplyToThisThreadReloadsTheLastPageAndOthersChangeNothing) {
  auto thread = openThread();
  const auto pagesBefore = portal().requestsTo("/bbs/bbs_iphone_5.php").size();
  auto& center = platform::NotificationCenter::defaultCenter();
  auto reply = [](const char* tid, const char* fid) {
    platform::Value result = platform::dictionary();
    result["msg"] = "回复成功";
    result["type"] = "reply";
    result["tid"] = tid;
    result["fid"] = fid;
    return result;
  };
  // The first reply has the right forum but another thread, the second the right thread but
  // another forum. Both ids must match before the page reacts.
  center.post(kSendPostSuccessNotification, reply("2002", "12"));
  center.post(kSendPostSuccessNotification, reply(kThreadId, "89"));
  runFor(1.0);
  // The one request is still that of the opening.
  EXPECT_EQ(portal().requestsTo(kPostsPageNumPath).size(), 1u);
  EXPECT_EQ(thread->current_page(), 1);

  center.post(kSendPostSuccessNotification, reply(kThreadId, "12"));
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo("/bbs/bbs_iphone_5.php").size() == pagesBefore + 1; }));
  ASSERT_TRUE(waitForPage(thread));
  // The page was on 1 and jumps to the last of 3, where the new reply is to be found.
  EXPECT_EQ(thread->current_page(), 3);
  EXPECT_EQ(portal().requestsTo("/bbs/bbs_iphone_5.php").back().param("p"), "3");
  EXPECT_EQ(thread->pageTitle()->text(), "3/3");
}

TEST_F(ThreadPageTest, SendResultsShowTappableBannersThatOpenTheNewThreadOrTheDraftBox) {
  auto thread = openThread();
  auto& center = platform::NotificationCenter::defaultCenter();
  platform::Value posted = platform::dictionary();
  posted["type"] = "post";
  posted["postid"] = "2002";
  posted["fid"] = "88";
  center.post(kSendPostSuccessNotification, posted);
  // Checked with no runFor in between: the banner is there as soon as post() returns.
  ASSERT_TRUE(thread->banner());
  EXPECT_EQ(thread->banner()->tipLabel()->text(), kPostSentBannerText);
  // The content moves down by 30 while the banner shows, and the tap that opens the thread must
  // give the space back.
  EXPECT_EQ(thread->webView()->scrollView()->contentInset().top, 30);
  // Lets the banner settle before it is tapped.
  runFor(0.5);
  TestDriver::tap(thread->banner()->tipLabel());
  runFor(0.6);
  auto opened = std::dynamic_pointer_cast<PostContentViewController>(topScreen());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->post_Id(), "2002");
  // The new thread's link is built from postid alone, as the notification carries no address.
  EXPECT_EQ(opened->post_link(), threadLink("2002"));
  EXPECT_EQ(thread->webView()->scrollView()->contentInset().top, 0);
  container_->popChildViewController();
  runFor(0.6);

  platform::Value failed = platform::dictionary();
  failed["type"] = "sendFailed";
  failed["reason"] = "网络错误";
  center.post(kSendPostFaildNotification, failed);
  ASSERT_TRUE(thread->banner());
  EXPECT_EQ(thread->banner()->tipLabel()->text(), kPostFailedBannerText);
  // Untouched, it closes itself after 8 seconds.
  runFor(7.9);
  EXPECT_TRUE(thread->banner());
  runFor(0.5);
  EXPECT_FALSE(thread->banner());

  // The first failure banner has closed itself, so a second one is needed for the tap.
  center.post(kSendPostFaildNotification, failed);
  runFor(0.5);
  TestDriver::tap(thread->banner()->tipLabel());
  runFor(0.6);
  EXPECT_TRUE(std::dynamic_pointer_cast<DraftBoxController>(topScreen()));
}

TEST_F(ThreadPageTest, PullAtTheLastPageLoadsTheNewLastPageAndScrollsToItsEnd) {
  auto thread = openThread(kThreadId, 3);
  thread->LastPageRefresh();
  // The opening's request and the refresh's: the information is asked for again because the thread
  // may have gained pages.
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kPostsPageNumPath).size() == 2; }));
  ASSERT_TRUE(waitForPage(thread));
  runFor(0.2);
  EXPECT_EQ(thread->current_page(), 3);
  auto scroll = thread->webView()->scrollView();
  const double content = scroll->contentSize().height;
  const double visible = thread->webView()->frame().height();
  // A page shorter than the view has no end to scroll to. Otherwise content 1500 high in a view of
  // 400 must stand at 1100.
  if (content >= visible) {
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, content - visible);
  }
}

}  // namespace
}  // namespace vorn::test
