#pragma once
// The settings screen, shown by the home screen's settings button as the only
// screen of a modal container kept as the application delegate's
// settingsNavController. Its back operation dismisses the container and
// forgets it. It hears the login gate's loginSucBack (also after a Sina Weibo
// login made elsewhere while the settings are open).
#include <memory>
#include <string>

#include "core/ThemedScreen.h"
#include "core/UserLoginViewControllerDelegate.h"

namespace vorn {

class SectionTitleBar;

inline constexpr char kSettingsScreenTitle[] = "设置";

class SettingsViewController : public ThemedScreen, public UserLoginViewControllerDelegate {
 public:
  SettingsViewController() = default;
  PLATFORM_CLASS_NAME(SettingsViewController)

  void doBack();
  void loginSucBack() override {}

 protected:
  void setUpScreen() override;

 private:
  std::shared_ptr<SectionTitleBar> titleBar_;
};

}  // namespace vorn
