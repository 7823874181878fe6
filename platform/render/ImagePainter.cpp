#include "platform/render/ImagePainter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace platform::render {
namespace {

// Larger pictures than this are not drawn (no screen shows one; a corrupt
// size must not allocate gigabytes).
constexpr long kMaxPixels = 64L * 1024 * 1024;
// Parts of pictures are drawn between these sides (points).
constexpr double kSmallestSide = 1e-3;
constexpr double kLargestSide = 1e6;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

bool hasAllPixels(const Image& image) {
  return image.pixels().size() ==
         static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}

bool isOpaque(const Image& image) {
  const auto& rgba = image.pixels();
  for (std::size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return false;
  return true;
}

// The upright picture's pixels premultiplied into a surface of their own; null
// for an empty or unusable picture.
Surface surfaceOf(const Image& upright) {
  int pw = upright.pixelWidth(), ph = upright.pixelHeight();
  if (pw <= 0 || ph <= 0 || static_cast<long>(pw) * ph > kMaxPixels) return nullptr;
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  const auto& rgba = upright.pixels();
  std::size_t available = rgba.size() / 4;
  for (int y = 0; y < ph; ++y) {
    std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < pw; ++x) {
      std::size_t p = static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) + static_cast<std::size_t>(x);
      std::uint8_t* out = row + static_cast<std::ptrdiff_t>(x) * 4;
      if (p >= available) {  // missing pixels are transparent
        std::fill_n(out, 4, 0);
        continue;
      }
      const std::uint8_t* px = rgba.data() + p * 4;
      const unsigned a = px[3];
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>((px[c] * a + 127) / 255);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// The picture's own pixels seen as a surface, without a copy: premultiplied
// and unpremultiplied are the same bytes when every pixel is opaque. The
// surface lives in the picture's drawing cache, which goes before its pixels.
Surface surfaceOverPixels(const Image& upright) {
  int pw = upright.pixelWidth(), ph = upright.pixelHeight();
  if (pw <= 0 || ph <= 0 || static_cast<long>(pw) * ph > kMaxPixels) return nullptr;
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pw) != pw * 4) return nullptr;
  Surface surface(cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(upright.pixels().data()),
                                                      CAIRO_FORMAT_ARGB32, pw, ph, pw * 4));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return surface;
}

// The picture's surface, made once and kept with the picture until its pixels
// change. An upright opaque picture is drawn from its own pixels; others are
// converted (turned upright, premultiplied) into a surface of their own.
std::shared_ptr<cairo_surface_t> keptSurfaceOf(const Image& image) {
  if (auto kept = image.drawingCache()) return std::static_pointer_cast<cairo_surface_t>(kept);
  Surface made;
  if (image.imageOrientation() == ImageOrientation::Up) {
    made = hasAllPixels(image) && isOpaque(image) ? surfaceOverPixels(image) : surfaceOf(image);
  } else if (auto upright = image.normalized()) {
    made = surfaceOf(*upright);
  }
  if (!made) return nullptr;
  std::shared_ptr<cairo_surface_t> surface(made.release(), SurfaceDeleter());
  image.setDrawingCache(surface);
  return surface;
}

// The upright picture's pixel size (quarter turns swap the sides).
void uprightPixelSize(const Image& image, double& width, double& height) {
  bool turned = image.imageOrientation() == ImageOrientation::Left || image.imageOrientation() == ImageOrientation::Right ||
                image.imageOrientation() == ImageOrientation::LeftMirrored ||
                image.imageOrientation() == ImageOrientation::RightMirrored;
  width = turned ? image.pixelHeight() : image.pixelWidth();
  height = turned ? image.pixelWidth() : image.pixelHeight();
}

bool usable(const Rect& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height()) &&
         r.width() > 0 && r.height() > 0;
}

// A picture drawn turned or slanted (a wobbling badge) is first drawn alone
// into a picture of the device's pixels around it, then laid over the screen
// at a whole pixel: drawn again at the same turn (the badge swinging back to
// a slant it showed before) it is that picture, kept with the source, laid on
// again, instead of filtering every pixel through the turn once more. Which
// way a turned picture goes depends on its size alone, so a part of the
// screen drawn again shows what drawing the whole screen would.
constexpr int kTurnedPicturesKept = 4;
// Larger turned pictures are drawn straight onto the screen, whatever the
// part of the screen being drawn.
constexpr double kLargestTurnedPixels = 512.0 * 1024;
// Matrices this close place every pixel the same (a millionth of a pixel apart).
constexpr double kSameTurn = 1e-9;

struct TurnedPicture {
  // The source's pixel part and the matrix from its pixels to the device's,
  // with the translation's whole pixels left out.
  double part[4];
  double matrix[6];
  // The picture's top left, from the translation's whole pixels.
  int left, top;
  Surface surface;
};

struct TurnedPictures {
  std::vector<TurnedPicture> kept;  // the last used first
};

const cairo_user_data_key_t kTurnedPicturesKey{};

// The turned pictures kept with the source; null when it has no room for them.
TurnedPictures* turnedPicturesOf(cairo_surface_t* source) {
  if (auto* known = static_cast<TurnedPictures*>(cairo_surface_get_user_data(source, &kTurnedPicturesKey)))
    return known;
  auto made = std::make_unique<TurnedPictures>();
  if (cairo_surface_set_user_data(source, &kTurnedPicturesKey, made.get(),
                                  [](void* data) { delete static_cast<TurnedPictures*>(data); }) !=
      CAIRO_STATUS_SUCCESS)
    return nullptr;
  return made.release();
}

// The source's part (sx, sy, sw, sh) as the context's current matrix (pixels
// of the source to the device's) places it: drawn into a picture of its own
// with the same filter, edges and clip as an upright part, and laid on.
// False when it is too large to be kept so (it is then drawn straight).
bool paintTurnedPart(cairo_t* cr, cairo_surface_t* surface, double sx, double sy, double sw, double sh,
                     double alpha) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double wholeX = std::floor(m.x0), wholeY = std::floor(m.y0);
  const double matrix[6] = {m.xx, m.yx, m.xy, m.yy, m.x0 - wholeX, m.y0 - wholeY};
  const double part[4] = {sx, sy, sw, sh};
  TurnedPictures* pictures = turnedPicturesOf(surface);
  if (!pictures) return false;
  // The same turn up to the rounding of the numbers that led to it.
  const auto same = [](double a, double b) { return std::abs(a - b) <= kSameTurn; };
  auto found = std::find_if(pictures->kept.begin(), pictures->kept.end(), [&](const TurnedPicture& p) {
    return std::equal(part, part + 4, p.part) && std::equal(matrix, matrix + 6, p.matrix, same);
  });
  if (found == pictures->kept.end()) {
    // Where the part's corners fall on the device, from the whole pixels of the translation.
    cairo_matrix_t fine = m;
    fine.x0 = matrix[4];
    fine.y0 = matrix[5];
    double left = std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left;
    const double corners[4][2] = {{sx, sy}, {sx + sw, sy}, {sx, sy + sh}, {sx + sw, sy + sh}};
    for (const auto& corner : corners) {
      double dx = corner[0], dy = corner[1];
      cairo_matrix_transform_point(&fine, &dx, &dy);
      left = std::min(left, dx), right = std::max(right, dx), top = std::min(top, dy), bottom = std::max(bottom, dy);
    }
    // A pixel more around for the filter's reach and the antialiased edge.
    left = std::floor(left) - 1, top = std::floor(top) - 1, right = std::ceil(right) + 1, bottom = std::ceil(bottom) + 1;
    const double pixels = (right - left) * (bottom - top);
    if (!(pixels > 0) || pixels > kLargestTurnedPixels) return false;
    TurnedPicture made{{sx, sy, sw, sh},
                       {matrix[0], matrix[1], matrix[2], matrix[3], matrix[4], matrix[5]},
                       static_cast<int>(left),
                       static_cast<int>(top),
                       Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(right - left),
                                                          static_cast<int>(bottom - top)))};
    if (cairo_surface_status(made.surface.get()) != CAIRO_STATUS_SUCCESS) return false;
    cairo_t* alone = cairo_create(made.surface.get());
    cairo_translate(alone, -left, -top);
    cairo_transform(alone, &fine);
    cairo_rectangle(alone, sx, sy, sw, sh);
    cairo_clip(alone);
    cairo_set_source_surface(alone, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(alone), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(alone), CAIRO_EXTEND_PAD);
    cairo_paint(alone);
    cairo_destroy(alone);
    cairo_surface_flush(made.surface.get());
    if (pictures->kept.size() >= kTurnedPicturesKept) pictures->kept.pop_back();
    pictures->kept.insert(pictures->kept.begin(), std::move(made));
    found = pictures->kept.begin();
  } else if (found != pictures->kept.begin()) {
    std::rotate(pictures->kept.begin(), found, found + 1);
    found = pictures->kept.begin();
  }
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_surface(cr, found->surface.get(), wholeX + found->left, wholeY + found->top);
  if (alpha >= 1) cairo_paint(cr);
  else cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
  return true;
}

// Paints the pixel rectangle `source` of the surface into `target` (points).
void paintPart(cairo_t* cr, cairo_surface_t* surface, double sx, double sy, double sw, double sh, const Rect& target,
               double alpha) {
  // A degenerate or enormous scale would put the context into a lasting error
  // state and blank the rest of the picture.
  if (sw <= 0 || sh <= 0 || !(target.width() >= kSmallestSide) || !(target.height() >= kSmallestSide) ||
      target.width() > kLargestSide || target.height() > kLargestSide)
    return;
  cairo_save(cr);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Under a quarter turn pixels stay whole: only other turns and slants go apart.
  if ((m.xy != 0 || m.yx != 0) && (m.xx != 0 || m.yy != 0)) {
    cairo_translate(cr, target.x(), target.y());
    cairo_scale(cr, target.width() / sw, target.height() / sh);
    cairo_translate(cr, -sx, -sy);
    const bool painted = paintTurnedPart(cr, surface, sx, sy, sw, sh, alpha);
    cairo_restore(cr);
    if (painted) return;
    cairo_save(cr);
  }
  cairo_rectangle(cr, target.x(), target.y(), target.width(), target.height());
  cairo_clip(cr);
  cairo_translate(cr, target.x(), target.y());
  cairo_scale(cr, target.width() / sw, target.height() / sh);
  cairo_translate(cr, -sx, -sy);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  // Edges repeat their own pixels rather than fading into transparency.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  if (alpha >= 1) cairo_paint(cr);
  else cairo_paint_with_alpha(cr, alpha);
  cairo_restore(cr);
}

// One axis of a stretchable picture: the caps in pixels of the source and in
// points of the target (caps shrink together when the target is smaller).
struct Axis {
  double source[4];
  double target[4];
};
Axis splitAxis(double pixels, double scale, double startCap, double endCap, double origin, double length) {
  double capStart = std::clamp(startCap, 0.0, pixels / scale), capEnd = std::clamp(endCap, 0.0, pixels / scale);
  if (capStart + capEnd > pixels / scale) capEnd = std::max(0.0, pixels / scale - capStart);
  double shrink = capStart + capEnd > length ? length / (capStart + capEnd) : 1.0;
  Axis a{};
  a.source[0] = 0;
  a.source[1] = capStart * scale;
  a.source[2] = pixels - capEnd * scale;
  a.source[3] = pixels;
  a.target[0] = origin;
  a.target[1] = origin + capStart * shrink;
  a.target[2] = origin + length - capEnd * shrink;
  a.target[3] = origin + length;
  return a;
}

// The lines between a stretchable picture's slices (and its edges) moved to
// whole device pixels, each rounded once from its own place: neighbouring
// slices then share an edge exactly and no pixel is half covered by each (a
// seam, at a scale such as 1.7 where points fall between pixels). Under a
// turn other than a quarter, or a slant, the lines stay where they are.
void alignToPixels(cairo_t* cr, Axis& h, Axis& v) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const bool straight = m.xy == 0 && m.yx == 0, quarterTurn = m.xx == 0 && m.yy == 0;
  if (!straight && !quarterTurn) return;
  // Under these transforms a device coordinate follows one user coordinate
  // alone, so rounding both of a point moves just the line it stands on.
  auto aligned = [cr](double x, double y, bool wantX) {
    cairo_user_to_device(cr, &x, &y);
    x = std::round(x);
    y = std::round(y);
    cairo_device_to_user(cr, &x, &y);
    return wantX ? x : y;
  };
  const double x0 = h.target[0], y0 = v.target[0];
  for (double& x : h.target) x = aligned(x, y0, true);
  for (double& y : v.target) y = aligned(x0, y, false);
}

}  // namespace

void drawImage(PaintContext& context, const Image& image, const Rect& rect, double alpha) {
  if (!usable(rect) || !(alpha > 0)) return;
  if (auto color = image.solidColor()) {
    // One colour, stretched or not, covers the rectangle: filled, its pixels never made.
    if (rect.width() < kSmallestSide || rect.height() < kSmallestSide || rect.width() > kLargestSide ||
        rect.height() > kLargestSide)
      return;
    cairo_t* cr = context.cr;
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    setSourceColor(cr, *color, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  auto surface = keptSurfaceOf(image);
  if (!surface) return;
  double pw = 0, ph = 0;
  uprightPixelSize(image, pw, ph);
  double scale = image.scale() > 0 ? image.scale() : 1;
  cairo_t* cr = context.cr;
  if (!image.isStretchable()) {
    paintPart(cr, surface.get(), 0, 0, pw, ph, rect, alpha);
    return;
  }
  const EdgeInsets& caps = image.capInsets();
  Axis h = splitAxis(pw, scale, caps.left, caps.right, rect.x(), rect.width());
  Axis v = splitAxis(ph, scale, caps.top, caps.bottom, rect.y(), rect.height());
  alignToPixels(cr, h, v);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Rect target(h.target[col], v.target[row], h.target[col + 1] - h.target[col], v.target[row + 1] - v.target[row]);
      paintPart(cr, surface.get(), h.source[col], v.source[row], h.source[col + 1] - h.source[col],
                v.source[row + 1] - v.source[row], target, alpha);
    }
  }
}

void drawImageInBounds(PaintContext& context, const Image& image, const Rect& bounds, ContentMode mode, double alpha) {
  if (!usable(bounds)) return;
  Rect target = imageRectForContentMode(mode, image.size(), bounds);
  // A picture placed inside the bounds is clipped to its own rectangle as it
  // is drawn: no clip more (under a turn, a clip is a mask to work out). A
  // stretchable one moves its edges to whole pixels, maybe past the bounds.
  if (!image.isStretchable() && bounds.contains(target)) return drawImage(context, image, target, alpha);
  cairo_t* cr = context.cr;
  cairo_save(cr);
  Rect visible = visiblePart(cr, bounds);
  cairo_rectangle(cr, visible.x(), visible.y(), visible.width(), visible.height());
  cairo_clip(cr);
  drawImage(context, image, target, alpha);
  cairo_restore(cr);
}

void fillWithColor(PaintContext& context, const Rect& rect, double radius, const Color& color) {
  if (!color.pattern) {
    fillRoundedRect(context, rect, radius, color);
    return;
  }
  if (!usable(rect)) return;
  auto surface = keptSurfaceOf(*color.pattern);
  if (!surface) return;
  cairo_t* cr = context.cr;
  cairo_save(cr);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
  // Tiles at the picture's size in points, from the view's origin.
  double scale = color.pattern->scale() > 0 ? color.pattern->scale() : 1;
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, scale, scale);
  cairo_pattern_set_matrix(pattern, &m);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_new_path(cr);
  addRoundedRectPath(cr, rect, radius);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace platform::render
