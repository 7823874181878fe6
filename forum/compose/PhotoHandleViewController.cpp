/*
 * Shows one picture full screen, lets it be turned in quarter steps and reports the outcome to a
 * weakly held caller. Loading the view notes the orientation the picture came with, doRotate moves
 * the current one on, and isTurned compares the two, while rotated merely remembers a tap on the
 * button. doUse stores the orientation with the app delegate, then writes to the album and tells
 * the caller as myPersonType asks, and closes last. The ways out share closing_, so a second tap
 * while the screen is closing does nothing.
 */
#include "forum/compose/PhotoHandleViewController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/ThemeChangeMethod.h"
#include "forum/compose/DeleteImageReceiver.h"
#include "forum/compose/ImageUrlReceiver.h"
#include "forum/compose/PhotoScreenLook.h"
#include "forum/compose/RefreshImageReceiver.h"
#include "forum/compose/SavedPhotosWriter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/UprightPicture.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kScreenWidth = 320;
constexpr double kButtonGap = 30;
constexpr double kConfirmGap = 15;
// The outer buttons keep 15 points from the sides of the 320-point width (205 + 100 = 305), and
// the turn button, from 140 to 180, is centred on 160.
const platform::Rect kCancelFrame{15, 0, 50, 55};
const platform::Rect kRotateFrame{140, 7, 40, 40};
const platform::Rect kAcceptFrame{205, 0, 100, 55};
constexpr double kDeleteWidth = 50;

// Clockwise quarter turns of the way a picture is shown; a mirrored
// orientation is left as it is.
platform::ImageOrientation turnedClockwise(platform::ImageOrientation orientation) {
  using platform::ImageOrientation;
  // Four steps come round again: Up, Right, Down, Left, Up. An unchanged result tells doRotate
  // that there is nothing to redraw.
  switch (orientation) {
    case ImageOrientation::Up: return ImageOrientation::Right;
    case ImageOrientation::Right: return ImageOrientation::Down;
    case ImageOrientation::Down: return ImageOrientation::Left;
    case ImageOrientation::Left: return ImageOrientation::Up;
    default: return orientation;
  }
}

double rightEdge(const platform::View& view) { return view.frame().maxX(); }

}  // namespace

// Uses the same key that viewDidLoad registered with, so no notice stays registered for a screen
// that is gone.
PhotoHandleViewController::~PhotoHandleViewController() { removeThemeChangeNotify(this); }

void PhotoHandleViewController::viewDidLoad() {
  PreferStatusBarViewController::viewDidLoad();
  rotated = false;
  // Held weakly so that the registration does not keep the screen alive and its destructor from
  // running.
  std::weak_ptr<platform::ViewController> weak = weak_from_this();
  addThemeChangeNotify(this, [weak] {
    if (auto self = std::dynamic_pointer_cast<PhotoHandleViewController>(weak.lock()))
      self->receivedThemeChangeNotify();
  });
  buildStatusStrip();
  buildPictureView();
  buildBottomBar();
  // Comes after the builders because it colours bottomView and rotateBtn without a null check; it
  // also gives the screen its first colours.
  receivedThemeChangeNotify();
}

// Fills the status bar's place when the screen is laid out below it.
void PhotoHandleViewController::buildStatusStrip() {
  auto strip = platform::View::create({0, -kPhotoStatusStripHeight, view()->bounds().width(), kPhotoStatusStripHeight});
  strip->setBackgroundColor(photoStatusStripColor());
  view()->addSubview(strip);
}

void PhotoHandleViewController::buildPictureView() {
  selectedImageView =
      platform::ImageView::create({0, 0, kScreenWidth, view()->bounds().height() - kPhotoHandleBarHeight});
  selectedImageView->setContentMode(platform::ContentMode::ScaleAspectFit);
  // With no picture both orientations stay 0, so isTurned answers false.
  if (selectedImage_) {
    selectedImageView->setImage(selectedImage_);
    currentImgOri = static_cast<std::int32_t>(selectedImage_->imageOrientation());
  }
  orginImgOri = currentImgOri;
  view()->addSubview(selectedImageView);
}

void PhotoHandleViewController::buildBottomBar() {
  // Where isSystemSevenOrEight is true the bar sits a strip's height higher: in a view 568 high
  // its top is 568 - 55 - 20 = 493, otherwise 513.
  const double lift = isSystemSevenOrEight() ? kPhotoStatusStripHeight : 0;
  bottomView = platform::ImageView::create(
      {0, view()->bounds().height() - kPhotoHandleBarHeight - lift, kScreenWidth, kPhotoHandleBarHeight});
  bottomView->setUserInteractionEnabled(true);
  view()->addSubview(bottomView);

  auto self = std::static_pointer_cast<PhotoHandleViewController>(shared_from_this());
  cancelBtn =
      makeCustomButton(kCancelFrame, {.title = kPhotoHandleCancelTitle, .titleFontSize = kPhotoButtonTitleFontSize},
                       self, &PhotoHandleViewController::doCancel);
  cancelBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
  rotateBtn = makeCustomButton(kRotateFrame, {.picture = kPhotoHandleRotatePicture}, self,
                               &PhotoHandleViewController::doRotate);
  okBtn = makeCustomButton(kAcceptFrame, {.title = kPhotoHandleAcceptTitle, .titleFontSize = kPhotoButtonTitleFontSize},
                           self, &PhotoHandleViewController::doUse);
  okBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Right);
  for (const auto& button : {cancelBtn, rotateBtn, okBtn}) {
    button->setBackgroundColor(Color::clear());
    bottomView->addSubview(button);
  }
  // Needs the three buttons above, since it measures cancelBtn and moves the other two.
  if (myType == kPhotoHandleWithDelete) placeDeleteButton();
}

// 取消, the turn button, 删除 and 确定修改 (centred), spaced from the left.
void PhotoHandleViewController::placeDeleteButton() {
  // The row is worked out from left to right: 取消 ends at 15 + 50 = 65, so the turn button moves to
  // 95 and ends at 135, and 删除 starts at 165. The turn button must be moved before deleteBtn is
  // made, which reads its new edge.
  auto rotateFrame = rotateBtn->frame();
  rotateFrame.origin.x = rightEdge(*cancelBtn) + kButtonGap;
  rotateBtn->setFrame(rotateFrame);

  auto self = std::static_pointer_cast<PhotoHandleViewController>(shared_from_this());
  deleteBtn = makeCustomButton({rightEdge(*rotateBtn) + kButtonGap, 0, kDeleteWidth, kPhotoHandleBarHeight},
                               {.title = kPhotoHandleDeleteTitle, .titleFontSize = kPhotoButtonTitleFontSize}, self,
                               &PhotoHandleViewController::doDel);
  deleteBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Center);
  deleteBtn->setBackgroundColor(Color::clear());
  bottomView->addSubview(deleteBtn);

  okBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Center);
  auto okFrame = okBtn->frame();
  okFrame.origin.x = rightEdge(*deleteBtn) + kConfirmGap;
  okBtn->setFrame(okFrame);
}

// ---- Turning -------------------------------------------------------------------------------

void PhotoHandleViewController::doRotate() {
  // Set before the checks, so a tap counts even with no picture or a mirrored one.
  rotated = true;
  if (!selectedImage_) return;
  const auto current = static_cast<platform::ImageOrientation>(currentImgOri);
  const auto turned = turnedClockwise(current);
  if (turned == current) return;
  currentImgOri = static_cast<std::int32_t>(turned);
  // The stored picture changes in orientation alone, and the view gets an upright drawing of it. A
  // further turn thus starts from the stored picture and not from the last drawing.
  selectedImage_ = selectedImage_->withOrientation(turned);
  selectedImageView->setImage(rotateImage(*selectedImage_));
}

bool PhotoHandleViewController::isTurned() const { return currentImgOri != orginImgOri; }

std::shared_ptr<platform::Image> PhotoHandleViewController::rotateImage(const platform::Image& picture) {
  // Turned in one pass from the picture's own pixels, with no copy of them first.
  auto upright = platform::uprightTurned(picture, 0);
  return picture.scale() == 1 ? upright : upright->withScale(1);
}

std::shared_ptr<platform::Image> PhotoHandleViewController::scaleImage(const std::shared_ptr<platform::Image>& picture,
                                                                      double width) {
  if (!picture) return nullptr;
  // Sizes are floored before the comparison, so asking 320 of a picture 320.6 wide returns the
  // picture itself. A 640 x 480 picture asked for 320 becomes 320 x 240 (320 * 480 / 640). The
  // check on pictureWidth also keeps zero out of the division.
  const auto size = picture->size();
  const double pictureWidth = std::floor(size.width);
  const double pictureHeight = std::floor(size.height);
  if (width >= pictureWidth || pictureWidth <= 0) return picture;
  return picture->resized({width, width * pictureHeight / pictureWidth});
}

// ---- Confirming, cancelling, deleting ------------------------------------------------------

void PhotoHandleViewController::doUse() {
  // With no picture, confirming does nothing and the screen stays open.
  if (closing_ || !selectedImage_) return;
  // Keeps the screen alive to the end of the method, even if closing it drops the last other
  // reference.
  auto self = shared_from_this();
  // Must come before report, because writeToAlbumWithAddress reads the orientation back from the
  // app delegate.
  if (auto app = AppDelegate::sharedAppDelegate()) app->setSaveOrientation(currentImgOri);
  writeHeadPictureWhenNeeded();
  report();
  if (shouldPop) {
    // Set by hand here, as this branch does not pass through closeModal. Setting it before the
    // branch would make closeModal return at once and leave the screen open.
    closing_ = true;
    if (auto container = std::dynamic_pointer_cast<ParentViewController>(parentViewController()))
      container->popChildViewController();
    return;
  }
  closeModal();
}

// A head picture goes to the album when it was just taken or was turned, so
// that the library holds the picture as the member chose it.
void PhotoHandleViewController::writeHeadPictureWhenNeeded() {
  if (myPersonType != kPhotoHandleHeadPicture) return;
  // A picture turned four times stands as it came, so it is written just when it was taken with
  // the camera.
  if (!isTurned() && PicType != kPhotoHandleCameraPicture) return;
  SavedPhotosWriter::write(*selectedImage_, currentImgOri);
}

void PhotoHandleViewController::report() {
  auto receiver = std::dynamic_pointer_cast<RefreshImageReceiver>(mySuperViewController.lock());
  if (!receiver) return;
  if (myPersonType == kPhotoHandleAttachedWithAddress) {
    // This kind gets no refreshImageWithImg call, just the address. Testing rotated and not
    // isTurned means that four turns back to the start still write a copy.
    if (cancelBtn && !cancelBtn->isHidden() && rotated) writeToAlbumWithAddress("2");
    return;
  }
  receiver->refreshImageWithImg(rotateImage(*selectedImage_));
  // This kind gets both: the picture at once, and the address when the write ends.
  if (myPersonType == kPhotoHandleReplyWithAddress) writeToAlbumWithAddress("1");
}

// The orientation is the one just stored as the delegate's SaveOrientation,
// taken here as a value rather than read again from the worker.
void PhotoHandleViewController::writeToAlbumWithAddress(const char* flag) {
  std::int32_t orientation = currentImgOri;
  if (auto app = AppDelegate::sharedAppDelegate()) orientation = app->SaveOrientation();
  std::weak_ptr<platform::ViewController> caller = mySuperViewController;
  SavedPhotosWriter::write(*selectedImage_, orientation,
                           [caller, flag = std::string(flag)](const std::optional<std::string>& url) {
                             auto receiver = std::dynamic_pointer_cast<ImageUrlReceiver>(caller.lock());
                             if (!receiver) return;
                             platform::Value info = platform::dictionary();
                             // After a failed write getImgUrl is still called, with an empty
                             // dictionary that lacks the flag too.
                             if (url) info = {{kPhotoHandleUrlKey, *url}, {kPhotoHandleFlagKey, flag}};
                             receiver->getImgUrl(info);
                           });
}

void PhotoHandleViewController::doCancel() {
  if (closing_) return;
  // The way out is chosen by myType here but by shouldPop in doUse, and the opener sets them
  // separately. An unset myType is 0 and takes the popping path.
  if (myType != kPhotoHandlePushed) {
    closeModal();
    return;
  }
  closing_ = true;
  if (auto container = std::dynamic_pointer_cast<ParentViewController>(parentViewController()))
    container->popChildViewController();
}

void PhotoHandleViewController::doDel() {
  if (closing_) return;
  auto self = shared_from_this();
  // The receiver learns that delete was tapped, not which picture was meant; the screen closes
  // even when no receiver is there.
  if (auto receiver = std::dynamic_pointer_cast<DeleteImageReceiver>(mySuperViewController.lock()))
    receiver->DeleteImageWithImg();
  closeModal();
}

// A screen pushed onto an image picker closes the picker with it.
void PhotoHandleViewController::closeModal() {
  if (closing_) return;
  closing_ = true;
  auto self = shared_from_this();
  dismissViewController(true);
}

// ---- Looks ---------------------------------------------------------------------------------

void PhotoHandleViewController::receivedThemeChangeNotify() {
  view()->setBackgroundColor(byTheme(Color::rgb255(236, 236, 236), Color::rgb255(36, 37, 41)));
  bottomView->setBackgroundColor(byTheme(Color::rgb255(250, 250, 250), Color::rgb255(49, 50, 55)));
  const auto normal = byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170));
  // deleteBtn is null unless myType asked for it.
  for (const auto& button : {cancelBtn, okBtn, deleteBtn})
    if (button) setWordButtonTitleColors(*button, buttonThemeFor(isDayTheme()), normal);
  rotateBtn->setAlpha(byTheme(1.0, 0.5));
}

}  // namespace vorn
