// The tour (`vorn --tour --stop-tasks`, a process of its own) against the demo
// portal as it answers, and against the same portal with every JSON answer of
// every service padded with records no screen reads, in two shapes: some 1 MB
// of large records (a few thousand, three texts each), and 22,000 small ones
// (some 1.2 MB, four values each: hundreds of thousands of blocks for a worker
// to make and free). Large answers are read, parsed, stored and let go off the
// main loop, and a screen keeps only what it reads of one, so the padding adds
// less than 3 ms to the longest main-loop task of every stop, and the
// preferences stay small. The plain tour's own longest task stays under 8 ms
// and its peak memory under 62 MB.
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
// Every tour meets a portal of its own as the portal starts: a tour changes
// the portal's world (a conversation it opens is read from then on).
//
// Printed: what was padded, each stop's longest main-loop task with the
// portal's answers and with each padding (medians of the tours, the kinds of a
// round side by side), the stops a padding adds 3 ms or more to, the tour's
// longest task, each tour's peak memory (the plain one's within its goal: a
// large answer's values, parsed and let go on workers, must not leave the
// process holding memory it no longer uses) and the preferences file after a
// padded tour with its largest keys, each figure beside its goal.
//
// With `--vs VORN` (once or more), every round also tours with that client
// binary (another build, or a script that starts one under another
// allocator), the clients in turns, and the figures are printed for each: a
// change is judged against the build before it in one run, on one machine's
// load. The end sets the clients' figures side by side, medians with the
// least and most of them, the main loop's tasks over a whole tour among them.
//
//   build/release/bench/LargeAnswerTourBench [TOURS] [--padding large|small] [--vs VORN]
//       (default: 3 tours of each kind, both paddings)
//   build/release/bench/LargeAnswerTourBench --serve   (the padded portals
//       alone, until Enter: profile a tour against one, see the README)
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
#include <utility>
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

constexpr std::size_t kLargePaddingBytes = 1 << 20;
constexpr int kSmallRecords = 22000;
constexpr int kDefaultTours = 3;
constexpr double kAddedLongestTaskGoalMs = 3;
constexpr double kPaddedLongestTaskGoalMs = 8;
constexpr double kPreferencesGoalKilobytes = 256;
constexpr double kPlainPeakMemoryGoalMegabytes = 62;
constexpr double kPlainLongestTaskGoalMs = 8;
constexpr char kTourClock[] = "2026-12-10T14:00:00+08:00";
constexpr char kPaddingMember[] = "padding";
// How many of the preferences' keys are named, largest first.
constexpr std::size_t kLargestKeysShown = 8;

// What became of one answer.
constexpr char kPadded[] = "padded";
constexpr char kNotJson[] = "not JSON";
constexpr char kNoObject[] = "JSON without an object to pad";

// Some 1 MB of records, a few thousand, as the member's value. Each record's
// texts are its own, as a portal's are: a binary property list keeps a text
// that repeats once, so repeated ones would hide what a kept answer weighs.
std::string largeRecords() {
  std::string records = std::string("\"") + kPaddingMember + "\":[";
  for (int i = 0; records.size() < kLargePaddingBytes; ++i) {
    const std::string n = std::to_string(i);
    if (i) records += ',';
    records += R"({"id":")" + n + R"(","title":"新车上市：沃恩轿跑长测报告第)" + n +
               R"(期","summary":"提车一年，表显里程两万公里，冬季冷启动顺畅，暖风来得快。第)" + n + R"(位车主"})";
  }
  return records + "]";
}

// 22,000 small records (some 1.2 MB), each of a number, two short texts of
// its own and a flag: the most values a megabyte of answer makes.
std::string smallRecords() {
  std::string records = std::string("\"") + kPaddingMember + "\":[";
  for (int i = 0; i < kSmallRecords; ++i) {
    const std::string n = std::to_string(100000 + i);
    if (i) records += ',';
    records += R"({"id":)" + n + R"(,"uid":")" + n + R"(","nick":"车友)" + n + R"(","on":1})";
  }
  return records + "]";
}

// The answers a tour is given: the portal's own, or padded in one shape.
struct AnswerKind {
  const char* name;                  // on the command line and in folder names
  const char* described;
  std::string (*padding)() = nullptr;  // none: the portal's own answers
};

const AnswerKind kPlainAnswers{"plain", "the portal's own answers"};
const AnswerKind kLargeRecordAnswers{"large", "every JSON answer padded with 1 MB of large records", largeRecords};
const AnswerKind kSmallRecordAnswers{"small", "every JSON answer padded with 22,000 small records", smallRecords};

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

// What the padded portal of `kind` did with its answers: a line "PATH<TAB>WHAT
// BECAME OF IT" per answer.
std::filesystem::path padLogOf(const std::filesystem::path& folder, const AnswerKind& kind) {
  return folder / (std::string("padded-") + kind.name + ".tsv");
}

// Starts the demo portal in a child process (this process starts no thread)
// giving answers of `kind` on `port` (0: one the system picks). A padding
// portal logs into `padLog` what became of each answer.
vorn::bench::PortalChild startPortal(const AnswerKind& kind, const std::filesystem::path& padLog, int port = 0) {
  return vorn::bench::startPortalChild([&kind, padLog](vorn::portal::DemoPortal& portal) {
    if (!kind.padding) return;
    auto log = std::make_shared<std::ofstream>(padLog, std::ios::app);
    auto logLock = std::make_shared<std::mutex>();
    portal.rewriteEveryAnswer([padding = kind.padding(), log, logLock](const std::string& path, const std::string&,
                                                                        std::string body) {
      auto [answer, what] = padded(std::move(body), padding);
      std::lock_guard<std::mutex> lock(*logLock);
      *log << path << '\t' << what << std::endl;
      return answer;
    });
  }, port);
}

// The port of a portal's address ("http://127.0.0.1:PORT").
int portOf(const std::string& url) { return std::atoi(url.substr(url.rfind(':') + 1).c_str()); }

struct Tour {
  double longestMs = -1;                                   // negative: the tour failed
  double mainLoopMs = 0;                                   // every main-loop task of the tour together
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

// Starts one tour of `client` against `portal` in the fresh folder `folder`;
// its process, or -1 when it cannot start.
pid_t startTour(const std::string& client, const std::string& portal, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string out = (folder / "stdout.txt").string();
  std::vector<std::string> args = {client, "--home", (folder / "home").string(), "--now", kTourClock,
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
  const std::regex tourLine(R"(^tour: longest main-loop task ([0-9.]+) ms of [0-9]+ tasks \(([0-9.]+) ms in all\))");
  const std::regex peakLine(R"(^tour: peak memory ([0-9.]+) MB)");
  std::ifstream in(folder / "stdout.txt");
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (std::regex_search(line, match, stopLine)) tour.stops.emplace_back(match[1], std::stod(match[2]));
    else if (std::regex_search(line, match, tourLine)) {
      tour.longestMs = std::stod(match[1]);
      tour.mainLoopMs = std::stod(match[2]);
    }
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

// One figure of each tour, as a list for its median.
template <class Figure>
std::vector<double> eachTour(const std::vector<Tour>& tours, Figure figure) {
  std::vector<double> figures;
  for (const auto& tour : tours) figures.push_back(figure(tour));
  return figures;
}

// What became of the padded portal's answers, by service.
void printPadding(const AnswerKind& kind, const std::filesystem::path& padLog) {
  std::map<std::string, std::map<std::string, int>> byWhat;  // what -> path -> answers
  std::ifstream in(padLog);
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos) ++byWhat[line.substr(tab + 1)][line.substr(0, tab)];
  }
  std::printf("the portal of %s (the padding %.0f KB):\n", kind.described,
              static_cast<double>(kind.padding().size()) / 1024);
  for (const char* what : {kPadded, kNoObject, kNotJson}) {
    const auto& paths = byWhat[what];
    int answers = 0;
    for (const auto& [path, count] : paths) answers += count;
    std::printf("    answers %s: %d from %zu services\n", what, answers, paths.size());
    if (what == std::string(kPadded)) continue;
    for (const auto& [path, count] : paths) std::printf("        %s (%d)\n", path.c_str(), count);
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

void printNames(const std::string& what, const std::vector<std::string>& names) {
  std::printf("%s: %zu", what.c_str(), names.size());
  for (const auto& name : names) std::printf(" %s", name.c_str());
  std::printf("\n");
}

// A client binary toured, and its tours of each kind of answers.
struct Client {
  std::string binary;
  std::string name;  // in folder names
  std::map<const AnswerKind*, std::vector<Tour>> tours;
};

std::filesystem::path tourFolder(const std::filesystem::path& folder, const Client& client, const AnswerKind& kind,
                                 int round) {
  return folder / (client.name + "-" + kind.name + "-" + std::to_string(round));
}

// Tours `client` once with each of `kinds` side by side (so that what the
// machine does meanwhile weighs on all alike; each task is timed on its
// thread's CPU clock), each against a portal of its own started for it. A
// tour changes the portal's world (the conversations it opens are read from
// then on, and its inbox shows them so), so every tour meets the world as the
// portal starts it, and a kind's portals listen on one port (`ports`, filled
// by the first), as the share pages show the portal's address: two tours of
// a kind then show the same. False when a portal did not start, or a tour
// failed or went otherwise than the plain one.
bool tourOnce(Client& client, const std::vector<const AnswerKind*>& kinds, std::map<const AnswerKind*, int>& ports,
              const std::filesystem::path& folder, int round) {
  std::vector<vorn::bench::PortalChild> portals;
  for (const auto* kind : kinds) {
    auto portal = startPortal(*kind, padLogOf(folder, *kind), ports[kind]);
    // Its port taken meanwhile by another program: one of the system's.
    if (portal.url.empty() && ports[kind] != 0) portal = startPortal(*kind, padLogOf(folder, *kind));
    if (portal.url.empty()) {
      std::fprintf(stderr, "the demo portal did not start\n");
      for (auto& started : portals) vorn::bench::endPortalChild(started);
      return false;
    }
    if (ports[kind] == 0) ports[kind] = portOf(portal.url);
    portals.push_back(std::move(portal));
  }
  std::vector<pid_t> started;
  for (std::size_t k = 0; k < kinds.size(); ++k)
    started.push_back(startTour(client.binary, portals[k].url, tourFolder(folder, client, *kinds[k], round)));
  bool ok = true;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    auto& tours = client.tours[kinds[k]];
    tours.push_back(finishTour(started[k], tourFolder(folder, client, *kinds[k], round)));
    ok = ok && tours.back().longestMs >= 0 && stopNames(tours.back()) == stopNames(client.tours[kinds[0]].back());
  }
  for (auto& portal : portals) vorn::bench::endPortalChild(portal);
  if (!ok) return false;
  std::printf("%s, tour %d: longest main-loop task", client.binary.c_str(), round);
  for (const auto* kind : kinds) std::printf(" %.2f ms %s;", client.tours[kind].back().longestMs, kind->name);
  std::printf(" main loop in all");
  for (const auto* kind : kinds) std::printf(" %.0f ms %s;", client.tours[kind].back().mainLoopMs, kind->name);
  std::printf(" peak memory");
  for (const auto* kind : kinds) std::printf(" %.0f MB %s;", client.tours[kind].back().peakMegabytes, kind->name);
  std::printf(" preferences");
  for (const auto* kind : kinds)
    if (kind->padding)
      std::printf(" %.1f KB %s", static_cast<double>(client.tours[kind].back().preferencesBytes) / 1024, kind->name);
  std::printf("\n");
  std::fflush(stdout);
  return true;
}

// Everything measured of `client`'s tours, each figure beside its goal.
void report(const Client& client, const std::vector<const AnswerKind*>& kinds, const std::filesystem::path& folder) {
  const auto& plainTours = client.tours.at(kinds[0]);
  const int tours = static_cast<int>(plainTours.size());
  std::printf("\n==== %s ====\n", client.binary.c_str());
  std::map<const AnswerKind*, std::vector<std::pair<std::string, double>>> medians;
  for (const auto* kind : kinds) medians[kind] = stopMedians(client.tours.at(kind));
  const auto& plainStops = medians[kinds[0]];

  std::printf("each stop's longest main-loop task, ms (medians of %d tours), and what each padding adds:\n", tours);
  std::printf("    %-44s %8s", "stop", kinds[0]->name);
  for (std::size_t k = 1; k < kinds.size(); ++k) std::printf(" %8s %8s", kinds[k]->name, "added");
  std::printf("\n");
  std::map<const AnswerKind*, std::vector<std::pair<double, std::size_t>>> over;  // added, stop
  for (std::size_t i = 0; i < plainStops.size(); ++i) {
    std::printf("    %-44s %8.2f", plainStops[i].first.c_str(), plainStops[i].second);
    bool missed = false;
    for (std::size_t k = 1; k < kinds.size(); ++k) {
      const double added = medians[kinds[k]][i].second - plainStops[i].second;
      if (added >= kAddedLongestTaskGoalMs) {
        over[kinds[k]].emplace_back(added, i);
        missed = true;
      }
      std::printf(" %8.2f %8.2f", medians[kinds[k]][i].second, added);
    }
    std::printf("%s\n", missed ? "  over" : "");
  }
  for (std::size_t k = 1; k < kinds.size(); ++k) {
    auto& missed = over[kinds[k]];
    std::sort(missed.rbegin(), missed.rend());
    std::printf("\n%s: stops whose longest task it adds %g ms or more to, worst first: %zu of %zu (goal: none)\n",
                kinds[k]->described, kAddedLongestTaskGoalMs, missed.size(), plainStops.size());
    for (const auto& [added, i] : missed)
      std::printf("    %-44s %8.2f -> %8.2f ms (+%.2f)\n", plainStops[i].first.c_str(), plainStops[i].second,
                  medians[kinds[k]][i].second, added);
  }

  const auto longest = [](const Tour& t) { return t.longestMs; };
  const auto peak = [](const Tour& t) { return t.peakMegabytes; };
  const double plainLongest = medianOf(eachTour(plainTours, longest));
  std::printf("\n");
  vorn::bench::printAgainstGoal(std::string("tour with ") + kinds[0]->described + ": longest main-loop task",
                                plainLongest, "ms", ("(median of " + std::to_string(tours) + ")").c_str(),
                                kPlainLongestTaskGoalMs);
  vorn::bench::printAgainstGoal(std::string("tour with ") + kinds[0]->described + ": peak memory",
                                medianOf(eachTour(plainTours, peak)), "MB", "(median)",
                                kPlainPeakMemoryGoalMegabytes);
  for (std::size_t k = 1; k < kinds.size(); ++k) {
    const auto& padded = client.tours.at(kinds[k]);
    const std::string tour = std::string("tour with ") + kinds[k]->described;
    const double paddedLongest = medianOf(eachTour(padded, longest));
    vorn::bench::printAgainstGoal(tour + ": longest main-loop task", paddedLongest, "ms", "(median)",
                                  kPaddedLongestTaskGoalMs);
    vorn::bench::printAgainstGoal(tour + ": what the padding adds to the longest main-loop task",
                                  paddedLongest - plainLongest, "ms", "(medians)", kAddedLongestTaskGoalMs);
    vorn::bench::printAgainstGoal(tour + ": peak memory", medianOf(eachTour(padded, peak)), "MB", "(median)", 0);
    vorn::bench::printAgainstGoal(
        tour + ": the preferences file after it",
        medianOf(eachTour(padded, [](const Tour& t) { return static_cast<double>(t.preferencesBytes) / 1024; })),
        "KB", "(median)", kPreferencesGoalKilobytes);
    printLargestKeys(preferencesFile(tourFolder(folder, client, *kinds[k], 1)));
  }

  // Two plain tours show the same, and the padding is read by nothing: a
  // padded tour shows what the plain one does, but for the share pages, which
  // name each portal's own address.
  const auto plainFirst = tourFolder(folder, client, *kinds[0], 1);
  if (tours > 1)
    printNames("pictures that differ between two plain tours",
               differingPictures(plainFirst, tourFolder(folder, client, *kinds[0], 2)));
  for (std::size_t k = 1; k < kinds.size(); ++k)
    printNames(std::string("pictures that differ between the plain tour and the one with ") + kinds[k]->described +
                   " (its portal's address on the share pages)",
               differingPictures(plainFirst, tourFolder(folder, client, *kinds[k], 1)));
}

// "MEDIAN [MIN-MAX]" of one figure of `tours`.
std::string spreadOf(const std::vector<Tour>& tours, double (*figure)(const Tour&)) {
  auto figures = eachTour(tours, figure);
  const auto [least, most] = std::minmax_element(figures.begin(), figures.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.1f [%.1f-%.1f]", medianOf(figures), *least, *most);
  return text;
}

// The clients' figures, one column each: medians of their tours, and the
// least and most of them, the spread a difference must exceed to count.
void sideBySide(const std::vector<Client>& clients, const std::vector<const AnswerKind*>& kinds) {
  std::printf("\n==== side by side: median [least-most] of %zu tours ====\n",
              clients.front().tours.at(kinds[0]).size());
  for (std::size_t c = 0; c < clients.size(); ++c)
    std::printf("    client %zu: %s\n", c + 1, clients[c].binary.c_str());
  struct Row {
    const char* what;
    double (*figure)(const Tour&);
  };
  const Row rows[] = {
      {"longest main-loop task, ms", [](const Tour& t) { return t.longestMs; }},
      {"main-loop tasks in all, ms", [](const Tour& t) { return t.mainLoopMs; }},
      {"peak memory, MB", [](const Tour& t) { return t.peakMegabytes; }},
  };
  for (const auto* kind : kinds) {
    std::printf("%s:\n", kind->described);
    for (const auto& row : rows) {
      std::printf("    %-30s", row.what);
      for (const auto& client : clients) std::printf(" %26s", spreadOf(client.tours.at(kind), row.figure).c_str());
      std::printf("\n");
    }
    if (!kind->padding) continue;
    // The stops the padding adds 3 ms or more to, by the medians.
    std::printf("    %-30s", "stops +3 ms or more");
    for (const auto& client : clients) {
      const auto plain = stopMedians(client.tours.at(kinds[0]));
      const auto padded = stopMedians(client.tours.at(kind));
      int over = 0;
      for (std::size_t i = 0; i < plain.size(); ++i)
        if (padded[i].second - plain[i].second >= kAddedLongestTaskGoalMs) ++over;
      char text[32];
      std::snprintf(text, sizeof text, "%d of %zu", over, plain.size());
      std::printf(" %26s", text);
    }
    std::printf("\n");
  }
}

int serve(const std::vector<const AnswerKind*>& padded, const std::filesystem::path& folder) {
  for (const auto* kind : padded) {
    const std::string portal = startPortal(*kind, padLogOf(folder, *kind)).url;
    if (portal.empty()) return 1;
    std::printf("the portal of %s: %s (what it padded: %s)\n", kind->described, portal.c_str(),
                padLogOf(folder, *kind).c_str());
  }
  std::printf("a tour against one: vorn --portal ADDRESS --now %s --tour DIR --stop-tasks\n"
              "Enter ends them.\n",
              kTourClock);
  std::fflush(stdout);
  std::string ignored;
  std::getline(std::cin, ignored);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto folder = std::filesystem::temp_directory_path() / ("vorn-paddedtour-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  int tours = kDefaultTours;
  bool serving = false;
  std::vector<Client> clients{{VORN_BINARY, "this", {}}};
  std::vector<const AnswerKind*> padded{&kLargeRecordAnswers, &kSmallRecordAnswers};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--serve") {
      serving = true;
    } else if (arg == "--vs" && i + 1 < argc) {
      clients.push_back({argv[++i], "vs" + std::to_string(clients.size()), {}});
    } else if (arg == "--padding" && i + 1 < argc) {
      const std::string shape = argv[++i];
      if (shape != kLargeRecordAnswers.name && shape != kSmallRecordAnswers.name) {
        std::fprintf(stderr, "--padding is %s or %s\n", kLargeRecordAnswers.name, kSmallRecordAnswers.name);
        return 2;
      }
      padded = {shape == kLargeRecordAnswers.name ? &kLargeRecordAnswers : &kSmallRecordAnswers};
    } else {
      tours = std::max(1, std::atoi(arg.c_str()));
    }
  }
  if (serving) return serve(padded, folder);

  std::vector<const AnswerKind*> kinds{&kPlainAnswers};
  kinds.insert(kinds.end(), padded.begin(), padded.end());
  std::map<const AnswerKind*, int> ports;
  for (int round = 1; round <= tours; ++round) {
    // Clients in turns, the first of a round changing, so that a drift of the
    // machine's speed weighs on each alike.
    for (std::size_t c = 0; c < clients.size(); ++c) {
      auto& client = clients[(c + static_cast<std::size_t>(round) - 1) % clients.size()];
      if (!tourOnce(client, kinds, ports, folder, round)) {
        std::fprintf(stderr, "a tour of %s failed: see %s\n", client.binary.c_str(), folder.c_str());
        return 1;
      }
    }
  }
  for (const auto* kind : padded) printPadding(*kind, padLogOf(folder, *kind));
  for (const auto& client : clients) report(client, kinds, folder);
  if (clients.size() > 1) sideBySide(clients, kinds);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
