/*
 * Runs HTTP transfers on one thread that loops over a queue of commands. Callers append starts and
 * cancels under a mutex and wake the loop, which takes the whole batch, lets curl work, hands
 * finished transfers to the done callback and then sleeps in curl's poll. Curl's callbacks gather
 * body, headers and progress into a per-transfer object whose address curl holds, so that object
 * must outlive its handle's use. Everything except the queue and the stop flag is touched without
 * a lock, because only the loop uses it once running.
 */
#include "platform/net/CurlWorker.h"

#include <curl/curl.h>

#include <map>

#include "platform/foundation/Text.h"
#include "platform/net/HttpUrl.h"
#include "platform/net/RequestLog.h"

namespace platform::net {
namespace {

// Workers may be built on several threads at once; call_once lets one initialise while the others
// wait for it.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Handles finishing while this many are already idle are freed with their transfer.
constexpr std::size_t kIdleHandles = 8;

bool startsWithNoCase(const std::string& s, const char* prefix) {
  std::size_t n = std::char_traits<char>::length(prefix);
  return s.size() >= n && HttpHeaders::sameName(std::string_view(s).substr(0, n), prefix);
}

}  // namespace

// Held by unique_ptr and never moved, since curl keeps pointers to it and to errorText until the
// handle is reset or cleaned up.
struct CurlWorker::Transfer {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  std::shared_ptr<HttpRequest> request;  // owns the body curl reads from
  HttpResponse response;
  char errorText[CURL_ERROR_SIZE] = {};
  const CurlWorker::ProgressReport* progress = nullptr;  // set when the transfer reports progress
  std::int64_t reported = 0;                               // received bytes of the last report
  int headerBlocksSent = 0;                                // one per request line sent (redirects add more)

  ~Transfer() {
    // The handle goes before the header list it refers to. It is null here when drop() kept it for
    // reuse.
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }

  static size_t onBody(char* data, size_t size, size_t count, void* self) {
    static_cast<Transfer*>(self)->response.body.append(data, size * count);
    // Returning any other count would make curl abort the transfer.
    return size * count;
  }

  static int onProgress(void* self, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(self);
    if (received <= t->reported) return 0;  // nothing new (curl also calls while waiting)
    // Curl passes 0 for an unknown length. With 8192 last reported, 12000 received of 20000 stays
    // silent (3808 more), while 12000 of 12000 is reported as the end.
    bool whole = expected > 0 && received >= expected;
    if (!whole && received - t->reported < kProgressStepBytes) return 0;
    t->reported = received;
    (*t->progress)(t->id, received, expected > 0 ? expected : -1);
    return 0;
  }

  // Every request curl sends passes here with its header block. The first is the
  // request the client made (logged when it was queued); each later one follows
  // a redirect and is logged as its own hop, with the headers that went out.
  static int onDebug(CURL* easy, curl_infotype type, char* data, size_t size, void* self) {
    if (type != CURLINFO_HEADER_OUT) return 0;
    auto* t = static_cast<Transfer*>(self);
    if (++t->headerBlocksSent == 1) return 0;
    auto lines = split(std::string_view(data, size), "\r\n");
    if (lines.empty()) return 0;
    SentRequest hop;
    // The second block sent is hop 1.
    hop.redirectHop = t->headerBlocksSent - 1;
    hop.method = lines.front().substr(0, lines.front().find(' '));
    char* effective = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
    hop.url = effective ? effective : "";
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const auto colon = lines[i].find(':');
      if (colon == std::string::npos || colon == 0) continue;
      const auto start = lines[i].find_first_not_of(" \t", colon + 1);
      hop.headers.add(lines[i].substr(0, colon), start == std::string::npos ? "" : lines[i].substr(start));
    }
    if (hop.method != "GET" && hop.method != "HEAD") hop.bodyBytes = t->request->body.size();
    logSentRequest(std::move(hop));
    return 0;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (startsWithNoCase(line, "HTTP/")) {
      // A new answer begins (after a redirect or "100 Continue"): keep only the last one's fields.
      t->response.headers = HttpHeaders();
      return size * count;
    }
    // The blank line that ends a header block is empty by now and drops out here, as does any line
    // without a name.
    auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0) return size * count;
    std::string name = line.substr(0, colon);
    auto start = line.find_first_not_of(" \t", colon + 1);
    std::string value = start == std::string::npos ? std::string() : line.substr(start);
    t->response.headers.add(name, value);
    return size * count;
  }
};

CurlWorker::CurlWorker(std::function<void(TransferResult)> done, ProgressReport progress)
    : done_(std::move(done)), progress_(std::move(progress)) {
  initCurlOnce();
  multi_ = curl_multi_init();
  // Started last, because run() uses multi_ at once.
  thread_ = std::thread([this] { run(); });
}

// Must not run on the worker thread, for instance from inside done, as it joins that thread. The
// wake ends a poll that could otherwise last a second, and the multi handle is freed only after
// the loop has let go of it.
CurlWorker::~CurlWorker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake();
  if (thread_.joinable()) thread_.join();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// This curl call may be made from any thread. If the loop is not polling yet, its next poll
// returns at once, so a command queued just before is not left waiting.
void CurlWorker::wake() { curl_multi_wakeup(static_cast<CURLM*>(multi_)); }

void CurlWorker::start(std::uint64_t id, const HttpRequest& request, double realTimeoutSeconds,
                       bool reportProgress) {
  {
    std::lock_guard lock(mutex_);
    // The request is copied, so the caller may change or free its own. The id must not belong to a
    // transfer still in flight, because the loop's maps are keyed by it.
    commands_.push_back({id, std::make_shared<HttpRequest>(request), realTimeoutSeconds, reportProgress});
  }
  wake();
}

void CurlWorker::cancel(std::uint64_t id) {
  {
    std::lock_guard lock(mutex_);
    // Only queued: a transfer finishing in the current pass can still reach done after this
    // returns. A start and its cancel taken in one batch are begun and dropped without a report.
    commands_.push_back({id, nullptr, 0, false});
  }
  wake();
}

void CurlWorker::run() {
  CURLM* multi = static_cast<CURLM*>(multi_);
  std::map<std::uint64_t, std::unique_ptr<Transfer>> transfers;
  std::map<CURL*, std::uint64_t> byHandle;
  // Finished transfers' handles, reset and kept for the next ones (making a
  // handle and setting it up anew costs more than the loopback request itself).
  std::vector<CURL*> idle;

  auto drop = [&](std::uint64_t id) {
    auto it = transfers.find(id);
    // Normal for a cancel that comes after the transfer finished.
    if (it == transfers.end()) return;
    CURL* easy = it->second->easy;
    curl_multi_remove_handle(multi, easy);
    byHandle.erase(easy);
    if (idle.size() < kIdleHandles) {
      // The reset makes curl forget the pointers into the Transfer and its header list, both freed
      // by the erase below.
      curl_easy_reset(easy);
      idle.push_back(easy);
      it->second->easy = nullptr;
    }
    transfers.erase(it);
  };

  auto begin = [&](const Command& c) {
    auto t = std::make_unique<Transfer>();
    t->id = c.id;
    t->request = c.request;
    if (!idle.empty()) {
      t->easy = idle.back();
      idle.pop_back();
    } else {
      t->easy = curl_easy_init();
    }
    if (!t->easy) {
      TransferResult r;
      r.id = c.id;
      r.curlCode = CURLE_FAILED_INIT;
      r.curlMessage = "cannot create a transfer";
      // The handle never enters the multi, so no completion message would come; the failure is
      // reported here.
      done_(std::move(r));
      return;
    }
    CURL* e = t->easy;
    const HttpRequest& req = *t->request;
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    // Keeps curl from using signals for timeouts, which do not suit a process with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Transfer::onDebug);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, t.get());
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);  // the debug function sees what went out; nothing is printed
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect to another scheme, such as file:, fails instead of being followed.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (c.reportProgress && progress_) {
      t->progress = &progress_;
      curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
      curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
      // Curl does not call the progress function unless this is switched off.
      curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    }
    if (c.realTimeout > 0) {
      // Seconds to whole milliseconds: 2.5 becomes 2500. The limit covers the whole transfer,
      // redirects included.
      curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(c.realTimeout * 1000));
    }
    // The demo portal and any loopback address are reached directly, whatever proxy the environment names.
    if (auto url = HttpUrl::parse(req.url); url && isLoopbackHost(url->host)) {
      curl_easy_setopt(e, CURLOPT_NOPROXY, "*");
    }

    if (req.method == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (req.method == "HEAD") {
      // Keeps curl from waiting for a body that an answer to HEAD does not carry.
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
      // A POST without a body still comes here and sends length 0. A PUT with a body is set up as
      // a POST and renamed below; a DELETE without one only gets its name.
      if (req.method == "POST" || !req.body.empty()) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        // Curl does not copy these bytes, which is why the Transfer holds the request.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, req.body.data());
      }
      if (req.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    }

    for (const auto& [name, value] : req.headers.fields()) {
      // "Name;" is curl's way of sending a header with an empty value.
      std::string line = value.empty() ? name + ";" : name + ": " + value;
      t->headerList = curl_slist_append(t->headerList, line.c_str());
    }
    // curl would otherwise add its own: a form type the sender did not choose, and a
    // "100-continue" round trip before larger bodies.
    if (!req.headers.has("Content-Type")) t->headerList = curl_slist_append(t->headerList, "Content-Type:");
    // A name with a colon and nothing after it removes curl's own header, unlike the "Name;" form
    // above.
    if (!req.headers.has("Expect")) t->headerList = curl_slist_append(t->headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    curl_multi_add_handle(multi, e);
    // Leads from the handle in curl's completion message back to the id.
    byHandle[e] = c.id;
    transfers[c.id] = std::move(t);
  };

  for (;;) {
    std::vector<Command> commands;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      // Swapped out so that the lock is not held during curl's work or the callbacks, which may
      // therefore call start() and cancel() themselves.
      commands.swap(commands_);
    }
    for (const auto& c : commands) {
      if (c.request) {
        begin(c);
      } else {
        drop(c.id);
      }
    }

    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto h = byHandle.find(msg->easy_handle);
      if (h == byHandle.end()) continue;
      std::uint64_t id = h->second;
      Transfer& t = *transfers[id];
      TransferResult r;
      r.id = id;
      r.curlCode = msg->data.result;
      // The buffer stays empty when curl has no detail to give; the general text for the code
      // stands in.
      r.curlMessage = t.errorText[0] ? t.errorText : curl_easy_strerror(msg->data.result);
      long status = 0;
      curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
      char* effective = nullptr;
      curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
      r.response = std::move(t.response);
      r.response.status = static_cast<int>(status);
      // The effective URL belongs to the handle, so it is copied before drop() resets or frees it.
      r.response.url = effective ? effective : t.request->url;
      // Ends the life of t, and msg is no longer valid either; all that the result needs has been
      // taken by now.
      drop(id);
      done_(std::move(r));
    }
    // Wakes on socket activity, a wake() or curl's own timers, and after a second at the latest.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }

  // Handles leave the multi before the Transfers' destructors clean them up.
  for (auto& [id, t] : transfers) curl_multi_remove_handle(multi, t->easy);
  transfers.clear();
  // Idle handles belong to no Transfer, so they are freed separately.
  for (CURL* easy : idle) curl_easy_cleanup(easy);
}

}  // namespace platform::net
