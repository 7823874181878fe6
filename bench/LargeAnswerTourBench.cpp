// The tour (`vorn --tour`, a process of its own) against the demo portal as
// it answers, and against the same portal whose news lists, forum thread
// lists and brand catalogue each answer some 1 MB: the records the screens
// show are the same, and a member no screen reads carries the rest. Each tour
// prints the longest task its main loop ran; the median of a few tours of each
// kind is printed, and their difference beside its goal: large answers are
// read, parsed, stored and let go off the main loop, so they add less than
// 3 ms to its longest task.
//
//   build/release/bench/LargeAnswerTourBench [TOURS]   (default 3 of each kind)
#include <curl/curl.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchGoal.h"
#include "bench/PortalChild.h"
#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"

extern char** environ;

namespace {

using vorn::bench::medianOf;

constexpr std::size_t kAnswerBytes = 1 << 20;
constexpr int kDefaultTours = 3;
constexpr double kAddedLongestTaskGoalMs = 3;
constexpr char kTourClock[] = "2026-12-10T14:00:00+08:00";
// One of each large list, as the tour's screens ask for them.
constexpr const char* kLargeLists[][2] = {
    {"news list", "/cms/interface/5.0/getNewsList.php?type=1&offset=0&limit=10"},
    {"a board's thread list", "/bbs/iphone5/bbsGetPostsByForumId.php?fid=1&type=1&offset=0&limit=20"},
    {"brand catalogue", "/interface/vorn/GetBrands.php"},
};

// Records no screen reads, some 1 MB of them.
std::string fillerRecords() {
  std::string filler;
  for (int i = 0; filler.size() < kAnswerBytes; ++i) {
    if (i) filler += ',';
    filler += R"({"id":")" + std::to_string(i) +
              R"(","title":"新车上市：沃恩轿跑长测报告","summary":"提车一年，表显里程两万公里，冬季冷启动顺畅，暖风来得快。"})";
  }
  return filler;
}

// A news list, a forum thread list or the brand catalogue, by the members
// their screens read.
bool isLargeList(const platform::Value& answer) {
  if (!answer.is_object()) return false;
  return (answer.contains("news") && answer.contains("newsLast")) ||
         (answer.contains("posts") && (answer.contains("threadNum") || answer.contains("postsLast"))) ||
         answer.contains("letters");
}

// Starts the demo portal in a child process (made before this process starts
// any thread) and returns its address; with `large`, the lists above answer
// some 1 MB. The child ends when this process ends.
std::string startPortal(bool large) {
  return vorn::bench::startPortalInChild([large](vorn::portal::DemoPortal& portal) {
    if (large) {
      portal.rewriteEveryAnswer([filler = fillerRecords()](const std::string&, std::string body) {
        const auto answer = platform::parseJson(std::string_view(body));
        const auto end = body.find_last_not_of(" \t\r\n");
        if (!answer || !isLargeList(*answer) || end == std::string::npos || body[end] != '}') return body;
        body.erase(end);
        body += (answer->empty() ? "" : ",") + std::string(R"("more":[)") + filler + "]}";
        return body;
      });
    }
  });
}

// One tour against `portal` in a fresh home; its longest main-loop task in ms,
// or a negative number when the tour failed.
double tourLongestTask(const std::string& portal, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string out = (folder / "stdout.txt").string();
  std::vector<std::string> args = {VORN_BINARY, "--home", (folder / "home").string(), "--now", kTourClock,
                                   "--device", "568", "--os", "8.4", "--portal", portal,
                                   "--out", (folder / "out").string(), "--tour", (folder / "tour").string()};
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
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  std::smatch match;
  const std::string printed = text.str();
  if (!std::regex_search(printed, match, std::regex(R"(longest main-loop task ([0-9.]+) ms)"))) return -1;
  return std::stod(match[1]);
}

// The bytes of the answer at `url` (0 when none came).
std::size_t answerBytes(const std::string& url) {
  std::string body;
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* out) {
    static_cast<std::string*>(out)->append(d, s * n);
    return s * n;
  });
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  const bool ok = curl_easy_perform(easy) == CURLE_OK;
  curl_easy_cleanup(easy);
  return ok ? body.size() : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int tours = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultTours;
  const std::string plain = startPortal(false);
  const std::string large = startPortal(true);
  if (plain.empty() || large.empty()) {
    std::fprintf(stderr, "the demo portal did not start\n");
    return 1;
  }
  for (const auto& [name, path] : kLargeLists)
    std::printf("the large portal's %s: %zu bytes\n", name, answerBytes(large + path));
  const auto folder = std::filesystem::temp_directory_path() / ("vorn-largetour-bench-" + std::to_string(::getpid()));
  std::vector<double> small, big;
  for (int i = 0; i < tours; ++i) {
    // Interleaved, so that what the machine does meanwhile weighs on both alike.
    small.push_back(tourLongestTask(plain, folder / "small"));
    big.push_back(tourLongestTask(large, folder / "large"));
    if (small.back() < 0 || big.back() < 0) {
      std::fprintf(stderr, "a tour failed: see %s\n", folder.c_str());
      return 1;
    }
    std::printf("tour %d: longest main-loop task %.2f ms with the portal's answers, %.2f ms with 1 MB lists\n", i + 1,
                small.back(), big.back());
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::printf("tour with the portal's own answers: longest main-loop task %.2f ms (median of %d; least %.2f ms)\n",
              medianOf(small), tours, *std::min_element(small.begin(), small.end()));
  std::printf("tour with 1 MB news lists, forum thread lists and brand catalogue: longest main-loop task %.2f ms "
              "(median of %d; least %.2f ms)\n",
              medianOf(big), tours, *std::min_element(big.begin(), big.end()));
  vorn::bench::printAgainstGoal("tour: what 1 MB lists add to the longest main-loop task",
                                medianOf(big) - medianOf(small), "ms", "(medians)", kAddedLongestTaskGoalMs);
  return 0;
}
