// The tour (`vorn --tour --stop-tasks`, a process of its own) against the demo
// portal as it answers, and against the same portal with every JSON answer of
// every service padded with some 1 MB of records no screen reads. Large
// answers are read, parsed, stored and let go off the main loop, and a screen
// keeps only what it reads of one, so the padding adds less than 3 ms to the
// longest main-loop task of every stop, and the preferences stay small.
//
// Where the padding goes, so that no reader of the client meets it:
//   - an object answer gets a member "padding" (first, holding the records);
//   - an array answer is a list whose every element is read (a row each), so
//     it gets no element: its first element gets the member instead when that
//     is an object (the first element of the first element for a list of
//     lists);
//   - an answer that is no JSON (pages, style sheets, property lists), a JSON
//     text or number, an empty list or a list of texts goes as it is; the
//     bench names the services whose answers did.
//
// Printed: what was padded, each stop's longest main-loop task with the
// portal's answers and with padded ones (medians of the tours, a plain and a
// padded one side by side), the stops the padding adds 3 ms or more to, the
// tour's longest task, each tour's peak memory (the plain one's within its
// goal: a large answer's values, parsed and let go on workers, must not leave
// the process holding memory it no longer uses) and the preferences file after
// a padded tour with its largest keys, each figure beside its goal.
//
//   build/release/bench/LargeAnswerTourBench [TOURS]   (default 3 of each kind)
//   build/release/bench/LargeAnswerTourBench --serve   (the padded portal alone,
//       until Enter: profile a tour against it, see the README)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchGoal.h"
#include "bench/PortalChild.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"

extern char** environ;

namespace {

using vorn::bench::medianOf;

constexpr std::size_t kPaddingBytes = 1 << 20;
constexpr int kDefaultTours = 3;
constexpr double kAddedLongestTaskGoalMs = 3;
constexpr double kPreferencesGoalKilobytes = 256;
constexpr double kPlainPeakMemoryGoalMegabytes = 64;
constexpr char kTourClock[] = "2026-12-10T14:00:00+08:00";
constexpr char kPaddingMember[] = "padding";
// How many of the preferences' keys are named, largest first.
constexpr std::size_t kLargestKeysShown = 8;

// What became of one answer.
constexpr char kPadded[] = "padded";
constexpr char kNotJson[] = "not JSON";
constexpr char kNoObject[] = "JSON without an object to pad";

// Records no screen reads, some 1 MB of them, as the member's value. Each
// record's texts are its own, as a portal's are: a binary property list keeps
// a text that repeats once, so repeated ones would hide what a kept answer
// weighs.
std::string paddingMember() {
  std::string records = std::string("\"") + kPaddingMember + "\":[";
  for (int i = 0; records.size() < kPaddingBytes; ++i) {
    const std::string n = std::to_string(i);
    if (i) records += ',';
    records += R"({"id":")" + n + R"(","title":"新车上市：沃恩轿跑长测报告第)" + n +
               R"(期","summary":"提车一年，表显里程两万公里，冬季冷启动顺畅，暖风来得快。第)" + n + R"(位车主"})";
  }
  return records + "]";
}

std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
  return at;
}

// Just after the opening brace of the object of `json` (valid JSON) that takes
// the padding: the answer itself, or the first element of a list (of lists);
// npos when there is none.
std::size_t paddingPlace(std::string_view json) {
  std::size_t at = json.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  for (at = skipBlanks(json, at); at < json.size() && json[at] == '['; at = skipBlanks(json, at + 1)) {
  }
  return at < json.size() && json[at] == '{' ? at + 1 : std::string_view::npos;
}

// `body` with the padding in its place, and what became of it.
std::pair<std::string, const char*> padded(std::string body, const std::string& padding) {
  if (!platform::parseJson(std::string_view(body))) return {std::move(body), kNotJson};
  const std::size_t place = paddingPlace(body);
  if (place == std::string::npos) return {std::move(body), kNoObject};
  const bool empty = body[skipBlanks(body, place)] == '}';
  body.insert(place, empty ? padding : padding + ",");
  return {std::move(body), kPadded};
}

// Starts the demo portal in a child process (made before this process starts
// any thread) and returns its address. With `padLog`, every JSON answer is
// padded, and a line "PATH<TAB>WHAT BECAME OF IT" per answer goes into the
// file `padLog`. The child ends when this process ends.
std::string startPortal(const std::string& padLog = {}) {
  return vorn::bench::startPortalInChild([padLog](vorn::portal::DemoPortal& portal) {
    if (padLog.empty()) return;
    auto log = std::make_shared<std::ofstream>(padLog, std::ios::app);
    auto logLock = std::make_shared<std::mutex>();
    portal.rewriteEveryAnswer([padding = paddingMember(), log, logLock](const std::string& path, const std::string&,
                                                                         std::string body) {
      auto [answer, what] = padded(std::move(body), padding);
      std::lock_guard<std::mutex> lock(*logLock);
      *log << path << '\t' << what << std::endl;
      return answer;
    });
  });
}

struct Tour {
  double longestMs = -1;                                   // negative: the tour failed
  std::vector<std::pair<std::string, double>> stops;       // each stop's longest task, in visiting order
  std::uintmax_t preferencesBytes = 0;
  double peakMegabytes = 0;                                // the process's largest resident size
};

std::filesystem::path preferencesFile(const std::filesystem::path& folder) {
  return folder / "home" / platform::kPreferencesFolder / platform::kUserDefaultsFileName;
}

std::vector<std::string> stopNames(const Tour& tour) {
  std::vector<std::string> names;
  for (const auto& [name, ms] : tour.stops) names.push_back(name);
  return names;
}

// Starts one tour against `portal` in the fresh folder `folder`; its process,
// or -1 when it cannot start.
pid_t startTour(const std::string& portal, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string out = (folder / "stdout.txt").string();
  std::vector<std::string> args = {VORN_BINARY, "--home", (folder / "home").string(), "--now", kTourClock,
                                   "--device", "568", "--os", "8.4", "--portal", portal,
                                   "--out", (folder / "out").string(), "--tour", (folder / "tour").string(),
                                   "--stop-tasks"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Waits for the tour `pid` in `folder` to end and reads what it printed.
Tour finishTour(pid_t pid, const std::filesystem::path& folder) {
  Tour tour;
  if (pid < 0) return tour;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return tour;
  const std::regex stopLine(R"(^tour: (\S+): longest main-loop task ([0-9.]+) ms)");
  const std::regex tourLine(R"(^tour: longest main-loop task ([0-9.]+) ms)");
  const std::regex peakLine(R"(^tour: peak memory ([0-9.]+) MB)");
  std::ifstream in(folder / "stdout.txt");
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (std::regex_search(line, match, stopLine)) tour.stops.emplace_back(match[1], std::stod(match[2]));
    else if (std::regex_search(line, match, tourLine)) tour.longestMs = std::stod(match[1]);
    else if (std::regex_search(line, match, peakLine)) tour.peakMegabytes = std::stod(match[1]);
  }
  std::error_code absent;
  tour.preferencesBytes = std::filesystem::file_size(preferencesFile(folder), absent);
  if (absent) tour.preferencesBytes = 0;
  return tour;
}

// The median of each stop's longest task over `tours`, in visiting order.
std::vector<std::pair<std::string, double>> stopMedians(const std::vector<Tour>& tours) {
  std::vector<std::pair<std::string, double>> medians;
  for (const auto& [stop, ignored] : tours.front().stops) {
    std::vector<double> samples;
    for (const auto& tour : tours)
      for (const auto& [name, ms] : tour.stops)
        if (name == stop) samples.push_back(ms);
    medians.emplace_back(stop, medianOf(samples));
  }
  return medians;
}

// What became of the padded portal's answers, by service.
void printPadding(const std::filesystem::path& padLog) {
  std::map<std::string, std::map<std::string, int>> byWhat;  // what -> path -> answers
  std::ifstream in(padLog);
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos) ++byWhat[line.substr(tab + 1)][line.substr(0, tab)];
  }
  for (const char* what : {kPadded, kNoObject, kNotJson}) {
    const auto& paths = byWhat[what];
    int answers = 0;
    for (const auto& [path, count] : paths) answers += count;
    std::printf("the padded portal's answers, %s: %d from %zu services\n", what, answers, paths.size());
    if (what == std::string(kPadded)) continue;
    for (const auto& [path, count] : paths) std::printf("    %s (%d)\n", path.c_str(), count);
  }
}

// The file's largest keys, by what each weighs alone as a binary property list.
void printLargestKeys(const std::filesystem::path& file) {
  const auto defaults = platform::readPlistFile(file.string());
  if (!defaults || !defaults->is_object()) {
    std::printf("the preferences file %s cannot be read\n", file.c_str());
    return;
  }
  std::vector<std::pair<std::size_t, std::string>> keys;
  for (const auto& [key, value] : defaults->items()) {
    const auto alone = platform::serializePlist(platform::Value{{key, value}}, platform::PlistFormat::Binary);
    keys.emplace_back(alone ? alone->size() : 0, key);
  }
  std::sort(keys.rbegin(), keys.rend());
  std::printf("its largest keys (%zu keys in all):\n", keys.size());
  for (std::size_t i = 0; i < keys.size() && i < kLargestKeysShown; ++i)
    std::printf("    %-48s %9.1f KB\n", keys[i].second.c_str(), static_cast<double>(keys[i].first) / 1024);
}

// The pictures of `a` and `b` (tour folders) whose bytes differ.
std::vector<std::string> differingPictures(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::vector<std::string> differing;
  for (const auto& entry : std::filesystem::directory_iterator(a / "tour")) {
    const auto name = entry.path().filename().string();
    if (platform::readFile(entry.path().string()) != platform::readFile((b / "tour" / name).string()))
      differing.push_back(name);
  }
  std::sort(differing.begin(), differing.end());
  return differing;
}

void printNames(const char* what, const std::vector<std::string>& names) {
  std::printf("%s: %zu", what, names.size());
  for (const auto& name : names) std::printf(" %s", name.c_str());
  std::printf("\n");
}

int serve(const std::filesystem::path& padLog) {
  const std::string portal = startPortal(padLog.string());
  if (portal.empty()) return 1;
  std::printf("the padded portal: %s (what it padded: %s)\n"
              "a tour against it: vorn --portal %s --now %s --tour DIR --stop-tasks\n"
              "Enter ends it.\n",
              portal.c_str(), padLog.c_str(), portal.c_str(), kTourClock);
  std::fflush(stdout);
  std::string ignored;
  std::getline(std::cin, ignored);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto folder = std::filesystem::temp_directory_path() / ("vorn-paddedtour-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto padLog = folder / "padded.tsv";
  if (argc > 1 && std::string(argv[1]) == "--serve") return serve(padLog);
  const int tours = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultTours;
  const std::string plain = startPortal();
  const std::string padding = startPortal(padLog.string());
  if (plain.empty() || padding.empty()) {
    std::fprintf(stderr, "the demo portal did not start\n");
    return 1;
  }
  std::vector<Tour> small, big;
  for (int i = 0; i < tours; ++i) {
    // The two kinds side by side, so that what the machine does meanwhile
    // weighs on both alike (each task is timed on its thread's CPU clock).
    const auto plainFolder = folder / ("plain-" + std::to_string(i + 1));
    const auto paddedFolder = folder / ("padded-" + std::to_string(i + 1));
    const pid_t plainTour = startTour(plain, plainFolder);
    const pid_t paddedTour = startTour(padding, paddedFolder);
    small.push_back(finishTour(plainTour, plainFolder));
    big.push_back(finishTour(paddedTour, paddedFolder));
    if (small.back().longestMs < 0 || big.back().longestMs < 0 || stopNames(small.back()) != stopNames(big.back())) {
      std::fprintf(stderr, "a tour failed: see %s\n", folder.c_str());
      return 1;
    }
    std::printf("tour %d: longest main-loop task %.2f ms with the portal's answers, %.2f ms with padded ones; "
                "preferences %.1f KB after the padded one; peak memory %.0f MB plain, %.0f MB padded\n",
                i + 1, small.back().longestMs, big.back().longestMs,
                static_cast<double>(big.back().preferencesBytes) / 1024, small.back().peakMegabytes,
                big.back().peakMegabytes);
    std::fflush(stdout);
  }
  printPadding(padLog);

  const auto plainStops = stopMedians(small);
  const auto paddedStops = stopMedians(big);
  std::printf("\neach stop's longest main-loop task, ms (medians of %d tours):\n", tours);
  std::printf("    %-44s %8s %8s %8s\n", "stop", "plain", "padded", "added");
  std::vector<std::pair<double, std::string>> over;
  for (std::size_t i = 0; i < plainStops.size(); ++i) {
    const double added = paddedStops[i].second - plainStops[i].second;
    const bool missed = added >= kAddedLongestTaskGoalMs;
    if (missed) over.emplace_back(added, plainStops[i].first);
    std::printf("    %-44s %8.2f %8.2f %8.2f%s\n", plainStops[i].first.c_str(), plainStops[i].second,
                paddedStops[i].second, added, missed ? "  over" : "");
  }
  std::sort(over.rbegin(), over.rend());
  std::printf("\nstops whose longest task the padding adds %g ms or more to, worst first: %zu of %zu (goal: none)\n",
              kAddedLongestTaskGoalMs, over.size(), plainStops.size());
  for (const auto& [added, stop] : over) {
    const auto at = std::find_if(plainStops.begin(), plainStops.end(), [&](const auto& s) { return s.first == stop; });
    const auto i = static_cast<std::size_t>(at - plainStops.begin());
    std::printf("    %-44s %8.2f -> %8.2f ms (+%.2f)\n", stop.c_str(), plainStops[i].second, paddedStops[i].second,
                added);
  }

  std::vector<double> plainLongest, paddedLongest, preferences, plainPeaks, paddedPeaks;
  for (const auto& t : small) {
    plainLongest.push_back(t.longestMs);
    plainPeaks.push_back(t.peakMegabytes);
  }
  for (const auto& t : big) {
    paddedLongest.push_back(t.longestMs);
    preferences.push_back(static_cast<double>(t.preferencesBytes) / 1024);
    paddedPeaks.push_back(t.peakMegabytes);
  }
  std::printf("\ntour with the portal's own answers: longest main-loop task %.2f ms (median of %d)\n",
              medianOf(plainLongest), tours);
  std::printf("tour with every JSON answer padded: longest main-loop task %.2f ms (median of %d)\n",
              medianOf(paddedLongest), tours);
  vorn::bench::printAgainstGoal("tour: what padding every JSON answer adds to the longest main-loop task",
                                medianOf(paddedLongest) - medianOf(plainLongest), "ms", "(medians)",
                                kAddedLongestTaskGoalMs);
  vorn::bench::printAgainstGoal("the preferences file after the padded tour", medianOf(preferences), "KB",
                                "(median)", kPreferencesGoalKilobytes);
  vorn::bench::printAgainstGoal("tour with the portal's own answers: peak memory", medianOf(plainPeaks), "MB",
                                "(median)", kPlainPeakMemoryGoalMegabytes);
  vorn::bench::printAgainstGoal("tour with every JSON answer padded: peak memory", medianOf(paddedPeaks), "MB",
                                "(median)", 0);
  printLargestKeys(preferencesFile(folder / "padded-1"));

  // The padding is read by nothing: the padded tour shows what the plain one does.
  if (tours > 1)
    printNames("pictures that differ between two plain tours", differingPictures(folder / "plain-1", folder / "plain-2"));
  printNames("pictures that differ between the plain and the padded tour",
             differingPictures(folder / "plain-1", folder / "padded-1"));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
