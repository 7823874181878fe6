#pragma once
// The demo portal in a child process of the bench, so that its work (building
// and serving large answers) is never counted as the client's. The child is
// forked before the bench starts any thread, set up by the caller, and ends
// when the bench's process does: it waits on a pipe whose other side only the
// bench holds.
#include <unistd.h>

#include <functional>
#include <string>

#include "portal/DemoPortal.h"

namespace vorn::bench {

// Starts the portal, with `prepare` given it before it listens; its address,
// or empty when it cannot start.
inline std::string startPortalInChild(const std::function<void(vorn::portal::DemoPortal&)>& prepare = {}) {
  int address[2], lifeline[2];
  if (::pipe(address) != 0 || ::pipe(lifeline) != 0) return {};
  if (::fork() == 0) {
    ::close(address[0]);
    ::close(lifeline[1]);
    vorn::portal::DemoPortal portal;
    if (prepare) prepare(portal);
    const std::string url = portal.start() ? portal.baseUrl() : std::string();
    if (::write(address[1], url.data(), url.size()) < 0) ::_exit(1);
    ::close(address[1]);
    char ignored;
    while (::read(lifeline[0], &ignored, 1) > 0) {
    }
    portal.stop();
    ::_exit(0);
  }
  ::close(address[1]);
  ::close(lifeline[0]);  // lifeline[1] stays open until this process ends
  std::string url;
  char buffer[256];
  for (ssize_t n; (n = ::read(address[0], buffer, sizeof buffer)) > 0;) url.append(buffer, std::size_t(n));
  ::close(address[0]);
  return url;
}

}  // namespace vorn::bench
