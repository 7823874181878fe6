/*
 * Shows an advert badge in a bottom corner of a page, shakes it at intervals, and sends it
 * diagonally upwards when touched. init draws the corner, starts the shaking and the picture's
 * loading; showInView then places the badge. A touch ends the shaking for good and starts the run,
 * with the delegate told at its start and again at its end. The side drawn at the beginning
 * decides position, slant and direction of the run, so it must not change afterwards.
 */
#include "news/VornAdCarView.h"

#include <cmath>
#include <random>

#include "net/BackgroundPicture.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/AnimationFrames.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/Layer.h"

namespace vorn {

namespace {

constexpr unsigned kSideDraw = 40;
constexpr double kPi = 3.14159265358979323846;

// Gives 0 to bound - 1, so bound must be at least 1. The engine is seeded once and shared by later
// draws.
unsigned systemRandom(unsigned bound) {
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<unsigned>(0, bound - 1)(engine);
}

VornAdCarView::RandomSource& randomSource() {
  static VornAdCarView::RandomSource source = systemRandom;
  return source;
}

}  // namespace

// The source is shared by all badges and read in setUp, so a replacement affects only badges made
// after it. An empty one restores the system draw.
void VornAdCarView::setRandomSource(RandomSource source) {
  randomSource() = source ? std::move(source) : RandomSource(systemRandom);
}

std::shared_ptr<VornAdCarView> VornAdCarView::init() {
  auto badge = std::make_shared<VornAdCarView>();
  badge->setUp();
  return badge;
}

// The frame given is ignored: a badge is always 110 points square.
VornAdCarView::VornAdCarView(const platform::Rect&) : platform::ImageView(platform::Rect{0, 0, kAdCarSide, kAdCarSide}) {}

VornAdCarView::~VornAdCarView() { stopTimer(); }

// The side is drawn first because shakeAnimation takes its angle from it. A draw of 0 to 39 has 20
// even values, so both corners are equally likely.
void VornAdCarView::setUp() {
  setUserInteractionEnabled(true);
  isLeft_ = randomSource()(kSideDraw) % 2 == 0;
  shakeAnimation();
  adInfo_ = AdInfo::stored();
  loadPicture();
  if (timer_ == 0) {
    // The repeating timer holds the badge weakly; a strong hold would keep the badge alive and its
    // destructor from stopping the timer.
    std::weak_ptr<VornAdCarView> weak = std::static_pointer_cast<VornAdCarView>(shared_from_this());
    timer_ = platform::RunLoop::main().schedule(
        kAdCarShakeInterval,
        [weak] {
          if (auto badge = weak.lock()) badge->shakeAnimation();
        },
        kAdCarShakeInterval);
  }
}

void VornAdCarView::loadPicture() {
  std::weak_ptr<VornAdCarView> weak = std::static_pointer_cast<VornAdCarView>(shared_from_this());
  auto show = [weak](std::shared_ptr<const platform::Image> image) {
    auto badge = weak.lock();
    if (!badge) return;
    badge->setImage(image ? image : platform::Image::imageNamed(kAdCarFallbackImage));
    // The run-off ends at the page's edges.
    if (auto page = badge->presentView_.lock()) page->setClipsToBounds(true);
  };
  // The downloaded bytes are decoded on a worker; a failed download or a
  // picture that does not decode shows the bundled car.
  auto done = [weak, show](std::shared_ptr<const platform::Bytes> picture, const std::string& error,
                           platform::ImageCacheType, bool) {
    if (weak.expired()) return;
    if (!picture || !error.empty()) return show(nullptr);
    loadPictureInBackground(
        [picture] { return platform::Image::imageWithData(std::string(picture->begin(), picture->end())); }, show);
  };
  // Only web addresses are fetched; anything else is a failed download.
  const std::string& url = adInfo_.imgUrl;
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    // Put off through the main queue, so that a showInView call made right after init can set
    // presentView_ before the fallback picture looks for the page to clip.
    platform::dispatchMain([done] { done(nullptr, "unsupported address", platform::ImageCacheType::None, true); });
    return;
  }
  platform::ImageDownloadCache::sharedManager().downloadWithURL(url, nullptr, done);
}

// The view must not be null. In a 320 by 480 view with no offset, y is 370 and x is 0 on the left
// or 210 on the right. The position is worked out for the upright square, and the slant is applied
// last. An upView that is not a direct child of the view is ignored, and the badge goes on top.
void VornAdCarView::showInView(const std::shared_ptr<platform::View>& view, platform::Point offset,
                               const std::shared_ptr<platform::View>& upView) {
  presentView_ = view;
  const platform::Rect bounds = view->bounds();
  const double x = isLeft_ ? offset.x : offset.x + bounds.width() - kAdCarSide;
  const double y = offset.y + bounds.height() - kAdCarSide;
  setFrame({x, y, kAdCarSide, kAdCarSide});
  auto self = shared_from_this();
  if (upView && upView->superview().get() == view.get()) {
    view->insertSubviewBelow(self, upView);
  } else {
    view->addSubview(self);
  }
  setTransform(platform::AffineTransform::rotation(-restAngle()));
}

double VornAdCarView::restAngle() const { return isLeft_ ? kPi / 4 : 3 * kPi / 4; }

// Swings by d to either side of the resting slant: with d at 10 degrees, a left badge moves
// between -35 and -55, a right one between -125 and -145. The previous shake is removed first, as
// the timer calls this again and again. Once a shake is over, the transform set in showInView
// shows again, which is the middle of the swing.
void VornAdCarView::shakeAnimation() {
  layer().removeAnimationForKey(kAdCarShakeAnimationKey);
  const double a = restAngle();
  const double d = kAdCarShakeDegrees * kPi / 180;
  platform::Transaction::begin();
  platform::Transaction::setDisableActions(true);
  auto shake = platform::Animation::keyframe("transform.rotation.z");
  shake->values = {d - a, -d - a};
  shake->duration = kAdCarShakeStep;
  shake->fillsForwards = true;
  shake->repeatCount = kAdCarShakeRepeats;
  shake->autoreverses = true;
  shake->removedOnCompletion = true;
  // The badge swings from one slant to the other each step: those moments are
  // all a window needs to draw of it.
  platform::setFrameInterval(shake, kAdCarShakeStep);
  layer().addAnimation(shake, kAdCarShakeAnimationKey);
  platform::Transaction::commit();
}

// Left badges run right and up, right ones left and up, by equal amounts on both axes. Only the
// layer's animation moves, not the view's centre, so the finished animation is kept in place;
// otherwise the badge would jump back to its corner before it is removed.
void VornAdCarView::runAnimation() {
  const platform::Point from = center();
  const platform::Point to{isLeft_ ? from.x + kAdCarRunDistance : from.x - kAdCarRunDistance,
                           from.y - kAdCarRunDistance};
  std::weak_ptr<VornAdCarView> weak = std::static_pointer_cast<VornAdCarView>(shared_from_this());
  platform::Transaction::begin();
  platform::Transaction::setDisableActions(true);
  platform::Transaction::setCompletionBlock([weak] {
    if (auto badge = weak.lock()) badge->removeFromSuperview();
  });
  auto run = platform::Animation::basic("position");
  run->fromValue = from;
  run->toValue = to;
  run->duration = kAdCarRunSeconds;
  run->timing = platform::TimingFunction::EaseInOut;
  run->fillsForwards = true;
  run->removedOnCompletion = false;
  run->delegate = std::static_pointer_cast<platform::AnimationDelegate>(
      std::static_pointer_cast<VornAdCarView>(shared_from_this()));
  layer().addAnimation(run, kAdCarRunAnimationKey);
  platform::Transaction::commit();
}

// Only the first touch counts. The timer stops before the shake is removed, so no new shake can
// begin during the run, and the slant is set back to rest. The local self keeps the badge alive
// should the delegate let go of it during the call.
void VornAdCarView::touchesEnded(const platform::TouchSet&, const platform::Event&) {
  if (running_) return;
  running_ = true;
  platform::services::UsageAnalytics::shared().event(kEventAdCarTapped);
  stopTimer();
  layer().removeAnimationForKey(kAdCarShakeAnimationKey);
  setTransform(platform::AffineTransform::rotation(-restAngle()));
  runAnimation();
  auto self = std::static_pointer_cast<VornAdCarView>(shared_from_this());
  if (auto d = delegate_.lock()) d->vornViewDidClicked(*this);
}

// An interrupted run is not reported, and the key path test lets only the run through.
void VornAdCarView::animationDidStop(platform::Animation& animation, bool finished) {
  if (!finished || animation.keyPath != "position") return;
  auto self = std::static_pointer_cast<VornAdCarView>(shared_from_this());
  if (auto d = delegate_.lock()) d->vornViewDidFinishRunAnimation(*this);
}

// Leaving the page ends the shaking; adding the badge again does not restart it, since only setUp
// schedules the timer.
void VornAdCarView::didMoveToSuperview() {
  platform::ImageView::didMoveToSuperview();
  if (!superview()) stopTimer();
}

// Zero means no timer, so the touch, the removal and the destructor can each call this in any
// order.
void VornAdCarView::stopTimer() {
  if (timer_ == 0) return;
  platform::RunLoop::main().cancel(timer_);
  timer_ = 0;
}

}  // namespace vorn
