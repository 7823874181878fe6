#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/FreedOffMainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TaskClock.h"

using namespace platform;

namespace {
class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().useVirtualClock(1'000'000.0); }

  // Real I/O stand-in: a worker that holds work in flight on the loop and posts
  // `answer` only once the loop runs (the loop's first task lets it go), so the
  // answer comes while the loop is already running, without sleeping for it.
  std::thread answerWhileTheLoopRuns(Task answer) {
    auto work = std::make_shared<RunLoop::ExternalWork>(loop);
    auto go = std::make_shared<std::promise<void>>();
    std::thread worker([this, work, answer = std::move(answer), running = go->get_future()]() mutable {
      running.wait();
      loop.post(std::move(answer));
      work.reset();
    });
    loop.post([go] { go->set_value(); });
    return worker;
  }

  RunLoop& loop = RunLoop::main();
};
}  // namespace

TEST_F(RunLoopTest, TimersFireInTimeOrderAndPostedTasksRunFirst) {
  std::vector<std::string> order;
  loop.schedule(0.3, [&] { order.push_back("c@0.3"); });
  loop.schedule(0.1, [&] {
    order.push_back("a@0.1");
    loop.post([&] { order.push_back("posted-by-a"); });
  });
  loop.schedule(0.2, [&] { order.push_back("b@0.2"); });
  loop.post([&] { order.push_back("posted"); });
  loop.runFor(0.25);
  EXPECT_EQ(order, (std::vector<std::string>{"posted", "a@0.1", "posted-by-a", "b@0.2"}));
  EXPECT_DOUBLE_EQ(loop.now(), 1'000'000.25);
  loop.runFor(0.05);
  EXPECT_EQ(order.back(), "c@0.3");
}

TEST_F(RunLoopTest, TimeSeenInsideATimerIsItsDueTime) {
  double seen = 0;
  loop.schedule(1.5, [&] { seen = loop.now(); });
  loop.runFor(10);
  EXPECT_DOUBLE_EQ(seen, 1'000'001.5);
}

TEST_F(RunLoopTest, RepeatingTimerFiresUntilCancelledFromInside) {
  int fired = 0;
  TimerId id = 0;
  id = loop.schedule(0.1, [&] {
    if (++fired == 3) loop.cancel(id);
  }, 0.1);
  loop.runFor(1.0);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(loop.isScheduled(id));
}

TEST_F(RunLoopTest, CancelledDelayedPerformNeverRuns) {
  bool ran = false;
  TimerId id = dispatchAfter(0.5, [&] { ran = true; });
  cancelDispatch(id);
  loop.runFor(1);
  EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, RealWorkInFlightArrivesBeforeVirtualTimeMovesOn) {
  bool answered = false, timedOut = false;
  loop.schedule(0.01, [&] { timedOut = !answered; });
  std::thread worker = answerWhileTheLoopRuns([&] { answered = true; });
  loop.runFor(1);
  worker.join();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(timedOut);
}

TEST_F(RunLoopTest, RunUntilStopsWhenThePredicateHolds) {
  int n = 0;
  loop.schedule(5, [&] { n = 1; });
  loop.schedule(9, [&] { n = 2; });
  EXPECT_TRUE(loop.runUntil([&] { return n == 1; }, 1.0));
  EXPECT_DOUBLE_EQ(loop.now(), 1'000'005.0);
}

TEST(NotificationCenterTest, ObserversRunInRegistrationOrderAndMayRemoveOthersDuringAPost) {
  NotificationCenter center;
  std::vector<int> calls;
  int a = 0, b = 0, c = 0;
  center.addObserver(&a, "N", [&](const Notification&) {
    calls.push_back(1);
    center.removeObserver(&c);  // removed before its turn in this very post
  });
  center.addObserver(&b, "N", [&](const Notification& n) {
    calls.push_back(2);
    EXPECT_EQ(textOf(n.userInfo, "flag"), "hidden");
    center.removeObserver(&b);  // removing itself is safe
  });
  center.addObserver(&c, "N", [&](const Notification&) { calls.push_back(3); });
  center.addObserver(&a, "Other", [&](const Notification&) { calls.push_back(9); });
  center.post("N", {}, Value{{"flag", "hidden"}});
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  center.post("N");
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
  center.removeObserver(&a);
  center.post("Other");
  EXPECT_EQ(calls.size(), 3u);
}

TEST_F(RunLoopTest, SettleWaitsForRealWorkButNeverMovesVirtualTime) {
  bool answered = false, timerFired = false;
  loop.schedule(5, [&] { timerFired = true; });
  double before = loop.now();
  std::thread worker = answerWhileTheLoopRuns([&] { answered = true; });
  EXPECT_TRUE(loop.settle(10));
  worker.join();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(timerFired);
  EXPECT_DOUBLE_EQ(loop.now(), before);
}

// Dropped work may hold the last guard of a transfer in flight; letting it go
// reaches back into the loop, which must not still hold its own lock.
TEST_F(RunLoopTest, WorkDroppedByARestartOrCancelMayReachBackIntoTheLoop) {
  auto guardedTask = [this] {
    auto guard = std::make_shared<RunLoop::ExternalWork>(loop);
    return [guard] {};
  };
  loop.post(guardedTask());
  TimerId timer = loop.schedule(5, guardedTask());
  loop.schedule(6, guardedTask());
  loop.cancel(timer);
  loop.useVirtualClock(2'000'000.0);
  loop.post(guardedTask());
  loop.useSystemClock();
  loop.useVirtualClock(1'000'000.0);
  EXPECT_TRUE(loop.runUntil([] { return true; }, 1.0));
}

// Background tasks: one dispatched while another still runs starts at once on
// another worker (the first waits for it here), and tasks dispatched one after
// another run on workers that ran tasks before.
TEST(BackgroundTasksTest, RunSideBySideAndReuseTheirWorkers) {
  std::promise<void> secondRan;
  std::shared_future<void> second = secondRan.get_future().share();
  std::promise<bool> firstSawSecond;
  platform::dispatchBackground([second, &firstSawSecond] {
    firstSawSecond.set_value(second.wait_for(std::chrono::seconds(20)) == std::future_status::ready);
  });
  platform::dispatchBackground([&secondRan] { secondRan.set_value(); });
  EXPECT_TRUE(firstSawSecond.get_future().get()) << "the second task waited behind the first";

  int mostOnOneThread = 0;
  for (int i = 0; i < 10; ++i) {
    std::promise<int> ran;
    platform::dispatchBackground([&ran] {
      thread_local int tasksOnThisThread = 0;
      ran.set_value(++tasksOnThisThread);
    });
    mostOnOneThread = std::max(mostOnOneThread, ran.get_future().get());
  }
  EXPECT_GT(mostOnOneThread, 1) << "every task started a thread of its own";
}

namespace {
// A clock the loop times its tasks by, moved only by what the tasks do.
double taskClockSeconds = 0;
double readTaskClock() { return taskClockSeconds; }

// Costs the loop's clock `seconds` when it ends.
struct SlowToEnd {
  double seconds;
  ~SlowToEnd() { taskClockSeconds += seconds; }
};

class TaskMeterTest : public RunLoopTest {
 protected:
  void SetUp() override {
    RunLoopTest::SetUp();
    taskClockSeconds = 0;
    setTaskClock(readTaskClock);
    loop.setTaskTiming(true);
  }
  void TearDown() override {
    loop.setTaskTiming(false);
    setTaskClock(nullptr);
  }
};
}  // namespace

// What a task's closure held last ends when the task has run, and that is the
// loop's time too: a task that runs 1 ms and whose closure lets go of a
// screen that takes 5 ms to end costs 6 ms, posted or delayed.
TEST_F(TaskMeterTest, ATasksTimeIncludesTheEndOfWhatItsClosureHeld) {
  struct Case {
    const char* name;
    void (*start)(Task);
  };
  const Case cases[] = {
      {"posted", [](Task task) { RunLoop::main().post(std::move(task)); }},
      {"delayed", [](Task task) { RunLoop::main().schedule(0.5, std::move(task)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loop.resetTaskStatistics();
    auto held = std::make_shared<SlowToEnd>(SlowToEnd{0.005});
    c.start([held] { taskClockSeconds += 0.001; });
    held.reset();  // the closure holds it alone
    loop.runFor(1);
    const auto statistics = loop.taskStatistics();
    EXPECT_EQ(statistics.tasks, 1);
    EXPECT_NEAR(statistics.longestSeconds, 0.006, 1e-9);
  }
}

// A repeating timer keeps its closure between firings: each firing costs what
// it runs, and the closure's end is counted once, by whatever lets it go.
TEST_F(TaskMeterTest, ARepeatingTimerIsTimedByEachFiringAlone) {
  auto held = std::make_shared<SlowToEnd>(SlowToEnd{0.005});
  const TimerId timer = loop.schedule(1, [held] { taskClockSeconds += 0.001; }, 1);
  held.reset();
  loop.runFor(3.5);
  EXPECT_EQ(loop.taskStatistics().tasks, 3);
  EXPECT_NEAR(loop.taskStatistics().longestSeconds, 0.001, 1e-9);
  loop.post([timer] { RunLoop::main().cancel(timer); });
  loop.runUntilIdle();
  EXPECT_NEAR(loop.taskStatistics().longestSeconds, 0.005, 1e-9);
}

namespace {
// Tells the thread it ended on.
struct EndsOnSomeThread {
  std::shared_ptr<std::promise<std::thread::id>> ended = std::make_shared<std::promise<std::thread::id>>();
  EndsOnSomeThread() = default;
  EndsOnSomeThread(EndsOnSomeThread&&) = default;
  EndsOnSomeThread& operator=(EndsOnSomeThread&&) = delete;
  ~EndsOnSomeThread() {
    if (ended) ended->set_value(std::this_thread::get_id());
  }
};

std::thread::id threadItEndedOn(std::future<std::thread::id>& ended) {
  if (ended.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return {};
  return ended.get();
}
}  // namespace

// A value shared to be freed off the main loop: when the main loop's thread
// lets go of its last holder (a screen closing), it ends on a worker; when a
// worker does, it ends there, in place, with no further hand-over.
TEST_F(RunLoopTest, ASharedValueLetGoLastOnTheMainLoopEndsOnAWorker) {
  auto onMain = shareFreedOffMainLoop(EndsOnSomeThread());
  EXPECT_TRUE(isFreedOffMainLoop(onMain));
  auto endedFromMain = onMain->ended->get_future();
  auto otherHolder = onMain;  // two holders: the value ends with the last of them
  onMain.reset();
  EXPECT_EQ(endedFromMain.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  otherHolder.reset();
  const std::thread::id freer = threadItEndedOn(endedFromMain);
  EXPECT_NE(freer, std::thread::id());
  EXPECT_NE(freer, std::this_thread::get_id());

  auto onWorker = shareFreedOffMainLoop(EndsOnSomeThread());
  auto endedFromWorker = onWorker->ended->get_future();
  std::promise<std::thread::id> worker;
  dispatchBackground([held = std::move(onWorker), &worker]() mutable {
    worker.set_value(std::this_thread::get_id());
    held.reset();
  });
  EXPECT_EQ(threadItEndedOn(endedFromWorker), worker.get_future().get());

  EXPECT_FALSE(isFreedOffMainLoop(std::make_shared<const EndsOnSomeThread>()));
}
