// The demo portal's CPU for the pictures of one screen: twenty pictures as the
// client asks for them (the news list's cards with their captions, a series
// page's car pictures, a thread list's heads), each drawn with Cairo and
// encoded as the address asks, in a portal that prepared its fonts as it
// started. Goal: under 20 ms a screen (the median).
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "portal/DemoCatalogue.h"
#include "portal/DemoContent.h"
#include "portal/DemoPortal.h"
#include "portal/pictures/PictureGenerator.h"

namespace {

using vorn::portal::DemoContent;
using vorn::portal::PictureGenerator;

constexpr double kGoalMsPerScreen = 20;

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

DemoContent& content() {
  static DemoContent shared(vorn::portal::DemoPortal::defaultFixturesDir());
  return shared;
}

std::vector<std::string> newsListScreen() {
  std::vector<std::string> paths;
  auto articles = content().catalogue().channel(static_cast<int>(vorn::portal::NewsChannel::Market), "661");
  for (int i = 0; i < 20; ++i) {
    const auto* article = articles[static_cast<std::size_t>(i) % articles.size()];
    paths.push_back("/pic/280x" + std::to_string(160 + 20 * (i % 5)) + "/" + article->picture + "-" + std::to_string(i) + ".jpg");
  }
  return paths;
}

std::vector<std::string> seriesScreen() {
  std::vector<std::string> paths = {"/pic/420x320/series-1021.jpg"};
  for (int i = 0; i < 6; ++i) paths.push_back("/pic/420x320/s1021-c" + std::to_string(i) + ".jpg");
  const auto* series = content().catalogue().series("1021");
  auto models = series ? content().catalogue().models(*series) : std::vector<vorn::portal::DemoModel>{};
  for (std::size_t i = 0; paths.size() < 20; ++i) {
    std::string model = models.empty() ? std::to_string(i) : models[i % models.size()].id;
    paths.push_back("/pic/240x180/s1021-" + model + ".jpg");
  }
  return paths;
}

std::vector<std::string> headsScreen() {
  std::vector<std::string> paths;
  for (const auto& member : content().catalogue().members()) {
    if (paths.size() == 20) break;
    paths.push_back("/pic/64x64/member-head-" + member.uid + ".png");
  }
  return paths;
}

void drawScreen(benchmark::State& state, const char* screen, const std::vector<std::string>& paths) {
  std::vector<vorn::portal::PictureRequest> requests;
  for (const auto& path : paths) {
    auto request = PictureGenerator::parse(path);
    if (!request) {
      state.SkipWithError(("bad picture address " + path).c_str());
      return;
    }
    requests.push_back(*request);
  }
  // The portal program prepares its pictures' fonts as it starts.
  static const bool prepared = (PictureGenerator::prepare(), true);
  benchmark::DoNotOptimize(prepared);
  std::vector<double> screenMs;
  std::size_t bytes = 0;
  for (auto _ : state) {
    double start = processCpuSeconds();
    for (auto request : requests) {
      // As the portal answers: what the seed stands for, then the picture.
      request.subject = content().pictureSubject(request.seed);
      std::string picture = PictureGenerator::make(request);
      bytes += picture.size();
      benchmark::DoNotOptimize(picture.data());
    }
    screenMs.push_back((processCpuSeconds() - start) * 1000);
  }
  state.counters["kb_per_screen"] = static_cast<double>(bytes) / 1024 / static_cast<double>(state.iterations());
  vorn::bench::reportAgainstGoal(state, std::string(screen) + ": " + std::to_string(requests.size()) + " pictures",
                                 vorn::bench::medianOf(screenMs), "ms", "of the portal's CPU a screen (median)",
                                 kGoalMsPerScreen, "cpu_ms_per_screen");
}

void NewsListPictures(benchmark::State& state) { drawScreen(state, "news list", newsListScreen()); }
void SeriesPagePictures(benchmark::State& state) { drawScreen(state, "series page", seriesScreen()); }
void MemberHeads(benchmark::State& state) { drawScreen(state, "member heads", headsScreen()); }

BENCHMARK(NewsListPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(SeriesPagePictures)->Unit(benchmark::kMillisecond);
BENCHMARK(MemberHeads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
