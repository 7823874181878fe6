// The replies-to-me page against the demo portal: its request, paging by
// twenty, opening a floor, answering a floor in the reply composer, and
// clearing the list after the question.
#include <string>

#include "core/ModalContainers.h"
#include "forum/compose/ReplyPostViewController2.h"
#include "forum/thread/PostContentViewController.h"
#include "messages/LoadMoreView.h"
#include "messages/MessageScreenFixture.h"
#include "messages/ReplyCellModel.h"
#include "messages/ReplyMeController.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;

// Drives the replies page as member 10001 inside the fixture's container and judges it by the
// requests the portal logs and the screens that open. Each test starts from openPage, which
// returns once the first refresh has ended. From there the tests drag for a further page, select a
// record, press a row's reply button or clear the list. The portal's log and route overrides last
// through a test, so a test that repeats its steps has to reset them between turns.
class ReplyMeControllerTest : public test::MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    signIn("10001");
    open();
  }
  // Uses EXPECT for the wait because the ASSERT macros return without a value and do not compile
  // in a function that returns one.
  std::shared_ptr<ReplyMeController> openPage() {
    auto page = std::make_shared<ReplyMeController>();
    container->pushChildViewController(page);
    settle();
    runFor(0.5);
    EXPECT_TRUE(runUntil([&] { return !page->isRefreshing(); }));
    return page;
  }
  // Jumps to the last valid offset first, so the whole 120-point drag goes beyond the end instead
  // of being spent on scrolling through rows.
  void dragPastEnd(const std::shared_ptr<ReplyMeController>& page) {
    auto table = page->tableView();
    table->setContentOffset(table->maximumContentOffset());
    TestDriver::drag(table, 0, -120);
  }
};

TEST_F(ReplyMeControllerTest, RepliesComeTwentyAPageAndAShortPageEndsThem) {
  auto page = openPage();
  ASSERT_EQ(page->datasource().size(), 20u);
  const auto sent = portal().requestsTo(kReplyListPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("iphonecookie"), "iphonecookie=c1");
  EXPECT_EQ(sent[0].param("uid"), "10001");
  EXPECT_EQ(sent[0].param("offset"), "0");
  EXPECT_EQ(sent[0].param("limit"), "20");
  EXPECT_TRUE(sent[0].hasParam("ver"));
  EXPECT_FALSE(page->clearButton()->isHidden());
  dragPastEnd(page);
  ASSERT_TRUE(page->isLoadingMore());
  // The page is already loading right after the drag, so the clock runs on before the wait for the
  // answer.
  runFor(2.1);
  ASSERT_TRUE(runUntil([&] { return !page->isLoadingMore(); }));
  // The offset is the number of rows already held. The second page brings 5, fewer than the limit
  // of 20, so the list stands at 25 and the footer says there is no more.
  EXPECT_EQ(portal().requestsTo(kReplyListPath).back().param("offset"), "20");
  EXPECT_EQ(page->datasource().size(), 25u);
  EXPECT_EQ(page->existingLoadMoreView()->titleLabel()->text(), kNoMoreTitle);
  dragPastEnd(page);
  // Runs longer than the 2.1 s that brought the second page, so a request wrongly started by this
  // drag would show in the count.
  runFor(2.5);
  settle();
  EXPECT_EQ(portal().requestsTo(kReplyListPath).size(), 2u);
}

TEST_F(ReplyMeControllerTest, AFloorOnPageZeroOpensPageOneAtTheFloor) {
  auto page = openPage();
  // Handing over a made record fixes the values to trace: id becomes the thread's tid, quote_id
  // its pid, and page "0" is raised to 1.
  page->selectIndexWithModel(*ReplyCellModel::modelWithNSDictionary(
      Value{{"type", "3"}, {"id", "2001"}, {"page", "0"}, {"quote_id", "200105"}}));
  auto thread = std::dynamic_pointer_cast<PostContentViewController>(container->childViewControllers().back());
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->current_page(), 1);
  EXPECT_EQ(thread->pid(), "200105");
  EXPECT_EQ(thread->post_link(), portal().baseUrl() + "/bbs/bbs_iphone_5.php?tid=2001");
  settle();
}

TEST_F(ReplyMeControllerTest, AnsweringAFloorOpensTheComposerWithTheFloorAddressEscapedOnce) {
  auto page = openPage();
  auto cell = std::dynamic_pointer_cast<ReplyMeCell>(page->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  // The row comes from the portal's data, so its type is checked before anything is concluded from
  // the press.
  ASSERT_EQ(cell->model()->type, "2");
  TestDriver::press(cell->replyButton());
  settle();
  runFor(0.5);
  const auto& flow = delegate().modalContainers().replyPostNavController();
  ASSERT_TRUE(flow);
  auto composer = std::dynamic_pointer_cast<ReplyPostViewController2>(flow->childViewControllers().front());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->replyType(), 2u);
  EXPECT_EQ(composer->author(), cell->model()->uName);
  // The name is escaped once here; escaping it again would turn every % into %25, so %E6 would
  // read %25E6. The fid stays in the address with no value.
  const std::string expected = portal().baseUrl() + "/bbs/iphone5/reply_api.php?fid=&tid=" + cell->model()->_id +
                               "&quote_id=" + cell->model()->quote_id + "&uname=" +
                               platform::percentEscape(cell->model()->uName, platform::kUrlStringUnescaped);
  EXPECT_EQ(composer->post_link(), expected);
}

TEST_F(ReplyMeControllerTest, ClearingEmptiesTheListOnlyWhenThePortalAgrees) {
  struct Case {
    const char* answer;
    bool emptied;
  };
  // The refusal is the number 0 and the agreement the string "1". Each turn opens a page of its
  // own, so the second starts with a full list.
  for (const Case& c : {Case{R"({"status":0})", false}, Case{R"({"status":"1"})", true}}) {
    SCOPED_TRACE(c.answer);
    portal().overrideRoute(kDeleteNoticeMsgPath, {.status = 200, .body = c.answer});
    auto page = openPage();
    TestDriver::press(page->clearButton());
    ASSERT_TRUE(dialog());
    EXPECT_EQ(dialog()->message(), kClearRepliesQuestion);
    dialog()->tapButtonAtIndex(1);
    settle();
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kDeleteNoticeMsgPath).size() >= 1; }));
    // The wait above ends when the request arrives, not when its answer has been handled. A
    // refusal changes nothing that could be waited for, so time is run instead.
    runFor(0.3);
    settle();
    EXPECT_EQ(page->datasource().empty(), c.emptied);
    if (c.emptied) {
      ASSERT_TRUE(page->tipView());
      EXPECT_TRUE(TestDriver::isVisible(*page->tipView()));
      EXPECT_TRUE(page->clearButton()->isHidden());
    }
    // Without this the second turn's wait would be met at once by the first turn's delete request.
    portal().clearLog();
    container->popChildViewControllerWithAnimated(false);
    settle();
  }
}

}  // namespace
}  // namespace vorn
