#include "app/Session.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/DesktopServices.h"
#include "app/PortalProcess.h"
#include "application/PreferenceKinds.h"
#include "application/VornAppDelegate.h"
#include "core/PhoneData.h"
#include "net/PortalHosts.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RealClockStart.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocationManager.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

namespace vorn::shell {

namespace {
// The time zone an ISO 8601 offset stands for: China's own zone for +08:00.
std::string zoneForOffset(const std::string& iso) {
  if (iso.size() >= 6) {
    std::string tail = iso.substr(iso.size() - 6);
    if (tail == "+08:00") return platform::kDefaultTimeZone;
    if ((tail[0] == '+' || tail[0] == '-') && tail[3] == ':') return "GMT" + tail;
  }
  if (!iso.empty() && (iso.back() == 'Z')) return "UTC";
  return platform::kDefaultTimeZone;
}

std::string makeTemporaryHome() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-home-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  return pattern;
}
}  // namespace

Session::Session(ShellOptions options) : options_(std::move(options)) {}

std::string Session::portalRequestLog() const { return portal_ ? portal_->requestLog() : std::string(); }
std::string Session::portalListeningUrl() const { return portal_ ? portal_->baseUrl() : std::string(); }

namespace {
// A launch bench starts a fresh process per sample and names a file here: when
// the screen is first drawn after launch, the session writes into it the
// process's CPU seconds from exec until then, the longest main-loop task by
// the thread's CPU (Application::launch() counted as one), the main thread's
// CPU seconds, and the real seconds since the moment the bench names in
// kLaunchStartedVariable (its monotonic clock just before it started the
// process; 0 without it), as four numbers.
constexpr char kLaunchReportVariable[] = "VORN_LAUNCH_REPORT";
constexpr char kLaunchStartedVariable[] = "VORN_LAUNCH_STARTED";

double clockSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
}  // namespace

void Session::screenDrawn() {
  if (!launched_ || reported_) return;
  reported_ = true;
  const char* report = std::getenv(kLaunchReportVariable);
  if (!report) return;
  const double process = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double mainThread = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
  const char* started = std::getenv(kLaunchStartedVariable);
  const double wall = started ? clockSeconds(CLOCK_MONOTONIC) - std::strtod(started, nullptr) : 0;
  const double longest = std::max(launchCpuSeconds_, platform::RunLoop::main().taskStatistics().longestSeconds);
  if (FILE* f = std::fopen(report, "w")) {
    std::fprintf(f, "%.6f %.6f %.6f %.6f\n", process, longest, mainThread, wall);
    std::fclose(f);
  }
}

Session::~Session() {
  // Work the client left running on threads of its own (a search table being
  // rebuilt) writes into the home folder: let it end before anything goes.
  platform::waitForBackgroundWork();
  platform::UserDefaults::standardUserDefaults().finishWrites();
  // The analytics log lives in the home folder; the run's outputs, where it
  // has any, get a copy.
  if (!outDir_.empty()) {
    auto events = platform::readFile(platform::services::UsageAnalytics::shared().logPath());
    platform::writeFileAtomically(platform::joinPath(outDir_, "analytics.jsonl"),
                                  events ? *events : platform::Bytes());
  }
  log_.reset();
  // Loopback addresses reached this run's portal: with it gone they reach
  // their own ports again (a later run of this process, a test's own portal).
  if (portal_) PortalHosts::stopReachingBundledPortal();
  portal_.reset();
  if (temporaryHome_) std::filesystem::remove_all(home_);
}

bool Session::prepare(std::string* error) {
  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();
  // A session starts as a fresh process would: the application an earlier
  // session of this process launched (tests run many) goes, with its
  // delegate, windows and screens, so this one launches anew rather than
  // finding the last one's screens in front.
  platform::Application::sharedApplication().reset();
  // So does the city the last one located, read from its own home.
  PhoneData::closeData();

  home_ = options_.home;
  if (home_.empty()) {
    home_ = makeTemporaryHome();
    temporaryHome_ = true;
  }
  std::string refusal = "no home folder could be made";
  if (home_.empty() || !platform::setHomeDirectory(home_, &refusal)) {
    *error = refusal;
    return false;
  }
  // Before anything writes: what an atomic write killed midway left behind.
  platform::removeAtomicWriteLeftovers(home_);
  // Read once, before the launch: preferences found damaged are written over
  // by what replaces them here (their bytes kept aside first), so a start that
  // ends right after (no display for the window, a kill) loses nothing.
  platform::UserDefaults::standardUserDefaults().setRecordKinds(&kindOfPreference);
  platform::UserDefaults::standardUserDefaults().load();

  // Scripts and the tour run on the virtual clock; the window on real time,
  // from --now when given.
  if (options_.mode != RunMode::Window) {
    double start = options_.now ? *platform::parseIso8601(*options_.now) : loop.now();
    loop.useVirtualClock(start);
  } else if (options_.now) {
    platform::startRealClockAt(*platform::parseIso8601(*options_.now));
  }
  platform::setTimeZone(options_.now ? zoneForOffset(*options_.now) : platform::kDefaultTimeZone);
  if (std::getenv(kLaunchReportVariable)) loop.setTaskTiming(true);

  platform::Screen::mainScreen().setHeight(options_.device);
  platform::Device::currentDevice().setSystemVersion(options_.os);
  platform::Device::currentDevice().setModel(options_.model);

  if (options_.portal.empty() && options_.roles.empty()) {
    // The portal dates what members send by the client's clock, and keeps
    // them beside the client's other stores.
    const std::string worldFolder = platform::joinPath(home_, kPortalWorldFolder);
    if (!platform::createDirectory(worldFolder)) {
      *error = "cannot make " + worldFolder;
      return false;
    }
    std::string why;
    portal_ =
        PortalProcess::start({}, platform::dateNow(), platform::joinPath(worldFolder, kPortalWorldFile), &why);
    if (!portal_) {
      *error = "the demo portal cannot start: " + why;
      return false;
    }
    // Reached by its stable name: what this run stores reaches the portal of the next.
    if (!PortalHosts::reachBundledPortalAt(portal_->baseUrl())) {
      *error = "the demo portal told an address that is not its own: " + portal_->baseUrl();
      return false;
    }
  } else {
    if (!options_.portal.empty()) PortalHosts::setAllBaseUrls(options_.portal);
    for (const auto& [name, url] : options_.roles)
      if (auto role = PortalHosts::roleNamed(name)) PortalHosts::setBaseUrl(*role, url);
  }

  if (options_.mode == RunMode::Window) {
    useDesktopServices(options_.location.empty() ? kDemoPortalCity : *parsePlace(options_.location));
  } else if (options_.mode == RunMode::Tour) {
    useDesktopPages();
  }
  if (options_.mode != RunMode::Window && !options_.location.empty()) {
    auto place = *parsePlace(options_.location);
    platform::services::LocationManager::setDevicePosition(place.latitude, place.longitude);
  }

  const std::string out = logFolder(options_);
  if (!out.empty() && !platform::createDirectory(out)) {
    *error = "cannot write to " + out;
    return false;
  }
  log_ = std::make_unique<AutomationLog>(out, options_.mode != RunMode::Window);
  outDir_ = out;
  return true;
}

bool Session::launch(const platform::Value& launchOptions) {
  auto& app = platform::Application::sharedApplication();
  log_->setLaunchTime(platform::currentTime());
  platform::services::UsageAnalytics::shared().setTimeOrigin(platform::currentTime());
  app.setDelegate(VornAppDelegate::shared());
  const double before = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
  launched_ = app.launch(launchOptions.is_object() ? launchOptions : platform::Value());
  launchCpuSeconds_ = clockSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
  return launched_;
}

}  // namespace vorn::shell
