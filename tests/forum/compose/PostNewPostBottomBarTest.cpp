// The composers' toolbar on its own: which buttons its flags show and where,
// the frame it keeps, the emoji button's toggle before the report, and the
// camera permission check by system version.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "forum/compose/PostNewPostBottomBar.h"
#include "home/HomeFixture.h"
#include "platform/services/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"

namespace vorn {
namespace {

using platform::TestDriver;

// Keeps the bar's calls in the order they come. The emoji entry is chosen from the button's
// selected state at the moment of the call, so a toggle made after the call would record the
// opposite word.
class BottomBarComposer : public PostNewPostBottomBarDelegate {
 public:
  void didClickedCameraButton(PostNewPostBottomBar&, platform::Button&) override { heard.push_back("camera"); }
  void didClickedPhotoAlumbButton(PostNewPostBottomBar&, platform::Button&) override { heard.push_back("album"); }
  void didClickedFaceButton(PostNewPostBottomBar&, platform::Button& button) override {
    heard.push_back(button.isSelected() ? "emoji keyboard" : "system keyboard");
  }
  void didClickedHidenKeyBoardButton(PostNewPostBottomBar&, platform::Button&) override { heard.push_back("hide"); }
  std::vector<std::string> heard;
};

class PostNewPostBottomBarTest : public test::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    open();
    composer = std::make_shared<BottomBarComposer>();
    // Only y survives from this frame: x 30, width 100 and height 10 come out as 0, 320 and 40.
    bar = PostNewPostBottomBar::initWithFrame({30, 400, 100, 10});
    bar->setDelegate(composer);
    home->view()->addSubview(bar);
  }
  // Which of camera, album, emoji, hide-keyboard show.
  std::vector<bool> shown() const {
    // True means visible, the reverse of isHidden(). The order is fixed, because the tests compare
    // the whole vector with their expected rows.
    return {!bar->camerButton()->isHidden(), !bar->photoAlumbButton()->isHidden(), !bar->faceButton()->isHidden(),
            !bar->hidenKeyboardButton()->isHidden()};
  }

  std::shared_ptr<BottomBarComposer> composer;
  std::shared_ptr<PostNewPostBottomBar> bar;
};

TEST_F(PostNewPostBottomBarTest, TheBarSpansTheScreenFortyHighWhateverFrameItIsGiven) {
  EXPECT_EQ(bar->frame(), platform::Rect(0, 400, 320, 40));
  // The same rule has to hold for a later setFrame: y moves to 300, while x, width and height go
  // back to 0, 320 and 40.
  bar->setFrame({50, 300, 10, 90});
  EXPECT_EQ(bar->frame(), platform::Rect(0, 300, 320, 40));
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false})) << "as made, before any reload";
}

TEST_F(PostNewPostBottomBarTest, FlagsShowTheButtonsAndPlaceTheEmojiButton) {
  const struct {
    const char* what;
    bool camera;
    bool face;
    bool hide;
    std::vector<bool> shown;
    double faceX;
  } cases[] = {
      {"camera and album together", true, false, false, {true, true, false, false}, 95},
      {"emoji alone takes the camera's place", false, true, true, {false, false, true, true}, 5},
      {"emoji after camera and album", true, true, false, {true, true, true, false}, 95},
      {"nothing", false, false, false, {false, false, false, false}, 5},
  };
  // One bar goes through all the rows, so each row also has to undo the one before it: "emoji
  // alone" hides the camera and album that the first row left showing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The hide flag goes first because it does not reload the buttons by itself; the setters after
    // it bring it into effect. Set last, it would leave the hide button as the previous row had
    // it.
    bar->setShowHidenKeyBoard(c.hide);
    bar->setShowFace(c.face);
    bar->setShowCamera(c.camera);
    EXPECT_EQ(shown(), c.shown);
    // The emoji button's place is compared only in rows that show it: x 5 when it stands first, 95
    // when camera and album stand before it.
    if (c.face) {
      EXPECT_EQ(bar->faceButton()->frame(), platform::Rect(c.faceX, 0, 40, 40));
    }
    EXPECT_EQ(bar->hidenKeyboardButton()->frame().x(), 275);
    EXPECT_EQ(bar->showAlumb(), c.camera);
  }
  // The last row left both flags off, so the album flag alone has to turn the camera on here, and
  // turning it off has to take the camera button away again.
  bar->setShowAlumb(true);
  EXPECT_TRUE(bar->showCamera()) << "the album brings the camera";
  bar->setShowAlumb(false);
  EXPECT_TRUE(bar->camerButton()->isHidden());
}

TEST_F(PostNewPostBottomBarTest, TheHideKeyboardFlagWaitsForTheNextReload) {
  bar->setShowHidenKeyBoard(true);
  EXPECT_TRUE(bar->hidenKeyboardButton()->isHidden());
  bar->reloadButtons();
  EXPECT_FALSE(bar->hidenKeyboardButton()->isHidden());
}

TEST_F(PostNewPostBottomBarTest, TheEmojiButtonTogglesBeforeItTellsAndComesBackUnselected) {
  bar->setShowFace(true);
  bar->setShowHidenKeyBoard(true);
  bar->reloadButtons();
  // Three taps, an odd number, leave the button selected, so the reload that follows has a
  // selection to clear.
  TestDriver::tap(bar->faceButton());
  TestDriver::tap(bar->faceButton());
  TestDriver::tap(bar->faceButton());
  bar->reloadButtons();
  EXPECT_FALSE(bar->faceButton()->isSelected());
  TestDriver::tap(bar->hidenKeyboardButton());
  EXPECT_EQ(composer->heard, (std::vector<std::string>{"emoji keyboard", "system keyboard", "emoji keyboard", "hide"}));
}

TEST_F(PostNewPostBottomBarTest, ARefusedCameraOnSevenOrEightShowsTheAlertAndTellsNobody) {
  std::vector<std::string> alerts;
  platform::setSystemNoticeListener([&](const platform::SystemNotice& notice) {
    if (notice.kind == platform::kNoticeKindAlert) alerts.push_back(notice.title + "|" + notice.message);
  });
  const struct {
    const char* system;
    int status;
    bool refused;
  } cases[] = {
      {"8.4", platform::services::kCaptureDenied, true},
      {"7.1", platform::services::kCaptureRestricted, true},
      {"8.4", platform::services::kCaptureNotDetermined, false},
      {"8.4", platform::services::kCaptureAuthorized, false},
      {"6.1", platform::services::kCaptureDenied, false},
  };
  bar->setShowCamera(true);
  // A refusal needs both a system 7 or 8 and a denied or restricted status: 8.4 not yet determined
  // passes, and so does 6.1 denied.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.system) + " status " + std::to_string(c.status));
    alerts.clear();
    composer->heard.clear();
    platform::Device::currentDevice().setSystemVersion(c.system);
    platform::services::Camera::shared().setCaptureAuthorizationStatus(c.status);
    TestDriver::tap(bar->camerButton());
    settle();
    if (c.refused) {
      EXPECT_EQ(alerts, (std::vector<std::string>{"无法使用相机|请在iphone的“设置-隐私-相机”中允许访问相机"}));
      EXPECT_TRUE(composer->heard.empty());
      ASSERT_TRUE(TestDriver::findByText(kCameraRefusedButton));
      // The alert is closed through its own button, so that it is not still up when the next row
      // taps the camera.
      TestDriver::tap(TestDriver::findByText(kCameraRefusedButton));
      settle();
    } else {
      EXPECT_TRUE(alerts.empty());
      EXPECT_EQ(composer->heard, (std::vector<std::string>{"camera"}));
    }
  }
}

}  // namespace
}  // namespace vorn
