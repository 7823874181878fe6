#include "platform/render/Renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/BuiltinPainters.h"
#include "platform/render/Contrast.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LinkLabel.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AnimationFrames.h"
#include "platform/ui/ShadedView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TagRichTextLabel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"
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
// How far a view's drawing may reach past its bounds (points): antialiased
// edges, a label's glyphs.
constexpr double kDrawingMargin = 4;
// Rectangles up to this size (points) are drawn whole rather than cut to the clip.
constexpr double kUncutExtent = 4096;
// A turned moving view is drawn again by rows of this many points, for views
// up to this many rows high (a larger one by its box).
constexpr double kMovingRowPoints = 8;
constexpr double kTurnedRowsUpTo = 64;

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

// How far what a view draws itself (its painter's content) may reach.
enum class OwnReach {
  // Within its bounds and the drawing margin: the painter cuts at the bounds.
  Bounds,
  // Within them unless it shows a touch glow (buttons).
  BoundsUnlessGlowing,
  // Within them while it has no automation text (the generic content draws it).
  BoundsWithoutText,
  // Anywhere: a painter that places its drawing by itself.
  Anywhere,
};
// The reach found for each dynamic type, so a frame classifies each class
// once (a screen has a few dozen classes: a short list is searched fastest).
std::vector<std::pair<const std::type_info*, OwnReach>>& reachCache() {
  static std::vector<std::pair<const std::type_info*, OwnReach>> cache;
  return cache;
}

// The reaches views keep (View::drawingReach) hold for this count only: a
// painter registered later can change how far a class draws.
std::uint64_t reachGeneration = 1;

// Views painted (their own content) in the last picture drawn.
std::size_t lastViewsPainted = 0;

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

void clipToPixelsAround(cairo_t* cr, const Rect& local) {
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
// the clip (their corners are far away anyway). Others are drawn whole, with
// their corners, so that a part of the screen drawn again on its own looks as
// it does when the whole screen is drawn.
Rect drawablePart(cairo_t* cr, const Rect& rect, double& radius) {
  if (rect.width() <= kUncutExtent && rect.height() <= kUncutExtent) return rect;
  Rect part = visiblePart(cr, rect);
  if (!(part == rect)) radius = 0;
  return part;
}

class TreePainter {
 public:
  using Extent = DrawnViews::Extent;

  TreePainter(cairo_t* cr, double time, double scale) { context_.cr = cr; context_.time = time; context_.scale = scale; }

  // Walks the tree without drawing, only to find where things move (a
  // measuring pass).
  void measureOnly() { measuring_ = true; }
  // Draws only within `region` (device pixels): what lies wholly outside it
  // is skipped, by where each view drew in the last whole picture (`known`).
  void limitTo(const Rect& region, const DrawnViews* known) {
    limited_ = true;
    region_ = region;
    known_ = known;
  }
  // Notes where each view draws (a whole picture).
  void recordInto(DrawnViews* drawn) { record_ = drawn; }

  // Finds where `root` and what it carries stand, from its window down.
  void measure(const View& root) {
    std::vector<const View*> chain;
    for (auto up = root.superview(); up; up = up->superview()) chain.push_back(up.get());
    cairo_t* cr = context_.cr;
    cairo_save(cr);
    bool shown = true;
    for (auto it = chain.rbegin(); it != chain.rend() && shown; ++it) shown = enter(**it);
    if (shown) {
      forcedRoot_ = &root;
      paint(root, static_cast<int>(chain.size()));
      forcedRoot_ = nullptr;
    }
    cairo_restore(cr);
  }

  // Draws `view` in its superview's coordinates; where it and its subviews drew.
  // What lies wholly outside the visible area of its clipping ancestors is not
  // drawn: its own content when its drawing stays near its bounds, all of it
  // when its subviews' drawing stays there too.
  Extent paint(const View& view, int depth) {
    Extent extent;
    if (depth > kMaxDepth || view.isHidden()) return extent;
    if (limited_ && known_) {
      // Where it drew last, nothing moving in it, outside the part drawn again: as it was.
      auto it = known_->extents.find(&view);
      if (it != known_->extents.end() && !it->second.moving && !it->second.box.intersects(region_)) return it->second;
    }
    double t = context_.time;
    // What an animation in flight moves changes with every frame its motion
    // needs (also while it fades in from nothing).
    const bool animated = !view.layer().animations().empty();
    if (animated)
      for (const auto& [key, animation] : view.layer().animations()) context_.redrawBy(nextFrameAt(*animation, t));
    // Without animations what is presented is the model itself.
    double alpha = animated ? view.presentationAlpha(t) : view.alpha();
    if (!(alpha >= 0.01)) return extent;
    Rect bounds = animated ? view.presentationBounds(t) : view.bounds();
    Point center = animated ? view.presentationCenter(t) : view.center();
    AffineTransform transform = animated ? view.presentationTransform(t) : view.transform();
    if (!finite(bounds) || !std::isfinite(center.x) || !std::isfinite(center.y) || !finite(transform)) return extent;
    // An unturned view that lies out of sight with all it carries is left
    // without entering its coordinates (a long list has many).
    if (!measuring_ && !animated && movingDepth_ == 0 && forcedRoot_ != &view && transform.isIdentity() &&
        outOfSight(view, depth, {center.x - bounds.width() / 2, center.y - bounds.height() / 2}))
      return extent;
    cairo_t* cr = context_.cr;

    cairo_save(cr);
    cairo_translate(cr, center.x, center.y);
    if (!transform.isIdentity()) {
      cairo_matrix_t m{transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
      // A singular transform (scale 0) shows nothing.
      if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) { cairo_restore(cr); return extent; }
      cairo_matrix_t forward{transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
      cairo_transform(cr, &forward);
    }
    cairo_translate(cr, -bounds.width() / 2, -bounds.height() / 2);
    Rect local(0, 0, bounds.width(), bounds.height());
    const Layer& layer = view.layer();
    if (const auto* shaded = dynamic_cast<const ShadedView*>(&view); shaded && shaded->hasMask() && !measuring_) {
      cairo_new_path(cr);
      for (const Rect& r : shaded->maskRects())
        if (!r.isEmpty()) cairo_rectangle(cr, r.x() - bounds.x(), r.y() - bounds.y(), r.width(), r.height());
      cairo_clip(cr);
    }

    // Where the view lies on the screen, with room for its border, shadow and
    // the edges of its drawing.
    const Rect onScreen = deviceBox(outsetForDrawing(local, layer));
    const bool moving = animated || movingDepth_ > 0 || forcedRoot_ == &view;
    if (moving) noteMovingShape(outsetForDrawing(local, layer), onScreen);
    // The parts that move by themselves, found again by the next frame.
    if (animated && movingDepth_ == 0 && !measuring_) roots_.push_back(view.weak_from_this());
    // Nothing that moves is left out: where it goes next is found by drawing it.
    bool ownInSight = true;
    if (!measuring_ && !moving && !onScreen.intersects(visible_) && ownDrawingStaysNear(view)) {
      const auto reach = drawingReach(view, depth);
      if (reach && !deviceBox(*reach).intersects(visible_)) {
        cairo_restore(cr);
        return extent;
      }
      ownInSight = false;
    }
    extent.box = onScreen;
    extent.moving = moving;
    if (animated) ++movingDepth_;
    struct Leave {
      TreePainter& painter;
      bool animated;
      ~Leave() { if (animated) --painter.movingDepth_; }
    } leave{*this, animated};

    if (measuring_) {
      cairo_translate(cr, -bounds.x(), -bounds.y());
      for (auto& child : view.subviews()) paint(*child, depth + 1);
      cairo_restore(cr);
      return extent;
    }
    // Outside the part being drawn: its own drawing is skipped, and all of it
    // when it keeps its subviews inside its bounds.
    const bool ownInRegion = ownInSight && (!limited_ || onScreen.intersects(region_));
    if (!ownInRegion && layer.masksToBounds) {
      cairo_restore(cr);
      return extent;
    }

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
      if (drawsWithinBounds(view, t, 0)) clipToPixelsAround(context_.cr, local);
      cairo_push_group(cr);
    }

    double radius = layer.cornerRadius;
    if (ownInRegion) paintShadow(view, local, radius);
    if (ownInRegion && !background.isClear()) {
      double r = radius;
      Rect part = drawablePart(cr, local, r);
      fillWithColor(context_, part, r, background);
    }

    bool clips = layer.masksToBounds;
    cairo_save(cr);
    const Rect visibleAround = visible_;
    if (clips) {
      double r = radius;
      Rect part = drawablePart(cr, local, r);
      addRoundedRectPath(cr, part, r);
      cairo_clip(cr);
      visible_ = visible_.intersection(deviceBox(part));
    }
    if (!clips || !clipIsEmpty()) {
      cairo_translate(cr, -bounds.x(), -bounds.y());
      if (ownInRegion) {
        ++painted_;
        // The layer's picture fills the bounds as the content mode places it.
        if (layer.contents) drawImageInBounds(context_, *layer.contents, bounds, view.contentMode());
        const double before = context_.redrawAt;
        TextRecording::Painting naming(&view);
        if (auto* painter = painterFor(view)) (*painter)(context_, view, bounds);
        else paintGenericContent(context_, view, bounds);
        // A painter that draws by the time: its view is a moving part.
        if (context_.redrawAt < before) {
          if (movingDepth_ == 0) roots_.push_back(view.weak_from_this());
          if (!moving) noteMoving(onScreen);
          extent.moving = true;
        }
      }
      const auto& children = view.subviews();
      // Subviews wholly hidden in the part drawn again by an opaque one in front are skipped.
      std::size_t first = 0;
      if (limited_)
        for (std::size_t i = children.size(); i-- > 0;)
          if (coversRegion(*children[i])) {
            first = i;
            break;
          }
      for (std::size_t i = first; i < children.size(); ++i) {
        const View& child = *children[i];
        const Extent drawn = paint(child, depth + 1);
        if (drawn.box.isEmpty()) continue;
        extent.box = extent.box.unionWith(drawn.box);
        extent.moving = extent.moving || drawn.moving;
      }
    }
    visible_ = visibleAround;
    cairo_restore(cr);

    // The border lies over the content and the subviews.
    if (ownInRegion && layer.borderWidth > 0 && !layer.borderColor.isClear()) {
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
    if (record_) record_->extents[&view] = extent;
    return extent;
  }

  // The moving parts found, in device pixels.
  const std::vector<Rect>& moving() const { return moving_; }
  // What can be seen (device pixels): the picture, or the part drawn again.
  void setVisibleArea(const Rect& area) { visible_ = area; }
  // How many views drew their own content.
  std::size_t painted() const { return painted_; }
  std::vector<std::weak_ptr<const View>> takeRoots() { return std::move(roots_); }

 private:
  // A view's drawing may reach a little past its bounds (antialiased edges,
  // text), and its border and shadow further.
  static Rect outsetForDrawing(const Rect& local, const Layer& layer) {
    double grow = kDrawingMargin + std::max(0.0, layer.borderWidth);
    Rect out = local.insetBy(-grow, -grow);
    if (layer.shadowOpacity > 0 && !layer.shadowColor.isClear()) {
      const double reach = layer.shadowRadius + 1;
      out = out.unionWith(local.offsetBy(layer.shadowOffset.width, layer.shadowOffset.height).insetBy(-reach, -reach));
    }
    return out;
  }

  // Whether nothing the view and its subviews draw meets what can be seen,
  // the top left of its bounds lying at `origin` in the current coordinates.
  bool outOfSight(const View& view, int depth, Point origin) const {
    const Rect bounds = view.bounds();
    const Rect own = outsetForDrawing({0, 0, bounds.width(), bounds.height()}, view.layer());
    if (deviceBox(own.offsetBy(origin.x, origin.y)).intersects(visible_) || !ownDrawingStaysNear(view)) return false;
    const auto reach = drawingReach(view, depth);
    return reach && !deviceBox(reach->offsetBy(origin.x, origin.y)).intersects(visible_);
  }

  // The rectangle's box on the device, however the view is turned.
  Rect deviceBox(const Rect& rect) const {
    double xs[4] = {rect.x(), rect.maxX(), rect.x(), rect.maxX()};
    double ys[4] = {rect.y(), rect.y(), rect.maxY(), rect.maxY()};
    double left = std::numeric_limits<double>::infinity(), top = left, right = -left, bottom = -left;
    for (int i = 0; i < 4; ++i) {
      cairo_user_to_device(context_.cr, &xs[i], &ys[i]);
      left = std::min(left, xs[i]), right = std::max(right, xs[i]);
      top = std::min(top, ys[i]), bottom = std::max(bottom, ys[i]);
    }
    return {left, top, right - left, bottom - top};
  }

  // A moving view's place: its box on the device, or under a turn (a
  // wobbling badge's slant) the rows of the box the turned rectangle `local`
  // reaches, each as wide as the rectangle is there, which leave out the
  // corners of the box it never covers. The rows lie on a grid of the
  // device's own, so that the same rows before and after a move line up.
  void noteMovingShape(const Rect& local, const Rect& box) {
    cairo_matrix_t m;
    cairo_get_matrix(context_.cr, &m);
    if ((m.xy == 0 && m.yx == 0) || (m.xx == 0 && m.yy == 0) || box.isEmpty() || !finite(box) ||
        box.height() > kTurnedRowsUpTo * kMovingRowPoints * context_.scale)
      return noteMoving(box);
    // Rows of whole points, whatever the scale the rows are found at.
    const double rowHeight = kMovingRowPoints * context_.scale;
    Point corner[4] = {{local.x(), local.y()}, {local.maxX(), local.y()}, {local.maxX(), local.maxY()},
                       {local.x(), local.maxY()}};
    for (Point& p : corner) cairo_user_to_device(context_.cr, &p.x, &p.y);
    // Where the outline crosses the height `y`, widening [left, right].
    auto widenAt = [&corner](double y, double& left, double& right) {
      for (int i = 0; i < 4; ++i) {
        const Point a = corner[i], b = corner[(i + 1) % 4];
        if ((y < a.y && y < b.y) || (y > a.y && y > b.y)) continue;
        const double x = a.y == b.y ? a.x : a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
        left = std::min(left, a.y == b.y ? std::min(a.x, b.x) : x);
        right = std::max(right, a.y == b.y ? std::max(a.x, b.x) : x);
      }
    };
    for (double top = std::floor(box.y() / rowHeight) * rowHeight; top < box.maxY(); top += rowHeight) {
      const double from = std::max(top, box.y()), to = std::min(top + rowHeight, box.maxY());
      double left = std::numeric_limits<double>::infinity(), right = -left;
      widenAt(from, left, right);
      widenAt(to, left, right);
      for (const Point& p : corner)
        if (p.y >= from && p.y <= to) left = std::min(left, p.x), right = std::max(right, p.x);
      if (right > left) moving_.push_back({left, from, right - left, to - from});
    }
  }

  void noteMoving(const Rect& box) {
    if (box.isEmpty() || !finite(box)) return;
    // Neighbouring parts of one moving view make one rectangle.
    if (!moving_.empty() && moving_.back().intersects(box)) {
      moving_.back() = moving_.back().unionWith(box);
      return;
    }
    moving_.push_back(box);
  }

  // Whether `view` (a subview, in the current coordinates) paints every pixel
  // of the part being drawn again with an opaque fill of its own.
  bool coversRegion(const View& view) const {
    const double t = context_.time;
    const Layer& layer = view.layer();
    if (view.isHidden() || !layer.animations().empty() || layer.cornerRadius > 0) return false;
    if (!(view.presentationAlpha(t) >= 1) || !view.presentationTransform(t).isIdentity()) return false;
    const Color fill = view.presentationBackgroundColor(t);
    if (fill.pattern || fill.alpha < 1) return false;
    const Rect b = view.presentationBounds(t);
    const Point c = view.presentationCenter(t);
    const Rect onScreen = deviceBox({c.x - b.width() / 2, c.y - b.height() / 2, b.width(), b.height()});
    return onScreen.contains(region_);
  }

  // Whether what the view draws itself (background, layer picture, painter)
  // stays within its bounds and the drawing margin (a clipping view's does).
  static bool ownDrawingStaysNear(const View& view) {
    if (view.layer().masksToBounds) return true;
    switch (reachOf(view)) {
      case OwnReach::Bounds: return true;
      case OwnReach::BoundsUnlessGlowing: {
        auto* button = static_cast<const Button*>(&view);
        return !(button->isHighlighted() && button->showsTouchWhenHighlighted());
      }
      case OwnReach::BoundsWithoutText: return view.automationText().empty();
      case OwnReach::Anywhere: return false;
    }
    return false;
  }

  static OwnReach reachOf(const View& view) {
    auto& cache = reachCache();
    const std::type_info* type = &typeid(view);
    for (const auto& [known, reach] : cache)
      if (known == type) return reach;
    OwnReach reach = OwnReach::Anywhere;
    if (painterFor(view.className())) reach = OwnReach::Anywhere;
    else if (!painterFor(view)) reach = OwnReach::BoundsWithoutText;
    else if (dynamic_cast<const Button*>(&view)) reach = OwnReach::BoundsUnlessGlowing;
    else if (dynamic_cast<const Label*>(&view) || dynamic_cast<const ImageView*>(&view) ||
             dynamic_cast<const TextField*>(&view) || dynamic_cast<const TextView*>(&view) ||
             dynamic_cast<const Switch*>(&view) || dynamic_cast<const ActivityIndicatorView*>(&view))
      reach = OwnReach::Bounds;
    cache.emplace_back(type, reach);
    return reach;
  }

  // Where everything the view and its shown subviews (and theirs) draw lies,
  // in the view's own coordinates (its bounds' top left at the origin); none
  // when some of it may reach anywhere or moves.
  // Only views without animations are asked, so their presentation values are
  // their own.
  static std::optional<Rect> drawingReach(const View& view, int depth) {
    bool complete = true;
    return drawingReach(view, depth, complete);
  }

  // The answer is kept on the view, and found again while nothing it depends
  // on changed. A view whose reach is kept has every view below it kept too
  // (the views forget theirs upwards and stop at the first that kept none), so
  // every subview is worked out, also one hidden or after the answer is known
  // to be none; `complete` turns false when the depth limit left some out.
  static std::optional<Rect> drawingReach(const View& view, int depth, bool& complete) {
    if (depth > kMaxDepth) {
      complete = false;
      return std::nullopt;
    }
    View::DrawingReach& kept = view.drawingReach();
    if (kept.generation == reachGeneration) return kept.bounded ? std::optional<Rect>(kept.box) : std::nullopt;
    bool bounded = ownDrawingStaysNear(view);
    const Rect bounds = view.bounds();
    const Layer& own = view.layer();
    Rect reach = outsetForDrawing({0, 0, bounds.width(), bounds.height()}, own);
    bool subtreeComplete = true;
    for (const auto& child : view.subviews()) {
      const View& sub = *child;
      const auto inner = drawingReach(sub, depth + 1, subtreeComplete);
      // What clips draws its subviews within its bounds.
      if (!bounded || own.masksToBounds || sub.isHidden()) continue;
      if (!sub.layer().animations().empty() || !sub.transform().isIdentity() || !inner) {
        bounded = false;
        continue;
      }
      const Rect b = sub.bounds();
      const Point c = sub.center();
      if (!finite(b) || !std::isfinite(c.x) || !std::isfinite(c.y)) continue;
      reach = reach.unionWith(inner->offsetBy(c.x - b.width() / 2 - bounds.x(), c.y - b.height() / 2 - bounds.y()));
    }
    if (subtreeComplete) kept = {reachGeneration, bounded, reach};
    else complete = false;
    if (!bounded) return std::nullopt;
    return reach;
  }

  // Moves the context into a view's content coordinates, as drawing it does;
  // false when the view shows nothing.
  bool enter(const View& view) {
    const double t = context_.time;
    if (view.isHidden() || !(view.presentationAlpha(t) >= 0.01)) return false;
    const Rect bounds = view.presentationBounds(t);
    const Point center = view.presentationCenter(t);
    const AffineTransform transform = view.presentationTransform(t);
    if (!finite(bounds) || !std::isfinite(center.x) || !std::isfinite(center.y) || !finite(transform)) return false;
    cairo_t* cr = context_.cr;
    cairo_translate(cr, center.x, center.y);
    if (!transform.isIdentity()) {
      cairo_matrix_t m{transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
      if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return false;
      cairo_matrix_t forward{transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
      cairo_transform(cr, &forward);
    }
    cairo_translate(cr, -bounds.width() / 2 - bounds.x(), -bounds.height() / 2 - bounds.y());
    return true;
  }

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
  bool measuring_ = false;
  const View* forcedRoot_ = nullptr;
  bool limited_ = false;
  Rect region_;
  const DrawnViews* known_ = nullptr;
  DrawnViews* record_ = nullptr;
  Rect visible_{-kUncutExtent, -kUncutExtent, 4 * kUncutExtent, 4 * kUncutExtent};
  std::size_t painted_ = 0;
  int movingDepth_ = 0;
  std::vector<Rect> moving_;
  std::vector<std::weak_ptr<const View>> roots_;
};

// The status bar's ink: the style's (white for light content, else black),
// unless what the screens drew under the clock (`clock`, points) is so close
// to it that the clock would not read, as under the light bars of a system
// screen shown over a screen that asked for light content: there the other.
Color statusBarInk(cairo_t* cr, StatusBarStyle style, const Rect& clock) {
  const bool light = style == StatusBarStyle::LightContent;
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return light ? Color::white() : Color::black();
  cairo_surface_flush(target);
  const unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  double x1 = clock.x(), y1 = clock.y(), x2 = clock.maxX(), y2 = clock.maxY();
  cairo_user_to_device(cr, &x1, &y1);
  cairo_user_to_device(cr, &x2, &y2);
  const int left = std::max(0, static_cast<int>(std::min(x1, x2)));
  const int right = std::min(cairo_image_surface_get_width(target), static_cast<int>(std::max(x1, x2)));
  const int top = std::max(0, static_cast<int>(std::min(y1, y2)));
  const int bottom = std::min(cairo_image_surface_get_height(target), static_cast<int>(std::max(y1, y2)));
  double sum[3] = {0, 0, 0};
  long count = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x, ++count)
      for (int c = 0; c < 3; ++c) sum[c] += data[y * stride + x * 4 + c];  // R, G, B in memory (see setSourceColor)
  if (count == 0 || !data) return light ? Color::white() : Color::black();
  auto channel = [&](int c) { return static_cast<std::uint32_t>(std::lround(sum[c] / static_cast<double>(count))); };
  const std::uint32_t under = 0xff000000u | channel(0) << 16 | channel(1) << 8 | channel(2);
  const double white = contrastRatio(under, 0xffffffffu), black = contrastRatio(under, 0xff000000u);
  // Below this the preferred ink is lost in the bar; above it, the style holds
  // (white on the blue bars the screens chose reads about 2.9 to 1).
  constexpr double kLostInTheBar = 2;
  if (light) return white < kLostInTheBar && black > white ? Color::black() : Color::white();
  return black < kLostInTheBar && white > black ? Color::white() : Color::black();
}

// Draws the status bar; returns when its clock shows the next minute.
double paintStatusBar(cairo_t* cr, double time, double scale) {
  auto& app = Application::sharedApplication();
  // A phone of this system shows no status bar while its interface is turned
  // on its side.
  if (app.isStatusBarHidden() || isLandscape(app.statusBarOrientation())) return std::numeric_limits<double>::infinity();
  PaintContext context{cr, time, scale};
  double width = Screen::mainScreen().bounds().width();
  std::string clock = formatDate(time, kStatusBarTimePattern);
  Font font = Font::boldSystemFont(kStatusBarTextSize);
  const double clockWidth = TextMetrics::lineWidth(clock, font);
  const Color ink = statusBarInk(cr, app.statusBarStyle(), {(width - clockWidth) / 2, 0, clockWidth, kStatusBarHeight});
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
  reachCache().clear();
  ++reachGeneration;
}

void registerTypePainter(bool (*matches)(const View& view), ViewPainter painter) {
  if (!matches) return;
  typePainters().push_back({matches, std::move(painter)});
  typeCache().clear();
  reachCache().clear();
  ++reachGeneration;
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

PixelSize picturePixels(const Size& points, double scale) {
  // A side that is whole pixels in exact arithmetic may come out a hair short
  // of them in floating point: it keeps its last pixel.
  constexpr double kWhole = 1e-6;
  auto whole = [scale](double side) {
    return side > 0 && scale > 0 ? static_cast<int>(std::floor(side * scale + kWhole)) : 0;
  };
  return {whole(points.width), whole(points.height)};
}

Bitmap renderScreen(const RenderOptions& options) {
  Bitmap bitmap;
  renderScreenInto(bitmap, options);
  return bitmap;
}

double renderScreenInto(Bitmap& bitmap, const RenderOptions& options) {
  return drawScreenInto(bitmap, options, nullptr).redrawAt;
}

std::size_t viewsPaintedInLastPicture() { return lastViewsPainted; }

Rect statusBarRect() { return {0, 0, Screen::mainScreen().bounds().width(), kStatusBarHeight}; }

namespace {

// Screen points to whole device pixels around them (and one more for the
// antialiased edge), and back.
Rect pixelsAround(const Rect& points, double scale) {
  const double left = std::floor(points.x() * scale) - 1, top = std::floor(points.y() * scale) - 1;
  const double right = std::ceil(points.maxX() * scale) + 1, bottom = std::ceil(points.maxY() * scale) + 1;
  return {left, top, right - left, bottom - top};
}

std::vector<Rect> inPoints(const std::vector<Rect>& device, double scale) {
  std::vector<Rect> points;
  points.reserve(device.size());
  for (const Rect& r : device) points.push_back({r.x() / scale, r.y() / scale, r.width() / scale, r.height() / scale});
  return points;
}

}  // namespace

ScreenMotion drawScreenInto(Bitmap& bitmap, const RenderOptions& options, DrawnViews* drawn) {
  double scale = resolveScale(options), time = resolveTime(options);
  Rect screen = Screen::mainScreen().bounds();
  const PixelSize pixels = picturePixels(screen.size, scale);
  bitmap.resize(pixels.width, pixels.height);
  Canvas canvas(bitmap, scale);
  TreePainter painter(canvas.cr, time, scale);
  Rect area = pixelsAround(screen, scale);
  if (!options.region.empty()) {
    // Only the region is drawn again; the rest of the picture stays.
    cairo_save(canvas.cr);
    cairo_identity_matrix(canvas.cr);
    bool first = true;
    for (const Rect& part : options.region) {
      Rect pixels = pixelsAround(part, scale);
      cairo_rectangle(canvas.cr, pixels.x(), pixels.y(), pixels.width(), pixels.height());
      area = first ? pixels : area.unionWith(pixels);
      first = false;
    }
    cairo_restore(canvas.cr);
    cairo_clip(canvas.cr);
    painter.limitTo(area, drawn);
  } else if (drawn) {
    drawn->extents.clear();
    painter.recordInto(drawn);
  }
  // An empty screen is black, as the device's is.
  setSourceRgba(canvas.cr, 0, 0, 0);
  cairo_paint(canvas.cr);
  auto windows = Application::sharedApplication().windows();
  for (auto& window : windows)
    if (window) window->layoutIfNeeded();
  painter.setVisibleArea(area);
  // The status bar is a window of its level: windows above it (the status
  // bar's notice, alerts) cover its clock.
  const bool statusBar = options.statusBar && !Application::sharedApplication().isStatusBarHidden();
  bool statusBarDrawn = !statusBar || !pixelsAround(statusBarRect(), scale).intersects(area);
  for (auto& window : windows) {
    if (!statusBarDrawn && window->windowLevel() > WindowLevel::StatusBar) {
      paintStatusBar(canvas.cr, time, scale);
      statusBarDrawn = true;
    }
    painter.paint(*window, 0);
  }
  if (!statusBarDrawn) paintStatusBar(canvas.cr, time, scale);
  lastViewsPainted = painter.painted();
  ScreenMotion motion;
  motion.redrawAt = painter.redrawAt();
  motion.moving = inPoints(painter.moving(), scale);
  motion.roots = painter.takeRoots();
  if (statusBar) {
    motion.clockChangesAt = (std::floor(time / 60) + 1) * 60;
    motion.redrawAt = std::min(motion.redrawAt, motion.clockChangesAt);
  }
  return motion;
}

std::vector<Rect> movingPartsAt(double time, const std::vector<std::weak_ptr<const View>>& roots) {
  const double scale = 1;
  Bitmap scratch(1, 1);
  Canvas canvas(scratch, scale);
  TreePainter painter(canvas.cr, time, scale);
  painter.measureOnly();
  const auto windows = Application::sharedApplication().windows();
  for (const auto& weak : roots) {
    auto view = weak.lock();
    if (!view) continue;
    // Only what a shown window holds is on the screen.
    const View* top = view.get();
    while (auto up = top->superview()) top = up.get();
    if (std::none_of(windows.begin(), windows.end(), [top](const auto& w) { return w.get() == top; })) continue;
    painter.measure(*view);
  }
  return painter.moving();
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
  painter.setVisibleArea({0, 0, static_cast<double>(bitmap.width()), static_cast<double>(bitmap.height())});
  painter.paint(view, 0);
  lastViewsPainted = painter.painted();
  return bitmap;
}

}  // namespace platform::render
