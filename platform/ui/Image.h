#pragma once
// A picture: RGBA pixels (8 bits each, not premultiplied) with a scale (points
// = pixels / scale), an orientation, cap insets for stretching, and the name it
// was loaded under. Decodes and encodes PNG and JPEG.
//
// Named resources are looked up in the resource folder the way the platform
// did: "x.png" finds "x@2x.png" (scale 2) before "x.png"; "x" also tries ".jpg".
// Their pixels are decoded when first drawn (or first read), not when named, and
// a picture of one colour is filled by the renderer, its pixels made only for a
// reader of them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/PixelBytes.h"

namespace platform {

class View;

// The eight orientations, numbered as the platform numbers them.
enum class ImageOrientation { Up = 0, Down = 1, Left = 2, Right = 3, UpMirrored = 4, DownMirrored = 5,
                              LeftMirrored = 6, RightMirrored = 7 };


// The file format of encoded picture bytes, by their signature.
enum class PictureFormat { None, Png, Jpeg };
PictureFormat pictureFormatOf(std::string_view bytes);

class Image {
 public:
  // Pixels row by row, 4 bytes each; missing pixels are transparent.
  Image(int pixelWidth, int pixelHeight, double scale = 1, std::vector<std::uint8_t> rgba = {});
  Image(int pixelWidth, int pixelHeight, double scale, PixelBytes rgba);
  static std::shared_ptr<Image> create(int pixelWidth, int pixelHeight, double scale = 1,
                                       std::vector<std::uint8_t> rgba = {});
  static std::shared_ptr<Image> create(int pixelWidth, int pixelHeight, double scale, PixelBytes rgba);
  // A picture of one colour, `pixelWidth` by `pixelHeight` pixels.
  static std::shared_ptr<Image> solid(int pixelWidth, int pixelHeight, double scale, const Color& color);

  // Named resources, null when absent. Cached as the platform caches them:
  // small pictures kept (a few megabytes of them, the least recently named
  // let go first), large ones while anything holds them.
  static std::shared_ptr<Image> imageNamed(const std::string& name);
  static void setResourceDirectory(const std::string& directory);
  static std::string resourceDirectory();
  static void clearCache();
  // Files and bytes (PNG or JPEG); null when unreadable.
  static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path);
  // Bytes decoded while a picture of the same bytes and scale is still held
  // give that picture, so one decoded from bytes is never changed in place.
  static std::shared_ptr<Image> imageWithData(const std::string& bytes, double scale = 1);
  // A picture of one colour (one pixel unless a size is given, in points at scale 1).
  static std::shared_ptr<Image> imageWithColor(const Color& color, Size size = {1, 1});
  // A picture the size of the view's bounds at the screen's scale; the
  // renderer paints the view into it (blank until then).
  static std::shared_ptr<Image> renderView(const View& view);

  // Size in points, with the orientation applied (left and right swap sides).
  Size size() const;
  double scale() const { return scale_; }
  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  // The pixels, decoded (or made) on the first call.
  const PixelBytes& pixels() const { return source_ ? sourcePixels() : rgba_; }
  // Changing the pixels drops what a renderer kept for drawing them.
  PixelBytes& mutablePixels();
  // Whether the pixels are in memory yet.
  bool isDecoded() const;
  // Decodes now: a worker preparing a picture for the main thread.
  void decode() const { (void)pixels(); }
  // The colour of a picture made as one colour (drawn by filling); nullopt otherwise.
  std::optional<Color> solidColor() const;
  Color pixelAt(int x, int y) const;  // stored pixels, orientation not applied
  ImageOrientation imageOrientation() const { return orientation_; }
  const std::string& name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

  // New pictures.
  std::shared_ptr<Image> withOrientation(ImageOrientation o) const;
  std::shared_ptr<Image> withScale(double scale) const;
  // The pixels turned upright (orientation Up).
  std::shared_ptr<Image> normalized() const;
  // Clockwise quarter turns of the pixels.
  std::shared_ptr<Image> rotatedQuarterTurns(int turns) const;
  // Resampled to a size in points (same scale), nearest pixel.
  std::shared_ptr<Image> resized(Size points) const;
  // A part, in points of the upright picture.
  std::shared_ptr<Image> cropped(const Rect& points) const;
  // Stretchable: the caps keep their size, the middle stretches.
  std::shared_ptr<Image> stretchableImage(int leftCapWidth, int topCapHeight) const;
  std::shared_ptr<Image> resizableImage(const EdgeInsets& capInsets) const;
  const EdgeInsets& capInsets() const { return capInsets_; }
  bool isStretchable() const { return stretchable_; }

  // What a renderer keeps to draw this picture again without converting its
  // pixels each frame (main thread only); it may read the pixels in place, so
  // it goes before they do. Copies of the picture start without.
  const std::shared_ptr<void>& drawingCache() const { return drawingCache_.value; }
  void setDrawingCache(std::shared_ptr<void> cache) const { drawingCache_.value = std::move(cache); }

  // Encoded bytes of the upright picture; empty when encoding fails.
  std::string pngData() const;
  std::string jpegData(double quality) const;  // quality 0..1

 private:
  // Pixels not made yet: encoded bytes, or one colour. Copies of the picture
  // share it, so they share one decode.
  struct Source;
  const PixelBytes& sourcePixels() const;
  static std::shared_ptr<Image> undecoded(int pixelWidth, int pixelHeight, double scale, std::shared_ptr<Source> source);
  // Keeps the bytes to decode them when the pixels are first needed; null
  // when their header names no picture that could be decoded.
  static std::shared_ptr<Image> fromEncoded(std::string bytes, double scale);

  int width_;
  int height_;
  double scale_;
  PixelBytes rgba_;
  std::shared_ptr<Source> source_;  // null once the pixels are in rgba_ (or were never encoded)
  ImageOrientation orientation_ = ImageOrientation::Up;
  EdgeInsets capInsets_;
  bool stretchable_ = false;
  std::string name_;
  struct CacheSlot {
    CacheSlot() = default;
    CacheSlot(const CacheSlot&) {}
    CacheSlot& operator=(const CacheSlot&) {
      value.reset();
      return *this;
    }
    // A kept surface may read the pixels in place: pixels that move away
    // take it with them from both pictures.
    CacheSlot(CacheSlot&& other) noexcept { other.value.reset(); }
    CacheSlot& operator=(CacheSlot&& other) noexcept {
      value.reset();
      other.value.reset();
      return *this;
    }
    std::shared_ptr<void> value;
  };
  mutable CacheSlot drawingCache_;
};

}  // namespace platform
