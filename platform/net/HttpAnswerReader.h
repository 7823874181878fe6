#pragma once
// Reads one HTTP/1.x answer from the bytes of a connection, in whatever pieces
// they arrive: the status line and header block, then the body as the answer
// frames it (a length, chunks, or up to the connection's end), unpacked when it
// came compressed (gzip or deflate). Interim answers (100 Continue) are skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/HttpHeaders.h"

namespace platform::net {

class HttpAnswerReader {
 public:
  enum class State { Head, Body, Done, Failed };

  // `headRequest`: the answer to a HEAD request, which has no body whatever its
  // headers say.
  explicit HttpAnswerReader(bool headRequest = false);
  ~HttpAnswerReader();
  HttpAnswerReader(const HttpAnswerReader&) = delete;
  HttpAnswerReader& operator=(const HttpAnswerReader&) = delete;

  // Takes the next bytes of the connection. Bytes past the end of the answer
  // are ignored.
  void feed(std::string_view bytes);
  // The connection ended: an answer whose body runs to the end is complete,
  // any other that is not yet whole fails.
  void end();

  State state() const { return state_; }
  // Whether any byte of the connection arrived.
  bool started() const { return started_; }
  // Whether the connection may carry another request once this answer is
  // whole: its end was known from the answer, and the server did not say it
  // closes.
  bool leavesConnectionOpen() const;
  // Why the answer could not be read (when Failed).
  const std::string& error() const { return error_; }

  int status() const { return status_; }
  const HttpHeaders& headers() const { return headers_; }
  // The body as far as it arrived, unpacked.
  std::string& body() { return body_; }
  // Bytes of the body as they came over the connection (before unpacking,
  // without the chunks' framing), and how many the answer announced (-1: none).
  std::int64_t bodyBytesReceived() const { return received_; }
  std::int64_t bodyBytesExpected() const { return expected_; }

 private:
  enum class Framing { None, Length, Chunked, UntilClose };
  enum class ChunkStep { Size, Data, DataEnd, Trailer };
  struct Unpacker;

  bool readHead();
  bool beginBody();
  void readBody(std::string_view bytes);
  void readChunks(std::string_view bytes);
  void takeBody(std::string_view bytes);
  void fail(std::string why);

  const bool headRequest_;
  State state_ = State::Head;
  bool started_ = false;
  bool http10_ = false;
  std::string error_;
  std::string pending_;  // the head, or a chunk-size or trailer line, until it is whole
  int status_ = 0;
  HttpHeaders headers_;
  std::string body_;
  Framing framing_ = Framing::None;
  std::int64_t remaining_ = 0;  // of the body (Length) or of the current chunk (Chunked)
  ChunkStep chunkStep_ = ChunkStep::Size;
  std::int64_t received_ = 0;
  std::int64_t expected_ = -1;
  std::unique_ptr<Unpacker> unpacker_;
};

}  // namespace platform::net
