/*
 * Runs the application's lifecycle and routes what arrives from outside to the delegate. An
 * address or remote notification that comes before launch is turned into launch options;
 * afterwards it goes straight to the delegate. State changes pass through setApplicationState(),
 * which tells the delegate first and then posts the matching notification. Windows are held weakly
 * in the order they were shown, and windows() derives the back-to-front order that touch lookup
 * and the status bar query rely on. Outgoing addresses are checked against a scheme table,
 * recorded, and then passed to an opener kept outside the object.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Memory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/OutsideOpener.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

void Application::setStatusBarStyle(StatusBarStyle s, bool) {
  statusBarStyle_ = s;
  noteDisplayChange();
}

void Application::setStatusBarHidden(bool hidden, bool) {
  statusBarHidden_ = hidden;
  noteDisplayChange();
}


// The instance is built on first use and never deleted, so references to it stay good until the
// process ends. keepFreedMemoryForReuse() runs once, before the object is made.
Application& Application::sharedApplication() {
  static Application* app = [] {
    keepFreedMemoryForReuse();
    return new Application();  // lives for the process
  }();
  return *app;
}

// Names this application as the sender; the orientation notifications below go out with a default
// sender instead.
void Application::post(const char* name) { NotificationCenter::defaultCenter().post(name, this); }

bool Application::launch(const Value& options) {
  if (launched_) return true;
  // Set before the delegate is called, so a launch() or receiveURL() made from inside
  // didFinishLaunchingWithOptions does not start a second launch.
  launched_ = true;
  state_ = ApplicationState::Inactive;
  // The bundle's launch setting holds from the first frame, before the
  // screens are asked.
  if (Bundle::mainBundle().infoText(kInfoStatusBarStyleKey) == kInfoStatusBarStyleLightContent)
    statusBarStyle_ = StatusBarStyle::LightContent;
  bool ok = true;
  if (delegate_) ok = delegate_->didFinishLaunchingWithOptions(*this, options);
  post(kApplicationDidFinishLaunchingNotification);
  // An address is offered only when the delegate accepted the launch. The answer of openURL is
  // dropped: launch() returns what didFinishLaunchingWithOptions said, and the application becomes
  // active either way.
  if (ok && delegate_) {
    const Value& url = valueFor(options, kLaunchOptionsURLKey);
    const Value& source = valueFor(options, kLaunchOptionsSourceApplicationKey);
    if (url.is_string() && !url.get<std::string>().empty())
      delegate_->openURL(*this, url.get<std::string>(), source.is_string() ? source.get<std::string>() : "",
                         Value());
  }
  setApplicationState(ApplicationState::Active);
  return ok;
}

// Takes one step per pass and reads state_ again each time, so no intermediate call is skipped.
// Active to Background gives will-resign-active, then did-enter-background; Background to Active
// gives will-enter-foreground, then did-become-active. Asking for the current state sends nothing.
void Application::setApplicationState(ApplicationState target) {
  while (state_ != target) {
    if (state_ == ApplicationState::Active) {
      // The one step announced before state_ changes: a delegate or observer asking for the state
      // here still reads Active. In the other steps it reads the new state.
      if (delegate_) delegate_->applicationWillResignActive(*this);
      post(kApplicationWillResignActiveNotification);
      state_ = ApplicationState::Inactive;
    } else if (state_ == ApplicationState::Inactive && target == ApplicationState::Background) {
      state_ = ApplicationState::Background;
      if (delegate_) delegate_->applicationDidEnterBackground(*this);
      post(kApplicationDidEnterBackgroundNotification);
    } else if (state_ == ApplicationState::Inactive) {
      state_ = ApplicationState::Active;
      if (delegate_) delegate_->applicationDidBecomeActive(*this);
      post(kApplicationDidBecomeActiveNotification);
    } else {  // background → inactive
      state_ = ApplicationState::Inactive;
      if (delegate_) delegate_->applicationWillEnterForeground(*this);
      post(kApplicationWillEnterForegroundNotification);
    }
  }
}

void Application::terminate() {
  // An active application resigns first. One in the background is not brought forward; it only
  // hears that it will terminate.
  if (state_ == ApplicationState::Active) setApplicationState(ApplicationState::Inactive);
  if (delegate_) delegate_->applicationWillTerminate(*this);
  post(kApplicationWillTerminateNotification);
}

void Application::simulateMemoryWarning() {
  if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
  post(kApplicationDidReceiveMemoryWarningNotification);
  for (auto& vc : ViewController::reachableControllers()) vc->didReceiveMemoryWarning();
}

// Windows.

std::vector<std::shared_ptr<Window>> Application::windows() const {
  // The result owns its windows, so they stay alive while a caller walks the list. The stable sort
  // keeps the shown order among equal levels: A at level 0, B at 1 and C at 0, registered in that
  // order, come out as A, C, B.
  std::vector<std::shared_ptr<Window>> out;
  for (auto& w : windows_)
    if (auto s = w.lock()) out.push_back(s);
  std::stable_sort(out.begin(), out.end(),
                   [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
  return out;
}

// Position in windows_ is the shown order. A window already listed keeps its place unless toFront
// is set, in which case its entry is taken out and added again at the end, so it is never listed
// twice.
void Application::registerWindow(const std::shared_ptr<Window>& window, bool toFront) {
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](auto& w) { return w.lock() == window; });
  if (it != windows_.end()) {
    if (!toFront) return;
    windows_.erase(it);
  }
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(), [](auto& w) { return w.expired(); }),
                 windows_.end());
  windows_.push_back(window);
}

// A window whose last owner is gone can no longer be locked, so its entry leaves by the expired
// test rather than by the pointer comparison.
void Application::unregisterWindow(const Window* window) {
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [&](auto& w) { return w.expired() || w.lock().get() == window; }),
                 windows_.end());
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window) { keyWindow_ = window; }

std::shared_ptr<Window> Application::windowAt(Point screenPoint) const {
  auto list = windows();
  // Walks from the front. A window whose hitTest finds nothing lets the point fall through to the
  // one behind it. The point is moved into the window's coordinates: with a frame at (0, 20),
  // screen point (50, 100) becomes (50, 80).
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    auto& w = *it;
    if (w->isHidden()) continue;
    Rect f = w->frame();
    Point p{screenPoint.x - f.x(), screenPoint.y - f.y()};
    if (w->hitTest(p)) return w;
  }
  return nullptr;
}

// Addresses.

bool Application::receiveURL(const std::string& url, const std::string& sourceApplication, const Value& annotation) {
  if (!launched_) {
    Value options = Value::object();
    options[kLaunchOptionsURLKey] = url;
    if (!sourceApplication.empty()) options[kLaunchOptionsSourceApplicationKey] = sourceApplication;
    return launch(options);
  }
  if (!delegate_) return false;
  return delegate_->openURL(*this, url, sourceApplication, annotation);
}

namespace {
std::string schemeOf(const std::string& url) {
  auto colon = url.find(':');
  if (colon == std::string::npos) return {};
  std::string s = url.substr(0, colon);
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}
}  // namespace

bool Application::canOpenURL(const std::string& url) const {
  std::string scheme = schemeOf(url);
  if (scheme.empty()) return false;
  // An entry in schemes_ wins over the defaults both ways: it can allow an unlisted scheme or
  // refuse "http".
  auto it = schemes_.find(scheme);
  if (it != schemes_.end()) return it->second;
  static const char* defaults[] = {"http", "https", "tel", "telprompt", "mailto", "sms", "itms-apps", "itms"};
  for (auto* d : defaults)
    if (scheme == d) return true;
  return false;
}

// A refused address is neither recorded nor passed on. The lambda holds its own copies of the
// opener and the address, so replacing the opener later does not affect a call already handed
// over.
bool Application::openURL(const std::string& url) {
  if (!canOpenURL(url)) return false;
  OpenedURL entry{RunLoop::main().now(), url};
  opened_.push_back(entry);
  if (openListener_) openListener_(entry);
  if (const auto& opener = outsideOpener()) dispatchMain([opener, url] { opener(url); });
  return true;
}

// Give the scheme in lower case and without the colon, since canOpenURL() looks up the lower-cased
// text before it.
void Application::setCanOpenScheme(const std::string& scheme, bool can) { schemes_[scheme] = can; }

// Remote notifications.

void Application::registerForRemoteNotificationTypes(unsigned types) {
  registered_ = true;
  registeredTypes_ = types;
}

void Application::deliverDeviceToken(const std::string& tokenBytes) {
  if (delegate_) delegate_->didRegisterForRemoteNotificationsWithDeviceToken(*this, tokenBytes);
}

void Application::deliverRegistrationError(const std::string& error) {
  if (delegate_) delegate_->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void Application::receiveRemoteNotification(const Value& payload) {
  // The launch options are the only way this payload is delivered; didReceiveRemoteNotification is
  // not called for it as well.
  if (!launched_) {
    Value options = Value::object();
    options[kLaunchOptionsRemoteNotificationKey] = payload;
    launch(options);
    return;
  }
  if (delegate_) delegate_->didReceiveRemoteNotification(*this, payload);
}

void Application::setStatusBarOrientation(InterfaceOrientation o, bool animated) {
  (void)animated;
  if (o == orientation_) return;
  // During the first notification statusBarOrientation() still answers the old value, during the
  // second the new one. With the value in the user info, an observer of either knows both sides of
  // the change.
  auto& center = NotificationCenter::defaultCenter();
  center.post(kApplicationWillChangeStatusBarOrientationNotification, {},
              Value{{kApplicationStatusBarOrientationUserInfoKey, static_cast<int>(o)}});
  auto old = orientation_;
  orientation_ = o;
  center.post(kApplicationDidChangeStatusBarOrientationNotification, {},
              Value{{kApplicationStatusBarOrientationUserInfoKey, static_cast<int>(old)}});
}

Rect Application::statusBarFrame() const {
  if (statusBarHidden_) return {};
  return {0, 0, Screen::mainScreen().bounds().width(), 20};
}

void Application::setNeedsStatusBarAppearanceUpdate() {
  // windows() runs back to front, so the last visible window with a root controller wins. The
  // chain of presented controllers is then followed to its end, because that one covers the
  // others. With no such window the present settings stay.
  std::shared_ptr<ViewController> top;
  for (auto& w : windows())
    if (!w->isHidden() && w->rootViewController()) top = w->rootViewController();
  if (!top) return;
  while (top->presentedViewController()) top = top->presentedViewController();
  statusBarStyle_ = top->preferredStatusBarStyle();
  statusBarHidden_ = top->prefersStatusBarHidden();
}

// Background tasks.

BackgroundTaskId Application::beginBackgroundTask(std::function<void()> expirationHandler) {
  // Numbers start at 1, so kInvalidBackgroundTask (0) is never handed out.
  BackgroundTaskId id = nextTask_++;
  backgroundTasks_[id] = std::move(expirationHandler);
  return id;
}

void Application::endBackgroundTask(BackgroundTaskId id) { backgroundTasks_.erase(id); }

void Application::expireBackgroundTasks() {
  // Handlers commonly end their own task, which erases from backgroundTasks_, so the loop walks a
  // copy. The count() test skips a task that an earlier handler ended: if the handler of task 1
  // ends task 2, the handler of 2 does not run. Expiry itself removes no task.
  auto tasks = backgroundTasks_;
  for (auto& [id, handler] : tasks)
    if (handler && backgroundTasks_.count(id)) handler();
}

void Application::reset() {
  // The first responder and the root controllers are dealt with while the window list still
  // exists; the assignment below empties it. Assigning a fresh object returns the fields to their
  // defaults but keeps the shared instance at its address. The opener, screen, device and keyboard
  // live outside it and need their own resets.
  if (auto* first = Responder::currentFirstResponder()) first->resignFirstResponder();
  for (auto& w : windows()) {
    if (auto root = w->rootViewController()) root->windowRoot_ = false;
  }
  *this = Application();
  setOutsideOpener(nullptr);
  Screen::mainScreen().reset();
  Device::currentDevice().reset();
  Keyboard::shared().reset();
  View::setAnimationsEnabled(true);
}

namespace {
// Built on first use, so it does not depend on the order in which static objects are initialised.
// outsideOpener() returns a reference to this one object, and its content changes with the next
// setOutsideOpener().
OutsideOpener& theOutsideOpener() {
  static OutsideOpener opener;
  return opener;
}
}  // namespace

void setOutsideOpener(OutsideOpener opener) { theOutsideOpener() = std::move(opener); }
const OutsideOpener& outsideOpener() { return theOutsideOpener(); }

}  // namespace platform
