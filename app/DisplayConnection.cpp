#if VORN_HAVE_SDL2
#include "app/DisplayConnection.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>

#include "platform/foundation/SharedLibrary.h"

namespace vorn {
namespace {

// Why the window cannot go on; the first reason told stays.
enum Loss : int { kNotLost, kNoAnswer, kStopped, kConnectionEnded, kWindowDestroyed };
std::atomic<int> gLoss{kNotLost};

void noteLoss(Loss why) {
  int none = kNotLost;
  gLoss.compare_exchange_strong(none, why);
}

// Xlib's handlers, told by the display's library (loaded by SDL, never by us).
// Its default ones print and exit the process from inside a call that holds
// the display's lock, where the exit's cleanup then closes the connection and
// aborts: these note the loss and return, and Xlib leaves the connection dead
// (every later call on it returns at once) for the window's loop to end.
std::atomic<bool> gExitHandled{false};  // the connection's exit handler is ours
int onConnectionError(Display*) {
  noteLoss(kConnectionEnded);
  if (!gExitHandled) {
    // Between the connection and its window, Xlib would exit next: the
    // process ends here instead, its portal with it (PortalProcess).
    std::fprintf(stderr, "vorn: %s\n", DisplayConnection::shared().lost().c_str());
    _exit(1);
  }
  return 0;
}
void onConnectionEnded(Display*, void*) { noteLoss(kConnectionEnded); }
int onRequestError(Display*, XErrorEvent* error) {
  // A request on a window or picture another program destroyed; any other
  // refusal is SDL's to weigh (it asks with handlers of its own where it expects one).
  if (error->error_code == BadWindow || error->error_code == BadDrawable) noteLoss(kWindowDestroyed);
  return 0;
}

struct Xlib {
  decltype(&XSetIOErrorHandler) setIOErrorHandler = nullptr;
  decltype(&XSetIOErrorExitHandler) setIOErrorExitHandler = nullptr;
  decltype(&XSetErrorHandler) setErrorHandler = nullptr;
};

// The display library SDL loaded, when it did; nothing is loaded here.
const Xlib* loadedXlib() {
  static const Xlib xlib = [] {
    Xlib found;
    void* handle = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return found;
    platform::findEntryPoint(handle, found.setIOErrorHandler, "XSetIOErrorHandler");
    // Xlib 1.7 and later: without it, a lost connection still ends the process in Xlib.
    platform::findEntryPoint(handle, found.setIOErrorExitHandler, "XSetIOErrorExitHandler");
    platform::findEntryPoint(handle, found.setErrorHandler, "XSetErrorHandler");
    return found;
  }();
  return xlib.setIOErrorHandler && xlib.setErrorHandler ? &xlib : nullptr;
}

Window gWatchedWindow = 0;

// The descriptors open in this process.
std::set<int> openDescriptors() {
  std::set<int> fds;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(folder)) {
      char* end = nullptr;
      const long fd = std::strtol(entry->d_name, &end, 10);
      if (end != entry->d_name && *end == '\0') fds.insert(static_cast<int>(fd));
    }
    closedir(folder);
  }
  return fds;
}

// Whether `fd` is a connection to an X display: a socket under .X11-unix (a
// file or an abstract name), or a TCP port of the displays' range.
bool isDisplaySocket(int fd) {
  struct stat status{};
  if (fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode)) return false;
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
  if (peer.ss_family == AF_UNIX) {
    const auto* local = reinterpret_cast<const sockaddr_un*>(&peer);
    const std::size_t pathBytes = length > offsetof(sockaddr_un, sun_path) ? length - offsetof(sockaddr_un, sun_path) : 0;
    const std::string path(local->sun_path, pathBytes);
    return path.find("/.X11-unix/") != std::string::npos;
  }
  int port = 0;
  if (peer.ss_family == AF_INET) port = ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port);
  if (peer.ss_family == AF_INET6) port = ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port);
  constexpr int kFirstDisplayPort = 6000, kDisplayPorts = 100;
  return port >= kFirstDisplayPort && port < kFirstDisplayPort + kDisplayPorts;
}

// While SDL connects to the display on this thread: a display that accepted
// the connection and does not answer is given up after kDisplayAnswerSeconds,
// or at SIGINT or SIGTERM meanwhile (SDL's own handlers would only queue a
// quit event nobody reads yet). Giving up shuts the connection's socket, which
// ends Xlib's wait: the connection fails as one refused would. Should that not
// end it either, the process ends after as long again, with the reason told.
class AnswerWatch {
 public:
  AnswerWatch() : before_(openDescriptors()) {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    gWakeFd = wake_[1];
    struct sigaction stop{};
    stop.sa_handler = &onStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, &savedInt_);
    sigaction(SIGTERM, &stop, &savedTerm_);
    thread_ = std::thread([this] { watch(); });
  }
  ~AnswerWatch() {
    if (!thread_.joinable()) return;
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGTERM, &savedTerm_, nullptr);
    tell('d');
    thread_.join();
    gWakeFd = -1;
    close(wake_[0]);
    close(wake_[1]);
  }
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;

 private:
  static void onStopSignal(int) {
    const char stop = 's';
    if (gWakeFd >= 0) [[maybe_unused]] auto told = write(gWakeFd, &stop, 1);
  }
  void tell(char what) { [[maybe_unused]] auto told = write(wake_[1], &what, 1); }

  // Waits for the connection's end ('d') up to `seconds`; false when it did not come.
  bool connectedWithin(double seconds, bool& stopped) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd ready{wake_[0], POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left)) <= 0) continue;
      char what = 0;
      while (read(wake_[0], &what, 1) == 1) {
        if (what == 'd') return true;
        stopped = true;
      }
      if (stopped) return false;
    }
  }

  void watch() {
    bool stopped = false;
    if (connectedWithin(kDisplayAnswerSeconds, stopped)) return;
    noteLoss(stopped ? kStopped : kNoAnswer);
    for (int fd : openDescriptors())
      if (!before_.count(fd) && isDisplaySocket(fd)) shutdown(fd, SHUT_RDWR);
    bool again = false;
    if (connectedWithin(kDisplayAnswerSeconds, again)) return;
    std::fprintf(stderr, "vorn: %s\n", DisplayConnection::shared().lost().c_str());
    _exit(1);
  }

  static inline std::atomic<int> gWakeFd{-1};
  const std::set<int> before_;
  int wake_[2] = {-1, -1};
  struct sigaction savedInt_{};
  struct sigaction savedTerm_{};
  std::thread thread_;
};

}  // namespace

DisplayConnection& DisplayConnection::shared() {
  static DisplayConnection connection;
  return connection;
}

DisplayConnection::~DisplayConnection() { end(); }

const SdlLibrary* DisplayConnection::connect(bool quiet) {
  if (sdl_) return sdl_;
  const SdlLibrary* sdl = SdlLibrary::load(quiet);
  if (!sdl) return nullptr;
  // Read as the video starts, for the window it is for.
  sdl->SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // The picture is drawn by our renderer already and put into the window's
  // own pixels (the display's shared memory): SDL is kept from standing a
  // renderer between them, so no OpenGL driver is ever loaded for it.
  sdl->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // SDL's events first (with its handlers of SIGINT and SIGTERM), then the
  // video, which connects, under the watch.
  int started = sdl->Init(SDL_INIT_EVENTS);
  if (started == 0) {
    AnswerWatch watch;
    started = sdl->Init(SDL_INIT_VIDEO);
  }
  if (gLoss != kNotLost) {
    // Given up: SDL may have gone on to a driver that shows nothing. Nothing
    // more is asked of a connection that did not answer.
    std::fprintf(stderr, "vorn: %s\n", lost().c_str());
    return nullptr;
  }
  if (started != 0) {
    if (!quiet) std::fprintf(stderr, "vorn: no display for a window (%s)\n", sdl->GetError());
    sdl->Quit();
    return nullptr;
  }
  // SDL falls back to drivers that show nothing (no display); those count
  // only when asked for by name in SDL_VIDEODRIVER.
  const char* current = sdl->GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "dummy" || driver == "offscreen") && !(asked && driver == asked)) {
    if (!quiet) std::fprintf(stderr, "vorn: no display for a window\n");
    sdl->Quit();
    return nullptr;
  }
  if (driver == "x11") {
    if (const Xlib* xlib = loadedXlib()) {
      xlib->setIOErrorHandler(&onConnectionError);
      xlib->setErrorHandler(&onRequestError);
    }
  }
  sdl_ = sdl;
  return sdl_;
}

void DisplayConnection::end() {
  if (!sdl_) return;
  if (gLoss == kNotLost) sdl_->Quit();
  sdl_ = nullptr;
}

std::string DisplayConnection::lost() const {
  switch (gLoss.load()) {
    case kNoAnswer:
      return "the display did not answer within " + std::to_string(static_cast<int>(kDisplayAnswerSeconds)) + " s";
    case kStopped: return "stopped while the display did not answer";
    case kConnectionEnded: return "the display's connection ended";
    case kWindowDestroyed: return "another program destroyed the window";
    default: return {};
  }
}

void DisplayConnection::watch(SDL_Window* window) {
  if (!sdl_ || !window) return;
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (!sdl_->GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  const Xlib* xlib = loadedXlib();
  if (!xlib) return;
  if (xlib->setIOErrorExitHandler) {
    xlib->setIOErrorExitHandler(info.info.x11.display, &onConnectionEnded, nullptr);
    gExitHandled = true;
  }
  gWatchedWindow = info.info.x11.window;
  // The display's own events come along, among them the window's destruction.
  sdl_->EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void DisplayConnection::look(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type == DestroyNotify && gWatchedWindow != 0 && x.xdestroywindow.window == gWatchedWindow)
    noteLoss(kWindowDestroyed);
}

}  // namespace vorn

#endif  // VORN_HAVE_SDL2
