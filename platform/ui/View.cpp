/*
 * Keeps a tree of views in which parents own their children and children point back weakly, and
 * answers for its geometry, touch targets, layout and the values shown during animations. A view's
 * place is stored as center, bounds and transform, and the frame is derived from them. Layout
 * marks travel up towards the root, and one pass on the main run loop comes down again through the
 * marked branches. Changes to the tree run the "will" callbacks, move the view, then run the "did"
 * callbacks, and need views held by shared pointers.
 */
#include "platform/ui/View.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

// Every view of the subtree, parents before children.
void collect(View* root, std::vector<View*>& out) {
  out.push_back(root);
  for (auto& s : root->subviews()) collect(s.get(), out);
}

// No window counts as not visible, so moves in a tree without a window send no appearance calls.
bool visible(const Window* w) { return w && !w->isHidden(); }

// The view controllers whose views are in the subtree, parents first.
std::vector<std::shared_ptr<ViewController>> controllersIn(View* root) {
  std::vector<View*> views;
  collect(root, views);
  // Shared pointers, so a controller released during a move still lives to get its second
  // appearance call.
  std::vector<std::shared_ptr<ViewController>> out;
  for (View* v : views)
    if (auto vc = v->viewController()) out.push_back(vc);
  return out;
}

// Two differing readings mean that something was noted in between. Relaxed order is enough for the
// count itself but orders no other data between threads.
std::atomic<std::uint64_t> displayChanges{0};

}  // namespace

std::uint64_t displayChangeCount() { return displayChanges.load(std::memory_order_relaxed); }
void noteDisplayChange() { displayChanges.fetch_add(1, std::memory_order_relaxed); }

void View::requireOwnership(const char* operation) const {
  // Still expired inside a constructor, because make_shared fills it in only after the constructor
  // has returned.
  if (!weak_from_this().expired()) return;
  // A child given to a view that no shared pointer owns yet would keep an empty
  // superview: touches on it never travel up and its frame converts wrongly.
  std::fprintf(stderr,
               "View::%s on a %s that no shared pointer owns yet: build a view's insides in its factory, "
               "after std::make_shared\n",
               operation, className().c_str());
#ifndef NDEBUG
  // Builds with NDEBUG print the message and carry on.
  std::abort();
#endif
}

View::View() : layer_(this) {}

View::View(const Rect& frame) : layer_(this) {
  // The frame (10, 20, 100, 50) becomes center (60, 45) and bounds (0, 0, 100, 50).
  center_ = frame.center();
  bounds_ = Rect(0, 0, frame.width(), frame.height());
}

View::~View() {
  // The current first responder is a raw pointer and must not outlive the view. Derived parts are
  // already destroyed here, so virtual calls go no further than View's own versions.
  if (Responder::currentFirstResponder() == this) resignFirstResponder();
}

// Geometry.

Rect View::frame() const {
  // Centered on zero so that the transform turns about the view's center. The bounds' origin plays
  // no part, so scrolling the content doesn't move the frame.
  Rect local(-bounds_.width() / 2, -bounds_.height() / 2, bounds_.width(), bounds_.height());
  if (transform_.isIdentity()) return local.offsetBy(center_.x, center_.y);
  return transform_.apply(local).offsetBy(center_.x, center_.y);
}

void View::setFrame(const Rect& f) {
  // A view turned by a quarter (as the interface turns a screen's view in
  // landscape) takes the frame's sides swapped as its bounds.
  const auto& t = transform_;
  bool quarterTurn = t.a == 0 && t.d == 0 && std::fabs(t.b) == 1 && std::fabs(t.c) == 1;
  // Under another transform the size stays as it is and only the center moves. A quarter-turned
  // view given a 480 x 320 frame gets bounds of 320 x 480, and the bounds' origin is kept in
  // either case.
  if (transform_.isIdentity() || quarterTurn) {
    Rect b = bounds_;
    b.size = quarterTurn ? Size{f.height(), f.width()} : Size{f.width(), f.height()};
    setBounds(b);
  }
  setCenter(f.center());
}

void View::setBounds(const Rect& b) {
  if (b == bounds_) return;
  // Recorded before the old value is overwritten, under the key path that presentationBounds looks
  // up; the two strings must match. The other recording setters work the same way.
  recordChange("bounds", bounds_, b);
  noteDisplayChange();
  forgetDrawingReach();
  Size old = bounds_.size;
  bounds_ = b;
  if (old != b.size) {
    // Runs after bounds_ has changed, hence the old size is passed in. A change of origin alone
    // leaves the subviews' frames as they are.
    resizeSubviews(old);
    setNeedsLayout();
  } else {
    setNeedsLayout();
  }
}

void View::setCenter(Point c) {
  // Moving a view changes neither its size nor its subviews' places, so no layout is asked for
  // below.
  if (c == center_) return;
  recordChange("position", center_, c);
  center_ = c;
  noteDisplayChange();
  forgetDrawingReach();
}

void View::setTransform(const AffineTransform& t) {
  if (t == transform_) return;
  recordChange("transform", transform_, t);
  transform_ = t;
  noteDisplayChange();
  forgetDrawingReach();
}

void View::setAlpha(double a) {
  // Clamped before the comparison, so setting 1.5 on an opaque view counts as no change.
  a = std::clamp(a, 0.0, 1.0);
  if (a == alpha_) return;
  recordChange("opacity", alpha_, a);
  alpha_ = a;
  noteDisplayChange();
}

void View::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  // No change is recorded for animation, unlike in setAlpha, so hiding takes effect at once.
  hidden_ = hidden;
  noteDisplayChange();
  forgetDrawingReach();
}

void View::setClipsToBounds(bool clips) {
  if (clips == layer_.masksToBounds) return;
  layer_.masksToBounds = clips;
  noteDisplayChange();
  forgetDrawingReach();
}

void View::setContentMode(ContentMode mode) {
  if (mode == contentMode_) return;
  contentMode_ = mode;
  noteDisplayChange();
}

void View::setBackgroundColor(const Color& color) {
  if (color == backgroundColor_) return;
  recordChange("backgroundColor", backgroundColor_, color);
  backgroundColor_ = color;
  noteDisplayChange();
}

void View::resizeSubviews(Size old) {
  if (!autoresizesSubviews_) return;
  double dw = bounds_.width() - old.width, dh = bounds_.height() - old.height;
  if (dw == 0 && dh == 0) return;
  for (auto& s : subviews_) {
    unsigned m = s->autoresizingMask_;
    if (m == Autoresizing::None) continue;
    Rect f = s->frame();
    // If the superview grows by 30 and a subview of width 60 with 30 to its right has both
    // flexible, the width takes 30 * 60 / 90 = 20 and the margin the other 10. The far margin
    // isn't returned, as it follows from the other two.
    auto share = [](double delta, bool a, bool b, bool c, double va, double vb, double vc, double& outA,
                    double& outB) {
      // Splits `delta` among the flexible parts in proportion to their size.
      double total = (a ? va : 0) + (b ? vb : 0) + (c ? vc : 0);
      int flexible = int(a) + int(b) + int(c);
      // With nothing flexible on this axis, the subview keeps its distance from the left or top
      // edge and its size.
      if (flexible == 0) { outA = 0; outB = 0; return; }
      auto part = [&](bool on, double v) {
        if (!on) return 0.0;
        // Flexible parts with no size in total share equally, which also avoids dividing by zero:
        // two empty parts split 10 into 5 and 5.
        return total > 0 ? delta * v / total : delta / flexible;
      };
      outA = part(a, va);
      outB = part(b, vb);
    };
    double dx = 0, dwidth = 0, dy = 0, dheight = 0;
    // Measured against the old size, because bounds_ already holds the new one.
    double right = old.width - f.maxX(), bottom = old.height - f.maxY();
    share(dw, m & Autoresizing::FlexibleLeftMargin, m & Autoresizing::FlexibleWidth,
          m & Autoresizing::FlexibleRightMargin, f.x(), f.width(), right, dx, dwidth);
    share(dh, m & Autoresizing::FlexibleTopMargin, m & Autoresizing::FlexibleHeight,
          m & Autoresizing::FlexibleBottomMargin, f.y(), f.height(), bottom, dy, dheight);
    // A changed size goes through setBounds, which resizes the subview's own children in turn.
    s->setFrame(Rect(f.x() + dx, f.y() + dy, f.width() + dwidth, f.height() + dheight));
  }
}

// Tags and hierarchy.

std::shared_ptr<View> View::viewWithTag(std::int64_t tag) {
  // The view itself is tested first, then its subviews depth first, so with duplicate tags the
  // first in that order is found.
  if (tag_ == tag) return shared_from_this();
  for (auto& s : subviews_)
    if (auto found = s->viewWithTag(tag)) return found;
  return nullptr;
}

std::shared_ptr<Window> View::window() const {
  const View* v = this;
  while (auto parent = v->superview_.lock()) v = parent.get();
  // Only the root of the tree decides: if it isn't a Window the view is in none, and a window
  // returns itself.
  auto* w = dynamic_cast<const Window*>(v);
  if (!w) return nullptr;
  return std::static_pointer_cast<Window>(const_cast<View*>(v)->shared_from_this());
}

// A view counts as its own descendant, which endEditing and the cycle check in attach rely on.
bool View::isDescendantOfView(const View* view) const {
  for (const View* v = this; v; v = v->superview_.lock().get())
    if (v == view) return true;
  return false;
}

void View::addSubview(const std::shared_ptr<View>& view) {
  if (!view) return;
  std::size_t n = subviews_.size();
  // attach takes an index counted without the view itself, so the last place among three subviews
  // is 2 when the view is one of them.
  if (view->superview().get() == this) n -= 1;
  attach(view, n);
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
  if (!view) return;
  attach(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  // An unknown sibling puts the view in front of all the others.
  if (it == subviews_.end()) return addSubview(view);
  std::size_t i = it - subviews_.begin();
  if (view->superview().get() == this) {
    auto mine = std::find(subviews_.begin(), subviews_.end(), view) - subviews_.begin();
    // Taking the view out shifts a later sibling down by one. Putting A above C in [A, B, C]
    // lowers i from 2 to 1 and inserts at 2, giving [B, C, A].
    if (std::size_t(mine) < i) --i;
  }
  attach(view, i + 1);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
  auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
  if (it == subviews_.end()) return addSubview(view);
  std::size_t i = it - subviews_.begin();
  if (view->superview().get() == this) {
    auto mine = std::find(subviews_.begin(), subviews_.end(), view) - subviews_.begin();
    // The same shift: putting A below C in [A, B, C] inserts at 1, giving [B, A, C].
    if (std::size_t(mine) < i) --i;
  }
  attach(view, i);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
  // Later in the list means nearer the front, the order hitTest relies on.
  if (view && view->superview().get() == this) moveSubviewTo(view, subviews_.size() - 1);
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
  if (view && view->superview().get() == this) moveSubviewTo(view, 0);
}

void View::exchangeSubviewAt(std::size_t a, std::size_t b) {
  if (a < subviews_.size() && b < subviews_.size()) std::swap(subviews_[a], subviews_[b]);
  noteDisplayChange();
}

// The index counts places after the view has been taken out, and a larger one is capped to the
// end. The parent stays the same, so no move callbacks run.
void View::moveSubviewTo(const std::shared_ptr<View>& view, std::size_t index) {
  auto it = std::find(subviews_.begin(), subviews_.end(), view);
  if (it == subviews_.end()) return;
  subviews_.erase(it);
  subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
  noteDisplayChange();
}

void View::attach(const std::shared_ptr<View>& view, std::size_t index) {
  requireOwnership("addSubview");
  if (view.get() == this || isDescendantOfView(view.get())) return;  // no cycles
  if (view->superview().get() == this) {
    moveSubviewTo(view, index);
    return;
  }
  auto newWindow = window();
  auto oldWindow = view->window();
  // A move within one window, or between two trees without one, sends neither window nor
  // appearance callbacks.
  bool windowChanges = newWindow != oldWindow;
  std::vector<std::shared_ptr<ViewController>> controllers;
  std::vector<View*> tree;
  if (windowChanges) {
    // Gathered once before the change, so the same controllers and views get both halves of each
    // pair of calls.
    controllers = controllersIn(view.get());
    if (visible(oldWindow.get()))
      for (auto& vc : controllers) vc->automaticAppearance(false, false);
    if (visible(newWindow.get()))
      for (auto& vc : controllers) vc->automaticAppearance(true, false);
    collect(view.get(), tree);
    for (View* v : tree) v->willMoveToWindow(newWindow.get());
  }
  view->willMoveToSuperview(this);
  // Taken out of the old list directly: removeFromSuperview would send its own callbacks and pass
  // through a state without a window.
  if (auto old = view->superview()) {
    old->willRemoveSubview(view.get());
    old->forgetDrawingReach();
    auto& subs = old->subviews_;
    subs.erase(std::remove(subs.begin(), subs.end(), view), subs.end());
  }
  if (windowChanges) {
    if (auto* first = Responder::currentFirstResponder()) {
      auto* fv = dynamic_cast<View*>(first);
      // Editing ends only if the view lands outside any window; a move between windows leaves the
      // first responder alone.
      if (fv && fv->isDescendantOfView(view.get()) && !newWindow) fv->resignFirstResponder();
    }
  }
  subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
  // Weak, because the parent already owns the child and two strong pointers would keep both alive
  // forever.
  view->superview_ = weak_from_this();
  noteDisplayChange();
  forgetDrawingReach();
  if (windowChanges)
    for (View* v : tree) v->didMoveToWindow();
  view->didMoveToSuperview();
  didAddSubview(view.get());
  if (windowChanges) {
    if (visible(oldWindow.get()))
      for (auto& vc : controllers) vc->automaticAppearance(false, true);
    if (visible(newWindow.get()))
      for (auto& vc : controllers) vc->automaticAppearance(true, true);
  }
  // Called once superview_ names the new parent, so that the layout mark travels up the new tree.
  view->setNeedsLayout();
  setNeedsLayout();
}

void View::removeFromSuperview() {
  auto parent = superview();
  if (!parent) return;
  auto self = shared_from_this();  // keeps this alive until the end
  auto oldWindow = window();
  std::vector<std::shared_ptr<ViewController>> controllers;
  std::vector<View*> tree;
  // Outside a window there are no appearance, window or recognizer calls to make, and both lists
  // stay empty.
  if (oldWindow) {
    controllers = controllersIn(this);
    if (visible(oldWindow.get()))
      for (auto& vc : controllers) vc->automaticAppearance(false, false);
    collect(this, tree);
    for (View* v : tree) v->willMoveToWindow(nullptr);
    // Done while the view is still attached, so the resigning view can still reach its superviews
    // and window.
    if (auto* first = Responder::currentFirstResponder()) {
      auto* fv = dynamic_cast<View*>(first);
      if (fv && fv->isDescendantOfView(this)) fv->resignFirstResponder();
    }
    // The recognizers stay on their views; they are only told that the window is gone.
    for (View* v : tree)
      for (auto& r : v->recognizers_) r->viewLeftWindow();
  }
  willMoveToSuperview(nullptr);
  parent->willRemoveSubview(this);
  parent->forgetDrawingReach();
  auto& subs = parent->subviews_;
  subs.erase(std::remove(subs.begin(), subs.end(), self), subs.end());
  superview_.reset();
  noteDisplayChange();
  if (oldWindow)
    for (View* v : tree) v->didMoveToWindow();
  didMoveToSuperview();
  if (visible(oldWindow.get()))
    for (auto& vc : controllers) vc->automaticAppearance(false, true);
  parent->setNeedsLayout();
}

// Hit testing and conversion.

bool View::pointInside(Point p, const Event*) const {
  // The point is in the view's own coordinates, so the bounds' origin counts: with bounds (0, 200,
  // 320, 480), (10, 250) is inside and (10, 50) is not.
  return Rect(bounds_.origin, bounds_.size).contains(p);
}

std::shared_ptr<View> View::hitTest(Point p, const Event* event) {
  // Refusing here shuts out the whole subtree, as the subviews are never asked.
  if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
  // A view in the middle of a block animation takes no touches unless the
  // animation allowed them.
  double now = RunLoop::main().now();
  // Only property animations block touches; the other kinds leave the view reachable.
  for (auto& [key, a] : layer_.animations())
    if (a->kind == Animation::Kind::Property && !a->allowsUserInteraction && a->isRunningAt(now)) return nullptr;
  // Tested before the subviews, so a part of a subview that sticks out of this view gets no
  // touches even where it is drawn.
  if (!pointInside(p, event)) return nullptr;
  // From the front backwards, so the topmost of overlapping subviews wins.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    auto sub = *it;  // a copy: hit testing may not change the tree, but be safe
    if (auto hit = sub->hitTest(sub->fromSuperview(p), event)) return hit;
  }
  return shared_from_this();
}

Point View::toSuperview(Point p) const {
  // Taken relative to the middle of the bounds, about which the transform works. With center (60,
  // 45) and bounds (0, 0, 100, 50), the point (0, 0) becomes (-50, -25) and lands at (10, 20).
  Point local{p.x - (bounds_.x() + bounds_.width() / 2), p.y - (bounds_.y() + bounds_.height() / 2)};
  Point moved = transform_.isIdentity() ? local : transform_.apply(local);
  return {center_.x + moved.x, center_.y + moved.y};
}

Point View::fromSuperview(Point p) const {
  // Undoes toSuperview in reverse order; a change to one needs the matching change to the other.
  Point local{p.x - center_.x, p.y - center_.y};
  if (!transform_.isIdentity()) local = transform_.inverted().apply(local);
  return {local.x + bounds_.x() + bounds_.width() / 2, local.y + bounds_.y() + bounds_.height() / 2};
}

namespace {
// Up to the root of the tree; with `throughRoot` also through the root's own
// placement (into screen coordinates for a window).
Point upToRoot(const View* v, Point p, const View*& root, bool throughRoot, Point (*step)(const View*, Point)) {
  root = v;
  // Each round carries the point from one view into its parent, so it ends in the coordinates of
  // the topmost view.
  for (;;) {
    auto parent = root->superview();
    if (!parent) break;
    p = step(root, p);
    root = parent.get();
  }
  if (throughRoot) p = step(root, p);
  return p;
}
}  // namespace

Point View::convertPointToView(Point p, const View* target) const {
  auto up = [](const View* v, Point q) { return v->toSuperview(q); };
  const View* root = nullptr;
  // A null target means the root's own coordinates, which for a view on screen are the window's.
  if (!target) return upToRoot(this, p, root, false, up);
  const View* targetRoot = target;
  while (auto parent = targetRoot->superview()) targetRoot = parent.get();
  bool sameTree = false;
  {
    const View* r = this;
    while (auto parent = r->superview()) r = parent.get();
    sameTree = r == targetRoot;
  }
  // Views in different trees meet in the space their roots are placed in, so the root's own
  // placement is applied only then.
  Point q = upToRoot(this, p, root, !sameTree, up);
  // Down from the root to the target.
  std::vector<const View*> chain;
  for (const View* v = target; v; v = v->superview().get()) chain.push_back(v);
  bool skipRoot = sameTree;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // In a shared tree the point is already in the root's coordinates, and undoing the root's
    // placement would shift it wrongly.
    if (skipRoot) { skipRoot = false; continue; }
    q = (*it)->fromSuperview(q);
  }
  return q;
}

Point View::convertPointFromView(Point p, const View* source) const {
  if (source) return source->convertPointToView(p, this);
  // From the coordinates of this view's root (the window).
  std::vector<const View*> chain;
  for (const View* v = this; v; v = v->superview().get()) chain.push_back(v);
  Point q = p;
  // The chain holds at least this view, so skipping the root is valid; for a root view the point
  // comes back unchanged.
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) q = (*it)->fromSuperview(q);
  return q;
}

namespace {
// The smallest rectangle holding the four corners of `r` once each is mapped.
template <typename Map>
Rect boundsOfMappedCorners(const Rect& r, Map map) {
  // All four corners are needed: a 10 x 10 square turned by 45 degrees is about 14.1 wide, yet two
  // of its opposite corners then lie on one vertical line.
  Point c[4] = {map({r.minX(), r.minY()}), map({r.maxX(), r.minY()}), map({r.minX(), r.maxY()}),
                map({r.maxX(), r.maxY()})};
  double x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& q : c) {
    x0 = std::min(x0, q.x); x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y); y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

Rect View::convertRectToView(const Rect& r, const View* view) const {
  return boundsOfMappedCorners(r, [&](Point p) { return convertPointToView(p, view); });
}

Rect View::convertRectFromView(const Rect& r, const View* view) const {
  return boundsOfMappedCorners(r, [&](Point p) { return convertPointFromView(p, view); });
}

// Layout.

void View::layoutSubviews() {}

void View::setNeedsLayout() {
  // This flag marks the view itself, while subviewNeedsLayout_ marks the way down to it that
  // layoutIfNeeded follows.
  needsLayout_ = true;
  // A superview already marked has its own superviews marked too (or is in
  // the middle of a pass that goes on to its subviews), so the walk stops there.
  for (auto up = superview(); up && !up->subviewNeedsLayout_; up = up->superview()) up->subviewNeedsLayout_ = true;
  scheduleLayoutPass();
}

void View::scheduleLayoutPass() {
  // One pass over every window on a later turn; re-armed when the loop was reset.
  static TimerId pass = 0;
  auto& loop = RunLoop::main();
  // The timer id is shared by all views, so many requests in one turn lead to a single pass.
  if (pass && loop.isScheduled(pass)) return;
  pass = loop.schedule(0, [] {
    // The pass starts at the windows, so a marked view outside them keeps its marks until it is
    // attached or laid out by hand.
    for (auto& w : Application::sharedApplication().windows()) w->layoutIfNeeded();
  });
}

void View::layoutIfNeeded() {
  if (needsLayout_) {
    // Cleared before layoutSubviews runs, so a request made during it is kept for later instead of
    // being wiped.
    needsLayout_ = false;
    auto vc = viewController();
    if (vc) vc->viewWillLayoutSubviews();
    layoutSubviews();
    if (vc) vc->viewDidLayoutSubviews();
  }
  // Looked at only after layoutSubviews, because resizing subviews there sets this flag, and they
  // are then laid out in the same pass.
  if (!subviewNeedsLayout_) return;
  // Cleared first: a subview that asks again during the pass marks it anew.
  subviewNeedsLayout_ = false;
  // A copy, as laying out a subview may add or remove others.
  auto subs = subviews_;
  for (auto& s : subs)
    if (s->needsLayout_ || s->subviewNeedsLayout_) s->layoutIfNeeded();
}

void View::forgetDrawingReach() {
  // Generation 0 stands for a reach that isn't known.
  if (drawingReach_.generation == 0) return;
  drawingReach_.generation = 0;
  // A view whose reach is not known has none known above it either: the walk stops at the first.
  for (auto up = superview(); up && up->drawingReach_.generation != 0; up = up->superview())
    up->drawingReach_.generation = 0;
}

void View::sizeToFit() {
  Size s = sizeThatFits(bounds_.size);
  Rect f = frame();
  // The top left corner stays and the center moves: (10, 10, 100, 20) fitted to 60 x 20 shifts the
  // center's x from 60 to 40.
  setFrame(Rect(f.x(), f.y(), s.width, s.height));
}

// Gestures and editing.

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  if (!recognizer) return;
  requireOwnership("addGestureRecognizer");
  // A recognizer belongs to one view at a time, so it leaves its old view first; adding it again
  // to the same view does nothing.
  if (auto old = recognizer->view(); old && old.get() != this) old->removeGestureRecognizer(recognizer);
  if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
  recognizers_.push_back(recognizer);
  // The view owns the recognizer, which gets only a weak pointer back.
  recognizer->attachTo(weak_from_this());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
  if (it == recognizers_.end()) return;
  recognizers_.erase(it);
  recognizer->attachTo({});
}

bool View::endEditing(bool force) {
  auto* first = Responder::currentFirstResponder();
  auto* fv = dynamic_cast<View*>(first);
  // With no first responder in this subtree there is nothing to end, which counts as success.
  if (!fv || !fv->isDescendantOfView(this)) return true;
  if (force) {
    // The ordinary way is tried first, and force is used only after a refusal.
    if (!fv->resignFirstResponder()) fv->forceResignFirstResponder();
    return true;
  }
  return fv->resignFirstResponder();
}

Responder* View::nextResponder() const {
  // A view that has a controller passes events to it before the superview gets them.
  if (auto vc = viewController_.lock()) return vc.get();
  return superview_.lock().get();
}

std::string View::automationImage() const { return layer_.contents ? layer_.contents->name() : std::string(); }

// Presentation values.

namespace {
// Starts from the model value and lets each animation of the key path replace it in turn, so the
// last active one wins. A result that isn't of type T is dropped in favor of the model value.
template <class T>
T evaluate(const Layer& layer, const char* keyPath, const T& model, double time) {
  AnimationValue value = model;
  for (auto& [key, a] : layer.animations()) {
    if (a->keyPath != keyPath || a->kind == Animation::Kind::Transition) continue;
    if (a->kind == Animation::Kind::Property) {
      // The model already holds the final value, so a delayed animation must show its start value
      // meanwhile. For a fade from 1 to 0 that begins at 5, time 4 still gives 1.
      if (time < a->beginTime) value = a->fromValue;
      else if (time < a->endTime()) value = a->valueAt(time, model);
      else value = a->valueAt(a->endTime(), model);
    } else {
      // The other kinds count only while they run, or after their end if they fill forwards and
      // aren't removed on completion.
      if (time < a->beginTime) continue;
      if (time >= a->endTime()) {
        if (a->fillsForwards && !a->removedOnCompletion) value = a->valueAt(a->endTime(), model);
        continue;
      }
      value = a->valueAt(time, model);
    }
  }
  if (auto* v = std::get_if<T>(&value)) return *v;
  return model;
}

// Whether an animation of the key path gives its value at that time.
bool animatesAt(const Layer& layer, const char* keyPath, double time) {
  // Repeats the conditions of evaluate without computing a value; the two must agree on when an
  // animation is active.
  for (auto& [key, a] : layer.animations()) {
    if (a->keyPath != keyPath || a->kind == Animation::Kind::Transition) continue;
    if (a->kind == Animation::Kind::Property) return true;
    if (time >= a->beginTime && (time < a->endTime() || (a->fillsForwards && !a->removedOnCompletion))) return true;
  }
  return false;
}
}  // namespace

Point View::presentationCenter(double t) const { return evaluate(layer_, "position", center_, t); }
Rect View::presentationBounds(double t) const { return evaluate(layer_, "bounds", bounds_, t); }
double View::presentationAlpha(double t) const { return evaluate(layer_, "opacity", alpha_, t); }
Color View::presentationBackgroundColor(double t) const {
  return evaluate(layer_, "backgroundColor", backgroundColor_, t);
}

AffineTransform View::presentationTransform(double t) const {
  AffineTransform m = evaluate(layer_, "transform", transform_, t);
  // A rotation animation gives the transform's angle itself (it replaces the
  // angle the transform has, as the platform's key path does), not an extra turn.
  const double angle = std::atan2(m.b, m.a);
  for (const char* key : {"transform.rotation.z", "transform.rotation"}) {
    if (!animatesAt(layer_, key, t)) continue;
    // Only the difference is added: a transform at 30 degrees with an animated 50 is turned by 20
    // more. The first active key wins, so the two rotation keys never add up.
    m = m.rotated(evaluate(layer_, key, angle, t) - angle);
    break;
  }
  // The model values 1 and 0 are neutral, so these animations come on top of the transform instead
  // of replacing part of it. The steps don't commute, so their order matters.
  double scale = evaluate(layer_, "transform.scale", 1.0, t);
  if (scale != 1) m = m.scaled(scale, scale);
  double tx = evaluate(layer_, "transform.translation.x", 0.0, t);
  double ty = evaluate(layer_, "transform.translation.y", 0.0, t);
  if (tx != 0 || ty != 0) m = m.translated(tx, ty);
  return m;
}

Rect View::presentationFrame(double t) const {
  // The calculation of frame(), with all three values taken at the same time t; the two must stay
  // in step.
  Rect b = presentationBounds(t);
  Point c = presentationCenter(t);
  AffineTransform tr = presentationTransform(t);
  Rect local(-b.width() / 2, -b.height() / 2, b.width(), b.height());
  return (tr.isIdentity() ? local : tr.apply(local)).offsetBy(c.x, c.y);
}

}  // namespace platform
