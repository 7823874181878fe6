#include "platform/net/OperationQueueCore.h"

#include "platform/foundation/ValueCopy.h"
#include "platform/net/HttpOperationQueue.h"
#include "platform/net/HttpUrl.h"
#include "platform/net/RequestLog.h"

namespace platform::net {
namespace {

// A transfer also ends in real time, well after its time-out on the main loop's
// clock, so that nothing hangs on a loop that is not running.
constexpr double kRealTimeoutMarginSeconds = 30.0;

HttpError errorForTransfer(TransferError error, const std::string& message) {
  switch (error) {
    case TransferError::TimedOut:
      return HttpError::make(HttpErrorKind::TimedOut, kErrorTimedOut, "the request timed out");
    case TransferError::CannotResolveHost:
    case TransferError::CannotResolveProxy:
      return HttpError::make(HttpErrorKind::NoConnection, kErrorCannotFindHost, message);
    case TransferError::CannotConnect:
      return HttpError::make(HttpErrorKind::NoConnection, kErrorCannotConnectToHost, message);
    case TransferError::UnsupportedProtocol:
    case TransferError::MalformedUrl:
      return HttpError::make(HttpErrorKind::Other, -1000, message);
    case TransferError::TooLarge:
      return HttpError::make(HttpErrorKind::Other, kErrorDataLengthExceedsMaximum, message);
    case TransferError::None:
    case TransferError::ConnectionLost:
      break;
  }
  return HttpError::make(HttpErrorKind::NoConnection, kErrorConnectionLost, message);
}

// The sender's "Cookie" header stays first; stored cookies of other names follow.
void addStoredCookies(HttpRequest& request, const HttpCookieStore& store) {
  auto stored = store.cookiesForUrl(request.url);
  if (stored.empty()) return;
  std::string header = request.headers.get("Cookie");
  auto present = [&](const std::string& name) {
    std::size_t start = 0;
    while (start < header.size()) {
      auto end = header.find(';', start);
      if (end == std::string::npos) end = header.size();
      std::string item = header.substr(start, end - start);
      auto b = item.find_first_not_of(' ');
      if (b != std::string::npos) item.erase(0, b);
      auto eq = item.find('=');
      if (item.substr(0, eq) == name) return true;
      start = end + 1;
    }
    return false;
  };
  bool changed = false;
  for (const auto& c : stored) {
    if (present(c.name)) continue;
    if (!header.empty()) header += "; ";
    header += c.name + "=" + c.value;
    changed = true;
  }
  if (changed) request.headers.set("Cookie", header);
}

// Reads only the answer, so it may run on any thread.
void processAnswer(OperationQueueCore::Outcome& outcome) {
  const HttpOperation& op = *outcome.op;
  const HttpResponse& response = outcome.transfer.response;
  Value answer;
  outcome.succeeded = op.processResponse(response, answer, outcome.error);
  if (!outcome.succeeded) return;
  outcome.answer = shareValue(std::move(answer), response.body.size());
  outcome.json = op.jsonOf(response, outcome.answer);
}

// Lets the blocks of an operation that will never deliver go on this thread
// (the main one): a worker may hold the operation's last reference.
void dropBlocks(HttpOperation::SuccessBlock& success, HttpOperation::FailureBlock& failure,
                HttpOperation::DownloadProgressBlock& progress) {
  HttpOperation::SuccessBlock droppedSuccess = std::move(success);
  HttpOperation::FailureBlock droppedFailure = std::move(failure);
  HttpOperation::DownloadProgressBlock droppedProgress = std::move(progress);
  success = nullptr;
  failure = nullptr;
  progress = nullptr;
}

}  // namespace

OperationQueueCore::OperationQueueCore(std::shared_ptr<HttpCookieStore> store) : cookies(std::move(store)) {}

void OperationQueueCore::start(const std::shared_ptr<HttpOperation>& op) {
  int expected = HttpOperation::kReady;
  if (!op->state_.compare_exchange_strong(expected, HttpOperation::kExecuting)) return;
  op->queue_ = weak_from_this();
  if (op->cancelled_) {
    finish(op, HttpError::make(HttpErrorKind::Cancelled, kErrorCancelled, "cancelled"), nullptr, nullptr, true);
    return;
  }
  HttpRequest& request = op->request_;
  if (request.shouldHandleCookies && cookies) addStoredCookies(request, *cookies);
  if (hasRequestLogger()) logSentRequest({request.method, request.url, request.headers, request.body.size()});

  std::uint64_t id;
  {
    std::lock_guard lock(mutex);
    id = nextId++;
  }
  op->id_ = id;
  op->inFlight_ = std::make_shared<RunLoop::ExternalWork>(RunLoop::main());
  std::weak_ptr<OperationQueueCore> weak = weak_from_this();
  double timeout = request.timeoutSeconds > 0 ? request.timeoutSeconds : kDefaultTimeoutSeconds;
  op->timeoutTimer_ = RunLoop::main().schedule(timeout, [weak, id] {
    if (auto core = weak.lock()) core->timedOut(id);
  });
  TransferWorker* transfers;
  {
    std::lock_guard lock(mutex);
    if (!worker || op->state_ != HttpOperation::kExecuting) return;  // cancelled meanwhile, or shutting down
    live[id] = op;
    transfers = worker.get();
  }
  // The transfer reads the operation's request in place (it is not changed once
  // started) and keeps the operation alive until it ends. Started outside the
  // lock: what it reports at once (progress, an immediate failure) takes it.
  transfers->start(id, std::shared_ptr<const HttpRequest>(op, &op->request_), timeout + kRealTimeoutMarginSeconds,
                   static_cast<bool>(op->downloadProgress_));
}

void OperationQueueCore::cancel(const std::shared_ptr<HttpOperation>& op) {
  if (op->state_ != HttpOperation::kExecuting) return;
  finish(op, HttpError::make(HttpErrorKind::Cancelled, kErrorCancelled, "cancelled"), nullptr, nullptr, true);
}

void OperationQueueCore::timedOut(std::uint64_t id) {
  std::shared_ptr<HttpOperation> op;
  {
    std::lock_guard lock(mutex);
    auto it = live.find(id);
    if (it == live.end()) return;
    op = it->second;
  }
  op->timeoutTimer_ = 0;  // it has fired
  finish(op, HttpError::make(HttpErrorKind::TimedOut, kErrorTimedOut, "the request timed out"), nullptr, nullptr,
         false);
}

void OperationQueueCore::transferEnded(TransferResult result) {
  auto outcome = std::make_shared<Outcome>();
  outcome->transfer = std::move(result);
  {
    std::lock_guard lock(mutex);
    auto it = live.find(outcome->transfer.id);
    if (it != live.end()) outcome->op = it->second;  // else cancelled or timed out meanwhile
    outcomes.push_back(outcome);
  }
  if (!outcome->op || outcome->transfer.error != TransferError::None) {
    outcomeReady(outcome);
    return;
  }
  if (outcome->transfer.response.body.size() <= HttpOperationQueue::kProcessedInlineBytes) {
    processAnswer(*outcome);
    outcomeReady(outcome);
    return;
  }
  // A large body's parse is a task of its own on a background worker: this
  // thread may be the main loop's (it reads the answers while it waits), and
  // the layer's worker thread must go on serving the other transfers (the
  // main loop's thread takes the same lock to hand on what it read).
  outcome->processedAside = true;
  std::weak_ptr<OperationQueueCore> weak = weak_from_this();
  dispatchBackground([weak, outcome, work = std::make_shared<BackgroundWork>()] {
    processAnswer(*outcome);
    if (auto core = weak.lock()) core->outcomeReady(outcome);
  });
}

void OperationQueueCore::outcomeReady(const std::shared_ptr<Outcome>& outcome) {
  {
    std::lock_guard lock(mutex);
    outcome->ready = true;
    // Only the head of the queue is handed on; one that ended later waits for it.
    if (deliveryPosted || outcomes.empty() || !outcomes.front()->ready) return;
    deliveryPosted = true;
  }
  postDelivery();
}

void OperationQueueCore::postDelivery() {
  std::weak_ptr<OperationQueueCore> weak = weak_from_this();
  RunLoop::main().post([weak] {
    if (auto core = weak.lock()) core->deliverNextOutcome();
  });
}

void OperationQueueCore::deliverNextOutcome() {
  std::shared_ptr<Outcome> next;
  bool more;
  {
    std::lock_guard lock(mutex);
    deliveryPosted = false;
    if (outcomes.empty() || !outcomes.front()->ready) return;
    next = std::move(outcomes.front());
    outcomes.pop_front();
    more = !outcomes.empty() && outcomes.front()->ready;
    deliveryPosted = more;
  }
  // Asked for before this one's blocks run, so that what they post comes after it.
  if (more) postDelivery();
  transferDone(*next);
  // A large answer's values are let go on a background worker too (when nobody
  // else holds its operation): freeing them costs a good part of their parse.
  // The operation's blocks have run or been dropped by now; what is left is data.
  if (next->processedAside) dispatchBackground([next = std::move(next)] {});
}

void OperationQueueCore::transferDone(Outcome& outcome) {
  TransferResult& result = outcome.transfer;
  std::shared_ptr<HttpOperation> op;
  {
    std::lock_guard lock(mutex);
    auto it = live.find(result.id);
    if (it == live.end()) return;  // cancelled or timed out meanwhile
    op = it->second;
  }
  op->response_ = std::move(result.response);
  if (result.error != TransferError::None) {
    finish(op, errorForTransfer(result.error, result.errorMessage), nullptr, nullptr, false);
    return;
  }
  const HttpResponse& response = op->response_;
  if (op->request_.shouldHandleCookies && cookies) {
    auto values = response.headers.getAll("Set-Cookie");
    if (!values.empty()) cookies->setCookiesFromHeaders(values, response.url.empty() ? op->request_.url : response.url);
  }
  if (outcome.succeeded) {
    finish(op, std::nullopt, std::move(outcome.answer), std::move(outcome.json), false);
  } else {
    finish(op, std::move(outcome.error), nullptr, nullptr, false);
  }
}

void OperationQueueCore::transferProgress(std::uint64_t id, std::int64_t received, std::int64_t expected) {
  std::shared_ptr<HttpOperation> op;
  {
    std::lock_guard lock(mutex);
    auto it = live.find(id);
    if (it == live.end()) return;  // finished, cancelled or timed out meanwhile
    op = it->second;
    op->progressReceived_ = received;
    op->progressExpected_ = expected;
    if (op->progressPosted_) return;  // the report already waiting carries these counts
    op->progressPosted_ = true;
  }
  std::weak_ptr<OperationQueueCore> weak = weak_from_this();
  RunLoop::main().post([weak, op] {
    if (auto core = weak.lock()) core->deliverProgress(op);
  });
}

void OperationQueueCore::deliverProgress(const std::shared_ptr<HttpOperation>& op) {
  std::int64_t received, expected;
  {
    std::lock_guard lock(mutex);
    op->progressPosted_ = false;
    received = op->progressReceived_;
    expected = op->progressExpected_;
  }
  if (op->state_ != HttpOperation::kExecuting || op->cancelled_ || !op->downloadProgress_) return;
  auto self = shared_from_this();  // the block may destroy the client
  auto block = op->downloadProgress_;
  block(*op, received, expected);
}

void OperationQueueCore::finish(const std::shared_ptr<HttpOperation>& op, std::optional<HttpError> error,
                                std::shared_ptr<const Value> answer, std::shared_ptr<const Value> json, bool later) {
  int expected = HttpOperation::kExecuting;
  if (!op->state_.compare_exchange_strong(expected, HttpOperation::kFinished)) return;
  bool stopTransfer = error && (error->kind == HttpErrorKind::Cancelled || error->kind == HttpErrorKind::TimedOut);
  {
    std::lock_guard lock(mutex);
    live.erase(op->id_);
    if (stopTransfer && worker) worker->cancel(op->id_);
  }
  if (op->timeoutTimer_) RunLoop::main().cancel(op->timeoutTimer_);
  op->timeoutTimer_ = 0;
  op->inFlight_.reset();
  if (error) {
    if (error->kind == HttpErrorKind::Cancelled) op->cancelled_ = true;
    op->error_ = std::move(error);
  } else {
    op->answer_ = std::move(answer);
    op->json_ = std::move(json);
  }

  auto deliver = [](const std::shared_ptr<HttpOperation>& op) {
    auto success = std::move(op->success_);
    auto failure = std::move(op->failure_);
    op->success_ = nullptr;
    op->failure_ = nullptr;
    op->downloadProgress_ = nullptr;
    if (op->error_) {
      if (failure) failure(*op, *op->error_);
    } else if (success) {
      success(*op, op->answer());
    }
  };
  if (!later && RunLoop::main().isMainThread()) {
    auto self = shared_from_this();  // a block may destroy the client
    deliver(op);
    return;
  }
  std::weak_ptr<OperationQueueCore> weak = weak_from_this();
  dispatchMain([weak, op, deliver] {
    auto core = weak.lock();
    if (!core) {
      // The client is gone: its blocks are dropped, here, though the
      // operation may live on in a worker that still parses its answer.
      dropBlocks(op->success_, op->failure_, op->downloadProgress_);
      return;
    }
    deliver(op);
  });
}

void OperationQueueCore::shutdown() {
  std::unique_ptr<TransferWorker> stopping;
  {
    std::lock_guard lock(mutex);
    stopping = std::move(worker);
  }
  stopping.reset();  // joins the worker thread
  std::map<std::uint64_t, std::shared_ptr<HttpOperation>> dropped;
  std::deque<std::shared_ptr<Outcome>> undelivered;
  {
    std::lock_guard lock(mutex);
    dropped.swap(live);
    undelivered.swap(outcomes);
  }
  for (auto& [id, op] : dropped) {
    op->state_ = HttpOperation::kFinished;
    if (op->timeoutTimer_) RunLoop::main().cancel(op->timeoutTimer_);
    op->timeoutTimer_ = 0;
    op->inFlight_.reset();
    // An operation whose large answer is being parsed may end on the parsing worker.
    dropBlocks(op->success_, op->failure_, op->downloadProgress_);
  }
}

}  // namespace platform::net
