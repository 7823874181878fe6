#include "forum/boards/ForumViewController.h"

#include "core/AppDelegate.h"
#include "core/HomeScreen.h"
#include "core/ParentViewController.h"
#include "platform/ui/Label.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

void ForumViewController::setUpScreen() {
  titleBar_ = SectionTitleBar::create(kForumHubTitle, platform::weakCallback(this, [](ForumViewController& self) {
                                        self.doBack();
                                      }));
  view()->addSubview(titleBar_);
  tabLabel_ = platform::Label::create({0, 71, 320, 30});
  tabLabel_->setTextAlignment(platform::TextAlignment::Center);
  tabLabel_->setFont(platform::Font::systemFont(16));
  tabLabel_->setBackgroundColor(platform::Color::clear());
  view()->addSubview(tabLabel_);
  showTab(tab_);
}

void ForumViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  if (!tabLabel_) return;
  const bool day = AppDelegate::getCurrentMode() == kThemeModeNormal;
  tabLabel_->setTextColor(day ? platform::Color::rgb255(69, 69, 69) : platform::Color::rgb255(165, 175, 187));
}

void ForumViewController::EnterMsgByRoot() { showTab(Tab::Messages); }

void ForumViewController::EnterICByRoot(const std::string& userId) {
  centreUserId_ = userId;
  showTab(Tab::PersonalCentre);
}

void ForumViewController::showTab(Tab tab) {
  tab_ = tab;
  if (!tabLabel_) return;
  switch (tab) {
    case Tab::Home: tabLabel_->setText(kForumHubHomeTab); break;
    case Tab::Messages: tabLabel_->setText(kForumHubMessageTab); break;
    case Tab::PersonalCentre: tabLabel_->setText(kForumHubCentreTab); break;
  }
}

void ForumViewController::doBack() {
  if (entryForumType_ == 1) {
    if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
    return;
  }
  if (auto home = homeScreen()) home->doExpandAnimationWithType(home->currentType());
}

}  // namespace vorn
