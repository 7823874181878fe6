// The personal centre as a reader meets it on another member's page or their
// own: the member's threads and replies twenty a page, the last row and drags
// that ask for more, the empty-list notices, a row opening its thread, late
// answers of a superseded load, the profile header with the head picture, the
// draft badge, the follow picture, the tab bar's press feedback, the pull with
// no member and the background sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <string>
#include <string_view>
#include <vector>

#include "account/ICInfoView.h"
#include "account/MyPostCell.h"
#include "core/AppDelegate.h"
#include "forum/compose/SendPostQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TestDriver.h"
#include "core/UserData.h"
#include "forum/boards/ForumViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "home/HomeFixture.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

using platform::Value;

// Each test works on `hub`, the controller pushed over home, and `centre`, the info view that
// controller owns. A second opening in the same test replaces both pointers, so the tests pop the
// first controller before they open another.
class MemberCentreTest : public test::HomeTest {
 protected:
  // The observer goes before the base fixture comes down, because its callback writes to a counter
  // on the test's own stack. It is registered with `this` as the key, so one call is enough. The
  // call runs after each test, including those that registered nothing.
  void TearDown() override {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    HomeTest::TearDown();
  }
  // A member's centre pushed over home, the way a thread's member link opens it.
  void openCentreOf(const std::string& uid, bool profileAnswers = true) {
    // The member id and entry type are set before the push, and the view is read from the hub once
    // the push has settled. Pass `profileAnswers` as false where the profile route is dropped: the
    // profile then does not become an object, and waiting for it would run out of time.
    open();
    hub = std::make_shared<ForumViewController>();
    hub->setEntryForumType(1);
    hub->EnterICByRoot(uid);
    container->pushChildViewController(hub);
    settle();
    centre = hub->userICInfoView();
    ASSERT_TRUE(runUntil([&] { return !centre->isLoading() && (!profileAnswers || centre->profile().is_object()); }));
    settle();
  }
  // Requests for the list in the order the portal received them, counted from the start of the
  // test or the last clearLog. front() is therefore the opening load and back() the latest one.
  std::vector<portal::ReceivedRequest> lists() { return portal().requestsTo(kICInfoPostListPath); }
  // Zero as long as postArray is not an array, so a wait may poll this before the first list has
  // arrived.
  std::size_t entries() const { return centre->postArray().is_array() ? centre->postArray().size() : 0; }
  int rows() { return centre->tableview()->numberOfRowsInSection(0); }
  // The text of the row after the last thread, whose index equals the number of entries: with 20
  // threads it is row 20. If the table has no cell for it, the centre is asked to build one. An
  // empty string means that the tagged view is no label.
  std::string moreText() {
    auto cell = centre->tableview()->cellForRowAtIndexPath({0, static_cast<int>(entries())});
    if (!cell) cell = centre->cellForRowAtIndexPath(*centre->tableview(), {0, static_cast<int>(entries())});
    auto label = std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(kICInfoMoreLabelTag));
    return label ? label->text() : "";
  }
  // Calls the centre's selection method directly, so the row need not be scrolled into view or hit
  // by a touch.
  void selectRow(int row) {
    centre->didSelectRowAtIndexPath(*centre->tableview(), {0, row});
    settle();
  }
  // `count` is the total including the opening load, not the number of new requests. A request is
  // logged before its answer is used, hence the second condition on isLoading. More requests than
  // `count` also satisfy the wait, so tests that want an exact number check the size afterwards.
  void waitForLists(std::size_t count) {
    ASSERT_TRUE(runUntil([&] { return lists().size() >= count && !centre->isLoading(); }));
    settle();
  }

  std::shared_ptr<ForumViewController> hub;
  std::shared_ptr<ICInfoView> centre;
};

// Member 20002 has 25 threads: the first page brings 20 and the second the remaining 5. The second
// request's offset equals the number of threads already held.
TEST_F(MemberCentreTest, ThreadsComeTwentyAPageForTheYearAndTheLastRowLoadsTheRest) {
  openCentreOf("20002");
  ASSERT_EQ(entries(), 20u);
  const auto first = lists().front();
  EXPECT_EQ(first.param("uid"), "20002");
  EXPECT_EQ(first.param("type"), "post");
  EXPECT_EQ(first.param("year"), "2026");
  EXPECT_EQ(first.param("limit"), "20");
  EXPECT_EQ(first.param("offset"), "0");
  EXPECT_EQ(first.param("ismyPosts"), "other");
  EXPECT_EQ(rows(), 21) << "twenty threads and the last row";
  EXPECT_EQ(moreText(), kICInfoLoadMoreText);
  EXPECT_EQ(centre->lab_myPost()->text(), kICInfoOtherThreadsTab);

  // Rows count from 0, so threads fill 0 to 19 and row 20 is the one that asks for more. After the
  // second page that row has moved to 25.
  selectRow(20);
  waitForLists(2);
  EXPECT_EQ(lists().back().param("offset"), "20");
  EXPECT_EQ(entries(), 25u);
  EXPECT_EQ(centre->newsLast(), "0");
  EXPECT_EQ(moreText(), kICInfoNoMoreText);
  // The last row can still be selected when the list has ended, so the test selects it and gives a
  // wrongly sent request a second to show up.
  selectRow(25);
  runFor(1);
  EXPECT_EQ(lists().size(), 2u) << "nothing more is asked once the list has ended";
}

// The cases share one centre and run in rising order. The case that loads must come last, since
// the list grows with it and the content height measured beforehand no longer fits.
TEST_F(MemberCentreTest, ADragLoadsMoreOnlyWhenTheListsEndRisesFiftyPointsAboveTheBottom) {
  openCentreOf("20002");
  ASSERT_EQ(entries(), 20u);
  auto table = centre->tableview();
  const double viewHeight = centre->frame().height();
  const double contentHeight = table->contentSize().height;
  struct Case {
    double aboveBottom;
    std::size_t requests;
  } cases[] = {{30, 1}, {49, 1}, {50, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aboveBottom);
    // At contentHeight - viewHeight the end of the list lies exactly on the view's bottom edge,
    // and the added points lift it above that. Lifted by 49 the end of the drag asks nothing;
    // lifted by 50 it sends the second request.
    table->setContentOffset({0, contentHeight - viewHeight + c.aboveBottom});
    centre->scrollViewDidEndDragging(*table, false);
    // For the first two cases the opening load already meets the count, so the wait ends at once.
    // It still settles afterwards, which lets an unwanted request reach the log before the size is
    // compared.
    waitForLists(c.requests);
    EXPECT_EQ(lists().size(), c.requests);
  }
}

// The notice depends on two things, whether the centre is the reader's own and which tab is
// chosen. The reader is 10002 throughout, so opening 10002 gives the own centre and 20003 another
// member's.
TEST_F(MemberCentreTest, AnEmptyListSaysWhoseItIsAndWhichTab) {
  struct Case {
    const char* member;
    bool own;
    int tabTag;
    const char* notice;
  } cases[] = {
      {"20003", false, kICInfoThreadsTabTag, kICInfoOtherNoThreads},
      {"20003", false, kICInfoRepliesTabTag, kICInfoOtherNoReplies},
      {"10002", true, kICInfoRepliesTabTag, kICInfoOwnNoReplies},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " tab " + std::to_string(c.tabTag));
    signIn("10002");
    openCentreOf(c.member);
    EXPECT_EQ(centre->isOwnCentre(), c.own);
    // The centre opens on the threads tab and loads it, so only the replies cases need a tap, and
    // their list is the second request.
    if (c.tabTag == kICInfoRepliesTabTag) {
      tap(centre->repliesTabButton());
      waitForLists(2);
      EXPECT_EQ(lists().back().param("type"), "reply");
      EXPECT_EQ(lists().back().param("ismyPosts"), c.own ? "myself" : "other");
    }
    // An empty list has no last row either, unlike a filled one, whose row count is always one
    // more than its threads.
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(centre->lab_noDataTip()->isHidden());
    EXPECT_EQ(centre->lab_noDataTip()->text(), c.notice);
    container->popChildViewControllerWithAnimated(false);
    settle();
    // The next case counts its requests from one again. Without this, waitForLists(2) would
    // already be satisfied by the requests of the case before.
    portal().clearLog();
  }
}

// Compares the third row with the third stored entry instead of fixed texts, then follows the same
// entry into the thread screen: its id 3102 must turn up both as the post id and in the link.
TEST_F(MemberCentreTest, ARowOpensItsThreadFromTheEntryTheServiceSent) {
  openCentreOf("20002");
  ASSERT_EQ(entries(), 20u);
  auto cell = std::dynamic_pointer_cast<MyPostCell>(centre->cellForRowAtIndexPath(*centre->tableview(), {0, 2}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(platform::textOf(cell->info(), kMyPostTitle), platform::textOf(centre->postArray()[2], "postTitle"));
  EXPECT_EQ(cell->replyLbl()->text(), platform::textOf(centre->postArray()[2], "reply") + " 回复");
  EXPECT_TRUE(cell->lab_Elite()->isHidden()) << "the centre's rows carry no type mark";
  selectRow(2);
  auto thread = std::dynamic_pointer_cast<PostContentViewController>(top());
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->post_Id(), "3102");
  EXPECT_TRUE(platform::contains(thread->post_link(), "tid=3102"));
  EXPECT_EQ(thread->current_page(), 1);
}

TEST_F(MemberCentreTest, ATabChosenWhileTheOtherLoadsKeepsOnlyItsOwnAnswer) {
  portal::RouteOverride held;
  Value threads = Value::array();
  for (int i = 0; i < 20; ++i) threads.push_back(Value{{"postId", std::to_string(4000 + i)}, {"postTitle", "旧帖"}});
  held.body = platform::toJson(threads);
  // The portal stops after the first byte, so the request is logged while the load stays
  // unfinished until releaseHeldAnswers.
  held.holdAfterBytes = 1;
  portal().overrideRoute(kICInfoPostListPath, held);
  // The steps of openCentreOf are repeated here without its wait, which needs a finished load and
  // would run out of time on the held answer.
  open();
  hub = std::make_shared<ForumViewController>();
  hub->setEntryForumType(1);
  hub->EnterICByRoot("20002");
  container->pushChildViewController(hub);
  centre = hub->userICInfoView();
  ASSERT_TRUE(awaitWithoutTime([&] { return lists().size() == 1; }));
  // Cleared only after the first request has arrived, so that the threads stay held while the
  // replies get the portal's own answer.
  portal().clearOverride(kICInfoPostListPath);
  centre->repliesTabButton()->sendActionsForControlEvents(platform::ControlEvent::TouchUpInside);
  ASSERT_TRUE(awaitWithoutTime([&] { return lists().size() == 2; }));
  ASSERT_TRUE(runUntil([&] { return entries() == 3; }));
  // The late answer carries 20 threads and the replies list has 3 entries, so a mix-up would show
  // in the count.
  releaseHeldAnswers();
  settle();
  EXPECT_EQ(entries(), 3u) << "the threads' late answer is not the replies' list";
  EXPECT_EQ(centre->posttype(), kICInfoRepliesTab);
}

TEST_F(MemberCentreTest, ARefusedListShowsItsReasonAndStaysEmpty) {
  // openCentreOf waits for a profile, so this member is given one. The notice expected below does
  // not occur in this answer, so it cannot have come from the profile.
  answer(kICInfoProfilePath, R"({"status":"1","username":"隐身车友","followStatus":"1"})");
  openCentreOf("20004");
  EXPECT_EQ(rows(), 0);
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back(), "该用户设置了隐私保护");
}

TEST_F(MemberCentreTest, TheHeaderShowsTheProfileAsTheMemberHostSendsIt) {
  openCentreOf("20002");
  // Place: two equal halves are shown once, two different ones are joined with " | ", an empty
  // first half leaves the second, and two empty halves give the text for an unknown city. Of
  // "a|b|c" only "b" is shown. Level: a zero hides the badge in either letter case, other levels
  // are shown in capitals. Gender: 1 as number or text gives the male picture; 0, "2" and a
  // missing member give the female one.
  struct Case {
    const char* location;
    const char* city;
    const char* level;
    bool levelShown;
    Value gender;
    const char* sexPicture;
  } cases[] = {
      {"北京|北京", "北京", "v3", true, Value(1), "male.png"},
      {"广东|深圳", "广东 | 深圳", "V0", false, Value("1"), "male.png"},
      {"|深圳", "深圳", "v0", false, Value(0), "female.png"},
      {"|", "未知城市", "lv2", true, Value("2"), "female.png"},
      {"a|b|c", "b", "v1", true, Value(), "female.png"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    // A new name each round marks the answer. Once the label shows it, the other header fields
    // belong to this round and not to the one before.
    const std::string name = "车友" + std::to_string(++n);
    Value profile{{"status", "1"}, {"username", name}, {"location", c.location}, {"markLevel", c.level},
                  {"regDate", "2020-01-02"}, {"followNum", "12"}, {"fansNum", Value()}, {"followStatus", "2"}};
    // A null gender in the table means that the member is left out of the answer, not sent as
    // null.
    if (!c.gender.is_null()) profile["gender"] = c.gender;
    answer(kICInfoProfilePath, platform::toJson(profile));
    centre->getICInfo("20002", false);
    ASSERT_TRUE(runUntil([&] { return centre->nameLbl()->text() == name; }));
    EXPECT_EQ(centre->lab_userPlace()->text(), c.city);
    EXPECT_EQ(centre->img_V1BG()->isHidden(), !c.levelShown);
    if (c.levelShown) {
      EXPECT_EQ(centre->lab_V1()->text(), platform::uppercase(c.level));
    }
    ASSERT_TRUE(centre->img_userSex()->image());
    EXPECT_EQ(centre->img_userSex()->image()->name(), c.sexPicture);
    EXPECT_EQ(centre->lab_userRegistTime()->text(), "注册时间：2020-01-02");
    EXPECT_EQ(centre->lab_attentionNums()->text(), "12");
    EXPECT_EQ(centre->lab_fensiShu()->text(), "") << "a null count shows empty";
  }
}

// The notification is posted for either centre, while the address is stored in the user defaults
// only for the reader's own. The other member comes first, so that the defaults are still empty
// when they are checked.
TEST_F(MemberCentreTest, AFreshHeadPictureIsKeptOnlyForTheOwnCentreAndAnnounced) {
  int announced = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, kChangeRefreshICIcon,
                                                            [&](const platform::Notification&) { ++announced; });
  signIn("10002");
  openCentreOf("20002");
  EXPECT_EQ(announced, 1);
  EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().stringForKey(kICIconURL))
      << "another member's picture is not the reader's";
  ASSERT_TRUE(runUntil([&] { return centre->img_userPic()->image() != nullptr; }));
  EXPECT_TRUE(centre->img_userDefaultPic()->isHidden());

  container->popChildViewControllerWithAnimated(false);
  settle();
  // The picture's address is built on the running portal's base URL, so the image can really be
  // fetched.
  answer(kICInfoProfilePath, R"({"status":"1","username":"沃恩车友","img":")" + portal().baseUrl() +
                                 R"(/pic/64x64/member-head-10002.png","followStatus":"1"})");
  openCentreOf("10002");
  EXPECT_EQ(announced, 2);
  // Kept by its stable name, so that it reaches the portal at its next address.
  const std::string kept = platform::UserDefaults::standardUserDefaults().stringForKey(kICIconURL).value_or("");
  // The stored text must not contain the portal's address. reachableHeadIcon puts the current one
  // back in front, which keeps the picture reachable when the portal's address changes between
  // runs.
  EXPECT_EQ(kept.find(portal().baseUrl()), std::string::npos) << kept;
  EXPECT_EQ(UserData::reachableHeadIcon(kept), portal().baseUrl() + "/pic/64x64/member-head-10002.png");
}

TEST_F(MemberCentreTest, WithoutAnAnswerTheOwnCentreShowsTheStoredPictureAndAnotherCannotBeWritten) {
  signIn("10002");
  // Stored before the centre opens, because with the profile route dropped this is the only source
  // left for the own head picture.
  platform::UserDefaults::standardUserDefaults().setObject(
      kICIconURL, Value(portal().baseUrl() + "/pic/64x64/member-head-10002.png"));
  drop(kICInfoProfilePath);
  openCentreOf("10002", false);
  ASSERT_TRUE(runUntil([&] { return centre->img_userPic()->image() != nullptr; }));
  container->popChildViewControllerWithAnimated(false);
  settle();

  openCentreOf("20002", false);
  EXPECT_FALSE(centre->btn_sendMsg()->isEnabled());
  // The same centre asks again once the route answers, which shows that the message button's
  // disabled state is not final.
  portal().clearOverride(kICInfoProfilePath);
  centre->getICInfo("20002", false);
  ASSERT_TRUE(runUntil([&] { return centre->nameLbl()->text() == "山路车手"; }));
  EXPECT_TRUE(centre->btn_sendMsg()->isEnabled()) << "an answer lets messages go again";
}

// ---- The draft badge, the follow picture, the tabs, the pull and the sheet ----------------

void storeDrafts(int count) {
  // Replaces the whole draft box in the user defaults, so a count of 0 empties it. The
  // notification is posted by hand because the box is written here directly; it has to follow the
  // write, so that a listener reads the new box.
  Value box = Value::array();
  for (int i = 0; i < count; ++i) box.push_back(Value{{"kTypeKey", "1"}, {"postContent", "草稿"}});
  platform::UserDefaults::standardUserDefaults().setObject(kDraftListKey, box);
  platform::NotificationCenter::defaultCenter().post(kDraftListDidChangedNotification);
}

// On another member's centre the badge still gets its text but stays hidden. Counts are written
// out up to two digits, and 100 drafts become "99+". The text is not compared for an empty box.
TEST_F(MemberCentreTest, TheDraftBadgeCountsTheBoxOnTheOwnCentreOnly) {
  signIn("10002");
  struct Case {
    std::string uid;
    int drafts;
    bool shown;
    std::string text;
  };
  const Case cases[] = {
      {"10002", 0, false, ""},  {"10002", 5, true, "5"},  {"10002", 12, true, "12"},
      {"10002", 100, true, "99+"}, {"20002", 5, false, "5"}, {"20002", 100, false, "99+"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uid + ": " + std::to_string(c.drafts) + " drafts");
    openCentreOf(c.uid);
    // Stored after the opening, so the badge has to follow a change while the centre is on show.
    // The drafts of the previous round are still in the box until then.
    storeDrafts(c.drafts);
    const auto& badge = *centre->draftCountLbl();
    EXPECT_EQ(!badge.isHidden(), c.shown);
    if (c.drafts > 0) {
      EXPECT_EQ(badge.text(), c.text);
    }
    // One digit has a fixed 16 by 16 frame. A longer text widens the badge evenly about x = 117,
    // so a width of 24 would start at 105; only the least width is checked, as it varies with the
    // text.
    if (c.text.size() == 1) {
      EXPECT_EQ(badge.frame(), platform::Rect(111, 114, 16, 16));
    } else if (!c.text.empty()) {
      EXPECT_GE(badge.frame().width(), 23.5);
      EXPECT_DOUBLE_EQ(badge.frame().x() + badge.frame().width() / 2, 117);
      EXPECT_EQ(badge.frame().y(), 114);
    }
    container->popChildViewControllerWithAnimated(false);
    settle();
  }
}

// Whatever else the profile answer carries stays with the answer: the centre
// keeps the members it shows and hands on, the same with a megabyte beside them.
TEST_F(MemberCentreTest, TheProfileKeepsTheMembersTheCentreReadsAndNothingElseTheAnswerCarries) {
  openCentreOf("20002");
  const Value plain = centre->profile();
  const std::string name = centre->nameLbl()->text();
  ASSERT_FALSE(name.empty());
  container->popChildViewController();
  settle();

  std::string filler;
  // Comma-separated objects without the enclosing brackets, added until there are at least
  // 1,048,576 bytes. The first one goes without a leading comma, so the whole can be put straight
  // between "[" and "]".
  for (int i = 0; filler.size() < (1u << 20); ++i)
    filler += (i ? R"(,{"id":")" : R"({"id":")") + std::to_string(i) + R"(","note":"车友会活动回顾"})";
  // The rewrite sees every answer of the portal, so it picks out the profile by its "username"
  // member and returns all others unchanged.
  portal().rewriteEveryAnswer([filler](const std::string&, std::string body) {
    const auto answer = platform::parseJson(std::string_view(body));
    if (!answer || !answer->is_object() || !answer->contains("username")) return body;
    // Cuts the object open at its last closing brace, so that "more" can be added as a further
    // member before the brace is put back.
    body.erase(body.find_last_of('}'));
    return body + R"(,"more":[)" + filler + "]}";
  });
  openCentreOf("20002");
  EXPECT_EQ(centre->profile(), plain);
  EXPECT_FALSE(platform::hasKey(centre->profile(), "more"));
  EXPECT_EQ(centre->nameLbl()->text(), name);
  portal().clearOverrides();
}

// The thread list keeps of each entry what its row shows and what tapping it
// opens, on the first page and on the next: the rest stays in the answer.
TEST_F(MemberCentreTest, EachThreadRowKeepsWhatItShowsAndOpensNotTheWholeEntry) {
  portal().rewriteEveryAnswer([](const std::string&, std::string body) {
    auto answer = platform::parseJson(std::string_view(body));
    // Only a non-empty array whose first entry has a title counts as a thread list; other answers
    // pass through unchanged.
    if (!answer || !answer->is_array() || answer->empty() || !(*answer)[0].contains("postTitle")) return body;
    for (auto& entry : *answer) entry["padding"] = Value::array({"车友会活动回顾", "车友会活动回顾"});
    return platform::toJson(*answer);
  });
  openCentreOf("20002");
  ASSERT_EQ(entries(), 20u);
  selectRow(20);
  waitForLists(2);
  ASSERT_EQ(entries(), 25u);
  const char* kept[] = {"closed", "postId", "postLink", "fname", "createDate", "reply", "postTitle"};
  // Entry 0 came with the first page and entry 24 is the last of the second, so both ways of
  // filling the list are covered.
  for (std::size_t i : {std::size_t(0), std::size_t(24)}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(platform::hasKey(centre->postArray()[i], "padding"));
    // No key outside `kept` may appear, but a listed key may be missing. Only the id and the title
    // are required below.
    for (const auto& [key, value] : centre->postArray()[i].items())
      EXPECT_NE(std::find(std::begin(kept), std::end(kept), key), std::end(kept)) << key;
    EXPECT_TRUE(platform::hasKey(centre->postArray()[i], "postId"));
    EXPECT_TRUE(platform::hasKey(centre->postArray()[i], "postTitle"));
  }
  portal().clearOverrides();
  selectRow(2);
  auto thread = std::dynamic_pointer_cast<PostContentViewController>(top());
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->post_Id(), "3102");
  EXPECT_TRUE(platform::contains(thread->post_link(), "tid=3102"));
}

// The argument is the status before the change: "1" turns to "2" and "2" back to "1". An empty
// status ends at "1", as "2" does. The rounds share one centre, so each result replaces the one
// before.
TEST_F(MemberCentreTest, FollowingOrUnfollowingTurnsTheStatusAndThePicture) {
  struct Case {
    std::string status;
    std::string followStatus;
    std::string picture;
  };
  const Case cases[] = {{"1", "2", "Hit_foucus.png"}, {"2", "1", "foucus.png"}, {"", "1", "foucus.png"}};
  openCentreOf("20002");
  for (const auto& c : cases) {
    SCOPED_TRACE("status \"" + c.status + "\"");
    centre->changAttentionBtnTitle(c.status);
    EXPECT_EQ(platform::textOf(centre->profile(), "followStatus"), c.followStatus);
    EXPECT_EQ(centre->btn_attention()->imageForState(platform::ControlState::Normal)->name(), c.picture);
  }
}

// The counts are taken after a normal opening, so the centre has already shown a member when it is
// given the empty id. The two waits add up to 0.51 s, which takes the pull past half a second
// before the requests are compared.
TEST_F(MemberCentreTest, WithoutAMemberNothingIsAskedNowOrByALaterPull) {
  openCentreOf("20002");
  const auto profiles = portal().requestsTo(kICInfoProfilePath).size();
  const auto listed = lists().size();
  centre->getICInfo("", true);
  centre->refreshTriggered();
  runFor(0.49);
  runFor(0.02);
  settle();
  EXPECT_EQ(portal().requestsTo(kICInfoProfilePath).size(), profiles);
  EXPECT_EQ(lists().size(), listed);
}

// The marker's frame starting at x = 39 is its place under the threads tab; under the replies tab
// it starts at 199. The list count is compared only after everything has settled, so a late
// request would be noticed.
TEST_F(MemberCentreTest, ATabPressedAndDraggedOffGivesMarkerAndColoursBackAfterTheSlide) {
  openCentreOf("20002");
  const auto selected = platform::Color::rgb255(53, 160, 217);
  const auto listed = lists().size();
  platform::TestDriver::dragFrom(platform::TestDriver::touchPointOf(*centre->repliesTabButton()), 0, 200, 0.3);
  runFor(0.31);
  EXPECT_EQ(centre->img_btnPostTip()->frame(), platform::Rect(39, 33, 82, 2));
  EXPECT_EQ(centre->lab_myPost()->textColor(), selected);
  EXPECT_NE(centre->lab_replyPost()->textColor(), selected);
  settle();
  EXPECT_EQ(lists().size(), listed) << "a press dragged off chooses nothing";
}

// Switching the theme recolours the tab bar, so the chosen tab must be read again from posttype
// instead of falling back to threads. The replies label has one blue by night and another by day,
// which shows that both switches took effect.
TEST_F(MemberCentreTest, NightToDayKeepsTheRepliesTabChosen) {
  openCentreOf("20002");
  tap(centre->repliesTabButton());
  AppDelegate::switchThemeMode(kThemeModeBlack);
  settle();
  EXPECT_EQ(centre->lab_replyPost()->textColor(), platform::Color::rgb255(61, 132, 170));
  AppDelegate::switchThemeMode(kThemeModeNormal);
  settle();
  EXPECT_EQ(centre->posttype(), 2);
  EXPECT_EQ(centre->lab_replyPost()->textColor(), platform::Color::rgb255(53, 160, 217));
  EXPECT_EQ(centre->lab_myPost()->textColor(), platform::Color::rgb255(169, 169, 169));
  EXPECT_EQ(centre->img_btnPostTip()->frame().x(), 199);
}

TEST_F(MemberCentreTest, TheBackgroundSheetAsksForALibraryPictureOnlyOnUpload) {
  signIn("10002");
  openCentreOf("10002");
  // The button is in no view, so a touch cannot reach it. The sheet is therefore opened once
  // through doChangeICBG and once by pressing the button object itself.
  EXPECT_FALSE(centre->btn_ICBG()->superview()) << "no touch reaches it";
  centre->doChangeICBG();
  settle();
  tap(platform::TestDriver::findByText(kICInfoBackgroundCancelTitle));
  // Cancelling must both leave the picker closed and take the sheet away, or the search for the
  // upload title further down could find the old sheet.
  EXPECT_FALSE(container->presentedViewController());
  EXPECT_FALSE(platform::TestDriver::findByText(kICInfoBackgroundUploadTitle));

  platform::TestDriver::press(centre->btn_ICBG());
  settle();
  tap(platform::TestDriver::findByText(kICInfoBackgroundUploadTitle));
  EXPECT_TRUE(std::dynamic_pointer_cast<platform::ImagePickerController>(container->presentedViewController()));
}

}  // namespace
}  // namespace vorn
