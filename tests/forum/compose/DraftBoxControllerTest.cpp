// The draft box as a member uses it, pushed over home with drafts in the store:
// the tool row under a tapped draft, sending (and the refusals), reopening in
// a composer, deleting by tool row and by swipe, clearing, the empty view, the
// sent thread's banner, and the store's flag on leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ModalContainers.h"
#include "forum/compose/DraftBoxCellButton.h"
#include "forum/compose/DraftBoxController.h"
#include "forum/compose/PostNewPostViewController2.h"
#include "forum/compose/ReplyPostViewController2.h"
#include "forum/compose/SendPostQueue.h"
#include "forum/thread/PostContentViewController.h"
#include "home/HomeFixture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;

// Used both to hold back the portal's answer and to count the new threads that reached it, so it
// has to match the path the queue posts to.
constexpr char kNewThreadPath[] = "/bbs/iphone5/post_api.php";

// Tests put drafts in the shared queue first and then open the box over home. Several run their
// cases in one body by dropping the box and calling TearDown() and SetUp() between them, so
// whatever a case leaves in the fixture's own fields must be set back by hand.
class DraftBoxTest : public test::HomeTest {
 protected:
  static SendPostQueue& queue() { return SendPostQueue::shareQueue(); }
  // The type key tells the kinds apart: "1" is a new thread and "2", below, a reply, which also
  // names the post it answers. The box picks the composer to reopen by kind.
  static Value newThread(const std::string& title, const std::string& content = "正文") {
    return Value{{"kTypeKey", "1"}, {"postTitle", title}, {"postContent", content}, {"fid", "12"}};
  }
  static Value reply(const std::string& content) {
    // The title is the same for any reply, so a reply's row reads 主题 and tests tell replies apart
    // by their content.
    return Value{{"kTypeKey", "2"}, {"postTitle", "主题"}, {"postContent", content}, {"fid", "12"},
                 {"postID", "2001"}};
  }
  // Stores the drafts so that the box lists them in the given order.
  static void storeDrafts(const std::vector<Value>& drafts) {
    // A saved draft goes to the head of the list, so the drafts are saved back to front. For A, B,
    // C the calls are C, B, A, and the box then reads A, B, C.
    for (auto it = drafts.rbegin(); it != drafts.rend(); ++it) queue().saveDraft(*it);
  }
  static void store(const std::vector<std::string>& titles) {
    std::vector<Value> drafts;
    for (const auto& t : titles) drafts.push_back(newThread(t));
    storeDrafts(drafts);
  }
  // Home, signed in, with the box pushed over it.
  void openBox(double height = 568) {
    // Signed in before home opens. The default height of 568 leaves a table of 497, by the same 71
    // points that turn 480 into 409 in the empty box test; the scrolling test counts on it.
    signIn("10002");
    open(height);
    box = std::make_shared<DraftBoxController>();
    container->pushChildViewController(box);
    settle();
    box->tableView()->layoutIfNeeded();
  }
  std::shared_ptr<platform::TableViewCell> cell(int row) {
    auto table = box->tableView();
    // Opening, moving or closing the tool row changes the rows, so the table is laid out before it
    // is asked. Cells are looked up afresh for each use and not kept across such changes.
    table->layoutIfNeeded();
    return table->cellForRowAtIndexPath({0, row});
  }
  // While the portal holds an answer on purpose, waiting for what is in flight
  // would only sit out settle's real-time limit: then a tap runs what is due
  // and the slides it starts, and nothing more.
  void settle() {
    // The flag must be set back once the held answer is released. Otherwise later calls would go
    // on waiting a fixed 0.6 s and no longer for what is in flight.
    if (!holdingAnAnswer) return HomeTest::settle();
    runUntilIdle();
    runFor(0.6);
  }
  void tap(const std::shared_ptr<platform::View>& view) {
    // A missing view fails the test here and skips the tap, but leaves just this helper; the
    // calling test goes on.
    ASSERT_TRUE(view);
    TestDriver::tap(view);
    settle();
  }
  void tapRow(int row) { tap(cell(row)); }
  // A finger on a row's blank left end (clear of the tool row's buttons).
  void tapRowEnd(int row) {
    auto table = box->tableView();
    const platform::Rect rect = table->rectForRowAtIndexPath({0, row});
    // The middle is taken from the row's own rectangle, since the tool row is not as high as a
    // draft's. It is in the table's coordinates and is converted before the tap, so a scrolled
    // table is hit in the right place.
    const platform::Point inTable{10, rect.y() + rect.height() / 2};
    TestDriver::tapAt(table->convertPointToView(inTable, nullptr));
    settle();
  }
  std::shared_ptr<DraftBoxToolCell> toolRow() {
    if (box->selectedIndex() == kNoSelectedDraft) return nullptr;
    // The tool row stands right under the chosen draft: with draft 1 chosen it is row 2. Without a
    // chosen draft there is none, hence the check above.
    return std::dynamic_pointer_cast<DraftBoxToolCell>(cell(box->selectedIndex() + 1));
  }
  // The rows as titles, the tool row's placeholder as <its text>.
  std::vector<std::string> rows() const {
    std::vector<std::string> shown;
    // The list mixes draft records with one plain placeholder that stands for the tool row.
    // Putting its text in angle brackets lets a single comparison check the drafts, their order
    // and where the tool row lies; an empty placeholder shows as "<>".
    for (const auto& entry : box->datasource())
      shown.push_back(platform::isDictionary(entry) ? platform::plainTextOf(entry, "postTitle")
                                                    : "<" + platform::plainTextOf(entry) + ">");
    return shown;
  }
  static std::vector<std::string> stored() {
    std::vector<std::string> titles;
    // Read from the store on every call, unlike rows(), which shows what the box holds. Comparing
    // the two tells whether the box has kept up.
    for (const auto& entry : queue().loadDraft()) titles.push_back(platform::plainTextOf(entry, "postTitle"));
    return titles;
  }
  std::shared_ptr<platform::AlertDialog> dialog() {
    return std::dynamic_pointer_cast<platform::AlertDialog>(TestDriver::findByClass("AlertDialog"));
  }
  std::shared_ptr<PostQueueTipView> banner() {
    return std::dynamic_pointer_cast<PostQueueTipView>(TestDriver::findByClass("PostQueueTipView"));
  }
  void TearDown() override {
    // The fixture's own pointer goes before the base class takes home apart. Tests that have
    // already dropped the box lose nothing by the second reset.
    box.reset();
    HomeTest::TearDown();
  }

  std::shared_ptr<DraftBoxController> box;
  bool holdingAnAnswer = false;
};

TEST_F(DraftBoxTest, ToolRowOpensUnderTheTappedDraftMovesAndCloses) {
  struct Case {
    const char* what;
    std::vector<int> taps;
    std::vector<std::string> rows;
    int selected;
  };
  // Taps are row numbers as they stand at that moment, with the tool row counted. In {0, 3} the
  // first tap gives A, <>, B, C, D, so row 3 is C; once the old tool row is gone C has index 2 and
  // the new one lies at row 3. In {0, 2, 1} row 2 is B, which moves to index 1, and tapping 1
  // closes it.
  const Case cases[] = {
      {"opens under the tapped draft", {1}, {"A", "B", "<Holder>", "C", "D"}, 1},
      {"its draft again closes it", {1, 1}, {"A", "B", "C", "D"}, kNoSelectedDraft},
      {"the tool row itself does nothing", {1, -2}, {"A", "B", "<Holder>", "C", "D"}, 1},
      {"a draft below takes it; the rows shift up by one", {0, 3}, {"A", "B", "C", "<>", "D"}, 2},
      {"a draft above takes it", {2, 0}, {"A", "<>", "B", "C", "D"}, 0},
      {"moved, then closed from its new draft", {0, 2, 1}, {"A", "B", "C", "D"}, kNoSelectedDraft},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store(std::vector<std::string>{"A", "B", "C", "D"});
    openBox();
    // A negative number means a tap on the left end of that row: -2 touches row 2, which is the
    // tool row after draft 1 was tapped, clear of its buttons. Row 0 cannot be named this way.
    for (int row : c.taps) row >= 0 ? tapRow(row) : tapRowEnd(-row);
    EXPECT_EQ(rows(), c.rows);
    EXPECT_EQ(box->selectedIndex(), c.selected);
    // The table's own count must agree with the list behind it, also after the tool row was taken
    // out and put in elsewhere by one tap.
    EXPECT_EQ(box->tableView()->numberOfRowsInSection(0), static_cast<int>(c.rows.size()));
    if (c.selected != kNoSelectedDraft) {
      auto tools = toolRow();
      ASSERT_TRUE(tools);
      EXPECT_EQ(box->tableView()->rectForRowAtIndexPath({0, c.selected + 1}).height(), kDraftToolCellHeight);
      EXPECT_EQ(tools->sendButton()->currentTitle(), kDraftSendTitle);
    }
    EXPECT_EQ(stored(), (std::vector<std::string>{"A", "B", "C", "D"})) << "the store is untouched";
    box.reset();
    TearDown();
    // Leaves a fresh fixture for the next case, and after the last one for gtest's own closing
    // TearDown(), so the two calls stay paired.
    SetUp();
  }
}

TEST_F(DraftBoxTest, ToolRowBelowTheTableScrollsUpIntoView) {
  store(std::vector<std::string>{"A", "B", "C", "D", "E"});
  openBox();
  auto table = box->tableView();
  tapRow(3);  // its tool row ends at 478 of 497: in view
  runFor(0.5);
  EXPECT_EQ(table->contentOffset().y, 0);
  // Closes the tool row again, because while it is open under draft 3 it is itself row 4, and the
  // next tap would hit it instead of the last draft.
  tapRow(3);
  runFor(0.5);
  tapRow(4);  // its tool row would start at 525
  runFor(0.5);
  // Scrolled just far enough for the tool row's lower edge to meet the table's. By the numbers
  // above a draft is 105 high and the tool row 58, so this is 525 + 58 - 497 = 86.
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 5 * kDraftNormalCellHeight + kDraftToolCellHeight - 497);
}

TEST_F(DraftBoxTest, SendRefusalsShowOneNoticeAndLeaveListAndToolRow) {
  struct Case {
    const char* what;
    bool busy;  // else: a post went out just before
    const char* notice;
  };
  for (const Case& c : {Case{"a post in flight", true, kDraftBoxBusyNotice},
                        Case{"a post sent a moment ago", false, kDraftBoxTooSoonNotice}}) {
    SCOPED_TRACE(c.what);
    if (c.busy) {
      portal::RouteOverride held;
      held.body = R"({"status": 1, "postid": "3100"})";
      // The answer stops after its first byte, so the post stays in flight and the queue busy
      // until the test lets it go.
      held.holdAfterBytes = 1;
      portal().overrideRoute(kNewThreadPath, held);
      // Set before the box opens, so that every settle() from here on takes the short way.
      holdingAnAnswer = true;
    }
    store(std::vector<std::string>{"A", "B", "C"});
    openBox();
    tapRow(0);
    tap(toolRow()->sendButton());
    // A held post never leaves the queue idle, so that case waits for the request to reach the
    // portal; the other waits for the queue to finish, which puts the next send just after a post.
    if (c.busy) {
      ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kNewThreadPath).size() == 1; }));
    } else {
      ASSERT_TRUE(runUntil([] { return !queue().isBusy(); }));
    }
    // The sent draft is out of the store in both cases, even while its post is still in flight. B
    // is now row 0 and is the one refused below.
    EXPECT_EQ(stored(), (std::vector<std::string>{"B", "C"}));
    notices_.clear();

    tapRow(0);
    const auto before = rows();
    // Two sends in a row while the first notice is still up must leave one notice, and neither may
    // move the draft or close its tool row.
    tap(toolRow()->sendButton());
    tap(toolRow()->sendButton());
    EXPECT_EQ(notices_, (std::vector<std::string>{c.notice})) << "none while one is up";
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(box->selectedIndex(), 0);
    runFor(2);
    EXPECT_FALSE(box->notice()) << "gone after 1.5 s";
    tap(toolRow()->sendButton());
    // The busy queue refuses once more, which makes two notices. In the other case the wait has
    // outlasted the refusal, so the count stays at one.
    EXPECT_EQ(notices_.size(), c.busy ? 2u : 1u) << "a later refusal shows again";
    // The answer is let go before the fixture is taken down, and the flag is cleared so that the
    // next case waits in full again.
    if (c.busy) releaseHeldAnswers();
    holdingAnAnswer = false;
    box.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(DraftBoxTest, ABlankTitleSentFromTheBoxComesBackOnTopWithItsReason) {
  // A title of two spaces counts as no title. The draft starts in the middle so that its return to
  // the top can be seen.
  storeDrafts({newThread("A"), newThread("  ", "没有标题"), newThread("C")});
  openBox();
  tapRow(1);
  tap(toolRow()->sendButton());
  runFor(0.5);
  // Three again: the refused draft was taken out and put back once, neither lost nor doubled.
  ASSERT_EQ(box->datasource().size(), 3u);
  EXPECT_EQ(platform::plainTextOf(box->datasource()[0], "postContent"), "没有标题");
  EXPECT_EQ(box->selectedIndex(), kNoSelectedDraft);
  auto top = std::dynamic_pointer_cast<DraftBoxNormalCell>(cell(0));
  ASSERT_TRUE(top);
  EXPECT_EQ(top->sendStateLabel()->text(), kSendReasonNoTitle);
  EXPECT_TRUE(TestDriver::isVisible(*top->sendStateLabel()));
  // The refusal happens before anything is sent, so the portal has seen no request.
  EXPECT_TRUE(portal().requestsTo(kNewThreadPath).empty());
}

TEST_F(DraftBoxTest, ASentNewThreadShowsTheBannerForEightSecondsWhoseTapOpensIt) {
  struct Case {
    const char* what;
    Value record;
    bool banner;
  };
  for (const Case& c : {Case{"new thread", newThread("新帖"), true}, Case{"reply", reply("回复内容"), false}}) {
    SCOPED_TRACE(c.what);
    storeDrafts({c.record});
    openBox();
    tapRow(0);
    tap(toolRow()->sendButton());
    ASSERT_TRUE(runUntil([] { return !queue().isBusy(); }));
    EXPECT_TRUE(stored().empty()) << "sent, so out of the store";
    auto shown = banner();
    // The reply case expects no banner though its post went out as well; the checks inside run for
    // the new thread alone.
    ASSERT_EQ(static_cast<bool>(shown), c.banner);
    if (shown) {
      EXPECT_EQ(shown->tipLabel()->text(), kDraftBoxPostSentText);
      EXPECT_EQ(shown->frame().y(), 51);
      EXPECT_EQ(shown->superview(), box->view());
      // Seven of the eight seconds, so the label must still be there to take the tap.
      runFor(7);
      EXPECT_TRUE(TestDriver::isVisible(*shown->tipLabel()));
      tap(shown->tipLabel());
      auto thread = std::dynamic_pointer_cast<PostContentViewController>(top());
      ASSERT_TRUE(thread);
      // The portal's first new thread.
      const std::string posted =
          std::to_string(portal::DemoContent(portal().fixturesDir()).catalogue().firstNewThreadId());
      EXPECT_EQ(thread->post_Id(), posted);
      EXPECT_EQ(thread->current_page(), 1);
      EXPECT_TRUE(platform::contains(thread->post_link(), "/bbs/bbs_iphone_5.php?tid=" + posted));
      container->popChildViewController();
      settle();
      // Left alone, the next one goes after its eight seconds.
      platform::NotificationCenter::defaultCenter().post(kSendPostSuccessNotification,
                                                         Value{{"type", "post"}, {"postid", "3002"}});
      // At 8.1 s the banner's view still exists, and by 8.4 s it is gone. The check after it makes
      // sure that a banner left alone opens nothing.
      runFor(8.1);
      ASSERT_TRUE(banner());
      runFor(0.3);
      EXPECT_FALSE(banner());
      EXPECT_EQ(top(), box);
    }
    box.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(DraftBoxTest, DeletingRemovesTheChosenDraftThoughAFailedSendIsStoredMeanwhile) {
  struct Case {
    const char* what;
    bool swipe;
  };
  for (const Case& c : {Case{"tool row", false}, Case{"swipe", true}}) {
    SCOPED_TRACE(c.what);
    store(std::vector<std::string>{"A", "B", "C"});
    openBox();
    if (c.swipe) {
      box->tableView()->showDeleteConfirmation({0, 1});
      // The driver is called directly and not through tap(), whose settle() would let the rows
      // finish sliding before the failed send below can come in between.
      platform::TestDriver::tap(cell(1)->deleteConfirmationButton());
    } else {
      tapRow(1);
      platform::TestDriver::tap(toolRow()->deleteButton());
    }
    // While the rows slide away, a refused send puts its record at the head.
    queue().sendPost(newThread("", "退回"));
    runFor(0.5);
    // The returned record pushes A to index 1 and B to index 2 before the deletion is done.
    // Deleting by the old position would now take A; the expected list shows that B went.
    EXPECT_EQ(stored(), (std::vector<std::string>{"", "A", "C"}));
    EXPECT_EQ(rows(), stored());
    box.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(DraftBoxTest, NoSwipeWhileAToolRowIsOpenAndTheLastDeletionEmptiesTheBox) {
  store(std::vector<std::string>{"A"});
  openBox();
  EXPECT_FALSE(box->clearButton()->isHidden());
  tapRow(0);
  // Asked for while the tool row is open, the confirmation must not appear. The same call is
  // repeated after the tool row is closed, which shows that nothing else stood in its way.
  box->tableView()->showDeleteConfirmation({0, 0});
  EXPECT_FALSE(box->tableView()->deleteConfirmationIndexPath());
  tapRow(0);
  box->tableView()->showDeleteConfirmation({0, 0});
  ASSERT_TRUE(box->tableView()->deleteConfirmationIndexPath());
  tap(cell(0)->deleteConfirmationButton());
  EXPECT_TRUE(box->clearButton()->isHidden());
  ASSERT_TRUE(box->tipView());
  EXPECT_TRUE(TestDriver::isVisible(*box->tipView()));
  EXPECT_TRUE(TestDriver::findByText(kDraftBoxEmptyText));
  EXPECT_TRUE(stored().empty());
}

TEST_F(DraftBoxTest, AnEmptyStoreShowsTheEmptyViewWithoutClearing) {
  openBox(480);
  EXPECT_TRUE(box->clearButton()->isHidden());
  ASSERT_TRUE(box->tipView());
  EXPECT_TRUE(TestDriver::isVisible(*box->tipView()));
  // The table starts at 51 and ends at 460, 20 points short of the 480.
  EXPECT_EQ(box->tableView()->frame(), platform::Rect(0, 51, 320, 409));
  EXPECT_EQ(box->titleLabel()->text(), kDraftBoxTitle);
}

TEST_F(DraftBoxTest, ClearAllAsksFirstAndCancelChangesNothing) {
  // Button 0 cancels and button 1 clears.
  for (int button : {0, 1}) {
    SCOPED_TRACE(button ? "确定" : "取消");
    store(std::vector<std::string>{"A", "B"});
    openBox();
    // A tool row is opened first, so that cancelling is shown to leave it where it was along with
    // the drafts.
    tapRow(0);
    tap(box->clearButton());
    auto question = dialog();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->message(), kDraftBoxClearQuestion);
    EXPECT_EQ(question->tag(), kDraftBoxClearDialogTag);
    question->tapButtonAtIndex(button);
    runFor(1);
    if (button == 0) {
      EXPECT_EQ(stored(), (std::vector<std::string>{"A", "B"}));
      EXPECT_EQ(rows(), (std::vector<std::string>{"A", "<Holder>", "B"}));
      EXPECT_FALSE(box->clearButton()->isHidden());
    } else {
      EXPECT_TRUE(stored().empty());
      EXPECT_TRUE(rows().empty());
      EXPECT_TRUE(box->clearButton()->isHidden());
      EXPECT_TRUE(TestDriver::isVisible(*box->tipView()));
    }
    box.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(DraftBoxTest, EditReopensTheDraftInTheComposerOfItsKind) {
  storeDrafts({newThread("新帖标题", "新帖正文"), reply("回复正文")});
  openBox();
  tapRow(0);
  tap(toolRow()->editButton());
  auto flow = delegate().modalContainers().postNewPostNavController();
  ASSERT_TRUE(flow);
  auto composer = std::dynamic_pointer_cast<PostNewPostViewController2>(flow->childViewControllers().front());
  ASSERT_TRUE(composer);
  EXPECT_EQ(platform::plainTextOf(composer->draft(), "postTitle"), "新帖标题");
  // The temp_id ties the reopened draft to its record in the store; the reply below is compared
  // with the stored one by it.
  EXPECT_FALSE(platform::plainTextOf(composer->draft(), "temp_id").empty());
  EXPECT_TRUE(TestDriver::findByText("新帖正文"));
  tap(TestDriver::findByText(kNewPostCancelTitle));
  tap(TestDriver::findByText(kComposerSheetDiscard));  // a reopened draft always asks
  EXPECT_FALSE(delegate().modalContainers().postNewPostNavController());
  // The tool row was open when the composer came up and is gone now. The next tap relies on that:
  // with it still there, row 1 would be the tool row and not the reply.
  EXPECT_EQ(rows(), (std::vector<std::string>{"新帖标题", "主题"})) << "covered, the box cleared its flag and reloaded";

  tapRow(1);
  tap(toolRow()->editButton());
  auto replyFlow = delegate().modalContainers().replyPostNavController();
  ASSERT_TRUE(replyFlow);
  auto replying = std::dynamic_pointer_cast<ReplyPostViewController2>(replyFlow->childViewControllers().front());
  ASSERT_TRUE(replying);
  EXPECT_EQ(replying->post_Id(), "2001");
  EXPECT_TRUE(TestDriver::findByText("回复正文"));
  EXPECT_EQ(platform::textOf(replying->draftRecord(), "temp_id"),
            platform::textOf(queue().loadDraft()[1], "temp_id"));
  // Discarding in the composer drops the changes made there, not the stored draft it was opened
  // from.
  EXPECT_EQ(stored().size(), 2u) << "both drafts stay in the store";
}

TEST_F(DraftBoxTest, LeavingClearsTheNewSaveFlagEvenWithoutChanges) {
  store(std::vector<std::string>{"A"});
  // Saving a draft sets the flag. Without this check the test could pass with a flag that was
  // never set.
  ASSERT_TRUE(queue().hasNewSave());
  openBox();
  EXPECT_TRUE(queue().hasNewSave()) << "still set while the box is up";
  tap(box->backButton());
  EXPECT_EQ(top(), home);
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().boolForKey(kNewSaveFlagKey));
}

TEST_F(DraftBoxTest, AStoreChangeReloadsTheListAndClosesTheToolRow) {
  store(std::vector<std::string>{"A", "B"});
  openBox();
  tapRow(1);
  // The box reloads within this call, as nothing is run before the checks. B had index 1, which
  // now belongs to A, so a choice kept by number would put the tool row under the wrong draft.
  queue().saveDraft(newThread("N"));
  EXPECT_EQ(rows(), (std::vector<std::string>{"N", "A", "B"}));
  EXPECT_EQ(box->selectedIndex(), kNoSelectedDraft);
  platform::NotificationCenter::defaultCenter().post(kSendPostFaildNotification, Value{{"type", "sendFailed"}});
  EXPECT_FALSE(banner()) << "failures show no banner here";
}

// Escape as the window presses it: the front-most way out a finger reaches,
// tapped where it lies or taken by its own call. While a draft's tool row is
// open the first press closes it and the box stays; the next leaves the box.
TEST_F(DraftBoxTest, EscapeClosesAnOpenToolRowBeforeItLeavesTheBox) {
  const auto pressEscape = [this] {
    const auto out = platform::EscapeKey::frontWayOut();
    // Inside the lambda this leaves the lambda only, so the checks after a failed press still run.
    ASSERT_TRUE(out) << "no way out";
    // A way out that has a control is tapped at its place on the screen, so something lying over
    // it would take the tap; one without a control is called directly.
    if (out.control) TestDriver::tapAt(out.tapAt);
    else out.leave();
    settle();
  };
  store(std::vector<std::string>{"A", "B", "C"});
  openBox();
  tapRow(1);
  ASSERT_TRUE(toolRow());

  pressEscape();
  EXPECT_EQ(box->selectedIndex(), kNoSelectedDraft);
  EXPECT_EQ(rows(), (std::vector<std::string>{"A", "B", "C"}));
  // Asked of the table as well, so that closing by Escape removes the row itself and not just the
  // box's note of it.
  EXPECT_EQ(box->tableView()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(top(), box) << "the box stays";

  pressEscape();
  EXPECT_EQ(top(), home) << "then the box is left";
  EXPECT_EQ(stored(), (std::vector<std::string>{"A", "B", "C"})) << "the store is untouched";
}

}  // namespace
}  // namespace vorn
