/*
 * Runs the on-screen keyboard as one shared state machine. show() and hide() take the frame before
 * and after changing state, announce both in notifications, and schedule the "did" notifications
 * for when the animation time has passed. Touches on the keys view are matched to a key and passed
 * to pressKey(), which edits the first responder or changes plane and shift. The window and keys
 * view are made on the first full show() and kept until reset().
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/KeyboardAvoidance.h"
#include "platform/ui/KeyboardKeys.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {
namespace {

// The keyboard's window: touches go through it except on its subviews.
class KeyboardWindow : public Window {
 public:
  using Window::Window;
  std::string className() const override { return "KeyboardWindow"; }
  std::shared_ptr<View> hitTest(Point point, const Event* event) override {
    auto hit = Window::hitTest(point, event);
    // A hit on the window itself counts as no hit, so the touch can go on to what lies behind;
    // hits on subviews stand.
    return hit.get() == this ? nullptr : hit;
  }
};

// The panel under the keys, by appearance: nothing under the keys shows through.
Color panelColor(KeyboardAppearance appearance) {
  return appearance == KeyboardAppearance::Dark ? Color::rgb255(43, 43, 45) : Color::rgb255(209, 213, 219);
}

}  // namespace

Color Keyboard::captionColor(KeyboardAppearance appearance) {
  return appearance == KeyboardAppearance::Dark ? Color::white() : Color::black();
}

namespace {

// The keys: a touch that lifts on a key presses it.
class KeyboardKeysView : public View {
 public:
  using View::View;
  std::string className() const override { return "Keyboard"; }
  void touchesEnded(const TouchSet& touches, const Event&) override {
    if (touches.empty()) return;
    const Point at = (*touches.begin())->locationInView(this);
    // The caps are computed afresh from the current bounds and layout, the same way keyCaps() does
    // it, so a touch is matched against the present plane and shift. A touch between keys does
    // nothing.
    for (const auto& key : keyboardKeyCaps(bounds(), Keyboard::shared().layout())) {
      if (!key.frame.contains(at)) continue;
      Keyboard::shared().pressKey(key);
      return;
    }
  }
};

Value rectValue(const Rect& r) { return Value::array({r.x(), r.y(), r.width(), r.height()}); }

// Gives a zero rectangle unless the value is an array of exactly four numbers, so a notification
// without usable frames still reads without failing.
Rect rectOf(const Value& v) {
  if (!v.is_array() || v.size() != 4) return {};
  for (auto& e : v)
    if (!e.is_number()) return {};
  return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>()};
}

}  // namespace

Keyboard& Keyboard::shared() {
  // Never deleted, so the scheduled callbacks that capture this never outlive the object.
  static Keyboard* keyboard = new Keyboard();
  return *keyboard;
}

double Keyboard::heightFor(KeyboardType type) const {
  auto it = heights_.find(type);
  // 216 points unless setHeight() gave this type its own height.
  return it == heights_.end() ? 216 : it->second;
}

Rect Keyboard::frameFor(bool shown, KeyboardType type) const {
  Rect screen = Screen::mainScreen().bounds();
  // An input view's own height replaces the type's, and an accessory adds to either. On a 480
  // point high screen, 216 points of keys and a 44 point accessory make 260: the top is at 220
  // when shown and at 480 when down.
  double h = inputView_ ? inputView_->frame().height() : heightFor(type);
  if (accessory_) h += accessory_->frame().height();
  return {0, shown ? screen.height() - h : screen.height(), screen.width(), h};
}

Rect Keyboard::frame() const { return frameFor(visible_, type_); }

void Keyboard::ensureWindow() {
  if (!window_) {
    window_ = std::make_shared<KeyboardWindow>(Screen::mainScreen().bounds());
    window_->setWindowLevel(1);
    keys_ = std::make_shared<KeyboardKeysView>();
    window_->addSubview(keys_);
  }
}

void Keyboard::post(const char* name, const Rect& begin, const Rect& end) {
  Value info = Value::object();
  info[kKeyboardFrameBeginUserInfoKey] = rectValue(begin);
  info[kKeyboardFrameEndUserInfoKey] = rectValue(end);
  info[kKeyboardAnimationDurationUserInfoKey] = kAnimationDuration;
  info[kKeyboardAnimationCurveUserInfoKey] = kAnimationCurve;
  NotificationCenter::defaultCenter().post(name, {}, info);
}

void Keyboard::show(KeyboardType type, std::shared_ptr<View> inputView, std::shared_ptr<View> accessoryView,
                    KeyboardAppearance appearance) {
  // Taken before any field changes, since frame() depends on visibility, type and both extra
  // views.
  Rect begin = frame();
  // Each field the keyboard comes up for starts on its first plane, shift up.
  plane_ = firstPlaneOf(type);
  shifted_ = false;
  if (keys_) keys_->setNeedsDisplay();
  if (visible_ && type == type_ && inputView == inputView_ && accessoryView == accessory_ &&
      appearance == appearance_) {
    // Another field took the keyboard as it is.
    keyboard_avoidance::keepFirstResponderInSight();
    return;
  }
  // Takes out views from the last showing that this one doesn't use. A view that has since moved
  // to another parent is left alone there.
  for (auto* old : {&inputView_, &accessory_})
    if (*old && *old != inputView && *old != accessoryView && window_ && (*old)->superview() == window_)
      (*old)->removeFromSuperview();
  visible_ = true;
  type_ = type;
  appearance_ = appearance;
  inputView_ = std::move(inputView);
  accessory_ = std::move(accessoryView);
  // Needs the new type, views and visibility already stored, as frame() reads them.
  Rect end = frame();
  ensureWindow();
  window_->setFrame(Screen::mainScreen().bounds());
  // Stacks from the top down: with the top at 220 and a 44 point accessory, the keys or input view
  // fill 264 to 480.
  double top = end.y();
  if (accessory_) {
    double h = accessory_->frame().height();
    window_->addSubview(accessory_);
    accessory_->setFrame({0, top, end.width(), h});
    top += h;
  }
  Rect keysArea{0, top, end.width(), end.maxY() - top};
  keys_->setFrame(keysArea);
  keys_->setBackgroundColor(panelColor(appearance_));
  // The keys stay in the window behind an input view, hidden, ready for the next field that uses
  // them.
  keys_->setHidden(inputView_ != nullptr);
  if (inputView_) {
    window_->addSubview(inputView_);
    inputView_->setFrame(keysArea);
  }
  window_->setHidden(false);
  post(kKeyboardWillChangeFrameNotification, begin, end);
  post(kKeyboardWillShowNotification, begin, end);
  // After the screens have laid themselves out for the keyboard, and again
  // once it is up, for a screen that places its fields on a later turn.
  keyboard_avoidance::keepFirstResponderInSight();
  RunLoop::main().schedule(kAnimationDuration, [this, begin, end] {
    // Drops the "did" pair if the keyboard went down or changed its frame meanwhile, as these
    // frames no longer describe it.
    if (!visible_ || frame() != end) return;
    post(kKeyboardDidShowNotification, begin, end);
    post(kKeyboardDidChangeFrameNotification, begin, end);
    keyboard_avoidance::keepFirstResponderInSight();
  });
}

void Keyboard::setAppearance(KeyboardAppearance appearance) {
  // While the keyboard is down nothing is stored; show() sets the appearance when it next comes
  // up.
  if (!visible_ || appearance == appearance_) return;
  appearance_ = appearance;
  if (!keys_) return;
  keys_->setBackgroundColor(panelColor(appearance_));
  keys_->setNeedsDisplay();
}

void Keyboard::hide() {
  if (!visible_) return;
  // The input and accessory views are kept, so both frames have the same height and only the top
  // moves.
  Rect begin = frame();
  visible_ = false;
  Rect end = frame();
  post(kKeyboardWillChangeFrameNotification, begin, end);
  post(kKeyboardWillHideNotification, begin, end);
  keyboard_avoidance::releaseScrollViews();
  if (window_) window_->setHidden(true);
  RunLoop::main().schedule(kAnimationDuration, [this, begin, end] {
    // A show() within the animation time cancels the "did hide" pair.
    if (visible_) return;
    post(kKeyboardDidHideNotification, begin, end);
    post(kKeyboardDidChangeFrameNotification, begin, end);
  });
}

void Keyboard::reset() {
  // Gives scroll views their room back without posting notifications. A "did show" callback still
  // waiting then finds visible_ false and posts nothing.
  keyboard_avoidance::releaseScrollViews();
  visible_ = false;
  type_ = KeyboardType::Default;
  appearance_ = KeyboardAppearance::Default;
  plane_ = KeyPlane::Letters;
  shifted_ = false;
  heights_.clear();
  window_.reset();
  keys_.reset();
  inputView_.reset();
  accessory_.reset();
}

std::vector<KeyCap> Keyboard::keyCaps() const {
  // Empty until the first full show() has made the keys view.
  return keys_ ? keyboardKeyCaps(keys_->bounds(), layout()) : std::vector<KeyCap>{};
}

void Keyboard::pressKey(const KeyCap& key) {
  auto* responder = Responder::currentFirstResponder();
  // Without a first responder that takes text, even shift and plane keys do nothing.
  if (!responder || !responder->acceptsText()) return;
  // Remembered so that the end can tell whether the captions changed; typing a plain letter
  // without shift needs no redraw.
  const KeyPlane plane = plane_;
  const bool shifted = shifted_;
  switch (key.role) {
    case KeyRole::Character:
      responder->insertText(key.typed);
      shifted_ = false;  // shift holds for one letter
      // A space typed among the digits brings the letters back.
      if (key.typed == " " && plane_ != KeyPlane::Letters && firstPlaneOf(type_) == KeyPlane::Letters)
        plane_ = KeyPlane::Letters;
      break;
    case KeyRole::Delete:
      responder->deleteBackward();
      break;
    case KeyRole::Return:
      responder->pressReturn();
      break;
    case KeyRole::Shift:
      shifted_ = !shifted_;
      break;
    case KeyRole::Switch:
      // The key itself carries the plane it leads to; shift doesn't carry over to it.
      plane_ = key.plane;
      shifted_ = false;
      break;
    case KeyRole::Blank:
      break;
  }
  if (keys_ && (plane != plane_ || shifted != shifted_)) keys_->setNeedsDisplay();
}

Rect Keyboard::beginFrame(const Notification& n) { return rectOf(valueFor(n.userInfo, kKeyboardFrameBeginUserInfoKey)); }
Rect Keyboard::endFrame(const Notification& n) { return rectOf(valueFor(n.userInfo, kKeyboardFrameEndUserInfoKey)); }
double Keyboard::animationDuration(const Notification& n) {
  auto v = valueFor(n.userInfo, kKeyboardAnimationDurationUserInfoKey);
  return v.is_number() ? v.get<double>() : 0;
}
int Keyboard::animationCurve(const Notification& n) {
  return static_cast<int>(intValueOf(n.userInfo, kKeyboardAnimationCurveUserInfoKey));
}

}  // namespace platform
