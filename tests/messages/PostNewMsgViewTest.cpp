// The view-based composer: the box where the screen size puts it, the counter
// (300 − n, then "-n" in red), the recipient's 15-character rule, and 发送 and
// 取消 that change and send nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Theme.h"
#include "messages/PostNewMsgView.h"
#include "messages/PostNewMsgViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Window.h"
#include "support/VornTest.h"

namespace vorn {
namespace {

using platform::Color;
using platform::TestDriver;

// Uses a character of several bytes, so the lengths 14, 15, 300 and 301 below hold in characters
// and not in bytes.
std::string typedCharacters(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "字";
  return text;
}

// Puts the view straight into a window, with no controller around it and no sign-in, so what the
// tests see comes from the view itself.
class PostNewMsgViewTest : public test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    window = platform::Window::create({0, 0, 320, 568});
    window->makeKeyAndVisible();
    composer = PostNewMsgView::initWithFrame({0, 0, 320, 568});
    window->addSubview(composer);
  }
  void TearDown() override {
    // One test changes the height of the shared main screen. The reset stands here so that it also
    // happens when that test fails.
    platform::Screen::mainScreen().reset();
    VornTest::TearDown();
  }
  std::shared_ptr<platform::Window> window;
  std::shared_ptr<PostNewMsgView> composer;
};

TEST_F(PostNewMsgViewTest, TheCounterCountsDownAndGoesRedPastThreeHundred) {
  EXPECT_EQ(composer->boxView()->frame(), (platform::Rect{15, 129, 290, 290}));
  EXPECT_EQ(composer->countLabel()->text(), "300");
  struct Case {
    int length;
    const char* shown;
    Color colour;
  };
  // 300 comes again after 301 because the counter must drop the red when the text gets shorter,
  // not just turn red once.
  const Case cases[] = {{1, "299", Color::rgb255(159, 159, 159)},
                        {300, "0", Color::rgb255(159, 159, 159)},
                        {301, "-1", Color::rgba(1, 0, 0)},
                        {300, "0", Color::rgb255(159, 159, 159)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    composer->contentView()->setText(typedCharacters(c.length));
    // The test tells the view of the change itself, after setText, since the counter is worked out
    // from the text the view holds at that moment.
    composer->textViewDidChange(*composer->contentView());
    EXPECT_EQ(composer->countLabel()->text(), c.shown);
    EXPECT_EQ(composer->countLabel()->textColor(), c.colour);
  }
}

// Asks the rule directly; the answers do not change the field. At 14 an insertion is allowed, at
// 15 it is refused, and {14, 1} with an empty text, which deletes the last character, is allowed
// at 15.
TEST_F(PostNewMsgViewTest, TheRecipientTakesOnlyDeletionsFromFifteenCharactersOn) {
  auto& field = *composer->contactField();
  field.setText(typedCharacters(14));
  EXPECT_TRUE(composer->shouldChangeCharactersInRange(field, {14, 0}, "字"));
  field.setText(typedCharacters(15));
  EXPECT_FALSE(composer->shouldChangeCharactersInRange(field, {15, 0}, "字"));
  EXPECT_TRUE(composer->shouldChangeCharactersInRange(field, {14, 1}, ""));
}

TEST_F(PostNewMsgViewTest, SendAndCancelChangeAndSendNothing) {
  int began = 0;
  // The handler writes to a local variable, so it must be removed before the test returns. The
  // checks in between are EXPECT and not ASSERT, so a failure cannot skip the removal.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kTextViewShouldBeginEditingNotification, [&](const platform::Notification&) { ++began; });
  composer->contactField()->setText("车友小王");
  composer->contentView()->setText("你好");
  TestDriver::tap(TestDriver::findByText(kPostNewMsgSend));
  TestDriver::tap(TestDriver::findByText(kPostNewMsgCancel));
  // Gives a wrongly started request time to reach the portal before the log is checked.
  runFor(1);
  EXPECT_EQ(composer->superview(), window);
  EXPECT_EQ(composer->contentView()->text(), "你好");
  EXPECT_TRUE(portal().requestsTo(kSendMsgPath).empty());
  // The message must still take editing after both buttons. A count of exactly 1 also shows that
  // the taps on the buttons began none.
  TestDriver::tap(composer->contentView());
  EXPECT_EQ(began, 1);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(PostNewMsgViewTest, OnTheShortScreenTheBoxSitsHigher) {
  // Set before the view is built, because the frame is read right after building. The screen is 88
  // shorter and the box moves up by half of that, from 129 to 85, with its size unchanged.
  platform::Screen::mainScreen().setHeight(480);
  auto shorter = PostNewMsgView::initWithFrame({0, 0, 320, 480});
  EXPECT_EQ(shorter->boxView()->frame(), (platform::Rect{15, 85, 290, 290}));
}

// By night the box is no white island: it and its texts take the composer's
// night colours, at once on a theme change and when built by night.
TEST_F(PostNewMsgViewTest, TheBoxTakesTheNightColoursAndBackByDay) {
  struct Case {
    const char* mode;
    Color box;
    Color text;
    Color title;
    Color blue;
    Color counter;
  };
  const Case cases[] = {
      {kThemeModeBlack, Color::rgb255(36, 37, 41), Color::rgb255(165, 175, 187), Color::rgb255(209, 216, 220),
       Color::rgb255(61, 132, 170), Color::rgb255(110, 119, 130)},
      {kThemeModeNormal, Color::white(), Color::rgb255(69, 69, 69), Color::rgb255(69, 69, 69),
       Color::rgb255(53, 160, 217), Color::rgb255(148, 148, 148)},
  };
  const auto check = [](const PostNewMsgView& view, const Case& c) {
    EXPECT_TRUE(view.boxView()->backgroundColor().sameAs(c.box));
    EXPECT_TRUE(view.contentView()->textColor().sameAs(c.text));
    EXPECT_TRUE(view.titleLabel()->textColor().sameAs(c.title));
    EXPECT_TRUE(view.contactField()->textColor().sameAs(c.blue));
    EXPECT_TRUE(view.cancelButton()->titleColorForState(platform::ControlState::Normal).sameAs(c.blue));
    EXPECT_TRUE(view.countLabel()->textColor().sameAs(c.counter));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // The mode is stored before the notification is posted: the notification carries no mode, so a
    // listener has to find the new one in the settings.
    platform::UserDefaults::standardUserDefaults().setObject(kThemeMode, platform::Value(c.mode));
    platform::NotificationCenter::defaultCenter().post(kThemeChangeNotify);
    check(*composer, c);
    // The new view is held by a temporary, which lives until this full statement ends, so the
    // reference stays valid throughout check.
    check(*PostNewMsgView::initWithFrame({0, 0, 320, 568}), c);
  }
}

}  // namespace
}  // namespace vorn
