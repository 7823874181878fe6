/*
 * Draws the selection state of a tile and turns taps into toggles. The disabled flag governs both
 * paths: setSelected then shows the veil, and touchesEnded ignores the tap. Otherwise both end in
 * showSelected or showNormal, but only a tap asks the delegate, bounces the mark and reports the
 * result.
 */
#include "forum/compose/VornTapAssetView.h"

#include "core/VersionNumber.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"

namespace vorn {
namespace {

using platform::Color;

const Color kSelectedBorder = Color::rgb255(53, 160, 217);
constexpr double kSelectedBorderWidth = 2;
constexpr double kCheckInset = 5;

// Chosen once: systems before 7.0 have their own check mark.
const char* checkMarkName() {
  static const char* name =
      compareVersions(platform::Device::currentDevice().systemVersion(), "7.0") < 0 ? kAssetCheckedImageOld : kAssetCheckedImage;
  return name;
}

Color disabledVeil() { return Color::white(1.0, 0.9); }

}  // namespace

VornTapAssetView::VornTapAssetView(const platform::Rect& frame) : View(frame) {}

std::shared_ptr<VornTapAssetView> VornTapAssetView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<VornTapAssetView>(frame);
  view->build();
  return view;
}

void VornTapAssetView::build() {
  setExclusiveTouch(true);
  setBackgroundColor(Color::clear());
  auto check = platform::Image::imageNamed(checkMarkName());
  // The image is loaded here only for its size; showSelected puts it in the view. A 20 point mark
  // in a 77 point overlay would start at 77 - 20 - 5 = 52. A missing image gives a zero size.
  const platform::Size size = check ? check->size() : platform::Size{};
  selectView_ = platform::ImageView::create({bounds().width() - size.width - kCheckInset,
                                             bounds().height() - size.height - kCheckInset, size.width, size.height});
  addSubview(selectView_);
}

// Changes only the flag and the background. The check mark is left to setSelected, which should
// follow, as it does in the tile's bind.
void VornTapAssetView::setDisabled(bool disabled) {
  disabled_ = disabled;
  setBackgroundColor(disabled ? disabledVeil() : Color::clear());
}

void VornTapAssetView::setSelected(bool selected) {
  if (disabled_) {
    setBackgroundColor(disabledVeil());
    selectView_->setImage(nullptr);
    return;
  }
  selected_ = selected;
  if (selected)
    showSelected();
  else
    showNormal();
}

void VornTapAssetView::showNormal() {
  setBackgroundColor(Color::clear());
  layer().borderWidth = 0;
  layer().borderColor = Color::clear();
  selectView_->setImage(nullptr);
}

// Leaves the background alone: a disabled overlay does not get here, and an enabled one already
// has a clear background.
void VornTapAssetView::showSelected() {
  layer().borderColor = kSelectedBorder;
  layer().borderWidth = kSelectedBorderWidth;
  selectView_->setImage(platform::Image::imageNamed(checkMarkName()));
}

void VornTapAssetView::touchesEnded(const platform::TouchSet&, const platform::Event&) {
  if (disabled_) return;
  auto delegate = delegate_.lock();
  // Only selecting needs permission; a tap that deselects goes straight through.
  if (!selected_ && delegate && !delegate->shouldSelect()) return;
  selected_ = !selected_;
  if (selected_) {
    showSelected();
    bounceCheckMark();
  } else {
    showNormal();
  }
  // Told last, so a delegate that reads the overlay finds the new state.
  if (delegate) delegate->touchSelect(selected_);
}

// 1.3 at once, then 0.7 over 0.2 s, 1.1 over 0.1 s and 1.0 over 0.1 s.
void VornTapAssetView::bounceCheckMark() {
  using platform::AffineTransform;
  // The lambdas hold the image view itself, which keeps it alive until the last step. Each further
  // step starts in the completion of the one before, so they run in sequence, 0.4 s in all.
  auto mark = selectView_;
  mark->setTransform(AffineTransform::scale(1.3, 1.3));
  platform::View::animate(0.2, [mark] { mark->setTransform(AffineTransform::scale(0.7, 0.7)); }, [mark](bool) {
    platform::View::animate(0.1, [mark] { mark->setTransform(AffineTransform::scale(1.1, 1.1)); }, [mark](bool) {
      platform::View::animate(0.1, [mark] { mark->setTransform(AffineTransform::identity()); });
    });
  });
}

}  // namespace vorn
