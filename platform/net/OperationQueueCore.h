#pragma once
// The shared state behind an HttpOperationQueue; operations and posted
// outcomes hold it weakly, so nothing is delivered once the queue is gone.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/net/TransferWorker.h"
#include "platform/net/HttpCookieStore.h"
#include "platform/net/HttpOperation.h"

namespace platform::net {

struct OperationQueueCore : std::enable_shared_from_this<OperationQueueCore> {
  explicit OperationQueueCore(std::shared_ptr<HttpCookieStore> store);

  void start(const std::shared_ptr<HttpOperation>& op);
  void cancel(const std::shared_ptr<HttpOperation>& op);
  void timedOut(std::uint64_t id);

  // A transfer's end on its way to the main loop: the answer processed (a JSON
  // body parsed) before the main loop sees it.
  struct Outcome {
    TransferResult transfer;
    std::shared_ptr<HttpOperation> op;  // null when it had ended meanwhile
    bool succeeded = false;             // the processing's result: `answer`, else `error`
    bool processedAside = false;        // on a background worker: a large answer
    std::shared_ptr<const Value> answer;
    std::shared_ptr<const Value> json;  // what the operation's kind reads as JSON
    HttpError error;
    bool ready = false;  // under `mutex`
  };
  // The thread that served the transfer: processes the answer on this thread,
  // or on a background worker when its body is larger than
  // HttpOperationQueue::kProcessedInlineBytes, and queues the outcome for the
  // main loop in the order the transfers ended.
  void transferEnded(TransferResult result);
  // Any thread: the outcome's processing is done; the main loop is asked to
  // hand it on once it heads the queue.
  void outcomeReady(const std::shared_ptr<Outcome>& outcome);
  void postDelivery();
  // Main thread: hands on the outcome at the head of the queue, and asks for
  // the next turn when the one after it is ready too (one task each).
  void deliverNextOutcome();
  // Main thread: the outcome's cookies are stored and its operation finishes.
  void transferDone(Outcome& outcome);
  // Worker thread: new counts of a transfer's body; main thread: their report.
  void transferProgress(std::uint64_t id, std::int64_t received, std::int64_t expected);
  void deliverProgress(const std::shared_ptr<HttpOperation>& op);
  // Ends the queue: stops the worker, drops every operation silently.
  void shutdown();

  // Moves `op` to finished with this outcome (an error, else the answer and
  // its JSON); no effect when it already was. `later`: deliver on a later turn
  // of the main loop rather than now.
  void finish(const std::shared_ptr<HttpOperation>& op, std::optional<HttpError> error,
              std::shared_ptr<const Value> answer, std::shared_ptr<const Value> json, bool later);

  mutable std::mutex mutex;
  std::map<std::uint64_t, std::shared_ptr<HttpOperation>> live;  // by id, so in the order added
  std::uint64_t nextId = 1;
  // Transfers' ends in the order they ended; each is handed to the main loop
  // once it and every one before it are ready, so a small answer that ended
  // after a large one does not overtake it while the large one is parsed.
  std::deque<std::shared_ptr<Outcome>> outcomes;
  bool deliveryPosted = false;  // a deliverNextOutcome task waits on the main loop
  std::shared_ptr<HttpCookieStore> cookies;
  std::unique_ptr<TransferWorker> worker;
};

}  // namespace platform::net
