/*
 * Shows a count over a square button and keeps both current through two notifications. build()
 * makes the views, subscribes, then calls both refresh methods once, so the first display does not
 * wait for a notification. The count is read from the shared CarCompareManager at each refresh;
 * none is stored here.
 */
#include "cars/compare/CompareButton.h"

#include <string>

#include "cars/series/CarCompareManager.h"
#include "core/Theme.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/FloatingOverScrollViews.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {
using platform::Color;
}  // namespace

CompareButton::CompareButton(const platform::Rect& frame) : platform::View(frame) {}

// Takes back the two subscriptions that build() made under this object's address.
CompareButton::~CompareButton() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<CompareButton> CompareButton::initWithFrame(const platform::Rect& frame) {
  auto button = std::make_shared<CompareButton>(frame);
  button->build();
  platform::floatOverScrollViews(button);
  return button;
}

void CompareButton::build() {
  setBackgroundColor(Color::clear());
  compareBtn_ = makeCustomButton({6, 3, 34, 34});
  addSubview(compareBtn_);
  // Over the button; a label takes no touches, so a tap anywhere reaches it.
  compareNumLbl_ = makeLabel({4, 0, frame().width(), frame().height()},
                             {.fontSize = 18, .alignment = platform::TextAlignment::Center});
  compareNumLbl_->setUserInteractionEnabled(false);
  addSubview(compareNumLbl_);

  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kThemeChangeNotify,
                     platform::weakCallback(this, [](CompareButton& self, const platform::Notification&) {
                       self.receivedThemeChangeNotify();
                     }));
  center.addObserver(this, kCompareRefreshNotification,
                     platform::weakCallback(this, [](CompareButton& self, const platform::Notification&) {
                       self.refreshCompareNum();
                     }));
  // Both calls use the button and the label, so they must stay after the two are created.
  refreshCompareNum();
  receivedThemeChangeNotify();
}

void CompareButton::refreshCompareNum() {
  const auto count = CarCompareManager::defaultManager().allCarItems().size();
  // The enabled state also selects the background image, so a count falling from 1 to 0 turns the
  // square to its disabled colour without a repaint.
  compareBtn_->setEnabled(count > 0);
  compareNumLbl_->setText(std::to_string(count));
}

void CompareButton::receivedThemeChangeNotify() {
  const bool day = isDayTheme();
  compareBtn_->setBackgroundImage(
      platform::Image::imageWithColor(day ? Color::rgb255(255, 198, 0) : Color::rgb255(207, 168, 33)),
      platform::ControlState::Normal);
  compareBtn_->setBackgroundImage(
      platform::Image::imageWithColor(day ? Color::rgb255(200, 200, 200) : Color::rgb255(66, 68, 74)),
      platform::ControlState::Disabled);
  compareNumLbl_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
  // By day the view is made opaque again; at night its alpha is left as it stands.
  if (day) setAlpha(1.0);
}

}  // namespace vorn
