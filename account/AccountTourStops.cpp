#include "account/AccountTourStops.h"

#include "account/UserLoginViewController.h"
#include "core/AppDelegate.h"
#include "core/LoginGate.h"
#include "core/ParentViewController.h"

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
}

}  // namespace vorn
