/*
 * Keeps unsent private messages of all members and conversations in one array in the user
 * defaults. Every call reads that array afresh, and every change writes it back whole through
 * writeMessages. A message has two identities: its unsentId, by which it is found and removed, and
 * its write key, by which a delivered copy is recognised.
 */
#include "messages/UnsentMessageStore.h"

#include <cmath>
#include <optional>
#include <set>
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

// An empty list removes the entry instead of storing an empty array. storedMessages reads both the
// same way.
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
  // A clock of 12.5 seconds gives "12500000". If a kept message already has that id, the next
  // tried is "12500001".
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
    // Entries that are no dictionary or have no text are passed over here but stay in the stored
    // list.
    if (!platform::isDictionary(message) || platform::plainTextOf(message, kUnsentTextKey).empty()) continue;
    if (platform::plainTextOf(message, kUnsentMemberKey) == member &&
        platform::plainTextOf(message, kUnsentConversationKey) == msgId)
      found.push_back(message);
  }
  return found;
}

std::string UnsentMessageStore::keep(const std::string& member, const std::string& msgId, const std::string& text,
                                     const std::string& date, const WriteKey& key) {
  platform::Value list = storedMessages();
  const std::string id = freshUnsentId(list);
  list.push_back(platform::Value{{kUnsentIdKey, id},
                                 {kUnsentMemberKey, member},
                                 {kUnsentConversationKey, msgId},
                                 {kUnsentTextKey, text},
                                 {kUnsentDateKey, date},
                                 {kUnsentWriteKeyKey, key.text()}});
  writeMessages(std::move(list));
  return id;
}

void UnsentMessageStore::removeDelivered(const std::string& member, const std::string& msgId,
                                         const platform::Value& newestFirst) {
  if (!newestFirst.is_array()) return;
  // The keys the member's own messages on the page went under.
  std::set<std::string> arrived;
  for (const auto& record : newestFirst) {
    // Received messages are skipped, so only a key on the member's own record can count as proof
    // of delivery.
    if (!platform::isDictionary(record) || platform::plainTextOf(record, "type") == kReceivedMessageType) continue;
    if (const auto key = WriteKey::kept(platform::plainTextOf(record, kDeliveredWriteKeyKey)))
      arrived.insert(key->text());
  }
  std::set<std::string> delivered;
  // Matching looks at this member's conversation only and collects ids. The full list is then
  // rebuilt without them, so other conversations keep their messages. With messages kept under
  // keys A and B and a page naming A, only the first goes.
  for (const auto& message : messagesOf(member, msgId)) {
    const auto key = WriteKey::kept(platform::plainTextOf(message, kUnsentWriteKeyKey));
    if (key && arrived.count(key->text())) delivered.insert(platform::plainTextOf(message, kUnsentIdKey));
  }
  if (delivered.empty()) return;
  platform::Value kept = platform::Value::array();
  for (auto& message : storedMessages()) {
    const bool gone = platform::isDictionary(message) && delivered.count(platform::plainTextOf(message, kUnsentIdKey));
    if (!gone) kept.push_back(std::move(message));
  }
  writeMessages(std::move(kept));
}

WriteKey UnsentMessageStore::writeKeyOf(const std::string& id) {
  platform::Value list = storedMessages();
  for (auto& message : list) {
    // An empty id is refused outright, so it cannot match an entry that lacks one.
    if (id.empty() || !platform::isDictionary(message) || platform::plainTextOf(message, kUnsentIdKey) != id) continue;
    if (auto key = WriteKey::kept(platform::plainTextOf(message, kUnsentWriteKeyKey))) return *key;
    // message refers into list, so the key that ofRecord puts in it is saved by writing list.
    // Writing before the return makes the next resend find the same key.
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
  // An id that is not kept causes no write.
  if (found) writeMessages(std::move(kept));
}

}  // namespace vorn
