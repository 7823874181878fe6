/*
 * Keeps the single current popover, replaces it on each show, and closes it when the status bar is
 * about to turn.
 */
#include "cars/compare/CarComparePopper.h"

#include "cars/compare/CarComparePopView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

namespace vorn {

CarComparePopper& CarComparePopper::sharedPopper() {
  static CarComparePopper popper;
  return popper;
}

void CarComparePopper::showMenuInView(const std::shared_ptr<platform::View>& host, const platform::Rect& target,
                                      unsigned style) {
  style_ = style;
  // The old popover goes without animation, before the new one is built, so that the two do not
  // overlap.
  if (poperView_) poperView_->dismissPop(false);
  poperView_.reset();
  observeOrientation();
  auto popView = CarComparePopView::init();
  // The popover gets the delegate as it is now; a later setDelegate does not reach a popover
  // already open.
  popView->setDelegate(delegate_);
  popView->setStyle(style);
  poperView_ = popView;
  popView->showMenuInView(host, target);
}

void CarComparePopper::dismissPop() {
  if (poperView_) poperView_->dismissPop(false);
  poperView_.reset();
  stopObserving();
}

// Registered afresh on every show: the notification centre may have been
// emptied meanwhile (tests start each case with a clean one).
void CarComparePopper::observeOrientation() {
  auto& center = platform::NotificationCenter::defaultCenter();
  // Removing first keeps repeated shows from registering twice, which would run the callback once
  // for each registration.
  center.removeObserver(this);
  center.addObserver(this, platform::kApplicationWillChangeStatusBarOrientationNotification,
                     [this](const platform::Notification&) { dismissPop(); });
  observing_ = true;
}

void CarComparePopper::stopObserving() {
  if (!observing_) return;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  observing_ = false;
}

}  // namespace vorn
