// The profile editor as a member uses it: the profile loaded into the rows, the
// placeholder when there is none, the coin gate before the rename screen, and
// every change sent with the whole record and shown once the portal took it.
#include <algorithm>

#include "account/ProfileEditorFixture.h"
#include "dealers/CityChangViewController.h"
#include "platform/foundation/Date.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "support/JsonBodyProbe.h"

namespace vorn::test {
namespace {

// Indexes into the editor's dataSource, in the order the rows stand; a row moved in the editor
// must be moved here too.
enum { kNameRow = 0, kGenderRow = 1, kRegionRow = 2, kBirthdayRow = 3 };

TEST_F(ProfileEditorTest, TheLoadedProfileFillsTheRowsAndBecomesTheMembersHeadPicture) {
  auto editor = openEditor(kPaidRenameMember, "沃恩车友");
  const auto load = portal().requestsTo(kGetUserInfoPath).back();
  EXPECT_EQ(load.params.size(), 1u) << "uid alone";
  EXPECT_EQ(load.param("uid"), kPaidRenameMember);
  EXPECT_EQ(rowText(*editor, kNameRow), "沃恩车友");
  EXPECT_EQ(rowText(*editor, kGenderRow), "女");
  EXPECT_EQ(rowText(*editor, kRegionRow), "北京|海淀");
  EXPECT_EQ(rowText(*editor, kBirthdayRow), "1988-10-01");
  EXPECT_EQ(UserData::userDataInit().getUserHeadIcon().value_or(""),
            portal().baseUrl() + "/pic/64x64/member-head-10002.png");
  // Loading the profile posts the icon refresh once; a second post for the same load would fail
  // here.
  EXPECT_EQ(iconRefreshes_, 1);
  EXPECT_TRUE(editor->netErrorRefreshView()->isHidden());
}

TEST_F(ProfileEditorTest, WithoutAProfileThePlaceholderShowsAndItsTapLoadsAgain) {
  // The gender cases fix how the row reads the answer: 1 as a number gives 男, while "0" and a
  // missing gender both give 女. A missing status still counts as a profile; status "0" does not.
  struct Case {
    const char* name;
    portal::RouteOverride answer;
    bool placeholder;
    const char* gender;
  } cases[] = {
      {"no answer", {.status = 500, .body = "", .closeConnection = true}, true, ""},
      {"status 0", {.body = R"({"status":"0"})"}, true, ""},
      {"no status, gender as a number", {.body = R"({"username":"车友","gender":1,"img":null})"}, false, "男"},
      {"gender 0", {.body = R"({"username":"车友","gender":"0"})"}, false, "女"},
      {"no gender", {.body = R"({"username":"车友"})"}, false, "女"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    portal().overrideRoute(kGetUserInfoPath, c.answer);
    // Taken before the opening, because the log keeps the loads of earlier passes.
    const std::size_t before = profileLoads();
    auto editor = openEditor();
    // Exactly one of the two views may show: the placeholder for a failed load, the table
    // otherwise.
    EXPECT_EQ(editor->netErrorRefreshView()->isHidden(), !c.placeholder);
    EXPECT_EQ(editor->tableView()->isHidden(), c.placeholder);
    if (!c.placeholder) {
      EXPECT_EQ(rowText(*editor, kGenderRow), c.gender);
    }
    if (c.placeholder) {
      // The override has to go before the tap, or the second load would get the same failing
      // answer and the table would stay hidden.
      portal().clearOverride(kGetUserInfoPath);
      runFor(3);  // the network notice over the window goes first
      platform::TestDriver::tap(editor->netErrorRefreshView()->refreshButton());
      // The opening is one load and the tap another: with 2 loads logged before the pass, this
      // waits for exactly 4. A tap that loaded twice would overshoot the count and fail.
      ASSERT_TRUE(runUntil([&] { return profileLoads() == before + 2 && !editor->tableView()->isHidden(); }));
      EXPECT_EQ(rowText(*editor, kNameRow), "车友小王");
    }
    // A null picture address is stored as none, never as a null.
    EXPECT_FALSE(platform::isNull(platform::valueFor(
        platform::UserDefaults::standardUserDefaults().objectForKey(kUserLoginInfo), kLoginIcon)));
    // The editor is popped so that the next pass pushes its own over the opener again.
    container_->popChildViewControllerWithAnimated(false);
    runFor(0.5);
    // The passes that show a profile have not cleared their override yet; for the others this
    // repeats the clearing above.
    portal().clearOverride(kGetUserInfoPath);
  }
}

TEST_F(ProfileEditorTest, TheRenameGateRefusesOnlyWithoutAFreeRenameAndBelowTheCoins) {
  // The limit lies at 20000 coins: with permission "0", 19999 is refused and 20000 opens. Missing
  // credits count as too few. Permission "1", or 2 sent as a number, opens whatever the coins,
  // even at 0.
  struct Case {
    const char* profile;
    bool opens;
  } cases[] = {
      {R"({"username":"车友","uPermission":"0","credits":"19999"})", false},
      {R"({"username":"车友","uPermission":"0","credits":"20000"})", true},
      {R"({"username":"车友","uPermission":"0"})", false},
      {R"({"username":"车友","uPermission":"1","credits":"0"})", true},
      {R"({"username":"车友","uPermission":2,"credits":"5"})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    portal().overrideRoute(kGetUserInfoPath, {.body = c.profile});
    // A refusal in an earlier pass would otherwise still be found by noticeShown and fail a pass
    // that opens.
    notices_.clear();
    auto editor = openEditor();
    platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoUserNameTitle));
    runFor(0.6);
    // Judged by the type of the top screen: after a refusal the editor itself is still on top, and
    // the cast gives null.
    const bool opened = std::dynamic_pointer_cast<ModifyUserNameController>(topScreen()) != nullptr;
    EXPECT_EQ(opened, c.opens);
    EXPECT_EQ(noticeShown(kRenameNeedsCoins), !c.opens);
    if (opened) {
      auto rename = std::static_pointer_cast<ModifyUserNameController>(topScreen());
      EXPECT_EQ(rename->userinfoDic(), editor->userInfo()) << "the editor's own record";
      // When the rename screen opened there are two screens to take off: this pop removes it, the
      // one after the block removes the editor.
      container_->popChildViewControllerWithAnimated(false);
      runFor(0.5);
    }
    container_->popChildViewControllerWithAnimated(false);
    runFor(2);
  }
}

TEST_F(ProfileEditorTest, AGenderChangeCarriesTheWholeRecordAndShowsOnceTaken) {
  auto editor = openEditor();
  // Taken before the change, so that what is sent can be held against the record as it was loaded.
  const platform::Value loaded = editor->userInfo()->loaded();
  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoGenderTitle));
  runFor(0.4);
  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoFemale));
  runFor(0.4);
  awaitChange(*editor, 1);
  const auto sent = lastChange();
  for (const auto& [key, value] : loaded.items()) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(sent.hasParam(key));
    if (key != "gender") {
      // Request parameters are text, so the loaded value is turned into plain text first; a number
      // 5 in the profile has to be sent as "5".
      EXPECT_EQ(sent.param(key), platform::plainTextOf(value));
    }
  }
  EXPECT_EQ(sent.param("uid"), kFreeRenameMember);
  // Choosing 女 writes "2", although the row also reads "0" or no gender as 女.
  EXPECT_EQ(sent.param("gender"), "2");
  EXPECT_FALSE(sent.hasParam("uName"));
  EXPECT_FALSE(sent.hasParam("imgurl"));
  EXPECT_EQ(rowText(*editor, kGenderRow), "女");
  EXPECT_EQ(userDataRefreshes_, 1);
  EXPECT_TRUE(noticeShown(kSelfInfoChanged));
  EXPECT_FALSE(editor->dataSource()[kGenderRow]->doloading);
}

// The editor keeps the profile's answer as the client read it, shared, and
// only the fields it writes beside it; a change shows, and the portal's
// profile carries it when the editor opens again.
TEST_F(ProfileEditorTest, TheEditorSharesTheAnswerKeepsOnlyWhatItWritesAndAChangeSurvivesAReload) {
  auto probe = std::make_shared<JsonBodyProbe>();
  // The probe must be in place before the editor opens, or the profile's body would be read
  // without it.
  Vorn5APIClient::sharedClient().setDefaultOperationKind(probedJsonBodyKind(probe));
  auto editor = openEditor();
  const platform::Value* profileTree = nullptr;
  // Other answers may be among the readings; the profile is told by its permission key, and the
  // last match wins.
  for (const auto& reading : probe->readings())
    if (reading.tree && platform::hasKey(*reading.tree, kProfilePermissionKey)) profileTree = reading.tree;
  ASSERT_TRUE(profileTree);
  // Compares addresses, not contents: an equal copy would fail.
  EXPECT_EQ(&editor->userInfo()->loaded(), profileTree) << "the tree the client made, not a copy";
  EXPECT_EQ(rowText(*editor, kGenderRow), "男");

  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoGenderTitle));
  runFor(0.4);
  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoFemale));
  runFor(0.4);
  awaitChange(*editor, 1);
  EXPECT_EQ(rowText(*editor, kGenderRow), "女");
  EXPECT_EQ(&editor->userInfo()->loaded(), profileTree);
  // The written part holds the changed field and the uid, nothing else from the profile; the
  // loaded fields join them only in the request.
  EXPECT_EQ(editor->userInfo()->written(), (platform::Value{{"gender", "2"}, {"uid", kFreeRenameMember}}));
  EXPECT_EQ(platform::textOf(*profileTree, "gender"), "1") << "the answer itself is left as it came";

  container_->popChildViewControllerWithAnimated(false);
  runFor(0.5);
  auto again = openEditor();
  EXPECT_EQ(rowText(*again, kGenderRow), "女");
  // Nothing is written yet in the new editor, so the 女 in its row comes from the portal's answer
  // and not from a value left over on the client.
  EXPECT_EQ(again->userInfo()->written(), platform::dictionary());
}

TEST_F(ProfileEditorTest, ARefusedOrUnansweredChangeKeepsTheRowAndNeverSaysItWorked) {
  struct Case {
    const char* name;
    portal::RouteOverride answer;
    const char* notice;
  } cases[] = {
      {"no answer", {.status = 500, .body = "", .closeConnection = true}, nullptr},
      {"not json", {.body = "<html>"}, nullptr},
      {"refused", {.body = R"({"status":"0","msg":"资料审核中"})"}, "资料审核中"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notices_.clear();
    auto editor = openEditor();
    // Set after the editor has opened, and on the update path alone, so the profile still loads
    // and only the change fails.
    portal().overrideRoute(kUpdateUserInfoPath, c.answer);
    const std::size_t before = changes();
    platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoGenderTitle));
    runFor(0.4);
    platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoFemale));
    runFor(0.4);
    awaitChange(*editor, before + 1);
    // Gives a late notice or refresh time to arrive; without the wait the checks that none came
    // would prove little.
    runFor(2);
    EXPECT_EQ(rowText(*editor, kGenderRow), "男");
    EXPECT_FALSE(noticeShown(kSelfInfoChanged));
    if (c.notice) {
      EXPECT_TRUE(noticeShown(c.notice));
    }
    EXPECT_EQ(userDataRefreshes_, 0);
    portal().clearOverride(kUpdateUserInfoPath);
    // A case without a notice ends here; only the refused one goes on to the second try, which the
    // cleared override lets the portal answer itself.
    if (!c.notice) {
      container_->popChildViewControllerWithAnimated(false);
      runFor(2);
      continue;
    }
    // The refused value stays pending and shows once a later change is taken.
    platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoGenderTitle));
    runFor(0.4);
    platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoFemale));
    runFor(0.4);
    awaitChange(*editor, before + 2);
    EXPECT_EQ(rowText(*editor, kGenderRow), "女");
    // The change that was taken may have raised the count, and a following pass expects 0 again.
    userDataRefreshes_ = 0;
    container_->popChildViewControllerWithAnimated(false);
    runFor(2);
  }
}

TEST_F(ProfileEditorTest, ARegionSendsItsCityKeysFromThenOnAndShowsAsTheChooserGaveIt) {
  auto editor = openEditor();
  // The located city comes without a province: its id stands for both.
  editor->SelectedCityId("476", "天津", std::nullopt, std::nullopt);
  awaitChange(*editor, 1);
  EXPECT_EQ(lastChange().param("city_cid"), "476");
  EXPECT_EQ(lastChange().param("pro_pid"), "476");
  EXPECT_EQ(rowText(*editor, kRegionRow), "天津");
  editor->SelectedCityId("475", "北京", std::string("11"), std::string("北京"));
  awaitChange(*editor, 2);
  EXPECT_EQ(lastChange().param("city_cid"), "475");
  EXPECT_EQ(lastChange().param("pro_pid"), "11");
  // Province and city are joined by a bar; here both are called 北京, so the name stands twice.
  EXPECT_EQ(rowText(*editor, kRegionRow), "北京|北京");
  // A later change still carries the city keys; "location" stays as loaded.
  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoGenderTitle));
  runFor(0.4);
  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoFemale));
  runFor(0.4);
  awaitChange(*editor, 3);
  EXPECT_EQ(lastChange().param("city_cid"), "475");
  EXPECT_EQ(lastChange().param("location"), "上海|浦东");
  // The portal keeps the region: the next load shows it.
  container_->popChildViewControllerWithAnimated(false);
  runFor(0.5);
  auto again = openEditor();
  EXPECT_EQ(rowText(*again, kRegionRow), "北京|北京");
  EXPECT_EQ(rowText(*again, kGenderRow), "女");
}

TEST_F(ProfileEditorTest, TheBirthdayWheelsSendTheDayTurnedToAndReachBackEightyYears) {
  auto editor = openEditor();
  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoBirthdayTitle));
  runFor(0.5);
  ASSERT_TRUE(editor->datePicker());
  EXPECT_TRUE(editor->inputResponder()->isFirstResponder());
  EXPECT_FALSE(editor->tableView()->isUserInteractionEnabled()) << "the table is still while the wheels are up";
  EXPECT_GT(editor->tableView()->contentInset().bottom, 30);
  const double built = platform::dateNow();
  // The span is 29200 days, which is 80 times 365, or 2522880000 seconds. Leap days are not added,
  // so the earliest day lies some weeks short of eighty calendar years back.
  EXPECT_DOUBLE_EQ(*editor->datePicker()->maximumDate() - *editor->datePicker()->minimumDate(), 29200.0 * 86400);
  // The clock was read after the wheels were built, so a latest day beyond it would lie in the
  // future.
  EXPECT_LE(*editor->datePicker()->maximumDate(), built);
  // The last day of 2012 is a Monday in ISO week 1 of 2013, so a date pattern with a week-based
  // year would give 2013 here. Noon at +08:00 keeps clear of midnight there.
  editor->datePicker()->turnToDate(*platform::parseIso8601("2012-12-31T12:00:00+08:00"));
  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoConfirm));
  runFor(0.5);
  awaitChange(*editor, 1);
  EXPECT_EQ(lastChange().param("bday"), "2012-12-31");
  EXPECT_EQ(rowText(*editor, kBirthdayRow), "2012-12-31");
  EXPECT_EQ(editor->tableView()->contentInset().bottom, 0);
  EXPECT_EQ(editor->tableView()->contentOffset().y, editor->tableView()->minimumContentOffset().y)
      << "scrolled back, so the head picture shows whole";
  // A second tap raises the same wheels at the day last turned to.
  const auto wheels = editor->datePicker();
  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoBirthdayTitle));
  runFor(0.5);
  EXPECT_EQ(editor->datePicker(), wheels);
  EXPECT_EQ(platform::formatDate(wheels->date(), kBirthdayPattern), "2012-12-31");
  platform::TestDriver::tap(platform::TestDriver::findByText(kSelfInfoCancel));
  runFor(0.5);
  EXPECT_FALSE(editor->inputResponder()->isFirstResponder());
  // Still the one change from the first round: cancelling sends nothing.
  EXPECT_EQ(changes(), 1u);
}

TEST_F(ProfileEditorTest, TheEditorLeavesByItsBackButtonAndByTheEdgeSwipe) {
  // The fixture left the margin at 0; this sets the normal one before an editor is pushed.
  container_->refreshMarginValue(ParentViewController::kNormalMargin);
  for (bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "back button" : "edge swipe");
    auto editor = openEditor();
    if (byButton) {
      // The tap goes to a point in the window rather than to a button object, so the back button
      // must really lie there and take touches.
      platform::TestDriver::tapAt({25, 45});
    } else {
      platform::TestDriver::edgeSwipe();
    }
    // The pop has to finish before the top screen is read; the extra 0.1 seconds leaves room past
    // the animation's own length.
    runFor(ParentViewController::kPopAnimatedDuration + 0.1);
    EXPECT_EQ(topScreen(), opener_);
  }
}

}  // namespace
}  // namespace vorn::test
