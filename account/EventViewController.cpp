#include "account/EventViewController.h"

#include "core/HomeScreen.h"
#include "platform/ui/Button.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

void EventViewController::setUpScreen() {
  titleBar_ = SectionTitleBar::create(kEventScreenTitle, platform::weakCallback(this, [](EventViewController& self) {
                                        self.doBack();
                                      }));
  view()->addSubview(titleBar_);
  signButton_ = platform::Button::create({250, 0, 70, SectionTitleBar::kHeight});
  signButton_->setTitleColor(platform::Color::white(), platform::ControlState::Normal);
  view()->addSubview(signButton_);
  showSignState();
}

void EventViewController::setSignFlag(bool done) {
  signFlag_ = done;
  showSignState();
}

void EventViewController::showSignState() {
  if (signButton_) signButton_->setTitle(signFlag_ ? kEventSignedTitle : kEventSignTitle, platform::ControlState::Normal);
}

void EventViewController::doBack() {
  if (auto home = homeScreen()) home->doExpandAnimationWithType(home->currentType());
}

}  // namespace vorn
