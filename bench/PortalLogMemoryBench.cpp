// The demo portal's memory over a long session of large forms, as the client
// runs it: vorn-portal a process of its own, writing its request log into a
// file in memory that the client holds for the whole session
// (app/PortalProcess.h). 100 forms of 0.9 MB are posted to it one after
// another, as a client sending long texts would; what they add is the
// portal's resident memory and the request log's bytes, and the portal ends
// the stream less than 16 MB larger than it began it (the forms are sent from
// one buffer, so the sender adds nothing that grows). The forms come in three
// shapes: one long value, one long parameter name, and 230 values of 4,000
// bytes each (every one short enough to be written whole on its own).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "BenchGoal.h"
#include "app/PortalProcess.h"

namespace {

constexpr int kForms = 100;
constexpr std::size_t kFormBytes = 900 * 1024;
constexpr double kGoalMegabytes = 16;
constexpr double kMegabyte = 1024 * 1024;

// The portal's resident memory (VmRSS of its /proc status) in megabytes.
double residentMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string field = "VmRSS:";
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024;  // given in kB
  }
  return 0;
}

// What the request log's file in memory holds, in megabytes.
double logMegabytes(const std::string& log) {
  struct stat about {};
  if (::stat(log.c_str(), &about) != 0) return 0;
  return static_cast<double>(about.st_blocks) * 512 / kMegabyte;
}

// A form of some 0.9 MB in each shape.
std::string oneLongValueForm() { return "uid=10001&text=" + std::string(kFormBytes, 'x'); }
std::string oneLongNameForm() { return "uid=10001&" + std::string(kFormBytes, 'n') + "=1"; }
std::string manyValuesForm() {
  std::string form = "uid=10001";
  for (int n = 0; n < 230; ++n) form += "&v" + std::to_string(n) + "=" + std::string(4000, 'x');
  return form;
}

void PortalLogMemory(benchmark::State& state, const std::string& form, const std::string& shape) {
  double grown = 0;
  for (auto _ : state) {
    const auto portal = vorn::shell::PortalProcess::start(VORN_PORTAL_BINARY);
    if (!portal) {
      state.SkipWithError("the demo portal did not start");
      return;
    }
    httplib::Client client(portal->baseUrl());
    client.set_read_timeout(120, 0);
    client.set_write_timeout(120, 0);
    // A first form makes the portal's threads and buffers; what follows is
    // what the log's growth costs.
    client.Post("/interface/vorn/GetForumList.php", form, "application/x-www-form-urlencoded");
    const double residentBefore = residentMegabytes(portal->pid());
    const double logBefore = logMegabytes(portal->requestLog());
    for (int n = 0; n < kForms; ++n)
      client.Post("/interface/vorn/GetForumList.php", form, "application/x-www-form-urlencoded");
    const double resident = residentMegabytes(portal->pid()) - residentBefore;
    const double log = logMegabytes(portal->requestLog()) - logBefore;
    grown = resident + log;
    state.counters["resident_mb"] = resident;
    state.counters["log_mb"] = log;
  }
  vorn::bench::reportAgainstGoal(state, "demo portal: 100 forms of 0.9 MB, " + shape, grown, "MB",
                                 "more memory (resident and request log)", kGoalMegabytes, "grown_mb");
}
BENCHMARK_CAPTURE(PortalLogMemory, OneLongValue, oneLongValueForm(), "one long value")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PortalLogMemory, OneLongName, oneLongNameForm(), "one long name")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PortalLogMemory, ManyValues, manyValuesForm(), "230 values of 4000 bytes")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
