/*
 * Builds a small tree of views: the image view at the bottom, over it a container laid exactly on
 * the fitted photo, and inside that the shade and the ratio box. Setting a photo, turning it or
 * changing the border width ends in resetRatioControls, which puts the box back at the photo's
 * corner, so a crop rectangle must be set after those. Screen geometry is kept in points of the
 * view, and output alone converts the box to pixels of the picture. The factories create the
 * object first and call initialize next, because the setters use the subviews it makes.
 */
#include "forum/compose/ImageEditorView.h"

#include <algorithm>
#include <cmath>

#include "forum/compose/AssetImages.h"
#include "forum/compose/AssetsLibraryHelper.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ShadedView.h"
#include "platform/ui/UprightPicture.h"

namespace vorn {
namespace {

using platform::Rect;
using platform::Size;

const Rect kDefaultFrame{0, 0, 256, 256};
constexpr double kOverlayAlpha = 0.5;
constexpr unsigned kImageViewAutoresizing = 27;
constexpr unsigned kOverlayAutoresizing = 18;

// Archive keys, in the order they are written and applied.
constexpr char kFrameKey[] = "frame";
constexpr char kAssetKey[] = "asset";
constexpr char kImageKey[] = "image";
constexpr char kBorderColorKey[] = "borderColor";
constexpr char kBorderWidthKey[] = "borderWidth";
constexpr char kRatioViewBorderColorKey[] = "ratioViewBorderColor";
constexpr char kRatioViewBorderWidthKey[] = "ratioViewBorderWidth";
constexpr char kRatioKey[] = "ratio";
constexpr char kRotationKey[] = "rotation";
constexpr char kAnimationDurationKey[] = "animationDuration";
constexpr char kCropRectKey[] = "cropRect";

// The remainder keeps the sign of its left side in C++, so four is added and the remainder taken
// again: −1 gives 3, −4 and 4 give 0. Callers can therefore pass rotation_ as it stands.
int quarterTurnsOf(std::int32_t rotation) { return ((rotation % 4) + 4) % 4; }

// Exact quarter turns, so that sizes passed through them keep whole values.
platform::AffineTransform quarterTurnTransform(std::int32_t rotation) {
  switch (quarterTurnsOf(rotation)) {
    case 1: return {0, 1, -1, 0, 0, 0};
    case 2: return {-1, 0, 0, -1, 0, 0};
    case 3: return {0, -1, 1, 0, 0, 0};
    default: return {};
  }
}

double roundHalfAwayFromZero(double v) { return std::round(v); }

platform::Value colorValue(const platform::Color& c) { return platform::Value::array({c.red, c.green, c.blue, c.alpha}); }

// Gives a colour only for an array of exactly four numbers. Each part is checked before any is
// read, so a damaged archive yields no colour instead of a failed conversion.
std::optional<platform::Color> colorFrom(const platform::Value& v) {
  if (!v.is_array() || v.size() != 4) return std::nullopt;
  for (const auto& part : v)
    if (!part.is_number()) return std::nullopt;
  return platform::Color::rgba(v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>());
}

platform::Value rectValue(const Rect& r) { return platform::Value::array({r.x(), r.y(), r.width(), r.height()}); }

// Anything but four numbers gives the zero rectangle, which then serves as the restored frame or
// crop box.
Rect rectFrom(const platform::Value& v) {
  if (!v.is_array() || v.size() != 4) return {};
  for (const auto& part : v)
    if (!part.is_number()) return {};
  return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>()};
}

double numberFrom(const platform::Value& v, double fallback) { return v.is_number() ? v.get<double>() : fallback; }

// The picture upright, one pixel a point.
std::shared_ptr<platform::Image> uprightAtScaleOne(const platform::Image& picture) {
  // A picture of 800 by 600 pixels at scale 2 measures 400 by 300 points. Its pixels are wrapped
  // again at scale 1, where they would measure 800 by 600, and then resized to the 400 by 300
  // taken beforehand.
  auto upright = picture.normalized();
  if (upright->scale() == 1) return upright;
  const Size points = upright->size();
  return platform::Image::create(upright->pixelWidth(), upright->pixelHeight(), 1, upright->pixels())
      ->resized(points);
}

}  // namespace

ImageEditorView::ImageEditorView(Key, const Rect& frame) : View(frame) {}

std::shared_ptr<ImageEditorView> ImageEditorView::initWithAsset(std::optional<Asset> asset,
                                                                std::shared_ptr<platform::Image> image,
                                                                const Rect& frame) {
  // The object must already be owned by a shared pointer when initialize runs, since that calls
  // shared_from_this to register the pan target. This is why the setup is not in the constructor.
  auto view = std::make_shared<ImageEditorView>(Key{}, frame);
  view->setClipsToBounds(true);
  view->setAutoresizesSubviews(true);
  if (auto pattern = platform::Image::imageNamed(kTransparencyPatternPicture))
    view->setBackgroundColor(platform::Color::patternImage(pattern));
  view->initialize();
  // The asset goes first and the picture second, so when both are given the picture is what stays
  // on screen, while both remain stored.
  view->setAsset(std::move(asset));
  view->setImage(std::move(image));
  return view;
}

std::shared_ptr<ImageEditorView> ImageEditorView::initWithAsset(std::optional<Asset> asset,
                                                                std::shared_ptr<platform::Image> image) {
  return initWithAsset(std::move(asset), std::move(image), kDefaultFrame);
}

std::shared_ptr<ImageEditorView> ImageEditorView::initWithAsset(std::optional<Asset> asset) {
  return initWithAsset(std::move(asset), nullptr);
}

std::shared_ptr<ImageEditorView> ImageEditorView::initWithImage(std::shared_ptr<platform::Image> image) {
  return initWithAsset(std::nullopt, std::move(image));
}

std::shared_ptr<ImageEditorView> ImageEditorView::initWithFrame(const Rect& frame) {
  return initWithAsset(std::nullopt, nullptr, frame);
}

void ImageEditorView::initialize() {
  // One finger is enough to slide the box. The recognizer is attached to the ratio box further
  // down, so a drag that starts on the shaded part does not move it.
  panGestureRecognizer_ = std::make_shared<platform::PanGestureRecognizer>();
  panGestureRecognizer_->setMinimumNumberOfTouches(1);
  panGestureRecognizer_->addTarget(std::static_pointer_cast<ImageEditorView>(shared_from_this()),
                                   &ImageEditorView::panGesture);

  imageView_ = platform::ImageView::create(frame());
  imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  imageView_->setUserInteractionEnabled(false);
  imageView_->setAutoresizingMask(kImageViewAutoresizing);
  addSubview(imageView_);

  // The container starts on the image view's frame and is moved onto the fitted photo by
  // resetRatioControls. The shade is added before the box, which keeps the box's border above it.
  ratioControlsView_ = platform::View::create(imageView_->frame());
  ratioControlsView_->setAutoresizesSubviews(true);
  addSubview(ratioControlsView_);

  overlayView_ = platform::ShadedView::create();
  overlayView_->setBackgroundColor(platform::Color::black());
  overlayView_->setAlpha(kOverlayAlpha);
  overlayView_->setUserInteractionEnabled(false);
  overlayView_->setAutoresizingMask(kOverlayAutoresizing);
  ratioControlsView_->addSubview(overlayView_);

  ratioView_ = platform::View::create();
  // The box does not resize with its parent: its frame comes from the ratio, from a drag or from
  // setCropRect, and the shade's strips are computed from that frame.
  ratioView_->setAutoresizingMask(platform::Autoresizing::None);
  ratioView_->addGestureRecognizer(panGestureRecognizer_);
  ratioControlsView_->addSubview(ratioView_);

  animationDuration_ = 0.5;
  displayedAsset_.reset();
  displayedImage_.reset();
  ratio_ = 0;
  // These setters write straight to the ratio view's layer, so they have to come after the view is
  // made. With the ratio at 0 the last call hides the container.
  setRatioViewBorderColor(platform::Color::rgba(1, 0, 0));
  setRatioViewBorderWidth(1.0f);
  setRatioControlsHidden(ratio_ == 0);
}

// ---- The photo ---------------------------------------------------------------------------

void ImageEditorView::setAsset(std::optional<Asset> asset) {
  // The stored asset is replaced even by nothing, but the display is touched only when there is
  // one. The photo shown is remembered separately, so clearing the property leaves it on screen
  // and redisplayImage can still bring it back.
  asset_ = std::move(asset);
  if (asset_) displayImage(asset_, nullptr);
}

void ImageEditorView::setImage(std::shared_ptr<platform::Image> image) {
  image_ = std::move(image);
  if (image_) displayImage(std::nullopt, image_);
}

void ImageEditorView::displayImage(const std::optional<Asset>& asset, const std::shared_ptr<platform::Image>& image) {
  if (!asset && !image) return;
  // Remembers the source rather than the decoded picture, so each redisplay of an asset decodes it
  // again.
  displayedAsset_ = asset;
  displayedImage_ = image;
  std::shared_ptr<platform::Image> picture = image;
  if (asset) picture = AssetImages::decodeUpright(*asset);
  // The order matters: the ratio controls are measured from the image view's picture, so it has to
  // be in place before they are reset.
  imageView_->setImage(picture);
  repositionImageView();
  resetRatioControls();
}

void ImageEditorView::redisplayImage() { displayImage(displayedAsset_, displayedImage_); }

// The inset frame; a view turned by an odd number of quarters takes its sides
// swapped as bounds, so that the turned picture fills the same frame.
void ImageEditorView::repositionImageView() {
  // For a 320 by 240 view with a border of 10 the inset is 300 by 220 at (10, 10). After a quarter
  // turn the bounds become 220 by 300 around the same centre (160, 120), and the transform turns
  // them back into 300 by 220 on screen.
  const Size size = frame().size;
  const double b = borderWidth_;
  const Rect inset{b, b, size.width - 2 * b, size.height - 2 * b};
  const bool sideways = quarterTurnsOf(rotation_) % 2 == 1;
  Rect bounds = imageView_->bounds();
  bounds.size = sideways ? Size{inset.height(), inset.width()} : inset.size;
  imageView_->setBounds(bounds);
  imageView_->setCenter(inset.center());
}

void ImageEditorView::setImageOrientation(std::int32_t orientation) {
  imageOrientation_ = orientation;
  // The orientation replaces any turn made so far instead of adding to it. Codes other than down,
  // left and right give no turn, and the change is reported through didChangeRotationBlock like
  // any other.
  rotation_ = 0;
  std::int32_t turns = 0;
  switch (static_cast<platform::ImageOrientation>(orientation)) {
    case platform::ImageOrientation::Down: turns = 2; break;
    case platform::ImageOrientation::Left: turns = 3; break;
    case platform::ImageOrientation::Right: turns = 1; break;
    default: turns = 0; break;
  }
  setRotation(turns, false);
}

// ---- Turning -----------------------------------------------------------------------------

void ImageEditorView::setRotation(std::int32_t rotation, bool animated) {
  // One correction is enough for steps of a single turn: 5 becomes 1 and −5 becomes −1, while 4
  // and −4 stay, although they show the same picture as 0. An animated step from 3 to 4 therefore
  // keeps its count instead of dropping to 0.
  if (rotation < -4) rotation += 4;
  if (rotation >= 5) rotation -= 4;
  rotation_ = rotation;
  if (!animated) {
    // The block is told before the ratio box is laid out again, so a cropRect read inside it still
    // belongs to the previous turn. The animated path keeps the same order.
    applyRotationTransform();
    if (didChangeRotationBlock) didChangeRotationBlock(rotation_);
    resetRatioControls();
    return;
  }
  // The controls vanish at once, because during the turn they would still lie where the photo was
  // before it.
  ratioControlsView_->setAlpha(0);
  auto weak = std::weak_ptr<ImageEditorView>(std::static_pointer_cast<ImageEditorView>(shared_from_this()));
  View::animate(
      animationDuration_, [this] { applyRotationTransform(); },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        if (self->didChangeRotationBlock) self->didChangeRotationBlock(self->rotation_);
        self->resetRatioControls();
        auto controls = self->ratioControlsView_;
        View::animate(self->animationDuration_, [controls] { controls->setAlpha(1); });
      });
}

void ImageEditorView::applyRotationTransform() {
  imageView_->setTransform(quarterTurnTransform(rotation_));
  repositionImageView();
}

Size ImageEditorView::sizeForRotatedImage(const platform::Image& picture) const {
  // Turning the size as a vector can make a side negative, hence the absolute values: 400 by 300
  // turned once gives sides of 300 and 400.
  const Size size = picture.size();
  const auto turned = quarterTurnTransform(rotation_).applyToVector({size.width, size.height});
  return {std::fabs(turned.x), std::fabs(turned.y)};
}

Rect ImageEditorView::imageFrameFromImageViewWithAspectFitMode() const {
  const auto& picture = imageView_->image();
  // The zero rectangle stands for having nothing to measure, either no picture or one with an
  // empty side. resetRatioControls and output both test for it before dividing by its sides.
  if (!picture) return {};
  const Size turned = sizeForRotatedImage(*picture);
  const double w = turned.width, h = turned.height;
  if (w <= 0 || h <= 0) return {};
  const Size view = frame().size;
  // A photo narrower in shape than the view fills its height, any other fills its width. With 400
  // by 300 in a 256 by 256 view, 1.33 is not below 1, so the height is 300 × 256 / 400 = 192 and
  // the photo starts at y = 32.
  if (w / h < view.width / view.height) {
    const double width = w * view.height / h;
    return {(view.width - width) / 2, 0, width, view.height};
  }
  const double height = h * view.width / w;
  return {0, (view.height - height) / 2, view.width, height};
}

// ---- The ratio box -----------------------------------------------------------------------

void ImageEditorView::setRatio(float ratio) {
  ratio_ = ratio;
  // A positive ratio lays the box out afresh and reports its frame. Setting 0 reports nothing and
  // only hides the controls, leaving the box's frame as it was.
  if (ratio_ > 0) {
    resetRatioControls();
    if (didChangeCropRectBlock) didChangeCropRectBlock(ratioView_->frame());
  }
  setRatioControlsHidden(ratio_ == 0);
}

// The rectangle is in points of the container, so its origin is the corner of the fitted photo,
// not of the view, and it is not in picture pixels.
Rect ImageEditorView::cropRect() const { return ratioView_ ? ratioView_->frame() : Rect{}; }

void ImageEditorView::setCropRect(const Rect& rect) {
  // Takes the rectangle as given, without holding it to the photo or the ratio, and does not call
  // didChangeCropRectBlock. The shade has to be cut again because its strips follow the box.
  ratioView_->setFrame(rect);
  overlayClipping();
}

void ImageEditorView::setRatioControlsHidden(bool hidden) {
  ratioControlsHidden_ = hidden;
  ratioControlsView_->setHidden(hidden);
}

void ImageEditorView::setRatioViewBorderColor(const platform::Color& color) {
  ratioViewBorderColor_ = color;
  ratioView_->layer().borderColor = color;
}

void ImageEditorView::setRatioViewBorderWidth(float width) {
  ratioViewBorderWidth_ = width;
  ratioView_->layer().borderWidth = width;
}

void ImageEditorView::setBorderColor(std::optional<platform::Color> color) {
  borderColor_ = std::move(color);
  // No colour is drawn as clear, while the property itself stays empty so that archiving can tell
  // the two apart.
  layer().borderColor = borderColor_.value_or(platform::Color::clear());
}

void ImageEditorView::setBorderWidth(float width) {
  borderWidth_ = width;
  layer().borderWidth = width;
  // The photo is inset by the border, so it must be placed again. Going through the display path
  // also resets the ratio box.
  redisplayImage();
}

void ImageEditorView::resetRatioControls() {
  const Rect fitted = imageFrameFromImageViewWithAspectFitMode();
  if (fitted == Rect{}) return;
  const Size turned = sizeForRotatedImage(*imageView_->image());
  // The box is made as large as the ratio allows and can slide only along the side left over. On a
  // photo fitted to 256 by 192, ratio 1 is below 1.33 and gives 192 by 192, sliding sideways;
  // ratio 2 gives 256 by 128, sliding up and down.
  if (ratio_ < turned.width / turned.height) {
    ratioView_->setFrame({0, 0, ratio_ * fitted.height(), fitted.height()});
    ratioViewMovementType_ = 1;
  } else {
    ratioView_->setFrame({0, 0, fitted.width(), fitted.width() / ratio_});
    ratioViewMovementType_ = 0;
  }
  ratioControlsView_->setFrame(fitted);
  // The shade takes the container's bounds, so this follows the container's new frame, and the
  // strips come last because they need both the box and the shade in place.
  overlayView_->setFrame(ratioControlsView_->bounds());
  overlayClipping();
}

// Shade everything but the box: the strips left, right, above and below it.
void ImageEditorView::overlayClipping() {
  const Rect box = ratioView_->frame();
  const Size overlay = overlayView_->bounds().size;
  const double bx = box.x(), by = box.y(), bw = box.width(), bh = box.height();
  // With a 192 by 192 box at x = 32 on a 256 by 192 shade, the left strip covers 0 to 32, the
  // right one 224 to 256, and the upper and lower ones have no height. Strips may overlap at the
  // corners.
  overlayView_->setMaskRects({
      {0, 0, bx, overlay.height},
      {bx + bw, 0, overlay.width - bx - bw, overlay.height},
      {0, 0, overlay.width, by},
      {0, by + bh, overlay.width, overlay.height - by - bh},
  });
}

void ImageEditorView::panGesture(platform::GestureRecognizer& recognizer) {
  auto& pan = static_cast<platform::PanGestureRecognizer&>(recognizer);
  const platform::Point t = pan.translationInView(ratioView_.get());
  const Rect box = ratioView_->frame();
  const Size controls = ratioControlsView_->bounds().size;
  platform::Point centre = ratioView_->center();
  if (ratioViewMovementType_ == 1) {
    // The centre stays at least half a box from either end: a box 192 wide in 256 moves its centre
    // between 96 and 160. The inner max keeps the upper limit from falling below the lower one,
    // which std::clamp requires, when the box is larger than the container.
    centre.x = std::clamp(centre.x + t.x, box.width() / 2, std::max(box.width() / 2, controls.width - box.width() / 2));
  } else {
    centre.y =
        std::clamp(centre.y + t.y, box.height() / 2, std::max(box.height() / 2, controls.height - box.height() / 2));
  }
  // The translation is cleared after each event so that the next one brings only the further
  // movement. Otherwise the whole drag would be added again to a centre that has already moved.
  pan.setTranslation({0, 0}, ratioView_.get());
  ratioView_->setCenter(centre);
  if (didChangeCropRectBlock) didChangeCropRectBlock(ratioView_->frame());
  overlayClipping();
}

// ---- Output ------------------------------------------------------------------------------

std::shared_ptr<platform::Image> ImageEditorView::output() const {
  const auto& picture = imageView_->image();
  if (!picture) return nullptr;
  // A photo (one pixel a point) is turned and cut in one pass; a picture of
  // more pixels a point is first brought to one.
  const auto source = picture->scale() == 1 ? picture : uprightAtScaleOne(*picture);
  const int turns = quarterTurnsOf(rotation_);
  const Rect box = ratioView_->frame();
  const Rect fitted = imageFrameFromImageViewWithAspectFitMode();
  // Without a ratio, or with an empty box or fitted frame, there is nothing to cut by, so the
  // whole photo is returned turned.
  if (ratio_ <= 0 || box.width() <= 0 || box.height() <= 0 || fitted.isEmpty())
    return platform::uprightTurned(*source, turns);
  const Size upright = source->size();
  const bool sideways = turns % 2 == 1;
  // The box was drawn over the turned photo, so the picture's sides are swapped for odd turns
  // before scaling. A 1024 by 768 photo fitted to 256 by 192 has a factor of 4, and the box (32,
  // 0, 192, 192) cuts (128, 0, 768, 768).
  const double iw = sideways ? upright.height : upright.width, ih = sideways ? upright.width : upright.height;
  const Rect cut{roundHalfAwayFromZero(box.x() * iw / fitted.width()),
                 roundHalfAwayFromZero(box.y() * ih / fitted.height()),
                 roundHalfAwayFromZero(box.width() * iw / fitted.width()),
                 roundHalfAwayFromZero(box.height() * ih / fitted.height())};
  return platform::uprightTurned(*source, turns, cut);
}

// ---- Archiving ---------------------------------------------------------------------------

void ImageEditorView::encodeWithCoder(platform::Value& coder) const {
  coder[kFrameKey] = rectValue(frame());
  // An asset is stored by its address alone, a picture as its PNG data. Either one is written as
  // an empty value when absent, which initWithCoder reads back as nothing.
  coder[kAssetKey] = asset_ ? platform::Value(asset_->url) : platform::Value();
  coder[kImageKey] = image_ ? platform::dataValue(image_->pngData()) : platform::Value();
  coder[kBorderColorKey] = borderColor_ ? colorValue(*borderColor_) : platform::Value();
  coder[kBorderWidthKey] = borderWidth_;
  coder[kRatioViewBorderColorKey] = colorValue(ratioViewBorderColor_);
  coder[kRatioViewBorderWidthKey] = ratioViewBorderWidth_;
  coder[kRatioKey] = ratio_;
  coder[kRotationKey] = rotation_;
  coder[kAnimationDurationKey] = animationDuration_;
  coder[kCropRectKey] = rectValue(cropRect());
}

std::shared_ptr<ImageEditorView> ImageEditorView::initWithCoder(const platform::Value& coder) {
  auto view = std::make_shared<ImageEditorView>(Key{}, rectFrom(platform::valueFor(coder, kFrameKey)));
  view->initialize();
  std::optional<Asset> asset;
  if (const auto& url = platform::valueFor(coder, kAssetKey); url.is_string())
    asset = AssetsLibraryHelper::defaultAssetsLibrary().assetAt(url.get<std::string>());
  view->setAsset(std::move(asset));
  std::shared_ptr<platform::Image> image;
  if (const auto& bytes = platform::valueFor(coder, kImageKey); platform::isData(bytes)) {
    image = platform::Image::imageWithData(platform::bytesAsString(bytes));
  }
  view->setImage(std::move(image));
  view->setBorderColor(colorFrom(platform::valueFor(coder, kBorderColorKey)));
  view->setBorderWidth(static_cast<float>(numberFrom(platform::valueFor(coder, kBorderWidthKey), 0)));
  // A missing or malformed colour keeps the red set by initialize, whereas the view's own border
  // colour above becomes none.
  if (auto color = colorFrom(platform::valueFor(coder, kRatioViewBorderColorKey))) view->setRatioViewBorderColor(*color);
  view->setRatioViewBorderWidth(static_cast<float>(numberFrom(platform::valueFor(coder, kRatioViewBorderWidthKey), 1)));
  view->setRatio(static_cast<float>(numberFrom(platform::valueFor(coder, kRatioKey), 0)));
  view->setRotation(static_cast<std::int32_t>(numberFrom(platform::valueFor(coder, kRotationKey), 0)), false);
  view->setAnimationDuration(numberFrom(platform::valueFor(coder, kAnimationDurationKey), 0.5));
  // The crop box comes last because the photo, border width, ratio and rotation setters before it
  // can each reset the box to the photo's corner.
  view->setCropRect(rectFrom(platform::valueFor(coder, kCropRectKey)));
  return view;
}

}  // namespace vorn
