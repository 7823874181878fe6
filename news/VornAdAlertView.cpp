/*
 * Puts an advert picture on screen, fades it in and out, and turns the reader's tap into a
 * delegate call. The factories build the layer and hang it in a window that show later reveals;
 * setAdInfo fetches the picture on its own, so it may arrive after the layer is visible. The close
 * button and the tap on the picture both go through dismissWithCompleteBlock, which fades out,
 * takes the layer down and only then reports. The dismissing flag is not cleared here, so a layer
 * serves a single showing.
 */
#include "news/VornAdAlertView.h"

#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "ui/ViewMakers.h"

namespace vorn {

using platform::Color;

// setUp calls shared_from_this, which works only once a shared_ptr owns the object, so it runs
// here and not in the constructor.
std::shared_ptr<VornAdAlertView> VornAdAlertView::init() {
  auto layer = std::make_shared<VornAdAlertView>();
  layer->setUp();
  return layer;
}

std::shared_ptr<VornAdAlertView> VornAdAlertView::initWithDelegate(std::weak_ptr<VornAdAlertViewDelegate> delegate,
                                                                   const AdInfo& adInfo) {
  auto layer = init();
  layer->delegate_ = std::move(delegate);
  layer->setAdInfo(adInfo);
  return layer;
}

// The frame given is ignored: the layer covers the screen.
VornAdAlertView::VornAdAlertView(const platform::Rect&) : platform::View(platform::Screen::mainScreen().bounds()) {}

void VornAdAlertView::setUp() {
  auto self = std::static_pointer_cast<VornAdAlertView>(shared_from_this());
  const platform::Rect screen = platform::Screen::mainScreen().bounds();
  adWindow_ = platform::Window::create(screen);
  adWindow_->setBackgroundColor(Color::rgba(0, 0, 0, kAdAlertDim));
  adWindow_->addSubview(self);

  // Centred: on a 375 by 667 screen the picture starts at x = 27.5, y = 247.
  img_ad = platform::ImageView::create({(screen.width() - kAdAlertPictureWidth) / 2,
                                        (screen.height() - kAdAlertPictureHeight) / 2, kAdAlertPictureWidth,
                                        kAdAlertPictureHeight});
  img_ad->setUserInteractionEnabled(true);
  addSubview(img_ad);

  // Coordinates are the picture's own: 288 + 32 = 320, its full width.
  btn_close = makeCustomButton({288, 0, 32, 32}, {.picture = kAdAlertCloseImage},
                               self, &VornAdAlertView::closeButtonClicked);
  platform::EscapeKey::pressesControl(btn_close);
  img_ad->addSubview(btn_close);

  std::weak_ptr<VornAdAlertView> weak = self;
  auto tap = std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
    if (auto layer = weak.lock()) layer->adClicked();
  });
  tap->setNumberOfTouchesRequired(1);
  tap->setNumberOfTapsRequired(1);
  tap->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(self));
  img_ad->addGestureRecognizer(tap);
}

void VornAdAlertView::setAdInfo(const AdInfo& info) {
  adInfo_ = info;
  // A picture still on its way for an earlier advert is not shown for this one.
  const LatestPicture::Ask ask = picture_.ask();
  // The ask above comes before this address test, so even an advert with nothing to fetch outdates
  // an earlier request. rfind from position 0 matches a prefix only; an empty address fails both
  // tests.
  const std::string& url = info.AdImgUrl;
  // Only web addresses are fetched; a picture that does not load leaves the layer empty.
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return;
  std::weak_ptr<VornAdAlertView> weak = std::static_pointer_cast<VornAdAlertView>(shared_from_this());
  platform::ImageDownloadCache::sharedManager().downloadWithURL(
      url, nullptr,
      [weak, ask](std::shared_ptr<const platform::Bytes> bytes, const std::string&, platform::ImageCacheType, bool) {
        auto layer = weak.lock();
        if (!layer || !bytes) return;
        layer->picture_.load(
            ask, [bytes] { return platform::Image::imageWithData(std::string(bytes->begin(), bytes->end())); },
            [weak](std::shared_ptr<platform::Image> image) {
              auto shown = weak.lock();
              if (shown && image) shown->img_ad->setImage(std::move(image));
            });
      });
}

void VornAdAlertView::show() {
  // The start state, clear and fully transparent, is set before the fade; setUp left the window
  // dimmed, so without this there would be no dimming to animate.
  adWindow_->setBackgroundColor(Color::clear());
  adWindow_->setWindowLevel(platform::WindowLevel::Alert);
  adWindow_->setHidden(false);
  setAlpha(0);
  auto window = adWindow_;
  auto self = std::static_pointer_cast<VornAdAlertView>(shared_from_this());
  platform::View::animate(kAdAlertFadeSeconds, [self, window] {
    self->setAlpha(1);
    window->setBackgroundColor(Color::rgba(0, 0, 0, kAdAlertDim));
  });
}

// The blocks hold the layer and window strongly, because removeFromSuperview drops the window's
// hold on the layer while the completion still needs both. The flag is raised here but tested only
// by the two tap handlers. An empty completion is allowed.
void VornAdAlertView::dismissWithCompleteBlock(std::function<void()> completion) {
  dismissing_ = true;
  auto self = std::static_pointer_cast<VornAdAlertView>(shared_from_this());
  auto window = adWindow_;
  platform::View::animate(
      kAdAlertFadeSeconds,
      [self, window] {
        self->setBackgroundColor(Color::clear());
        window->setBackgroundColor(Color::clear());
        self->setAlpha(0);
      },
      [self, window, completion](bool) {
        window->setHidden(true);
        self->removeFromSuperview();
        if (completion) completion();
      });
}

// The event is counted at the tap, the delegate told after the fade. The weak pointer still locks
// then, since the dismissal's own block holds the layer.
void VornAdAlertView::closeButtonClicked() {
  if (dismissing_) return;
  platform::services::UsageAnalytics::shared().event(kEventAdAlertClosed);
  std::weak_ptr<VornAdAlertView> weak = std::static_pointer_cast<VornAdAlertView>(shared_from_this());
  dismissWithCompleteBlock([weak] {
    auto layer = weak.lock();
    if (!layer) return;
    if (auto d = layer->delegate_.lock()) d->vornAdAlertViewDidClickCloseButton(*layer);
  });
}

// The button lies inside the picture, so without this test closing could also count as a tap on
// the advert. A touch with no view is let through.
bool VornAdAlertView::shouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch& touch) {
  auto view = touch.view();
  return !view || !btn_close || !view->isDescendantOfView(btn_close.get());
}

// The advert is read when the fade ends, so the delegate gets whatever adInfo_ holds at that
// moment.
void VornAdAlertView::adClicked() {
  if (dismissing_) return;
  platform::services::UsageAnalytics::shared().event(kEventAdAlertTapped);
  std::weak_ptr<VornAdAlertView> weak = std::static_pointer_cast<VornAdAlertView>(shared_from_this());
  dismissWithCompleteBlock([weak] {
    auto layer = weak.lock();
    if (!layer) return;
    if (auto d = layer->delegate_.lock()) d->vornAdAlertViewDidClicked(*layer, layer->adInfo_);
  });
}

}  // namespace vorn
