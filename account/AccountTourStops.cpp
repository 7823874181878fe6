#include "account/AccountTourStops.h"

#include "account/FavorateViewController.h"
#include "account/ModifyUserNameController.h"
#include "account/ProfileRecord.h"
#include "account/SettingsViewController.h"
#include "account/SelfInfoController.h"
#include "account/UserLoginViewController.h"
#include "core/AppDelegate.h"
#include "core/LoginGate.h"
#include "core/ParentViewController.h"
#include "core/ShareKeys.h"
#include "core/UserData.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"

namespace vorn {

namespace {

// The gate as a signed-out member meets it, over the home container.
void openLoginGate() {
  if (auto home = AppDelegate::sharedAppDelegate()->homePageNavigationController()) presentLoginGate(*home, {});
}

// The gate's close button, top left in its title bar.
constexpr char kCloseLoginGate[] = "tap @25,25\n";
// The registration, as the gate's link opens it; its back button lies where
// the gate's close button does.
constexpr char kOpenRegistration[] = "wait 0.6\ntap \"注册沃恩账号\"\n";
// An empty form sent: every field's refusal, once the failure notice has gone.
constexpr char kSendEmptyRegistration[] = "wait 0.6\ntap \"注  册\"\nsettle\nwait 2\n";
constexpr char kLeaveRegistration[] = "tap @25,25\nwait 0.6\ntap @25,25\n";

// The demo member 车友小王 signed in, as the login form leaves the record.
void signInDemoMember() {
  platform::Value record = platform::dictionary();
  record[kLoginStatus] = "1";
  record[kLoginUid] = "10001";
  record[kLoginUname] = "车友小王";
  record[kLoginCookieId] = "c0ffee10001";
  record[kLoginBbsAuth] = "auth-10001";
  platform::UserDefaults::standardUserDefaults().setObject(kUserLoginInfo, record);
}

void signOutDemoMember() {
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.removeObject(kUserLoginInfo);
  defaults.removeObject(kICIconURL);
}

// The member's own centre in the hub (the forum band, then "我"), and its edit
// button: the profile editor, its profile loaded. A centre opened again after
// the profile changed refreshes first, its header sliding down and back.
std::string openProfileEditor() {
  return "tap #103\nwait 0.6\nsettle\ntap \"我\"\nwait 3\nsettle\ntap @250,253\nwait 0.6\nsettle\n";
}
// Back from the editor to the hub, and from the hub home.
constexpr char kLeaveProfileEditor[] = "tap @25,45\nwait 0.6\ntap @25,25\nwait 0.6\n";

// The rename screen as the editor's user-name row opens it for the demo member,
// who has a free rename.
void openRename() {
  signInDemoMember();
  auto record = std::make_shared<ProfileRecord>();
  record->load(std::make_shared<const platform::Value>(platform::Value{
      {"username", "车友小王"}, {kProfilePermissionKey, kPermissionFree}, {"gender", "1"}, {"bday", "1990-05-20"}}));
  auto rename = std::make_shared<ModifyUserNameController>();
  rename->setUserinfoDic(record);
  tour::pushScreen(rename);
}

void openFavourites() {
  signInDemoMember();
  tour::pushScreen(std::make_shared<FavorateViewController>());
}

// Home's forum band, the hub's member tab, then the centre's favourites
// button (left under the head picture); a tab of the page by its title.
constexpr char kOpenFavourites[] =
    "tap #103\nwait 0.6\nsettle\ntap \"我\"\nwait 3\nsettle\ntap @35,253\nwait 0.6\nsettle\n";
std::string favouritesTab(const char* title) { return std::string("tap \"") + title + "\"\nwait 0.3\nsettle\n"; }
// The page's back button, then the hub's.
constexpr char kLeaveFavourites[] = "tap @25,45\nwait 0.6\ntap @25,45\nwait 0.6\n";

// The settings' close button, and the way out of a screen the settings pushed.
constexpr char kOpenSettings[] = "tap @25,25\nwait 2\n";
constexpr char kCloseSettings[] = "tap @25,25\n";
constexpr char kLeaveSettingsScreen[] = "tap @25,25\nwait 0.6\ntap @25,25\n";

// The demo member with the demo Weibo account bound, as a binding leaves it.
void signInDemoMemberWithWeibo() {
  signInDemoMember();
  platform::UserDefaults::standardUserDefaults().setObject(
      kSinaWeiboAuthData, platform::Value{{kSinaAccessTokenKey, "WEIBO-TOKEN-DEMO"},
                                          {"ExpirationDateKey", 1.9e9},
                                          {kSinaUserIDKey, "5566778899"}});
}

void signOutDemoMemberAndWeibo() {
  signOutDemoMember();
  auto& defaults = platform::UserDefaults::standardUserDefaults();
  defaults.removeObject(kSinaWeiboAuthData);
  defaults.removeObject(kWeiboNiCheng);
  defaults.synchronizeInBackground();
}
// The editor with its head button's sheet up: the camera and the library.
void openHeadPictureSheet() {
  signInDemoMember();
  auto editor = std::make_shared<SelfInfoController>();
  tour::pushScreen(editor);
  editor->headImageButtonClicked();
}
constexpr char kLeaveHeadPictureSheet[] = "tap \"取消\"\nwait 0.5\n";

// Home's event band and the events page with its cards loaded (a stored list
// refreshes from the network first); the first card's share button (its bottom
// right corner); the back button.
constexpr char kOpenEvents[] = "tap #104\nwait 0.6\nsettle\nwait 2.5\nsettle\nwait 0.6\n";
constexpr char kOpenEventShare[] = "tap @273,423\nwait 0.5\n";
constexpr char kLeaveEvents[] = "tap @25,45\nwait 0.6\n";

}  // namespace

void addAccountTourStops(TourStops& stops) {
  stops.push_back({"login", "UserLoginViewController", "", openLoginGate, kCloseLoginGate, {}});
  stops.push_back({"login-night", "UserLoginViewController", "",
                   [] {
                     AppDelegate::switchThemeMode(kThemeModeBlack);
                     openLoginGate();
                   },
                   kCloseLoginGate, [] { AppDelegate::switchThemeMode(kThemeModeNormal); }});
  stops.push_back({"registration", "RegisteredUsersViewController", kOpenRegistration, openLoginGate,
                   kLeaveRegistration, {}});
  stops.push_back({"registration-night", "RegisteredUsersViewController",
                   std::string(kOpenRegistration) + kSendEmptyRegistration,
                   [] {
                     AppDelegate::switchThemeMode(kThemeModeBlack);
                     openLoginGate();
                   },
                   kLeaveRegistration, [] { AppDelegate::switchThemeMode(kThemeModeNormal); }});
  stops.push_back({"profile-editor", "SelfInfoController", openProfileEditor(), signInDemoMember, kLeaveProfileEditor,
                   signOutDemoMember});
  // The birthday row's wheels, up under the editor's bar of 取消 and 确定.
  stops.push_back({"profile-birthday", "SelfInfoController", openProfileEditor(), signInDemoMember,
                   std::string("tap \"") + kSelfInfoCancel + "\"\nwait 0.5\n" + kLeaveProfileEditor, signOutDemoMember,
                   std::string("tap \"") + kSelfInfoBirthdayTitle + "\"\nwait 0.5\n"});
  stops.push_back({"rename", "ModifyUserNameController", "", openRename, tour::kOwnBackButton, signOutDemoMember});
  stops.push_back({"favourites-threads", "FavorateViewController", kOpenFavourites, signInDemoMember,
                   kLeaveFavourites, signOutDemoMember});
  // The other two tabs on the page pushed as the hub pushes it.
  stops.push_back({"favourites-boards", "FavorateViewController", "wait 0.6\nsettle\n" + favouritesTab("论坛"),
                   openFavourites, tour::kOwnBackButton, signOutDemoMember});
  stops.push_back({"favourites-articles", "FavorateViewController", "wait 0.6\nsettle\n" + favouritesTab("资讯"),
                   openFavourites, tour::kOwnBackButton, signOutDemoMember});

  // The settings of a signed-in member with Weibo bound, the account's
  // confirmation panel up; by night, scrolled down to the recommended
  // applications; and the recommend screen.
  stops.push_back({"settings-signed-in", "SettingsViewController",
                   std::string(kOpenSettings) + "tap \"退出登录\"\nwait 0.5\n", signInDemoMemberWithWeibo,
                   "tap \"取消\"\nwait 0.5\n" + std::string(kCloseSettings), signOutDemoMemberAndWeibo});
  stops.push_back({"settings-night", "SettingsViewController", kOpenSettingsScrolled,
                   [] { AppDelegate::switchThemeMode(kThemeModeBlack); }, kCloseSettings,
                   [] { AppDelegate::switchThemeMode(kThemeModeNormal); }});
  stops.push_back({"recommend", "TuiJianViewController", std::string(kOpenSettingsScrolled) + "tap \"推荐给好友\"\n", {},
                   kLeaveSettingsScreen, {}});
  stops.push_back({"recommend-night", "TuiJianViewController",
                   std::string(kOpenSettingsScrolled) + "tap \"推荐给好友\"\n",
                   [] { AppDelegate::switchThemeMode(kThemeModeBlack); }, kLeaveSettingsScreen,
                   [] { AppDelegate::switchThemeMode(kThemeModeNormal); }});
  stops.push_back({"head-picture", "SelfInfoController", "", openHeadPictureSheet,
                   std::string(kLeaveHeadPictureSheet) + tour::kOwnBackButton, signOutDemoMember});
  stops.push_back({"events-night", "EventViewController", kOpenEvents,
                   [] { AppDelegate::switchThemeMode(kThemeModeBlack); }, kLeaveEvents,
                   [] { AppDelegate::switchThemeMode(kThemeModeNormal); }});
  // A tap on the shade above the sheet closes it (a portal that lists no
  // event opens no sheet, and the same tap leaves the page); the tour then
  // leaves the page by its back button.
  stops.push_back({"event-share", "EventViewController", std::string(kOpenEvents) + kOpenEventShare, {},
                   kLeaveEvents, {}});
}

}  // namespace vorn
