#pragma once
// The settings screen, shown in the settings container that the home screen
// presents. Only its place stands so far: a themed screen that hears the
// login gate's loginSucBack (also after a Sina Weibo login made elsewhere
// while the settings are open).
#include "core/ThemeChangeBaseViewController.h"
#include "core/UserLoginViewControllerDelegate.h"

namespace vorn {

class SettingsViewController : public ThemeChangeBaseViewController, public UserLoginViewControllerDelegate {
 public:
  PLATFORM_CLASS_NAME(SettingsViewController)
  void loginSucBack() override {}
};

}  // namespace vorn
