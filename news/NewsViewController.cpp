#include "news/NewsViewController.h"

#include "core/HomeScreen.h"
#include "platform/ui/View.h"
#include "ui/SectionTitleBar.h"

namespace vorn {

void NewsViewController::setUpScreen() {
  titleBar_ = SectionTitleBar::create(kNewsScreenTitle, platform::weakCallback(this, [](NewsViewController& self) { self.doBack(); }));
  view()->addSubview(titleBar_);
}

void NewsViewController::doBack() {
  if (auto home = homeScreen()) home->doExpandAnimationWithType(home->currentType());
}

}  // namespace vorn
