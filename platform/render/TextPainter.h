#pragma once
// Text drawing for painters: WenQuanYi Micro Hei through Pango, laid out by
// the platform's metrics model (line breaks, widths for alignment, line
// height, ascender), so what is drawn lines up with what screens measured.
// Hinting, pixel rounding of glyph positions, kerning and ligatures are off so
// glyphs advance as the model says at any scale; characters whose advance the
// model does not take from the font are drawn one by one, centred in theirs.
// Any thread may draw text (a web view's worker prepares a page's glyphs):
// all threads share one font map and its caches, used under one lock, each
// with its own Pango context; a laid-out line stays with the thread that made it.
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

typedef struct _PangoLayout PangoLayout;

namespace platform::render {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// One line laid out once (shaped, its pieces placed as the metrics model
// says), to be drawn as often as wanted, in any colour, while its text and
// font stay: laying out costs far more than drawing.
class LaidOutLine {
 public:
  LaidOutLine(PaintContext& context, const std::string& text, const Font& font);
  ~LaidOutLine();
  LaidOutLine(LaidOutLine&& other) noexcept;
  LaidOutLine& operator=(LaidOutLine&& other) noexcept;
  LaidOutLine(const LaidOutLine&) = delete;
  LaidOutLine& operator=(const LaidOutLine&) = delete;

  // Draws the line with its line box's top left at `origin`.
  void draw(PaintContext& context, const Color& color, Point origin) const;

 private:
  struct Piece {
    PangoLayout* layout;
    // From the line box's top left to where the piece is drawn from.
    double x, y;
  };
  std::vector<Piece> pieces_;
  // What a reading check notes of each drawing.
  std::string text_;
  Font font_;
  double width_ = 0;
};

// One line, its line box's top left at `origin` (the baseline one ascender below).
void drawTextLine(PaintContext& context, const std::string& text, const Font& font, const Color& color, Point origin);

// The lines the metrics model gives for `rect`'s width (at most `maxLines`, 0:
// as many as fit the height; with truncating modes the last ends in "…"),
// centred vertically in `rect` and aligned across it.
void drawTextBlock(PaintContext& context, const std::string& text, const Font& font, const Color& color,
                   const Rect& rect, TextAlignment alignment, int maxLines,
                   LineBreakMode mode = LineBreakMode::TruncateTail);

// A text with links (an HTML page's), wrapped by Pango within `width` from
// `origin`: plain runs in `color`, link runs blue and underlined. Answers the
// height drawn.
struct TextRun {
  std::string text;
  bool link = false;
};
double drawRichText(PaintContext& context, const std::vector<TextRun>& runs, const Font& font, const Color& color,
                    Point origin, double width);

// Dark text on light backgrounds, white on dark: the first background colour
// behind the view (itself, then its superviews).
Color inkFor(const View& view);

// One line of text as it was drawn: what a reading check needs to find its
// strokes in the picture and to know what they were meant to look like.
struct DrawnText {
  std::string text;
  // The line box in device pixels, cut to what the clip let show.
  Rect box;
  Color color;
  Font font;
  // The view whose painting drew it; null outside a view (the status bar).
  const View* view = nullptr;
};

// While one lives, the lines of text that the calling thread draws are noted
// (other threads, a web view's worker laying out glyphs ahead, are not); when
// made with `paint` false they are noted but not drawn, so the same screen
// drawn with and without them shows each text's strokes over what is behind.
class TextRecording {
 public:
  explicit TextRecording(bool paint = true);
  ~TextRecording();
  TextRecording(const TextRecording&) = delete;
  TextRecording& operator=(const TextRecording&) = delete;
  const std::vector<DrawnText>& texts() const { return texts_; }
  // Lines whose box's centre lies in one of `boxes` (device pixels) are
  // noted and not drawn: a web page's lines hidden as a label is, though the
  // page draws them all in one.
  void leaveOut(std::vector<Rect> boxes) { leftOut_ = std::move(boxes); }

  // The renderer names the view it paints, for the texts noted meanwhile.
  class Painting {
   public:
    explicit Painting(const View* view);
    ~Painting();
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;

   private:
    const View* before_;
  };

 private:
  friend struct TextRecordingAccess;
  bool paint_;
  std::vector<Rect> leftOut_;
  std::vector<DrawnText> texts_;
  TextRecording* outer_;
};

}  // namespace platform::render
