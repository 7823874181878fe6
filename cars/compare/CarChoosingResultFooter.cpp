/*
 * Lays a text and a spinner over one wide button and passes a tap on it to a weakly held delegate.
 * initWithTitle first makes the shared object and then has build fill it, so a footer made through
 * the constructor alone has no views to update. Afterwards the owner sets the text, the tapping
 * and the spinner by separate calls.
 */
#include "cars/compare/CarChoosingResultFooter.h"

#include "core/Theme.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Color;

CarChoosingResultFooter::CarChoosingResultFooter(const platform::Rect& frame) : View(frame) {}

std::shared_ptr<CarChoosingResultFooter> CarChoosingResultFooter::initWithTitle(const std::string& title) {
  auto footer = std::make_shared<CarChoosingResultFooter>(platform::Rect{0, 0, 320, 63});
  footer->build(title);
  return footer;
}

void CarChoosingResultFooter::build(const std::string& title) {
  setBackgroundColor(Color::clear());
  auto background = platform::ImageView::create({2, 0, 302, 40});
  background->setTag(kResultFooterBackgroundTag);
  addSubview(background);
  // shared_from_this needs a shared_ptr that already owns the footer; in the constructor it would
  // throw.
  auto self = std::static_pointer_cast<CarChoosingResultFooter>(shared_from_this());
  button_ = makeCustomButton({2, 0, 302, 40}, {.tag = kResultFooterButtonTag}, self, &CarChoosingResultFooter::Item_Click);
  addSubview(button_);
  label_ = makeLabel({4, 17, 300, 18}, {.fontSize = 14,
                                        .alignment = platform::TextAlignment::Center,
                                        .text = title,
                                        .textColor = byTheme(Color::white(0.65), Color::rgb255(165, 175, 187)),
                                        .minimumFontSize = 12,
                                        .tag = kResultFooterLabelTag});
  // The label is added after the button and lies over it, so it gives up touches to let a tap on
  // the text reach the button.
  label_->setUserInteractionEnabled(false);
  addSubview(label_);
  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      isDayTheme() ? platform::ActivityIndicatorViewStyle::Gray : platform::ActivityIndicatorViewStyle::White);
  loadingView_->setFrame({70, 18, 20, 20});
  loadingView_->setHidesWhenStopped(true);
  addSubview(loadingView_);
}

// Leaves the spinner as it is: the caller starts and stops that itself.
void CarChoosingResultFooter::updateWithInfo(const std::string& info, bool tappable) {
  label_->setText(info);
  button_->setUserInteractionEnabled(tappable);
}

void CarChoosingResultFooter::startAnimating() { loadingView_->startAnimating(); }
void CarChoosingResultFooter::stopAnimating() { loadingView_->stopAnimating(); }

void CarChoosingResultFooter::Item_Click() {
  // The delegate may drop the footer while it answers the tap, so this keeps the object alive
  // until the call returns.
  auto held = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->CarChoosingResultFooterTapped(*this);
}

}  // namespace vorn
