// `vorn-portal --data FILE` as a program of its own, killed outright (SIGKILL,
// no say in it) while members write: started again on the same file, every
// write it answered with success is there.
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WorldFileFixture.h"
#include "platform/foundation/Value.h"

extern char** environ;

namespace vorn::test {
namespace {

using platform::Value;

constexpr char kKilledBoard[] = "15";
// Threads answered before the kill comes.
constexpr int kAnsweredBeforeTheKill = 12;
// The portal prints its address once its catalogue is made: seconds of CPU
// under the sanitizers, more on a loaded machine.
constexpr int kPortalStartMilliseconds = 120000;

// A vorn-portal process keeping its world in a file.
class PortalProgram {
 public:
  explicit PortalProgram(const std::string& world) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> args = {VORN_PORTAL_BINARY, "--data", world};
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

  const std::string& address() const { return address_; }
  void kill(int signal) {
    ::kill(pid_, signal);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }

 private:
  static std::string firstLine(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPortalStartMilliseconds);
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

  pid_t pid_ = -1;
  std::string address_;
};

class MembersWorldKillTest : public WorldFileFixture {};

TEST_F(MembersWorldKillTest, EveryWriteAnsweredBeforeAKillIsThereAfterIt) {
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> answered;  // (thread id, its text)
  {
    PortalProgram first(file_);
    ASSERT_EQ(first.address().rfind("http://", 0), 0u) << "vorn-portal did not start";
    // A stream of new threads; the kill comes right after an answer, with
    // further threads on their way.
    std::thread writer([&] {
      httplib::Client client(first.address());
      for (int n = 0;; ++n) {
        const std::string text = "杀不掉的帖子" + std::to_string(n);
        auto res = client.Post("/bbs/iphone5/post_api.php", httplib::Params{{"fid", kKilledBoard},
                                                                           {"subject", text},
                                                                           {"message", text},
                                                                           {"uid", "10002"}});
        if (!res) break;
        const Value answer = platform::parseJson(res->body).value_or(Value());
        if (platform::plainTextOf(answer, "status") != "1") continue;
        std::lock_guard<std::mutex> lock(mutex);
        answered.emplace_back(platform::plainTextOf(answer, "postid"), text);
        if (answered.size() == kAnsweredBeforeTheKill) first.kill(SIGKILL);
      }
    });
    writer.join();
  }
  ASSERT_GE(answered.size(), static_cast<std::size_t>(kAnsweredBeforeTheKill));

  PortalProgram second(file_);
  ASSERT_EQ(second.address().rfind("http://", 0), 0u) << "vorn-portal did not start again";
  httplib::Client client(second.address());
  for (const auto& [tid, text] : answered) {
    auto page = client.Get("/bbs/bbs_iphone_5.php?tid=" + tid);
    ASSERT_TRUE(page) << tid;
    EXPECT_NE(page->body.find(text), std::string::npos) << "thread " << tid << " lost";
  }
}

}  // namespace
}  // namespace vorn::test
