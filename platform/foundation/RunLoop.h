#pragma once
// The main run loop and its clock. One main thread runs the loop: posted tasks,
// timers and delayed performs. Any thread may post; only the main thread runs.
//
// Time comes from the loop's clock. In the app it is the system clock; in tests
// and scripts it is virtual: runFor(seconds) fires what falls due, in time order,
// without sleeping. Real I/O (HTTP answers) reaches a virtual loop through post();
// while such work is in flight (see ExternalWork) the loop waits a bounded real
// time for it before it lets virtual time move on, so loopback answers arrive
// before time-outs and runs stay deterministic.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <deque>
#include <thread>
#include <vector>

struct pollfd;

namespace platform {

using Task = std::function<void()>;
using TimerId = std::uint64_t;

class RunLoop {
 public:
  // The process's main loop; created on first use, on the system clock.
  static RunLoop& main();

  // Switches the main loop to a virtual clock starting at `epochSeconds`
  // (drops every pending task and timer). Tests and scripts call it first.
  void useVirtualClock(double epochSeconds);
  // Back to the system clock (drops pending work).
  void useSystemClock();
  bool isVirtual() const;

  // Seconds since 1970 on the loop's clock.
  double now() const;

  // Thread-safe: runs `task` on the loop's thread on a later turn.
  void post(Task task);
  // Thread-safe: runs `task` after `delay` seconds; repeating when `interval` > 0.
  TimerId schedule(double delay, Task task, double interval = 0.0);
  // Thread-safe: a cancelled timer never fires again (also from inside its own task).
  void cancel(TimerId id);
  bool isScheduled(TimerId id) const;

  // Drivers.
  // Runs everything due now, including work that the run itself posts.
  void runUntilIdle();
  // Virtual: advances the clock by `seconds`, firing due work in time order.
  // System clock: runs the loop for that long in real time.
  void runFor(double seconds);
  // Runs until `done()` holds or `realTimeoutSeconds` of real time pass; on a
  // virtual clock time only moves when nothing else can happen (the next timer
  // is fired then). Returns whether `done()` held.
  bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 10.0);
  // Runs what is due now and waits (real time, at most `realTimeoutSeconds`)
  // for in-flight I/O to answer, without moving virtual time: true once nothing
  // is in flight and nothing is due.
  bool settle(double realTimeoutSeconds = 30.0);
  // Runs until stop() (the app's loop).
  void run();
  void stop();

  // Whether anything is due now, or in flight.
  bool hasDueWork() const;
  int externalWorkInFlight() const;
  // Seconds until the next timer, or a negative number when none is scheduled.
  double nextTimerDelay() const;

  // Thread-safe: `handler` runs, on the posting thread, whenever a task is
  // posted or a timer scheduled, so a loop that sleeps somewhere else (a
  // window waiting for input) wakes for it. An empty handler removes it.
  void setWakeHandler(std::function<void()> handler);

  // The frame budget: while timing is on, every task and timer is timed by the
  // loop thread's CPU clock (so is what the I/O sources do with their events
  // after a wait), and the longest one is kept with its count and their total.
  struct TaskStatistics {
    long tasks = 0;
    double longestSeconds = 0;
    double totalSeconds = 0;
  };
  void setTaskTiming(bool on);
  bool isTaskTiming() const { return timing_; }
  TaskStatistics taskStatistics() const { return statistics_; }
  void resetTaskStatistics() { statistics_ = {}; }

  bool isMainThread() const;
  // Makes the calling thread the loop's thread (the test or app thread).
  void adoptCurrentThread();

  // Marks real I/O in flight whose answer will be posted to this loop.
  class ExternalWork {
   public:
    explicit ExternalWork(RunLoop& loop);
    ~ExternalWork();
    ExternalWork(const ExternalWork&) = delete;
    ExternalWork& operator=(const ExternalWork&) = delete;
   private:
    RunLoop& loop_;
    std::uint64_t id_;
  };

  // How long (real seconds) a virtual loop waits for in-flight I/O started
  // recently before it moves time on. Default 2 s.
  void setExternalGrace(double seconds);
  // In-flight I/O made progress on another thread (a piece of a large answer
  // arrived): the virtual loop's wait for it starts afresh, so an answer that
  // takes longer than the grace to arrive whole still comes before its
  // time-out. Any thread.
  void noteExternalProgress();

  // I/O that the loop's thread serves itself while it waits for work (the
  // HTTP layer's sockets), so that an answer is read by the thread that waits
  // for it instead of being handed over from another thread. The loop serves
  // its sources only while it blocks inside runFor, runUntil, settle or run;
  // elsewhere (a window sleeping on its own events) the source must serve
  // itself: it is told when the loop's thread leaves its outermost driver
  // (runUntilIdle included).
  class IoSource {
   public:
    virtual ~IoSource() = default;
    // Loop thread, about to block: appends the descriptors to watch and lowers
    // `timeoutMs` (-1: no limit) to the source's own next deadline. Adding
    // nothing leaves the source out of this wait.
    virtual void prepareWait(std::vector<pollfd>& fds, int& timeoutMs) = 0;
    // Loop thread, after every wait it was prepared for: the descriptors it
    // added (maybe none), with their events.
    virtual void finishWait(const pollfd* fds, std::size_t count) = 0;
    // Loop thread: it left its outermost blocking driver, so it serves no more
    // until it enters one again.
    virtual void loopStoppedServing() {}
  };
  // Thread-safe. The loop keeps the source alive while a wait uses it.
  void addIoSource(std::shared_ptr<IoSource> source);
  void removeIoSource(const IoSource* source);
  // Thread-safe: a wait serving the sources looks at them again (one changed
  // what it waits for from another thread).
  void interruptIoWait();
  // Whether the calling thread is the loop's, inside a driver (work started
  // now is served when the loop next blocks, or handed on when it leaves).
  bool servesIoSources() const;

 private:
  RunLoop();
  struct Timer {
    TimerId id;
    double due;
    double interval;
    std::shared_ptr<Task> task;
  };
  void runTask(const Task& task);
  void wakeSleeper(const std::shared_ptr<const std::function<void()>>& handler);
  bool runOneTurn(double upTo);  // runs posted tasks and timers due at or before upTo
  bool fireNextTimer(double upTo);
  void waitForExternal(std::unique_lock<std::mutex>& lock);
  // Blocks the loop's thread until woken or `until`, serving the I/O sources
  // meanwhile; may return early (callers check again). Holds `lock` on entry and exit.
  void block(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point until);
  void wakeLocked(bool& pollWake);  // under mutex_: counts a wake; whether a serving wait must be woken
  void wakeIoWait();
  struct Serving;  // marks a blocking driver on the loop's thread
  double realNow() const;
  void restart(bool virtualClock, double epochSeconds);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task> posted_;
  std::multimap<double, TimerId> order_;
  std::map<TimerId, Timer> timers_;
  TimerId nextId_ = 1;
  bool virtual_ = false;
  double virtualNow_ = 0;
  bool stopped_ = false;
  std::thread::id thread_;
  std::map<std::uint64_t, std::chrono::steady_clock::time_point> external_;
  std::uint64_t nextExternal_ = 1;
  double grace_ = 2.0;
  std::chrono::steady_clock::time_point externalProgress_ = std::chrono::steady_clock::time_point::min();
  std::uint64_t epoch_ = 0;  // bumped when the loop is reset; stale timers are dropped
  std::shared_ptr<const std::function<void()>> wakeHandler_;
  std::vector<std::shared_ptr<IoSource>> ioSources_;
  int ioWakeFd_ = -1;           // an eventfd that ends a serving wait
  bool servingWait_ = false;    // the loop's thread is in a wait serving the sources
  std::uint64_t wakes_ = 0;     // posts, timers, stops and I/O ends so far
  int servingDepth_ = 0;        // blocking drivers the loop's thread is inside
  bool timing_ = false;         // loop thread only
  TaskStatistics statistics_;   // loop thread only
};

// Conveniences on the main loop.
void dispatchMain(Task task);
TimerId dispatchAfter(double delay, Task task);
void cancelDispatch(TimerId id);
// Runs `task` on a background worker thread. Workers stay a few seconds for
// the next task, and a task never waits for another to finish.
void dispatchBackground(Task task);

// Held by work on a thread the client started itself (not I/O answered through
// the loop) that must end before the process exits, such as a table rebuilt in
// the background: while one is held it counts as work in flight on the main
// loop (settle waits for it), and waitForBackgroundWork waits for all of them.
class BackgroundWork {
 public:
  BackgroundWork();
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

 private:
  RunLoop::ExternalWork inFlight_;
};
// Blocks (without running the loop) until no BackgroundWork is held or
// `realTimeoutSeconds` pass; true when none is left.
bool waitForBackgroundWork(double realTimeoutSeconds = 60.0);
// Seconds since 1970 on the main loop's clock.
double currentTime();

}  // namespace platform
