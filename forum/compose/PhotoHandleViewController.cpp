#include "forum/compose/PhotoHandleViewController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "core/ThemeChangeMethod.h"
#include "forum/compose/RefreshImageReceiver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

constexpr double kScreenWidth = 320;
constexpr double kStatusStripHeight = 20;
constexpr double kTitleFontSize = 16;
constexpr double kAlbumJpegQuality = 0.9;
const platform::Rect kCancelFrame{15, 0, 50, 55};
const platform::Rect kRotateFrame{140, 7, 40, 40};
const platform::Rect kAcceptFrame{205, 0, 100, 55};

platform::Color stripColor() { return platform::Color::rgb255(53, 160, 217); }

// Clockwise quarter turns of the way a picture is shown; a mirrored
// orientation is left as it is.
platform::ImageOrientation turnedClockwise(platform::ImageOrientation orientation) {
  using platform::ImageOrientation;
  switch (orientation) {
    case ImageOrientation::Up: return ImageOrientation::Right;
    case ImageOrientation::Right: return ImageOrientation::Down;
    case ImageOrientation::Down: return ImageOrientation::Left;
    case ImageOrientation::Left: return ImageOrientation::Up;
    default: return orientation;
  }
}

// Runs on a worker with nothing but its own copy: the bitmap as stored and the
// orientation the library keeps beside it.
void writeToSavedPhotos(std::shared_ptr<const platform::Image> bitmap, int orientation) {
  auto work = std::make_shared<platform::BackgroundWork>();
  platform::dispatchBackground([bitmap = std::move(bitmap), orientation, work = std::move(work)]() mutable {
    const std::string jpeg = bitmap->jpegData(kAlbumJpegQuality);
    bitmap.reset();
    platform::services::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(
        platform::Bytes(jpeg.begin(), jpeg.end()), orientation, {});
    work.reset();
  });
}

}  // namespace

PhotoHandleViewController::~PhotoHandleViewController() { removeThemeChangeNotify(this); }

void PhotoHandleViewController::viewDidLoad() {
  PreferStatusBarViewController::viewDidLoad();
  rotated = false;
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  addThemeChangeNotify(this, [weak] {
    if (auto self = std::dynamic_pointer_cast<PhotoHandleViewController>(weak.lock()))
      self->receivedThemeChangeNotify();
  });
  buildStatusStrip();
  buildPictureView();
  buildBottomBar();
  receivedThemeChangeNotify();
}

// Fills the status bar's place when the screen is laid out below it.
void PhotoHandleViewController::buildStatusStrip() {
  auto strip = platform::View::create({0, -kStatusStripHeight, view()->bounds().width(), kStatusStripHeight});
  strip->setBackgroundColor(stripColor());
  view()->addSubview(strip);
}

void PhotoHandleViewController::buildPictureView() {
  selectedImageView =
      platform::ImageView::create({0, 0, kScreenWidth, view()->bounds().height() - kPhotoHandleBarHeight});
  selectedImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
  if (selectedImage_) {
    selectedImageView->setImage(selectedImage_);
    currentImgOri = static_cast<int>(selectedImage_->imageOrientation());
  }
  orginImgOri = currentImgOri;
  view()->addSubview(selectedImageView);
}

void PhotoHandleViewController::buildBottomBar() {
  const double statusBar = isSystemSevenOrEight() ? kStatusStripHeight : 0;
  bottomView = platform::ImageView::create(
      {0, view()->bounds().height() - kPhotoHandleBarHeight - statusBar, kScreenWidth, kPhotoHandleBarHeight});
  bottomView->setUserInteractionEnabled(true);
  view()->addSubview(bottomView);

  auto self = std::static_pointer_cast<PhotoHandleViewController>(shared_from_this());
  cancelBtn = makeCustomButton(kCancelFrame, {.title = kPhotoHandleCancelTitle, .titleFontSize = kTitleFontSize},
                               self, &PhotoHandleViewController::doCancel);
  cancelBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  rotateBtn = makeCustomButton(kRotateFrame, {.picture = kPhotoHandleRotatePicture}, self,
                               &PhotoHandleViewController::doRotate);
  okBtn = makeCustomButton(kAcceptFrame, {.title = kPhotoHandleAcceptTitle, .titleFontSize = kTitleFontSize},
                           self, &PhotoHandleViewController::doUse);
  okBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
  for (const auto& button : {cancelBtn, rotateBtn, okBtn}) {
    button->setBackgroundColor(platform::Color::clear());
    bottomView->addSubview(button);
  }
}

// ---- Turning -------------------------------------------------------------------------------

void PhotoHandleViewController::doRotate() {
  rotated = true;
  if (!selectedImage_) return;
  const auto turned = turnedClockwise(static_cast<platform::ImageOrientation>(currentImgOri));
  currentImgOri = static_cast<int>(turned);
  selectedImage_ = selectedImage_->withOrientation(turned);
  selectedImageView->setImage(rotateImage(*selectedImage_));
}

bool PhotoHandleViewController::isTurned() const { return currentImgOri != orginImgOri; }

std::shared_ptr<platform::Image> PhotoHandleViewController::rotateImage(const platform::Image& picture) {
  auto bitmap = platform::Image::create(picture.pixelWidth(), picture.pixelHeight(), 1, picture.pixels());
  return bitmap->withOrientation(picture.imageOrientation())->normalized();
}

// ---- Accepting and cancelling ----------------------------------------------------------------

void PhotoHandleViewController::doUse() {
  if (closing_ || !selectedImage_) return;
  if (auto app = AppDelegate::sharedAppDelegate()) app->setSaveOrientation(currentImgOri);
  saveToAlbumWhenNeeded();
  // A caller gone meanwhile, or one that takes no picture, is told nothing.
  if (auto receiver = std::dynamic_pointer_cast<RefreshImageReceiver>(mySuperViewController.lock()))
    receiver->refreshImageWithImg(rotateImage(*selectedImage_));
  closePicker();
}

// A head picture goes to the album when it was just taken or was turned, so
// that the library holds the picture as the member chose it.
void PhotoHandleViewController::saveToAlbumWhenNeeded() {
  if (myPersonType != kPhotoHandleHeadPicture) return;
  if (!isTurned() && PicType != kPhotoHandleCameraPicture) return;
  writeToSavedPhotos(platform::Image::create(selectedImage_->pixelWidth(), selectedImage_->pixelHeight(), 1,
                                             selectedImage_->pixels()),
                     currentImgOri);
}

void PhotoHandleViewController::doCancel() { closePicker(); }

// Dismissing the picker takes this screen with it.
void PhotoHandleViewController::closePicker() {
  if (closing_) return;
  closing_ = true;
  auto self = shared_from_this();
  if (auto picker = parentViewController()) picker->dismissViewController(true);
  else dismissViewController(true);
}

// ---- Looks ---------------------------------------------------------------------------------

void PhotoHandleViewController::receivedThemeChangeNotify() {
  view()->setBackgroundColor(byTheme(platform::Color::rgb255(236, 236, 236), platform::Color::rgb255(36, 37, 41)));
  bottomView->setBackgroundColor(byTheme(platform::Color::rgb255(250, 250, 250), platform::Color::rgb255(49, 50, 55)));
  const auto normal = byTheme(platform::Color::rgb255(53, 160, 217), platform::Color::rgb255(61, 132, 170));
  const auto highlighted = byTheme(platform::Color::rgb255(162, 218, 247), platform::Color::rgb255(41, 81, 103));
  for (const auto& button : {cancelBtn, okBtn}) {
    button->setTitleColor(normal, platform::ControlState::Normal);
    button->setTitleColor(highlighted, platform::ControlState::Highlighted);
  }
  rotateBtn->setAlpha(byTheme(1.0, 0.5));
}

}  // namespace vorn
