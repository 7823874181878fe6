/*
 * Puts an ImageEditorView above a bar of cancel, rotate, confirm and, if asked for, delete
 * buttons, and reports the taps to a weakly held delegate. The photo and its orientation may be
 * set before the view loads: they are kept in fields and handed to the editor when it is built.
 * Turning happens in the editor alone, and confirming passes on the picture as stored. Separately
 * from the taps, the photo is written to the album once both it and the write flag are set.
 */
#include "forum/compose/PhotoHandleController.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "forum/compose/ImageEditorView.h"
#include "forum/compose/PhotoScreenLook.h"
#include "forum/compose/SavedPhotosWriter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kEditorBottomMargin = 55;
constexpr double kLineHeight = 0.5;
constexpr double kEditorButtonWidth = 70;
constexpr double kButtonHeight = 50;
// A tag is the button's place in the bar, counted from 1. Confirm takes the last place shown, so
// it swaps numbers with delete when delete is left out.
constexpr std::int64_t kDeleteTagWithDelete = 3;
constexpr std::int64_t kConfirmTagWithDelete = 4;
constexpr std::int64_t kDeleteTagWithoutDelete = 4;
constexpr std::int64_t kConfirmTagWithoutDelete = 3;

}  // namespace

void PhotoHandleController::setImage(std::shared_ptr<platform::Image> image) {
  image_ = std::move(image);
  // Before the view has loaded there is no editor yet, and buildEditorView picks the stored photo
  // up later. The same holds for the orientation.
  if (_imageView) _imageView->setImage(image_);
  saveImageToAlbum();
}

void PhotoHandleController::setImageOrientation(std::int32_t orientation) {
  imageOrientation_ = orientation;
  if (_imageView) _imageView->setImageOrientation(orientation);
}

void PhotoHandleController::setShouldWriteImageToAlbum(bool write) {
  shouldWriteImageToAlbum_ = write;
  saveImageToAlbum();
}

void PhotoHandleController::viewDidLoad() {
  PreferStatusBarViewController::viewDidLoad();
  // The steps depend on each other: the buttons must exist before they are laid out, and
  // usingTheme colours the bar, line and buttons, so it runs last.
  buildStatusStrip();
  buildEditorView();
  buildBottomBar();
  layOutButtons();
  usingTheme();
}

// Fills the status bar's place when the screen is laid out below it.
void PhotoHandleController::buildStatusStrip() {
  auto strip = platform::View::create({0, -kPhotoStatusStripHeight, view()->bounds().width(), kPhotoStatusStripHeight});
  strip->setBackgroundColor(photoStatusStripColor());
  view()->addSubview(strip);
}

void PhotoHandleController::buildEditorView() {
  const auto bounds = view()->bounds();
  _imageView = ImageEditorView::initWithFrame({0, 0, bounds.width(), bounds.height() - kEditorBottomMargin});
  _imageView->setBackgroundColor(Color::clear());
  _imageView->setImage(image_);
  // Applying the orientation starts the editor from that turn and discards any earlier one.
  _imageView->setImageOrientation(imageOrientation_);
  view()->addSubview(_imageView);
}

void PhotoHandleController::buildBottomBar() {
  const auto bounds = view()->bounds();
  // On the systems the check names, the bar sits higher by the height of the status strip, which
  // buildStatusStrip places above the view's top edge.
  const double lift = isSystemSevenOrEight() ? kPhotoStatusStripHeight : 0;
  _bottomToolBar =
      platform::View::create({0, bounds.height() - kPhotoEditorBarHeight - lift, bounds.width(), kPhotoEditorBarHeight});
  _bottomToolBar->setBackgroundColor(Color::white());
  view()->addSubview(_bottomToolBar);
  _line = platform::View::create({0, 0, bounds.width(), kLineHeight});
  _bottomToolBar->addSubview(_line);

  auto self = std::static_pointer_cast<PhotoHandleController>(shared_from_this());
  _cancelButton = makeCustomButton(
      {}, {.title = kPhotoEditorCancelTitle, .titleFontSize = kPhotoButtonTitleFontSize, .tag = kPhotoEditorCancelTag},
      self, &PhotoHandleController::cancelAction);
  _rotateButton = makeCustomButton({}, {.picture = kPhotoEditorRotatePicture, .tag = kPhotoEditorRotateTag}, self,
                                   &PhotoHandleController::rotateAction);
  // Confirm and delete get no tag here, since theirs depend on whether delete is shown;
  // layOutButtons sets them.
  _douseButton = makeCustomButton({}, {.title = kPhotoEditorConfirmTitle, .titleFontSize = kPhotoButtonTitleFontSize},
                                  self, &PhotoHandleController::confirmAction);
  _deleteButton = makeCustomButton({}, {.title = kPhotoEditorDeleteTitle, .titleFontSize = kPhotoButtonTitleFontSize},
                                   self, &PhotoHandleController::deleteAction);
  _deleteButton->setExclusiveTouch(false);
  _deleteButton->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Center);
  for (const auto& button : {_cancelButton, _rotateButton, _douseButton, _deleteButton}) {
    button->setBackgroundColor(Color::clear());
    _bottomToolBar->addSubview(button);
  }
}

// Equal gaps, the first and last buttons touching the edges. Without the
// delete button it keeps a zero frame: it can be neither seen nor tapped.
void PhotoHandleController::layOutButtons() {
  double step = 0;
  std::int64_t count = 0;
  if (showDeleteButton_) {
    _deleteButton->setTag(kDeleteTagWithDelete);
    _douseButton->setTag(kConfirmTagWithDelete);
    // The step is one gap plus one button. At a width of 320 four buttons give 40 / 3 + 70, about
    // 83.3, so the last starts at 250 and ends at the edge; three give 110 / 2 + 70 = 125, with
    // starts at 0, 125 and 250.
    step = (view()->bounds().width() - 4 * kEditorButtonWidth) / 3 + kEditorButtonWidth;
    count = 4;
  } else {
    _deleteButton->setTag(kDeleteTagWithoutDelete);
    _douseButton->setTag(kConfirmTagWithoutDelete);
    step = (_bottomToolBar->bounds().width() - 3 * kEditorButtonWidth) / 2 + kEditorButtonWidth;
    count = 3;
    _deleteButton->setFrame({});
  }
  for (const auto& button : {_cancelButton, _rotateButton, _douseButton, _deleteButton}) {
    const std::int64_t i = button->tag();
    // A tag beyond the count is passed over. Without delete its tag is 4 and the count 3, so the
    // zero frame set above stays.
    if (i >= 1 && i <= count) button->setFrame({double(i - 1) * step, 0, kEditorButtonWidth, kButtonHeight});
  }
}

void PhotoHandleController::usingTheme() {
  // Replaces the plain white the bar was built with. The rotate button carries a picture instead
  // of a title, so it is dimmed by alpha rather than recoloured.
  view()->setBackgroundColor(byTheme(Color::rgb255(236, 236, 236), Color::rgb255(36, 37, 41)));
  _bottomToolBar->setBackgroundColor(byTheme(Color::rgb255(250, 250, 250), Color::rgb255(49, 50, 55)));
  const auto normal = byTheme(Color::rgb255(53, 160, 217), Color::rgb255(61, 132, 170));
  for (const auto& button : {_cancelButton, _douseButton, _deleteButton})
    setWordButtonTitleColors(*button, buttonThemeFor(isDayTheme()), normal);
  _rotateButton->setAlpha(byTheme(1.0, 0.5));
  _line->setBackgroundColor(byTheme(Color::rgb255(227, 227, 227), Color::rgb255(55, 57, 62)));
}

// ---- Taps ---------------------------------------------------------------------------------

void PhotoHandleController::cancelAction() {
  // Keeps the controller alive to the end of the method, as the delegate may drop its last other
  // reference during the call and close still needs it. Delete and confirm do the same.
  auto self = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->didClickedCancelButton(*this, *_cancelButton);
  close();
}

void PhotoHandleController::rotateAction() {
  // The editor takes the new rotation at once, before its animation ends, so the delegate already
  // finds the turned value.
  _imageView->rotateRight();
  if (auto delegate = delegate_.lock()) delegate->didClickedRotateButton(*this, *_rotateButton);
}

void PhotoHandleController::deleteAction() {
  auto self = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->didClickedDeleteButton(*this, *_deleteButton);
  close();
}

void PhotoHandleController::confirmAction() {
  auto self = shared_from_this();
  // Hands over the editor's stored picture, into which the turn is not drawn. A delegate that
  // needs the turn has to take it separately, and has to do so during this call if it relies on
  // the screen still being open.
  if (auto delegate = delegate_.lock()) delegate->didFinishModifyImage(*this, _imageView->image());
  close();
}

// Over a composer this closes the screen; on the camera picker's stack the
// picker goes with it.
void PhotoHandleController::close() { dismissViewController(true); }

// ---- The album -----------------------------------------------------------------------------

// Runs on every setting of the photo or the flag: once both are there, each
// such setting writes the photo once.
void PhotoHandleController::saveImageToAlbum() {
  // Setting the flag first and the photo second writes once, at the second call; setting another
  // photo afterwards writes that one too.
  if (!shouldWriteImageToAlbum_ || !image_) return;
  // The callback owns the controller until the write has ended, so the result can be reported even
  // when the screen has been closed meanwhile. The delegate is looked up only then, and if it has
  // gone the result is dropped.
  auto self = std::static_pointer_cast<PhotoHandleController>(shared_from_this());
  SavedPhotosWriter::write(*image_, static_cast<int>(image_->imageOrientation()),
                           [self](const std::optional<std::string>& url) {
                             if (auto delegate = self->delegate_.lock())
                               delegate->didFinishWriteImageToAlbum(*self, url);
                           });
}

}  // namespace vorn
