#include "platform/render/Bitmap.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::render {

namespace {

// Cairo's own files and readers keep ARGB in native order; the bitmap keeps
// R, G, B, A in memory. The two differ by red and blue.
void swapRedAndBlue(std::uint8_t* data, int width, int height, int stride) {
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, p += 4) std::swap(p[0], p[2]);
  }
}

}  // namespace

Bitmap::Bitmap(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      stride_(cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, std::max(0, width))),
      data_(PixelBytes::zeroed(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_))) {}

void Bitmap::resize(int width, int height) {
  if (width == width_ && height == height_) return;
  *this = Bitmap(width, height);
}

std::uint32_t Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  std::uint32_t p;
  std::memcpy(&p, data_.data() + static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x) * 4, 4);
  std::uint32_t a = p >> 24;
  if (a == 0) return 0;
  auto unpremultiply = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  std::uint32_t r = unpremultiply(p & 0xFF), g = unpremultiply((p >> 8) & 0xFF), b = unpremultiply((p >> 16) & 0xFF);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

bool Bitmap::writePng(const std::string& path) const {
  if (isEmpty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  // One row at a time, un-premultiplied, so a frame is never copied whole.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(width_) * 4);
  if (info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Screenshots are written often (every screen of a tour, by day and by
    // night): unfiltered rows at zlib's fastest level take half the time of
    // libpng's default (every filter tried on every row, level 6) and, screens
    // being mostly flat colour, a tenth more room.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    for (int y = 0; y < height_; ++y) {
      const std::uint8_t* in = data_.data() + static_cast<std::size_t>(y) * stride_;
      for (int x = 0; x < width_; ++x, in += 4) {
        std::uint8_t* out = &row[static_cast<std::size_t>(x) * 4];
        const unsigned a = in[3];
        for (int c = 0; c < 3; ++c) out[c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (in[c] * 255u + a / 2) / a));
        out[3] = static_cast<std::uint8_t>(a);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    written = true;
  }
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return std::fclose(file) == 0 && written;
}

std::optional<Bitmap> Bitmap::readPng(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return std::nullopt;
  }
  Bitmap out(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
  // Convert whatever the file held (RGB24, A8...) into ARGB32 by painting it.
  cairo_surface_t* target = cairo_image_surface_create_for_data(out.data(), CAIRO_FORMAT_ARGB32, out.width_,
                                                                out.height_, out.stride_);
  cairo_t* cr = cairo_create(target);
  cairo_set_source_surface(cr, surface, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  cairo_surface_destroy(surface);
  swapRedAndBlue(out.data(), out.width_, out.height_, out.stride_);
  return out;
}

BitmapDifference compareBitmaps(const Bitmap& a, const Bitmap& b, int tolerance) {
  BitmapDifference d;
  d.sameSize = a.width() == b.width() && a.height() == b.height();
  if (!d.sameSize) return d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      std::uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
      int worst = 0;
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
      d.largestChannelDifference = std::max(d.largestChannelDifference, worst);
      if (worst > tolerance) ++d.differingPixels;
    }
  }
  return d;
}

}  // namespace platform::render
