#include "account/SettingsViewController.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

void SettingsViewController::setUpScreen() {
  titleBar_ = SectionTitleBar::create(kSettingsScreenTitle, platform::weakCallback(this, [](SettingsViewController& self) {
                                        self.doBack();
                                      }));
  view()->addSubview(titleBar_);
}

void SettingsViewController::doBack() {
  auto protector = shared_from_this();
  auto app = AppDelegate::sharedAppDelegate();
  auto container = app->modalContainers().settingsNavController();
  app->modalContainers().setSettingsNavController(nullptr);
  if (container) container->dismissViewController(true);
}

}  // namespace vorn
