// Every outside service the client calls answers a person in the desktop
// window: the picker shows the library's pictures, Weibo asks to grant its
// account or to send a post, WeChat to send a share, an address opened outside
// shows on the store's or the browser's page, and a dealer's number, which a
// computer cannot dial, is shown to dial elsewhere. Each is used by the mouse
// and left by its own button or by Escape, as the window hands them over.
#include <algorithm>
#include <memory>
#include <string>

#include "InProcessWindowSession.h"
#include "application/AllTourStops.h"
#include "application/VornAppDelegate.h"
#include "core/AppDelegate.h"
#include "core/ShareKeys.h"
#include "core/StartupKeys.h"
#include "core/StartupPrompts.h"
#include "dealers/CarDealerViewController.h"
#include "dealers/DealerDialing.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImagePickerAnswers.h"
#include "platform/services/WeChatShare.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/OutsideAppPage.h"
#include "ui/ShareActionView.h"

namespace vorn::test {
namespace {

using platform::OutsideAppPage;
using platform::TestDriver;
namespace services = platform::services;

class DesktopStandInTest : public InProcessWindowSession {
 protected:
  void open(const TourStop& stop) {
    if (stop.open) stop.open();
    ASSERT_EQ(run(stop.fullOpenScript() + "wait 0.6\nsettle\nexpect-screen " + stop.screen + "\n"), shell::kScriptDone)
        << errors();
  }
  // The one outside page up, shown in front; null (and a failure) otherwise.
  std::shared_ptr<OutsideAppPage> frontPage(const std::string& application) {
    const auto pages = OutsideAppPage::openPages();
    EXPECT_EQ(pages.size(), 1u);
    if (pages.size() != 1) return nullptr;
    EXPECT_EQ(pages.back()->application(), application);
    EXPECT_TRUE(TestDriver::isVisible(*pages.back()->cancelButton()));
    return pages.back();
  }
  bool noPage() const { return OutsideAppPage::openPages().empty(); }
  std::shared_ptr<platform::ImagePickerController> picker() const {
    auto screen = shell::frontScreen();
    for (; screen; screen = screen->parentViewController())
      if (auto found = std::dynamic_pointer_cast<platform::ImagePickerController>(screen)) return found;
    return nullptr;
  }
  static platform::Value weiboGrant() {
    return platform::UserDefaults::standardUserDefaults().objectForKey(kSinaWeiboAuthData);
  }
};

// 编辑资料 → the head picture → 从相册选择: the library's pictures; Escape
// cancels as the picker's 取消 does; a clicked picture goes to the editor's
// next step, on the picker's own stack.
TEST_F(DesktopStandInTest, ThePickerShowsTheLibrarysPicturesToClickOrLeave) {
  const auto found = tourStopNamed("head-picture");
  ASSERT_TRUE(found);
  const TourStop& stop = *found;
  open(stop);
  ASSERT_TRUE(click("\"从相册选择\""));
  auto shown = picker();
  ASSERT_TRUE(shown);
  ASSERT_EQ(shown->pictureButtons().size(), static_cast<std::size_t>(shell::kDemoPictureCount));
  for (const auto& button : shown->pictureButtons()) EXPECT_TRUE(TestDriver::isVisible(*button));
  EXPECT_TRUE(escape());
  EXPECT_FALSE(picker());
  EXPECT_EQ(shell::frontScreen()->className(), "SelfInfoController");
  EXPECT_EQ(services::ImagePickerAnswers::shared().waitingAnswers(), 0u);

  // Its 取消, and then a picture: each answers the picker that is up, once.
  open(stop);
  ASSERT_TRUE(click("\"从相册选择\""));
  ASSERT_TRUE(picker());
  click(*picker()->cancelButton());
  EXPECT_FALSE(picker());
  open(stop);
  ASSERT_TRUE(click("\"从相册选择\""));
  shown = picker();
  ASSERT_TRUE(shown);
  click(*shown->pictureButtons().front());
  EXPECT_EQ(picker(), shown);
  EXPECT_EQ(shell::frontScreen()->className(), "PhotoHandleViewController");
  EXPECT_EQ(services::ImagePickerAnswers::shared().waitingAnswers(), 0u);
  for (int press = 0; press < 3 && picker(); ++press) EXPECT_TRUE(escape());
  EXPECT_FALSE(picker());
  EXPECT_EQ(shell::frontScreen()->className(), "SelfInfoController");
  EXPECT_TRUE(escape());  // the editor's own back button
  if (stop.tidy) stop.tidy();
}

// Settings' 新浪微博: Weibo's page asks; Escape cancels (nothing is bound),
// 授权 binds the demo portal's Weibo account.
TEST_F(DesktopStandInTest, WeibosPageGrantsTheAccountOrCancels) {
  ASSERT_EQ(run("tap @25,25\nwait 2\nsettle\nexpect-screen SettingsViewController\n"), shell::kScriptDone) << errors();
  ASSERT_TRUE(click("\"新浪微博\""));
  ASSERT_TRUE(frontPage(shell::kWeiboPageName));
  EXPECT_TRUE(escape());
  EXPECT_TRUE(noPage());
  EXPECT_FALSE(services::WeiboConnect::shared().isAuthorizationPending());
  EXPECT_TRUE(weiboGrant().is_null());

  ASSERT_TRUE(click("\"新浪微博\""));
  auto page = frontPage(shell::kWeiboPageName);
  ASSERT_TRUE(page);
  click(*page->buttonTitled(shell::kWeiboGrant));
  EXPECT_TRUE(noPage());
  EXPECT_EQ(platform::textOf(weiboGrant(), kSinaUserIDKey), shell::kDemoWeiboUser);
  EXPECT_EQ(shell::frontScreen()->className(), "SettingsViewController");
}

// A share sheet's 新浪微博 (granted first, on Weibo's page) and 微信好友: each
// service's page shows what goes out; 发送 sends it, Escape cancels it, and
// the service answers the client as it would on a phone.
TEST_F(DesktopStandInTest, ShareSheetsWeiboAndWeChatTilesOpenTheirServicesPages) {
  const auto found = tourStopNamed("event-share");
  ASSERT_TRUE(found);
  const TourStop& stop = *found;
  auto& weibo = services::WeiboConnect::shared();
  auto& wechat = services::WeChatShare::shared();
  open(stop);
  ASSERT_TRUE(click(std::string("\"") + kShareSinaWeiboTitle + "\""));
  auto page = frontPage(shell::kWeiboPageName);
  ASSERT_TRUE(page);
  click(*page->buttonTitled(shell::kWeiboGrant));
  ASSERT_FALSE(weiboGrant().is_null());

  struct Case {
    const char* tile;
    const char* application;
    bool send;  // 发送, else Escape
  } cases[] = {{kShareSinaWeiboTitle, shell::kWeiboPageName, false},
               {kShareSinaWeiboTitle, shell::kWeiboPageName, true},
               {kShareWeChatTitle, shell::kWeChatPageName, false},
               {kShareWeChatTitle, shell::kWeChatPageName, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tile) + (c.send ? " sent" : " cancelled"));
    const auto weiboAnswers = weibo.calls().count("handBack");
    const auto wechatAnswers = wechat.calls().count("handleOpenURL");
    // The notice of the last answer goes; the events page's first card's share button.
    if (!TestDriver::find(std::string("\"") + c.tile + "\"")) {
      ASSERT_EQ(run("wait 2\nsettle\ntap @273,423\nwait 0.6\nsettle\n"), shell::kScriptDone) << errors();
    }
    ASSERT_TRUE(click(std::string("\"") + c.tile + "\""));
    page = frontPage(c.application);
    ASSERT_TRUE(page);
    if (c.send) {
      click(*page->buttonTitled(shell::kShareSend));
    } else {
      EXPECT_TRUE(escape());
    }
    EXPECT_TRUE(noPage());
    EXPECT_FALSE(weibo.isMessagePending());
    if (std::string(c.application) == shell::kWeiboPageName) {
      ASSERT_EQ(weibo.calls().count("handBack"), weiboAnswers + 1);
    } else {
      ASSERT_EQ(wechat.calls().count("handleOpenURL"), wechatAnswers + 1);
      const std::string answered = platform::textOf(wechat.calls().last("handleOpenURL").arguments, "url");
      EXPECT_NE(answered.find(c.send ? "errCode=0" : "errCode=-2"), std::string::npos) << answered;
    }
  }
  ASSERT_EQ(run(stop.leaveScript + "wait 0.6\nsettle\n"), shell::kScriptDone) << errors();
}

// A dealer's 拨打: a computer dials nothing; the number shows in the client's
// own dialog, which Escape closes.
TEST_F(DesktopStandInTest, ADealersNumberShowsToDialElsewhere) {
  const auto found = tourStopNamed("dealer");
  ASSERT_TRUE(found);
  const TourStop& stop = *found;
  open(stop);
  auto page = std::dynamic_pointer_cast<CarDealerViewController>(shell::frontScreen());
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->callBtn() && TestDriver::isVisible(*page->callBtn()));
  const auto opened = platform::Application::sharedApplication().openedURLs().size();
  click(*page->callBtn());
  EXPECT_TRUE(TestDriver::find("\"" + std::string(kCannotDialButton) + "\""));
  EXPECT_EQ(platform::Application::sharedApplication().openedURLs().size(), opened);
  EXPECT_TRUE(escape());
  EXPECT_FALSE(TestDriver::find("\"" + std::string(kCannotDialButton) + "\""));
  EXPECT_EQ(shell::frontScreen(), page);
  ASSERT_EQ(run(stop.leaveScript + "wait 0.6\nsettle\n"), shell::kScriptDone) << errors();
}

// The fifth launch's rating prompt: 赐个5星 opens the store's page over the
// client, and its 返回 leads back. The launch is counted on the version answer
// of the process's first launch: the test runs in a process of its own.
class DesktopRatingStandInTest : public DesktopStandInTest {
 protected:
  std::string beforeLaunch() const override {
    return std::string("defaults-set ") + kCurrentVersionKey + " \"" + AppDelegate::getCurrentVersion() + "\"\n" +
           "defaults-set " + kLaunchTimesKey + " \"4\"\n";
  }
};

TEST_F(DesktopRatingStandInTest, RatingOpensTheStoresPageToComeBackFrom) {
  // The prompt comes when the launch picture goes, if the version answer that
  // counts the launch came before it; otherwise it is shown as then.
  if (!TestDriver::find(std::string("\"") + kRatingAlertRate + "\"")) {
    auto delegate = std::dynamic_pointer_cast<VornAppDelegate>(platform::Application::sharedApplication().delegate());
    ASSERT_TRUE(delegate && delegate->shouldPopUpComment());
    delegate->showStartupPrompt();
    settle();
  }
  ASSERT_TRUE(click(std::string("\"") + kRatingAlertRate + "\""));
  auto page = frontPage(shell::kStorePageName);
  ASSERT_TRUE(page);
  ASSERT_FALSE(platform::Application::sharedApplication().openedURLs().empty());
  click(*page->buttonTitled(shell::kPageBack));
  EXPECT_TRUE(noPage());
  EXPECT_EQ(shell::frontScreen()->className(), "RootViewController");
  EXPECT_FALSE(escape());  // nothing is left to leave on home
}

}  // namespace
}  // namespace vorn::test
