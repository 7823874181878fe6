#include "forum/thread/ForumMarrowViewController.h"

#include "core/AppDelegate.h"
#include "core/ParentViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace vorn {

using platform::Color;

std::shared_ptr<ForumMarrowViewController> ForumMarrowViewController::initWithFrame(const platform::Rect& frame,
                                                                                    const std::string& postId) {
  auto screen = std::make_shared<ForumMarrowViewController>();
  screen->frame_ = frame;
  screen->postID_ = postId;
  return screen;
}

void ForumMarrowViewController::setUpScreen() {
  auto root = view();
  if (frame_.width() > 0) root->setFrame(frame_);
  titleBar_ = platform::View::create({0, 0, 320, 51});
  root->addSubview(titleBar_);
  backButton_ = platform::Button::create({0, 0, 50, 50});
  backButton_->setImage(platform::Image::imageNamed("News_Details_Btn_Back.png"), platform::ControlState::Normal);
  backButton_->setExclusiveTouch(true);
  backButton_->addTarget(platform::weakSelf(this).lock(), &ForumMarrowViewController::doBack,
                         platform::ControlEvent::TouchUpInside);
  titleBar_->addSubview(backButton_);
  titleLabel_ = platform::Label::create({63, 15, 200, 20});
  titleLabel_->setFont(platform::Font::systemFont(20));
  titleLabel_->setBackgroundColor(Color::clear());
  titleLabel_->setText(kDigestTitle);
  titleBar_->addSubview(titleLabel_);
}

void ForumMarrowViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = AppDelegate::getCurrentMode() == kThemeModeNormal;
  view()->setBackgroundColor(day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  titleBar_->setBackgroundColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  titleLabel_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  backButton_->setAlpha(day ? 1.0 : 0.5);
}

void ForumMarrowViewController::doBack() {
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

}  // namespace vorn
