#include "cars/model/CarInfoDetail.h"

#include <string>

#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/ui/View.h"

namespace vorn {

std::shared_ptr<CarInfoDetail> CarInfoDetail::initWithCarInfoDetail(const platform::Value& entry) {
  auto detail = std::make_shared<CarInfoDetail>();
  detail->infoTitle_ = platform::plainTextOf(entry, kLangNameKey);
  if (!platform::hasKey(entry, kValueKey)) return detail;
  const platform::Value& value = platform::valueFor(entry, kValueKey);
  // The rows show texts and null; a number shows as the text it stands for,
  // anything else as a missing value.
  if (platform::isText(value)) {
    detail->parameters_ = value;
  } else if (platform::isNumber(value)) {
    detail->parameters_ = platform::textOf(value);
  } else {
    detail->parameters_ = nullptr;
  }
  return detail;
}

// A model the portal has no table for is answered with its country alone.
const AnswerKind kCarDetailAnswer{"a model's parameter page", [](const platform::Value& json) {
  return platform::isDictionary(json) &&
         (holdsArrayMember(json, kConfigKey) || platform::isText(platform::valueFor(json, kCountryKey)));
}, {.at = {kConfigKey}, .fields = {kTypeNameKey, kResultKey}}};

void CarInfoDetail::getCarInfoDetailData(int carId) {
  carDetailInfoArray_.clear();
  // Each load carries its own number; the reply of a superseded one is dropped.
  const std::uint64_t generation = ++generation_;
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::CarData, kGetCarDetailByIdPath),
                        requestParameters({{kCarIdParameter, std::to_string(carId)}}),
                        {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kCarDetailAnswer},
                        platform::weakCallback(this, [generation](CarInfoDetail& self, const ApiAnswer& answer,
                                                                  const auto&) {
                          self.replyArrived(answer, generation);
                        }));
}

void CarInfoDetail::replyArrived(const ApiAnswer& answer, std::uint64_t generation) {
  if (generation != generation_) return;
  auto delegate = delegate_.lock();
  // Only the bytes count: none means the load failed and nothing was stored.
  if (answer.is_null()) {
    if (delegate) delegate->getCarInfoDetailFailure();
    return;
  }
  const auto reply = parsedAnswer(answer);
  carDetailInfoArray_ = reply ? groupsOfReply(*reply) : CarInfoDetailGroups{};
  const platform::Value country = reply ? platform::valueFor(*reply, kCountryKey) : platform::Value();
  if (delegate) delegate->getCarInfoDetail(carDetailInfoArray_, country);
}

CarInfoDetailGroups CarInfoDetail::groupsOfReply(const platform::Value& reply) {
  const platform::Value& config = platform::valueFor(reply, kConfigKey);
  if (!platform::isDictionary(reply) || !platform::isArray(config)) return {};
  CarInfoDetailGroups groups;
  groups.reserve(config.size());
  for (const auto& group : config) {
    if (!platform::isDictionary(group)) return {};
    CarInfoDetailGroup parsed{platform::plainTextOf(group, kTypeNameKey), {}};
    const platform::Value& entries = platform::valueFor(group, kResultKey);
    if (platform::isArray(entries)) {
      parsed.result.reserve(entries.size());
      for (const auto& entry : entries) {
        if (!platform::isDictionary(entry)) return {};
        parsed.result.push_back(initWithCarInfoDetail(entry));
      }
    }
    groups.push_back(std::move(parsed));
  }
  return groups;
}

}  // namespace vorn
