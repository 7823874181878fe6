#pragma once
// The web page's canvas over Cairo: boxes, border lines, list markers and
// pictures with Cairo, text with the renderer's text drawing (the same metrics
// the page was laid out with), so a page draws where it measured.
//
// The engine hands text over word by word, and in Chinese every character is
// a word of its own. Words that continue one another exactly (same line, font
// and colour, each starting where the last one's measured width ends) are
// drawn as one run: one text layout for a line's run instead of one for every
// character, the bulk of a page's paint. Anything else drawn first ends the run,
// so what is drawn over what stays the same.
#include <optional>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/ui/HtmlCanvas.h"

namespace platform {
class HtmlDocument;
}  // namespace platform

namespace platform::render {

class HtmlCairoCanvas : public HtmlCanvas {
 public:
  explicit HtmlCairoCanvas(PaintContext& context) : context_(context) {}
  ~HtmlCairoCanvas() override;
  HtmlCairoCanvas(const HtmlCairoCanvas&) = delete;
  HtmlCairoCanvas& operator=(const HtmlCairoCanvas&) = delete;
  void fillRect(const Rect& rect, const Color& color, double radius) override;
  void strokeLine(Point from, Point to, double width, const Color& color, HtmlBorderStyle style) override;
  void drawText(const std::string& text, const HtmlFont& font, const Color& color, Point origin) override;
  void drawImage(const Image& image, const Rect& rect) override;
  void drawListMarker(HtmlListMarker marker, const Rect& rect, const Color& color) override;
  void pushClip(const Rect& rect) override;
  void popClip() override;

 private:
  struct Run {
    std::string text;
    HtmlFont font;
    Color color;
    Point origin;
    double end = 0;  // where the run's measured width ends
  };
  // Draws the run the words so far make, if any.
  void drawRun();

  PaintContext& context_;
  int clips_ = 0;
  std::optional<Run> run_;
};

// Draws the text a laid-out page shows inside `shown` (page points) as a
// screen at `scale` would, where nobody sees it: the fonts at the page's sizes
// are loaded and the glyphs it uses there are shaped, measured and rasterised
// into the text library's caches, which the main loop's drawing shares. A web
// view's worker does this after laying a page out, so that the page's first
// paint on the main loop finds its glyphs ready instead of making them.
// Boxes, lines and pictures are left out. Safe on any thread.
void prepareHtmlText(const HtmlDocument& document, const Rect& shown, double scale);

}  // namespace platform::render
