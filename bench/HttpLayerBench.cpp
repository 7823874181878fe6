// A loopback GET to the demo portal through the HTTP client layer, against the
// same GET made with a bare libcurl easy handle, in the same run: each side on
// its own first, then the two interleaved, whose median ratio and added time
// are printed beside the goal.
//
// Then a 1 MB answer of a ".php" service, taken whole by bare libcurl and by
// the API client as the screens call it (Vorn5APIClient::fetch with the store
// on; the block takes the parsed list with parsedAnswer, as a screen does):
// the layer keeps the body, parses it into a value and writes it into the
// response store. Its real time and the page faults the process takes for it,
// the first one (cold: the heap has not held such an answer yet) and the median
// of later ones. The process sets its allocator up as the client's does, so
// that the answer's blocks come from the kept heap, not from fresh mappings
// whose every page faults, and a large answer's pages, when the heap has none
// free, are made present in a batch rather than faulted in one by one. The
// portal answers from a process of its own, as the client's does. Beside the
// whole time, the longest task the main loop ran while the answer arrived (on
// the loop thread's CPU clock): the parse, the store's write and the letting
// go of the values go to background workers, so no task of the loop's comes
// near a frame; the same for the answer served again from the store. Last,
// what JSON bodies around the layer's inline bound cost to parse and free on
// the thread that read them, which is what the bound weighs against two
// hand-offs between threads.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <linux/perf_event.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchGoal.h"
#include "bench/BenchHome.h"
#include "bench/PortalChild.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Memory.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClientLayer.h"
#include "platform/net/HttpOperationQueue.h"
#include "portal/DemoPortal.h"

namespace {

// The large answer's kind, as a service's: a dictionary with its "list".
const vorn::AnswerKind kLargeListAnswer{"the bench's large list", {.at = {"list"}}};

using vorn::bench::medianOf;

constexpr char kBenchPath[] = "/interface/vorn/bench.php";
constexpr char kLargePath[] = "/interface/vorn/largeList.php";
constexpr std::size_t kLargeAnswerBytes = 1 << 20;
constexpr int kLargeRounds = 21;
// A 1 MB answer from the kept heap faults in few pages; from fresh mappings,
// every page of the body and the parsed value faults (some 1300 the first time).
constexpr double kLargeAnswerFaultsGoal = 64;
// What the layer may add to bare libcurl's 1 MB answer, the parse included.
constexpr double kLargeAnswerAddedMsGoal = 8;
// The main loop's longest task while a 1 MB answer arrives: well inside a frame.
constexpr double kLargeAnswerLongestTaskMsGoal = 2;
constexpr int kInlineParseRounds = 51;
// Bodies around the inline bound whose parse is reported: the bound is where
// parsing where the answer was read stops being a small part of a frame.
constexpr std::size_t kInlineParseSizes[] = {16 * 1024, 64 * 1024, 256 * 1024};

constexpr int kRounds = 41;
constexpr int kRequestsPerRound = 50;
constexpr double kGoalRatio = 1.15;

// The demo portal's address: it answers from a process of its own, as the
// client's portal does, so that the memory it builds its answers in is not the
// client's and the client's figures are the client's alone.
std::string gPortalUrl;

std::string benchUrl() { return gPortalUrl + kBenchPath + "?id=1&type=2"; }

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

// A bare libcurl handle for `url` (which curl copies) that appends the body
// to `*body` and drops the headers.
CURL* bareEasy(const std::string& url, std::string* body) {
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* out) {
    static_cast<std::string*>(out)->append(d, s * n);
    return s * n;
  });
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, body);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &discard);
  return easy;
}

void BM_BareCurlGet(benchmark::State& state) {
  std::string body;
  CURL* easy = bareEasy(benchUrl(), &body);
  for (auto _ : state) {
    body.clear();
    CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status != 200) {
      state.SkipWithError("bare GET failed");
      break;
    }
    benchmark::DoNotOptimize(body.data());
  }
  curl_easy_cleanup(easy);
}

void BM_LayerGet(benchmark::State& state) {
  platform::net::HttpClientLayer client(gPortalUrl);
  std::string url = benchUrl();
  for (auto _ : state) {
    bool done = false;
    bool ok = false;
    client.get(
        url,
        [&](platform::net::HttpOperation&, const platform::Value& answer) {
          done = ok = true;
          benchmark::DoNotOptimize(&answer);
        },
        [&](platform::net::HttpOperation&, const platform::net::HttpError&) { done = true; });
    platform::RunLoop::main().runUntil([&] { return done; }, 10.0);
    if (!ok) {
      state.SkipWithError("layer GET failed");
      break;
    }
  }
}

BENCHMARK(BM_BareCurlGet)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_LayerGet)->UseRealTime()->MinTime(0.5);

// The two sides interleaved in one run: rounds of a few requests of each,
// the side that goes first alternating, so that what the machine does
// meanwhile weighs on both alike. Per round, the layer's time over the bare
// one's; the median round is what is reported.
struct Interleaved {
  double medianRatio = 0;
  double addedMicroseconds = 0;
  double bareMicroseconds = 0;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Interleaved interleave(int rounds, int perRound) {
  std::string body;
  const std::string url = benchUrl();
  CURL* easy = bareEasy(url, &body);
  platform::net::HttpClientLayer client(gPortalUrl);
  auto bare = [&] {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < perRound; ++i) {
      body.clear();
      curl_easy_perform(easy);
    }
    return secondsSince(start) / perRound;
  };
  auto layer = [&] {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < perRound; ++i) {
      bool done = false;
      client.get(
          url, [&](platform::net::HttpOperation&, const platform::Value&) { done = true; },
          [&](platform::net::HttpOperation&, const platform::net::HttpError&) { done = true; });
      platform::RunLoop::main().runUntil([&] { return done; }, 10.0);
    }
    return secondsSince(start) / perRound;
  };
  bare();  // connections open, caches warm
  layer();
  std::vector<double> ratios, added, bares;
  for (int r = 0; r < rounds; ++r) {
    double b, l;
    if (r % 2 == 0) b = bare(), l = layer();
    else l = layer(), b = bare();
    ratios.push_back(l / b);
    added.push_back((l - b) * 1e6);
    bares.push_back(b * 1e6);
  }
  curl_easy_cleanup(easy);
  return {medianOf(ratios), medianOf(added), medianOf(bares)};
}

// Records of a news list, as many as make at least `bytes` of JSON (or, with
// `atMost`, as many as fit within them).
std::string newsList(std::size_t bytes, bool atMost = false) {
  const std::string end = "]}";
  std::string body = R"({"status":"1","list":[)";
  for (int i = 0;; ++i) {
    const std::string record = std::string(i ? "," : "") + R"({"id":")" + std::to_string(i) +
                               R"(","title":"新车上市：沃恩轿跑长测报告第)" + std::to_string(i) +
                               R"(期","summary":"提车一年，表显里程两万公里，冬季冷启动顺畅，暖风来得快。","date":"1796860800"})";
    if (atMost ? body.size() + record.size() + end.size() > bytes : body.size() >= bytes) break;
    body += record;
  }
  return body + end;
}

// Some 1 MB of JSON, a service's news list.
std::string largeAnswer() { return newsList(kLargeAnswerBytes); }

// The page faults the process's threads take, counted by the kernel's own
// event for them, opened before the client's threads start so that theirs count
// too. Each is a trap into the kernel (some 15 us on a virtual machine); pages
// the heap made present in one batch are no traps and are not counted here,
// though getrusage counts them (`pagesMadePresent`). Falls back to getrusage
// where the event cannot be opened.
class PageFaults {
 public:
  PageFaults() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_SOFTWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_SW_PAGE_FAULTS;
    attr.inherit = 1;
    fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  long taken() const {
    std::uint64_t count = 0;
    if (fd_ >= 0 && ::read(fd_, &count, sizeof count) == sizeof count) return static_cast<long>(count);
    return pagesMadePresent();
  }
  static long pagesMadePresent() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
  }

 private:
  int fd_ = -1;
};

PageFaults* gFaults = nullptr;

struct Sample {
  double ms = 0;
  double faults = 0;  // traps taken
  double pages = 0;   // pages made present, traps or not
  double longestTaskMs = 0;  // the main loop's longest task meanwhile, on its thread's CPU clock
};

// One 1 MB answer through each side: its real time and the process's page faults.
class LargeAnswers {
 public:
  LargeAnswers() : url_(gPortalUrl + kLargePath) {
    easy_ = bareEasy(url_, nullptr);  // each answer names its own body
    // The body as bare libcurl takes it: the portal's compression of 1 MB
    // (seconds at its top quality) is the portal's cost, not the client's.
    vorn::Vorn5APIClient::sharedClient().setDefaultHeader("Accept-Encoding", "identity");
  }
  ~LargeAnswers() { curl_easy_cleanup(easy_); }

  Sample bare() {
    return timed([&] {
      std::string body;  // a fresh one, as each answer is
      curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body);
      ok_ = curl_easy_perform(easy_) == CURLE_OK && body.size() >= kLargeAnswerBytes;
    });
  }
  // A fresh answer, stored as it arrives.
  Sample layer() { return fetched({.saveCache = true, .answerKind = &kLargeListAnswer}); }
  // The answer stored by the one before, served from the store.
  Sample stored() { return fetched({.loadCache = true, .saveCache = true, .answerKind = &kLargeListAnswer}); }
  bool ok() const { return ok_; }

 private:
  Sample fetched(vorn::RequestOptions options) {
    vorn::ApiAnswer kept;
    Sample sample = timed([&] {
      bool done = false;
      vorn::Vorn5APIClient::fetch(url_, vorn::requestParameters({{"type", "1"}}), options,
                                  [&](const vorn::ApiAnswer& answer, const std::optional<vorn::ApiError>&) {
                                    done = true;
                                    kept = answer;
                                    const auto parsed = vorn::parsedAnswer(answer);
                                    ok_ = parsed && platform::countOf(platform::valueFor(*parsed, "list")) > 1000;
                                  });
      platform::RunLoop::main().runUntil([&] { return done; }, 10.0);
    });
    // The store's write and the values let go end before the next sample.
    platform::waitForBackgroundWork(10.0);
    letGoLast(std::move(kept));
    return sample;
  }

  // The layer lets its hold of an answer's values go on a worker that nothing
  // waits for, and freeing a megabyte's values (some 1.5 ms of a core) would
  // take the one heap's lock as the next sample parses. Once `answer` holds
  // the last references, they are let go on a thread of the bench's own that
  // it joins.
  static void letGoLast(vorn::ApiAnswer answer) {
    const auto& value = answer.sharedValue();
    const auto& json = answer.json();
    const long own = value == json ? 2 : 1;
    const auto heldElsewhere = [&] { return value.use_count() > own || json.use_count() > own; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (heldElsewhere() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    std::thread([answer = std::move(answer)] {}).join();
  }

  template <class Run>
  Sample timed(Run run) {
    auto& loop = platform::RunLoop::main();
    loop.resetTaskStatistics();
    loop.setTaskTiming(true);
    const long faults = gFaults->taken();
    const long pages = PageFaults::pagesMadePresent();
    const auto start = std::chrono::steady_clock::now();
    run();
    Sample sample{secondsSince(start) * 1000, static_cast<double>(gFaults->taken() - faults),
                  static_cast<double>(PageFaults::pagesMadePresent() - pages)};
    loop.setTaskTiming(false);
    sample.longestTaskMs = loop.taskStatistics().longestSeconds * 1000;
    return sample;
  }

  std::string url_;
  CURL* easy_ = nullptr;
  bool ok_ = false;
};

void reportLargeAnswers() {
  LargeAnswers answers;
  // The client's first, as its first large answer, then bare libcurl's first.
  const Sample coldLayer = answers.layer();
  bool ok = answers.ok();
  const Sample coldBare = answers.bare();
  ok = ok && answers.ok();
  std::vector<double> layerMs, layerFaults, layerTasks, storedMs, storedTasks, bareMs, bareFaults;
  for (int r = 0; r < kLargeRounds && ok; ++r) {
    Sample l, b;
    if (r % 2 == 0) b = answers.bare(), l = answers.layer();
    else l = answers.layer(), b = answers.bare();
    ok = answers.ok();
    const Sample s = answers.stored();
    ok = ok && answers.ok();
    layerMs.push_back(l.ms), layerFaults.push_back(l.faults), layerTasks.push_back(l.longestTaskMs);
    storedMs.push_back(s.ms), storedTasks.push_back(s.longestTaskMs);
    bareMs.push_back(b.ms), bareFaults.push_back(b.faults);
  }
  if (!ok) {
    std::printf("1 MB answer: a request failed\n");
    return;
  }
  using vorn::bench::printAgainstGoal;
  std::printf("1 MB answer, bare libcurl: first %.2f ms, %.0f page faults; then %.2f ms, %.0f page faults (median)\n",
              coldBare.ms, coldBare.faults, medianOf(bareMs), medianOf(bareFaults));
  std::printf("1 MB answer of a .php service through Vorn5APIClient, parsed and stored: first %.2f ms, %.0f page "
              "faults (%.0f pages made present); then %.2f ms, %.0f page faults (median of %d)\n",
              coldLayer.ms, coldLayer.faults, coldLayer.pages, medianOf(layerMs), medianOf(layerFaults), kLargeRounds);
  const double faults = std::max(coldLayer.faults, medianOf(layerFaults));
  printAgainstGoal("1 MB answer through Vorn5APIClient: page faults, first or later", faults, "faults", "at most",
                   kLargeAnswerFaultsGoal);
  printAgainstGoal("1 MB answer through Vorn5APIClient, parsed and stored: more than bare libcurl",
                   medianOf(layerMs) - medianOf(bareMs), "ms", "(median)", kLargeAnswerAddedMsGoal);
  char each[160];
  std::snprintf(each, sizeof each, "(median of %d; first %.2f ms, worst %.2f ms; whole answer %.2f ms)",
                kLargeRounds, coldLayer.longestTaskMs, *std::max_element(layerTasks.begin(), layerTasks.end()),
                medianOf(layerMs));
  printAgainstGoal("1 MB answer of a .php service through Vorn5APIClient (store on): the main loop's longest task "
                   "while it arrives",
                   medianOf(layerTasks), "ms", each, kLargeAnswerLongestTaskMsGoal);
  std::snprintf(each, sizeof each, "(median of %d; worst %.2f ms; whole answer %.2f ms)", kLargeRounds,
                *std::max_element(storedTasks.begin(), storedTasks.end()), medianOf(storedMs));
  printAgainstGoal("1 MB answer served from the store through Vorn5APIClient: the main loop's longest task",
                   medianOf(storedTasks), "ms", each, kLargeAnswerLongestTaskMsGoal);
}

// What JSON bodies around the layer's inline bound cost to parse and free
// where they were read (the main loop's thread, when it served the answer):
// the median of several parses on the thread's CPU clock.
void reportInlineParse() {
  for (const std::size_t bytes : kInlineParseSizes) {
    const std::string body = newsList(bytes, true);
    std::vector<double> ms;
    for (int r = 0; r < kInlineParseRounds; ++r) {
      const double start = vorn::bench::threadCpuMs();
      auto parsed = platform::parseJson(std::string_view(body));
      benchmark::DoNotOptimize(parsed);
      parsed.reset();
      ms.push_back(vorn::bench::threadCpuMs() - start);
    }
    std::printf("a JSON answer of %zu bytes parses and is freed in %.3f ms on the thread's CPU (median of %d)%s\n",
                body.size(), medianOf(ms), kInlineParseRounds,
                bytes == platform::net::HttpOperationQueue::kProcessedInlineBytes ? ": the inline bound" : "");
  }
}

// Starts the demo portal in a child process (PortalChild.h) with the bench's
// two services; its address, empty when it cannot start.
std::string startPortalProcess() {
  return vorn::bench::startPortalInChild([](vorn::portal::DemoPortal& portal) {
    portal.addHandler(kLargePath, [body = largeAnswer()](const vorn::portal::ReceivedRequest&) {
      vorn::portal::PortalAnswer answer;
      answer.body = body;
      return answer;
    });
    portal.addHandler(kBenchPath, [](const vorn::portal::ReceivedRequest&) {
      vorn::portal::PortalAnswer answer;
      answer.body = R"({"status":"1","list":[{"id":"1","title":"新车上市"},{"id":"2","title":"试驾"}]})";
      return answer;
    });
  });
}

}  // namespace

int main(int argc, char** argv) {
  gPortalUrl = startPortalProcess();
  if (gPortalUrl.empty()) {
    std::fprintf(stderr, "the demo portal did not start\n");
    return 1;
  }
  // As the client's own main does, before any thread starts.
  platform::keepFreedMemoryForReuse();
  PageFaults faults;
  gFaults = &faults;
  // A home folder for the response store, every host role at the portal.
  vorn::bench::enterBenchHome("httplayer");
  platform::RunLoop::main().useSystemClock();
  vorn::PortalHosts::setAllBaseUrls(gPortalUrl);
  vorn::Vorn5APIClient::resetSharedClient();
  curl_global_init(CURL_GLOBAL_DEFAULT);

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto figures = interleave(kRounds, kRequestsPerRound);
  std::printf("layer / bare libcurl GET, median of %d interleaved rounds: %.3f (goal: at most %.2f); "
              "the layer adds %.1f us to %.1f us\n",
              kRounds, figures.medianRatio, kGoalRatio, figures.addedMicroseconds, figures.bareMicroseconds);
  reportLargeAnswers();
  reportInlineParse();
  return 0;
}
