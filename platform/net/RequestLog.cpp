#include "platform/net/RequestLog.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/foundation/RunLoop.h"

namespace platform::net {
namespace {

std::mutex& loggerMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<RequestLogger>& loggerSlot() {
  static std::shared_ptr<RequestLogger> slot;
  return slot;
}

std::atomic<bool> loggerSet{false};

std::shared_ptr<RequestLogger> currentLogger() {
  std::lock_guard lock(loggerMutex());
  return loggerSlot();
}

// Every report passes through one line, in the order the requests were sent,
// whichever thread sent them: a transfer's redirects are followed by the main
// loop's thread or the worker's, and a report run at once on the main thread
// would otherwise overtake one an earlier hop posted from the worker.
struct Waiting {
  std::mutex mutex;
  std::deque<SentRequest> requests;
  bool reporting = false;  // the main thread is in reportWaiting()
};

Waiting& waiting() {
  static Waiting* w = new Waiting();  // lives for the process; workers may report late
  return *w;
}

// On the main thread: hands the waiting requests to the listener, oldest first.
// One the listener itself sends waits for the one it hears of now.
void reportWaiting() {
  Waiting& w = waiting();
  {
    std::lock_guard lock(w.mutex);
    if (w.reporting) return;
    w.reporting = true;
  }
  for (;;) {
    SentRequest next;
    {
      std::lock_guard lock(w.mutex);
      if (w.requests.empty()) {
        w.reporting = false;
        return;
      }
      next = std::move(w.requests.front());
      w.requests.pop_front();
    }
    if (auto logger = currentLogger()) (*logger)(next);
  }
}

}  // namespace

void setRequestLogger(RequestLogger logger) {
  std::deque<SentRequest> dropped;  // heard by no one: they were sent for the listener that goes
  {
    std::lock_guard lock(waiting().mutex);
    dropped.swap(waiting().requests);
  }
  std::lock_guard lock(loggerMutex());
  loggerSlot() = logger ? std::make_shared<RequestLogger>(std::move(logger)) : nullptr;
  loggerSet = loggerSlot() != nullptr;
}

bool hasRequestLogger() { return loggerSet; }

void logSentRequest(SentRequest request) {
  {
    std::lock_guard lock(waiting().mutex);
    waiting().requests.push_back(std::move(request));
  }
  if (RunLoop::main().isMainThread()) {
    reportWaiting();
  } else {
    dispatchMain(reportWaiting);
  }
}

}  // namespace platform::net
