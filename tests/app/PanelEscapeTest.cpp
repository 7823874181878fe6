// Escape leaves every panel that has its own way out, as that way out does:
// each panel is opened as a person opens it, left once by its own button (or,
// for the comparison's popover, a click outside it), opened again and left by
// Escape as the window presses it; both leave the same screen in front and the
// panel gone.
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "InProcessWindowSession.h"
#include "account/AccountTourStops.h"
#include "application/AllTourStops.h"
#include "cars/compare/CarComparePopView.h"
#include "cars/compare/CarComparePopper.h"
#include "cars/series/CarSearchView.h"
#include "cars/series/CarViewController.h"
#include "core/UserData.h"
#include "forum/boards/ForumListViewController.h"
#include "forum/thread/PostContentViewController.h"
#include "forum/thread/PostScoreView.h"
#include "home/RootViewController.h"
#include "net/PortalHosts.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/FeedbackScreen.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StoreProductViewController.h"
#include "platform/ui/UrlRequest.h"
#include "platform/ui/WebView.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

// The case record below names the fixture in its callbacks, and the fixture takes that record as
// its parameter, so one of the two has to be declared ahead.
class PanelEscapeTest;

// One panel and how to drive it. The test calls open twice, the second time from wherever leave
// ended, so it must work from both places. It calls up with the panel both there and gone, so up
// has to answer false, not fail, when the panel's screen is missing. It calls leave only after up
// has answered true, so leave may use the panel unchecked.
struct PanelCase {
  const char* what;
  const char* stop;  // the tour stop the panel is opened on; "" home
  // Opens the panel; false when it did not show.
  std::function<bool(PanelEscapeTest&)> open;
  // Whether the panel is up.
  std::function<bool()> up;
  // Leaves it by its own way out.
  std::function<void(PanelEscapeTest&)> leave;
};

// GoogleTest finds this by argument lookup and prints the panel's name for a failing case instead
// of the record's raw bytes.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.what; }

// The callbacks in kPanels are not members of the fixture, so whatever they call on it has to be
// public here.
class PanelEscapeTest : public InProcessWindowSession, public ::testing::WithParamInterface<PanelCase> {
 public:
  using InProcessWindowSession::click;
  using InProcessWindowSession::clickAt;
  using InProcessWindowSession::run;
  using InProcessWindowSession::errors;

  static std::shared_ptr<platform::ViewController> front() { return shell::frontScreen(); }
  // Null when the front screen is of another class, so the callbacks also use it to ask whether a
  // screen is in front.
  template <typename Screen>
  static std::shared_ptr<Screen> frontAs() {
    return std::dynamic_pointer_cast<Screen>(front());
  }
  // Finds the root from whatever is in front. It climbs the parents first. Should that chain miss
  // the root, it steps back through the presenting screens to the lowest one and goes down from
  // there, following only the first child at each level. Null when neither walk meets it.
  static std::shared_ptr<RootViewController> home() {
    for (auto screen = front(); screen; screen = screen->parentViewController())
      if (auto found = std::dynamic_pointer_cast<RootViewController>(screen)) return found;
    auto screen = front();
    while (screen && screen->presentingViewController()) screen = screen->presentingViewController();
    for (; screen; screen = screen->childViewControllers().empty() ? nullptr : screen->childViewControllers().front())
      if (auto found = std::dynamic_pointer_cast<RootViewController>(screen)) return found;
    return nullptr;
  }
  // A link of the thread page, as a click on it hands it to the page, for the
  // signed-in moderator of the demo portal's boards.
  static bool followThreadLink(const std::string& path) {
    auto thread = frontAs<PostContentViewController>();
    if (!thread) return false;
    // The signed-in record goes into the user defaults before the link is handed over, so the page
    // finds it there. It outlasts the thread's screen, and TearDown removes it.
    platform::Value record = platform::dictionary();
    record["status"] = "1";
    record["uid"] = "10001";
    record["CookieId"] = "c0ffee10001";
    platform::UserDefaults::standardUserDefaults().setObject(kUserLoginInfo, record);
    thread->shouldStartLoadWithRequest(*thread->webView(),
                                       platform::UrlRequest::requestWithURL(PortalHosts::url(PortalHost::Forum, path)),
                                       platform::WebViewNavigationType::LinkClicked);
    // True says only that a thread was in front and got the link; whether a panel came is for the
    // caller to check.
    return true;
  }
  // Looks only at the direct subviews of the thread's view; null when the front screen is no
  // thread or has no such panel.
  static std::shared_ptr<PostScoreView> scorePanel() {
    auto thread = frontAs<PostContentViewController>();
    if (!thread) return nullptr;
    for (const auto& child : thread->view()->subviews())
      if (auto panel = std::dynamic_pointer_cast<PostScoreView>(child)) return panel;
    return nullptr;
  }
  static bool shown(const std::shared_ptr<platform::View>& view) {
    return view && view->superview() && !view->isHidden() && TestDriver::isVisible(*view);
  }
  // A failed assertion here returns from this helper only, and the callback that called it carries
  // on.
  void waitSettled(double seconds) {
    ASSERT_EQ(run("wait " + std::to_string(seconds) + "\nsettle\n"), shell::kScriptDone) << errors();
  }

 protected:
  // Takes back what the cases change in shared state: the system version set by openSettingsRow
  // and the login written by followThreadLink. GoogleTest runs it even after a fatal failure in
  // the test body, so the next case does not inherit either.
  void TearDown() override {
    platform::Device::currentDevice().setSystemVersion("8.4");
    platform::UserDefaults::standardUserDefaults().removeObject(kUserLoginInfo);
    InProcessWindowSession::TearDown();
  }
  // The panel's screen, opened as the tour opens it, and the panel over it.
  void openPanel(const PanelCase& c) {
    // An empty stop name means no tour script: the case starts on the screen that SetUp left.
    if (*c.stop) {
      const auto stop = tourStopNamed(c.stop);
      ASSERT_TRUE(stop) << c.stop;
      if (stop->open) stop->open();
      ASSERT_EQ(run(stop->fullOpenScript() + "wait 0.6\nsettle\nexpect-screen " + stop->screen + "\n"), shell::kScriptDone)
          << errors();
    }
    ASSERT_TRUE(c.open(*this)) << "the panel did not open";
    settle();
    ASSERT_TRUE(c.up()) << "the panel is not up";
  }
  // Uses the stop without checking it, since openPanel has already asserted that the same name is
  // found.
  void leaveStop(const PanelCase& c) {
    if (!*c.stop) return;
    const auto stop = tourStopNamed(c.stop);
    ASSERT_EQ(run(stop->leaveScript + "wait 0.6\nsettle\n"), shell::kScriptDone) << errors();
    if (stop->tidy) stop->tidy();
  }
};

TEST_P(PanelEscapeTest, EscapeLeavesThePanelAsItsOwnWayOutDoes) {
  const PanelCase& c = GetParam();
  openPanel(c);
  // A fatal assertion inside openPanel ends only that method, so the test has to stop itself here
  // before it touches a panel that is not up.
  if (HasFatalFailure()) return;
  c.leave(*this);
  settle();
  EXPECT_FALSE(c.up());
  // The screen left by the panel's own way out is the measure for Escape. It is compared as an
  // object below, so a new screen of the same class would not pass.
  const auto afterButton = front();
  ASSERT_TRUE(afterButton);

  // Calls the case's open directly, not openPanel, so the stop's script is not run a second time.
  ASSERT_TRUE(c.open(*this)) << "the panel did not open again";
  settle();
  ASSERT_TRUE(c.up());
  EXPECT_TRUE(escape());
  EXPECT_FALSE(c.up());
  EXPECT_EQ(front(), afterButton) << front()->className() << " instead of " << afterButton->className();
  leaveStop(c);
}

// A missing or unseen button gives false, which fails the case under its name. True means the
// click was sent, not that the panel came.
bool clickButton(PanelEscapeTest& t, const std::shared_ptr<platform::Button>& button) {
  if (!button || !TestDriver::isVisible(*button)) return false;
  t.click(*button);
  return true;
}

// Settings' rows, opened on an older system whose 给我们评分 shows the store's own page.
bool openSettingsRow(PanelEscapeTest& t, const char* row) {
  // On the second opening Settings is already in front, so the way there is skipped.
  if (PanelEscapeTest::front()->className() != "SettingsViewController" &&
      t.run(std::string(kOpenSettingsScrolled) + "settle\n") != shell::kScriptDone)
    return false;
  // Set before the click, because the row's action follows it.
  platform::Device::currentDevice().setSystemVersion("6.1");
  return t.click(std::string("\"") + row + "\"");
}

// The callbacks capture nothing and look their screens up afresh at each call, as a panel may be
// rebuilt between its two openings.
const PanelCase kPanels[] = {
    {"the board directory's voice search", "board-directory",
     [](PanelEscapeTest& t) {
       auto directory = PanelEscapeTest::frontAs<ForumListViewController>();
       return directory && clickButton(t, directory->audioBtn());
     },
     [] {
       auto directory = PanelEscapeTest::frontAs<ForumListViewController>();
       return directory && PanelEscapeTest::shown(directory->voiceLayer());
     },
     [](PanelEscapeTest& t) {
       auto layer = PanelEscapeTest::frontAs<ForumListViewController>()->voiceLayer();
       t.click(*layer->subviews().back());  // its close button, laid last
     }},
    {"the car search's voice search", "",
     [](PanelEscapeTest& t) {
       // The first opening has to travel from home to the car screen. After the panel is left that
       // screen is still in front, and only the button is clicked.
       if (!PanelEscapeTest::frontAs<CarViewController>() &&
           t.run("tap #102\nwait 3\nsettle\ntap @284,25\nwait 0.6\nsettle\n") != shell::kScriptDone)
         return false;
       auto cars = PanelEscapeTest::frontAs<CarViewController>();
       return cars && cars->searchView() && clickButton(t, cars->searchView()->audioBtn());
     },
     [] {
       auto cars = PanelEscapeTest::frontAs<CarViewController>();
       return cars && cars->searchView() && PanelEscapeTest::shown(cars->searchView()->audioView());
     },
     [](PanelEscapeTest& t) { t.click(*PanelEscapeTest::frontAs<CarViewController>()->searchView()->closeBtn()); }},
    {"home's search overlay's voice search", "",
     [](PanelEscapeTest& t) {
       t.clickAt({285, 343});  // the microphone of home's 搜车 band
       // Nothing is checked here; the up callback, asked after the screen has settled, decides
       // whether the panel came.
       return true;
     },
     [] {
       auto home = PanelEscapeTest::home();
       return home && home->searchView() && PanelEscapeTest::shown(home->searchView()->audioView());
     },
     [](PanelEscapeTest& t) { t.click(*PanelEscapeTest::home()->searchView()->closeBtn()); }},
    {"the comparison slot's popover", "car-compare-popover",
     [](PanelEscapeTest& t) {
       if (PanelEscapeTest::shown(CarComparePopper::sharedPopper().poperView())) return true;  // the stop opened it
       // Reached on the second opening, when the popover has been left while its stop is still on
       // screen.
       return t.run("tap @131,127\nwait 0.3\n") == shell::kScriptDone;
     },
     [] { return PanelEscapeTest::shown(CarComparePopper::sharedPopper().poperView()); },
     [](PanelEscapeTest& t) {
       auto overlay = CarComparePopper::sharedPopper().poperView()->superview();
       // A click on the shade far from the popover.
       t.click(*overlay);
       // If the click on the shade leaves the popover up, a tap at a fixed point follows.
       if (PanelEscapeTest::shown(CarComparePopper::sharedPopper().poperView())) {
         ASSERT_EQ(t.run("tap @160,540\nwait 0.3\n"), shell::kScriptDone);
       }
     }},
    {"the thread's 评分 panel", "post-content",
     [](PanelEscapeTest& t) {
       if (!PanelEscapeTest::followThreadLink("/bbs/iphone5/rate_api.php?action=rate&tid=2001&pid=501")) return false;
       // The panel is not expected at once after the link, so it is looked for only after two
       // seconds and a settle.
       t.waitSettled(2);
       return PanelEscapeTest::scorePanel() != nullptr;
     },
     [] { return PanelEscapeTest::scorePanel() != nullptr && PanelEscapeTest::shown(PanelEscapeTest::scorePanel()); },
     [](PanelEscapeTest& t) { ASSERT_TRUE(t.click("\"取消\"")); }},
    {"the thread's 删除帖子 reasons", "post-content",
     [](PanelEscapeTest&) {
       return PanelEscapeTest::followThreadLink("/bbs/iphone5/thread.php?del_thread=1&tid=2001");
     },
     [] {
       auto thread = PanelEscapeTest::frontAs<PostContentViewController>();
       return thread && PanelEscapeTest::shown(thread->delView());
     },
     [](PanelEscapeTest& t) {
       // Its close button sits on the panel's corner, half outside it: a finger
       // lands on it where it lies inside.
       auto panel = PanelEscapeTest::frontAs<PostContentViewController>()->delView();
       // The close button is known by its frame starting above the panel's top edge, that is, by a
       // negative y.
       for (const auto& child : panel->subviews())
         if (auto button = std::dynamic_pointer_cast<platform::Button>(child); button && button->frame().y() < 0) {
           const platform::Rect f = button->frame();
           // Aims a quarter in from the button's left and a quarter up from its bottom. A 30 by 30
           // button at (270, -15), say, is clicked at (277.5, 7.5) in the panel, below its top
           // edge. The point is then converted from the panel's coordinates to the window's.
           t.clickAt(panel->convertPointToView({f.x() + f.width() / 4, f.maxY() - f.height() / 4}, nullptr));
           return;
         }
       // Reached only when no subview matched, since a click returns from the loop.
       ADD_FAILURE() << "no close button";
     }},
    {"the store's page (完成)", "",
     [](PanelEscapeTest& t) { return openSettingsRow(t, "给我们评分"); },
     [] { return PanelEscapeTest::frontAs<platform::StoreProductViewController>() != nullptr; },
     [](PanelEscapeTest& t) { t.click(*PanelEscapeTest::frontAs<platform::StoreProductViewController>()->doneButton()); }},
    {"意见反馈 (关闭)", "",
     [](PanelEscapeTest& t) { return openSettingsRow(t, "意见反馈"); },
     [] { return PanelEscapeTest::frontAs<platform::FeedbackScreen>() != nullptr; },
     [](PanelEscapeTest& t) { ASSERT_TRUE(t.click("\"关闭\"")); }},
    {"the launch cover's panel", "",
     [](PanelEscapeTest& t) {
       auto home = PanelEscapeTest::home();
       if (!home || !clickButton(t, home->btn_adBtn())) return false;
       t.waitSettled(1);
       return true;
     },
     [] {
       auto home = PanelEscapeTest::home();
       // Judged by the panel's left edge, not by whether it is hidden: an x of 0 counts as up,
       // while -100 or anything further left counts as gone.
       return home && home->adView() && home->adView()->frame().x() > -100;
     },
     [](PanelEscapeTest& t) {
       ASSERT_TRUE(clickButton(t, PanelEscapeTest::home()->btn_hiddenADView()));
       t.waitSettled(1);
     }},
};

// Each entry becomes a test of its own, named by its position from 0, so an entry put in the
// middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Panels, PanelEscapeTest, ::testing::ValuesIn(kPanels));

}  // namespace
}  // namespace vorn::test
