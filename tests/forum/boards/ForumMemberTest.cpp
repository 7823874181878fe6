// The hub's member tab as a member meets it: signing in from the hub on each
// tab, the right button, signing out, another member's centre, and what the
// personal centre's entries open, following and the centre's background.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/FavoriteServices.h"
#include "account/FavorateViewController.h"
#include "account/ICInfoView.h"
#include "account/RegisteredUsersViewController.h"
#include "account/SelfInfoController.h"
#include "account/UserLoginView.h"
#include "account/UserLoginViewController.h"
#include "core/ModalContainers.h"
#include "core/PushSettingUpload.h"
#include "forum/boards/ForumListViewController.h"
#include "forum/boards/ForumViewController.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/PostContentViewController.h"
#include "home/HomeFixture.h"
#include "messages/AttentionListViewController.h"
#include "messages/FansListViewController.h"
#include "messages/MessageViewController.h"
#include "messages/PostNewMsgViewController.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/services/ImagePickerAnswers.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;

// Each test signs in or stays signed out, opens the hub with openHub or openCentreOf, which leave
// the controller in `hub`, then presses its buttons and checks labels, hidden flags and the
// requests the test portal received. Work finishes only while the run loop turns, so settle,
// runUntil or runFor stands between an action and the checks on its outcome. Three of the
// table-driven tests rebuild the whole environment between cases by dropping `hub` and calling
// TearDown and SetUp; the others run their cases against one environment.
class ForumMemberTest : public test::HomeTest {
 protected:
  // Also called by hand between table cases. The picker answers and the notification centre are
  // shared objects, and the observers, registered under `this`, capture test locals by reference.
  // They are removed before the base teardown so that no later notification reaches a callback
  // whose locals are gone.
  void TearDown() override {
    platform::services::ImagePickerAnswers::shared().reset();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    HomeTest::TearDown();
  }
  // Home, then the forum band.
  void openHub() {
    open();
    tap(band(3).cellBtn());
    hub = std::dynamic_pointer_cast<ForumViewController>(top());
    ASSERT_TRUE(hub);
    settleLoads();
  }
  // Another member's centre, pushed over home the way the thread page opens it.
  void openCentreOf(const std::string& uid) {
    open();
    // Here the hub is built directly instead of being found on the stack. The forum type and the
    // member are set before the push, so the screen comes up already on that member's centre.
    hub = std::make_shared<ForumViewController>();
    hub->setEntryForumType(1);
    hub->EnterICByRoot(uid);
    container->pushChildViewController(hub);
    settle();
    settleLoads();
  }
  // Waits until the hub reports no load running, then until the portal has seen a profile request
  // if a centre is showing. The second wait is separate because the request can reach the portal
  // later than the hub's own flags change.
  void settleLoads() {
    ASSERT_TRUE(runUntil([&] { return !hub->hotPostIsLoading() && !hub->favoriteIsLoading() && !hub->isLoading(); }));
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kICInfoProfilePath).size() >= profileLoads(); }));
    settle();
  }
  // A hidden centre gives 0, which makes the wait in settleLoads true at once, so signed-out tests
  // do not hang. A visible one asks for at least one request since the start, so a later reload is
  // not waited for here; tests that care compare counts themselves.
  std::size_t profileLoads() const { return hub->userICInfoView()->isHidden() ? 0 : 1; }
  void tapTab(int tag) { tap(hub->tabButton(tag)); }
  void tapRight() { tap(hub->btn_selectForumType()); }
  std::shared_ptr<platform::AlertDialog> dialog() {
    return std::dynamic_pointer_cast<platform::AlertDialog>(TestDriver::findByClass("AlertDialog"));
  }
  void answerDialog(int index) {
    auto up = dialog();
    ASSERT_TRUE(up);
    up->tapButtonAtIndex(index);
    settle();
  }
  // The first screen of the modal flow in `slot`, when one is up.
  template <typename Screen>
  std::shared_ptr<Screen> modal(const ModalContainers::Container& (ModalContainers::*slot)() const) {
    // The slot is passed as a pointer to a getter, so one helper serves the login gate, the board
    // directory and the message composer. The cast below gives null for a screen of another class,
    // so a true result proves both that a flow is held and that it starts with the expected
    // screen.
    const auto& flow = (delegate().modalContainers().*slot)();
    if (!flow || flow->childViewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<Screen>(flow->childViewControllers().front());
  }
  bool reported(const std::string& event) {
    const auto all = events();
    return std::find(all.begin(), all.end(), event) != all.end();
  }
  // Collects one parameter from every follow request received so far. Comparing the result with a
  // one-element vector therefore checks the value and, at the same time, that exactly one request
  // was sent.
  std::vector<std::string> follows(const char* param) {
    std::vector<std::string> values;
    for (const auto& r : portal().requestsTo(kSetFollowPath)) values.push_back(r.param(param));
    return values;
  }
  // The embedded form's own login with a demo member.
  void loginOnForm() {
    auto form = hub->userLoginView();
    ASSERT_FALSE(form->isHidden());
    ASSERT_TRUE(TestDriver::typeText(form->userNameTextField(), "沃恩车友"));
    ASSERT_TRUE(TestDriver::typeText(form->passwordTextField(), "vorn1234"));
    tap(form->btn_userLogin());
    // Both conditions are needed: the shared user data can report a login while the form is still
    // finishing its own sign-in work.
    ASSERT_TRUE(runUntil([&] { return UserData::userDataInit().checkLogin() && !form->isSigningIn(); }));
    settle();
  }

  std::shared_ptr<ForumViewController> hub;
};

// ---- Signing out ------------------------------------------------------------------

TEST_F(ForumMemberTest, SignOutAsksByTheDraftBoxAndOnlyLeaveSignsOutAndEmptiesIt) {
  // Button 1 confirms leaving and button 0 stays. The question depends only on whether a draft was
  // saved before the hub opened.
  struct Case {
    bool drafts;
    int button;
    const char* question;
  };
  const Case cases[] = {{true, 1, kSignOutWithDraftsText},
                        {false, 1, kSignOutQuestion},
                        {true, 0, kSignOutWithDraftsText}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.question) + " button " + std::to_string(c.button));
    signIn("10002");
    if (c.drafts) SendPostQueue::shareQueue().saveDraft(Value{{"postTitle", "草稿"}});
    openHub();
    tapTab(kMemberTabTag);
    ASSERT_EQ(hub->lab_rightBtnTip()->text(), kSignOutText);
    tapRight();
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->message(), c.question);
    EXPECT_EQ(dialog()->tag(), kSignOutDialogTag);
    answerDialog(c.button);
    // For {true, 1} `left` is true, so the login is gone, the draft count is 0 and the login form
    // replaces the centre. For {true, 0} it is false, so the member stays signed in, the draft is
    // kept and the label still offers signing out.
    const bool left = c.button == 1;
    EXPECT_EQ(UserData::userDataInit().checkLogin(), !left);
    EXPECT_EQ(platform::countOf(SendPostQueue::shareQueue().loadDraft()) > 0, c.drafts && !left);
    EXPECT_EQ(hub->userLoginView()->isHidden(), !left);
    EXPECT_EQ(hub->userICInfoView()->isHidden(), left);
    EXPECT_EQ(hub->lab_rightBtnTip()->text(), left ? "" : kSignOutText);
    EXPECT_EQ(hub->btn_selectForumType()->isHidden(), left);
    EXPECT_EQ(hub->clickInfoType(), 3) << "the member tab stays, now with the login form";
    // The fixture lets go of its controller first, so that it does not keep the old hub alive into
    // the next environment.
    hub.reset();
    // The closing SetUp after the last case is needed too: the framework calls TearDown once more
    // when the test body returns, and that call must find a built environment.
    TearDown();
    SetUp();
  }
}

// ---- Signing in from the hub ---------------------------------------------------------------

TEST_F(ForumMemberTest, LoginOnTheEmbeddedFormOpensTheCurrentTabsMemberFace) {
  openHub();
  tapTab(kMemberTabTag);
  EXPECT_FALSE(hub->userLoginView()->isHidden());
  EXPECT_TRUE(hub->btn_selectForumType()->isHidden());
  loginOnForm();
  EXPECT_TRUE(hub->userLoginView()->isHidden());
  EXPECT_FALSE(hub->userICInfoView()->isHidden());
  EXPECT_EQ(hub->centreUserId(), "10002");
  EXPECT_EQ(hub->userICInfoView()->shownUserId(), "10002");
  EXPECT_TRUE(hub->userICInfoView()->isOwnCentre());
  EXPECT_EQ(hub->lab_rightBtnTip()->text(), kSignOutText);
  EXPECT_FALSE(hub->btn_selectForumType()->isHidden());
  // A request sent before the login may reach the portal after this one.
  const auto profile = portal().requestsTo(kICInfoProfilePath);
  // An own-centre request carries the same id as the member shown and as the reader. Searching all
  // requests instead of reading the last one keeps the check independent of arrival order.
  EXPECT_TRUE(std::any_of(profile.begin(), profile.end(), [](const portal::ReceivedRequest& r) {
    return r.param("uid") == "10002" && r.param("myuid") == "10002";
  }));
}

TEST_F(ForumMemberTest, LoginReportOnEachTab) {
  struct Case {
    int tab;
    const char* rightText;
    bool inbox, favouritesReloaded;
  };
  const Case cases[] = {{kMessageTabTag, kWriteMessageText, true, false},
                        {kFeaturedTabTag, kFindBoardText, false, true},
                        {kHotTabTag, "", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    openHub();
    // The hub opens on the featured tab, so that case needs no tap.
    if (c.tab != kFeaturedTabTag) tapTab(c.tab);
    // The registration or the QQ page signed the reader in and reports it.
    signIn("10002");
    // Counted after the sign-in and before the report, so requests already received are left out
    // and only growth caused by loginViewSucBack counts as a reload.
    const auto favourites = portal().requestsTo(kFavoritesApiPath).size();
    hub->loginViewSucBack();
    settle();
    ASSERT_TRUE(runUntil([&] { return !hub->favoriteIsLoading(); }));
    EXPECT_EQ(hub->lab_rightBtnTip()->text(), c.rightText);
    // The message controller may be null on a tab that never showed the inbox; the first operand
    // turns that into false instead of dereferencing it.
    EXPECT_EQ(hub->messageViewController() && !hub->messageViewController()->view()->isHidden(), c.inbox);
    EXPECT_EQ(portal().requestsTo(kFavoritesApiPath).size() > favourites, c.favouritesReloaded);
    if (c.favouritesReloaded) {
      EXPECT_EQ(portal().requestsTo(kFavoritesApiPath).back().param("action"), "view_forums");
      EXPECT_TRUE(hub->forumFavoriteArr().empty()) << "the member's own boards, none kept yet";
    }
    // The login report refreshes only what the current tab shows; none of these three is the
    // member tab, so the centre has to stay hidden.
    EXPECT_TRUE(hub->userICInfoView()->isHidden());
    hub.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(ForumMemberTest, GateLoginReloadsFavouritesOnlyOnTheFeaturedTab) {
  openHub();
  tap(hub->LoginBtn());
  EXPECT_EQ(hub->loginLbl()->textColor(), platform::Color::white());
  auto gate = modal<UserLoginViewController>(&ModalContainers::loginNavController);
  ASSERT_TRUE(gate);
  // The hub is the gate's delegate, which is how a login made there comes back to it. The test
  // closes the gate and calls loginSucBack itself, so the callback is checked apart from the form.
  EXPECT_EQ(gate->delegate(), hub);
  gate->doBack();
  settle();
  signIn("10002");
  hub->loginSucBack();
  // The total is counted from the start of the test. Together with the member's uid on that
  // request, it shows that opening the hub signed out asked for no favourites and that the login
  // report asked once.
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kFavoritesApiPath).size() == 1u; }));
  EXPECT_EQ(portal().requestsTo(kFavoritesApiPath).back().param("uid"), "10002");

  tapTab(kMemberTabTag);
  settleLoads();
  // Taken after the centre's loads have settled, so a late first request cannot be mistaken for a
  // reload caused by the second report.
  const auto profiles = portal().requestsTo(kICInfoProfilePath).size();
  hub->loginSucBack();
  settle();
  EXPECT_EQ(portal().requestsTo(kFavoritesApiPath).size(), 1u);
  EXPECT_EQ(portal().requestsTo(kICInfoProfilePath).size(), profiles) << "an open centre is not reloaded";
}

TEST_F(ForumMemberTest, HubOpensForgotPasswordRegistrationAndQQLoginOnItsContainer) {
  openHub();
  hub->doForgetPassword();
  settle();
  auto page = std::dynamic_pointer_cast<WebViewController>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->URL(), PortalHosts::url(PortalHost::Comment, "/bbs/forgotPassWord.php?type=sms&isAppRequest=1"));
  container->popChildViewController();
  settle();

  // The theme is app-wide state set through a static call. It is switched back below once the
  // address with the extra themeType parameter has been checked, so the later pages open under the
  // normal theme.
  AppDelegate::switchThemeMode(kThemeModeBlack);
  hub->doForgetPassword();
  settle();
  page = std::dynamic_pointer_cast<WebViewController>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->URL(),
            PortalHosts::url(PortalHost::Comment, "/bbs/forgotPassWord.php?type=sms&isAppRequest=1&themeType=black"));
  container->popChildViewController();
  settle();
  AppDelegate::switchThemeMode(kThemeModeNormal);

  tap(hub->registBtn());
  EXPECT_TRUE(reported(kHubRegistEvent));
  auto registration = std::dynamic_pointer_cast<RegisteredUsersViewController>(top());
  ASSERT_TRUE(registration);
  EXPECT_EQ(registration->entryType(), 0);
  // The registration screen keeps the hub as its login delegate, the route by which a finished
  // registration reports back. The cast gives both sides the same interface pointer type for the
  // comparison.
  EXPECT_EQ(registration->superView(), std::static_pointer_cast<UserLoginViewDelegate>(hub));
  container->popChildViewController();
  settle();

  hub->doQQLogin();
  settle();
  EXPECT_TRUE(reported(kHubQQLoginEvent));
  page = std::dynamic_pointer_cast<WebViewController>(top());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->URL(), PortalHosts::url(PortalHost::Forum, "/register/weibo_api/qq/index.php?switch=app"));
}

TEST_F(ForumMemberTest, ARegistrationFromTheMemberTabSignsInOnTheHubAlone) {
  openHub();
  tapTab(kMemberTabTag);
  settleLoads();
  int iconRefreshes = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kRefreshICIcon, [&](const platform::Notification&) { ++iconRefreshes; });
  tap(hub->userLoginView()->btn_regist());
  settle();
  auto registration = std::dynamic_pointer_cast<RegisteredUsersViewController>(top());
  ASSERT_TRUE(registration);
  EXPECT_EQ(registration->entryType(), 0);
  // The overridden answer names member 10002, so submitting ends in a login with a known uid. It
  // has to be in place before the submit tap sends the request.
  portal().overrideRoute(kRegisterPath, {.body = R"({"1":1,"2":1,"3":1,"4":1,"5":1,"uname":"新车友","uid":"10002"})"});
  tap(registration->btn_submit());
  ASSERT_TRUE(runUntil([&] { return UserData::userDataInit().checkLogin(); }));
  settle();
  EXPECT_FALSE(hub->userICInfoView()->isHidden()) << "the tab that asked shows the member's centre";
  EXPECT_TRUE(hub->userLoginView()->isHidden());
  // The counter and the push status check show that this path signs in through the hub only: it
  // neither posts the icon refresh notification nor sends a push status request.
  EXPECT_EQ(iconRefreshes, 0);
  EXPECT_TRUE(portal().requestsTo(kPushStatusPath).empty());
  EXPECT_EQ(top(), registration) << "the screen stays while its notice shows";
  // The extra half second carries the run past the moment the registration screen leaves by
  // itself; only then can the hub be on top again.
  runFor(kLeaveAfterRegistrationSeconds + 0.5);
  settleLoads();
  EXPECT_EQ(top(), hub);
}

// ---- The right button -------------------------------------------------------------------

TEST_F(ForumMemberTest, RightButtonActsByTab) {
  signIn("10002");
  openHub();
  tapRight();
  auto directory = modal<ForumListViewController>(&ModalContainers::forumListNavController);
  ASSERT_TRUE(directory) << "featured: the board directory";
  EXPECT_EQ(directory->entryType(), kDirectoryBrowse);
  EXPECT_FALSE(reported(kWriteMessageEvent));
  directory->doBack();
  settle();

  tapTab(kMessageTabTag);
  tapRight();
  EXPECT_TRUE(reported(kWriteMessageEvent));
  auto composer = modal<PostNewMsgViewController>(&ModalContainers::postNewMsgNavController);
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->theContactStr(), "");
  container->dismissViewController(false);
  // modal() reads this slot without asking whether the flow is still presented, so a dismissed
  // composer left here would be found again by a later lookup.
  delegate().modalContainers().setPostNewMsgNavController(nullptr);
  settle();

  // The hot tab, and an empty label on any tab, do nothing.
  tapTab(kHotTabTag);
  // Called directly, so the check covers the handler itself and does not depend on the button
  // being visible on this tab.
  hub->doRightBtnClick();
  tapTab(kMemberTabTag);
  // On the member tab a signed-in reader would normally get the sign-out question. Emptying the
  // label and seeing no dialog shows that the handler goes by the label's text as well as the tab.
  hub->lab_rightBtnTip()->setText("");
  hub->doRightBtnClick();
  settle();
  EXPECT_FALSE(dialog());
  EXPECT_FALSE(container->presentedViewController());
}

// ---- Another member's centre ---------------------------------------------------------------

TEST_F(ForumMemberTest, AnotherMembersCentreLoadsTheirProfileForASignedOutReader) {
  openCentreOf("20002");
  EXPECT_FALSE(hub->userICInfoView()->isHidden());
  EXPECT_TRUE(hub->userLoginView()->isHidden());
  EXPECT_FALSE(hub->userICInfoView()->isOwnCentre());
  EXPECT_FALSE(hub->userICInfoView()->btn_attention()->isHidden());
  EXPECT_TRUE(hub->userICInfoView()->btn_favorite()->isHidden());
  const auto sent = portal().requestsTo(kICInfoProfilePath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("uid"), "20002");
  // A signed-out reader is sent as "0", not as an empty or absent parameter.
  EXPECT_EQ(sent[0].param("myuid"), "0");
  EXPECT_EQ(hub->userICInfoView()->nameLbl()->text(), "山路车手");
  EXPECT_EQ(platform::textOf(hub->userICInfoView()->profile(), "refreshIcon"), "YES");

  // Follow or message asked while signed out: the login gate, not resumed after it.
  for (auto button : {hub->userICInfoView()->btn_attention(), hub->userICInfoView()->btn_sendMsg()}) {
    tap(button);
    auto gate = modal<UserLoginViewController>(&ModalContainers::loginNavController);
    ASSERT_TRUE(gate);
    signIn("10002");
    gate->loginViewSucBack();
    settle();
    EXPECT_TRUE(portal().requestsTo(kSetFollowPath).empty());
    EXPECT_FALSE(modal<PostNewMsgViewController>(&ModalContainers::postNewMsgNavController));
    UserData::userDataInit().Logout();
  }
}

TEST_F(ForumMemberTest, ANewMemberWhileTheTabIsCurrentIsTheOneFollowed) {
  signIn("10002");
  openCentreOf("20002");
  const auto profiles = portal().requestsTo(kICInfoProfilePath).size();
  hub->EnterICByRoot("20002");
  settle();
  EXPECT_EQ(portal().requestsTo(kICInfoProfilePath).size(), profiles) << "the same member again changes nothing";
  hub->EnterICByRoot("20003");
  // Waiting for the new name, not just for a request, makes sure the profile on screen has been
  // replaced before the follow button is pressed.
  ASSERT_TRUE(runUntil([&] { return hub->userICInfoView()->nameLbl()->text() == "老司机"; }));
  EXPECT_EQ(hub->userICInfoView()->shownUserId(), "20003");
  tap(hub->userICInfoView()->btn_attention());
  // Member 20003 is already followed, so the press raises the unfollow question and button 1 lets
  // the request go. Its followUid must be 20003; 20002 would mean the hub still acted on the
  // member it was opened with.
  answerDialog(1);
  ASSERT_TRUE(runUntil([&] { return follows("followUid").size() == 1u; }));
  EXPECT_EQ(follows("followUid"), (std::vector<std::string>{"20003"}));
}

TEST_F(ForumMemberTest, FollowAsksOnlyBeforeAnUnfollowAndAnnouncesSuccess) {
  // Action "1" follows and "0" unfollows. Member 20002 starts unfollowed, so no question is
  // expected; 20003 starts followed, so the dialog comes first and button 0 there must send
  // nothing.
  struct Case {
    std::string member;
    int dialogButton;  // -1: no question expected
    std::string action;  // "": nothing sent
    std::string refusal;
  };
  const Case cases[] = {
      {"20002", -1, "1", ""},
      {"20003", 1, "0", ""},
      {"20003", 0, "", ""},
      {"20002", -1, "1", "今天关注太多了"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member + " action " + c.action + " " + c.refusal);
    if (!c.refusal.empty())
      portal().overrideRoute(kSetFollowPath, portal::RouteOverride{
                                                 200, platform::toJson(Value{{"status", "0"}, {"msg", c.refusal}})});
    std::vector<std::string> announced;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kChangeAttentionStatus, [&announced](const platform::Notification& n) {
          // The pointer form of any_cast gives null instead of throwing when the object has
          // another type. The "?" recorded then fails the comparison below with a readable value.
          const auto* object = std::any_cast<Value>(&n.object);
          announced.push_back(object ? platform::textOf(*object, "userId") : "?");
        });
    signIn("10002");
    openCentreOf(c.member);
    ASSERT_TRUE(runUntil([&] { return hub->userICInfoView()->profile().is_object(); }));
    const std::string before = platform::textOf(hub->userICInfoView()->profile(), "followStatus");
    // Pressed, not tapped: a tap settles, and a quick answer could replace
    // the spinner's text before it is read.
    TestDriver::press(hub->userICInfoView()->btn_attention());
    if (c.dialogButton < 0) {
      ASSERT_TRUE(hub->HUD()) << "the spinner goes up with the request";
      EXPECT_EQ(hub->HUD()->labelText(), kFollowWorkingText);
    }
    settle();
    if (c.dialogButton >= 0) {
      ASSERT_TRUE(dialog());
      EXPECT_EQ(dialog()->message(), kUnfollowQuestion);
      EXPECT_EQ(dialog()->tag(), kUnfollowDialogTag);
      EXPECT_TRUE(portal().requestsTo(kSetFollowPath).empty()) << "nothing before the answer";
      answerDialog(c.dialogButton);
    } else {
      EXPECT_FALSE(dialog());
    }
    if (c.action.empty()) {
      settle();
      EXPECT_FALSE(hub->HUD());
      EXPECT_TRUE(portal().requestsTo(kSetFollowPath).empty());
    } else {
      // After the first request is seen, the run loop settles once more, so a second one sent by
      // mistake would show up in the one-element comparisons.
      ASSERT_TRUE(runUntil([&] { return !follows("action").empty(); }));
      settle();
      EXPECT_EQ(follows("action"), (std::vector<std::string>{c.action}));
      EXPECT_EQ(follows("uid"), (std::vector<std::string>{"10002"}));
      EXPECT_EQ(follows("followUid"), (std::vector<std::string>{c.member}));
      EXPECT_EQ(follows("ver"), (std::vector<std::string>{AppDelegate::getCurrentVersion()}));
    }
    const std::string after = platform::textOf(hub->userICInfoView()->profile(), "followStatus");
    // A cancelled question and a refused request must look alike to the rest of the app: the
    // stored status is unchanged and no notification goes out.
    if (c.action.empty() || !c.refusal.empty()) {
      EXPECT_EQ(after, before);
      EXPECT_TRUE(announced.empty());
    } else {
      // Following 20002 sends "1" and leaves followStatus at "2"; unfollowing 20003 sends "0" and
      // leaves it at "1". The request's action and the stored status use different numbers, so
      // they must not be compared directly.
      EXPECT_EQ(after, c.action == "1" ? "2" : "1");
      EXPECT_EQ(announced, (std::vector<std::string>{c.member}));
    }
    if (!c.refusal.empty()) {
      EXPECT_NE(std::find(notices_.begin(), notices_.end(), c.refusal), notices_.end());
    }
    runFor(1.6);
    EXPECT_FALSE(hub->HUD()) << "the notice has gone";
    // The observer writes into `announced`, which ends with this loop pass, so it is removed while
    // the vector still exists.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    hub.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(ForumMemberTest, FollowTapsWhileTheRequestRunsSendNothingMore) {
  signIn("10002");
  openCentreOf("20002");
  ASSERT_TRUE(runUntil([&] { return hub->userICInfoView()->profile().is_object(); }));
  // No answer can arrive before the run loop turns: both later presses meet
  // the request in flight.
  const Value record = hub->userICInfoView()->profile();
  TestDriver::press(hub->userICInfoView()->btn_attention());
  // The two calls enter at different points, the button's handler and the request method behind
  // it, and both must be stopped while the first request is unanswered.
  hub->clickAddorCancleAttention(record);
  hub->addOrCancleAttention(record);
  ASSERT_TRUE(runUntil([&] { return platform::textOf(hub->userICInfoView()->profile(), "followStatus") == "2"; }));
  settle();
  EXPECT_EQ(portal().requestsTo(kSetFollowPath).size(), 1u);
  // Once the answer has been handled the block must be lifted; the count going from 1 to 2 shows
  // that it does not outlast its request.
  hub->addOrCancleAttention(record);
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kSetFollowPath).size() == 2u; })) << "the next one goes";
  settle();
}

// ---- The centre's entries ---------------------------------------------------------------------

TEST_F(ForumMemberTest, OwnCentreEntriesOpenTheirScreensAndSetTheReloadFlags) {
  // `button` is a plain function pointer, filled by lambdas without captures. `flag` is the
  // expected reload flag while the entry's screen is open, `icon` the expected head picture flag,
  // and an empty `event` means no report is checked.
  struct Case {
    std::shared_ptr<platform::Button> (*button)(ICInfoView&);
    const char* screen;
    bool flag, icon;
    const char* event;
  };
  const Case cases[] = {
      {[](ICInfoView& v) { return v.btn_modifyICPic(); }, "SelfInfoController", true, true, ""},
      {[](ICInfoView& v) { return v.btn_favorite(); }, "FavorateViewController", false, false, ""},
      {[](ICInfoView& v) { return v.btn_sendQueue(); }, "DraftBoxController", false, false, kDraftBoxEvent},
      {[](ICInfoView& v) { return v.btn_attentionNums(); }, "AttentionListViewController", true, false, ""},
      {[](ICInfoView& v) { return v.btn_fensiShu(); }, "FansListViewController", true, false, ""},
  };
  signIn("10002");
  openHub();
  tapTab(kMemberTabTag);
  settleLoads();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    tap(c.button(*hub->userICInfoView()));
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->className(), c.screen);
    EXPECT_EQ(hub->clickICInfoFlag(), c.flag);
    EXPECT_EQ(hub->clickICInfoBtn(), c.icon);
    if (*c.event) {
      EXPECT_TRUE(reported(c.event));
    }
    if (auto fans = std::dynamic_pointer_cast<FansListViewController>(top())) {
      EXPECT_EQ(fans->userID(), "10002");
    }
    // The centre's own profile requests (the home screen asks the same
    // service, without "myuid", when the centre shows a new head picture).
    auto centreProfiles = [&] {
      std::size_t n = 0;
      for (const auto& r : portal().requestsTo(kICInfoProfilePath)) n += r.params.count("myuid");
      return n;
    };
    // Counted while the entry's screen is still on top, so that the difference after the pop is
    // the reload made by returning.
    const auto profiles = centreProfiles();
    container->popChildViewController();
    settle();
    // With the flag set the count must rise by one; otherwise it must stay equal, which is true at
    // once. The settle before this wait gives an unwanted reload time to appear in that second
    // case.
    ASSERT_TRUE(runUntil([&] { return centreProfiles() == profiles + (c.flag ? 1 : 0); }))
        << "returning reloads the centre only when the flag was set";
    // All cases share one hub, so returning has to clear the flag; otherwise an entry that sets it
    // would cause a reload after the next one as well.
    EXPECT_FALSE(hub->clickICInfoFlag());
  }
}

TEST_F(ForumMemberTest, ThreadRowOpensItsThreadAndAMessageGoesToTheShownMember) {
  signIn("10002");
  openCentreOf("20002");
  ASSERT_TRUE(runUntil([&] { return hub->userICInfoView()->profile().is_object(); }));
  tap(hub->userICInfoView()->btn_sendMsg());
  auto composer = modal<PostNewMsgViewController>(&ModalContainers::postNewMsgNavController);
  ASSERT_TRUE(composer);
  // The composer is given the shown member's name, not the uid.
  EXPECT_EQ(composer->theContactStr(), "山路车手");
  container->dismissViewController(false);
  delegate().modalContainers().setPostNewMsgNavController(nullptr);
  settle();

  // The row holds its post id as a number while the thread screen keeps it as text, so opening the
  // row includes that conversion. The thread starts at page 1.
  hub->clickPostCell(Value{{"postId", 2001}, {"postLink", "http://127.0.0.1/bbs/bbs_iphone_5.php?tid=2001"}});
  settle();
  auto thread = std::dynamic_pointer_cast<PostContentViewController>(top());
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->post_Id(), "2001");
  EXPECT_EQ(thread->current_page(), 1);
}

TEST_F(ForumMemberTest, PickedBackgroundIsStoredAndReadByTheNextCentre) {
  signIn("10002");
  openHub();
  tapTab(kMemberTabTag);
  settleLoads();
  hub->clickChangeICBG();
  settle();
  auto picker = std::dynamic_pointer_cast<platform::ImagePickerController>(container->presentedViewController());
  ASSERT_TRUE(picker);
  EXPECT_TRUE(picker->allowsEditing());
  const std::string jpeg = platform::joinPath(homeDir().string(), "pick.jpg");
  const auto picture = platform::Image::create(40, 30);
  // A real encoded picture is written, because the hub has to decode the chosen file before it can
  // store and show it.
  ASSERT_TRUE(platform::writeFileAtomically(jpeg, picture->jpegData(0.9)));
  platform::services::ImagePickerAnswer answer;
  answer.pictures.push_back({jpeg, "assets-library://1"});
  platform::services::ImagePickerAnswers::shared().answer(platform::services::ImagePickerSource::PhotoLibrary, answer);
  const std::string stored = platform::joinPath(platform::joinPath(platform::cachesDirectory(), kICInfoBackgroundFolder),
                                                kICInfoBackgroundFile);
  // The stored file is the last thing to wait for; the picker's dismissal and the header picture
  // are checked after one more settle.
  ASSERT_TRUE(runUntil([&] { return platform::fileExists(stored); }));
  settle();
  EXPECT_FALSE(container->presentedViewController());
  EXPECT_TRUE(hub->userICInfoView()->backgroundImg()->image());
  const auto written = platform::Image::imageWithContentsOfFile(stored);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->pngData().substr(0, 4), "\x89PNG");
  // This view is made without a hub, so the picture it shows can only come from the stored file.
  auto later = ICInfoView::initWithFrame({0, 39, 320, 458});
  settle();
  ASSERT_TRUE(later->backgroundImg()->image()) << "a new centre (after a restart) shows the stored picture";
}

TEST_F(ForumMemberTest, StoredBackgroundThatDoesNotDecodeLeavesTheHeaderBareAndNeverCoversAPickedOne) {
  const std::string folder = platform::joinPath(platform::cachesDirectory(), kICInfoBackgroundFolder);
  // Creating the folder may report false when it already exists, so an existing directory is
  // accepted as well.
  ASSERT_TRUE(platform::createDirectory(folder) || platform::isDirectory(folder));
  const std::string stored = platform::joinPath(folder, kICInfoBackgroundFile);
  const std::string png = platform::Image::imageWithColor(platform::Color::rgb255(200, 10, 10), {32, 16})->pngData();
  // The picked picture is 8 by 8 and the stored one 32 by 16, so the size alone tells which of
  // them the header ends up showing.
  const auto picked = platform::Image::imageWithColor(platform::Color::rgb255(10, 10, 200), {8, 8});
  struct Case {
    std::optional<std::string> storedBytes;  // none: no file
    bool pickedWhileRead;
    std::optional<platform::Size> shown;
  } cases[] = {
      {png, false, platform::Size{32, 16}},
      {"<html>not a picture</html>", false, std::nullopt},
      {std::nullopt, false, std::nullopt},
      {png, true, platform::Size{8, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.storedBytes.has_value()) + " " + std::to_string(c.pickedWhileRead));
    if (c.storedBytes) {
      ASSERT_TRUE(platform::writeFileAtomically(stored, *c.storedBytes));
    } else {
      // The earlier cases leave their file behind, so the case without one has to delete it first.
      platform::removeItem(stored);
    }
    auto centre = ICInfoView::initWithFrame({0, 39, 320, 458});
    // Picked before the run loop turns, so the result of reading the stored file can only arrive
    // afterwards. In the last case the file holds the 32 by 16 picture, yet the header must still
    // show the 8 by 8 one after settling.
    if (c.pickedWhileRead) centre->changICBtnBG(picked);
    settle();
    const auto shown = centre->backgroundImg()->image();
    EXPECT_EQ(shown != nullptr, c.shown.has_value());
    // A mismatch above does not stop the test, so both sides are checked before either is
    // dereferenced.
    if (shown && c.shown) {
      EXPECT_EQ(shown->size(), *c.shown);
    }
  }
}

}  // namespace
}  // namespace vorn
