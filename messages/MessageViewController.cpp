#include "messages/MessageViewController.h"

#include "core/SysMsgNumHelper.h"
#include "core/Theme.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace vorn {

MessageViewController::~MessageViewController() {
  if (pendingReload_) platform::cancelDispatch(pendingReload_);
}

void MessageViewController::setUpScreen() {
  titleLbl_ = platform::Label::create({0, 20, 320, 20});
  titleLbl_->setBackgroundColor(platform::Color::clear());
  titleLbl_->setFont(platform::Font::systemFont(15));
  titleLbl_->setTextAlignment(platform::TextAlignment::Center);
  titleLbl_->setText(kMessageCentreTitle);
  view()->addSubview(titleLbl_);
}

void MessageViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  const bool day = isDayTheme();
  if (titleLbl_)
    titleLbl_->setTextColor(day ? platform::Color::rgb255(148, 148, 148) : platform::Color::rgb255(110, 119, 130));
}

void MessageViewController::refreshTriggered() {
  page_ = 1;
  if (pendingReload_) platform::cancelDispatch(pendingReload_);
  pendingReload_ = platform::dispatchAfter(kMessageRefreshDelay, platform::weakCallback(this, [](MessageViewController& self) {
                                             self.pendingReload_ = 0;
                                             self.reload();
                                           }));
}

void MessageViewController::reload() {
  ++reloads_;
  SysMsgNumHelper::shareHelper().reGetmessageNum();
}

}  // namespace vorn
