// Answers a hostile or broken server sends, from a loopback server that writes
// exactly the bytes given: cut bodies, lengths (too long for a number, negative,
// two that differ) and chunks that cannot be read,
// an encoding nobody asked for, and answers larger than their request may take
// (declared, inflated from a small compressed body, or grown without a length).
// Each ends its request with a failure and its reason, well before the time-out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClientLayer.h"

using namespace platform;
using namespace platform::net;

namespace {

// Answers every connection with the same bytes once the request's head is in,
// then closes it.
class RawAnswerServer {
 public:
  // Binds and listens before the thread starts, so url() is valid as soon as the constructor
  // returns and an early connection simply waits in the queue. The thread comes last because
  // serve() reads the listener.
  explicit RawAnswerServer(std::string answer) : answer_(std::move(answer)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listener_, 8);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // The order matters: serve() uses the listener until it sees the flag, so the socket may be
  // closed only after the join. An idle server notices the flag within one 50 ms poll.
  ~RawAnswerServer() {
    stopping_ = true;
    thread_.join();
    close(listener_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void serve() {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      // The short wait is what lets the loop look at the stop flag again; a blocking accept would
      // leave the destructor stuck in join.
      if (::poll(&p, 1, 50) <= 0) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      std::string head;
      char buffer[4096];
      // Searches everything received so far, because the blank line that ends the head can be
      // split between two reads.
      while (head.find("\r\n\r\n") == std::string::npos) {
        const auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
      }
      std::size_t sent = 0;
      // send may take just a part of a large answer, so the loop continues from the count already
      // sent. MSG_NOSIGNAL turns a write to a connection the client has closed into an error
      // return; otherwise SIGPIPE would end the test process.
      while (sent < answer_.size()) {
        const auto n = ::send(fd, answer_.data() + sent, answer_.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the client gave up on the answer
        sent += static_cast<std::size_t>(n);
      }
      // Closing is part of the answer: it marks the end of a body sent without a length, and it
      // cuts short one that promised more.
      close(fd);
    }
  }

  std::string answer_;
  int listener_ = -1;
  int port_ = 0;
  // Written by the test's thread and read by the server's thread, hence atomic. The answer needs
  // no such care, as it is set before the thread starts and not changed afterwards.
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

// Compresses in a single call. deflateBound gives the largest size the output can need, so
// Z_FINISH completes without a loop, and the string is then cut to the bytes really written.
std::string gzipped(const std::string& bytes) {
  z_stream z{};
  // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead of
  // its own format.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Each entry in fields must bring its own line end, since the line end added after them is the
// blank line that closes the head. With empty fields the answer has no length and its body runs
// until the connection closes.
std::string answerWith(const std::string& fields, const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + fields + "\r\n" + body;
}

std::string lengthOf(std::size_t n) { return "Content-Length: " + std::to_string(n) + "\r\n"; }

// Writes each piece after its size in hex and ends with a chunk of size zero. 65536 bytes in
// pieces of 5000 give thirteen chunks marked 1388 and a last one of 536 bytes marked 218. The
// chunk size must be above zero, or the loop would not advance.
std::string chunked(const std::string& body, std::size_t chunk) {
  std::string out;
  char size[32];
  for (std::size_t at = 0; at < body.size(); at += chunk) {
    const auto piece = body.substr(at, chunk);
    std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
    out += size + piece + "\r\n";
  }
  return out + "0\r\n\r\n";
}

struct HostileOutcome {
  bool done = false;
  std::optional<HttpError> error;
  std::size_t bodyBytes = 0;
};

class HttpHostileAnswer : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().useVirtualClock(1'800'000'000); }

  // Sends one GET and turns the loop until one of its blocks has run, so the outcome is complete
  // when it is returned. The checks in here are expectations because GoogleTest's ASSERT macros
  // cannot be used in a function that returns a value.
  HostileOutcome fetch(const RawAnswerServer& server, std::size_t maxAnswerBytes = kMaxApiAnswerBytes) {
    HttpClientLayer client(server.url("/"));
    HttpRequest request = client.requestForUrl("GET", server.url("/answer.php"));
    // The bound travels with the request, so it has to be set before the request is moved into
    // send.
    request.maxAnswerBytes = maxAnswerBytes;
    HostileOutcome out;
    client.send(
        std::move(request),
        [&out](HttpOperation&, const Value& answer) {
          out.done = true;
          // Counts the body as delivered, after chunks are joined and compression is undone.
          out.bodyBytes = bytesAsString(answer).size();
        },
        [&out](HttpOperation&, const HttpError& error) {
          out.done = true;
          out.error = error;
        });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return out.done; }));
    EXPECT_LT(currentTime() - 1'800'000'000, 15.0) << "ended by the answer, not by the time-out";
    return out;
  }
};

// Each case breaks one thing in an otherwise plain answer. The overlong length is ten times 2 to
// the 64th, so no 64-bit integer holds it; the cut chunk announces a (ten) bytes and brings four;
// and "zz" has no hex digit.
TEST_F(HttpHostileAnswer, AnswersThatCannotBeReadWholeFailAsALostConnection) {
  struct Case {
    const char* what;
    std::string answer;
  } cases[] = {
      {"a body cut short of its length", answerWith(lengthOf(100), std::string(10, 'x'))},
      {"a length that is no number", answerWith("Content-Length: ten\r\n", "0123456789")},
      {"a length too long for any number", answerWith("Content-Length: 184467440737095516160\r\n", "0123456789")},
      {"a negative length", answerWith("Content-Length: -1\r\n", "0123456789")},
      {"two different lengths", answerWith(lengthOf(10) + lengthOf(4), "0123456789")},
      {"a length with a tail", answerWith("Content-Length: 10x\r\n", "0123456789")},
      {"a chunk size that is no number", answerWith("Transfer-Encoding: chunked\r\n", "zz\r\nabc\r\n0\r\n\r\n")},
      {"chunks cut before their end", answerWith("Transfer-Encoding: chunked\r\n", "a\r\n0123")},
      {"a gzip body that is not gzip", answerWith("Content-Encoding: gzip\r\n" + lengthOf(10), "0123456789")},
      {"an encoding nobody asked for", answerWith("Content-Encoding: x-vorn\r\n" + lengthOf(10), "0123456789")},
      {"a status line of no HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n"},
      {"nothing at all", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A server gives one fixed answer, so each case gets its own, stopped and joined at the end of
    // the iteration.
    RawAnswerServer server(c.answer);
    const auto out = fetch(server);
    ASSERT_TRUE(out.error) << "an answer of " << out.bodyBytes << " bytes came through";
    // A refused connection has this same kind. The code tells the two apart: here the connection
    // was made and the answer failed.
    EXPECT_EQ(out.error->kind, HttpErrorKind::NoConnection);
    EXPECT_EQ(out.error->code, kErrorConnectionLost);
  }
}

TEST_F(HttpHostileAnswer, AnswersPastTheirBoundFailWithTheirReasonAndOnesWithinArrive) {
  // The two bodies differ by a single byte, 65536 against 65537, so a bound that is off by one in
  // either direction fails a case.
  constexpr std::size_t kBound = 64 * 1024;
  const std::string atBound(kBound, 'v');
  const std::string pastBound(kBound + 1, 'v');
  struct Case {
    const char* what;
    std::string answer;
    std::size_t bound;
    const char* reason;  // nullptr: the answer arrives
  } cases[] = {
      {"a body of exactly its bound", answerWith(lengthOf(kBound), atBound), kBound, nullptr},
      {"a length given twice alike", answerWith(lengthOf(kBound) + lengthOf(kBound), atBound), kBound, nullptr},
      {"a chunked body of exactly its bound", answerWith("Transfer-Encoding: chunked\r\n", chunked(atBound, 5000)),
       kBound, nullptr},
      {"a compressed body inflating to its bound",
       answerWith("Content-Encoding: gzip\r\n" + lengthOf(gzipped(atBound).size()), gzipped(atBound)), kBound, nullptr},
      {"a length over the bound, refused before the body",
       answerWith("Content-Length: 2147483648\r\n", std::string(1000, 'v')), kBound, "declares 2147483648 bytes"},
      {"a body past the bound without a length", answerWith("", pastBound), kBound, "grew past the 65536 bytes"},
      {"chunks past the bound", answerWith("Transfer-Encoding: chunked\r\n", chunked(pastBound, 5000)), kBound,
       "grew past"},
      {"a small compressed body inflating past the bound",
       answerWith("Content-Encoding: gzip\r\n" + lengthOf(gzipped(pastBound).size()), gzipped(pastBound)), kBound,
       "grew past"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawAnswerServer server(c.answer);
    // Where the length is declared as 2147483648 the server sends just 1000 bytes, so the failure
    // has to come from the header and not from counting the body.
    const auto out = fetch(server, c.bound);
    if (!c.reason) {
      ASSERT_FALSE(out.error) << out.error->description;
      // This holds for the compressed case too: the bound applies to the inflated bytes, not to
      // those that travelled.
      EXPECT_EQ(out.bodyBytes, kBound);
      continue;
    }
    ASSERT_TRUE(out.error) << "an answer of " << out.bodyBytes << " bytes came through";
    EXPECT_EQ(out.error->code, kErrorDataLengthExceedsMaximum);
    // The code is the same for all oversized answers, so the text shows which check stopped it:
    // "declares" for the header, "grew past" for bytes counted as they came.
    EXPECT_NE(out.error->description.find(c.reason), std::string::npos) << out.error->description;
  }
}

TEST_F(HttpHostileAnswer, AGzipBombUnderTheDefaultBoundIsStoppedOnceItInflatesPastIt) {
  // 64 MB of zeros travel as 64 KB; an API answer may take 8 MB.
  const std::string bomb = gzipped(std::string(64u << 20, '\0'));
  // Makes sure that the compressed size lies far below the bound, so that inflating is the one
  // thing that can exceed it.
  ASSERT_LT(bomb.size(), 100u * 1024);
  RawAnswerServer server(answerWith("Content-Encoding: gzip\r\n" + lengthOf(bomb.size()), bomb));
  const auto out = fetch(server);
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.error->code, kErrorDataLengthExceedsMaximum);
  // 8388608 is 8 times 1024 times 1024, the default bound that fetch passes on; the full body
  // would inflate to 67108864 bytes, eight times as much.
  EXPECT_NE(out.error->description.find("grew past the 8388608 bytes"), std::string::npos) << out.error->description;
}

}  // namespace
