// The rename screen as a member uses it from the profile editor: the name
// check, the save button, the tip by permission, the rename sent with the
// profile's keys, the name stored 1.5 s after the portal took it, and the
// editor's own coin books afterwards.
#include "account/ProfileEditorFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace vorn::test {
namespace {

// Reaches the rename screen through the profile editor and keeps the editor in editor_, because a
// rename also changes what the editor shows and holds: the name, the permission and the credits.
class RenameTest : public ProfileEditorTest {
 protected:
  // The editor for `uid`, then its user-name row: the rename screen.
  std::shared_ptr<ModifyUserNameController> openRename(const std::string& uid = kFreeRenameMember,
                                                       const std::string& name = "车友小王") {
    editor_ = openEditor(uid, name);
    platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoUserNameTitle));
    runFor(0.6);
    // Null when another screen is on top, so the tests assert the result before they use it.
    return std::dynamic_pointer_cast<ModifyUserNameController>(topScreen());
  }
  static void retype(ModifyUserNameController& rename, const std::string& name) {
    // The field starts with the current name, and typing would only add to it.
    rename.clearText();
    platform::TestDriver::typeText(rename.userNameField(), name);
  }
  std::string storedName() { return UserData::userDataInit().getUserName(); }

  std::shared_ptr<SelfInfoController> editor_;
};

TEST_F(RenameTest, OnlyLettersDigitsIdeographsHyphenAndUnderscorePass) {
  // An empty refusal means the name passes. Blanks alone are illegal rather than empty, as nothing
  // is trimmed. "龥一" holds both ends of the range U+4E00 to U+9FA5, while "㐀" (U+3400) lies
  // outside it. The name with a line break at its end guards against a pattern whose end anchor
  // would match before that break.
  struct Case {
    const char* name;
    const char* refusal;
  } cases[] = {
      {"ab c", kUserNameIllegal},   {"   ", kUserNameIllegal}, {"", kUserNameEmpty},
      {"车友_A-1", ""},             {"车友!", kUserNameIllegal}, {"名\n", kUserNameIllegal},
      {"龥一", ""},                 {"㐀", kUserNameIllegal},    {"😀", kUserNameIllegal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ModifyUserNameController::refusalOf(c.name), c.refusal);
  }
}

TEST_F(RenameTest, SaveIsOnlyForANewNameAndARefusedNameSendsNothing) {
  auto rename = openRename();
  ASSERT_TRUE(rename);
  EXPECT_TRUE(rename->userNameField()->isFirstResponder());
  EXPECT_EQ(rename->userNameField()->text(), "车友小王");
  EXPECT_FALSE(rename->saveButton()->isEnabled());
  platform::TestDriver::typeText(rename->userNameField(), "1");
  EXPECT_TRUE(rename->saveButton()->isEnabled());
  EXPECT_FALSE(rename->clearButton()->isHidden());
  // The save button compares with the current name instead of remembering that something was
  // typed, so undoing the change disables it again.
  platform::TestDriver::backspace();
  EXPECT_FALSE(rename->saveButton()->isEnabled()) << "the current name again";
  platform::TestDriver::tap(rename->clearButton());
  EXPECT_EQ(rename->userNameField()->text(), "");
  EXPECT_FALSE(rename->saveButton()->isEnabled());
  EXPECT_TRUE(rename->clearButton()->isHidden());
  platform::TestDriver::typeText(rename->userNameField(), "车友 1");
  platform::TestDriver::tap(rename->saveButton());
  runFor(0.1);
  EXPECT_TRUE(noticeShown(kUserNameIllegal));
  EXPECT_EQ(changes(), 0u);
  // Lets the first notice go before the next one is looked for.
  runFor(2);
  // While the keyboard is up a notice stands over it, on the keyboard's window.
  platform::TestDriver::typeText(rename->userNameField(), "!");
  ASSERT_TRUE(platform::Keyboard::shared().isVisible());
  // Called directly, since a tap on the save button would take the keyboard down, and the notice
  // has to appear while it is up.
  rename->submitModify();
  auto keyboardWindow = platform::Keyboard::shared().window();
  ASSERT_TRUE(keyboardWindow);
  bool overKeyboard = false;
  for (const auto& view : keyboardWindow->subviews()) overKeyboard |= view->className() == "ProgressHud";
  EXPECT_TRUE(overKeyboard);
  EXPECT_EQ(changes(), 0u);
}

// The record is handed to the screen without the editor, which allows the last case: with no
// permission in the record there is no tip and the field stays editable.
TEST_F(RenameTest, TheTipAndTheFieldFollowThePermission) {
  struct Case {
    const char* permission;
    const char* tip;
    bool editable;
  } cases[] = {{"0", kRenameTipNoCoins, false}, {"1", kRenameTipFree, true}, {"2", kRenameTipCosts, true},
               {nullptr, "", true}};
  storeSignedInMember(kFreeRenameMember, "车友小王");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.permission ? c.permission : "none");
    auto record = std::make_shared<ProfileRecord>();
    if (c.permission) record->set(kProfilePermissionKey, c.permission);
    auto rename = std::make_shared<ModifyUserNameController>();
    rename->setUserinfoDic(record);
    container_->pushChildViewController(rename);
    runFor(0.6);
    EXPECT_EQ(rename->tipLabel()->text(), c.tip);
    EXPECT_EQ(rename->userNameField()->isEnabled(), c.editable);
    // A field that cannot be edited must not take the focus either.
    EXPECT_EQ(rename->userNameField()->isFirstResponder(), c.editable);
    rename->backButtonClicked();
    runFor(0.6);
  }
}

TEST_F(RenameTest, AnAcceptedNameIsStoredOneAndAHalfSecondsLaterAndTheEditorShowsIt) {
  auto rename = openRename();
  ASSERT_TRUE(rename);
  retype(*rename, "车友新名");
  platform::TestDriver::tap(rename->saveButton());
  ASSERT_TRUE(runUntil([&] { return changes() == 1 && noticeShown("修改成功"); }));
  const auto sent = lastChange();
  // Five parameters and no more; the checks below name each of them.
  EXPECT_EQ(sent.params.size(), 5u);
  EXPECT_EQ(sent.param("uid"), kFreeRenameMember);
  EXPECT_EQ(sent.param("uName"), "车友新名");
  EXPECT_EQ(sent.param("gender"), "1");
  EXPECT_EQ(sent.param("bday"), "1990-05-20");
  EXPECT_EQ(sent.param("imgurl"), portal().baseUrl() + "/pic/64x64/member-head-10001.png");
  EXPECT_EQ(userDataRefreshes_, 1);
  EXPECT_FALSE(platform::Keyboard::shared().isVisible());
  // 1.4 s and then 1.6 s after the notice was seen, on either side of the 1.5 s delay: first the
  // old name, then the new one.
  runFor(1.4);
  EXPECT_EQ(storedName(), "车友小王");
  runFor(0.2);
  EXPECT_EQ(storedName(), "车友新名");
  EXPECT_EQ(platform::plainTextOf(platform::UserDefaults::standardUserDefaults().objectForKey(kUserAccountNameKey)),
            "车友新名");
  EXPECT_EQ(userInfoChanges_, 1);
  runFor(0.6);
  EXPECT_EQ(topScreen(), editor_);
  EXPECT_EQ(editor_->dataSource()[0]->content.value_or(""), "车友新名");
  // The free rename is spent: the next one costs coins.
  EXPECT_EQ(editor_->userInfo()->textOf(kProfilePermissionKey), "2");
  // The portal keeps the name.
  container_->popChildViewControllerWithAnimated(false);
  runFor(0.5);
  auto again = openEditor(kFreeRenameMember, "车友新名");
  EXPECT_EQ(again->dataSource()[0]->content.value_or(""), "车友新名");
}

TEST_F(RenameTest, TheEditorKeepsItsCoinBooksAfterARename) {
  // A free rename turns permission 1 into 2 and takes no coins, even with only 100. A paid one
  // takes 20000: 45000 leaves 25000, enough for another, so 2 stays; 30000 leaves 10000 and the
  // permission drops to 0. The credits stop at 0, so 19999 does not become -1.
  struct Case {
    const char* permission;
    const char* credits;
    const char* permissionAfter;
    const char* creditsAfter;
  } cases[] = {{"1", "100", "2", "100"}, {"2", "45000", "2", "25000"}, {"2", "30000", "0", "10000"},
               {"2", "19999", "0", "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.permission) + "/" + c.credits);
    // The editor loads this profile when it opens, so the override must be in place before
    // openRename.
    portal().overrideRoute(kGetUserInfoPath,
                           {.body = std::string(R"({"username":"车友小王","uPermission":")") + c.permission +
                                    R"(","credits":")" + c.credits + R"("})"});
    auto rename = openRename();
    ASSERT_TRUE(rename);
    // Tells the editor of a success directly: no rename is sent, so the numbers checked are the
    // editor's own reckoning and not the portal's.
    editor_->modifyUserNameSuccess(*rename, "车友新名");
    runFor(0.6);
    EXPECT_EQ(topScreen(), editor_);
    EXPECT_EQ(editor_->userInfo()->textOf(kProfilePermissionKey), c.permissionAfter);
    EXPECT_EQ(editor_->userInfo()->textOf(kProfileCreditsKey), c.creditsAfter);
    container_->popChildViewControllerWithAnimated(false);
    runFor(0.6);
  }
}

TEST_F(RenameTest, ATakenNameIsRefusedWithThePortalsMessageAndNothingIsStored) {
  auto rename = openRename();
  ASSERT_TRUE(rename);
  retype(*rename, "沃恩车友");
  platform::TestDriver::tap(rename->saveButton());
  ASSERT_TRUE(runUntil([&] { return changes() == 1 && noticeShown("这个用户名已经有人用了，换一个吧"); }));
  // Longer than the 1.5 s delay, so a name stored by mistake would be there by now.
  runFor(2);
  EXPECT_EQ(storedName(), "车友小王");
  EXPECT_EQ(topScreen(), rename);
  EXPECT_EQ(userDataRefreshes_, 0);
  EXPECT_EQ(editor_->userInfo()->textOf(kProfileUserNameKey), "沃恩车友") << "written before sending";
}

// The tap of "保存" also takes the keyboard down, and its window with it: the
// reasons must still be seen.
TEST_F(RenameTest, ARefusedNameShowsItsReasonOnScreen) {
  struct Case {
    const char* name;
    const char* reason;
  } cases[] = {{"车友 1", kUserNameIllegal}, {"沃恩车友", "这个用户名已经有人用了，换一个吧"}};
  // The first name is refused by the client's own check, the second by the portal, so both ways to
  // a notice are covered.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rename = openRename();
    ASSERT_TRUE(rename);
    retype(*rename, c.name);
    platform::TestDriver::tap(rename->saveButton());
    ASSERT_TRUE(runUntil([&] { return noticeShown(c.reason); }));
    // Looks the text up among what is on screen; that a notice was raised does not yet prove that
    // it can be seen.
    EXPECT_TRUE(platform::TestDriver::findByText(c.reason)) << "the reason is visible";
    runFor(2);
    // Leaves the rename and then the editor, so the next case opens both anew.
    rename->backButtonClicked();
    runFor(0.6);
    container_->popChildViewControllerWithAnimated(false);
    runFor(0.6);
  }
}

TEST_F(RenameTest, AnAcceptedRenameTakesNoSecondTap) {
  auto rename = openRename();
  ASSERT_TRUE(rename);
  retype(*rename, "车友新名");
  platform::TestDriver::tap(rename->saveButton());
  ASSERT_TRUE(runUntil([&] { return changes() == 1 && noticeShown("修改成功"); }));
  EXPECT_FALSE(rename->saveButton()->isEnabled());
  platform::TestDriver::tap(rename->saveButton());
  // The direct call goes round the disabled button, so submitModify itself has to refuse a second
  // rename. The half second after it ends before the 1.5 s delay does, while the screen is still
  // up.
  rename->submitModify();
  runFor(0.5);
  EXPECT_EQ(changes(), 1u) << "one rename, one charge";
}

TEST_F(RenameTest, SaveIgnoresTapsWhileSendingAndAnAnswerThatIsNoObjectIsReported) {
  auto rename = openRename();
  ASSERT_TRUE(rename);
  // Valid JSON but an array, so parsing succeeds and the answer fails only for not being an
  // object. The delay leaves time for a second try while the first is under way.
  portal().overrideRoute(kUpdateUserInfoPath, {.body = "[1,2]", .delaySeconds = 0.3});
  retype(*rename, "车友新名");
  rename->submitModify();
  ASSERT_TRUE(awaitWithoutTime([&] { return changes() == 1; }));
  // Ignored, because the first rename is still waiting for its answer; the count of one below
  // proves it.
  rename->submitModify();
  ASSERT_TRUE(runUntil([&] { return noticeShown(kProfileNetworkNotice); }));
  runFor(2);
  EXPECT_EQ(changes(), 1u);
  EXPECT_FALSE(platform::TestDriver::findByClass("ProgressHud")) << "the spinner has gone";
  EXPECT_EQ(storedName(), "车友小王");
  // The next tap sends again.
  portal().clearOverride(kUpdateUserInfoPath);
  // A failed rename must free the screen for another try, unlike an accepted one.
  rename->submitModify();
  ASSERT_TRUE(runUntil([&] { return changes() == 2; }));
}

}  // namespace
}  // namespace vorn::test
