#pragma once
// The price inquiry "setSmsApi" on the dealer host: the reader's name and
// mobile number go to the dealers of a city for a series, a model or one
// dealer. The form and the one-tap card both send it through here; each says
// where its values come from and how it reads the answer, and each holds the
// inquiry its reader may send again: a press on an unchanged inquiry whose
// try got no answer is that inquiry once more, under its first try's key.
//
// A value that is not known leaves out only its own parameter. An inquiry that
// names neither a model ("carId" reading 0) nor a series is not sent at all:
// nobody could answer it.
#include <functional>
#include <optional>
#include <string>

#include "net/Vorn5APIClient.h"
#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kSetSmsApiPath[] = "/index.php/interface/smsinterface/setSmsApi";

struct SmsInquiry {
  std::optional<std::string> name{};
  std::optional<std::string> phoneNum{};
  std::optional<std::string> cityId{};
  // Sent only for a whole-series inquiry ("carId" reading 0).
  std::optional<std::string> seriesId{};
  std::optional<std::string> carId{};
  std::optional<std::string> uid{};
  // Only for an inquiry to one dealer.
  std::optional<std::string> dealerId{};
};

// How a sender reads the answer's first element: the form compares its text
// with "1" and "0", the card reads it as an integer.
enum class InquiryAnswerReading { Text, Integer };

// The request's parameters; nullopt when the inquiry names neither a model nor a series.
std::optional<platform::Value> smsInquiryParameters(const SmsInquiry& inquiry);

// Sends the inquiry (never from or into the response cache); the same
// inquiry again while its try is unanswered, from the form or a card, goes
// under that try's key. False, and no callback, when there is nothing to send.
bool sendSmsInquiry(const SmsInquiry& inquiry, bool needAlert, Vorn5APIClient::Block block);

// Whether a parsed answer accepts the inquiry: an array whose first element is
// 1 or 0 (read as `reading` says). Anything else is a refusal.
bool inquiryAccepted(const ParsedAnswer& answer, InquiryAnswerReading reading);

}  // namespace vorn
