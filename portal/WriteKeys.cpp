#include "portal/WriteKeys.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/MemberRegistration.h"

namespace vorn::portal {
namespace {

// What two requests under one key must share to be the same write: the path,
// every parameter (in name order) and every part's bytes, each
// length-prefixed so no two different requests read alike.
std::string writtenBytes(const ReceivedRequest& request) {
  std::string text;
  auto add = [&text](const std::string& field) {
    text += std::to_string(field.size());
    text += ':';
    text += field;
  };
  add(request.path);
  for (const auto& [name, value] : request.params) {
    add(name);
    add(value);
  }
  for (const auto& part : request.parts) {
    add(part.name);
    add(part.filename);
    add(part.contentType);
    add(part.data);
  }
  return text;
}

// The statuses that ask for the request again later: no answer to the write.
constexpr int kRequestTimeoutStatus = 408;
constexpr int kTooManyRequestsStatus = 429;

// The results of an answer that judges its write field by field, as the
// registration's do (portal/MemberRegistration.h): the overall result where
// there is one, else each field's. Anything but 1 refuses.
constexpr const char* kFieldResults[] = {kRegistrationNameResult, kRegistrationPasswordResult,
                                         kRegistrationNumberResult, kRegistrationCodeResult};

bool refusedFieldByField(const platform::Value& body) {
  if (platform::hasKey(body, kRegistrationOverallResult))
    return platform::plainTextOf(body, kRegistrationOverallResult) != "1";
  for (const char* field : kFieldResults)
    if (platform::hasKey(body, field) && platform::plainTextOf(body, field) != "1") return true;
  return false;
}

}  // namespace

bool refusesInWords(const PortalAnswer& answer) {
  if (answer.kept || answer.status >= 500) return false;
  if (answer.status == kRequestTimeoutStatus || answer.status == kTooManyRequestsStatus) return false;
  if (answer.status >= 400) return true;
  const auto body = platform::parseJson(answer.body);
  if (!body || !platform::isDictionary(*body)) return false;
  if (!platform::hasKey(*body, "status")) return refusedFieldByField(*body);
  return platform::plainTextOf(*body, "status") != "1";
}

std::string writtenContentOf(const ReceivedRequest& request) { return platform::sha1Hex(writtenBytes(request)); }

std::string keptContentOf(const ReceivedRequest& replayed) {
  std::string kept = replayed.header(kWrittenContentHeader);
  return kept.empty() ? writtenContentOf(replayed) : kept;
}

std::string writeKeyOf(const ReceivedRequest& request) {
  std::string key = platform::trimWhitespace(request.header(kWriteKeyHeader));
  if (key.size() >= 2 && key.front() == '"' && key.back() == '"') key = key.substr(1, key.size() - 2);
  return key;
}

std::optional<PortalAnswer> WriteKeys::answer(const ReceivedRequest& request, const std::string& content, std::int64_t at,
                                              const std::string& address,
                                              const std::function<std::optional<PortalAnswer>()>& answer) {
  forgetBefore(at);
  refused_.reset();
  std::string key = writeKeyOf(request);
  if (key.empty()) return answer();
  Name name{requestingMember(request), std::move(key)};
  if (const auto known = kept_.find(name); known != kept_.end()) {
    if (known->second.content != content)
      return jsonAnswer(platform::Value{{"status", 0}, {"msg", kWriteKeyReusedText}}, kWriteKeyReusedStatus);
    PortalAnswer first = known->second.answer;
    first.body = platform::replaceAll(first.body, kPortalPlaceholder, address);
    first.kept = false;
    first.readMark = false;
    return first;
  }
  auto answered = answer();
  if (!answered) return answered;
  const bool wrote = answered->kept && !answered->readMark;
  if (!wrote && !refusesInWords(*answered)) return answered;
  PortalAnswer first = *answered;
  if (!address.empty()) first.body = platform::replaceAll(first.body, address, kPortalPlaceholder);
  if (wrote) {
    know(std::move(name), {content, at, std::move(first)});
  } else {
    refused_ = KeptRefusal{std::move(name.first), std::move(name.second), content, at, first.status,
                           first.contentType, {first.headers.begin(), first.headers.end()}, std::move(first.body)};
  }
  return answered;
}

std::optional<KeptRefusal> WriteKeys::takeRefusal() { return std::exchange(refused_, std::nullopt); }

void WriteKeys::remember(const KeptRefusal& refusal) {
  Name name{refusal.member, refusal.key};
  if (const auto known = kept_.find(name); known != kept_.end() && known->second.at > refusal.answeredAt) return;
  PortalAnswer answer;
  answer.status = refusal.status;
  answer.body = refusal.body;
  answer.contentType = refusal.contentType;
  answer.headers = {refusal.headers.begin(), refusal.headers.end()};
  know(std::move(name), {refusal.content, refusal.answeredAt, std::move(answer)});
}

void WriteKeys::know(Name name, Kept kept) {
  if (const auto known = kept_.find(name); known != kept_.end()) {
    auto [from, to] = byTime_.equal_range(known->second.at);
    for (auto it = from; it != to; ++it) {
      if (it->second != name) continue;
      byTime_.erase(it);
      break;
    }
  }
  byTime_.emplace(kept.at, name);
  kept_[std::move(name)] = std::move(kept);
}

void WriteKeys::forgetBefore(std::int64_t at) {
  while (!byTime_.empty() && byTime_.begin()->first < at - kWriteKeySeconds) {
    kept_.erase(byTime_.begin()->second);
    byTime_.erase(byTime_.begin());
  }
}

void WriteKeys::clear() {
  kept_.clear();
  byTime_.clear();
  refused_.reset();
}

}  // namespace vorn::portal
