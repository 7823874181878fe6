// The desktop window as a person starts it, resting on home: `vorn --window`
// (its own demo portal inside, as by default) on the display the bench is
// given (DISPLAY), or without one on a display of Xvfb's of its own, in a
// returning user's home folder copied afresh for every sample. After a fixed
// wait for the launch picture to give way to home, the bench reads from /proc
// what the process maps (no OpenGL driver: the window scales its picture in
// software), then its CPU over half a minute of rest and its peak memory
// (VmHWM). The medians are printed beside their goals. Without a display,
// skipped with a note where Xvfb is not installed (apt-get install xvfb).
//
// Then the same window opened from the address of an article whose advert
// badge waits to be tapped (`--open-url`): the badge wobbles four seconds in
// every seven, and the window's CPU over the half minute is what a person pays
// for it, the display's work of the window's frames included on the window's
// side (goal: under 3 % of a core).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchGoal.h"
#include "bench/ClientProcess.h"

namespace {

constexpr double kPeakMemoryGoalMb = 70;
constexpr double kIdleCpuGoalPercent = 1;
constexpr double kBadgeCpuGoalPercent = 3;
constexpr char kArticleWithBadge[] = "vorn5://open?action=newsdetail&newsId=1001";
// Long enough for the launch picture (its advert's wait, fade and slides) to
// give way to home and for home's answers and pictures to arrive.
constexpr int kUntilHomeSeconds = 15;
constexpr int kRestSeconds = 30;
// Room for the whole phone screen at 2 pixels a point, as on a desktop display.
constexpr char kDisplaySize[] = "1280x1280x24";

// The figures of one kind of rest, a sample each.
struct RestSamples {
  std::vector<double> peakMb, idlePercent, openGlLibraries, wakesPerSecond;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::string xvfbPath() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const auto candidate = std::filesystem::path(folder.empty() ? "." : folder) / "Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// Ends a child process and reaps it.
void stop(pid_t pid) {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

// An X server of our own on the first free display it finds (told back
// through -displayfd once it accepts clients).
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& program) {
    int ready[2];
    if (pipe(ready) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args = {program,      "-displayfd", std::to_string(ready[1]), "-screen", "0",
                                     kDisplaySize, "-nolisten",  "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&wait, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    close(ready[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) stop(pid_);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The libraries of an OpenGL stack that `pid` maps: libGL and its dispatch,
// EGL, LLVM (software OpenGL), Mesa's gallium and any DRI driver.
std::vector<std::string> openGlLibrariesOf(pid_t pid) {
  std::vector<std::string> found;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto path = line.find('/');
    if (path == std::string::npos) continue;
    const std::string file = line.substr(path), name = file.substr(file.rfind('/') + 1);
    bool driver = name.rfind("libGL", 0) == 0 || name.rfind("libEGL", 0) == 0 || name.rfind("libOpenGL", 0) == 0 ||
                  name.rfind("libLLVM", 0) == 0 || name.rfind("libgallium", 0) == 0 ||
                  name.rfind("libglapi", 0) == 0 || name.find("_dri.so") != std::string::npos ||
                  file.find("/dri/") != std::string::npos;
    if (driver && std::find(found.begin(), found.end(), name) == found.end()) found.push_back(name);
  }
  return found;
}

// The CPU seconds all threads of `pid` have used, those ended included.
double processCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  std::istringstream fields(stat.substr(nameEnd + 2));
  std::string field;
  double utime = 0, stime = 0;
  // After the name: state is field 3, utime 14, stime 15.
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::atof(field.c_str());
    if (n == 15) stime = std::atof(field.c_str());
  }
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A number of /proc/PID[/task/TID]/status (kB for memory), or -1.
long statusField(const std::string& statusFile, const std::string& key) {
  std::ifstream in(statusFile);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  return -1;
}

// How often the main thread has been woken so far (it runs the window's loop).
long mainThreadSwitches(pid_t pid) {
  const std::string status = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status";
  return statusField(status, "voluntary_ctxt_switches") + statusField(status, "nonvoluntary_ctxt_switches");
}

bool running(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

// One window resting in a copy of `returning`, on home or on the screen
// `address` opens; an empty text when it was measured, else why not.
std::string restOnce(const std::string& display, const std::filesystem::path& returning,
                     const std::filesystem::path& home, const std::string& address, RestSamples& samples) {
  std::filesystem::copy(returning, home, std::filesystem::copy_options::recursive);
  std::vector<std::string> command = {VORN_BINARY, "--home", home.string(), "--now", "2026-12-10T12:00:00+08:00",
                                      "--window"};
  if (!address.empty()) command.insert(command.end(), {"--open-url", address});
  const pid_t pid = vorn::bench::startProcess(command, {"DISPLAY=" + display});
  if (pid <= 0) return "vorn did not start";
  std::this_thread::sleep_for(std::chrono::seconds(kUntilHomeSeconds));
  if (!running(pid)) return "the window did not stay open (no SDL2 in this build or on this machine?)";
  const auto libraries = openGlLibrariesOf(pid);
  for (const auto& library : libraries) std::printf("resting window maps %s\n", library.c_str());
  const double cpuBefore = processCpuSeconds(pid);
  const long wakesBefore = mainThreadSwitches(pid);
  std::this_thread::sleep_for(std::chrono::seconds(kRestSeconds));
  const double cpuAfter = processCpuSeconds(pid);
  const long wakesAfter = mainThreadSwitches(pid);
  const long peakKb = statusField("/proc/" + std::to_string(pid) + "/status", "VmHWM");
  const bool stayed = running(pid);
  stop(pid);
  if (!stayed || cpuBefore < 0 || cpuAfter < 0 || peakKb < 0) return "the window closed while resting";
  samples.peakMb.push_back(static_cast<double>(peakKb) / 1024);
  samples.idlePercent.push_back((cpuAfter - cpuBefore) / kRestSeconds * 100);
  samples.openGlLibraries.push_back(static_cast<double>(libraries.size()));
  samples.wakesPerSecond.push_back(static_cast<double>(wakesAfter - wakesBefore) / kRestSeconds);
  return {};
}

// The display given in DISPLAY; empty when none is.
std::string givenDisplay() {
  const char* display = std::getenv("DISPLAY");
  return display ? display : "";
}

// Rests the window `state`'s iterations times, on home or on the screen
// `address` opens; false (the bench skipped) when it could not.
bool rest(benchmark::State& state, const char* what, const std::string& address, RestSamples& samples) {
  std::string displayName = givenDisplay();
  std::unique_ptr<VirtualDisplay> ownDisplay;
  if (displayName.empty()) {
    const std::string xvfb = xvfbPath();
    if (xvfb.empty()) {
      std::printf("%s: skipped: no DISPLAY and Xvfb is not installed (apt-get install xvfb)\n", what);
      state.SkipWithError("no DISPLAY and Xvfb is not installed");
      return false;
    }
    ownDisplay = std::make_unique<VirtualDisplay>(xvfb);
    displayName = ownDisplay->name();
    if (displayName.empty()) {
      state.SkipWithError("Xvfb did not start");
      return false;
    }
  }
  std::printf("%s: on display %s%s\n", what, displayName.c_str(),
              ownDisplay ? " (Xvfb, started by the bench)" : " (given in DISPLAY)");
  const auto base = std::filesystem::temp_directory_path() / ("vorn-window-rest-" + std::to_string(getpid()));
  const auto returning = base / "returning-user", script = base / "first-run.vs";
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(returning);
  std::ofstream(script) << vorn::bench::returningUserScript();
  if (!vorn::bench::runProcess({VORN_BINARY, "--home", returning.string(), "--out", (base / "first-run-out").string(),
                                "--now", "2026-12-10T12:00:00+08:00", "--script", script.string()})) {
    state.SkipWithError("the first run did not reach home");
    std::filesystem::remove_all(base);
    return false;
  }
  int sample = 0;
  for (auto _ : state) {
    const std::string failed = restOnce(displayName, returning, base / std::to_string(sample++), address, samples);
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      break;
    }
  }
  std::filesystem::remove_all(base);
  return !samples.peakMb.empty();
}

void WindowRestingOnHome(benchmark::State& state) {
  RestSamples samples;
  if (!rest(state, "window resting on home", "", samples)) return;
  using vorn::bench::reportAgainstGoal;
  reportAgainstGoal(state, "window resting on home, OpenGL driver libraries", median(samples.openGlLibraries),
                    "libraries", "mapped", 1, "opengl_libraries");
  reportAgainstGoal(state, "window resting on home, peak memory", median(samples.peakMb), "MB", "VmHWM",
                    kPeakMemoryGoalMb, "peak_mb");
  reportAgainstGoal(state, "window resting on home, CPU over 30 s of rest", median(samples.idlePercent), "%",
                    "of a core", kIdleCpuGoalPercent, "idle_cpu_percent");
  reportAgainstGoal(state, "window resting on home, main-thread wake-ups", median(samples.wakesPerSecond),
                    "wake-ups", "a second", 0, "wakes_a_second");
}

void WindowRestingOnArticleWithAdvertBadge(benchmark::State& state) {
  RestSamples samples;
  if (!rest(state, "window resting on an article with its advert badge", kArticleWithBadge, samples)) return;
  vorn::bench::reportAgainstGoal(state, "window resting on an article with its advert badge, CPU over 30 s",
                                 median(samples.idlePercent), "%", "of a core", kBadgeCpuGoalPercent,
                                 "badge_cpu_percent");
}

}  // namespace

BENCHMARK(WindowRestingOnHome)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WindowRestingOnArticleWithAdvertBadge)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
