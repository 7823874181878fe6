#include "platform/ui/Image.h"
#include "platform/foundation/Files.h"

#include <png.h>
#include <stdio.h>
#include <jpeglib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>
#include <tuple>

#include "platform/ui/ImageView.h"
#include "platform/ui/MissingPictures.h"
#include "platform/ui/ScaledDecoding.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UprightPicture.h"
#include "platform/ui/View.h"

namespace platform {
namespace {

constexpr std::size_t kKeptNamedPictureBytes = 32 * 1024;  // a 90 x 90 icon at scale 2
// What the small pictures kept for the run may take in all: the icons and
// bars of some hundred screens. Past it the one asked for least recently is
// let go (and read again when next asked for unless something still holds it).
constexpr std::size_t kKeptNamedPicturesBytes = 4 * 1024 * 1024;

std::size_t pixelBytesOf(const Image& image) { return std::size_t(image.pixelWidth()) * image.pixelHeight() * 4; }

struct ResourceState {
  std::mutex mutex;
  std::string directory = sourceDirectory() + "/resources";
  // Small pictures (icons, bars) are kept, within kKeptNamedPicturesBytes; a
  // large one (a background, a launch picture) only while something still
  // holds it, and is read again when asked for after that.
  struct Cached {
    std::shared_ptr<Image> kept;
    std::weak_ptr<Image> held;
    std::list<std::string>::iterator recent;  // in `recentlyKept` while kept
  };
  std::map<std::string, Cached> cache;
  // The kept pictures' names, the one asked for last first, and their bytes.
  std::list<std::string> recentlyKept;
  std::size_t keptBytes = 0;

  void clear() {
    cache.clear();
    recentlyKept.clear();
    keptBytes = 0;
  }
  void askedFor(Cached& cached) {
    if (cached.kept) recentlyKept.splice(recentlyKept.begin(), recentlyKept, cached.recent);
  }
  void keep(const std::string& name, Cached& cached, const std::shared_ptr<Image>& picture) {
    if (cached.kept) return;
    cached.kept = picture;
    recentlyKept.push_front(name);
    cached.recent = recentlyKept.begin();
    keptBytes += pixelBytesOf(*picture);
    while (keptBytes > kKeptNamedPicturesBytes && recentlyKept.size() > 1) {
      auto& oldest = cache[recentlyKept.back()];
      keptBytes -= pixelBytesOf(*oldest.kept);
      oldest.kept.reset();
      recentlyKept.pop_back();
    }
  }
};
ResourceState& resources() {
  static ResourceState* state = new ResourceState();
  return *state;
}

std::optional<std::string> readImageFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// No screen shows more than a 4096 by 4096 picture: a bigger one is refused as
// a failed load before its pixels are allocated, so that a picture the portal
// sends cannot take the process's memory (a 16384-square one decodes to 1 GiB).
constexpr std::uint64_t kMaxDecodedBytes = 64ull * 1024 * 1024;
bool decodable(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width * height * 4 <= kMaxDecodedBytes;
}

// Reads the header, then (unless `pixels` is null: the size alone) the RGBA rows.
bool readPng(const std::string& bytes, unsigned& w, unsigned& h, PixelBytes* pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_RGBA;
  if (!decodable(image.width, image.height) || !pixels) {
    w = image.width;
    h = image.height;
    png_image_free(&image);
    return pixels == nullptr && decodable(w, h);
  }
  pixels->resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  w = image.width;
  h = image.height;
  return true;
}

bool decodePngInto(const std::string& bytes, PixelBytes& pixels, unsigned& w, unsigned& h) {
  return readPng(bytes, w, h, &pixels);
}

std::shared_ptr<Image> decodePng(const std::string& bytes, double scale) {
  PixelBytes pixels;
  unsigned w = 0, h = 0;
  if (!decodePngInto(bytes, pixels, w, h)) return nullptr;
  return Image::create(int(w), int(h), scale, std::move(pixels));
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
void jpegQuiet(j_common_ptr, int) {}

// The eighths of its full size that libjpeg decodes a picture at so that it
// still covers `shown` pixels in both directions (8: whole).
unsigned eighthsCovering(unsigned width, unsigned height, const Size& shown) {
  if (!(shown.width > 0) || !(shown.height > 0)) return 8;
  for (unsigned eighths = 1; eighths < 8; ++eighths) {
    const double w = std::ceil(double(width) * eighths / 8), h = std::ceil(double(height) * eighths / 8);
    if (w >= shown.width && h >= shown.height) return eighths;
  }
  return 8;
}

// libjpeg reports errors by longjmp; nothing with a destructor lives across it.
// The decoder writes RGBA rows (alpha 255) straight into `rgba`; a null `rgba`
// reads the header alone, for the size. With a `shown` size the picture is
// decoded at the eighths of its size that cover it (libjpeg's scaled decoding,
// which skips the work for the pixels it leaves out); `fullWidth` gets the
// width before that.
bool readJpeg(const std::string& bytes, unsigned& w, unsigned& h, PixelBytes* rgba, Size shown = {},
              unsigned* fullWidth = nullptr) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegQuiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (!decodable(info.image_width, info.image_height) || !rgba) {
    w = info.image_width;
    h = info.image_height;
    jpeg_destroy_decompress(&info);
    return rgba == nullptr && decodable(w, h);
  }
  info.out_color_space = JCS_EXT_RGBA;
  if (fullWidth) *fullWidth = info.image_width;
  info.scale_num = eighthsCovering(info.image_width, info.image_height, shown);
  info.scale_denom = 8;
  jpeg_start_decompress(&info);
  w = info.output_width;
  h = info.output_height;
  if (!decodable(w, h) || info.output_components != 4) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  rgba->resize(std::size_t(w) * h * 4);
  while (info.output_scanline < info.output_height) {
    unsigned char* rows[4];
    const unsigned first = info.output_scanline;
    const unsigned count = std::min(4u, info.output_height - first);
    for (unsigned i = 0; i < count; ++i) rows[i] = rgba->data() + std::size_t(first + i) * w * 4;
    if (jpeg_read_scanlines(&info, rows, count) == 0) break;
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool decodeJpegInto(const std::string& bytes, PixelBytes& rgba, unsigned& w, unsigned& h) {
  return readJpeg(bytes, w, h, &rgba);
}

// A picture decoded at fewer pixels keeps its size in points: its scale grows
// with the pixels it left out.
std::shared_ptr<Image> decodeJpeg(const std::string& bytes, double scale, Size shown = {}) {
  PixelBytes rgba;
  unsigned w = 0, h = 0, fullWidth = 0;
  if (!readJpeg(bytes, w, h, &rgba, shown, &fullWidth)) return nullptr;
  if (fullWidth > w && w > 0) scale = (scale > 0 ? scale : 1) * double(w) / double(fullWidth);
  return Image::create(int(w), int(h), scale, std::move(rgba));
}

bool encodeJpegInto(const PixelBytes& rgb, int w, int h, int quality, unsigned char** out,
                    unsigned long* size) {
  jpeg_compress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegFail;
  err.mgr.emit_message = jpegQuiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, out, size);
  info.image_width = JDIMENSION(w);
  info.image_height = JDIMENSION(h);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const unsigned char* row = rgb.data() + std::size_t(info.next_scanline) * w * 3;
    JSAMPROW r = const_cast<unsigned char*>(row);
    jpeg_write_scanlines(&info, &r, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

std::shared_ptr<Image> decodePicture(const std::string& bytes, double scale, Size shown = {}) {
  switch (pictureFormatOf(bytes)) {
    case PictureFormat::Png:
      return decodePng(bytes, scale);
    case PictureFormat::Jpeg:
      return decodeJpeg(bytes, scale, shown);
    case PictureFormat::None:
      break;
  }
  return nullptr;
}

// The pixel size that encoded bytes announce, read from their header alone;
// false for bytes that are no picture, or one too large to decode.
bool announcedPictureSize(const std::string& bytes, unsigned& w, unsigned& h) {
  switch (pictureFormatOf(bytes)) {
    case PictureFormat::Png:
      return readPng(bytes, w, h, nullptr);
    case PictureFormat::Jpeg:
      return readJpeg(bytes, w, h, nullptr);
    case PictureFormat::None:
      break;
  }
  return false;
}

// Pictures decoded from bytes while a picture of the same bytes is still held
// somewhere: a carousel shows its first and last pictures twice, and a list
// that is shown from its stored answer and then from the fresh one decodes the
// same files again. Such a decode gives the picture already held. Entries are
// known by two independent digests of the bytes, their length and the scale,
// and are dropped once nobody holds their picture.
struct DecodedKey {
  std::size_t length;
  std::size_t digest;
  std::uint64_t fnv;
  double scale;
  double shownWidth;
  double shownHeight;
  bool operator<(const DecodedKey& o) const {
    return std::tie(length, digest, fnv, scale, shownWidth, shownHeight) <
           std::tie(o.length, o.digest, o.fnv, o.scale, o.shownWidth, o.shownHeight);
  }
};

DecodedKey decodedKeyOf(const std::string& bytes, double scale, Size shown) {
  std::uint64_t fnv = 1469598103934665603ull;
  for (unsigned char c : bytes) fnv = (fnv ^ c) * 1099511628211ull;
  return {bytes.size(), std::hash<std::string_view>()(bytes), fnv, scale, shown.width, shown.height};
}

struct LivePictures {
  std::mutex mutex;
  std::map<DecodedKey, std::weak_ptr<Image>> pictures;
};
LivePictures& livePictures() {
  static LivePictures* live = new LivePictures();  // lives for the process; workers may decode late
  return *live;
}

template <typename Decode>
std::shared_ptr<Image> liveDecodedPicture(const std::string& bytes, double scale, Size shown, Decode decode) {
  auto& live = livePictures();
  const DecodedKey key = decodedKeyOf(bytes, scale, shown);
  {
    std::lock_guard lock(live.mutex);
    auto it = live.pictures.find(key);
    if (it != live.pictures.end()) {
      if (auto held = it->second.lock()) return held;
    }
  }
  auto picture = decode();
  if (!picture) return nullptr;
  std::lock_guard lock(live.mutex);
  std::erase_if(live.pictures, [](const auto& entry) { return entry.second.expired(); });
  auto& slot = live.pictures[key];
  if (auto held = slot.lock()) return held;  // decoded meanwhile on another thread
  slot = picture;
  return picture;
}

bool hasSuffix(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

PictureFormat pictureFormatOf(std::string_view bytes) {
  if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return PictureFormat::Png;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8)
    return PictureFormat::Jpeg;
  return PictureFormat::None;
}

struct Image::Source {
  std::string encoded;         // PNG or JPEG bytes, until decoded
  std::optional<Color> color;  // or one colour
  std::once_flag once;
  std::atomic<bool> made{false};
  PixelBytes pixels;
};

Image::Image(int w, int h, double scale, std::vector<std::uint8_t> rgba)
    : width_(std::max(0, w)), height_(std::max(0, h)), scale_(scale > 0 ? scale : 1), rgba_(rgba.data(), rgba.data() + rgba.size()) {
  rgba_.resize(std::size_t(width_) * height_ * 4, 0);
}

Image::Image(int w, int h, double scale, PixelBytes rgba)
    : width_(std::max(0, w)), height_(std::max(0, h)), scale_(scale > 0 ? scale : 1), rgba_(std::move(rgba)) {
  rgba_.resize(std::size_t(width_) * height_ * 4, 0);
}

std::shared_ptr<Image> Image::create(int w, int h, double scale, std::vector<std::uint8_t> rgba) {
  return std::make_shared<Image>(w, h, scale, std::move(rgba));
}

std::shared_ptr<Image> Image::create(int w, int h, double scale, PixelBytes rgba) {
  return std::make_shared<Image>(w, h, scale, std::move(rgba));
}

std::shared_ptr<Image> Image::undecoded(int w, int h, double scale, std::shared_ptr<Source> source) {
  auto image = std::make_shared<Image>(0, 0, scale, PixelBytes());
  image->width_ = std::max(0, w);
  image->height_ = std::max(0, h);
  image->source_ = std::move(source);
  return image;
}

std::shared_ptr<Image> Image::fromEncoded(std::string bytes, double scale) {
  unsigned w = 0, h = 0;
  if (!announcedPictureSize(bytes, w, h)) return nullptr;
  auto source = std::make_shared<Source>();
  source->encoded = std::move(bytes);
  return undecoded(int(w), int(h), scale, std::move(source));
}

std::shared_ptr<Image> Image::solid(int w, int h, double scale, const Color& color) {
  auto source = std::make_shared<Source>();
  source->color = Color::rgb255(color.red255(), color.green255(), color.blue255(), color.alpha255() / 255.0);
  return undecoded(w, h, scale, std::move(source));
}

const PixelBytes& Image::sourcePixels() const {
  Source& source = *source_;
  std::call_once(source.once, [&] {
    const std::size_t size = std::size_t(width_) * height_ * 4;
    if (source.color) {
      const std::uint8_t pixel[4] = {std::uint8_t(source.color->red255()), std::uint8_t(source.color->green255()),
                                     std::uint8_t(source.color->blue255()), std::uint8_t(source.color->alpha255())};
      source.pixels.resize(size);
      for (std::size_t i = 0; i < size; i += 4) std::copy_n(pixel, 4, &source.pixels[i]);
    } else {
      unsigned w = 0, h = 0;
      const bool png = pictureFormatOf(source.encoded) == PictureFormat::Png;
      const bool decoded = png ? decodePngInto(source.encoded, source.pixels, w, h)
                               : decodeJpegInto(source.encoded, source.pixels, w, h);
      // Bytes whose header promised more than they hold show as transparent.
      if (!decoded || int(w) != width_ || int(h) != height_) source.pixels.assign(size, 0);
      source.encoded = std::string();
    }
    source.made = true;
  });
  return source.pixels;
}

PixelBytes& Image::mutablePixels() {
  if (source_) {
    rgba_ = sourcePixels();
    source_.reset();
  }
  drawingCache_.value.reset();
  return rgba_;
}

bool Image::isDecoded() const { return !source_ || source_->made; }

std::optional<Color> Image::solidColor() const {
  if (!source_) return std::nullopt;
  return source_->color;
}

void Image::setResourceDirectory(const std::string& directory) {
  std::lock_guard lock(resources().mutex);
  resources().directory = directory;
  resources().clear();
}

std::string Image::resourceDirectory() {
  std::lock_guard lock(resources().mutex);
  return resources().directory;
}

void Image::clearCache() {
  std::lock_guard lock(resources().mutex);
  resources().clear();
}

std::shared_ptr<Image> Image::imageNamed(const std::string& name) {
  // Resource names never leave the resource folder.
  if (name.empty()) return nullptr;  // no picture named
  if (name.find("..") != std::string::npos || name.front() == '/') {
    reportMissingPicture(name);
    return nullptr;
  }
  std::string dir;
  {
    std::lock_guard lock(resources().mutex);
    auto it = resources().cache.find(name);
    if (it != resources().cache.end()) {
      resources().askedFor(it->second);
      if (auto image = it->second.kept ? it->second.kept : it->second.held.lock()) return image;
    }
    dir = resources().directory;
  }
  std::string stem = name;
  std::vector<std::string> extensions = {".png", ".jpg"};
  for (const char* ext : {".png", ".jpg", ".jpeg"}) {
    if (hasSuffix(name, ext)) {
      stem = name.substr(0, name.size() - std::string(ext).size());
      extensions = {ext};
      break;
    }
  }
  std::shared_ptr<Image> found;
  for (const char* sub : {"", "images/"}) {
    for (auto& ext : extensions) {
      for (double scale : {2.0, 1.0}) {
        std::string file = dir + "/" + sub + stem + (scale == 2 ? "@2x" : "") + ext;
        if (auto bytes = readImageFile(file)) {
          found = fromEncoded(std::move(*bytes), scale);
          if (found) break;
        }
      }
      if (found) break;
    }
    if (found) break;
  }
  if (!found) {
    reportMissingPicture(name);
    return nullptr;
  }
  found->name_ = name;
  std::lock_guard lock(resources().mutex);
  auto& cached = resources().cache[name];
  // Read meanwhile on another thread: the picture already given out.
  if (cached.kept) return cached.kept;
  if (auto held = cached.held.lock()) return held;
  if (pixelBytesOf(*found) <= kKeptNamedPictureBytes) resources().keep(name, cached, found);
  cached.held = found;
  return found;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path) {
  auto bytes = readImageFile(path);
  if (!bytes) return nullptr;
  double scale = path.find("@2x.") != std::string::npos ? 2 : 1;
  auto image = decodePicture(*bytes, scale);
  if (image) image->name_ = std::filesystem::path(path).filename().string();
  return image;
}

std::shared_ptr<Image> Image::imageWithData(const std::string& bytes, double scale) {
  return liveDecodedPicture(bytes, scale, {}, [&] { return decodePicture(bytes, scale); });
}

std::shared_ptr<Image> imageWithDataShownAt(const std::string& bytes, double scale, Size shownPixels) {
  if (!(shownPixels.width > 0) || !(shownPixels.height > 0)) shownPixels = {};
  return liveDecodedPicture(bytes, scale, shownPixels, [&] { return decodePicture(bytes, scale, shownPixels); });
}

Size shownPixelsIn(const ImageView& view) {
  switch (view.contentMode()) {
    case ContentMode::ScaleToFill:
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill:
      break;
    default:
      return {};
  }
  const Size points = view.bounds().size;
  const double scale = Screen::mainScreen().scale();
  if (!(points.width > 0) || !(points.height > 0)) return {};
  return {std::ceil(points.width * scale), std::ceil(points.height * scale)};
}

std::shared_ptr<Image> Image::imageWithColor(const Color& color, Size size) {
  int w = std::max(1, int(std::lround(size.width))), h = std::max(1, int(std::lround(size.height)));
  return solid(w, h, 1, color);
}

std::shared_ptr<Image> Image::renderView(const View& view) {
  double scale = Screen::mainScreen().scale();
  Rect b = view.bounds();
  return create(int(std::ceil(b.width() * scale)), int(std::ceil(b.height() * scale)), scale);
}

Size Image::size() const {
  Size s{width_ / scale_, height_ / scale_};
  switch (orientation_) {
    case ImageOrientation::Left:
    case ImageOrientation::Right:
    case ImageOrientation::LeftMirrored:
    case ImageOrientation::RightMirrored: return {s.height, s.width};
    default: return s;
  }
}

Color Image::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  const auto* p = &pixels()[(std::size_t(y) * width_ + x) * 4];
  return Color::rgb255(p[0], p[1], p[2], p[3] / 255.0);
}

std::shared_ptr<Image> Image::withOrientation(ImageOrientation o) const {
  auto copy = std::make_shared<Image>(*this);
  copy->orientation_ = o;
  return copy;
}

std::shared_ptr<Image> Image::withScale(double scale) const {
  auto copy = std::make_shared<Image>(*this);
  copy->scale_ = scale > 0 ? scale : 1;
  return copy;
}

std::shared_ptr<Image> Image::rotatedQuarterTurns(int turns) const {
  return uprightTurned(*this, ImageOrientation::Up, turns);
}

std::shared_ptr<Image> Image::normalized() const {
  std::shared_ptr<Image> out =
      orientation_ == ImageOrientation::Up ? std::make_shared<Image>(*this) : uprightTurned(*this, 0);
  out->orientation_ = ImageOrientation::Up;
  out->name_ = name_;
  return out;
}

std::shared_ptr<Image> Image::resized(Size points) const {
  // An upright picture is read in place (a copy of a photo costs milliseconds);
  // others are turned upright first.
  std::shared_ptr<Image> upright;
  if (orientation_ != ImageOrientation::Up) upright = normalized();
  const Image& src = upright ? *upright : *this;
  int w = std::max(1, int(std::lround(points.width * scale_)));
  int h = std::max(1, int(std::lround(points.height * scale_)));
  auto out = create(w, h, scale_);
  if (src.width_ == 0 || src.height_ == 0) return out;
  const PixelBytes& pixels = src.pixels();
  for (int y = 0; y < h; ++y) {
    int sy = std::min(src.height_ - 1, int((y + 0.5) * src.height_ / h));
    for (int x = 0; x < w; ++x) {
      int sx = std::min(src.width_ - 1, int((x + 0.5) * src.width_ / w));
      std::copy_n(&pixels[(std::size_t(sy) * src.width_ + sx) * 4], 4, &out->rgba_[(std::size_t(y) * w + x) * 4]);
    }
  }
  return out;
}

std::shared_ptr<Image> Image::cropped(const Rect& points) const {
  auto src = normalized();
  Rect px(points.x() * scale_, points.y() * scale_, points.width() * scale_, points.height() * scale_);
  Rect clipped = px.integral().intersection(Rect(0, 0, src->width_, src->height_));
  if (clipped.isEmpty()) return nullptr;
  int x0 = int(clipped.x()), y0 = int(clipped.y()), w = int(clipped.width()), h = int(clipped.height());
  auto out = create(w, h, scale_);
  for (int y = 0; y < h; ++y)
    std::copy_n(&src->pixels()[(std::size_t(y0 + y) * src->width_ + x0) * 4], std::size_t(w) * 4,
                &out->rgba_[std::size_t(y) * w * 4]);
  return out;
}

std::shared_ptr<Image> Image::stretchableImage(int leftCapWidth, int topCapHeight) const {
  // The platform's rule: the stretched middle is one point wide (or high).
  Size s = size();
  EdgeInsets e{double(topCapHeight), double(leftCapWidth),
               topCapHeight > 0 ? std::max(0.0, s.height - topCapHeight - 1) : 0.0,
               leftCapWidth > 0 ? std::max(0.0, s.width - leftCapWidth - 1) : 0.0};
  return resizableImage(e);
}

std::shared_ptr<Image> Image::resizableImage(const EdgeInsets& capInsets) const {
  auto copy = std::make_shared<Image>(*this);
  copy->capInsets_ = capInsets;
  copy->stretchable_ = true;
  return copy;
}

std::string Image::pngData() const {
  auto src = normalized();
  if (src->width_ == 0 || src->height_ == 0) return {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(src->width_);
  image.height = png_uint_32(src->height_);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, src->pixels().data(), 0, nullptr)) return {};
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, src->pixels().data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

std::string Image::jpegData(double quality) const {
  // An upright picture is read in place; others are turned upright first.
  std::shared_ptr<Image> upright;
  if (orientation_ != ImageOrientation::Up) upright = normalized();
  const Image& src = upright ? *upright : *this;
  if (src.width_ == 0 || src.height_ == 0) return {};
  // Each byte is written once below, none cleared first.
  PixelBytes rgb;
  rgb.resize(std::size_t(src.width_) * src.height_ * 3);
  const std::uint8_t* in = src.pixels().data();
  std::uint8_t* to = rgb.data();
  for (std::size_t i = 0, n = std::size_t(src.width_) * src.height_; i < n; ++i, in += 4, to += 3) {
    // Transparent parts come out on white, as a flattened picture would.
    const std::uint8_t alpha = in[3];
    if (alpha == 255) {
      to[0] = in[0], to[1] = in[1], to[2] = in[2];
    } else if (alpha == 0) {
      to[0] = to[1] = to[2] = 255;
    } else {
      double a = alpha / 255.0;
      for (int c = 0; c < 3; ++c) to[c] = std::uint8_t(std::lround(in[c] * a + 255 * (1 - a)));
    }
  }
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  int q = std::clamp(int(std::lround(quality * 100)), 1, 100);
  bool ok = encodeJpegInto(rgb, src.width_, src.height_, q, &buffer, &size);
  std::string out;
  if (ok && buffer) out.assign(reinterpret_cast<char*>(buffer), size);
  free(buffer);
  return out;
}

}  // namespace platform
