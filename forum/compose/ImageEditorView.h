#pragma once
// Shows one photo (a picture or a photo-library asset) fitted inside the view,
// turns it in quarter turns (animated in two halves: the turn, then the ratio
// box fading back), and can lay a ratio box over the photo that slides along
// one axis while the rest is shaded; `output` is the turned photo cut to the box.
//
// On-screen turning changes only the image view's transform and frame; only
// `output` draws the photo again. The composer photo editor uses display and
// turning; the ratio box, archiving and `output` complete the component.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/View.h"

namespace platform {
class GestureRecognizer;
class Image;
class ImageView;
class PanGestureRecognizer;
class ShadedView;
}  // namespace platform

namespace vorn {

inline constexpr char kTransparencyPatternPicture[] = "transparencyPattern";

class ImageEditorView : public platform::View {
  struct Key {};

 public:
  using Asset = platform::services::PhotoAsset;

  // The designated way in; the others pass the frame (0, 0, 256, 256) and
  // nothing for what they do not name.
  static std::shared_ptr<ImageEditorView> initWithAsset(std::optional<Asset> asset,
                                                        std::shared_ptr<platform::Image> image,
                                                        const platform::Rect& frame);
  static std::shared_ptr<ImageEditorView> initWithAsset(std::optional<Asset> asset,
                                                        std::shared_ptr<platform::Image> image);
  static std::shared_ptr<ImageEditorView> initWithAsset(std::optional<Asset> asset);
  static std::shared_ptr<ImageEditorView> initWithImage(std::shared_ptr<platform::Image> image);
  static std::shared_ptr<ImageEditorView> initWithFrame(const platform::Rect& frame);
  // Restores a view archived by encodeWithCoder; an asset comes back by its
  // address (null when the library no longer has it).
  static std::shared_ptr<ImageEditorView> initWithCoder(const platform::Value& coder);

  ImageEditorView(Key, const platform::Rect& frame);
  std::string className() const override { return "ImageEditorView"; }

  // The photo. Setting nothing keeps the photo shown; reading `image` gives
  // the stored picture, never the turned one.
  const std::optional<Asset>& asset() const { return asset_; }
  void setAsset(std::optional<Asset> asset);
  const std::shared_ptr<platform::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<platform::Image> image);
  // A platform orientation read as a turn: up 0, down 2, left 3, right 1.
  std::int32_t imageOrientation() const { return imageOrientation_; }
  void setImageOrientation(std::int32_t orientation);

  // Quarter turns clockwise, kept between −4 and 4 one turn at a time.
  std::int32_t rotation() const { return rotation_; }
  void setRotation(std::int32_t rotation) { setRotation(rotation, false); }
  void setRotation(std::int32_t rotation, bool animated);
  void rotateLeft() { setRotation(rotation_ - 1, true); }
  void rotateRight() { setRotation(rotation_ + 1, true); }
  // Each half of a turn's animation, in seconds.
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }

  // The ratio box: width/height, 0 for none.
  float ratio() const { return ratio_; }
  void setRatio(float ratio);
  platform::Rect cropRect() const;
  void setCropRect(const platform::Rect& rect);
  bool ratioControlsHidden() const { return ratioControlsHidden_; }
  void setRatioControlsHidden(bool hidden);
  const platform::Color& ratioViewBorderColor() const { return ratioViewBorderColor_; }
  void setRatioViewBorderColor(const platform::Color& color);
  float ratioViewBorderWidth() const { return ratioViewBorderWidth_; }
  void setRatioViewBorderWidth(float width);

  // The view's own border; the photo is inset by its width.
  const std::optional<platform::Color>& borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<platform::Color> color);
  float borderWidth() const { return borderWidth_; }
  void setBorderWidth(float width);

  std::function<void(const platform::Rect&)> didChangeCropRectBlock;
  std::function<void(std::int32_t)> didChangeRotationBlock;

  // The photo turned, then cut to the ratio box (the whole turned photo
  // without a box); drawn afresh on each call. Null without a photo.
  std::shared_ptr<platform::Image> output() const;

  // Writes the properties, in order, into a dictionary.
  void encodeWithCoder(platform::Value& coder) const;

  // Where the turned photo lies in the view (zero without a photo).
  platform::Rect imageFrameFromImageViewWithAspectFitMode() const;

  // Parts, for those who look.
  const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<platform::ShadedView>& overlayView() const { return overlayView_; }
  const std::shared_ptr<platform::View>& ratioView() const { return ratioView_; }
  const std::shared_ptr<platform::View>& ratioControlsView() const { return ratioControlsView_; }
  // 0 slides up and down, 1 sideways.
  std::uint32_t ratioViewMovementType() const { return ratioViewMovementType_; }

 private:
  void initialize();
  void displayImage(const std::optional<Asset>& asset, const std::shared_ptr<platform::Image>& image);
  void redisplayImage();
  void repositionImageView();
  void applyRotationTransform();
  void resetRatioControls();
  void overlayClipping();
  void panGesture(platform::GestureRecognizer& recognizer);
  platform::Size sizeForRotatedImage(const platform::Image& picture) const;

  // The asset or picture shown last.
  std::optional<Asset> displayedAsset_;
  std::shared_ptr<platform::Image> displayedImage_;

  std::optional<Asset> asset_;
  std::shared_ptr<platform::Image> image_;
  std::shared_ptr<platform::ImageView> imageView_;
  std::shared_ptr<platform::ShadedView> overlayView_;
  std::shared_ptr<platform::View> ratioView_;
  std::shared_ptr<platform::View> ratioControlsView_;
  std::shared_ptr<platform::PanGestureRecognizer> panGestureRecognizer_;
  std::uint32_t ratioViewMovementType_ = 0;
  float ratio_ = 0;
  platform::Color ratioViewBorderColor_ = platform::Color::rgba(1, 0, 0);
  float ratioViewBorderWidth_ = 1.0f;
  std::optional<platform::Color> borderColor_;
  float borderWidth_ = 0;
  std::int32_t rotation_ = 0;
  double animationDuration_ = 0.5;
  bool ratioControlsHidden_ = false;
  std::int32_t imageOrientation_ = 0;
};

}  // namespace vorn
