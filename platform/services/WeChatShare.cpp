/*
 * Plays the part of WeChat for sharing: it judges a request against registration, installation and
 * size limits, keeps accepted and refused ones alike, and can tell a person about those accepted.
 * The answer comes back separately: handBackUrl() builds an address from the registered id and a
 * code, and handleOpenURL() recognises and reads it. One mutex guards the settings and the sent
 * list; callbacks run with it released, so they may call back in.
 */
#include "platform/services/WeChatShare.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Url.h"

namespace platform::services {

namespace {
constexpr char kWeChatResponseHost[] = "response";
}

WeChatShare& WeChatShare::shared() {
  static WeChatShare instance;
  return instance;
}

// An empty id is refused and leaves an earlier registration in place.
bool WeChatShare::registerApp(const std::string& appId) {
  calls_.record("registerApp", Value{{"appId", appId}});
  if (appId.empty()) return false;
  std::lock_guard lock(mutex_);
  appId_ = appId;
  return true;
}

std::string WeChatShare::appId() const {
  std::lock_guard lock(mutex_);
  return appId_;
}

bool WeChatShare::isInstalled() const {
  std::lock_guard lock(mutex_);
  return installed_;
}

// The caller must hold mutex_, which cannot be locked twice by one thread. The first failing check
// gives the reason, and the limits are inclusive: a thumbnail of 32768 bytes passes, one of 32769
// does not.
std::string WeChatShare::refusalOf(const WeChatSendRequest& request) const {
  if (appId_.empty()) return "not registered";
  if (!installed_) return "not installed";
  if (refusing_) return "refused";
  if (request.scene != kWeChatSceneSession && request.scene != kWeChatSceneTimeline) return "unknown scene";
  if (request.textOnly) return request.text.empty() ? "empty text" : "";
  const auto& m = request.message;
  if (m.thumbnail.size() > kWeChatMaxThumbnailBytes) return "thumbnail too large";
  if (m.title.size() > kWeChatMaxTitleBytes) return "title too long";
  if (m.description.size() > kWeChatMaxDescriptionBytes) return "description too long";
  // An address makes it a web-page message, so a picture sent along with it is not looked at.
  if (!m.webPageUrl.empty()) {
    return m.webPageUrl.size() > kWeChatMaxWebPageUrlBytes ? "address too long" : "";
  }
  if (m.picture.empty()) return "no content";
  if (m.picture.size() > kWeChatMaxPictureBytes) return "picture too large";
  return "";
}

bool WeChatShare::sendRequest(const WeChatSendRequest& request) {
  WeChatSentRecord record{request, false, ""};
  Asker asker;
  {
    std::lock_guard lock(mutex_);
    record.refusal = refusalOf(request);
    record.accepted = record.refusal.empty();
    sent_.push_back(record);
    // Copied under the lock, so a later setAsker() or reset() does not affect a request already
    // taken.
    if (record.accepted) asker = asker_;
  }
  if (asker) dispatchMain([asker, request] { asker(request); });
  const auto& m = request.message;
  Value args{{"scene", request.scene},
             {"textOnly", request.textOnly},
             {"title", m.title},
             {"description", m.description},
             {"thumbnailBytes", m.thumbnail.size()},
             {"accepted", record.accepted}};
  if (request.textOnly) args["text"] = request.text;
  if (!m.webPageUrl.empty()) args["webPageUrl"] = m.webPageUrl;
  else args["pictureBytes"] = m.picture.size();
  if (!record.accepted) args["refusal"] = record.refusal;
  calls_.record("sendRequest", args);
  return record.accepted;
}

std::string WeChatShare::handBackUrl(int errorCode) const {
  std::lock_guard lock(mutex_);
  if (appId_.empty()) return "";
  return appId_ + "://" + kWeChatResponseHost + "?errCode=" + std::to_string(errorCode);
}

bool WeChatShare::handleOpenURL(const std::string& url,
                                const std::function<void(const WeChatResponse&)>& onResponse) {
  calls_.record("handleOpenURL", Value{{"url", url}});
  auto parsed = parseUrl(url);
  std::string appId = this->appId();
  // The scheme is compared without regard to case, the host exactly. A match returns true even
  // when no onResponse was given.
  if (!parsed || appId.empty() || lowercase(parsed->scheme) != lowercase(appId) || parsed->host != kWeChatResponseHost)
    return false;
  Value query = parseQueryString(parsed->query.value_or(""));
  WeChatResponse response;
  response.errorCode = static_cast<int>(intValueOf(query, "errCode"));
  response.errorText = plainTextOf(query, "errStr");
  if (onResponse) onResponse(response);
  return true;
}

std::vector<WeChatSentRecord> WeChatShare::sent() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

void WeChatShare::setInstalled(bool installed) {
  std::lock_guard lock(mutex_);
  installed_ = installed;
}

void WeChatShare::setRefusingRequests(bool refusing) {
  std::lock_guard lock(mutex_);
  refusing_ = refusing;
}

void WeChatShare::setAsker(Asker asker) {
  std::lock_guard lock(mutex_);
  asker_ = std::move(asker);
}

void WeChatShare::reset() {
  {
    std::lock_guard lock(mutex_);
    appId_.clear();
    installed_ = true;
    refusing_ = false;
    asker_ = nullptr;
    sent_.clear();
  }
  calls_.clear();
}

}  // namespace platform::services
