// The head area's unread count, the event band's sign-in tip and new-event
// mark, and the news band's new-article count.
#include <gtest/gtest.h>

#include "core/SysMsgNumHelper.h"
#include "home/HomeFixture.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/PushService.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace vorn {
namespace {

namespace services = platform::services;

platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

// Each test stores its defaults and portal answers before open(), because the home screen asks its
// questions while it opens. Tests that walk a table either keep one home and feed it new data, or
// call TearDown() and SetUp() after each row to start over.
class AccountStripTest : public test::HomeTest {
 protected:
  // Posts the record as the message-count helper would, then settles, so the views are read only
  // after the home screen has reacted.
  void postCounts(const platform::Value& record) {
    platform::NotificationCenter::defaultCenter().post(kSysMsgNumHelperGetMsgNumNotification, record);
    settle();
  }
  static platform::Value counts(const std::string& msg, const std::string& notice, const std::string& reply) {
    return platform::Value{{"msgNum", msg}, {"noticeNum", notice}, {"replyNum", reply}};
  }
  bool showsStandInHead() const {
    return home->img_HeaderIcon()->image() == platform::Image::imageNamed(kDefaultHeadPicture);
  }
};

TEST_F(AccountStripTest, TheUnreadTotalReplacesTheHeadPictureWithACount) {
  struct Case {
    platform::Value record;
    std::string text;
    bool wide;  // centred on x 302 at its measured width
  };
  // The total is the sum of the three counts: 2+2+1 gives "5" and 90+9+0 gives "99". From 100 on,
  // the label is capped at "99+". The last record has no noticeNum, which counts as 0, so 7+1
  // gives "8".
  const Case cases[] = {
      {counts("2", "2", "1"), "5", false},
      {counts("90", "9", "0"), "99", true},
      {counts("100", "0", "0"), "99+", true},
      {platform::Value{{"msgNum", 7}, {"replyNum", "1"}}, "8", false},  // numbers, and a missing count
  };
  open();
  // All records go to the same home, so each total must replace the one before it, and the label
  // must change between its narrow and wide frames.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    postCounts(c.record);
    const auto& count = home->lab_noReadMsgNum();
    EXPECT_FALSE(count->isHidden());
    EXPECT_FALSE(home->img_HeaderMsgIcon()->isHidden());
    EXPECT_TRUE(home->img_HeaderIcon()->isHidden());
    EXPECT_EQ(count->text(), c.text);
    if (c.wide) {
      // The wide label is the text plus 8 points, but at least 23.5. The narrow one below, 16
      // points from x 294, has the same centre: 294 + 8 = 302.
      const double w = std::max(platform::TextMetrics::sizeOfText(c.text, count->font()).width + 8, 23.5);
      EXPECT_EQ(count->frame(), (platform::Rect{302 - w / 2, 9, w, 16}));
    } else {
      EXPECT_EQ(count->frame(), (platform::Rect{294, 9, 16, 16}));
    }
    // Compared with the home screen's own number, not with the label, whose text may be the capped
    // "99+".
    EXPECT_EQ(services::PushService::shared().badge(), home->noReadMsgNums());
  }
  // Only the last record counts: 7+1, not a running sum over the four posts.
  EXPECT_EQ(home->noReadMsgNums(), 8);
}

TEST_F(AccountStripTest, CountsDroppingToZeroBringTheHeadPictureBackReloaded) {
  signIn("10086", portal().baseUrl() + "/pic/64x64/member-head.png");
  open();
  // Waits for the first load of the member's picture, so that the head view has had its own
  // address before the count hides it.
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo("/pic/64x64/member-head.png").size() == 1; }));
  postCounts(counts("3", "0", "0"));
  EXPECT_TRUE(home->img_HeaderIcon()->isHidden());
  postCounts(counts("0", "0", "0"));
  EXPECT_FALSE(home->img_HeaderIcon()->isHidden());
  EXPECT_TRUE(home->lab_noReadMsgNum()->isHidden());
  EXPECT_EQ(home->noReadMsgNums(), 0);
  EXPECT_EQ(services::PushService::shared().badge(), 0);
  // Loaded again from its address (from the picture store when it was kept).
  EXPECT_TRUE(home->img_HeaderIcon()->image());
  EXPECT_FALSE(showsStandInHead());

  // Nobody signed in: the count gone, the stand-in picture.
  defaults().removeObject(kUserLoginInfo);
  // The count has to rise first: the zero that follows is then a real drop, which brings the
  // picture back with no account stored.
  postCounts(counts("4", "0", "0"));
  postCounts(counts("0", "0", "0"));
  EXPECT_TRUE(showsStandInHead());
}

TEST_F(AccountStripTest, TheSignInAnswerChoosesTheTip) {
  struct Case {
    std::string body;
    bool tipShown;
    std::string picture;
    bool signFlag;
  };
  // Flag "1" shows the not-signed tip and flag "2" the signed one, which alone sets signFlag. An
  // answer without a flag is treated like "0": no tip.
  const Case cases[] = {
      {R"({"flag": "0"})", false, "", false},
      {R"({"flag": "1"})", true, kNotSignedTipPicture, false},
      {R"({"flag": "2"})", true, kSignedTipPicture, true},
      {R"({"msg": "无"})", false, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    signIn();
    // A remote event with no local list counts as unseen, so the new-event mark would have a
    // reason to show. That makes the check below, that it stays hidden after an answer,
    // meaningful.
    defaults().setObject(kHomeEventRemoteKey, platform::Value{"31"});
    answer("/app/5/isdaka.php", c.body);
    open();
    ASSERT_EQ(portal().requestsTo("/app/5/isdaka.php").size(), 1u);
    EXPECT_EQ(portal().requestsTo("/app/5/isdaka.php")[0].param("uid"), "10086");
    // A signed-in user whose sign-in request is answered causes no request for the event list.
    EXPECT_TRUE(portal().requestsTo("/cms/interface/5.0/getEvent_id.php").empty());
    auto& events = band(4);
    EXPECT_EQ(!events.img_SignTip()->isHidden(), c.tipShown);
    if (c.tipShown) {
      EXPECT_EQ(events.img_SignTip()->image(), platform::Image::imageNamed(c.picture));
    }
    EXPECT_TRUE(events.NewsEventLogoImg()->isHidden()) << "one mark at a time after an answer";
    EXPECT_FALSE(events.loadingview()->isAnimating());
    EXPECT_EQ(home->signFlag(), c.signFlag);
    // The test framework runs SetUp and TearDown once around the whole test, so the loop rebuilds
    // the home itself. The final SetUp pairs with the framework's closing TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(AccountStripTest, AFailedSignInRequestShowsTheNewEventMarkFromTheStoredLists) {
  signIn();
  // The stored list alone must bring up the mark: "31" is remote, and nothing is stored as seen.
  defaults().setObject(kHomeEventRemoteKey, platform::Value{"31"});
  drop("/app/5/isdaka.php");
  open();
  EXPECT_FALSE(band(4).NewsEventLogoImg()->isHidden());
  EXPECT_TRUE(band(4).img_SignTip()->isHidden());
}

TEST_F(AccountStripTest, UnseenEventsAreThoseOfTheRemoteListMissingFromTheLocalOne) {
  struct Case {
    const char* name;
    std::optional<platform::Value> remote, local;
    bool unseen;
  };
  // Ids match by number, not by spelling: the local 32 and "031" cover the remote "32" and "31". A
  // local id missing from the remote list does not matter, and an empty local list behaves like an
  // absent one.
  const Case cases[] = {
      {"neither", std::nullopt, std::nullopt, false},
      {"only remote", platform::Value{"31"}, std::nullopt, true},
      {"only local", std::nullopt, platform::Value{"31"}, false},
      {"all seen, as numbers", platform::Value{"31", "32"}, platform::Value{32, "031"}, false},
      {"one new", platform::Value{"31", "33"}, platform::Value{"31", "32"}, true},
      {"empty local", platform::Value{"31"}, platform::array(), true},
      {"empty remote", platform::array(), platform::Value{"31"}, false},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are cleared first, since a row with no value means an absent key and the previous
    // row's list would otherwise remain.
    defaults().removeObject(kHomeEventRemoteKey);
    defaults().removeObject(kHomeEventLocalKey);
    if (c.remote) defaults().setObject(kHomeEventRemoteKey, *c.remote);
    if (c.local) defaults().setObject(kHomeEventLocalKey, *c.local);
    EXPECT_EQ(home->checkEventInfo(), c.unseen);
  }
}

TEST_F(AccountStripTest, ANewUserSeesTheNewEventMarkWithTheFirstEventAnswer) {
  open();
  ASSERT_EQ(portal().requestsTo("/cms/interface/5.0/getEvent_id.php").size(), 1u);
  // The answer is stored as the remote list. With no local list beside it, all three ids are
  // unseen, hence the mark.
  EXPECT_EQ(defaults().objectForKey(kHomeEventRemoteKey), (platform::Value{"31", "32", "35"}));
  EXPECT_FALSE(band(4).NewsEventLogoImg()->isHidden());
  EXPECT_TRUE(portal().requestsTo("/app/5/isdaka.php").empty());
}

TEST_F(AccountStripTest, TheNewArticleCountShowsOnlyForAStatusOneAndANonZeroCount) {
  struct Case {
    std::string body;
    std::string shown;  // "" for no count
  };
  // Status and count may each arrive as text or as a number. Another status, a zero count or an
  // unreadable body leaves no count view at all, not a hidden one.
  const Case cases[] = {
      {R"({"status": "1", "count": "12"})", "12"},
      {R"({"status": 1, "count": 7})", "7"},
      {R"({"status": "2", "count": "12"})", ""},
      {R"({"status": "1", "count": "0"})", ""},
      {"not json", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    answer("/cms/interface/5.0/getNewsCount.php", c.body);
    open();
    const auto sent = portal().requestsTo("/cms/interface/5.0/getNewsCount.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("ver"), AppDelegate::getCurrentVersion());
    if (c.shown.empty()) {
      EXPECT_FALSE(home->newsNumImgView());
    } else {
      ASSERT_TRUE(home->newsNumImgView());
      EXPECT_EQ(home->newsNumImgView()->superview().get(), &band(0));
      EXPECT_EQ(home->newsNumImgView()->frame(), (platform::Rect{268, 14, 30, 22}));
      EXPECT_EQ(home->newsNumLbl()->text(), c.shown);
    }
    // Opening the news band stores the day only when a count was shown.
    tap(band(0).cellBtn());
    // The tap removes the view itself, so the pointer is empty whether or not a count was shown.
    EXPECT_FALSE(home->newsNumImgView());
    EXPECT_EQ(defaults().hasObjectForKey(kNewsNumKey), !c.shown.empty());
    TearDown();
    SetUp();
  }
}

TEST_F(AccountStripTest, TodaysStoredDayAsksForNoCount) {
  // Written in the same year-month-day form the home screen compares with, so today's date holds
  // the request back.
  defaults().setString(kNewsNumKey, platform::formatDate(platform::dateNow(), "yyyy-MM-dd"));
  open();
  EXPECT_TRUE(portal().requestsTo("/cms/interface/5.0/getNewsCount.php").empty());
  defaults().setString(kNewsNumKey, "2026-12-09");
  TearDown();
  SetUp();
  // Stored again after SetUp, so the earlier day is in place for the new home whatever the rebuild
  // did to the defaults.
  defaults().setString(kNewsNumKey, "2026-12-09");
  open();
  EXPECT_EQ(portal().requestsTo("/cms/interface/5.0/getNewsCount.php").size(), 1u);
}

TEST_F(AccountStripTest, SigningOutResetsTheMarksWhenHomeAppearsAgain) {
  signIn();
  open();
  postCounts(counts("3", "0", "0"));
  defaults().removeObject(kUserLoginInfo);
  defaults().setObject(kHomeEventRemoteKey, platform::Value{"31"});
  // Removing the account posts nothing here; the home screen notices the change when it is about
  // to appear, so the call is made directly.
  home->viewWillAppear(false);
  EXPECT_TRUE(home->lab_noReadMsgNum()->isHidden());
  EXPECT_FALSE(home->img_HeaderIcon()->isHidden());
  EXPECT_TRUE(showsStandInHead());
  EXPECT_EQ(home->noReadMsgNums(), 0);
  EXPECT_TRUE(band(4).img_SignTip()->isHidden());
  EXPECT_FALSE(band(4).NewsEventLogoImg()->isHidden());
  EXPECT_FALSE(home->signFlag());
}

}  // namespace
}  // namespace vorn
