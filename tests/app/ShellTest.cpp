#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Session.h"
#include "app/Shell.h"
#include "app/ShellOptions.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/RealClockStart.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/HostMapping.h"
#include "platform/ui/Image.h"
#include "platform/ui/MissingPictures.h"
#include "support/PortalClient.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vorn-shell-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `vorn --script` over `script`, as the command line does.
  int runScript(const std::string& script) {
    std::ofstream(dir_ / "run.vs") << script;
    std::string file = (dir_ / "run.vs").string(), out = (dir_ / "out").string(), home = (dir_ / "home").string();
    std::vector<const char*> argv = {"vorn", "--home", home.c_str(), "--now", "2026-12-10T21:30:00+08:00",
                                     "--out", out.c_str(), "--script", file.c_str()};
    return vorn::shell::main(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
  }

  std::vector<platform::Value> jsonLines(const std::string& name) {
    std::vector<platform::Value> lines;
    std::ifstream in(dir_ / "out" / name);
    for (std::string line; std::getline(in, line);)
      if (auto v = platform::parseJson(std::string_view(line))) lines.push_back(*v);
    return lines;
  }

  fs::path dir_;
};

TEST_F(ShellTest, ExitStatusTellsDoneFailedAndUnreadable) {
  EXPECT_EQ(runScript("launch\nwait 0.2\nsettle\n"), 0);
  EXPECT_EQ(runScript("wait 0.1\nexpect-request /never/sent.php\n"), 1);
  EXPECT_EQ(runScript("wait 0.1\nfly away\n"), 2);
  EXPECT_EQ(runScript("wait\n"), 2);
}

TEST_F(ShellTest, DefaultsWrittenByAScriptPersistInTheHomeFolder) {
  ASSERT_EQ(runScript("defaults-set ThemeMode \"ThemeModeBlack\"\n"), 0);
  ASSERT_EQ(runScript("defaults ThemeMode\n"), 0);
  EXPECT_TRUE(fs::exists(dir_ / "home" / "Library" / "Preferences"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "requests.jsonl"));
  EXPECT_TRUE(fs::exists(dir_ / "out" / "analytics.jsonl"));
}

TEST(ShellOptionsTest, CommandLineErrorsAreReported) {
  struct Case { std::vector<const char*> argv; bool ok; } cases[] = {
      {{"vorn", "--script", "x.vs"}, true},
      {{"vorn", "--tour", "t", "--device", "480", "--portal-forum", "http://127.0.0.1:1"}, true},
      {{"vorn", "--device", "500", "--window"}, false},
      {{"vorn", "--script"}, false},
      {{"vorn", "--script", "a", "--tour", "b"}, false},
      {{"vorn", "--portal-nowhere", "http://x", "--window"}, false},
      {{"vorn", "--now", "yesterday", "--window"}, false},
      {{"vorn", "--frobnicate"}, false},
      {{"vorn", "--window", "--open-url", "vorn5://open?action=newsdetail&newsId=1001"}, true},
      {{"vorn", "--script", "x.vs", "--open-url", "vorn5://open"}, false},
      {{"vorn", "--window", "--open-url"}, false},
      {{"vorn", "--tour", "t", "--stop-tasks"}, true},
      {{"vorn", "--script", "x.vs", "--stop-tasks"}, false},
  };
  for (const auto& c : cases) {
    auto parsed = vorn::shell::parseOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(parsed.options.has_value(), c.ok) << c.argv.back() << " " << parsed.error;
  }
}

// The logs go under --out; without it, a script's and the tour's into the
// current folder, and a window's nowhere (kept in memory).
TEST(ShellOptionsTest, LogsGoUnderOutElseTheCurrentFolderAndAWindowKeepsThemWithoutIt) {
  struct Case { std::vector<const char*> argv; const char* folder; } cases[] = {
      {{"vorn", "--script", "x.vs"}, "."},
      {{"vorn", "--tour", "t", "--night"}, "."},
      {{"vorn", "--script", "x.vs", "--out", "o"}, "o"},
      {{"vorn", "--window"}, ""},
      {{"vorn"}, ""},
      {{"vorn", "--out", "o", "--window"}, "o"},
  };
  for (const auto& c : cases) {
    auto parsed = vorn::shell::parseOptions(static_cast<int>(c.argv.size()), c.argv.data());
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(vorn::shell::logFolder(*parsed.options), c.folder) << c.argv.back();
  }
}

// `vorn --help` tells what the README tells of the window's wheel and Escape,
// in lines a terminal shows whole.
TEST(ShellOptionsTest, HelpTellsWhatTheWheelAndEscapeDoInShortLines) {
  std::vector<const char*> argv = {"vorn", "--help"};
  ::testing::internal::CaptureStdout();
  const int status = vorn::shell::main(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
  const std::string help = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, 0);
  // Read as one paragraph, whatever the line breaks.
  std::string text;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    const auto start = line.find_first_not_of(' ');
    if (start != std::string::npos) text += (text.empty() ? "" : " ") + line.substr(start);
  }
  for (const char* told : {"One notch of the wheel scrolls what is under the pointer",
                           "(turned with the device); it never taps",
                           "Escape closes the overlay in front as its own way out does",
                           "A panel or folder a click opened in place closes the same way",
                           "Escape leaves the screen in front as its back or cancel button does",
                           "as on a full-screen picture with its bars hidden",
                           "A picture's open comment list closes first",
                           "On home, with nothing to leave, Escape does nothing",
                           "Ctrl+Left and Ctrl+Right turn the device"})
    EXPECT_NE(text.find(told), std::string::npos) << told << "\n" << help;
}

// A window given --out writes its logs there, the analytics log's copy once it ends.
TEST_F(ShellTest, AWindowGivenOutWritesItsLogsThere) {
  vorn::shell::ShellOptions options;
  options.home = (dir_ / "home").string();
  options.out = (dir_ / "out").string();
  options.mode = vorn::shell::RunMode::Window;
  {
    vorn::shell::Session session(options);
    std::string error;
    ASSERT_TRUE(session.prepare(&error)) << error;
    EXPECT_EQ(session.outDir(), options.out);
  }
  for (const char* log : {"requests.jsonl", "notices.jsonl", "opened-urls.jsonl", "missing-pictures.jsonl",
                          "analytics.jsonl"})
    EXPECT_TRUE(fs::exists(dir_ / "out" / log)) << log;
}

// A named picture the resources lack is told and written out (and fails the
// tour, whose runs in tests/app/TourTest.cpp pass only without a miss).
TEST_F(ShellTest, AMissingPictureIsToldAndWrittenOut) {
  const std::string resources = platform::Image::resourceDirectory();
  fs::copy(resources, dir_ / "resources", fs::copy_options::recursive);
  ASSERT_TRUE(fs::remove(dir_ / "resources" / "Forum_List_Btn_Re@2x.png"));
  platform::Image::clearCache();
  platform::Image::setResourceDirectory((dir_ / "resources").string());
  std::vector<std::string> missed;
  auto before = platform::setMissingPictureListener([&](const std::string& name) { missed.push_back(name); });
  const int status = runScript("launch\nwait 7\nsettle\n"
                               "open-url \"vorn5://open?action=postdetail&postId=2001&page=1\"\nwait 0.6\nsettle\n");
  platform::setMissingPictureListener(before);
  platform::Image::setResourceDirectory(resources);
  EXPECT_EQ(status, 0);
  EXPECT_NE(std::find(missed.begin(), missed.end(), "Forum_List_Btn_Re.png"), missed.end());
  const auto lines = jsonLines("missing-pictures.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(platform::textOf(lines[0], "name"), "Forum_List_Btn_Re.png");
  EXPECT_GT(platform::doubleValueOf(lines[0], "t"), 0);
}

// Each run in one process launches anew: one that ended on a thread page
// leaves the next run its home folder and nothing else.
TEST_F(ShellTest, ARunAfterAnotherInTheSameProcessLaunchesToHome) {
  ASSERT_EQ(runScript("launch\nwait 7\nsettle\n"
                      "open-url \"vorn5://open?action=postdetail&postId=2001&page=1\"\nwait 0.6\nsettle\n"
                      "expect-screen PostContentViewController\n"),
            0);
  EXPECT_EQ(runScript("launch\nwait 7\nsettle\nexpect-screen RootViewController\n"), 0);
}

// While a run lasts, every loopback address reaches its portal (homes stored
// addresses of other ports); once it ends, none leads to that portal, gone,
// so a later run or a test's own portal of the process is reached where it listens.
TEST_F(ShellTest, LoopbackAddressesReachTheirOwnPortsAgainOnceARunEnds) {
  auto loopbackMappings = [] {
    std::vector<std::string> lines;
    if (auto mappings = platform::net::hostMappings())
      for (const auto& line : mappings->lines)
        if (line.starts_with("127.0.0.1:") || line.starts_with("localhost:")) lines.push_back(line);
    return lines;
  };
  {
    vorn::shell::ShellOptions options;
    options.home = (dir_ / "home").string();
    options.out = (dir_ / "out").string();
    vorn::shell::Session session(options);
    std::string error;
    ASSERT_TRUE(session.prepare(&error)) << error;
    EXPECT_FALSE(loopbackMappings().empty());
  }
  EXPECT_TRUE(loopbackMappings().empty());
}

// The window runs on real time from --now, so its theme is that hour's.
TEST_F(ShellTest, NowSetsTheClockAWindowStartsAt) {
  vorn::shell::ShellOptions options;
  options.home = (dir_ / "home").string();
  options.out = (dir_ / "out").string();
  options.now = "2026-12-10T22:00:00+08:00";
  options.mode = vorn::shell::RunMode::Window;
  {
    vorn::shell::Session session(options);
    std::string error;
    ASSERT_TRUE(session.prepare(&error)) << error;
    auto& loop = platform::RunLoop::main();
    loop.useSystemClock();  // as the window does once open
    // The clock has run on since --now for as long as the session took to
    // prepare (seconds on a busy machine): near that hour, not the day's.
    EXPECT_NEAR(loop.now(), *platform::parseIso8601(*options.now), 60);
  }
  using namespace std::chrono;
  platform::startRealClockAt(duration<double>(system_clock::now().time_since_epoch()).count());
  platform::RunLoop::main().useVirtualClock(1'700'000'000);
}

}  // namespace

namespace {
// Libraries of a process (by file name; this one's unless `maps` names
// another's map) whose name contains `part`.
std::vector<std::string> mappedLibraries(const std::string& part, const std::string& maps = "/proc/self/maps") {
  std::vector<std::string> found;
  std::ifstream map(maps);
  for (std::string line; std::getline(map, line);) {
    const auto slash = line.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash + 1);
    if (file.find(part) != std::string::npos && std::find(found.begin(), found.end(), file) == found.end())
      found.push_back(file);
  }
  return found;
}
}  // namespace

// Scripts, the tour and tests never load the window's libraries: SDL (and the
// display, sound and OpenGL libraries it brings) come only with --window.
TEST_F(ShellTest, AHeadlessRunMapsNoWindowLibraries) {
  if (!mappedLibraries("libSDL2").empty()) GTEST_SKIP() << "a window test of this process loaded SDL";
  EXPECT_EQ(runScript("launch\nwait 3\nsettle\nscreenshot \"home.png\"\n"), 0);
  for (const char* library : {"libSDL2", "libpulse", "libGLX", "libLLVM", "libasound"})
    EXPECT_EQ(mappedLibraries(library), std::vector<std::string>()) << library;
}

namespace {
// Real seconds a test waits for the built client, or for its portal, to get
// somewhere: they start and stop in well under this even under the sanitizers.
constexpr double kOtherProcessSeconds = 60;

// Polls `done` (real time, a few milliseconds apart) until it holds or
// `seconds` pass: the state of another process, which no clock of ours drives.
template <typename Done>
bool pollOtherProcess(Done done, double seconds = kOtherProcessSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Whether process `pid` has ended: it is gone, or dead and not yet reaped by
// whoever took it over.
bool processEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto name = line.rfind(')');
  return name == std::string::npos || name + 2 >= line.size() || line[name + 2] == 'Z' || line[name + 2] == 'X';
}

// The children of process `pid`, over all its threads.
std::vector<pid_t> childrenOf(pid_t pid) {
  std::vector<pid_t> children;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream list(task.path() / "children");
    for (pid_t child = 0; list >> child;) children.push_back(child);
  }
  return children;
}

std::string programOf(pid_t pid) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).filename().string();
}

// The built client, given a pipe for its script: it prepares its session (the
// demo portal started) and then waits for the script to be written, while a
// test looks at it from outside. Its temporary files go into the test's folder,
// also those a killed client leaves behind.
class ClientAwaitingItsScript {
 public:
  explicit ClientAwaitingItsScript(const fs::path& dir) : script_(dir / "run.vs") {
    fs::remove(script_);
    if (mkfifo(script_.c_str(), 0600) != 0) return;
    std::vector<std::string> args = {VORN_BINARY, "--home", (dir / "home").string(), "--now",
                                     "2026-12-10T21:30:00+08:00", "--out", (dir / "out").string(),
                                     "--script", script_.string()};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string temporaryFolder = "TMPDIR=" + dir.string();
    std::vector<char*> env = {temporaryFolder.data()};
    for (char** variable = environ; *variable; ++variable)
      if (std::string_view(*variable).rfind("TMPDIR=", 0) != 0) env.push_back(*variable);
    env.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), env.data()) != 0) pid_ = -1;
  }
  ~ClientAwaitingItsScript() {
    if (writer_ >= 0) close(writer_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      reap();
    }
  }

  pid_t pid() const { return pid_; }
  // Waits until the client opens its script, its session prepared; false when
  // it ended first or did not get there in time.
  bool waitUntilItReads() {
    if (pid_ <= 0) return false;
    return pollOtherProcess([&] {
      // Opening a pipe's writing end without waiting fails until a reader has it open.
      writer_ = open(script_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer_ < 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
      return writer_ >= 0 || pid_ < 0;
    }) && writer_ >= 0;
  }
  // Hands over the script and returns the client's exit status (-1 when it did
  // not exit normally).
  int finish(const std::string& script) {
    if (writer_ >= 0) {
      fcntl(writer_, F_SETFL, 0);
      [[maybe_unused]] auto written = write(writer_, script.data(), script.size());
      close(writer_);
      writer_ = -1;
    }
    const int status = reap();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void killIt() {
    kill(pid_, SIGKILL);
    reap();
  }

 private:
  int reap() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

  fs::path script_;
  pid_t pid_ = -1;
  int writer_ = -1;
};
}  // namespace

// The demo portal runs as a program of its own: the client maps neither it
// nor its HTTP server (and what that brings along); its HTTP is libcurl's. The
// built client is looked at, for this test program links the portal itself.
TEST_F(ShellTest, TheClientMapsNoPortalServer) {
  ClientAwaitingItsScript client(dir_);
  ASSERT_TRUE(client.waitUntilItReads());
  const std::string maps = "/proc/" + std::to_string(client.pid()) + "/maps";
  // libcurl loads on a thread of its own from the start.
  EXPECT_TRUE(pollOtherProcess([&] { return mappedLibraries("libcurl.so", maps).size() == 1u; }))
      << "libcurl never loaded";
  for (const char* library : {"libcpp-httplib", "libvorn_portal.so"})
    EXPECT_EQ(mappedLibraries(library, maps), std::vector<std::string>()) << library;
  EXPECT_EQ(client.finish("wait 0.1\n"), 0);
}

// The demo portal the client started ends with it, also when the client is
// killed outright and has no say, and its request log goes with them: the
// temporary folder keeps nothing of the run.
TEST_F(ShellTest, AKilledClientLeavesNoPortalNorItsRequestLogBehind) {
  ClientAwaitingItsScript client(dir_);
  ASSERT_TRUE(client.waitUntilItReads());
  const std::vector<pid_t> children = childrenOf(client.pid());
  ASSERT_EQ(children.size(), 1u);
  const pid_t portal = children[0];
  ASSERT_EQ(programOf(portal), "vorn-portal");
  std::error_code error;
  const std::string log = fs::read_symlink("/proc/" + std::to_string(portal) + "/fd/3", error).string();
  EXPECT_NE(log.find("vorn-portal-requests"), std::string::npos) << "the portal holds no request log: " << log;
  client.killIt();
  const bool ended = pollOtherProcess([&] { return processEnded(portal); });
  EXPECT_TRUE(ended) << "vorn-portal " << portal << " outlived its client";
  if (!ended) kill(portal, SIGKILL);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.path().filename() != "run.vs" && entry.path().filename() != "home" && entry.path().filename() != "out")
      left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>()) << "left in the temporary folder";
}

// A form body reaches only the portal; expect-request finds its parameters
// (and the query's) in what the demo portal the session started received, in
// any of the requests to a path.
TEST_F(ShellTest, ExpectRequestFindsTheParametersOfAFormBody) {
  vorn::shell::ShellOptions options;
  options.home = (dir_ / "home").string();
  options.out = (dir_ / "out").string();
  options.now = "2026-12-10T21:30:00+08:00";
  options.mode = vorn::shell::RunMode::Script;
  vorn::shell::Session session(options);
  std::string error;
  ASSERT_TRUE(session.prepare(&error)) << error;
  // The client sends no such form of its own: the test sends them to the
  // portal the session started.
  auto portal = vorn::test::portalClient(session.portalListeningUrl());
  for (const char* body : {"fid=12&title=%E6%8F%90%E8%BD%A6", "fid=13"})
    ASSERT_TRUE(portal.Post("/bbs/form.php?uid=42", body, "application/x-www-form-urlencoded"));
  struct Case { const char* line; int status; const char* told; } cases[] = {
      {"expect-request /bbs/form.php {\"fid\": \"12\", \"title\": \"提车\", \"uid\": \"42\"}", 0, ""},
      {"expect-request /bbs/form.php {\"fid\": \"13\"}", 0, ""},
      {"expect-request /bbs/form.php", 0, ""},
      {"expect-request /bbs/form.php {\"fid\": \"14\"}", 1,
       "line 1: expect-request failed: no request to /bbs/form.php with {\"fid\":\"14\"}; sent: nothing\n"},
      {"expect-request /bbs/other.php {\"fid\": \"12\"}", 1,
       "line 1: expect-request failed: no request to /bbs/other.php with {\"fid\":\"12\"}; sent: nothing\n"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    vorn::shell::ScriptRunner runner(session, out, err);
    EXPECT_EQ(runner.run(vorn::shell::parseScript(std::string(c.line) + "\n")), c.status) << c.line;
    EXPECT_EQ(err.str(), c.told) << c.line;
  }
}

// A launch bench names a report file in the environment: the run writes the
// process's CPU, the longest main-loop task and the main thread's CPU into it when the screen is first
// drawn after launch, not before launch and not at the end of a run that drew
// nothing.
TEST_F(ShellTest, TheLaunchReportIsWrittenWhenTheScreenIsFirstDrawnAfterLaunch) {
  const fs::path report = dir_ / "launch-report";
  ::setenv("VORN_LAUNCH_REPORT", report.c_str(), 1);
  EXPECT_EQ(runScript("launch\nwait 0.2\nsettle\n"), 0);
  EXPECT_FALSE(fs::exists(report)) << "written although nothing was drawn";
  EXPECT_EQ(runScript("screenshot \"before.png\"\n"), 0);
  EXPECT_FALSE(fs::exists(report)) << "written for a drawing before launch";
  EXPECT_EQ(runScript("launch\nwait 0.2\nsettle\nscreenshot \"home.png\"\n"), 0);
  ::unsetenv("VORN_LAUNCH_REPORT");
  platform::RunLoop::main().setTaskTiming(false);
  std::ifstream in(report);
  double processSeconds = -1, longestSeconds = -1, mainThreadSeconds = -1, wallSeconds = -1;
  ASSERT_TRUE(in >> processSeconds >> longestSeconds >> mainThreadSeconds >> wallSeconds);
  EXPECT_GT(longestSeconds, 0);  // launch() at least
  EXPECT_GE(mainThreadSeconds, longestSeconds);
  EXPECT_GE(processSeconds, mainThreadSeconds);
  EXPECT_EQ(wallSeconds, 0) << "no start named";
}
