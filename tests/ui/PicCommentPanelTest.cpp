// The comment panel of a picture on its own, hosted as the photo browser hosts
// it: the address it loads by theme, what shows while loading, loaded, reloaded
// and failed, how opening and closing change the tip and the page's scrolling,
// which links it refuses, and the drag button reaching its host.
#include "PhotoBrowserFixture.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "ui/PicCommentListViewController.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

// Builds the link, breaks the route and looks up the requests, so one constant keeps all three on
// the same address.
constexpr char kPicCommentPath[] = "/cms/interface/5.0/show_pic_comment.php";

// Counts the taps the panel hands on. The fixture's host_ holds it between build() and the end of
// a test, and the last test drops it early.
class DragHost : public PicCommentListViewControllerDelegate {
 public:
  int drags = 0;
  void doClickDrag(PicCommentListViewController&) override { ++drags; }
};

class PicCommentPanelTest : public PhotoBrowserTest {
 protected:
  // Puts a fresh panel over the container's front screen, with its host and address set before any
  // load. A test that wants another theme has to store it before calling this, as the theme loop
  // below does.
  void build() {
    panel_ = std::make_shared<PicCommentListViewController>();
    panel_->view()->setFrame({0, 100, 320, 295});
    host_ = std::make_shared<DragHost>();
    panel_->setDelegate(host_);
    panel_->setWebViewURL(link());
    container_->childViewControllers().front()->view()->addSubview(panel_->view());
  }
  // The link already has a query, so what the panel appends starts with "&" rather than "?".
  std::string link() { return portal().baseUrl() + kPicCommentPath + "?picid=5001"; }
  // Loads and waits for the web view's answer.
  void load(bool first) {
    // An ASSERT in a helper only leaves the helper: after a timeout here the calling test still
    // runs on. The extra tenth of a second leaves time for what follows the end of the load.
    panel_->loadCommentList(first);
    ASSERT_TRUE(runUntil([&] { return !panel_->webView()->isLoading(); }));
    runFor(0.1);
  }
  // Drops the connection on every later load of the comment page, not just one, until
  // clearOverrides() is called.
  void failNextLoads() {
    portal::RouteOverride broken;
    broken.closeConnection = true;
    portal().overrideRoute(kPicCommentPath, broken);
  }
  // web view shown, tip shown, tip text, refresh shown, drag enabled
  std::tuple<bool, bool, std::string, bool, bool> state() {
    // The fourth value is true only when the refresh button and its tip both show, so false means
    // that at least one of them is hidden.
    return {!panel_->webView()->isHidden(), !panel_->tipLabel()->isHidden(), panel_->tipLabel()->text(),
            !panel_->refreshButton()->isHidden() && !panel_->refreshTipLabel()->isHidden(),
            panel_->dragButton()->isEnabled()};
  }

  std::shared_ptr<PicCommentListViewController> panel_;
  std::shared_ptr<DragHost> host_;
};

TEST_F(PicCommentPanelTest, AddressCarriesVersionAndThemeAndBuildsItsColoursOnce) {
  struct Case {
    const char* mode;
    const char* suffix;
    platform::Color tipColour;
    double refreshAlpha;
  } cases[] = {
      {kThemeModeNormal, "&themeType=white", platform::Color::rgb255(159, 159, 159), 1.0},
      {kThemeModeBlack, "&themeType=black", platform::Color::rgb255(110, 119, 130), 0.6},
  };
  // Each pass stores the theme first and then builds a new panel, because the colours are expected
  // to come from the theme at building time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    platform::UserDefaults::standardUserDefaults().setString(kThemeMode, c.mode);
    build();
    EXPECT_EQ(panel_->pageAddress(), link() + "&type=ios&ver=" + AppDelegate::getCurrentVersion() + c.suffix);
    load(true);
    EXPECT_EQ(panel_->loadedAddress(), panel_->pageAddress());
    // The portal keeps the requests of the earlier pass as well, so the last one is this panel's.
    const auto sent = portal().requestsTo(kPicCommentPath).back();
    // "&themeType=" is 11 characters long, so "&themeType=white" leaves "white" to compare with
    // the parameter as the portal parsed it.
    EXPECT_EQ(sent.param("themeType"), std::string(c.suffix).substr(11));
    EXPECT_EQ(sent.param("picid"), "5001");
    EXPECT_EQ(panel_->tipLabel()->textColor(), c.tipColour);
    EXPECT_DOUBLE_EQ(panel_->refreshButton()->alpha(), c.refreshAlpha);
    // Takes this pass's panel off the screen, or the next one would be stacked on top of it.
    panel_->view()->removeFromSuperview();
  }
}

// Walks one panel through its whole life, so each step starts from what the step before left
// behind, hidden texts included.
TEST_F(PicCommentPanelTest, StatesFromBuiltThroughLoadedReloadedAndFailed) {
  build();
  using S = std::tuple<bool, bool, std::string, bool, bool>;
  EXPECT_EQ(state(), S(false, true, kPicCommentLoadingTip, false, false)) << "built";

  panel_->loadCommentList(true);
  // Read before any time is run, so this is the panel while the request is still out: no page, the
  // loading tip, and a drag button that cannot be used yet.
  EXPECT_EQ(state(), S(false, true, kPicCommentLoadingTip, false, false)) << "first load";
  ASSERT_TRUE(runUntil([&] { return !panel_->webView()->isLoading(); }));
  runFor(0.1);
  // Success hides the tip but leaves its text alone, which is why the loading text is still
  // expected here.
  EXPECT_EQ(state(), S(true, false, kPicCommentLoadingTip, false, true)) << "loaded";
  EXPECT_FALSE(panel_->loadingView()->isAnimating());

  // A reload of the page on screen keeps it shown meanwhile.
  panel_->loadCommentList(false);
  EXPECT_EQ(state(), S(true, false, kPicCommentLoadingTip, false, true)) << "reload";
  // The reload has to be over before the route is broken, so that the failure below belongs to the
  // load that follows.
  ASSERT_TRUE(runUntil([&] { return !panel_->webView()->isLoading(); }));

  failNextLoads();
  load(true);
  // A failed first-style load takes away the page shown before it, while the drag button stays
  // enabled.
  EXPECT_EQ(state(), S(false, true, kPicCommentFailedTip, true, true)) << "failed";

  // The refresh button tries again; once the load starts its button goes.
  portal().clearOverrides();
  TestDriver::tap(panel_->refreshButton());
  EXPECT_TRUE(panel_->refreshButton()->isHidden());
  ASSERT_TRUE(runUntil([&] { return !panel_->webView()->isLoading(); }));
  runFor(0.1);
  // The text still reads as failed although the page has loaded: the label is only hidden, not
  // rewritten.
  EXPECT_EQ(state(), S(true, false, kPicCommentFailedTip, false, true)) << "loaded again";
}

TEST_F(PicCommentPanelTest, FailureTipShowsOnlyWhileClosedAndACancelledLoadStillReadsLoading) {
  build();
  failNextLoads();
  load(true);
  ASSERT_FALSE(panel_->tipLabel()->isHidden());
  // True opens the panel and false closes it; the drag label names the opposite action each time.
  panel_->setWebViewScroll(true);
  EXPECT_TRUE(panel_->tipLabel()->isHidden());
  EXPECT_EQ(panel_->dragLabel()->text(), kPicCommentCollapse);
  panel_->setWebViewScroll(false);
  EXPECT_FALSE(panel_->tipLabel()->isHidden());
  EXPECT_EQ(panel_->dragLabel()->text(), kPicCommentExpand);
  EXPECT_FALSE(panel_->refreshButton()->isHidden());

  // Failing while open keeps the tip away.
  panel_->setWebViewScroll(true);
  // Loading with false while open fails on the route that is still broken, and the tip must not
  // appear over the open panel.
  load(false);
  EXPECT_TRUE(panel_->tipLabel()->isHidden());

  platform::WebViewError cancelled;
  cancelled.code = platform::kWebErrorCancelled;
  panel_->setWebViewScroll(false);
  // The callback is called by hand, since the broken route gives a dropped connection and not a
  // cancelled load. The error code alone has to turn the text back to the loading one.
  panel_->didFailLoadWithError(*panel_->webView(), cancelled);
  EXPECT_EQ(panel_->tipLabel()->text(), kPicCommentLoadingTip);
}

TEST_F(PicCommentPanelTest, ClosingScrollsToTheTopAndStopsScrolling) {
  build();
  load(true);
  auto scroll = panel_->webView()->scrollView();
  EXPECT_FALSE(scroll->isScrollEnabled());
  panel_->setWebViewScroll(true);
  EXPECT_TRUE(scroll->isScrollEnabled());
  // Moves the page 40 points down while open, so that the zero offset after closing can only come
  // from the closing.
  scroll->setContentOffset({0, 40});
  panel_->setWebViewScroll(false);
  EXPECT_EQ(scroll->contentOffset().y, 0);
  EXPECT_FALSE(scroll->isScrollEnabled());
  EXPECT_FALSE(panel_->isExpanded());
}

TEST_F(PicCommentPanelTest, RefusesOnlyPlainReplyLinks) {
  build();
  // A link is refused when it is plain http and has a parameter type of exactly "reply". Both ";"
  // and "&" separate parameters, and a broken escape such as %zz in another one does not let the
  // link through. A longer value, capitals, https or a second "=" in a value all load.
  struct Case {
    std::string address;
    bool loads;
  } cases[] = {
      {"http://comments.example/r.php?a=1;type=reply", false},
      {"http://comments.example/r.php?type=reply&x=%zz", false},
      {"http://comments.example/r.php?type=replyx", true},
      {"http://comments.example/r.php?type=REPLY", true},
      {"https://comments.example/r.php?type=reply", true},
      {"http://comments.example/r.php?k=a=b", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(panel_->shouldStartLoadWithRequest(*panel_->webView(), platform::UrlRequest::requestWithURL(c.address),
                                                 platform::WebViewNavigationType::LinkClicked),
              c.loads)
        << c.address;
}

TEST_F(PicCommentPanelTest, DragButtonReachesTheHostWhileItLives) {
  build();
  load(true);
  TestDriver::tap(panel_->dragButton());
  EXPECT_EQ(host_->drags, 1);
  // Lets go of the fixture's reference, so the second tap finds no host; the test passes by
  // getting through it.
  host_.reset();
  TestDriver::tap(panel_->dragButton());  // nobody to tell: nothing happens
}

}  // namespace
}  // namespace vorn::test
