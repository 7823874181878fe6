#include "messages/UnsentMessageStore.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/StandardDefaults.h"
#include "messages/MessageContentCellModel.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Text.h"

namespace vorn {
namespace {

platform::Value storedMessages() {
  return defaults().arrayForKey(kUnsentMessagesKey).value_or(platform::Value::array());
}

void writeMessages(platform::Value list) {
  auto& store = defaults();
  if (list.empty()) {
    store.removeObject(kUnsentMessagesKey);
  } else {
    store.setObject(kUnsentMessagesKey, std::move(list));
  }
  store.synchronize();
}

bool holdsUnsentId(const platform::Value& list, const std::string& id) {
  for (const auto& message : list)
    if (platform::isDictionary(message) && platform::plainTextOf(message, kUnsentIdKey) == id) return true;
  return false;
}

// The time of keeping in microseconds, raised while a kept message has it: two
// failures in one instant keep two identities.
std::string freshUnsentId(const platform::Value& list) {
  long long micros = std::llround(platform::dateNow() * 1e6);
  for (;;) {
    const std::string id = platform::format("%lld", micros);
    if (!holdsUnsentId(list, id)) return id;
    ++micros;
  }
}

}  // namespace

std::vector<platform::Value> UnsentMessageStore::messagesOf(const std::string& member, const std::string& msgId) {
  std::vector<platform::Value> found;
  if (member.empty()) return found;
  for (const auto& message : storedMessages()) {
    if (!platform::isDictionary(message) || platform::plainTextOf(message, kUnsentTextKey).empty()) continue;
    if (platform::plainTextOf(message, kUnsentMemberKey) == member &&
        platform::plainTextOf(message, kUnsentConversationKey) == msgId)
      found.push_back(message);
  }
  return found;
}

std::string UnsentMessageStore::keep(const std::string& member, const std::string& msgId, const std::string& text,
                                     const std::string& date, const WriteKey& key,
                                     const std::optional<std::string>& after) {
  platform::Value list = storedMessages();
  const std::string id = freshUnsentId(list);
  platform::Value message{{kUnsentIdKey, id},
                          {kUnsentMemberKey, member},
                          {kUnsentConversationKey, msgId},
                          {kUnsentTextKey, text},
                          {kUnsentDateKey, date},
                          {kUnsentWriteKeyKey, key.text()}};
  if (after) message[kUnsentAfterKey] = *after;
  list.push_back(std::move(message));
  writeMessages(std::move(list));
  return id;
}

void UnsentMessageStore::removeDelivered(const std::string& member, const std::string& msgId,
                                         const platform::Value& newestFirst) {
  if (!newestFirst.is_array()) return;
  std::vector<bool> matched(newestFirst.size(), false);
  // The index of a record of the member's own with the text, newer than `after`
  // and not standing for another message already.
  const auto deliveredCopy = [&](const std::string& text, const std::string& after) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < newestFirst.size(); ++i) {
      const platform::Value& record = newestFirst[i];
      if (!after.empty() && platform::plainTextOf(record, "ptid") == after) break;
      if (matched[i] || platform::plainTextOf(record, "type") == kReceivedMessageType) continue;
      if (platform::plainTextOf(record, "msgContent") == text) return i;
    }
    return std::nullopt;
  };
  std::vector<std::string> delivered;
  for (const auto& message : messagesOf(member, msgId)) {
    if (!platform::hasKey(message, kUnsentAfterKey)) continue;
    const auto copy =
        deliveredCopy(platform::plainTextOf(message, kUnsentTextKey), platform::plainTextOf(message, kUnsentAfterKey));
    if (!copy) continue;
    matched[*copy] = true;
    delivered.push_back(platform::plainTextOf(message, kUnsentIdKey));
  }
  if (delivered.empty()) return;
  platform::Value kept = platform::Value::array();
  for (auto& message : storedMessages()) {
    const bool gone = platform::isDictionary(message) &&
                      std::find(delivered.begin(), delivered.end(), platform::plainTextOf(message, kUnsentIdKey)) !=
                          delivered.end();
    if (!gone) kept.push_back(std::move(message));
  }
  writeMessages(std::move(kept));
}

WriteKey UnsentMessageStore::writeKeyOf(const std::string& id) {
  platform::Value list = storedMessages();
  for (auto& message : list) {
    if (id.empty() || !platform::isDictionary(message) || platform::plainTextOf(message, kUnsentIdKey) != id) continue;
    if (auto key = WriteKey::kept(platform::plainTextOf(message, kUnsentWriteKeyKey))) return *key;
    WriteKey key = WriteKey::ofRecord(message, kUnsentWriteKeyKey);
    writeMessages(std::move(list));
    return key;
  }
  return WriteKey::fresh();
}

void UnsentMessageStore::remove(const std::string& id) {
  if (id.empty()) return;
  platform::Value list = storedMessages();
  platform::Value kept = platform::Value::array();
  bool found = false;
  for (auto& message : list) {
    if (platform::isDictionary(message) && platform::plainTextOf(message, kUnsentIdKey) == id) {
      found = true;
      continue;
    }
    kept.push_back(std::move(message));
  }
  if (found) writeMessages(std::move(kept));
}

}  // namespace vorn
