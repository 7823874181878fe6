#pragma once
// `vorn-portal --data FILE` as a program of its own, the way the client runs
// it: for the tests of what happens to the world's file across processes
// (a kill outright, a second portal on the same file).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace vorn::test {

// The portal prints its address once its catalogue is made: seconds of CPU
// under the sanitizers, more on a loaded machine.
inline constexpr int kPortalProgramStartMilliseconds = 120000;

class PortalProgram {
 public:
  // Starts it on `world` (none: "") with `moreArgs`, and waits for its
  // address (or its end). What it says on stderr goes to `errFile` when given.
  explicit PortalProgram(const std::string& world, const std::string& errFile = {},
                         const std::vector<std::string>& moreArgs = {}) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (!errFile.empty())
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args = {VORN_PORTAL_BINARY};
    if (!world.empty()) args.insert(args.end(), {"--data", world});
    args.insert(args.end(), moreArgs.begin(), moreArgs.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (pid_ > 0) address_ = firstLine(out[0]);
    close(out[0]);
  }
  ~PortalProgram() {
    if (pid_ > 0) kill(SIGTERM);
  }
  PortalProgram(const PortalProgram&) = delete;
  PortalProgram& operator=(const PortalProgram&) = delete;

  // "" when it told none.
  const std::string& address() const { return address_; }
  // Sends `signal` and waits for the end.
  void kill(int signal) {
    ::kill(pid_, signal);
    reap();
  }
  // Waits for the end: the exit status, -1 when a signal ended it.
  int exitStatus() {
    reap();
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  static std::string firstLine(int fd) {
    std::string text;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kPortalProgramStartMilliseconds);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 1000) <= 0) continue;
      char chunk[256];
      const ssize_t got = read(fd, chunk, sizeof chunk);
      if (got <= 0) break;
      text.append(chunk, static_cast<std::size_t>(got));
    }
    return text.substr(0, text.find('\n'));
  }
  void reap() {
    if (pid_ <= 0) return;
    while (waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

  pid_t pid_ = -1;
  int status_ = 0;
  std::string address_;
};

}  // namespace vorn::test
