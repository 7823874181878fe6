// The article page: the address it loads, what the article's information does
// to the page (sections, pictures, comment count, favourite state), the count
// going up after a comment, the leave guard, the contents list, the bottom
// bar's input following the keyboard, and full-screen reading.
#include <httplib.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/FavoriteServices.h"
#include "news/HomeContainer.h"
#include "account/UserLoginViewController.h"
#include "application/VornAppDelegate.h"
#include "core/AppDelegateNetwork.h"
#include "core/LaunchKeys.h"
#include "core/ParentViewController.h"
#include "core/UserData.h"
#include "net/Vorn5APIClient.h"
#include "news/NewsAbsView.h"
#include "news/NewsAbsViewCell.h"
#include "news/NewsCommentListViewController.h"
#include "news/NewsContentViewController.h"
#include "ui/FailedPage.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/TextField.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/SignedInMember.h"
#include "support/VornTest.h"
#include "ui/PyxoPhoto.h"
#include "support/PortalClient.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

constexpr char kArticlePath[] = "/cms/interface/5.0/iPhone_news.php";
// A member the portal knows (沃恩车友): it keeps no favourite of anyone else.
constexpr char kArticleMember[] = "10002";
constexpr char kArticleMemberName[] = "沃恩车友";

// Fixture for tests that push a real article page onto the home container and talk to the test
// portal. A test calls answerInfo() or overrideRoute() first, then open(), then reads the page
// through page_.
class ArticlePageTest : public HomeContainerTest {
 protected:
  void TearDown() override {
    // The test's own reference goes first, so the fixture does not keep the page alive while the
    // base class tears down.
    page_.reset();
    HomeContainerTest::TearDown();
  }

  // Opens an article as the openers do and waits for the page and its information.
  void open(const std::string& id, const std::string& type = "0", bool set = true) {
    // Earlier opens in the same test may already be in the log, so the wait below is for one
    // request more than were there before the push.
    const std::size_t infos = portal().requestsTo(kNewsInfoPath).size();
    page_ = std::make_shared<NewsContentViewController>();
    page_->setNewsId(id);
    // With `set` false the type is never assigned, which is a different start from assigning an
    // empty string.
    if (set) page_->setNewsType(type);
    home_->pushChildViewController(page_);
    runFor(0.6);
    ASSERT_TRUE(runUntil([&] { return !page_->webView()->isLoading(); }));
    // This sees the request reach the portal, not its answer reach the page; the 0.3 seconds after
    // it leave time for the answer to be applied. The ASSERT_ macros need a function returning
    // void, so open() hands its result over in page_.
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kNewsInfoPath).size() > infos; }));
    runFor(0.3);
  }
  // Must come before open(), which sends the request. The override stays in force for later opens
  // until the test clears it.
  void answerInfo(const std::string& body) {
    portal::RouteOverride answer;
    answer.body = body;
    portal().overrideRoute(kNewsInfoPath, answer);
  }
  // The page shows the comment count only as this button's normal title, so the tests compare text
  // such as "128" or "12.3W+".
  std::string title() { return page_->commentButton()->titleForState(platform::ControlState::Normal); }

  std::shared_ptr<NewsContentViewController> page_;
};

TEST_F(ArticlePageTest, AddressCarriesTypeNetworkAndThemeAndLaysOutByType) {
  struct Case {
    bool setType;
    std::string type;
    // 2 is sent as network=wifi and 1 as network=3g; 0 and -1 leave the parameter out of the
    // address altogether.
    int network;
    std::string expectedTail;
    bool withComments;
  };
  // A type left unset and an empty one are both sent as typeid=0, yet they get the layout without
  // comments, while an explicit "0" gets the one with them. The address alone therefore does not
  // tell the layout.
  const Case cases[] = {
      {false, "", 0, "&typeid=0&themeType=white", false},
      {true, "", 2, "&typeid=0&network=wifi&themeType=white", false},
      {true, "5", 2, "&typeid=5&network=wifi&themeType=white", true},
      {true, "0", 1, "&typeid=0&network=3g&themeType=white", true},
      {true, "0", -1, "&typeid=0&themeType=white", true},
      {true, "3", 0, "&typeid=3&themeType=white", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + std::to_string(c.network));
    // Emptied for each case, so that requests.front() below is this case's page load and not an
    // earlier one's.
    portal().clearLog();
    app_->setNetworkStatus(c.network);
    // The information says nothing of comments: the type alone decides.
    answerInfo(R"({"status": "1", "info": {"pageCount": "1", "title": "无评论"}})");
    open("1003", c.type, c.setType);
    portal().clearOverrides();
    const auto requests = portal().requestsTo(kArticlePath);
    ASSERT_FALSE(requests.empty());
    // The whole query is compared as one string, so the order of the parameters counts as well as
    // their values.
    EXPECT_EQ(requests.front().query, "type=ios&id=1003&ver=" + AppDelegate::getCurrentVersion() + c.expectedTail);
    EXPECT_EQ(page_->bottomView()->isHidden(), !c.withComments);
    EXPECT_EQ(page_->commentButton()->isHidden(), !c.withComments);
    // Without the comment button the share button moves 47 points right, from 217 to 264.
    EXPECT_EQ(page_->shareButton()->frame().origin.x, c.withComments ? 217 : 264);
    // The web view starts at 51, so a height of 358 ends at 409, where the bar rests. With the bar
    // hidden the page takes those 51 points too: 358 + 51 = 409.
    EXPECT_EQ(page_->webView()->frame().size.height, c.withComments ? 358 : 409);
    home_->popChildViewController();
    runFor(0.6);
  }
}

// Any other type than "0" and "5" (the lists hand their own type ids) gets
// the comment layout once the information answers with a comment count.
TEST_F(ArticlePageTest, AnInformationWithACommentCountBringsTheCommentLayoutToAnyType) {
  struct Case {
    std::string type;
    std::string info;  // "" the portal's own answer
    bool withComments;
  };
  // Both conditions are needed: a status of "1" and a commentCount. The third case has the count
  // but is refused, the fourth is accepted but has no count, and both keep the plain layout.
  const Case cases[] = {
      {"1", "", true},
      {"4", R"({"status": "1", "info": {"commentCount": "7"}})", true},
      {"1", R"({"status": "0", "info": {"commentCount": "7"}})", false},
      {"1", R"({"status": "1", "info": {"pageCount": "1"}})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type + " " + c.info);
    if (!c.info.empty()) answerInfo(c.info);
    open("1001", c.type);
    // Cleared only after open() has returned, when the information has been asked for; the next
    // case then starts from the portal's own answer.
    portal().clearOverrides();
    EXPECT_EQ(page_->bottomView()->isHidden(), !c.withComments);
    EXPECT_EQ(page_->commentButton()->isHidden(), !c.withComments);
    EXPECT_EQ(page_->shareButton()->frame().origin.x, c.withComments ? 217 : 264);
    EXPECT_EQ(page_->webView()->frame().size.height, c.withComments ? 358 : 409);
    home_->popChildViewController();
    runFor(0.6);
  }
}

TEST_F(ArticlePageTest, InformationFillsSectionsPicturesCountAndFavourite) {
  struct Case {
    std::string id;
    bool contents;
    std::size_t photos;
    std::string firstPhoto;  // the ring starts with the last picture
    std::string count;
    bool fav;
    std::string cmsid;
  };
  const Case cases[] = {
      {"1001", true, 4, "article-1001-cabin.jpg", "128", false, "88001"},
      {"1002", true, 3, "article-1002-road.jpg", "12", true, "88002"},
      {"1003", false, 0, "", "0", false, ""},
  };
  // The member keeps 1002 among their favourites: its information says so to them.
  storeSignedInMember(kArticleMember, kArticleMemberName);
  // The favourite is added by a direct request to the portal, not through a page, so what the page
  // shows for 1002 can only come from the information it loads.
  auto keeper = portalClient(portal().baseUrl());
  const auto kept = keeper.Get(std::string(kFavoriteNewsPath) + "?type=add&newsid=1002&uid=" + kArticleMember);
  ASSERT_TRUE(kept);
  // A check of the preparation: without a kept favourite the expectation for 1002 below would fail
  // for a reason that has nothing to do with the page.
  ASSERT_EQ(platform::plainTextOf(platform::parseJson(kept->body).value_or(platform::Value()), "status"), "1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    open(c.id);
    EXPECT_EQ(page_->bottomView()->hasAbstract(), c.contents);
    EXPECT_EQ(page_->bottomView()->absButton()->isHidden(), !c.contents);
    // The list is a ring with a copy at each end, so n pictures give n + 2 entries. The 4 entries
    // of 1001 are two pictures in the order last, first, last, first; the 3 entries of 1002 are
    // one picture three times.
    ASSERT_EQ(page_->photos().size(), c.photos);
    ASSERT_EQ(page_->pics().size(), c.photos);
    if (c.photos > 0) {
      EXPECT_NE(page_->photos().front()->photoURL().value_or("").find(c.firstPhoto), std::string::npos);
      // The closing entry repeats the first real picture, which stands at index 1 because index 0
      // holds the copy of the last one.
      EXPECT_EQ(page_->photos().back()->photoURL().value_or(""), page_->photos()[1]->photoURL().value_or(""));
      EXPECT_EQ(page_->photos().front()->caption().value_or(""), page_->newsTitle());
      EXPECT_NE(page_->imgBigUrl().find("/pic/592x394/"), std::string::npos);
    } else {
      // An article without pictures still has a big picture address: it takes the article's share
      // picture.
      EXPECT_NE(page_->imgBigUrl().find("article-1003-share.jpg"), std::string::npos);
    }
    EXPECT_EQ(title(), c.count);
    EXPECT_EQ(page_->bottomView()->hasFav(), c.fav);
    EXPECT_EQ(page_->cmsid(), c.cmsid);
    // 1003 also has the count "0", but its information was accepted, so the button works. The
    // refused answer in the next test shows the same "0" with the button disabled.
    EXPECT_TRUE(page_->commentButton()->isEnabled());
    EXPECT_TRUE(page_->bottomView()->enable());
    home_->popChildViewController();
    runFor(0.6);
  }
}

TEST_F(ArticlePageTest, InformationRequestSignedOutAndRefusedAnswer) {
  open("1009");
  const auto request = portal().requestsTo(kNewsInfoPath).back();
  EXPECT_EQ(request.param("newsid"), "1009");
  EXPECT_EQ(request.param("typeid"), "0");
  // With nobody signed in the parameter is not left out; it carries the literal text "(null)".
  EXPECT_EQ(request.param("uid"), "(null)");
  // Sent with the request made on opening. The later request that only reads the count again goes
  // without it.
  EXPECT_EQ(request.param("deviceType"), "1");
  EXPECT_EQ(title(), "0");
  // After a refused answer the title still reads "0", so the disabled button and bar are what tell
  // this state from an article with no comments.
  EXPECT_FALSE(page_->commentButton()->isEnabled());
  EXPECT_FALSE(page_->bottomView()->enable());
  EXPECT_FALSE(page_->bottomView()->hasAbstract());
}

TEST_F(ArticlePageTest, CommentCountTitles) {
  struct Case {
    long long count;
    std::string read;
    std::string afterOneMore;
  };
  // The two functions shorten at different points. A count that is read stays in full up to 99999,
  // while one reached by adding is shortened from 10000: 9999 + 1 gives "1.0W+". 99999 + 1 is
  // 100000, which reads "10.0W+" either way.
  const Case cases[] = {
      {12, "12", "13"},
      {9998, "9998", "9999"},
      {9999, "9999", "1.0W+"},
      {99999, "99999", "10.0W+"},
      {100000, "10.0W+", "10.0W+"},
      {123456, "12.3W+", "12.3W+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(commentCountTitle(c.count), c.read);
    EXPECT_EQ(commentCountTitleAfterOneMore(c.count), c.afterOneMore);
  }
}

TEST_F(ArticlePageTest, CountGoesOnFromTheNumberNotFromTheTitle) {
  // The count comes as a JSON number here and as a string in the second answer below; the page has
  // to read both.
  answerInfo(R"({"status": "1", "info": {"commentCount": 123456, "pageCount": 1}})");
  open("1001");
  EXPECT_EQ(title(), "12.3W+");
  // The title is checked straight after each post with no time run, so the page must handle the
  // notification before post() returns. The count goes to 123457 and then 123458, and both still
  // read "12.3W+".
  platform::NotificationCenter::defaultCenter().post(kCommentNumsAdd);
  EXPECT_EQ(title(), "12.3W+");
  platform::NotificationCenter::defaultCenter().post(kCommentNumsAdd);
  EXPECT_EQ(title(), "12.3W+");

  // A comment accepted on the comment page is read again when the article shows again.
  answerInfo(R"({"status": "1", "info": {"commentCount": "130"}})");
  // The flag is set by hand and viewWillAppear() called directly, which stands for coming back
  // from the comment page without opening it.
  app_->forumFlow().setIsRefreshCurrentViewController(true);
  page_->viewWillAppear(false);
  ASSERT_TRUE(runUntil([&] { return title() == "130"; }));
  // The flag is used up by the reload, so a later appearance does not ask for the count again.
  EXPECT_FALSE(app_->forumFlow().isRefreshCurrentViewController());
  EXPECT_FALSE(portal().requestsTo(kNewsInfoPath).back().hasParam("deviceType"));
  // Counting goes on from the number just read, 130, and not from the earlier 123458.
  platform::NotificationCenter::defaultCenter().post(kCommentNumsAdd);
  EXPECT_EQ(title(), "131");
}

TEST_F(ArticlePageTest, CountButtonOpensTheCommentPage) {
  open("1001");
  TestDriver::tap(page_->commentButton());
  runFor(0.6);
  auto list = std::dynamic_pointer_cast<NewsCommentListViewController>(home_->childViewControllers().back());
  ASSERT_TRUE(list);
  // The same cmsid the information gave for 1001: the page hands over what it loaded, so the tap
  // has to come after open() has finished.
  EXPECT_EQ(list->cmsid(), "88001");
  EXPECT_EQ(list->newsInfoArr().size(), 4u);
  EXPECT_NE(list->newsUrl().find("/cms/interface/5.0/show_comment_reply.php?newsid=1001"), std::string::npos);
}

TEST_F(ArticlePageTest, LeavingAsksOnlyWithText) {
  struct Case {
    std::string text;
    bool asks;
  };
  // Blanks count as text here: two spaces already make the page ask before leaving.
  const Case cases[] = {{"", false}, {"  ", true}, {"好车", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    open("1001");
    page_->bottomView()->setCommentStr(c.text);
    TestDriver::tap(page_->backButton());
    runFor(0.6);
    if (!c.asks) {
      EXPECT_NE(home_->childViewControllers().back(), page_);
      // The page has already been left in this case, so there is no question to answer and nothing
      // to go back from.
      continue;
    }
    EXPECT_EQ(home_->childViewControllers().back(), page_);
    auto stay = TestDriver::findByText(kLeaveWithDraftCancel);
    ASSERT_TRUE(stay);
    TestDriver::tap(stay);
    runFor(0.5);
    // Choosing to stay also reopens the input with its shade, so the writer can go on at once.
    EXPECT_TRUE(page_->bottomView()->isFirstResponder());
    ASSERT_TRUE(page_->shade());
    EXPECT_FALSE(page_->shade()->isHidden());
    // A tap on the dimmed page above the open bar.
    TestDriver::tapAt({160, 60});
    runFor(0.5);
    EXPECT_TRUE(page_->shade()->isHidden());
    EXPECT_EQ(page_->bottomView()->commentStr(), c.text);
    // Closing the keyboard did not drop the draft, so the second tap on back has to ask again.
    TestDriver::tap(page_->backButton());
    runFor(0.3);
    auto leave = TestDriver::findByText(kLeaveWithDraftLeave);
    ASSERT_TRUE(leave);
    TestDriver::tap(leave);
    runFor(1.2);
    EXPECT_NE(home_->childViewControllers().back(), page_);
  }
}

TEST_F(ArticlePageTest, ContentsListHighlightsTheCurrentSectionAndScrollsToTheChoice) {
  open("1001");
  TestDriver::tap(page_->bottomView()->absButton());
  runFor(0.3);
  auto list = std::dynamic_pointer_cast<NewsAbsView>(TestDriver::findByClass("NewsAbsView"));
  ASSERT_TRUE(list);
  const auto rows = list->tableView()->visibleCells();
  ASSERT_EQ(rows.size(), 3u);
  const char* texts[] = {"1.外观：细节更精致", "2.内饰与配置", "3.动力与价格"};
  for (std::size_t i = 0; i < 3; ++i) {
    auto row = std::dynamic_pointer_cast<NewsAbsViewCell>(rows[i]);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title(), texts[i]);
    // Nothing has been chosen yet, so the first section counts as the current one.
    EXPECT_EQ(row->isSelected(), i == 0);
  }
  // Right-aligned 5 points from the edge, its bottom 51 points above the page's.
  const auto frame = list->tableView()->convertRectToView(list->tableView()->bounds(), page_->view().get());
  EXPECT_DOUBLE_EQ(frame.origin.x + frame.size.width, 315);
  EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height, page_->view()->bounds().height() - 51);

  TestDriver::tap(rows[2]);
  runFor(0.3);
  EXPECT_FALSE(TestDriver::findByClass("NewsAbsView"));
  const auto& scripts = page_->webView()->evaluatedScripts();
  ASSERT_FALSE(scripts.empty());
  // Anchors in the page count from 1 and rows from 0: the tap on row 2 runs toanchor(3) and leaves
  // the selected index at 2.
  EXPECT_EQ(scripts.back(), "toanchor(3)");
  EXPECT_EQ(page_->absViewCurrentSelectedIndex(), 2u);
  // The page's script ran: the third section's heading is at the top.
  const auto anchor = page_->webView()->document()->anchorFrame("3");
  ASSERT_TRUE(anchor);
  const auto& scroll = *page_->webView()->scrollView();
  EXPECT_GT(scroll.contentOffset().y, 0);
  // A heading near the end cannot reach the top. With an anchor at 900 and a largest offset of
  // 700, the page would stop at 700, hence the smaller of the two.
  EXPECT_DOUBLE_EQ(scroll.contentOffset().y, std::min(anchor->y(), scroll.maximumContentOffset().y));

  // Opening again highlights the last choice; the dimmed backdrop closes without a choice.
  TestDriver::tap(page_->bottomView()->absButton());
  runFor(0.3);
  list = std::dynamic_pointer_cast<NewsAbsView>(TestDriver::findByClass("NewsAbsView"));
  ASSERT_TRUE(list);
  EXPECT_TRUE(std::dynamic_pointer_cast<NewsAbsViewCell>(list->tableView()->visibleCells()[2])->isSelected());
  const std::size_t before = scripts.size();
  TestDriver::tapAt({20, 100});
  runFor(0.3);
  EXPECT_FALSE(TestDriver::findByClass("NewsAbsView"));
  // No new script means the page was not scrolled: closing by the backdrop is not taken as
  // choosing the highlighted row again.
  EXPECT_EQ(page_->webView()->evaluatedScripts().size(), before);
}

TEST_F(ArticlePageTest, LongContentsListsScrollFromAFixedTop) {
  struct Case {
    double screen;
    std::size_t rows;
    bool isLong;
  };
  // Rows are 40 points high. At 480, 7 rows need 280 and fit, while 8 need 320 and are cut to 300.
  // At 568, 8 rows still fit with 320, while 10 need 400 and are cut to 344.
  const Case cases[] = {{480, 7, false}, {480, 8, true}, {568, 8, false}, {568, 10, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen) + " " + std::to_string(c.rows));
    // The screen and the host view get the same height, so the case holds whichever of them the
    // list measures.
    platform::Screen::mainScreen().setHeight(c.screen);
    auto host = platform::View::create({0, 0, 320, c.screen});
    window_->addSubview(host);
    auto list = NewsAbsView::showInView(host, std::vector<std::string>(c.rows, "节"), 0, {});
    // No time runs in this loop, so the layout is forced before the frames are read.
    list->layoutIfNeeded();
    const auto frame = list->tableView()->convertRectToView(list->tableView()->bounds(), host.get());
    if (c.isLong) {
      EXPECT_EQ(frame.origin.y, c.screen == 568 ? 142 : 98);
      EXPECT_EQ(frame.size.height, c.screen == 568 ? 344 : 300);
      EXPECT_TRUE(list->tableView()->isScrollEnabled());
    } else {
      // A short list hangs from its bottom edge and grows upwards: 7 rows at 480 end at 429 and
      // start at 149.
      EXPECT_EQ(frame.origin.y + frame.size.height, c.screen - 51);
      EXPECT_EQ(frame.size.height, 40.0 * static_cast<double>(c.rows));
    }
    host->removeFromSuperview();
  }
  auto host = platform::View::create({0, 0, 320, 480});
  auto wide = NewsAbsView::showInView(host, {std::string(60, 'W')}, 0, {});
  // The width stops at 310 however long the text. With the right edge 5 points in from 320, that
  // leaves 5 points on the left as well. It is known as soon as the list is shown, without a
  // layout pass.
  EXPECT_EQ(wide->finalWidth(), 310);
}

TEST_F(ArticlePageTest, BarFollowsTheKeyboardAndKeepsTheDraft) {
  open("1001");
  auto bar = page_->bottomView();
  // Positions with the keyboard open are measured in the page's own view, whose height differs
  // from the 480 of the screen.
  const double host = page_->view()->bounds().height();
  // Placed when the page was built, 70 points above the bottom on these systems.
  EXPECT_EQ(bar->frame().origin.y, 480 - 70);
  EXPECT_EQ(bar->editButton()->frame().size.width, 320 - 124);

  TestDriver::tap(bar->editButton());
  runFor(0.5);
  ASSERT_TRUE(bar->isFirstResponder());
  const double keyboard = platform::Keyboard::shared().frame().size.height;
  // The open bar is 153 points high and stands directly on the keyboard, so its top is the view's
  // height less both.
  EXPECT_EQ(bar->frame(), platform::Rect(0, host - 153 - keyboard, 320, 153));
  EXPECT_FALSE(bar->sendButton()->isEnabled());
  TestDriver::typeText("好车");
  EXPECT_TRUE(bar->sendButton()->isEnabled());
  TestDriver::tap(bar->cancelButton());
  runFor(0.5);
  EXPECT_FALSE(bar->isFirstResponder());
  // Once the keyboard has hidden, the bar rests at 409, where the web view ends, and not at the
  // 410 it was built with.
  EXPECT_EQ(bar->frame().origin.y, 409);
  EXPECT_EQ(bar->commentStr(), "好车");

  TestDriver::tap(bar->editButton());
  runFor(0.5);
  EXPECT_EQ(bar->comtentView()->text(), "好车");
  // The caret stands behind the draft. Its place is counted in characters, 2 for this text, not in
  // bytes.
  EXPECT_EQ(bar->comtentView()->selectedRange().location, 2u);
  EXPECT_TRUE(bar->sendButton()->isEnabled());
  page_->view()->endEditing(true);
  runFor(0.5);

  // Another field's keyboard leaves the bar down, but its hiding still moves it to rest.
  auto field = platform::TextField::create({10, 100, 200, 30});
  page_->view()->addSubview(field);
  // Moved to a place the bar never takes by itself; at its usual 409 the two checks below could
  // not tell staying from moving.
  bar->setFrame({0, 200, 320, 50});
  field->becomeFirstResponder();
  runFor(0.5);
  EXPECT_EQ(bar->frame().origin.y, 200);
  field->resignFirstResponder();
  runFor(0.5);
  EXPECT_EQ(bar->frame().origin.y, 409);
}

// Counts the bar's send calls, so the bar can be tested on its own with no page and no request
// behind it.
class SendCounter : public NewsBottomBarViewDelegate {
 public:
  void sendButtonClicked(NewsBottomBarView&, platform::Button&) override { ++sends; }
  int sends = 0;
};

TEST_F(ArticlePageTest, ReturnSendsAfterAQuarterSecondWithoutALineBreak) {
  // Held in a local for the whole test, so the delegate stays alive however the bar refers to it.
  auto counter = std::make_shared<SendCounter>();
  auto host = platform::View::create({0, 0, 320, 480});
  window_->addSubview(host);
  auto bar = NewsBottomBarView::create();
  bar->setDelegate(counter);
  bar->showInView(host);
  TestDriver::tap(bar->editButton());
  runFor(0.5);
  TestDriver::typeText("不错");
  TestDriver::pressReturn();
  // Checked at 0.2 and again at 0.3 seconds, which brackets the quarter second between Return and
  // the send.
  runFor(0.2);
  EXPECT_EQ(counter->sends, 0);
  runFor(0.1);
  EXPECT_EQ(counter->sends, 1);
  EXPECT_EQ(bar->commentStr(), "不错");
  EXPECT_EQ(bar->comtentView()->text(), "不错");

  // The progress line runs out before the host's notice.
  bool done = false;
  bar->startAnimation();
  EXPECT_FALSE(bar->sendButton()->isEnabled());
  bar->stopAnimationWithBlock([&] { done = true; });
  // The block must not have run after 1.4 seconds and must have run after 1.6, once the line has
  // shrunk to nothing.
  runFor(1.4);
  EXPECT_FALSE(done);
  runFor(0.2);
  EXPECT_TRUE(done);
  EXPECT_EQ(bar->progressView()->frame().size.width, 0);
  // Stopping without a block is allowed. The 1.6 seconds that follow go past the moment when the
  // block would be called.
  bar->stopAnimationWithBlock(nullptr);
  runFor(1.6);
}

TEST_F(ArticlePageTest, FullScreenReadingFoldsOnlyBeforeTheLastScreen) {
  platform::UserDefaults::standardUserDefaults().setString(kFullScreenKey, kFullScreenOn);
  open("1002");
  auto scroll = page_->webView()->scrollView();
  // 435 is the web view's height when folded, so `tail` is the offset at which the last folded
  // screen begins.
  const double tail = scroll->contentSize().height - 435;
  // Makes sure that tail - 100, used below, is still a real offset inside the article.
  ASSERT_GT(tail, 100);

  // Already inside the last screen, so a drag that scrolls further on must not fold the page.
  scroll->setContentOffset({0, tail + 20});
  TestDriver::drag(page_->webView(), 0, -40);
  runFor(0.5);
  EXPECT_FALSE(page_->isFolded());

  scroll->setContentOffset({0, tail - 100});
  TestDriver::drag(page_->webView(), 0, -40);
  runFor(0.5);
  ASSERT_TRUE(page_->isFolded());
  EXPECT_EQ(page_->navBar()->frame().size.height, 25);
  // Folded, the bar at the top shrinks to 25 and the web view takes the rest: 25 + 435 = 460, the
  // same height as 51 + 358 + 51 unfolded.
  EXPECT_EQ(page_->webView()->frame(), platform::Rect(0, 25, 320, 435));
  EXPECT_TRUE(page_->bottomView()->isHidden());

  scroll->setContentOffset({0, tail + 60});
  // Unfolding has no such limit: a drag downwards brings the bars back even from beyond `tail`,
  // where folding is refused.
  TestDriver::drag(page_->webView(), 0, 40);
  runFor(0.5);
  EXPECT_FALSE(page_->isFolded());
  EXPECT_EQ(page_->webView()->frame(), platform::Rect(0, 51, 320, 358));
  EXPECT_FALSE(page_->bottomView()->isHidden());
}

TEST_F(ArticlePageTest, WithoutTheFullScreenSettingScrollingNeverFolds) {
  // Another value of the same setting, not a missing one: only kFullScreenOn lets scrolling fold
  // the page.
  platform::UserDefaults::standardUserDefaults().setString(kFullScreenKey, kFullScreenShots);
  open("1002");
  // The same article and the same drag as in the test above, and 50 lies before its last screen,
  // so only the setting can keep the page from folding.
  page_->webView()->scrollView()->setContentOffset({0, 50});
  TestDriver::drag(page_->webView(), 0, -40);
  runFor(0.5);
  EXPECT_FALSE(page_->isFolded());
}

// A page wider than the screen scrolls sideways; a swipe from the edge still
// goes back, and a sideways drag further in still scrolls the article.
TEST_F(ArticlePageTest, EdgeSwipeLeavesEvenAnArticleThatScrollsSideways) {
  struct Case {
    const char* name;
    std::string body;
  };
  const Case cases[] = {
      {"narrow", "<html><body><p>好车</p></body></html>"},
      {"unbreakable line", "<html><body><p>" + std::string(400, '&') + "</p></body></html>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    portal::RouteOverride page;
    page.body = c.body;
    page.contentType = "text/html; charset=utf-8";
    portal().overrideRoute(kArticlePath, page);
    open("1001");
    runFor(0.5);
    auto scroll = page_->webView()->scrollView();
    // The length picks out the wide case: the narrow body is well under 100 bytes, the other holds
    // 400 characters in one unbroken run.
    if (c.body.size() > 100) {
      ASSERT_GT(scroll->contentSize().width, scroll->bounds().width());
      // Starts at x = 300, far from the left edge, so the drag belongs to the article and not to
      // the gesture that goes back.
      TestDriver::dragFrom({300, 300}, -120, 0, 0.3);
      runFor(1);
      EXPECT_GT(scroll->contentOffset().x, 0);
      // Back to the left end, so both cases begin the edge swipe from the same offset.
      scroll->setContentOffset({0, 0});
    }
    TestDriver::edgeSwipe();
    runFor(1);
    EXPECT_NE(home_->childViewControllers().back().get(), page_.get());
  }
}

TEST_F(ArticlePageTest, FailedPageOffersReloadAndOpeningMarksTheArticleRead) {
  portal::RouteOverride dropped;
  // The connection closes with no answer at all, unlike the failing statuses in the next test,
  // which do bring an answer. open() still returns, because loading also ends on failure and the
  // information has its own route.
  dropped.closeConnection = true;
  portal().overrideRoute(kArticlePath, dropped);
  open("1003");
  EXPECT_TRUE(page_->webView()->isHidden());
  EXPECT_FALSE(page_->netErrorView()->isHidden());
  // The article counts as read once it is opened, even though its page never loaded.
  EXPECT_TRUE(app_->searchNewsIDHistory(kNewsIDHistoryFile, platform::Value("1003")));
  portal().clearOverride(kArticlePath);
  // The handler is called directly; the share button only fills the button parameter.
  page_->refreshButtonClicked(*page_->netErrorView(), *page_->shareButton());
  ASSERT_TRUE(runUntil([&] { return !page_->webView()->isHidden(); }));
  EXPECT_TRUE(page_->netErrorView()->isHidden());
  EXPECT_EQ(page_->webView()->evaluatedScripts().front(),
            "document.documentElement.style.webkitTouchCallout='none';");
}

// An article's failed answer: one that says why is read as its page; one
// with nothing to read that is not there offers no reload (a tap anywhere on
// the placeholder asks nothing); any other offers the reload.
TEST_F(ArticlePageTest, AFailedArticleShowsWhyOrOffersAReloadOnlyWhereOneCanHelp) {
  const struct {
    const char* name;
    int status;
    const char* body;
    bool shownAsPage;
    bool offersReload;
  } cases[] = {
      {"not found, saying so", 404, "<html><body><p>该文章不存在</p></body></html>", true, false},
      {"not found, nothing to read", 404, "", false, false},
      {"a server error, nothing to read", 503, "<html><body></body></html>", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    portal::RouteOverride answer;
    answer.status = c.status;
    answer.body = c.body;
    answer.contentType = "text/html; charset=utf-8";
    portal().overrideRoute(kArticlePath, answer);
    open("1003");
    // Waits for either outcome, the page or the placeholder, so that a wrong one shows up in the
    // checks below and not as a timeout.
    ASSERT_TRUE(runUntil([&] { return !page_->webView()->isHidden() || !page_->netErrorView()->isHidden(); }));
    EXPECT_EQ(page_->webView()->isHidden(), !c.shownAsPage);
    if (c.shownAsPage) {
      EXPECT_EQ(page_->webView()->loadedHTML(), c.body);
    } else {
      auto placeholder = page_->netErrorView();
      EXPECT_EQ(placeholder->offersReload(), c.offersReload);
      EXPECT_EQ(placeholder->refreshTipLabel()->text(), c.offersReload ? kNetErrorRefreshText : kPageNotThereText);
      const std::size_t asked = portal().requestsTo(kArticlePath).size();
      TestDriver::tap(placeholder->refreshTipLabel());
      runFor(1.0);
      // One more request where a reload is offered, none where it is not. The override is still in
      // place, so the reload meets the same 503.
      EXPECT_EQ(portal().requestsTo(kArticlePath).size(), asked + (c.offersReload ? 1 : 0));
    }
    portal().clearOverride(kArticlePath);
    home_->popChildViewControllerWithAnimated(false);
    runFor(0.5);
  }
}

// The favourite button: signed out it opens the login gate and sends nothing;
// an article the portal does not let keep says so; add, then remove; a refusal
// or a lost answer keeps the state; taps wait while a request is out.
TEST_F(ArticlePageTest, FavouriteAddsRemovesAndKeepsTheStateOnFailure) {
  auto favourites = [&] { return portal().requestsTo(kFavoriteNewsPath); };
  // The page may have no notice yet; an empty string then stands for none.
  auto notice = [&] { return page_->HUD() ? page_->HUD()->labelText() : std::string(); };
  open("1001");
  page_->favorite_news();
  EXPECT_EQ(page_->loginReason(), 2u);
  auto gate = app_->modalContainers().loginNavController();
  ASSERT_TRUE(gate);
  EXPECT_TRUE(std::dynamic_pointer_cast<UserLoginViewController>(gate->childViewControllers().front()));
  runFor(0.6);
  EXPECT_TRUE(favourites().empty());

  storeSignedInMember(kArticleMember, kArticleMemberName);
  page_->loginSucBack();
  runFor(0.6);
  EXPECT_TRUE(favourites().empty()) << "the favourite waits for the next tap";

  struct Step {
    const char* name;
    int answer;  // 0 the portal's own, 1 refused, 2 no answer
    std::string type;
    std::string notice;
    bool favouriteAfter;
  };
  // The order matters, as each step starts from the state the one before it left. After the add
  // the article is a favourite, both failed removals keep it so, and only the last removal clears
  // it. The type sent follows from that state.
  const Step steps[] = {
      {"add", 0, "add", kFavoriteAdded, true},
      {"refused removal", 1, "del", kFavoriteFailed, true},
      {"lost removal", 2, "del", "", true},
      {"removal", 0, "del", kFavoriteRemoved, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    portal().clearLog();
    portal::RouteOverride answer;
    if (step.answer == 1) answer.body = R"({"status":"0","msg":"不行"})";
    if (step.answer == 2) answer.closeConnection = true;
    if (step.answer != 0) portal().overrideRoute(kFavoriteNewsPath, answer);
    TestDriver::tap(page_->bottomView()->favButton());
    // Called while the tap above is still being sent; the request count below shows that it added
    // nothing.
    page_->favorite_news();  // a second tap while the first is out
    ASSERT_TRUE(runUntil([&] { return !page_->isFavoriteSending(); }));
    // A dropped connection may be tried again by the network layer; a second tap never sends.
    ASSERT_FALSE(favourites().empty());
    if (step.answer != 2) {
      EXPECT_EQ(favourites().size(), 1u);
    }
    const auto sent = favourites().front();
    EXPECT_EQ(sent.param("type"), step.type);
    EXPECT_EQ(sent.param("newsid"), "1001");
    EXPECT_EQ(sent.param("uid"), kArticleMember);
    EXPECT_EQ(sent.param("unikey"), kFavoriteNewsUnikey);
    EXPECT_EQ(page_->bottomView()->hasFav(), step.favouriteAfter);
    // The lost removal has no expected notice, so its text is left unchecked.
    if (!step.notice.empty()) {
      EXPECT_EQ(notice(), step.notice);
    }
    portal().clearOverride(kFavoriteNewsPath);
    // Lets the notice run its time, so that the next step reads its own and not this one.
    runFor(2);
  }

  open("1003");  // its information does not let it be kept
  portal().clearLog();
  page_->favorite_news();
  // Checked before any time has run: the refusal comes from what the page already knows, without
  // asking the portal.
  EXPECT_EQ(notice(), kFavoriteNotAllowed);
  runFor(0.5);
  EXPECT_TRUE(favourites().empty());
}

}  // namespace
}  // namespace vorn::test
