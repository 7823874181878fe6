#include "platform/net/TransferWorker.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpAnswerReader.h"
#include "platform/net/HttpUrl.h"
#include "platform/net/RequestLog.h"
#include "platform/net/TlsSession.h"

namespace platform::net {
namespace {

// As many as browsers follow before they give up on an address.
constexpr int kMaxRedirects = 10;
constexpr std::size_t kReadBytes = 64 * 1024;
// Where a proxy address names no port.
constexpr int kDefaultProxyPort = 1080;
// Connections kept open after their answer, per server, and for how long.
constexpr std::size_t kIdleConnectionsPerServer = 4;
constexpr auto kIdleConnectionLifetime = std::chrono::seconds(30);

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point due) {
  auto left = std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now()).count();
  if (left <= 0) return 0;
  return static_cast<int>(std::min<long long>(INT_MAX, (left + 999) / 1000));
}

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

Address ipv4(const in_addr& host, int port) {
  Address a;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&a.storage);
  v4->sin_family = AF_INET;
  v4->sin_port = htons(static_cast<std::uint16_t>(port));
  v4->sin_addr = host;
  a.length = sizeof(sockaddr_in);
  return a;
}

Address ipv6(const in6_addr& host, int port) {
  Address a;
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&a.storage);
  v6->sin6_family = AF_INET6;
  v6->sin6_port = htons(static_cast<std::uint16_t>(port));
  v6->sin6_addr = host;
  a.length = sizeof(sockaddr_in6);
  return a;
}

// The addresses of `host` known without asking a name server: a literal
// address, or this machine's own name.
std::optional<std::vector<Address>> addressesWithoutLookup(const std::string& host, int port) {
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return std::vector<Address>{ipv4(v4, port)};
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return std::vector<Address>{ipv6(v6, port)};
  if (host == "localhost" || hasSuffix(host, ".localhost")) {
    v4.s_addr = htonl(INADDR_LOOPBACK);
    return std::vector<Address>{ipv4(v4, port), ipv6(in6addr_loopback, port)};
  }
  return std::nullopt;
}

// Asks the name server; blocks (run on a thread of its own).
std::vector<Address> lookUp(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG;
  addrinfo* list = nullptr;
  std::vector<Address> found;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0) return found;
  for (addrinfo* ai = list; ai; ai = ai->ai_next) {
    if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
    Address a;
    std::memcpy(&a.storage, ai->ai_addr, ai->ai_addrlen);
    a.length = ai->ai_addrlen;
    found.push_back(a);
  }
  freeaddrinfo(list);
  return found;
}

// "host" or "host:port" as a Host header names it (brackets around an IPv6
// address, the port left out when it is the scheme's own).
std::string hostField(const HttpUrl& url) {
  std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
  const int defaultPort = url.scheme == "https" ? 443 : 80;
  return url.port == defaultPort ? host : host + ":" + std::to_string(url.port);
}

// The path and query of `url` as given (spaces escaped), "/" when it has none.
std::string originForm(const std::string& url) {
  const std::string_view s = std::string_view(url).substr(0, url.find('#'));
  const auto schemeEnd = s.find("://");
  const auto start = schemeEnd == std::string_view::npos ? std::string_view::npos : s.find_first_of("/?", schemeEnd + 3);
  std::string target = start == std::string_view::npos ? "/" : std::string(s.substr(start));
  if (target.front() == '?') target.insert(0, "/");
  std::string out;
  out.reserve(target.size());
  for (char c : target) {
    if (c == ' ') out += "%20";
    else out += c;
  }
  return out;
}

// The proxy the environment names for `url` ("" for none). This machine's
// addresses are always reached directly; https goes direct too.
std::string proxyFor(const HttpUrl& url) {
  if (url.scheme != "http" || isLoopbackHost(url.host)) return "";
  std::string proxy;
  for (const char* name : {"http_proxy", "all_proxy", "ALL_PROXY"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      proxy = value;
      break;
    }
  }
  if (proxy.empty()) return "";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    const char* value = std::getenv(name);
    if (!value) continue;
    for (const auto& item : split(value, ",")) {
      std::string entry = trimWhitespace(item);
      if (entry == "*") return "";
      if (!entry.empty() && entry.front() == '.') entry.erase(0, 1);
      if (!entry.empty() && (url.host == entry || hasSuffix(url.host, "." + entry))) return "";
    }
    break;
  }
  return proxy.find("://") == std::string::npos ? "http://" + proxy : proxy;
}

// The port a proxy address names, or the proxies' usual one.
int proxyPort(const std::string& proxy, const HttpUrl& parsed) {
  const auto authorityStart = proxy.find("://") + 3;
  const std::string_view authority =
      std::string_view(proxy).substr(authorityStart, proxy.find_first_of("/?#", authorityStart) - authorityStart);
  const auto bracket = authority.rfind(']');
  const auto colon = authority.rfind(':');
  const bool named = colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket);
  return named ? parsed.port : kDefaultProxyPort;
}

}  // namespace

// Everything the transfers of one worker need, shared by the worker thread and
// the main loop (which holds it as an I/O source while it waits). `mutex`
// guards the state; what the transfers report is collected under it and
// handed on after it, in order, by one thread at a time.
struct TransferWorker::Engine : RunLoop::IoSource {
  struct Progress {
    std::uint64_t id;
    std::int64_t received, expected;
  };
  using Event = std::variant<TransferResult, SentRequest, Progress>;

  struct Transfer;
  // A connection whose last answer left it open, for the next request there.
  struct IdleConnection {
    int fd = -1;
    std::unique_ptr<TlsSession> tls;
    Clock::time_point since;
  };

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
  // A name server's answer for transfer `id`'s hop `hop` (from a lookup thread).
  void resolved(std::uint64_t id, int hop, std::vector<Address> addresses);

  // Under `mutex`.
  void begin(std::uint64_t id, std::shared_ptr<const HttpRequest> request, double realTimeout, bool reportProgress);
  void startHop(Transfer& t);
  void openConnection(Transfer& t, bool mayReuse);
  bool takeIdleConnection(Transfer& t);
  void keepOrClose(Transfer& t);
  void retryOnNewConnection(Transfer& t);
  void connectNext(Transfer& t);
  void connected(Transfer& t);
  void handshake(Transfer& t);
  void send(Transfer& t);
  void receive(Transfer& t);
  void answerRead(Transfer& t);
  void ready(Transfer& t, short revents);
  void reportProgress(Transfer& t);
  void finish(Transfer& t, TransferError error, std::string message);
  void watch(Transfer& t, short events);
  void closeConnection(Transfer& t);
  void sweep();
  void drop(std::uint64_t id);
  void serve(const pollfd* fds, std::size_t count);
  void runTimersIfDue();
  std::optional<Clock::time_point> nextDeadline() const;
  bool wantsWrite(std::uint64_t id) const;
  void writeWhatCanBeWritten(std::uint64_t id);
  void wakeWorkerIfStale();

  void deliver();  // not under `mutex`

  const std::function<void(TransferResult)> done;
  const ProgressReport progress;
  std::weak_ptr<Engine> self;  // for the name lookups, which may outlive the worker

  std::mutex deliverMutex;  // taken before `mutex`, never after
  std::mutex mutex;
  std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;
  // Each transfer's socket: whose it is and what it waits for.
  struct Watched {
    std::uint64_t owner;
    short events;
  };
  std::map<int, Watched> sockets;
  std::map<std::string, std::vector<IdleConnection>> idleConnections;  // by Transfer::connectionKey
  std::vector<std::uint64_t> finished;  // ended, still to be let go (sweep)
  std::uint64_t interest = 0;  // bumped whenever the sockets or the deadlines change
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
  enum class Step { Resolving, Connecting, Handshaking, Sending, Receiving, Ended };

  std::uint64_t id = 0;
  std::shared_ptr<const HttpRequest> request;  // owns the body that goes out
  bool reportsProgress = false;
  std::int64_t reported = 0;  // received bytes of the last report
  std::optional<Clock::time_point> deadline;
  Clock::time_point startedAt;

  // The hop under way: the request's own address, then one per redirect.
  int hop = 0;
  std::string url;
  std::string method;
  bool sendsBody = false;
  HttpUrl target;
  std::string firstOrigin;  // host:port of the request's own address
  bool viaProxy = false;
  std::string connectHost;
  int connectPort = 0;
  std::string connectionKey;  // where the connection leads: its scheme, or the proxy, and host and port
  bool reused = false;        // the connection carried an earlier request

  Step step = Step::Resolving;
  std::vector<Address> addresses;
  std::size_t nextAddress = 0;
  int lastErrno = 0;
  int fd = -1;
  std::unique_ptr<TlsSession> tls;
  std::string out;  // the request as it goes out
  std::size_t outSent = 0;
  std::unique_ptr<HttpAnswerReader> reader;

  ~Transfer() {
    tls.reset();
    if (fd >= 0) ::close(fd);
  }
};

TransferWorker::Engine::~Engine() {
  transfers.clear();
  for (auto& [key, connections] : idleConnections) {
    for (auto& c : connections) {
      c.tls.reset();
      ::close(c.fd);
    }
  }
  if (wakeFd >= 0) ::close(wakeFd);
}

void TransferWorker::Engine::watch(Transfer& t, short events) {
  auto [it, added] = sockets.emplace(t.fd, Watched{t.id, events});
  if (!added && it->second.events == events) return;
  it->second = Watched{t.id, events};
  ++interest;
}

void TransferWorker::Engine::closeConnection(Transfer& t) {
  if (t.fd < 0) return;
  sockets.erase(t.fd);
  t.tls.reset();
  ::close(t.fd);
  t.fd = -1;
  ++interest;
}

void TransferWorker::Engine::finish(Transfer& t, TransferError error, std::string message) {
  if (t.step == Transfer::Step::Ended) return;
  t.step = Transfer::Step::Ended;
  closeConnection(t);
  TransferResult r;
  r.id = t.id;
  r.error = error;
  r.errorMessage = std::move(message);
  if (error == TransferError::None && t.reader) {
    r.response.status = t.reader->status();
    r.response.headers = t.reader->headers();
    r.response.body = std::move(t.reader->body());
  }
  r.response.url = t.url;
  r.request = std::move(t.request);  // let go where the outcome is handled, not here under the lock
  pending.emplace_back(std::move(r));
  finished.push_back(t.id);
  ++interest;
}

void TransferWorker::Engine::sweep() {
  for (std::uint64_t id : finished) transfers.erase(id);
  finished.clear();
}

void TransferWorker::Engine::begin(std::uint64_t id, std::shared_ptr<const HttpRequest> request, double realTimeout,
                                   bool reportProgress) {
  auto owned = std::make_unique<Transfer>();
  Transfer& t = *owned;
  t.id = id;
  t.request = std::move(request);
  t.reportsProgress = reportProgress && progress;
  t.startedAt = Clock::now();
  if (realTimeout > 0) {
    t.deadline = t.startedAt + std::chrono::microseconds(static_cast<long long>(realTimeout * 1e6));
  }
  t.url = t.request->url;
  t.method = t.request->method;
  t.sendsBody = t.method != "GET" && t.method != "HEAD" && (t.method == "POST" || !t.request->body.empty());
  transfers[id] = std::move(owned);
  startHop(t);
}

// Sets up the hop to `t.url`: what goes out, and where to.
void TransferWorker::Engine::startHop(Transfer& t) {
  auto parsed = HttpUrl::parse(t.url);
  if (!parsed) return finish(t, TransferError::MalformedUrl, "URL rejected: Malformed input to a URL function");
  if (parsed->scheme != "http" && parsed->scheme != "https") {
    return finish(t, TransferError::UnsupportedProtocol, "Protocol \"" + parsed->scheme + "\" not supported");
  }
  t.target = std::move(*parsed);
  const std::string origin = t.target.host + ":" + std::to_string(t.target.port);
  if (t.hop == 0) t.firstOrigin = origin;

  const std::string proxy = proxyFor(t.target);
  t.viaProxy = false;
  t.connectHost = t.target.host;
  t.connectPort = t.target.port;
  if (!proxy.empty()) {
    auto proxyUrl = HttpUrl::parse(proxy);
    if (!proxyUrl) return finish(t, TransferError::CannotResolveProxy, "Could not resolve proxy: " + proxy);
    t.viaProxy = true;
    t.connectHost = proxyUrl->host;
    t.connectPort = proxyPort(proxy, *proxyUrl);
  }

  // The header block, as it goes out. The sender's credentials stay with the
  // host they were meant for.
  const HttpRequest& req = *t.request;
  const bool otherHost = origin != t.firstOrigin;
  HttpHeaders sent;
  if (!req.headers.has("Host")) sent.add("Host", hostField(t.target));
  for (const auto& [name, value] : req.headers.fields()) {
    if (otherHost && (HttpHeaders::sameName(name, "Cookie") || HttpHeaders::sameName(name, "Authorization"))) continue;
    if (HttpHeaders::sameName(name, "Content-Length")) continue;
    sent.add(name, value);
  }
  if (!req.headers.has("Accept")) sent.add("Accept", "*/*");
  if (!req.headers.has("Accept-Encoding")) sent.add("Accept-Encoding", "gzip, deflate");
  if (t.sendsBody) sent.add("Content-Length", std::to_string(req.body.size()));

  const std::string target =
      t.viaProxy ? t.target.scheme + "://" + hostField(t.target) + originForm(t.url) : originForm(t.url);
  t.out = t.method + " " + target + " HTTP/1.1\r\n";
  for (const auto& [name, value] : sent.fields()) {
    t.out += name;
    t.out += value.empty() ? ":" : ": ";
    t.out += value;
    t.out += "\r\n";
  }
  t.out += "\r\n";
  if (t.sendsBody) t.out += req.body;
  t.outSent = 0;
  t.reader = std::make_unique<HttpAnswerReader>(t.method == "HEAD");
  t.reported = 0;

  if (t.hop > 0 && hasRequestLogger()) {
    SentRequest hop;
    hop.redirectHop = t.hop;
    hop.method = t.method;
    hop.url = t.url;
    hop.headers = std::move(sent);
    if (t.method != "GET" && t.method != "HEAD") hop.bodyBytes = req.body.size();
    pending.emplace_back(std::move(hop));
  }

  t.connectionKey = (t.viaProxy ? std::string("proxy") : t.target.scheme) + " " + t.connectHost + ":" +
                    std::to_string(t.connectPort);
  // A request that changes something on the server goes out on a new
  // connection: were a kept one closed by the server meanwhile, it could not
  // be sent again without the risk of doing it twice.
  openConnection(t, t.method == "GET" || t.method == "HEAD");
}

void TransferWorker::Engine::openConnection(Transfer& t, bool mayReuse) {
  if (mayReuse && takeIdleConnection(t)) {
    t.step = Transfer::Step::Sending;
    return send(t);
  }
  t.reused = false;
  t.step = Transfer::Step::Resolving;
  t.addresses.clear();
  t.nextAddress = 0;
  t.lastErrno = 0;
  if (auto known = addressesWithoutLookup(t.connectHost, t.connectPort)) {
    t.addresses = std::move(*known);
    return connectNext(t);
  }
  // The name server may take seconds: it is asked on a thread of its own.
  ++interest;
  std::thread([weak = self, id = t.id, hop = t.hop, host = t.connectHost, port = t.connectPort] {
    auto found = lookUp(host, port);
    if (auto engine = weak.lock()) engine->resolved(id, hop, std::move(found));
  }).detach();
}

bool TransferWorker::Engine::takeIdleConnection(Transfer& t) {
  auto it = idleConnections.find(t.connectionKey);
  if (it == idleConnections.end()) return false;
  auto& kept = it->second;
  bool found = false;
  while (!kept.empty() && !found) {
    IdleConnection c = std::move(kept.back());
    kept.pop_back();
    // Readable while idle means the server closed it (or sent what it should not).
    pollfd p{c.fd, POLLIN, 0};
    if (Clock::now() - c.since < kIdleConnectionLifetime && ::poll(&p, 1, 0) == 0) {
      t.fd = c.fd;
      t.tls = std::move(c.tls);
      t.reused = true;
      found = true;
    } else {
      c.tls.reset();
      ::close(c.fd);
    }
  }
  if (kept.empty()) idleConnections.erase(it);
  return found;
}

// After a whole answer: the connection waits for the next request to the same
// place when the answer allows, else it closes.
void TransferWorker::Engine::keepOrClose(Transfer& t) {
  if (t.fd < 0) return;
  auto& kept = idleConnections[t.connectionKey];
  if (!t.reader || !t.reader->leavesConnectionOpen() || kept.size() >= kIdleConnectionsPerServer) {
    if (kept.empty()) idleConnections.erase(t.connectionKey);
    return closeConnection(t);
  }
  sockets.erase(t.fd);
  ++interest;
  kept.push_back({t.fd, std::move(t.tls), Clock::now()});
  t.fd = -1;
}

// A kept connection the server closed before answering: the request goes
// again on a new one.
void TransferWorker::Engine::retryOnNewConnection(Transfer& t) {
  closeConnection(t);
  t.outSent = 0;
  t.reader = std::make_unique<HttpAnswerReader>(t.method == "HEAD");
  openConnection(t, false);
}

void TransferWorker::Engine::resolved(std::uint64_t id, int hop, std::vector<Address> addresses) {
  bool interruptLoop = false;
  {
    std::lock_guard lock(mutex);
    if (stopping) return;
    auto it = transfers.find(id);
    if (it == transfers.end()) return;
    Transfer& t = *it->second;
    if (t.step != Transfer::Step::Resolving || t.hop != hop) return;
    if (addresses.empty()) {
      finish(t, t.viaProxy ? TransferError::CannotResolveProxy : TransferError::CannotResolveHost,
             (t.viaProxy ? "Could not resolve proxy: " : "Could not resolve host: ") + t.connectHost);
    } else {
      t.addresses = std::move(addresses);
      connectNext(t);
    }
    ++interest;
    sweep();
    interruptLoop = loopPolling && interest != loopInterest;
    wakeWorkerIfStale();
  }
  if (interruptLoop) RunLoop::main().interruptIoWait();
  deliver();
}

void TransferWorker::Engine::connectNext(Transfer& t) {
  while (t.nextAddress < t.addresses.size()) {
    const Address& a = t.addresses[t.nextAddress++];
    const int fd = ::socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      t.lastErrno = errno;
      continue;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) == 0) {
      t.fd = fd;
      return connected(t);
    }
    if (errno == EINPROGRESS) {
      t.fd = fd;
      t.step = Transfer::Step::Connecting;
      return watch(t, POLLOUT);
    }
    t.lastErrno = errno;
    ::close(fd);
  }
  finish(t, TransferError::CannotConnect,
         "Failed to connect to " + t.connectHost + " port " + std::to_string(t.connectPort) + ": " +
             std::strerror(t.lastErrno ? t.lastErrno : ECONNREFUSED));
}

void TransferWorker::Engine::connected(Transfer& t) {
  if (t.target.scheme == "https") {
    std::string why;
    t.tls = TlsSession::open(t.fd, t.target.host, &why);
    if (!t.tls) return finish(t, TransferError::UnsupportedProtocol, why);
    t.step = Transfer::Step::Handshaking;
    return handshake(t);
  }
  t.step = Transfer::Step::Sending;
  send(t);
}

void TransferWorker::Engine::handshake(Transfer& t) {
  switch (t.tls->handshake()) {
    case TlsSession::Io::Done:
      t.step = Transfer::Step::Sending;
      return send(t);
    case TlsSession::Io::WantRead:
      return watch(t, POLLIN);
    case TlsSession::Io::WantWrite:
      return watch(t, POLLOUT);
    default:
      return finish(t, TransferError::ConnectionLost, "TLS connect error: " + t.tls->error());
  }
}

void TransferWorker::Engine::send(Transfer& t) {
  while (t.outSent < t.out.size()) {
    const char* data = t.out.data() + t.outSent;
    const std::size_t size = t.out.size() - t.outSent;
    std::size_t put = 0;
    if (t.tls) {
      switch (t.tls->write(data, size, &put)) {
        case TlsSession::Io::Done:
          break;
        case TlsSession::Io::WantRead:
          return watch(t, POLLIN);
        case TlsSession::Io::WantWrite:
          return watch(t, POLLOUT);
        default:
          if (t.reused) return retryOnNewConnection(t);
          return finish(t, TransferError::ConnectionLost, "Send failure: " + t.tls->error());
      }
    } else {
      const ssize_t n = ::send(t.fd, data, size, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return watch(t, POLLOUT);
        if (t.reused) return retryOnNewConnection(t);
        return finish(t, TransferError::ConnectionLost, std::string("Send failure: ") + std::strerror(errno));
      }
      put = static_cast<std::size_t>(n);
    }
    t.outSent += put;
  }
  t.step = Transfer::Step::Receiving;
  watch(t, POLLIN);
}

void TransferWorker::Engine::receive(Transfer& t) {
  char buffer[kReadBytes];
  for (;;) {
    std::size_t got = 0;
    if (t.tls) {
      switch (t.tls->read(buffer, sizeof buffer, &got)) {
        case TlsSession::Io::Done:
          break;
        case TlsSession::Io::WantRead:
          return watch(t, POLLIN);
        case TlsSession::Io::WantWrite:
          return watch(t, POLLOUT);
        case TlsSession::Io::Closed:
          if (t.reused && !t.reader->started()) return retryOnNewConnection(t);
          t.reader->end();
          return answerRead(t);
        default:
          if (t.reused && !t.reader->started()) return retryOnNewConnection(t);
          return finish(t, TransferError::ConnectionLost, "Recv failure: " + t.tls->error());
      }
    } else {
      const ssize_t n = ::recv(t.fd, buffer, sizeof buffer, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return watch(t, POLLIN);
        if (t.reused && !t.reader->started()) return retryOnNewConnection(t);
        return finish(t, TransferError::ConnectionLost, std::string("Recv failure: ") + std::strerror(errno));
      }
      if (n == 0) {
        if (t.reused && !t.reader->started()) return retryOnNewConnection(t);
        t.reader->end();
        return answerRead(t);
      }
      got = static_cast<std::size_t>(n);
    }
    t.reader->feed(std::string_view(buffer, got));
    reportProgress(t);
    if (t.reader->state() == HttpAnswerReader::State::Done || t.reader->state() == HttpAnswerReader::State::Failed) {
      return answerRead(t);
    }
  }
}

void TransferWorker::Engine::reportProgress(Transfer& t) {
  if (!t.reportsProgress) return;
  const std::int64_t received = t.reader->bodyBytesReceived(), expected = t.reader->bodyBytesExpected();
  if (received <= t.reported) return;
  const bool whole = expected > 0 && received >= expected;
  if (!whole && received - t.reported < kProgressStepBytes) return;
  t.reported = received;
  pending.emplace_back(Progress{t.id, received, expected});
}

// The answer is whole (or cannot be read): it ends the transfer, or its
// redirect starts the next hop.
void TransferWorker::Engine::answerRead(Transfer& t) {
  const HttpAnswerReader& reader = *t.reader;
  if (reader.state() == HttpAnswerReader::State::Failed) {
    return finish(t, TransferError::ConnectionLost, reader.error());
  }
  const int status = reader.status();
  const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  if (!redirect || !reader.headers().has("Location")) {
    keepOrClose(t);
    return finish(t, TransferError::None, "");
  }
  if (t.hop >= kMaxRedirects) {
    return finish(t, TransferError::ConnectionLost,
                  "Maximum (" + std::to_string(kMaxRedirects) + ") redirects followed");
  }
  // As browsers do: a 303 turns the request into a GET, and so does a 301 or
  // 302 after a POST; 307 and 308 keep the method and its body.
  if ((status == 303 && t.method != "HEAD") || ((status == 301 || status == 302) && t.method == "POST")) {
    t.method = "GET";
    t.sendsBody = false;
  }
  t.url = HttpUrl::resolve(t.url, reader.headers().get("Location"));
  keepOrClose(t);
  ++t.hop;
  startHop(t);
}

void TransferWorker::Engine::ready(Transfer& t, short revents) {
  switch (t.step) {
    case Transfer::Step::Connecting: {
      int error = 0;
      socklen_t length = sizeof error;
      if (::getsockopt(t.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
      if (error == 0 && !(revents & (POLLOUT | POLLERR | POLLHUP))) return;
      if (error != 0 || (revents & (POLLERR | POLLHUP))) {
        t.lastErrno = error ? error : ECONNREFUSED;
        closeConnection(t);
        return connectNext(t);
      }
      return connected(t);
    }
    case Transfer::Step::Handshaking:
      return handshake(t);
    case Transfer::Step::Sending:
      return send(t);
    case Transfer::Step::Receiving:
      return receive(t);
    case Transfer::Step::Resolving:
    case Transfer::Step::Ended:
      return;
  }
}

void TransferWorker::Engine::drop(std::uint64_t id) {
  auto it = transfers.find(id);
  if (it == transfers.end()) return;
  closeConnection(*it->second);
  transfers.erase(it);
  ++interest;
}

std::optional<Clock::time_point> TransferWorker::Engine::nextDeadline() const {
  std::optional<Clock::time_point> next;
  for (const auto& [id, t] : transfers) {
    if (t->deadline && t->step != Transfer::Step::Ended && (!next || *t->deadline < *next)) next = t->deadline;
  }
  return next;
}

void TransferWorker::Engine::runTimersIfDue() {
  const auto now = Clock::now();
  for (auto& [id, t] : transfers) {
    if (!t->deadline || *t->deadline > now || t->step == Transfer::Step::Ended) continue;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - t->startedAt).count();
    const std::int64_t received = t->reader ? t->reader->bodyBytesReceived() : 0;
    finish(*t, TransferError::TimedOut,
           "Operation timed out after " + std::to_string(elapsed) + " milliseconds with " + std::to_string(received) +
               " bytes received");
  }
}

void TransferWorker::Engine::serve(const pollfd* fds, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (!fds[i].revents) continue;
    auto watched = sockets.find(fds[i].fd);
    if (watched == sockets.end()) continue;  // no longer a transfer's
    auto it = transfers.find(watched->second.owner);
    if (it == transfers.end() || it->second->fd != fds[i].fd) continue;
    ready(*it->second, fds[i].revents);
  }
  runTimersIfDue();
  sweep();
}

// Whether transfer `id` has not sent its request yet, or some transfer still
// has bytes to write or a connection to make.
bool TransferWorker::Engine::wantsWrite(std::uint64_t id) const {
  auto it = transfers.find(id);
  if (it != transfers.end()) {
    const auto step = it->second->step;
    if (step != Transfer::Step::Receiving && step != Transfer::Step::Ended) return true;
  }
  for (const auto& [fd, watched] : sockets) {
    if (watched.events & POLLOUT) return true;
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
    for (const auto& [fd, watched] : sockets) {
      if (watched.events & POLLOUT) fds.push_back({fd, POLLOUT, 0});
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
    begin(id, std::move(request), realTimeout, reportProgress);
    sweep();
    writeWhatCanBeWritten(id);
    if (loopThread) {
      // Inside a driver the loop serves the transfer when it next waits. Outside
      // one, the loop keeps it if it served the last ones (the caller is about to
      // run the loop, and the worker takes over should it leave without waiting:
      // loopStoppedServing), unless something is still to be written: then the
      // worker takes it now, so the request reaches the server whatever the
      // caller does next.
      if (loopWillServe) loopServes = true;
      else if (wantsWrite(id)) loopServes = false;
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
  loopServes = true;
  loopPolling = true;
  loopInterest = interest;
  wakeWorkerIfStale();  // the worker stops watching the sockets
  for (const auto& [fd, watched] : sockets) fds.push_back({fd, watched.events, 0});
  if (auto due = nextDeadline()) {
    timeoutMs = timeoutMs < 0 ? millisecondsUntil(*due) : std::min(timeoutMs, millisecondsUntil(*due));
  }
}

void TransferWorker::Engine::finishWait(const pollfd* fds, std::size_t count) {
  {
    std::lock_guard lock(mutex);
    if (!loopPolling) return;
    loopPolling = false;
    if (stopping) return;
    // Sockets opened or closed meanwhile (another thread started or cancelled
    // a transfer) make the results stale: a closed socket's number may already
    // name a new one, which must not be told of the old one's readiness. Only
    // due deadlines are seen to; the next wait looks again.
    if (interest != loopInterest) count = 0;
    serve(fds, count);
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
    fds.clear();
    fds.push_back({wakeFd, POLLIN, 0});
    int timeoutMs = -1;
    if (servesSockets) {
      for (const auto& [fd, watched] : sockets) fds.push_back({fd, watched.events, 0});
      if (auto due = nextDeadline()) timeoutMs = millisecondsUntil(*due);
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
  engine_->self = engine_;
  engine_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  RunLoop::main().addIoSource(engine_);
  thread_ = std::thread([engine = engine_.get()] { engine->run(); });
}

TransferWorker::~TransferWorker() {
  RunLoop::main().removeIoSource(engine_.get());
  engine_->stop();
  if (thread_.joinable()) thread_.join();
  // Every transfer still in flight is freed without a report, after the lock:
  // what they hold may reach back here as it dies. The engine itself may outlive
  // this, held by a wait of the main loop that has just ended or by a name lookup.
  std::map<std::uint64_t, std::unique_ptr<Engine::Transfer>> transfers;
  std::vector<Engine::Event> pending;
  {
    std::lock_guard lock(engine_->mutex);
    transfers.swap(engine_->transfers);
    pending.swap(engine_->pending);
    engine_->sockets.clear();
    engine_->finished.clear();
  }
}

void TransferWorker::start(std::uint64_t id, std::shared_ptr<const HttpRequest> request, double realTimeoutSeconds,
                           bool reportProgress) {
  engine_->start(id, std::move(request), realTimeoutSeconds, reportProgress);
}

void TransferWorker::cancel(std::uint64_t id) { engine_->cancel(id); }

}  // namespace platform::net
