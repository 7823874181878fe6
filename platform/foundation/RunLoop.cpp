#include "platform/foundation/RunLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>

#include "platform/foundation/RealClockStart.h"
#include "platform/foundation/TaskClock.h"

namespace platform {

namespace {
// The clock counts seconds from the epoch, where a double resolves about a
// quarter of a microsecond: a timer set for the same span as a wait can come
// out a rounding later than the wait's end. Within this it is due.
constexpr double kDueTolerance = 1e-6;

// The calling thread's CPU time: what a task costs the loop, without the time
// the thread spent waiting (a disk, another process) or preempted.
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The clock tasks are timed by, when a test set one (loop thread only).
double (*taskClock)() = nullptr;

double taskSeconds() { return taskClock ? taskClock() : threadCpuSeconds(); }

void countTimedTask(RunLoop::TaskStatistics& statistics, double seconds) {
  ++statistics.tasks;
  statistics.totalSeconds += seconds;
  statistics.longestSeconds = std::max(statistics.longestSeconds, seconds);
}
}  // namespace

RunLoop::RunLoop() : thread_(std::this_thread::get_id()) { ioWakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

struct RunLoop::Serving {
  RunLoop& loop;
  bool counted;
  explicit Serving(RunLoop& l) : loop(l), counted(l.isMainThread()) {
    if (counted) ++loop.servingDepth_;
  }
  ~Serving() {
    if (!counted || --loop.servingDepth_ > 0) return;
    std::vector<std::shared_ptr<IoSource>> sources;
    {
      std::lock_guard lock(loop.mutex_);
      sources = loop.ioSources_;
    }
    for (auto& source : sources) source->loopStoppedServing();
  }
};

void RunLoop::wakeLocked(bool& pollWake) {
  ++wakes_;
  pollWake = pollWake || servingWait_;
}

void RunLoop::wakeIoWait() {
  std::uint64_t one = 1;
  if (ioWakeFd_ >= 0) [[maybe_unused]] auto written = ::write(ioWakeFd_, &one, sizeof one);
}

void RunLoop::addIoSource(std::shared_ptr<IoSource> source) {
  if (!source) return;
  std::lock_guard lock(mutex_);
  ioSources_.push_back(std::move(source));
}

void RunLoop::removeIoSource(const IoSource* source) {
  std::shared_ptr<IoSource> removed;  // let go after the lock
  std::lock_guard lock(mutex_);
  auto it = std::find_if(ioSources_.begin(), ioSources_.end(), [&](const auto& s) { return s.get() == source; });
  if (it == ioSources_.end()) return;
  removed = std::move(*it);
  ioSources_.erase(it);
}

void RunLoop::interruptIoWait() {
  bool serving;
  {
    std::lock_guard lock(mutex_);
    serving = servingWait_;
  }
  if (serving) wakeIoWait();
}

bool RunLoop::servesIoSources() const {
  std::lock_guard lock(mutex_);
  return std::this_thread::get_id() == thread_ && servingDepth_ > 0;
}

void RunLoop::block(std::unique_lock<std::mutex>& lock, std::chrono::steady_clock::time_point until) {
  if (ioSources_.empty() || servingDepth_ == 0 || ioWakeFd_ < 0 || std::this_thread::get_id() != thread_) {
    wake_.wait_until(lock, until);
    return;
  }
  std::vector<std::shared_ptr<IoSource>> sources = ioSources_;
  const std::uint64_t wakes = wakes_;
  servingWait_ = true;  // from here on a wake also writes the eventfd
  lock.unlock();

  std::vector<pollfd> fds;
  fds.reserve(8);
  fds.push_back({ioWakeFd_, POLLIN, 0});
  auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now()).count();
  int timeoutMs = left <= 0 ? 0 : static_cast<int>(std::min<long long>(INT_MAX, (left + 999) / 1000));
  const int ownTimeoutMs = timeoutMs;
  std::vector<std::size_t> starts;
  starts.reserve(sources.size() + 1);
  for (auto& source : sources) {
    starts.push_back(fds.size());
    source->prepareWait(fds, timeoutMs);
  }
  starts.push_back(fds.size());

  if (fds.size() == 1 && timeoutMs == ownTimeoutMs) {  // no source waits on anything: the plain wait
    lock.lock();
    servingWait_ = false;
    if (wakes_ == wakes) wake_.wait_until(lock, until);
    lock.unlock();
  } else {
    ::poll(fds.data(), fds.size(), timeoutMs);
    lock.lock();
    servingWait_ = false;
    lock.unlock();
  }
  if (fds[0].revents & POLLIN) {
    std::uint64_t count;
    [[maybe_unused]] auto read = ::read(ioWakeFd_, &count, sizeof count);
  }
  // What a source does with its events (answers read and handed to their
  // callers) is main-loop work like a task, and is timed as one.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const double start = timing_ ? taskSeconds() : 0;
    sources[i]->finishWait(fds.data() + starts[i], starts[i + 1] - starts[i]);
    if (timing_) countTimedTask(statistics_, taskSeconds() - start);
  }
  sources.clear();  // a source's last owner may be this copy
  lock.lock();
}

RunLoop& RunLoop::main() {
  static RunLoop* loop = new RunLoop();  // lives for the process; workers may post late
  return *loop;
}

namespace {
std::chrono::steady_clock::time_point steadyAfter(double seconds) {
  return std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}
}  // namespace

namespace {
// Seconds added to the system clock's reading (startRealClockAt).
std::atomic<double> realClockShift{0};

double systemSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

void startRealClockAt(double epochSeconds) { realClockShift = epochSeconds - systemSeconds(); }

double RunLoop::realNow() const { return systemSeconds() + realClockShift; }

void RunLoop::useVirtualClock(double epochSeconds) { restart(true, epochSeconds); }

void RunLoop::useSystemClock() { restart(false, 0); }

void RunLoop::restart(bool virtualClock, double epochSeconds) {
  // The dropped work is destroyed after the lock is let go: what a task holds
  // may reach back into the loop as it dies (an in-flight transfer's guard).
  std::deque<Task> posted;
  std::map<TimerId, Timer> timers;
  {
    std::lock_guard lock(mutex_);
    virtual_ = virtualClock;
    if (virtualClock) virtualNow_ = epochSeconds;
    posted.swap(posted_);
    timers.swap(timers_);
    order_.clear();
    stopped_ = false;
    ++epoch_;
  }
}

bool RunLoop::isVirtual() const {
  std::lock_guard lock(mutex_);
  return virtual_;
}

double RunLoop::now() const {
  std::lock_guard lock(mutex_);
  return virtual_ ? virtualNow_ : realNow();
}

void RunLoop::post(Task task) {
  std::shared_ptr<const std::function<void()>> handler;
  bool pollWake = false;
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(task));
    handler = wakeHandler_;
    wakeLocked(pollWake);
  }
  wake_.notify_all();
  if (pollWake) wakeIoWait();
  wakeSleeper(handler);
}

void RunLoop::wakeSleeper(const std::shared_ptr<const std::function<void()>>& handler) {
  if (handler && *handler) (*handler)();
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  if (handler) wakeHandler_ = std::make_shared<const std::function<void()>>(std::move(handler));
  else wakeHandler_.reset();
}

void RunLoop::setTaskTiming(bool on) {
  timing_ = on;
  if (on) statistics_ = {};
}

void setTaskClock(double (*clock)()) { taskClock = clock; }

void RunLoop::runTask(const Task& task) {
  if (!timing_) {
    task();
    return;
  }
  const double start = taskSeconds();
  task();
  countTimedTask(statistics_, taskSeconds() - start);
}

TimerId RunLoop::schedule(double delay, Task task, double interval) {
  TimerId id;
  std::shared_ptr<const std::function<void()>> handler;
  bool pollWake = false;
  {
    std::lock_guard lock(mutex_);
    if (!(delay >= 0)) delay = 0;
    double base = virtual_ ? virtualNow_ : realNow();
    id = nextId_++;
    Timer t{id, base + delay, interval > 0 ? interval : 0.0, std::make_shared<Task>(std::move(task))};
    order_.emplace(t.due, id);
    timers_.emplace(id, std::move(t));
    handler = wakeHandler_;
    wakeLocked(pollWake);
  }
  wake_.notify_all();
  if (pollWake) wakeIoWait();
  wakeSleeper(handler);
  return id;
}

void RunLoop::cancel(TimerId id) {
  std::shared_ptr<Task> dropped;  // dies after the lock, as in restart()
  std::lock_guard lock(mutex_);
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  dropped = it->second.task;
  auto range = order_.equal_range(it->second.due);
  for (auto o = range.first; o != range.second; ++o) {
    if (o->second == id) {
      order_.erase(o);
      break;
    }
  }
  timers_.erase(it);
}

bool RunLoop::isScheduled(TimerId id) const {
  std::lock_guard lock(mutex_);
  return timers_.count(id) != 0;
}

bool RunLoop::fireNextTimer(double upTo) {
  std::shared_ptr<Task> task;
  {
    std::lock_guard lock(mutex_);
    if (order_.empty()) return false;
    auto first = order_.begin();
    if (first->first > upTo + kDueTolerance) return false;
    TimerId id = first->second;
    order_.erase(first);
    auto it = timers_.find(id);
    if (it == timers_.end()) return true;
    Timer& t = it->second;
    if (virtual_ && t.due > virtualNow_) virtualNow_ = t.due;
    task = t.task;
    if (t.interval > 0) {
      double now = virtual_ ? virtualNow_ : realNow();
      t.due += t.interval;
      if (t.due < now) t.due = now + t.interval;  // a late repeating timer skips, as the platform's did
      order_.emplace(t.due, id);
    } else {
      timers_.erase(it);
    }
  }
  // A one-shot timer's task is held here alone: it ends within the task's
  // time, and so does what its closure held last (a screen, an answer).
  runTask([&task] {
    (*task)();
    task.reset();
  });
  return true;
}

bool RunLoop::runOneTurn(double upTo) {
  std::deque<Task> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(posted_);
  }
  bool ran = !batch.empty();
  for (auto& task : batch) {
    // The task's function object ends within its time, before the next runs.
    runTask([&task] {
      task();
      task = nullptr;
    });
  }
  // Timers due now; one at a time so that tasks they post run before later timers.
  if (fireNextTimer(upTo)) ran = true;
  return ran;
}

void RunLoop::runUntilIdle() {
  Serving serving(*this);  // it never blocks, but a transfer started meanwhile is handed on when it ends
  for (int guard = 0; guard < 1000000; ++guard) {
    if (!runOneTurn(now())) return;
  }
}

void RunLoop::waitForExternal(std::unique_lock<std::mutex>& lock) {
  // Waits while recently started I/O is in flight and nothing was posted.
  while (posted_.empty() && !external_.empty()) {
    auto newest = externalProgress_;
    for (auto& [id, started] : external_) newest = std::max(newest, started);
    auto deadline = newest + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(grace_));
    if (std::chrono::steady_clock::now() >= deadline) return;
    block(lock, deadline);
  }
}

void RunLoop::runFor(double seconds) {
  Serving serving(*this);
  if (!isVirtual()) {
    double end = realNow() + seconds;
    while (realNow() < end) {
      runOneTurn(realNow());
      std::unique_lock lock(mutex_);
      if (!posted_.empty()) continue;
      double until = end;
      if (!order_.empty()) until = std::min(until, order_.begin()->first);
      double wait = until - realNow();
      if (wait > 0) block(lock, steadyAfter(wait));
    }
    runOneTurn(realNow());
    return;
  }
  double target = now() + std::max(0.0, seconds);
  for (;;) {
    runUntilIdle();
    std::unique_lock lock(mutex_);
    waitForExternal(lock);
    if (!posted_.empty()) continue;
    if (order_.empty() || order_.begin()->first > target + kDueTolerance) {
      virtualNow_ = std::max(virtualNow_, target);
      lock.unlock();
      runUntilIdle();
      return;
    }
    lock.unlock();
    fireNextTimer(target);
  }
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeoutSeconds) {
  Serving serving(*this);
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(realTimeoutSeconds));
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::unique_lock lock(mutex_);
    if (!posted_.empty()) continue;
    if (virtual_) {
      waitForExternal(lock);
      if (!posted_.empty()) continue;
      if (!order_.empty()) {
        lock.unlock();
        fireNextTimer(order_.begin()->first);
        continue;
      }
      // Nothing scheduled: only real I/O can still change things.
      block(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
    } else {
      auto until = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
      if (!order_.empty()) {
        double wait = order_.begin()->first - realNow();
        if (wait <= 0) continue;
        until = std::min(until, std::chrono::steady_clock::now() +
                                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(wait)));
      }
      block(lock, until);
    }
  }
}

bool RunLoop::settle(double realTimeoutSeconds) {
  Serving serving(*this);
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(realTimeoutSeconds));
  for (;;) {
    runUntilIdle();
    std::unique_lock lock(mutex_);
    double n = virtual_ ? virtualNow_ : realNow();
    bool due = !posted_.empty() || (!order_.empty() && order_.begin()->first <= n);
    if (!due && external_.empty()) return true;
    if (due) continue;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    block(lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
  }
}

void RunLoop::run() {
  Serving serving(*this);
  {
    std::lock_guard lock(mutex_);
    stopped_ = false;
  }
  for (;;) {
    runUntilIdle();
    std::unique_lock lock(mutex_);
    if (stopped_) return;
    if (!posted_.empty()) continue;
    if (virtual_) {
      if (order_.empty()) {
        block(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(50));
        continue;
      }
      double due = order_.begin()->first;
      lock.unlock();
      fireNextTimer(due);
      continue;
    }
    if (order_.empty()) {
      block(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
    } else {
      double wait = order_.begin()->first - realNow();
      if (wait > 0) block(lock, steadyAfter(wait));
    }
  }
}

void RunLoop::stop() {
  bool pollWake = false;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    wakeLocked(pollWake);
  }
  wake_.notify_all();
  if (pollWake) wakeIoWait();
}

bool RunLoop::hasDueWork() const {
  std::lock_guard lock(mutex_);
  if (!posted_.empty()) return true;
  double n = virtual_ ? virtualNow_ : realNow();
  return !order_.empty() && order_.begin()->first <= n;
}

int RunLoop::externalWorkInFlight() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(external_.size());
}

double RunLoop::nextTimerDelay() const {
  std::lock_guard lock(mutex_);
  if (order_.empty()) return -1;
  double n = virtual_ ? virtualNow_ : realNow();
  return std::max(0.0, order_.begin()->first - n);
}

bool RunLoop::isMainThread() const {
  std::lock_guard lock(mutex_);
  return std::this_thread::get_id() == thread_;
}

void RunLoop::adoptCurrentThread() {
  std::lock_guard lock(mutex_);
  thread_ = std::this_thread::get_id();
}

void RunLoop::setExternalGrace(double seconds) {
  std::lock_guard lock(mutex_);
  grace_ = seconds;
}

void RunLoop::noteExternalProgress() {
  std::lock_guard lock(mutex_);
  externalProgress_ = std::chrono::steady_clock::now();
}

RunLoop::ExternalWork::ExternalWork(RunLoop& loop) : loop_(loop) {
  std::lock_guard lock(loop_.mutex_);
  id_ = loop_.nextExternal_++;
  loop_.external_.emplace(id_, std::chrono::steady_clock::now());
}

RunLoop::ExternalWork::~ExternalWork() {
  bool pollWake = false;
  {
    std::lock_guard lock(loop_.mutex_);
    loop_.external_.erase(id_);
    loop_.wakeLocked(pollWake);
  }
  loop_.wake_.notify_all();
  if (pollWake) loop_.wakeIoWait();
}

void dispatchMain(Task task) { RunLoop::main().post(std::move(task)); }
TimerId dispatchAfter(double delay, Task task) { return RunLoop::main().schedule(delay, std::move(task)); }
void cancelDispatch(TimerId id) { RunLoop::main().cancel(id); }
namespace {

// Background tasks run on worker threads that stay a while for the next task
// before they end, so a burst of tasks (a launch saving its pictures) reuses a
// thread or two instead of starting one each. A task never waits behind
// another: while more tasks wait than workers are idle, a new worker starts.
struct Workers {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Task> tasks;
  int idle = 0;
};
constexpr auto kWorkerStays = std::chrono::seconds(5);

// Never destroyed: idle workers may still wait on it while the process exits.
Workers& workers() {
  static Workers* w = new Workers();
  return *w;
}

void runTasks() {
  auto& w = workers();
  std::unique_lock lock(w.mutex);
  for (;;) {
    while (!w.tasks.empty()) {
      Task task = std::move(w.tasks.front());
      w.tasks.pop_front();
      lock.unlock();
      task();
      task = nullptr;  // what it holds goes before the next one starts
      lock.lock();
    }
    ++w.idle;
    const bool more = w.arrived.wait_for(lock, kWorkerStays, [&] { return !w.tasks.empty(); });
    --w.idle;
    if (!more) return;
  }
}

}  // namespace

void dispatchBackground(Task task) {
  auto& w = workers();
  bool startWorker;
  {
    std::lock_guard lock(w.mutex);
    w.tasks.push_back(std::move(task));
    startWorker = static_cast<int>(w.tasks.size()) > w.idle;
  }
  if (startWorker) {
    std::thread(runTasks).detach();
  } else {
    w.arrived.notify_one();
  }
}

namespace {
struct BackgroundCount {
  std::mutex mutex;
  std::condition_variable ended;
  int held = 0;
};
BackgroundCount& backgroundCount() {
  static BackgroundCount count;
  return count;
}
}  // namespace

BackgroundWork::BackgroundWork() : inFlight_(RunLoop::main()) {
  auto& count = backgroundCount();
  std::lock_guard lock(count.mutex);
  ++count.held;
}

BackgroundWork::~BackgroundWork() {
  auto& count = backgroundCount();
  {
    std::lock_guard lock(count.mutex);
    --count.held;
  }
  count.ended.notify_all();
}

bool waitForBackgroundWork(double realTimeoutSeconds) {
  auto& count = backgroundCount();
  std::unique_lock lock(count.mutex);
  return count.ended.wait_for(lock, std::chrono::duration<double>(realTimeoutSeconds), [&] { return count.held == 0; });
}
double currentTime() { return RunLoop::main().now(); }

}  // namespace platform
