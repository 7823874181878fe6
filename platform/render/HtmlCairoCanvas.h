#pragma once
// The web page's canvas over Cairo: boxes, border lines, list markers and
// pictures with Cairo, text with the renderer's text drawing (the same metrics
// the page was laid out with), so a page draws where it measured.
#include "platform/render/Renderer.h"
#include "platform/ui/HtmlCanvas.h"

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
  PaintContext& context_;
  int clips_ = 0;
};

}  // namespace platform::render
