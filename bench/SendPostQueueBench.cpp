// The send queue's two costs that grow with the user's data, on the thread's
// CPU (medians): saving a draft into a full box (30 drafts of 10 photos each,
// written whole and synchronised at every save; goal: under 2 ms, the wait
// for the disk apart) and building the upload body of a 500 KB JPEG (goal:
// under 1 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BenchGoal.h"
#include "BenchHome.h"
#include "forum/compose/SendPostQueue.h"
#include "net/ImageUploadBody.h"

namespace {

constexpr double kSaveGoalMs = 2;
constexpr double kBodyGoalMs = 1;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

platform::Value draftOfTenPhotos(int n) {
  platform::Value pictures = platform::Value::array();
  for (int i = 0; i < 10; ++i) {
    pictures.push_back(platform::Value{
        {vorn::kDraftPicKey, "assets-library://asset/asset.JPG?id=" + std::to_string(n * 10 + i) + "&ext=JPG"},
        {vorn::kDraftPicTextKey, "第" + std::to_string(i + 1) + "张：提车作业，外观和内饰"},
        {vorn::kDraftOrientationKey, "1"}});
  }
  return platform::Value{{vorn::kDraftTypeKey, "1"},
                         {vorn::kDraftTitleKey, "提车作业第" + std::to_string(n) + "篇"},
                         {vorn::kDraftContentKey, std::string(600, 'x')},
                         {vorn::kDraftForumIdKey, "12"},
                         {vorn::kDraftPicDataKey, pictures},
                         {vorn::kDraftFailReasonKey, ""}};
}

void SaveDraftIntoAFullBox(benchmark::State& state) {
  vorn::bench::enterBenchHome("send-queue");
  auto& queue = vorn::SendPostQueue::shareQueue();
  queue.clearDraftBox();
  for (int i = 0; i < 30; ++i) queue.saveDraft(draftOfTenPhotos(i));
  // The drafts are made before the clock runs: what is timed is the save alone.
  std::vector<platform::Value> drafts;
  for (int i = 0; i < 64; ++i) drafts.push_back(draftOfTenPhotos(30 + i));
  std::size_t n = 0;
  std::vector<double> samples;
  for (auto _ : state) {
    const double before = vorn::bench::threadCpuMs();
    queue.saveDraft(drafts[n++ % drafts.size()]);
    samples.push_back(vorn::bench::threadCpuMs() - before);
  }
  state.counters["drafts"] = static_cast<double>(queue.loadDraft().size());
  vorn::bench::reportAgainstGoal(state, "draft box: a draft saved into a full box of 30", median(samples), "ms",
                                 "on the thread's CPU (median)", kSaveGoalMs, "save_ms");
}
BENCHMARK(SaveDraftIntoAFullBox)->Unit(benchmark::kMillisecond);

void BuildUploadBodyOf500KB(benchmark::State& state) {
  std::string jpeg(500 * 1024, '\0');
  for (std::size_t i = 0; i < jpeg.size(); ++i) jpeg[i] = static_cast<char>((i * 131) & 0xFF);
  std::vector<double> samples;
  for (auto _ : state) {
    const double before = vorn::bench::threadCpuMs();
    auto body = vorn::ImageUploadBody::build(jpeg);
    benchmark::DoNotOptimize(body.data());
    samples.push_back(vorn::bench::threadCpuMs() - before);
  }
  vorn::bench::reportAgainstGoal(state, "upload body of a 500 KB JPEG", median(samples), "ms",
                                 "on the thread's CPU (median)", kBodyGoalMs, "body_ms");
}
BENCHMARK(BuildUploadBodyOf500KB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
