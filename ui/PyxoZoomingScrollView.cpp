/*
 * Shows one photo as a zoomable page of the browser, with a progress ring while it loads and a
 * logo when it fails. setPhoto clears the old picture and calls displayImage, which asks the
 * browser for the image and, if there is one, fits the zoom range to the page. Otherwise the ring
 * stays up, fed by progress notifications, until displayImage or displayImageFailure is called.
 * Taps on the picture and on the background behind it meet in the same two handlers, which toggle
 * the browser's controls or change the zoom. The page holds its browser weakly and works on
 * without it.
 */
#include "ui/PyxoZoomingScrollView.h"

#include <algorithm>
#include <any>
#include <cmath>

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "core/VersionNumber.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/CircularProgressView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "ui/PyxoPhoto.h"
#include "ui/PyxoPhotoBrowser.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

const Color kDayBackground = Color::rgb255(236, 236, 236);
const Color kNightBackground = Color::rgb255(36, 37, 41);
constexpr double kPhoneMaximumZoom = 3.0;
constexpr double kTabletMaximumZoom = 4.0;
// A double tap jumps to the maximum once the zoom has come this share of it above the fit.
constexpr double kDoubleTapFullZoomShare = 0.3;

// Both places centre the 82 by 30 logo across a 320 wide page: 119 + 41 = 160.
Rect portraitLogoFrame() { return isTallScreen() ? Rect(119, 259, 82, 30) : Rect(119, 215, 82, 30); }
Rect landscapeLogoFrame() { return isTallScreen() ? Rect(233, 135, 82, 30) : Rect(189, 135, 82, 30); }

}  // namespace

PyxoZoomingScrollView::PyxoZoomingScrollView() : ScrollView(Rect()) {}

// The observers are registered under this pointer, so they must go before the address can be
// reused.
PyxoZoomingScrollView::~PyxoZoomingScrollView() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<PyxoZoomingScrollView> PyxoZoomingScrollView::initWithPhotoBrowser(
    const std::shared_ptr<PyxoPhotoBrowser>& browser) {
  // Two steps, because setUp needs a weak pointer to the page and none exists until a shared
  // pointer owns it.
  auto page = std::make_shared<PyxoZoomingScrollView>();
  page->setUp(browser);
  return page;
}

void PyxoZoomingScrollView::setUp(const std::shared_ptr<PyxoPhotoBrowser>& browser) {
  auto weak = platform::weakSelf(this);
  auto& center = platform::NotificationCenter::defaultCenter();
  // The handler holds the page weakly; a strong pointer kept by the notification center would stop
  // the destructor, and with it removeObserver, from running.
  center.addObserver(this, kThemeChangeNotify, [weak](const platform::Notification&) {
    if (auto self = weak.lock()) self->applyCurrentTheme();
  });
  photoBrowser_ = browser;

  logoView_ = platform::ImageView::create(portraitLogoFrame());
  logoView_->setBackgroundColor(Color::clear());
  logoView_->setTag(kPhotoLogoTag);
  addSubview(logoView_);

  tapView_ = PyxoTapDetectingView::create(bounds());
  tapView_->setTapDelegate(std::static_pointer_cast<PyxoTapDetectingViewDelegate>(weak.lock()));
  tapView_->setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  tapView_->setBackgroundColor(Color::black().withAlpha(0.07));
  // Added before the picture, so it lies behind it and receives the taps that miss the picture.
  addSubview(tapView_);

  photoImageView_ = PyxoTapDetectingImageView::create(Rect());
  photoImageView_->setTapDelegate(std::static_pointer_cast<PyxoTapDetectingImageViewDelegate>(weak.lock()));
  photoImageView_->setContentMode(platform::ContentMode::Center);
  addSubview(photoImageView_);

  progressView_ = platform::CircularProgressView::create(Rect(140, 30, 40, 40));
  // Lets taps on the ring through to the views behind it.
  progressView_->setUserInteractionEnabled(false);
  if (compareVersions(platform::Device::currentDevice().systemVersion(), "7") < 0) {
    progressView_->setThicknessRatio(0.2);
    progressView_->setRoundedCorners(true);
  } else {
    progressView_->setThicknessRatio(0.1);
    progressView_->setRoundedCorners(false);
  }
  progressView_->setAutoresizingMask(
      platform::Autoresizing::FlexibleLeftMargin | platform::Autoresizing::FlexibleRightMargin |
      platform::Autoresizing::FlexibleTopMargin | platform::Autoresizing::FlexibleBottomMargin);
  addSubview(progressView_);

  center.addObserver(this, kPyxoPhotoProgressNotification, [weak](const platform::Notification& n) {
    // The pointer form of any_cast gives null for another payload type, which is then ignored.
    const auto* report = std::any_cast<PyxoPhotoProgress>(&n.object);
    if (!report) return;
    // Copied out because the block below runs later, when the notification may be gone.
    auto photo = report->photo;
    float progress = report->progress;
    // The ring is a view: it changes on the main thread whatever thread reported.
    platform::dispatchMain([weak, photo, progress] {
      if (auto self = weak.lock()) self->setProgressFromNotification(photo, progress);
    });
  });

  // The page is its own scroll delegate; the zoom and drag callbacks below depend on this.
  setDelegate(std::static_pointer_cast<platform::ScrollViewDelegate>(weak.lock()));
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setDecelerationRate(kDecelerationRateFast);
  setAutoresizingMask(platform::Autoresizing::FlexibleWidth | platform::Autoresizing::FlexibleHeight);
  // Comes last because the theme methods use the picture and logo views created above.
  applyCurrentTheme();
}

void PyxoZoomingScrollView::applyCurrentTheme() {
  if (isDayTheme()) whiteTheme();
  else blackTheme();
}

void PyxoZoomingScrollView::whiteTheme() {
  setBackgroundColor(kDayBackground);
  photoImageView_->setBackgroundColor(kDayBackground);
  logoView_->setImage(platform::Image::imageNamed(kPhotoFailureLogoImage));
}

void PyxoZoomingScrollView::blackTheme() {
  setBackgroundColor(kNightBackground);
  photoImageView_->setBackgroundColor(kNightBackground);
  logoView_->setImage(platform::Image::imageNamed(kPhotoFailureLogoImage));
}

// Changes the page's background but not the picture view's, unlike the theme methods.
void PyxoZoomingScrollView::setDefaultBGColor() { setBackgroundColor(isDayTheme() ? kDayBackground : kNightBackground); }

void PyxoZoomingScrollView::setBGColor() { setBackgroundColor(Color::black()); }

void PyxoZoomingScrollView::setDefaultImg() { logoView_->setFrame(portraitLogoFrame()); }

void PyxoZoomingScrollView::resetDefaultImg() { logoView_->setFrame(landscapeLogoFrame()); }

// ---- Showing a photo ----------------------------------------------------------------

void PyxoZoomingScrollView::setPhoto(const std::shared_ptr<PyxoPhotoProtocol>& photo) {
  // displayImage does nothing new while a picture is set, so clearing it first forces a redraw
  // even for the same photo.
  photoImageView_->setImage(nullptr);
  if (photo_ != photo) photo_ = photo;
  displayImage();
}

// With no photo, displayImage skips loading and just hides the logo.
void PyxoZoomingScrollView::prepareForReuse() { setPhoto(nullptr); }

void PyxoZoomingScrollView::displayImage() {
  // Repeated calls are harmless: once a picture is shown, its zoom and position are kept.
  if (photo_ && !photoImageView_->image()) {
    // Back to scale 1 before the frame is set, since the frame of a zoomed view is its scaled
    // size.
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    setContentSize({0, 0});
    std::shared_ptr<const platform::Image> image;
    // If the browser is gone the image stays null and the page shows the ring.
    if (auto browser = photoBrowser()) image = browser->imageForPhoto(photo_);
    if (image) {
      progressView_->setHidden(true);
      photoImageView_->setImage(image);
      photoImageView_->setHidden(false);
      platform::Size size = platform::imageSizeOf(image.get());
      photoImageView_->setFrame(Rect({0, 0}, size));
      setContentSize(size);
      // Needs the picture's frame from above, because the scales are worked out from it.
      setMaxMinZoomScalesForCurrentBounds();
    } else {
      photoImageView_->setHidden(true);
      progressView_->setHidden(false);
      progressView_->setProgress(0);
    }
    setNeedsLayout();
  }
  // Outside the condition, so a logo left by an earlier failure goes away in every case.
  logoView_->setHidden(true);
}

void PyxoZoomingScrollView::displayImageFailure() {
  progressView_->setHidden(true);
  logoView_->setHidden(false);
}

void PyxoZoomingScrollView::setProgressFromNotification(const std::shared_ptr<PyxoPhotoProtocol>& photo,
                                                        float progress) {
  // Every page hears the progress of every photo, so reports for other photos are dropped here.
  if (!photo || photo != photo_) return;
  // NaN is handled apart because clamp would let it through: its comparisons with both limits are
  // false.
  double value = std::isnan(progress) ? 0.0 : std::clamp(static_cast<double>(progress), 0.0, 1.0);
  progressView_->setProgress(value);
}

// ---- Zoom range and layout ------------------------------------------------------------

void PyxoZoomingScrollView::setMaxMinZoomScalesForCurrentBounds() {
  // At scale 1 the picture's frame has its natural size, which the divisions below rely on.
  setMaximumZoomScale(1);
  setMinimumZoomScale(1);
  setZoomScale(1);
  if (!photoImageView_->image()) return;
  platform::Size page = bounds().size;
  platform::Size picture = photoImageView_->frame().size;
  // Guards the divisions below against an empty picture.
  if (picture.width <= 0 || picture.height <= 0) return;
  double xScale = page.width / picture.width;
  double yScale = page.height / picture.height;
  // The smaller scale makes the whole picture fit: 640 by 480 on a 320 by 480 page gives 0.5 and
  // 1, so 0.5.
  double minScale = std::min(xScale, yScale);
  // A picture smaller than the page is not blown up: 100 by 100 on that page would give 3.2, and 1
  // is used.
  if (xScale >= 1 && yScale >= 1) minScale = 1;
  double maxScale = platform::Device::currentDevice().userInterfaceIdiom() == platform::UserInterfaceIdiom::Pad
                        ? kTabletMaximumZoom
                        : kPhoneMaximumZoom;
  setMaximumZoomScale(maxScale);
  setMinimumZoomScale(minScale);
  setZoomScale(minScale);
  // Read again after zooming, as the size is now the scaled one. The origin returns to 0 and
  // layoutSubviews centres the picture.
  Rect frame = photoImageView_->frame();
  photoImageView_->setFrame(Rect({0, 0}, frame.size));
  // A page wider than 320 takes the landscape place for the logo.
  if (page.width > 320) resetDefaultImg();
  else setDefaultImg();
  setNeedsLayout();
}

void PyxoZoomingScrollView::layoutSubviews() {
  // The bounds' origin follows the scroll offset, so the tap view keeps covering the visible part.
  tapView_->setFrame(bounds());
  platform::Size page = bounds().size;
  if (!progressView_->isHidden())
    progressView_->setCenter({std::floor(page.width / 2), std::floor(page.height / 2)});
  ScrollView::layoutSubviews();
  Rect frame = photoImageView_->frame();
  Rect centred = frame;
  // Centres the picture along a side where it is smaller than the page: 240 high on a 480 high
  // page gives y 120. Where it is larger it starts at 0 and scrolls.
  centred.origin.x = page.width > frame.width() ? std::floor((page.width - frame.width()) / 2) : 0;
  centred.origin.y = page.height > frame.height() ? std::floor((page.height - frame.height()) / 2) : 0;
  // Written only when it differs, so a settled layout does not touch the frame again.
  if (centred != frame) photoImageView_->setFrame(centred);
}

// ---- Scrolling --------------------------------------------------------------------------

std::shared_ptr<platform::View> PyxoZoomingScrollView::viewForZoomingInScrollView(platform::ScrollView&) {
  return photoImageView_;
}

void PyxoZoomingScrollView::scrollViewWillBeginDragging(platform::ScrollView&) {
  // The controls stay up while the user is moving the picture; the end of the drag starts the
  // delay again.
  if (auto browser = photoBrowser()) browser->cancelControlHiding();
}

void PyxoZoomingScrollView::scrollViewWillBeginZooming(platform::ScrollView&, platform::View*) {
  if (auto browser = photoBrowser()) browser->cancelControlHiding();
}

void PyxoZoomingScrollView::scrollViewDidEndDragging(platform::ScrollView&, bool) {
  if (auto browser = photoBrowser()) browser->hideControlsAfterDelay();
}

// ---- Taps --------------------------------------------------------------------------------

void PyxoZoomingScrollView::handleSingleTap(platform::Point) {
  auto browser = photoBrowser();
  if (!browser) return;
  std::weak_ptr<PyxoPhotoBrowser> weak = browser;
  // The first tap of a double tap also arrives here. Waiting gives handleDoubleTap time to cancel
  // the toggle, and the weak pointer keeps the pending call from holding the browser.
  browser->performAfterDelay(kControlsToggleDelay, [weak] {
    if (auto b = weak.lock()) b->toggleControls();
  });
}

void PyxoZoomingScrollView::handleDoubleTap(platform::Point point) {
  auto browser = photoBrowser();
  // Drops the toggle that the first tap of this double tap has queued.
  if (browser) browser->cancelPreviousPerformRequests();
  if (zoomScale() == maximumZoomScale()) {
    setZoomScale(minimumZoomScale(), true);
  } else {
    // With a range of 0.5 to 3, a fitted picture gives 0 and goes to the midpoint 1.75. From there
    // 1.25 / 3 is about 0.42, so the next double tap goes to 3, and one more returns to 0.5.
    double target = (zoomScale() - minimumZoomScale()) / maximumZoomScale() >= kDoubleTapFullZoomShare
                        ? maximumZoomScale()
                        : (maximumZoomScale() + minimumZoomScale()) / 2;
    platform::Size page = bounds().size;
    // The area that fills the page at the target scale: a 320 wide page at scale 2 shows 160,
    // centred on the tapped point.
    double w = page.width / target, h = page.height / target;
    zoomToRect(Rect(point.x - w / 2, point.y - h / 2, w, h), true);
  }
  // The cancel above also removed any pending hiding of the controls, so it is scheduled again.
  if (browser) browser->hideControlsAfterDelay();
}

void PyxoZoomingScrollView::singleTapDetected(PyxoTapDetectingImageView& imageView, const platform::Touch& touch) {
  // The point is taken in the picture's own coordinates, the ones zoomToRect works in for a double
  // tap.
  handleSingleTap(touch.locationInView(&imageView));
}

void PyxoZoomingScrollView::doubleTapDetected(PyxoTapDetectingImageView& imageView, const platform::Touch& touch) {
  handleDoubleTap(touch.locationInView(&imageView));
}

platform::Point PyxoZoomingScrollView::backgroundTapPoint(const PyxoTapDetectingView& view,
                                                         const platform::Touch& touch) const {
  platform::Point p = touch.locationInView(&view);
  // A zoom of 0 or below is replaced by 1 to keep the divisions below defined.
  double zoom = zoomScale() > 0 ? zoomScale() : 1;
  return {p.x / zoom + contentOffset().x, p.y / zoom + contentOffset().y};
}

void PyxoZoomingScrollView::singleTapDetected(PyxoTapDetectingView& view, const platform::Touch& touch) {
  handleSingleTap(backgroundTapPoint(view, touch));
}

void PyxoZoomingScrollView::doubleTapDetected(PyxoTapDetectingView& view, const platform::Touch& touch) {
  handleDoubleTap(backgroundTapPoint(view, touch));
}

}  // namespace vorn
