#pragma once
// The demo portal: a real HTTP server on loopback that answers the client's
// requests from the fixtures under portal/fixtures, generates pictures of a
// requested size, and runs the few stateful flows (login, posting) the client
// needs. Tests start one on a free port; the app starts one when no portal
// address is given.
//
// What members do (the members' world) lives in memory and, given a file
// (keepWorldIn), in an SQLite journal of the requests that changed it
// (portal/MembersStore.h): a request that changed it is committed there
// before its answer goes out, and replayed at the next start, so a portal
// started again on the same file answers as it did before it stopped. A
// write named by a key that the world refused is kept there too, before its
// refusal goes out, as that key's answer (portal/WriteKeys.h). Every
// request that reaches a handler, the generated content or the route table
// is answered under one world lock, so the journal's order is the order the
// world changed in. The lock covers making the answer and keeping the write,
// nothing else: a body is read whole before it, the answer goes out after
// it, and a generated picture is drawn outside it (only what its seed stands
// for is looked up under it). A write whose commit fails is answered busy
// (kWorldBusyStatus), and the world in memory is made again from what was
// kept; stderr hears why (its folder may not be written in, its disk is
// full) once, and again only after a write was kept meanwhile. A world that cannot be read back whole (another program holds its
// file) is no world: until it reads again, which every request tries first,
// every request but a test's override is answered busy, and nothing is
// remembered of them.
//
// How a request is answered, first match wins:
//   1. an override set by a test for its path (status, bytes, stall, drop,
//      redirect), else one set for every path (a test may also have every
//      answer of steps 2, 4, 5 and 6 rewritten: rewriteEveryAnswer);
//   2. a handler registered in C++ for its path (the stateful flows, and
//      answers built from several fixtures: portal/CarParameterAnswer.h);
//   3. a generated picture: /pic/<W>x<H>/<seed>.jpg or .png, showing what the
//      catalogue says the seed stands for (pictures/PictureGenerator.h);
//   4. the route table's entries that name parameter values, <fixtures>/routes.json followed by every
//      <fixtures>/routes/*.json in name order (one file per topic): arrays of
//        {"path": "/x.php", "match": {"type": "1"}, "file": "x-type1.json",
//         "contentType": "application/json; charset=utf-8", "status": 200}
//      in order, most specific first. "match" (optional) lists parameters
//      (query or form body) that must have exactly these values; the value "*"
//      only asks that the parameter is present. A "path" ending in "*" matches
//      every path starting with the text before it. "body" may stand in for
//      "file" (a literal answer). In text answers (not image/*), "{{portal}}"
//      becomes the portal's own address as the client reached it
//      ("http://127.0.0.1:PORT"), so fixtures can point at the portal's
//      pictures and pages whatever port it listens on;
//   5. the generated content (DemoContent.h): the records of one catalogue
//      built from a fixed seed around the hand-written fixtures, for the ids
//      the entries above do not answer;
//   6. the route table's defaults: entries without "match", or whose every
//      value is "*" (what a path answers for ids nothing else knows);
//   7. 404.
// Steps 2 to 6 read a record's web address, the one its summary gives to
// share or copy ("/bbs/thread-<id>.html", "/news/<id>.html",
// "/cms/article/<id>.html"), as the address of the record's page.
//
// Bodies are bounded before any of that. A request that announces neither a
// length nor chunks has no body. One whose Content-Length is not one plain
// decimal number, whose body breaks off or stalls past the server's read
// time-out, or whose body is longer than its kind takes (kFormBodyLimit, or
// kPictureUploadBodyLimit for multipart/form-data, the form pictures come up
// in) is refused with 400 or 413 and a JSON failure ({"status": 0, "msg"}; a
// sender that has gone hears nothing), reaches no handler and is not logged.
// A body over its limit is read and dropped, so that a sender who means it
// hears the refusal; one announced past kDiscardedBodyLimit is refused at
// once. A refusal that leaves bytes unread ends its connection.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "portal/PortalRoutes.h"

namespace vorn::portal {

// The keys of a line of the request log (DemoPortal::writeRequestLog).
inline constexpr char kRequestLogMethodKey[] = "method";
inline constexpr char kRequestLogPathKey[] = "path";
inline constexpr char kRequestLogQueryKey[] = "query";
inline constexpr char kRequestLogParamsKey[] = "params";
// How many of the request's parameters its line does not hold (absent: none).
inline constexpr char kRequestLogLeftOutKey[] = "left_out";
// The longest body of a request other than a picture upload (the client's
// forms are a few kilobytes of text at most).
inline constexpr std::size_t kFormBodyLimit = std::size_t{1} << 20;
// The longest multipart/form-data body: the client sends one JPEG a time, a
// screen-sized photo or a head picture straight from the album (a few
// megabytes at the very most).
inline constexpr std::size_t kPictureUploadBodyLimit = std::size_t{16} << 20;
// A body over its limit is read and dropped up to this length before the
// refusal goes out; a longer one is refused without reading it.
inline constexpr std::size_t kDiscardedBodyLimit = std::size_t{64} << 20;
// The request log keeps a body whole up to this length (every form, and the
// client's pictures); of a longer one it keeps the first kLoggedBodyLimit
// bytes and its parts without their data.
inline constexpr std::size_t kLoggedBodyLimit = std::size_t{1} << 20;
// The request log's file writes a parameter's value whole up to this many
// bytes; of a longer one it writes the first bytes (whole UTF-8 characters,
// at most this many) and, as a third element of its entry, the whole value's
// length in bytes. A reader needs the names and what a value begins with, and
// the client keeps the file in memory for its whole session.
inline constexpr std::size_t kRequestLogValueLimit = 4096;
// What the request log's file writes of one request as a whole, names
// included, in bytes of its line: its method, path and query (which the
// server bounds) and then its parameters, each in turn when its entry still
// fits in what is left. A name longer than kRequestLogValueLimit (which a
// reader could only match whole) and an entry the rest has no room for are
// not written, and the line counts them under kRequestLogLeftOutKey, so a
// long session of forms of any shape leaves a small file.
inline constexpr std::size_t kRequestLogLineLimit = std::size_t{32} << 10;
// The request log in memory holds the newest requests up to this many bytes
// (requestLogBytes): the oldest go once it would hold more, so a long
// session's log does not grow without end.
inline constexpr std::size_t kRequestLogByteLimit = std::size_t{32} << 20;
// What a write that could not be kept is answered with, and every request
// while the members' world cannot be read back whole (its file held by
// another program, say): 503 Service Unavailable, JSON {"status": 0, "msg"},
// and Retry-After. A client reads it as no answer and sends the same act
// again later; the portal remembers it under no key.
inline constexpr char kWorldBusyText[] = "服务器繁忙，请稍后再试";
inline constexpr int kWorldBusyStatus = 503;
inline constexpr char kRetryAfterHeader[] = "Retry-After";
inline constexpr int kWorldBusyRetrySeconds = 5;

// How a test bends one route.
struct RouteOverride {
  int status = 200;             // the status to answer with
  std::string body;             // the bytes to answer with
  std::string contentType = "application/json; charset=utf-8";
  double delaySeconds = 0;      // real seconds before answering (a stall)
  bool closeConnection = false; // drop the connection without an answer
  // Only the first `holdAfterBytes` bytes of the body go out at once; the rest
  // waits until releaseHeldBodies() (or stop()). 0: the whole body at once.
  std::size_t holdAfterBytes = 0;
  // Sent with chunked transfer coding, so the answer names no Content-Length.
  bool chunked = false;
  // Sent as the Location header (with a 3xx status: a redirect) when not empty.
  std::string location = "";
};

// Gives the body to send instead of `body`, an answer of `contentType`.
using AnswerRewrite = std::function<std::string(const std::string& contentType, std::string body)>;
// The same, also told the path the answer is for ("/x.php"), so that a test
// can tell what it rewrote.
using PathAnswerRewrite =
    std::function<std::string(const std::string& path, const std::string& contentType, std::string body)>;

class DemoPortal : public PortalRoutes {
 public:
  // `fixturesDir` defaults to the source tree's portal/fixtures.
  explicit DemoPortal(std::string fixturesDir = {});
  ~DemoPortal() override;
  DemoPortal(const DemoPortal&) = delete;
  DemoPortal& operator=(const DemoPortal&) = delete;

  static std::string defaultFixturesDir();
  const std::string& fixturesDir() const;

  // Keeps the members' world in the SQLite database `file` (made when
  // missing; readable by its owner alone) from start() on; call before
  // start(). Without it the world lives in memory only and ends with the
  // portal. The catalogue is not kept: it is made from its seed every time.
  // The file has one owner: from the first start() that takes it until this
  // object ends, no other portal (of this process or another) starts on it
  // (portal/WorldFileLock.h).
  void keepWorldIn(std::string file);
  // How long a write waits for another program that holds the world's file
  // (one reading it, say) before it is answered busy: 5 s unless set (tests
  // that hold the file themselves set none). Reading the world again while
  // it is not whole never waits: the next request reads.
  void setWorldFileWait(std::chrono::milliseconds wait);

  // Listens on 127.0.0.1 (port 0: a free one). Returns false when it cannot bind,
  // the route table cannot be read, or the world's file cannot be opened or
  // is another portal's (worldInUse); each but the last is said on stderr,
  // once, and only the cause. The first start replays what the
  // world's file keeps, before listening: a kept request the portal no longer
  // keeps (refused by rules made since) is left out, with a line on stderr
  // saying which and why, and the rest opens with the ids it was given; a
  // file that is not the portal's world, or cannot be read, is set aside as
  // FILE.damaged, said so on stderr, and the portal starts afresh on a new one.
  // A file another program holds just now is neither: the portal starts and
  // answers busy until it reads.
  bool start(int port = 0);
  // The last start() failed because another portal owns the world's file.
  bool worldInUse() const;
  // Returns promptly, also with stalled requests in flight (they are cut short).
  void stop();
  bool isRunning() const;
  int port() const;
  std::string baseUrl() const;  // "http://127.0.0.1:PORT"

  // The log of the requests received, in order: the newest of them, as many
  // as kRequestLogByteLimit holds. Params and bodies up to kLoggedBodyLimit
  // are kept whole; a longer body is kept cut short, and its parts without
  // their data (bodySize tells how long it was).
  std::vector<ReceivedRequest> requests() const;
  std::vector<ReceivedRequest> requestsTo(const std::string& path) const;
  // How many requests arrived since start or clearLog(), those the log let
  // go included.
  std::size_t requestCount() const;
  // The bytes the log holds for its requests' texts: query, headers, params,
  // bodies and parts. What a test weighs the log's growth by; never more
  // than its limit once a request is logged.
  std::size_t requestLogBytes() const;
  // The log in memory holds no more than `bytes` from now on
  // (kRequestLogByteLimit unless set; 0: it holds no request, and
  // requestCount() still counts them). For a portal nobody asks requests()
  // of, such as vorn-portal, whose readers read the request log's file.
  void setRequestLogByteLimit(std::size_t bytes);
  void clearLog();
  // Waits (real time) until requestCount() is at least `count`; false on
  // time-out. For tests that must know a request arrived before acting.
  bool waitForRequests(std::size_t count, double timeoutSeconds = 10.0) const;
  // Also appends every request received from now on to `file`, one line of
  // JSON each in the order received: {"method", "path", "query", "params":
  // [[name, value], ...]}, the parameters decoded from the query and the form
  // body as params holds them; a value longer than kRequestLogValueLimit is
  // written cut, as [name, its first bytes, its whole length in bytes]. A
  // line holds no more than kRequestLogLineLimit of parameters: those it has
  // no room for are counted under "left_out" instead. A
  // request's line is written out before it is answered, so another process
  // that got the answer (the client that started vorn-portal) finds it there.
  // False when the file cannot be opened.
  bool writeRequestLog(const std::string& file);

  // Overrides one path (every method and parameter) until cleared.
  void overrideRoute(const std::string& path, RouteOverride answer);
  // Answers every path without an override of its own (pictures, pages and the
  // stateful flows too) until clearOverrides(): a portal gone bad everywhere.
  void overrideEveryRoute(RouteOverride answer);
  void clearOverride(const std::string& path);
  // Passes the body of every answer the portal makes itself (handlers, the
  // route table, the generated content; not pictures nor overrides) through
  // `rewrite` before it goes out, until clearOverrides(): a portal whose
  // answers keep their shape but carry bent contents. Runs on the server's
  // threads, possibly concurrently.
  void rewriteEveryAnswer(AnswerRewrite rewrite);
  void rewriteEveryAnswer(PathAnswerRewrite rewrite);
  void clearOverrides();
  // Lets every body held back by holdAfterBytes so far go out in full.
  void releaseHeldBodies();

  // What the portal dates with: the posts, comments, messages and members it
  // keeps, and the day a daily sign-in counts for. The real time unless set.
  // While a request is answered (and replayed) its handler reads one time,
  // the one the members' store keeps beside it.
  void setClock(PortalClock clock);
  std::int64_t now() const override;

  // Every path the portal answers by name, once each: its handlers', its
  // route table's (a prefix entry by the text before its "*"; the table is
  // read at start()) and the generated content's services.
  std::vector<std::string> routePaths() const;

  bool knowsMember(const std::string& uid) const override;
  void countIds(const std::string& name, IdCounter counter) override;

  // Answers one path (every method) with C++ code; replaces an earlier handler.
  void addHandler(const std::string& path, PortalHandler handler) override;
  void removeHandler(const std::string& path);

  // The bytes a fixture file holds ("" when it cannot be read); for handlers
  // that answer with a fixture after checking their input.
  std::string fixture(const std::string& relativePath) const override;
  // The same with "{{portal}}" filled in for the client of `request`.
  std::string fixture(const std::string& relativePath, const ReceivedRequest& request) const override;
  // The portal's own address as the client of `request` reached it.
  std::string addressFor(const ReceivedRequest& request) const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::portal
