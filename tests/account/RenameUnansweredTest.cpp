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
#include "core/AppDelegate.h"
#include "account/ModifyUserNameController.h"
#include "account/SelfInfoController.h"
#include "account/UserLoginView.h"
#include "core/UserData.h"
#include "forum/boards/ForumViewController.h"
#include "home/HomeFixture.h"
#include "net/ApiAnswer.h"
#include "net/Vorn5APIClient.h"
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
};

TEST_F(RenameUnansweredTest, AfterARenameGivenUpOnTheLoginFormOffersTheNameThePortalHolds) {
  struct Case {
    const char* name;
    bool portalTakesIt;  // the portal keeps the rename, or never sees it
    const char* offered;
  } cases[] = {
      {"the portal took the name, its answer was lost", true, kUnansweredNewName},
      {"the connection dropped before the portal saw it", false, kUnansweredOldName},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto hub = openCentre();
    ASSERT_TRUE(hub);
    ASSERT_EQ(portalName(), kUnansweredOldName);

    // The centre's picture opens the profile editor, its name row the rename.
    tap(hub->userICInfoView()->btn_modifyICPic());
    auto editor = std::dynamic_pointer_cast<SelfInfoController>(top());
    ASSERT_TRUE(editor);
    ASSERT_TRUE(runUntil([&] { return !editor->tableView()->isHidden(); }));
    tap(TestDriver::findByText(kSelfInfoUserNameTitle));
    auto rename = std::dynamic_pointer_cast<ModifyUserNameController>(top());
    ASSERT_TRUE(rename);
    rename->clearText();
    TestDriver::typeText(rename->userNameField(), kUnansweredNewName);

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

    // Back to the centre, which asks the member's profile again; then 退出登录.
    rename->backButtonClicked();
    settle();
    container->popChildViewController();
    settle();
    ASSERT_EQ(top(), hub);
    ASSERT_EQ(hub->lab_rightBtnTip()->text(), kSignOutText);
    tap(hub->btn_selectForumType());
    auto question = std::dynamic_pointer_cast<platform::AlertDialog>(TestDriver::findByClass("AlertDialog"));
    ASSERT_TRUE(question);
    question->tapButtonAtIndex(1);
    settle();
    ASSERT_FALSE(UserData::userDataInit().checkLogin());
    ASSERT_FALSE(hub->userLoginView()->isHidden());
    EXPECT_EQ(hub->userLoginView()->userNameTextField()->text(), c.offered);
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().stringForKey(kUserAccountNameKey),
              std::optional<std::string>(c.offered));
    container->popChildViewController();
    settle();
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace vorn::test
