#include "app/PortalProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/foundation/Date.h"

namespace vorn::shell {

namespace {
constexpr char kPortalProgram[] = "vorn-portal";
constexpr char kRequestLogOption[] = "--request-log";
constexpr char kNowOption[] = "--now";
constexpr char kDataOption[] = "--data";
// The portal's --now: ISO 8601 in UTC, to the second.
constexpr char kPortalNowPattern[] = "yyyy-MM-dd'T'HH:mm:ss'Z'";
constexpr char kPortalAddressScheme[] = "http://";
// Real seconds the portal may take to print its address: it builds its
// catalogue first: 2 s of CPU under the sanitizers, which eight such starts at
// once on a loaded machine stretch past 20 s. A portal that fails to run ends
// the wait at once (its output closes); only one that hangs waits it out.
constexpr double kPortalStartSeconds = 60;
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

// The descriptor the portal finds its request log at.
constexpr int kPortalRequestLogFd = 3;

// The first line read from `fd` within `seconds` of real time; "" when the
// writer ended (`ended`) or took longer.
std::string readFirstLine(int fd, double seconds, bool& ended) {
  ended = false;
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
    if (got <= 0) {
      ended = true;
      return {};
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text.substr(0, text.find('\n'));
}
}  // namespace

std::unique_ptr<PortalProcess> PortalProcess::start(const std::string& program, std::optional<double> now,
                                                    const std::string& world, std::string* failure) {
  // The request log is a file in memory with no name in any folder: it lives
  // while the client or the portal holds it, so no way out of either, a kill
  // included, leaves it behind.
  const int requestLog = memfd_create("vorn-portal-requests", MFD_CLOEXEC);
  if (requestLog < 0) return nullptr;
  std::unique_ptr<PortalProcess> portal(new PortalProcess(requestLog));
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return nullptr;
  const bool running =
      portal->run(program.empty() ? programFolder() + "/" + kPortalProgram : program, out[1], now, world);
  close(out[1]);
  bool outputEnded = false;
  if (running) portal->baseUrl_ = readFirstLine(out[0], kPortalStartSeconds, outputEnded);
  close(out[0]);
  if (portal->baseUrl_.rfind(kPortalAddressScheme, 0) != 0) {
    if (failure) *failure = running ? portal->whyNotStarted(outputEnded, world) : "it cannot be run";
    return nullptr;
  }
  return portal;
}

std::string PortalProcess::whyNotStarted(bool outputEnded, const std::string& world) {
  if (!outputEnded) return "it told no address within " + std::to_string(static_cast<int>(kPortalStartSeconds)) + " s";
  // Its output ends with the process: it has ended, or is about to.
  if (!reaped(kPortalStopSeconds)) return "it closed its output and went on";
  if (WIFEXITED(endStatus_) && WEXITSTATUS(endStatus_) == kPortalWorldInUseStatus)
    // The world's file is in a client's home: the other portal is most
    // likely the one of another client running with the same home.
    return world + " is in use by another portal (is vorn already running with this home?)";
  if (WIFEXITED(endStatus_)) return "it ended with status " + std::to_string(WEXITSTATUS(endStatus_));
  if (WIFSIGNALED(endStatus_)) return "it was ended by signal " + std::to_string(WTERMSIG(endStatus_));
  return "it ended";
}

bool PortalProcess::run(const std::string& program, int out, const std::optional<double>& now,
                        const std::string& world) {
  // Everything the child needs is made before the fork: in a process with
  // threads, the child may only make async-signal-safe calls until exec.
  std::vector<std::string> args = {program, kRequestLogOption,
                                    "/proc/self/fd/" + std::to_string(kPortalRequestLogFd)};
  if (now) {
    args.push_back(kNowOption);
    args.push_back(platform::formatDate(*now, kPortalNowPattern, "UTC"));
  }
  if (!world.empty()) {
    args.push_back(kDataOption);
    args.push_back(world);
  }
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
    // Only stdin, stdout, stderr and the request log (at its own descriptor)
    // go along; signals start as a fresh program's (the client may block or
    // ignore some).
    if (dup2(nothing, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(requestLogFd_, kPortalRequestLogFd) < 0)
      _exit(127);
    // A descriptor already in its place keeps its close-on-exec flag through dup2.
    if (requestLogFd_ == kPortalRequestLogFd && fcntl(kPortalRequestLogFd, F_SETFD, 0) != 0) _exit(127);
    if (close_range(kPortalRequestLogFd + 1, ~0U, 0) != 0)
      for (long fd = kPortalRequestLogFd + 1; fd < openMax; ++fd) close(static_cast<int>(fd));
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
    const pid_t ended = waitpid(pid_, &endStatus_, WNOHANG);
    if (ended == pid_ || (ended < 0 && errno != EINTR)) {
      pid_ = -1;
      return true;
    }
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
  close(requestLogFd_);
}

}  // namespace vorn::shell
