// The fans and follow lists against the demo portal: the first request, the
// empty texts, paging by 20, following and unfollowing (with the question and
// the login gate), the personal centre's follow change, and the row a late
// question or answer acts on.
#include <string>

#include "messages/AttentionListViewController.h"
#include "messages/FansListViewController.h"
#include "messages/FollowService.h"
#include "messages/LoadMoreView.h"
#include "messages/MessageScreenFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;

// A fans page of `count` members "700<n>" from `first` on, none followed.
// A JSON answer of the portal.
portal::PortalAnswer answerWith(std::string body) {
  // The body is moved into the answer and the other fields keep their defaults, so a handler only
  // has to supply the JSON text.
  portal::PortalAnswer answer;
  answer.body = std::move(body);
  return answer;
}

// Each record carries both fansName and followName, so one builder fits either list and only the
// array key and the id key are parameters. The number is appended as text, not added: first 1 and
// count 19 give the ids "7001" to "70019". A count of 0 skips the loop and leaves an empty array
// under status "1", which is a valid answer without members rather than a failure.
std::string fansPage(int first, int count, const char* listKey = "fansList", const char* idKey = "fansId") {
  Value list = Value::array();
  for (int i = first; i < first + count; ++i)
    list.push_back(Value{{idKey, "700" + std::to_string(i)}, {"fansName", "车友" + std::to_string(i)},
                         {"followName", "车友" + std::to_string(i)}, {"followNum", "1"}, {"fansNum", "2"},
                         {"followStatus", "1"}});
  return platform::toJson(Value{{"status", "1"}, {listKey, list}});
}

class MemberListTest : public test::MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    open();
  }
  // The class of the screen on top of the home container.
  std::string topScreen() const { return container->childViewControllers().back()->className(); }
  // Returns once the first load has ended, so a test can read members() straight away. The member
  // id is set before the push, so a load that starts with the push already knows whose list to ask
  // for. The wait uses EXPECT, because ASSERT cannot be used in a function that returns a value; a
  // load that never ends therefore fails the test but still hands back the list.
  template <class List>
  std::shared_ptr<List> openList(const std::string& member) {
    auto list = std::make_shared<List>();
    list->setUserID(member);
    container->pushChildViewController(list);
    settle();
    // Time moves on before the wait below: isLoading() is also false before a load has begun, so
    // waiting on it alone could pass too early.
    runFor(0.5);
    EXPECT_TRUE(runUntil([&] { return !list->isLoading(); }));
    return list;
  }
  // Drags the list past its end, as a finger pulling up at the foot.
  void dragPastEnd(const std::shared_ptr<MemberListViewController>& list) {
    auto table = list->tableView();
    // The table is put at its last offset first, so the whole 120 points of the drag pull beyond
    // the end instead of scrolling through rows that are still below.
    table->setContentOffset(table->maximumContentOffset());
    TestDriver::drag(table, 0, -120);
  }
  template <class Row>
  std::shared_ptr<Row> rowAt(const std::shared_ptr<MemberListViewController>& list, int index) {
    // The cast gives null when the table hands back no cell or a cell of another class, which is
    // why most callers assert the row before they use it.
    return std::dynamic_pointer_cast<Row>(list->tableView()->cellForRowAtIndexPath({0, index}));
  }
  // The index must name a loaded row. The status is read as text, so the number 1 that the list
  // stores after an unfollow and the "1" of a portal record both compare equal to "1".
  std::string statusOf(const std::shared_ptr<MemberListViewController>& list, int index) {
    return platform::plainTextOf(list->members()[static_cast<std::size_t>(index)], kFollowStatusKey);
  }
  // `sent` is the total number of follow requests logged so far, not the number of new ones: the
  // first follow waits for 1 and the unfollow after it for 2. The comparison is exact, so an extra
  // request makes the wait fail too. The log fills when the request arrives, before its answer is
  // handled, hence the settling and the further 0.1 s.
  void waitForFollowAnswer(const std::shared_ptr<MemberListViewController>& list, std::size_t sent) {
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kSetFollowPath).size() == sent; }));
    settle();
    runFor(0.1);
    (void)list;
  }

  // In these dialogs button 0 backs out and button 1 confirms. A missing dialog ends only this
  // helper, since ASSERT returns from the function it stands in; the test itself goes on and is
  // marked failed.
  void answerDialog(int index) {
    auto up = dialog();
    ASSERT_TRUE(up);
    up->tapButtonAtIndex(index);
    settle();
    runFor(0.3);
  }

};

TEST_F(MemberListTest, FirstRequestNamesTheListOwnerAndTheReader) {
  struct Case {
    const char* reader;  // "" signed out
    const char* myuid;
  };
  // A signed-out reader is sent as myuid "0", not as an empty text. That case comes second and
  // must undo the sign-in of the first, which is why it removes the stored login.
  for (const Case& c : {Case{"10001", "10001"}, Case{"", "0"}}) {
    SCOPED_TRACE(c.myuid);
    // The log is emptied for each case, so that the count of one request below covers this opening
    // alone.
    portal().clearLog();
    if (*c.reader) signIn(c.reader);
    else platform::UserDefaults::standardUserDefaults().removeObject(kUserLoginInfo);
    openList<AttentionListViewController>("20002");
    const auto sent = portal().requestsTo(kAttentionListPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("uid"), "20002");
    EXPECT_EQ(sent[0].param("offset"), "1");
    EXPECT_EQ(sent[0].param("limit"), "20");
    EXPECT_EQ(sent[0].param("myuid"), c.myuid);
    EXPECT_TRUE(sent[0].hasParam("ver"));
    // The list is popped so that the next case opens its own list from the same starting screen.
    container->popChildViewControllerWithAnimated(false);
    settle();
  }
}

TEST_F(MemberListTest, EmptyListsSayWhoseListItIs) {
  struct Case {
    bool fans;
    const char* reader;
    const char* member;
    const char* text;
  };
  // 老张 ("5"), a commenter nobody follows and who follows nobody.
  const Case cases[] = {
      {true, "5", "5", "您还没有粉丝"},     {true, "10001", "5", "TA还没有粉丝"},
      {true, "", "5", "TA还没有粉丝"},      {false, "5", "5", "您还没有关注任何人"},
      {false, "10001", "5", "TA还没有关注任何人"}, {false, "", "5", "TA还没有关注任何人"},
  };
  // The wording depends only on whether the reader is the member whose list is open: reader "5"
  // with member "5" reads 您, while reader "10001" and a signed-out reader both read TA.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + std::string(" / ") + c.reader);
    if (*c.reader) signIn(c.reader);
    else platform::UserDefaults::standardUserDefaults().removeObject(kUserLoginInfo);
    std::shared_ptr<MemberListViewController> list;
    if (c.fans) list = openList<FansListViewController>(c.member);
    else list = openList<AttentionListViewController>(c.member);
    EXPECT_TRUE(list->members().empty());
    EXPECT_EQ(list->emptyLabel()->text(), c.text);
    EXPECT_TRUE(TestDriver::isVisible(*list->emptyLabel()));
    container->popChildViewControllerWithAnimated(false);
    settle();
  }
}

TEST_F(MemberListTest, AShortFirstPageEndsPagingWithoutAFooter) {
  // The handler gives the same 19 members for whatever offset is asked, so a second request would
  // succeed and show both in the log and in the list.
  portal().addHandler(kFansListPath, [](const portal::ReceivedRequest&) { return answerWith(fansPage(1, 19)); });
  auto list = openList<FansListViewController>("20002");
  ASSERT_EQ(list->members().size(), 19u);
  // 19 members are fewer than the page size of 20, so the first answer already proves that nothing
  // follows.
  EXPECT_TRUE(list->lastFlag());
  dragPastEnd(list);
  // A next page would leave 2.0 s after the drag. Running 2.5 s shows that none was sent, not
  // merely that one is still waiting.
  runFor(2.5);
  settle();
  EXPECT_FALSE(list->loadMoreView());
  EXPECT_EQ(portal().requestsTo(kFansListPath).size(), 1u);
}

TEST_F(MemberListTest, AFullPageThenAnEmptyOneShowsTheEnd) {
  portal().addHandler(kFansListPath, [](const portal::ReceivedRequest& request) {
    // The offset counts pages and not members: page two is asked for as "2", not as "21". The
    // first page is exactly full, so the list cannot tell that it is the last one until the empty
    // page arrives.
    return answerWith(request.param("offset") == "1" ? fansPage(1, 20) : fansPage(21, 0));
  });
  auto list = openList<FansListViewController>("20002");
  ASSERT_EQ(list->members().size(), 20u);
  EXPECT_FALSE(list->lastFlag());
  dragPastEnd(list);
  ASSERT_TRUE(list->loadMoreView());
  EXPECT_EQ(list->loadMoreView()->titleLabel()->text(), kLoadingTitle);
  // 1.6 s is still short of the 2.0 s delay and the 0.5 s further down brings the total to 2.1 s,
  // so the two checks enclose the moment the request leaves.
  runFor(1.6);
  settle();
  EXPECT_EQ(portal().requestsTo(kFansListPath).size(), 1u) << "the next page leaves 2.0 s after the drag";
  runFor(0.5);
  ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
  const auto sent = portal().requestsTo(kFansListPath);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].param("offset"), "2");
  // The empty page is added to the list and does not replace it, so the 20 members stay.
  EXPECT_EQ(list->members().size(), 20u);
  EXPECT_TRUE(list->lastFlag());
  EXPECT_EQ(list->loadMoreView()->titleLabel()->text(), kNoMoreTitle);
  // With the end reached, the footer stays but a further drag must send nothing, even after the
  // delay has passed.
  dragPastEnd(list);
  runFor(2.5);
  settle();
  EXPECT_EQ(portal().requestsTo(kFansListPath).size(), 2u);
}

TEST_F(MemberListTest, TheDemoMembersFansComeInTwoPagesAndARowOpensTheMember) {
  signIn("10001");
  auto list = openList<FansListViewController>("20002");
  ASSERT_EQ(list->members().size(), 20u);
  dragPastEnd(list);
  runFor(2.1);
  ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
  EXPECT_EQ(list->members().size(), 25u);
  // The count stands one past the last page loaded: pages 1 and 2 brought 20 and 5 members, so it
  // is 3.
  EXPECT_EQ(list->iOffset(), 3);
  // The reader's own row has no button; others have one.
  for (int i = 0; i < 25; ++i) {
    // Each row is brought on screen before its cell is asked for, since 25 rows do not all fit.
    // The scroll is not animated, so no time has to run before the cell is read.
    list->tableView()->scrollToRowAtIndexPath({0, i}, platform::TableViewScrollPosition::Middle, false);
    auto row = rowAt<FansListViewCell>(list, i);
    ASSERT_TRUE(row);
    const bool own = platform::plainTextOf(list->members()[static_cast<std::size_t>(i)], "fansId") == "10001";
    EXPECT_EQ(row->btn_fans()->isHidden(), own) << i;
  }
  // The loop above ended at row 24, so the list goes back to the top before row 0 is tapped.
  list->tableView()->scrollToRowAtIndexPath({0, 0}, platform::TableViewScrollPosition::Top, false);
  runFor(1);
  TestDriver::tap(rowAt<FansListViewCell>(list, 0));
  settle();
  EXPECT_EQ(topScreen(), "ForumViewController") << "the member's centre";
}

TEST_F(MemberListTest, FollowStoresTwoAndUnfollowAsksThenStoresOne) {
  signIn("10001");
  auto list = openList<AttentionListViewController>("20002");
  // The row is searched for, so the test does not depend on the order of the demo members. If
  // nobody is unfollowed the result is -1, which the assertion below must catch before the value
  // is cast to an unsigned index.
  const int notFollowed = [&] {
    for (std::size_t i = 0; i < list->members().size(); ++i)
      if (platform::plainTextOf(list->members()[i], kFollowStatusKey) == "1") return static_cast<int>(i);
    return -1;
  }();
  ASSERT_GE(notFollowed, 0);
  // The id is noted before the press, so that the request can be checked against the member who
  // stood in that row at the time.
  const std::string member = platform::plainTextOf(list->members()[static_cast<std::size_t>(notFollowed)], "followId");
  auto row = rowAt<AttentionListViewCell>(list, notFollowed);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->lab_attention()->text(), kFollowTitle);
  TestDriver::press(row->btn_attention());
  EXPECT_FALSE(dialog()) << "加关注 follows at once";
  // This press comes before any answer and must be swallowed; the count of exactly one request
  // below would otherwise be two.
  TestDriver::press(row->btn_attention());  // a second tap while the request is out
  waitForFollowAnswer(list, 1);
  auto sent = portal().requestsTo(kSetFollowPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("uid"), "10001");
  EXPECT_EQ(sent[0].param("followUid"), member);
  EXPECT_EQ(sent[0].param("action"), "1");
  // Status 1 means not followed and 2 means followed. After the answer the list writes the new
  // status itself as a number, without loading the page again.
  EXPECT_EQ(list->members()[static_cast<std::size_t>(notFollowed)][kFollowStatusKey], Value(2));
  // The cell is fetched again, so that the title is read from the cell the row shows now.
  row = rowAt<AttentionListViewCell>(list, notFollowed);
  EXPECT_EQ(row->lab_attention()->text(), kUnfollowTitle);
  runFor(2);
  EXPECT_FALSE(list->HUD()) << "the notice hides 1.5 s after the answer";

  // Now the row offers to stop following: a question first, "取消" changes nothing.
  TestDriver::press(row->btn_attention());
  ASSERT_TRUE(dialog());
  EXPECT_EQ(dialog()->message(), kUnfollowQuestion);
  EXPECT_EQ(dialog()->tag(), kUnfollowDialogTag);
  answerDialog(0);
  settle();
  // Still the one request from the follow above: backing out of the question sends nothing.
  EXPECT_EQ(portal().requestsTo(kSetFollowPath).size(), 1u);
  TestDriver::press(row->btn_attention());
  ASSERT_TRUE(dialog());
  answerDialog(1);
  waitForFollowAnswer(list, 2);
  sent = portal().requestsTo(kSetFollowPath);
  // The action is "1" to follow and "0" to unfollow, and the second entry of the log is the
  // unfollow.
  EXPECT_EQ(sent[1].param("action"), "0");
  EXPECT_EQ(list->members()[static_cast<std::size_t>(notFollowed)][kFollowStatusKey], Value(1));
  EXPECT_EQ(rowAt<AttentionListViewCell>(list, notFollowed)->lab_attention()->text(), kFollowTitle);
}

TEST_F(MemberListTest, SignedOutTheButtonOpensLoginAndFollowsNobody) {
  auto list = openList<FansListViewController>("20002");
  auto row = rowAt<FansListViewCell>(list, 1);
  ASSERT_TRUE(row);
  // The demo status of this row is not assumed; it is noted here and compared once the login is
  // over.
  const std::string before = statusOf(list, 1);
  TestDriver::press(row->btn_fans());
  settle();
  EXPECT_TRUE(delegate().modalContainers().loginNavController());
  // The return from login is called by hand. The press that led to the login must not be carried
  // out afterwards, so no follow request may go out in the 2 s that follow.
  list->loginSucBack();
  runFor(2);
  settle();
  EXPECT_TRUE(portal().requestsTo(kSetFollowPath).empty());
  EXPECT_EQ(statusOf(list, 1), before);
}

TEST_F(MemberListTest, TheCentresFollowChangeTurnsOnlyTheRememberedMembersRow) {
  signIn("10001");
  auto list = openList<FansListViewController>("20002");
  const std::string second = platform::plainTextOf(list->members()[1], "fansId");
  // The tap does two things the test needs: it opens the centre, and it makes the list remember
  // this member as the one whose follow change it will accept.
  TestDriver::tap(rowAt<FansListViewCell>(list, 1));
  settle();
  runFor(0.5);
  ASSERT_EQ(topScreen(), "ForumViewController");
  const std::string before = statusOf(list, 1);
  auto& center = platform::NotificationCenter::defaultCenter();
  // "60003" is not the member tapped, so the notice must leave the row alone. The same notice with
  // the tapped member's id then changes it.
  center.post(kChangeAttentionStatus, Value{{kChangeAttentionUserKey, "60003"}});
  EXPECT_EQ(statusOf(list, 1), before) << "another member changes nothing";
  center.post(kChangeAttentionStatus, Value{{kChangeAttentionUserKey, second}});
  // The notice names a member but no status, so the list turns the row to its other state. The
  // check is for a difference because the starting status comes from the demo data.
  EXPECT_NE(statusOf(list, 1), before);
}

// The question and the answer act on the member tapped, wherever a refresh put
// that member's row meanwhile.
TEST_F(MemberListTest, AQuestionAndAnAnswerAfterARefreshChangeOnlyThatMembersRow) {
  signIn("10001");
  bool reversed = false;
  // The handler holds `reversed` by reference, so setting the flag changes the order of the next
  // answer without a new handler. Reversed, i = 1, 2, 3 give 4 - i = 3, 2, 1, so the list reads
  // 7003, 7002, 7001. All three are followed (status "2"), so a press on the button leads to the
  // question.
  portal().addHandler(kFansListPath, [&reversed](const portal::ReceivedRequest&) {
    Value list = Value::array();
    for (int i = 1; i <= 3; ++i)
      list.push_back(Value{{"fansId", "700" + std::to_string(reversed ? 4 - i : i)}, {"followStatus", "2"}});
    return answerWith(platform::toJson(Value{{"status", "1"}, {"fansList", list}}));
  });
  auto list = openList<FansListViewController>("20002");
  TestDriver::press(rowAt<FansListViewCell>(list, 0)->btn_fans());  // member 7001: a question
  ASSERT_TRUE(dialog());
  reversed = true;
  list->refreshTriggered();
  runFor(0.6);
  ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
  // The question was asked about row 0, but member 7001 now stands at row 2. Acting on the
  // remembered row number would unfollow 7003 instead.
  ASSERT_EQ(platform::plainTextOf(list->members()[2], "fansId"), "7001");
  // The answer is held back after its first two bytes, so the request is already logged while the
  // list still waits for the reply.
  portal().overrideRoute(kSetFollowPath, {.status = 200, .body = R"({"status":"1"})", .contentType = "application/json", .delaySeconds = 0, .closeConnection = false, .holdAfterBytes = 2});
  answerDialog(1);
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kSetFollowPath).size() == 1; }));
  EXPECT_EQ(portal().requestsTo(kSetFollowPath)[0].param("followUid"), "7001");
  // The list comes back in the first order before the answer does.
  reversed = false;
  list->refreshTriggered();
  runFor(0.6);
  ASSERT_TRUE(runUntil([&] { return !list->isLoading(); }));
  // The answer is let go only now that 7001 is back at row 0. If the list had kept the row from
  // the moment of sending, it would change row 2, which is 7003 again; the two checks on rows 1
  // and 2 would show that.
  releaseHeldAnswers();
  ASSERT_TRUE(runUntil([&] { return statusOf(list, 0) == "1"; }));
  EXPECT_EQ(statusOf(list, 1), "2");
  EXPECT_EQ(statusOf(list, 2), "2");
}

TEST_F(MemberListTest, AFailedFirstPageOffersTheReloadPlaceholder) {
  // The connection closes without a body, so the load fails. An answer with an empty list would
  // show the empty text of the other tests instead.
  portal().overrideRoute(kFansListPath, {.status = 200, .body = "", .closeConnection = true});
  auto list = openList<FansListViewController>("20002");
  EXPECT_TRUE(TestDriver::isVisible(*list->refreshButton()));
  EXPECT_TRUE(TestDriver::isVisible(*list->refreshLabel()));
  // The override has to go before the press, or the reload would fail in the same way.
  portal().clearOverride(kFansListPath);
  TestDriver::press(list->refreshButton());
  // Members are part of the condition because isLoading() alone is also false before the reload
  // has begun.
  ASSERT_TRUE(runUntil([&] { return !list->isLoading() && !list->members().empty(); }));
  EXPECT_TRUE(list->refreshButton()->isHidden());
  EXPECT_EQ(list->members().size(), 20u);
}

}  // namespace
}  // namespace vorn
