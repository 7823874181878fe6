// The community hub as a finger reaches it from the home screen's forum band:
// its tabs and dots, the featured threads with the favourite boards, and the
// hot threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/FavoriteServices.h"
#include "account/ICInfoView.h"
#include "account/UserLoginView.h"
#include "forum/boards/ForumViewController.h"
#include "forum/boards/HotPostCell.h"
#include "forum/boards/HotPostView.h"
#include "forum/boards/PostListViewController.h"
#include "forum/compose/SendPostQueue.h"
#include "home/HomeFixture.h"
#include "core/SysMsgNumHelper.h"
#include "messages/MessageViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"
#include "ui/TrelixPullToRefreshView.h"

namespace vorn {
namespace {

using platform::TestDriver;
using platform::Value;

// `count` thread items numbered from `first`.
Value threads(int first, int count) {
  // Numbers are shared by id, link, title and reply count, so pages built from adjoining ranges
  // never overlap: threads(20, 7) gives ids 3020 to 3026. A count of 0 gives an empty list, not
  // null.
  Value posts = Value::array();
  for (int i = first; i < first + count; ++i)
    posts.push_back(Value{{"tId", std::to_string(3000 + i)},
                          {"postLink", "http://127.0.0.1/t" + std::to_string(i)},
                          {"title", "帖" + std::to_string(i)},
                          {"replyNum", i}});
  return posts;
}

// Builds a favourites answer, in which "msg" is itself JSON text; the list is therefore serialised
// twice. boards(3) holds 版0 to 版2 with fids 50 to 52.
std::string boards(int count) {
  Value list = Value::array();
  for (int i = 0; i < count; ++i) list.push_back(Value{{"name", "版" + std::to_string(i)}, {"fid", std::to_string(50 + i)}});
  return platform::toJson(Value{{"status", "1"}, {"msg", platform::toJson(list)}});
}

class ForumHubTest : public test::HomeTest {
 protected:
  // The handler is added after the base SetUp has prepared the portal. It is added on every SetUp,
  // so tests that rebuild the fixture between cases get it back, but lists_ keeps the pages set
  // earlier until they are set again.
  void SetUp() override {
    HomeTest::SetUp();
    // The thread-list service answers by list type: the hot list ("0") and the
    // featured threads ("7"), each page as the test sets it.
    portal().addHandler(kHotListPath, [this](const portal::ReceivedRequest& r) {
      // Pairs with the lock in setList, since the portal's answers and the test's changes both
      // touch lists_.
      std::lock_guard lock(mutex_);
      // Pages are keyed by type and offset, so "7@20" is the featured page that begins at the
      // twentieth item.
      const auto it = lists_.find(r.param("type") + "@" + r.param("offset"));
      portal::PortalAnswer answer;
      // A page that no test has set is an empty list and not an error, so a test need set up just
      // the pages it looks at.
      answer.body = it == lists_.end() ? "{\"posts\":[]}" : it->second;
      return answer;
    });
  }
  // Setting the same type and offset again replaces the page, and the next request for it gets the
  // new one.
  void setList(const std::string& type, const std::string& offset, const Value& answer) {
    std::lock_guard lock(mutex_);
    lists_[type + "@" + offset] = platform::toJson(answer);
  }
  // Home, then the forum band.
  void openHub() {
    open();
    tap(band(3).cellBtn());
    hub = std::dynamic_pointer_cast<ForumViewController>(top());
    ASSERT_TRUE(hub);
    // The opening loads are finished before a test goes on, so later request counts start from a
    // known number.
    settleLoads();
  }
  void settleLoads() {
    // The featured page, the favourites and the refresh each have a flag of their own, and one can
    // fall while another is still up.
    ASSERT_TRUE(runUntil([&] { return !hub->hotPostIsLoading() && !hub->favoriteIsLoading() && !hub->isLoading(); }));
    settle();
  }
  void tapTab(int tag) { tap(hub->tabButton(tag)); }
  int rows(int section) { return hub->forumTableView()->numberOfRowsInSection(section); }
  int sections() { return hub->forumTableView()->numberOfSections(); }
  // Asks the hub for the cell directly, so a row can be read whether or not it is on screen. Tests
  // that measure the row as laid out ask the table for it instead.
  std::shared_ptr<platform::TableViewCell> row(int section, int r) {
    return hub->cellForRowAtIndexPath(*hub->forumTableView(), {section, r});
  }
  std::string textIn(const std::shared_ptr<platform::TableViewCell>& cell, int tag) {
    auto label = std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(tag));
    return label ? label->text() : "<none>";
  }
  // Featured and hot threads share one path, so requests are told apart by their "type". The
  // default gives the offsets in the order they were asked for.
  std::vector<std::string> sent(const std::string& type, const char* param = "offset") {
    std::vector<std::string> values;
    for (const auto& r : portal().requestsTo(kHotListPath))
      if (r.param("type") == type) values.push_back(r.param(param));
    return values;
  }
  // Searches the whole log, for places where the opened screen may have reported something of its
  // own after the event.
  bool reported(const std::string& event) {
    const auto all = events();
    return std::find(all.begin(), all.end(), event) != all.end();
  }
  // Posts the counts as if the portal had answered, so a test can set unread numbers without a
  // request. They are strings, which lets a test pass empty or non-numeric ones.
  static void postCounts(const std::string& msg, const std::string& notice, const std::string& reply) {
    platform::NotificationCenter::defaultCenter().post(kSysMsgNumHelperGetMsgNumNotification,
                                                       Value{{"msgNum", msg}, {"noticeNum", notice}, {"replyNum", reply}});
  }

  std::shared_ptr<ForumViewController> hub;

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> lists_;
};

TEST_F(ForumHubTest, ForumBandOpensTheFeaturedTabForASignedOutReader) {
  setList("7", "0", Value{{"postsLast", 0}, {"posts", threads(0, 20)}});
  openHub();
  EXPECT_EQ(hub->titleLab()->text(), kForumHubTitle);
  EXPECT_EQ(hub->clickInfoType(), 1);
  EXPECT_EQ(hub->lab_rightBtnTip()->text(), kFindBoardText);
  const auto first = portal().requestsTo(kHotListPath);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].param("type"), "7");
  EXPECT_EQ(first[0].param("limit"), "20");
  EXPECT_EQ(first[0].param("offset"), "0");
  EXPECT_EQ(first[0].param("ver"), AppDelegate::getCurrentVersion());
  EXPECT_TRUE(portal().requestsTo(kFavoritesApiPath).empty()) << "favourites only for a member";
  // A signed-out reader has the threads in section 0 under the sign-in header. For a member the
  // favourites take section 0 and the threads move to section 1, which the row helpers' callers
  // must allow for.
  EXPECT_EQ(sections(), 1);
  EXPECT_EQ(hub->forumTableView()->tableHeaderView(), hub->forumHeaderView());
  EXPECT_EQ(rows(0), 21) << "twenty threads and the load-more row";
  EXPECT_EQ(textIn(row(0, 20), kRowMoreTextTag), "<none>") << "the load-more text sits on the row itself";
  EXPECT_FALSE(hub->forumLoadingView()->isAnimating());
}

TEST_F(ForumHubTest, TabTableSwitchesAndReportsAsEachTabAsks) {
  openHub();
  // The count is compared and not the last event, because the tap is expected to add nothing at
  // all.
  const auto events0 = events().size();
  tapTab(kFeaturedTabTag);
  EXPECT_EQ(events().size(), events0) << "the current featured tab reports nothing";
  EXPECT_EQ(sent("7").size(), 1u) << "and loads nothing";

  tapTab(kHotTabTag);
  EXPECT_EQ(hub->clickInfoType(), 4);
  EXPECT_EQ(events().back(), kHotTabEvent);
  EXPECT_TRUE(hub->forumTableView()->isHidden());
  EXPECT_TRUE(hub->btn_selectForumType()->isHidden());
  EXPECT_EQ(hub->lab_rightBtnTip()->text(), "");
  ASSERT_TRUE(hub->HotView());
  EXPECT_FALSE(hub->HotView()->isHidden());
  // The hot list is loaded on the first visit to its tab, so its first request is awaited here
  // before the second tap is judged.
  ASSERT_TRUE(runUntil([&] { return sent("0").size() == 1; }));
  tapTab(kHotTabTag);
  EXPECT_EQ(sent("0").size(), 1u) << "the current hot tab loads nothing";
  EXPECT_EQ(events().back(), kHotTabEvent);

  tapTab(kMessageTabTag);
  EXPECT_EQ(events().back(), kMessageTabEvent);
  EXPECT_EQ(hub->clickInfoType(), 2);
  EXPECT_TRUE(hub->HotView()->isHidden());
  EXPECT_FALSE(hub->userLoginView()->isHidden()) << "signed out: the login form";
  EXPECT_TRUE(hub->btn_selectForumType()->isHidden());
  EXPECT_EQ(hub->lab_rightBtnTip()->text(), "");
  // The inbox is not even created for a signed-out reader; the login form stands in its place.
  EXPECT_FALSE(hub->messageViewController());

  tapTab(kMemberTabTag);
  EXPECT_EQ(events().back(), kMemberTabEvent);
  EXPECT_EQ(hub->clickInfoType(), 3);
  EXPECT_FALSE(hub->userLoginView()->isHidden());
  EXPECT_TRUE(hub->userICInfoView()->isHidden());

  tapTab(kFeaturedTabTag);
  EXPECT_EQ(hub->clickInfoType(), 1);
  EXPECT_EQ(hub->lab_rightBtnTip()->text(), kFindBoardText);
  EXPECT_FALSE(hub->btn_selectForumType()->isHidden());
  EXPECT_TRUE(hub->userLoginView()->isHidden());
  // One request came from opening the hub and one from this return.
  EXPECT_EQ(sent("7").size(), 2u) << "every return to the featured tab loads its first page";
}

TEST_F(ForumHubTest, SignedInMessageTabShowsTheInboxAndRefreshesItOnANewMessage) {
  signIn("10002");
  openHub();
  tapTab(kMessageTabTag);
  ASSERT_TRUE(hub->messageViewController());
  EXPECT_FALSE(hub->messageViewController()->view()->isHidden());
  EXPECT_EQ(hub->lab_rightBtnTip()->text(), kWriteMessageText);
  EXPECT_FALSE(hub->btn_selectForumType()->isHidden());
  // The inbox refreshes itself about half a second after it opens. That reload has to be over
  // before the count is taken, or it would be mistaken for the one the notification causes.
  runFor(0.6);
  const int reloads = hub->messageViewController()->reloads();
  platform::NotificationCenter::defaultCenter().post(kGetMessageListNotification);
  runFor(0.6);
  EXPECT_EQ(hub->messageViewController()->reloads(), reloads + 1);
  // Leaving the tab keeps the inbox alive, so its count can still be read to show that the second
  // notification was ignored.
  tapTab(kHotTabTag);
  platform::NotificationCenter::defaultCenter().post(kGetMessageListNotification);
  runFor(0.6);
  EXPECT_EQ(hub->messageViewController()->reloads(), reloads + 1) << "only while the message tab is current";
}

// The tab tap asks for the counts and the inbox it opens asks for them too,
// at the same instant: one request goes out, and its one answer reaches both.
// A later ask sends again.
TEST_F(ForumHubTest, OneCountRequestWhereTheTabAndItsInboxAskAtOnce) {
  signIn("10002");
  openHub();
  settle();
  // Opening the hub may already have asked for the counts, so the test measures from here.
  const std::size_t before = portal().requestsTo(kGetMsgNumPath).size();
  int heard = 0;
  // The address of this local serves as the observer's identity. The observer must be removed by
  // the same address before the test ends, as its lambda refers to locals.
  const int listener = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      &listener, kSysMsgNumHelperGetMsgNumNotification, [&](const platform::Notification&) { ++heard; });
  // A finger on the tab, and a tenth of a second: well before the inbox's own
  // refresh, which asks again half a second on.
  TestDriver::tap(hub->tabButton(kMessageTabTag));
  runFor(0.1);
  ASSERT_TRUE(hub->messageViewController());
  EXPECT_EQ(portal().requestsTo(kGetMsgNumPath).size(), before + 1) << "one request for the tab and its inbox";
  // Both askers listen to the same notification, so a second delivery here would mean that the
  // answer was sent out twice.
  EXPECT_EQ(heard, 1);
  platform::NotificationCenter::defaultCenter().removeObserver(&listener);
  runFor(1.0);
  settle();
  // The inbox's own later refresh falls within the second just waited, so a new base is taken
  // before asking again.
  const std::size_t later = portal().requestsTo(kGetMsgNumPath).size();
  SysMsgNumHelper::shareHelper().reGetmessageNum();
  settle();
  EXPECT_EQ(portal().requestsTo(kGetMsgNumPath).size(), later + 1) << "a later ask sends again";
}

TEST_F(ForumHubTest, MessageDotFollowsTheUnreadSumTabAndLogin) {
  struct Case {
    bool member;
    int tab;  // 0: stay on featured
    std::string msg, notice, reply;
    bool shown;
  };
  // Any count above zero lights the dot, and empty or non-numeric ones do not get in the way: "",
  // "2", "x" still shows it. The message tab and a signed-out reader keep it dark whatever the
  // counts say.
  const Case cases[] = {
      {true, 0, "0", "0", "0", false},        {true, 0, "1", "0", "0", true},
      {true, 0, "", "2", "x", true},          {true, kHotTabTag, "0", "0", "3", true},
      {true, kMemberTabTag, "1", "1", "1", true}, {true, kMessageTabTag, "5", "0", "0", false},
      {false, 0, "4", "0", "0", false},       {false, kHotTabTag, "4", "0", "0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg + "/" + c.notice + "/" + c.reply + " tab " + std::to_string(c.tab));
    if (c.member) signIn("10002");
    openHub();
    if (c.tab) tapTab(c.tab);
    // Sent after the tab is chosen, because the dot is decided with the tab that is current when
    // the counts arrive.
    postCounts(c.msg, c.notice, c.reply);
    EXPECT_EQ(!hub->pointImg()->isHidden(), c.shown);
    hub.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(ForumHubTest, DraftDotWaitsForTheHubToReappearWhileTheMemberTabIsCurrent) {
  signIn("10002");
  openHub();
  EXPECT_TRUE(hub->img_newPostQueueFlag()->isHidden());
  tapTab(kMemberTabTag);
  SendPostQueue::shareQueue().saveDraft(Value{{"title", "草稿"}});
  EXPECT_TRUE(hub->img_newPostQueueFlag()->isHidden()) << "not on the member tab";
  // Called by hand to stand for the hub coming back from another screen, which is when the member
  // tab lets the dot appear.
  hub->viewWillAppear(false);
  EXPECT_FALSE(hub->img_newPostQueueFlag()->isHidden()) << "the hub came back with a new draft";

  tapTab(kFeaturedTabTag);
  settleLoads();
  // Away from the member tab the dot is expected straight after the save, without the hub
  // reappearing.
  SendPostQueue::shareQueue().saveDraft(Value{{"title", "又一篇"}});
  EXPECT_FALSE(hub->img_newPostQueueFlag()->isHidden());
}

TEST_F(ForumHubTest, FavouriteBoardsFillTwoARowCollapsedAboveFour) {
  struct Case {
    int boards;
    bool expand;
    int rows;
  };
  // Boards fill two to a row, and above four an extra row folds them. Seven boards take 2 + 1 = 3
  // rows collapsed and 4 + 1 = 5 expanded; twelve take 6 + 1 = 7. With no boards, one row remains
  // for the text that says so.
  const Case cases[] = {{0, false, 1}, {3, false, 2}, {4, false, 2}, {7, false, 3}, {7, true, 5}, {12, true, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.boards) + (c.expand ? " expanded" : " collapsed"));
    portal().overrideRoute(kFavoritesApiPath, portal::RouteOverride{200, boards(c.boards)});
    signIn("10002");
    openHub();
    ASSERT_EQ(sections(), 2);
    EXPECT_FALSE(hub->forumTableView()->tableHeaderView()) << "a member sees no sign-in header";
    const auto favourites = portal().requestsTo(kFavoritesApiPath);
    // Exactly one request, as the hub must not ask for the favourites twice while it opens.
    ASSERT_EQ(favourites.size(), 1u);
    EXPECT_EQ(favourites[0].param("action"), "view_forums");
    EXPECT_EQ(favourites[0].param("ftid_name"), "fid");
    EXPECT_EQ(favourites[0].param("uid"), "10002");
    if (c.expand) {
      // The folding row is the last of its section, so its index is taken from the current row
      // count. The row is selected in the table and the hub's handler is then called directly.
      hub->forumTableView()->selectRowAtIndexPath(platform::IndexPath{0, rows(0) - 1}, false,
                                                  platform::TableViewScrollPosition::None);
      hub->didSelectRowAtIndexPath(*hub->forumTableView(), {0, rows(0) - 1});
    }
    EXPECT_EQ(rows(0), c.rows);
    if (c.boards == 0) {
      EXPECT_TRUE(TestDriver::findByText(kNoFavouriteText));
    } else if (c.boards % 2 == 1 && (c.boards <= 4 || c.expand)) {
      // The last row of boards is (count - 1) / 2: row 1 for three boards, row 3 for seven. Seven
      // collapsed boards are left out, since their last row is folded away.
      auto last = row(0, (c.boards - 1) / 2);
      EXPECT_TRUE(last->contentView()->viewWithTag(kRowRightBoardTag)->isHidden()) << "an odd last board stands alone";
      EXPECT_TRUE(last->contentView()->viewWithTag(kRowBoardSeparatorTag)->isHidden());
    }
    hub.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(ForumHubTest, ExpandRowReadsTheCountWhileCollapsed) {
  portal().overrideRoute(kFavoritesApiPath, portal::RouteOverride{200, boards(12)});
  signIn("10002");
  openHub();
  // Twelve boards are folded to two rows, so the folding row is row 2.
  auto collapsed = row(0, 2);
  auto box = collapsed->contentView()->viewWithTag(kRowExpandBoxTag);
  const auto label = [&](const std::shared_ptr<platform::View>& b, int tag) {
    return std::static_pointer_cast<platform::Label>(b->viewWithTag(tag));
  };
  // The sentence is spread over three labels, so their texts are joined before comparison.
  EXPECT_EQ(label(box, kRowExpandFirstTag)->text() + label(box, kRowExpandCountTag)->text() +
                label(box, kRowExpandRestTag)->text(),
            "展开12个收藏的论坛");
  EXPECT_DOUBLE_EQ(box->center().x, 160);
  hub->didSelectRowAtIndexPath(*hub->forumTableView(), {0, 2});
  EXPECT_TRUE(hub->favoriteIsExtend());
  // Expanding moves the folding row from 2 to 6, below the six rows of boards, so both the cell
  // and its box must be fetched again.
  auto expanded = row(0, rows(0) - 1);
  box = expanded->contentView()->viewWithTag(kRowExpandBoxTag);
  // The count is not shown while expanded, and its label must shrink to nothing so that the two
  // remaining texts meet without a gap.
  EXPECT_EQ(label(box, kRowExpandCountTag)->frame().width(), 0);
  EXPECT_EQ(label(box, kRowExpandFirstTag)->text() + label(box, kRowExpandRestTag)->text(), "收起收藏的论坛");
}

TEST_F(ForumHubTest, FavouritesThatAreNotAListLeaveTheBoardsAndBadBoardsShowEmpty) {
  // One board lacks a name and the other an id. Both stay in the list, and the missing part reads
  // as empty text.
  const Value list = Value::array({Value{{"fid", "77"}}, Value{{"name", "有名无号"}}});
  portal().overrideRoute(kFavoritesApiPath,
                         portal::RouteOverride{200, platform::toJson(Value{{"status", "1"}, {"msg", platform::toJson(list)}})});
  signIn("10002");
  openHub();
  auto first = row(0, 0);
  // Each button carries the board's name as its normal title and the board's id as its disabled
  // title, so both can be read from the button itself.
  auto left = std::static_pointer_cast<platform::Button>(first->contentView()->viewWithTag(kRowLeftBoardTag));
  auto right = std::static_pointer_cast<platform::Button>(first->contentView()->viewWithTag(kRowRightBoardTag));
  EXPECT_EQ(left->titleForState(platform::ControlState::Normal), "");
  EXPECT_EQ(left->titleForState(platform::ControlState::Disabled), "77");
  EXPECT_EQ(right->titleForState(platform::ControlState::Normal), "有名无号");
  EXPECT_EQ(right->titleForState(platform::ControlState::Disabled), "");

  // The bodies are, in order, a message that is not JSON, one that is an object, a refused answer
  // with a valid empty list, a missing message, and a page that is not JSON at all. The third
  // matters most: a hub that ignored the status would clear the boards.
  for (const std::string body : {R"({"status":"1","msg":"不是列表"})", R"({"status":"1","msg":"{\"a\":1}"})",
                                 R"({"status":"0","msg":"[]"})", R"({"status":"1"})", "<html>"}) {
    SCOPED_TRACE(body);
    portal().overrideRoute(kFavoritesApiPath, portal::RouteOverride{200, body});
    hub->refreshWithDelay();
    settleLoads();
    // The two boards of the first answer have to outlive each bad one, so the bodies can be tried
    // in turn on the same hub.
    EXPECT_EQ(hub->forumFavoriteArr().size(), 2u);
  }
}

TEST_F(ForumHubTest, LoadMoreRowExistsOnlyWhilePostsLastIsZeroAndAsksFromTheItemsHeld) {
  struct Case {
    Value last;  // null: no key
    bool more;
  };
  // Zero means that more threads follow, as a number or as a string. One, or no key at all, means
  // that the page is the last.
  const Case cases[] = {{Value(), false}, {1, false}, {"1", false}, {0, true}, {"0", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::toJson(c.last));
    Value page{{"posts", threads(0, 20)}};
    // The null case leaves the key out altogether, which is not the same as sending a null.
    if (!c.last.is_null()) page["postsLast"] = c.last;
    setList("7", "0", page);
    openHub();
    EXPECT_EQ(rows(0), c.more ? 21 : 20);
    auto& table = *hub->forumTableView();
    // The table is put at its end and the end of the drag is reported by hand, as that is the
    // moment when the hub decides whether to load more.
    table.setContentOffset({0, table.contentSize().height}, false);
    hub->scrollViewDidEndDragging(table, false);
    settleLoads();
    // The second offset is the number of items held, 20, and not a page number.
    EXPECT_EQ(sent("7"), c.more ? (std::vector<std::string>{"0", "20"}) : std::vector<std::string>{"0"});
    hub.reset();
    TearDown();
    SetUp();
  }
}

TEST_F(ForumHubTest, NextPageAppendsAndItsTapAsksAgainFromTheItemsHeld) {
  setList("7", "0", Value{{"postsLast", 0}, {"posts", threads(0, 20)}});
  // The second page is deliberately short: 20 + 7 = 27 items are then held, so the third request
  // must ask from 27 and not from 40.
  setList("7", "20", Value{{"postsLast", 0}, {"posts", threads(20, 7)}});
  setList("7", "27", Value{{"postsLast", 1}, {"posts", threads(27, 3)}});
  openHub();
  // Threads occupy rows 0 to 19, so row 20 is the load-more row; after the second page it is row
  // 27.
  hub->didSelectRowAtIndexPath(*hub->forumTableView(), {0, 20});
  settleLoads();
  EXPECT_EQ(hub->hotPostArr().size(), 27u);
  hub->didSelectRowAtIndexPath(*hub->forumTableView(), {0, 27});
  settleLoads();
  EXPECT_EQ(sent("7"), (std::vector<std::string>{"0", "20", "27"}));
  EXPECT_EQ(rows(0), 30) << "the last page takes the load-more row away";
}

TEST_F(ForumHubTest, FeaturedAnswerArrivingOnAnotherTabIsDroppedItsFlagCleared) {
  setList("7", "0", Value{{"postsLast", 0}, {"posts", threads(0, 20)}});
  portal::RouteOverride held{200, platform::toJson(Value{{"posts", threads(0, 20)}})};
  // The answer stops after its first byte until releaseHeldAnswers is called, which leaves the
  // load running while the tab changes.
  held.holdAfterBytes = 1;
  portal().overrideRoute(kHotListPath, held);
  open();
  // Clearing the log lets the wait below count the hub's requests alone.
  portal().clearLog();
  // The driver's tap is used in place of the fixture's, which would settle and so wait on the held
  // answer.
  TestDriver::tap(band(3).cellBtn());
  hub = std::dynamic_pointer_cast<ForumViewController>(top());
  ASSERT_TRUE(hub);
  ASSERT_TRUE(awaitWithoutTime([&] { return sent("7").size() == 1; }));
  EXPECT_TRUE(hub->hotPostIsLoading());
  // Pressed, not tapped: with the body held, a tap's settling could reach the
  // request's time-out, whose stored answer would then fill the list.
  TestDriver::press(hub->tabButton(kMessageTabTag));
  releaseHeldAnswers();
  // The flag has to fall although the answer is thrown away, or the hub would go on looking busy.
  ASSERT_TRUE(runUntil([&] { return !hub->hotPostIsLoading(); }));
  EXPECT_TRUE(hub->hotPostArr().empty());
  EXPECT_FALSE(hub->forumLoadingView()->isAnimating());
}

TEST_F(ForumHubTest, RefreshAnswerOvertakenByANewFirstLoadIsDropped) {
  setList("7", "0", Value{{"postsLast", 1}, {"posts", threads(0, 5)}});
  openHub();
  // The held refresh carries two threads numbered from 100, so its size of 2 tells it apart from
  // the page of 5.
  portal::RouteOverride held{200, platform::toJson(Value{{"posts", threads(100, 2)}})};
  held.holdAfterBytes = 1;
  portal().overrideRoute(kHotListPath, held);
  hub->refreshWithDelay();
  ASSERT_TRUE(awaitWithoutTime([&] { return sent("7").size() == 2; }));
  TestDriver::press(hub->tabButton(kMemberTabTag));
  // Must come after the refresh has been sent and before the return to the featured tab: the held
  // request keeps its old body, while the new first load gets the page of five.
  portal().clearOverride(kHotListPath);
  TestDriver::press(hub->tabButton(kFeaturedTabTag));
  ASSERT_TRUE(awaitWithoutTime([&] { return !hub->hotPostIsLoading(); }));
  // Released after the newer page is in place, so the older answer is the last to arrive.
  releaseHeldAnswers();
  ASSERT_TRUE(runUntil([&] { return !hub->isLoading(); }));
  settle();
  EXPECT_EQ(hub->hotPostArr().size(), 5u) << "the older refresh's two threads never replace the newer page";
}

TEST_F(ForumHubTest, CachedFirstPageStandsPulledPastTheRefreshLine) {
  setList("7", "0", Value{{"postsLast", 1}, {"posts", threads(0, 20)}});
  openHub();
  // The tap near the top left corner leaves the hub for home. Dropping the reference as well means
  // that the next visit works with a new hub.
  tap(TestDriver::viewAt({25, 25}));
  hub.reset();
  // The driver's tap does not settle, so the stored page can be examined before the fresh request
  // goes out.
  TestDriver::tap(band(3).cellBtn());
  hub = std::dynamic_pointer_cast<ForumViewController>(top());
  ASSERT_TRUE(hub);
  ASSERT_TRUE(runUntil([&] { return !hub->hotPostIsLoading(); }));
  // Pulled past the line, the pull-to-refresh takes over and holds the table open.
  EXPECT_LE(hub->forumTableView()->contentOffset().y, -100);
  ASSERT_TRUE(pullToRefreshController(*hub->forumTableView()));
  EXPECT_TRUE(pullToRefreshController(*hub->forumTableView())->isRefreshing());
  EXPECT_EQ(hub->hotPostArr().size(), 20u);
  // This has to be read before the wait below, which lets the second request happen.
  EXPECT_EQ(sent("7").size(), 1u) << "the stored page came without a request";
  ASSERT_TRUE(runUntil([&] { return sent("7").size() == 2; })) << "the armed pull fetches a fresh page";
}

TEST_F(ForumHubTest, ThreadRowShowsRepliesByLoginAndOpensTheThreadPage) {
  // The item carries both reply counts with different values, 9 and 4, to show which one is used.
  // Its null title must come out as empty text, and its post type has no badge.
  Value item{{"tId", "2001"},       {"postLink", "http://127.0.0.1/bbs/bbs_iphone_5.php?tid=2001&x=1"},
             {"title", nullptr},    {"author", "老王"},
             {"replayNum", "9"},    {"replyNum", "4"},
             {"postType", 5},       {"createDate", 0},
             {"hasImage", "1"}};
  struct Case {
    bool member;
    std::string replies;
  } cases[] = {{false, "回复：9"}, {true, "9 回复"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replies);
    setList("7", "0", Value{{"posts", Value::array({item})}});
    if (c.member) signIn("10002");
    openHub();
    // The threads are in section 1 for a member, below the favourites, and in section 0 otherwise.
    auto cell = row(c.member ? 1 : 0, 0);
    EXPECT_EQ(textIn(cell, kRowRepliesTag), c.replies) << "\"replayNum\" wins";
    EXPECT_EQ(textIn(cell, kRowTitleTag), "");
    EXPECT_EQ(textIn(cell, kRowAuthorTag), "作者 ：老王");
    EXPECT_EQ(textIn(cell, kRowBadgeTag), "");
    EXPECT_FALSE(cell->contentView()->viewWithTag(kRowPictureIconTag)->isHidden());
    hub->didSelectRowAtIndexPath(*hub->forumTableView(), {c.member ? 1 : 0, 0});
    settle();
    EXPECT_TRUE(reported(kFeaturedRowEvent));
    EXPECT_EQ(top()->className(), "PostContentViewController");
    hub.reset();
    TearDown();
    SetUp();
  }
}

// The row at the end of the featured threads, seen as a reader sees it: the
// cell the table shows, laid out.
struct BadgeCase {
  // Held as a Value because the type may come as a number or as a string; the third case below
  // uses a string.
  Value postType;
  const char* badge;
};
// Shared by the featured and the hot list tests. Both loop over four rows by index, so a case
// added here needs their loops changed too.
const BadgeCase kBadgeCases[] = {{0, "精华"}, {1, "活动"}, {"2", "投票"}, {5, ""}};

TEST_F(ForumHubTest, FeaturedTitlesEndBeforeTheirBadgesAndPictureMarksStayInTheRow) {
  // Long enough to reach the badge if the title's width were not cut short for it.
  const std::string longTitle = "二十款重点新车一网打尽：广州车展新车图集与试驾印象合集";
  Value posts = Value::array();
  for (const auto& c : kBadgeCases)
    posts.push_back(Value{{"tId", "2001"}, {"title", longTitle}, {"postType", c.postType}, {"createDate", 1796882400},
                          {"hasImage", 1}, {"replyNum", "12"}, {"author", "老王"}});
  setList("7", "0", Value{{"posts", posts}});
  openHub();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kBadgeCases[i].badge);
    // Taken from the table and not through row(), because the frames count only once the table has
    // laid the cell out.
    auto cell = hub->forumTableView()->cellForRowAtIndexPath({0, i});
    ASSERT_TRUE(cell);
    auto title = cell->contentView()->viewWithTag(kRowTitleTag);
    auto badge = cell->contentView()->viewWithTag(kRowBadgeTag);
    EXPECT_EQ(textIn(cell, kRowBadgeTag), kBadgeCases[i].badge);
    // An empty badge text means no badge; with one, the title must end at least 4 points before
    // it.
    if (*kBadgeCases[i].badge) {
      EXPECT_LE(title->frame().maxX() + 4, badge->frame().x());
    } else {
      EXPECT_DOUBLE_EQ(title->frame().maxX(), 310) << "without a badge the title takes the row's width";
    }
    // The picture mark follows the date's text, whole, before the reply count.
    auto date = std::static_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(kRowDateTag));
    auto icon = cell->contentView()->viewWithTag(kRowPictureIconTag);
    auto replies = cell->contentView()->viewWithTag(kRowRepliesTag);
    EXPECT_FALSE(icon->isHidden());
    // The mark is placed by the measured width of the date's text, not by the label's frame, which
    // may be wider than what it shows.
    EXPECT_DOUBLE_EQ(icon->frame().x(),
                     date->frame().x() + platform::TextMetrics::sizeOfText(date->text(), date->font()).width + 5);
    EXPECT_LE(icon->frame().maxX(), replies->frame().x());
    EXPECT_LE(icon->frame().maxX(), 320);
  }
  // The first row, reused for an item without a badge, gives its title the whole width again.
  setList("7", "0", Value{{"posts", Value::array({Value{{"tId", "2002"}, {"title", "短"}, {"postType", 5}}})}});
  // The refresh puts an item without a badge into a row that had one, so a narrowed title left
  // over from the earlier item would show.
  hub->refreshWithDelay();
  settleLoads();
  auto reused = hub->forumTableView()->cellForRowAtIndexPath({0, 0});
  EXPECT_DOUBLE_EQ(reused->contentView()->viewWithTag(kRowTitleTag)->frame().maxX(), 310);
}

// The arrow points to where the boards go: down while they are folded up
// ("展开"), up once they are let down ("收起"), upright in its 11 x 14 frame.
TEST_F(ForumHubTest, ExpandArrowPointsTheWayTheBoardsGo) {
  // More than four boards are needed for the folding row, and with it the arrow, to exist.
  portal().overrideRoute(kFavoritesApiPath, portal::RouteOverride{200, boards(7)});
  signIn("10002");
  openHub();
  // The share of a picture's ink in its lower half: an arrow's head is its
  // heavier end, so an arrow pointing down has most of its ink below.
  const auto lowerInkShare = [](const platform::Image& picture) {
    int upper = 0, lower = 0;
    // Counts the pixels more than half opaque, split at the middle row: in a picture 14 pixels
    // high, rows 0 to 6 are the upper half and 7 to 13 the lower.
    for (int y = 0; y < picture.pixelHeight(); ++y)
      for (int x = 0; x < picture.pixelWidth(); ++x)
        if (picture.pixelAt(x, y).alpha > 0.5) (2 * y < picture.pixelHeight() ? upper : lower) += 1;
    // A blank picture would otherwise divide by zero; it gives 0 instead.
    return static_cast<double>(lower) / std::max(1, upper + lower);
  };
  struct ArrowCase {
    bool expanded;
    bool pointsDown;
  } cases[] = {{false, true}, {true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expanded ? "expanded" : "collapsed");
    // Toggles just when the state differs, so the first case takes the hub as it opened and the
    // second unfolds it.
    if (hub->favoriteIsExtend() != c.expanded) hub->didSelectRowAtIndexPath(*hub->forumTableView(), {0, rows(0) - 1});
    auto cell = row(0, rows(0) - 1);
    auto arrow = std::static_pointer_cast<platform::ImageView>(cell->contentView()->viewWithTag(kRowExpandArrowTag));
    ASSERT_TRUE(arrow->image());
    EXPECT_EQ(arrow->frame().size, (platform::Size{11, 14}));
    EXPECT_EQ(arrow->image()->size(), (platform::Size{11, 14}));
    if (c.pointsDown) {
      // The limits of 0.6 and 0.4 leave a gap around one half, so a picture with its ink evenly
      // spread passes neither case.
      EXPECT_GT(lowerInkShare(*arrow->image()), 0.6);
    } else {
      EXPECT_LT(lowerInkShare(*arrow->image()), 0.4);
    }
  }
}

TEST_F(ForumHubTest, FavouriteBoardButtonOpensItsBoard) {
  portal().overrideRoute(kFavoritesApiPath, portal::RouteOverride{200, boards(3)});
  signIn("10002");
  openHub();
  // With two boards to a row, the left button of row 1 is the third board, which boards(3) names
  // 版2 with fid 52.
  auto cell = hub->forumTableView()->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  tap(cell->contentView()->viewWithTag(kRowLeftBoardTag));
  auto board = std::dynamic_pointer_cast<PostListViewController>(top());
  ASSERT_TRUE(board);
  EXPECT_EQ(board->forumName(), "版2");
  EXPECT_EQ(board->forumId(), "52");
}

TEST_F(ForumHubTest, OtherMembersCentreHasNoTabsAndShowsToASignedOutReader) {
  open();
  auto centre = std::make_shared<ForumViewController>();
  // Entry type and member id are both set before the push, so the centre comes up for member 4242
  // although nobody is signed in.
  centre->setEntryForumType(1);
  centre->EnterICByRoot("4242");
  container->pushChildViewController(centre);
  settle();
  EXPECT_EQ(centre->titleLab()->text(), kOtherMemberTitle);
  EXPECT_TRUE(centre->switchView()->isHidden());
  EXPECT_TRUE(centre->btn_selectForumType()->isHidden());
  EXPECT_FALSE(centre->userICInfoView()->isHidden());
  EXPECT_TRUE(centre->userLoginView()->isHidden());
  EXPECT_EQ(centre->userICInfoView()->shownUserId(), "4242");
  // The list takes its height from the screen, so the expected value follows the screen the test
  // runs on.
  EXPECT_EQ(centre->userICInfoView()->listHeight(), platform::Screen::mainScreen().hasTallMode() ? 498 : 410);
}

// ---- Hot threads -------------------------------------------------------------

class HotListTest : public ForumHubTest {
 protected:
  // Goes through the featured tab first, as the hub always opens there. The hot list's own flag is
  // awaited because settleLoads does not cover it.
  void openHot() {
    openHub();
    tapTab(kHotTabTag);
    list = hub->HotView();
    ASSERT_TRUE(list);
    ASSERT_TRUE(runUntil([&] { return !list->isloading(); }));
    settle();
  }
  std::shared_ptr<HotPostView> list;
};

TEST_F(HotListTest, FullPageOffersMoreAndAShortPageEndsTheList) {
  // The hot list judges by page size and needs no "postsLast": a full page of twenty offers more,
  // and the four that follow end it.
  setList("0", "0", Value{{"posts", threads(0, 20)}});
  setList("0", "20", Value{{"posts", threads(20, 4)}});
  openHot();
  auto& table = *list->myTableView();
  EXPECT_EQ(table.numberOfRowsInSection(0), 21);
  // The next offset has moved on by the twenty items received, and the second request below starts
  // from it.
  EXPECT_EQ(list->offset(), 20);
  const auto firstSent = portal().requestsTo(kHotListPath).back();
  EXPECT_EQ(firstSent.param("type"), "0");
  EXPECT_EQ(firstSent.param("limit"), "20");
  EXPECT_EQ(firstSent.param("ver"), AppDelegate::getCurrentVersion());

  // As in the hub, loading more is decided when a drag ends at the bottom of the list.
  table.setContentOffset({0, table.contentSize().height}, false);
  list->scrollViewDidEndDragging(table, false);
  ASSERT_TRUE(runUntil([&] { return !list->isloading(); }));
  EXPECT_EQ(sent("0"), (std::vector<std::string>{"0", "20"}));
  EXPECT_EQ(list->infoArr().size(), 24u);
  EXPECT_EQ(table.numberOfRowsInSection(0), 24) << "fewer than twenty take the load-more row away";
  EXPECT_EQ(list->tipType(), 0);
}

TEST_F(HotListTest, DragEndingAtTheTopOrWithoutMoreLoadsNothing) {
  // A full page is set so that more is on offer, which leaves the position of the drag as the
  // reason for not loading.
  setList("0", "0", Value{{"posts", threads(0, 20)}});
  openHot();
  auto& table = *list->myTableView();
  for (double y : {0.0, -30.0}) {
    table.setContentOffset({0, y}, false);
    list->scrollViewDidEndDragging(table, false);
  }
  runFor(0.1);
  EXPECT_EQ(sent("0").size(), 1u);
}

TEST_F(HotListTest, EmptyOrMissingPostsShowNoRowsAndABadAnswerKeepsTheOldOnes) {
  setList("0", "0", Value{{"posts", threads(0, 3)}});
  openHot();
  EXPECT_EQ(list->myTableView()->numberOfSections(), 1);
  EXPECT_EQ(list->myTableView()->numberOfRowsInSection(0), 3);
  portal().overrideRoute(kHotListPath, portal::RouteOverride{200, "not json"});
  // Called directly to ask again for the first page while three threads are held.
  list->GetHotPostList();
  ASSERT_TRUE(runUntil([&] { return !list->isloading(); }));
  // An answer that cannot be read changes nothing, whereas the next one, readable but without a
  // list of posts, empties the table down to no sections.
  EXPECT_EQ(list->infoArr().size(), 3u);
  portal().overrideRoute(kHotListPath, portal::RouteOverride{200, "{\"posts\":\"none\"}"});
  list->GetHotPostList();
  ASSERT_TRUE(runUntil([&] { return !list->isloading(); }));
  EXPECT_EQ(list->myTableView()->numberOfSections(), 0);
}

TEST_F(HotListTest, HotTitlesWrapBeforeTheirBadges) {
  Value posts = Value::array();
  for (const auto& c : kBadgeCases)
    posts.push_back(Value{{"tId", "2001"}, {"title", "二十款重点新车一网打尽：广州车展新车图集与试驾印象合集"},
                          {"postType", c.postType}, {"fname", "广州车展"}, {"createDate", "0"}});
  setList("0", "0", Value{{"posts", posts}});
  openHot();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kBadgeCases[i].badge);
    // The table's own cell is used because the title's width and height are settled when the row
    // is laid out.
    auto cell = std::dynamic_pointer_cast<HotPostCell>(list->myTableView()->cellForRowAtIndexPath({0, i}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->badgeLab()->text(), kBadgeCases[i].badge);
    // A title beside a badge is narrower and may need more lines, so its height is compared with
    // its text measured at that same width; the 1e9 merely leaves the height unlimited.
    const auto& title = *cell->titleLab();
    if (*kBadgeCases[i].badge) EXPECT_LE(title.frame().maxX() + 4, cell->badgeLab()->frame().x());
    else EXPECT_DOUBLE_EQ(title.frame().width(), 265);
    // The title is as high as its text wrapped at its own width.
    EXPECT_DOUBLE_EQ(title.frame().height(),
                     platform::TextMetrics::sizeOfText(title.text(), title.font(),
                                                       {title.frame().width(), 1e9}, platform::LineBreakMode::CharWrap)
                         .height);
  }
}

TEST_F(HotListTest, RowShowsBoardTimeRepliesAndOpensItsThread) {
  // With reply counts of 8 and 3, the "8 回复" expected below shows that "replayNum" is preferred
  // here as well.
  Value item{{"tId", "2001"}, {"postLink", "http://127.0.0.1/x"}, {"title", nullptr}, {"fname", "奥迪A4L论坛"},
             {"createDate", "0"}, {"hasImage", 1}, {"replayNum", 8}, {"replyNum", 3}, {"postType", 1}};
  setList("0", "0", Value{{"posts", Value::array({item})}});
  openHot();
  auto cell = std::dynamic_pointer_cast<HotPostCell>(list->myTableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->titleLab()->text(), "");
  EXPECT_EQ(cell->replyLab()->text(), "8 回复");
  EXPECT_EQ(cell->badgeLab()->text(), "活动");
  EXPECT_EQ(cell->autorLab()->text(), "奥迪A4L论坛");
  // Board name, time and picture mark follow one another, each placed from the end of the one
  // before, so a longer board name pushes the others along.
  EXPECT_DOUBLE_EQ(cell->timeLab()->frame().x(), cell->autorLab()->frame().maxX() + 15);
  EXPECT_FALSE(cell->pictureFlag()->isHidden());
  EXPECT_DOUBLE_EQ(cell->pictureFlag()->frame().x(), cell->timeLab()->frame().maxX() + 5);
  // Tapped through the driver, which does not settle, so the title can be watched during the half
  // second before it changes colour.
  TestDriver::tap(cell->cellBtn());
  EXPECT_TRUE(reported(kHotThreadOpenedEvent));
  // 0.49 and a further 0.02 seconds bracket the half second: the title still has its unread colour
  // at the first check and the read one at the second.
  runFor(0.49);
  EXPECT_EQ(cell->titleLab()->textColor(), threadTitleColour(false));
  runFor(0.02);
  EXPECT_EQ(cell->titleLab()->textColor(), threadTitleColour(true));
  settle();
  EXPECT_EQ(top()->className(), "PostContentViewController");
}

}  // namespace
}  // namespace vorn
