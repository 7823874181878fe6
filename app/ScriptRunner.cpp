/*
 * Carries out a parsed script against the running application, one command after another, and
 * stops at the first that does not succeed. execute handles what comes from outside the screen,
 * such as pushes, positions and picker answers, and passes the remaining names to driveScreen,
 * which touches, types and checks through TestDriver. Both rely on the parser having filled a
 * command's texts, numbers and JSON in a fixed order. Time passes on the main run loop, which many
 * commands run until idle before returning, so that the next one finds their effects in place.
 * Failures go to the error stream with the script's line number.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <fstream>
#include <ostream>
#include <vector>

#include "app/PortalRequestLog.h"
#include "app/Session.h"
#include "app/TurnedPicture.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Camera.h"
#include "platform/services/ImagePickerAnswers.h"
#include "platform/services/LocationManager.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/SpeechRecognizer.h"
#include "platform/services/WeiboConnect.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "portal/DemoPortal.h"

namespace vorn::shell {

using platform::Value;
namespace services = platform::services;

namespace {
constexpr double kWaitStep = 0.05;

// A position given after a refusal or with location services off means the
// person has since allowed it: the permission is lifted first, without a
// position (so nobody hears a stale one or the refusal again), then the
// position reaches every manager still waiting.
void answerLocation(double latitude, double longitude) {
  using services::LocationManager;
  const int status = LocationManager::authorizationStatus();
  // Under any other status the permission is left as it is and only the position is set.
  if (!LocationManager::locationServicesEnabled() || status == services::kLocationStatusDenied ||
      status == services::kLocationStatusRestricted) {
    LocationManager::clearDevicePosition();
    LocationManager::setAuthorizationStatus(services::kLocationStatusAuthorizedWhenInUse);
    LocationManager::setLocationServicesEnabled(true);
  }
  LocationManager::setDevicePosition(latitude, longitude);
}

}  // namespace

ScriptRunner::ScriptRunner(Session& session, std::ostream& out, std::ostream& err, std::string screenshotDir)
    : session_(session), out_(out), err_(err), screenshotDir_(std::move(screenshotDir)) {}

// An unreadable script runs nothing at all. Otherwise the status of the first command that is not
// done becomes the result, and the effects of the commands before it remain.
int ScriptRunner::run(const ParsedScript& script) {
  if (script.error) {
    err_ << "line " << script.error->line << ": " << script.error->message << "\n";
    return kScriptUnreadable;
  }
  for (const auto& c : script.commands) {
    int status = execute(c);
    if (status != kScriptDone) return status;
  }
  return kScriptDone;
}

// For a command that was understood but did not work out or hold; unusable() is for one that
// cannot be run as written, and returns the same status as a script that did not parse.
int ScriptRunner::fail(const Command& c, const std::string& why) {
  err_ << "line " << c.line << ": " << c.name << " failed: " << why << "\n";
  return kExpectationFailed;
}

int ScriptRunner::unusable(const Command& c, const std::string& why) {
  err_ << "line " << c.line << ": " << why << "\n";
  return kScriptUnreadable;
}

// Each step ends at the start plus whole steps, and the wait at the start plus
// the whole wait: the clock counts seconds from the epoch, where adding up
// steps of 0.05 s drifts below the sum by some microseconds, and a timer set
// for the same span as the wait would fall due a step late.
void ScriptRunner::waitVirtual(double seconds) {
  auto& loop = platform::RunLoop::main();
  // Written as a negated comparison so that a NaN, which strtod can read, returns here too instead
  // of entering a loop it would never leave. `wait 0` also returns without running the loop.
  if (!(seconds > 1e-9)) return;
  const double start = loop.now();
  const double end = start + seconds;
  for (long step = 1;; ++step) {
    // A wait of 0.12 s has its targets at 0.05, 0.10 and, through min, 0.12 s after the start.
    // runFor is given the distance from the loop's present time, so a rounding error in one step
    // is made up in the next.
    const double target = std::min(end, start + static_cast<double>(step) * kWaitStep);
    loop.runFor(target - loop.now());
    if (target >= end) break;
  }
}

namespace {
// The device as a script names its turns.
platform::DeviceOrientation deviceOrientationNamed(const std::string& name) {
  using platform::DeviceOrientation;
  if (name == "landscape-left") return DeviceOrientation::LandscapeLeft;
  if (name == "landscape-right") return DeviceOrientation::LandscapeRight;
  if (name == "upside-down") return DeviceOrientation::PortraitUpsideDown;
  // `portrait` ends up here; the parser has already refused names other than the four.
  return DeviceOrientation::Portrait;
}
}  // namespace

int ScriptRunner::execute(const Command& c) {
  auto& loop = platform::RunLoop::main();
  auto& app = platform::Application::sharedApplication();
  const std::string& name = c.name;

  if (name == "launch") {
    // Counted as a mistake in the script, not as a failed expectation: `launch` can come only
    // while the application is not running.
    if (session_.isLaunched()) return unusable(c, "the application is already running");
    session_.launch(c.json ? *c.json : Value());
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "turn") {
    // The sensor's report alone: the rotation it sets off takes its time, as
    // any animation does.
    platform::Device::currentDevice().setOrientation(deviceOrientationNamed(c.texts.at(0)));
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "wait") {
    waitVirtual(c.numbers.at(0));
    return kScriptDone;
  }
  if (name == "settle") {
    loop.settle(30.0);
    return kScriptDone;
  }
  if (name == "open-url") {
    app.receiveURL(c.texts.at(0), c.texts.size() > 1 ? c.texts[1] : std::string());
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "push") {
    app.receiveRemoteNotification(*c.json);
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "state") {
    const std::string& s = c.texts.at(0);
    app.setApplicationState(s == "active"     ? platform::ApplicationState::Active
                            : s == "inactive" ? platform::ApplicationState::Inactive
                                              : platform::ApplicationState::Background);
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "location") {
    // The parser stores either a word or two numbers, so no texts means a position was given; of
    // the two words, the last branch is left with `off`.
    if (c.texts.empty()) {
      answerLocation(c.numbers.at(0), c.numbers.at(1));
    } else if (c.texts[0] == "denied") {
      services::LocationManager::setAuthorizationStatus(services::kLocationStatusDenied);
    } else {
      services::LocationManager::setLocationServicesEnabled(false);
    }
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "photo-add") {
    auto url = services::PhotoLibrary::shared().addFile(c.texts.at(0), c.texts.size() > 1 ? c.texts[1] : "");
    if (!url) return fail(c, "cannot add " + c.texts[0] + " to the photo library");
    out_ << *url << "\n";
    return kScriptDone;
  }
  if (name == "photo-access") {
    services::PhotoLibrary::setAuthorizationStatus(c.texts.at(0) == "allowed" ? services::kPhotoAccessAuthorized
                                                                               : services::kPhotoAccessDenied);
    return kScriptDone;
  }
  if (name == "camera-access") {
    services::Camera::shared().setCaptureAuthorizationStatus(static_cast<int>(c.numbers.at(0)));
    return kScriptDone;
  }
  if (name == "camera") {
    // `none` takes the camera away and returns before any picker is answered, unlike `cancel`,
    // which answers one.
    if (!c.texts.empty() && c.texts[0] == "none") {
      services::Camera::shared().setAvailable(false);
      return kScriptDone;
    }
    services::ImagePickerAnswer answer;
    if (c.texts.at(0) == "cancel") answer.cancelled = true;
    else answer.pictures.push_back({c.texts[0], ""});
    services::ImagePickerAnswers::shared().answer(services::ImagePickerSource::Camera, answer);
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "pick") {
    services::ImagePickerAnswer answer;
    // The only text the parser lets through for `pick` is `cancel`.
    if (!c.texts.empty()) {
      answer.cancelled = true;
    } else {
      // Index 0 is the newest picture, so `pick 0,2` takes the newest and the third newest, in
      // that order. The list is fetched once, so that all indexes count in the same one.
      auto newestFirst = services::PhotoLibrary::shared().savedPhotosNewestFirst();
      for (double n : c.numbers) {
        auto i = static_cast<std::size_t>(n);
        // Returns before any answer is given, so one index out of range means that none of the
        // pictures is handed over.
        if (i >= newestFirst.size()) return fail(c, "the library holds no picture at index " + std::to_string(i));
        answer.pictures.push_back({newestFirst[i].filePath, newestFirst[i].url});
      }
    }
    // The answer goes to whichever kind of picker is open, and counts as one for the photo library
    // when none is. `camera` names its source itself.
    auto source = services::ImagePickerAnswers::shared().openPicker().value_or(services::ImagePickerSource::PhotoLibrary);
    services::ImagePickerAnswers::shared().answer(source, answer);
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "speech") {
    bool heard = c.texts.at(0) == "error" ? services::SpeechRecognizer::deliverError(static_cast<int>(c.numbers.at(0)))
                                          : services::SpeechRecognizer::deliverPhrase(c.texts[0]);
    if (!heard) return fail(c, "no speech recogniser is listening");
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "weibo-auth") {
    auto& weibo = services::WeiboConnect::shared();
    std::string handBack = c.texts.at(0) == "cancel" ? weibo.cancelAuthorization()
                                                     : weibo.answerAuthorization(c.texts[0], c.texts.at(1));
    if (handBack.empty()) return fail(c, "no Weibo authorisation is waiting");
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "network") {
    const std::string& s = c.texts.at(0);
    setNetworkStatus(s == "wifi" ? 2 : s == "mobile" ? 1 : 0);
    loop.runUntilIdle();
    return kScriptDone;
  }
  if (name == "defaults-set") {
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // JSON null removes the key rather than storing a null, so a script can bring back the state
    // of a default that was never set.
    if (c.json->is_null()) defaults.removeObject(c.texts.at(0));
    else defaults.setObject(c.texts.at(0), *c.json);
    defaults.synchronize();
    return kScriptDone;
  }
  if (name == "defaults") {
    auto v = platform::UserDefaults::standardUserDefaults().objectForKey(c.texts.at(0));
    out_ << platform::toJson(v) << "\n";
    return kScriptDone;
  }
  if (name == "expect-request") return expectRequest(c);
  // The names not handled above go on to driveScreen, which also reports the unknown ones.
  return driveScreen(c);
}

// Looks through all the lines the session's log holds, not just those since the last command, so
// an early request can meet a late expectation. One request must carry every expected parameter by
// itself; they are not gathered from several.
int ScriptRunner::expectRequest(const Command& c) {
  const std::string& path = c.texts.at(0);
  // Without JSON the expectation is an empty object, which includes() accepts for any parameters,
  // so the path alone decides.
  Value expected = c.json ? *c.json : Value::object();
  for (const auto& line : session_.log().requests().lines()) {
    auto url = platform::parseUrl(platform::textOf(line, "url"));
    if (!url || url->path != path) continue;
    if (PortalRequestLog::includes(platform::parseQueryString(url->query.value_or("")), expected)) return kScriptDone;
  }
  // Form bodies reach only the portal: the demo portal's request log tells them.
  if (const std::string requestLog = session_.portalRequestLog(); !requestLog.empty()) {
    for (const auto& params : PortalRequestLog::parametersSentTo(requestLog, path))
      if (PortalRequestLog::includes(params, expected)) return kScriptDone;
  }
  std::string sent;
  // Lists the urls in the session's log whatever their path, so that a near miss can be seen.
  // Parameters found only in the portal's log are not listed.
  for (const auto& line : session_.log().requests().lines()) sent += "\n  " + platform::textOf(line, "url");
  return fail(c, "no request to " + path + (c.json ? " with " + platform::toJson(expected) : "") +
                     "; sent:" + (sent.empty() ? " nothing" : sent));
}

}  // namespace vorn::shell

namespace vorn::shell {

// The API client and the web views keep their reachability apart, so both are told; setting one
// alone would leave them disagreeing about the network.
void ScriptRunner::setNetworkStatus(int status) {
  Vorn5APIClient::sharedClient().setReachabilityStatus(status);
  platform::WebView::client().setReachabilityStatus(status);
}

namespace {
// A script's points are the interface's as a person sees it: in landscape,
// with the screen's long side across.
platform::Point windowPointOf(const Target& t) { return platform::Window::pointFromInterface({t.x, t.y}); }
// A drag's distance and direction are the interface's too, as a finger's are
// on the turned phone: the move in the windows' portrait coordinates.
platform::Point windowMoveOf(double dx, double dy) {
  const platform::Point from = platform::Window::pointFromInterface({0, 0});
  const platform::Point to = platform::Window::pointFromInterface({dx, dy});
  // Taking the difference cancels the shift of the origin and leaves only the turn. If a turned
  // screen mapped (x, y) to (w - y, x), the move (10, 0) would go from (w, 0) to (w, 10), which
  // gives (0, 10).
  return {to.x - from.x, to.y - from.y};
}
// A drag lasts its SECONDS, by default this long.
constexpr double kDragSeconds = 0.3;
// The first two numbers are the move, so the seconds, when given, are the third.
double dragSecondsOf(const Command& c) { return c.numbers.size() > 2 ? c.numbers[2] : kDragSeconds; }

std::shared_ptr<platform::View> findTarget(const Target& t) {
  using platform::TestDriver;
  switch (t.kind) {
    case Target::Kind::Text: return TestDriver::findByText(t.text);
    case Target::Kind::Tag: return TestDriver::findByTag(t.tag);
    case Target::Kind::Class: return TestDriver::findByClass(t.text);
    // Reached for `dump` only, since driveScreen handles a point itself for the touch commands.
    case Target::Kind::Point: return TestDriver::viewAt(windowPointOf(t));
  }
  return nullptr;
}

bool screenShowsText(const std::string& text) {
  for (const auto& v : platform::TestDriver::visibleViews())
    if (platform::contains(v->automationText(), text)) return true;
  return false;
}
}  // namespace

// Starts from the last window in the list that is not hidden and has a root controller, then goes
// down to the innermost screen. At each level a presented controller comes before the children,
// and of the children the last is taken. Null when no window has a controller to start from.
std::shared_ptr<platform::ViewController> frontScreen() {
  std::shared_ptr<platform::ViewController> vc;
  auto windows = platform::Application::sharedApplication().windows();
  for (auto w = windows.rbegin(); w != windows.rend() && !vc; ++w)
    if (!(*w)->isHidden()) vc = (*w)->rootViewController();
  while (vc) {
    if (auto presented = vc->presentedViewController()) {
      vc = presented;
      continue;
    }
    if (!vc->childViewControllers().empty()) {
      vc = vc->childViewControllers().back();
      continue;
    }
    break;
  }
  return vc;
}

int ScriptRunner::driveScreen(const Command& c) {
  using platform::TestDriver;
  const std::string& name = c.name;
  std::shared_ptr<platform::View> target;
  // `dump` is kept out because it needs a view to describe, not a place to touch; its point is
  // resolved by findTarget below.
  if (c.target && c.target->kind == Target::Kind::Point && name != "dump") {
    // A point is touched where it is, whatever lies under it.
    const platform::Point p = windowPointOf(*c.target);
    if (name == "tap") TestDriver::tapAt(p);
    else if (name == "doubletap") TestDriver::doubleTapAt(p);
    else if (name == "longpress") TestDriver::longPressAt(p, c.numbers.empty() ? 1.0 : c.numbers[0]);
    else if (name == "drag") {
      const platform::Point move = windowMoveOf(c.numbers.at(0), c.numbers.at(1));
      TestDriver::dragFrom(p, move.x, move.y, dragSecondsOf(c));
    }
    platform::RunLoop::main().runUntilIdle();
    return kScriptDone;
  }
  if (c.target) {
    target = findTarget(*c.target);
    // A missed lookup ends here, so further down a null target means that the command named none.
    // `dump` relies on this when it passes the pointer on.
    if (!target) return fail(c, "nothing on screen matches " + c.target->describe() + "; on screen: " + TestDriver::dump());
  }
  if (name == "tap") TestDriver::tap(target);
  else if (name == "doubletap") TestDriver::doubleTap(target);
  else if (name == "longpress") TestDriver::longPress(target, c.numbers.empty() ? 1.0 : c.numbers[0]);
  else if (name == "drag") {
    const platform::Point move = windowMoveOf(c.numbers.at(0), c.numbers.at(1));
    TestDriver::drag(target, move.x, move.y, dragSecondsOf(c));
  }
  else if (name == "swipe-back") TestDriver::edgeSwipe(5, 250, 0.2);
  else if (name == "type") {
    if (!TestDriver::typeText(c.texts.at(0))) return fail(c, "nothing is being edited");
  } else if (name == "return") {
    if (!TestDriver::pressReturn()) return fail(c, "nothing is being edited");
  } else if (name == "backspace") {
    // The count defaults to one, and the cast drops a fraction: 2.7 deletes as 2.
    if (!TestDriver::backspace(c.numbers.empty() ? 1 : static_cast<int>(c.numbers[0]))) return fail(c, "nothing is being edited");
  } else if (name == "tap-link") {
    auto web = platform::WebView::frontMostWebView();
    if (!web || !web->followLink(c.texts.at(0))) return fail(c, "no link \"" + c.texts[0] + "\" in a web page on screen");
  } else if (name == "dump") {
    out_ << TestDriver::dump(target.get()) << "\n";
  } else if (name == "screenshot") {
    // The directory given to the runner comes first; the session's own is the fallback when that
    // is empty.
    std::string dir = screenshotDir_.empty() ? session_.outDir() : screenshotDir_;
    const auto picture =
        shownPicture(platform::render::renderScreen(), platform::Device::currentDevice().orientation());
    // Comes before the file is written, so the session hears of the drawing even when the picture
    // cannot be saved.
    session_.screenDrawn();
    if (!picture.writePng(platform::joinPath(dir, c.texts.at(0)))) return fail(c, "cannot write " + c.texts[0]);
  } else if (name == "expect-text" || name == "expect-no-text") {
    bool shown = screenShowsText(c.texts.at(0));
    // One comparison serves both commands: the right side is true for `expect-text` and false for
    // `expect-no-text`, so a mismatch is a failure either way.
    if (shown != (name == "expect-text"))
      return fail(c, std::string(shown ? "shown" : "not shown") + ": \"" + c.texts[0] + "\"; on screen: " + TestDriver::dump());
  } else if (name == "expect-screen") {
    auto screen = frontScreen();
    // The class name must match exactly. With no screen at all it is "nothing", which a script can
    // expect too.
    std::string found = screen ? screen->className() : "nothing";
    if (found != c.texts.at(0)) return fail(c, "the screen in front is " + found);
  } else {
    // Reached by a name that the parser's table accepts but that has no branch in execute or here.
    return unusable(c, "unknown command " + name);
  }
  platform::RunLoop::main().runUntilIdle();
  return kScriptDone;
}

}  // namespace vorn::shell
