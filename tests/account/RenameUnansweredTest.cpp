// A rename whose answer never came, from the member centre of the forum hub:
// the member goes back to the centre and signs out, and the login form offers
// the name the portal holds, whether it took the new name or never saw it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/ICInfoView.h"
#include "application/VornAppDelegate.h"
#include "core/AppDelegate.h"
#include "core/SaveAct.h"
#include "account/ModifyUserNameController.h"
#include "account/SelfInfoController.h"
#include "account/UnansweredRename.h"
#include "account/UserLoginView.h"
#include "core/UserData.h"
#include "forum/boards/ForumViewController.h"
#include "home/HomeFixture.h"
#include "net/ApiAnswer.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/DiskWithoutRoom.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "portal/MemberCheck.h"
#include "support/AnswerHeld.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

// The demo member with a free rename, and the name the portal gives them.
constexpr char kUnansweredRenameMember[] = "10001";
constexpr char kUnansweredOldName[] = "车友小王";
constexpr char kUnansweredNewName[] = "车友新名";
constexpr double kRenamePastPatience = 16;

class RenameUnansweredTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // As a password login leaves the member: the record, and the account
    // name the login form offers.
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(kUserLoginInfo,
                       platform::Value{{"status", "1"},
                                       {"uid", kUnansweredRenameMember},
                                       {"uname", kUnansweredOldName},
                                       {"CookieId", std::string(portal::kMemberCookiePrefix) + kUnansweredRenameMember}});
    defaults.setString(kUserAccountNameKey, kUnansweredOldName);
    open();
  }

  // The hub's member tab: the member's own centre.
  std::shared_ptr<ForumViewController> openCentre() {
    tap(band(3).cellBtn());
    auto hub = std::dynamic_pointer_cast<ForumViewController>(top());
    EXPECT_TRUE(hub);
    if (!hub) return nullptr;
    tap(hub->tabButton(kMemberTabTag));
    return hub;
  }
  // The portal's profile of the member, as anyone reading it sees it.
  std::string portalName() {
    std::string name;
    auto& client = Vorn5APIClient::sharedClient();
    client.postPath(url(kGetUserInfoPath) + "?uid=" + kUnansweredRenameMember, platform::Value(), false, false, nullptr,
                    client, false, [&](const ApiAnswer& answer, const std::optional<ApiError>&) {
                      name = platform::plainTextOf(dictionaryOrEmpty(parsedAnswer(answer)), "username");
                      if (name.empty()) name = "?";
                    });
    EXPECT_TRUE(runUntil([&] { return !name.empty(); }));
    return name;
  }
  // The centre's picture opens the profile editor, its name row the rename;
  // the new name typed.
  std::shared_ptr<ModifyUserNameController> renameFrom(ForumViewController& hub) {
    tap(hub.userICInfoView()->btn_modifyICPic());
    auto editor = std::dynamic_pointer_cast<SelfInfoController>(top());
    EXPECT_TRUE(editor);
    if (!editor) return nullptr;
    EXPECT_TRUE(runUntil([&] { return !editor->tableView()->isHidden(); }));
    tap(TestDriver::findByText(kSelfInfoUserNameTitle));
    auto rename = std::dynamic_pointer_cast<ModifyUserNameController>(top());
    EXPECT_TRUE(rename);
    if (!rename) return nullptr;
    rename->clearText();
    TestDriver::typeText(rename->userNameField(), kUnansweredNewName);
    return rename;
  }
  // From the rename back to the centre, which asks the member's profile again.
  void backToTheCentre(ModifyUserNameController& rename, const std::shared_ptr<ForumViewController>& hub) {
    rename.backButtonClicked();
    settle();
    container->popChildViewController();
    settle();
    ASSERT_EQ(top(), hub);
  }
  // 退出登录 in the centre, answered 确定.
  void signOutFrom(ForumViewController& hub) {
    ASSERT_EQ(hub.lab_rightBtnTip()->text(), kSignOutText);
    tap(hub.btn_selectForumType());
    auto question = std::dynamic_pointer_cast<platform::AlertDialog>(TestDriver::findByClass("AlertDialog"));
    ASSERT_TRUE(question);
    question->tapButtonAtIndex(1);
    settle();
    ASSERT_FALSE(UserData::userDataInit().checkLogin());
  }
  // The next run of the client on the same home: the defaults read again
  // from their file, a new application delegate, API client and home screen.
  void startTheClientAgain() {
    container.reset();
    home.reset();
    window.reset();
    auto& stored = platform::UserDefaults::standardUserDefaults();
    stored.reset();
    stored.load();
    Vorn5APIClient::resetSharedClient();
    AppDelegate::setSharedAppDelegate(std::make_shared<VornAppDelegate>());
    open();
  }
  static platform::Value storedRename() {
    return platform::UserDefaults::standardUserDefaults().objectForKey(kUnansweredRenameKey);
  }
  static platform::Value renameOfTheMember(const char* name) {
    return platform::Value{{kUnansweredRenameUidKey, kUnansweredRenameMember}, {kUnansweredRenameNameKey, name}};
  }
};

TEST_F(RenameUnansweredTest, AfterARenameGivenUpOnTheLoginFormOffersTheNameThePortalHolds) {
  struct Case {
    const char* name;
    bool portalTakesIt;  // the portal keeps the rename, or never sees it
    bool restarting;     // the client starts again before it reads the profile
    const char* offered;
  } cases[] = {
      {"the portal took the name, its answer was lost", true, false, kUnansweredNewName},
      {"the connection dropped before the portal saw it", false, false, kUnansweredOldName},
      {"the portal took the name, and the client started again before it read the profile", true, true,
       kUnansweredNewName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hub = openCentre();
    ASSERT_TRUE(hub);
    ASSERT_EQ(portalName(), kUnansweredOldName);
    auto rename = renameFrom(*hub);
    ASSERT_TRUE(rename);

    {
      std::unique_ptr<AnswerHeld> held;
      if (c.portalTakesIt) {
        held = std::make_unique<AnswerHeld>(portal(), kUpdateUserInfoPath);
      } else {
        drop(kUpdateUserInfoPath);
      }
      const std::size_t sent = portal().requestsTo(kUpdateUserInfoPath).size();
      notices_.clear();
      TestDriver::tap(rename->saveButton());
      if (held) {
        ASSERT_TRUE(awaitWithoutTime([&] { return held->judged() == 1; }));
      }
      runFor(kRenamePastPatience);
      EXPECT_GT(portal().requestsTo(kUpdateUserInfoPath).size(), sent);
      EXPECT_NE(std::find(notices_.begin(), notices_.end(), kNetworkNoticeText), notices_.end());
      EXPECT_EQ(UserData::userDataInit().getUserName(), kUnansweredOldName) << "nothing on the rename's word alone";
      portal().clearOverrides();
    }
    EXPECT_EQ(portalName(), c.portalTakesIt ? kUnansweredNewName : kUnansweredOldName);

    if (c.restarting) {
      // The rename waits in the home's defaults, and nothing more was stored.
      rename.reset();
      hub.reset();
      startTheClientAgain();
      EXPECT_EQ(storedRename(), renameOfTheMember(kUnansweredNewName));
      EXPECT_EQ(UserData::userDataInit().getUserName(), kUnansweredOldName);
      // The centre opened anew asks the member's profile.
      hub = openCentre();
      ASSERT_TRUE(hub);
    } else {
      backToTheCentre(*rename, hub);
    }
    signOutFrom(*hub);
    ASSERT_FALSE(hub->userLoginView()->isHidden());
    EXPECT_EQ(hub->userLoginView()->userNameTextField()->text(), c.offered);
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kUserAccountNameKey),
              std::optional<std::string>(c.offered));
    EXPECT_FALSE(UnansweredRename::shared().isWaiting()) << "a sign-out ends the wait";
    EXPECT_TRUE(platform::isNull(storedRename()));
    container->popChildViewController();
    settle();
    TearDown();
    SetUp();
  }
}

// A name the portal took whose storing the disk refused is told, and the
// rename screen does not report it done: the stored name stays the old one.
// The name then waits as a rename given up on does; once space returns, the
// next start's profile read stores the name the portal holds, which the login
// form offers.
TEST_F(RenameUnansweredTest, ANameThePortalTookThatTheDiskRefusedToKeepIsToldAndStoredOnceTheProfileSaysIt) {
  auto hub = openCentre();
  ASSERT_TRUE(hub);
  auto rename = renameFrom(*hub);
  ASSERT_TRUE(rename);
  const std::size_t sent = portal().requestsTo(kUpdateUserInfoPath).size();
  notices_.clear();
  TestDriver::tap(rename->saveButton());
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kUpdateUserInfoPath).size() > sent; }));
  // The answer, and the store that follows it, on a disk without room for
  // the preferences' file (grown past what the disk takes).
  platform::UserDefaults::standardUserDefaults().setString("RenameUnansweredTestPadding", std::string(4096, 'p'));
  platform::testing::writtenWithoutRoom([&] {
    runFor(kRenameSuccessDelay + 0.5);
    return true;
  });
  EXPECT_EQ(portalName(), kUnansweredNewName);
  EXPECT_EQ(std::count(notices_.begin(), notices_.end(), std::string(kSaveRefusedNotice)), 1) << "told once";
  EXPECT_EQ(top(), rename) << "not reported done";
  EXPECT_EQ(UserData::userDataInit().getUserName(), kUnansweredOldName);
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kUserAccountNameKey),
            std::optional<std::string>(kUnansweredOldName));
  EXPECT_TRUE(UnansweredRename::shared().isWaiting());

  // Space returns: the client writes what it holds, and starts again.
  ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
  rename.reset();
  hub.reset();
  startTheClientAgain();
  EXPECT_EQ(UserData::userDataInit().getUserName(), kUnansweredOldName);
  EXPECT_EQ(storedRename(), renameOfTheMember(kUnansweredNewName));
  hub = openCentre();
  ASSERT_TRUE(hub);
  EXPECT_EQ(UserData::userDataInit().getUserName(), kUnansweredNewName) << "the profile says the name";
  EXPECT_FALSE(UnansweredRename::shared().isWaiting());
  signOutFrom(*hub);
  EXPECT_EQ(hub->userLoginView()->userNameTextField()->text(), kUnansweredNewName);
  container->popChildViewController();
  settle();
}

}  // namespace
}  // namespace vorn::test
