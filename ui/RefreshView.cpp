/*
 * Builds a reload button with a caption under it and passes taps on to a weakly held delegate.
 * initWithFrame creates the view, lets build() make and colour the parts, then wires the button;
 * setOffersReload() later switches between the reload offer and the notice that the page is not
 * there.
 */
#include "ui/RefreshView.h"

#include "core/Theme.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "ui/FailedPage.h"
#include "ui/ViewMakers.h"

namespace vorn {

RefreshView::RefreshView(const platform::Rect& frame) : View(frame) {}

void RefreshView::build() {
  refresh_btn = platform::Button::buttonWithType(platform::ButtonType::Custom);
  refresh_btn->setExclusiveTouch(true);
  refresh_btn->setFrame({15, 10, 70, 70});
  refresh_btn->setImage(platform::Image::imageNamed(kReloadPictureName), platform::ControlState::Normal);
  refresh_btn->setBackgroundColor(platform::Color::clear());
  addSubview(refresh_btn);

  refreshLal = makeLabel(
      {0, 78, 100, 17}, {.fontSize = 15, .alignment = platform::TextAlignment::Center, .text = kRefreshViewText});
  addSubview(refreshLal);

  setBackgroundColor(platform::Color::clear());
  // Comes last because it writes to both the button and the label, which must exist by then.
  UIApply();
}

std::shared_ptr<RefreshView> RefreshView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<RefreshView>(frame);
  view->build();
  view->refresh_btn->addTarget(view, &RefreshView::refreshCilked, platform::ControlEvent::TouchUpInside);
  return view;
}

void RefreshView::UIApply() {
  if (isDayTheme()) {
    refresh_btn->setAlpha(1.0);
    refreshLal->setTextColor(platform::Color::rgb255(69, 69, 69));
  } else {
    refresh_btn->setAlpha(0.6);
    refreshLal->setTextColor(platform::Color::rgb255(110, 119, 130));
  }
}

void RefreshView::refreshCilked() {
  // Hiding the button stops taps, but this method is public, so the flag also stops direct calls
  // while no reload is offered.
  if (!offersReload_) return;
  if (auto d = delegate()) d->RefreshCurrentView();
}

void RefreshView::setOffersReload(bool offers) {
  offersReload_ = offers;
  refresh_btn->setHidden(!offers);
  refreshLal->setText(offers ? kRefreshViewText : kPageNotThereText);
}

}  // namespace vorn
