// A large answer is read off its socket by the worker's thread, even when the
// main loop serves the transfer as it begins: the loop pauses it at its first
// piece of a large body (declared large, or grown large without a declared
// length) and hands it over, and every byte arrives once, in order, or the
// transfer ends as too large. (Which thread reports the end is not told: the
// loop's thread may hand on what the worker finished. LargeAnswerTourBench
// times what the loop's thread does meanwhile.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/net/TransferWorker.h"
#include "support/VornTest.h"

using namespace platform;
using namespace platform::net;
using vorn::portal::RouteOverride;

namespace {

constexpr char kLargeAnswerPath[] = "/download/large-answer.bin";

struct LargeAnswerCase {
  const char* name;
  std::size_t bytes;
  bool chunked;
  // Bytes that go out before the rest is held back: the loop reads what comes
  // first, and the rest arrives once the transfer was handed over.
  std::size_t firstPiece;
  std::size_t maxAnswerBytes = kMaxApiAnswerBytes;  // past it, the transfer ends as too large
};

class TransferWorkerLargeAnswer : public vorn::test::VornTest {
 protected:
  void TearDown() override {
    portal().releaseHeldBodies();
    VornTest::TearDown();
  }
};

TEST_F(TransferWorkerLargeAnswer, ALargeAnswerHandedToTheWorkerArrivesWholeAndInOrder) {
  const LargeAnswerCase cases[] = {
      {"a megabyte of declared length", 1 << 20, false, 0},
      {"a megabyte of declared length, its first piece held", 1 << 20, false, 40'000},
      {"a megabyte without a declared length, grown large after its first piece", 1 << 20, true, 40'000},
      {"a small answer", 8'000, false, 0},
      {"a megabyte without a declared length past its bound", 1 << 20, true, 40'000, 200'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string body(c.bytes, '\0');
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    RouteOverride route;
    route.body = body;
    route.contentType = "application/octet-stream";
    route.chunked = c.chunked;
    route.holdAfterBytes = c.firstPiece;
    portal().overrideRoute(kLargeAnswerPath, route);

    std::atomic<bool> finished{false};
    std::atomic<std::int64_t> received{0};
    TransferResult result;
    TransferWorker worker(
        [&](TransferResult r) {
          result = std::move(r);
          finished.store(true, std::memory_order_release);
        },
        [&](std::uint64_t, std::int64_t bytes, std::int64_t) { received.store(bytes); });
    auto request = std::make_shared<HttpRequest>();
    request->url = portal().baseUrl() + kLargeAnswerPath;
    request->maxAnswerBytes = c.maxAnswerBytes;
    // Started from a task, inside the loop's driver: the loop serves it from
    // the start, as it does the client's requests.
    RunLoop::main().post([&] { worker.start(1, request, 30, /*reportProgress=*/true); });
    if (c.firstPiece) {
      // The rest goes out once the first piece is in (a release before the
      // request arrived would let nothing go).
      ASSERT_TRUE(awaitWithoutTime([&] { return received.load() >= static_cast<std::int64_t>(c.firstPiece); }));
      portal().releaseHeldBodies();
    }
    ASSERT_TRUE(runUntil([&] { return finished.load(std::memory_order_acquire); }));
    if (c.maxAnswerBytes < c.bytes) {
      EXPECT_EQ(result.error, TransferError::TooLarge);
      continue;
    }
    EXPECT_EQ(result.error, TransferError::None) << result.errorMessage;
    EXPECT_EQ(result.response.status, 200);
    EXPECT_TRUE(result.response.body == body) << "the body arrived with " << result.response.body.size() << " of "
                                              << body.size() << " bytes, or out of order";
  }
}

}  // namespace
