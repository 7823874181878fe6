#include "ui/SectionTitleBar.h"

#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {

constexpr char kBackPicture[] = "News_Details_Btn_Back";

}  // namespace

SectionTitleBar::SectionTitleBar(platform::ConstructionKey<SectionTitleBar>) : platform::View(platform::Rect{0, 0, 320, kHeight}) {}

SectionTitleBar::~SectionTitleBar() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<SectionTitleBar> SectionTitleBar::create(const std::string& title, std::function<void()> back) {
  auto bar = std::make_shared<SectionTitleBar>(platform::ConstructionKey<SectionTitleBar>{});
  bar->back_ = std::move(back);
  bar->titleLabel_ = platform::Label::create({60, 0, 200, kHeight});
  bar->titleLabel_->setText(title);
  bar->titleLabel_->setFont(platform::Font::boldSystemFont(18));
  bar->titleLabel_->setTextColor(platform::Color::white());
  bar->titleLabel_->setTextAlignment(platform::TextAlignment::Center);
  bar->titleLabel_->setBackgroundColor(platform::Color::clear());
  bar->addSubview(bar->titleLabel_);

  bar->backButton_ = platform::Button::create({0, 0, 50, kHeight});
  bar->backButton_->setImage(platform::Image::imageNamed(kBackPicture), platform::ControlState::Normal);
  bar->backButton_->setExclusiveTouch(true);
  bar->backButton_->addTarget(bar, &SectionTitleBar::backTapped, platform::ControlEvent::TouchUpInside);
  bar->addSubview(bar->backButton_);

  std::weak_ptr<SectionTitleBar> weak = bar;
  platform::NotificationCenter::defaultCenter().addObserver(bar.get(), kThemeChangeNotify,
                                                            [weak](const platform::Notification&) {
                                                              if (auto self = weak.lock()) self->receivedThemeChangeNotify();
                                                            });
  bar->receivedThemeChangeNotify();
  return bar;
}

void SectionTitleBar::receivedThemeChangeNotify() {
  const bool day = isDayTheme();
  setBackgroundColor(day ? platform::Color::rgb255(53, 160, 217) : platform::Color::rgb255(61, 132, 170));
}

void SectionTitleBar::backTapped() {
  if (back_) back_();
}

}  // namespace vorn
