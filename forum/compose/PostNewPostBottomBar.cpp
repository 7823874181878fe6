/*
 * Builds the composer's toolbar, a strip as wide as the screen with camera, album, face and
 * hide-keyboard buttons. The show flags decide which buttons are visible, and their setters end in
 * one layout pass that places them. A tap runs the bar's own handler first, which passes it to a
 * weakly held delegate. The bar must be made through initWithFrame, because the constructor alone
 * leaves it without buttons.
 */
#include "forum/compose/PostNewPostBottomBar.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "platform/services/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

// Slots are 45 apart, so 40-wide buttons leave gaps of 5: 5 to 45, 50 to 90, 95 to 135. The
// hide-keyboard button stays at 275 to 315 whatever the screen's width.
constexpr double kButtonSide = 40;
constexpr double kFirstX = 5;
constexpr double kSecondX = 50;
constexpr double kThirdX = 95;
constexpr double kHideKeyboardX = 275;

// Only y comes from the caller: a request for {10, 300, 50, 50} yields x 0, y 300, the screen's
// width and kHeight.
platform::Rect barFrame(double y) {
  return {0, y, platform::Screen::mainScreen().bounds().width(), PostNewPostBottomBar::kHeight};
}

platform::Rect buttonAt(double x) { return {x, 0, kButtonSide, kButtonSide}; }

}  // namespace

PostNewPostBottomBar::PostNewPostBottomBar(const platform::Rect& frame) : View(barFrame(frame.y())) {}

std::shared_ptr<PostNewPostBottomBar> PostNewPostBottomBar::initWithFrame(const platform::Rect& frame) {
  // build() calls shared_from_this, which needs an owning shared_ptr, so it can't run in the
  // constructor. usingTheme comes last because it paints the line and buttons that build creates.
  auto bar = std::make_shared<PostNewPostBottomBar>(frame);
  bar->build();
  bar->usingTheme();
  return bar;
}

// The qualified call reaches the base setter; an unqualified one would call this override again
// without end.
void PostNewPostBottomBar::setFrame(const platform::Rect& frame) { View::setFrame(barFrame(frame.y())); }

void PostNewPostBottomBar::build() {
  auto self = std::static_pointer_cast<PostNewPostBottomBar>(shared_from_this());
  line_ = platform::View::create({0, 0, platform::Screen::mainScreen().bounds().width(), 0.5});
  addSubview(line_);
  camerButton_ = makeCustomButton(buttonAt(kFirstX), {.picture = kBottomBarCameraImage}, self,
                                  &PostNewPostBottomBar::cameraButtonClicked);
  addSubview(camerButton_);
  photoAlumbButton_ = makeCustomButton(buttonAt(kSecondX), {.picture = kBottomBarAlbumImage}, self,
                                       &PostNewPostBottomBar::photoAlumbButtonClicked);
  addSubview(photoAlumbButton_);
  faceButton_ = makeCustomButton(buttonAt(kThirdX), {.picture = kBottomBarFaceImage}, self,
                                 &PostNewPostBottomBar::faceButtonClicked);
  faceButton_->setImage(platform::Image::imageNamed(kBottomBarKeyboardImage), platform::ControlState::Selected);
  faceButton_->setHidden(true);
  addSubview(faceButton_);
  hidenKeyboardButton_ = makeCustomButton(buttonAt(kHideKeyboardX), {.picture = kBottomBarHideKeyboardImage}, self,
                                          &PostNewPostBottomBar::hidenKeyBoardButtonClicked);
  hidenKeyboardButton_->setHidden(true);
  addSubview(hidenKeyboardButton_);
}

// The bar keeps the theme it was made in.
void PostNewPostBottomBar::usingTheme() {
  setBackgroundColor(byTheme(platform::Color::rgb255(254, 254, 254), platform::Color::rgb255(49, 50, 55)));
  line_->setBackgroundColor(byTheme(platform::Color::rgb255(227, 227, 227), platform::Color::rgb255(55, 57, 62)));
  for (const auto& button : {camerButton_, photoAlumbButton_, faceButton_, hidenKeyboardButton_})
    button->setAlpha(byTheme(1.0, 0.5));
}

void PostNewPostBottomBar::setShowCamera(bool on) {
  // Camera and album share one state, so setShowAlumb(false) hides the camera button too.
  showCamera_ = on;
  showAlumb_ = on;
  reloadButtons();
}

void PostNewPostBottomBar::setShowAlumb(bool on) { setShowCamera(on); }

void PostNewPostBottomBar::setShowFace(bool on) {
  showFace_ = on;
  reloadButtons();
}

void PostNewPostBottomBar::reloadButtons() {
  faceButton_->setHidden(!showFace_);
  // Every flag change also puts the face button back to its unselected picture.
  faceButton_->setSelected(false);
  camerButton_->setHidden(!showCamera_);
  photoAlumbButton_->setHidden(!showAlumb_);
  hidenKeyboardButton_->setHidden(!showHidenKeyBoard_);
  if (showCamera_) {
    camerButton_->setFrame(buttonAt(kFirstX));
    photoAlumbButton_->setFrame(buttonAt(kSecondX));
  }
  // Without the camera pair the face button moves from 95 to 5, so no gap is left at the start.
  if (showFace_) faceButton_->setFrame(buttonAt(showCamera_ ? kThirdX : kFirstX));
  hidenKeyboardButton_->setFrame(buttonAt(kHideKeyboardX));
}

void PostNewPostBottomBar::cameraButtonClicked() {
  // The capture status is asked only on these systems; elsewhere the tap goes straight to the
  // delegate. A restricted or denied status ends in the alert, and the delegate isn't told.
  if (isSystemSevenOrEight()) {
    const int status = platform::services::Camera::shared().captureAuthorizationStatus();
    if (status == platform::services::kCaptureRestricted || status == platform::services::kCaptureDenied) {
      platform::AlertView::initWithTitle(
          kCameraRefusedTitle, kCameraRefusedMessage,
          std::weak_ptr<platform::AlertViewDelegate>(std::static_pointer_cast<PostNewPostBottomBar>(shared_from_this())),
          kCameraRefusedButton)
          ->show();
      return;
    }
  }
  if (auto d = delegate_.lock()) d->didClickedCameraButton(*this, *camerButton_);
}

void PostNewPostBottomBar::photoAlumbButtonClicked() {
  if (auto d = delegate_.lock()) d->didClickedPhotoAlumbButton(*this, *photoAlumbButton_);
}

void PostNewPostBottomBar::faceButtonClicked() {
  // Toggled before the delegate is called, so the delegate reads the new state from the button:
  // selected after the first tap, unselected after the second.
  faceButton_->setSelected(!faceButton_->isSelected());
  if (auto d = delegate_.lock()) d->didClickedFaceButton(*this, *faceButton_);
}

void PostNewPostBottomBar::hidenKeyBoardButtonClicked() {
  // lock() keeps the delegate alive during the call, and a tap after it is gone does nothing.
  if (auto d = delegate_.lock()) d->didClickedHidenKeyBoardButton(*this, *hidenKeyboardButton_);
}

}  // namespace vorn
