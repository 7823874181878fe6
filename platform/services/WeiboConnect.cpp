/*
 * Plays the part of Weibo for sign-in and sharing. An authorisation request leaves its user info
 * pending until an answer method settles it; a message waits the same way when an asker is set and
 * is otherwise answered at once. answer() stores the response under a fresh number and puts only
 * that number in the address handed back, which handleOpenURL() exchanges for the response.
 * registerApp() has to come first, since requests fail without a key and the address scheme is
 * built from it. One mutex guards the shared state and is released before callbacks run or
 * answer() is called.
 */
#include "platform/services/WeiboConnect.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"

namespace platform::services {

namespace {
constexpr char kWeiboResponseHost[] = "response";
constexpr char kSchemePrefix[] = "wb";
}  // namespace

WeiboConnect& WeiboConnect::shared() {
  static WeiboConnect instance;
  return instance;
}

bool WeiboConnect::registerApp(const std::string& appKey) {
  calls_.record("registerApp", Value{{"appKey", appKey}});
  if (appKey.empty()) return false;
  std::lock_guard lock(mutex_);
  appKey_ = appKey;
  return true;
}

void WeiboConnect::enableDebugMode(bool enabled) {
  calls_.record("enableDebugMode", Value{{"enabled", enabled}});
  std::lock_guard lock(mutex_);
  debug_ = enabled;
}

std::string WeiboConnect::appKey() const {
  std::lock_guard lock(mutex_);
  return appKey_;
}

bool WeiboConnect::debugMode() const {
  std::lock_guard lock(mutex_);
  return debug_;
}

// A second request before the first is answered replaces the pending user info, so one answer
// settles only the latest.
bool WeiboConnect::sendAuthorizeRequest(const std::string& redirectUri, const std::string& scope,
                                        const Value& userInfo) {
  calls_.record("sendAuthorizeRequest", Value{{"redirectUri", redirectUri}, {"scope", scope}, {"userInfo", userInfo}});
  Asker asker;
  {
    std::lock_guard lock(mutex_);
    if (appKey_.empty()) return false;
    pendingAuthorization_ = userInfo;
    ++authorizeRequests_;
    asker = asker_;
  }
  if (asker) dispatchMain([asker] { asker(WeiboRequest{}); });
  return true;
}

// Counts the authorisation requests taken; reset() leaves the count running, so a number seen
// before a reset does not come back after it.
std::uint64_t WeiboConnect::authorizeRequestNumber() const {
  std::lock_guard lock(mutex_);
  return authorizeRequests_;
}

bool WeiboConnect::sendMessage(const WeiboMessage& message, const Value& userInfo) {
  Value args{{"text", message.text}, {"userInfo", userInfo}};
  if (message.picture) args["pictureBytes"] = message.picture->size();
  calls_.record("sendMessage", args);
  int code;
  Asker asker;
  {
    std::lock_guard lock(mutex_);
    if (appKey_.empty()) return false;
    sent_.push_back(message);
    code = shareAnswerCode_;
    asker = asker_;
    // Only a later answer needs the user info kept; without an asker it goes straight into the
    // response below.
    if (asker) pendingMessage_ = userInfo;
  }
  if (asker) {
    dispatchMain([asker, request = WeiboRequest{WeiboResponse::Kind::SendMessage, message}] { asker(request); });
    return true;
  }
  WeiboResponse response;
  response.kind = WeiboResponse::Kind::SendMessage;
  response.statusCode = code;
  response.requestUserInfo = userInfo;
  answer(std::move(response));
  return true;
}

// The error is copied at the time of the call, so setRevokeError() afterwards changes only later
// revocations. The parameter answer hides the method of that name here.
void WeiboConnect::revokeToken(const std::string& accessToken,
                               std::function<void(std::optional<std::string> error)> answer) {
  calls_.record("revokeToken", Value{{"accessToken", accessToken}});
  std::optional<std::string> error;
  {
    std::lock_guard lock(mutex_);
    error = revokeError_;
  }
  if (!answer) return;
  dispatchMain([answer = std::move(answer), error] { answer(error); });
}

bool WeiboConnect::handleOpenURL(const std::string& url, const std::function<void(const WeiboResponse&)>& onResponse) {
  calls_.record("handleOpenURL", Value{{"url", url}});
  auto parsed = parseUrl(url);
  if (!parsed || parsed->host != kWeiboResponseHost) return false;
  WeiboResponse response;
  {
    std::lock_guard lock(mutex_);
    // For key "123" the scheme must be "wb123", in upper or lower case.
    if (appKey_.empty() || lowercase(parsed->scheme) != lowercase(kSchemePrefix + appKey_)) return false;
    Value query = parseQueryString(parsed->query.value_or(""));
    auto it = responses_.find(static_cast<int>(intValueOf(query, "id")));
    if (it == responses_.end()) return false;
    // Taken out and erased, so opening the same address again returns false. An address with the
    // wrong scheme does not get this far and leaves the response stored.
    response = std::move(it->second);
    responses_.erase(it);
  }
  if (onResponse) onResponse(response);
  return true;
}

bool WeiboConnect::isAuthorizationPending() const {
  std::lock_guard lock(mutex_);
  return pendingAuthorization_.has_value();
}

std::vector<WeiboMessage> WeiboConnect::sentMessages() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

// Returns the hand-back address, or "" when no authorisation is pending, as after a first answer
// to the same request. Unlike answerPending() it fills in the token, user and expiry.
std::string WeiboConnect::answerAuthorization(const std::string& accessToken, const std::string& userId,
                                              std::optional<double> expirationDate) {
  WeiboResponse response;
  {
    std::lock_guard lock(mutex_);
    if (!pendingAuthorization_) return "";
    response.requestUserInfo = *pendingAuthorization_;
    pendingAuthorization_.reset();
  }
  response.kind = WeiboResponse::Kind::Authorize;
  response.statusCode = kWeiboStatusSuccess;
  response.accessToken = accessToken;
  response.userId = userId;
  response.expirationDate = expirationDate.value_or(currentTime() + kWeiboTokenLifetimeSeconds);
  return answer(std::move(response));
}

std::string WeiboConnect::cancelAuthorization() { return failAuthorization(kWeiboStatusUserCancel); }

std::string WeiboConnect::failAuthorization(int statusCode) {
  return answerPending(pendingAuthorization_, WeiboResponse::Kind::Authorize, statusCode);
}

// The reference names a member, pendingAuthorization_ or pendingMessage_, so it is read and
// cleared only under the lock. Clearing it makes a second answer return "".
std::string WeiboConnect::answerPending(std::optional<Value>& pending, WeiboResponse::Kind kind, int statusCode) {
  WeiboResponse response;
  {
    std::lock_guard lock(mutex_);
    if (!pending) return "";
    response.requestUserInfo = *pending;
    pending.reset();
  }
  response.kind = kind;
  response.statusCode = statusCode;
  return answer(std::move(response));
}

std::string WeiboConnect::answer(WeiboResponse response) {
  std::string url;
  HandBack handBack;
  {
    std::lock_guard lock(mutex_);
    int id = nextResponseId_++;
    responses_[id] = std::move(response);
    url = kSchemePrefix + appKey_ + "://" + kWeiboResponseHost + "?id=" + std::to_string(id);
    lastUrl_ = url;
    handBack = handBack_;
  }
  calls_.record("handBack", Value{{"url", url}});
  if (handBack) dispatchMain([handBack, url] { handBack(url, kWeiboSourceApplication); });
  return url;
}

void WeiboConnect::setShareAnswerCode(int statusCode) {
  std::lock_guard lock(mutex_);
  shareAnswerCode_ = statusCode;
}

// Removing the asker makes sendMessage() answer by itself again; a message already pending still
// waits for answerMessage().
void WeiboConnect::setAsker(Asker asker) {
  std::lock_guard lock(mutex_);
  asker_ = std::move(asker);
}

std::string WeiboConnect::answerMessage(int statusCode) {
  return answerPending(pendingMessage_, WeiboResponse::Kind::SendMessage, statusCode);
}

bool WeiboConnect::isMessagePending() const {
  std::lock_guard lock(mutex_);
  return pendingMessage_.has_value();
}

void WeiboConnect::setRevokeError(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  revokeError_ = std::move(error);
}

void WeiboConnect::setHandBack(HandBack handBack) {
  std::lock_guard lock(mutex_);
  handBack_ = std::move(handBack);
}

std::string WeiboConnect::lastHandBackUrl() const {
  std::lock_guard lock(mutex_);
  return lastUrl_;
}

// Stored responses are dropped along with the key, so registerApp() must be called again before
// requests are taken.
void WeiboConnect::reset() {
  {
    std::lock_guard lock(mutex_);
    appKey_.clear();
    debug_ = false;
    pendingAuthorization_.reset();
    sent_.clear();
    shareAnswerCode_ = kWeiboStatusSuccess;
    asker_ = nullptr;
    pendingMessage_.reset();
    revokeError_.reset();
    handBack_ = nullptr;
    responses_.clear();
    nextResponseId_ = 1;
    lastUrl_.clear();
  }
  calls_.clear();
}

}  // namespace platform::services
