#include "app/Session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/DesktopServices.h"
#include "application/VornAppDelegate.h"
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

// The demo portal as a child process: vorn-portal from this program's folder,
// on a free loopback port, writing each request it receives into a log file
// of its own. It ends with the session, and with the client when the client
// is killed.
class PortalProcess {
 public:
  // Starts it and waits for the address it prints; null when it does not tell
  // one in time.
  static std::unique_ptr<PortalProcess> start();
  // Asks it to stop (SIGTERM), kills it when it takes too long, and reaps it.
  ~PortalProcess();
  PortalProcess(const PortalProcess&) = delete;
  PortalProcess& operator=(const PortalProcess&) = delete;

  const std::string& baseUrl() const { return baseUrl_; }
  const std::string& requestLog() const { return requestLog_; }

 private:
  explicit PortalProcess(std::string requestLog) : requestLog_(std::move(requestLog)) {}
  // Forks and runs the program with stdin on /dev/null and stdout on `out`.
  bool run(const std::string& program, int out);
  // Waits (real time) until the process has ended and is reaped.
  bool reaped(double seconds);

  pid_t pid_ = -1;
  std::string baseUrl_;
  std::string requestLog_;
};

namespace {
constexpr char kPortalProgram[] = "vorn-portal";
constexpr char kRequestLogOption[] = "--request-log";
constexpr char kPortalAddressScheme[] = "http://";
// Real seconds the portal may take to print its address: it builds its
// catalogue first, which takes a few seconds under the sanitizers on a busy machine.
constexpr double kPortalStartSeconds = 20;
// Real seconds it may take to stop before it is killed.
constexpr double kPortalStopSeconds = 5;

using RealClock = std::chrono::steady_clock;

RealClock::time_point realTimeIn(double seconds) {
  return RealClock::now() + std::chrono::duration_cast<RealClock::duration>(std::chrono::duration<double>(seconds));
}

std::string programFolder() {
  std::error_code error;
  auto self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.parent_path().string();
}

// An empty file of the session's own in the temporary folder; "" when none can be made.
std::string makeTemporaryFile(const char* name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return {};
  close(fd);
  return pattern;
}

// The first line read from `fd` within `seconds` of real time; "" when the
// writer ended or took longer.
std::string readFirstLine(int fd, double seconds) {
  const auto deadline = realTimeIn(seconds);
  std::string text;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - RealClock::now()).count();
    if (left <= 0) return {};
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return {};
    char chunk[256];
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return {};
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text.substr(0, text.find('\n'));
}
}  // namespace

std::unique_ptr<PortalProcess> PortalProcess::start() {
  const std::string requestLog = makeTemporaryFile("vorn-portal-requests");
  if (requestLog.empty()) return nullptr;
  std::unique_ptr<PortalProcess> portal(new PortalProcess(requestLog));
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return nullptr;
  const bool running = portal->run(programFolder() + "/" + kPortalProgram, out[1]);
  close(out[1]);
  if (running) portal->baseUrl_ = readFirstLine(out[0], kPortalStartSeconds);
  close(out[0]);
  if (portal->baseUrl_.rfind(kPortalAddressScheme, 0) != 0) return nullptr;
  return portal;
}

bool PortalProcess::run(const std::string& program, int out) {
  // Everything the child needs is made before the fork: in a process with
  // threads, the child may only make async-signal-safe calls until exec.
  std::vector<std::string> args = {program, kRequestLogOption, requestLog_};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string cannotRun = "vorn: cannot run " + program + "\n";
  const long openMax = sysconf(_SC_OPEN_MAX);
  const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nothing < 0) return false;
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Killed when the client's thread that started it ends, also when the
    // client is killed; the client may have died before this line.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(127);
    // Only stdin, stdout and stderr go along; signals start as a fresh
    // program's (the client may block or ignore some).
    if (dup2(nothing, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(127);
    if (close_range(STDERR_FILENO + 1, ~0U, 0) != 0)
      for (long fd = STDERR_FILENO + 1; fd < openMax; ++fd) close(static_cast<int>(fd));
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int number : {SIGTERM, SIGINT, SIGPIPE}) signal(number, SIG_DFL);
    execv(argv[0], argv.data());
    [[maybe_unused]] auto told = write(STDERR_FILENO, cannotRun.data(), cannotRun.size());
    _exit(127);
  }
  close(nothing);
  return pid_ > 0;
}

bool PortalProcess::reaped(double seconds) {
  const auto deadline = realTimeIn(seconds);
  for (;;) {
    const pid_t ended = waitpid(pid_, nullptr, WNOHANG);
    if (ended == pid_ || (ended < 0 && errno != EINTR)) return true;
    if (RealClock::now() >= deadline) return false;
    const timespec step{0, 5'000'000};
    nanosleep(&step, nullptr);
  }
}

PortalProcess::~PortalProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (!reaped(kPortalStopSeconds)) {
      kill(pid_, SIGKILL);
      while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  std::remove(requestLog_.c_str());
}

Session::Session(ShellOptions options) : options_(std::move(options)) {}

std::string Session::portalRequestLog() const { return portal_ ? portal_->requestLog() : std::string(); }

namespace {
// A launch bench starts a fresh process per sample and names a file here: when
// the screen is first drawn after launch, the session writes into it the
// process's CPU seconds from exec until then and the longest main-loop task by
// the thread's CPU (Application::launch() counted as one), as two numbers.
constexpr char kLaunchReportVariable[] = "VORN_LAUNCH_REPORT";

double cpuSeconds(clockid_t clock) {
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
  const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  const double longest = std::max(launchCpuSeconds_, platform::RunLoop::main().taskStatistics().longestSeconds);
  if (FILE* f = std::fopen(report, "w")) {
    std::fprintf(f, "%.6f %.6f\n", process, longest);
    std::fclose(f);
  }
}

Session::~Session() {
  // Work the client left running on threads of its own (a search table being
  // rebuilt) writes into the home folder: let it end before anything goes.
  platform::waitForBackgroundWork();
  platform::UserDefaults::standardUserDefaults().finishWrites();
  // The analytics log lives in the home folder; the run's outputs get a copy.
  if (!outDir_.empty()) {
    auto events = platform::readFile(platform::services::UsageAnalytics::shared().logPath());
    platform::writeFileAtomically(platform::joinPath(outDir_, "analytics.jsonl"),
                                  events ? *events : platform::Bytes());
  }
  log_.reset();
  portal_.reset();
  if (temporaryHome_) std::filesystem::remove_all(home_);
}

bool Session::prepare(std::string* error) {
  auto& loop = platform::RunLoop::main();
  loop.adoptCurrentThread();

  home_ = options_.home;
  if (home_.empty()) {
    home_ = makeTemporaryHome();
    temporaryHome_ = true;
  }
  if (home_.empty() || !platform::setHomeDirectory(home_)) {
    *error = "cannot use home folder " + home_;
    return false;
  }
  // Before anything writes: what an atomic write killed midway left behind.
  platform::removeAtomicWriteLeftovers(home_);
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
    portal_ = PortalProcess::start();
    if (!portal_) {
      *error = "the demo portal cannot start";
      return false;
    }
    PortalHosts::setAllBaseUrls(portal_->baseUrl());
  } else {
    if (!options_.portal.empty()) PortalHosts::setAllBaseUrls(options_.portal);
    for (const auto& [name, url] : options_.roles)
      if (auto role = PortalHosts::roleNamed(name)) PortalHosts::setBaseUrl(*role, url);
  }

  if (options_.mode == RunMode::Window) {
    useDesktopServices(options_.location.empty() ? kDemoPortalCity : *parsePlace(options_.location));
  } else if (!options_.location.empty()) {
    auto place = *parsePlace(options_.location);
    platform::services::LocationManager::setDevicePosition(place.latitude, place.longitude);
  }

  std::string out = options_.out.empty() ? std::string(".") : options_.out;
  if (!platform::createDirectory(out)) {
    *error = "cannot write to " + out;
    return false;
  }
  log_ = std::make_unique<AutomationLog>(out);
  outDir_ = out;
  return true;
}

bool Session::launch(const platform::Value& launchOptions) {
  auto& app = platform::Application::sharedApplication();
  log_->setLaunchTime(platform::currentTime());
  platform::services::UsageAnalytics::shared().setTimeOrigin(platform::currentTime());
  app.setDelegate(VornAppDelegate::shared());
  const double before = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  launched_ = app.launch(launchOptions.is_object() ? launchOptions : platform::Value());
  launchCpuSeconds_ = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - before;
  return launched_;
}

}  // namespace vorn::shell
