#pragma once
// The demo portal in a child process of the bench, so that its work (building
// and serving large answers) is never counted as the client's. The child is
// forked before the bench starts any thread, set up by the caller, and ends
// when the bench ends it or the bench's process ends: it waits on a pipe whose
// other side only the bench holds.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "portal/DemoPortal.h"

namespace vorn::bench {

// A portal in a child process: its process and address (empty when it could
// not start).
struct PortalChild {
  pid_t pid = -1;
  std::string url;
  int lifeline = -1;  // the bench's side of the pipe the child waits on
};

// Starts the portal, with `prepare` given it before it listens on `port` (0:
// one the system picks).
inline PortalChild startPortalChild(const std::function<void(vorn::portal::DemoPortal&)>& prepare = {},
                                    int port = 0) {
  PortalChild child;
  int address[2], lifeline[2];
  if (::pipe(address) != 0 || ::pipe(lifeline) != 0) return child;
  child.pid = ::fork();
  if (child.pid == 0) {
    ::close(address[0]);
    ::close(lifeline[1]);
    vorn::portal::DemoPortal portal;
    if (prepare) prepare(portal);
    const std::string url = portal.start(port) ? portal.baseUrl() : std::string();
    if (::write(address[1], url.data(), url.size()) < 0) ::_exit(1);
    ::close(address[1]);
    char ignored;
    while (::read(lifeline[0], &ignored, 1) > 0) {
    }
    portal.stop();
    ::_exit(0);
  }
  ::close(address[1]);
  ::close(lifeline[0]);
  child.lifeline = lifeline[1];
  char buffer[256];
  for (ssize_t n; (n = ::read(address[0], buffer, sizeof buffer)) > 0;) child.url.append(buffer, std::size_t(n));
  ::close(address[0]);
  return child;
}

// Ends the portal and waits for its process. A child forked later holds the
// pipe too, so the portal is stopped by a signal, not by the pipe's end.
inline void endPortalChild(PortalChild& child) {
  if (child.pid > 0) {
    ::kill(child.pid, SIGTERM);
    ::waitpid(child.pid, nullptr, 0);
  }
  if (child.lifeline >= 0) ::close(child.lifeline);
  child = PortalChild{};
}

// Starts the portal (as startPortalChild) for the rest of the bench's process;
// its address, or empty when it cannot start.
inline std::string startPortalInChild(const std::function<void(vorn::portal::DemoPortal&)>& prepare = {}) {
  return startPortalChild(prepare).url;
}

}  // namespace vorn::bench
