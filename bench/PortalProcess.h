#pragma once
// The demo portal as a process of its own (vorn-portal), so that a bench that
// measures the client's CPU time does not count the portal's work.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace vorn::bench {

class PortalProcess {
 public:
  // Starts the portal; baseUrl() is empty when it did not start.
  PortalProcess() {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char program[] = VORN_PORTAL_BINARY;
    char* argv[] = {program, nullptr};
    if (posix_spawn(&pid_, program, &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    // The first line is the portal's address.
    FILE* in = fdopen(out[0], "r");
    if (!in) return;
    char line[256] = {};
    if (pid_ > 0 && std::fgets(line, sizeof line, in)) {
      baseUrl_ = line;
      while (!baseUrl_.empty() && (baseUrl_.back() == '\n' || baseUrl_.back() == '\r')) baseUrl_.pop_back();
    }
    std::fclose(in);
  }
  ~PortalProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  PortalProcess(const PortalProcess&) = delete;
  PortalProcess& operator=(const PortalProcess&) = delete;

  const std::string& baseUrl() const { return baseUrl_; }

 private:
  pid_t pid_ = -1;
  std::string baseUrl_;
};

}  // namespace vorn::bench
