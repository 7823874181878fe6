// The activity sign-up form: the people chooser, the phone rules, the request
// and the way back to the thread page, which reloads.
#include <gtest/gtest.h>

#include <memory>

#include "ThreadPageFixture.h"
#include "core/AppDelegate.h"
#include "core/ForumFlowState.h"
#include "forum/thread/ActivityToSignUpViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PatternTextField.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextView.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr char kSignUpPathForTest[] = "/bbs/iphone5/activity_api.php";

// Opens the sign-up form on top of the thread page fixture and checks it from three sides: what
// the form shows, which requests the portal received, and which screen is on top afterwards.
class ActivitySignUpTest : public ThreadPageTest {
 protected:
  // Signs in, then sets the ids and the phone option before the push, so the form has them when it
  // appears. Despite the setter's name, 1 gives the form its phone field and 0 leaves it out. The
  // 0.6 seconds let the push finish before a test taps anything.
  std::shared_ptr<ActivityToSignUpViewController> openForm(int needPhone) {
    signIn();
    auto form = std::make_shared<ActivityToSignUpViewController>();
    form->setTid(2002);
    form->setFid(88);
    form->setIsHidePhone(needPhone);
    container_->pushChildViewController(form);
    runFor(0.6);
    return form;
  }
  // Counts sign-up requests since the test began, so tests can compare it with absolute numbers.
  std::size_t sent() { return portal().requestsTo(kSignUpPathForTest).size(); }
};

TEST_F(ActivitySignUpTest, WithoutThePhoneRowTheDefaultsGoOutAtOnce) {
  auto form = openForm(0);
  EXPECT_FALSE(form->phoneNumberTextFild());
  EXPECT_EQ(form->peopleLab()->text(), "1人");
  EXPECT_TRUE(TestDriver::findByText(kSignUpMessagePlaceholder));
  TestDriver::tap(form->submitButton());
  ASSERT_TRUE(runUntil([&] { return sent() == 1; }));
  const auto request = portal().requestsTo(kSignUpPathForTest)[0];
  // The four are the people count, both ids and the message. An empty message is still sent,
  // whereas the contact is left out altogether when there is no phone row.
  EXPECT_EQ(request.params.size(), 4u);
  EXPECT_EQ(request.param("peopleNumber"), "1");
  EXPECT_EQ(request.param("tid"), "2002");
  EXPECT_EQ(request.param("fid"), "88");
  EXPECT_EQ(request.param("message"), "");
  EXPECT_FALSE(request.hasParam("contact"));
  EXPECT_EQ(request.header("Cookie"), std::string("iphonecookie=c0ffee") + kThreadMember);
}

TEST_F(ActivitySignUpTest, TheChosenCountIsSentAsItsNumber) {
  auto form = openForm(0);
  for (int option : {2, 9}) {
    TestDriver::tap(form->peopleLab());
    runFor(0.5);
    // The getter reads true while the chooser is open and false once an option has closed it, the
    // reverse of what its name suggests.
    EXPECT_TRUE(form->isHideChangView());
    form->bgImg_cliked(option);
    runFor(0.5);
    EXPECT_FALSE(form->isHideChangView());
  }
  // Options count from zero, so the last pick, 9, shows as ten people.
  EXPECT_EQ(form->peopleLab()->text(), "10人");
  // Picked without opening the chooser first; the choice still counts, and option 2 goes out as
  // "3", without the "人" that the label adds.
  form->bgImg_cliked(2);
  runFor(0.5);
  TestDriver::tap(form->submitButton());
  ASSERT_TRUE(runUntil([&] { return sent() == 1; }));
  EXPECT_EQ(portal().requestsTo(kSignUpPathForTest)[0].param("peopleNumber"), "3");
}

TEST_F(ActivitySignUpTest, OnlyAMobileNumberIsSentAndKept) {
  // All cases use one open form, and the accepted number comes last because a success closes the
  // form and stores the number. Until then the store must stay empty, which the loop checks after
  // each refusal.
  struct Case {
    const char* phone;
    bool accepted;
  } cases[] = {
      {"", false},
      {"1380013800", false},   // ten digits
      {"12800138000", false},  // eleven digits, no mobile number
      {"13912345678", true},
  };
  auto form = openForm(1);
  ASSERT_TRUE(form->phoneNumberTextFild());
  std::size_t expectedRequests = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phone);
    notices_.clear();
    form->phoneNumberTextFild()->setText(c.phone);
    TestDriver::tap(form->submitButton());
    // For a refused number the wait below is satisfied at once, as the expected count has not
    // moved. These two seconds give a request sent by mistake time to arrive and be counted.
    runFor(2.0);
    if (c.accepted) ++expectedRequests;
    ASSERT_TRUE(runUntil([&] { return sent() == expectedRequests; }));
    if (!c.accepted) {
      ASSERT_FALSE(notices_.empty());
      EXPECT_EQ(notices_.front(), kSignUpBadPhoneText);
      EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().stringForKey(kSmsPhoneKey));
    }
  }
  EXPECT_EQ(portal().requestsTo(kSignUpPathForTest).back().param("contact"), "13912345678");
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kSmsPhoneKey), "13912345678");
}

TEST_F(ActivitySignUpTest, AStoredNumberIsFilledInAndATwelfthDigitCannotBeTyped) {
  // Stored before the form opens, because the form fills its field from this key.
  platform::UserDefaults::standardUserDefaults().setObject(kSmsPhoneKey, platform::Value("13912345678"));
  auto form = openForm(1);
  auto field = form->phoneNumberTextFild();
  EXPECT_EQ(field->text(), "13912345678");
  TestDriver::tap(field);
  runFor(0.5);
  // The field is full at eleven digits, so the typed 5 is dropped, while deleting still works and
  // leaves ten.
  TestDriver::typeText("5");
  EXPECT_EQ(field->text(), "13912345678");
  TestDriver::backspace();
  EXPECT_EQ(field->text(), "1391234567");
  // Editing the phone leaves the form where it is; the message raises it.
  EXPECT_DOUBLE_EQ(form->BGImg()->frame().y(), 0);
  TestDriver::tap(form->messageTextView());
  runFor(0.5);
  EXPECT_DOUBLE_EQ(form->BGImg()->frame().y(), -120);
  // Focus alone does not hide the placeholder; it goes once there is text in the message.
  EXPECT_TRUE(form->placeHolder()->isHidden() == false);
  TestDriver::typeText("带两个孩子");
  EXPECT_TRUE(form->placeHolder()->isHidden());
  // Return ends the editing and brings the form back down from -120 to 0; it does not submit.
  TestDriver::pressReturn();
  runFor(0.5);
  EXPECT_DOUBLE_EQ(form->BGImg()->frame().y(), 0);
}

TEST_F(ActivitySignUpTest, TheSubmitWaitsForItsAnswerAndARefusalKeepsTheFormOpen) {
  auto form = openForm(1);
  form->phoneNumberTextFild()->setText("13811112222");
  // Two presses before the loop turns: the second finds the first in flight.
  form->entryEssence();
  form->entryEssence();
  EXPECT_TRUE(form->isSending());
  ASSERT_TRUE(runUntil([&] { return !form->isSending(); }));
  runFor(0.1);
  EXPECT_EQ(sent(), 1u);
  EXPECT_EQ(notices_.back(), "名额已满");
  // A success closes the form about a second and a half after its notice, so a form still on top
  // after two seconds shows that the refusal did not start that return.
  runFor(2.0);
  EXPECT_EQ(topScreen(), form);
}

// The member goes back before the portal answers; the accepted sign-up still
// marks the thread page for reloading, and the gone form leaves nothing else.
TEST_F(ActivitySignUpTest, AnAnswerAfterTheMemberWentBackStillMarksTheThread) {
  // The answer is a success but stops after its first byte, which keeps the request open while the
  // member leaves the form.
  portal().overrideRoute(kSignUpPathForTest,
                         portal::RouteOverride{.body = R"({"status":1,"msg":"报名成功"})", .holdAfterBytes = 1});
  auto form = openForm(0);
  // Taken before the tap, so the wait below ends when the portal has the sign-up request, with its
  // answer still held back.
  const auto before = portal().requestCount();
  TestDriver::tap(form->submitButton());
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestCount() == before + 1; }));
  form->doBack();
  runFor(0.6);
  ASSERT_NE(topScreen(), form);
  const auto under = topScreen();
  std::weak_ptr<ActivityToSignUpViewController> gone = form;
  // Drops the test's own reference. With the form off the screen as well, the pending request is
  // what keeps it alive until the answer has been handled.
  form.reset();
  EXPECT_FALSE(gone.expired()) << "held by its request";
  releaseHeldAnswers();
  ASSERT_TRUE(runUntil([&] { return delegate().forumFlow().isActivityViewController(); }));
  // Long enough for a delayed return to fire. If the departed form still ran one, it would take
  // away the screen that is now on top.
  runFor(2);
  EXPECT_EQ(topScreen(), under);
  EXPECT_TRUE(gone.expired());
}

TEST_F(ActivitySignUpTest, ASuccessReturnsToTheThreadWhichReloadsHalfASecondLater) {
  auto thread = openThread();
  // False means the web view must not load the link: the app handles a sign-up address itself,
  // with the sign-in gate here and with the form once the member is signed in.
  EXPECT_FALSE(thread->shouldStartLoadWithRequest(
      *thread->webView(),
      platform::UrlRequest::requestWithURL(portal().baseUrl() +
                                           "/bbs/iphone5/activity.php?action=signup&tid=2002&fid=88&needPhone=0"),
      platform::WebViewNavigationType::LinkClicked));
  runFor(0.1);
  // Signed out: the gate. Sign in and follow the link again.
  closeModal();
  signIn();
  thread->shouldStartLoadWithRequest(
      *thread->webView(),
      platform::UrlRequest::requestWithURL(portal().baseUrl() +
                                           "/bbs/iphone5/activity.php?action=signup&tid=2002&fid=88&needPhone=0"),
      platform::WebViewNavigationType::LinkClicked);
  runFor(0.6);
  auto form = std::dynamic_pointer_cast<ActivityToSignUpViewController>(topScreen());
  ASSERT_TRUE(form);
  TestDriver::tap(form->submitButton());
  const bool told = runUntil([&] { return !notices_.empty() && notices_.back() == "报名成功"; });
  ASSERT_TRUE(told);
  // The mark is set together with the success notice, while the form is still on top, so it is
  // ready before the thread page comes back.
  EXPECT_TRUE(delegate().forumFlow().isActivityViewController());
  // Brackets the return: the form is still there 1.4 seconds after the notice, and the thread is
  // on top by 2.1 seconds.
  runFor(1.4);
  EXPECT_EQ(topScreen(), form);
  runFor(0.2);
  runFor(0.5);
  EXPECT_EQ(topScreen(), thread);
  // The thread page clears the mark when it comes back, before its reload has been requested, so
  // one sign-up causes one reload.
  EXPECT_FALSE(delegate().forumFlow().isActivityViewController());
  // Counted in the gap between the return and the delayed reload. Taken any later, the count could
  // already include the reload and never grow by one.
  const auto pages = portal().requestsTo("/bbs/bbs_iphone_5.php").size();
  runFor(0.6);
  EXPECT_TRUE(runUntil([&] { return portal().requestsTo("/bbs/bbs_iphone_5.php").size() == pages + 1; }));
}

// Over loopback from the activity's own page: the member signs up with a
// phone number, is taken back, and the reloaded page counts them among
// those who signed up.
TEST_F(ActivitySignUpTest, ASignUpFromThePageShowsTheMemberAmongThoseSignedUpOnceItReloads) {
  // Signing in first makes the link lead straight to the form instead of the gate.
  signIn();
  auto thread = openThread("2002");
  // The baseline: the page lists nobody yet, so the entry found after the reload comes from this
  // sign-up.
  ASSERT_EQ(thread->webView()->loadedHTML().find("class=\"signups\""), std::string::npos);
  ASSERT_TRUE(thread->webView()->followLink("我要报名"));
  runFor(0.6);
  auto form = std::dynamic_pointer_cast<ActivityToSignUpViewController>(topScreen());
  ASSERT_TRUE(form);
  ASSERT_TRUE(form->phoneNumberTextFild());
  form->phoneNumberTextFild()->setText("13912345678");
  TestDriver::tap(form->submitButton());
  ASSERT_TRUE(runUntil([&] { return !notices_.empty() && notices_.back() == "报名成功"; }));
  ASSERT_TRUE(runUntil([&] { return topScreen() == thread; }));
  const auto pages = portal().requestsTo("/bbs/bbs_iphone_5.php").size();
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo("/bbs/bbs_iphone_5.php").size() == pages + 1; }));
  // The request reaching the portal does not mean the page has arrived; the HTML is read only
  // after the load is done.
  ASSERT_TRUE(waitForPage(thread));
  // One member and one person, because the people count was left at its default of 1.
  EXPECT_NE(thread->webView()->loadedHTML().find("已报名 1 位车友，共 1 人：沃恩车友（1人）"), std::string::npos)
      << thread->webView()->loadedHTML();
  // A second sign-up with other details is refused, and says so; the first
  // one stands, so the form closes as after a success. (The same sign-up sent
  // again soon after is its repeat, answered as the success it was.)
  ASSERT_TRUE(thread->webView()->followLink("我要报名"));
  runFor(0.6);
  form = std::dynamic_pointer_cast<ActivityToSignUpViewController>(topScreen());
  ASSERT_TRUE(form);
  runFor(2.0);
  // Removes the earlier success notice, which would otherwise end the wait below before the second
  // answer came.
  notices_.clear();
  // Replaces the number kept from the first sign-up; with the same details the request would count
  // as a repeat and be answered with success.
  form->phoneNumberTextFild()->setText("13987654321");
  TestDriver::tap(form->submitButton());
  ASSERT_TRUE(runUntil([&] { return !notices_.empty(); }));
  EXPECT_EQ(notices_.back(), "您已经报过名了");
  // Covers the delay before the return and the transition after it, so the thread should be on top
  // again.
  runFor(2.5);
  EXPECT_EQ(topScreen(), thread);
}

}  // namespace
}  // namespace vorn::test
