// The events page and its cards as a member uses them: what a card shows and
// opens and copies, the list from the store and then the network, every card
// within reach, the daily sign-in (through the login gate when signed out,
// never on a stored answer) and the device address it sends.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "account/EventView.h"
#include "account/EventViewController.h"
#include "core/AppDelegate.h"
#include "core/ModalContainers.h"
#include "forum/thread/PostContentViewController.h"
#include "home/HomeFixture.h"
#include "net/Vorn5APIClient.h"
#include "platform/services/Pasteboard.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"
#include "support/JsonBodyProbe.h"
#include "ui/ShareActionView.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::Value;

// The tests drive the events page, or a single card outside it, against the fixture's portal, then
// check the labels, the screen on top, the pasteboard, the notices and the requests that arrived.
// Tests of the list go through openEvents and find cards by tag, while tests of one card feed a
// record made here straight to looseCard. Sign-in tests build their own page, since they must
// choose the account and the portal's answer before the tap. A null link leaves event_link out of
// the record altogether, which is not the same as an empty one.
Value event(const char* cateid, Value bbsid, const char* link = "http://127.0.0.1/e.html") {
  Value record{{"event_title", "试驾会"}, {"event_cateid", cateid}, {"event_bbsid", bbsid}, {"index", "0"}};
  if (link) record["event_link"] = link;
  return record;
}

class EventPageTest : public test::HomeTest {
 protected:
  // Returns once the loading view has stopped, so the list is ready to inspect. A failed assertion
  // in here leaves only this helper; the calling test still runs on, which is why callers check
  // the list or the card themselves.
  void openEvents() {
    open();
    events = std::make_shared<EventViewController>();
    container->pushChildViewController(events);
    settle();
    ASSERT_TRUE(runUntil([&] { return !events->loadview()->isAnimating(); }));
    settle();
  }
  // Null when the page has no card with that tag, so it also serves to check that a card is gone.
  // i counts from 0.
  std::shared_ptr<EventView> card(int i) {
    return std::dynamic_pointer_cast<EventView>(events->contentScrollView()->viewWithTag(kEventFirstCardTag + i));
  }
  // A card belonging to no page, for checks that need neither the list nor its loading.
  std::shared_ptr<EventView> looseCard(const Value& record) {
    auto view = EventView::initWithFrame({15, 80, kEventViewWidth, kEventViewHeight});
    view->updateEventData(record);
    return view;
  }
  void signInTapped() {
    events->doSignClick();
    settle();
  }
  // Hides the fixture's events() method, which must therefore be called by its qualified name.
  std::shared_ptr<EventViewController> events;
};

TEST_F(EventPageTest, ACardShowsItsStateAndInterestCentredInTheMiddleColumn) {
  struct StateCase {
    std::optional<const char*> status;
    const char* shown;
  };
  // A record without a status must read as running, the same as "1".
  for (const auto& c : {StateCase{"0", kEventEnded}, StateCase{"1", kEventRunning}, StateCase{std::nullopt, kEventRunning}}) {
    Value record = Value::object();
    if (c.status) record["event_status"] = *c.status;
    EXPECT_EQ(looseCard(record)->lab_MoveType()->text(), c.shown);
  }
  struct InterestCase {
    Value interest;
    const char* shown;
  };
  // The limit is 999999 itself: that value shows unchanged, and one more shows as "999999+". The
  // values come both as text and as a number, since the card must read either.
  for (const auto& c : {InterestCase{Value("999999"), "999999"}, InterestCase{Value(1000000), "999999+"},
                        InterestCase{Value("87"), "87"}}) {
    auto view = looseCard(Value{{"event_interest", c.interest}});
    EXPECT_EQ(view->lab_MoveInterest()->text(), c.shown);
    // Measured here in the same font rather than written down, so the expected positions follow
    // the fonts of the machine running the test.
    const double w = platform::TextMetrics::sizeOfText(c.shown, platform::Font::systemFont(13), {220, 5000},
                                                       platform::LineBreakMode::WordWrap)
                         .width;
    // The number and 60 more points are centred as one group in a width of 114, then moved right
    // by 116. For a number 40 wide: (114 - 100) / 2 + 116 = 123, and the label after it starts at
    // 163.
    EXPECT_DOUBLE_EQ(view->lab_MoveInterest()->frame().x(), (114 - (w + 60)) / 2 + 2 + 114) << c.shown;
    EXPECT_DOUBLE_EQ(view->lab_MoveInterestip()->frame().x(), view->lab_MoveInterest()->frame().x() + w);
  }
}

TEST_F(EventPageTest, ACardOpensItsThreadOnlyWhenHeldAsOneAndCopiesTheMatchingAddress) {
  open();
  struct Case {
    const char* name;
    Value record;
    const char* screen;
    std::string copied;
  };
  // Only category "2" with a thread id other than 0 or null opens the thread. The "another kind"
  // row has a good id but category "1", so it falls back to the link; with no link either, the
  // home screen stays on top and nothing is copied.
  const Case cases[] = {
      {"held as thread 2002", event("2", Value("2002")), "PostContentViewController",
       portal().baseUrl() + "/bbs/viewthread.php?tid=2002"},
      {"thread id 0", event("2", Value("0")), "WebViewController", "http://127.0.0.1/e.html"},
      {"thread id null", event("2", Value()), "WebViewController", "http://127.0.0.1/e.html"},
      {"another kind", event("1", Value(2002)), "WebViewController", "http://127.0.0.1/e.html"},
      {"no link", event("1", Value(), nullptr), "RootViewController", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the "no link" case would find the address copied by the case before it.
    platform::services::Pasteboard::general().setString("");
    auto view = looseCard(c.record);
    view->doMoveEventClick();
    settle();
    EXPECT_EQ(top()->className(), c.screen);
    if (auto thread = std::dynamic_pointer_cast<PostContentViewController>(top())) {
      EXPECT_EQ(thread->post_Id(), "2002");
      // The thread is opened by a different address from the one copied: the page for the
      // application here, viewthread.php on the pasteboard.
      EXPECT_EQ(thread->post_link(), portal().baseUrl() + "/bbs/bbs_iphone_5.php?tid=2002");
    }
    // Each case must start from the home screen, or a tap that opens nothing would still find the
    // last case's screen on top.
    if (top() != home) {
      container->popChildViewController();
      settle();
    }
    auto sheet = ShareActionView::initWithDelegate({}, {}, kShareCancelTitle, {kShareCopyLinkTitle});
    // The sheet is not shown; the card is told directly that the button after cancel was chosen,
    // which is the copy title, the only other one.
    view->didDismissWithButtonIndex(*sheet, sheet->cancelButtonIndex() + 1);
    EXPECT_EQ(platform::services::Pasteboard::general().string().value_or(""), c.copied);
  }
}

TEST_F(EventPageTest, TheThirdCardReportsItsOrderThenTheOpening) {
  openEvents();
  ASSERT_TRUE(card(2));
  card(2)->doMoveEventClick();
  // The qualified call reaches the ids the fixture recorded, not this class's page.
  const auto ids = this->HomeTest::events();
  // Opening the page may have recorded ids too, so only the last two are compared, and there must
  // be two for size() - 2 not to wrap round.
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids[ids.size() - 2], "chakanhuodongneirong3");
  EXPECT_EQ(ids.back(), "chakanhuodongneirong");
}

TEST_F(EventPageTest, EveryCardCanBeScrolledTo) {
  openEvents();
  ASSERT_EQ(events->eventArray().size(), 6u);
  const auto sixth = card(5);
  ASSERT_TRUE(sixth);
  // Cards are 307 points apart from a first top of 80, which puts the sixth at 1615.
  EXPECT_DOUBLE_EQ(sixth->frame().y(), 80 + 307 * 5);
  // The content must reach the bottom edge of the last card, or scrolling would stop before it.
  EXPECT_GE(events->contentScrollView()->contentSize().height, sixth->frame().maxY());
}

// Each card's picture is as large as the card: the list loads those of the
// cards within a screen of what it shows, and the others as it scrolls.
TEST_F(EventPageTest, CardsLoadTheirPicturesAsTheyComeNearTheScreen) {
  openEvents();
  ASSERT_EQ(events->eventArray().size(), 6u);
  // The portal counts requests by path, so the base address is cut off the picture's full one.
  auto requestsForPictureOf = [&](int i) {
    const std::string address = platform::textOf(card(i)->DataInfo(), "event_bigimg");
    return portal().requestsTo(address.substr(portal().baseUrl().size())).size();
  };
  // Shown: the first card and the top of the second; within a screen of
  // them the third (which has no picture). The fourth lies beyond.
  ASSERT_TRUE(runUntil([&] { return card(0)->img_MovePic()->image() && card(1)->img_MovePic()->image(); }));
  for (int i : {3, 4, 5}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requestsForPictureOf(i), 0u);
    EXPECT_FALSE(card(i)->img_MovePic()->image());
  }
  const auto list = events->contentScrollView();
  // The largest offset that still fills the view: content height less visible height, which shows
  // the end of the list.
  list->setContentOffset({0, list->contentSize().height - list->bounds().height()}, false);
  ASSERT_TRUE(runUntil([&] {
    return card(3)->img_MovePic()->image() && card(4)->img_MovePic()->image() && card(5)->img_MovePic()->image();
  }));
  // Each picture once, however often the list moves.
  list->setContentOffset({0, 0}, false);
  settle();
  // Coming back to the top must not fetch the first pictures again, and the far ones must have
  // been fetched once each by the scroll.
  for (int i : {0, 1, 3, 4, 5}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requestsForPictureOf(i), 1u);
  }
}

TEST_F(EventPageTest, AStoredListShowsAtOnceAndIsReplacedFromTheNetwork) {
  openEvents();
  ASSERT_EQ(events->eventArray().size(), 6u);
  container->popChildViewController();
  settle();
  // The network now answers three events; the stored six show first.
  answer(kEventListPath, R"([{"event_title": "甲"}, {"event_title": "乙"}, {"event_title": "丙"}])");
  // A new page, so the six events it shows first cannot be left over in the old page's memory.
  events = std::make_shared<EventViewController>();
  container->pushChildViewController(events);
  settle();
  // Waiting for six before three proves the order: a page that skipped the store would go straight
  // to three, and this wait would fail.
  ASSERT_TRUE(runUntil([&] { return events->eventArray().size() == 6u; }));
  EXPECT_TRUE(card(5));
  ASSERT_TRUE(runUntil([&] { return events->eventArray().size() == 3u; }));
  // Shrinking the list must also take away the views of the cards it no longer has.
  EXPECT_FALSE(card(3));
  EXPECT_EQ(card(0)->lab_MoveTitle()->text(), "甲");
}

TEST_F(EventPageTest, TheCardsShowTheListTheClientMadeNotACopy) {
  open();
  auto probe = std::make_shared<test::JsonBodyProbe>();
  // The probe has to be in place before the page is pushed, as it sees only answers read through
  // it.
  Vorn5APIClient::sharedClient().setDefaultOperationKind(test::probedJsonBodyKind(probe));
  answer(kEventListPath, R"([{"event_title": "甲", "padding": ["unread"]}, {"event_title": "乙"}])");
  events = std::make_shared<EventViewController>();
  container->pushChildViewController(events);
  auto listTree = [&]() -> const Value* {
    // The probe may hold other answers as well; the one wanted is known by being an array of two.
    for (const auto& reading : probe->readings())
      if (reading.tree && reading.tree->is_array() && reading.tree->size() == 2) return reading.tree;
    return nullptr;
  };
  // Addresses are compared, not contents, because a copy of the list would have equal contents and
  // pass.
  ASSERT_TRUE(runUntil([&] { return listTree() && &events->eventArray() == listTree(); }));
  EXPECT_EQ(card(1)->lab_MoveTitle()->text(), "乙");
  // A card keeps the members it reads, not the whole record.
  EXPECT_EQ(platform::textOf(card(0)->DataInfo(), "event_title"), "甲");
  // The answer holds no index, so this value was added on the way to the card.
  EXPECT_EQ(platform::textOf(card(0)->DataInfo(), "index"), "0");
  EXPECT_FALSE(platform::hasKey(card(0)->DataInfo(), "padding"));
}

TEST_F(EventPageTest, SignInAnswersTurnTheButtonAndTellTheCoins) {
  struct Case {
    const char* body;
    std::vector<std::string> notices;
    std::vector<std::string> dialogs;
    bool signedIn;
  };
  // The status may be text or a number. A success without coin figures reads them as 0, and
  // "already signed" also leaves the member signed in for the day, while "0" opens a dialog and
  // keeps the button usable.
  const Case cases[] = {
      {R"({"status": "1", "rice": 5, "currentRice": 120})", {"签到成功，沃恩币+5，现共有沃恩币120。"}, {}, true},
      {R"({"status": 1})", {"签到成功，沃恩币+0，现共有沃恩币0。"}, {}, true},
      {R"({"status": "2"})", {kEventAlreadySigned}, {}, true},
      {R"({"status": "0"})", {}, {kEventSignFailed}, false},
  };
  signIn("10001");
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    notices_.clear();
    dialogs_.clear();
    answer(kEventSignInPath, c.body);
    // A successful sign-in disables the button, so each case needs a page of its own.
    events = std::make_shared<EventViewController>();
    container->pushChildViewController(events);
    settle();
    signInTapped();
    ASSERT_TRUE(runUntil([&] { return !events->loadview()->isAnimating(); }));
    settle();
    // Requests from earlier cases are still in the portal's record; the last is this case's.
    const auto sent = portal().requestsTo(kEventSignInPath).back();
    EXPECT_EQ(sent.param("uid"), "10001");
    EXPECT_EQ(sent.param("tid"), "15");
    EXPECT_EQ(sent.param("ip"), events->IP());
    EXPECT_EQ(notices_, c.notices);
    EXPECT_EQ(dialogs_, c.dialogs);
    EXPECT_EQ(events->lab_signBtnTip()->text(), c.signedIn ? kEventSignedTitle : kEventSignTitle);
    EXPECT_EQ(events->btn_sign()->isEnabled(), !c.signedIn);
    runFor(3.5);
    container->popChildViewController();
    settle();
  }
}

TEST_F(EventPageTest, ASignedOutMemberPassesTheGateFirst) {
  open();
  events = std::make_shared<EventViewController>();
  container->pushChildViewController(events);
  settle();
  signInTapped();
  ASSERT_TRUE(delegate().modalContainers().loginNavController());
  // The gate must hold the request back, not merely appear beside it.
  EXPECT_TRUE(portal().requestsTo(kEventSignInPath).empty()) << "nothing before the login";
  signIn("10001");
  // The callback alone must carry on with the sign-in; the member does not tap a second time.
  events->loginSucBack();
  ASSERT_TRUE(runUntil([&] { return portal().requestsTo(kEventSignInPath).size() == 1u; }));
}

TEST_F(EventPageTest, AFailedSignInAfterAnEarlierSuccessShowsOnlyTheNetworkNotice) {
  signIn("10001");
  open();
  events = std::make_shared<EventViewController>();
  container->pushChildViewController(events);
  settle();
  // This first sign-in succeeds and so gives the client a good answer that it could wrongly reuse
  // below.
  signInTapped();
  ASSERT_TRUE(runUntil([&] { return !events->loadview()->isAnimating() && !notices_.empty(); }));
  runFor(3.5);
  container->popChildViewController();
  settle();
  notices_.clear();
  // From here the sign-in gets no answer, so a success could only come from the earlier one.
  drop(kEventSignInPath);
  events = std::make_shared<EventViewController>();
  container->pushChildViewController(events);
  settle();
  signInTapped();
  ASSERT_TRUE(runUntil([&] { return !events->loadview()->isAnimating(); }));
  // Time runs on after the loading view stops, so that a success notice arriving late would still
  // be caught.
  runFor(16);
  settle();
  for (const auto& notice : notices_) EXPECT_EQ(notice.find("签到成功"), std::string::npos) << notice;
  // The button must be back as it was, so that the member can try again.
  EXPECT_EQ(events->lab_signBtnTip()->text(), kEventSignTitle);
  EXPECT_TRUE(events->btn_sign()->isEnabled());
}

TEST_F(EventPageTest, TheDeviceAddressIsTheSecondInterfaceUpWithAnIPv4Address) {
  // Makes interfaces that are all up, each with its own name and address, numbered from 0: the
  // second one has 10.0.0.1.
  auto list = [](int count) {
    std::vector<platform::NetworkInterface> interfaces;
    for (int i = 0; i < count; ++i)
      interfaces.push_back({"if" + std::to_string(i), true, "10.0.0." + std::to_string(i)});
    return interfaces;
  };
  // With no interface list at all the result is the text "(null)", not an empty string, and the
  // same goes for lists of fewer than two.
  EXPECT_EQ(EventViewController::deviceIPAdress(std::nullopt), "(null)");
  EXPECT_EQ(EventViewController::deviceIPAdress(list(0)), "(null)");
  EXPECT_EQ(EventViewController::deviceIPAdress(list(1)), "(null)");
  EXPECT_EQ(EventViewController::deviceIPAdress(list(2)), "10.0.0.1");
  // Interfaces after the second make no difference.
  EXPECT_EQ(EventViewController::deviceIPAdress(list(40)), "10.0.0.1");
  // Down interfaces, addresses of another family and a second address of the
  // same interface do not count.
  std::vector<platform::NetworkInterface> mixed = {
      {"lo", true, "127.0.0.1"}, {"lo", true, "127.0.0.2"}, {"eth0", false, "192.0.2.1"},
      {"eth1", true, std::nullopt}, {"eth1", true, "192.0.2.7"}};
  // lo counts once despite its two addresses, eth0 is down, and eth1 counts only through its entry
  // with an IPv4 address, which makes it the second.
  EXPECT_EQ(EventViewController::deviceIPAdress(mixed), "192.0.2.7");
}

}  // namespace
}  // namespace vorn
