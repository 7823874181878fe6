#include "cars/compare/CompareButton.h"

#include <string>

#include "cars/series/CarCompareManager.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace vorn {
namespace {
using platform::Color;
constexpr double kBadgeSize = 16;
}  // namespace

CompareButton::CompareButton(const platform::Rect& frame) : platform::View(frame) {}

CompareButton::~CompareButton() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<CompareButton> CompareButton::initWithFrame(const platform::Rect& frame) {
  auto button = std::make_shared<CompareButton>(frame);
  button->setBackgroundColor(Color::clear());
  button->compareBtn_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  button->compareBtn_->setFrame({0, 0, frame.width(), frame.height()});
  button->compareBtn_->setExclusiveTouch(true);
  button->compareBtn_->setTitle("对比", platform::ControlState::Normal);
  button->compareBtn_->titleLabel()->setFont(platform::Font::systemFont(13));
  button->compareBtn_->layer().cornerRadius = frame.width() / 2;
  button->addSubview(button->compareBtn_);
  button->countLabel_ = platform::Label::create({frame.width() - kBadgeSize, 0, kBadgeSize, kBadgeSize});
  button->countLabel_->setFont(platform::Font::systemFont(11));
  button->countLabel_->setTextAlignment(platform::TextAlignment::Center);
  button->countLabel_->setTextColor(Color::white());
  button->countLabel_->setBackgroundColor(Color::rgb255(230, 70, 60));
  button->countLabel_->layer().cornerRadius = kBadgeSize / 2;
  button->addSubview(button->countLabel_);

  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(button.get(), kCompareRefreshNotification,
                     platform::weakCallback(button.get(), [](CompareButton& self, const platform::Notification&) {
                       self.refresh();
                     }));
  center.addObserver(button.get(), kThemeChangeNotify,
                     platform::weakCallback(button.get(), [](CompareButton& self, const platform::Notification&) {
                       self.applyTheme();
                     }));
  button->applyTheme();
  button->refresh();
  return button;
}

void CompareButton::refresh() {
  const auto count = CarCompareManager::defaultManager().allCarItems().size();
  compareBtn_->setEnabled(count > 0);
  countLabel_->setText(std::to_string(count));
}

void CompareButton::applyTheme() {
  const bool day = isDayTheme();
  compareBtn_->setBackgroundColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  compareBtn_->setTitleColor(day ? Color::white() : Color::rgb255(209, 216, 220), platform::ControlState::Normal);
}

}  // namespace vorn
