// The thread page's links: which run as commands, which load, which leave the
// application; the login gate and what a login resumes; the reply composer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ThreadPageFixture.h"
#include "account/UserLoginViewController.h"
#include "core/AppDelegate.h"
#include "core/LaunchKeys.h"
#include "core/ModalContainers.h"
#include "account/ICInfoView.h"
#include "forum/boards/ForumViewController.h"
#include "forum/compose/ReplyPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/ActivityToSignUpViewController.h"
#include "forum/thread/ForumMarrowViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebDocumentView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/TestDriver.h"
#include "ui/PyxoPhotoBrowser.h"
#include "ui/WebViewController.h"

namespace vorn::test {
namespace {

using platform::TestDriver;
using platform::UrlRequest;
using platform::WebViewNavigationType;

// Sends links, taps and keyboard input to an opened thread page and checks what comes of them: a
// load allowed in the web view, a pushed or presented screen, a request to the test portal, or an
// address handed to the application. Links go straight to the page's load decision through
// follow(), and runFor then moves time on so that animations, delays and answers can finish.
// Commands that need a member either start signed in or meet the login screen, after which the
// test signs in and calls loginSucBack itself. Table tests share one thread page, so a screen
// brought up by one case has to be taken down before the next.
class PostContentCommandsTest : public ThreadPageTest {
 protected:
  // Puts the question the web view would ask about a clicked link, without a tap. True lets the
  // web view load the address; false means the page has dealt with it, by a command, by handing it
  // on or by doing nothing.
  bool follow(PostContentViewController& thread, const std::string& address) {
    return thread.shouldStartLoadWithRequest(*thread.webView(), UrlRequest::requestWithURL(address),
                                             WebViewNavigationType::LinkClicked);
  }
  std::string at(const std::string& path) { return portal().baseUrl() + path; }
  // The list belongs to the shared application and keeps growing, so the tests compare it with an
  // earlier count and not with a fixed number.
  std::size_t openedCount() const { return platform::Application::sharedApplication().openedURLs().size(); }
};

// Some addresses fit two commands on purpose and so pin the order of the tests: quote_id wins over
// poll_api, and signup wins over rate_api. Changing the order in the page changes what such a link
// does.
TEST_F(PostContentCommandsTest, EachLinkRunsItsCommandLoadsOrLeavesInTheFixedOrder) {
  auto thread = openThread();
  struct Case {
    const char* name;
    std::string address;
    // What follow() must return; check then looks at the side effects after the link has been
    // followed.
    bool loads;
    std::function<void()> check;
  };
  const std::size_t pushedBefore = container_->childViewControllers().size();
  // Gives null while nothing lies above the thread. Without that test topScreen() would return the
  // thread itself, which is also a PostContentViewController, and a link that pushed nothing could
  // pass for one that opened another thread.
  auto pushed = [&]() { return container_->childViewControllers().size() > pushedBefore ? topScreen() : nullptr; };
  // Pops down to the depth found at the start, with time for each pop, so that pushed() is null
  // again for the next case.
  auto popAll = [&] {
    while (container_->childViewControllers().size() > pushedBefore) {
      container_->popChildViewControllerWithAnimated(false);
      runFor(0.5);
    }
  };
  // The checks capture this by reference and the loop sets it before each link, so each check
  // measures from its own link.
  std::size_t opened = 0;
  // The https row carries quote_id, which opens a reply on a portal link, and must still load: the
  // scheme is looked at before the parameters.
  const Case cases[] = {
      {"https loads without a test", "https://secure.example.com/bbs?quote_id=1", true, [] {}},
      {"other schemes load", "ftp://files.example.com/x", true, [] {}},
      {"the store leaves the application", "itms-apps://itunes.apple.com/cn/app/id600000001", false,
       [&] {
         // An ASSERT in a lambda leaves the lambda alone, not the test. Here it keeps back() from
         // being called on an empty list.
         ASSERT_EQ(openedCount(), opened + 1);
         EXPECT_EQ(platform::Application::sharedApplication().openedURLs().back().url,
                   "itms-apps://itunes.apple.com/cn/app/id600000001");
       }},
      {"quote_id with poll_api is a floor reply", at("/bbs/x.php?quote_id=9&poll_api=1&uname=a"), false,
       [&] {
         // Nobody is signed in, so the login screen comes up in place of the composer, yet the
         // reply type is already set to 2 for the floor.
         EXPECT_EQ(thread->replyType(), 2);
         EXPECT_TRUE(presentedScreen<UserLoginViewController>(thread));
         closeModal();
       }},
      {"signup with rate_api is a sign-up", at("/bbs/x.php?signup=1&rate_api=1&tid=2002&fid=88&needPhone=0"), false,
       [&] {
         // The flag tells which command met the login gate. Reading kResumeSignUp shows that
         // rate_api in the same address did not claim the link.
         EXPECT_EQ(thread->clickFavorateBtnFlag(), kResumeSignUp);
         closeModal();
       }},
      {"another thread with page and floor", at("/bbs/t.php?urlType=post&tid=12&p=3%23anchor45"), false,
       [&] {
         runFor(0.5);
         auto other = std::dynamic_pointer_cast<PostContentViewController>(pushed());
         ASSERT_TRUE(other);
         EXPECT_EQ(other->post_Id(), "12");
         // The link is rebuilt from the thread's id and not copied from the address that was
         // followed. In that address %23 decodes to "#", so "3#anchor45" splits into page 3 and
         // floor 45.
         EXPECT_EQ(other->post_link(), threadLink("12"));
         EXPECT_EQ(other->current_page(), 3);
         EXPECT_EQ(other->m_page(), 3);
         EXPECT_EQ(other->pid(), "45");
         EXPECT_EQ(other->ReplyTypeFloor_PostID(), "45");
         popAll();
       }},
      {"another thread at page 0 opens page 1", at("/bbs/t.php?urlType=post&tid=12&p=0"), false,
       [&] {
         runFor(0.5);
         auto other = std::dynamic_pointer_cast<PostContentViewController>(pushed());
         ASSERT_TRUE(other);
         // Pages count from 1, so p=0 is raised to 1; with no anchor in the link the floor stays
         // empty.
         EXPECT_EQ(other->current_page(), 1);
         EXPECT_EQ(other->pid(), "");
         popAll();
       }},
      {"urlType=post without a thread goes on to the later tests", at("/bbs/t.php?urlType=post&x=1"), false,
       [&] {
         EXPECT_FALSE(pushed());
         // Without a tid there is no thread to push, and as no later test fits either, the address
         // ends in the last case and leaves the application.
         EXPECT_EQ(openedCount(), opened + 1);
       }},
      {"an advert opens the in-app web page", at("/bbs/ad/spring-offer.html?type=adURL"), false,
       [&] {
         runFor(0.5);
         auto page = std::dynamic_pointer_cast<WebViewController>(pushed());
         ASSERT_TRUE(page);
         // The web page receives the whole address, query included.
         EXPECT_EQ(page->URL(), at("/bbs/ad/spring-offer.html?type=adURL"));
         popAll();
       }},
      {"the digest link opens the digest screen", at("/bbs/d.php?add_digest=1&tid=2001"), false,
       [&] {
         runFor(0.5);
         auto digest = std::dynamic_pointer_cast<ForumMarrowViewController>(pushed());
         ASSERT_TRUE(digest);
         EXPECT_EQ(digest->postID(), kThreadId);
         popAll();
       }},
      {"a thread address loads in place", at("/bbs/bbs_iphone_5.php?tid=2001&p=2"), true, [] {}},
      {"undecodable escapes do nothing", at("/bbs/x.php?signup=%FF%FE"), false,
       [&] { EXPECT_EQ(openedCount(), opened); }},
      {"anything else leaves the application", "http://www.example.com/winter-tyres", false,
       [&] { EXPECT_EQ(openedCount(), opened + 1); }},
  };
  // The row with %FF%FE decodes to bytes that are not valid UTF-8; it must neither load nor leave
  // the application, which is why its check expects the count unchanged.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to be read before follow(), which may itself add an opened address.
    opened = openedCount();
    EXPECT_EQ(follow(*thread, c.address), c.loads);
    runFor(0.1);
    c.check();
  }
}

TEST_F(PostContentCommandsTest, WhileTheReaderScrollsACommandLinkJustLoads) {
  // With full-screen reading on, scrolling moves the bars; while they move the
  // page is being scrolled.
  platform::UserDefaults::standardUserDefaults().setObject(kFullScreenKey, platform::Value(kFullScreenOn));
  auto thread = openThread();
  auto scroll = thread->webView()->scrollView();
  // Moving the offset by 10 is enough to set the bars going, and isScrolling() stays true until
  // they have finished.
  scroll->setContentOffset({0, 10});
  ASSERT_TRUE(thread->isScrolling());
  // The same link gives true here and false below. While the page scrolls the command is passed
  // over and no login screen is presented.
  EXPECT_TRUE(follow(*thread, at("/bbs/x.php?quote_id=9&uname=a")));
  EXPECT_FALSE(container_->presentedViewController());
  // The extra hundredth of a second steps just past the end of the bars' movement.
  runFor(kBarsSeconds + 0.01);
  EXPECT_FALSE(follow(*thread, at("/bbs/x.php?quote_id=9&uname=a")));
}

TEST_F(PostContentCommandsTest, EveryLinkFromTheRatingTestOnIsCounted) {
  auto thread = openThread();  // the page's own address is counted as it is shown
  const auto counted = [] {
    int n = 0;
    // Adds 1 for each event whose name matches, since the comparison yields a bool.
    for (const auto& e : platform::services::UsageAnalytics::shared().events()) n += e.event == kThreadCommandEvent;
    return n;
  };
  EXPECT_GE(counted(), 1);
  // Taken after the page is shown, because the opening has already added to the count.
  const int before = counted();
  follow(*thread, at("/bbs/x.php?quote_id=9"));        // before the count
  follow(*thread, at("/bbs/x.php?type=sendMsg&uid=1"));  // before the count
  EXPECT_EQ(counted(), before);
  // One link loads in place and the other leaves the application, yet both pass the counting
  // point, giving before + 2.
  follow(*thread, at("/bbs/bbs_iphone_5.php?tid=2001&p=2"));
  follow(*thread, "http://www.example.com/x");
  EXPECT_EQ(counted(), before + 2);
}

TEST_F(PostContentCommandsTest, TheFloorReplyNamesTheLinksOwnMemberOrNobody) {
  // Signed in first, so that the links open the composer directly instead of the login screen.
  signIn();
  auto thread = openThread();
  // The row with a name comes first on purpose of the second: a name kept from floor 501 would
  // show up in the reply to floor 502. The third has uname with no value, which also counts as
  // nobody.
  struct Case {
    const char* link;
    const char* author;
  } cases[] = {
      {"/bbs/r.php?quote_id=501&tid=2001&uname=%E5%B7%9D%E8%A5%BF%E8%80%81%E7%8E%8B", "川西老王"},
      {"/bbs/r.php?quote_id=502&tid=2001", ""},  // never the previous floor's name
      {"/bbs/r.php?quote_id=503&tid=2001&uname", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_FALSE(follow(*thread, at(c.link)));
    runFor(0.5);
    auto composer = presentedScreen<ReplyPostViewController2>(thread);
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->author(), c.author);
    EXPECT_EQ(composer->replyType(), 2u);
    EXPECT_EQ(composer->post_link(), at(c.link));
    // These links carry no fid, so the forum's id has to come from the thread page.
    EXPECT_EQ(composer->forumId(), "12");
    // Without a member's name the reply reads as one to the thread starter.
    EXPECT_EQ(composer->placeholderText(),
              *c.author ? std::string("回复") + c.author + "：" : std::string(kReplyThreadPlaceholder));
    // The draft's type is one above the reply type: a floor reply is 2 and stored as "3", a reply
    // to the thread is 1 and stored as "2".
    EXPECT_EQ(platform::textOf(composer->draftRecord(), kDraftTypeKey), "3");
    // The composer is the first screen of the navigation container that the application delegate
    // keeps for replies.
    EXPECT_EQ(delegate().modalContainers().replyPostNavController()->childViewControllers().front(), composer);
    closeModal();
  }
}

TEST_F(PostContentCommandsTest, ReplyWhileSignedOutGatesAndTheNextTapOpensTheComposer) {
  auto thread = openThread();
  TestDriver::tap(thread->replyButton());
  runFor(0.5);
  auto login = presentedScreen<UserLoginViewController>(thread);
  ASSERT_TRUE(login);
  EXPECT_TRUE(delegate().modalContainers().loginNavController());
  // The tap is reported even though it ended at the login gate.
  EXPECT_TRUE(reported(kThreadReplyEvent));

  // The test plays the login screen's part: it stores the member, closes the modal and then calls
  // loginSucBack, in that order.
  signIn();
  closeModal();
  // The count is taken after the login so that a request made by resuming would show as a
  // difference.
  const auto requestsBefore = portal().requestCount();
  thread->loginSucBack();  // code 1 resumes nothing
  runFor(1.0);
  EXPECT_EQ(portal().requestCount(), requestsBefore);
  EXPECT_FALSE(container_->presentedViewController());

  // Nothing was resumed, so the reader has to tap again; now signed in, the same button leads to
  // the composer.
  TestDriver::tap(thread->replyButton());
  runFor(0.5);
  auto composer = presentedScreen<ReplyPostViewController2>(thread);
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->replyType(), 1u);
  EXPECT_EQ(composer->post_Id(), kThreadId);
  EXPECT_EQ(composer->post_titleStr(), "冬季自驾川西，沃恩轿跑四千公里用车心得");
  EXPECT_EQ(platform::textOf(composer->draftRecord(), kDraftTypeKey), "2");
}

TEST_F(PostContentCommandsTest, RatingAndSignUpResumeAfterALogin) {
  auto thread = openThread();
  EXPECT_FALSE(follow(*thread, at("/bbs/iphone5/rate_api.php?action=rate&tid=2001&pid=501")));
  runFor(0.5);
  ASSERT_TRUE(presentedScreen<UserLoginViewController>(thread));
  // The rating waits for the login; nothing may reach the portal before it.
  EXPECT_TRUE(portal().requestsTo("/bbs/iphone5/rate_api.php").empty());
  signIn();
  closeModal();
  thread->loginSucBack();
  ASSERT_TRUE(runUntil([&] { return !portal().requestsTo("/bbs/iphone5/rate_api.php").empty(); }));
  const auto rating = portal().requestsTo("/bbs/iphone5/rate_api.php").front();
  // The link says action=rate, but the first request after the login asks for viewrate, with the
  // tid and pid taken from the link.
  EXPECT_EQ(rating.param("action"), "viewrate");
  EXPECT_EQ(rating.param("tid"), kThreadId);
  EXPECT_EQ(rating.param("pid"), "501");
  EXPECT_EQ(rating.param("rate_limit_time"), "");

  // Signs the member out again, so that the sign-up link meets the gate on the same page.
  platform::UserDefaults::standardUserDefaults().removeObject(kUserLoginInfo);
  EXPECT_FALSE(follow(*thread, at("/bbs/a.php?action=signup&tid=2002&fid=88&needPhone=1")));
  runFor(0.5);
  ASSERT_TRUE(presentedScreen<UserLoginViewController>(thread));
  signIn();
  closeModal();
  const auto pagesBefore = portal().requestsTo("/bbs/bbs_iphone_5.php").size();
  thread->loginSucBack();
  // Looks at 0.4 and at 0.6 seconds: the form must be absent at the first and on top at the
  // second, which brackets the delay before it opens.
  runFor(0.4);
  EXPECT_FALSE(std::dynamic_pointer_cast<ActivityToSignUpViewController>(topScreen()));
  runFor(0.2);
  auto form = std::dynamic_pointer_cast<ActivityToSignUpViewController>(topScreen());
  ASSERT_TRUE(form);
  EXPECT_EQ(form->tid(), 2002);
  EXPECT_EQ(form->fid(), 88);
  // needPhone=1 in the link arrives here as 1, although the two names seem to say opposite things.
  EXPECT_EQ(form->isHidePhone(), 1);
  // The login also reloads the thread page, besides opening the form.
  EXPECT_GT(portal().requestsTo("/bbs/bbs_iphone_5.php").size(), pagesBefore);
}

TEST_F(PostContentCommandsTest, VotesGoThroughTheirOwnLinkWithTheCookieOnlyForThePortal) {
  signIn();
  auto thread = openThread();
  EXPECT_FALSE(follow(*thread, at("/bbs/iphone5/poll_api.php?tid=2001&option=1")));
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo("/bbs/iphone5/poll_api.php").size() == 1; }));
  // The cookie is a fixed beginning followed directly by the member's id.
  EXPECT_EQ(portal().requestsTo("/bbs/iphone5/poll_api.php")[0].header("Cookie"),
            std::string("iphonecookie=c0ffee") + kThreadMember);
  ASSERT_TRUE(runUntil([&] { return !notices_.empty(); }));
  EXPECT_EQ(notices_.back(), "投票成功");
  EXPECT_TRUE(reported(kThreadVoteEvent));
  // A successful vote reloads the page two seconds later.
  const auto pages = portal().requestsTo("/bbs/bbs_iphone_5.php").size();
  // 1.9 seconds must show no new page request and 2.1 must allow one, so the two waits bracket the
  // two-second delay.
  runFor(1.9);
  EXPECT_EQ(portal().requestsTo("/bbs/bbs_iphone_5.php").size(), pages);
  runFor(0.2);
  EXPECT_TRUE(runUntil([&] { return portal().requestsTo("/bbs/bbs_iphone_5.php").size() == pages + 1; }));

  // The same server under another name is no portal host: no member cookie.
  const std::string foreign =
      "http://localhost:" + std::to_string(portal().port()) + "/bbs/iphone5/poll_api.php?tid=2001&option=2";
  EXPECT_FALSE(follow(*thread, foreign));
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo("/bbs/iphone5/poll_api.php").size() == 2; }));
  // The vote is still sent to the foreign host, but without the cookie.
  EXPECT_EQ(portal().requestsTo("/bbs/iphone5/poll_api.php")[1].header("Cookie"), "");
  runFor(3.0);  // its answer, notice and reload come and go

  // A vote the portal refused in the link itself sends nothing and says why.
  EXPECT_FALSE(follow(*thread, at("/bbs/iphone5/poll_api.php?tid=2001&error=%E6%82%A8%E5%B7%B2%E6%8A%95%E7%A5%A8")));
  runFor(2.0);
  // Still the two votes from before. The notice below is the decoded error parameter of the link.
  EXPECT_EQ(portal().requestsTo("/bbs/iphone5/poll_api.php").size(), 2u);
  EXPECT_EQ(notices_.back(), "您已投票");
}

TEST_F(PostContentCommandsTest, PicturesOpenTheBrowserAtTheAuthorsPictureOrTheOneLinked) {
  auto thread = openThread();
  struct Case {
    const char* name;
    std::string link;
    // An author's picture opens the whole list of 3, even when the linked picture is not in it;
    // another type opens the linked one alone.
    unsigned count;
  } cases[] = {
      {"an author's picture", portal().baseUrl() + "/pic/640x480/thread-2001-b.jpg?type=authorPic", 3},
      {"a picture not in the list", portal().baseUrl() + "/pic/640x480/elsewhere.jpg?type=authorPic", 3},
      {"another picture", portal().baseUrl() + "/pic/640x480/road.jpg?type=otherPic", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(follow(*thread, c.link));
    runFor(0.5);
    auto browser = std::dynamic_pointer_cast<PyxoPhotoBrowser>(topScreen());
    ASSERT_TRUE(browser);
    // Asks the thread itself, since it supplies the browser with its pictures.
    EXPECT_EQ(thread->numberOfPhotosInPhotoBrowser(*browser), c.count);
    EXPECT_TRUE(thread->keepOutView()->isHidden());
    // Back to the thread before the next link, or topScreen() could still find this browser.
    container_->popChildViewControllerWithAnimated(false);
    runFor(0.5);
  }
  EXPECT_TRUE(reported(kThreadPictureEvent));
}

TEST_F(PostContentCommandsTest, TheKeyboardLiftsThePageBarAndATapElsewhereLowersIt) {
  auto thread = openThread();
  const double pageHeight = thread->view()->frame().height();
  thread->inputTextField()->becomeFirstResponder();
  runFor(0.5);
  const auto keyboard = platform::Keyboard::shared().frame();
  EXPECT_FALSE(thread->hideKeyBoardButton()->isHidden());
  // The bar's lower edge rests on the keyboard's top: on a page 480 high with a keyboard of 216 it
  // would be at 264.
  EXPECT_DOUBLE_EQ(thread->pageSelectionImgView()->frame().maxY(), pageHeight - keyboard.height());
  TestDriver::tap(thread->hideKeyBoardButton());
  runFor(0.5);
  EXPECT_TRUE(thread->hideKeyBoardButton()->isHidden());
  EXPECT_FALSE(thread->inputTextField()->isFirstResponder());
  // Lowered, the bar starts exactly at the page's bottom edge and so lies outside it.
  EXPECT_DOUBLE_EQ(thread->pageSelectionImgView()->frame().y(), pageHeight);
}

TEST_F(PostContentCommandsTest, TheBackButtonLeavesAtOnceAndThePageStaysUpright) {
  auto thread = openThread();
  EXPECT_FALSE(thread->checkTheDraft());
  EXPECT_FALSE(thread->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::LandscapeLeft));
  EXPECT_TRUE(thread->shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation::Portrait));
  thread->onlyDoBack();
  // Leaves time for the pop to finish before the screen below is looked at.
  runFor(0.6);
  EXPECT_EQ(topScreen(), home_);
}

TEST_F(PostContentCommandsTest, AMemberLinkOpensThatMembersCentreAfterUpToThreeDecodings) {
  auto thread = openThread();
  // Each further "25" asks for one more decoding: %3D becomes "=" in one, %253D in two, %25253D in
  // three. The last row would need four.
  struct Case {
    const char* link;
    const char* member;
  } cases[] = {
      {"/bbs/member.php?type=sendMsg&uid=3005&uname=%E5%B7%9D", "3005"},
      {"/bbs/member.php?type=sendMsg&uid%3D3006", "3006"},
      {"/bbs/member.php?type=sendMsg%2526uid%253D3007", "3007"},
      {"/bbs/member.php?type=sendMsg%252526uid%25253D3008", "3008"},
      // A fourth escape is not undone: the pair does not read and no member is asked for.
      {"/bbs/member.php?type=sendMsg%25252526uid%2525253D3009", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // Clears events from the previous case, so that reported() below speaks of this link alone.
    platform::services::UsageAnalytics::shared().reset();
    EXPECT_FALSE(follow(*thread, at(c.link)));
    runFor(0.5);
    auto centre = std::dynamic_pointer_cast<ForumViewController>(topScreen());
    ASSERT_TRUE(centre);
    EXPECT_EQ(centre->entryForumType(), 1);
    // The centre opens even when no member could be read; it then shows an empty id.
    EXPECT_EQ(centre->userICInfoView()->shownUserId(), c.member);
    EXPECT_TRUE(reported(kThreadMemberEvent));
    container_->popChildViewControllerWithAnimated(false);
    runFor(0.5);
    EXPECT_EQ(topScreen(), thread);
  }
}

TEST_F(PostContentCommandsTest, AFieldOfThePageBringsThePageNumberBarOntoTheKeyboardAndATypedPageLoads) {
  auto thread = openThread();
  auto web = thread->webView();
  const auto fields = web->document()->textFields();
  ASSERT_FALSE(fields.empty()) << "the thread's page carries a page-jump field";
  const auto field = fields.front().frame;
  // Brings the field to 100 below the top, held within the scrollable range. With content 1200
  // high in a view of 400 the limit is 800: a field at 950 gives 800, one at 60 gives 0.
  web->scrollView()->setContentOffset(
      {0, std::max(0.0, std::min(field.y() - 100, web->scrollView()->contentSize().height - web->frame().height()))});
  runFor(0.3);
  // The field's frame is in the document's coordinates, so it is converted after the scroll to
  // find where the tap must land.
  TestDriver::tapAt(web->documentView()->convertPointToView({field.midX(), field.midY()}, nullptr));
  runFor(0.5);
  ASSERT_TRUE(platform::Keyboard::shared().isVisible());
  const double pageHeight = thread->view()->frame().height();
  EXPECT_FALSE(thread->hideKeyBoardButton()->isHidden());
  // Focus is in a field of the HTML here, not in the bar's own, and the bar must rise all the
  // same.
  EXPECT_DOUBLE_EQ(thread->pageSelectionImgView()->frame().maxY(),
                   pageHeight - platform::Keyboard::shared().frame().height());
  ASSERT_TRUE(TestDriver::isVisible(*thread->inputTextField())) << "the bar's field shows above the keyboard";

  TestDriver::tap(thread->inputTextField());
  runFor(0.5);
  ASSERT_TRUE(thread->inputTextField()->isFirstResponder());
  EXPECT_EQ(platform::Keyboard::shared().type(), platform::KeyboardType::NumberPad);
  // The keyboard's frame is read again, because the number pad may differ in height from the
  // keyboard before it.
  EXPECT_DOUBLE_EQ(thread->pageSelectionImgView()->frame().maxY(),
                   pageHeight - platform::Keyboard::shared().frame().height());
  ASSERT_TRUE(TestDriver::typeText("2"));
  // Cleared just before confirming, so that the page requests looked at below come from the typed
  // number.
  portal().clearLog();
  thread->pageTitleConfirmed();
  EXPECT_TRUE(waitForPage(thread));
  EXPECT_EQ(thread->current_page(), 2);
  bool askedPage2 = false;
  // One request for page 2 is enough; others in the log do no harm.
  for (const auto& r : portal().requestsTo("/bbs/bbs_iphone_5.php")) askedPage2 |= r.param("p") == "2";
  EXPECT_TRUE(askedPage2);
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());
  EXPECT_DOUBLE_EQ(thread->pageSelectionImgView()->frame().y(), pageHeight) << "the bar went back down";
}

}  // namespace
}  // namespace vorn::test
