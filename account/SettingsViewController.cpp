#include "account/SettingsViewController.h"

#include "account/AboutUsViewController.h"
#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "core/ThemeChangeBaseView.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

void SettingsViewController::setUpScreen() {
  titleBar_ = SectionTitleBar::create(kSettingsScreenTitle, platform::weakCallback(this, [](SettingsViewController& self) {
                                        self.doBack();
                                      }));
  view()->addSubview(titleBar_);

  // So far the settings hold only the row that leads to the about screen.
  aboutBtn_ = ThemeChangeBaseView::initWithFrame({0, SectionTitleBar::kHeight + 10, 320, 46});
  setBtnHighlighted(*aboutBtn_, {320, 46}, 0, 0, 0);
  aboutBtn_->addTarget(std::static_pointer_cast<SettingsViewController>(shared_from_this()),
                       &SettingsViewController::entryAboutUs, platform::ControlEvent::TouchUpInside);
  auto aboutLbl = platform::Label::create({15, 0, 145, 46});
  aboutLbl->setText(kSettingsAboutText);
  aboutLbl->setFont(platform::Font::systemFont(15));
  aboutLbl->setBackgroundColor(platform::Color::clear());
  aboutBtn_->addSubview(aboutLbl);
  auto arrow = platform::ImageView::create({297, 16, 8, 15});
  arrow->setImage(platform::Image::imageNamed("Setting_Arrow"));
  aboutBtn_->addSubview(arrow);
  view()->addSubview(aboutBtn_);
}

void SettingsViewController::entryAboutUs() {
  if (auto container = ParentViewController::containerOf(*this))
    container->pushChildViewController(std::make_shared<AboutUsViewController>());
}

void SettingsViewController::doBack() {
  auto protector = shared_from_this();
  auto app = AppDelegate::sharedAppDelegate();
  auto container = app->modalContainers().settingsNavController();
  app->modalContainers().setSettingsNavController(nullptr);
  if (container) container->dismissViewController(true);
}

}  // namespace vorn
