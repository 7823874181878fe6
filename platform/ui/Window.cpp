/*
 * Keeps a window's place in the application, its controllers' views and its touch sequences.
 * Showing, raising or giving a root registers the window with the application, and full-screen
 * views are turned to fit the interface orientation while the window itself stays portrait.
 * sendEvent splits an event by phase, and deliver runs recognizers before views, so that a
 * recognizer can take a touch away or hold it back. The state of a sequence lasts from the first
 * finger down until the last one lifts.
 */
#include "platform/ui/Window.h"

#include <algorithm>
#include <map>

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

namespace platform {

// The base setHidden is named outright because the window's own override calls shared_from_this,
// which throws while the object is still being constructed.
Window::Window() { View::setHidden(true); }

Window::Window(const Rect& frame) : View(frame) { View::setHidden(true); }

// No shared pointer to the window can be made any more at this point, so it is unregistered by raw
// address.
Window::~Window() { Application::sharedApplication().unregisterWindow(this); }

// Windows must be owned by a shared_ptr, since most operations here hand one to the application.
std::shared_ptr<Window> Window::create(const Rect& frame) { return std::make_shared<Window>(frame); }

void Window::setWindowLevel(double level) {
  level_ = level;
  Application::sharedApplication().registerWindow(std::static_pointer_cast<Window>(shared_from_this()), false);
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
  if (controller == root_) return;
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  Application::sharedApplication().registerWindow(self, false);
  if (root_) {
    auto old = root_;
    // isViewLoaded is asked first so that view() is not called just to take a view away. A view
    // that has since moved to another parent is left where it is.
    if (old->isViewLoaded() && old->view()->superview().get() == this) old->view()->removeFromSuperview();
    old->windowRoot_ = false;
  }
  root_ = controller;
  if (!controller) return;
  controller->windowRoot_ = true;
  auto v = controller->view();
  // Placed before it is added, so the view already has its final size and turn when it enters the
  // window.
  placeFullScreenView(*v);
  addSubview(v);
}

namespace {
// Exact quarter turns, so that frames come out whole.
AffineTransform turnFor(InterfaceOrientation o) {
  switch (o) {
    case InterfaceOrientation::LandscapeLeft: return {0, 1, -1, 0, 0, 0};
    case InterfaceOrientation::LandscapeRight: return {0, -1, 1, 0, 0, 0};
    case InterfaceOrientation::PortraitUpsideDown: return {-1, 0, 0, -1, 0, 0};
    default: return {};
  }
}
}  // namespace

// Size and centre are set rather than a frame, since the view is turned. In a 320 by 480 window in
// landscape the bounds become 480 by 320, and the quarter turn about (160, 240) covers the window
// exactly. The bounds origin is kept.
void Window::placeFullScreenView(View& view) const {
  auto o = Application::sharedApplication().interfaceOrientation();
  Rect b = bounds();
  Rect viewBounds = view.bounds();
  viewBounds.size = isLandscape(o) ? Size{b.height(), b.width()} : b.size;
  view.setTransform(turnFor(o));
  view.setBounds(viewBounds);
  view.setCenter(b.center());
}

void Window::layoutForInterfaceOrientation() {
  for (auto vc = root_; vc; vc = vc->presentedViewController())
    if (vc->isViewLoaded() && vc->view()->superview().get() == this) placeFullScreenView(*vc->view());
}

// In landscape left a distance of 10 turns (0, 10) into (-10, 0): the bottom of the interface is
// at the window's left.
Point Window::interfaceDown(double distance) const {
  return turnFor(Application::sharedApplication().interfaceOrientation()).applyToVector({0, distance});
}

// The point is measured from the centre of the interface, turned, and measured again from the
// centre of the screen. On a 320 by 480 screen in landscape left, (0, 0) is (-240, -160) from the
// centre, turns into (160, -240) and lands at (320, 0), the portrait top right corner.
Point Window::pointFromInterface(Point interfacePoint) {
  const auto o = Application::sharedApplication().interfaceOrientation();
  const Size screen = Screen::mainScreen().bounds().size;
  const Size face = isLandscape(o) ? Size{screen.height, screen.width} : screen;
  const Point turned =
      turnFor(o).applyToVector({interfacePoint.x - face.width / 2, interfacePoint.y - face.height / 2});
  return {screen.width / 2 + turned.x, screen.height / 2 + turned.y};
}

void Window::makeKeyAndVisible() {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  // Registered here as well as in setHidden, because setHidden returns at once for a window that
  // is already showing.
  Application::sharedApplication().registerWindow(self, true);
  makeKeyWindow();
  setHidden(false);
}

void Window::makeKeyWindow() {
  Application::sharedApplication().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const { return Application::sharedApplication().keyWindow().get() == this; }

namespace {
// Collects parents before children. The shared pointers keep the controllers alive while their
// callbacks run.
void controllersOf(View* v, std::vector<std::shared_ptr<ViewController>>& out) {
  if (auto vc = v->viewController()) out.push_back(vc);
  for (auto& s : v->subviews()) controllersOf(s.get(), out);
}
}  // namespace

void Window::setHidden(bool hidden) {
  // Without this, repeating the same value would send the appearance callbacks again.
  if (hidden == isHidden()) return;
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  if (!hidden) Application::sharedApplication().registerWindow(self, false);
  std::vector<std::shared_ptr<ViewController>> controllers;
  // Collected once, so the calls before and after the change reach the same controllers even if a
  // callback alters the view tree.
  controllersOf(this, controllers);
  for (auto& vc : controllers) vc->automaticAppearance(!hidden, false);
  View::setHidden(hidden);
  for (auto& vc : controllers) vc->automaticAppearance(!hidden, true);
  if (hidden) {
    active_.clear();
    auto session = session_;
    // Emptied before the callbacks, so one that comes back into this window finds no session; the
    // local copy keeps the recognizers alive.
    session_.clear();
    for (auto& r : session) r->viewLeftWindow();
  }
}

std::shared_ptr<View> Window::hitTestInWindow(Point point) { return hitTest(point, nullptr); }

Responder* Window::nextResponder() const { return &Application::sharedApplication(); }

void Window::sendEvent(const Event& event) {
  if (Application::sharedApplication().isIgnoringInteractionEvents()) return;
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  // One event can hold touches in different phases, so each phase is delivered as its own set, new
  // touches first.
  for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended,
                           TouchPhase::Cancelled}) {
    TouchSet touches;
    for (auto& t : event.allTouches())
      if (t->phase() == phase) touches.push_back(t);
    if (!touches.empty()) deliver(phase, touches, event);
  }
}

void Window::deliver(TouchPhase phase, const TouchSet& touches, const Event& event) {
  auto self = std::static_pointer_cast<Window>(shared_from_this());
  if (phase == TouchPhase::Began) {
    for (auto& t : touches) {
      t->setWindow(self);
      auto view = hitTest(t->locationInWindow(), &event);
      // An exclusive-touch view takes no touch while another view is touched,
      // and while it is touched no other view takes one.
      for (auto& other : active_) {
        auto ov = other->view();
        // The touch is still tracked, but with no view it gathers no recognizers below and reaches
        // nobody.
        if (view && ov && ov != view && (ov->isExclusiveTouch() || view->isExclusiveTouch())) view = nullptr;
      }
      t->setView(view);
      active_.push_back(t);
      auto& list = t->mutableRecognizers();
      list.clear();
      // Recognizers are gathered from the touched view up to the root, so an ancestor's recognizer
      // sees touches on its descendants, after the nearer ones.
      for (auto v = view; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
          if (!r->isEnabled()) continue;
          if (auto d = r->delegate(); d && !d->shouldReceiveTouch(*r, *t)) continue;
          list.push_back(r);
          // Several fingers can share a recognizer, but the session lists it once.
          if (std::find(session_.begin(), session_.end(), r) == session_.end()) session_.push_back(r);
        }
      }
    }
    // Weak pointers, because the list includes each recognizer itself and strong ones would form
    // cycles.
    std::vector<std::weak_ptr<GestureRecognizer>> peers(session_.begin(), session_.end());
    for (auto& r : session_) r->setPeers(peers);
  }

  // Recognizers first.
  std::map<GestureRecognizer*, TouchSet> perRecognizer;
  for (auto& t : touches)
    for (auto& r : t->gestureRecognizers()) perRecognizer[r.get()].push_back(t);
  // Looping over a copy keeps the joining order, which the address-sorted map does not, and holds
  // up if a callback hides the window and empties session_.
  auto session = session_;
  for (auto& r : session) {
    auto it = perRecognizer.find(r.get());
    if (it != perRecognizer.end()) r->deliver(phase, it->second, event);
  }

  // A recognizer that has recognized takes its touches away from the views;
  // a touch still held back for a recognizer that delays touches-began is
  // dropped once that recognizer recognizes, whether or not it cancels touches.
  std::map<View*, std::pair<std::shared_ptr<View>, TouchSet>> toCancel;
  // All touches that are down are checked, not only those of this phase: a recognizer moved to
  // recognition by one finger also takes the other fingers it watches.
  for (auto& t : active_) {
    if (std::find(viewCancelled_.begin(), viewCancelled_.end(), t.get()) != viewCancelled_.end()) continue;
    bool held = std::find(delayed_.begin(), delayed_.end(), t.get()) != delayed_.end();
    bool taken = false;
    for (auto& r : t->gestureRecognizers())
      if ((r->cancelsTouchesInView() || (held && r->delaysTouchesBegan())) && r->hasRecognized()) taken = true;
    if (!taken) continue;
    viewCancelled_.push_back(t.get());
    delayed_.erase(std::remove(delayed_.begin(), delayed_.end(), t.get()), delayed_.end());
    // A touch that is held, or that begins in this very call, has not reached its view yet, so it
    // is taken without a cancel.
    bool deliveredBefore = !held && !(phase == TouchPhase::Began &&
                                      std::find(touches.begin(), touches.end(), t) != touches.end());
    if (auto v = t->view(); v && deliveredBefore) {
      auto& entry = toCancel[v.get()];
      entry.first = v;
      entry.second.push_back(t);
    }
  }
  // Grouped so that each view gets one call with all its lost touches. The stored shared_ptr keeps
  // the view alive during it.
  for (auto& [raw, entry] : toCancel) {
    for (auto& t : entry.second) t->setPhase(TouchPhase::Cancelled);
    entry.first->touchesCancelled(entry.second, event);
    for (auto& t : entry.second) t->setPhase(phase);
  }

  // Then the views. A recognizer that delays touches-began holds a new touch
  // back from its view while it may still recognize; once it fails (or the
  // touch lifts first) the view gets the held began, then the current phase.
  auto delaying = [](const Touch& t) {
    for (auto& r : t.gestureRecognizers())
      if (r->delaysTouchesBegan() && r->state() == GestureRecognizerState::Possible) return true;
    return false;
  };
  std::map<View*, std::pair<std::shared_ptr<View>, TouchSet>> heldBegan;
  for (auto& t : touches) {
    if (std::find(viewCancelled_.begin(), viewCancelled_.end(), t.get()) != viewCancelled_.end()) continue;
    bool held = std::find(delayed_.begin(), delayed_.end(), t.get()) != delayed_.end();
    bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
    // For a quick tap under a delaying recognizer, Began puts the touch in delayed_. If it lifts
    // while the recognizer is still Possible, the touch leaves the list, and the view gets
    // touchesBegan and then touchesEnded within the same call.
    if (phase == TouchPhase::Began && delaying(*t)) {
      delayed_.push_back(t.get());
    } else if (held && (ending || !delaying(*t))) {
      delayed_.erase(std::remove(delayed_.begin(), delayed_.end(), t.get()), delayed_.end());
      if (phase == TouchPhase::Cancelled) continue;  // never began for the view: nothing to cancel
      if (auto v = t->view()) {
        auto& entry = heldBegan[v.get()];
        entry.first = v;
        entry.second.push_back(t);
      }
    }
  }
  for (auto& [raw, entry] : heldBegan) {
    // The phase is set back to Began for the call, so the view finds the touch in the state the
    // method name says.
    for (auto& t : entry.second) t->setPhase(TouchPhase::Began);
    entry.first->touchesBegan(entry.second, event);
    for (auto& t : entry.second) t->setPhase(phase);
  }
  std::map<View*, std::pair<std::shared_ptr<View>, TouchSet>> perView;
  for (auto& t : touches) {
    if (std::find(viewCancelled_.begin(), viewCancelled_.end(), t.get()) != viewCancelled_.end()) continue;
    // Still held: the view hears nothing of this phase, and moves made while waiting are not
    // replayed.
    if (std::find(delayed_.begin(), delayed_.end(), t.get()) != delayed_.end()) continue;
    if (auto v = t->view()) {
      auto& entry = perView[v.get()];
      entry.first = v;
      entry.second.push_back(t);
    }
  }
  for (auto& [raw, entry] : perView) {
    auto& v = entry.first;
    switch (phase) {
      case TouchPhase::Began: v->touchesBegan(entry.second, event); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: v->touchesMoved(entry.second, event); break;
      case TouchPhase::Ended: v->touchesEnded(entry.second, event); break;
      case TouchPhase::Cancelled: v->touchesCancelled(entry.second, event); break;
    }
  }

  // Addresses can be reused, so a finished touch must leave these lists or a later one could look
  // already taken or held.
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    for (auto& t : touches) {
      active_.erase(std::remove(active_.begin(), active_.end(), t), active_.end());
      viewCancelled_.erase(std::remove(viewCancelled_.begin(), viewCancelled_.end(), t.get()), viewCancelled_.end());
      delayed_.erase(std::remove(delayed_.begin(), delayed_.end(), t.get()), delayed_.end());
    }
    // If one of two fingers lifts, the session goes on. Only the last one ends it, and session_ is
    // emptied before the recognizers are told.
    if (active_.empty()) {
      auto ended = std::move(session_);
      session_.clear();
      for (auto& r : ended) r->touchSequenceEnded();
    }
  }
}

}  // namespace platform
