// A loopback GET to the demo portal through the HTTP client layer, against the
// same GET made with a bare libcurl easy handle, in the same run: each side on
// its own first, then the two interleaved, whose median ratio and added time
// are printed beside the goal.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClientLayer.h"
#include "portal/DemoPortal.h"

namespace {

constexpr char kBenchPath[] = "/interface/vorn/bench.php";

constexpr int kRounds = 41;
constexpr int kRequestsPerRound = 50;
constexpr double kGoalRatio = 1.15;

vorn::portal::DemoPortal* gPortal = nullptr;

std::string benchUrl() { return gPortal->baseUrl() + kBenchPath + "?id=1&type=2"; }

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void BM_BareCurlGet(benchmark::State& state) {
  CURL* easy = curl_easy_init();
  std::string url = benchUrl();
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* out) {
    static_cast<std::string*>(out)->append(d, s * n);
    return s * n;
  });
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &discard);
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
  platform::net::HttpClientLayer client(gPortal->baseUrl());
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
  CURL* easy = curl_easy_init();
  std::string url = benchUrl();
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* d, size_t s, size_t n, void* out) {
    static_cast<std::string*>(out)->append(d, s * n);
    return s * n;
  });
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &discard);
  platform::net::HttpClientLayer client(gPortal->baseUrl());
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
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  return {median(ratios), median(added), median(bares)};
}

}  // namespace

int main(int argc, char** argv) {
  platform::RunLoop::main().adoptCurrentThread();
  platform::RunLoop::main().useSystemClock();
  curl_global_init(CURL_GLOBAL_DEFAULT);

  vorn::portal::DemoPortal portal;
  portal.addHandler(kBenchPath, [](const vorn::portal::ReceivedRequest&) {
    vorn::portal::PortalAnswer answer;
    answer.body = R"({"status":"1","list":[{"id":"1","title":"新车上市"},{"id":"2","title":"试驾"}]})";
    return answer;
  });
  if (!portal.start()) {
    std::fprintf(stderr, "the demo portal did not start\n");
    return 1;
  }
  gPortal = &portal;

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  auto figures = interleave(kRounds, kRequestsPerRound);
  std::printf("layer / bare libcurl GET, median of %d interleaved rounds: %.3f (goal: at most %.2f); "
              "the layer adds %.1f us to %.1f us\n",
              kRounds, figures.medianRatio, kGoalRatio, figures.addedMicroseconds, figures.bareMicroseconds);
  portal.stop();
  return 0;
}
