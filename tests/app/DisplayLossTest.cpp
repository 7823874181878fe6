// Whatever the display does, `vorn --window` ends cleanly: the display server
// ended under it, its window destroyed by another program, or a display that
// accepts the connection and never answers. Each ends with one line on stderr
// and a non-zero status, the client's portal ends with it, and nothing is left
// in the folder it started from. Real processes on a real (virtual) display:
// Xvfb, skipped where it is not installed.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/PortalProcess.h"

#if VORN_HAVE_SDL2
#include "app/DisplayConnection.h"

namespace vorn {
namespace {

// Real seconds any one wait here may take at most: a cap against a hang on a
// loaded machine, never a measure.
constexpr double kLossWaitSeconds = 240;
constexpr char kXvfb[] = "/usr/bin/Xvfb";

using LossClock = std::chrono::steady_clock;

bool beforeCap(LossClock::time_point start) {
  return LossClock::now() - start < std::chrono::duration<double>(kLossWaitSeconds);
}

pid_t spawnIn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
              const std::string& folder, const std::string& errFile, int keepFd = -1) {
  std::vector<std::string> args = arguments, env = environment;
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for `pid` to end (at most the cap); its exit status, -1 otherwise.
int exitStatusOf(pid_t pid) {
  const auto start = LossClock::now();
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0 && errno != EINTR) return -1;
    if (!beforeCap(start)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    poll(nullptr, 0, 20);
  }
}

// Xlib, from the library itself: what a test needs of another client.
struct OtherClient {
  void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  void* display = nullptr;
  explicit OtherClient(const std::string& name) {
    if (!lib) return;
    auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(lib, "XOpenDisplay"));
    if (open) display = open(name.c_str());
  }
  ~OtherClient() {
    close();
    if (lib) dlclose(lib);
  }
  // Ends this client's connection (before its display server ends, which
  // Xlib would take for a fatal error of this process).
  void close() {
    if (display) reinterpret_cast<int (*)(void*)>(dlsym(lib, "XCloseDisplay"))(display);
    display = nullptr;
  }
  // The top-level windows of the display.
  std::vector<unsigned long> windows() const {
    std::vector<unsigned long> found;
    if (!display) return found;
    auto root = reinterpret_cast<unsigned long (*)(void*)>(dlsym(lib, "XDefaultRootWindow"))(display);
    auto query = reinterpret_cast<int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**,
                                          unsigned int*)>(dlsym(lib, "XQueryTree"));
    unsigned long rootOut = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (query(display, root, &rootOut, &parent, &children, &count) && children) {
      found.assign(children, children + count);
      reinterpret_cast<int (*)(void*)>(dlsym(lib, "XFree"))(children);
    }
    return found;
  }
  void destroy(unsigned long window) const {
    reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(lib, "XDestroyWindow"))(display, window);
    reinterpret_cast<int (*)(void*, int)>(dlsym(lib, "XSync"))(display, 0);
  }
};

class DisplayLossTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("vorn-display-loss-" + std::to_string(getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "start");
  }
  void TearDown() override {
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      exitStatusOf(xvfb_);
    }
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }

  // Starts Xvfb on a display number it picks; its name (":N"), "" when it cannot.
  std::string startXvfb() {
    int ready[2];
    if (pipe(ready) != 0) return {};
    xvfb_ = spawnIn({kXvfb, "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1280x1400x24"}, {}, "",
                    (dir_ / "xvfb.txt").string(), ready[1]);
    close(ready[1]);
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    return number.empty() ? std::string() : ":" + number;
  }

  pid_t startWindow(const std::string& display) {
    std::vector<std::string> env = {"DISPLAY=" + display, "HOME=" + dir_.string(), "PATH=/usr/bin:/bin"};
    if (const char* options = std::getenv("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + options);
    return spawnIn({VORN_BINARY, "--window", "--home", (dir_ / "home").string(), "--now", "2026-12-10T14:00:00+08:00"},
                   env, (dir_ / "start").string(), (dir_ / "stderr.txt").string());
  }

  // What the run told on stderr in its own words (lines that begin with "vorn:").
  std::vector<std::string> toldLines() const {
    std::ifstream in(dir_ / "stderr.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (line.rfind("vorn:", 0) == 0) lines.push_back(line);
    return lines;
  }

  // Whether a process still runs with the home's portal world open (the run's portal).
  bool portalStillRuns() const {
    const std::string world = (dir_ / "home" / shell::kPortalWorldFolder / shell::kPortalWorldFile).string();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream in(entry.path() / "cmdline", std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      if (text.str().find(world) != std::string::npos) return true;
    }
    return false;
  }

  void expectEndedCleanly(int status, const std::string& line) {
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1) << "it did not end within the cap";
    const auto told = toldLines();
    ASSERT_EQ(told.size(), 1u) << runText();
    EXPECT_EQ(told.front(), line);
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "start"));
    EXPECT_FALSE(portalStillRuns());
  }
  std::string runText() const {
    std::ifstream in(dir_ / "stderr.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path dir_;
  pid_t xvfb_ = -1;
};

TEST_F(DisplayLossTest, TheRunEndsWithOneLineWhenTheDisplayOrTheWindowGoes) {
  if (access(kXvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  struct Case {
    const char* what;
    std::function<void(pid_t xvfb, OtherClient&, unsigned long window)> act;
    const char* line;
  } cases[] = {
      {"the display server ends",
       [](pid_t xvfb, OtherClient& other, unsigned long) {
         other.close();
         kill(xvfb, SIGKILL);
       },
       "vorn: the display's connection ended"},
      {"another program destroys the window",
       [](pid_t, OtherClient& other, unsigned long window) { other.destroy(window); },
       "vorn: another program destroyed the window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string display = startXvfb();
    ASSERT_FALSE(display.empty());
    const pid_t vorn = startWindow(display);
    ASSERT_GT(vorn, 0);
    int status = -1;
    {
      OtherClient other(display);
      ASSERT_NE(other.display, nullptr);
      // Waits for the window (or for the run to end without one).
      const auto start = LossClock::now();
      std::vector<unsigned long> windows;
      while ((windows = other.windows()).empty() && beforeCap(start) && waitpid(vorn, nullptr, WNOHANG) == 0)
        poll(nullptr, 0, 20);
      ASSERT_FALSE(windows.empty()) << runText();
      c.act(xvfb_, other, windows.front());
      status = exitStatusOf(vorn);
    }
    expectEndedCleanly(status, c.line);
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      exitStatusOf(xvfb_);
      xvfb_ = -1;
    }
    std::filesystem::remove_all(dir_ / "home");
  }
}

// A display that accepts the connection and never answers: the run gives up
// (it would otherwise wait for good, deaf to SIGINT and SIGTERM).
TEST_F(DisplayLossTest, AStartOnADisplayThatDoesNotAnswerGivesUp) {
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketFd, 0);
  std::filesystem::create_directories("/tmp/.X11-unix");
  // A display number nobody uses.
  std::string path;
  int number = 0;
  for (number = 170; number < 270; ++number) {
    path = "/tmp/.X11-unix/X" + std::to_string(number);
    if (std::filesystem::exists(path)) continue;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
  }
  ASSERT_LT(number, 270);
  ASSERT_EQ(listen(socketFd, 4), 0);  // accepted by the kernel; never answered
  const pid_t vorn = startWindow(":" + std::to_string(number));
  ASSERT_GT(vorn, 0);
  const int status = exitStatusOf(vorn);
  close(socketFd);
  std::filesystem::remove(path);
  expectEndedCleanly(status, "vorn: the display did not answer within " +
                                 std::to_string(static_cast<int>(kDisplayAnswerSeconds)) + " s");
}

}  // namespace
}  // namespace vorn

#endif  // VORN_HAVE_SDL2
