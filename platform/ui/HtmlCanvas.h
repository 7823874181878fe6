#pragma once
// What a laid-out web page draws on: the few operations the HTML engine's
// drawing pass needs (filled boxes, one side of a border, a run of text, a
// picture, a list marker, nested clips), in page points. The UI layer lays
// pages out without a drawing library; the renderer implements this over Cairo.
#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace platform {

class Image;

// A font as the page asked for it: the platform font that measures and draws it,
// and the lines the page's text-decoration draws with it.
struct HtmlFont {
  Font font;
  bool italic = false;
  bool underline = false;
  bool lineThrough = false;
  bool overline = false;
};

enum class HtmlBorderStyle { Solid, Dashed, Dotted, Double };
enum class HtmlListMarker { Disc, Circle, Square };

class HtmlCanvas {
 public:
  virtual ~HtmlCanvas() = default;
  // A rectangle filled with a colour, its corners rounded by `radius`.
  virtual void fillRect(const Rect& rect, const Color& color, double radius) = 0;
  // A straight border line from `from` to `to`, `width` points thick.
  virtual void strokeLine(Point from, Point to, double width, const Color& color, HtmlBorderStyle style) = 0;
  // One run of text whose line box's top left is `origin` (baseline one ascender below).
  virtual void drawText(const std::string& text, const HtmlFont& font, const Color& color, Point origin) = 0;
  // A picture scaled into `rect`.
  virtual void drawImage(const Image& image, const Rect& rect) = 0;
  virtual void drawListMarker(HtmlListMarker marker, const Rect& rect, const Color& color) = 0;
  // Clips what follows to `rect` until the matching popClip.
  virtual void pushClip(const Rect& rect) = 0;
  virtual void popClip() = 0;
};

}  // namespace platform
