// The comment input bar on its own: where it stands collapsed and open above
// the keyboard (also when the keyboard changes its height), the draft kept
// across edits with the caret at its end, the one-edit placeholder, the send
// button and Return, the sending line and hiding.
#include <memory>
#include <string>

#include "application/VornAppDelegate.h"
#include "core/Theme.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"
#include "ui/NewsCommentBottomBarView.h"

namespace vorn::test {
namespace {

using platform::Rect;
using platform::TestDriver;

// Notes the bar's state at the moment of the callback, since a check made after the run could not
// tell what held when the send arrived.
class Recorder : public NewsCommentBottomBarViewDelegate {
 public:
  void sendButtonClicked(NewsCommentBottomBarView& bar, platform::Button&) override {
    ++sends;
    draftAtSend = bar.commentStr();
    editingAtSend = bar.isFirstResponder();
  }
  void newsCommentBottomBarViewFirstResponesderStateChanged(NewsCommentBottomBarView&) override { ++stateChanges; }
  int sends = 0;
  int stateChanges = 0;
  std::string draftAtSend;
  // Starts true so that a test expecting false passes only if a send really came.
  bool editingAtSend = true;
};

// The parent view starts 20 points down and is 460 high, so its bottom edge is the bottom of the
// 480-point screen. Keyboard heights can therefore be subtracted straight from 460 in the expected
// frames.
class CommentInputBarTest : public VornTest {
 protected:
  void SetUp() override {
    // The base comes first: it puts the run loop on the virtual clock and gives the test its own
    // home folder and defaults.
    VornTest::SetUp();
    platform::Application::sharedApplication().reset();
    platform::Screen::mainScreen().setHeight(480);
    app_ = std::make_shared<VornAppDelegate>();
    AppDelegate::setSharedAppDelegate(app_);
    window_ = platform::Window::create({0, 0, 320, 480});
    app_->setWindow(window_);
    window_->makeKeyAndVisible();
    host_ = platform::View::create({0, 20, 320, 460});
    window_->addSubview(host_);
    recorder_ = std::make_shared<Recorder>();
  }
  void TearDown() override {
    bar_.reset();
    host_.reset();
    window_.reset();
    platform::Keyboard::shared().reset();
    // The device object is shared by the whole process, so a version set by one test would
    // otherwise carry over into the next.
    platform::Device::currentDevice().setSystemVersion("8.4");
    platform::Application::sharedApplication().reset();
    AppDelegate::setSharedAppDelegate(nullptr);
    platform::Screen::mainScreen().reset();
    // Last, after the views are let go, because the base still runs the loop for work in flight
    // before it removes the home folder.
    VornTest::TearDown();
  }
  void show() {
    // A new bar each time but the same recorder, so its counts add up over the bars of one test.
    bar_ = NewsCommentBottomBarView::create();
    bar_->setDelegate(recorder_);
    bar_->showInView(host_);
  }
  void openBar() {
    TestDriver::tap(bar_->editButton());
    // Half a second of virtual time lets the bar and keyboard finish moving before frames are
    // read.
    runFor(0.5);
  }
  void closeBar() {
    // Closes by cancelling, which leaves the draft in commentStr and sends nothing.
    TestDriver::tap(bar_->cancelButton());
    runFor(0.5);
  }

  std::shared_ptr<VornAppDelegate> app_;
  std::shared_ptr<platform::Window> window_;
  std::shared_ptr<platform::View> host_;
  std::shared_ptr<Recorder> recorder_;
  std::shared_ptr<NewsCommentBottomBarView> bar_;
};

// Laid out 20 points higher on the systems whose views start under the status
// bar; open, the bar sits on the keyboard; closed or shown again, it rests on
// the parent's bottom edge on every system.
TEST_F(CommentInputBarTest, StandsAtRestAndOnTheKeyboard) {
  struct Case {
    const char* version;
    double laidOut;
  } cases[] = {{"8.4", 460 - 70}, {"7.1", 460 - 70}, {"6.1", 460 - 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    platform::Device::currentDevice().setSystemVersion(c.version);
    // Set again for each version, because the loop ends by resetting the keyboard.
    platform::Keyboard::shared().setHeight(platform::KeyboardType::Default, 216);
    show();
    EXPECT_EQ(bar_->frame(), Rect(0, c.laidOut, 320, 50));
    EXPECT_EQ(bar_->editButton()->frame(), Rect(12, 10, 296, 30));
    openBar();
    // 460 less the open bar's 153 and the keyboard's 216 leaves 91.
    EXPECT_EQ(bar_->frame(), Rect(0, 91, 320, 153));
    EXPECT_TRUE(bar_->editButton()->isHidden());
    EXPECT_FALSE(bar_->sendButton()->isHidden());
    EXPECT_FALSE(bar_->cancelButton()->isHidden());
    EXPECT_EQ(bar_->tipLabel()->text(), "评论");
    // Another input method with a taller keyboard: the bar moves up onto it.
    platform::Keyboard::shared().setHeight(platform::KeyboardType::AsciiCapable, 252);
    platform::Keyboard::shared().show(platform::KeyboardType::AsciiCapable);
    runFor(0.5);
    EXPECT_EQ(bar_->frame(), Rect(0, 460 - 153 - 252, 320, 153));
    closeBar();
    // 460 - 50, also on the versions that first laid the bar out at 390.
    EXPECT_EQ(bar_->frame(), Rect(0, 410, 320, 50));
    EXPECT_FALSE(bar_->editButton()->isHidden());
    EXPECT_TRUE(bar_->contentPanel()->isHidden());
    // Shown again before the loop runs, so the hiding is overtaken halfway; the bar must still end
    // at its resting place.
    bar_->setHidden(true);
    bar_->setHidden(false);
    runFor(0.3);
    EXPECT_EQ(bar_->frame(), Rect(0, 410, 320, 50));
    bar_->removeFromSuperview();
    platform::Keyboard::shared().reset();
  }
}

TEST_F(CommentInputBarTest, DraftComesBackWithTheCaretAtItsEnd) {
  show();
  openBar();
  ASSERT_TRUE(bar_->isFirstResponder());
  EXPECT_EQ(recorder_->stateChanges, 1);
  TestDriver::typeText("abc");
  closeBar();
  EXPECT_EQ(recorder_->stateChanges, 2);
  EXPECT_EQ(bar_->commentStr(), "abc");
  // Closing empties the text view while commentStr keeps the draft, so the text seen after the
  // next opening must have been put back from there.
  EXPECT_EQ(bar_->comtentView()->text(), "");
  openBar();
  EXPECT_EQ(bar_->comtentView()->text(), "abc");
  // Location 3 is just behind the last of the three letters in "abc".
  EXPECT_EQ(bar_->comtentView()->selectedRange().location, 3u);
  EXPECT_TRUE(bar_->placeHolderLabel()->isHidden());
  EXPECT_TRUE(bar_->sendButton()->isEnabled());
}

// A placeholder set for an edit shows once; the picture placeholder also
// turns the title into the picture wording.
TEST_F(CommentInputBarTest, PlaceholderLastsOneEdit) {
  struct Case {
    std::string holder;
    std::string shown;
    std::string tip;
  } cases[] = {{"回复Li：", "回复Li：", "评论"}, {"", "输入评论内容", "评论"}, {"评论图片", "评论图片", "评图"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    show();
    openBar();  // the title is made on the first opening
    closeBar();
    // Set while the bar is closed, so that the opening below is the one edit it applies to. The
    // empty string stands for the default wording.
    bar_->setHolderStr(c.holder);
    openBar();
    EXPECT_EQ(bar_->placeHolderLabel()->text(), c.shown);
    EXPECT_FALSE(bar_->placeHolderLabel()->isHidden());
    EXPECT_EQ(bar_->tipText(), c.tip);
    closeBar();
    // Closing clears the holder, which is why the next opening shows the default again.
    EXPECT_EQ(bar_->holderStr(), "");
    openBar();
    EXPECT_EQ(bar_->placeHolderLabel()->text(), "输入评论内容");
    closeBar();
    bar_->removeFromSuperview();
  }
}

TEST_F(CommentInputBarTest, SendNeedsTextAndReturnSendsAQuarterSecondLater) {
  show();
  openBar();
  EXPECT_FALSE(bar_->sendButton()->isEnabled());
  EXPECT_FALSE(bar_->comtentView()->isReturnKeyEnabled());
  // Enabling alone is not enough: the send button needs both this flag and some text. The steps
  // below try the opposite case, text with the flag off.
  bar_->setEnable(true);
  EXPECT_FALSE(bar_->sendButton()->isEnabled());
  TestDriver::typeText("不错");
  EXPECT_TRUE(bar_->sendButton()->isEnabled());
  bar_->setEnable(false);
  EXPECT_FALSE(bar_->sendButton()->isEnabled());
  EXPECT_FALSE(bar_->isEnabled());
  bar_->setEnable(true);
  TestDriver::pressReturn();
  // Return ends the edit at once, but the send follows later. Nothing may arrive by 0.2 seconds
  // and one send must by 0.3, which brackets the quarter second.
  EXPECT_FALSE(bar_->isFirstResponder());
  runFor(0.2);
  EXPECT_EQ(recorder_->sends, 0);
  runFor(0.1);
  EXPECT_EQ(recorder_->sends, 1);
  EXPECT_EQ(recorder_->draftAtSend, "不错");
  EXPECT_FALSE(recorder_->editingAtSend);
  // The bar does not clear the draft on sending; it is still there for the next opening.
  EXPECT_EQ(bar_->commentStr(), "不错");

  // A pasted text keeps its line breaks.
  openBar();
  // Goes into the text view directly, where pressReturn would have sent. The result also shows the
  // caret stood behind the restored draft.
  bar_->comtentView()->insertText("\n第二行");
  EXPECT_EQ(bar_->commentStr(), "不错\n第二行");
}

TEST_F(CommentInputBarTest, SendingLineRunsOutBeforeTheOwnersBlock) {
  show();
  // With a draft in place the send button would be enabled, so finding it disabled below is due to
  // startAnimation.
  bar_->setCommentStr("发出去");
  openBar();
  bar_->startAnimation();
  EXPECT_FALSE(bar_->sendButton()->isEnabled());
  EXPECT_FALSE(bar_->comtentView()->isEditable());
  // Read before any loop time has passed: the frame already gives the width the line is heading
  // for, 35 points short of the full 320.
  EXPECT_EQ(bar_->progressView()->frame(), Rect(0, 0, 320 - 35, 2));
  bool done = false;
  bar_->stopAnimationCompleteBlock([&] { done = true; });
  // The controls come back at once, while the block waits until the line has run out, between 1.4
  // and 1.6 seconds later.
  EXPECT_TRUE(bar_->sendButton()->isEnabled());
  EXPECT_TRUE(bar_->comtentView()->isEditable());
  EXPECT_EQ(bar_->progressView()->frame().size.width, 320);
  runFor(1.4);
  EXPECT_FALSE(done);
  runFor(0.2);
  EXPECT_TRUE(done);
  EXPECT_EQ(bar_->progressView()->frame().size.width, 0);
}

TEST_F(CommentInputBarTest, HidingSlidesBelowTheParent) {
  show();
  bar_->setHidden(true);
  EXPECT_EQ(bar_->frame(), Rect(0, 460, 320, 50));
  EXPECT_EQ(bar_->alpha(), 0);
  // The frame and alpha already have their end values, but the hidden flag may change only after
  // the slide, or the movement would not be seen.
  EXPECT_FALSE(bar_->isHidden());
  runFor(0.3);
  EXPECT_TRUE(bar_->isHidden());
  bar_->setHidden(false);
  // Showing sets the alpha back at once, and the later check makes sure that no leftover of the
  // hiding hides the bar again.
  EXPECT_EQ(bar_->alpha(), 1);
  runFor(0.3);
  EXPECT_FALSE(bar_->isHidden());
}

// The keyboard the bar opens follows the theme on the systems whose inputs
// take one: dark under a night screen, as the bar itself is.
TEST_F(CommentInputBarTest, OpensTheThemesKeyboard) {
  struct Case {
    const char* system;
    bool night;
    platform::KeyboardAppearance keyboard;
  };
  const Case cases[] = {
      {"8.4", false, platform::KeyboardAppearance::Default},
      {"8.4", true, platform::KeyboardAppearance::Dark},
      {"7.1", true, platform::KeyboardAppearance::Dark},
      {"6.1", true, platform::KeyboardAppearance::Default},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.system) + (c.night ? " by night" : " by day"));
    platform::Device::currentDevice().setSystemVersion(c.system);
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // Day is tested as the absence of a stored theme, and the removal also undoes the night case
    // before it.
    if (c.night) defaults.setObject(kThemeMode, kThemeModeBlack);
    else defaults.removeObject(kThemeMode);
    // The version and theme are set before the bar is made, so each case starts with a bar that
    // has known no other.
    show();
    openBar();
    // Read while the keyboard is still up, before closeBar ends the edit.
    EXPECT_EQ(platform::Keyboard::shared().appearance(), c.keyboard);
    closeBar();
    bar_->removeFromSuperview();
  }
}

}  // namespace
}  // namespace vorn::test
