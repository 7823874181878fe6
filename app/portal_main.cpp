// vorn-portal: the demo portal as a program of its own.
//   vorn-portal [--port N] [--fixtures DIR] [--request-log FILE] [--now TIME] [--data FILE]
// Serves until SIGINT or SIGTERM; prints its address on the first line.
// --data keeps what members do in the SQLite database FILE (made when
// missing): started again on the same FILE, the portal answers as it did
// before it stopped, also after a kill. Without it the world lives in memory.
// FILE has one portal at a time: while another holds it, this one says so on
// stderr and ends with kPortalWorldInUseStatus (app/PortalProcess.h).
// --now starts the portal's clock at TIME (ISO 8601, as the client's --now),
// from where it runs on at real speed: what members send is dated by it.
// --request-log appends every request received to FILE, one line of JSON each,
// before answering it (DemoPortal::writeRequestLog), a long value cut to its
// first bytes and its length: the client that starts the portal reads there
// what it received, and keeps the file in memory for its whole session.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "app/PortalProcess.h"
#include "platform/foundation/Date.h"
#include "portal/DemoPortal.h"
#include "portal/pictures/PictureGenerator.h"

namespace {

// The niceness of the thread that prepares the pictures.
constexpr int kPreparingNice = 10;

void usage() {
  std::fprintf(stderr,
               "usage: vorn-portal [--port N] [--fixtures DIR] [--request-log FILE] [--now TIME] [--data FILE]\n");
}

bool parsePort(const char* text, int& port) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 0 || value > 65535) return false;
  port = static_cast<int>(value);
  return true;
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The pictures' captions are drawn with Pango, and fontconfig keeps its font
// cache for the life of the process: the leak checker would report it each
// time the portal stops (the client stops its portal at the end of every run).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libpango\n"; }
#endif

int main(int argc, char** argv) {
  int port = 0;
  std::string fixtures;
  std::string requestLog;
  std::string data;
  std::optional<double> now;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--port" && i + 1 < argc) {
      if (!parsePort(argv[++i], port)) {
        usage();
        return 2;
      }
    } else if (arg == "--fixtures" && i + 1 < argc) {
      fixtures = argv[++i];
    } else if (arg == "--request-log" && i + 1 < argc) {
      requestLog = argv[++i];
    } else if (arg == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (arg == "--now" && i + 1 < argc) {
      now = platform::parseIso8601(argv[++i]);
      if (!now) {
        usage();
        return 2;
      }
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else {
      usage();
      return 2;
    }
  }

  // Wait for the stop signal on this thread; the server runs on its own.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  vorn::portal::DemoPortal portal(fixtures);
  if (now) portal.setClock(vorn::portal::clockRunningFrom(static_cast<std::int64_t>(*now)));
  if (!data.empty()) portal.keepWorldIn(data);
  // Nothing in this process asks the log in memory for requests: its readers
  // read the request log's file. Kept, it would hold the newest
  // kRequestLogByteLimit of a long session's requests for nobody.
  portal.setRequestLogByteLimit(0);
  if (!requestLog.empty() && !portal.writeRequestLog(requestLog)) {
    std::fprintf(stderr, "vorn-portal: cannot write the request log %s\n", requestLog.c_str());
    return 1;
  }
  // The portal says on stderr why it did not start, once: its route table,
  // its world's file or its port. A world another portal holds is this
  // program's to say, with a status of its own for the client.
  if (!portal.start(port)) {
    if (portal.worldInUse()) {
      std::fprintf(stderr, "vorn-portal: %s is in use by another portal\n", data.c_str());
      return vorn::shell::kPortalWorldInUseStatus;
    }
    return 1;
  }
  std::printf("%s\n", portal.baseUrl().c_str());
  std::fflush(stdout);

  // The pictures' fonts load while the client starts, not under its first
  // screen of pictures; at a lower priority, so the client's start beside it
  // goes first on a busy machine.
  std::thread preparing;
  try {
    preparing = std::thread([] {
      ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kPreparingNice);
      vorn::portal::PictureGenerator::prepare();
    });
  } catch (const std::system_error&) {
  }

  int received = 0;
  sigwait(&stopSignals, &received);
  portal.stop();
  if (preparing.joinable()) preparing.join();
  return 0;
}
