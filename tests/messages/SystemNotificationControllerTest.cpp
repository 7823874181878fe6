// The system notices page against the demo portal: its request, paging by ten
// with the footer, the empty state, the thread a notice opens and where, the
// composer for the member who rated, and leaving.
#include <string>

#include "forum/thread/PostContentViewController.h"
#include "messages/LoadMoreView.h"
#include "messages/MessageScreenFixture.h"
#include "messages/SystemNotificationController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::TestDriver;

// Drives the system notices page as member 10001, with a delegate that counts how often the page
// reports its disappearance. The tests open the page through openPage and go on from its finished
// first load, paging with dragPastEnd or nextPage and fetching cells with rowAt. They follow the
// offsets sent, the footer and the bottom inset, then the container in which a notice's thread
// opens. The last test leaves while an answer is held back, which shows that leaving itself ends
// the request.
class Watcher : public SystemNotificationControllerDelegate {
 public:
  void systemNotificationControllerWillDisappear(SystemNotificationController&) override { ++disappearances; }
  int disappearances = 0;
};

class SystemNoticesTest : public test::MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    signIn("10001");
    open();
  }
  // The delegate is set before the push, so the page has it from its first appearance on.
  std::shared_ptr<SystemNotificationController> openPage() {
    auto page = std::make_shared<SystemNotificationController>();
    page->setDelegate(watcher);
    container->pushChildViewController(page);
    settle();
    runFor(0.5);
    EXPECT_TRUE(runUntil([&] { return !page->isRefreshing(); }));
    return page;
  }
  void dragPastEnd(const std::shared_ptr<SystemNotificationController>& page) {
    auto table = page->tableView();
    table->setContentOffset(table->maximumContentOffset());
    TestDriver::drag(table, 0, -120);
  }
  // Drags past the end and lets the next page come (2.0 s later).
  void nextPage(const std::shared_ptr<SystemNotificationController>& page) {
    dragPastEnd(page);
    ASSERT_TRUE(page->isLoadingMore());
    runFor(2.1);
    ASSERT_TRUE(runUntil([&] { return !page->isLoadingMore(); }));
  }
  // Scrolls the row into view before asking for its cell, since a table view keeps cells for the
  // rows on screen. The result is null if there is no cell or it is of another class, so callers
  // that go on to use it rely on the row being there.
  std::shared_ptr<SystemNotificationCell> rowAt(const std::shared_ptr<SystemNotificationController>& page, int row) {
    page->tableView()->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, false);
    return std::dynamic_pointer_cast<SystemNotificationCell>(page->tableView()->cellForRowAtIndexPath({0, row}));
  }
  // The fixture keeps its own share of the watcher, so the count can still be read after the page
  // has gone, and it starts at zero in each test.
  std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
};

TEST_F(SystemNoticesTest, NoticesComeTenAPageUntilAShortPageEndsThem) {
  auto page = openPage();
  EXPECT_EQ(page->titleLabel()->text(), kSystemNoticesTitle);
  ASSERT_EQ(page->datasource().size(), 10u);
  auto sent = portal().requestsTo(kNoticeListPath);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].param("uid"), "10001");
  EXPECT_EQ(sent[0].param("offset"), "0");
  EXPECT_EQ(sent[0].param("limit"), "10");
  // This page sends the bare member id as iphonecookie, unlike the replies page, whose value is a
  // whole name=value pair.
  EXPECT_EQ(sent[0].param("iphonecookie"), "10001");
  EXPECT_TRUE(sent[0].hasParam("ver"));

  dragPastEnd(page);
  ASSERT_TRUE(page->existingLoadMoreView());
  EXPECT_EQ(page->existingLoadMoreView()->titleLabel()->text(), kLoadingTitle);
  // The inset grows to the footer's height while loading, so the footer can stay in view, and goes
  // back to kNoticeBottomInset once the page has come.
  EXPECT_EQ(page->tableView()->contentInset().bottom, kLoadMoreHeight);
  // Checks both sides of the delay: 1.5 s is still short of 2.0 s, and the 0.6 s run below brings
  // the total to 2.1 s.
  runFor(1.5);
  settle();
  EXPECT_EQ(portal().requestsTo(kNoticeListPath).size(), 1u) << "a next page leaves 2.0 s after the drag";
  runFor(0.6);
  ASSERT_TRUE(runUntil([&] { return !page->isLoadingMore(); }));
  sent = portal().requestsTo(kNoticeListPath);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].param("offset"), "10");
  EXPECT_EQ(page->datasource().size(), 20u);
  EXPECT_EQ(page->tableView()->contentInset().bottom, kNoticeBottomInset);

  nextPage(page);
  // 10 + 10 + 3: the third page is shorter than the limit of 10, and that ends the paging.
  EXPECT_EQ(page->datasource().size(), 23u);
  EXPECT_EQ(page->existingLoadMoreView()->titleLabel()->text(), kNoMoreTitle);
  dragPastEnd(page);
  runFor(2.5);
  settle();
  EXPECT_EQ(portal().requestsTo(kNoticeListPath).size(), 3u) << "no request after the end";
}

TEST_F(SystemNoticesTest, AnEmptyNextPageShowsTheEndAndAnEmptyListTheBell) {
  const std::string first = portal().fixture("messages/notices-0.json");
  // The first page is captured by value, so the handler owns its text and can answer any later
  // request for offset 0.
  portal().addHandler(kNoticeListPath, [first](const portal::ReceivedRequest& request) {
    portal::PortalAnswer answer;
    answer.body = request.param("offset") == "0"
                      ? first
                      : std::string(R"({"status":"1","noticeList":[]})");
    return answer;
  });
  auto page = openPage();
  ASSERT_EQ(page->datasource().size(), 10u);
  EXPECT_FALSE(page->tipView());
  nextPage(page);
  EXPECT_EQ(page->datasource().size(), 10u);
  // The empty page does not move the offset on: it stays at 10, matching the rows held, instead of
  // going to 20.
  EXPECT_EQ(page->offset(), 10);
  EXPECT_EQ(page->existingLoadMoreView()->titleLabel()->text(), kNoMoreTitle);

  portal().addHandler(kNoticeListPath, [](const portal::ReceivedRequest&) {
    portal::PortalAnswer answer;
    // Here noticeList is absent altogether, where the earlier answer had an empty array; a refresh
    // has to treat this as an empty list too.
    answer.body = R"({"status":"1"})";
    return answer;
  });
  page->refreshPulled();
  runFor(0.6);
  // The old rows can stay until the answer is handled, so the wait is for the list itself to
  // become empty.
  ASSERT_TRUE(runUntil([&] { return page->datasource().empty(); }));
  ASSERT_TRUE(page->tipView());
  EXPECT_TRUE(TestDriver::isVisible(*page->tipView()));
  auto text = TestDriver::findByText(kNoticeEmptyText);
  ASSERT_TRUE(text);
  EXPECT_TRUE(TestDriver::isVisible(*text));
}

// Row 3 of the first page rates a post with page "0"; row 0 makes a thread a digest.
TEST_F(SystemNoticesTest, ARatingOpensItsPostHereAndADigestOpensPageOneAtHome) {
  auto page = openPage();
  // A second container stands in as home, so a thread opened over this page can be told from one
  // opened at home.
  auto other = std::make_shared<ParentViewController>();
  delegate().setHomePageNavigationController(other);
  TestDriver::press(rowAt(page, 3)->checkButton());
  auto thread = std::dynamic_pointer_cast<PostContentViewController>(container->childViewControllers().back());
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->post_Id(), "2001");
  EXPECT_EQ(thread->pid(), "503");
  // The notice carries page "0", and both page numbers of the thread have to come out as 1.
  EXPECT_EQ(thread->current_page(), 1);
  EXPECT_EQ(thread->m_page(), 1);
  EXPECT_EQ(thread->post_link(), portal().baseUrl() + "/bbs/bbs_iphone_5.php?tid=2001");
  settle();
  EXPECT_TRUE(other->childViewControllers().empty());

  TestDriver::press(rowAt(page, 0)->checkButton());
  settle();
  ASSERT_FALSE(other->childViewControllers().empty());
  auto digest = std::dynamic_pointer_cast<PostContentViewController>(other->childViewControllers().back());
  ASSERT_TRUE(digest);
  EXPECT_EQ(digest->post_Id(), "2001");
  // A digest notice concerns the whole thread, so no post id is passed on, whereas the rating
  // above led to pid 503.
  EXPECT_EQ(digest->pid(), "");
  EXPECT_EQ(digest->current_page(), 1);
  // Puts the fixture's container in the place of the one made for this test.
  delegate().setHomePageNavigationController(container);
}

TEST_F(SystemNoticesTest, WritingToTheRaterOpensTheComposerAddressedToHim) {
  auto page = openPage();
  auto row = rowAt(page, 2);
  // The row is tested before its button is read, so a missing cell fails the test instead of being
  // dereferenced.
  ASSERT_TRUE(row && row->replyButton());
  TestDriver::press(rowAt(page, 2)->replyButton());
  settle();
  runFor(0.5);
  // The composer is the first screen of a modal flow of its own, so it is looked for there and not
  // among the container's children.
  const auto& flow = delegate().modalContainers().postNewMsgNavController();
  ASSERT_TRUE(flow);
  auto composer = std::dynamic_pointer_cast<PostNewMsgViewController>(flow->childViewControllers().front());
  ASSERT_TRUE(composer);
  EXPECT_EQ(composer->theContactStr(), "江南小周");
}

TEST_F(SystemNoticesTest, LeavingCancelsTheNoticeRequestAndTellsTheInbox) {
  auto page = openPage();
  // The answer stops after two bytes, which keeps the refresh request under way until the held
  // answers are released.
  portal().overrideRoute(kNoticeListPath, {.status = 200, .body = R"({"status":"1","noticeList":[]})",
                                           .contentType = "application/json", .delaySeconds = 0,
                                           .closeConnection = false, .holdAfterBytes = 2});
  page->refreshPulled();
  runFor(0.6);
  ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestsTo(kNoticeListPath).size() == 2; }));
  // Establishes that one request is still running; without this, the zero after leaving would
  // prove nothing.
  EXPECT_EQ(api().operationQueue().operationCount(), 1u);
  page->backButtonClicked();
  // Read before settle, so the cancelling has to happen within backButtonClicked and not later in
  // the transition.
  EXPECT_EQ(api().operationQueue().operationCount(), 0u);
  settle();
  runFor(0.5);
  EXPECT_GE(watcher->disappearances, 1);
  releaseHeldAnswers();
}

}  // namespace
}  // namespace vorn
