/*
 * Parses an HTTP/1.x answer as a state machine that can stop and resume at any byte. `feed`
 * gathers the head in `pending_`, `readHead` takes it apart, and `beginBody` picks the framing by
 * which `readBody` then cuts the body out of later pieces. Body bytes pass through `takeBody`,
 * which counts them and unpacks them if need be. `pending_` serves the head first and the chunk
 * lines later, so each user must leave it empty for the next. `end` settles what the closing of
 * the connection means for the state reached.
 */
#include "platform/net/HttpAnswerReader.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "platform/net/AsciiLowercase.h"

namespace platform::net {
namespace {

// An answer's status line and header block together; a longer one is refused
// rather than kept growing.
constexpr std::size_t kMaxHeadBytes = 256 * 1024;
// A chunk-size or trailer line.
constexpr std::size_t kMaxLineBytes = 8 * 1024;

// The result is a view into the caller's text, which must outlive it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The last coding a comma-separated list names, in lower case.
std::string lastCoding(const std::string& list) {
  std::string_view s(list);
  const auto comma = s.rfind(',');
  if (comma != std::string_view::npos) s.remove_prefix(comma + 1);
  // "gzip, chunked" gives "chunked"; an empty list gives an empty string.
  return asciiLowercase(std::string(trimmed(s)));
}

// Takes one line (up to "\n") from `bytes` into `line`; false while the line
// is not whole yet.
bool takeLine(std::string_view& bytes, std::string& line) {
  const auto newline = bytes.find('\n');
  if (newline == std::string_view::npos) {
    line.append(bytes);
    bytes = {};
    return false;
  }
  line.append(bytes.substr(0, newline));
  bytes.remove_prefix(newline + 1);
  // Checked on the gathered line rather than on this piece, so a "\r" that came in an earlier
  // piece than its "\n" is dropped too.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

// Unpacks a gzip or deflate body as it arrives. "deflate" is meant as the zlib
// format, but some servers send the bare stream: its first two bytes tell which.
struct HttpAnswerReader::Unpacker {
  z_stream stream{};
  // Set once inflateInit2 has been called; until then the destructor has no stream to end.
  bool ready = false;
  bool ended = false;
  std::string lead;  // a deflate body's first bytes, until its wrapping is known

  explicit Unpacker(bool gzip) {
    if (!gzip) return;
    // 15 is zlib's largest window; adding 32 makes it detect a gzip or zlib header by itself.
    inflateInit2(&stream, 15 + 32);
    ready = true;
  }
  ~Unpacker() {
    if (ready) inflateEnd(&stream);
  }

  // False when the bytes are not what the coding says.
  bool unpack(std::string_view bytes, std::string& out) {
    if (ended || bytes.empty()) return true;
    if (ready) return inflateInto(bytes, out);
    lead.append(bytes);
    if (lead.size() < 2) return true;
    const auto method = static_cast<unsigned char>(lead[0]), flags = static_cast<unsigned char>(lead[1]);
    // A zlib header has 8 in its low four bits and, read as a 16-bit number, divides by 31. 0x78
    // 0x9C passes: 120 * 256 + 156 = 30876 = 31 * 996. 0x4B fails at once, its low bits being 11,
    // and the stream is read as bare, for which zlib wants a negative window size.
    const bool zlibWrapped = (method & 0x0F) == 8 && (method * 256 + flags) % 31 == 0;
    inflateInit2(&stream, zlibWrapped ? 15 : -15);
    ready = true;
    // The bytes held back go in first, together with the rest of this piece, since `lead` holds
    // both.
    std::string first;
    first.swap(lead);
    return inflateInto(first, out);
  }

  bool inflateInto(std::string_view bytes, std::string& out) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    unsigned char buffer[16 * 1024];
    // A full output buffer may mean that inflate holds more, so the loop goes on even with the
    // input used up. 40 KiB of output takes rounds of 16, 16 and 8 KiB.
    while (stream.avail_in > 0 || stream.avail_out == 0) {
      stream.next_out = buffer;
      stream.avail_out = sizeof buffer;
      const int rc = inflate(&stream, Z_NO_FLUSH);
      out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - stream.avail_out);
      if (rc == Z_STREAM_END) {
        ended = true;  // anything after the stream's end is not body
        return true;
      }
      // Z_BUF_ERROR only says that no progress was possible. With no input left, as after output
      // that exactly filled the buffer, it means waiting for the next piece.
      if (rc != Z_OK && rc != Z_BUF_ERROR) return false;
      if (rc == Z_BUF_ERROR && stream.avail_in == 0) return true;
    }
    return true;
  }
};

HttpAnswerReader::HttpAnswerReader(bool headRequest) : headRequest_(headRequest) {}

// Defined here because the unique_ptr's deleter needs the whole Unpacker type, which the header
// only declares.
HttpAnswerReader::~HttpAnswerReader() = default;

// Failed is final: `feed` reads no further in that state and `end` leaves it alone, so the first
// reason is kept.
void HttpAnswerReader::fail(std::string why) {
  state_ = State::Failed;
  error_ = std::move(why);
}

// A body that ran to the close used up its connection. Otherwise HTTP/1.1 stays open unless
// "close" is named, while HTTP/1.0 stays open only when "keep-alive" is.
bool HttpAnswerReader::leavesConnectionOpen() const {
  if (state_ != State::Done || framing_ == Framing::UntilClose) return false;
  const std::string connection = asciiLowercase(headers_.get("Connection"));
  if (connection.find("close") != std::string::npos) return false;
  return !http10_ || connection.find("keep-alive") != std::string::npos;
}

void HttpAnswerReader::feed(std::string_view bytes) {
  if (!bytes.empty()) started_ = true;
  while (!bytes.empty()) {
    if (state_ == State::Head) {
      const std::size_t before = pending_.size();
      pending_.append(bytes);
      // The head ends at its first empty line; bytes after it are the body's.
      const std::size_t from = before >= 3 ? before - 3 : 0;
      // The empty line may be split between two pieces, so the search starts up to three bytes
      // back: with 100 bytes held, at offset 97. Whichever of the two line-ending forms comes
      // first ends the head.
      std::size_t end = pending_.find("\r\n\r\n", from);
      std::size_t endLength = 4;
      if (const auto bare = pending_.find("\n\n", from); bare != std::string::npos && bare < end) {
        end = bare;
        endLength = 2;
      }
      if (end == std::string::npos) {
        if (pending_.size() > kMaxHeadBytes) fail("the answer's header is too large");
        return;
      }
      // How much of this piece belongs to the head. With 100 bytes held and "\r\n\r\n" found at
      // 98, that is 98 + 4 - 100 = 2 bytes; the rest stays in `bytes`.
      const std::size_t used = end + endLength - before;
      pending_.resize(end);
      bytes.remove_prefix(used);
      // False means that no body is to be read, by failure or because the answer is already whole.
      // After an interim answer the state is still Head, and the loop looks for the next head in
      // the same piece.
      if (!readHead()) return;
      continue;
    }
    if (state_ == State::Body) readBody(bytes);
    return;
  }
}

bool HttpAnswerReader::readHead() {
  std::string head;
  // Empties `pending_` for the next head or the first chunk-size line.
  head.swap(pending_);
  std::string_view rest(head);
  std::vector<std::string> lines;
  std::string line;
  while (!rest.empty()) {
    takeLine(rest, line);
    // The last line has no "\n" left, so takeLine does not strip it. It can still end in "\r" when
    // the head closed with "\r\n\n".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    line.clear();
  }
  if (lines.empty()) {
    fail("the answer has no status line");
    return false;
  }
  std::string_view statusLine(lines.front());
  // In "HTTP/1.1 200 OK" the minor version is at index 7, a space at 8 and the code at 9 to 11.
  // Twelve characters are enough, so the reason phrase may be absent.
  if (statusLine.substr(0, 7) != "HTTP/1." || statusLine.size() < 12 || statusLine[8] != ' ') {
    fail("the answer is not HTTP/1.x");
    return false;
  }
  int status = 0;
  auto [end, ec] = std::from_chars(statusLine.data() + 9, statusLine.data() + 12, status);
  // All three characters must be digits: "20x" stops the parse after two and is refused.
  if (ec != std::errc() || end != statusLine.data() + 12 || status < 100 || status > 999) {
    fail("the answer's status line is malformed");
    return false;
  }
  // Collected apart from `headers_`, so that an interim answer's fields do not mix with those of
  // the final one.
  std::vector<HttpHeaders::Field> fields;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::string_view l(lines[i]);
    if (!l.empty() && (l.front() == ' ' || l.front() == '\t')) {
      // A folded line continues the field before it.
      if (!fields.empty()) {
        fields.back().second += ' ';
        fields.back().second += trimmed(l);
      }
      continue;
    }
    const auto colon = l.find(':');
    // A line without a colon or without a name is skipped; it does not fail the answer.
    if (colon == std::string_view::npos || colon == 0) continue;
    fields.emplace_back(std::string(trimmed(l.substr(0, colon))), std::string(trimmed(l.substr(colon + 1))));
  }
  // 101 counts as final, and `beginBody` then completes it without a body.
  if (status < 200 && status != 101) return true;  // an interim answer: the real one follows
  status_ = status;
  http10_ = statusLine[7] == '0';
  for (auto& [name, value] : fields) headers_.add(name, value);
  return beginBody();
}

// Returns true only when body bytes are still to come. The order of the tests matters: an answer
// that can have no body is done before its coding or length is looked at, and chunked framing wins
// over any Content-Length, leaving `expected_` at -1.
bool HttpAnswerReader::beginBody() {
  state_ = State::Body;
  if (headRequest_ || status_ == 204 || status_ == 304 || status_ < 200) {
    state_ = State::Done;
    return false;
  }
  const std::string coding = lastCoding(headers_.get("Content-Encoding"));
  if (coding == "gzip" || coding == "x-gzip" || coding == "deflate") {
    unpacker_ = std::make_unique<Unpacker>(coding != "deflate");
  } else if (!coding.empty() && coding != "identity") {
    fail("the answer's content encoding " + coding + " is not understood");
    return false;
  }
  if (lastCoding(headers_.get("Transfer-Encoding")) == "chunked") {
    framing_ = Framing::Chunked;
    chunkStep_ = ChunkStep::Size;
    return true;
  }
  const auto lengths = headers_.getAll("Content-Length");
  if (lengths.empty()) {
    framing_ = Framing::UntilClose;
    return true;
  }
  std::int64_t length = -1;
  for (const auto& text : lengths) {
    const std::string_view value = trimmed(text);
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // Repeated lengths must agree: 5 and 5 pass, 5 and 6 fail. The number must fill the whole
    // value, so "12a" and an empty value fail too.
    if (ec != std::errc() || end != value.data() + value.size() || n < 0 || (length >= 0 && n != length)) {
      fail("the answer's Content-Length is malformed");
      return false;
    }
    length = n;
  }
  expected_ = length;
  remaining_ = length;
  framing_ = Framing::Length;
  // Must be settled here, because `feed` never calls `readBody` without bytes and an empty body
  // may bring none.
  if (length == 0) state_ = State::Done;
  return state_ == State::Body;
}

void HttpAnswerReader::readBody(std::string_view bytes) {
  switch (framing_) {
    case Framing::Length: {
      // Compared as 64-bit numbers before narrowing, so a remainder larger than size_t cannot be
      // cut short. Bytes past the announced length are dropped.
      const auto n = static_cast<std::size_t>(std::min<std::int64_t>(remaining_, static_cast<std::int64_t>(bytes.size())));
      takeBody(bytes.substr(0, n));
      remaining_ -= static_cast<std::int64_t>(n);
      // `takeBody` may just have failed; the state test keeps Done from covering that.
      if (remaining_ == 0 && state_ == State::Body) state_ = State::Done;
      return;
    }
    case Framing::UntilClose:
      takeBody(bytes);
      return;
    case Framing::Chunked:
      readChunks(bytes);
      return;
    case Framing::None:
      return;
  }
}

// Each step can break off at the end of a piece and resume at the next.
// "5;x=1\r\nhello\r\n0\r\n\r\n" runs through Size (5), Data, DataEnd, Size (0) and Trailer, whose
// empty line makes the answer Done.
void HttpAnswerReader::readChunks(std::string_view bytes) {
  while (!bytes.empty() && state_ == State::Body) {
    switch (chunkStep_) {
      case ChunkStep::Size: {
        if (!takeLine(bytes, pending_)) {
          if (pending_.size() > kMaxLineBytes) fail("a chunk's size line is too long");
          return;
        }
        // Anything after ";" is an extension and is ignored. `sizeText` points into `pending_`,
        // which therefore may be cleared only after the parse.
        std::string_view sizeText = trimmed(std::string_view(pending_).substr(0, pending_.find(';')));
        std::int64_t size = 0;
        // Sizes are hexadecimal: "1a" is 26 bytes.
        auto [end, ec] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size, 16);
        if (sizeText.empty() || ec != std::errc() || end != sizeText.data() + sizeText.size() || size < 0) {
          fail("a chunk's size is malformed");
          return;
        }
        pending_.clear();
        remaining_ = size;
        chunkStep_ = size == 0 ? ChunkStep::Trailer : ChunkStep::Data;
        break;
      }
      case ChunkStep::Data: {
        const auto n =
            static_cast<std::size_t>(std::min<std::int64_t>(remaining_, static_cast<std::int64_t>(bytes.size())));
        takeBody(bytes.substr(0, n));
        bytes.remove_prefix(n);
        remaining_ -= static_cast<std::int64_t>(n);
        if (remaining_ == 0) chunkStep_ = ChunkStep::DataEnd;
        break;
      }
      case ChunkStep::DataEnd:
        if (!takeLine(bytes, pending_)) {
          if (pending_.size() > 2) fail("a chunk does not end where its size says");
          return;
        }
        // Only an empty line may follow the data. Passing this test also leaves `pending_` empty
        // for the next size line.
        if (!pending_.empty()) {
          fail("a chunk does not end where its size says");
          return;
        }
        chunkStep_ = ChunkStep::Size;
        break;
      case ChunkStep::Trailer:
        if (!takeLine(bytes, pending_)) {
          if (pending_.size() > kMaxLineBytes) fail("a trailer line is too long");
          return;
        }
        if (pending_.empty()) {
          state_ = State::Done;
          return;
        }
        pending_.clear();  // trailer fields are not kept
        break;
    }
  }
}

void HttpAnswerReader::takeBody(std::string_view bytes) {
  if (bytes.empty() || state_ != State::Body) return;
  // Counted before unpacking, so the figure can be compared with Content-Length.
  received_ += static_cast<std::int64_t>(bytes.size());
  if (!unpacker_) {
    body_.append(bytes);
  } else if (!unpacker_->unpack(bytes, body_)) {
    fail("the answer's compressed body is damaged");
  }
}

// Changes nothing once the answer is Done or Failed. With 1000 bytes announced and 400 received,
// the error tells of 600 remaining.
void HttpAnswerReader::end() {
  if (state_ == State::Head) {
    fail(pending_.empty() && status_ == 0 ? "Empty reply from server" : "the connection closed within the answer's header");
  } else if (state_ == State::Body) {
    if (framing_ == Framing::UntilClose) {
      state_ = State::Done;
    } else if (framing_ == Framing::Length) {
      fail("transfer closed with " + std::to_string(remaining_) + " bytes remaining to read");
    } else {
      fail("transfer closed within the chunked body");
    }
  }
}

}  // namespace platform::net
