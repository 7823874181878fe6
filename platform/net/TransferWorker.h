#pragma once
// Runs every transfer of one operation queue through one libcurl multi handle:
// redirects followed (at most 10), compressed answers unpacked, connections kept
// for the next request to the same server, proxies taken from the environment,
// https verified against the system's authorities and the address's host.
// Every answer is bounded by its request's maxAnswerBytes, counted after
// decoding.
// The thread that waits for the answers reads them: while the main run loop
// blocks inside one of its drivers it serves the transfers' sockets itself
// (RunLoop::IoSource), so a loopback answer reaches it without a hand-off
// between threads; whenever the loop does not serve them (its thread is busy
// elsewhere, or sleeps outside the loop, as the desktop window does), the
// worker's own thread does. A large answer (64 KB or more, declared or grown
// to it) is the worker's alone: the loop pauses it at its first large piece and
// leaves every socket to the worker until it is in, so that no megabyte is read
// and copied in one of the loop's turns. A transfer is set up and its request
// written at once on the thread that starts it. Other threads talk to it through start()
// and cancel().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/HttpRequest.h"

namespace platform::net {

// Why a transfer ended without an answer.
enum class TransferError {
  None,
  MalformedUrl,
  UnsupportedProtocol,
  CannotResolveHost,
  CannotResolveProxy,
  CannotConnect,
  TimedOut,
  // The connection failed or closed before a whole answer, the answer could not
  // be read or decoded, TLS refused the server, or redirects did not end.
  ConnectionLost,
  // The answer declared or grew past the bytes its request may take.
  TooLarge,
};

struct TransferResult {
  std::uint64_t id = 0;
  TransferError error = TransferError::None;
  std::string errorMessage;
  HttpResponse response;
  // The request answered (its owner stays alive until the outcome is handled).
  std::shared_ptr<const HttpRequest> request;
};

class TransferWorker {
 public:
  // Bytes of an answer's body received so far and expected (-1 when the answer
  // names no length).
  using ProgressReport = std::function<void(std::uint64_t id, std::int64_t received, std::int64_t expected)>;
  // Received bytes are reported once at least this many more have arrived since
  // the last report, or once the whole expected body is in.
  static constexpr std::int64_t kProgressStepBytes = 8 * 1024;

  // `done` runs once per transfer that was neither cancelled nor cut short by
  // the worker's end; `progress` (optional) as the body of a transfer started
  // with reportProgress arrives. Both run on whichever thread served the
  // transfer (the main loop's or the worker's), never under the worker's lock,
  // in the order the transfers finished.
  explicit TransferWorker(std::function<void(TransferResult)> done, ProgressReport progress = {});
  // Stops the thread and frees every transfer still in flight without a report.
  ~TransferWorker();
  TransferWorker(const TransferWorker&) = delete;
  TransferWorker& operator=(const TransferWorker&) = delete;

  // Thread-safe. The request is read, not copied: it must stay unchanged and
  // alive until the transfer is reported done or cancelled.
  // `realTimeoutSeconds` bounds the transfer in real time (0: none).
  void start(std::uint64_t id, std::shared_ptr<const HttpRequest> request, double realTimeoutSeconds,
             bool reportProgress = false);
  // Thread-safe; a transfer that already finished is not affected. Once it
  // returns, the transfer no longer reads its request.
  void cancel(std::uint64_t id);

  // Authorities trusted instead of the system's: a PEM file ("" for the
  // system's again). For tests that serve https with a certificate of their own.
  static void setCertificateAuthorities(std::string pemFile);

 private:
  struct Engine;
  std::shared_ptr<Engine> engine_;
  std::thread thread_;
};

}  // namespace platform::net
