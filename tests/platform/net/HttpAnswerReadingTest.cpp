// Who reads an answer off the socket: the main loop's thread while it waits
// inside the loop, the layer's own thread once it has left. Either way each
// operation gets its own answer once, on the loop; an answer that arrives
// while the loop's thread is away is still read and waits for the loop; an
// operation cancelled before that turn gets only its cancellation.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClientLayer.h"
#include "support/VornTest.h"

using namespace platform;
using namespace platform::net;
using vorn::portal::PortalAnswer;
using vorn::portal::ReceivedRequest;
using vorn::portal::RouteOverride;

namespace {

constexpr char kHeldPath[] = "/held/answer.php";
constexpr char kEchoPath[] = "/echo/number.php";

struct Outcome {
  int calls = 0;
  std::string body;
  std::optional<HttpError> error;
};

class HttpAnswerReading : public vorn::test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    client = std::make_unique<HttpClientLayer>(portal().baseUrl());
    portal().addHandler(kEchoPath, [](const ReceivedRequest& r) {
      PortalAnswer a;
      a.body = r.param("n");
      a.contentType = "text/plain";
      return a;
    });
  }
  void TearDown() override {
    RunLoop::main().setWakeHandler({});
    portal().releaseHeldBodies();
    client.reset();
    VornTest::TearDown();
  }

  std::shared_ptr<HttpOperation> get(const std::string& path, Outcome& out) {
    return client->get(
        portal().baseUrl() + path,
        [&out](HttpOperation&, const Value& answer) {
          ++out.calls;
          out.body = bytesAsString(answer);
        },
        [&out](HttpOperation&, const HttpError& error) {
          ++out.calls;
          out.error = error;
        });
  }

  // Blocks the loop's thread without running the loop until something waits on
  // it (an answer read by another thread): a wait on real I/O only.
  bool awaitWorkPostedToTheLoop() {
    RunLoop::main().setWakeHandler([this] {
      { std::lock_guard lock(wakeMutex_); }
      woken_.notify_all();
    });
    std::unique_lock lock(wakeMutex_);
    bool posted = woken_.wait_for(lock, std::chrono::seconds(20), [] { return RunLoop::main().hasDueWork(); });
    lock.unlock();
    RunLoop::main().setWakeHandler({});
    return posted;
  }

  std::unique_ptr<HttpClientLayer> client;

 private:
  std::mutex wakeMutex_;
  std::condition_variable woken_;
};

TEST_F(HttpAnswerReading, AnAnswerArrivingWhileTheLoopIsAwayWaitsForItsTurnAndACancelBeforeThatTurnWins) {
  const std::string body(4000, 'x');
  RouteOverride held;
  held.body = body;
  held.contentType = "application/octet-stream";
  held.holdAfterBytes = 10;
  portal().overrideRoute(kHeldPath, held);

  for (bool cancelBeforeItsTurn : {false, true}) {
    SCOPED_TRACE(cancelBeforeItsTurn ? "cancelled before its turn" : "left to arrive");
    Outcome out;
    std::shared_ptr<HttpOperation> op;
    const std::size_t before = portal().requestCount();
    // Started from a task on the loop, as the app starts its requests; the loop
    // serves the transfer until its thread leaves the loop below.
    dispatchMain([&] { op = get(kHeldPath, out); });
    ASSERT_TRUE(awaitWithoutTime([&] { return portal().requestCount() == before + 1; }));
    ASSERT_TRUE(op);
    const double started = now();

    portal().releaseHeldBodies();
    ASSERT_TRUE(awaitWorkPostedToTheLoop()) << "nobody read the answer while the loop was away";
    EXPECT_EQ(out.calls, 0) << "blocks run only on the loop";
    if (cancelBeforeItsTurn) op->cancel();
    runUntilIdle();

    EXPECT_EQ(out.calls, 1);
    if (cancelBeforeItsTurn) {
      ASSERT_TRUE(out.error);
      EXPECT_EQ(out.error->kind, HttpErrorKind::Cancelled);
    } else {
      EXPECT_FALSE(out.error);
      EXPECT_EQ(out.body, body);
    }
    EXPECT_EQ(now(), started);
    runFor(20);  // past every time-out: nothing more arrives
    EXPECT_EQ(out.calls, 1);
  }
}

TEST_F(HttpAnswerReading, RequestsChainedFromAnswersAndStartedTogetherEachGetTheirOwnAnswerOnce) {
  // A chain: each answer starts the next request from its block, on the loop.
  constexpr int kChain = 25;
  std::vector<Outcome> chain(kChain);
  std::function<void(int)> startLink = [&](int i) {
    client->get(
        portal().baseUrl() + kEchoPath + "?n=" + std::to_string(i),
        [&, i](HttpOperation&, const Value& answer) {
          ++chain[i].calls;
          chain[i].body = bytesAsString(answer);
          if (i + 1 < kChain) startLink(i + 1);
        },
        [&, i](HttpOperation&, const HttpError& error) {
          ++chain[i].calls;
          chain[i].error = error;
        });
  };
  // Alongside it, a burst started in one task, on several connections at once.
  constexpr int kBurst = 6;
  std::vector<Outcome> burst(kBurst);
  dispatchMain([&] {
    startLink(0);
    for (int i = 0; i < kBurst; ++i) get(std::string(kEchoPath) + "?n=" + std::to_string(100 + i), burst[i]);
  });

  auto allDone = [&] {
    for (const auto* list : {&chain, &burst})
      for (const auto& o : *list)
        if (o.calls == 0) return false;
    return true;
  };
  ASSERT_TRUE(runUntil(allDone, 30.0));
  runFor(20);  // past every time-out: no block runs twice
  for (int i = 0; i < kChain; ++i) {
    EXPECT_FALSE(chain[i].error) << i;
    EXPECT_EQ(chain[i].calls, 1) << i;
    EXPECT_EQ(chain[i].body, std::to_string(i));
  }
  for (int i = 0; i < kBurst; ++i) {
    EXPECT_FALSE(burst[i].error) << i;
    EXPECT_EQ(burst[i].calls, 1) << i;
    EXPECT_EQ(burst[i].body, std::to_string(100 + i));
  }
  EXPECT_EQ(portal().requestsTo(kEchoPath).size(), static_cast<std::size_t>(kChain + kBurst));
}

}  // namespace
