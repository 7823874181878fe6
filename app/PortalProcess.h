#pragma once
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace vorn::shell {

// Where the client's own demo portal keeps its members' world, under the
// client's home: a new home starts with a fresh world, the same home finds
// the world it left. Deleting the file starts the world afresh.
inline constexpr char kPortalWorldFolder[] = "Library/Portal";
inline constexpr char kPortalWorldFile[] = "world.sqlite3";
// How vorn-portal ends when its --data file is another portal's.
inline constexpr int kPortalWorldInUseStatus = 3;

// The demo portal as a child process: vorn-portal (by default the one in this
// program's folder) on a free loopback port, writing each request it receives
// into a log of its own, a file in memory that no folder lists. It ends with
// its owner, and with this process when this process is killed. The client's
// session runs one when no portal address is given; the benches run one so as
// not to count the portal's work.
class PortalProcess {
 public:
  // Starts `program` ("": the vorn-portal beside this program) and waits for
  // the address it prints; null when it does not tell one in time. `now`
  // (seconds since 1970), when given, is where the portal's clock starts: the
  // client's own now, so that what the portal dates reads as the client's time.
  // `world`, when given, is the file the portal keeps its members' world in
  // (vorn-portal --data); without it the world ends with the portal. When it
  // does not start, `failure` (if given) tells why, for a person: the world's
  // file in use by another portal, how it ended, or that it told no address.
  static std::unique_ptr<PortalProcess> start(const std::string& program = {}, std::optional<double> now = {},
                                              const std::string& world = {}, std::string* failure = nullptr);
  // Asks it to stop (SIGTERM), kills it when it takes too long, and reaps it.
  ~PortalProcess();
  PortalProcess(const PortalProcess&) = delete;
  PortalProcess& operator=(const PortalProcess&) = delete;

  const std::string& baseUrl() const { return baseUrl_; }
  // The child's process id (what a bench weighs the portal's memory by).
  pid_t pid() const { return pid_; }
  // A path this process reads the request log at while the portal runs.
  const std::string& requestLog() const { return requestLog_; }

 private:
  explicit PortalProcess(int requestLogFd)
      : requestLogFd_(requestLogFd), requestLog_("/proc/self/fd/" + std::to_string(requestLogFd)) {}
  // Forks and runs the program with stdin on /dev/null and stdout on `out`.
  bool run(const std::string& program, int out, const std::optional<double>& now, const std::string& world);
  // Waits (real time) until the process has ended and is reaped.
  bool reaped(double seconds);
  // Why the process, which told no address, did not start.
  std::string whyNotStarted(bool outputEnded, const std::string& world);

  pid_t pid_ = -1;
  int endStatus_ = 0;  // the wait status, once reaped
  std::string baseUrl_;
  int requestLogFd_ = -1;
  std::string requestLog_;
};

}  // namespace vorn::shell
