/*
 * Settles which name a conversation's partner goes by when answers may come in out of order. A
 * request takes a rising number from ask(), and answered() accepts a name only if its number is
 * not below the last one accepted. The free functions draw the candidate name from a page or from
 * inbox rows, and give nothing when no usable name is there.
 */
#include "messages/PartnerName.h"

#include "messages/MessageContentCellModel.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/ValueCopy.h"

namespace vorn {

unsigned PartnerName::ask() {
  // Requests leave from the main loop alone.
  static unsigned asked = 0;
  // The first number is 1, above the 0 that answeredAsk_ starts with.
  return ++asked;
}

bool PartnerName::answered(unsigned ask, const std::optional<std::string>& named) {
  if (!named || named->empty() || ask < answeredAsk_) return false;
  // The rank rises even when the name stays the same: once ask 5 has confirmed a name, a late
  // answer to ask 3 cannot change it.
  answeredAsk_ = ask;
  if (name_ == named) return false;
  name_ = named;
  return true;
}

std::optional<std::string> partnerNameInPage(const platform::Value& records) {
  if (!records.is_array()) return std::nullopt;
  for (const auto& record : records) {
    if (!record.is_object() || platform::plainTextOf(record, "type") != kReceivedMessageType) continue;
    std::string name = platform::plainTextOf(record, "username");
    if (!name.empty()) return name;
  }
  return std::nullopt;
}

std::optional<std::string> partnerNameInAnswer(const ApiAnswer& page) {
  if (page.stored()) return std::nullopt;
  const auto parsed = parsedAnswer(page);
  return parsed ? partnerNameInPage(*parsed) : std::nullopt;
}

platform::Value namedRows(const platform::Value& list) {
  platform::Value rows = platform::Value::array();
  if (list.is_array()) platform::appendWithOnlyKeys(rows, list, kNamedRowFields);
  return rows;
}

std::optional<std::string> partnerNameInRows(const platform::Value& rows, const std::string& msgid) {
  if (!rows.is_array() || msgid.empty()) return std::nullopt;
  for (const auto& row : rows) {
    if (!row.is_object() || platform::plainTextOf(row, kNamedRowConversationKey) != msgid) continue;
    std::string name = platform::plainTextOf(row, kNamedRowNameKey);
    if (!name.empty()) return name;
  }
  return std::nullopt;
}

}  // namespace vorn
