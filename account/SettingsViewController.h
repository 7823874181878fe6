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
class ThemeChangeBaseView;

inline constexpr char kSettingsScreenTitle[] = "设置";
inline constexpr char kSettingsAboutText[] = "关于";

class SettingsViewController : public ThemedScreen, public UserLoginViewControllerDelegate {
 public:
  SettingsViewController() = default;
  PLATFORM_CLASS_NAME(SettingsViewController)

  void doBack();
  // Pushes the about screen onto the settings' container.
  void entryAboutUs();
  void loginSucBack() override {}
  const std::shared_ptr<ThemeChangeBaseView>& aboutBtn() const { return aboutBtn_; }

 protected:
  void setUpScreen() override;

 private:
  std::shared_ptr<SectionTitleBar> titleBar_;
  std::shared_ptr<ThemeChangeBaseView> aboutBtn_;
};

}  // namespace vorn
