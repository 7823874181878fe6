// Failures that need no server: a refused connection, cancelling by path, a
// client destroyed with requests in flight, and which requests a proxy named
// by the environment carries.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClientLayer.h"

using namespace platform;
using namespace platform::net;

namespace {

// A loopback port that nothing listens on: bound once, then closed.
int closedPort() {
  // The socket is never put into listening state, so once it is closed a connect to the port is
  // refused at once instead of waiting for a time-out.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port. The number is known after bind, which is why
  // getsockname has to read it back before the socket is closed.
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// What one request reported. The error stays empty until the failure block runs, so tests check it
// before reading through it. The blocks write here by reference, so the object must stay alive
// until they have run or can no longer run.
struct FailureOutcome {
  bool done = false;
  bool succeeded = false;
  std::optional<HttpError> error;
  bool onMainThread = false;
};

// Makes the success and failure blocks for one request. Both capture the outcome by reference and
// set done, which is the flag the tests hand to runUntil; succeeded is set by the success block
// alone, error by the failure block alone.
std::pair<HttpOperation::SuccessBlock, HttpOperation::FailureBlock> recordInto(FailureOutcome& out) {
  return {[&out](HttpOperation&, const Value&) {
            out.done = true;
            out.succeeded = true;
            out.onMainThread = RunLoop::main().isMainThread();
          },
          [&out](HttpOperation&, const HttpError& e) {
            out.done = true;
            out.error = e;
            out.onMainThread = RunLoop::main().isMainThread();
          }};
}

class HttpFailuresWithoutServer : public ::testing::Test {
 protected:
  // Tests subtract this start value from currentTime() to learn how many seconds passed on the
  // loop's clock.
  void SetUp() override { RunLoop::main().useVirtualClock(1'800'000'000); }
  // GoogleTest builds a new fixture object for each test, so each test asks for its own closed
  // port.
  std::string base = "http://127.0.0.1:" + std::to_string(closedPort());
};

TEST_F(HttpFailuresWithoutServer, ARefusedConnectionFailsAsNoConnection) {
  HttpClientLayer client(base);
  FailureOutcome out;
  auto [ok, fail] = recordInto(out);
  client.get(base + "/interface/vorn/list.php?id=1", ok, fail);
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return out.done; }));
  // An assertion rather than an expectation: the lines below dereference the optional, which must
  // not happen when it is empty.
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.error->kind, HttpErrorKind::NoConnection);
  EXPECT_EQ(out.error->code, kErrorCannotConnectToHost);
  EXPECT_TRUE(out.onMainThread);
  // 15 seconds is the time-out a built request carries by default, so a smaller difference means
  // the refusal itself ended the request.
  EXPECT_LT(currentTime() - 1'800'000'000, 15.0) << "failed at once, not by the time-out";
}

// Sets four requests side by side: two GETs of one path with different queries, a GET whose path
// merely starts with the same text, and a POST to the same path. The cancel call must pick out the
// first two.
TEST_F(HttpFailuresWithoutServer, CancelByPathEndsOnlyThatPathsRequestsWithMinus999) {
  HttpClientLayer client(base);
  FailureOutcome listA, listB, other, postToList;
  auto [okA, failA] = recordInto(listA);
  auto [okB, failB] = recordInto(listB);
  auto [okO, failO] = recordInto(other);
  auto [okP, failP] = recordInto(postToList);
  client.get(base + "/app/5/notice.php?page=1", okA, failA);
  client.get(base + "/app/5/notice.php?page=2", okB, failB);
  client.get(base + "/app/5/notice.php.bak", okO, failO);
  client.post(base + "/app/5/notice.php", "x", {}, okP, failP);

  // Only GETs of that path: the POST stays.
  client.cancelAllHTTPOperations("GET", base + "/app/5/notice.php?whatever=1");
  EXPECT_FALSE(listA.done) << "blocks run on a later turn, never inside the call";
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return listA.done && listB.done && other.done && postToList.done; }));
  for (FailureOutcome* o : {&listA, &listB}) {
    ASSERT_TRUE(o->error);
    EXPECT_EQ(o->error->kind, HttpErrorKind::Cancelled);
    EXPECT_EQ(o->error->code, kErrorCancelled);
  }
  // These two were left running and met the closed port, so their error kind tells them apart from
  // the cancelled pair.
  EXPECT_EQ(other.error->kind, HttpErrorKind::NoConnection);
  EXPECT_EQ(postToList.error->kind, HttpErrorKind::NoConnection);
  // Cancelled and failed operations alike must have left the queue by the time their blocks have
  // run.
  EXPECT_EQ(client.operationQueue().operationCount(), 0u);
}

// An empty method matches both the GET and the POST. The relative path is resolved against the
// client's base first: "notice.php" on a base ending in "/app/5/" means "/app/5/notice.php", the
// path both requests carry.
TEST_F(HttpFailuresWithoutServer, CancelWithoutAMethodTakesEveryMethodAndRelativePaths) {
  HttpClientLayer client(base + "/app/5/");
  FailureOutcome get, post;
  auto [okG, failG] = recordInto(get);
  auto [okP, failP] = recordInto(post);
  auto g = client.get(base + "/app/5/notice.php", okG, failG);
  auto p = client.post(base + "/app/5/notice.php", "x", {}, okP, failP);
  client.cancelAllHTTPOperations("", "notice.php");
  ASSERT_TRUE(RunLoop::main().runUntil([&] { return get.done && post.done; }));
  EXPECT_EQ(get.error->kind, HttpErrorKind::Cancelled);
  EXPECT_EQ(post.error->kind, HttpErrorKind::Cancelled);
  // A cancelled operation also counts as finished; the two states do not exclude each other.
  EXPECT_TRUE(g->isCancelled() && g->isFinished());
}

TEST_F(HttpFailuresWithoutServer, ADestroyedClientDeliversNothing) {
  // Declared outside the inner block so that it outlives the client. A block that did run late
  // would then write to a live object and show up in the check below.
  FailureOutcome out;
  {
    HttpClientLayer client(base);
    auto [ok, fail] = recordInto(out);
    client.get(base + "/a.php", ok, fail);
    auto op = client.get(base + "/b.php", ok, fail);
    op->cancel();  // its block is already posted to the loop
  }
  // Turns the loop after the client is gone, which gives the block posted by cancel() its chance
  // to run. Without this the check on done would prove nothing.
  RunLoop::main().runFor(20);
  EXPECT_FALSE(out.done);
  // The first request was still in flight when the client went, so its destruction must also take
  // that work off the loop's count.
  EXPECT_EQ(RunLoop::main().externalWorkInFlight(), 0);
}

// A proxy that takes connections and never answers: a request that went
// through it shows as a connection waiting to be accepted.
class SilentProxy {
 public:
  SilentProxy() {
    // Non-blocking, so that accept returns an error instead of hanging if the waiting connection
    // disappears between poll and accept.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The kernel completes handshakes for a listening socket by itself, so a client can connect
    // although nobody has called accept yet.
    listen(fd_, 8);
    socklen_t len = sizeof addr;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The environment belongs to the whole process, and the last argument replaces a value that is
    // already set. The test creates the proxy before its client, so the variables are in place
    // when the requests are made.
    setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(port_)).c_str(), 1);
    setenv("https_proxy", ("http://127.0.0.1:" + std::to_string(port_)).c_str(), 1);
  }
  // Removes the variables so that later tests in this process are not sent to a port that is about
  // to close.
  ~SilentProxy() {
    unsetenv("http_proxy");
    unsetenv("https_proxy");
    close(fd_);
  }
  // Waits up to `seconds` of real time for a connection to arrive.
  bool connectionArrives(double seconds) {
    // poll counts in milliseconds: 20 becomes 20000, and 0 looks once and returns without waiting.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(seconds * 1000)) <= 0) return false;
    // Taking the connection off the queue matters as much as seeing it: a connection left there
    // would answer the next call in place of a new one.
    int client = accept(fd_, nullptr, nullptr);
    if (client < 0) return false;
    close(client);
    return true;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(HttpFailuresWithoutServer, AProxyFromTheEnvironmentCarriesOnlyRequestsToOtherMachines) {
  SilentProxy proxy;
  HttpClientLayer client(base);
  // This machine's addresses, some asked twice, are reached directly: refused
  // at once by the closed port, none reaching the proxy.
  const std::string port = base.substr(base.rfind(':'));
  for (const std::string& address : std::vector<std::string>{base + "/a.php", base + "/b.php?x=1", "http://localhost" + port + "/c.php",
                                    "http://LOCALHOST" + port + "/d.php"}) {
    SCOPED_TRACE(address);
    FailureOutcome out;
    auto [ok, fail] = recordInto(out);
    client.get(address, ok, fail);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return out.done; }));
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->code, kErrorCannotConnectToHost);
  }
  // One look after all four requests is enough, since a connection made by one of them would still
  // be waiting in the queue.
  EXPECT_FALSE(proxy.connectionArrives(0));
  // Another machine's address goes to the proxy, even when it differs from a
  // loopback one only after its host; an https one through a tunnel.
  for (const std::string& address : std::vector<std::string>{"http://portal.example.invalid" + port + "/a.php",
                                    "http://127.0.0.1" + port + "@portal.example.invalid/a.php",
                                    "https://portal.example.invalid/a.php"}) {
    // In the second address everything before the "@" is user info, so the host is
    // portal.example.invalid although the text begins like a loopback address. Names under
    // .invalid do not resolve, so the request cannot reach its host directly.
    SCOPED_TRACE(address);
    FailureOutcome out;
    auto [ok, fail] = recordInto(out);
    auto operation = client.get(address, ok, fail);
    // This waits without turning the run loop, so the transfer has to open its connection without
    // help from the main thread.
    EXPECT_TRUE(proxy.connectionArrives(20));
    // The proxy gives no answer, so cancelling is what ends the request here. The loop must then
    // run until the block has fired, because the block refers to this iteration's outcome.
    operation->cancel();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return out.done; }));
    EXPECT_EQ(out.error->kind, HttpErrorKind::Cancelled);
  }
}

}  // namespace
