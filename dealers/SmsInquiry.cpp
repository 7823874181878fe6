/*
 * Builds the parameters of a price inquiry, hands them to the client and judges the first element
 * of the answer. An inquiry without parameters stops before the client is called, so its callback
 * never runs.
 */
#include "dealers/SmsInquiry.h"

#include "net/PortalHosts.h"

namespace vorn {
namespace {

constexpr char kDeviceType[] = "1";
constexpr char kAppName[] = "2";

// A missing id counts as zero, and so does a text without digits such as "abc".
bool readsZero(const std::optional<std::string>& text) {
  return !text || platform::intValueOf(platform::Value(*text)) == 0;
}

// A text whose integer reading comes from digits: "abc" reads as 0 too, but
// is no answer "0".
bool readsAsNumber(const platform::Value& value) {
  if (!platform::isText(value)) return false;
  const std::string& text = value.get_ref<const std::string&>();
  std::size_t at = text.find_first_not_of(" \t\n");
  // One sign may precede the digit: " +1" passes, while "+" alone runs off the end and fails.
  if (at != std::string::npos && (text[at] == '+' || text[at] == '-')) ++at;
  return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

}  // namespace

std::optional<platform::Value> smsInquiryParameters(const SmsInquiry& inquiry) {
  const bool wholeSeries = readsZero(inquiry.carId);
  if (wholeSeries && (!inquiry.seriesId || inquiry.seriesId->empty())) return std::nullopt;
  platform::Value parameters = requestParameters({{"deviceType", kDeviceType}, {"appName", kAppName}});
  auto add = [&](const char* key, const std::optional<std::string>& value) {
    // Only a missing value leaves its key out; an empty text is still sent.
    if (value) parameters[key] = *value;
  };
  add("name", inquiry.name);
  add("phoneNum", inquiry.phoneNum);
  add("cityId", inquiry.cityId);
  if (wholeSeries) add("serid", inquiry.seriesId);
  add("carId", inquiry.carId);
  add("uid", inquiry.uid);
  add("dealerId", inquiry.dealerId);
  return parameters;
}

bool sendSmsInquiry(const SmsInquiry& inquiry, bool needAlert, Vorn5APIClient::Block block) {
  auto parameters = smsInquiryParameters(inquiry);
  if (!parameters) return false;
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Dealer, kSetSmsApiPath), *parameters,
                        {.needAlert = needAlert}, std::move(block));
  return true;
}

bool inquiryAccepted(const ParsedAnswer& answer, InquiryAnswerReading reading) {
  if (!answer || !answer->is_array() || answer->empty()) return false;
  const platform::Value& first = (*answer)[0];
  if (reading == InquiryAnswerReading::Integer) {
    // Checked before the conversion, because "abc" would convert to 0 and pass as accepted.
    if (!platform::isNumber(first) && !readsAsNumber(first)) return false;
    const long long value = platform::intValueOf(first);
    return value == 1 || value == 0;
  }
  if (!first.is_string()) return false;
  const std::string text = first.get<std::string>();
  // The comparison is exact: "01" and the number 1 are refused here, though the integer reading
  // accepts both.
  return text == "1" || text == "0";
}

}  // namespace vorn
