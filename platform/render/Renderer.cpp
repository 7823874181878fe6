#include "platform/render/Renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/BuiltinPainters.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TagRichTextLabel.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::render {
namespace {

// Deeper trees than this are not drawn below this depth: no screen nests so
// far, and a runaway tree must not exhaust the stack.
constexpr int kMaxDepth = 200;
constexpr double kStatusBarHeight = 20;
constexpr double kStatusBarTextSize = 12;
constexpr char kStatusBarTimePattern[] = "HH:mm";

std::map<std::string, ViewPainter>& painters() {
  static std::map<std::string, ViewPainter> table;
  return table;
}

struct TypePainter {
  bool (*matches)(const View&);
  ViewPainter painter;
};
// A deque keeps the painters where they are as more are registered.
std::deque<TypePainter>& typePainters() {
  static std::deque<TypePainter> table;
  return table;
}
// The type painter found for each dynamic type (null: none), so a frame asks
// each class's matchers once.
std::unordered_map<std::type_index, const ViewPainter*>& typeCache() {
  static std::unordered_map<std::type_index, const ViewPainter*> cache;
  return cache;
}

bool finite(const Rect& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}
bool finite(const AffineTransform& t) {
  return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
         std::isfinite(t.tx) && std::isfinite(t.ty);
}

}  // namespace

void setSourceRgba(cairo_t* cr, double red, double green, double blue, double alpha) {
  cairo_set_source_rgba(cr, blue, green, red, alpha);
}
void setSourceColor(cairo_t* cr, const Color& color, double alpha) {
  setSourceRgba(cr, color.red, color.green, color.blue, color.alpha * alpha);
}
void addColorStop(cairo_pattern_t* pattern, double offset, double red, double green, double blue, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, blue, green, red, alpha);
}

Rect visiblePart(cairo_t* cr, const Rect& rect) {
  double x1, y1, x2, y2;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  Rect clip(x1 - 8, y1 - 8, x2 - x1 + 16, y2 - y1 + 16);
  if (clip.contains(rect)) return rect;
  return rect.intersection(clip);
}

void addRoundedRectPath(cairo_t* cr, const Rect& rect, double radius) {
  double r = std::min({radius, rect.width() / 2, rect.height() / 2});
  if (r <= 0) {
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    return;
  }
  double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

namespace {

// The part of a rounded rectangle worth drawing: huge rectangles are cut to
// the clip (their corners are far away anyway).
Rect drawablePart(cairo_t* cr, const Rect& rect, double& radius) {
  Rect part = visiblePart(cr, rect);
  if (!(part == rect)) radius = 0;
  return part;
}

class TreePainter {
 public:
  TreePainter(cairo_t* cr, double time, double scale) { context_.cr = cr; context_.time = time; context_.scale = scale; }

  // Draws `view` in its superview's coordinates.
  void paint(const View& view, int depth) {
    if (depth > kMaxDepth || view.isHidden()) return;
    double t = context_.time;
    // What an animation in flight moves changes with every frame (also while
    // it fades in from nothing).
    if (!view.layer().animations().empty()) context_.redrawBy(t);
    double alpha = view.presentationAlpha(t);
    if (!(alpha >= 0.01)) return;
    Rect bounds = view.presentationBounds(t);
    Point center = view.presentationCenter(t);
    AffineTransform transform = view.presentationTransform(t);
    if (!finite(bounds) || !std::isfinite(center.x) || !std::isfinite(center.y) || !finite(transform)) return;
    cairo_t* cr = context_.cr;

    cairo_save(cr);
    cairo_translate(cr, center.x, center.y);
    if (!transform.isIdentity()) {
      cairo_matrix_t m{transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
      // A singular transform (scale 0) shows nothing.
      if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) { cairo_restore(cr); return; }
      cairo_matrix_t forward{transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
      cairo_transform(cr, &forward);
    }
    cairo_translate(cr, -bounds.width() / 2, -bounds.height() / 2);
    Rect local(0, 0, bounds.width(), bounds.height());

    // A faded view is drawn into a group that is then laid on faded, so its
    // overlapping parts do not show through each other. The group is as large
    // as the clip unless the view keeps its drawing inside its bounds.
    Color background = view.presentationBackgroundColor(t);
    bool group = alpha < 1.0;
    if (group && !background.pattern && drawsOnlyItsBackground(view)) {
      // One fill and nothing over it: the fill itself is faded, no group needed.
      group = false;
      background = background.withAlpha(background.alpha * alpha);
    }
    if (group) {
      if (drawsWithinBounds(view, t, 0)) clipToPixelsAround(local);
      cairo_push_group(cr);
    }

    const Layer& layer = view.layer();
    double radius = layer.cornerRadius;
    paintShadow(view, local, radius);
    if (!background.isClear()) {
      double r = radius;
      Rect part = drawablePart(cr, local, r);
      fillWithColor(context_, part, r, background);
    }

    bool clips = layer.masksToBounds;
    cairo_save(cr);
    if (clips) {
      double r = radius;
      Rect part = drawablePart(cr, local, r);
      addRoundedRectPath(cr, part, r);
      cairo_clip(cr);
    }
    if (!clips || !clipIsEmpty()) {
      cairo_translate(cr, -bounds.x(), -bounds.y());
      // The layer's picture fills the bounds as the content mode places it.
      if (layer.contents) drawImageInBounds(context_, *layer.contents, bounds, view.contentMode());
      if (auto* painter = painterFor(view)) (*painter)(context_, view, bounds);
      else paintGenericContent(context_, view, bounds);
      for (auto& child : view.subviews()) paint(*child, depth + 1);
    }
    cairo_restore(cr);

    // The border lies over the content and the subviews.
    if (layer.borderWidth > 0 && !layer.borderColor.isClear()) {
      double r = radius;
      Rect part = drawablePart(cr, local, r);
      double w = layer.borderWidth;
      strokeRoundedRect(context_, part.insetBy(w / 2, w / 2), std::max(0.0, r - w / 2), w, layer.borderColor);
    }

    if (group) {
      cairo_pop_group_to_source(cr);
      cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
  }

 private:
  bool clipIsEmpty() {
    double x1, y1, x2, y2;
    cairo_clip_extents(context_.cr, &x1, &y1, &x2, &y2);
    return x2 <= x1 || y2 <= y1;
  }

  // Whether the view draws nothing but its background (a dimming cover, an
  // empty picture frame): no layer picture, border, shadow, content or
  // subview that shows.
  static bool drawsOnlyItsBackground(const View& view) {
    const Layer& layer = view.layer();
    if (layer.contents || layer.borderWidth > 0 || layer.shadowOpacity > 0) return false;
    for (auto& child : view.subviews()) {
      if (!child->isHidden()) return false;
    }
    if (auto* imageView = dynamic_cast<const ImageView*>(&view)) return !imageView->displayedImage();
    return typeid(view) == typeid(View) && !painterFor(view) && view.automationText().empty();
  }

  // Whether what the view and its visible subviews draw stays inside its
  // bounds: it clips them, or each draws inside its own frame (pictures,
  // labels, buttons without a touch glow) and that frame lies inside.
  static bool drawsWithinBounds(const View& view, double t, int depth) {
    const Layer& layer = view.layer();
    if (depth > kMaxDepth || (layer.shadowOpacity > 0 && !layer.shadowColor.isClear())) return false;
    if (layer.masksToBounds) return true;
    auto* button = dynamic_cast<const Button*>(&view);
    bool ownDrawingInside = dynamic_cast<const ImageView*>(&view) ||
                            (button && !(button->isHighlighted() && button->showsTouchWhenHighlighted())) ||
                            (dynamic_cast<const Label*>(&view) && !dynamic_cast<const LinkLabel*>(&view) &&
                             !dynamic_cast<const TagRichTextLabel*>(&view));
    if (!ownDrawingInside) return false;
    const Rect inside = view.presentationBounds(t);
    for (auto& child : view.subviews()) {
      if (child->isHidden()) continue;
      if (!child->presentationTransform(t).isIdentity()) return false;
      const Rect b = child->presentationBounds(t);
      const Point c = child->presentationCenter(t);
      const Rect frame(c.x - b.width() / 2, c.y - b.height() / 2, b.width(), b.height());
      if (!inside.contains(frame) || !drawsWithinBounds(*child, t, depth + 1)) return false;
    }
    return true;
  }

  // Cuts the clip down to the whole pixels `local` touches, so a group is the
  // size of its view instead of the screen. Pixel edges leave what is drawn
  // inside as it was; under a turn or a slant nothing is cut.
  void clipToPixelsAround(const Rect& local) {
    cairo_t* cr = context_.cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0) return;
    double x1 = local.x(), y1 = local.y(), x2 = local.maxX(), y2 = local.maxY();
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    const double left = std::floor(std::min(x1, x2)) - 1, top = std::floor(std::min(y1, y2)) - 1;
    const double right = std::ceil(std::max(x1, x2)) + 1, bottom = std::ceil(std::max(y1, y2)) + 1;
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
  }

  void paintShadow(const View& view, const Rect& local, double radius) {
    const Layer& layer = view.layer();
    if (layer.shadowOpacity <= 0 || layer.shadowColor.isClear()) return;
    Color c = layer.shadowColor.withAlpha(layer.shadowColor.alpha * std::min(1.0, layer.shadowOpacity) * 0.5);
    // A soft edge of a few rings instead of a blur.
    int rings = std::max(1, static_cast<int>(std::min(8.0, layer.shadowRadius)));
    for (int i = rings; i >= 1; --i) {
      double grow = layer.shadowRadius * i / rings;
      Rect r = local.offsetBy(layer.shadowOffset.width, layer.shadowOffset.height).insetBy(-grow / 2, -grow / 2);
      double rr = radius + grow / 2;
      Rect part = drawablePart(context_.cr, r, rr);
      fillRoundedRect(context_, part, rr, c.withAlpha(c.alpha / rings));
    }
  }

 public:
  double redrawAt() const { return context_.redrawAt; }

 private:
  PaintContext context_;
};

// Draws the status bar; returns when its clock shows the next minute.
double paintStatusBar(cairo_t* cr, double time, double scale) {
  auto& app = Application::sharedApplication();
  if (app.isStatusBarHidden()) return std::numeric_limits<double>::infinity();
  PaintContext context{cr, time, scale};
  double width = Screen::mainScreen().bounds().width();
  Color ink = app.statusBarStyle() == StatusBarStyle::LightContent ? Color::white() : Color::black();
  std::string clock = formatDate(time, kStatusBarTimePattern);
  Font font = Font::boldSystemFont(kStatusBarTextSize);
  drawTextBlock(context, clock, font, ink, {0, 0, width, kStatusBarHeight}, TextAlignment::Center, 1);
  // The battery at the right.
  Rect battery(width - 30, 6, 22, 9);
  strokeRoundedRect(context, battery.insetBy(0.5, 0.5), 2, 1, ink);
  fillRoundedRect(context, battery.insetBy(2, 2), 0.5, ink);
  fillRoundedRect(context, {battery.maxX(), 8.5, 1.5, 4}, 0, ink);
  return (std::floor(time / 60) + 1) * 60;
}

double resolveTime(const RenderOptions& options) {
  return std::isnan(options.time) ? RunLoop::main().now() : options.time;
}
double resolveScale(const RenderOptions& options) {
  double s = options.scale > 0 ? options.scale : Screen::mainScreen().scale();
  return s > 0 && s <= 8 ? s : 2;
}

struct Canvas {
  Canvas(Bitmap& bitmap, double scale) {
    surface = cairo_image_surface_create_for_data(bitmap.data(), CAIRO_FORMAT_ARGB32, bitmap.width(), bitmap.height(),
                                                  bitmap.stride());
    cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
  }
  ~Canvas() {
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
  }
  cairo_surface_t* surface;
  cairo_t* cr;
};

}  // namespace

void registerPainter(const std::string& className, ViewPainter painter) {
  painters()[className] = std::move(painter);
}

void registerTypePainter(bool (*matches)(const View& view), ViewPainter painter) {
  if (!matches) return;
  typePainters().push_back({matches, std::move(painter)});
  typeCache().clear();
}

const ViewPainter* painterFor(const std::string& className) {
  registerBuiltinPainters();
  auto it = painters().find(className);
  return it == painters().end() ? nullptr : &it->second;
}

const ViewPainter* painterFor(const View& view) {
  if (auto* byName = painterFor(view.className())) return byName;
  auto& cache = typeCache();
  std::type_index type(typeid(view));
  if (auto it = cache.find(type); it != cache.end()) return it->second;
  const ViewPainter* found = nullptr;
  for (auto& entry : typePainters()) {
    if (entry.matches(view)) {
      found = &entry.painter;
      break;
    }
  }
  cache.emplace(type, found);
  return found;
}

void fillRoundedRect(PaintContext& context, const Rect& rect, double radius, const Color& color) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  setSourceColor(context.cr, color);
  addRoundedRectPath(context.cr, rect, radius);
  cairo_fill(context.cr);
}

void strokeRoundedRect(PaintContext& context, const Rect& rect, double radius, double lineWidth, const Color& color) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  setSourceColor(context.cr, color);
  addRoundedRectPath(context.cr, rect, radius);
  cairo_set_line_width(context.cr, lineWidth);
  cairo_stroke(context.cr);
}

Bitmap renderScreen(const RenderOptions& options) {
  Bitmap bitmap;
  renderScreenInto(bitmap, options);
  return bitmap;
}

double renderScreenInto(Bitmap& bitmap, const RenderOptions& options) {
  double scale = resolveScale(options), time = resolveTime(options);
  Rect screen = Screen::mainScreen().bounds();
  bitmap.resize(static_cast<int>(std::lround(screen.width() * scale)),
                static_cast<int>(std::lround(screen.height() * scale)));
  Canvas canvas(bitmap, scale);
  // An empty screen is black, as the device's is.
  setSourceRgba(canvas.cr, 0, 0, 0);
  cairo_paint(canvas.cr);
  auto windows = Application::sharedApplication().windows();
  for (auto& window : windows)
    if (window) window->layoutIfNeeded();
  TreePainter painter(canvas.cr, time, scale);
  for (auto& window : windows) painter.paint(*window, 0);
  double redrawAt = painter.redrawAt();
  if (options.statusBar) redrawAt = std::min(redrawAt, paintStatusBar(canvas.cr, time, scale));
  return redrawAt;
}

Bitmap renderView(const View& view, const RenderOptions& options) {
  double scale = resolveScale(options), time = resolveTime(options);
  Rect bounds = view.presentationBounds(time);
  if (!finite(bounds)) return {};
  // At most a few screens' worth of pixels.
  double w = std::clamp(bounds.width() * scale, 0.0, 8192.0), h = std::clamp(bounds.height() * scale, 0.0, 8192.0);
  Bitmap bitmap(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
  if (bitmap.isEmpty()) return bitmap;
  Canvas canvas(bitmap, scale);
  // The view's bounds at the origin of the picture.
  cairo_translate(canvas.cr, bounds.width() / 2 - view.presentationCenter(time).x,
                  bounds.height() / 2 - view.presentationCenter(time).y);
  TreePainter painter(canvas.cr, time, scale);
  painter.paint(view, 0);
  return bitmap;
}

}  // namespace platform::render
