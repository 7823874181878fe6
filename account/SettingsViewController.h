#pragma once
// The settings screen, shown by the home screen's settings button as the only
// screen of a modal container kept as the application delegate's
// settingsNavController. One scroll view of fixed rows: the member account and
// the Sina Weibo binding (both confirmed on one panel the screen draws itself),
// night mode, the notification permission, do-not-disturb, full-screen reading,
// cache clearing, the version check, rating, feedback, recommending the
// application and about; then, once the portal has named them, the recommended
// applications as tiles. Its back operation dismisses the container and
// forgets it. It hears the login gate's loginSucBack (also after a Sina Weibo
// login made elsewhere while the settings are open) and every "SinaLogIn".
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ThemedScreen.h"
#include "core/UserLoginViewControllerDelegate.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/StoreProductViewController.h"
#include "ui/ViewMakers.h"

namespace platform {
class Button;
class Control;
class ImageView;
class Label;
class ScrollView;
class Switch;
class View;
}  // namespace platform

namespace vorn {

class MoreAppView;
class ThemeChangeBaseView;
class ZorbHTTPClient;

inline constexpr char kSettingsScreenTitle[] = "设置";
inline constexpr char kSettingsClosePicture[] = "5.0_City_Close.png";
inline constexpr char kSettingsArrowPicture[] = "Setting_Arrow";

// Row names and values.
inline constexpr char kSettingsAccountText[] = "沃恩账号";
inline constexpr char kSettingsSignedOutText[] = "未登录";
inline constexpr char kSettingsLogoutText[] = "退出登录";
inline constexpr char kSettingsWeiboText[] = "新浪微博";
inline constexpr char kSettingsWeiboUnboundText[] = "未绑定";
inline constexpr char kSettingsWeiboNoNameText[] = "获取昵称失败";
inline constexpr char kSettingsNightModeText[] = "夜间模式";
inline constexpr char kSettingsNotificationsText[] = "新消息通知";
inline constexpr char kSettingsNotificationsOnText[] = "已开启";
inline constexpr char kSettingsNotificationsOffText[] = "已关闭";
inline constexpr char kSettingsPushTip[] =
    "   如果你要关闭或开启消息通知，请在iPhone的“设置”-“通知”中，找到应用程序“沃恩汽车”更改。";
inline constexpr char kSettingsDisturbText[] = "免扰功能";
inline constexpr char kSettingsDisturbTip[] = "   若开启，每天23:00～第二天8:00，都将不会收到消息推送。";
inline constexpr char kSettingsFullScreenText[] = "正文全屏";
inline constexpr char kSettingsClearCacheText[] = "清除缓存";
inline constexpr char kSettingsVersionFormat[] = "版本：%@";
inline constexpr char kSettingsCommentText[] = "给我们评分";
inline constexpr char kSettingsFeedbackText[] = "意见反馈";
inline constexpr char kSettingsRecommendText[] = "推荐给好友";
inline constexpr char kSettingsAboutText[] = "关于";
inline constexpr char kSettingsMoreAppText[] = "推荐应用";

// Version states.
inline constexpr char kVersionUnknownText[] = "未检测到新版本";
inline constexpr char kVersionLatestText[] = "已是最新版本";
inline constexpr char kVersionNewText[] = "有新版本，点击更新";

// The confirmation panel.
inline constexpr char kSettingsWeiboAccountText[] = "新浪微博账号";
inline constexpr char kSettingsUnbindText[] = "解除绑定";
inline constexpr char kSettingsPanelCancelText[] = "取消";
inline constexpr char kSettingsPanelLogoutDefault[] = "注销";
inline constexpr int kSettingsLogoutButtonTag = 300;
inline constexpr char kSettingsDraftAlertMessage[] = "草稿箱中还有内容，退出后会被清空";
inline constexpr char kSettingsDraftAlertCancel[] = "取消";
inline constexpr char kSettingsDraftAlertQuit[] = "退出";
inline constexpr int kSettingsDraftAlertTag = 171;

// Notices.
inline constexpr char kSettingsClearedText[] = "清除成功";
inline constexpr char kSettingsUnbindFailedText[] = "解除绑定失败";
inline constexpr double kSettingsNoticeSeconds = 1.5;
inline constexpr double kSettingsUnbindFailedSeconds = 1.0;
inline constexpr double kSettingsPanelFadeSeconds = 0.3;

// User defaults the screen keeps (full-screen reading's are the launch's).
inline constexpr char kWeiboNiCheng[] = "WeiboNiCheng";

// Services.
inline constexpr char kWeiboUserShowPath[] = "/2/users/show.json";
inline constexpr char kWeiboScreenName[] = "screen_name";
inline constexpr char kRecommendedAppsPath[] = "/interface/4.0/GetRecommendedApp.php";
inline constexpr char kFeedbackAppKey[] = "5f1e0c2b9a3d4e6f7a8b9c0d";

// Usage events.
inline constexpr char kSettingsNightModeEvent[] = "yejianmoshi";
inline constexpr char kSettingsRecommendEvent[] = "fenxiang";
inline constexpr char kSettingsClearCacheEvent[] = "qinghuancun";

// The version row's state for the portal's answer (the bytes of
// "/version/ios_vorn.php", null when none came) against the installed version:
// unknown without a readable "ver" / "app", the latest when the two are the same
// text or the portal's is not newer, else the offer to update.
std::string versionStateOf(const ApiAnswer& answer, std::string_view installed);

// The first character of the system version as a number (0 when it is none),
// which decides what the store rows open.
int firstDigitOfSystemVersion();

class SettingsViewController : public ThemedScreen,
                               public UserLoginViewControllerDelegate,
                               public platform::AlertDialogDelegate,
                               public platform::ProgressHudDelegate,
                               public platform::StoreProductViewControllerDelegate {
 public:
  SettingsViewController();
  ~SettingsViewController() override;
  PLATFORM_CLASS_NAME(SettingsViewController)

  void doBack();
  // The account row shows the signed-in member.
  void loginSucBack() override;
  void receivedThemeChangeNotify() override;

  // Row actions.
  void bindVorn();
  void bindSinaWeibo();
  void switchBlackModeAction(platform::Control& sender);
  void switchAction(platform::Control& sender);
  void switchFullScreen(platform::Control& sender);
  void clearCache();
  void checkVersion();
  void toComment();
  void toFeedBack();
  void toRecommend();
  void entryAboutUs();
  // The panel's buttons.
  void doLogout();
  void doCancle();
  // Asks Weibo for the bound account's nickname.
  void getUserInfo();
  // The store's page of one product, presented over the screen.
  void openStoreProductPage(const std::string& identifier);

  // Delegate calls.
  void didDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void hudWasHidden(platform::ProgressHud& hud) override;
  void productViewControllerDidFinish(platform::StoreProductViewController& controller) override;

  // The views, for the driver and tests.
  const std::shared_ptr<platform::ScrollView>& mainScrollViw() const { return mainScrollViw_; }
  const std::shared_ptr<platform::Button>& btn_back() const { return titleBar_.backButton; }
  // The rows in the order they are laid out (account first, about last).
  const std::vector<std::shared_ptr<ThemeChangeBaseView>>& rows() const { return rows_; }
  const std::shared_ptr<ThemeChangeBaseView>& accountBtn() const { return rows_[0]; }
  const std::shared_ptr<ThemeChangeBaseView>& weiboBtn() const { return rows_[1]; }
  const std::shared_ptr<ThemeChangeBaseView>& clearCacheBtn() const { return rows_[6]; }
  const std::shared_ptr<ThemeChangeBaseView>& versionBtn() const { return rows_[7]; }
  const std::shared_ptr<ThemeChangeBaseView>& commentBtn() const { return rows_[8]; }
  const std::shared_ptr<ThemeChangeBaseView>& feedbackBtn() const { return rows_[9]; }
  const std::shared_ptr<ThemeChangeBaseView>& recommendBtn() const { return rows_[10]; }
  const std::shared_ptr<ThemeChangeBaseView>& aboutBtn() const { return rows_[11]; }
  const std::shared_ptr<platform::Label>& pushLabTip() const { return pushLabTip_; }
  const std::shared_ptr<platform::Label>& disturbLblTip() const { return disturbLblTip_; }
  const std::shared_ptr<platform::Label>& accountLbl() const { return accountLbl_; }
  const std::shared_ptr<platform::Label>& vornNameLbl() const { return vornNameLbl_; }
  const std::shared_ptr<platform::ImageView>& accountArrow() const { return accountArrow_; }
  const std::shared_ptr<platform::Label>& weiboNameLbl() const { return weiboNameLbl_; }
  const std::shared_ptr<platform::ImageView>& weiboArrow() const { return weiboArrow_; }
  const std::shared_ptr<platform::Label>& newsLbl() const { return newsLbl_; }
  const std::shared_ptr<platform::Switch>& blackModeSwitch() const { return blackModeSwitch_; }
  const std::shared_ptr<platform::Switch>& pushSwitch() const { return pushSwitch_; }
  const std::shared_ptr<platform::Switch>& fullScreenSwitch() const { return fullScreenSwitch_; }
  const std::shared_ptr<platform::Label>& cacheSizeLbl() const { return cacheSizeLbl_; }
  const std::shared_ptr<platform::Label>& currentVersionLbl() const { return currentVersionLbl_; }
  const std::shared_ptr<platform::Label>& versionStatusLbl() const { return versionStatusLbl_; }
  const std::shared_ptr<platform::View>& alterView() const { return alterView_; }
  const std::shared_ptr<platform::View>& alterViewBG() const { return alterViewBG_; }
  const std::shared_ptr<platform::Label>& lab_alterTip() const { return lab_alterTip_; }
  const std::shared_ptr<platform::Label>& lab_alterName() const { return lab_alterName_; }
  const std::shared_ptr<platform::Button>& btn_vornLogout() const { return btn_vornLogout_; }
  const std::shared_ptr<platform::Button>& btn_vornCancle() const { return btn_vornCancle_; }
  const std::shared_ptr<platform::ProgressHud>& HUD() const { return HUD_; }
  const std::shared_ptr<ThemeChangeBaseView>& moreAppBtn() const { return moreAppBtn_; }
  const std::shared_ptr<platform::View>& moreAppBgView() const { return moreAppBgView_; }
  const std::shared_ptr<platform::ImageView>& endingImgLineView() const { return endingImgLineView_; }
  std::vector<std::shared_ptr<MoreAppView>> moreAppTiles() const;

 protected:
  void setUpScreen() override;

 private:
  // Building, in the order of the list.
  void buildTitleBar();
  void buildScrollView();
  void addAccountRow();
  void addWeiboRow();
  void addNightModeRow();
  void addNotificationRow();
  void addDisturbRows();
  void addFullScreenRows();
  void addClearCacheRow();
  void addVersionRow();
  void addPlainRows();
  void addAccount();
  // A row at its centre height with its name label, firing `action` on a tap.
  std::shared_ptr<ThemeChangeBaseView> addRow(double centreY, const std::string& name,
                                              std::shared_ptr<platform::Label>& nameLbl,
                                              void (SettingsViewController::*action)());
  std::shared_ptr<platform::Label> addValueLabel(ThemeChangeBaseView& row, const std::string& text);
  std::shared_ptr<platform::ImageView> addArrow(ThemeChangeBaseView& row);
  std::shared_ptr<platform::Switch> addSwitch(ThemeChangeBaseView& row, bool on,
                                              void (SettingsViewController::*action)(platform::Control&));
  std::shared_ptr<platform::Label> addTip(double centreY, const std::string& text);
  double centreBelow(const platform::View& above, double gap) const;

  void showSignedOutAccount();
  void showWeiboUnbound();
  void showPanel();
  void hidePanel();
  void logoutAccount();
  void revokeWeibo();
  void weiboRevoked(const std::optional<std::string>& error);
  void nicknameArrived(const ApiAnswer& answer);
  void pushSettingAnswered(bool on, const ApiAnswer& answer);
  void showNotice(const std::string& text, double seconds);

  // Version and recommended applications.
  void checkIsNewVersion();
  void compareVersionNo();
  void getMoreApp();
  void moreAppsArrived(const ApiAnswer& answer);
  void paintMoreApps();

  TitleBar titleBar_;
  std::shared_ptr<platform::ScrollView> mainScrollViw_;
  std::vector<std::shared_ptr<ThemeChangeBaseView>> rows_;
  // Every row's name label, for the repaint.
  std::vector<std::shared_ptr<platform::Label>> nameLabels_;

  std::shared_ptr<platform::Label> accountLbl_;
  std::shared_ptr<platform::Label> vornNameLbl_;
  std::shared_ptr<platform::ImageView> accountArrow_;
  std::shared_ptr<platform::Label> weiboLbl_;
  std::shared_ptr<platform::Label> weiboNameLbl_;
  std::shared_ptr<platform::ImageView> weiboArrow_;
  std::shared_ptr<platform::Label> blackModeLbl_;
  std::shared_ptr<platform::Switch> blackModeSwitch_;
  std::shared_ptr<platform::Label> disturbLbl_;
  std::shared_ptr<platform::Label> newsLbl_;
  std::shared_ptr<platform::Label> pushLabTip_;
  std::shared_ptr<platform::Label> pushLbl_;
  std::shared_ptr<platform::Switch> pushSwitch_;
  std::shared_ptr<platform::Label> disturbLblTip_;
  std::shared_ptr<platform::Label> fullScreenLbl_;
  std::shared_ptr<platform::Switch> fullScreenSwitch_;
  std::shared_ptr<platform::Label> clearCacheLbl_;
  std::shared_ptr<platform::Label> cacheSizeLbl_;
  std::shared_ptr<platform::Label> currentVersionLbl_;
  std::shared_ptr<platform::Label> versionStatusLbl_;
  std::shared_ptr<platform::Label> commentLbl_;
  std::shared_ptr<platform::Label> feedbackLbl_;
  std::shared_ptr<platform::Label> recommendLbl_;
  std::shared_ptr<platform::ImageView> recommentArrow_;
  std::shared_ptr<platform::Label> aboutLbl_;

  std::shared_ptr<platform::View> alterView_;
  std::shared_ptr<platform::View> alterViewBG_;
  std::shared_ptr<platform::Label> lab_alterTip_;
  std::shared_ptr<platform::Label> lab_alterName_;
  std::shared_ptr<platform::ImageView> img_Line1_;
  std::shared_ptr<platform::ImageView> img_Line2_;
  std::shared_ptr<platform::Button> btn_vornCancle_;
  std::shared_ptr<platform::Button> btn_vornLogout_;

  std::shared_ptr<platform::ProgressHud> HUD_;
  // Whether the do-not-disturb request is in flight (the switch waits for it).
  bool pushSettingInFlight_ = false;

  // The version request goes out by itself, outside the API client.
  std::unique_ptr<ZorbHTTPClient> versionClient_;
  std::optional<ApiAnswer> versionData_;

  std::shared_ptr<ThemeChangeBaseView> moreAppBtn_;
  std::shared_ptr<platform::Label> moreAppLbl_;
  std::shared_ptr<platform::View> moreAppBgView_;
  std::shared_ptr<platform::ImageView> endingImgLineView_;
};

}  // namespace vorn
