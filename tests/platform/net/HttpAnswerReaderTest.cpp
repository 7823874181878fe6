// The answer reader gives the same outcome whatever pieces the bytes arrive
// in: each answer below is fed whole, cut once at every position, and byte by
// byte.
#include "platform/net/HttpAnswerReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform::net {
namespace {

using State = HttpAnswerReader::State;

// `text` packed as zlib's deflate would for windowBits `bits` (31: gzip,
// 15: zlib, -15: the bare stream).
std::string packed(const std::string& text, int bits) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, bits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, text.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::string withLength(const std::string& head, const std::string& body) {
  return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

struct ReaderCase {
  const char* what;
  std::string bytes;
  bool connectionEnds = false;  // the connection closes after the bytes
  bool headRequest = false;
  State state = State::Done;
  int status = 200;
  std::string body;
  std::int64_t expected = -1;
  std::string error;  // part of the reason, when Failed
};

struct Outcome {
  State state;
  int status;
  std::string body;
  std::int64_t expected;
  std::string error;
};

Outcome readInPieces(const ReaderCase& c, const std::vector<std::size_t>& cuts) {
  HttpAnswerReader reader(c.headRequest);
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    reader.feed(std::string_view(c.bytes).substr(from, cut - from));
    from = cut;
  }
  reader.feed(std::string_view(c.bytes).substr(from));
  if (c.connectionEnds) reader.end();
  return {reader.state(), reader.status(), reader.body(), reader.bodyBytesExpected(), reader.error()};
}

const std::string kText = "车型参数 {\"ok\":1} " + std::string(3000, 'x');

// An answer read whole; `ends`: the connection closes after its bytes.
ReaderCase whole(const char* what, std::string bytes, int status, std::string body, std::int64_t expected = -1,
                 bool ends = false, bool head = false) {
  return {what, std::move(bytes), ends, head, State::Done, status, std::move(body), expected, ""};
}

// An answer refused for `error`, with what it had read of the body.
ReaderCase refused(const char* what, std::string bytes, const char* error, int status = 200, std::string body = "",
                   std::int64_t expected = -1, bool ends = false) {
  return {what, std::move(bytes), ends, false, State::Failed, status, std::move(body), expected, error};
}

std::string chunked(const std::string& body) {
  char size[16];
  std::snprintf(size, sizeof size, "%zx", body.size());
  return std::string(size) + "\r\n" + body + "\r\n0\r\n\r\n";
}

std::vector<ReaderCase> readerCases() {
  const std::string gzip = packed(kText, 31), zlib = packed(kText, 15), bare = packed(kText, -15);
  const auto size = [](const std::string& s) { return static_cast<std::int64_t>(s.size()); };
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  return {
      whole("a length", withLength(ok + "X-A: 1\r\n", "hello") + "ignored after the answer", 200, "hello", 5),
      whole("chunks with an extension and a trailer",
            ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;x=1\r\n world\r\n0\r\nX-T: 1\r\n\r\n", 200,
            "hello world"),
      whole("a body up to the connection's end", "HTTP/1.0 200 OK\r\n\r\nabc", 200, "abc", -1, true),
      whole("an interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + withLength("HTTP/1.1 201 Created\r\n", "ok"),
            201, "ok", 2),
      whole("a HEAD answer names a length it does not send", ok + "Content-Length: 10\r\n\r\n", 200, "", -1, false,
            true),
      whole("no content", "HTTP/1.1 204 No Content\r\n\r\n", 204, ""),
      whole("not modified", "HTTP/1.1 304 Not Modified\r\nContent-Length: 7\r\n\r\n", 304, ""),
      whole("bare line feeds and a folded field", "HTTP/1.1 200 OK\nX-Long: a\n b\nContent-Length: 2\n\nok", 200, "ok",
            2),
      whole("gzip", withLength(ok + "Content-Encoding: gzip\r\n", gzip), 200, kText, size(gzip)),
      whole("deflate in zlib's wrapping", withLength(ok + "Content-Encoding: deflate\r\n", zlib), 200, kText,
            size(zlib)),
      whole("bare deflate", withLength(ok + "Content-Encoding: deflate\r\n", bare), 200, kText, size(bare)),
      whole("gzip in chunks", ok + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(gzip), 200,
            kText),
      refused("a body cut short", ok + "Content-Length: 8\r\n\r\nhello", "3 bytes remaining", 200, "hello", 8, true),
      refused("chunks cut short", ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", "chunked", 200, "hel", -1, true),
      refused("nothing at all", "", "Empty reply", 0, "", -1, true),
      refused("a header cut short", ok + "Content-Len", "header", 0, "", -1, true),
      refused("not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", "not HTTP", 0),
      refused("two lengths that differ", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc", "Content-Length"),
      refused("a length that is not a number", ok + "Content-Length: -1\r\n\r\n", "Content-Length"),
      refused("a chunk size that is not hexadecimal", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", "chunk"),
      refused("a chunk longer than its size", ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", "chunk",
              200, "ab"),
      refused("an encoding not understood", withLength(ok + "Content-Encoding: br\r\n", "xx"), "br"),
      refused("a damaged gzip body", withLength(ok + "Content-Encoding: gzip\r\n", "not gzip at all"), "damaged", 200,
              "", 15),
  };
}

void expectSame(const ReaderCase& c, const Outcome& got) {
  EXPECT_EQ(got.state, c.state);
  EXPECT_EQ(got.status, c.status);
  EXPECT_EQ(got.body, c.body);
  EXPECT_EQ(got.expected, c.expected);
  if (c.state == State::Failed) {
    EXPECT_NE(got.error.find(c.error), std::string::npos) << got.error;
  }
}

TEST(HttpAnswerReaderTest, EveryAnswerReadsTheSameWholeCutAnywhereOrByteByByte) {
  for (const auto& c : readerCases()) {
    SCOPED_TRACE(c.what);
    expectSame(c, readInPieces(c, {}));
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE("cut at " + std::to_string(cut));
      expectSame(c, readInPieces(c, {cut}));
      if (testing::Test::HasFailure()) return;
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < c.bytes.size(); ++i) everyByte.push_back(i);
    expectSame(c, readInPieces(c, everyByte));
  }
}

TEST(HttpAnswerReaderTest, TheFinalAnswersFieldsAreKeptInOrderWithRepeats) {
  HttpAnswerReader reader;
  reader.feed("HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n");
  reader.feed("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\nContent-Type:  text/plain \r\n"
              "Content-Length: 0\r\n\r\n");
  ASSERT_EQ(reader.state(), State::Done);
  EXPECT_FALSE(reader.headers().has("X-Interim"));
  EXPECT_EQ(reader.headers().getAll("set-cookie"), (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(reader.headers().get("Content-Type"), "text/plain");
}

TEST(HttpAnswerReaderTest, AHeaderBlockWithoutEndIsRefusedOnceTooLarge) {
  HttpAnswerReader reader;
  reader.feed("HTTP/1.1 200 OK\r\n");
  const std::string field = "X-Filler: " + std::string(1000, 'y') + "\r\n";
  for (int i = 0; i < 400 && reader.state() == State::Head; ++i) reader.feed(field);
  EXPECT_EQ(reader.state(), State::Failed);
}

}  // namespace
}  // namespace platform::net
