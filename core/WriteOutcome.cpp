#include "core/WriteOutcome.h"

#include "core/AppDelegate.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Value.h"

namespace vorn {

WriteOutcome writeOutcomeOf(const ApiAnswer& answer, std::initializer_list<std::string_view> alreadySo) {
  if (answer.is_null()) return WriteOutcome::Unknown;
  const platform::Value& record = dictionaryOrEmpty(parsedAnswer(answer));
  if (platform::plainTextOf(record, "status") == "1") return WriteOutcome::Done;
  const std::string text = platform::plainTextOf(record, "msg");
  for (std::string_view sentence : alreadySo)
    if (!sentence.empty() && text.find(sentence) != std::string::npos) return WriteOutcome::AlreadySo;
  return WriteOutcome::Refused;
}

std::string notDoneNotice(const ApiAnswer& answer, const std::string& refusedText) {
  return answer.is_null() ? std::string(kNetworkNoticeText) : refusedText;
}

}  // namespace vorn
