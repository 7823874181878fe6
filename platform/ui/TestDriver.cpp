/*
 * Turns scripted gestures and typing into touch events and responder calls, and runs the main loop
 * so that their effects take place. A gesture on a view is first reduced to a screen point; the
 * point then makes a Finger, which chooses its window once, sends Began from its constructor and
 * is finished by a lift or a cancel. Look-ups by text, tag or class search the list that
 * ViewVisibility gives, and the dump uses the same kind of reading to mark each view.
 */
#include "platform/ui/TestDriver.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewVisibility.h"
#include "platform/ui/WebViewPageNodes.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

// Keeps the order of windows(), which becomes the order of the children in the screen dump.
std::vector<std::shared_ptr<Window>> shownWindows() {
  std::vector<std::shared_ptr<Window>> out;
  for (auto& w : Application::sharedApplication().windows())
    if (!w->isHidden()) out.push_back(w);
  return out;
}

Point toScreen(const Window& w, Point p) {
  Rect f = w.frame();
  return {p.x + f.x(), p.y + f.y()};
}

// One finger's touch sequence on the window under its first point.
class Finger {
 public:
  // With no window under the point, touch_ stays null and the later calls do nothing, so a gesture
  // that misses runs to its end and answers null.
  explicit Finger(Point screenPoint, int tapCount = 1) {
    window_ = Application::sharedApplication().windowAt(screenPoint);
    if (!window_) return;
    touch_ = std::make_shared<Touch>();
    touch_->setTapCount(tapCount);
    touch_->setLocation(local(screenPoint));
    send(TouchPhase::Began);
  }
  bool down() const { return touch_ != nullptr; }
  std::shared_ptr<View> view() const { return touch_ ? touch_->view() : nullptr; }
  void moveTo(Point screenPoint) {
    if (!touch_) return;
    touch_->moveTo(local(screenPoint));
    send(TouchPhase::Moved);
  }
  void lift() {
    if (!touch_) return;
    send(TouchPhase::Ended);
  }
  void cancel() {
    if (!touch_) return;
    send(TouchPhase::Cancelled);
  }

 private:
  // Converts with the window chosen at the start, even after the finger has left it. In a window
  // whose origin is (0, 20), the screen point (10, 50) becomes (10, 30).
  Point local(Point s) const {
    Rect f = window_->frame();
    return {s.x - f.x(), s.y - f.y()};
  }
  // One Touch object serves the whole sequence, so what is stored on it at Began is still there at
  // Ended. Its phase and time must be set before the event goes out.
  void send(TouchPhase phase) {
    touch_->setPhase(phase);
    touch_->setTimestamp(RunLoop::main().now());
    Event e;
    e.setTimestamp(touch_->timestamp());
    e.mutableTouches().push_back(touch_);
    window_->sendEvent(e);
  }
  std::shared_ptr<Window> window_;
  std::shared_ptr<Touch> touch_;
};

void settle() { RunLoop::main().runUntilIdle(); }

Value colorValue(const Color& c) {
  return Value::array({c.red255(), c.green255(), c.blue255(), std::round(c.alpha * 1000) / 1000});
}

// The caller takes the visibility reading once and it is passed down the recursion, so a parent
// and its children are judged by the same state of the screen.
Value dumpTree(const View& view, const ViewVisibility& seen) {
  Value v = Value::object();
  v["class"] = view.className();
  // A view outside a window has no window coordinates, so its own frame stands in.
  Rect f = view.window() ? view.frameInWindow() : view.frame();
  v["frame"] = Value::array({f.x(), f.y(), f.width(), f.height()});
  v["hidden"] = view.isHidden();
  // Three decimals keep rounding noise out of the dump: 0.33333 is written as 0.333.
  v["alpha"] = std::round(view.alpha() * 1000) / 1000;
  v["visible"] = seen.isVisible(view);
  v["tag"] = view.tag();
  v["text"] = view.automationText();
  v["image"] = view.automationImage();
  v["bg"] = colorValue(view.backgroundColor());
  // A web page's node: the colour its text is drawn in, and the link it
  // follows or the field it is.
  if (auto* node = dynamic_cast<const WebPageNode*>(&view)) {
    v["color"] = colorValue(node->textColor());
    if (!node->link().empty()) v["link"] = node->link();
    if (node->kind() == WebPageNode::Kind::Field) v["field"] = node->fieldName();
  }
  Value children = Value::array();
  for (auto& s : view.subviews()) children.push_back(dumpTree(*s, seen));
  v["children"] = std::move(children);
  return v;
}

}  // namespace

bool TestDriver::isVisible(const View& view) { return ViewVisibility::ofScreen().isVisible(view); }

std::vector<std::shared_ptr<View>> TestDriver::visibleViews() { return ViewVisibility::ofScreenRead().frontToBack(); }

std::shared_ptr<View> TestDriver::findByTag(std::int64_t tag) {
  for (auto& v : visibleViews())
    if (v->tag() == tag) return v;
  return nullptr;
}

std::shared_ptr<View> TestDriver::findByText(const std::string& text) {
  // Both passes search this one list. The exact pass comes first, so "Save" finds the view reading
  // "Save" even when "Save as" lies in front of it.
  auto all = visibleViews();
  for (auto& v : all)
    if (v->automationText() == text) return v;
  // Every string contains the empty one, so the second pass would otherwise answer the front-most
  // view whatever its text.
  if (text.empty()) return nullptr;
  for (auto& v : all)
    if (v->automationText().find(text) != std::string::npos) return v;
  return nullptr;
}

std::shared_ptr<View> TestDriver::findByClass(const std::string& className) {
  for (auto& v : visibleViews())
    if (v->className() == className) return v;
  return nullptr;
}

std::shared_ptr<View> TestDriver::viewAt(Point screenPoint) {
  auto w = Application::sharedApplication().windowAt(screenPoint);
  if (!w) return nullptr;
  Rect f = w->frame();
  return w->hitTest({screenPoint.x - f.x(), screenPoint.y - f.y()});
}

std::shared_ptr<View> TestDriver::find(const std::string& target) {
  if (target.empty()) return nullptr;
  // A lone quote is both front and back of the string; the size check leaves it to the plain text
  // search. Quotes also make it possible to look for a text that itself starts with #, . or @.
  if (target.front() == '"' && target.size() >= 2 && target.back() == '"')
    return findByText(target.substr(1, target.size() - 2));
  if (target.front() == '#') {
    // std::stoll throws on text that is no number or is out of range; such a target counts as not
    // found.
    try {
      return findByTag(std::stoll(target.substr(1)));
    } catch (...) {
      return nullptr;
    }
  }
  if (target.front() == '.') return findByClass(target.substr(1));
  if (target.front() == '@') {
    auto comma = target.find(',');
    if (comma == std::string::npos) return nullptr;
    try {
      return viewAt({std::stod(target.substr(1, comma - 1)), std::stod(target.substr(comma + 1))});
    } catch (...) {
      return nullptr;
    }
  }
  return findByText(target);
}

// The visible part is used as it is, already in screen coordinates, while the fallback starts from
// window coordinates and needs toScreen(). In a window 320 wide, a view spanning x 280 to 360 is
// cut to 280 to 320 and touched at 300. A view wholly outside its window keeps the centre of its
// full frame.
Point TestDriver::touchPointOf(const View& view) {
  Rect seen = ViewVisibility::ofScreen().visiblePart(view);
  if (!seen.isEmpty()) return seen.center();
  auto w = view.window();
  Rect r = view.frameInWindow();
  if (w) {
    Rect onScreen = r.intersection(w->bounds());
    if (!onScreen.isEmpty()) r = onScreen;
    return toScreen(*w, r.center());
  }
  return r.center();
}

// Touches.

// A tap's finger goes down and up at one instant of the clock: the loop turns
// in between so that what the touch began (a highlight, a recognizer's
// state) has run before it ends, and a script's timeline stays its waits.
std::shared_ptr<View> TestDriver::tapAt(Point p) {
  Finger finger(p);
  // Read before the lift and held by a shared pointer, so the caller still gets the view when the
  // tap takes it off the screen.
  auto hit = finger.view();
  settle();
  finger.lift();
  settle();
  return hit;
}

std::shared_ptr<View> TestDriver::tap(const std::shared_ptr<View>& view) {
  if (!view) return nullptr;
  return tapAt(touchPointOf(*view));
}

void TestDriver::press(const std::shared_ptr<Control>& control) {
  if (control) control->sendActionsForControlEvents(ControlEvent::TouchUpInside);
}

std::shared_ptr<View> TestDriver::doubleTap(const std::shared_ptr<View>& view) {
  if (!view) return nullptr;
  return doubleTapAt(touchPointOf(*view));
}

std::shared_ptr<View> TestDriver::doubleTapAt(Point p) {
  std::shared_ptr<View> hit;
  // Both taps at the same instant, well within a recognizer's interval.
  for (int n = 1; n <= 2; ++n) {
    // Each pass builds a new Finger, so the second touch carries a tap count of 2 and looks for
    // its window again after the first tap's effects. hit keeps the view of the first touch.
    Finger finger(p, n);
    if (!hit) hit = finger.view();
    settle();
    finger.lift();
    settle();
  }
  return hit;
}

std::shared_ptr<View> TestDriver::longPress(const std::shared_ptr<View>& view, double seconds) {
  if (!view) return nullptr;
  return longPressAt(touchPointOf(*view), seconds);
}

std::shared_ptr<View> TestDriver::longPressAt(Point p, double seconds) {
  Finger finger(p);
  auto hit = finger.view();
  // The finger is down while the clock moves, so timers due within these seconds fire before the
  // lift.
  RunLoop::main().runFor(seconds);
  finger.lift();
  settle();
  return hit;
}

std::shared_ptr<View> TestDriver::dragPath(const std::vector<Point>& path, double seconds) {
  if (path.size() < 2) return nullptr;
  Finger finger(path.front());
  auto hit = finger.view();
  // The small subtraction stops a rounding error from adding a step: 0.3 s at 60 samples a second
  // gives 18, not 19. At least one step is made, so a drag of 0 seconds still moves to its end.
  int steps = std::max(1, int(std::ceil(seconds / kMoveStep - 1e-9)));
  double dt = seconds / steps;
  // Points along the path, evenly in time over its segments.
  double total = 0;
  std::vector<double> lengths;
  for (std::size_t i = 1; i < path.size(); ++i) {
    lengths.push_back(std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y));
    total += lengths.back();
  }
  for (int s = 1; s <= steps; ++s) {
    RunLoop::main().runFor(dt);
    // The distance covered by this step; the loop below takes whole segments off it until the rest
    // falls within one. With segments of 30 and 10 and 4 steps, step 2 gives 20, two thirds along
    // the first; step 4 gives 40, which leaves 10 and reaches the end of the second.
    double along = total * s / steps;
    Point p = path.back();
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      // The last segment takes whatever remains, and f stops at 1, so rounding cannot carry the
      // finger past the path. A segment of length 0 gives 1 rather than a division by zero.
      if (along <= lengths[i] || i + 1 == lengths.size()) {
        double f = lengths[i] > 0 ? std::min(1.0, along / lengths[i]) : 1.0;
        p = {path[i].x + (path[i + 1].x - path[i].x) * f, path[i].y + (path[i + 1].y - path[i].y) * f};
        break;
      }
      along -= lengths[i];
    }
    finger.moveTo(p);
  }
  finger.lift();
  settle();
  return hit;
}

std::shared_ptr<View> TestDriver::drag(const std::shared_ptr<View>& view, double dx, double dy, double seconds) {
  if (!view) return nullptr;
  return dragFrom(touchPointOf(*view), dx, dy, seconds);
}

std::shared_ptr<View> TestDriver::dragFrom(Point p, double dx, double dy, double seconds) {
  return dragPath({p, {p.x + dx, p.y + dy}}, seconds);
}

std::shared_ptr<View> TestDriver::edgeSwipe(double fromX, double toX, double seconds) {
  // Along the interface as the person sees it: in landscape the screens are
  // turned in the window, and so is the swipe.
  const Size screen = Screen::mainScreen().bounds().size;
  // The bounds are taken as unturned, so in landscape the interface's height is the screen's
  // width. For a screen of 320 by 480 the swipe runs at y 240 in portrait and 160 in landscape.
  const double y = (isLandscape(Application::sharedApplication().interfaceOrientation()) ? screen.width
                                                                                         : screen.height) / 2;
  return dragPath({Window::pointFromInterface({fromX, y}), Window::pointFromInterface({toX, y})}, seconds);
}

// Device.

void TestDriver::rotateDevice(DeviceOrientation orientation) {
  Device::currentDevice().setOrientation(orientation);
  RunLoop::main().runFor(2 * ViewController::kRotationDuration);  // a half turn lasts longest
  settle();
}

// A held finger.

struct TestDriver::HeldFinger::Touching {
  explicit Touching(Point p) : finger(p) {}
  Finger finger;
  // Finger itself does not remember that it has ended. Clearing this flag on lift or cancel lets
  // only one of the two go out and turns later moves into no-ops.
  bool down = true;
};

TestDriver::HeldFinger::HeldFinger(Point screenPoint)
    : touching_(std::make_unique<Touching>(screenPoint)), at_(screenPoint) {
  settle();
}

// Does nothing after an explicit lift or cancel; otherwise it sends the lift and runs the loop, so
// handlers may run while the object goes out of scope.
TestDriver::HeldFinger::~HeldFinger() { lift(); }

std::shared_ptr<View> TestDriver::HeldFinger::view() const { return touching_->finger.view(); }

void TestDriver::HeldFinger::moveTo(Point screenPoint) {
  if (!touching_->down) return;
  // Remembered for moveBy(), whose steps add up: from (10, 10), two moves by (5, 0) end at (20,
  // 10).
  at_ = screenPoint;
  touching_->finger.moveTo(screenPoint);
  settle();
}

void TestDriver::HeldFinger::moveBy(double dx, double dy) { moveTo({at_.x + dx, at_.y + dy}); }

void TestDriver::HeldFinger::lift() {
  if (!touching_->down) return;
  // Cleared before the event goes out, so a handler that lifts or cancels the same finger again
  // returns at once.
  touching_->down = false;
  touching_->finger.lift();
  settle();
}

void TestDriver::HeldFinger::cancel() {
  if (!touching_->down) return;
  touching_->down = false;
  touching_->finger.cancel();
  settle();
}

// Typing.

bool TestDriver::typeText(const std::string& text) {
  auto* r = Responder::currentFirstResponder();
  if (!r || !r->acceptsText()) return false;
  // Goes by whole characters, not bytes, so a character of several bytes reaches insertText() in
  // one piece.
  for (char32_t c : TextMetrics::decode(text)) {
    // Looked up again for each character, because the previous one, a return above all, may have
    // moved the focus. Typing then goes on in the new responder, or stops with the earlier
    // characters already entered.
    r = Responder::currentFirstResponder();
    if (!r || !r->acceptsText()) return false;
    if (c == U'\n') r->pressReturn();
    else r->insertText(TextMetrics::encode(std::u32string(1, c)));
  }
  settle();
  return true;
}

bool TestDriver::typeText(const std::shared_ptr<View>& view, const std::string& text) {
  if (!view || !view->becomeFirstResponder()) return false;
  return typeText(text);
}

bool TestDriver::pressReturn() {
  auto* r = Responder::currentFirstResponder();
  if (!r || !r->acceptsText()) return false;
  r->pressReturn();
  settle();
  return true;
}

bool TestDriver::backspace(int count) {
  for (int i = 0; i < count; ++i) {
    auto* r = Responder::currentFirstResponder();
    if (!r || !r->acceptsText()) return false;
    r->deleteBackward();
  }
  settle();
  return true;
}

// Dump.

Value TestDriver::dumpValue(const View& view) { return dumpTree(view, ViewVisibility::ofScreenRead()); }

// The screen is not a View, so this root repeats by hand the keys that dumpTree() writes for each
// view. A key added there must be added here too if readers are to treat all nodes alike.
Value TestDriver::dumpScreen() {
  Value v = Value::object();
  Rect b = Screen::mainScreen().bounds();
  v["class"] = "Screen";
  v["frame"] = Value::array({b.x(), b.y(), b.width(), b.height()});
  v["hidden"] = false;
  v["alpha"] = 1.0;
  v["visible"] = true;
  v["tag"] = 0;
  v["text"] = "";
  v["image"] = "";
  v["bg"] = colorValue(Color::clear());
  Value children = Value::array();
  auto seen = ViewVisibility::ofScreenRead();
  for (auto& w : shownWindows()) children.push_back(dumpTree(*w, seen));
  v["children"] = std::move(children);
  return v;
}

std::string TestDriver::dump(const View* view) {
  return (view ? dumpValue(*view) : dumpScreen()).dump();
}

}  // namespace platform
