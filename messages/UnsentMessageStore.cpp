#include "messages/UnsentMessageStore.h"

#include <cmath>
#include <utility>

#include "core/StandardDefaults.h"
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
                                     const std::string& date) {
  platform::Value list = storedMessages();
  const std::string id = freshUnsentId(list);
  list.push_back(platform::Value{{kUnsentIdKey, id},
                                 {kUnsentMemberKey, member},
                                 {kUnsentConversationKey, msgId},
                                 {kUnsentTextKey, text},
                                 {kUnsentDateKey, date}});
  writeMessages(std::move(list));
  return id;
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
