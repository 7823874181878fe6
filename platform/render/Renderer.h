#pragma once
// Paints view trees with Cairo and Pango: every visible window of the
// application in level order (normal, status bar, alert), the status bar and
// the keyboard, at the screen's scale (2 pixels a point).
//
// What is drawn is what is on screen at a moment: the presentation values of
// running animations (position, bounds, transform, opacity, background colour)
// at that time on the main loop's clock. Hidden views and views with an alpha
// below 0.01 are not drawn, as they take no touches either.
// Nor are views wholly outside the visible area of their clipping ancestors
// (a scroll view's cards far above or below it): a frame costs what is seen,
// not everything a list ever loaded. What moves by itself is always drawn.
//
// Views draw their background, layer (corner radius, border, contents picture,
// placed by the view's content mode) and children generically; classes with
// content of their own (labels, buttons, pictures, text fields, web and map
// views...) have a painter registered under their class name or for their
// type (which their subclasses share). A class without one still shows its
// automation text, so a new screen appears without changes here.
//
// A screen picture lays out what waits for layout first, as the display pass
// on the device follows the layout pass.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Bitmap.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace platform {
class View;
class Window;
}  // namespace platform

namespace platform::render {

struct RenderOptions {
  // Pixels a point; 0: the main screen's scale.
  double scale = 0;
  // Main-loop time whose presentation values are drawn; NaN: now.
  double time = std::numeric_limits<double>::quiet_NaN();
  // The status bar (time at top, 20 points) unless the application hides it.
  bool statusBar = true;
  // Only these parts of the screen (screen points, widened to whole pixels)
  // are drawn again, over what the picture held; empty: the whole screen.
  std::vector<Rect> region;
};

// What changes by itself on a drawn screen, so that the next frame can draw
// just that again.
struct ScreenMotion {
  // From when the picture would look different although no view changed (an
  // animation in flight, a painter that draws by the time, the status bar's
  // clock at the next minute); infinity when it stays as drawn.
  double redrawAt = std::numeric_limits<double>::infinity();
  // When the status bar's clock shows another minute (infinity: no clock).
  double clockChangesAt = std::numeric_limits<double>::infinity();
  // Where things move, in screen points: every view with an animation in
  // flight, with all it carries, and every view whose painter drew by the time.
  std::vector<Rect> moving;
  // Those views (the outermost animated ones), to find them again.
  std::vector<std::weak_ptr<const View>> roots;
};

// Where each view of a whole screen picture drew (device pixels, with all it
// carries) and whether anything in it moves by itself: while no view changes,
// a part of the screen is drawn again by only the views that reach into it.
struct DrawnViews {
  struct Extent {
    Rect box;
    bool moving = false;
  };
  std::unordered_map<const View*, Extent> extents;
};

// The pixels of a picture of `points` at `scale`: only pixels wholly on what
// is drawn. At a scale that ends an edge inside a pixel (568 points at 1.7 end
// six tenths into a 966th row) that pixel is left out: drawn, it would show
// what lies under a full-screen view mixed into the view's own last row.
struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};
PixelSize picturePixels(const Size& points, double scale);

// The whole screen: every visible window in level order, the status bar and
// the keyboard. The picture is the main screen's size times the scale, in
// whole pixels (picturePixels).
Bitmap renderScreen(const RenderOptions& options = {});
// The whole screen drawn into `into`, which keeps its memory when it is
// already the size (a window's frame buffer). Returns the main-loop time from
// which the picture would look different although no view changed (an
// animation in flight, the status bar's clock at the next minute); infinity
// when it stays as drawn.
double renderScreenInto(Bitmap& into, const RenderOptions& options = {});
// The screen drawn into `into` as renderScreenInto does, with what moves on
// it. A whole picture notes into `drawn` (when given) where each view drew;
// with a region in the options only that region is drawn again, skipping the
// views that `drawn` places wholly outside it (no view may have changed since).
ScreenMotion drawScreenInto(Bitmap& into, const RenderOptions& options = {}, DrawnViews* drawn = nullptr);
// Where the moving parts `roots` (and all they carry) stand at `time`, in
// screen points, found without drawing; those no longer shown are left out.
std::vector<Rect> movingPartsAt(double time, const std::vector<std::weak_ptr<const View>>& roots);
// How many views drew their own content (background, picture, painter) in the
// last picture: views wholly outside the visible area of their clipping
// ancestors draw nothing.
std::size_t viewsPaintedInLastPicture();
// How many times labels have had their lines laid out for drawing: a label
// keeps its layout until its text, font, size or colours change.
std::size_t labelLayoutsMade();
// The status bar's place on the screen (points).
Rect statusBarRect();

// One view and its subtree into a picture of its bounds' size.
Bitmap renderView(const View& view, const RenderOptions& options = {});

// What a painter draws with: the Cairo context in the view's own coordinates
// (points; the origin at the top left of its bounds), the time being drawn.
struct PaintContext {
  cairo_t* cr = nullptr;
  double time = 0;
  double scale = 2;
  // The earliest time at which what was painted looks different by itself;
  // a painter whose drawing depends on the time lowers it (redrawBy).
  double redrawAt = std::numeric_limits<double>::infinity();
  void redrawBy(double time) { redrawAt = time < redrawAt ? time : redrawAt; }
};

// Draws a view's own content over its background, before its subviews.
// `bounds` is the view's presentation bounds (the origin is the scroll offset).
using ViewPainter = std::function<void(PaintContext& context, const View& view, const Rect& bounds)>;
// Registers (or replaces) the painter of views whose className() is `className`.
void registerPainter(const std::string& className, ViewPainter painter);
// Registers the painter of a view class and all its subclasses, whatever
// class names they answer (a screen's own label or button class keeps its
// base's look). Among these the first registered that matches a view wins,
// so a subclass is registered before its base.
void registerTypePainter(bool (*matches)(const View& view), ViewPainter painter);
template <class T>
void registerPainterForType(ViewPainter painter) {
  registerTypePainter([](const View& view) { return dynamic_cast<const T*>(&view) != nullptr; }, std::move(painter));
}
// The painter for a class name, or null when none is registered by that name.
const ViewPainter* painterFor(const std::string& className);
// The painter that draws a view: the one registered under its class name,
// else the one of the nearest registered type; null when neither.
const ViewPainter* painterFor(const View& view);

// The renderer keeps its pixels in the byte order of a picture's pixels (R, G,
// B, A in memory, premultiplied), while Cairo reads them as native-endian ARGB:
// to Cairo, red and blue trade places. So an opaque picture is drawn straight
// from its own memory, and every colour handed to Cairo goes through these.
void setSourceColor(cairo_t* cr, const Color& color, double alpha = 1);
void setSourceRgba(cairo_t* cr, double red, double green, double blue, double alpha = 1);
void addColorStop(cairo_pattern_t* pattern, double offset, double red, double green, double blue, double alpha);

// Fills a rounded rectangle (radius 0: plain) with a colour.
void fillRoundedRect(PaintContext& context, const Rect& rect, double radius, const Color& color);
void strokeRoundedRect(PaintContext& context, const Rect& rect, double radius, double lineWidth, const Color& color);
// A rectangle cut down to what the clip can show (with a margin for strokes),
// so huge views stay within Cairo's coordinate range.
Rect visiblePart(cairo_t* cr, const Rect& rect);
// Cuts the clip down to the whole pixels `local` touches, and one more around,
// so a group is the size of what it holds instead of the screen. Pixel edges
// leave what is drawn inside as it was; under a turn or a slant nothing is cut.
void clipToPixelsAround(cairo_t* cr, const Rect& local);
// Adds a rounded rectangle (radius 0: plain) to the context's path.
void addRoundedRectPath(cairo_t* cr, const Rect& rect, double radius);

inline constexpr char kRenderFontFamily[] = "WenQuanYi Micro Hei";

}  // namespace platform::render
