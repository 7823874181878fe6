/*
 * Shows a reload picture with a line of text under it and passes taps on to a delegate.
 * initWithFrame is the way in: it constructs the view, has build make the children, then connects
 * the button. A tap on the button and a touch ending elsewhere on the view both go through
 * refreshButtonClicked, where offersReload_ decides whether the delegate hears of it.
 */
#include "ui/VornNetErrorRefreshView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"
#include "ui/FailedPage.h"

namespace vorn {

VornNetErrorRefreshView::VornNetErrorRefreshView(const platform::Rect& frame) : View(frame) {}

void VornNetErrorRefreshView::build() {
  const platform::Rect frame = this->frame();
  setBackgroundColor(platform::Color::clear());

  refreshButton_ = platform::Button::buttonWithType(platform::ButtonType::Custom);
  refreshButton_->setExclusiveTouch(true);
  refreshButton_->setImage(platform::Image::imageNamed(kNetErrorReloadPictureName), platform::ControlState::Normal);
  refreshButton_->setBounds({0, 0, 70, 70});
  addSubview(refreshButton_);

  refreshTipLabel_ = platform::Label::create();
  // The width is taken from the frame at build time; later layouts move the label's centre and
  // leave its size alone.
  refreshTipLabel_->setBounds({0, 0, frame.width(), 20});
  refreshTipLabel_->setTextAlignment(platform::TextAlignment::Center);
  refreshTipLabel_->setText(kNetErrorRefreshText);
  refreshTipLabel_->setBackgroundColor(platform::Color::clear());
  refreshTipLabel_->setTextColor(platform::Color::rgb255(159, 159, 159));
  refreshTipLabel_->setFont(platform::Font::systemFont(15));
  addSubview(refreshTipLabel_);

  place();
}

std::shared_ptr<VornNetErrorRefreshView> VornNetErrorRefreshView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<VornNetErrorRefreshView>(frame);
  view->build();
  // The target is passed as a shared_ptr to the view, which does not exist yet inside the
  // constructor, and the button exists only after build.
  view->refreshButton_->addTarget(view, &VornNetErrorRefreshView::refreshButtonClicked,
                                  platform::ControlEvent::TouchUpInside);
  return view;
}

// With a centre at y = 240 the button's centre is at 180 and the label's at 215. The null checks
// let a layout pass run before build has made the children.
void VornNetErrorRefreshView::place() {
  const platform::Point c = center();
  if (refreshButton_) refreshButton_->setCenter({c.x, c.y - 60});
  if (refreshTipLabel_) refreshTipLabel_->setCenter({c.x, c.y - 25});
}

void VornNetErrorRefreshView::layoutSubviews() { place(); }

void VornNetErrorRefreshView::refreshButtonClicked(platform::Control& sender) {
  auto d = delegate();
  auto* button = dynamic_cast<platform::Button*>(&sender);
  // The flag is checked here and not just by hiding the button, because touchesEnded calls this
  // method even while the button is hidden.
  if (d && button && offersReload_) d->refreshButtonClicked(*this, *button);
}

// Needs the children from build, as neither pointer is checked.
void VornNetErrorRefreshView::setOffersReload(bool offers) {
  offersReload_ = offers;
  refreshButton_->setHidden(!offers);
  refreshTipLabel_->setText(offers ? kNetErrorRefreshText : kPageNotThereText);
}

// A tap beside the picture (on the words, or anywhere else on the
// placeholder) is a tap on the screen the words speak of: it reloads, and
// still reaches the screen behind, which may close what it laid over itself.
void VornNetErrorRefreshView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
  View::touchesBegan(touches, event);
}

void VornNetErrorRefreshView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
  View::touchesEnded(touches, event);
  // A finger that slides off the view before lifting does not reload; the first touch of the set
  // decides.
  if (touches.empty() || !pointInside(touches.front()->locationInView(this))) return;
  // The delegate may drop the last reference to this view while handling the call, so this one
  // holds it until the method returns. It needs the view to be owned by a shared_ptr, as
  // initWithFrame makes it.
  auto keep = shared_from_this();
  refreshButtonClicked(*refreshButton_);
}

}  // namespace vorn
