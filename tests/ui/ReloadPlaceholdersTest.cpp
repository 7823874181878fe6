/*
 * Checks two views that take the place of content that did not load, both asking their delegate
 * for a reload when tapped. RefreshView takes its colours from the theme it is made in, while
 * VornNetErrorRefreshView looks the same in both and answers over its whole area. The listeners
 * count the calls they receive; the tapping tests put the view in the window first, since the taps
 * go through the screen, and then compare counts. setOffersReload switches either view between
 * offering a reload and saying that the page is not there.
 */
#include <gtest/gtest.h>

#include "ViewTestFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TestDriver.h"
#include "ui/FailedPage.h"
#include "ui/RefreshView.h"
#include "ui/VornNetErrorRefreshView.h"

namespace vorn::test {
namespace {

using platform::TestDriver;

class ReloadPlaceholdersTest : public ViewTest {};

struct ReloadListener : RefreshViewDelegate {
  int reloads = 0;
  void RefreshCurrentView() override { ++reloads; }
};

// The view and button are raw pointers to the senders of the last tap, kept only to compare
// identities; they own nothing and are valid only while the view lives.
struct NetErrorListener : VornNetErrorRefreshViewDelegate {
  int taps = 0;
  VornNetErrorRefreshView* view = nullptr;
  platform::Button* button = nullptr;
  void refreshButtonClicked(VornNetErrorRefreshView& v, platform::Button& b) override {
    ++taps;
    view = &v;
    button = &b;
  }
};
// Overrides nothing and can still be created, so refreshButtonClicked is optional for a delegate.
struct SilentListener : VornNetErrorRefreshViewDelegate {};

TEST_F(ReloadPlaceholdersTest, RefreshViewKeepsTheLookOfTheThemeItWasMadeIn) {
  auto day = RefreshView::initWithFrame({110, 190, 100, 100});
  switchToNight();
  auto night = RefreshView::initWithFrame({110, 190, 100, 100});
  switchToDay();
  // Read after both switches, so each view must have kept the look of the moment it was made: the
  // night one stays dimmed at 0.6 although it is day again.
  EXPECT_EQ(day->refreshButton()->alpha(), 1.0);
  EXPECT_TRUE(sameRgb(day->refreshLabel()->textColor(), 69, 69, 69));
  EXPECT_EQ(night->refreshButton()->alpha(), 0.6);
  EXPECT_TRUE(sameRgb(night->refreshLabel()->textColor(), 110, 119, 130));

  EXPECT_EQ(day->refreshLabel()->text(), "点击重新加载");
  // A button 70 points wide in a view of 100 leaves 15 on each side. The label starts at 78, 2
  // points above the button's lower edge at 80.
  EXPECT_EQ(day->refreshButton()->frame(), platform::Rect(15, 10, 70, 70));
  EXPECT_EQ(day->refreshLabel()->frame(), platform::Rect(0, 78, 100, 17));
  EXPECT_TRUE(day->refreshButton()->imageForState(platform::ControlState::Normal));
  EXPECT_TRUE(day->backgroundColor().isClear());
  EXPECT_EQ(day->refreshButton()->superview(), day);
  EXPECT_EQ(day->refreshLabel()->superview(), day);
}

TEST_F(ReloadPlaceholdersTest, TappingTheRefreshViewAsksTheDelegateToReload) {
  auto view = RefreshView::initWithFrame({110, 190, 100, 100});
  window->addSubview(view);
  TestDriver::tap(view->refreshButton());  // no delegate: nothing
  auto listener = std::make_shared<ReloadListener>();
  view->setDelegate(listener);
  TestDriver::tap(view->refreshButton());
  // The count is 1 and not 2: the tap made before a delegate was set is not kept for later.
  EXPECT_EQ(listener->reloads, 1);
  listener.reset();  // a closed screen is never called
  TestDriver::tap(view->refreshButton());
}

TEST_F(ReloadPlaceholdersTest, NetErrorViewPlacesItsPartsAroundTheCentreOfItsFrame) {
  auto view = VornNetErrorRefreshView::initWithFrame({0, 30, 320, 400});
  window->addSubview(view);
  view->layoutIfNeeded();
  // Centres are in the view's own coordinates, so its offset of 30 plays no part. The middle is
  // (160, 200); the button's centre lies 30 above it and the label's 5 below.
  EXPECT_EQ(view->refreshButton()->center(), (platform::Point{160, 170}));
  EXPECT_EQ(view->refreshTipLabel()->center(), (platform::Point{160, 205}));
  EXPECT_EQ(view->refreshButton()->bounds().size, (platform::Size{70, 70}));
  EXPECT_EQ(view->refreshTipLabel()->text(), "点击屏幕，重新加载");
  EXPECT_TRUE(sameRgb(view->refreshTipLabel()->textColor(), 159, 159, 159));

  // A wider view moves the label's centre but keeps its width.
  view->setFrame({0, 30, 400, 400});
  view->layoutIfNeeded();
  EXPECT_EQ(view->refreshTipLabel()->center(), (platform::Point{200, 205}));
  EXPECT_EQ(view->refreshTipLabel()->bounds().width(), 320);
}

TEST_F(ReloadPlaceholdersTest, NetErrorViewLooksTheSameAtNight) {
  switchToNight();
  auto view = VornNetErrorRefreshView::initWithFrame({0, 0, 320, 400});
  EXPECT_TRUE(sameRgb(view->refreshTipLabel()->textColor(), 159, 159, 159));
  EXPECT_EQ(view->refreshButton()->alpha(), 1.0);
}

TEST_F(ReloadPlaceholdersTest, TappingTheNetErrorViewTellsAListeningDelegateOnly) {
  auto view = VornNetErrorRefreshView::initWithFrame({0, 30, 320, 400});
  window->addSubview(view);
  auto silent = std::make_shared<SilentListener>();
  view->setDelegate(silent);
  TestDriver::tap(view->refreshButton());  // answers nothing: nothing happens

  auto listener = std::make_shared<NetErrorListener>();
  view->setDelegate(listener);
  TestDriver::tap(view->refreshButton());
  EXPECT_EQ(listener->taps, 1);
  EXPECT_EQ(listener->view, view.get());
  EXPECT_EQ(listener->button, view->refreshButton().get());
}

// "点击屏幕，重新加载": a tap anywhere on the placeholder reloads, as its words
// say, not only one on the picture; a tap beside it does not.
TEST_F(ReloadPlaceholdersTest, ATapAnywhereOnTheNetErrorViewReloads) {
  auto view = VornNetErrorRefreshView::initWithFrame({0, 30, 320, 400});
  window->addSubview(view);
  view->layoutIfNeeded();
  auto listener = std::make_shared<NetErrorListener>();
  view->setDelegate(listener);
  // Points are in window coordinates, where the placeholder covers 0 to 320 across and 30 to 430
  // down, so both corner points lie inside it but well off the button.
  const platform::Point places[] = {
      TestDriver::touchPointOf(*view->refreshTipLabel()),  // the words
      {20, 60},                                            // a corner of the placeholder
      {300, 420},                                          // its other corner
      TestDriver::touchPointOf(*view->refreshButton()),    // the picture
  };
  int taps = 0;
  for (const platform::Point& at : places) {
    TestDriver::tapAt(at);
    // Raising the expected count by one per tap also catches a tap answered twice, once by the
    // button and once by the area around it.
    EXPECT_EQ(listener->taps, ++taps) << at.x << "," << at.y;
    EXPECT_EQ(listener->button, view->refreshButton().get());
  }
  TestDriver::tapAt({160, 500});  // below it
  EXPECT_EQ(listener->taps, taps);
}

// For a page that is not there neither placeholder offers a reload: no
// picture, words that say so, and a tap anywhere does nothing.
TEST_F(ReloadPlaceholdersTest, APageThatIsNotThereIsOfferedNoReload) {
  auto net = VornNetErrorRefreshView::initWithFrame({0, 30, 320, 400});
  auto block = RefreshView::initWithFrame({110, 190, 100, 100});
  window->addSubview(net);
  auto netListener = std::make_shared<NetErrorListener>();
  net->setDelegate(netListener);
  // Set after the delegate, so the silence below comes from this switch and not from a missing
  // listener.
  net->setOffersReload(false);
  net->layoutIfNeeded();
  EXPECT_FALSE(TestDriver::isVisible(*net->refreshButton()));
  EXPECT_EQ(net->refreshTipLabel()->text(), kPageNotThereText);
  // The place where the button would be: 30 for the top of the frame plus 170 for the button's
  // centre within it.
  TestDriver::tapAt({160, 200});
  TestDriver::tapAt(TestDriver::touchPointOf(*net->refreshTipLabel()));
  EXPECT_EQ(netListener->taps, 0);
  net->removeFromSuperview();

  window->addSubview(block);
  auto blockListener = std::make_shared<ReloadListener>();
  block->setDelegate(blockListener);
  block->setOffersReload(false);
  EXPECT_FALSE(TestDriver::isVisible(*block->refreshButton()));
  EXPECT_EQ(block->refreshLabel()->text(), kPageNotThereText);
  TestDriver::tapAt({160, 240});
  // Calls the tap handler directly, past the hidden button, so the handler itself must respect the
  // switch.
  block->refreshCilked();
  EXPECT_EQ(blockListener->reloads, 0);

  // Offered again for the next failure that a reload can help.
  block->setOffersReload(true);
  net->setOffersReload(true);
  EXPECT_EQ(block->refreshLabel()->text(), kRefreshViewText);
  EXPECT_EQ(net->refreshTipLabel()->text(), kNetErrorRefreshText);
  TestDriver::tap(block->refreshButton());
  EXPECT_EQ(blockListener->reloads, 1);
}

}  // namespace
}  // namespace vorn::test
