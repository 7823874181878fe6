#include "home/NewFeaturesView.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "home/RootViewController.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace vorn {
namespace {

void setStatusBarHidden(bool hidden) {
  platform::Application::sharedApplication().setStatusBarHidden(hidden, true);
  if (!isSystemSevenOrEight()) return;
  auto delegate = AppDelegate::sharedAppDelegate();
  delegate->setStatusBarIsHidden(hidden);
  platform::Application::sharedApplication().setNeedsStatusBarAppearanceUpdate();
}

}  // namespace

NewFeaturesView::NewFeaturesView(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<NewFeaturesView> NewFeaturesView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<NewFeaturesView>(frame);
  setStatusBarHidden(true);
  view->build();
  return view;
}

void NewFeaturesView::build() {
  setBackgroundColor(platform::Color::white());
  setUserInteractionEnabled(true);
  // The short screen's frame is the short picture's size, but it shows the
  // tall picture pinned to its bottom edge: the top of the picture reaches
  // above the screen.
  const auto sizing = platform::Image::imageNamed(isTallScreen() ? kNewFeaturesTallImage
                                                                                                : kNewFeaturesShortImage);
  const platform::Size size = sizing ? sizing->size() : bounds().size;
  img_background_ = platform::ImageView::create({0, 0, size.width, size.height});
  img_background_->setContentMode(platform::ContentMode::Bottom);
  img_background_->setImage(platform::Image::imageNamed(kNewFeaturesTallImage));
  addSubview(img_background_);
  // A touch anywhere closes the guide, and so does Escape.
  platform::EscapeKey::leavesBy(shared_from_this(),
                                platform::weakCallback(this, [](NewFeaturesView& guide) { guide.close(); }));
}

void NewFeaturesView::touchesBegan(const platform::TouchSet&, const platform::Event&) { close(); }

void NewFeaturesView::close() {
  if (closing_) return;
  closing_ = true;
  auto self = std::static_pointer_cast<NewFeaturesView>(shared_from_this());
  platform::View::animate(kNewFeaturesFadeSeconds, [self] { self->setAlpha(0); }, [self](bool) {
    auto delegate = AppDelegate::sharedAppDelegate();
    delegate->setFeaturesShown(false);
    delegate->setCanPopPush(true);
    delegate->getPushData();
    if (auto home = delegate->viewController()) home->getHotImageData();
    self->removeFromSuperview();
    setStatusBarHidden(false);
  });
}

}  // namespace vorn
