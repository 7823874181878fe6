#include "portal/pictures/PictureGenerator.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace vorn::portal {
namespace {

constexpr char kCaptionFont[] = "WenQuanYi Micro Hei";
constexpr int kJpegQuality = 82;

struct Rgb {
  double r, g, b;
};

std::uint32_t seedHash(const std::string& seed) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : seed) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

Rgb hueColour(std::uint32_t hash, double saturation, double lightness) {
  double hue = (hash % 360) / 60.0;
  double x = 1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = 1; g = x; break;
    case 1: r = x; g = 1; break;
    case 2: g = 1; b = x; break;
    case 3: g = x; b = 1; break;
    case 4: r = x; b = 1; break;
    default: r = 1; b = x; break;
  }
  auto channel = [&](double c) { return lightness * (1 - saturation + saturation * c); };
  return {channel(r), channel(g), channel(b)};
}

Rgb subjectColour(const PictureSubject& subject, std::uint32_t hash) {
  if (subject.hasColour) return {subject.red / 255.0, subject.green / 255.0, subject.blue / 255.0};
  return hueColour(hash, 0.65, 0.8);
}

Rgb mixed(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setColour(cairo_t* cr, const Rgb& c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Text goes through one font map, one picture at a time: the portal draws on
// many threads, and a font map per thread would load the fonts again on each.
std::mutex& textMutex() {
  static std::mutex mutex;
  return mutex;
}

PangoFontMap* captionFontMap() {
  static PangoFontMap* map = pango_cairo_font_map_new();
  return map;
}

// Draws `text` in one line, centred on (cx, cy), no wider than `maxWidth`.
void drawText(cairo_t* cr, const std::string& text, double size, double cx, double cy, double maxWidth,
              const Rgb& colour, bool bold) {
  if (text.empty() || size < 4 || maxWidth < size) return;
  std::lock_guard<std::mutex> lock(textMutex());
  PangoContext* context = pango_font_map_create_context(captionFontMap());
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, kCaptionFont);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  pango_layout_set_width(layout, static_cast<int>(maxWidth * PANGO_SCALE));
  pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
  pango_layout_set_single_paragraph_mode(layout, TRUE);
  PangoRectangle ink{}, logical{};
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  setColour(cr, colour);
  cairo_move_to(cr, cx - logical.width / 2.0, cy - logical.height / 2.0);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  g_object_unref(context);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

// A car seen from its left side, `length` long, its wheels standing on `ground`.
void drawCar(cairo_t* cr, double left, double ground, double length, const Rgb& paint) {
  const double u = length / 100.0;  // the car is drawn on a 100-unit grid
  auto x = [&](double v) { return left + v * u; };
  auto y = [&](double v) { return ground - v * u; };
  // Shadow.
  cairo_save(cr);
  cairo_translate(cr, x(50), ground);
  cairo_scale(cr, 52 * u, 3.5 * u);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.22);
  cairo_fill(cr);
  // Body: bonnet at the right, boot at the left.
  cairo_move_to(cr, x(3), y(9));
  cairo_curve_to(cr, x(1), y(16), x(2), y(22), x(6), y(24));
  cairo_line_to(cr, x(24), y(26));
  cairo_curve_to(cr, x(32), y(36), x(38), y(39), x(48), y(39));
  cairo_line_to(cr, x(60), y(39));
  cairo_curve_to(cr, x(67), y(39), x(72), y(32), x(77), y(27));
  cairo_curve_to(cr, x(88), y(25), x(96), y(23), x(98), y(18));
  cairo_curve_to(cr, x(99), y(14), x(99), y(10), x(97), y(8));
  cairo_close_path(cr);
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, y(39), 0, y(8));
  Rgb light = mixed(paint, {1, 1, 1}, 0.28);
  Rgb dark = mixed(paint, {0, 0, 0}, 0.3);
  cairo_pattern_add_color_stop_rgb(shade, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(shade, 0.55, paint.r, paint.g, paint.b);
  cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, shade);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(shade);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
  cairo_set_line_width(cr, std::max(0.6, 0.5 * u));
  cairo_stroke(cr);
  // Windows.
  cairo_move_to(cr, x(29), y(27));
  cairo_curve_to(cr, x(35), y(34), x(40), y(36.5), x(48), y(36.5));
  cairo_line_to(cr, x(52), y(36.5));
  cairo_line_to(cr, x(52), y(27));
  cairo_close_path(cr);
  cairo_move_to(cr, x(55), y(27));
  cairo_line_to(cr, x(55), y(36.5));
  cairo_line_to(cr, x(60), y(36.5));
  cairo_curve_to(cr, x(65), y(36.5), x(69), y(32), x(73), y(27));
  cairo_close_path(cr);
  cairo_pattern_t* glass = cairo_pattern_create_linear(0, y(37), 0, y(27));
  cairo_pattern_add_color_stop_rgb(glass, 0, 0.55, 0.66, 0.76);
  cairo_pattern_add_color_stop_rgb(glass, 1, 0.16, 0.2, 0.26);
  cairo_set_source(cr, glass);
  cairo_fill(cr);
  cairo_pattern_destroy(glass);
  // Door line, handle and lights.
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_set_line_width(cr, std::max(0.5, 0.4 * u));
  cairo_move_to(cr, x(53.5), y(27));
  cairo_line_to(cr, x(53.5), y(11));
  cairo_stroke(cr);
  cairo_rectangle(cr, x(58), y(23), 4 * u, 1 * u);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 0.93, 0.7);
  roundedRect(cr, x(93), y(21), 4.5 * u, 2.5 * u, 1 * u);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
  roundedRect(cr, x(2), y(21), 3 * u, 3 * u, 1 * u);
  cairo_fill(cr);
  // Wheels.
  for (double centre : {22.0, 80.0}) {
    cairo_arc(cr, x(centre), y(9), 9 * u, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    cairo_fill(cr);
    cairo_arc(cr, x(centre), y(9), 5.5 * u, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.78, 0.79, 0.81);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.45, 0.46, 0.48);
    cairo_set_line_width(cr, std::max(0.5, 1.0 * u));
    for (int spoke = 0; spoke < 5; ++spoke) {
      double a = spoke * 2 * M_PI / 5;
      cairo_move_to(cr, x(centre), y(9));
      cairo_line_to(cr, x(centre) + std::cos(a) * 5 * u, y(9) + std::sin(a) * 5 * u);
    }
    cairo_stroke(cr);
  }
}

void drawCarPicture(cairo_t* cr, int w, int h, const PictureSubject& subject, const Rgb& paint) {
  cairo_pattern_t* studio = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(studio, 0, 0.96, 0.97, 0.98);
  cairo_pattern_add_color_stop_rgb(studio, 0.7, 0.88, 0.9, 0.92);
  cairo_pattern_add_color_stop_rgb(studio, 1, 0.8, 0.82, 0.85);
  cairo_set_source(cr, studio);
  cairo_paint(cr);
  cairo_pattern_destroy(studio);
  bool named = !subject.caption.empty() && h >= 40;
  double textSize = std::clamp(h * 0.13, 9.0, 40.0);
  double top = named ? textSize * 1.9 : h * 0.08;
  // The car fills the width, or the height left under the name.
  double length = std::min(w * 0.86, (h - top - h * 0.08) / 0.42);
  double ground = top + length * 0.42 + (h - top - length * 0.42) * 0.55;
  ground = std::min(ground, h - h * 0.06);
  drawCar(cr, (w - length) / 2, ground, length, paint);
  if (named) drawText(cr, subject.caption, textSize, w / 2.0, textSize * 0.95, w * 0.92, {0.15, 0.16, 0.18}, true);
}

// A disc on nothing: the round frame a list holds it in shows around it, by
// day and by night.
void drawLogo(cairo_t* cr, int w, int h, const PictureSubject& subject, const Rgb& colour) {
  double radius = std::min(w, h) * 0.44;
  cairo_arc(cr, w / 2.0, h / 2.0, radius, 0, 2 * M_PI);
  setColour(cr, colour);
  cairo_fill(cr);
  cairo_arc(cr, w / 2.0, h / 2.0, radius * 0.86, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_set_line_width(cr, std::max(1.0, radius * 0.05));
  cairo_stroke(cr);
  // The lettermark: the name's first character (UTF-8).
  std::string first;
  if (!subject.caption.empty()) {
    unsigned char lead = static_cast<unsigned char>(subject.caption[0]);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    first = subject.caption.substr(0, length);
  }
  drawText(cr, first, radius * 0.95, w / 2.0, h / 2.0, radius * 1.6, {1, 1, 1}, true);
}

void drawHead(cairo_t* cr, int w, int h, std::uint32_t hash) {
  Rgb background = hueColour(hash, 0.35, 0.95);
  setColour(cr, background);
  cairo_paint(cr);
  double s = std::min(w, h);
  double cx = w / 2.0, cy = h / 2.0;
  Rgb shirt = hueColour(hash >> 8, 0.6, 0.7);
  // Shoulders.
  cairo_save(cr);
  cairo_translate(cr, cx, cy + s * 0.52);
  cairo_scale(cr, s * 0.42, s * 0.3);
  cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
  cairo_restore(cr);
  setColour(cr, shirt);
  cairo_fill(cr);
  // Face and hair.
  Rgb skin{0.98, 0.84, 0.7};
  cairo_arc(cr, cx, cy - s * 0.06, s * 0.2, 0, 2 * M_PI);
  setColour(cr, skin);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy - s * 0.1, s * 0.21, M_PI * 1.02, M_PI * 1.98);
  Rgb hair = (hash >> 16) % 3 == 0 ? Rgb{0.45, 0.28, 0.15} : Rgb{0.12, 0.1, 0.1};
  setColour(cr, hair);
  cairo_fill(cr);
  // Eyes and smile.
  cairo_set_source_rgb(cr, 0.2, 0.15, 0.12);
  for (double side : {-1.0, 1.0}) {
    cairo_arc(cr, cx + side * s * 0.07, cy - s * 0.06, std::max(0.6, s * 0.022), 0, 2 * M_PI);
    cairo_fill(cr);
  }
  cairo_set_line_width(cr, std::max(0.6, s * 0.02));
  cairo_arc(cr, cx, cy - s * 0.02, s * 0.08, M_PI * 0.2, M_PI * 0.8);
  cairo_stroke(cr);
}

void drawScene(cairo_t* cr, int w, int h, const PictureSubject& subject, std::uint32_t hash) {
  // Sky by the time of day the seed picks, hills, a road and a car on it.
  Rgb skyTop = hueColour(180 + hash % 60, 0.55, 0.85);
  Rgb skyLow = mixed(skyTop, {1, 0.95, 0.85}, 0.6);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.65);
  cairo_pattern_add_color_stop_rgb(sky, 0, skyTop.r, skyTop.g, skyTop.b);
  cairo_pattern_add_color_stop_rgb(sky, 1, skyLow.r, skyLow.g, skyLow.b);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  cairo_pattern_destroy(sky);
  cairo_arc(cr, w * (0.15 + (hash >> 4) % 70 / 100.0), h * 0.2, std::min(w, h) * 0.09, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 0.95, 0.75, 0.95);
  cairo_fill(cr);
  Rgb hills = hueColour(90 + (hash >> 10) % 60, 0.45, 0.6);
  for (int layer = 0; layer < 2; ++layer) {
    double base = h * (0.5 + layer * 0.08);
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, base);
    int peaks = 3 + layer;
    for (int i = 0; i < peaks; ++i) {
      double x0 = w * i / static_cast<double>(peaks);
      double x1 = w * (i + 1) / static_cast<double>(peaks);
      double peak = base - h * (0.1 + ((hash >> (i * 3 + layer)) % 10) / 60.0);
      cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, peak, x0 + (x1 - x0) * 0.7, peak, x1, base);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setColour(cr, mixed(hills, {0, 0, 0}, layer * 0.18));
    cairo_fill(cr);
  }
  double roadTop = h * 0.72;
  cairo_rectangle(cr, 0, roadTop, w, h - roadTop);
  cairo_set_source_rgb(cr, 0.33, 0.34, 0.36);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.9);
  double dash = std::max(4.0, w / 14.0);
  for (double x = dash / 2; x < w; x += dash * 2) {
    cairo_rectangle(cr, x, roadTop + (h - roadTop) * 0.55, dash, std::max(1.0, h * 0.012));
  }
  cairo_fill(cr);
  Rgb paint = subjectColour(subject, hash);
  double length = std::min(w * 0.45, h * 0.5);
  drawCar(cr, w * 0.5 - length * 0.35, roadTop + (h - roadTop) * 0.45, length, paint);
  if (!subject.caption.empty() && h >= 48 && w >= 64) {
    double size = std::clamp(h * 0.075, 10.0, 30.0);
    double bar = size * 1.8;
    cairo_rectangle(cr, 0, h - bar, w, bar);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    drawText(cr, subject.caption, size, w / 2.0, h - bar / 2, w - size * 2, {1, 1, 1}, false);
  }
}

// A car seen from above filling the picture's middle, nose to the right, on
// nothing: wheels, body, windows, roof and lamps.
void drawBadge(cairo_t* cr, int w, int h, const Rgb& paint) {
  const double s = std::min(w, h);
  const double left = (w - s * 0.84) / 2, top = (h - s * 0.46) / 2, length = s * 0.84, width = s * 0.46;
  setColour(cr, {0.13, 0.13, 0.15});
  for (double x : {left + length * 0.14, left + length * 0.66})
    for (double y : {top - width * 0.08, top + width * 0.86}) {
      roundedRect(cr, x, y, length * 0.18, width * 0.22, width * 0.05);
      cairo_fill(cr);
    }
  roundedRect(cr, left, top, length, width, width * 0.3);
  setColour(cr, paint);
  cairo_fill(cr);
  // Windscreen ahead, rear window behind, the roof between.
  setColour(cr, {0.55, 0.78, 0.92});
  roundedRect(cr, left + length * 0.56, top + width * 0.12, length * 0.14, width * 0.76, width * 0.12);
  cairo_fill(cr);
  roundedRect(cr, left + length * 0.16, top + width * 0.16, length * 0.1, width * 0.68, width * 0.1);
  cairo_fill(cr);
  setColour(cr, mixed(paint, {1, 1, 1}, 0.25));
  roundedRect(cr, left + length * 0.28, top + width * 0.14, length * 0.26, width * 0.72, width * 0.1);
  cairo_fill(cr);
  setColour(cr, {1, 0.86, 0.3});
  for (double y : {top + width * 0.1, top + width * 0.74}) {
    roundedRect(cr, left + length * 0.93, y, length * 0.05, width * 0.16, width * 0.04);
    cairo_fill(cr);
  }
}

// Draws the picture into a Cairo surface of xRGB words (ARGB for a badge and a
// logo in a PNG, which stand on nothing; a JPEG holds no clear, and has them
// on white).
cairo_surface_t* draw(int width, int height, const std::string& seed, const PictureSubject& subject, bool png) {
  const bool onNothing = subject.kind == PictureSubject::Kind::Badge || subject.kind == PictureSubject::Kind::Logo;
  cairo_surface_t* surface =
      cairo_image_surface_create(onNothing && png ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  if (onNothing && !png) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
  }
  std::uint32_t hash = seedHash(subject.drawnFrom.empty() ? seed : subject.drawnFrom);
  switch (subject.kind) {
    case PictureSubject::Kind::Car: drawCarPicture(cr, width, height, subject, subjectColour(subject, hash)); break;
    case PictureSubject::Kind::Logo: drawLogo(cr, width, height, subject, subjectColour(subject, hash)); break;
    case PictureSubject::Kind::Head: drawHead(cr, width, height, hash); break;
    case PictureSubject::Kind::Scene: drawScene(cr, width, height, subject, hash); break;
    case PictureSubject::Kind::Badge: drawBadge(cr, width, height, subjectColour(subject, hash)); break;
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  return surface;
}

bool parseSide(const std::string& text, int& out) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxPictureSide) return false;
  out = value;
  return true;
}

void appendPng(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

void flushPng(png_structp) {}

// Cairo's xRGB words lie in memory as B, G, R, X on a little-endian machine.
std::string encodeJpeg(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, kJpegQuality, TRUE);
  cinfo.dct_method = JDCT_ISLOW;
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = data + static_cast<std::size_t>(cinfo.next_scanline) * stride;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

std::string encodePng(cairo_surface_t* surface) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  const bool alpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  png_set_write_fn(png, &out, appendPng, flushPng);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Fast settings: the pictures cross loopback once and are thrown away.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  if (alpha) {
    // Cairo's words are premultiplied native-endian ARGB; a PNG row is plain R, G, B, A.
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
      const auto* words = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        const std::uint32_t px = words[x];
        const unsigned a = px >> 24;
        const auto plain = [a](unsigned c) { return static_cast<unsigned char>(a ? std::min(255u, (c * 255 + a / 2) / a) : 0); };
        unsigned char* out4 = &row[static_cast<std::size_t>(x) * 4];
        out4[0] = plain((px >> 16) & 0xff);
        out4[1] = plain((px >> 8) & 0xff);
        out4[2] = plain(px & 0xff);
        out4[3] = static_cast<unsigned char>(a);
      }
      png_write_row(png, row.data());
    }
  } else {
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y) png_write_row(png, data + static_cast<std::size_t>(y) * stride);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string makePicture(int width, int height, const std::string& seed, const PictureSubject& subject, bool png) {
  cairo_surface_t* surface = draw(width, height, seed, subject, png);
  std::string bytes = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS
                          ? (png ? encodePng(surface) : encodeJpeg(surface))
                          : std::string();
  cairo_surface_destroy(surface);
  return bytes;
}

}  // namespace

bool PictureGenerator::isPicturePath(const std::string& path) {
  return path.rfind(kPicturePathPrefix, 0) == 0;
}

std::optional<PictureRequest> PictureGenerator::parse(const std::string& path) {
  if (!isPicturePath(path)) return std::nullopt;
  std::string rest = path.substr(std::strlen(kPicturePathPrefix));
  auto slash = rest.find('/');
  if (slash == std::string::npos) return std::nullopt;
  std::string size = rest.substr(0, slash);
  std::string name = rest.substr(slash + 1);
  auto cross = size.find('x');
  if (cross == std::string::npos) return std::nullopt;
  PictureRequest request;
  if (!parseSide(size.substr(0, cross), request.width) ||
      !parseSide(size.substr(cross + 1), request.height)) {
    return std::nullopt;
  }
  auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0 || name.find('/') != std::string::npos) {
    return std::nullopt;
  }
  std::string ext = name.substr(dot + 1);
  if (ext == "png") {
    request.png = true;
  } else if (ext != "jpg" && ext != "jpeg") {
    return std::nullopt;
  }
  request.seed = name.substr(0, dot);
  return request;
}

std::string PictureGenerator::jpeg(int width, int height, const std::string& seed) {
  return makePicture(width, height, seed, {}, false);
}

std::string PictureGenerator::png(int width, int height, const std::string& seed) {
  return makePicture(width, height, seed, {}, true);
}

std::string PictureGenerator::make(const PictureRequest& request) {
  return makePicture(request.width, request.height, request.seed, request.subject, request.png);
}

void PictureGenerator::prepare() {
  // A scene with a caption in each format: the caption's font and its glyphs,
  // Cairo's fills and both encoders.
  PictureSubject subject;
  subject.caption = "沃恩汽车";
  makePicture(200, 120, "prepare", subject, false);
  makePicture(64, 64, "prepare", subject, true);
}

const char* PictureGenerator::contentType(const PictureRequest& request) {
  return request.png ? "image/png" : "image/jpeg";
}

}  // namespace vorn::portal
