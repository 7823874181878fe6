#include "platform/net/TransferWorker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <climits>
#include <map>
#include <mutex>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Memory.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/HostMapping.h"
#include "platform/net/HttpUrl.h"
#include "platform/net/RequestLog.h"

namespace platform::net {
namespace {

// As many as browsers follow before they give up on an address.
constexpr long kMaxRedirects = 10;
constexpr std::size_t kIdleHandles = 8;
constexpr long kReadBufferBytes = 256 * 1024;
// An answer of this size or more is read by the worker's thread, never the main
// loop's: reading a megabyte from the socket and copying it out of curl's
// buffer is a few milliseconds the loop would spend in one go.
constexpr std::size_t kLoopReadLimit = 64 * 1024;
constexpr std::size_t kKnownOrigins = 64;

using Clock = std::chrono::steady_clock;

std::mutex authoritiesMutex;
std::string authoritiesFile;  // "" for the system's

std::string certificateAuthorities() {
  std::lock_guard lock(authoritiesMutex);
  return authoritiesFile;
}

// The authorities' file libcurl was built to trust (nullptr: its own default).
const char* systemAuthorities() {
  static const std::string file = [] {
    CURL* probe = curlLibrary().easy_init();
    char* path = nullptr;
    if (probe) curlLibrary().easy_getinfo(probe, CURLINFO_CAINFO, &path);
    std::string found = path ? path : "";
    if (probe) curlLibrary().easy_cleanup(probe);
    return found;
  }();
  return file.empty() ? nullptr : file.c_str();
}

bool startsWithNoCase(std::string_view s, const char* prefix) {
  std::size_t n = std::char_traits<char>::length(prefix);
  return s.size() >= n && HttpHeaders::sameName(s.substr(0, n), prefix);
}

short pollEventsFor(int what) {
  short events = 0;
  if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) events |= POLLIN;
  if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) events |= POLLOUT;
  return events;
}

int curlEventsFor(short revents) {
  int ev = 0;
  if (revents & (POLLIN | POLLHUP)) ev |= CURL_CSELECT_IN;
  if (revents & POLLOUT) ev |= CURL_CSELECT_OUT;
  if (revents & (POLLERR | POLLNVAL)) ev |= CURL_CSELECT_ERR;
  return ev;
}

int millisecondsUntil(Clock::time_point due) {
  auto left = std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now()).count();
  if (left <= 0) return 0;
  return static_cast<int>(std::min<long long>(INT_MAX, (left + 999) / 1000));
}

bool isHttpAddress(std::string_view url) {
  return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

bool followedRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// What the operation layer tells apart; every other failure of the connection,
// of TLS or of the answer's bytes is a lost connection.
TransferError transferErrorFor(CURLcode code) {
  switch (code) {
    case CURLE_OK: return TransferError::None;
    case CURLE_OPERATION_TIMEDOUT: return TransferError::TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST: return TransferError::CannotResolveHost;
    case CURLE_COULDNT_RESOLVE_PROXY: return TransferError::CannotResolveProxy;
    case CURLE_COULDNT_CONNECT: return TransferError::CannotConnect;
    case CURLE_UNSUPPORTED_PROTOCOL: return TransferError::UnsupportedProtocol;
    case CURLE_URL_MALFORMAT: return TransferError::MalformedUrl;
    default: return TransferError::ConnectionLost;
  }
}

std::string messageFor(CURLcode code, const char* errorText) {
  std::string text = errorText[0] ? errorText : curlLibrary().easy_strerror(code);
  switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
      return "the server's certificate is not trusted for its address: " + text;
    case CURLE_SSL_CONNECT_ERROR:
      return "TLS connect error: " + text;
    default:
      return text;
  }
}

}  // namespace

// Everything one multi handle needs, shared by the worker thread and the main
// loop (which holds it as an I/O source while it waits). `mutex` guards the
// state and every call into curl; what the transfers report is collected under
// it and handed on after it, in order, by one thread at a time.
struct TransferWorker::Engine : RunLoop::IoSource {
  struct Progress {
    std::uint64_t id;
    std::int64_t received, expected;
  };
  using Event = std::variant<TransferResult, SentRequest, Progress>;

  struct Transfer;

  Engine(std::function<void(TransferResult)> d, ProgressReport p) : done(std::move(d)), progress(std::move(p)) {}
  ~Engine() override;

  // IoSource: the main loop's side.
  void prepareWait(std::vector<pollfd>& fds, int& timeoutMs) override;
  void finishWait(const pollfd* fds, std::size_t count) override;
  void loopStoppedServing() override;

  void run();  // the worker thread
  void start(std::uint64_t id, std::shared_ptr<const HttpRequest> request, double realTimeout, bool reportProgress);
  void cancel(std::uint64_t id);
  void stop();

  // Under `mutex`.
  bool begin(std::uint64_t id, std::shared_ptr<const HttpRequest> request, double realTimeout, bool reportProgress);
  void drop(std::uint64_t id);
  void serve(const pollfd* fds, std::size_t count);
  void runTimerIfDue();
  void collectFinished();
  // Reports transfer `id` ended with `code` (its refusal or unreadable
  // answer first) and lets it go.
  void finish(std::uint64_t id, CURLcode code);
  bool wantsWrite(std::uint64_t id) const;
  bool isLoopbackAddress(const std::string& url);
  void writeWhatCanBeWritten(std::uint64_t id);
  void wakeWorkerIfStale();
  bool readsLargeAnswer() const;
  bool leaveLargeAnswersToWorker();
  void resumeReadsLeftToWorker();

  void deliver();  // not under `mutex`

  static int onSocket(CURL*, curl_socket_t s, int what, void* self, void*);
  static int onTimer(CURLM*, long timeoutMs, void* self);

  const std::function<void(TransferResult)> done;
  const ProgressReport progress;

  std::mutex deliverMutex;  // taken before `mutex`, never after
  std::mutex mutex;
  CURLM* multi = nullptr;
  std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;
  std::map<CURL*, std::uint64_t> byHandle;
  // Finished transfers' handles, reset and kept for the next ones (making a
  // handle and setting it up anew costs more than the loopback request itself).
  std::vector<CURL*> idle;
  std::map<curl_socket_t, int> sockets;  // what curl waits for on each socket
  std::map<std::string, bool, std::less<>> loopbackOrigins;  // by the part of an address before its path
  bool timerSet = false;
  Clock::time_point timerDue;
  std::uint64_t interest = 0;  // bumped whenever the sockets or the timer change
  std::vector<Event> pending;

  // Who serves the sockets: the loop's thread while `loopServes` (it waits in
  // one of its drivers, or is about to), else the worker thread.
  bool loopServes = false;
  bool loopPolling = false;
  std::uint64_t loopInterest = 0;
  bool workerInPoll = false;
  bool workerPollsSockets = false;
  std::uint64_t workerInterest = 0;
  bool workerWoken = false;
  bool stopping = false;
  int wakeFd = -1;
};

struct TransferWorker::Engine::Transfer {
  Engine* engine = nullptr;
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  curl_slist* connectTo = nullptr;
  std::shared_ptr<const HttpRequest> request;  // owns the body curl reads from
  HttpResponse response;
  char errorText[CURL_ERROR_SIZE] = {};
  bool reportsProgress = false;
  std::int64_t reported = 0;  // received bytes of the last report
  long hopsReported = 0;      // the redirects followed whose request was reported
  // The answer whose header block is being read: its status and declared length.
  int blockStatus = 0;
  long long declaredLength = -1;
  // The answer is large (kLoopReadLimit): its body is read on the worker's
  // thread. `pausedForWorker` while the loop's thread left it to the worker
  // with a piece of it unread in curl's hands.
  bool large = false;
  bool pausedForWorker = false;
  // The room the kept answer declared, until it is made for the body.
  std::size_t bodyRoom = 0;
  // Why the transfer was ended for its size, "" while within its bound.
  std::string refusal;
  // Why the answer was found unreadable from its header, "" while it is not.
  std::string unreadable;

  ~Transfer() {
    if (easy) curlLibrary().easy_cleanup(easy);
    if (headerList) curlLibrary().slist_free_all(headerList);
    if (connectTo) curlLibrary().slist_free_all(connectTo);
  }

  // Room for the body the answer declared, a large one's pages made present
  // in one call rather than faulted in one by one as curl writes.
  void makeBodyRoom() {
    if (bodyRoom == 0) return;
    if (bodyRoom >= kLoopReadLimit) prepareHeapFor(bodyRoom);
    response.body.reserve(bodyRoom);
    bodyRoom = 0;
  }

  // Bytes after decoding: a compressed answer is counted as it inflates.
  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::size_t n = size * count;
    const std::size_t bound = t->request->maxAnswerBytes;
    if (n > bound - std::min(bound, t->response.body.size())) {
      t->refusal = "the answer grew past the " + std::to_string(bound) + " bytes it may take";
      return 0;  // ends the transfer
    }
    if (t->response.body.size() + n >= kLoopReadLimit) t->large = true;
    if (t->large && RunLoop::main().isMainThread()) {
      t->pausedForWorker = true;
      return CURL_WRITEFUNC_PAUSE;  // curl keeps this piece and hands it over again once resumed
    }
    t->makeBodyRoom();
    t->response.body.append(data, n);
    if (t->large) RunLoop::main().noteExternalProgress();  // read on the worker, while the loop waits
    return n;
  }

  // The end of an answer's header block: an answer (not an interim one) may
  // not declare more than its bound, and the one that is kept (not followed
  // elsewhere) gets room for what it declares.
  size_t headerBlockEnded(size_t n) {
    if (blockStatus < 200 || request->method == "HEAD" || declaredLength < 0) return n;
    if (static_cast<unsigned long long>(declaredLength) > request->maxAnswerBytes) {
      refusal = "the answer declares " + std::to_string(declaredLength) + " bytes, more than the " +
                std::to_string(request->maxAnswerBytes) + " it may take";
      return 0;  // ends the transfer before its body is read
    }
    if (!(followedRedirect(blockStatus) && response.headers.has("Location"))) {
      large = static_cast<unsigned long long>(declaredLength) >= kLoopReadLimit;
      bodyRoom = static_cast<std::size_t>(declaredLength);
      if (!large) makeBodyRoom();  // else on the thread that reads the body
    }
    return n;
  }

  static int onProgress(void* self, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(self);
    if (received <= t->reported) return 0;  // nothing new (curl also calls while waiting)
    bool whole = expected > 0 && received >= expected;
    if (!whole && received - t->reported < kProgressStepBytes) return 0;
    t->reported = received;
    t->engine->pending.emplace_back(Progress{t->id, received, expected > 0 ? expected : -1});
    return 0;
  }

  // Every request curl sends passes here with its header block (only while a
  // request logger listens). The first is the request the client made (logged
  // when it was queued); each one after a redirect is logged as its own hop,
  // with the headers that went out. The hop is the count of redirects curl
  // followed, not of blocks sent: curl sends a hop's request again on a new
  // connection when the kept one it chose turns out closed, and that second
  // block is the same hop (already reported), not the next. The address is
  // the one curl moved to as it followed, which it sets before it builds the
  // hop's request.
  static int onDebug(CURL* easy, curl_infotype type, char* data, size_t size, void* self) {
    if (type != CURLINFO_HEADER_OUT) return 0;
    auto* t = static_cast<Transfer*>(self);
    long followed = 0;
    curlLibrary().easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &followed);
    if (followed <= t->hopsReported) return 0;
    t->hopsReported = followed;
    auto lines = split(std::string_view(data, size), "\r\n");
    if (lines.empty()) return 0;
    SentRequest hop;
    hop.redirectHop = static_cast<int>(followed);
    hop.method = lines.front().substr(0, lines.front().find(' '));
    char* effective = nullptr;
    curlLibrary().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    hop.url = effective ? effective : "";
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const auto colon = lines[i].find(':');
      if (colon == std::string::npos || colon == 0) continue;
      const auto start = lines[i].find_first_not_of(" \t", colon + 1);
      hop.headers.add(lines[i].substr(0, colon), start == std::string::npos ? "" : lines[i].substr(start));
    }
    if (hop.method != "GET" && hop.method != "HEAD") hop.bodyBytes = t->request->body.size();
    t->engine->pending.emplace_back(std::move(hop));
    return 0;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (startsWithNoCase(line, "HTTP/")) {
      // A new answer begins (after a redirect or "100 Continue"): keep only the last one's fields.
      t->response.headers = HttpHeaders();
      t->blockStatus = 0;
      t->declaredLength = -1;
      const auto space = line.find(' ');
      if (space != std::string_view::npos) {
        std::from_chars(line.data() + space + 1, line.data() + line.size(), t->blockStatus);
      }
      return size * count;
    }
    if (line.empty()) return t->headerBlockEnded(size * count);
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return size * count;
    auto start = line.find_first_not_of(" \t", colon + 1);
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = start == std::string_view::npos ? std::string_view() : line.substr(start);
    if (HttpHeaders::sameName(name, "Content-Length")) {
      // A length that is no whole number that fits, is negative, or differs
      // from one the answer gave already cannot tell where the body ends: the
      // answer cannot be read (curl would read it until the server closes).
      std::string_view digits = value;
      while (!digits.empty() && (digits.back() == ' ' || digits.back() == '\t')) digits.remove_suffix(1);
      long long length = -1;
      const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), length);
      if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size() || length < 0 ||
          (t->declaredLength >= 0 && length != t->declaredLength)) {
        t->unreadable = "the answer's length cannot be read: " + std::string(value);
        return 0;  // ends the transfer
      }
      t->declaredLength = length;
    }
    t->response.headers.add(name, value);
    return size * count;
  }
};

TransferWorker::Engine::~Engine() {
  transfers.clear();
  for (CURL* easy : idle) curlLibrary().easy_cleanup(easy);
  if (multi) curlLibrary().multi_cleanup(multi);
  if (wakeFd >= 0) ::close(wakeFd);
}

int TransferWorker::Engine::onSocket(CURL*, curl_socket_t s, int what, void* self, void*) {
  auto* engine = static_cast<Engine*>(self);
  if (what == CURL_POLL_REMOVE) engine->sockets.erase(s);
  else engine->sockets[s] = what;
  ++engine->interest;
  return 0;
}

int TransferWorker::Engine::onTimer(CURLM*, long timeoutMs, void* self) {
  auto* engine = static_cast<Engine*>(self);
  engine->timerSet = timeoutMs >= 0;
  if (engine->timerSet) engine->timerDue = Clock::now() + std::chrono::milliseconds(timeoutMs);
  ++engine->interest;
  return 0;
}

bool TransferWorker::Engine::begin(std::uint64_t id, std::shared_ptr<const HttpRequest> request, double realTimeout,
                               bool reportProgress) {
  const CurlLibrary& curl = curlLibrary();
  auto t = std::make_unique<Transfer>();
  t->engine = this;
  t->id = id;
  t->request = std::move(request);
  const bool fresh = idle.empty();
  if (fresh) {
    t->easy = curl.easy_init();
  } else {
    t->easy = idle.back();
    idle.pop_back();
  }
  if (!t->easy) {
    TransferResult r;
    r.id = id;
    r.error = TransferError::ConnectionLost;
    r.errorMessage = "cannot create a transfer";
    pending.emplace_back(std::move(r));
    return false;
  }
  CURL* e = t->easy;
  const HttpRequest& req = *t->request;
  if (fresh) {
    // What every transfer asks alike, set once per handle.
    curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // Large answers arrive in fewer reads, so in fewer turns of the thread that serves them.
    curl.easy_setopt(e, CURLOPT_BUFFERSIZE, kReadBufferBytes);
  }
  // A kept handle comes back as its last transfer left it (resetting it and
  // setting it up anew costs a loopback request a tenth of its time): every
  // option a transfer may set differently is set here, on every transfer.
  curl.easy_setopt(e, CURLOPT_URL, req.url.c_str());
  curl.easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  curl.easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl.easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  const bool logged = hasRequestLogger();
  curl.easy_setopt(e, CURLOPT_DEBUGFUNCTION, logged ? &Transfer::onDebug : nullptr);
  curl.easy_setopt(e, CURLOPT_DEBUGDATA, logged ? t.get() : nullptr);
  curl.easy_setopt(e, CURLOPT_VERBOSE, logged ? 1L : 0L);  // the debug function sees what went out; nothing is printed
  t->reportsProgress = reportProgress && progress;
  curl.easy_setopt(e, CURLOPT_XFERINFOFUNCTION, t->reportsProgress ? &Transfer::onProgress : nullptr);
  curl.easy_setopt(e, CURLOPT_XFERINFODATA, t->reportsProgress ? t.get() : nullptr);
  curl.easy_setopt(e, CURLOPT_NOPROGRESS, t->reportsProgress ? 0L : 1L);
  curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, realTimeout > 0 ? static_cast<long>(realTimeout * 1000) : 0L);
  // The demo portal and any loopback address are reached directly, whatever
  // proxy the environment names; so is a host mapped to another address.
  const auto mappings = hostMappings();
  if (mappings)
    for (const auto& mapping : mappings->lines) t->connectTo = curl.slist_append(t->connectTo, mapping.c_str());
  curl.easy_setopt(e, CURLOPT_CONNECT_TO, t->connectTo);
  curl.easy_setopt(e, CURLOPT_NOPROXY, isLoopbackAddress(req.url) ? "*"
                                       : mappings                   ? mappings->hosts.c_str()
                                                                    : static_cast<const char*>(nullptr));
  // A request that changes something on the server goes out on a new
  // connection: were a kept one closed by the server meanwhile, curl would send
  // it again, and the server might act on it twice.
  curl.easy_setopt(e, CURLOPT_FRESH_CONNECT, req.method == "GET" || req.method == "HEAD" ? 0L : 1L);
  const std::string authorities = certificateAuthorities();
  curl.easy_setopt(e, CURLOPT_CAINFO, authorities.empty() ? systemAuthorities() : authorities.c_str());

  // Naming a body makes curl's method POST: the body is let go first, and
  // HTTPGET then sets the method back to a GET that reads the answer's body.
  curl.easy_setopt(e, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
  curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(-1));
  curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, static_cast<const char*>(nullptr));
  curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
  if (req.method == "HEAD") {
    curl.easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (req.method != "GET") {
    if (req.method == "POST" || !req.body.empty()) {
      curl.easy_setopt(e, CURLOPT_POST, 1L);
      curl.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
      curl.easy_setopt(e, CURLOPT_POSTFIELDS, req.body.data());
    }
    if (req.method != "POST") curl.easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
  }

  std::string line;
  for (const auto& [name, value] : req.headers.fields()) {
    // "Name;" is curl's way of sending a header with an empty value.
    line.assign(name);
    if (value.empty()) {
      line += ';';
    } else {
      line += ": ";
      line += value;
    }
    t->headerList = curl.slist_append(t->headerList, line.c_str());
  }
  // curl would otherwise add its own: a form type the sender did not choose, and a
  // "100-continue" round trip before larger bodies.
  if (!req.headers.has("Content-Type")) t->headerList = curl.slist_append(t->headerList, "Content-Type:");
  if (!req.headers.has("Expect")) t->headerList = curl.slist_append(t->headerList, "Expect:");
  curl.easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

  curl.multi_add_handle(multi, e);
  byHandle[e] = id;
  transfers[id] = std::move(t);
  return true;
}

void TransferWorker::Engine::drop(std::uint64_t id) {
  auto it = transfers.find(id);
  if (it == transfers.end()) return;
  CURL* easy = it->second->easy;
  curlLibrary().multi_remove_handle(multi, easy);
  byHandle.erase(easy);
  if (idle.size() < kIdleHandles) {
    // The next transfer sets every option anew; until then nothing on the
    // handle points into the transfer that ends here, should curl write an
    // error or a debug line while the handle waits or is freed.
    curlLibrary().easy_setopt(easy, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
    curlLibrary().easy_setopt(easy, CURLOPT_VERBOSE, 0L);
    curlLibrary().easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
    curlLibrary().easy_setopt(easy, CURLOPT_CONNECT_TO, static_cast<curl_slist*>(nullptr));
    idle.push_back(easy);
    it->second->easy = nullptr;
  }
  transfers.erase(it);
}

void TransferWorker::Engine::runTimerIfDue() {
  if (!timerSet || Clock::now() < timerDue) return;
  timerSet = false;
  int running = 0;
  curlLibrary().multi_socket_action(multi, CURL_SOCKET_TIMEOUT, 0, &running);
}

void TransferWorker::Engine::serve(const pollfd* fds, std::size_t count) {
  int running = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!fds[i].revents || !sockets.count(fds[i].fd)) continue;  // quiet, or no longer curl's
    curlLibrary().multi_socket_action(multi, fds[i].fd, curlEventsFor(fds[i].revents), &running);
  }
  runTimerIfDue();
  collectFinished();
}

void TransferWorker::Engine::collectFinished() {
  int queued = 0;
  while (CURLMsg* msg = curlLibrary().multi_info_read(multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto h = byHandle.find(msg->easy_handle);
    if (h == byHandle.end()) continue;
    finish(h->second, msg->data.result);  // `msg` is not read past this point
  }
}

void TransferWorker::Engine::finish(std::uint64_t id, CURLcode code) {
  Transfer& t = *transfers[id];
  TransferResult r;
  r.id = id;
  if (!t.refusal.empty()) {
    r.error = TransferError::TooLarge;
    r.errorMessage = t.refusal;
  } else if (!t.unreadable.empty()) {
    r.error = TransferError::ConnectionLost;
    r.errorMessage = t.unreadable;
  } else {
    r.error = transferErrorFor(code);
    // An http(s) address is always supported: what was not is the answer
    // (a server that speaks no HTTP).
    if (r.error == TransferError::UnsupportedProtocol && isHttpAddress(t.request->url)) {
      r.error = TransferError::ConnectionLost;
    }
    if (r.error != TransferError::None) r.errorMessage = messageFor(code, t.errorText);
  }
  long status = 0;
  curlLibrary().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  char* effective = nullptr;
  curlLibrary().easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
  r.response = std::move(t.response);
  r.response.status = static_cast<int>(status);
  r.response.url = effective ? effective : t.request->url;
  r.request = std::move(t.request);  // let go where the outcome is handled, not here under the lock
  drop(id);
  pending.emplace_back(std::move(r));
}

// Whether the address names this machine. Parsing an address costs about as
// much as the rest of a loopback request's setting up, and a client asks a
// handful of hosts over and over: the answer is kept by the address's part
// before its path (scheme, user, host and port), which alone decides the host.
bool TransferWorker::Engine::isLoopbackAddress(const std::string& url) {
  const auto schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) {
    auto parsed = HttpUrl::parse(url);
    return parsed && isLoopbackHost(parsed->host);
  }
  const std::string_view origin = std::string_view(url).substr(0, url.find_first_of("/?#", schemeEnd + 3));
  if (auto known = loopbackOrigins.find(origin); known != loopbackOrigins.end()) return known->second;
  auto parsed = HttpUrl::parse(url);
  const bool loopback = parsed && isLoopbackHost(parsed->host);
  if (loopbackOrigins.size() >= kKnownOrigins) loopbackOrigins.clear();
  loopbackOrigins.emplace(origin, loopback);
  return loopback;
}

// Whether transfer `id` has not sent its request yet, or some transfer still has
// bytes to write or a connection to make.
bool TransferWorker::Engine::wantsWrite(std::uint64_t id) const {
  auto it = transfers.find(id);
  if (it != transfers.end()) {
    long sent = 0;
    curlLibrary().easy_getinfo(it->second->easy, CURLINFO_REQUEST_SIZE, &sent);
    if (sent == 0) return true;  // resolving or connecting
  }
  for (const auto& [fd, what] : sockets) {
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) return true;
  }
  return false;
}

// A new connection to a loopback server is made within microseconds of
// asking: its sockets are looked at without waiting, a few times, so the
// request goes out now rather than on the next wait of whichever thread serves.
void TransferWorker::Engine::writeWhatCanBeWritten(std::uint64_t id) {
  std::vector<pollfd> fds;
  for (int round = 0; round < 3 && wantsWrite(id); ++round) {
    fds.clear();
    for (const auto& [fd, what] : sockets) {
      if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) fds.push_back({fd, POLLOUT, 0});
    }
    if (fds.empty() || ::poll(fds.data(), fds.size(), 0) <= 0) return;
    serve(fds.data(), fds.size());
  }
}

void TransferWorker::Engine::wakeWorkerIfStale() {
  if (!workerInPoll || workerWoken) return;
  bool shouldPoll = !stopping && !loopServes && !transfers.empty();
  bool stale = stopping || shouldPoll != workerPollsSockets || (workerPollsSockets && interest != workerInterest);
  if (!stale) return;
  workerWoken = true;
  std::uint64_t one = 1;
  [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
}

bool TransferWorker::Engine::readsLargeAnswer() const {
  for (const auto& [id, transfer] : transfers) {
    if (transfer->large) return true;
  }
  return false;
}

// While a large answer is in flight the worker serves every socket (curl's
// handle serves one thread at a time), and the loop sleeps until it is in.
// Whether one is.
bool TransferWorker::Engine::leaveLargeAnswersToWorker() {
  if (!readsLargeAnswer()) return false;
  loopServes = false;
  wakeWorkerIfStale();
  return true;
}

// On the worker's thread: the transfers the loop's thread paused read on. The
// piece curl held is handed over as they resume; one that ends the transfer
// there (past its bound) is reported at once, as curl leaves it to its owner.
void TransferWorker::Engine::resumeReadsLeftToWorker() {
  std::vector<std::pair<std::uint64_t, CURLcode>> ended;
  for (auto& [id, transfer] : transfers) {
    if (!transfer->pausedForWorker) continue;
    transfer->pausedForWorker = false;
    const CURLcode code = curlLibrary().easy_pause(transfer->easy, CURLPAUSE_CONT);
    if (code != CURLE_OK) ended.emplace_back(id, code);
  }
  for (const auto& [id, code] : ended) finish(id, code);
}

void TransferWorker::Engine::deliver() {
  std::lock_guard order(deliverMutex);
  std::vector<Event> out;
  {
    std::lock_guard lock(mutex);
    if (pending.empty()) return;
    out.swap(pending);
  }
  for (auto& event : out) {
    if (auto* result = std::get_if<TransferResult>(&event)) {
      if (done) done(std::move(*result));
    } else if (auto* hop = std::get_if<SentRequest>(&event)) {
      logSentRequest(std::move(*hop));
    } else if (auto* p = std::get_if<Progress>(&event)) {
      if (progress) progress(p->id, p->received, p->expected);
    }
  }
}

void TransferWorker::Engine::start(std::uint64_t id, std::shared_ptr<const HttpRequest> request, double realTimeout,
                               bool reportProgress) {
  RunLoop& loop = RunLoop::main();
  const bool loopThread = loop.isMainThread();
  const bool loopWillServe = loopThread && loop.servesIoSources();
  bool interruptLoop = false;
  {
    std::lock_guard lock(mutex);
    if (stopping) return;
    if (begin(id, std::move(request), realTimeout, reportProgress)) {
      runTimerIfDue();  // a new transfer is due at once: its request goes out now
      collectFinished();
      writeWhatCanBeWritten(id);
    }
    if (loopThread) {
      // Inside a driver the loop serves the transfer when it next waits. Outside
      // one, the loop keeps it if it served the last ones (the caller is about to
      // run the loop, and the worker takes over should it leave without waiting:
      // loopStoppedServing), unless something is still to be written: then the
      // worker takes it now, so the request reaches the server whatever the
      // caller does next.
      const bool large = readsLargeAnswer();
      if (loopWillServe && !large) loopServes = true;
      else if (wantsWrite(id) || large) loopServes = false;
    } else {
      interruptLoop = loopPolling && interest != loopInterest;
    }
    wakeWorkerIfStale();
  }
  if (interruptLoop) loop.interruptIoWait();
  deliver();
}

void TransferWorker::Engine::cancel(std::uint64_t id) {
  std::lock_guard lock(mutex);
  if (stopping) return;
  drop(id);
  wakeWorkerIfStale();
}

void TransferWorker::Engine::prepareWait(std::vector<pollfd>& fds, int& timeoutMs) {
  std::lock_guard lock(mutex);
  if (stopping || transfers.empty()) return;
  if (leaveLargeAnswersToWorker()) return;
  loopServes = true;
  loopPolling = true;
  loopInterest = interest;
  wakeWorkerIfStale();  // the worker stops watching the sockets
  for (const auto& [fd, what] : sockets) fds.push_back({fd, pollEventsFor(what), 0});
  if (timerSet) timeoutMs = timeoutMs < 0 ? millisecondsUntil(timerDue) : std::min(timeoutMs, millisecondsUntil(timerDue));
}

void TransferWorker::Engine::finishWait(const pollfd* fds, std::size_t count) {
  {
    std::lock_guard lock(mutex);
    if (!loopPolling) return;
    loopPolling = false;
    if (stopping) return;
    // Sockets opened or closed meanwhile (another thread started or cancelled
    // a transfer) make the results stale: a closed socket's number may already
    // name a new one, which must not be told of the old one's error. Only due
    // timers and finished transfers are seen to; the next wait looks again.
    if (interest != loopInterest) count = 0;
    serve(fds, count);
    // What the loop read before it let go of a large answer (a compressed
    // piece inflates in full) may have taken a while: the wait for the rest
    // starts now.
    if (leaveLargeAnswersToWorker()) RunLoop::main().noteExternalProgress();
  }
  deliver();
}

void TransferWorker::Engine::loopStoppedServing() {
  std::lock_guard lock(mutex);
  if (transfers.empty()) return;  // nothing to hand over; the loop keeps serving the next ones
  loopServes = false;
  wakeWorkerIfStale();  // transfers still in flight go on on the worker
}

void TransferWorker::Engine::run() {
  std::unique_lock lock(mutex);
  std::vector<pollfd> fds;
  while (!stopping) {
    const bool servesSockets = !loopServes && !transfers.empty();
    if (servesSockets) resumeReadsLeftToWorker();
    if (!pending.empty()) {  // a transfer ended as it resumed
      lock.unlock();
      deliver();
      lock.lock();
      continue;
    }
    fds.clear();
    fds.push_back({wakeFd, POLLIN, 0});
    int timeoutMs = -1;
    if (servesSockets) {
      for (const auto& [fd, what] : sockets) fds.push_back({fd, pollEventsFor(what), 0});
      if (timerSet) timeoutMs = millisecondsUntil(timerDue);
    }
    workerPollsSockets = servesSockets;
    workerInterest = interest;
    workerInPoll = true;
    lock.unlock();
    ::poll(fds.data(), fds.size(), timeoutMs);
    lock.lock();
    workerInPoll = false;
    workerPollsSockets = false;
    if (workerWoken || (fds[0].revents & POLLIN)) {
      std::uint64_t count;
      [[maybe_unused]] auto read = ::read(wakeFd, &count, sizeof count);
      workerWoken = false;
    }
    if (stopping) break;
    if (!servesSockets || loopServes) continue;
    // As in finishWait: what the wait saw of sockets changed meanwhile is stale.
    if (interest != workerInterest) continue;
    serve(fds.data() + 1, fds.size() - 1);
    if (pending.empty()) continue;
    lock.unlock();
    deliver();
    lock.lock();
  }
}

void TransferWorker::Engine::stop() {
  std::lock_guard lock(mutex);
  stopping = true;
  wakeWorkerIfStale();
}

TransferWorker::TransferWorker(std::function<void(TransferResult)> done, ProgressReport progress)
    : engine_(std::make_shared<Engine>(std::move(done), std::move(progress))) {
  const CurlLibrary& curl = curlLibrary();
  engine_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  engine_->multi = curl.multi_init();
  curl.multi_setopt(engine_->multi, CURLMOPT_SOCKETFUNCTION, &Engine::onSocket);
  curl.multi_setopt(engine_->multi, CURLMOPT_SOCKETDATA, engine_.get());
  curl.multi_setopt(engine_->multi, CURLMOPT_TIMERFUNCTION, &Engine::onTimer);
  curl.multi_setopt(engine_->multi, CURLMOPT_TIMERDATA, engine_.get());
  RunLoop::main().addIoSource(engine_);
  thread_ = std::thread([engine = engine_.get()] { engine->run(); });
}

TransferWorker::~TransferWorker() {
  RunLoop::main().removeIoSource(engine_.get());
  engine_->stop();
  if (thread_.joinable()) thread_.join();
  // Every transfer still in flight is freed without a report, after the lock:
  // what they hold may reach back here as it dies. The engine itself may outlive
  // this, held by a wait of the main loop that has just ended.
  std::map<std::uint64_t, std::unique_ptr<Engine::Transfer>> transfers;
  std::vector<Engine::Event> pending;
  {
    std::lock_guard lock(engine_->mutex);
    for (auto& [id, t] : engine_->transfers) curlLibrary().multi_remove_handle(engine_->multi, t->easy);
    transfers.swap(engine_->transfers);
    pending.swap(engine_->pending);
    engine_->byHandle.clear();
  }
}

void TransferWorker::start(std::uint64_t id, std::shared_ptr<const HttpRequest> request, double realTimeoutSeconds,
                       bool reportProgress) {
  engine_->start(id, std::move(request), realTimeoutSeconds, reportProgress);
}

void TransferWorker::cancel(std::uint64_t id) { engine_->cancel(id); }

void TransferWorker::setCertificateAuthorities(std::string pemFile) {
  std::lock_guard lock(authoritiesMutex);
  authoritiesFile = std::move(pemFile);
}

}  // namespace platform::net
