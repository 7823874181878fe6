// The demo portal's memory over a long session of large forms: 100 forms of
// 0.9 MB posted to it one after another, as a client sending long texts
// would. Its request log keeps a bounded number of bytes, so the portal ends
// the stream less than 64 MB larger than it began it (resident memory, the
// portal's own process: the forms are sent from one buffer, so the sender
// adds nothing that grows).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <fstream>
#include <string>

#include "BenchGoal.h"
#include "portal/DemoPortal.h"

namespace {

constexpr int kForms = 100;
constexpr std::size_t kFormBytes = 900 * 1024;
constexpr double kGoalMegabytes = 64;

// A line of /proc/self/status ("VmRSS", "VmHWM") in megabytes.
double statusMegabytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    return std::stod(line.substr(field.size() + 1)) / 1024;  // given in kB
  }
  return 0;
}

void PortalLogMemory(benchmark::State& state) {
  const std::string form = "uid=10001&text=" + std::string(kFormBytes, 'x');
  double grown = 0;
  for (auto _ : state) {
    vorn::portal::DemoPortal portal;
    if (!portal.start()) {
      state.SkipWithError("the demo portal did not start");
      return;
    }
    httplib::Client client(portal.baseUrl());
    client.set_read_timeout(120, 0);
    client.set_write_timeout(120, 0);
    // A first form makes the portal's threads and buffers; what follows is
    // what the log's growth costs.
    client.Post("/interface/vorn/GetForumList.php", form, "application/x-www-form-urlencoded");
    const double before = statusMegabytes("VmRSS");
    for (int n = 0; n < kForms; ++n)
      client.Post("/interface/vorn/GetForumList.php", form, "application/x-www-form-urlencoded");
    grown = statusMegabytes("VmRSS") - before;
    state.counters["log_mb"] = static_cast<double>(portal.requestLogBytes()) / (1024 * 1024);
  }
  vorn::bench::reportAgainstGoal(state, "demo portal: 100 forms of 0.9 MB", grown, "MB", "more resident memory",
                                 kGoalMegabytes, "grown_mb");
}
BENCHMARK(PortalLogMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
