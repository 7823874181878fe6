/*
 * Builds requests from a base address and a set of default headers, turns them into operations and
 * puts those on the queue. `get` and `post` both run through `requestForUrl` and `send`, which
 * picks the operation's kind, attaches the outcome blocks and only then enqueues it. Reachability
 * is tracked beside this for the base address's host, and its changes go out as notifications.
 */
#include "platform/net/HttpClientLayer.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Url.h"
#include "platform/net/AsciiLowercase.h"
#include "platform/net/HttpUrl.h"

namespace platform::net {
namespace {

std::string withTrailingSlash(std::string base) {
  auto url = HttpUrl::parse(base);
  if (!url || url->path == "/" || url->path.empty()) return base;
  if (!url->query.empty()) return base;
  if (base.back() != '/') base += '/';
  return base;
}

}  // namespace

HttpClientLayer::HttpClientLayer(std::string baseUrl, bool monitorReachability,
                                 std::shared_ptr<HttpCookieStore> cookies)
    : baseUrl_(withTrailingSlash(std::move(baseUrl))),
      queue_(std::make_unique<HttpOperationQueue>(std::move(cookies))) {
  // Parsed only now because the host is taken from the finished `baseUrl_`. An address that does
  // not parse gives Reachability an empty host.
  auto url = HttpUrl::parse(baseUrl_);
  reachability_ = std::make_unique<Reachability>(url ? url->host : std::string(),
                                                 [this](int status) { reachabilityChanged(status); });
  if (monitorReachability) reachability_->startMonitoring();
}

// The callback given to Reachability holds a bare `this`, so that object goes first, while the
// queue and the other members still exist. Resetting both here keeps the order independent of how
// the members are declared.
HttpClientLayer::~HttpClientLayer() {
  reachability_.reset();
  queue_.reset();
}

void HttpClientLayer::setDefaultHeader(const std::string& name, const std::string& value) {
  defaultHeaders_.set(name, value);
}

void HttpClientLayer::clearDefaultHeader(const std::string& name) { defaultHeaders_.remove(name); }

std::string HttpClientLayer::defaultValueForHeader(const std::string& name) const {
  return defaultHeaders_.get(name);
}

HttpRequest HttpClientLayer::requestForUrl(const std::string& method, const std::string& url) const {
  HttpRequest request;
  request.method = method;
  request.url = url;
  // A copy: changing the default headers later does not alter requests already built.
  request.headers = defaultHeaders_;
  request.timeoutSeconds = kDefaultTimeoutSeconds;
  return request;
}

HttpRequest HttpClientLayer::requestForPath(const std::string& method, const std::string& path,
                                            const Value& parameters) const {
  HttpRequest request = requestForUrl(method, HttpUrl::resolve(baseUrl_, path));
  // Only null counts as no parameters; an empty dictionary goes on to be encoded.
  if (parameters.is_null()) return request;
  std::string query = buildQueryString(parameters);
  // The comparison is exact, so methods must be given in capitals. For a GET of "/list?a=1" with
  // the query "b=2" the address ends in "/list?a=1&b=2".
  if (method == "GET" || method == "HEAD" || method == "DELETE") {
    request.url += (request.url.find('?') == std::string::npos ? "?" : "&") + query;
  } else {
    request.headers.set("Content-Type", kFormContentType);
    request.body = query;
  }
  return request;
}

HttpRequest HttpClientLayer::pictureRequest(const std::string& url) const {
  HttpRequest request = requestForUrl("GET", url);
  // Cookies could come from two places: a default header, removed from this copy, and the cookie
  // store, switched off by `shouldHandleCookies`.
  request.headers.remove("Cookie");
  request.headers.set("Accept", kPictureAccept);
  request.shouldHandleCookies = false;
  request.maxAnswerBytes = kMaxPictureAnswerBytes;
  return request;
}

void HttpClientLayer::registerOperationKind(HttpOperationKind kind) {
  // A kind is known by its name: a second one with the same name is dropped, and the first stays
  // in force.
  auto same = std::find_if(kinds_.begin(), kinds_.end(), [&](const auto& k) { return k.name == kind.name; });
  if (same != kinds_.end()) return;  // registered once, in its first place
  kinds_.push_back(std::move(kind));
}

void HttpClientLayer::setDefaultOperationKind(HttpOperationKind kind) { defaultKind_ = std::move(kind); }

std::shared_ptr<HttpOperation> HttpClientLayer::operationWithRequest(HttpRequest request,
                                                                     HttpOperation::SuccessBlock success,
                                                                     HttpOperation::FailureBlock failure) const {
  std::shared_ptr<HttpOperation> op;
  for (const auto& kind : kinds_) {
    // A kind without both of its functions is passed over. The request is moved only into the kind
    // that accepted it, and the loop ends there, so no later kind is asked about an emptied
    // request.
    if (kind.canProcessRequest && kind.make && kind.canProcessRequest(request)) {
      op = kind.make(std::move(request));
      break;
    }
  }
  if (!op && defaultKind_.make) op = defaultKind_.make(std::move(request));
  if (!op) op = std::make_shared<HttpOperation>(std::move(request));
  // The blocks are set before the operation is handed out, and so before `send` can enqueue it and
  // a transfer can finish.
  op->setCompletionBlocks(std::move(success), std::move(failure));
  return op;
}

void HttpClientLayer::enqueueOperation(const std::shared_ptr<HttpOperation>& operation) {
  queue_->addOperation(operation);
}

std::shared_ptr<HttpOperation> HttpClientLayer::send(HttpRequest request, HttpOperation::SuccessBlock success,
                                                     HttpOperation::FailureBlock failure) {
  auto op = operationWithRequest(std::move(request), std::move(success), std::move(failure));
  enqueueOperation(op);
  return op;
}

std::shared_ptr<HttpOperation> HttpClientLayer::get(const std::string& url, HttpOperation::SuccessBlock success,
                                                    HttpOperation::FailureBlock failure) {
  return send(requestForUrl("GET", url), std::move(success), std::move(failure));
}

std::shared_ptr<HttpOperation> HttpClientLayer::post(const std::string& url, std::string body,
                                                     const HttpHeaders& headers, HttpOperation::SuccessBlock success,
                                                     HttpOperation::FailureBlock failure) {
  HttpRequest request = requestForUrl("POST", url);
  // Applied after the defaults were copied in, so the caller's value is the one that stands for a
  // name both give.
  for (const auto& [name, value] : headers.fields()) request.headers.set(name, value);
  request.body = std::move(body);
  // A multipart body is an upload: its answer is a short report.
  if (asciiLowercase(request.headers.get("Content-Type")).rfind("multipart/form-data", 0) == 0) {
    // Only the start of the type is compared, because a boundary parameter normally follows it.
    request.maxAnswerBytes = kMaxUploadAnswerBytes;
  }
  return send(std::move(request), std::move(success), std::move(failure));
}

// Only the path is used: "/a?x=1" cancels operations on "/a" whatever their query. An address that
// does not parse cancels nothing.
void HttpClientLayer::cancelAllHTTPOperations(const std::string& method, const std::string& address) {
  auto url = HttpUrl::parse(HttpUrl::resolve(baseUrl_, address));
  if (!url) return;
  queue_->cancelOperationsWithPath(url->path, method);
}

int HttpClientLayer::reachabilityStatus() const { return reachability_->status(); }

void HttpClientLayer::startMonitoringReachability() { reachability_->startMonitoring(); }

void HttpClientLayer::setReachabilityStatus(int status) { reachability_->setStatus(status); }

void HttpClientLayer::reachabilityChanged(int status) {
  Value info = dictionary();
  info[kReachabilityStatusKey] = status;
  // The sender travels as an `HttpClientLayer*`; an observer must cast the std::any to exactly
  // that type, even when the client is of a derived class.
  NotificationCenter::defaultCenter().post(kReachabilityDidChangeNotification, std::any(this), info);
}

}  // namespace platform::net
