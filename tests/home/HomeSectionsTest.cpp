// The home page's layout on both screens and the bands that open and close the
// sections, as a finger uses them.
#include <gtest/gtest.h>

#include "account/EventViewController.h"
#include "account/SettingsViewController.h"
#include "cars/series/CarSearchView.h"
#include "cars/series/CarViewController.h"
#include "forum/boards/ForumViewController.h"
#include "home/HomeFixture.h"
#include "news/NewsViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "ui/SectionTitleBar.h"

namespace vorn {
namespace {

using platform::TestDriver;

// The tests open the home screen, tap it, then compare the container's child controllers, the home
// screen's expand and currentType, and the last event recorded. A section counts as open when the
// container holds two children: the home screen and the section on top of it.
class HomeSectionsTest : public test::HomeTest {
 protected:
  // The back button of the section screen on top.
  void tapBack() { tap(TestDriver::viewAt({25, 25})); }
  // Counts travel as strings, as a portal answer would give them. Notices and replies stay at 0,
  // so private messages alone decide whether anything is unread.
  void postUnread(int messages) {
    platform::NotificationCenter::defaultCenter().post(
        kSysMsgNumHelperGetMsgNumNotification,
        platform::Value{{"msgNum", std::to_string(messages)}, {"noticeNum", "0"}, {"replyNum", "0"}});
  }
};

// Bands are 51 high and stack from 247. The tall screen shows types 0 to 4; the short one leaves
// out type 1, so type 2 moves up from 349 to 298 and a search button takes the missing band's
// place.
TEST_F(HomeSectionsTest, BandsAndTitleBarSitWhereEachScreenHeightPutsThem) {
  struct Case {
    double height;
    std::vector<std::pair<int, double>> bands;  // type, y
    bool searchBand, searchButton, pageLogo;
  };
  const Case cases[] = {
      {568, {{0, 247}, {1, 298}, {2, 349}, {3, 400}, {4, 451}}, true, false, true},
      {480, {{0, 247}, {2, 298}, {3, 349}, {4, 400}}, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    open(c.height);
    for (const auto& [type, y] : c.bands) {
      EXPECT_EQ(band(type).frame(), (platform::Rect{0, y, 320, 51})) << "band " << type;
      EXPECT_EQ(band(type).tag(), 100 + type);
    }
    EXPECT_EQ(static_cast<bool>(home->searchCellView()), c.searchBand);
    EXPECT_EQ(static_cast<bool>(home->searchBtn()), c.searchButton);
    // The tall screen has no such button, so its position can be read only behind this check.
    if (home->searchBtn()) {
      EXPECT_EQ(home->searchBtn()->frame().x(), 55);
    }
    EXPECT_EQ(static_cast<bool>(home->logoView()), c.pageLogo);
    EXPECT_EQ(static_cast<bool>(home->btn_adBtn()), c.pageLogo);
    // The content is one point taller than the screen, 569 or 481, on both heights.
    EXPECT_EQ(home->mainScrollView()->contentSize().height, c.height + 1);
    // Starting at -320 and 340 wide, the closed panel reaches x = 20, which is why the touch at x
    // = 10 below lands on it. Its height is the screen's less 116: 568 gives 452, 480 gives 364.
    EXPECT_EQ(home->adView()->frame(), (platform::Rect{-320, 50, 340, c.height == 568 ? 452.0 : 364.0}));
    // The panel's clear right-hand edge takes the touches on the screen's left edge.
    EXPECT_EQ(TestDriver::viewAt({10, 300}), home->adView());
    EXPECT_EQ(window->backgroundColor().red255(), 53);
    // gtest prepares the fixture once for the whole test, so the loop rebuilds it by hand for the
    // next height. The last SetUp leaves a live fixture for gtest's own closing TearDown.
    TearDown();
    SetUp();
  }
}

// One home screen serves all four passes, so each tap after the first also shows that the previous
// back left the bands usable. Type 1 is not in the table because search opens an overlay on the
// home screen and adds no controller.
TEST_F(HomeSectionsTest, EachBandOpensItsSectionAndTheSectionsBackClosesIt) {
  struct Case {
    int type;
    std::string screen, event;
  };
  const Case cases[] = {{0, "NewsViewController", "zixun"},
                        {2, "CarViewController", "chexing"},
                        {3, "ForumViewController", "luntan"},
                        {4, "EventViewController", "huodong"}};
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    tap(band(c.type).cellBtn());
    // Stops the test here if nothing opened; otherwise top() and the back tap below would act on
    // the home screen itself.
    ASSERT_EQ(container->childViewControllers().size(), 2u);
    EXPECT_EQ(top()->className(), c.screen);
    EXPECT_TRUE(home->expand());
    EXPECT_EQ(home->currentType(), c.type);
    EXPECT_EQ(events().back(), c.event);
    tapBack();
    EXPECT_EQ(container->childViewControllers().size(), 1u);
    EXPECT_FALSE(home->expand());
  }
}

// The swipe leaves the section without touching its back button, so expand has to be cleared on
// this way out too. The tap on another band then shows that the home screen answers again.
TEST_F(HomeSectionsTest, AfterAnEdgeSwipeHomeTheNextTapOpensAgain) {
  open();
  tap(band(0).cellBtn());
  EXPECT_TRUE(home->expand());
  TestDriver::edgeSwipe();
  settle();
  EXPECT_EQ(container->childViewControllers().size(), 1u);
  EXPECT_FALSE(home->expand());
  tap(band(3).cellBtn());
  EXPECT_EQ(top()->className(), "ForumViewController");
  EXPECT_TRUE(home->expand());
}

// The same button has two destinations, chosen by the latest count: 3 leads to the messages, 0 to
// the member's own centre. The later post replaces the earlier count and does not add to it.
TEST_F(HomeSectionsTest, HeadButtonOpensTheMessagesWithUnreadItemsElseTheOwnCentre) {
  signIn("10086");
  open();
  postUnread(3);
  tap(home->btn_enterICInfor());
  // The cast gives null for any other class on top, so the assertion after it checks the screen's
  // type before its tab is read.
  auto hub = std::dynamic_pointer_cast<ForumViewController>(top());
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->tab(), ForumViewController::Tab::Messages);
  EXPECT_EQ(events().back(), "shouyegerenzhongxin");
  tapBack();

  postUnread(0);
  tap(home->btn_enterICInfor());
  hub = std::dynamic_pointer_cast<ForumViewController>(top());
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->tab(), ForumViewController::Tab::PersonalCentre);
  EXPECT_EQ(hub->centreUserId(), "10086");
  tapBack();

  // The forum band opens the hub on its own tab, whatever the count.
  postUnread(3);
  tap(band(3).cellBtn());
  hub = std::dynamic_pointer_cast<ForumViewController>(top());
  ASSERT_TRUE(hub);
  EXPECT_EQ(hub->tab(), ForumViewController::Tab::Home);
}

TEST_F(HomeSectionsTest, SearchOpensAnOverlayThatLeavesExpandAndClosesWithItsCancel) {
  open();
  tap(band(1).cellBtn());
  // Holding this pointer keeps the closed overlay alive to the end of the test. Its superview can
  // still be asked after the cancel, and the second overlay cannot turn up at the same address and
  // pass for it.
  auto overlay = home->searchView();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->superview(), home->view());
  EXPECT_EQ(home->view()->subviews().back(), overlay) << "above the title bar and the cover panel";
  // The page scrolls up by 51, the height of one band, and the cancel below brings it back to 0.
  EXPECT_EQ(home->mainScrollView()->contentOffset().y, 51);
  EXPECT_EQ(home->currentType(), 1);
  // The overlay is a subview of the home screen, so currentType changes to 1 while expand stays
  // false.
  EXPECT_FALSE(home->expand());
  EXPECT_EQ(events().back(), "souche");
  EXPECT_TRUE(overlay->searchField()->isFirstResponder());

  tap(overlay->cancelButton());
  EXPECT_FALSE(overlay->superview());
  EXPECT_EQ(home->mainScrollView()->contentOffset().y, 0);
  EXPECT_EQ(container->childViewControllers().size(), 1u);

  // The voice button reaches the home screen up the responder chain.
  tap(band(1).audioBtn());
  ASSERT_TRUE(home->searchView());
  EXPECT_NE(home->searchView(), overlay);
  EXPECT_TRUE(home->searchView()->entryWithAudioBtn());
  ASSERT_TRUE(home->searchView()->recognizer());
  EXPECT_TRUE(home->searchView()->recognizer()->isListening());
}

TEST_F(HomeSectionsTest, TheShortScreensSearchButtonSlidesTheOverlayInWithoutScrolling) {
  open(480);
  tap(home->searchBtn());
  ASSERT_TRUE(home->searchView());
  // The overlay is 20 points shorter than the 480 screen.
  EXPECT_EQ(home->searchView()->frame(), (platform::Rect{0, 0, 320, 460}));
  EXPECT_EQ(home->mainScrollView()->contentOffset().y, 0);
  EXPECT_EQ(home->currentType(), 1);
  tap(home->searchView()->cancelButton());
  // The overlay leaves its superview at the end of the closing slide, so the clock has to run a
  // little past the slide's duration before the check.
  runFor(CarSearchView::kAnimationDuration + 0.1);
  EXPECT_FALSE(home->searchView()->superview()) << "handed back after its closing slide";
}

// Settings are presented over the container, not added to its children, and are also held by the
// modal containers. Closing has to clear both references, which the last two checks cover.
TEST_F(HomeSectionsTest, SettingsOpenInTheirOwnContainerAndCloseWithTheirBack) {
  open();
  tap(home->settingsBtn());
  auto settings = delegate().modalContainers().settingsNavController();
  ASSERT_TRUE(settings);
  EXPECT_EQ(container->presentedViewController(), settings);
  EXPECT_EQ(settings->childViewControllers().front()->className(), "SettingsViewController");
  EXPECT_EQ(settings->getCurrentMarginValue(), 0);
  // Type 5 lies outside the band types 0 to 4 and leaves expand false, like search.
  EXPECT_EQ(home->currentType(), 5);
  EXPECT_FALSE(home->expand());
  EXPECT_EQ(events().back(), "shezhi");
  tapBack();
  EXPECT_FALSE(delegate().modalContainers().settingsNavController());
  EXPECT_FALSE(container->presentedViewController());
}

TEST_F(HomeSectionsTest, TheEventBandHandsTheSignStateOnAndMarksEveryEventSeen) {
  signIn();
  // Has to be in place before open(), since signFlag is read straight after it. The flag "2" is
  // the answer that turns signFlag on.
  answer("/app/5/isdaka.php", R"({"flag": "2"})");
  open();
  EXPECT_TRUE(home->signFlag());
  // Set after open(), so these two ids replace whatever list was stored by then and are what the
  // tap finds.
  platform::UserDefaults::standardUserDefaults().setObject(kHomeEventRemoteKey, platform::Value{"31", "32"});
  tap(band(4).cellBtn());
  // This local hides the fixture's events() for the rest of the test, so the event log cannot be
  // read by that name below.
  auto events = std::dynamic_pointer_cast<EventViewController>(top());
  ASSERT_TRUE(events);
  EXPECT_TRUE(events->signFlag());
  EXPECT_EQ(events->lab_signBtnTip()->text(), "已签到");
  EXPECT_FALSE(events->btn_sign()->isEnabled());
  // Seen means that the local list equals the remote one; the band's logo is hidden as a result.
  EXPECT_EQ(platform::UserDefaults::standardUserDefaults().objectForKey(kHomeEventLocalKey),
            (platform::Value{"31", "32"}));
  EXPECT_TRUE(band(4).NewsEventLogoImg()->isHidden());
}

}  // namespace
}  // namespace vorn
