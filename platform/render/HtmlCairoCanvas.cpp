/*
 * Paints a laid-out page's boxes, lines, markers, pictures and text through one Cairo context.
 * Text is held back: drawText only extends the pending run or starts another, and the other
 * drawing and clipping calls begin with drawRun, which keeps the painting order and puts the text
 * under the clip it was given in. The destructor draws the last run, so a canvas must go before
 * its Cairo context does. prepareHtmlText sends a page through a text-only variant onto a
 * throwaway surface.
 */
#include "platform/render/HtmlCairoCanvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/render/ImagePainter.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/TextMetrics.h"

namespace platform::render {

namespace {

constexpr double kDecorationWidthRatio = 1.0 / 16;  // of the font size

// A page's text only, joined into runs as the screen's canvas joins them (so
// it lays out the same pieces of text); nothing else is drawn.
class TextOnlyCanvas : public HtmlCairoCanvas {
 public:
  using HtmlCairoCanvas::HtmlCairoCanvas;
  // pushClip and popClip are not overridden, so the page's clips still apply to the text.
  void fillRect(const Rect&, const Color&, double) override {}
  void strokeLine(Point, Point, double, const Color&, HtmlBorderStyle) override {}
  void drawImage(const Image&, const Rect&) override {}
  void drawListMarker(HtmlListMarker, const Rect&, const Color&) override {}
};

}  // namespace

void prepareHtmlText(const HtmlDocument& document, const Rect& shown, double scale) {
  // Written as negations so that NaN is turned away along with zero and negative values.
  if (!(scale > 0) || !(shown.width() > 0) || !(shown.height() > 0)) return;
  // Glyphs are rasterised only where they land on the surface: one as large
  // as the part shown (a screen's worth at most). One byte a pixel: the
  // glyphs' images are the same for every target, and this one is never read.
  constexpr double kLargestSurfaceSide = 4096;
  // Capped before the cast, so a huge side still fits an int: 3000 points at scale 2 give 4096
  // pixels, not 6000.
  const int width = static_cast<int>(std::ceil(std::min(shown.width() * scale, kLargestSurfaceSide)));
  const int height = static_cast<int>(std::ceil(std::min(shown.height() * scale, kLargestSurfaceSide)));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -shown.x(), -shown.y());
  PaintContext context{cr, 0, scale};
  {
    // The inner block ends the canvas while `cr` is still alive, because its destructor draws the
    // last run.
    TextOnlyCanvas canvas(context);
    document.draw(canvas, {shown.x(), shown.y(), width / scale, height / scale});
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

HtmlCairoCanvas::~HtmlCairoCanvas() {
  // No later call would end this run, and popClip does so only when a clip is open.
  drawRun();
  while (clips_ > 0) popClip();  // a page that left clips open
}

void HtmlCairoCanvas::fillRect(const Rect& rect, const Color& color, double radius) {
  drawRun();
  if (rect.width() <= 0 || rect.height() <= 0 || color.alpha <= 0) return;
  fillRoundedRect(context_, rect, std::max(0.0, radius), color);
}

void HtmlCairoCanvas::strokeLine(Point from, Point to, double width, const Color& color, HtmlBorderStyle style) {
  drawRun();
  cairo_t* cr = context_.cr;
  cairo_save(cr);
  setSourceColor(cr, color);
  cairo_set_line_width(cr, width);
  if (style == HtmlBorderStyle::Dashed) {
    double dash[] = {3 * width, 3 * width};
    cairo_set_dash(cr, dash, 2, 0);
  } else if (style == HtmlBorderStyle::Dotted) {
    double dash[] = {width, width};
    cairo_set_dash(cr, dash, 2, 0);
  }
  cairo_move_to(cr, from.x, from.y);
  cairo_line_to(cr, to.x, to.y);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void HtmlCairoCanvas::drawText(const std::string& text, const HtmlFont& font, const Color& color, Point origin) {
  const double width = TextMetrics::lineWidth(text, font.font);
  // Positions are compared exactly: after a word at x 10 measuring 24, one at 34 joins and one at
  // 34.5 starts a new run.
  if (run_ && run_->origin.y == origin.y && run_->end == origin.x && run_->color == color &&
      run_->font.font == font.font && run_->font.italic == font.italic && run_->font.underline == font.underline &&
      run_->font.lineThrough == font.lineThrough && run_->font.overline == font.overline) {
    run_->text += text;
    run_->end += width;
    return;
  }
  drawRun();
  run_ = Run{text, font, color, origin, origin.x + width};
}

void HtmlCairoCanvas::drawRun() {
  if (!run_) return;
  const Run run = std::move(*run_);
  // Emptied before drawing, because strokeLine below calls drawRun again and must find nothing
  // pending.
  run_.reset();
  const HtmlFont& font = run.font;
  const Point origin = run.origin;
  const Color& color = run.color;
  drawTextLine(context_, run.text, font.font, color, origin);
  if (!font.underline && !font.lineThrough && !font.overline) return;
  double width = run.end - origin.x;
  double thickness = std::max(1.0, font.font.pointSize * kDecorationWidthRatio);
  // The origin is the top of the line, not its baseline.
  double baseline = origin.y + font.font.ascender();
  auto line = [&](double y) { strokeLine({origin.x, y}, {origin.x + width, y}, thickness, color, HtmlBorderStyle::Solid); };
  // At 32 points the thickness is 2, so the underline covers 2 to 4 below the baseline.
  if (font.underline) line(baseline + thickness * 1.5);
  if (font.lineThrough) line(baseline - font.font.pointSize * 0.3);
  if (font.overline) line(origin.y + thickness / 2);
}

void HtmlCairoCanvas::drawImage(const Image& image, const Rect& rect) {
  drawRun();
  if (rect.width() <= 0 || rect.height() <= 0) return;
  // Qualified, since the plain name would find this method instead of the painter's function.
  render::drawImage(context_, image, rect);
}

void HtmlCairoCanvas::drawListMarker(HtmlListMarker marker, const Rect& rect, const Color& color) {
  drawRun();
  cairo_t* cr = context_.cr;
  double side = std::min(rect.width(), rect.height());
  if (side <= 0) return;
  double cx = rect.midX(), cy = rect.midY();
  cairo_save(cr);
  setSourceColor(cr, color);
  switch (marker) {
    case HtmlListMarker::Square:
      cairo_rectangle(cr, cx - side / 2, cy - side / 2, side, side);
      cairo_fill(cr);
      break;
    case HtmlListMarker::Circle:
      cairo_set_line_width(cr, 1);
      // Half the line width is taken off the radius, so the ring stays within `side`.
      cairo_arc(cr, cx, cy, side / 2 - 0.5, 0, 2 * M_PI);
      cairo_stroke(cr);
      break;
    case HtmlListMarker::Disc:
      cairo_arc(cr, cx, cy, side / 2, 0, 2 * M_PI);
      cairo_fill(cr);
      break;
  }
  cairo_restore(cr);
}

void HtmlCairoCanvas::pushClip(const Rect& rect) {
  drawRun();
  cairo_t* cr = context_.cr;
  // Stays open until the matching popClip, so saves and restores in between must balance.
  cairo_save(cr);
  // A negative side becomes 0, which hides everything until the pop; Cairo would otherwise extend
  // the rectangle the other way.
  cairo_rectangle(cr, rect.x(), rect.y(), std::max(0.0, rect.width()), std::max(0.0, rect.height()));
  cairo_clip(cr);
  ++clips_;
}

void HtmlCairoCanvas::popClip() {
  drawRun();
  if (clips_ == 0) return;  // an unmatched pop from the page leaves the painter's own state alone
  cairo_restore(context_.cr);
  --clips_;
}

}  // namespace platform::render
