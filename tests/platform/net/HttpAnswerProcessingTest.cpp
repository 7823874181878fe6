// Where an answer is processed, against the real demo portal over loopback: a
// JSON body larger than the layer's inline bound is parsed on a background
// worker, never on the main loop's thread, and its completion still comes on
// the main thread with the parsed value, at the virtual instant it was sent;
// so is the body of an address of any kind read by the JSON-body kind (the
// portal's ".php" services), which keeps its bytes beside their JSON.
// Transfers' ends reach the main loop in the order they ended: a small answer
// that ended while a large one is parsed waits for it. A large answer's
// failures are those of a small one; cancelling it or destroying the client
// while it is parsed drops its outcome, and its blocks end on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/FreedOffMainLoop.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClientLayer.h"
#include "platform/net/HttpOperationQueue.h"
#include "platform/net/JsonBodyOperation.h"
#include "platform/net/JsonRequestOperation.h"
#include "support/JsonBodyProbe.h"
#include "support/VornTest.h"

using namespace platform;
using namespace platform::net;
using vorn::portal::RouteOverride;
using vorn::test::JsonBodyProbe;
using vorn::test::probedJsonBodyKind;

namespace {

constexpr char kProcessingLargePath[] = "/interface/vorn/large.json";
constexpr char kProcessingSmallPath[] = "/interface/vorn/small.json";
constexpr char kProcessingServicePath[] = "/interface/vorn/largeList.php";
constexpr auto kProcessingHoldLimit = std::chrono::seconds(20);

// A JSON list of records of more than `bytes` bytes.
std::string processingListOver(std::size_t bytes) {
  std::string body = R"({"status":"1","list":[)";
  for (int i = 0; body.size() <= bytes; ++i) {
    if (i) body += ',';
    body += R"({"id":")" + std::to_string(i) + R"(","title":"沃恩轿跑长测报告"})";
  }
  return body + "]}";
}

std::string largeProcessingList() { return processingListOver(2 * HttpOperationQueue::kProcessedInlineBytes); }

// What a probe saw of its operation's processing; the test may hold the
// processing until it lets it go (bounded in real time, so a fault fails
// the test rather than hanging it).
struct ProcessingProbe {
  std::mutex mutex;
  std::condition_variable released;
  bool started = false;
  bool onMainThread = false;
  bool held = false;

  bool hasStarted() {
    std::lock_guard lock(mutex);
    return started;
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      held = false;
    }
    released.notify_all();
  }
};

// The JSON kind, noting where its answer is processed.
class ProbedJsonOperation : public JsonRequestOperation {
 public:
  ProbedJsonOperation(HttpRequest request, std::shared_ptr<ProcessingProbe> probe)
      : JsonRequestOperation(std::move(request)), probe_(std::move(probe)) {}

  bool processResponse(const HttpResponse& response, Value& answer, HttpError& error) const override {
    {
      std::unique_lock lock(probe_->mutex);
      probe_->started = true;
      probe_->onMainThread = RunLoop::main().isMainThread();
      probe_->released.wait_for(lock, kProcessingHoldLimit, [&] { return !probe_->held; });
    }
    return JsonRequestOperation::processResponse(response, answer, error);
  }

 private:
  std::shared_ptr<ProcessingProbe> probe_;
};

// Notes the thread it ends on: a block holding a view must end on the main one.
class EndingWitness {
 public:
  static constexpr int kAlive = 0, kEndedOnMainThread = 1, kEndedElsewhere = 2;
  explicit EndingWitness(std::shared_ptr<std::atomic<int>> ended) : ended_(std::move(ended)) {}
  ~EndingWitness() { *ended_ = RunLoop::main().isMainThread() ? kEndedOnMainThread : kEndedElsewhere; }
  EndingWitness(const EndingWitness&) = delete;
  EndingWitness& operator=(const EndingWitness&) = delete;

 private:
  std::shared_ptr<std::atomic<int>> ended_;
};

struct ProcessedOutcome {
  bool done = false;
  int calls = 0;
  Value answer;
  std::optional<HttpError> error;
  bool onMainThread = false;
  double at = 0;  // on the loop's clock
};

class HttpAnswerProcessing : public vorn::test::VornTest {
 protected:
  void SetUp() override {
    VornTest::SetUp();
    client = std::make_unique<HttpClientLayer>(portal().baseUrl());
    client->registerOperationKind(JsonRequestOperation::kind());
  }
  void TearDown() override {
    client.reset();
    VornTest::TearDown();
  }

  void answerAt(const char* path, std::string body, int status = 200,
                const char* contentType = "application/json; charset=utf-8") {
    RouteOverride answer;
    answer.status = status;
    answer.body = std::move(body);
    answer.contentType = contentType;
    portal().overrideRoute(path, answer);
  }

  // Sends a probed JSON operation for `path`; `order` (if given) gets `name`
  // as the completion arrives.
  std::shared_ptr<HttpOperation> sendProbed(const char* path, const std::shared_ptr<ProcessingProbe>& probe,
                                            ProcessedOutcome& out, std::vector<std::string>* order = nullptr,
                                            std::string name = {}) {
    auto op = std::make_shared<ProbedJsonOperation>(client->requestForUrl("GET", portal().baseUrl() + path), probe);
    auto arrived = [&out, order, name] {
      out.done = true;
      ++out.calls;
      out.onMainThread = RunLoop::main().isMainThread();
      out.at = currentTime();
      if (order) order->push_back(name);
    };
    op->setCompletionBlocks(
        [&out, arrived](HttpOperation&, const Value& answer) {
          out.answer = answer;
          arrived();
        },
        [&out, arrived](HttpOperation&, const HttpError& error) {
          out.error = error;
          arrived();
        });
    client->enqueueOperation(op);
    return op;
  }

  std::unique_ptr<HttpClientLayer> client;
};

TEST_F(HttpAnswerProcessing, ALargeJsonAnswerIsParsedOffTheMainThreadAndArrivesOnItWithinTheStep) {
  answerAt(kProcessingLargePath, largeProcessingList());
  auto probe = std::make_shared<ProcessingProbe>();
  ProcessedOutcome out;
  auto op = sendProbed(kProcessingLargePath, probe, out);
  const double sent = now();
  // Virtual time runs past the time-out: the parsed answer still comes first.
  runFor(40);
  ASSERT_TRUE(out.done);
  ASSERT_FALSE(out.error) << out.error->description;
  EXPECT_EQ(out.calls, 1);
  EXPECT_TRUE(probe->started);
  EXPECT_FALSE(probe->onMainThread);
  EXPECT_TRUE(out.onMainThread);
  EXPECT_EQ(out.at, sent);
  ASSERT_TRUE(isArray(valueFor(out.answer, "list")));
  EXPECT_GT(countOf(valueFor(out.answer, "list")), 1000u);
  EXPECT_EQ(textOf(valueAt(valueFor(out.answer, "list"), 1), "id"), "1");
  // Whoever keeps the tree, its last holder lets it go off the main loop.
  EXPECT_TRUE(isFreedOffMainLoop(op->sharedAnswer()));
}

TEST_F(HttpAnswerProcessing, ALargeAnswerFailsAsASmallOneDoes) {
  const std::string list = largeProcessingList();
  struct Case {
    const char* label;
    std::string body;
    int status;
    const char* contentType;
    std::size_t maxAnswerBytes;  // 0: the request's default
    std::optional<HttpErrorKind> failure;
    int code;
    const char* reason;
  } cases[] = {
      {"parses", list, 200, "application/json", 0, std::nullopt, 0, ""},
      {"cut short", list.substr(0, list.size() - 2), 200, "application/json", 0, HttpErrorKind::NotJson,
       kErrorCannotDecodeContent, "the body is not JSON"},
      {"not JSON at all", "<html>" + std::string(list.size(), 'x') + "</html>", 200, "application/json", 0,
       HttpErrorKind::NotJson, kErrorCannotDecodeContent, "the body is not JSON"},
      {"not a JSON type", list, 200, "text/html", 0, HttpErrorKind::NotJson, kErrorCannotDecodeContent,
       "expected a JSON content type"},
      {"a failing status", list, 500, "application/json", 0, HttpErrorKind::BadStatus, kErrorBadServerResponse,
       "status 500"},
      {"over its bound", list, 200, "application/json", list.size() - 1, HttpErrorKind::Other,
       kErrorDataLengthExceedsMaximum, "it may take"},
  };
  for (const auto& c : cases) {
    answerAt(kProcessingLargePath, c.body, c.status, c.contentType);
    HttpRequest request = client->requestForUrl("GET", portal().baseUrl() + kProcessingLargePath);
    if (c.maxAnswerBytes) request.maxAnswerBytes = c.maxAnswerBytes;
    ProcessedOutcome out;
    client->send(
        std::move(request),
        [&out](HttpOperation&, const Value& answer) {
          out.done = true;
          out.answer = answer;
          out.onMainThread = RunLoop::main().isMainThread();
          out.at = currentTime();
        },
        [&out](HttpOperation&, const HttpError& error) {
          out.done = true;
          out.error = error;
          out.onMainThread = RunLoop::main().isMainThread();
          out.at = currentTime();
        });
    const double sent = now();
    runFor(40);
    ASSERT_TRUE(out.done) << c.label;
    EXPECT_TRUE(out.onMainThread) << c.label;
    EXPECT_EQ(out.at, sent) << c.label;
    if (!c.failure) {
      ASSERT_FALSE(out.error) << c.label << ": " << out.error->description;
      EXPECT_GT(countOf(valueFor(out.answer, "list")), 1000u) << c.label;
      continue;
    }
    ASSERT_TRUE(out.error) << c.label;
    EXPECT_EQ(out.error->kind, *c.failure) << c.label;
    EXPECT_EQ(out.error->code, c.code) << c.label;
    EXPECT_NE(out.error->description.find(c.reason), std::string::npos) << c.label << ": " << out.error->description;
  }
}

TEST_F(HttpAnswerProcessing, ASmallAnswerThatEndedWhileALargeOneIsParsedArrivesAfterIt) {
  answerAt(kProcessingLargePath, largeProcessingList());
  answerAt(kProcessingSmallPath, R"({"status":"1"})");
  auto largeProbe = std::make_shared<ProcessingProbe>();
  largeProbe->held = true;
  auto smallProbe = std::make_shared<ProcessingProbe>();
  ProcessedOutcome large, small;
  std::vector<std::string> order;
  sendProbed(kProcessingLargePath, largeProbe, large, &order, "large");
  // The large transfer has ended once its parse has begun; the small one is
  // sent after that, so it ends later, and is processed while the large one is held.
  ASSERT_TRUE(awaitWithoutTime([&] { return largeProbe->hasStarted(); }));
  sendProbed(kProcessingSmallPath, smallProbe, small, &order, "small");
  ASSERT_TRUE(awaitWithoutTime([&] { return smallProbe->hasStarted(); }));
  runUntilIdle();
  EXPECT_FALSE(small.done) << "it overtook the large answer";
  largeProbe->release();
  ASSERT_TRUE(runUntil([&] { return large.done && small.done; }));
  EXPECT_EQ(order, (std::vector<std::string>{"large", "small"}));
  EXPECT_FALSE(large.error);
  EXPECT_FALSE(small.error);
  EXPECT_EQ(textOf(small.answer, "status"), "1");
}

TEST_F(HttpAnswerProcessing, CancellingALargeAnswerWhileItIsParsedEndsItAsCancelledAndLetsTheNextThrough) {
  answerAt(kProcessingLargePath, largeProcessingList());
  answerAt(kProcessingSmallPath, R"({"status":"1"})");
  auto largeProbe = std::make_shared<ProcessingProbe>();
  largeProbe->held = true;
  auto smallProbe = std::make_shared<ProcessingProbe>();
  ProcessedOutcome large, small;
  auto op = sendProbed(kProcessingLargePath, largeProbe, large);
  ASSERT_TRUE(awaitWithoutTime([&] { return largeProbe->hasStarted(); }));
  sendProbed(kProcessingSmallPath, smallProbe, small);
  ASSERT_TRUE(awaitWithoutTime([&] { return smallProbe->hasStarted(); }));
  op->cancel();
  runUntilIdle();
  ASSERT_TRUE(large.done);
  ASSERT_TRUE(large.error);
  EXPECT_EQ(large.error->kind, HttpErrorKind::Cancelled);
  largeProbe->release();
  ASSERT_TRUE(runUntil([&] { return small.done; }));
  EXPECT_FALSE(small.error);
  EXPECT_EQ(large.calls, 1) << "the parsed answer came after its cancelling";
}

TEST_F(HttpAnswerProcessing, DestroyingTheClientWhileALargeAnswerIsParsedDropsItsBlocks) {
  answerAt(kProcessingLargePath, largeProcessingList());
  auto probe = std::make_shared<ProcessingProbe>();
  probe->held = true;
  ProcessedOutcome out;
  sendProbed(kProcessingLargePath, probe, out);
  ASSERT_TRUE(awaitWithoutTime([&] { return probe->hasStarted(); }));
  client.reset();
  probe->release();
  ASSERT_TRUE(RunLoop::main().settle(20.0));  // the parse ends; nothing is left in flight
  runFor(40);
  EXPECT_FALSE(out.done);
}

TEST_F(HttpAnswerProcessing, AnAnswerOfAnyAddressCarriesItsBytesAndTheJsonTheyHoldReadOffTheMainThreadWhenLarge) {
  const std::string list = largeProcessingList();
  struct Case {
    const char* label;
    std::string body;
    bool large;
    bool json;
  } cases[] = {
      {"a large list", list, true, true},
      {"a small list", R"({"status":"1","list":[]})", false, true},
      // A body that is not JSON still succeeds, with its bytes and no JSON:
      // its reader takes its own failure path, as when it parsed the bytes itself.
      {"a large page", "<html>" + std::string(list.size(), 'x') + "</html>", true, false},
      {"a list cut short", list.substr(0, list.size() - 2), true, false},
      {"a small text", "ok", false, false},
  };
  for (const auto& c : cases) {
    // The portal's services name no JSON type; their addresses end in ".php".
    answerAt(kProcessingServicePath, c.body, 200, "text/html; charset=utf-8");
    auto probe = std::make_shared<JsonBodyProbe>();
    client->setDefaultOperationKind(probedJsonBodyKind(probe));
    ProcessedOutcome out;
    std::shared_ptr<const Value> json;
    auto op = client->get(
        portal().baseUrl() + kProcessingServicePath,
        [&out, &json](HttpOperation& operation, const Value& answer) {
          out.done = true;
          out.answer = answer;
          json = operation.answerJson();
          out.onMainThread = RunLoop::main().isMainThread();
        },
        [&out](HttpOperation&, const HttpError& error) {
          out.done = true;
          out.error = error;
        });
    ASSERT_TRUE(runUntil([&] { return out.done; })) << c.label;
    ASSERT_FALSE(out.error) << c.label << ": " << out.error->description;
    EXPECT_TRUE(out.onMainThread) << c.label;
    EXPECT_EQ(bytesAsString(out.answer), c.body) << c.label;
    const auto readings = probe->readings();
    ASSERT_EQ(readings.size(), 1u) << c.label;
    if (c.large) {
      EXPECT_FALSE(readings[0].onMainThread) << c.label;
    }
    // The tree the worker made is the one handed over, not a copy of it.
    EXPECT_EQ(json.get(), readings[0].tree) << c.label;
    EXPECT_EQ(static_cast<bool>(json), c.json) << c.label;
    if (c.json) {
      EXPECT_EQ(*json, *parseJson(std::string_view(c.body))) << c.label;
      EXPECT_EQ(isFreedOffMainLoop(json), c.large) << c.label;
    }
  }
}

TEST_F(HttpAnswerProcessing, ALargeAnswerCancelledAndItsClientDestroyedInOneTurnLetsItsBlocksGoOnTheMainThread) {
  answerAt(kProcessingLargePath, largeProcessingList());
  auto probe = std::make_shared<ProcessingProbe>();
  probe->held = true;
  auto op = std::make_shared<ProbedJsonOperation>(
      client->requestForUrl("GET", portal().baseUrl() + kProcessingLargePath), probe);
  auto ended = std::make_shared<std::atomic<int>>(EndingWitness::kAlive);
  auto witness = std::make_shared<EndingWitness>(ended);
  bool called = false;
  op->setCompletionBlocks([witness, &called](HttpOperation&, const Value&) { called = true; },
                          [witness, &called](HttpOperation&, const HttpError&) { called = true; });
  witness.reset();  // the blocks hold it alone now
  client->enqueueOperation(op);
  ASSERT_TRUE(awaitWithoutTime([&] { return probe->hasStarted(); }));
  op->cancel();
  client.reset();
  op.reset();
  runUntilIdle();
  // The parse ends after the loop has dropped the operation: the worker then
  // holds its last reference.
  probe->release();
  ASSERT_TRUE(awaitWithoutTime([&] { return *ended != EndingWitness::kAlive; }));
  EXPECT_EQ(*ended, EndingWitness::kEndedOnMainThread);
  EXPECT_FALSE(called);
}

}  // namespace
