#pragma once
// Private messages that have not reached the portal, kept in the home until
// they do: a send that failed leaves its text here with the member who wrote
// it, the conversation it was for and the time it was written, so the
// conversation shows it again, marked failed and with its resend, after a
// refresh or a restart. Like the forum's draft box the list lives in the user
// defaults, whose file is written whole and atomically, the member's alone,
// and at once (not on a worker) whenever the list changes. A message leaves
// when a resend is accepted, the member deletes its row, or the conversation
// shows it delivered after all (a portal that stalled past the client's
// patience may still have kept it): a message of the member's own there that
// went under its key. Its words never tell: two messages may say the same.
#include <string>
#include <vector>

#include "net/WriteKey.h"
#include "platform/foundation/StoredKind.h"
#include "platform/foundation/Value.h"

namespace vorn {

inline constexpr char kUnsentMessagesKey[] = "UnsentPrivateMessages";
// Fields of a kept message.
inline constexpr char kUnsentIdKey[] = "unsentId";
inline constexpr char kUnsentMemberKey[] = "member";
inline constexpr char kUnsentConversationKey[] = "msgid";
inline constexpr char kUnsentTextKey[] = "msgContent";
inline constexpr char kUnsentDateKey[] = "date";
// The key the message's first try went under; every resend carries it. A
// message kept before writes had keys is given one at its first resend.
// (Messages kept by earlier versions also hold "after", the newest message
// shown when they failed, which nothing reads now.)
inline constexpr char kUnsentWriteKeyKey[] = "writeKey";
// On a conversation's record of the member's own message: the key it was
// sent under, shown to its sender only (absent when nothing tells).
inline constexpr char kDeliveredWriteKeyKey[] = "writeKey";
// What a kept message holds: texts, every one but kUnsentWriteKeyKey always. A
// message taken back from damaged preferences reads as this.
inline constexpr platform::StoredField kUnsentMessageFields[] = {
    {kUnsentIdKey, &platform::kStoredTextKind, true},   {kUnsentMemberKey, &platform::kStoredTextKind, true},
    {kUnsentConversationKey, &platform::kStoredTextKind, true}, {kUnsentTextKey, &platform::kStoredTextKind, true},
    {kUnsentDateKey, &platform::kStoredTextKind, true}, {kUnsentWriteKeyKey, &platform::kStoredTextKind}};
inline constexpr platform::StoredKind kUnsentMessageKind{platform::kStoredRecord, kUnsentMessageFields};
inline constexpr platform::StoredKind kUnsentMessagesKind{platform::kStoredList, {}, &kUnsentMessageKind};

class UnsentMessageStore {
 public:
  // The messages `member` wrote in conversation `msgId` that are still unsent,
  // in the order they were kept.
  static std::vector<platform::Value> messagesOf(const std::string& member, const std::string& msgId);
  // Keeps a message under a new id, which it answers. A write that fails
  // leaves the change pending in the defaults, written with their next one.
  static std::string keep(const std::string& member, const std::string& msgId, const std::string& text,
                          const std::string& date, const WriteKey& key);
  // The key to send the kept message `id` again under: the one it was kept
  // with, or, for a message kept without one, a fresh one stored with it
  // now. A fresh one (not stored) for an id not kept.
  static WriteKey writeKeyOf(const std::string& id);
  // Takes the message with that id out (nothing for an id not kept).
  static void remove(const std::string& id);
  // Takes out the messages `member` kept for conversation `msgId` that the
  // conversation's newest page (`newestFirst`, the portal's records) shows
  // delivered: a record of the member's own sent under the message's key
  // (kDeliveredWriteKeyKey). A message whose key no record names stays,
  // whatever the page's words (a portal that names no keys shows none): its
  // resend goes under its key, which a portal that kept it answers as the
  // first time, keeping nothing.
  static void removeDelivered(const std::string& member, const std::string& msgId,
                              const platform::Value& newestFirst);
};

}  // namespace vorn
